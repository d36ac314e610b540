/*
 * Shows the tax cards in one grid and the current card's monthly entries in another, and starts
 * the declarations, the statement and the transfer from a header bar and a popup menu. The card
 * file must open before the window is shown; each showing then attaches the data module's shared
 * tables, which both grids read through their models. A command checks its files, copies the
 * current row into Tax.CurKartPod and shows a parameter window by its registered name. Adding,
 * editing and deleting work on the same table as the grid and look the card up by key 1, so the
 * displayed order does not matter.
 */
#include "tax/ui/brow_kart_pod.h"

#include <QAction>
#include <QMenu>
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
#include "personnel/rate_sets.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/dane_kart_pod.h"
#include "tax/ui/dane_sklad_kart_pod.h"

namespace didur {

namespace {

// The files each command reads besides the cards: the monthly entries, and
// for a declaration the payer's record and the year's parameters, the tax
// office and for one person's declaration the person; the transfer reads
// the payroll with its components' definitions.
constexpr FileSet kPit4Files[] = {FileSet::SkladKartPod, FileSet::DaneCfg, FileSet::UrzadSkarb};
constexpr FileSet kPit11Files[] = {FileSet::SkladKartPod, FileSet::DaneCfg, FileSet::UrzadSkarb, FileSet::BazaOsob};
constexpr FileSet kTransferFiles[] = {FileSet::SkladKartPod, FileSet::DefSkl, FileSet::PlacOsob,
                                      FileSet::SkladPlacOsob, FileSet::DaneCfg};

// The card's fields that every tax window reads from Tax.CurKartPod.
constexpr const char* kCardTexts[] = {"IndeksOsob",      "NazwaOsob",   "Imie",        "NaliczPodatek",
                                      "StosujUlge",      "OdliczKosztWl", "StosNizszaStope", "NaliczacZus",
                                      "PracownikWlasny", "ZusZlec",     "KosztZlec"};
// LoadKartPodRow and StoreKartPodRow share this list and the one above: a field added here is both
// read from the table and written back to it.
constexpr const char* kCardAmounts[] = {"PotrDNaMarzec",    "ZPotrDNaMarzec",    "PotrDNaKwiecien", "ZPotrDNaKwiecien",
                                        "NadplataNaMarzec", "ZNadplataNaMarzec", "UlgaMieszZ",      "UlgaMieszC"};
// Copied one way, from the table into the record, for viewing an entry.
constexpr const char* kEntryAmounts[] = {
    "StosPracyB",  "StosPracyK",     "StosPracyZ",       "SkZdrowPob",    "SkZdrowOdl",      "PracSumaZusOs",
    "UmZlecB",     "UmZlecK",        "UmZlecZ",          "SkZdrowPobZ",   "SkZdrowOdlZ",     "PracSumaZusOsZ",
    "NadplataNaMarzec", "PotrDNaMarzec", "PotrDNaKwiecien", "InneB",       "InneZ",           "InneSk",
    "InneZdrow"};

// Plain literals, so the column tables can be constexpr; Columns turns them into the grid's own
// type.
struct Column {
  const char* field;
  const char* title;  // "\n" between the two title lines; empty: the field name
};

// Index and name must stay the first two columns, in this order: the sort arrow is put on column
// kart_pod_order_ - 1, so order 1 marks the index and order 2 the name.
constexpr Column kCardColumns[] = {
    {"IndeksOsob", "Indeks"},
    {"NazwaOsob", "Nazwisko"},
    {"Imie", ""},
    {"NaliczPodatek", "Nalicz\nPodatek"},
    {"StosujUlge", "Stosuj\n ulgę"},
    {"OdliczKosztWl", "Odlicz\nkoszt wł."},
    {"StosNizszaStope", "Stosuj\nnizszą stopę"},
    {"PracownikWlasny", "Pracownik\n własny"},
    {"NaliczacZus", "  Zus\npracownik"},
    {"KosztZlec", "Koszt\nzlecenia"},
    {"ZusZlec", "   Zus\nzlecenia"},
    {"Zus", "  Zus?"},
    {"KosztUzysk", "Koszt\nzlecenia"},
    {"Dochod", ""},
    {"Zaliczka", ""},
    {"UmZlecPrzychod", ""},
    {"UmZlecZus", ""},
    {"UmZlecKOszt", ""},
    {"UmZlecDochod", ""},
    {"UmZlecZaliczka", ""},
    {"RazemPrzychod", ""},
    {"RazemZus", ""},
    {"RazemKOszt", ""},
    {"RazemDochod", ""},
    {"RazemZaliczka", ""},
    {"Miesiac", ""},
    {"PotrDNaMarzec", ""},
    {"ZPotrDNaMarzec", ""},
    {"PotrDNaKwiecien", ""},
    {"ZPotrDNaKwiecien", ""},
    {"NadplataNaMarzec", ""},
    {"ZNadplataNaMarzec", ""},
    {"PodatekWylicz", ""},
    {"UlgaMieszZ", ""},
    {"UlgaMieszC", ""},
    {"OdpisOrg", ""},
    {"OdpisNauka", ""},
    {"Potrac5", ""},
    {"Extend7", ""},
};

constexpr Column kEntryColumns[] = {
    {"IndeksOsob", "Indeks"},     {"Miesiac", ""},         {"StosPracyB", "Praca brutto"},
    {"StosPracyK", "Koszty"},     {"StosPracyZ", "Zaliczka"}, {"UmZlecB", "Zlecenia brutto"},
    {"UmZlecK", "Koszty"},        {"UmZlecZ", "Zaliczka"}, {"SkZdrowPob", ""},
    {"SkZdrowOdl", ""},           {"InneB", ""},           {"InneSk", ""},
    {"InneZ", ""},                {"InneZdrow", ""},
};

// The table's length is deduced from the array, so columns can be added without a count. Titles
// are read as UTF-8 because of their Polish letters, while field names are plain Latin letters and
// digits.
template <std::size_t N>
std::vector<GridColumn> Columns(const Column (&columns)[N]) {
  std::vector<GridColumn> out;
  for (const Column& c : columns) out.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.title), {}, 0});
  return out;
}

