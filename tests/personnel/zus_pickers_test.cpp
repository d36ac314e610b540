// The ZUS pickers: rate sets of DANECFG picked, looked up and edited in
// place; insurance titles composed from the tree and the two digit lists;
// incapacity codes.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

#include <cstring>

#include "data/globals.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "personnel/personnel_globals.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_kod_niezdoln.h"
#include "personnel/ui/frm_kody_zus.h"
#include "platform/grid_contract.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/window_registry.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/record_station.h"
#include "tests/support/refusing_medium.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// The rows the grid shows, read as a painted grid reads them.
void Fetch(DataGrid* grid) {
  // The model loads rows in portions, so row counts and moves are reliable after this loop has
  // drained it. The short wait lets the grid handle the events this caused.
  QAbstractItemModel* model = grid->model();
  while (model->canFetchMore({})) model->fetchMore({});
  QTest::qWait(10);
}

class RateSets : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    ASSERT_TRUE(CreateDaneCfg());
    PutSet("1", "2006", "Pracownik 2006", 9.76);
    PutSet("1", "2007", "Pracownik 2007", 9.76);
    PutSet("2", "2007", "Zlecenie 2007", 9.76);
    PutSet("A", "2007", "Emeryt żołnierz", 0);
    // Same code and year as a ZUS set, but 31 in X instead of 35. The table counts it, which makes
    // five records, while the picker's range must leave it out and show four.
    Record other(L::DaneCfg);
    other.SetStr("Indeks", "1");
    other.SetStr("Rok", "2007");
    other.SetInt("X", 31);
    Put(FileSet::DaneCfg, other);
    Windows().Register<TFrmDaneCfg>("FrmDaneCfg");
    // Windows are created from what is registered, so registration comes before CreateAll, and the
    // form can be fetched after both.
    Windows().CreateAll();
    form = FrmDaneCfg();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(AttachDaneCfgTable(form->KoDaneCfg));
    ASSERT_EQ(form->KoDaneCfg.RecordCount(), 5);
  }

  // Writes one ZUS set. The code, year, name and pension rate vary; the rest is fixed, so tests
  // can rely on a disability rate of 6.5 in StRentOs. Names are given in UTF-8 and stored in
  // Mazovia.
  void PutSet(const char* code, const char* year, const char* name, double pension) {
    Record z(L::DaneCfgZus);
    z.SetStr("Indeks", code);
    z.SetStr("Rok", year);
    z.SetInt("X", 35);
    z.SetReal("StEmerytOs", pension);
    z.SetReal("StRentOs", 6.5);
    z.SetReal("ProgEmRentR", 85320);
    z.SetStr("ZdrowWPodatek", "1");
    z.SetStr("ZusNazwaSt", Utf8ToMazovia(name));
    // Puts known bytes into this field, so that a comparison of whole records shows when an edit
    // disturbs it.
    z.SetStr("xx", "filler");
    Put(FileSet::DaneCfg, z);
  }

  // A set that is not found fails the test but does not stop it: the caller then gets the record
  // as Find left it.
  static Record Stored(const char* code, const char* year) {
    Record rec(L::DaneCfgZus);
    EXPECT_TRUE(Find(FileSet::DaneCfg, RateSetKey("ZUS-", code, year), rec)) << code << year;
    return rec;
  }

  // Edits the cell of the current row's field through the grid's editor;
  // key ends the edit (Enter stores, Esc undoes).
  static void EditCell(TFrmDaneCfg& w, const char* field, const QString& text, Qt::Key key) {
    // Works on the row the window stands on, so the caller chooses the set through the code and
    // year it passes to WybierzDaneCfg.
    DataGrid* grid = w.XDBGrid1;
    Fetch(grid);
    // The column is looked up by field name, which does not depend on captions or column order. An
    // unknown field leaves -1, an invalid index, so no editor opens and the assertion below
    // reports it.
    int column = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (grid->model()->headerData(c, Qt::Horizontal, kFieldNameRole).toString() == field) column = c;
    const QModelIndex index = grid->model()->index(grid->CurrentRow(), column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    // Typing then replaces the old value instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
  }

  TFrmDaneCfg* form = nullptr;
};

