// The PIT-40 windows over the builder's data set with persons and monthly
// entries of their own: a new person summed without a question, a stored
// row shown, summed again on request, saved on Yes, two persons in a row,
// a person without a personnel record, the refusals; both versions' pages
// printed to PDF.
#include "tests/tax/tax_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <iterator>
#include <regex>

#include "data/amounts.h"
#include "data/config_records.h"
#include "data/data_module.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"
#include "tax/ui/e_dane_pit40.h"
#include "tax/ui/parametry_pit40.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/record_station.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/fiscal_year.h"
#include "tests/support/pdf_text.h"

namespace didur::testing {
namespace {

class Pit40Windows : public TaxTest {
 protected:
  void SetUp() override {
    TaxTest::SetUp();
    CreateWindows();
    for (bool ok : {OpenSkladKartPod(), OpenDaneCfg(), OpenBazaOsob(), OpenUrzadSkarb()}) ASSERT_TRUE(ok);
    params = ParametryPIT40();
    ASSERT_TRUE(params);
    params->EnsureBuilt();
    ASSERT_TRUE(ReadYearParams(year, CurrentFullYear()));
    office = All(FileSet::UrzadSkarb, layouts::UrzadSka).front().Str("IndeksUrzad");
  }

  // A person with a personnel record and twelve months of pay: income
  // 3000 + 100 x month, advance 200, social 300, deductible health 250
  // unless given.
  void AddPerson(const char* index, const char* surname, const char* pesel = "85071512345", double health = 250) {
    AddPersonnel(index, surname, pesel);
    for (int m = 1; m <= 12; ++m) {
      Record e(layouts::SkKaPo);
      e.SetStr("Indeksosob", index);
      e.SetStr("Miesiac", std::to_string(m));
      e.SetReal("StosPracyB", 3000 + 100.0 * m);
      e.SetReal("StosPracyZ", 200);
      e.SetReal("PracSumaZusOs", 300);
      e.SetReal("SkZdrowOdl", health);
      Put(FileSet::SkladKartPod, e);
    }
  }

  void AddPersonnel(const char* index, const char* surname, const char* pesel = "85071512345") {
    Record o(layouts::Osoby);
    o.SetStr("Indeksosob", index);
    o.SetStr("Nazwaosob", Utf8ToMazovia(surname));
    o.SetStr("Imie1", Utf8ToMazovia("Łucja"));
    o.SetStr("UrzadSkarb", office);
    o.SetStr("DokNIP", "1234563218");
    o.SetStr("DokPesel", pesel);
    o.SetStr("Dataur", "85-07-15");
    Put(FileSet::BazaOsob, o);
  }

  static double Income() { return 12 * 3000 + 100 * 78 + 12 * 300; }

  // "Twórz" for the person; the answers come from the script, drive runs in
  // the data window (cancelled if it stays open).
  template <class Window>
  bool Make(const char* index, const std::function<void(Window&)>& drive, bool expect_window = true) {
    // The person's tax card as the browser copies it; the test's own
    // persons have none and count normal costs.
    if (!Find(FileSet::KartPod, FitStr(UpperPl(index), 14), Tax.CurKartPod)) {
      Tax.CurKartPod.Clear();
      Tax.CurKartPod.SetStr("Indeksosob", index);
      Tax.CurKartPod.SetStr("OdliczKosztWl", "1");
    }
    bool shown = false;
    RunModal(*params, [&] {
      if (expect_window)
        OnNextModal<Window>([&](Window& w) {
          shown = true;
          drive(w);
        });
      QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
    });
    return shown;
  }

  // The demo's payroll of the fiscal year yy carried into its tax cards,
  // month by month.
  static void TransferTheYear(const char* yy) {
    UseFiscalYear(yy, {&DMDidur1->KoPit40});
    ASSERT_TRUE(DMDidur1->OpenPit40Table());
    OpenTransferFiles();
    for (int m = 1; m <= 12; ++m) {
      Tax.TransferParams = {"20" + std::string(yy), (m < 10 ? "0" : "") + std::to_string(m)};
      ASSERT_FALSE(TransferToKartPod().empty()) << m;
    }
  }

  void Version(bool v15) {
    params->EWersja15->setChecked(v15);
    params->EWersja16->setChecked(!v15);
  }

  static std::optional<Record> Stored(const char* index) {
    Record rec(layouts::Pit40);
    if (!Find(FileSet::Pit40, FitStr(index, 14), rec)) return std::nullopt;
    return rec;
  }

