// The editors of contracts of mandate and for specific work on the data
// set: the contractor's data read from the index, the calculation when an
// amount is left, the totals of "Inne potrącenia", the refusals of
// "Zapisz", the keyboard and the copy back into the record.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/payroll/contract_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "data/config_records.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "payroll/contract_calculation.h"
#include "payroll/ui/dane_udzielo.h"
#include "payroll/ui/dane_zlecenie.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_dane_osob1.h"
#include "platform/codepages.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tests/personnel/dictionary_fixture.h"
#include "tests/shell/modal_driver.h"

namespace didur::testing {
namespace {

namespace L = layouts;

class ContractEditors : public ContractTest {
 protected:
  void RegisterWindows() override {
    Windows().Register<TDaneZlecenie>("DaneZlecenie");
    Windows().Register<TDaneUDzielo>("DaneUDzielo");
  }
  void SetUp() override {
    ContractTest::SetUp();
    mandate = Windows().Get<TDaneZlecenie>("DaneZlecenie");
    work = Windows().Get<TDaneUDzielo>("DaneUDzielo");
    ASSERT_NE(mandate, nullptr);
    ASSERT_NE(work, nullptr);
  }

  // Types into a field and leaves it with Enter.
  static void Enter(PictureField* field, const QString& text) {
    Type(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }

  // A stored contract of the mandate person, as the browser hands it over.
  static Record Stored() {
    Record r(L::Zlecenia);
    r.SetStr("IndeksOsob", kMandatePerson);
    r.SetStr("NumerUmowy", "12");
    r.SetStr("DataZlecenia", "06-03-01");
    r.SetStr("DataOd", "06-03-01");
    r.SetStr("DataDo", "06-03-31");
    r.SetStr("Zleceniobiorca1", "Stary");
    r.SetReal("Wynagrodz", 800);
    r.SetReal("PrzychBrutto", 800);
    r.SetReal("DoWyplaty", 600);
    r.SetStr("StrExt", "K");
    r.SetStr("Pesel", "123");
    return r;
  }

  TDaneZlecenie* mandate = nullptr;
  TDaneUDzielo* work = nullptr;
};

// What the calculation shows for 1,234.56, worked out by hand from the data
// set's 2006 figures: tax 19 %, costs 20 % (50 % for cost kind "2"), the
// threshold 200, the tax to the zloty; rate set 2 (pension 9.76 %,
// disability 6.5 %, no sickness; the employer's accident 1.93 %; health
// 7.75 % deducted and 8.75 % collected).
struct Amounts {
  std::vector<std::pair<const char*, double>> shown;
  double base;
  double Of(std::string_view field) const {
    for (const auto& [name, value] : shown)
      if (field == name) return value;
    return 0;
  }
};
// Person 000004, contract of mandate, rate set 2, cost kind "1":
// pension 1,234.56 × 9.76 % = 120.49; disability × 6.5 % = 80.25; together
// 200.74 (the employer's the same, and accident × 1.93 % = 23.83); net
// 1,033.82; costs 20 % = 206.764; base 827.056 to the zloty 827, × 19 % =
// 157.13; health 1,033.82 × 7.75 % = 80.12 deducted, × 8.75 % = 90.46
// collected; tax 157.13 - 80.12 = 77.01, 77; deductions 200.74 + 77 +
// 90.46 = 368.20; to pay 866.36.
const Amounts kMandate1234{{{"PrzychBrutto", 1234.56}, {"PrzychKoszt", 206.76}, {"SkladkaZus", 200.74},
                            {"PrzychNetto", 1033.82}, {"POdatek", 77}, {"RazemPotrac", 368.20},
                            {"DoWyplaty", 866.36}, {"ZdrowOs03", 90.46}, {"EmerytZak", 120.49},
                            {"RentZak", 80.25}, {"WypadZak", 23.83}, {"Zdrowos", 80.12},
                            {"EmerytOs", 120.49}, {"RentOs", 80.25}, {"ChorobOs", 0}},
                           827};
// Person 000008, contract for specific work, no rate set, cost kind "2":
// costs 50 % = 617.28; base 617, × 19 % = 117.23, 117; to pay 1,117.56.
const Amounts kWork1234{{{"PrzychBrutto", 1234.56}, {"PrzychKoszt", 617.28}, {"SkladkaZus", 0},
                         {"PrzychNetto", 1234.56}, {"POdatek", 117}, {"RazemPotrac", 117},
                         {"DoWyplaty", 1117.56}, {"ZdrowOs03", 0}, {"EmerytZak", 0},
                         {"RentZak", 0}, {"WypadZak", 0}, {"Zdrowos", 0},
                         {"EmerytOs", 0}, {"RentOs", 0}, {"ChorobOs", 0}},
                        617};

TEST_F(ContractEditors, AddingFillsTheContractorAndComputesOnLeavingTheGross) {
  struct Case {
    ContractEditor* editor;
    ContractKind kind;
    const char* index;
    const Amounts& expected;
  };
  for (const Case& c : {Case{mandate, ContractKind::Mandate, kMandatePerson, kMandate1234},
                        Case{work, ContractKind::SpecificWork, kWorkPerson, kWork1234}}) {
    SCOPED_TRACE(c.index);
    Record osoba(L::Osoby), card(L::KarPod);
    ASSERT_TRUE(ReadBazaOsob(c.index, osoba));
    ASSERT_TRUE(ReadKartPod(c.index, card));
    const Amounts& expected = c.expected;
    Record rec(c.kind == ContractKind::Mandate ? L::Zlecenia : L::UDzielo);
    Data.NewRecordMode = true;
    OnNextModal<ContractEditor>([&](ContractEditor& w) {
      EXPECT_EQ(w.PageControl1->currentIndex(), 0);
      ASSERT_EQ(QApplication::focusWidget(), w.Control("IndeksOsob"));
      Enter(w.Control("IndeksOsob"), QString::fromLatin1(c.index));
      EXPECT_EQ(w.Control("Zleceniobiorca1")->Text(), ToQString(MazoviaToWin1250(osoba.Str("NazwaOsob"))));
      EXPECT_EQ(w.Control("Zleceniobiorca2")->Text(), ToQString(MazoviaToWin1250(osoba.Str("Imie1"))));
      EXPECT_TRUE(w.Control("AdresZlec")->Text().startsWith(ToQString(MazoviaToWin1250(osoba.Str("MstaleKod") + " " + osoba.Str("MstaleMiasto")))));
      EXPECT_EQ(w.Control("ZusZlec")->Text(), ToQString(card.Str("ZusZlec")));
      EXPECT_EQ(w.LOpisStZuszlec->text().isEmpty(), card.Str("ZusZlec").empty());
      w.PageControl1->setCurrentIndex(1);
      Enter(w.Control("PrzychBrutto"), QStringLiteral("1234,56"));
      EXPECT_NEAR(w.Control("Wynagrodz")->Value(), 1234.56, 0.001);
      EXPECT_EQ(w.Control("WynagrodzStr")->Text(), ToQString(ContractAmountWords(1234.56, 40)));
      // Shown to the grosz.
      for (const auto& [field, value] : expected.shown) EXPECT_NEAR(w.Control(field)->Value(), value, 0.005) << field;
      EXPECT_EQ(w.Control("KwotaPotrac")->Value(), 0);
      EXPECT_EQ(w.Control("DoWyplatyStr")->Text(), ToQString(ContractAmountWords(expected.Of("DoWyplaty"), 50)));
      if (c.kind == ContractKind::SpecificWork) {
        EXPECT_NEAR(w.Control("PrzychNetto")->Value(), 1234.56, 0.001);
      }
      w.Control("NumerUmowy")->SetText("7");
      w.Control(c.kind == ContractKind::Mandate ? "DataZlecenia" : "DataUDzielo")->SetText("06-05-02");
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(c.kind == ContractKind::Mandate ? mandate->EditZlecenie(rec, true) : work->EditUDzielo(rec, true));
    EXPECT_EQ(rec.Str("IndeksOsob"), c.index);
    EXPECT_NEAR(rec.Real("DoWyplaty"), expected.Of("DoWyplaty"), 0.001);
    EXPECT_NEAR(rec.Real("PodstawaZlec"), expected.base, 0.001);
    EXPECT_EQ(rec.Str("Pesel"), osoba.Str("DokPesel"));
    EXPECT_EQ(rec.Str("Miasto"), osoba.Str("MstaleMiasto"));  // Mazovia, as stored
    EXPECT_EQ(rec.Str("DataUr"), osoba.Str("DataUr").substr(0, 8));
    prompts->Verify();
  }
}

// Other deductions change only the totals, each time from the amounts
// shown: 50 then 20 gives the totals with 20.
TEST_F(ContractEditors, OtherDeductionsMakeTheTotalsFromTheShownAmounts) {
  // 1,000.00 of person 000004 (rate set 2 of 2006): pension 97.60 and
  // disability 65.00 make 162.60; costs 20 % of 837.40 = 167.48; base 670,
  // × 19 % = 127.30; health 7.75 % of 837.40 = 64.90 deducted, 8.75 % =
  // 73.27 collected; tax 127.30 - 64.90 = 62.40, 62. Deductions without
  // the others: 162.60 + 62 + 73.27 = 297.87.
  const double base = 297.87, tax = 62;
  Record rec = Stored();
  Data.NewRecordMode = false;
  OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) {
    w.PageControl1->setCurrentIndex(1);
    Enter(w.Control("PrzychBrutto"), "1000");
    for (double other : {50.0, 20.0}) {
      Enter(w.Control("KwotaPotrac"), QString::number(other));
      EXPECT_NEAR(w.Control("RazemPotrac")->Value(), base + other, 0.001);
      EXPECT_NEAR(w.Control("DoWyplaty")->Value(), 1000 - base - other, 0.001);
      EXPECT_EQ(w.Control("DoWyplatyStr")->Text(), ToQString(ContractAmountWords(1000 - base - other, 50)));
    }
    // A tax typed over is part of the contract's totals.
    w.Control("POdatek")->SetValue(0);
    Enter(w.Control("KwotaPotrac"), "20");
    EXPECT_NEAR(w.Control("DoWyplaty")->Value(), 1000 - base + tax - 20, 0.001);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(mandate->EditZlecenie(rec, false));
  EXPECT_NEAR(rec.Real("KwotaPotrac"), 20, 0.001);
  EXPECT_NEAR(rec.Real("POdatek"), 0, 0.001);
  EXPECT_EQ(rec.Str("StrExt"), "K");  // kept
}

TEST_F(ContractEditors, ARateChangedInTheConfigurationIsUsedOnceTheIndexIsLeftAgain) {
  Record rec = Stored();
  Data.NewRecordMode = false;
  OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) {
    w.PageControl1->setCurrentIndex(1);
    Enter(w.Control("PrzychBrutto"), "1000");
    const double before = w.Control("EmerytOs")->Value();
    ChangeRate("2", "StEmerytOs", 10.00);
    Enter(w.Control("PrzychBrutto"), "1000");
    EXPECT_NEAR(w.Control("EmerytOs")->Value(), before, 0.001);  // not read again yet
    w.PageControl1->setCurrentIndex(0);
    w.Control("IndeksOsob")->setFocus();
    QTest::keyClick(w.Control("IndeksOsob"), Qt::Key_Return);
    w.PageControl1->setCurrentIndex(1);
    Enter(w.Control("PrzychBrutto"), "1000");
    EXPECT_NEAR(w.Control("EmerytOs")->Value(), 100.00, 0.001);
  });
  EXPECT_FALSE(mandate->EditZlecenie(rec, false));
}

// Nothing of the first contractor is used for the second, and what is
// missing is named once.
TEST_F(ContractEditors, AContractorWithoutATaxCardAfterOneWithACard) {
  AddPerson("NOWY1", "Nowak");
  Record rec(L::Zlecenia);
  Data.NewRecordMode = true;
  prompts->Expect("Brak karty podatkowej osoby NOWY1");
  OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) {
    Enter(w.Control("IndeksOsob"), kMandatePerson);
    ASSERT_FALSE(w.Control("ZusZlec")->Text().trimmed().isEmpty());
    w.PageControl1->setCurrentIndex(1);
    Enter(w.Control("PrzychBrutto"), "1000");
    ASSERT_GT(w.Control("SkladkaZus")->Value(), 0);
    w.PageControl1->setCurrentIndex(0);
    Enter(w.Control("IndeksOsob"), "NOWY1");
    EXPECT_EQ(w.Control("Zleceniobiorca1")->Text(), "Nowak");
    EXPECT_EQ(w.Control("Zleceniobiorca2")->Text(), "");
    EXPECT_EQ(w.Control("ZusZlec")->Text().trimmed(), "");
    EXPECT_EQ(w.LOpisStZuszlec->text(), "");
    w.PageControl1->setCurrentIndex(1);
    Enter(w.Control("PrzychBrutto"), "1000");
    // No card: no contributions, no health contribution.
    for (const char* field : {"SkladkaZus", "EmerytOs", "EmerytZak", "Zdrowos", "ZdrowOs03"})
      EXPECT_EQ(w.Control(field)->Value(), 0) << field;
  });
  EXPECT_FALSE(mandate->EditZlecenie(rec, true));
  prompts->Verify();
}

// A year without parameters and rate sets: named, and nothing computed.
TEST_F(ContractEditors, WithoutTheYearsParametersNoCalculationRuns) {
  Data.YearSuffix = "05";
  Record rec = Stored();
  Data.NewRecordMode = false;
  prompts->Expect("Brak zestawu stawek ZUS 2 na rok 2005\nBrak parametrów podatkowych na rok 2005");
  OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) {
    w.PageControl1->setCurrentIndex(1);
    Enter(w.Control("PrzychBrutto"), "1000");
    EXPECT_NEAR(w.Control("DoWyplaty")->Value(), 600, 0.001);
    EXPECT_EQ(w.Control("SkladkaZus")->Value(), 0);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(mandate->EditZlecenie(rec, false));
  EXPECT_EQ(rec.Real("PodstawaZlec"), 0);  // no calculation ran
  prompts->Verify();
}

TEST_F(ContractEditors, ZapiszRefusesNamingTheField) {
  struct Case {
    const char* field;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"IndeksOsob", "", "Pole indeks nie może być puste"},
      {"IndeksOsob", "XYZ", "Brak osoby o indeksie XYZ"},
      {"DataZlecenia", "", "Niepoprawna data: Data zawarcia"},
      {"DataZlecenia", "06-02-30", "Niepoprawna data: Data zawarcia"},
      {"DataOd", "06-13-01", "Niepoprawna data: Termin wykonania zlecenia od"},
      {"DataRach", "06-04-31", "Niepoprawna data: Data wystawienia"},
      {"DataDo", "06-02-28", "Termin wykonania: data \"do\" jest wcześniejsza niż data \"od\""},
      {"DoWyplaty", "-0,01", "Kwota do wypłaty nie może być ujemna"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Record rec = Stored();
    const Record before = rec;
    Data.NewRecordMode = false;
    prompts->Expect(c.message);
    OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) {
      PictureField* field = w.Control(c.field);
      field->SetText(QString::fromUtf8(c.typed));
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(QApplication::focusWidget(), field);
      w.reject();
    });
    EXPECT_FALSE(mandate->EditZlecenie(rec, false));
    EXPECT_EQ(rec.Buffer(), before.Buffer());
    prompts->Verify();
  }
}

