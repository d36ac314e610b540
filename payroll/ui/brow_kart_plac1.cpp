#include "payroll/ui/brow_kart_plac1.h"

#include <algorithm>

#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "data/window_files.h"
#include "isam/engine.h"
#include "payroll/payroll_cards.h"
#include "payroll/payroll_globals.h"
#include "payroll/ui/dane_placosob.h"
#include "payroll/ui/param_druk_listy.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TBrowKartPlac1* BrowKartPlac1() { return Windows().Get<TBrowKartPlac1>("BrowKartPlac1"); }

namespace {

constexpr const char* kCaption = "Kartoteka Płacowa";

// What the payroll list reads besides the cards: the list's header, its
// members and its definitions, the components with their definitions, the
// persons, their ZUS cards and the organisational units' names.
constexpr FileSet kListFiles[] = {FileSet::ListPlacOs,      FileSet::SkladListPlacOs,  FileSet::DefDrukListP,
                                  FileSet::SkladListPlacDef, FileSet::SkladPlacOsob,   FileSet::DefSkl,
                                  FileSet::BazaOsob,         FileSet::ZusOsob,         FileSet::BazaKody};

struct Column {
  const char* field;
  const char* title;  // empty: the field's name
};

constexpr Column kCardColumns[] = {
    {"IndeksOsob", "Indeks"},
    {"NazwaOsob", "Nazwa osób"},
    {"KomOrg", "Komórka organizacyjna"},
    {"SymbolListy", "Symbol listy"},
    {"Miesiac", "Miesiąc"},
    {"Wyplata", "Wypłata"},
    {"DataWyplaty", "Data wypłaty\n"},
    {"Sumawyplat", "Suma wypłat"},
    {"RPOdstawy", "Rodzaj podatku"},
    {"PodstPod", "Podstawa podatku"},
    {"PodstPodSuma", ""}, {"RPodatku", ""},     {"Podatek", ""},       {"PodatekSuma", ""},  {"Koszt", ""},
    {"SumaKoszt", ""},    {"PodstZ", ""},       {"PodZ", ""},          {"KosztZ", ""},       {"SPodstZ", ""},
    {"SPOdZ", ""},        {"SKosztZ", ""},      {"PodstawaChor", ""},  {"PodstawaOpieki", ""}, {"PodstawaZusu", ""},
    {"UlgaPod", ""},      {"SumaUlgPod", ""},   {"UlgaMiesz", ""},     {"ZaRok", ""},        {"NadplataPod", ""},
    {"RodzajNad", ""},    {"ExtStr", ""},       {"PodstEmRent", ""},   {"PodstChWyp", ""},   {"PodstZdrow", ""},
    {"SEmerytOs", ""},    {"SRentOs", ""},      {"SChorobOs", ""},     {"SZdrowOs", ""},     {"SEmerytZak", ""},
    {"SRentZak", ""},     {"SWypadZak", ""},    {"ObnizSklad", ""},    {"SumaZusOs", ""},    {"SumaZusZak", ""},
    {"SumaZusAll", ""},   {"IRodz", ""},        {"ZRodz", ""},         {"ZWych", ""},        {"IPiel", ""},
    {"ZPiel", ""},        {"SumaZus", ""},      {"SZdrowOs03", ""},    {"SZdrowOsPocz", ""}, {"SZdrowOs03Konc", ""},
    {"ZuseExt", ""},
};

constexpr Column kComponentColumns[] = {
    {"IndeksOsob", "Indeks"},
    {"SymbolListy", "Symbol Listy"},
    {"Miesiac", "Miesiąc"},
    {"IndeksSkladnika", "Indeks składnika"},
    {"Wartosc", "Wartość"},
};

template <std::size_t N>
std::vector<GridColumn> ColumnsOf(const Column (&columns)[N]) {
  std::vector<GridColumn> out;
  for (const Column& c : columns)
    out.push_back({QString::fromLatin1(c.field), *c.title ? QString::fromUtf8(c.title) : QString::fromLatin1(c.field),
                   QString(), 10});
  return out;
}

// A component's value is money: without a format its stored real would
// show every binary digit ("142,260000000001").
std::vector<GridColumn> ComponentColumns() {
  std::vector<GridColumn> columns = ColumnsOf(kComponentColumns);
  for (GridColumn& c : columns)
    if (c.field == QLatin1String("Wartosc")) c.format = QStringLiteral("###,##0.00");
  return columns;
}

// The cards' grid: Ctrl+Delete of a card, once the grid's own question is
// answered, asks about the card's components as F3 does.
class CardGridModel : public DataSetGridModel {
 public:
  using DataSetGridModel::DataSetGridModel;