  TParametryPIT40* params = nullptr;
  YearParams year;
  std::string office;
};

// A new person is summed without a question and saved on Yes; shown again
// from the table, changed only on Yes to the second question; summed again
// on OK.
TEST_F(Pit40Windows, NewAndStoredPerson) {
  AddPerson("P1", "Żak");
  params->Edrukstron->SetValue(0);  // after FormShow, below
  const double relief = 530.08;  // the law's yearly relief of 2006
  prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
  prompts->ExpectYes("Czy zapisać pit40 ");
  EXPECT_TRUE(Make<TEDanePit40w16>("P1", [&](TEDanePit40w16& w) {
    params->Edrukstron->SetValue(0);
    EXPECT_EQ(w.Enazwisko->Text(), QStringLiteral("Żak"));
    EXPECT_EQ(w.Amount("E1_1")->Value(), Income());
    EXPECT_EQ(w.Amount("E1_4")->Value(), 2400);
    EXPECT_EQ(w.Amount("ERazemSSpol")->Value(), 3600);
    EXPECT_NEAR(w.Amount("EUlgaPod")->Value(), relief, 1e-6);
    EXPECT_EQ(w.Amount("EH1_PodstPod")->Value(), RoundToStep(true, Income() - 3600, 1));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  }));
  prompts->Verify();
  std::optional<Record> row = Stored("P1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Str("IndeksOsob"), "P1");
  EXPECT_EQ(row->Str("Rok"), "2006");
  EXPECT_EQ(row->Str("KosztyUzyskE"), "1");
  EXPECT_EQ(row->Real("F1_1"), Income());
  EXPECT_EQ(row->Real("F1SSpol"), 3600);
  EXPECT_EQ(row->Real("RazemZdrow"), 3000);
  EXPECT_NEAR(row->Real("UlgaPod"), relief, 1e-6);
  EXPECT_GT(row->Real("H3_Nadplata") + row->Real("H3_DoZaplaty"), 0);

  // Cancel shows the stored row; No to the change keeps it.
  for (bool change : {false, true}) {
    prompts->Expect("Deklaracja dla tej osoby była już tworzona- zostanie odczytana");
    prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Cancel);
    prompts->ExpectYes("Czy zapisać pit40 ");
    prompts->Expect("Pit40 dla tego indeksu już istnieje czy zmienić dane ",
                    change ? PromptAnswer::Yes : PromptAnswer::No);
    Make<TEDanePit40w16>("P1", [&](TEDanePit40w16& w) {
      params->Edrukstron->SetValue(0);
      EXPECT_EQ(w.Amount("E1_1")->Value(), Income());
      w.Amount("EG_SwiadPobrane")->SetValue(100);
      w.findChild<QLineEdit*>(QStringLiteral("EH2_RodzInneOdlOdP"))->setText(QString(80, QChar(u'ą')));
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    prompts->Verify();
    EXPECT_EQ(Stored("P1")->Real("G_SwiadPobrane"), change ? 100 : 0);
  }
  EXPECT_EQ(Stored("P1")->Str("H_RodzInneOdlOdPOd").size(), 72u);
  // OK sums the tax card again; No to saving stores nothing.
  const std::string before = FileBytes(FileSet::Pit40);
  prompts->Expect("Deklaracja dla tej osoby była już tworzona- zostanie odczytana");
  prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
  prompts->ExpectNo("Czy zapisać pit40 ");
  Make<TEDanePit40w16>("P1", [&](TEDanePit40w16& w) {
    params->Edrukstron->SetValue(0);
    EXPECT_EQ(w.Amount("E1_1")->Value(), Income());
    EXPECT_EQ(w.Amount("EG_SwiadPobrane")->Value(), 100);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  prompts->Verify();
  EXPECT_EQ(FileBytes(FileSet::Pit40), before);
}

// Another copy of the program stores the person's declaration while the
// window shows it: the clerk is asked once; Yes replaces it whole with the
// window's, No keeps it whole; nothing is mixed.
TEST_F(Pit40Windows, ADeclarationStoredMeanwhileIsReplacedWholeOnlyOnYes) {
  AddPerson("P1", "Żak");
  prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
  prompts->ExpectYes("Czy zapisać pit40 ");
  Make<TEDanePit40w16>("P1", [&](TEDanePit40w16& w) {
    params->Edrukstron->SetValue(0);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  prompts->Verify();
  RecordStation other;
  const std::int32_t recno = RecordStation::RecnoOf(FileSet::Pit40, FitStr("P1", 14));
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    other.Set(FileSet::Pit40, recno, "G_SwiadPobrane", 0.0);
    prompts->Expect("Deklaracja dla tej osoby była już tworzona- zostanie odczytana");
    prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Cancel);
    prompts->ExpectYes("Czy zapisać pit40 ");
    prompts->ExpectYes("Pit40 dla tego indeksu już istnieje czy zmienić dane ");
    prompts->Expect(
        "Inne stanowisko zapisało w międzyczasie inną deklarację PIT40 tej osoby. Zastąpić ją deklaracją z tego okna?",
        yes ? PromptAnswer::Yes : PromptAnswer::No);
    Make<TEDanePit40w16>("P1", [&](TEDanePit40w16& w) {
      params->Edrukstron->SetValue(0);
      other.Set(FileSet::Pit40, recno, "G_SwiadPobrane", 70.0);
      w.findChild<QLineEdit*>(QStringLiteral("EH2_RodzInneOdlOdP"))->setText(yes ? "tak" : "nie");
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    prompts->Verify();
    const std::optional<Record> row = Stored("P1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Real("G_SwiadPobrane"), yes ? 0 : 70);
    // No keeps the "tak" that Yes stored, not the window's "nie".
    EXPECT_EQ(row->Str("H_RodzInneOdlOdPOd"), "tak");
  }
}

// Each person's own row; a person without a personnel record opens no
// window and leaves nothing for the next.
TEST_F(Pit40Windows, PersonsInARow) {
  AddPerson("P1", "Żak");
  AddPerson("P2", "Nowak");
  for (const char* p : {"P1", "P2"}) {
    prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
    prompts->ExpectYes("Czy zapisać pit40 ");
    Make<TEDanePit40w16>(p, [&](TEDanePit40w16& w) {
      params->Edrukstron->SetValue(0);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
  }
  prompts->Verify();
  ASSERT_TRUE(Stored("P1") && Stored("P2"));
  prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
  prompts->Expect("Brak danych osobowych pracownika");
  // No window opens (it would block the click).
  Make<TEDanePit40w16>("NIKT", [](TEDanePit40w16&) {}, false);
  EXPECT_FALSE(params->isVisible());
  prompts->Verify();
  // Version 15 after it: the next person's names, the question asked.
  prompts->Expect("Deklaracja dla tej osoby była już tworzona- zostanie odczytana");
  prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
  Version(true);
  EXPECT_TRUE(Make<TEDanePit40>("P2", [&](TEDanePit40& w) {
    EXPECT_EQ(w.Enazwisko->Text(), QStringLiteral("Nowak"));
    w.reject();
  }));
  prompts->Verify();
}

// Another year is refused naming the fiscal year; a fiscal year without
// tax parameters is refused naming it.
TEST_F(Pit40Windows, Refusals) {
  prompts->Expect("Podaj rok 2006, rok danych programu.");
  RunModal(*params, [&] {
    params->EPrzychodRok->SetText(QStringLiteral("2005"));
    QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(params->isVisible());
  });
  prompts->Verify();
  Data.YearSuffix = "09";
  prompts->Expect("Brak parametrów podatkowych na rok 2009");
  RunModal(*params, [&] {
    QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(params->isVisible());
  });
  prompts->Verify();
  Data.YearSuffix = "06";
}

// The clerk's keyboard in the data window: typing into the field that has
// the focus, and Tab.
struct Clerk {
  TEDanePit40Form& w;

  QWidget* Here() const { return w.focusWidget(); }
  QString HereName() const { return Here() ? Here()->objectName() : QString(); }
  void Types(const char* text) const { QTest::keyClicks(Here(), QString::fromLatin1(text)); }
  void Tab() const { QTest::keyClick(Here(), Qt::Key_Tab); }
  // Tabs on, through the fields between, to the named field.
  void TabTo(const char* name) const {
    for (int i = 0; i < 80 && HereName() != QLatin1String(name); ++i) Tab();
    ASSERT_EQ(HereName(), QLatin1String(name));
  }
  double Shown(const char* name) const { return w.Amount(name)->Value(); }
};

// The clerk fills the form of a person without entries field by field, in
// both versions, and sees the amounts follow as the window binds them: a
// change in section F recomputes everything while he types; section G and
// the relief count from entering the tax base on; the tax, the tax due and
// what is to pay or overpaid follow as he tabs through sections H.1-H.3.
//
// Worked out by hand on the 2006 scale both versions use (19 % to 37,024,
// 30 % to 74,048, 40 % above; the law's yearly relief 530.08; the computed tax
// is progressive): base B taxes 0.19 x 37,024 = 7,034.56 plus 0.30 x
// (B - 37,024), less the relief. The tax due, to pay and overpaid are in
// whole złoty.
TEST_F(Pit40Windows, FieldsRecomputeAsTheClerkTabs) {
  ASSERT_EQ(year.TaxScaleRate1(), 19);
  ASSERT_EQ(year.TaxScaleRate2(), 30);
  ASSERT_EQ(year.TaxScaleRate3(), 40);
  ASSERT_EQ(year.TaxScaleLimit1(), 37024);
  ASSERT_EQ(year.TaxScaleLimit2(), 74048);
  ASSERT_NEAR(year.MonthlyTaxRelief(), 44.17, 1e-9);
  AddPersonnel("P6", "Kos");
  for (bool v15 : {false, true}) {
    SCOPED_TRACE(v15 ? "version 15" : "version 16");
    Version(v15);
    prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
    if (v15) prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
    EXPECT_TRUE(Make<TEDanePit40Form>("P6", [&](TEDanePit40Form& w) {
      const Clerk clerk{w};
      EXPECT_NEAR(clerk.Shown("EUlgaPod"), 530.08, 1e-9);
      EXPECT_EQ(clerk.Shown("EH1_ObliczonyPod"), 0);  // the relief exceeds a tax of 0

      // While he types the income: base 50,000, tax 7,034.56 + 3,892.80 -
      // 530.08 = 10,397.28, due and to pay 10,397; the typed text stays.
      w.Amount("E1_1")->setFocus(Qt::TabFocusReason);
      clerk.Types("50000");
      EXPECT_EQ(w.Amount("E1_1")->text(), QStringLiteral("50000"));
      EXPECT_EQ(clerk.Shown("E1_3"), 50000);
      EXPECT_EQ(clerk.Shown("ERazem_3"), 50000);
      EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 50000);
      EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 10397.28, 1e-9);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 10397);
      EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 10397);
      // Costs 2,000: base 48,000, tax 7,034.56 + 3,292.80 - 530.08 = 9,797.28.
      clerk.Tab();
      ASSERT_EQ(clerk.HereName(), QStringLiteral("E1_2"));
      clerk.Types("2000");
      EXPECT_EQ(clerk.Shown("E1_3"), 48000);
      EXPECT_EQ(clerk.Shown("ERazem_2"), 2000);
      EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 9797.28, 1e-9);
      EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 9797);
      // Social contributions 6,855: deducted in G, base 41,145, tax
      // 7,034.56 + 1,236.30 - 530.08 = 7,740.78, due 7,741.
      clerk.Tab();
      ASSERT_EQ(clerk.HereName(), QStringLiteral("E1Sspol"));
      clerk.Types("6855");
      EXPECT_EQ(clerk.Shown("ERazemSSpol"), 6855);
      EXPECT_EQ(clerk.Shown("EG_SSpol"), 6855);
      EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 41145);
      EXPECT_NEAR(clerk.Shown("EH1_Podatek"), 7740.78, 1e-9);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 7741);
      // Income after costs typed is no change that recomputes; a click on
      // the field puts income less costs back.
      clerk.Tab();
      ASSERT_EQ(clerk.HereName(), QStringLiteral("E1_3"));
      clerk.Types("1");
      EXPECT_EQ(clerk.Shown("E1_3"), 1);
      EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 41145);
      QTest::mouseClick(w.Amount("E1_3"), Qt::LeftButton);
      EXPECT_EQ(clerk.Shown("E1_3"), 48000);
      // Health 3,500, all deductible: due 7,740.78 - 3,500 = 4,240.78 -> 4,241.
      clerk.Tab();
      ASSERT_EQ(clerk.HereName(), QStringLiteral("E1SZdrow"));
      clerk.Types("3500");
      EXPECT_EQ(clerk.Shown("EH2_SZdrow"), 3500);
      EXPECT_EQ(clerk.Shown("EH2_SZdrowOdl"), 3500);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 4241);
      // Advances 4,000: 241 to pay.
      clerk.Tab();
      ASSERT_EQ(clerk.HereName(), QStringLiteral("E1_4"));
      clerk.Types("4000");
      EXPECT_EQ(clerk.Shown("ERazem_4"), 4000);
      EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 241);
      EXPECT_EQ(clerk.Shown("EH3_Nadplata"), 0);

      // Section G: typing recomputes nothing; entering the base takes
      // 48,000 - 6,855 - 1,000 - 145 = 40,000, the tax still the last one.
      clerk.TabTo("EG_SwiadPobrane");
      clerk.Types("1000");
      clerk.TabTo("EG_InneOdlOdDoch");
      clerk.Types("145");
      clerk.Tab();
      EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 41145);
      clerk.TabTo("EH1_PodstPod");
      EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 40000);
      EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 7740.78, 1e-9);
      // Leaving it: 7,034.56 + 892.80 - 530.08 = 7,397.28.
      clerk.Tab();
      ASSERT_EQ(clerk.HereName(), QStringLiteral("EUlgaPod"));
      EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 7397.28, 1e-9);
      // A relief of 600: 7,034.56 + 892.80 - 600 = 7,327.36 once left.
      clerk.Types("600");
      EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 7397.28, 1e-9);
      clerk.Tab();
      ASSERT_EQ(clerk.HereName(), QStringLiteral("EH1_ObliczonyPod"));
      EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 7327.36, 1e-9);
      // Additions of 100: the tax 7,427.36; the tax due is H.3's, still
      // from the tax before.
      clerk.TabTo("EH1_DoliczeniaDoPod");
      clerk.Types("100");
      clerk.Tab();
      ASSERT_EQ(clerk.HereName(), QStringLiteral("EH1_Podatek"));
      EXPECT_NEAR(clerk.Shown("EH1_Podatek"), 7427.36, 1e-9);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 4241);

      // Section H.2: 3,000 of the health deductible. Leaving it, the tax
      // due, to pay and overpaid follow together: 7,427.36 - 3,000 =
      // 4,427.36 -> 4,427, to pay 427.
      clerk.TabTo("EH2_SZdrowOdl");
      clerk.Types("3000");
      clerk.Tab();
      EXPECT_EQ(clerk.Shown("EH2_SZdrowOdl"), 3000);
      EXPECT_EQ(clerk.Shown("EH2_SZdrow"), 3500);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 4427);
      EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 427);
      // Version 15's relief for children, 200: 4,227.36 -> 4,227, 227 to pay.
      if (v15) {
        ASSERT_EQ(clerk.HereName(), QStringLiteral("EH2_UlgaNaDzieci"));
        clerk.Types("200");
        clerk.Tab();
        EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 4227);
        EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 227);
      }
      // Other deductions of 500: due 3,927 (3,727 with the children's
      // relief), nothing to pay, 73 (273) overpaid.
      ASSERT_EQ(clerk.HereName(), QStringLiteral("EH2_InneOdlOdPod"));
      clerk.Types("500");
      clerk.Tab();
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), v15 ? 3727 : 3927);
      EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 0);
      EXPECT_EQ(clerk.Shown("EH3_Nadplata"), v15 ? 273 : 73);
      for (const char* h3 : {"EH3_PodNalezny", "EH3_DoZaplaty", "EH3_Nadplata"}) {
        clerk.TabTo(h3);
        EXPECT_EQ(clerk.Shown("EH3_Nadplata"), v15 ? 273 : 73);
      }

      // A later change of the advances, to 4,100, puts the whole health
      // contribution back: 7,427.36 - 3,500 - 500 = 3,427.36 -> 3,427
      // (3,227 less the children's relief), overpaid 673 (873).
      w.Amount("E1_4")->setFocus(Qt::TabFocusReason);
      clerk.Types("4100");
      EXPECT_EQ(clerk.Shown("EH2_SZdrowOdl"), 3500);
      EXPECT_NEAR(clerk.Shown("EUlgaPod"), 600, 1e-9);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), v15 ? 3227 : 3427);
      EXPECT_EQ(clerk.Shown("EH3_Nadplata"), v15 ? 873 : 673);
      w.reject();
    }));
    prompts->Verify();
  }
}