// Gives an index the form that key 1 is searched with: upper case, 14 characters.
std::string CardKey(const std::string& index) { return FitStr(UpperPl(index), 14); }

// Shows a registered window modally; windows not yet built are left out.
void ShowWindow(const char* object_name) {
  if (auto* form = qobject_cast<ModalForm*>(Windows().Object(object_name))) form->ShowModal();
}

// May be null, so callers check it before use.
TDaneKartPod* Editor() { return Windows().Get<TDaneKartPod>("DaneKartPod"); }

constexpr char kCardGone[] = "Nie znaleziono kartoteki podatkowej pracownika";

}  // namespace

TBrowKartPod::TBrowKartPod(QWidget* parent) : ModalForm(QStringLiteral("BrowKartPod"), parent) {
  setWindowTitle(QStringLiteral("Składniki Kartoteki Podatkowej"));
}

TBrowKartPod::~TBrowKartPod() = default;

void TBrowKartPod::BuildForm() {
  SetEnterMovesFocus(false);
  SetEscCancels(false);
  auto* layout = new QVBoxLayout(this);

  XDBGrid1 = new DataGrid(QStringLiteral("XDBGrid1"), this);
  cards_model_ = std::make_unique<DataSetGridModel>(&DMDidur1->KoKartPod);
  // The files keep text in Mazovia code; it is converted here for display, while code that reads
  // the table's fields gets the stored bytes.
  cards_model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGrid1->setModel(cards_model_.get());
  XDBGrid1->SetColumns(Columns(kCardColumns));
  // Cards are deleted through DeleteKartPod, which asks first and finds the card again by its key.
  XDBGrid1->SetDeleteAllowed(false);
  XDBGrid1->SetMarking(true);
  XDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(XDBGrid1, 3);

  XDBGridSkKaPod = new DataGrid(QStringLiteral("XDBGridSkKaPod"), this);
  entries_model_ = std::make_unique<DataSetGridModel>(&DMDidur1->KoSkladKartPod);
  entries_model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGridSkKaPod->setModel(entries_model_.get());
  XDBGridSkKaPod->SetColumns(Columns(kEntryColumns));
  XDBGridSkKaPod->SetDeleteAllowed(false);
  layout->addWidget(XDBGridSkKaPod, 2);

  PopupMenuPIT = new QMenu(this);
  PopupMenuPIT->setObjectName(QStringLiteral("PopupMenuPIT"));
  // Creates one menu entry: its object name, its caption and the member function it runs, wrapped
  // in Guarded like the grids' double clicks.
  auto item = [this](const char* name, const QString& caption, void (TBrowKartPod::*handler)()) {
    QAction* action = PopupMenuPIT->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, Guarded([this, handler] { (this->*handler)(); }));
    return action;
  };
  PIT41 = item("PIT41", QStringLiteral("PIT 4R"), &TBrowKartPod::PIT41Click);
  PIT111 = item("PIT111", QStringLiteral("PIT 11"), &TBrowKartPod::PIT111Click);
  PIT401 = item("PIT401", QStringLiteral("PIT 40"), &TBrowKartPod::PIT401Click);
  PIT4pop1 = item("PIT4pop1", QStringLiteral("PIT 4(pop)"), &TBrowKartPod::PIT4pop1Click);
  connect(XDBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuPIT->popup(XDBGrid1->viewport()->mapToGlobal(at)); });

  OvcButtonHeader1 = new HeaderBar(QStringLiteral("OvcButtonHeader1"), this);
  // The position in this array becomes the section's number, and PopUpPitMenu opens its menu at
  // section 0, so the declarations must stay first. A null handler makes a caption without an
  // action.
  const struct {
    const char* caption;
    Qt::Key key;
    void (TBrowKartPod::*handler)();
  } sections[] = {
      {"- Wystaw pity", Qt::Key_F1, &TBrowKartPod::PopUpPitMenu},
      {"- Dodaj", Qt::Key_F2, &TBrowKartPod::AddKartPod},
      {"- Kasuj", Qt::Key_F3, &TBrowKartPod::DeleteKartPod},
      {"- szukaj", Qt::Key_unknown, nullptr},
      {"- zmiana klucza", Qt::Key_F5, &TBrowKartPod::ToggleKartPodOrder},
      {"- zestawienie", Qt::Key_F6, &TBrowKartPod::ShowStatementParams},
      {"- Przeniesienie kartotek", Qt::Key_F8, &TBrowKartPod::TransferCards},
      {"", Qt::Key_unknown, nullptr},
      {"", Qt::Key_unknown, nullptr},
  };
  for (const auto& s : sections) {
    const int n = OvcButtonHeader1->AddSection(QString::fromUtf8(s.caption));
    // Leaves such a section without a handler and also without a key, as its key is Key_unknown.
    if (!s.handler) continue;
    // The handler is copied into the lambda because sections is a local array that is gone once
    // the form is built.
    OvcButtonHeader1->SetHandler(n, [this, h = s.handler] { (this->*h)(); });
    OvcButtonHeader1->BindKey(*this, QKeySequence(s.key), n);
  }
  layout->addWidget(OvcButtonHeader1);

  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { EditCurrentKartPod(); }));
  connect(XDBGridSkKaPod, &DataGrid::rowDoubleClicked, this, Guarded([this] { ViewCurrentSkladKartPod(); }));
  connect(XDBGrid1, &DataGrid::titleClicked, this,
          [this](int, const QString& field) { RunGuarded([&] { TitleClick(field); }); });
  resize(1000, 640);
}

