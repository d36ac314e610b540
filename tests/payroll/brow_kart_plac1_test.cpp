// Before any Qt header, whose "slots" keyword the engine's tables use as a name.
#include "tests/data/record_fixture.h"

#include "payroll/ui/brow_kart_plac1.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <sstream>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "data/data_module.h"
#include "data/layouts.h"
#include "data/text_utils.h"
#include "payroll/payroll_globals.h"
#include "payroll/ui/dane_placosob.h"
#include "payroll/ui/param_druk_listy.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "platform/grid_contract.h"
#include "platform/grid_model.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/qt_prompts.h"
#include "platform/widgets/window_registry.h"
#include "shell/find_dialog.h"
#include "shell/main_menu.h"
#include "shell/text_file_viewer.h"
#include "shell/view_form.h"
#include "tests/fixtures/data_set_builder.h"
#include "tests/isam/format_checker.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

using testing::OnNextModal;
using testing::RunModal;
using testing::ScriptedPrompts;

// Drives the payroll card browser with key presses and mouse clicks and checks what its grids show
// and what its files then hold. The fixture builds the data files, adds known cards and components
// through the engine, and only then creates the windows. A test body runs inside RunModal while
// the browser is open; a handler for a further dialog is set with OnNextModal before the key that
// opens it, and the questions expected are listed in ScriptedPrompts beforehand. File checks
// compare raw bytes, or detach the fileblocks first and examine their structure.
constexpr const char* kPolishName = "Łoś Ąść Źdźbło";

// A file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The cards' and components' files, byte for byte.
std::string PayrollFiles() {
  // Data and index files together, so that a comparison before and after also notices a change
  // that touched only a key.
  return FileBytes("PLACPR06.DAT") + FileBytes("PLACPR06.IX") + FileBytes("SKPLAC06.DAT") +
         FileBytes("SKPLAC06.IX");
}

// The grid's model with its rows read from the first record: after the
// cursor moved far on it holds a run around the current record, whose rows
// before it a view reads when it reaches its top.
QAbstractItemModel* FromStart(DataGrid* grid) {
  QAbstractItemModel* model = grid->SourceModel();
  // A model that is no GridCursor, or one that already begins at the first record, is returned as
  // it is.
  if (auto* cursor = dynamic_cast<GridCursor*>(model); cursor && cursor->CanFetchBefore()) cursor->FetchFromStart();
  return model;
}

// The rows of a grid, every window read as a view reads them when it scrolls.
int Rows(DataGrid* grid) {
  // The model loads its rows in windows, so rowCount alone would give only those read so far.
  // Afterwards all rows are loaded.
  QAbstractItemModel* model = FromStart(grid);
  while (model->canFetchMore({})) model->fetchMore({});
  return model->rowCount();
}

// The text a grid paints in a row for a field, its display format applied.
std::string Painted(DataGrid* grid, int row, const char* field) {
  // The text comes from the grid's own model, while the field names come from the source model, so
  // both must have their columns in the same order. Nothing is fetched here: the row has to be
  // loaded already.
  QAbstractItemModel* model = grid->model();
  for (int c = 0; c < model->columnCount(); ++c)
    if (grid->SourceModel()->headerData(c, Qt::Horizontal, kFieldNameRole).toString().compare(
            QLatin1String(field), Qt::CaseInsensitive) == 0)
      return model->data(model->index(row, c)).toString().trimmed().toStdString();
  // Marks the test as failed but lets it go on with an empty text.
  ADD_FAILURE() << "no column " << field;
  return {};
}

// The text a grid shows in a row for a field.
std::string Cell(DataGrid* grid, int row, const char* field) {
  // Reads the source model, so the text is without the display format, and fetches windows until
  // the row is there. The row counts from the first record, not from the first row now loaded.
  // Field names match in any case, and surrounding blanks are cut off.
  QAbstractItemModel* model = FromStart(grid);
  while (row >= model->rowCount() && model->canFetchMore({})) model->fetchMore({});
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->headerData(c, Qt::Horizontal, kFieldNameRole).toString().compare(QLatin1String(field),
                                                                                Qt::CaseInsensitive) == 0)
      return model->data(model->index(row, c)).toString().trimmed().toStdString();
  ADD_FAILURE() << "no column " << field;
  return {};
}