  bool removeRows(int row, int count, const QModelIndex& parent) override {
    if (count != 1 || parent.isValid()) return DataSetGridModel::removeRows(row, count, parent);
    SetCurrentRow(row);
    const PayrollCardComponents components = PayrollCardComponents::OfRow(*DataSet());
    const bool with_components =
        components.Count() > 0 && CurrentPrompts().YesNo(kDeleteComponentsQuestion);
    if (!DataSetGridModel::removeRows(row, count, parent)) return false;
    if (with_components) {
      components.DeleteAll();
      // The lower grid may stand on the same person's range: read it again.
      TBtTable& details = DMDidur1->KoSkladPlacOsob;
      if (details.Active()) details.LimitToKeyRange(details.LowKey(), details.LowKey());
    }
    return true;
  }
};

}  // namespace

TBrowKartPlac1::TBrowKartPlac1(QWidget* parent) : ModalForm(QStringLiteral("BrowKartPlac1"), parent) {
  setWindowTitle(QString::fromUtf8(kCaption));
}

TBrowKartPlac1::~TBrowKartPlac1() = default;

void TBrowKartPlac1::BuildForm() {
  SetEnterMovesFocus(false);
  SetEscCancels(false);
  auto* layout = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Vertical, this);

  auto grid = [&](const char* name, DataSetGridModel* model, std::vector<GridColumn> columns) {
    auto* g = new DataGrid(QString::fromLatin1(name), splitter);
    model->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
    g->setModel(model);
    g->SetColumns(std::move(columns));
    // Titles in money green, as the office knows them.
    QPalette titles = g->horizontalHeader()->palette();
    titles.setColor(QPalette::Button, QColor(0xC0, 0xDC, 0xC0));
    g->horizontalHeader()->setPalette(titles);
    connect(g, &DataGrid::rowEntered, this, Guarded([this] { ShowCurrentPlacOsob(); }));
    connect(g, &DataGrid::rowDoubleClicked, this, Guarded([this] { ShowCurrentPlacOsob(); }));
    splitter->addWidget(g);
    return g;
  };
  cards_ = std::make_unique<CardGridModel>(&DMDidur1->KoPlacOsob);
  components_ = std::make_unique<DataSetGridModel>(&DMDidur1->KoSkladPlacOsob);
  XDBGrid1 = grid("XDBGrid1", cards_.get(), ColumnsOf(kCardColumns));
  XDBGrid2 = grid("XDBGrid2", components_.get(), ComponentColumns());
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  layout->addWidget(splitter, 1);

  OvcButtonHeader1 = new HeaderBar(QStringLiteral("OvcButtonHeader1"), this);
  for (const char* caption :
       {"- Dodaj", "- Kasuj", "- szukaj", "- zmiana klucza", "- zestawienie", "Wydruki dokumentów", "", ""})
    OvcButtonHeader1->AddSection(QString::fromUtf8(caption));
  OvcButtonHeader1->SetHandler(3, [this] { NextOrder(); });
  OvcButtonHeader1->SetHandler(5, [this] { ShowListPrintParams(); });
  OvcButtonHeader1->BindKey(*this, Qt::Key_F5, 3);
  OvcButtonHeader1->BindKey(*this, Qt::Key_F8, 5);
  AddFunctionKey(Qt::Key_F2, [] {});
  AddFunctionKey(Qt::Key_F3, [this] { DeletePlacOsob(); });
  layout->addWidget(OvcButtonHeader1);
  resize(930, 644);
}

// Without the payroll cards the window has nothing to show: it is not
// shown, the clerk told why by the file's open routine.
bool TBrowKartPlac1::FormCanShow() { return OpenMainFile(FileSet::PlacOsob); }