std::string InBox(const std::vector<PdfWord>& words, int n) {
  const std::string number = std::to_string(n) + ".";
  const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == number; });
  if (at == words.end()) return "(no box " + number + ")";
  // The nearest below the number: the next box's number may lie within reach.
  const PdfWord* below = nullptr;
  for (const PdfWord& w : words)
    if (w.y_min > at->y_max && w.y_min < at->y_max + 6 && w.x_min > at->x_min - 1 && w.x_max < at->x_min + 40 &&
        (!below || w.y_min < below->y_min))
      below = &w;
  return below ? LineText(words, *below, at->x_min - 1, at->x_min + 40) : std::string();
}

// Both versions, two copies: the amounts, the cost box, the version label,
// the person's cells; a missing PESEL warned once per copy.
TEST_F(Pit40Windows, PagesToPdf) {
  AddPerson("P3", "Wójcik", "");
  for (bool v15 : {true, false}) {
    SCOPED_TRACE(v15);
    const QString pdf = v15 ? "pit40_v15.pdf" : "pit40_v16.pdf";
    PdfDialogs dialogs(pdf);
    Version(v15);
    prompts->Expect(v15 ? "Deklaracja dla tej osoby nie była jeszcze tworzona"
                        : "Deklaracja dla tej osoby nie była jeszcze tworzona");
    if (v15) prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
    if (!v15) prompts->ExpectNo("Czy zapisać pit40 ");
    prompts->Expect("Brak Pesel pracownika ").Expect("Brak Pesel pracownika ");
    Make<TEDanePit40Form>("P3", [&](TEDanePit40Form& w) {
      params->Edrukstron->SetValue(2);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    prompts->Verify();
    ASSERT_EQ(PdfPageCount(pdf.toStdString()), 6);
    std::vector<PdfWord> p1, p2;
    for (const PdfWord& w : PdfWords(pdf.toStdString())) {
      if (w.page == 1) p1.push_back(w);
      if (w.page == 2) p2.push_back(w);
    }
    // Income(), as the window shows it: blanks between thousands, a
    // decimal comma; no amount of pages 2 and 3 with a decimal point.
    EXPECT_EQ(InBox(p2, 40), "47 400,00");
    for (int page : {2, 3}) {
      const std::string text = PdfText(pdf.toStdString(), page);
      EXPECT_FALSE(std::regex_search(text, std::regex(R"(\d\.\d)"))) << text;
    }
    int crosses = 0;
    for (const PdfWord& w : p2) crosses += w.text == "X";
    EXPECT_EQ(crosses, 1);  // cost code 1
    const std::string t1 = PdfText(pdf.toStdString(), 1);
    EXPECT_NE(t1.find(v15 ? "15" : "16"), std::string::npos);
    // The footer's version reads as one word with its form.
    bool footer = false;
    for (const PdfWord& w : p1) footer |= w.y_min > 285 && w.text == (v15 ? "PIT-40(15)" : "PIT-40(16)");
    EXPECT_TRUE(footer);
    EXPECT_NE(t1.find("Wójcik"), std::string::npos);
    std::vector<PdfWord> cells;
    for (const PdfWord& w : p1)
      if (w.text.size() == 1 && w.y_min > 130 && w.y_min < 165) cells.push_back(w);
    std::sort(cells.begin(), cells.end(), [](const PdfWord& a, const PdfWord& b) {
      return std::abs(a.y_min - b.y_min) > 2 ? a.y_min < b.y_min : a.x_min < b.x_min;
    });
    std::string nip;
    for (const PdfWord& w : cells) nip += w.text;
    EXPECT_NE(nip.find("1234563218"), std::string::npos) << nip;
    EXPECT_NE(nip.find("15071985"), std::string::npos) << nip;
  }
}

TEST_F(Pit40Windows, Screenshots) {
  AddPerson("P4", "Kowalczyk");
  RunModal(*params, [&] { Screenshot(params, QStringLiteral("parametry_pit40")); });
  for (bool v15 : {true, false}) {
    Version(v15);
    prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
    if (v15) prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
    if (!v15) prompts->ExpectNo("Czy zapisać pit40 ");
    params->EpodgladPit->setChecked(true);
    Make<TEDanePit40Form>("P4", [&](TEDanePit40Form& w) {
      Screenshot(&w, v15 ? QStringLiteral("e_dane_pit40") : QStringLiteral("e_dane_pit40w16"));
      OnNextModal<PreviewForm>([&](PreviewForm& preview) {
        EXPECT_EQ(preview.PageCount(), 3);
        preview.resize(900, 1200);
        preview.SetZoom(0.9);
        for (int i = 0; i < 3; ++i) {
          preview.ShowPage(i);
          Screenshot(&preview, QStringLiteral("pit40_v%1_page%2").arg(v15 ? 15 : 16).arg(i + 1));
        }
        preview.reject();
      });
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
  }
}

// A count of 0 previews each page once and prints nothing, in both
// versions.
TEST_F(Pit40Windows, CountOfZero) {
  AddPerson("P5", "Lis");
  for (bool v15 : {true, false})
    for (bool preview : {true, false}) {
      SCOPED_TRACE(::testing::Message() << v15 << preview);
      Version(v15);
      prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
      if (v15) prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
      if (!v15) prompts->ExpectNo("Czy zapisać pit40 ");
      PdfDialogs dialogs("pit40_zero.pdf");
      int previews = 0;
      Make<TEDanePit40Form>("P5", [&](TEDanePit40Form& w) {
        params->Edrukstron->SetValue(0);
        params->EpodgladPit->setChecked(preview);
        params->EWydrukPit->setChecked(!preview);
        if (preview)
          OnNextModal<PreviewForm>([&](PreviewForm& p) {
            ++previews;
            EXPECT_EQ(p.PageCount(), 3);
          });
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
      });
      prompts->Verify();
      EXPECT_EQ(previews, preview ? 1 : 0);
      EXPECT_EQ(dialogs.printer_asks, 0);
    }
}

// The figures a full recomputation sets, with their boxes on the pages:
// page, number in version 15, number in version 16.
struct ComputedFigure {
  const char* control;
  int page, v15, v16;
};
constexpr ComputedFigure kComputed[] = {
    {"E1_3", 2, 42, 42},           {"ERazem_3", 2, 69, 69},      {"EG_SSpol", 2, 71, 71},
    {"EH1_PodstPod", 2, 74, 75},   {"EH1_ObliczonyPod", 2, 75, 76}, {"EH1_Podatek", 2, 77, 78},
    {"EH2_SZdrow", 3, 78, 79},     {"EH2_SZdrowOdl", 3, 79, 81}, {"EH3_PodNalezny", 3, 82, 83},
    {"EH3_DoZaplaty", 3, 83, 84},  {"EH3_Nadplata", 3, 84, 85},
};
constexpr std::size_t kFigures = std::size(kComputed);

// An amount as the pages print it ("8 537,28"), as a number.
double Printed(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c == ',' ? '.' : c;
  return std::stod(digits);
}

// "Twórz" computes the window once more before it stores and prints, but
// keeps a figure the clerk typed, since the last full recomputation, into a
// field that the computation sets; the steps after it count with his
// figure. Each such field in turn is typed and "Twórz" clicked at once;
// the pages print what the window then shows.
//
// The person of AddPerson in 2006, worked out by hand: income 47,400, no
// costs, social 3,600, health 3,000, advances 2,400; base 47,400 - 3,600 =
// 43,800; tax 7,034.56 + 6,776 x 30 % = 2,032.80: 9,067.36 - 530.08 =
// 8,537.28; due 8,537.28 - 3,000 = 5,537.28 -> 5,537; to pay 5,537 - 2,400
// = 3,137.
class Pit40TypedFigures : public Pit40Windows {
 protected:
  void ExpectPrinted(bool v15) {
    struct Case {
      const char* control;
      const char* typed;
      // In the order of kComputed: income after costs, its total, section
      // G's social contributions, base, computed tax, tax, health and its
      // deductible part, due, to pay, overpaid.
      std::array<const char*, kFigures> printed;
    };
    const Case cases[] = {
        // Base 40,000 - 3,600 = 36,400; tax 6,916.00 - 530.08 = 6,385.92;
        // due 3,385.92 -> 3,386; to pay 986.
        {"E1_3", "40000",
         {"40 000,00", "40 000,00", "3 600,00", "36 400,00", "6 385,92", "6 385,92", "3 000,00", "3 000,00",
          "3 386,00", "986,00", "0,00"}},
        // Base 42,400; tax 7,034.56 + 5,376 x 30 % = 1,612.80: 8,647.36 -
        // 530.08 = 8,117.28; due 5,117.28 -> 5,117; to pay 2,717.
        {"EG_SSpol", "5000",
         {"47 400,00", "47 400,00", "5 000,00", "42 400,00", "8 117,28", "8 117,28", "3 000,00", "3 000,00",
          "5 117,00", "2 717,00", "0,00"}},
        // Tax 7,034.56 + 2,976 x 30 % = 892.80: 7,927.36 - 530.08 =
        // 7,397.28; due 4,397.28 -> 4,397; to pay 1,997.
        {"EH1_PodstPod", "40000",
         {"47 400,00", "47 400,00", "3 600,00", "40 000,00", "7 397,28", "7 397,28", "3 000,00", "3 000,00",
          "4 397,00", "1 997,00", "0,00"}},
        // Due 8,000 - 3,000 = 5,000; to pay 2,600.
        {"EH1_ObliczonyPod", "8000",
         {"47 400,00", "47 400,00", "3 600,00", "43 800,00", "8 000,00", "8 000,00", "3 000,00", "3 000,00",
          "5 000,00", "2 600,00", "0,00"}},
        // Due 9,000 - 3,000 = 6,000; to pay 3,600.
        {"EH1_Podatek", "9000",
         {"47 400,00", "47 400,00", "3 600,00", "43 800,00", "8 537,28", "9 000,00", "3 000,00", "3 000,00",
          "6 000,00", "3 600,00", "0,00"}},
        // All of the 2,000 deductible: due 6,537.28 -> 6,537; to pay 4,137.
        {"EH2_SZdrow", "2000",
         {"47 400,00", "47 400,00", "3 600,00", "43 800,00", "8 537,28", "8 537,28", "2 000,00", "2 000,00",
          "6 537,00", "4 137,00", "0,00"}},
        // Due 8,537.28 - 1,000 = 7,537.28 -> 7,537; to pay 5,137.
        {"EH2_SZdrowOdl", "1000",
         {"47 400,00", "47 400,00", "3 600,00", "43 800,00", "8 537,28", "8 537,28", "3 000,00", "1 000,00",
          "7 537,00", "5 137,00", "0,00"}},
        // To pay 5,000 - 2,400 = 2,600.
        {"EH3_PodNalezny", "5000",
         {"47 400,00", "47 400,00", "3 600,00", "43 800,00", "8 537,28", "8 537,28", "3 000,00", "3 000,00",
          "5 000,00", "2 600,00", "0,00"}},
        {"EH3_DoZaplaty", "3000",
         {"47 400,00", "47 400,00", "3 600,00", "43 800,00", "8 537,28", "8 537,28", "3 000,00", "3 000,00",
          "5 537,00", "3 000,00", "0,00"}},
        {"EH3_Nadplata", "100",
         {"47 400,00", "47 400,00", "3 600,00", "43 800,00", "8 537,28", "8 537,28", "3 000,00", "3 000,00",
          "5 537,00", "3 137,00", "100,00"}},
    };
    AddPerson("P7", "Nowicka");
    Version(v15);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.control);
      const QString pdf = QStringLiteral("typed_%1.pdf").arg(QLatin1String(c.control));
      PdfDialogs dialogs(pdf);
      prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
      if (v15)
        prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
      else
        prompts->ExpectNo("Czy zapisać pit40 ");
      std::array<double, kFigures> shown{};
      EXPECT_TRUE(Make<TEDanePit40Form>("P7", [&](TEDanePit40Form& w) {
        params->EWydrukPit->setChecked(true);
        params->Edrukstron->SetValue(1);
        const Clerk clerk{w};
        w.Amount(c.control)->setFocus(Qt::TabFocusReason);
        clerk.Types(c.typed);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        for (std::size_t i = 0; i < kFigures; ++i) shown[i] = clerk.Shown(kComputed[i].control);
      }));
      prompts->Verify();
      ASSERT_EQ(PdfPageCount(pdf.toStdString()), 3);
      const std::vector<PdfWord> words = PdfWords(pdf.toStdString());
      for (std::size_t i = 0; i < kFigures; ++i) {
        const ComputedFigure& f = kComputed[i];
        SCOPED_TRACE(f.control);
        std::vector<PdfWord> page;
        std::copy_if(words.begin(), words.end(), std::back_inserter(page),
                     [&](const PdfWord& w) { return w.page == f.page; });
        EXPECT_EQ(InBox(page, v15 ? f.v15 : f.v16), c.printed[i]);
        EXPECT_NEAR(shown[i], Printed(c.printed[i]), 1e-9);
      }
    }
  }
};

TEST_F(Pit40TypedFigures, Version15PrintsWhatTheClerkTyped) { ExpectPrinted(true); }
TEST_F(Pit40TypedFigures, Version16PrintsWhatTheClerkTyped) { ExpectPrinted(false); }

// A deductible health contribution typed and saved with the declaration
// was the clerk's: when the stored row is shown again, in either window,
// it stays with the tax due computed from it; a change in section F puts
// the whole contribution back, as ever. The person of AddPerson: tax
// 8,537.28, health 3,000, advances 2,400.
TEST_F(Pit40Windows, AStoredTypedHealthDeductionStaysWhenShown) {
  AddPerson("P8", "Kania");
  prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
  prompts->ExpectYes("Czy zapisać pit40 ");
  Make<TEDanePit40w16>("P8", [&](TEDanePit40w16& w) {
    params->Edrukstron->SetValue(0);
    const Clerk clerk{w};
    w.Amount("EH2_SZdrowOdl")->setFocus(Qt::TabFocusReason);
    clerk.Types("1000");
    clerk.Tab();
    // 8,537.28 - 1,000 = 7,537.28 -> 7,537; to pay 5,137.
    EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 7537);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  prompts->Verify();
  const std::optional<Record> row = Stored("P8");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Real("H2_Skzdrow"), 3000);
  EXPECT_EQ(row->Real("H2_SkzdrowOdl"), 1000);
  EXPECT_EQ(row->Real("H3_PodatekNalezny"), 7537);
  EXPECT_EQ(row->Real("H3_DoZaplaty"), 5137);
  for (bool v15 : {false, true}) {
    SCOPED_TRACE(v15 ? "version 15" : "version 16");
    Version(v15);
    prompts->Expect("Deklaracja dla tej osoby była już tworzona- zostanie odczytana");
    prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Cancel);
    EXPECT_TRUE(Make<TEDanePit40Form>("P8", [&](TEDanePit40Form& w) {
      const Clerk clerk{w};
      EXPECT_EQ(clerk.Shown("EH2_SZdrow"), 3000);
      EXPECT_EQ(clerk.Shown("EH2_SZdrowOdl"), 1000);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 7537);
      EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 5137);
      // Advances of 2,500: the whole 3,000 deducted, due 5,537, to pay 3,037.
      w.Amount("E1_4")->setFocus(Qt::TabFocusReason);
      clerk.Types("2500");
      EXPECT_EQ(clerk.Shown("EH2_SZdrowOdl"), 3000);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 5537);
      EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 3037);
      w.reject();
    }));
    prompts->Verify();
  }
}