TEST_F(RateSets, APickStandsOnTheAskedSetAndHandsItBack) {
  struct Case {
    const char* code;
    const char* year;
    const char* shown;  // the set the window stands on
    const char* name;
  };
  // The second case asks in lower case and lands on "A". The third asks for a set that does not
  // exist, 2 of 2006, and lands on the next one by key, 2 of 2007; that is why the year handed
  // back is 2007 in all three.
  for (const Case& c : {Case{"1", "2007", "1", "Pracownik 2007"}, Case{"a", "2007", "A", "Emeryt żołnierz"},
                        Case{"2", "2006", "2", "Zlecenie 2007"}}) {
    SCOPED_TRACE(std::string(c.code) + c.year);
    std::string code = c.code, year = c.year, name = "old";
    OnNextModal<TFrmDaneCfg>([&](TFrmDaneCfg& w) {
      Fetch(w.XDBGrid1);
      EXPECT_EQ(w.KoDaneCfg.FieldByName("Indeks").AsString(), c.shown);
      QTest::keyClick(w.XDBGrid1, Qt::Key_Return);
    });
    EXPECT_TRUE(form->WybierzDaneCfg("ZUS-", code, year, name));
    EXPECT_EQ(code, c.shown);
    // The name is stored in Mazovia but handed back in Windows-1250.
    EXPECT_EQ(name, Utf8ToWin1250(c.name));
    EXPECT_EQ(year, "2007");
  }
}

TEST_F(RateSets, ACancelledPickKeepsTheParametersAndTheRangeOnThePrefix) {
  std::string code = "1", year = "2006", name = "x";
  OnNextModal<TFrmDaneCfg>([](TFrmDaneCfg& w) {
    Fetch(w.XDBGrid1);
    // Four of the five records: the one with 31 in X lies outside the prefix.
    EXPECT_EQ(w.XDBGrid1->model()->rowCount(), 4);
    QTest::keyClick(w.XDBGrid1, Qt::Key_Escape);
  });
  EXPECT_FALSE(form->WybierzDaneCfg("ZUS-", code, year, name));
  // Joined into one string, the three parameters are checked together: "1", "2006" and "x" are as
  // they were passed.
  EXPECT_EQ(code + year + name, "12006x");
  // The range is still on the prefix after the window has closed, not narrowed to the set that was
  // asked for.
  EXPECT_EQ(form->KoDaneCfg.LowKey(), "ZUS-");
}

// Asked for a set where no browser lent DANECFG to the picker (it could not
// open it then), the picker opens the file itself; declined once more, it
// is not shown and hands nothing back.
TEST_F(RateSets, NotLentTheFileThePickerOpensItOrIsNotShown) {
  const auto take_away = [&] {
    // The table is closed before the file under it is detached, since it reads through that file.
    form->KoDaneCfg.Close();
    DetachFileblock(Files.DaneCfgHandle);
  };
  take_away();
  std::string code = "2", year = "2007", name;
  OnNextModal<TFrmDaneCfg>([](TFrmDaneCfg& w) {
    Fetch(w.XDBGrid1);
    EXPECT_EQ(w.KoDaneCfg.FieldByName("Indeks").AsString(), "2");
    QTest::keyClick(w.XDBGrid1, Qt::Key_Return);
  });
  EXPECT_TRUE(form->WybierzDaneCfg("ZUS-", code, year, name));
  EXPECT_EQ(name, "Zlecenie 2007");

  take_away();
  // Both data and index are removed, so the picker cannot open the file and has to ask whether to
  // create it; the answer scripted below is no.
  for (const char* file : {"DANECFG.DAT", "DANECFG.IX"}) ASSERT_EQ(std::remove(file), 0);
  prompts->ExpectNo(CreateQuestion(FileSet::DaneCfg));
  code = "1";
  EXPECT_FALSE(ShownBy(*form, [&] { EXPECT_FALSE(form->WybierzDaneCfg("ZUS-", code, year, name)); }));
  prompts->Verify();
  // Year and name still hold what the first pick gave them, so the declined call must have changed
  // none of the three.
  EXPECT_EQ(code + year + name, "12007Zlecenie 2007");
}

// The lookup needs no window. It turns "a" into "A" as the picker does, but does not complete a
// short year: "07" finds nothing although 2007 exists. On failure the name stays as it was.
TEST_F(RateSets, ALookupBuildsTheKeyAsTheTableDoes) {
  std::string name = "kept";
  EXPECT_TRUE(TFrmDaneCfg::LookupDaneCfg("a", "2007", name));
  EXPECT_EQ(name, Utf8ToWin1250("Emeryt żołnierz"));
  name = "kept";
  EXPECT_FALSE(TFrmDaneCfg::LookupDaneCfg("1", "07", name));
  EXPECT_FALSE(TFrmDaneCfg::LookupDaneCfg("3", "2007", name));
  EXPECT_EQ(name, "kept");
}

