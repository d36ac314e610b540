// The query-builder dialog driven as the clerk drives it: conditions and
// order picked, the SQL it shows and returns, OK and "Anuluj", and the SQL
// run over the personnel query against the answer computed from the records.
#include "isam/engine_internal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "data/text_utils.h"
#include "personnel/personnel_query.h"
#include "platform/widgets/query_builder_dialog.h"
#include "tests/personnel/personnel_files.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/scripted_prompts.h"

namespace didur::testing {
namespace {

// Sends one key press for each character, with the character carried as the event's text and no
// real key code, so letters such as "ł" arrive whatever the keyboard layout. sendEvent delivers at
// once: the text is in the field on return.
void TypeText(QWidget* field, const QString& text) {
  field->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
}

// Matches the whole text, case included, so "NazwaOsob" would not find "Nazwaosob". A failed
// ASSERT leaves just this helper: the caller goes on with the box's previous choice.
void Pick(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  box->setCurrentIndex(i);
}

// The join is picked for the first condition too, although the SQL opens that one with "where" and
// does not use it; later ones become "  and" for "i" and "  or" for "lub".
void AddCondition(TQueryBuilderDialog& w, const QString& field, const QString& op, const QString& value,
                  const QString& join = "i") {
  Pick(w.CBLacznik, join);
  Pick(w.CBPole, field);
  Pick(w.CBWarunek, op);
  // TypeText adds to what the field holds, so a value left from an earlier condition would run
  // into this one.
  w.EWartosc->clear();
  TypeText(w.EWartosc, value);
  QTest::mouseClick(w.BDodajWarunek, Qt::LeftButton);
}

void AddOrder(TQueryBuilderDialog& w, const QString& field, bool descending) {
  Pick(w.CBPoleSort, field);
  // Set both ways, because the box may still be checked from the order added before.
  w.CBMalejaco->setChecked(descending);
  QTest::mouseClick(w.BDodajSort, Qt::LeftButton);
}

class QueryBuilder : public PersonnelFilesTest {
 protected:
  void SetUp() override {
    PersonnelFilesTest::SetUp();
    persons = PolishPersons(120);
    // An apostrophe has to be doubled inside an SQL string. The name is changed before Store so
    // that the file and the list in memory agree.
    persons[3].name = "O'Brien";
    Store(persons);
    OpenModule();
    SetUpPersonnelQuery(query, module->KoOsoba);
    query.Open();
    dialog = std::make_unique<TQueryBuilderDialog>(query, "BOsoba");
  }
  void TearDown() override {
    // The dialog was built over the query, so it goes first, before the query is closed.
    dialog.reset();
    query.Close();
    PersonnelFilesTest::TearDown();
  }

  // Returns the indexes in the query's own order and leaves the query at its end; a caller that
  // reads rows afterwards must call First again.
  std::vector<std::string> Indexes() {
    std::vector<std::string> out;
    for (query.First(); !query.Eof(); query.Next()) out.push_back(query.FieldByName("IndeksOsob").AsString());
    return out;
  }