// Without its cards the window has nothing to show: it is not shown, the
// clerk told why by the file's open routine.
bool TBrowKartPod::FormCanShow() { return OpenMainFile(FileSet::KartPod); }

void TBrowKartPod::FormShow() {
  // Each showing starts with nothing marked.
  XDBGrid1->ClearMarks();
  XDBGrid1->setFocus();
  OpenData();
}

// Another file that does not open was told by its routine; the rest are
// opened all the same, and each command that needs a file not open is
// refused by its name.
void TBrowKartPod::OpenData() {
  // Each showing starts in index order, whatever order was left the last time.
  kart_pod_order_ = 1;
  if (!OpenMainFile(FileSet::KartPod)) return;
  TBtTable& cards = DMDidur1->KoKartPod;
  TBtTable& entries = DMDidur1->KoSkladKartPod;
  // Each showing attaches the tables afresh unless they stand on the files
  // the data-file layer holds open already.
  if (!(cards.Active() && cards.WithBrowser && cards.Fileblock == Files.KartPodHandle)) {
    // The table is closed first, so that the file and the index are exchanged while it is not in
    // use, and is opened again on the new handle.
    cards.Close();
    cards.WithBrowser = true;
    cards.SetCurIndex(kart_pod_order_);
    cards.Fileblock = Files.KartPodHandle;
    cards.Open();
  } else {
    // The table already stands on the right file, so setting the order is enough.
    cards.SetCurIndex(kart_pod_order_);
  }
  if (OpenSkladKartPod() &&
      !(entries.Active() && entries.WithBrowser && entries.Fileblock == Files.SkladKartPodHandle)) {
    entries.Close();
    entries.WithBrowser = true;
    entries.Fileblock = Files.SkladKartPodHandle;
    // Makes the entries the detail of the cards: the lower grid follows the current card through
    // the shared IndeksOsob field.
    entries.SetMasterSource(&DMDidur1->DSKartPod);
    entries.SetMasterFields("IndeksOsob");
    entries.Open();
  }
  for (bool (*open)() : {OpenDefSkl, OpenPlacOsob, OpenSkladPlacOsob}) open();
  // OpenDaneCfg stands before sets in the condition, so the file is opened even when the form does
  // not exist; just the attaching is skipped then.
  if (TFrmDaneCfg* sets = FrmDaneCfg(); OpenDaneCfg() && sets) AttachDaneCfgTable(sets->KoDaneCfg);
  OpenBazaOsob();
  OpenUrzadSkarb();
  // The declarations' windows open their tables again when they are opened.
  DMDidur1->OpenPit4RForWindow();
  DMDidur1->OpenPit40ForWindow();
}