TEST_F(RateSets, ARateEditedInTheGridChangesOnlyItsSixBytes) {
  const Record before = Stored("1", "2006");
  OnNextModal<TFrmDaneCfg>([](TFrmDaneCfg& w) {
    // Enter inside the cell's editor stores the value and leaves the window open, whereas Enter on
    // the grid itself would pick the row. The Esc that follows closes the window after the rate is
    // already written.
    EditCell(w, "StEmerytOs", "10,5", Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(w.XDBGrid1, Qt::Key_Escape);
  });
  std::string code = "1", year = "2006", name;
  form->WybierzDaneCfg("ZUS-", code, year, name);
  const Record after = Stored("1", "2006");
  const FieldRef rate = L::DaneCfgZus["StEmerytOs"];
  EXPECT_DOUBLE_EQ(after.Real(rate), 10.5);
  // Compares bytes 4 to 507 and skips the six that hold the edited rate, so a neighbouring field
  // changed by the store would be named by its position.
  for (int i = 4; i < 508; ++i) {
    if (i < rate.offset || i >= rate.offset + 6) {
      EXPECT_EQ(after.Buffer()[i], before.Buffer()[i]) << "byte " << i;
    }
  }
  // The set was rewritten in its place: no second record was added.
  EXPECT_EQ(Count(FileSet::DaneCfg), 5);
}

TEST_F(RateSets, RefusedValuesAndAnUndoneEditWriteNothing) {
  struct Case {
    const char* field;
    const char* text;
    Qt::Key key;
    const char* message;  // empty: no message
  };
  const Record before = Stored("1", "2006");
  // The first five values break a rule of their field: 150 is above 100, a blank code, a two-digit
  // year, a negative amount, a word for a number. The last, 3, is a valid rate, so there it is Esc
  // alone that keeps it from being stored.
  for (const Case& c : {Case{"StEmerytOs", "150", Qt::Key_Return, "Stawka musi być od 0 do 100: St.emerytalna pracownika"},
                        Case{"Indeks", " ", Qt::Key_Return, "Pole nie może być puste: Indeks"},
                        Case{"Rok", "07", Qt::Key_Return, "Rok musi mieć cztery cyfry: Rok"},
                        Case{"ProgEmRentR", "-1", Qt::Key_Return, "Kwota nie może być ujemna: Próg emerytalno rentowy"},
                        Case{"StRentOs", "abc", Qt::Key_Return, "Niepoprawna liczba: St rentowa pracownika"},
                        Case{"StRentOs", "3", Qt::Key_Escape, ""}}) {
    SCOPED_TRACE(c.text);
    if (*c.message) prompts->Expect(c.message);
    // Starts as false, so the test also fails if the window was never shown. A refused value must
    // leave the window open.
    bool open = false;
    OnNextModal<TFrmDaneCfg>([&](TFrmDaneCfg& w) {
      EditCell(w, c.field, QString::fromUtf8(c.text), c.key);
      open = w.isVisible();
      w.reject();
    });
    std::string code = "1", year = "2006", name;
    form->WybierzDaneCfg("ZUS-", code, year, name);
    prompts->Verify();
    EXPECT_TRUE(open);
    // Every case starts from the same record because none before it wrote anything; one that did
    // would show up here, whichever field it touched.
    EXPECT_EQ(Stored("1", "2006").Buffer(), before.Buffer());
  }
}

// A value the medium refused (it turned read-only) is told once in words
// and comes back into its cell, open for editing; once the medium takes
// writes again, Enter stores it.
TEST_F(RateSets, AValueTheMediumRefusedComesBackIntoItsCell) {
  RefusingMedium medium;
  prompts->Expect("Zbiór DaneCfg jest tylko do odczytu (brak prawa zapisu w folderze danych).");
  QString reopened;
  OnNextModal<TFrmDaneCfg>([&](TFrmDaneCfg& w) {
    // The fault is switched on once the window is open, so that opening the file and finding the
    // set are not affected.
    medium.fault = RefusingMedium::Fault::ReadOnly;
    EditCell(w, "StEmerytOs", "10,5", Qt::Key_Return);
    // The grid commits the edit, and the refused value comes back, from
    // its event loop.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // Writing has to work again before Enter is pressed, or the value would be refused a second
    // time and bring a message the script does not expect.
    medium.fault = RefusingMedium::Fault::None;
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : w.XDBGrid1->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    if (editor != nullptr) {
      // The text is what the clerk typed, with its comma, not the 9.76 still in the file. If no
      // editor came back, this stays empty and the comparison below fails.
      reopened = editor->text();
      QTest::keyClick(editor, Qt::Key_Return);
      // The second store also runs from the event loop, so it must be let through before the
      // window is closed.
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    w.reject();
  });
  std::string code = "1", year = "2006", name;
  form->WybierzDaneCfg("ZUS-", code, year, name);
  prompts->Verify();
  EXPECT_EQ(reopened, QStringLiteral("10,5"));
  EXPECT_DOUBLE_EQ(Stored("1", "2006").Real("StEmerytOs"), 10.5);
}

// Another copy of the program changes a rate of the set while the clerk
// edits another in the grid: both stay.
TEST_F(RateSets, AnEditInTheGridKeepsWhatAnotherStationChangedMeanwhile) {
  RecordStation other;
  const std::int32_t recno = RecordStation::RecnoOf(FileSet::DaneCfg, RateSetKey("ZUS-", "1", "2006"));
  OnNextModal<TFrmDaneCfg>([&](TFrmDaneCfg& w) {
    // Done while the window already stands on the set, with 6.5 read into it. Writing the whole
    // record back from the grid would undo the 7.0. The layout is given because the file also
    // holds records laid out as L::DaneCfg.
    other.Set(FileSet::DaneCfg, recno, "StRentOs", 7.0, &L::DaneCfgZus);
    EditCell(w, "StEmerytOs", "10,5", Qt::Key_Return);
    w.reject();
  });
  std::string code = "1", year = "2006", name;
  form->WybierzDaneCfg("ZUS-", code, year, name);
  const Record after = Stored("1", "2006");
  EXPECT_DOUBLE_EQ(after.Real("StEmerytOs"), 10.5);
  EXPECT_DOUBLE_EQ(after.Real("StRentOs"), 7.0);
}

// A code or year typed over that another set of the year already has is
// refused, and nothing is written.
TEST_F(RateSets, AnEditThatWouldDuplicateAKeyIsRefused) {
  struct Case {
    const char* code;
    const char* year;
    const char* field;
    const char* typed;
  };
  // The first case would turn 2 of 2007 into 1 of 2007, the second 1 of 2007 into 1 of 2006. Both
  // of those sets exist, so each edit hits a key already taken.
  for (const Case& c : {Case{"2", "2007", "Indeks", "1"}, Case{"1", "2007", "Rok", "2006"}}) {
    SCOPED_TRACE(c.field);
    const Record before = Stored(c.code, c.year);
    prompts->Expect("Taki zestaw stawek już istnieje");
    bool open = false;
    OnNextModal<TFrmDaneCfg>([&](TFrmDaneCfg& w) {
      EditCell(w, c.field, c.typed, Qt::Key_Return);
      open = w.isVisible();
      w.reject();
    });
    std::string code = c.code, year = c.year, name;
    form->WybierzDaneCfg("ZUS-", code, year, name);
    prompts->Verify();
    EXPECT_TRUE(open);
    EXPECT_EQ(Stored(c.code, c.year).Buffer(), before.Buffer());
    EXPECT_EQ(Count(FileSet::DaneCfg), 5);
  }
}

// Clicks an item of a tree or a list where the clerk would.
void ClickTree(QTreeWidget* tree, QTreeWidgetItem* item) {
  // The item's rectangle is given in the viewport's coordinates, so it must be scrolled into view
  // first, or the click would fall outside what is shown.
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Rows count from 0. In the two digit lists the row equals the digit it stands for, which the
// callers below rely on.
void ClickList(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Finds a group by its code and a space, a title by the start of its text. "01" gives the group,
// since it is tried before its titles; "0110" does not match "01 " and goes on to them. Where two
// titles share a code, the first is returned.
QTreeWidgetItem* TitleItem(QTreeWidget* tree, const QString& code) {
  for (int g = 0; g < tree->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = tree->topLevelItem(g);
    if (group->text(0).startsWith(code + " ")) return group;
    for (int i = 0; i < group->childCount(); ++i)
      if (group->child(i)->text(0).startsWith(code)) {
        // A title in a closed group has no place on the screen and could not be clicked.
        tree->expandItem(group);
        return group->child(i);
      }
  }
  return nullptr;
}

class Titles : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    Windows().Register<TFRMKodyZus>("FRMKodyZus");
    Windows().Register<TFrmKodNiezdoln>("FrmKodNiezdoln");
    Windows().CreateAll();
  }
};

TEST_F(Titles, TheTreeHoldsTwentySixGroupsAndNinetySevenTitles) {
  auto* form = Windows().Get<TFRMKodyZus>("FRMKodyZus");
  // Fills the tree without showing the window, so it can be counted here directly.
  form->EnsureBuilt();
  EXPECT_EQ(form->TVKodyZus1->topLevelItemCount(), 26);
  int titles = 0;
  for (int g = 0; g < 26; ++g) titles += form->TVKodyZus1->topLevelItem(g)->childCount();
  EXPECT_EQ(titles, 97);
  EXPECT_EQ(form->TVKodyZus1->topLevelItem(9)->text(0), "10 - duchowny");
}

TEST_F(Titles, ClicksComposeTheSixCharacterCodeOrAreRefused) {
  struct Click {
    char kind;  // 't' title or group, 'p' pension right, 'd' disability
    const char* what;
  };
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    const char* code;  // empty: refused
  };
  // The code is the four digits of the title, then the pension right, then the disability: 0411, 1
  // and 2 give 041112, in whatever order they are clicked. A group gives no title, so with both
  // digits chosen it is still incomplete.
  const Case cases[] = {
      {"title then digits", {{'t', "0110"}, {'p', "0"}, {'d', "0"}}, "011000"},
      {"digits then title", {{'p', "1"}, {'d', "2"}, {'t', "0411"}}, "041112"},
      {"only a title", {{'t', "0510"}}, ""},
      {"a group node", {{'p', "0"}, {'d', "1"}, {'t', "05"}}, ""},
      {"a clergy title", {{'t', "1010"}, {'p', "0"}, {'d', "0"}}, "101000"},
  };
  auto* form = Windows().Get<TFRMKodyZus>("FRMKodyZus");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!*c.code) prompts->Expect("Wybierz pełny kod ubezpieczenia");
    std::string code = "kept";
    OnNextModal<TFRMKodyZus>([&](TFRMKodyZus& w) {
      // One window serves all the cases, so what an earlier case chose must be gone when it opens
      // again.
      EXPECT_EQ(w.LSelKod->text(), "");
      for (const Click& k : c.clicks) {
        if (k.kind == 't') ClickTree(w.TVKodyZus1, TitleItem(w.TVKodyZus1, k.what));
        if (k.kind == 'p') ClickList(w.LVEmRent, std::atoi(k.what));
        if (k.kind == 'd') ClickList(w.LVStNiepSpraw, std::atoi(k.what));
      }
      QTest::mouseClick(w.BtnOk, Qt::LeftButton);
      // A refused OK leaves the window open; it has to be cancelled, or the call below would not
      // return.
      if (w.isVisible()) QTest::mouseClick(w.BTnAnuluj, Qt::LeftButton);
    });
    EXPECT_EQ(form->WybierzKodZus(code, nullptr), *c.code != '\0');
    EXPECT_EQ(code, *c.code ? c.code : "kept");
    prompts->Verify();
  }
}

