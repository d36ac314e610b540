// Saving an employee while another copy of the program works on the same
// folder: the editor writes back only what the clerk changed of his
// personnel record, ZUS card and tax card, over the demo data set.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

#include "app/program_start.h"
#include "data/data_module.h"
#include "data/layouts.h"
#include "data/text_utils.h"
#include "personnel/employee_store.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/dane_osobowe.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/record_station.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Drives the employee browser and its editor window over a copy of the demo data set, while
// `other` changes the same stored records behind the open editor. SetUp picks one employee and
// keeps his index and the record numbers of his three records, which the tests share. EditWhile
// sets the order that matters: the editor opens, the other station writes, the clerk types,
// "Zapisz" is clicked. Prompts are scripted before a window opens, because the opening call
// returns only once the window has closed; the records are then read back with Find.
class EmployeeSaves : public DictionaryTest {
 protected:
  // The data set is copied before the windows are created, so that tables opened by them find the
  // demo files. A failed ASSERT here makes the framework skip the test body, so the tests may use
  // `browser` without checking it.
  void SetUp() override {
    DictionaryTest::SetUp();
    fixtures::CopySharedDataSet();
    RegisterSystemWindows(Windows());
    Windows().CreateAll();
    browser = BrowKartOsob();
    ASSERT_NE(browser, nullptr);
    browser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    ASSERT_TRUE(browser->QuOsoba.Active());
    // The first employee with both cards of the year.
    for (browser->QuOsoba.First(); !browser->QuOsoba.Eof(); browser->QuOsoba.Next()) {
      // Assigned before the cards are checked, so after the break it names the matching employee.
      // When nobody matches it is left holding the last one, which is why Eof is asserted after
      // the loop.
      index = browser->QuOsoba.FieldByName("IndeksOsob").AsString();
      Record card(L::KarZus), tax(L::KarPod);
      // The order of the conditions matters: UbezpChor is read from the card that the first Find
      // has just filled. Having both cards is not enough, the ZUS card must also carry "X" there.
      if (Find(FileSet::ZusOsob, PersonKey(index), card) && Find(FileSet::KartPod, PersonKey(index), tax) &&
          card.Str("UbezpChor") == "X")
        break;
    }
    ASSERT_FALSE(browser->QuOsoba.Eof());
    // The other station addresses records by number, not by key. The numbers are taken here, while
    // all three records are known to exist.
    osoba_recno = RecordStation::RecnoOf(FileSet::BazaOsob, PersonKey(index));
    zus_recno = RecordStation::RecnoOf(FileSet::ZusOsob, PersonKey(index));
    tax_recno = RecordStation::RecnoOf(FileSet::KartPod, PersonKey(index));
  }
  void TearDown() override {
    browser = nullptr;
    DictionaryTest::TearDown();
  }

  // Reads the name from the stored record at the moment of the call, so it has to be called before
  // a test changes or deletes that record. Index and names are Mazovia bytes and are converted
  // together; the literal in front is already UTF-8 and stays outside the conversion. First name
  // and surname are joined with no separator of their own.
  std::string Question() const {
    Record osoba(L::Osoby);
    EXPECT_TRUE(Find(FileSet::BazaOsob, PersonKey(index), osoba));
    return "Czy zmienić dane pracownika  " + MazoviaToUtf8(index + "   " + osoba.Str("Imie1") + osoba.Str("NazwaOsob"));
  }

  // Opens the employee's editor as the clerk does; while it is open,
  // `meanwhile` runs (the other station's work), then `drive` types and
  // "Zapisz".
  void EditWhile(const std::string& person, const std::function<void()>& meanwhile,
                 const std::function<void(TDaneOsobowe&)>& drive) {
    browser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    // The double click below edits the browser's current row, so the cursor must be on the person
    // first. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(browser->QuOsoba.Locate("Indeksosob", person, {}));
    // Registered before the double click, which blocks until the editor closes. For the same
    // reason the lambda can capture the arguments by reference.
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& e) {
      // Runs when the editor is already open, so the other station's values are newer than those
      // the editor was opened with. Run before the opening, it would give no conflict to test.
      meanwhile();
      drive(e);
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    browser->DBGrid1DblClick();
  }
  void EditWhile(const std::function<void()>& meanwhile, const std::function<void(TDaneOsobowe&)>& drive) {
    EditWhile(index, meanwhile, drive);
  }