// The figures of a declaration as the window shows them and the table
// stores them.
constexpr std::pair<const char*, const char*> kShownFigures[] = {
    {"E1_1", "F1_1"},
    {"E1_3", "F1_3"},
    {"E1_4", "F1_4"},
    {"ERazem_3", "Razem3"},
    {"EG_SSpol", "G_SkSpol"},
    {"EH1_PodstPod", "H1_PodstPod"},
    {"EUlgaPod", "UlgaPod"},
    {"EH1_ObliczonyPod", "H1_ObliczPodatek"},
    {"EH1_Podatek", "H1_Podatek"},
    {"EH2_SZdrow", "H2_Skzdrow"},
    {"EH2_SZdrowOdl", "H2_SkzdrowOdl"},
    {"EH3_PodNalezny", "H3_PodatekNalezny"},
    {"EH3_DoZaplaty", "H3_DoZaplaty"},
    {"EH3_Nadplata", "H3_Nadplata"},
};

void ExpectSameAmounts(const Record& a, const Record& b) {
  for (const LayoutField& f : layouts::Pit40.Fields())
    if (f.type == SchemaType::Real) {
      EXPECT_NEAR(a.Real(f.name), b.Real(f.name), 1e-6) << f.name;
    }
}

// The clerk types the tax base of the person of AddPerson and tabs on;
// entering the relief keeps his base, and the tax follows from it. Computed
// base 47,400 - 3,600 = 43,800; typed 40,000: tax 7,034.56 + 2,976 x 30 %
// = 892.80: 7,927.36 - 530.08 = 7,397.28 (with no relief 7,927.36).
void TypeTheBase(const Clerk& clerk, const char* relief = nullptr) {
  EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 43800);
  clerk.w.Amount("EH1_PodstPod")->setFocus(Qt::TabFocusReason);
  clerk.Types("40000");
  clerk.Tab();
  ASSERT_EQ(clerk.HereName(), QStringLiteral("EUlgaPod"));
  EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 40000);
  EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 7397.28, 1e-9);
  if (!relief) return;
  clerk.Types(relief);
  clerk.Tab();
  EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 40000);
}