// The 2006 data set from the builder, with cards of persons "1" and "10" on
// list "AA" in January (first in order 1) and one more card of person 1 in
// February; each card has components.
class BrowKartPlac1Test : public testing::RecordFilesTest {
 protected:
  // Network mode, so the tests run with the files shared as between stations.
  int NetMode() const override { return 2; }

  void SetUp() override {
    fixtures::DataSetSummary summary;
    ASSERT_TRUE(fixtures::BuildDataSet({}, &summary)) << summary.error;
    RecordFilesTest::SetUp();
    Payroll.reset();
    {
      // No question is listed, because opening the files is not meant to ask one.
      ScriptedPrompts no_questions;
      ASSERT_TRUE(OpenFileSet(FileSet::PlacOsob));
      ASSERT_TRUE(OpenFileSet(FileSet::SkladPlacOsob));
    }
    // Person 1 gets three components over two months and person 10 one, so a lower grid that
    // matched only the start of the index would show four rows for "1". Person 2 has a card
    // without components, for the delete that asks one question.
    AddCard("1", kPolishName, "1", "06-01-31", {{"ZAS", 2000}, {"PREM", 300}});
    AddCard("1", kPolishName, "2", "06-02-28", {{"ZAS", 2000}});
    AddCard("10", "Nowak Jan", "1", "06-01-31", {{"ZAS", 2500}});
    AddCard("2", "Kowalska Anna", "1", "06-01-31", {});

    // The factory opens the startup tables before it hands the module over.
    Windows().Register<TDMDidur1>("DMDidur1", [] {
      auto module = std::make_unique<TDMDidur1>();
      module->OpenStartupTables();
      return module;
    });
    Windows().Register<TFrmDaneCfg>("FrmDaneCfg");
    Windows().Register<TViewForm>("ViewForm");
    Windows().Register<TFindDlg>("FindDlg");
    Windows().Register<TBrowKartPlac1>("BrowKartPlac1");
    Windows().Register<TDanePlacosob>("DanePlacosob");
    Windows().Register<TParamDrukListy>("ParamDrukListy");
    {
      ScriptedPrompts no_questions;
      // Comes after the cards are stored, so the browser's tables already hold them when the
      // windows are made.
      Windows().CreateAll();
    }
    // The registry keeps the window; this pointer must not be used once Windows() has been reset.
    browser = BrowKartPlac1();
    ASSERT_NE(browser, nullptr);
  }
  void TearDown() override {
    // The windows go before the base fixture cleans up. The delete tests have reset the registry
    // by then, so this has to work a second time.
    Windows().reset();
    RecordFilesTest::TearDown();
  }

  static void AddCard(const std::string& index, const std::string& name, const std::string& month,
                      const std::string& date, std::initializer_list<std::pair<const char*, double>> components) {
    // Index, list symbol and month are repeated in each component below; they are what ties it to
    // this card.
    Record card(layouts::PlacOsob);
    card.SetStr("Indeksosob", index);
    // Records hold text in the Mazovia encoding while the sources are UTF-8. The viewer test
    // expects the same letters back.
    card.SetStr("Nazwaosob", Utf8ToMazovia(name));
    card.SetStr("SymbolListy", "AA");
    card.SetStr("Miesiac", month);
    card.SetStr("DataWyplaty", date);
    card.SetStr("RPodstawy", "D");
    card.SetStr("KomOrg", "K1");
    card.SetStr("ZaRok", "2006");
    card.SetReal("Wyplata", 2300);
    card.SetReal("SEmerytOs", 224.48);
    Put(FileSet::PlacOsob, card);
    for (const auto& [code, value] : components) {
      Record c(layouts::SkladPlacOsob);
      c.SetStr("Indeksosob", index);
      c.SetStr("SymbolListy", "AA");
      c.SetStr("Miesiac", month);
      c.SetStr("Indeksskladnika", code);
      c.SetReal("Wartosc", value);
      Put(FileSet::SkladPlacOsob, c);
    }
  }