// Another file that does not open was told by its routine; the rest are
// opened all the same, and each command that needs a file not open is
// refused by its name.
void TBrowKartPlac1::FormShow() {
  order_ = 1;
  ShowOrder(true);

  TDMDidur1& dm = *DMDidur1;
  if (!OpenMainFile(FileSet::PlacOsob)) return;
  dm.KoPlacOsob.Close();
  dm.KoPlacOsob.WithBrowser = true;
  dm.KoPlacOsob.SetCurIndex(1);
  dm.KoPlacOsob.Fileblock = Files.PlacOsobHandle;
  dm.KoPlacOsob.Open();

  if (OpenSkladPlacOsob()) {
    dm.KoSkladPlacOsob.Close();
    dm.KoSkladPlacOsob.WithBrowser = true;
    dm.KoSkladPlacOsob.Fileblock = Files.SkladPlacOsobHandle;
    dm.KoSkladPlacOsob.SetMasterSource(&dm.DSPlacOsob);
    dm.KoSkladPlacOsob.SetMasterFields("IndeksOsob");
    dm.KoSkladPlacOsob.Open();
  }
  FollowTables();

  for (bool (*open)() : {OpenListPlacOs, OpenSkladListPlacOs, OpenListPlacDef, OpenSkladListPlacDef, OpenDefSkl,
                         OpenKartPod, OpenLiczListPlac, OpenBazaKody, OpenBazaKodysklad, OpenDefDrukListP})
    open();
  if (TFrmDaneCfg* picker = FrmDaneCfg(); OpenDaneCfg() && picker) AttachDaneCfgTable(picker->KoDaneCfg);
  for (bool (*open)() : {OpenBazaOsob, OpenZusOsob, OpenUrzadSkarb}) open();
  XDBGrid1->setFocus();
}

void TBrowKartPlac1::ShowOrder(bool opening) {
  XDBGrid1->ClearSortIndicators();
  if (opening) {
    setWindowTitle(QString::fromUtf8(kCaption));
    return;
  }
  const PayrollCardOrder& order = PayrollCardOrderOf(order_);
  setWindowTitle(QString::fromUtf8(order.caption));
  XDBGrid1->SetSortIndicator(XDBGrid1->ColumnOf(QString::fromLatin1(order.sort_field)), SortIndicator::Ascending);
}

void TBrowKartPlac1::NextOrder() {
  order_ = NextPayrollCardOrder(order_);
  ShowOrder(false);
  if (DMDidur1->KoPlacOsob.Active()) DMDidur1->KoPlacOsob.SetCurIndex(order_);
}

void TBrowKartPlac1::DeletePlacOsob() {
  TBtTable& cards = DMDidur1->KoPlacOsob;
  // The card's components are counted, and deleted with it.
  if (!cards.Active() || cards.IsEmpty() || !FilesOpen({FileSet::SkladPlacOsob})) return;
  const std::string question = DeletePlacOsobQuestion(cards.FieldByName("IndeksOsob").AsString(),
                                                      cards.FieldByName("DataWyplaty").AsString());
  if (!CurrentPrompts().YesNo(question)) return;
  const PayrollCardComponents components = PayrollCardComponents::OfRow(cards);
  const bool with_components = components.Count() > 0 && CurrentPrompts().YesNo(kDeleteComponentsQuestion);
  // A medium that refuses the first delete is told in words; nothing
  // after it is tried.
  RunSave([&] {
    cards.Delete();
    if (with_components) components.DeleteAll();
    return true;
  });
  // From the first card of the order again, the components following it.
  cards.Close();
  cards.Open();
  FollowTables();
}

void TBrowKartPlac1::FollowTables() {
  // A grid made anew stands on no row until the clerk moves; Enter and the
  // delete keys act on the table's current record, so the grids show it.
  XDBGrid1->SetCurrentRow(cards_->RowOfActiveRecord());
  XDBGrid2->SetCurrentRow(components_->RowOfActiveRecord());
}

void TBrowKartPlac1::ShowListPrintParams() {
  if (!FilesOpen(kListFiles)) return;
  if (TParamDrukListy* params = Windows().Get<TParamDrukListy>("ParamDrukListy")) params->ShowModal();
}

void TBrowKartPlac1::ShowCurrentPlacOsob() {
  TBtTable& cards = DMDidur1->KoPlacOsob;
  Record& rec = Payroll.PlacOsobRec;
  std::fill(rec.Data(), rec.Data() + rec.Layout().RecordLength(), std::uint8_t{0});
  if (cards.Active() && !cards.IsEmpty()) RowToPlacOsob(cards, rec);
  Data.NewRecordMode = false;
  if (TDanePlacosob* viewer = DanePlacosob()) viewer->ShowPlacOsob(rec);
}

}  // namespace didur