class Pit40Stored : public Pit40Windows {
 protected:
  // A new person's version-16 declaration saved with the base typed (and
  // the relief, when given); the stored row.
  std::optional<Record> SavedWithTypedBase(const char* index, const char* surname, const char* relief = nullptr) {
    AddPerson(index, surname);
    prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
    prompts->ExpectYes("Czy zapisać pit40 ");
    Make<TEDanePit40w16>(index, [&](TEDanePit40w16& w) {
      params->Edrukstron->SetValue(0);
      TypeTheBase(Clerk{w}, relief);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    prompts->Verify();
    return Stored(index);
  }
};

// A declaration saved with a typed base is shown as it was saved, in
// either window, whether the clerk declines the re-read by "Anuluj" or by
// Enter, its default for a person with a stored row; saving it again
// stores it unchanged. Stored: base 40,000, tax 7,397.28, due 7,397.28 -
// 3,000 = 4,397.28 -> 4,397, to pay 4,397 - 2,400 = 1,997.
TEST_F(Pit40Stored, ADeclarationIsShownAsSaved) {
  const std::optional<Record> saved = SavedWithTypedBase("P10", "Wrona");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Real("H1_PodstPod"), 40000);
  EXPECT_NEAR(saved->Real("H1_ObliczPodatek"), 7397.28, 1e-6);
  EXPECT_NEAR(saved->Real("H1_Podatek"), 7397.28, 1e-6);
  EXPECT_EQ(saved->Real("H3_PodatekNalezny"), 4397);
  EXPECT_EQ(saved->Real("H3_DoZaplaty"), 1997);
  EXPECT_EQ(saved->Real("H3_Nadplata"), 0);

  const char* reread = "czy odczytać ponownie dane z kartotek podatkowych";
  for (const bool v15 : {false, true})
    for (const bool enter : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (v15 ? "version 15" : "version 16") << (enter ? ", Enter" : ", Anuluj"));
      Version(v15);
      prompts->Expect("Deklaracja dla tej osoby była już tworzona- zostanie odczytana");
      if (enter)
        prompts->ExpectEnter(reread);
      else
        prompts->Expect(reread, PromptAnswer::Cancel);
      if (!v15) {
        prompts->ExpectYes("Czy zapisać pit40 ");
        prompts->ExpectYes("Pit40 dla tego indeksu już istnieje czy zmienić dane ");
      }
      EXPECT_TRUE(Make<TEDanePit40Form>("P10", [&](TEDanePit40Form& w) {
        params->Edrukstron->SetValue(0);
        for (const auto& [control, field] : kShownFigures)
          EXPECT_NEAR(w.Amount(control)->Value(), saved->Real(field), 1e-6) << control;
        // Entering the relief and leaving it keep the stored base.
        const Clerk clerk{w};
        w.Amount("EUlgaPod")->setFocus(Qt::TabFocusReason);
        clerk.Tab();
        EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 40000);
        EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 7397.28, 1e-9);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
      }));
      prompts->Verify();
      ExpectSameAmounts(Tax.Pit40PrintRec, *saved);
      ExpectSameAmounts(*Stored("P10"), *saved);
    }

  // Without a stored row Enter still sums the tax card.
  AddPerson("P11", "Sikora");
  Version(true);
  prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
  prompts->ExpectEnter(reread);
  EXPECT_TRUE(Make<TEDanePit40>("P11", [&](TEDanePit40& w) {
    EXPECT_EQ(w.Amount("E1_1")->Value(), Income());
    EXPECT_EQ(w.Amount("EH1_PodstPod")->Value(), 43800);
    w.reject();
  }));
  prompts->Verify();
}

