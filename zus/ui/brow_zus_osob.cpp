#include "zus/ui/brow_zus_osob.h"

#include <span>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/record_merge.h"
#include "data/text_utils.h"
#include "data/window_files.h"
#include "isam/engine.h"
#include "isam/engine_status.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "tax/tax_globals.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "zus/ui/dane_sklad_zusosob.h"
#include "zus/ui/dane_zusosob.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace didur {

namespace {

struct ColumnSpec {
  const char* field;
  const char* title;  // "\n" between the two lines; nullptr: the field name
};

// The card grid's first columns; the other card fields follow under their
// field names.
constexpr ColumnSpec kCardColumns[] = {
    {"IndeksOsob", "Indeks"},
    {"NazwaOsob", "Nazwa Osob"},
    {"Imie1", "Imie"},
    {"KodTUbezp", "Kod Ubezp"},
    {"DataObowUbezpS", "Data obow.\nubezp."},
    {"UbezpEmeryt", "Ub.\nemer."},
    {"UbezpRent", "Ub.\nrent."},
    {"UbezpChor", "Ub.\nchor."},
    {"UbezpWypad", "Ub.\nwyp."},
    {"DataPoczNPlacFPracy", "FP zwoln.\nod"},
    {"DataKoncNPlacFPracy", "FP zwoln.\ndo"},
    {"KodKasyChor", "Kasa\nchor."},
    {"PrzekroczPodstR", "Przekr.\npodst."},
};

constexpr ColumnSpec kMonthColumns[] = {
    {"IndeksOsob", "Indeks"},
    {"Miesiac", "Miesiąc"},
};

// The files each declaration reads besides the cards: the payer's record,
// the persons, and the dated changes, the monthly entries or the payroll.
constexpr FileSet kRegistrationFiles[] = {FileSet::DaneCfg, FileSet::BazaOsob, FileSet::ZmianZusOsob};
constexpr FileSet kReportFiles[] = {FileSet::DaneCfg, FileSet::BazaOsob, FileSet::SkladZusOsob};
constexpr FileSet kRsaFiles[] = {FileSet::DaneCfg, FileSet::BazaOsob, FileSet::SkladZusOsob, FileSet::PlacOsob,
                                 FileSet::SkladPlacOsob};
// The transfer's: the months it writes, the payroll it reads, the year's
// parameters and the components' codes.
constexpr FileSet kTransferFiles[] = {FileSet::SkladZusOsob, FileSet::PlacOsob, FileSet::SkladPlacOsob,
                                      FileSet::DaneCfg, FileSet::BazaKodysklad};

// The declaration menu: item, caption, the parameter window it shows and
// the files its declaration reads.
struct MenuItemSpec {
  const char* name;
  const char* caption;
  const char* window;  // nullptr: no action
  std::span<const FileSet> files;
};

constexpr MenuItemSpec kMenuItems[] = {
    {"ZUS_ZUA", "ZUA - zgłoszenie", "ParametryZUA", kRegistrationFiles},
    {"PIT111", "ZCZA - zgłoszenie cz.rodziny", nullptr, {}},
    {"ZUS_RCA", "RCA - raport imienny", "ParametryRCA", kReportFiles},
    {"PIT4pop1", "RSA - raport przerwy w ubezpieczeniu", "ParametryRSA", kRsaFiles},
    {"RZAdeklaracjazdrowotne1", "RZA - raport imienny tylko zdrowotne", "ParametryRZA", kReportFiles},
    {"ZWUAwyrejestrowanie1", "ZWUA - wyrejestrowanie", "ParametryZWUA", kRegistrationFiles},
};

constexpr const char* kSections[] = {"- Twórz dok. Zus", "- Dodaj", "- Kasuj", "- szukaj", "- zmiana klucza",
                                     "- zestawienie", "- Przeniesienie kartotek", "", ""};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::vector<GridColumn> ColumnsOf(const RecordLayout& layout, const ColumnSpec* first, std::size_t count,
                                  std::initializer_list<std::string_view> hidden) {
  std::vector<GridColumn> columns;
  for (std::size_t i = 0; i < count; ++i)
    columns.push_back({QString::fromLatin1(first[i].field), U(first[i].title), QString(), 0});
  for (const LayoutField& f : layout.Fields()) {
    bool shown = false;
    for (std::size_t i = 0; i < count; ++i) shown = shown || SameFieldName(first[i].field, f.name);
    for (std::string_view h : hidden) shown = shown || SameFieldName(h, f.name);
    if (!shown) columns.push_back({QString::fromLatin1(f.name.data(), static_cast<int>(f.name.size())), {}, {}, 0});
  }
  return columns;
}

// A parameter window of the declarations or of the transfer, when the
// program has it.
void ShowWindow(const char* name) {
  if (auto* form = qobject_cast<ModalForm*>(Windows().Object(name))) form->ShowModal();
}

}  // namespace