  // Presses a key where the focus is, as the clerk does.
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to the focused widget, so a test must put the focus on the right grid first.
    // The ASSERT leaves only this helper; the calling test goes on.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }

  SortIndicator ArrowOn(const char* field) const {
    return browser->XDBGrid1->SortIndicatorOf(browser->XDBGrid1->ColumnOf(QLatin1String(field)));
  }
  int Arrows() const {
    // Together with ArrowOn this shows that the expected column has an arrow and that no other
    // column kept one from an earlier order.
    int n = 0;
    for (int c = 0; c < browser->XDBGrid1->ColumnCount(); ++c)
      n += browser->XDBGrid1->SortIndicatorOf(c) != SortIndicator::None;
    return n;
  }

  // Reads the files from disk, so call it after the windows are gone and both fileblocks are
  // detached.
  static void ExpectSoundFiles() {
    for (const char* name : {"PLACPR06", "SKPLAC06"}) {
      const testing::FormatCheck check = testing::CheckFileblockFiles(name);
      EXPECT_TRUE(check.ok()) << name << ": " << (check.faults.empty() ? "" : check.faults.front());
    }
  }

  void ExpectControls();

  TBrowKartPlac1* browser = nullptr;
};

TEST_F(BrowKartPlac1Test, ControlsOfTheBrowser) {
  RunModal(*browser, [&] { ExpectControls(); });
}

// The counts are checked with ASSERT before the loops, which would otherwise index past the last
// column or section. Of the 56 columns the first eleven and the last are compared by name. Field
// names are compared in lower case because their spelling varies, as in IndeksOsob and Indeksosob.
void BrowKartPlac1Test::ExpectControls() {
  EXPECT_EQ(browser->windowTitle(), "Kartoteka Płacowa");
  DataGrid* cards = browser->XDBGrid1;
  const std::vector<std::pair<const char*, const char*>> first = {
      {"IndeksOsob", "Indeks"},      {"NazwaOsob", "Nazwa osób"},    {"KomOrg", "Komórka organizacyjna"},
      {"SymbolListy", "Symbol listy"}, {"Miesiac", "Miesiąc"},       {"Wyplata", "Wypłata"},
      {"DataWyplaty", "Data wypłaty\n"}, {"SumaWyplat", "Suma wypłat"}, {"RPodstawy", "Rodzaj podatku"},
      {"PodstPod", "Podstawa podatku"}, {"PodstPodSuma", "PodstPodSuma"}};
  ASSERT_EQ(cards->ColumnCount(), 56);
  for (std::size_t c = 0; c < first.size(); ++c) {
    EXPECT_EQ(cards->FieldOf(static_cast<int>(c)).toLower(), QString::fromLatin1(first[c].first).toLower());
    EXPECT_EQ(cards->TitleOf(static_cast<int>(c)).toStdString(), first[c].second);
  }
  EXPECT_EQ(cards->FieldOf(55), "ZuseExt");
  const std::vector<const char*> components = {"Indeks", "Symbol Listy", "Miesiąc", "Indeks składnika", "Wartość"};
  ASSERT_EQ(browser->XDBGrid2->ColumnCount(), 5);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(browser->XDBGrid2->TitleOf(c).toStdString(), components[c]);

  HeaderBar* bar = browser->OvcButtonHeader1;
  // The last two sections have no caption but still exist and can be clicked.
  const std::vector<const char*> sections = {"- Dodaj",      "- Kasuj", "- szukaj", "- zmiana klucza",
                                             "- zestawienie", "Wydruki dokumentów", "", ""};
  ASSERT_EQ(bar->SectionCount(), 8);
  for (int s = 0; s < 8; ++s) EXPECT_EQ(bar->Section(s)->text().toStdString(), sections[s]);
}