// Copies the listed fields as stored, so names stay in Mazovia code. Other fields of the record
// are left alone, which is why callers clear it or pass a new one.
void TBrowKartPod::LoadKartPodRow(TBtTable& table, const RecordView& rec) {
  for (const char* f : kCardTexts) rec.SetStr(f, table.FieldByName(f).AsString());
  for (const char* f : kCardAmounts) rec.SetReal(f, table.FieldByName(f).AsFloat());
}

// Leaves out the index, the card's key: an existing card keeps its own, and AddKartPod sets it
// separately. Texts go in as they come, without conversion.
void TBrowKartPod::StoreKartPodRow(TBtTable& table, const RecordView& rec) {
  for (const char* f : kCardTexts)
    if (!SameFieldName(f, "IndeksOsob")) table.FieldByName(f).SetAsString(rec.Str(f));
  for (const char* f : kCardAmounts) table.FieldByName(f).SetAsFloat(rec.Real(f));
}

void TBrowKartPod::LoadSkladKartPodRow(TBtTable& table, const RecordView& rec) {
  rec.SetStr("IndeksOsob", table.FieldByName("IndeksOsob").AsString());
  rec.SetStr("Miesiac", table.FieldByName("Miesiac").AsString());
  for (const char* f : kEntryAmounts) rec.SetReal(f, table.FieldByName(f).AsFloat());
}