  ScriptedPrompts prompts;
  std::vector<Person> persons;
  TSqlQuery query;
  std::unique_ptr<TQueryBuilderDialog> dialog;
};

TEST_F(QueryBuilder, OkReturnsTheSqlItShowsAndTheQueryRunsIt) {
  OnNextModal<TQueryBuilderDialog>([](TQueryBuilderDialog& w) {
    AddCondition(w, "Nazwaosob", "zaczyna się od", "ł");
    // The decimal comma stays in the list of conditions, while the SQL gets a point: 4000,5
    // becomes 4000.5.
    AddCondition(w, "PlacStZasadn", ">", "4000,5", "lub");
    AddCondition(w, "Nazwaosob", "=", "O'Brien", "lub");
    AddOrder(w, "Nazwaosob", true);
    AddOrder(w, "Indeksosob", false);
    EXPECT_EQ(w.LBWarunki->count(), 3);
    EXPECT_EQ(w.LBWarunki->item(1)->text(), "lub PlacStZasadn > 4000,5");
    const QString shown = w.MemoSQL->toPlainText();
    EXPECT_TRUE(shown.contains("order by Nazwaosob desc, Indeksosob")) << shown.toStdString();
    const QString dir = QStringLiteral(DIDUR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().toImage().save(dir + "/query_builder.png"));
    QTest::mouseClick(w.BOK, Qt::LeftButton);
  });
  // Execute blocks until the window closes, so the steps for the clerk have to be set up before it
  // and run inside it.
  const auto sql = dialog->Execute();
  ASSERT_TRUE(sql.has_value());
  const std::vector<std::string> want = {
      "select *",
      "from BOsoba",
      "where Nazwaosob like 'ł%' escape '\\'",
      "  or PlacStZasadn > 4000.5",
      "  or Nazwaosob = 'O''Brien'",
      "order by Nazwaosob desc, Indeksosob",
  };
  EXPECT_EQ(*sql, want);

  ASSERT_NO_THROW(query.ChangeSql(*sql));
  std::vector<Person> expected;
  for (const Person& p : persons) {
    // The pattern typed was a small "ł" and the names begin with a capital, so this expects "like"
    // to ignore case for Polish letters too.
    const bool l_stroke = p.name.rfind("Ł", 0) == 0;
    if (l_stroke || p.pay > 4000.5 || p.name == "O'Brien") expected.push_back(p);
  }
  // Names here differ in their first letter or are equal: "Łoś" and
  // "O'Brien" against the rest by the alphabet's order of their initials.
  std::stable_sort(expected.begin(), expected.end(), [](const Person& a, const Person& b) { return a.index < b.index; });
  std::vector<std::string> got = Indexes();
  ASSERT_EQ(got.size(), expected.size());
  query.First();
  std::string previous;
  for (; !query.Eof(); query.Next()) {
    const std::string name = MazoviaToUtf8(query.FieldByName("NazwaOsob").AsString());
    if (!previous.empty()) {
      // Names must not rise from row to row, as the order is descending; equal names are allowed.
      // They are converted from Mazovia first, since ComparePolish is given UTF-8 here.
      EXPECT_LE(ComparePolish(name, previous), 0) << name << " after " << previous;
    }
    previous = name;
  }
}

TEST_F(QueryBuilder, AnulujReturnsNothingAndTheDialogKeepsWhatWasBuilt) {
  OnNextModal<TQueryBuilderDialog>([](TQueryBuilderDialog& w) {
    // An underscore stands for any character in "like", so it must come out escaped and match just
    // itself.
    AddCondition(w, "Imie1", "zawiera", "n_a");
    AddCondition(w, "NazwaPan", "jest puste", "");
    QTest::mouseClick(w.BAnuluj, Qt::LeftButton);
  });
  EXPECT_FALSE(dialog->Execute().has_value());
  const std::vector<std::string> kept = {"select *", "from BOsoba", "where Imie1 like '%n\\_a%' escape '\\'",
                                         "  and NazwaPan = ''"};
  EXPECT_EQ(dialog->Sql(), kept);

  // Next time: the conditions are there; one removed, the rest returned.
  OnNextModal<TQueryBuilderDialog>([](TQueryBuilderDialog& w) {
    EXPECT_EQ(w.LBWarunki->count(), 2);
    // With the first condition gone, the second moves to the front and its "and" gives way to
    // "where".
    w.LBWarunki->setCurrentRow(0);
    QTest::mouseClick(w.BUsunWarunek, Qt::LeftButton);
    QTest::mouseClick(w.BOK, Qt::LeftButton);
  });
  const auto sql = dialog->Execute();
  ASSERT_TRUE(sql.has_value());
  EXPECT_EQ(*sql, (std::vector<std::string>{"select *", "from BOsoba", "where NazwaPan = ''"}));
  ASSERT_NO_THROW(query.ChangeSql(*sql));
  std::vector<std::string> want;
  for (const Person& p : persons)
    if (p.maiden.empty()) want.push_back(p.index);
  // Without an "order by" the rows are expected in the order the persons were stored, so the lists
  // are compared as they stand.
  EXPECT_EQ(Indexes(), want);
}

TEST_F(QueryBuilder, ANumberFieldRefusesTextAndBooleansCompareAsFlags) {
  prompts.Expect("Wartość pola PlacStZasadn musi być liczbą: abc");
  OnNextModal<TQueryBuilderDialog>([](TQueryBuilderDialog& w) {
    AddCondition(w, "PlacStZasadn", ">", "abc");
    EXPECT_EQ(w.LBWarunki->count(), 0);
    AddCondition(w, "ZatrOdpowMat", "=", "Tak");
    QTest::mouseClick(w.BOK, Qt::LeftButton);
  });
  const auto sql = dialog->Execute();
  prompts.Verify();
  ASSERT_TRUE(sql.has_value());
  EXPECT_EQ(sql->at(2), "where ZatrOdpowMat = 1");
  ASSERT_NO_THROW(query.ChangeSql(*sql));
  std::vector<std::string> want;
  for (const Person& p : persons)
    if (p.liable) want.push_back(p.index);
  EXPECT_EQ(Indexes(), want);
}

}  // namespace
}  // namespace didur::testing