// F5 four times: each order's caption and arrow, the first rows those of a
// walk of the order's index; then order 1 again.
TEST_F(BrowKartPlac1Test, F5GoesThroughTheFourOrders) {
  struct Order {
    const char* caption;
    const char* arrow;
    int key;
  };
  // The window opens in order 1, so the first F5 leads to 2 and the fourth back to 1. Orders 4 and
  // 1 put the arrow on the same column; only the caption, the order number and the rows tell them
  // apart.
  const Order orders[] = {
      {"Kartoteki płacowe wg. Indeks osoby Data wypłaty", "IndeksOsob", 2},
      {"Kartoteki płacowe wg. nazwy osoby", "NazwaOsob", 3},
      {"Kartoteki płacowe wg. Symbol Listy komórka org. miesiąc", "SymbolListy", 4},
      {"Kartoteki płacowe wg. Symbol Listy miesiąc indeks Osoby", "SymbolListy", 1},
  };
  RunModal(*browser, [&] {
    EXPECT_EQ(browser->windowTitle(), "Kartoteka Płacowa");
    // Order 1 is in force right after opening, but it shows no arrow until F5 has come round to
    // it.
    EXPECT_EQ(Arrows(), 0);
    for (const Order& o : orders) {
      SCOPED_TRACE(o.caption);
      Press(Qt::Key_F5);
      EXPECT_EQ(browser->windowTitle(), QString::fromUtf8(o.caption));
      EXPECT_EQ(Arrows(), 1);
      EXPECT_EQ(ArrowOn(o.arrow), SortIndicator::Ascending);
      EXPECT_EQ(browser->Order(), o.key);
      EXPECT_EQ(DMDidur1->KoPlacOsob.CurIndex(), o.key);
      // The grid's rows from the first, read before the engine's walk on
      // the same handle.
      FromStart(browser->XDBGrid1);

      // The walk of the index itself, through the engine.
      const FileblockHandle h = HandleOf(FileSet::PlacOsob);
      // The browser's table and this walk use the same handle, so the walk starts from a reset key
      // position instead of where the grid left it.
      ResetKeyPosition(h, o.key);
      for (int row = 0; row < 6; ++row) {
        std::int32_t recno = 0;
        IsamKeyStr key;
        StepToNextKey(h, o.key, recno, key);
        ASSERT_TRUE(Engine.EngineOk);
        // Each key step yields a record number; the record read there must be the one the grid
        // shows in the same row.
        Record card(layouts::PlacOsob);
        ReadDataRecord(h, recno, card.Span(), true);
        ASSERT_TRUE(Engine.EngineOk);
        EXPECT_EQ(Cell(browser->XDBGrid1, row, "IndeksOsob"), card.Str("Indeksosob")) << row;
        EXPECT_EQ(Cell(browser->XDBGrid1, row, "SymbolListy"), card.Str("SymbolListy")) << row;
        // The month is trimmed here because Cell trims its text as well.
        EXPECT_EQ(Cell(browser->XDBGrid1, row, "Miesiac"), QString::fromStdString(card.Str("Miesiac")).trimmed().toStdString()) << row;
      }
    }
  });
}

// The window opens in order 1 under its own caption, whatever order it was
// closed in.
TEST_F(BrowKartPlac1Test, ReopenedAfterOrder3ShowsItsOwnCaptionAndNoArrow) {
  RunModal(*browser, [&] {
    // Two presses lead from order 1 over 2 to 3.
    for (int i = 0; i < 2; ++i) Press(Qt::Key_F5);
    EXPECT_EQ(browser->Order(), 3);
  });
  // The same window object is shown again, so its caption, arrow and order must be set back at
  // opening.
  RunModal(*browser, [&] {
    EXPECT_EQ(browser->windowTitle(), "Kartoteka Płacowa");
    EXPECT_EQ(Arrows(), 0);
    EXPECT_EQ(browser->Order(), 1);
    EXPECT_EQ(DMDidur1->KoPlacOsob.CurIndex(), 1);
    // Leads to 2 and not to 4, which shows that the cycle itself started over and not just the
    // caption.
    Press(Qt::Key_F5);
    EXPECT_EQ(browser->Order(), 2);
  });
}