// Offers an empty card with default settings to the editor; the check for a duplicate and the
// insert run in the callback, once the editor hands the card over.
void TBrowKartPod::AddKartPod() {
  TDaneKartPod* editor = Editor();
  if (!editor) return;
  Record rec(layouts::KarPod);
  rec.SetStr("NaliczPodatek", "1");
  rec.SetStr("StosujUlge", "1");
  rec.SetStr("OdliczKosztWl", "1");
  rec.SetStr("StosNizszaStope", "0");
  // Set before the editor opens; EditCurrentKartPod sets it back to false for an existing card.
  Data.NewRecordMode = true;
  editor->EditKartPod(rec, [](const RecordView& card) {
    // Key 1 is asked whatever the order, so that name order refuses a
    // duplicate index too.
    std::int32_t recno = 0;
    FindExactKey(Files.KartPodHandle, 1, recno, CardKey(card.Str("IndeksOsob")));
    // Success of the search is the refusal here: EngineOk means that the key is already taken.
    if (Engine.EngineOk) {
      CurrentPrompts().Error("Taki indeks w kartPod już istnieje");
      return;
    }
    TBtTable& cards = DMDidur1->KoKartPod;
    cards.InsertPosted([&] {
      // Must come before the names below: it writes them as typed, in Win1250, and the next lines
      // replace them with their Mazovia form.
      StoreKartPodRow(cards, card);
      cards.FieldByName("IndeksOsob").SetAsString(card.Str("IndeksOsob"));
      cards.FieldByName("NazwaOsob").SetAsString(Win1250ToMazovia(card.Str("NazwaOsob")));
      cards.FieldByName("Imie").SetAsString(Win1250ToMazovia(card.Str("Imie")));
    });
  });
}

// By key 1, the person's own, whatever order the grid shows: names are
// shared.
bool TBrowKartPod::FindCard(const std::string& index) { return DMDidur1->KoKartPod.LocateByKey(1, CardKey(index)); }

// Moves the table to the card as well as checking that it exists; on failure the clerk is told and
// the caller has to stop.
bool TBrowKartPod::LocateCard(const std::string& index) {
  if (FindCard(index)) return true;
  CurrentPrompts().Error(kCardGone);
  return false;
}

// Works with several copies of one card: as_read is the row as stored, shown is the same with
// names in the clerk's letters, left is what the editor hands back, and edited is that in the
// stored code. What changed is found between shown and left; what gets written comes from edited.
void TBrowKartPod::EditCurrentKartPod() {
  TDaneKartPod* editor = Editor();
  TBtTable& cards = DMDidur1->KoKartPod;
  if (!editor || !cards.Active() || cards.IsEmpty()) return;
  Record& card = Tax.CurKartPod;
  card.Clear();
  LoadKartPodRow(cards, card);
  // Taken before the editor opens, because card is the shared record and is handed to the editor.
  const Record as_read = card;
  editor->EnsureBuilt();
  // The index is the key by which the card is found again when saving, so it cannot be edited
  // here.
  editor->EIndeksOsob->setEnabled(false);
  // The editor window is also used for new cards, where the index must be typed. The destructor
  // enables the field again on each way out, an exception included.
  struct Enable {
    TDaneKartPod* editor;
    ~Enable() { editor->EIndeksOsob->setEnabled(true); }
  } enable{editor};
  Data.NewRecordMode = false;
  editor->EditKartPod(card, [&](const RecordView& left) {
    if (!CurrentPrompts().YesNo("Czy zmienić dane w kartotece podatkowej pracownika  ")) return;
    // Only what the clerk changed goes onto the card as stored now: a
    // transfer's sums or another station's edit made meanwhile stay. The
    // names come back in the clerk's letters.
    Record shown = as_read;
    Record edited(layouts::KarPod);
    edited.Assign(left.Span());
    for (const char* name : {"NazwaOsob", "Imie"}) {
      shown.SetStr(name, MazoviaToWin1250(as_read.Str(name)));
      edited.SetStr(name, Win1250ToMazovia(left.Str(name)));
    }
    RecordMerge merge(layouts::KarPod, as_read.Buffer(), edited.Buffer());
    // Both sides are in the clerk's letters. Compared with the stored Mazovia text, a name with
    // Polish letters would count as changed though nobody touched it.
    merge.SetChangedBetween(shown.Buffer(), left.Span());
    const std::string index = as_read.Str("IndeksOsob");
    // The card is looked up by its index again at saving; when that does not succeed, the clerk is
    // told that the card is gone.
    if (!SaveMergedRow(cards, merge, [&] { return FindCard(index); }, TDaneKartPod::FieldCaption))
      CurrentPrompts().Error(kCardGone);
  });
}