TEST_F(ContractEditors, EscCancelsFromAnyFieldAndTheRecordStaysAsItWas) {
  for (const char* field : {"IndeksOsob", "PrzychBrutto", "InnePost"}) {
    SCOPED_TRACE(field);
    Record rec = Stored();
    const Record before = rec;
    Data.NewRecordMode = false;
    OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) {
      w.Control("Miejsce")->SetText("Gdzieś");
      w.Control(field)->setFocus();
      QTest::keyClick(w.Control(field), Qt::Key_Escape);
    });
    EXPECT_FALSE(mandate->EditZlecenie(rec, false));
    EXPECT_EQ(rec.Buffer(), before.Buffer());
  }
}

// Enter walks the fields in their order, from "Inne postanowienia " to the
// bill's sheet; a stored contract starts at its number and skips the index.
TEST_F(ContractEditors, EnterWalksTheFieldsInOrder) {
  const std::vector<QString> walk = {
      "EIndeksOsob", "ENumerUmowy",  "EDataUDzielo", "EMiejsce",     "EZleceniodawca", "ESiedziba",
      "EReprezentant", "EZleceniobiorca1", "EZleceniobiorca2", "EAdresZlec", "EPracaZlec1", "EPracaZlec2",
      "EDataOd",     "EDataDo",      "EWynagrodz",   "EWynagrodzStr", "EInnePost",     "ERachNr",
      "EDataRach",   "EPrzychBrutto", "EEmerytOs",   "ERentOs",      "EChorobOs",      "ESkladkaZus",
      "EPrzychNetto", "EZdrowos",    "EPrzychKoszt", "EKwotaPotrac", "EPOdatek",       "EZdrowOs03",
      "ERazemPotrac", "EDoWyplaty",  "EDoWyplatyStr", "EEmerytZak",  "ERentZak",       "EWypadZak",
      "EZusZlec"};
  for (bool is_new : {true, false}) {
    SCOPED_TRACE(is_new ? "new" : "stored");
    Record rec(L::UDzielo);
    Data.NewRecordMode = is_new;
    OnNextModal<TDaneUDzielo>([&](TDaneUDzielo& w) {
      std::vector<QString> seen;
      for (std::size_t i = is_new ? 0 : 1; i < walk.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen.push_back(focus ? focus->objectName() : QString());
        QTest::keyClick(focus, Qt::Key_Return);
      }
      EXPECT_EQ(seen, std::vector<QString>(walk.begin() + (is_new ? 0 : 1), walk.end()));
      EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    });
    EXPECT_FALSE(work->EditUDzielo(rec, is_new));
  }
}