// F2 and the sections without an operation do nothing, asking nothing.
TEST_F(BrowKartPlac1Test, F2AndTheOtherSectionsDoNothing) {
  ScriptedPrompts prompts;
  const std::string before = PayrollFiles();
  RunModal(*browser, [&] {
    Press(Qt::Key_F2);
    // Sections 3 and 5, the key change and the document printouts, are left out.
    for (int s : {0, 1, 2, 4, 6, 7}) QTest::mouseClick(browser->OvcButtonHeader1->Section(s), Qt::LeftButton);
    EXPECT_EQ(browser->windowTitle(), "Kartoteka Płacowa");
    // No other dialog has opened on top.
    EXPECT_EQ(QApplication::activeModalWidget(), browser);
  });
  EXPECT_EQ(PayrollFiles(), before);
  prompts.Verify();
}

// Right after opening the lower grid holds person 1's components only, not
// those of person "10"; so again after moving away and back.
TEST_F(BrowKartPlac1Test, ComponentsOfTheCurrentPersonOnly) {
  // Checks the number of rows and the person in each one: the right count alone could hide a row
  // of somebody else.
  auto expect_components_of = [&](const char* index, int count) {
    DataGrid* lower = browser->XDBGrid2;
    ASSERT_EQ(Rows(lower), count) << index;
    for (int row = 0; row < count; ++row) EXPECT_EQ(Cell(lower, row, "IndeksOsob"), index) << row;
  };
  RunModal(*browser, [&] {
    ASSERT_EQ(Cell(browser->XDBGrid1, 0, "IndeksOsob"), "1");
    ASSERT_EQ(Cell(browser->XDBGrid1, 1, "IndeksOsob"), "10");
    expect_components_of("1", 3);
    // "PREM" with 300 comes before "ZAS", and the display format adds the decimals and the comma.
    EXPECT_EQ(Painted(browser->XDBGrid2, 0, "Wartosc"), "300,00");
    browser->XDBGrid1->SetCurrentRow(1);
    expect_components_of("10", 1);
    browser->XDBGrid1->SetCurrentRow(0);
    expect_components_of("1", 3);

    // Enter in the lower grid views the upper row's card.
    bool viewed = false;
    // Set before the key press, because Press returns only when the viewer has closed again.
    OnNextModal<TDanePlacosob>([&](TDanePlacosob& viewer) {
      viewed = true;
      EXPECT_EQ(viewer.EIndeksOsob->Text().trimmed(), "1");
      // January, the month of the card in the upper grid.
      EXPECT_EQ(viewer.EMiesiac->Text().trimmed(), "1");
    });
    browser->XDBGrid2->setFocus();
    browser->XDBGrid2->SetCurrentRow(2);
    Press(Qt::Key_Return);
    // Without this flag the test would pass even if no viewer opened, since the checks inside it
    // would never run.
    EXPECT_TRUE(viewed);
  });
}