void TBrowKartPod::DeleteKartPod() {
  TBtTable& cards = DMDidur1->KoKartPod;
  if (!cards.Active() || cards.IsEmpty()) return;
  const std::string index = cards.FieldByName("IndeksOsob").AsString();
  const std::string question = "Czy usunąć kartotekę podatkową pracownika " + MazoviaToUtf8(index) + "   " +
                               MazoviaToUtf8(cards.FieldByName("Imie").AsString()) +
                               MazoviaToUtf8(cards.FieldByName("NazwaOsob").AsString());
  if (!CurrentPrompts().YesNo(question)) return;
  // The index was read before the question, and the table is placed on that card again afterwards,
  // so Delete acts on the card the clerk confirmed. A card that has vanished meanwhile ends the
  // command with a message.
  if (!LocateCard(index)) return;
  // The monthly entries stay: they are the advances already declared.
  RunSave([&] {
    cards.Delete();
    return true;
  });
  cards.Close();
  cards.Open();
}

// Switches between order 1, by index, and order 2, by name.
void TBrowKartPod::ToggleKartPodOrder() {
  kart_pod_order_ = kart_pod_order_ == 1 ? 2 : 1;
  ApplyKartPodOrder();
}

void TBrowKartPod::ApplyKartPodOrder() {
  setWindowTitle(kart_pod_order_ == 1 ? QStringLiteral("Kartoteki podatkowe wg. indeksu")
                                      : QStringLiteral("Kartoteki podatkowe wg. nazwy"));
  TBtTable& cards = DMDidur1->KoKartPod;
  // A table that is not open just leaves the choice in kart_pod_order_.
  if (cards.Active()) cards.SetCurIndex(kart_pod_order_);
  XDBGrid1->ClearSortIndicators();
  XDBGrid1->SetSortIndicator(kart_pod_order_ - 1, SortIndicator::Ascending);
}

void TBrowKartPod::TitleClick(const QString& field) {
  // Changing the index keeps the cursor on its record, so the row stays.
  if (SameFieldName(field.toStdString(), "IndeksOsob")) kart_pod_order_ = 1;
  // Titles other than these two leave the order as it was; it is simply applied again.
  if (SameFieldName(field.toStdString(), "NazwaOsob")) kart_pod_order_ = 2;
  // Repainting is held back while the order changes, so the grid is drawn once in its final state.
  XDBGrid1->setUpdatesEnabled(false);
  ApplyKartPodOrder();
  XDBGrid1->setUpdatesEnabled(true);
  const int row = XDBGrid1->CurrentRow();
  // The record may stand at another row in the new order, so the grid is scrolled to it; a row
  // below zero means there is none.
  if (row >= 0) XDBGrid1->scrollTo(XDBGrid1->model()->index(row, 0));
}