TBrowZusOsob::TBrowZusOsob(QWidget* parent) : ModalForm(QStringLiteral("BrowZusOsob"), parent) {
  setWindowTitle(U("Składniki Kartoteki ZUS"));
}

TBrowZusOsob::~TBrowZusOsob() = default;

TBtTable& TBrowZusOsob::Cards() const { return DMDidur1->KoZusOsob; }

void TBrowZusOsob::BuildForm() {
  // A browse window closes by its close box only.
  SetEscCancels(false);
  SetEnterMovesFocus(false);
  resize(1000, 640);
  auto* layout = new QVBoxLayout(this);

  XDBGrid1 = new DataGrid(QStringLiteral("XDBGrid1"), this);
  cards_model_ = std::make_unique<DataSetGridModel>(&DMDidur1->KoZusOsob);
  cards_model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGrid1->setModel(cards_model_.get());
  XDBGrid1->SetColumns(ColumnsOf(layouts::KarZus, kCardColumns, std::size(kCardColumns), {}));
  XDBGrid1->SetDeleteAllowed(false);
  XDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(XDBGrid1, 3);

  XDBGridSkZusOsob = new DataGrid(QStringLiteral("XDBGridSkZusOsob"), this);
  months_model_ = std::make_unique<DataSetGridModel>(&DMDidur1->KoSkladZusOsob);
  months_model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGridSkZusOsob->setModel(months_model_.get());
  XDBGridSkZusOsob->SetColumns(
      ColumnsOf(layouts::SkKZus, kMonthColumns, std::size(kMonthColumns), {"ObnizPodstaw", "SKext"}));
  XDBGridSkZusOsob->SetDeleteAllowed(false);
  layout->addWidget(XDBGridSkZusOsob, 2);

  BitBtn1 = new QPushButton(QStringLiteral("Raport1"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setEnabled(false);
  BitBtn1->setAutoDefault(false);

  OvcButtonHeader1 = new HeaderBar(QStringLiteral("OvcButtonHeader1"), this);
  for (const char* caption : kSections) OvcButtonHeader1->AddSection(U(caption));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(OvcButtonHeader1, 1);
  bottom->addWidget(BitBtn1);
  layout->addLayout(bottom);

  PopupMenuPIT = new QMenu(this);
  PopupMenuPIT->setObjectName(QStringLiteral("PopupMenuPIT"));
  for (const MenuItemSpec& item : kMenuItems) {
    QAction* action = PopupMenuPIT->addAction(U(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
    action->setEnabled(item.window != nullptr);
    if (item.window)
      connect(action, &QAction::triggered, this, Guarded([w = item.window, files = item.files] {
                if (FilesOpen(files)) ShowWindow(w);
              }));
  }

  OvcButtonHeader1->SetHandler(0, [this] { ShowPopupUnderSection(); });
  OvcButtonHeader1->SetHandler(1, [this] { AddZusOsob(); });
  OvcButtonHeader1->SetHandler(2, [this] { DeleteZusOsob(); });
  OvcButtonHeader1->SetHandler(4, [this] { NextOrder(); });
  OvcButtonHeader1->SetHandler(5, [this] { ShowStatementParams(); });
  OvcButtonHeader1->SetHandler(6, [this] { TransferCards(); });
  for (int section : {3, 7, 8}) OvcButtonHeader1->Section(section)->setEnabled(false);
  OvcButtonHeader1->BindKey(*this, Qt::Key_F2, 1);
  OvcButtonHeader1->BindKey(*this, Qt::Key_F3, 2);
  OvcButtonHeader1->BindKey(*this, Qt::Key_F5, 4);
  OvcButtonHeader1->BindKey(*this, Qt::Key_F6, 5);
  OvcButtonHeader1->BindKey(*this, Qt::Key_F8, 6);

  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { EditZusOsob(); }));
  connect(XDBGrid1, &DataGrid::titleClicked, this, Guarded([this](int column, const QString&) { TitleClick(column); }));
  connect(XDBGrid1, &QWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& at) { PopupMenuPIT->popup(XDBGrid1->viewport()->mapToGlobal(at)); }));
  connect(XDBGridSkZusOsob, &DataGrid::rowDoubleClicked, this, Guarded([this] { ShowMonth(); }));
}