// A stored relief of nothing becomes the year's when the declaration is
// shown, and the tax, the tax due and what is to pay follow from it; the
// clerk's base stays. Saved with the base 40,000 and no relief: tax
// 7,927.36, due 4,927.36 -> 4,927, to pay 2,527; shown with 530.08:
// 7,397.28, 4,397, 1,997.
TEST_F(Pit40Stored, AReliefOfNothingBecomesTheYears) {
  const std::optional<Record> saved = SavedWithTypedBase("P12", "Czajka", "0");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Real("UlgaPod"), 0);
  EXPECT_NEAR(saved->Real("H1_ObliczPodatek"), 7927.36, 1e-6);
  EXPECT_EQ(saved->Real("H3_DoZaplaty"), 2527);
  prompts->Expect("Deklaracja dla tej osoby była już tworzona- zostanie odczytana");
  prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Cancel);
  EXPECT_TRUE(Make<TEDanePit40w16>("P12", [&](TEDanePit40w16& w) {
    const Clerk clerk{w};
    EXPECT_NEAR(clerk.Shown("EUlgaPod"), 530.08, 1e-9);
    EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 40000);
    EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 7397.28, 1e-9);
    EXPECT_NEAR(clerk.Shown("EH1_Podatek"), 7397.28, 1e-9);
    EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 4397);
    EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 1997);
    EXPECT_EQ(clerk.Shown("E1_1"), saved->Real("F1_1"));
    w.reject();
  }));
  prompts->Verify();
}