  static PictureField* Field(TDaneOsobowe& e, const char* name) { return e.findChild<PictureField*>(name); }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing record
  // therefore marks the test failed, and the caller still gets a Record to compare.
  static Record Stored(FileSet set, const std::string& person) {
    Record rec(*FileSetOf(set).layout);
    EXPECT_TRUE(Find(set, PersonKey(person), rec)) << FileSetOf(set).set_name;
    return rec;
  }
  Record Osoba() const { return Stored(FileSet::BazaOsob, index); }
  Record Zus() const { return Stored(FileSet::ZusOsob, index); }
  Record Tax() const { return Stored(FileSet::KartPod, index); }

  RecordStation other;
  TBrowKartOsob* browser = nullptr;
  std::string index;
  std::int32_t osoba_recno = 0, zus_recno = 0, tax_recno = 0;
};

TEST_F(EmployeeSaves, AnotherStationsFieldsAndATransfersSumsSurvive) {
  // The card before the month's transfer: no sums yet.
  for (const char* sum : {"SumaSkEmerytOs", "SumaSkRentOs", "SumaSkChorOs"})
    other.Set(FileSet::ZusOsob, zus_recno, sum, 0.0);
  std::string transferred;
  // The only prompt scripted: the clerk and the other station change different fields, so no
  // question about a conflict may appear.
  prompts->ExpectYes(Question());
  EditWhile(
      [&] {
        other.Set(FileSet::BazaOsob, osoba_recno, "MStaleUlica", "Wólczańska");
        other.Set(FileSet::ZusOsob, zus_recno, "AKNrLok", "99");
        other.Set(FileSet::ZusOsob, zus_recno, "KodTUbezpZlec", "041100");
        other.Set(FileSet::KartPod, tax_recno, "UlgaMieszC", 500.0);
        other.ZusTransfer("2006", "03");
        other.TaxTransfer("2006", "03");
        // Read after the transfer and before the save, so it is the sum the transfer itself
        // produced.
        transferred = other.Get(FileSet::ZusOsob, zus_recno, "SumaSkEmerytOs");
      },
      [&](TDaneOsobowe& e) {
        Type(Field(e, "EMStaleTelefon"), "601234");
        Type(Field(e, "EKodzawodu"), "241102");
        Type(Field(e, "EPotrDNaKwiecien"), "12,50");
      });
  prompts->Verify();
  // Without this the later check could prove nothing: if the transfer had left 0, a save that
  // wrote back the editor's old 0 would pass as well.
  ASSERT_NE(std::stod(transferred), 0.0);
  const Record osoba = Osoba(), zus = Zus(), tax = Tax();
  EXPECT_EQ(osoba.Str("MStaleTelefon"), "601234");
  // Records hold Mazovia bytes, so the UTF-8 literal is converted before comparing.
  EXPECT_EQ(osoba.Str("MStaleUlica"), Utf8ToMazovia("Wólczańska"));
  EXPECT_EQ(zus.Str("Kodzawodu"), "241102");
  EXPECT_EQ(zus.Str("AKNrLok"), "99");
  EXPECT_EQ(zus.Str("KodTUbezpZlec"), "041100");
  EXPECT_NEAR(zus.Real("SumaSkEmerytOs"), std::stod(transferred), 0.005);
  EXPECT_NEAR(tax.Real("PotrDNaKwiecien"), 12.5, 0.005);
  EXPECT_NEAR(tax.Real("UlgaMieszC"), 500, 0.005);
}