// The delete of the first card (person 1, "AA", January, two components).
struct DeleteCase {
  // Serves both as the suffix of the test's name and as the text printed for the parameter.
  const char* name;
  bool ctrl_delete;
  // The questions in the order they must come, each with the clerk's answer.
  std::vector<std::pair<std::string, PromptAnswer>> answers;
  int cards_removed;
  int components_removed;
};
// GoogleTest finds this through the parameter's type and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeletePlacOsobTest : public BrowKartPlac1Test, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletePlacOsobTest, AsksAndRemovesWhatTheClerkSaid) {
  const DeleteCase& c = GetParam();
  // The builder's data set may hold records of its own, so the checks below compare differences
  // and not absolute counts.
  const std::int32_t cards = RecordsInUse(HandleOf(FileSet::PlacOsob));
  const std::int32_t components = RecordsInUse(HandleOf(FileSet::SkladPlacOsob));
  const std::string before = PayrollFiles();
  ScriptedPrompts prompts;
  for (const auto& [text, answer] : c.answers) prompts.Expect(text, answer);
  RunModal(*browser, [&] {
    browser->XDBGrid1->setFocus();
    if (c.ctrl_delete)
      Press(Qt::Key_Delete, Qt::ControlModifier);
    else
      Press(Qt::Key_F3);
    // Checked while the browser is still open, right after the key, so a missing question is not
    // mixed up with something that happens at closing.
    prompts.Verify();
    // The grids start again from the first card and follow it.
    EXPECT_EQ(Cell(browser->XDBGrid1, 0, "IndeksOsob"), std::string(c.cards_removed ? "10" : "1"));
  });
  EXPECT_EQ(RecordsInUse(HandleOf(FileSet::PlacOsob)), cards - c.cards_removed);
  EXPECT_EQ(RecordsInUse(HandleOf(FileSet::SkladPlacOsob)), components - c.components_removed);
  // After a refusal not even a byte may differ, which says more than equal record counts.
  if (c.cards_removed == 0) {
    EXPECT_EQ(PayrollFiles(), before);
  }
  // The windows go first because their tables use these handles. The detach then lets the check
  // see the files in their closed state.
  Windows().reset();
  DetachFileblock(HandleOf(FileSet::PlacOsob));
  DetachFileblock(HandleOf(FileSet::SkladPlacOsob));
  ExpectSoundFiles();
}

// Names the person and the payment date of the card at the cursor; the two blanks before the date
// belong to the text.
const std::string kQuestion = "Czy usunąć PlacOsob dla 1 z datą  06-01-31";
// Follows a confirmed delete when the card has components.
const std::string kAlso = "Usunąć także składniki tej karty płacowej?";