// Without its cards the window has nothing to show: it is not shown, the
// clerk told why by the file's open routine.
bool TBrowZusOsob::FormCanShow() { return OpenMainFile(FileSet::ZusOsob); }

// Another file that does not open was told by its routine; the rest are
// opened all the same, and each command that needs a file not open is
// refused by its name.
void TBrowZusOsob::FormShow() {
  sort_order_ = 1;
  if (!OpenMainFile(FileSet::ZusOsob) || !AttachWithBrowser(DMDidur1->KoZusOsob, FileSet::ZusOsob, sort_order_))
    return;
  AttachWithBrowser(DMDidur1->KoSkladZusOsob, FileSet::SkladZusOsob, 1);
  for (FileSet set : {FileSet::DefSkl, FileSet::PlacOsob, FileSet::SkladPlacOsob, FileSet::ZmianZusOsob})
    OpenFileSet(set);
  if (TFrmDaneCfg* rate_sets = FrmDaneCfg(); OpenDaneCfg() && rate_sets) AttachDaneCfgTable(rate_sets->KoDaneCfg);
  for (FileSet set : {FileSet::BazaKodysklad, FileSet::BazaOsob, FileSet::UrzadSkarb}) OpenFileSet(set);
  // The transfer's rate lookups and the editor's rate codes read the tax
  // cards, whichever browser was shown before.
  if (!DMDidur1->KoKartPod.Active()) AttachWithBrowser(DMDidur1->KoKartPod, FileSet::KartPod, 1);
}

void TBrowZusOsob::CopyCurrentCard() {
  Zus.CurZusOsob.Clear();
  if (Cards().Active() && !Cards().IsEmpty()) RowToZusOsob(Cards(), Zus.CurZusOsob);
}

// By key 1, the person's own, whatever order the grid shows: names are
// shared.
bool TBrowZusOsob::LocateCard(const std::string& index) { return Cards().LocateByKey(1, ZusCardKey(index)); }

bool TBrowZusOsob::CardKeyExists(const std::string& index) { return Cards().KeyExists(1, ZusCardKey(index)); }

void TBrowZusOsob::AddZusOsob() {
  auto* editor = Windows().Get<TDaneZusosob>("DaneZusosob");
  if (!editor) return;
  Record rec(layouts::KarZus);
  for (const char* flag : {"UbezpEmeryt", "UbezpRent", "UbezpChor", "UbezpWypad", "UbezpZdrow"}) rec.SetStr(flag, "X");
  Data.NewRecordMode = true;
  editor->EnsureBuilt();
  editor->EIndeksOsob->setEnabled(true);
  editor->EditZusOsob(rec, [this](const RecordView& card) {
    const std::string index = card.Str("Indeksosob");
    if (CardKeyExists(index)) {
      CurrentPrompts().Error("Taki indeks w ZusOsob już istnieje");
      return;
    }
    TBtTable& cards = Cards();
    cards.InsertPosted([&] {
      ZusOsobToRow(card, cards);
      cards.FieldByName("Indeksosob").SetAsString(index);
    });
  });
}

void TBrowZusOsob::EditZusOsob() {
  auto* editor = Windows().Get<TDaneZusosob>("DaneZusosob");
  if (!editor || !Cards().Active() || Cards().IsEmpty()) return;
  CopyCurrentCard();
  const Record as_read = Zus.CurZusOsob;
  editor->EnsureBuilt();
  editor->EIndeksOsob->setEnabled(false);
  Data.NewRecordMode = false;
  const std::string index = as_read.Str("Indeksosob");
  bool saved = false;
  const auto save = [&](const RecordView& card) {
    if (!CurrentPrompts().YesNo("Czy zmienić dane w kartotece zus pracownika  ")) return;
    // Only what the clerk changed goes onto the card as stored now: a
    // transfer's sums or another station's edit made meanwhile stay.
    // Another station may also have removed the card while the editor was
    // open.
    RecordMerge merge(layouts::KarZus, as_read.Buffer(), card.Span());
    if (!SaveMergedRow(Cards(), merge, [&] { return LocateCard(index); }, TDaneZusosob::FieldCaption)) {
      CurrentPrompts().Error("Nie znaleziono kartoteki zus pracownika " + MazoviaToUtf8(index));
      return;
    }
    saved = true;
  };
  try {
    editor->EditZusOsob(Zus.CurZusOsob, save);
  } catch (...) {
    editor->EIndeksOsob->setEnabled(true);
    throw;
  }
  editor->EIndeksOsob->setEnabled(true);
  if (saved) LocateCard(index);
}