// One save, one question: the fields of his three records named together.
TEST_F(EmployeeSaves, TheSameFieldChangedElsewhereIsAskedOnceAndBothAnswersDoWhatTheySay) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Tak" : "Nie");
    // Starts each round from a value that neither side will write. After the "Tak" round the
    // telephone is "5"; left so, typing "5" again in the "Nie" round would change nothing and
    // there would be no conflict to ask about.
    other.Set(FileSet::BazaOsob, osoba_recno, "MStaleTelefon", "1");
    other.Set(FileSet::ZusOsob, zus_recno, "Kodzawodu", "1");
    other.Set(FileSet::KartPod, tax_recno, "UlgaMieszC", 1.0);
    prompts->ExpectYes(Question());
    // Scripted after the save question, the order in which the two are expected. One prompt names
    // a field from each of the three records.
    prompts->Expect(
        "Inne stanowisko zmieniło w międzyczasie: Telefon, Kod zawodu, Ulga mieszkaniowa całkowita. Zapisać Twoje "
        "zmiany?",
        yes ? PromptAnswer::Yes : PromptAnswer::No);
    EditWhile(
        [&] {
          other.Set(FileSet::BazaOsob, osoba_recno, "MStaleTelefon", "999");
          other.Set(FileSet::ZusOsob, zus_recno, "Kodzawodu", "999999");
          other.Set(FileSet::KartPod, tax_recno, "UlgaMieszC", 300.0);
        },
        [&](TDaneOsobowe& e) {
          Type(Field(e, "EMStaleTelefon"), "5");
          Type(Field(e, "EKodzawodu"), "241102");
          Type(Field(e, "EUlgaMieszC"), "200");
          // Only the clerk touches the street, and its text differs between the rounds, so a value
          // left from the first round cannot pass for one written in the second.
          Type(Field(e, "EMstaleUlica"), yes ? "Tak" : "Nie");
        });
    prompts->Verify();
    const Record osoba = Osoba(), zus = Zus(), tax = Tax();
    // With "Tak" the clerk's 5, 241102 and 200 are stored; with "Nie" the other station's 999,
    // 999999 and 300 remain.
    EXPECT_EQ(osoba.Str("MStaleTelefon"), yes ? "5" : "999");
    EXPECT_EQ(zus.Str("Kodzawodu"), yes ? "241102" : "999999");
    EXPECT_NEAR(tax.Real("UlgaMieszC"), yes ? 200 : 300, 0.005);
    EXPECT_EQ(osoba.Str("MStaleUlica"), yes ? "Tak" : "Nie") << "the rest is written either way";
  }
}

TEST_F(EmployeeSaves, ANameChangedElsewhereInAllHisRecordsIsNamedOnce) {
  // Built here with the old surname, before the other station writes "Inny" and the clerk types
  // "Nowak"; the prompt is expected to show that old name.
  prompts->ExpectYes(Question());
  prompts->ExpectYes("Inne stanowisko zmieniło w międzyczasie: Nazwisko. Zapisać Twoje zmiany?");
  EditWhile(
      [&] {
        other.Set(FileSet::BazaOsob, osoba_recno, "NazwaOsob", "Inny");
        other.Set(FileSet::ZusOsob, zus_recno, "NazwaOsob", "Inny");
        other.Set(FileSet::KartPod, tax_recno, "NazwaOsob", "Inny");
      },
      [&](TDaneOsobowe& e) { Type(Field(e, "ENazwaOsob"), "Nowak"); });
  prompts->Verify();
  for (const Record& rec : {Osoba(), Zus(), Tax()}) EXPECT_EQ(rec.Str("NazwaOsob"), "Nowak");
}

TEST_F(EmployeeSaves, AnEmployeeDeletedMeanwhileIsToldAndNothingIsWritten) {
  const Record zus_before = Zus();
  prompts->ExpectYes(Question());
  prompts->Expect("Nie znaleziono danych pracownika " + MazoviaToUtf8(index) + ". Zmian nie zapisano.");
  EditWhile([&] { other.Delete(FileSet::BazaOsob, osoba_recno); },
            [&](TDaneOsobowe& e) {
              Type(Field(e, "EMStaleTelefon"), "601");
              Type(Field(e, "EKodzawodu"), "241102");
            });
  prompts->Verify();
  Record osoba(L::Osoby);
  EXPECT_FALSE(Find(FileSet::BazaOsob, PersonKey(index), osoba));
  // His ZUS card still exists and a new Kodzawodu was typed for it, so comparing the whole buffer
  // shows that the save stopped before the cards too.
  EXPECT_EQ(Zus().Buffer(), zus_before.Buffer());
}

TEST_F(EmployeeSaves, ACardDeletedMeanwhileStaysGoneAndTheRestIsWritten) {
  const int zus_cards = Count(FileSet::ZusOsob);
  prompts->ExpectYes(Question());
  EditWhile([&] { other.Delete(FileSet::ZusOsob, zus_recno); },
            [&](TDaneOsobowe& e) {
              Type(Field(e, "EMStaleTelefon"), "601");
              Type(Field(e, "EKodzawodu"), "241102");
              Type(Field(e, "EUlgaMieszC"), "200");
            });
  prompts->Verify();
  EXPECT_EQ(Osoba().Str("MStaleTelefon"), "601");
  EXPECT_NEAR(Tax().Real("UlgaMieszC"), 200, 0.005);
  Record zus(L::KarZus);
  EXPECT_FALSE(Find(FileSet::ZusOsob, PersonKey(index), zus));
  // Catches a card added again under any key: a save that recreated it would bring the count back
  // to zus_cards.
  EXPECT_EQ(Count(FileSet::ZusOsob), zus_cards - 1);
}