// The two editors keep their own records: a card read in one is never seen
// in the other.
TEST_F(ContractEditors, EachEditorKeepsItsOwnRecords) {
  Record rec(L::Zlecenia);
  Data.NewRecordMode = true;
  OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) { Enter(w.Control("IndeksOsob"), kMandatePerson); });
  EXPECT_FALSE(mandate->EditZlecenie(rec, true));
  Record other(L::UDzielo);
  other.SetStr("IndeksOsob", kWorkPerson);
  Data.NewRecordMode = false;
  OnNextModal<TDaneUDzielo>([&](TDaneUDzielo& w) {
    EXPECT_EQ(w.Control("ZusZlec")->Text().trimmed(), "");
    w.PageControl1->setCurrentIndex(1);
    Enter(w.Control("PrzychBrutto"), "1000");
    EXPECT_EQ(w.Control("SkladkaZus")->Value(), 0);
  });
  EXPECT_FALSE(work->EditUDzielo(other, false));
  EXPECT_FALSE(mandate->Control("ZusZlec")->Text().trimmed().isEmpty());
}

TEST_F(ContractEditors, PickersOfThePersonAndOfTheRateSets) {
  Record rec(L::Zlecenia);
  rec.SetStr("IndeksOsob", "ABC");
  Data.NewRecordMode = true;
  OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) {
    // A cancelled pick leaves the field as it was.
    OnNextModal<TFrmDaneosob1>([](TFrmDaneosob1& picker) { picker.reject(); });
    QTest::keyClick(w.Control("IndeksOsob"), Qt::Key_F1);
    EXPECT_EQ(w.Control("IndeksOsob")->Text().trimmed(), "ABC");
    OnNextModal<TFrmDaneosob1>([](TFrmDaneosob1& picker) { picker.accept(); });
    QTest::mouseClick(w.findChild<QPushButton*>("BtnIndeksOsob"), Qt::LeftButton);
    EXPECT_EQ(w.Control("IndeksOsob")->Text().trimmed(), "000001");
    EXPECT_EQ(w.focusWidget(), w.Control("IndeksOsob"));
    w.PageControl1->setCurrentIndex(1);
    w.Control("ZusZlec")->setFocus();
    EXPECT_TRUE(w.Control("ZusZlec")->isReadOnly());
    OnNextModal<TFrmDaneCfg>([](TFrmDaneCfg& sets) { sets.accept(); });
    QTest::keyClick(w.Control("ZusZlec"), Qt::Key_F1);
  });
  EXPECT_FALSE(mandate->EditZlecenie(rec, true));
}

// The person picker from the keyboard: Enter on a row puts that person's
// index into the field, Esc leaves the field as it was.
TEST_F(ContractEditors, EnterInThePersonPickerPicksTheRow) {
  Record rec(L::Zlecenia);
  Data.NewRecordMode = true;
  OnNextModal<TDaneZlecenie>([&](TDaneZlecenie& w) {
    PictureField* index = w.Control("IndeksOsob");
    QString chosen;
    OnNextModal<TFrmDaneosob1>([&](TFrmDaneosob1& picker) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      const QAbstractItemModel* m = picker.XDBGrid1->model();
      chosen = m->index(picker.XDBGrid1->CurrentRow(), 0).data().toString();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(index, Qt::Key_F1);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(index->Text().trimmed(), chosen);
    OnNextModal<TFrmDaneosob1>([&](TFrmDaneosob1&) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(index, Qt::Key_F1);
    EXPECT_EQ(index->Text().trimmed(), chosen);
  });
  EXPECT_FALSE(mandate->EditZlecenie(rec, true));
}

}  // namespace
}  // namespace didur::testing