// Clearing comes first, so that with no open table or no cards the window gets an empty card and
// not the one used before.
void TBrowKartPod::ShowWithCurrentCard(const char* object_name) {
  Tax.CurKartPod.Clear();
  TBtTable& cards = DMDidur1->KoKartPod;
  if (cards.Active() && !cards.IsEmpty()) LoadKartPodRow(cards, Tax.CurKartPod);
  ShowWindow(object_name);
}

// Copies the marked rows into records of their own, which stay valid when the table moves on. The
// result is empty when nothing is marked or the table is not open.
std::vector<Record> TBrowKartPod::MarkedCards() {
  std::vector<Record> cards;
  TBtTable& table = DMDidur1->KoKartPod;
  if (!table.Active()) return cards;
  // The loop moves the shared table from row to row, so the clerk's row is remembered here and
  // restored at the end.
  const int home = XDBGrid1->CurrentRow();
  // The model moves the table to each row without the grid following.
  for (int row : XDBGrid1->MarkedRows()) {
    cards_model_->SetCurrentRow(row);
    // The reference is good until the next emplace_back, which may move the records, so it is used
    // at once.
    Record& card = cards.emplace_back(layouts::KarPod);
    LoadKartPodRow(table, card);
  }
  cards_model_->SetCurrentRow(home);
  return cards;
}

void TBrowKartPod::PopUpPitMenu() {
  QToolButton* section = OvcButtonHeader1->Section(0);
  PopupMenuPIT->popup(section->mapToGlobal(QPoint(0, 0)));
}

void TBrowKartPod::PIT111Click() {
  if (FilesOpen(kPit11Files)) ShowWithCurrentCard("ParametryPIT11");
}
void TBrowKartPod::PIT4pop1Click() {
  if (FilesOpen(kPit4Files)) ShowWithCurrentCard("ParametryPIT4");
}
void TBrowKartPod::PIT41Click() {
  if (FilesOpen(kPit4Files)) ShowWithCurrentCard("ParametryPIT4R");
}
// PIT 40 is made for one person, like PIT 11, and needs the same files.
void TBrowKartPod::PIT401Click() {
  if (FilesOpen(kPit11Files)) ShowWithCurrentCard("ParametryPIT40");
}
void TBrowKartPod::ShowStatementParams() {
  if (FilesOpen({FileSet::SkladKartPod})) ShowWithCurrentCard("ParametryF6");
}

void TBrowKartPod::TransferCards() {
  if (!FilesOpen(kTransferFiles)) return;
  // Set before the window is shown, since the mode selects the transfer into the tax cards and
  // with it the check of the year's parameters.
  Tax.TransferMode = "01";
  // TransferToKartPod uses Tax.CurKartPod as its read buffer, so after a transfer that record no
  // longer holds the card chosen here.
  ShowWithCurrentCard("ParametryF8");
  // The transfer wrote entries and sums through its own reads: the clerk
  // sees them under the card at once, without moving the cursor.
  TBtTable& cards = DMDidur1->KoKartPod;
  if (cards.Active() && !cards.IsEmpty()) cards.Resync();
}

// Shows the entry from the shared record without writing anything back to the table from here.
void TBrowKartPod::ViewCurrentSkladKartPod() {
  auto* view = Windows().Get<TDaneSkladKartPod>("DaneSkladKartPod");
  TBtTable& entries = DMDidur1->KoSkladKartPod;
  if (!view || !entries.Active() || entries.IsEmpty()) return;
  // LoadSkladKartPodRow fills just the index, the month and the listed amounts, so leftovers of an
  // earlier entry, such as its name or year, are removed first.
  Tax.CurSkladKartPod.Clear();
  LoadSkladKartPodRow(entries, Tax.CurSkladKartPod);
  view->EnsureBuilt();
  // Locked while this entry is viewed and enabled again afterwards, because the registered window
  // outlives the call.
  view->EIndeksOsob->setEnabled(false);
  Data.NewRecordMode = false;
  view->ViewSkladKartPod(Tax.CurSkladKartPod);
  view->EIndeksOsob->setEnabled(true);
}

}  // namespace didur