TEST_F(Titles, TheCodeLabelFollowsEachClick) {
  auto* form = Windows().Get<TFRMKodyZus>("FRMKodyZus");
  std::vector<QString> labels;
  OnNextModal<TFRMKodyZus>([&](TFRMKodyZus& w) {
    ClickTree(w.TVKodyZus1, TitleItem(w.TVKodyZus1, "0110"));
    labels.push_back(w.LSelKod->text());
    EXPECT_FALSE(w.LSelKodOpis1->text().isEmpty());
    ClickList(w.LVEmRent, 2);
    labels.push_back(w.LSelKod->text());
    ClickList(w.LVStNiepSpraw, 4);
    labels.push_back(w.LSelKod->text());
    // Clicking a group drops the title but keeps both digits. Four spaces hold the title's place
    // in the label, so 011024 becomes "    24".
    ClickTree(w.TVKodyZus1, TitleItem(w.TVKodyZus1, "01"));
    labels.push_back(w.LSelKod->text());
    EXPECT_TRUE(w.LSelKodOpis1->text().isEmpty());
    w.reject();
  });
  std::string code;
  form->WybierzKodZus(code);
  EXPECT_EQ(labels, (std::vector<QString>{"0110", "01102", "011024", "    24"}));
}

// The picker opens on the code of the field, whatever an earlier call
// chose: its title current and selected in its open group, its digits
// chosen, the focus in the title tree; OK hands the code back as it was.
// A code it does not know opens on nothing.
TEST_F(Titles, ThePickerOpensOnTheFieldsCodeWithTheFocusInTheTitles) {
  struct Case {
    const char* given;
    const char* group;  // of the current title; nullptr: none current
    int pension, disability;
  };
  // "0520" is a title without digits: it is found, but nothing is chosen in the lists, whose
  // current row is then -1. For "999900" the title is unknown, and its two zeros are not chosen
  // either.
  const Case cases[] = {
      {"041112", "04 ", 1, 2},
      {"011000", "01 ", 0, 0},  // the first of the two titles 0110
      {"0520", "05 ", -1, -1},
      {"999900", nullptr, -1, -1},
      {"", nullptr, -1, -1},
  };
  auto* form = Windows().Get<TFRMKodyZus>("FRMKodyZus");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const bool whole = std::strlen(c.given) == 6 && c.group;
    // -2 is a value currentRow does not give, so it tells a window that never opened from a list
    // with nothing chosen.
    QString label, title;
    int pension = -2, disability = -2;
    bool focused = false, grouped = false;
    OnNextModal<TFRMKodyZus>([&](TFRMKodyZus& w) {
      label = w.LSelKod->text();
      QTreeWidgetItem* current = w.TVKodyZus1->currentItem();
      if (current && current->isSelected()) {
        title = current->text(0).left(4);
        grouped = current->parent() && current->parent()->isExpanded() &&
                  current->parent()->text(0).startsWith(QString::fromLatin1(c.group));
      }
      pension = w.LVEmRent->currentRow();
      disability = w.LVStNiepSpraw->currentRow();
      focused = QApplication::focusWidget() == w.TVKodyZus1;
      // OK is pressed just where the code is complete; the others are cancelled, as OK would
      // refuse them with a message this test does not script.
      QTest::mouseClick(whole ? w.BtnOk : w.BTnAnuluj, Qt::LeftButton);
    });
    std::string code = c.given;
    EXPECT_EQ(form->WybierzKodZus(code), whole);
    // Holds for both ways out: OK composes the same code again, and a cancel leaves the parameter
    // alone.
    EXPECT_EQ(code, c.given);
    EXPECT_TRUE(focused);
    EXPECT_EQ(title, c.group ? QString::fromLatin1(c.given).left(4) : QString());
    EXPECT_EQ(grouped, c.group != nullptr);
    EXPECT_EQ(label, c.group ? QString::fromLatin1(c.given) : QString());
    EXPECT_EQ(pension, c.pension);
    EXPECT_EQ(disability, c.disability);
  }
}