// A figure the clerk typed stays when another field whose events compute
// it, or its own, is entered and left; only a full recomputation sets it
// again. The person of AddPerson: social 3,600, health 3,000, income after
// costs 47,400, nothing overpaid.
TEST_F(Pit40Windows, ATypedFigureStaysWhenAnotherFieldIsEnteredOrLeft) {
  AddPerson("P13", "Mazur");
  const struct {
    const char* typed;
    int value;
    const char* other;  // entered, then left by Tab
  } cases[] = {
      {"EH1_PodstPod", 40000, "EUlgaPod"},
      {"EG_SSpol", 5000, "EG_SSpol_zagr"},
      {"EH2_SZdrow", 2000, "EH2_SZdrowOdl"},
      {"E1_3", 40000, "E1_2"},
      {"EH3_Nadplata", 100, "EH3_PodNalezny"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
    EXPECT_TRUE(Make<TEDanePit40w16>("P13", [&](TEDanePit40w16& w) {
      const Clerk clerk{w};
      w.Amount(c.typed)->setFocus(Qt::TabFocusReason);
      clerk.Types(std::to_string(c.value).c_str());
      // Its own field entered again from the other: still the clerk's.
      w.Amount(c.other)->setFocus(Qt::TabFocusReason);
      w.Amount(c.typed)->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(clerk.Shown(c.typed), c.value);
      w.Amount(c.other)->setFocus(Qt::TabFocusReason);
      clerk.Tab();
      EXPECT_EQ(clerk.Shown(c.typed), c.value);
      QTest::mouseClick(w.BitPrzelicz, Qt::LeftButton);
      EXPECT_NE(clerk.Shown(c.typed), c.value);
      w.reject();
    }));
    prompts->Verify();
  }
}

// 000001 of the demo data is paid 2,000.00 a month in every year. With the
// year's payroll carried into the tax cards, his PIT-40 takes the law's
// yearly relief. Worked out by hand from the payroll rules:
// 2006: income 12 x 2,000 = 24,000, costs 12 x 102.25 = 1,227, social
//   12 x 374.20 (9.76 + 6.50 + 2.45 % of 2,000) = 4,490.40; base 18,282.60
//   -> 18,283; tax 18,283 x 19 % = 3,473.77 - 530.08 = 2,943.69; health
//   12 x 126.00 (7.75 % of 1,625.80) = 1,512.00; due 1,431.69 -> 1,432;
//   advances 12 x 119 = 1,428: 4 to pay.
// 2008: costs 12 x 111.25 = 1,335, social 12 x 274.20 (9.76 + 1.50 +
//   2.45 %) = 3,290.40; base 19,374.60 -> 19,375; tax 19,375 x 19 % =
//   3,681.25 - 586.85 = 3,094.40; health 12 x 133.75 (7.75 % of 1,725.80) =
//   1,605.00; due 1,489.40 -> 1,489; advances 12 x 124 = 1,488: 1 to pay.
TEST_F(Pit40Windows, TheDemoYearsOf000001TakeTheLawsRelief) {
  const struct {
    const char* suffix;
    bool v15;
    double relief, base, tax, health, due, to_pay;
  } cases[] = {{"06", true, 530.08, 18283, 2943.69, 1512, 1432, 4},
               {"08", false, 586.85, 19375, 3094.40, 1605, 1489, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    ASSERT_NO_FATAL_FAILURE(TransferTheYear(c.suffix));
    Version(c.v15);
    prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
    if (c.v15) prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
    EXPECT_TRUE(Make<TEDanePit40Form>("000001", [&](TEDanePit40Form& w) {
      const Clerk clerk{w};
      EXPECT_NEAR(clerk.Shown("EUlgaPod"), c.relief, 1e-9);
      EXPECT_EQ(clerk.Shown("EH1_PodstPod"), c.base);
      EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), c.tax, 1e-9);
      EXPECT_NEAR(clerk.Shown("EH2_SZdrowOdl"), c.health, 1e-9);
      EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), c.due);
      EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), c.to_pay);
      w.reject();
    }));
    prompts->Verify();
  }
  UseFiscalYear("06", {&DMDidur1->KoPit40});
}

