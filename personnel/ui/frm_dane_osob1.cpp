/*
 * Runs the person picker on the persons' table of the data module, which it borrows rather than
 * owns. FormCanShow opens the file, FormShow reopens the table with a filter, and each key then
 * goes through HandleKey into search_ and on to ApplySearch. Typing narrows the list twice: by a
 * key range on the search's prefix and by the filter asking search_ about each record.
 * Wybierzosobe takes the chosen index and must then put the table back, because the filter refers
 * to this window.
 */
#include "personnel/ui/frm_dane_osob1.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "personnel/dictionaries.h"
#include "platform/codepages.h"
#include "platform/grid_model.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"

namespace didur {

namespace {

TBtTable& Persons() {
  if (!DMDidur1) throw std::runtime_error("DMDidur1");
  return DMDidur1->KoOsoba;
}

struct Titled {
  const char* field;
  const char* title;
};

constexpr Titled kFirstColumns[] = {
    {"IndeksOsob", "Indeks osoby"}, {"NazwaOsob", "Nazwisko"},         {"Imie1", "Imię"},
    {"Imie2", "Imię 2"},            {"IOjca", "Imię ojca"},            {"IMatki", "Imię matki"},
    {"MStaleMiasto", "Adres miasto"}, {"NazwaPan", "Nazwisko panieńskie"}, {"Plec", ""},
};

}  // namespace

TFrmDaneosob1::TFrmDaneosob1(QWidget* parent) : ModalForm(QStringLiteral("FrmDaneosob1"), parent) {
  setWindowTitle(QStringLiteral("Kartoteki osobowe"));
  resize(900, 500);
}

TFrmDaneosob1::~TFrmDaneosob1() = default;

void TFrmDaneosob1::BuildForm() {
  // Enter has to arrive at HandleKey as the pick instead of moving the focus.
  SetEnterMovesFocus(false);
  auto* layout = new QVBoxLayout(this);
  XDBGrid1 = new DataGrid(QStringLiteral("XDBGrid1"), this);
  model_ = std::make_unique<DataSetGridModel>(&Persons());
  model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGrid1->setModel(model_.get());
  std::vector<GridColumn> columns;
  for (const Titled& t : kFirstColumns)
    columns.push_back({QString::fromLatin1(t.field), QString::fromUtf8(t.title), {}, 0});
  // Adds the remaining fields of the layout in its own order, leaving out those that kFirstColumns
  // has placed already: "Imie1" appears once, near the front.
  for (const LayoutField& f : layouts::Osoby.Fields()) {
    bool listed = false;
    for (const Titled& t : kFirstColumns) listed = listed || SameFieldName(t.field, f.name);
    if (!listed) columns.push_back({QString::fromLatin1(f.name.data(), static_cast<int>(f.name.size())), {}, {}, 0});
  }
  XDBGrid1->SetColumns(std::move(columns));
  XDBGrid1->SetDeleteAllowed(false);
  // The grid has the focus, so its key presses must be caught before it uses them for itself.
  XDBGrid1->installEventFilter(this);
  layout->addWidget(XDBGrid1);
  LFiltr = new QLabel(this);
  LFiltr->setObjectName(QStringLiteral("LFiltr"));
  layout->addWidget(LFiltr);
  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { SetModalResult(ModalResult::Ok); }));
}

void TFrmDaneosob1::RestoreTable(bool filtered) {
  TBtTable& table = Persons();
  table.Close();
  table.WithBrowser = true;
  table.Fileblock = Files.BazaOsobHandle;
  table.SetCurIndex(1);
  // The table takes a filter only while it is closed.
  table.SetFiltered(filtered);
  if (filtered) {
    // Asks search_ anew for each record, so a changed search needs no new handler.
    table.SetOnFilterRecord([this](TDataSet& d, bool& accept) {
      accept = search_.Accepts(d.FieldByName("IndeksOsob").AsString());
    });
  } else {
    table.SetOnFilterRecord(nullptr);
  }
  // The range is lifted after opening, so nothing stays of the limits ApplySearch set.
  table.Open();
  table.ClearKeyRange();
}

// Without the persons there is nothing to pick: the picker is not shown,
// the clerk told why by the file's open routine.
bool TFrmDaneosob1::FormCanShow() { return OpenBazaOsob(); }

void TFrmDaneosob1::FormShow() {
  // Emptied before the table reopens, or its filter would begin with the previous search.
  search_.Clear();
  LFiltr->clear();
  RestoreTable(true);
  XDBGrid1->setFocus();
}

// The same prefix serves as both bounds: with "KO" the list keeps the keys that begin with "KO".
void TFrmDaneosob1::ApplySearch() {
  LFiltr->setText(ToQString(search_.Typed()));
  Persons().LimitToKeyRange(search_.KeyPrefix(), search_.KeyPrefix());
}

bool TFrmDaneosob1::HandleKey(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: SetModalResult(ModalResult::Ok); return true;
    case Qt::Key_Escape: SetModalResult(ModalResult::Cancel); return true;
    case Qt::Key_Backspace:
      search_.Backspace();
      ApplySearch();
      return true;
    default: break;
  }
  // Shortcuts are left to the grid and the base window.
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const QString text = e->text();
  // Arrows and other keys without text stop here, as do control characters such as Tab (9), so the
  // grid still gets them.
  if (text.size() != 1 || text[0].unicode() < 32) return false;
  // The search works on single Windows-1250 bytes; a sign that has none there is not taken.
  const std::string byte = FromQString(text, UnicodeCodePage::Win1250, '\0');
  if (byte.size() != 1 || byte[0] == '\0') return false;
  search_.Type(byte[0]);
  ApplySearch();
  return true;
}

bool TFrmDaneosob1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == XDBGrid1 && event->type() == QEvent::KeyPress) {
    bool handled = false;
    RunGuarded([&] { handled = HandleKey(static_cast<QKeyEvent*>(event)); });
    if (handled) return true;
  }
  return ModalForm::eventFilter(watched, event);
}

// Serves keys that reach the window itself, so the search also works when the grid lacks the
// focus.
void TFrmDaneosob1::keyPressEvent(QKeyEvent* e) {
  bool handled = false;
  RunGuarded([&] { handled = HandleKey(e); });
  if (!handled) ModalForm::keyPressEvent(e);
}

bool TFrmDaneosob1::Wybierzosobe(RecordView& rec) {
  // Built even if FormCanShow then refuses the window, because LFiltr is used below in either
  // case.
  EnsureBuilt();
  const bool ok = ShowModal() == ModalResult::Ok;
  TBtTable& table = Persons();
  const bool picked = ok && table.Active() && !table.IsEmpty();
  // Read before RestoreTable closes the table, which loses the row the clerk stood on.
  if (picked) rec.SetStr("IndeksOsob", StoredText(table, "IndeksOsob", 6));
  search_.Clear();
  LFiltr->clear();
  // Skipped when neither the table nor its file is open, as there would be nothing to reopen.
  if (table.Active() || FileblockIsOpen(Files.BazaOsobHandle)) RestoreTable(false);
  return picked;
}

}  // namespace didur