TEST_F(EmployeeSaves, AnEmployeeWithoutATaxCardKeepsHisChangesAndGetsNoCard) {
  other.Delete(FileSet::KartPod, tax_recno);
  // Counted after the deletion, so the count must stay the same; a save that made a new card would
  // raise it by one.
  const int tax_cards = Count(FileSet::KartPod);
  prompts->ExpectYes(Question());
  EditWhile([] {},
            [&](TDaneOsobowe& e) {
              Type(Field(e, "EMStaleTelefon"), "601");
              Type(Field(e, "EKodzawodu"), "241102");
              Type(Field(e, "EUlgaMieszC"), "200");
            });
  prompts->Verify();
  EXPECT_EQ(Osoba().Str("MStaleTelefon"), "601");
  EXPECT_EQ(Zus().Str("Kodzawodu"), "241102");
  Record tax(L::KarPod);
  EXPECT_FALSE(Find(FileSet::KartPod, PersonKey(index), tax));
  EXPECT_EQ(Count(FileSet::KartPod), tax_cards);
}

// An office another station deleted after the clerk chose it is refused at
// "Zapisz" as any code missing from its dictionary; nothing is written.
TEST_F(EmployeeSaves, ATaxOfficeDeletedMeanwhileIsRefusedAtZapisz) {
  const Record before = Osoba();
  TBtTable& offices = FRMUrzedySk()->KoIzbaSkarb;
  std::string code;
  // Looks for an office other than the employee's own, since typing the code he already has would
  // change nothing.
  for (offices.First(); !offices.Eof(); offices.Next()) {
    code = offices.FieldByName("IndeksUrzad").AsString();
    if (code != before.Str("UrzadSkarb")) break;
  }
  ASSERT_NE(code, before.Str("UrzadSkarb"));
  const std::int32_t office_recno = RecordStation::RecnoOf(FileSet::UrzadSkarb, FitStr(UpperPl(code), 14));
  // No save question is scripted: the refusal must come before it.
  prompts->Expect("Nie ma takiego kodu: Urząd skarbowy");
  EditWhile([&] { other.Delete(FileSet::UrzadSkarb, office_recno); },
            [&](TDaneOsobowe& e) { Type(Field(e, "EUrzadSkarb"), QString::fromStdString(code)); });
  prompts->Verify();
  EXPECT_EQ(Osoba().Buffer(), before.Buffer());
}

TEST_F(EmployeeSaves, DeletingAnEmployeeWithoutAZusCardTakesHisRecordAndTaxCardOnly) {
  other.Delete(FileSet::ZusOsob, zus_recno);
  // Counted after the ZUS card is gone, so that count must hold while people and tax cards each
  // drop by one.
  const int people = Count(FileSet::BazaOsob), zus_cards = Count(FileSet::ZusOsob), tax_cards = Count(FileSet::KartPod);
  const Record osoba = Osoba();
  prompts->ExpectYes("Czy usunąc dane pracownika " +
                     MazoviaToUtf8(index + "   " + osoba.Str("Imie1") + osoba.Str("NazwaOsob")) +
                     "\nUsunięte zostaną też: kartoteka podatkowa za rok 2006, dzieci, poprzednie zatrudnienie, "
                     "notatki i zdjęcie.\nPozostają: karty płacowe za rok 2006.");
  // The delete handler is called directly and works on the browser's current row.
  ASSERT_TRUE(browser->QuOsoba.Locate("Indeksosob", index, {}));
  browser->TBDelOsobClick();
  prompts->Verify();
  Record found(L::Osoby);
  EXPECT_FALSE(Find(FileSet::BazaOsob, PersonKey(index), found));
  Record tax(L::KarPod);
  EXPECT_FALSE(Find(FileSet::KartPod, PersonKey(index), tax));
  EXPECT_EQ(Count(FileSet::BazaOsob), people - 1);
  EXPECT_EQ(Count(FileSet::ZusOsob), zus_cards);
  EXPECT_EQ(Count(FileSet::KartPod), tax_cards - 1);
}

// However the program was started, the employee browser prepares the
// rate-set picker's table: the picker lists the sets, the labels name them
// and "Zapisz" refuses a set that is not there.
class EmployeeRateSets : public EmployeeSaves {};