// F3 asks the browser's question and Ctrl+Delete the grid's "Delete record?", but both go on to
// the question about components. Yes then No removes the card and leaves its two components in the
// file; Yes twice removes three records in all. A refused first question ends the matter, so only
// one is listed.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeletePlacOsobTest,
    ::testing::Values(DeleteCase{"F3_No", false, {{kQuestion, PromptAnswer::No}}, 0, 0},
                      DeleteCase{"F3_YesNo", false, {{kQuestion, PromptAnswer::Yes}, {kAlso, PromptAnswer::No}}, 1, 0},
                      DeleteCase{"F3_YesYes", false, {{kQuestion, PromptAnswer::Yes}, {kAlso, PromptAnswer::Yes}}, 1, 2},
                      DeleteCase{"CtrlDelete_Cancel", true, {{"Delete record?", PromptAnswer::Cancel}}, 0, 0},
                      DeleteCase{"CtrlDelete_OkYes", true,
                                 {{"Delete record?", PromptAnswer::Ok}, {kAlso, PromptAnswer::Yes}}, 1, 2}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// Ctrl+Delete in the components grid: the grid's own question; Cancel keeps
// the component, OK removes that component alone and the card stays.
TEST_F(BrowKartPlac1Test, CtrlDeleteInTheComponentsGridRemovesOneComponentOnOk) {
  const std::int32_t cards = RecordsInUse(HandleOf(FileSet::PlacOsob));
  const std::int32_t components = RecordsInUse(HandleOf(FileSet::SkladPlacOsob));
  ScriptedPrompts prompts;
  std::vector<std::string> left;
  std::string doomed;
  RunModal(*browser, [&] {
    DataGrid* lower = browser->XDBGrid2;
    ASSERT_EQ(Rows(lower), 3);
    lower->setFocus();
    lower->SetCurrentRow(0);
    // Remembered before the delete. The first row is "PREM", which person 1 has only once; "ZAS"
    // occurs in two months, so its code would still be found after one of them was removed.
    doomed = Cell(lower, 0, "IndeksSkladnika");
    // Cancel comes first, so that OK then works on the same, still complete set of three rows.
    for (PromptAnswer answer : {PromptAnswer::Cancel, PromptAnswer::Ok}) {
      prompts.Expect("Delete record?", answer);
      Press(Qt::Key_Delete, Qt::ControlModifier);
      prompts.Verify();
      EXPECT_EQ(Rows(lower), answer == PromptAnswer::Ok ? 2 : 3);
    }
    for (int row = 0; row < Rows(lower); ++row) left.push_back(Cell(lower, row, "IndeksSkladnika"));
    EXPECT_EQ(Cell(browser->XDBGrid1, 0, "IndeksOsob"), "1");
  });
  EXPECT_EQ(RecordsInUse(HandleOf(FileSet::PlacOsob)), cards);
  EXPECT_EQ(RecordsInUse(HandleOf(FileSet::SkladPlacOsob)), components - 1);
  EXPECT_EQ(std::count(left.begin(), left.end(), doomed), 0) << doomed;
  Windows().reset();
  DetachFileblock(HandleOf(FileSet::PlacOsob));
  DetachFileblock(HandleOf(FileSet::SkladPlacOsob));
  ExpectSoundFiles();
}

// A card without components is deleted after the one question.
TEST_F(BrowKartPlac1Test, CardWithoutComponentsAsksOnce) {
  ScriptedPrompts prompts;
  const std::int32_t components = RecordsInUse(HandleOf(FileSet::SkladPlacOsob));
  RunModal(*browser, [&] {
    browser->XDBGrid1->setFocus();
    // The rows in order 1 are persons 1, 10 and 2.
    ASSERT_EQ(Cell(browser->XDBGrid1, 2, "IndeksOsob"), "2");
    browser->XDBGrid1->SetCurrentRow(2);
    // The only question listed; the one about components must not follow, as there are none to
    // remove.
    prompts.ExpectYes("Czy usunąć PlacOsob dla 2 z datą  06-01-31");
    Press(Qt::Key_F3);
    prompts.Verify();
  });
  EXPECT_EQ(RecordsInUse(HandleOf(FileSet::SkladPlacOsob)), components);
}

// The viewer: Polish letters unchanged, read-only fields, Esc and "Zamknij"
// closing it without touching a file.
TEST_F(BrowKartPlac1Test, ViewerShowsTheCardAndChangesNothing) {
  const std::string before = PayrollFiles();
  RunModal(*browser, [&] {
    // The viewer is opened twice, closed once with Esc and once with its button.
    for (bool esc : {true, false}) {
      // The focused widget is null while no window is active, and Press needs one. The wait
      // matters above all in the second round, after the viewer has closed.
      browser->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
      browser->XDBGrid1->setFocus();
      bool viewed = false;
      OnNextModal<TDanePlacosob>([&](TDanePlacosob& viewer) {
        viewed = true;
        EXPECT_EQ(viewer.windowTitle(), "Dane Kartoteki Płacowej pracownika");
        EXPECT_EQ(viewer.ENazwaosob->Text().trimmed(), QString::fromUtf8(kPolishName));
        EXPECT_EQ(viewer.ESymbolListy->Text().trimmed(), "AA");
        EXPECT_EQ(viewer.EZaRok->Text(), "2006");
        EXPECT_EQ(viewer.EDatawyplaty->Text(), "06-01-31");
        EXPECT_EQ(viewer.ERPodstawy->text(), "D");
        EXPECT_DOUBLE_EQ(viewer.findChild<PictureField*>("EWyplata")->Value(), 2300);
        EXPECT_DOUBLE_EQ(viewer.findChild<PictureField*>("ESEmerytOs")->Value(), 224.48);
        EXPECT_EQ(QApplication::focusWidget(), viewer.EIndeksOsob);
        // Typing into the read-only field must leave the index "1".
        QTest::keyClicks(viewer.EIndeksOsob, "99");
        EXPECT_EQ(viewer.EIndeksOsob->Text().trimmed(), "1");
        // Enter passes the amounts by.
        viewer.EDatawyplaty->setFocus();
        QTest::keyClick(viewer.EDatawyplaty, Qt::Key_Return);
        // From the payment date Enter goes straight to the closing button.
        EXPECT_EQ(QApplication::focusWidget(), viewer.BitBtn2);
        if (esc)
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
          QTest::mouseClick(viewer.BitBtn2, Qt::LeftButton);
        // Closing only hides the viewer, so its result can still be read afterwards.
        EXPECT_FALSE(viewer.isVisible());
        EXPECT_EQ(viewer.modalResult(), esc ? ModalResult::Cancel : ModalResult::Ok);
      });
      Press(Qt::Key_Return);
      EXPECT_TRUE(viewed);
      // Viewing must not leave the shared data in the mode for entering a new record.
      EXPECT_FALSE(Data.NewRecordMode);
    }
  });
  EXPECT_EQ(PayrollFiles(), before);
}

TEST_F(BrowKartPlac1Test, ViewerOfAZeroFilledCard) {
  TDanePlacosob* viewer = DanePlacosob();
  // No field is set, so each one holds zeros instead of text or blanks.
  Record zero(layouts::PlacOsob);
  bool shown = false;
  OnNextModal<TDanePlacosob>([&](TDanePlacosob& v) {
    shown = true;
    for (PictureField* f : {v.EIndeksOsob, v.ENazwaosob, v.ESymbolListy, v.EMiesiac, v.EZaRok, v.EDatawyplaty})
      EXPECT_TRUE(f->IsEmpty()) << f->objectName().toStdString();
    EXPECT_EQ(v.ERPodstawy->text(), "");
    for (PictureField* f : v.findChildren<PictureField*>())
      if (f->isReadOnly() && f->focusPolicy() == Qt::ClickFocus) {
        EXPECT_EQ(f->Value(), 0) << f->objectName().toStdString();
      }
  });
  // The call returns after the viewer has closed, so its handler is set before. The result is
  // false because nothing was accepted.
  EXPECT_FALSE(viewer->ShowPlacOsob(zero));
  EXPECT_TRUE(shown);
}

// F8 opens the list's parameter window; the list printed there is shown.
TEST_F(BrowKartPlac1Test, F8PrintsAPayrollList) {
  ScriptedPrompts prompts;
  bool listed = false;
  RunModal(*browser, [&] {
    OnNextModal<TParamDrukListy>([&](TParamDrukListy& params) {
      params.Emiesiac->SetText("06");
      params.ESymbolListy->SetText("PL01");
      // The handler for the listing is set from within the parameter window's handler, before the
      // click that prints; set any earlier, it would stand ahead of the window that opens first.
      OnNextModal<TViewForm>([&](TViewForm& viewer) {
        listed = true;
        // Fatal, so that the first line is read only from a list that has lines.
        ASSERT_GT(viewer.Viewer1->LineCount(), 10);
        EXPECT_TRUE(viewer.Viewer1->LineText(0).startsWith(" LISTA PŁAC PL01"));
      });
      QTest::mouseClick(params.BitBtn1, Qt::LeftButton);
    });
    Press(Qt::Key_F8);
  });
  EXPECT_TRUE(listed);
  prompts.Verify();
}

// From the main menu's "Kartoteka płac." to the browser and on to the viewer,
// both grabbed for a look.
TEST_F(BrowKartPlac1Test, ReachedFromTheMainMenu) {
  InstallPolishTranslations();
  TFMenu menu;
  menu.show();
  bool opened = false;
  // Saving an image does not create its folder.
  QDir().mkpath(DIDUR_SCREENSHOT_DIR);
  OnNextModal<TBrowKartPlac1>([&](TBrowKartPlac1& b) {
    opened = true;
    // Lets pending layout and paint events run, so the image shows the finished window.
    QTest::qWait(50);
    EXPECT_TRUE(b.grab().toImage().save(DIDUR_SCREENSHOT_DIR "/brow_kart_plac1.png"));
    OnNextModal<TDanePlacosob>([&](TDanePlacosob& v) {
      QTest::qWait(50);
      EXPECT_TRUE(v.grab().toImage().save(DIDUR_SCREENSHOT_DIR "/dane_placosob.png"));
    });
    b.XDBGrid1->setFocus();
    Press(Qt::Key_Return);
  });
  // The browser opens modally, so trigger returns only after it has closed; both handlers have run
  // by then and the flag can be checked.
  menu.findChild<QAction*>("Kartotekapac1")->trigger();
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace didur