void TBrowZusOsob::DeleteZusOsob() {
  TBtTable& cards = Cards();
  if (!cards.Active() || cards.IsEmpty()) return;
  const std::string index = cards.FieldByName("Indeksosob").AsString();
  const std::string person =
      cards.FieldByName("Imie1").AsString() + cards.FieldByName("Nazwaosob").AsString();
  if (!CurrentPrompts().YesNo("Czy usunąć kartotekę zus racownika " + MazoviaToUtf8(index) + "   " +
                              MazoviaToUtf8(person)))
    return;
  if (!LocateCard(index)) {
    CurrentPrompts().Error("Nie znaleziono kartoteki zus pracownika " + MazoviaToUtf8(index));
    return;
  }
  // Only the card goes: its monthly entries stay for a card added again.
  RunSave([&] {
    cards.Delete();
    return true;
  });
  cards.Close();
  cards.Open();
}

void TBrowZusOsob::NextOrder() {
  sort_order_ = sort_order_ == 1 ? 2 : 1;
  ApplyOrder();
}

void TBrowZusOsob::ApplyOrder() {
  Cards().SetCurIndex(sort_order_);
  const int index_column = XDBGrid1->ColumnOf(QStringLiteral("IndeksOsob"));
  const int name_column = XDBGrid1->ColumnOf(QStringLiteral("NazwaOsob"));
  XDBGrid1->SetSortIndicator(index_column, SortIndicator::None);
  XDBGrid1->SetSortIndicator(name_column, SortIndicator::None);
  XDBGrid1->SetSortIndicator(sort_order_ == 1 ? index_column : name_column, SortIndicator::Ascending);
}

void TBrowZusOsob::TitleClick(int column) {
  TBtTable& cards = Cards();
  XDBGrid1->setUpdatesEnabled(false);
  const bool positioned = cards.Active() && !cards.IsEmpty();
  const TBookmark mark = positioned ? cards.GetBookmark() : TBookmark();
  if (column == XDBGrid1->ColumnOf(QStringLiteral("IndeksOsob"))) sort_order_ = 1;
  if (column == XDBGrid1->ColumnOf(QStringLiteral("NazwaOsob"))) sort_order_ = 2;
  ApplyOrder();
  if (positioned) cards.GotoBookmark(mark);
  XDBGrid1->setUpdatesEnabled(true);
}

void TBrowZusOsob::ShowPopupUnderSection() {
  QToolButton* section = OvcButtonHeader1->Section(0);
  PopupMenuPIT->popup(section->mapToGlobal(QPoint(0, section->height())));
}

void TBrowZusOsob::ShowStatementParams() {
  CopyCurrentCard();
  ShowWindow("ParametryF6Zus");
}

void TBrowZusOsob::TransferCards() {
  if (!FilesOpen(kTransferFiles)) return;
  CopyCurrentCard();
  Tax.TransferMode = "02";
  // The tax side's transfer window reaches the ZUS transfer only through
  // this hook: tax does not depend on zus.
  Tax.TransferToZusOsob = [] { return TransferToZusOsob(Tax.TransferParams.Rok, Tax.TransferParams.Miesiac); };
  ShowWindow("ParametryF8");
  // The transfer wrote entries and sums through its own reads: the clerk
  // sees them under the card at once, without moving the cursor.
  if (Cards().Active() && !Cards().IsEmpty()) Cards().Resync();
}

void TBrowZusOsob::ShowMonth() {
  auto* view = Windows().Get<TDaneSkladZusosob>("DaneSkladZusosob");
  TBtTable& months = DMDidur1->KoSkladZusOsob;
  if (!view || !months.Active() || months.IsEmpty()) return;
  Zus.CurSkladZusOsob.Clear();
  RowToSkladZusOsob(months, Zus.CurSkladZusOsob);
  view->EnsureBuilt();
  view->EIndeksOsob->setEnabled(false);
  Data.NewRecordMode = false;
  view->ShowSkladZusOsob(Zus.CurSkladZusOsob);
  view->EIndeksOsob->setEnabled(true);
}

}  // namespace didur