TEST_F(EmployeeRateSets, PickerLabelsAndCheckWorkWithNoOtherBrowserOpenedFirst) {
  ASSERT_EQ(Tax().Str("NaliczacZus"), "1");
  QString label;
  int sets = 0;
  bool refused = false;
  prompts->Expect("Nie ma takiego kodu: Podstawowa stawka naliczania Zus");
  ASSERT_TRUE(browser->QuOsoba.Locate("Indeksosob", index, {}));
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& e) {
    label = e.findChild<QLabel*>("LOpisStZusPodstawy")->text();
    // Registered inside the editor's handler, before the button that opens the picker is clicked.
    // Rejecting the picker chooses nothing, so the "9" typed next is what the check sees.
    OnNextModal<TFrmDaneCfg>([&](TFrmDaneCfg& d) {
      sets = d.XDBGrid1->model()->rowCount();
      d.reject();
    });
    QTest::mouseClick(e.findChild<QPushButton*>("ABTNNaliczzus"), Qt::LeftButton);
    Type(Field(e, "ENaliczZus"), "9");
    QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    // Has to be read inside the handler: once the modal call has returned, the editor is closed
    // whether or not the save was refused.
    refused = e.isVisible();
  });
  browser->DBGrid1DblClick();
  prompts->Verify();
  EXPECT_EQ(label, "Pracownik");
  EXPECT_GT(sets, 0);
  EXPECT_TRUE(refused);
  EXPECT_EQ(Tax().Str("NaliczacZus"), "1");
}

// The pay rates' labels are the data set's payroll components, and a
// refusal names a rate as its label does.
class EmployeePayRates : public EmployeeSaves {};

TEST_F(EmployeePayRates, ANegativeRateIsRefusedUnderItsLabel) {
  QString label;
  // The same text is expected in the prompt and on the label PI3. No save question is scripted, so
  // the refusal must come first.
  prompts->Expect("Kwota nie może być ujemna: Stawka akordowa II");
  ASSERT_TRUE(browser->QuOsoba.Locate("Indeksosob", index, {}));
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& e) {
    label = e.findChild<QLabel*>("PI3")->text();
    Type(Field(e, "EPLacStAkord2"), "-1");
    QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
  });
  browser->DBGrid1DblClick();
  prompts->Verify();
  EXPECT_EQ(label, "Stawka akordowa II");
}

// Every employee of the data set, opened and saved with nothing changed,
// keeps every stored byte of his three records.
TEST_F(EmployeeSaves, EveryEmployeeSavedUnchangedKeepsEveryByte) {
  int employees = 0, cards = 0;
  std::vector<std::string> people;
  // The indexes are collected first because EditWhile moves this same cursor with Locate, which
  // would upset a First/Next walk in progress.
  for (browser->QuOsoba.First(); !browser->QuOsoba.Eof(); browser->QuOsoba.Next())
    people.push_back(browser->QuOsoba.FieldByName("IndeksOsob").AsString());
  for (const std::string& person : people) {
    SCOPED_TRACE(MazoviaToUtf8(person));
    Record osoba(L::Osoby), zus(L::KarZus), tax(L::KarPod);
    ASSERT_TRUE(Find(FileSet::BazaOsob, PersonKey(person), osoba));
    // An employee may lack either card. Remembering which were found keeps Stored from failing the
    // test over a card that was never there.
    const bool has_zus = Find(FileSet::ZusOsob, PersonKey(person), zus);
    const bool has_tax = Find(FileSet::KartPod, PersonKey(person), tax);
    // Built by hand because Question() covers only the employee picked in SetUp. The question is
    // expected even though nothing was changed.
    prompts->ExpectYes("Czy zmienić dane pracownika  " +
                       MazoviaToUtf8(person + "   " + osoba.Str("Imie1") + osoba.Str("NazwaOsob")));
    EditWhile(person, [] {}, [](TDaneOsobowe&) {});
    prompts->Verify();
    EXPECT_EQ(Stored(FileSet::BazaOsob, person).Buffer(), osoba.Buffer());
    if (has_zus) {
      EXPECT_EQ(Stored(FileSet::ZusOsob, person).Buffer(), zus.Buffer());
    }
    if (has_tax) {
      EXPECT_EQ(Stored(FileSet::KartPod, person).Buffer(), tax.Buffer());
    }
    ++employees;
    // Each bool counts as 0 or 1, so an employee with both cards adds 2.
    cards += has_zus + has_tax;
  }
  // Guards against an empty pass: with no employees the loop would check nothing and the test
  // would still succeed.
  EXPECT_GE(employees, 40);
  EXPECT_GE(cards, 40);
}

}  // namespace
}  // namespace didur::testing