TEST_F(Titles, AnIncapacityCodeIsHandedBackOnlyWhenOneWasClicked) {
  auto* form = Windows().Get<TFrmKodNiezdoln>("FrmKodNiezdoln");
  std::string code = "01";
  // OK without a click counts as no choice, even though a code was passed in: the call returns
  // false and "01" stays.
  OnNextModal<TFrmKodNiezdoln>([](TFrmKodNiezdoln& w) { QTest::mouseClick(w.BtnOk, Qt::LeftButton); });
  EXPECT_FALSE(form->WybierzKodNiezdoln(code, nullptr));
  EXPECT_EQ(code, "01");

  OnNextModal<TFrmKodNiezdoln>([](TFrmKodNiezdoln& w) {
    ClickList(w.LVKodyNiezdol, 5);
    // The row is not the code here, unlike in the digit lists: row 5 holds "15".
    EXPECT_EQ(w.LSelKodNiezdol->text(), "15");
    EXPECT_TRUE(w.LOpis1->text().startsWith("15 - osoba"));
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
  });
  EXPECT_TRUE(form->WybierzKodNiezdoln(code));
  EXPECT_EQ(code, "15");

  OnNextModal<TFrmKodNiezdoln>([](TFrmKodNiezdoln& w) {
    // A row is chosen before the cancel, so this shows that the choice is dropped and the "15"
    // from the call before survives.
    ClickList(w.LVKodyNiezdol, 10);
    QTest::mouseClick(w.BtnAnuluj, Qt::LeftButton);
  });
  EXPECT_FALSE(form->WybierzKodNiezdoln(code));
  EXPECT_EQ(code, "15");
}

}  // namespace
}  // namespace didur::testing

namespace didur::testing {
namespace {

}  // namespace
}  // namespace didur::testing