// The demo's persons as the law has them, worked out by hand from their
// payroll cards (tests/fixtures/data_set_test.cpp shows them):
// 000003 in 2007: income 47,283.49 + social 9,678.75 = 56,962.24; costs 12
//   x 108.50 = 1,302; base 56,962.24 - 1,302 - 9,678.75 = 45,981.49 ->
//   45,981; tax 43,405 x 19 % = 8,246.95 + (45,981 - 43,405) x 30 % =
//   772.80: 9,019.75 - 572.54 = 8,447.21 (the 2006 scale, 37,024 / 74,048,
//   gave 9,149.12); health 3,664.48; due 4,782.73 -> 4,783; advances 4,785:
//   2 overpaid. Printed as the window shows them.
// 000009 in 2006 and 000047 in 2008 work away from where they live: their
//   tax cards count the increased costs of one employer, 12 x 127.81 =
//   1,533.72 and 12 x 139.06 = 1,668.72, and the form ticks box 3.
TEST_F(Pit40Windows, TheDemoPersonsAsTheLawHasThem) {
  const struct {
    const char* suffix;
    const char* index;
    bool v15;
    int cost_item;  // of the window's choice: 0 code 1, 1 code 3
    const char* code;
    double costs;
  } cases[] = {{"07", "000003", true, 0, "1", 1302},
               {"06", "000009", true, 1, "3", 1533.72},
               {"08", "000047", false, 1, "3", 1668.72}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_NO_FATAL_FAILURE(TransferTheYear(c.suffix));
    Version(c.v15);
    const QString pdf = QStringLiteral("demo_%1.pdf").arg(QLatin1String(c.index));
    PdfDialogs dialogs(pdf);
    params->EWydrukPit->setChecked(true);
    params->Edrukstron->SetValue(1);
    prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
    if (c.v15)
      prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
    else
      prompts->ExpectNo("Czy zapisać pit40 ");
    EXPECT_TRUE(Make<TEDanePit40Form>(c.index, [&](TEDanePit40Form& w) {
      const Clerk clerk{w};
      EXPECT_EQ(w.CostItem(), c.cost_item);
      EXPECT_NEAR(clerk.Shown("E1_2"), c.costs, 1e-9);
      if (std::string(c.index) == "000003") {
        EXPECT_NEAR(clerk.Shown("E1_1"), 56962.24, 1e-9);
        EXPECT_NEAR(clerk.Shown("EG_SSpol"), 9678.75, 1e-9);
        EXPECT_EQ(clerk.Shown("EH1_PodstPod"), 45981);
        EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), 8447.21, 1e-9);
        EXPECT_NEAR(clerk.Shown("EH2_SZdrowOdl"), 3664.48, 1e-9);
        EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), 4783);
        EXPECT_EQ(clerk.Shown("ERazem_4"), 4785);
        EXPECT_EQ(clerk.Shown("EH3_DoZaplaty"), 0);
        EXPECT_EQ(clerk.Shown("EH3_Nadplata"), 2);
      }
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    }));
    prompts->Verify();
    EXPECT_EQ(Tax.Pit40PrintRec.Str("KosztyUzyskE"), c.code);
    ASSERT_EQ(PdfPageCount(pdf.toStdString()), 3);
    QFile::remove(QStringLiteral(DIDUR_SCREENSHOT_DIR "/") + pdf);
    QFile::copy(pdf, QStringLiteral(DIDUR_SCREENSHOT_DIR "/") + pdf);
    std::vector<PdfWord> p2;
    for (const PdfWord& w : PdfWords(pdf.toStdString()))
      if (w.page == 2) p2.push_back(w);
    // The cross beside the caption of the code, "3. podwyższone ...".
    const auto caption = std::find_if(p2.begin(), p2.end(), [&](const PdfWord& w) {
      return w.text == std::string(c.code) + "." && w.y_min < 40;
    });
    ASSERT_NE(caption, p2.end());
    int crosses = 0;
    for (const PdfWord& w : p2)
      if (w.text == "X") {
        ++crosses;
        EXPECT_NEAR(w.y_mid(), caption->y_mid(), 1);
        EXPECT_NEAR(w.x_max, caption->x_min, 6);
      }
    EXPECT_EQ(crosses, 1);
    if (std::string(c.index) == "000003") {
      EXPECT_EQ(InBox(p2, 40), "56 962,24");
      EXPECT_EQ(InBox(p2, 41), "1 302,00");
      EXPECT_EQ(InBox(p2, 74), "45 981,00");
      EXPECT_EQ(InBox(p2, 75), "8 447,21");
      const std::vector<PdfWord> words = PdfWords(pdf.toStdString());
      std::vector<PdfWord> p3;
      std::copy_if(words.begin(), words.end(), std::back_inserter(p3), [](const PdfWord& w) { return w.page == 3; });
      EXPECT_EQ(InBox(p3, 82), "4 783,00");
      EXPECT_EQ(InBox(p3, 84), "2,00");
    }
  }
  UseFiscalYear("06", {&DMDidur1->KoPit40});
}

// The window computes with the law's yearly relief wherever the year's
// monthly relief is its twelfth, and with 12 x monthly where the year's
// monthly relief is the clerk's own, in both versions. A person whose tax
// due sits near half a złoty, worked out by hand: income 47,400, social
// 3,600, base 43,800, tax before the relief 7,034.56 + 2,032.80 = 9,067.36;
// health 12 x 249.90 = 2,998.80.
TEST_F(Pit40Windows, TheLawsReliefOrTwelveMonthlyReliefs) {
  AddPerson("P9", "Sowa", "85071512345", 249.90);
  const struct {
    double monthly, relief, tax, due;
  } cases[] = {
      // 9,067.36 - 530.08 = 8,537.28; - 2,998.80 = 5,538.48 -> 5,538, where
      // 12 x 44.17 = 530.04 would leave 5,538.52 -> 5,539.
      {44.17, 530.08, 8537.28, 5538},
      // 12 x 44.16 = 529.92: 8,537.44; 5,538.64 -> 5,539.
      {44.16, 529.92, 8537.44, 5539},
  };
  for (const auto& c : cases)
    for (bool v15 : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.monthly << (v15 ? " version 15" : " version 16"));
      SetMonthlyTaxRelief("2006", c.monthly);
      Version(v15);
      prompts->Expect("Deklaracja dla tej osoby nie była jeszcze tworzona");
      if (v15) prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
      EXPECT_TRUE(Make<TEDanePit40Form>("P9", [&](TEDanePit40Form& w) {
        const Clerk clerk{w};
        EXPECT_NEAR(clerk.Shown("EUlgaPod"), c.relief, 1e-9);
        EXPECT_NEAR(clerk.Shown("EH1_ObliczonyPod"), c.tax, 1e-9);
        EXPECT_EQ(clerk.Shown("EH3_PodNalezny"), c.due);
        w.reject();
      }));
      prompts->Verify();
    }
}

}  // namespace
}  // namespace didur::testing
