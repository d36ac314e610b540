// The PIT-4 windows over the builder's data set with monthly entries of
// their own: the month summed, the clerk's boxes kept for the same month
// and cleared for another, a bad month or year blocked; both pages saved as
// PDF from the preview.
#include "tests/tax/tax_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "tax/tax_globals.h"
#include "tax/ui/e_dane_pit4.h"
#include "tax/ui/parametry_pit4.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/pdf_text.h"

namespace didur::testing {
namespace {

class Pit4Windows : public TaxTest {
 protected:
  void SetUp() override {
    TaxTest::SetUp();
    CreateWindows();
    for (bool ok : {OpenSkladKartPod(), OpenDaneCfg(), OpenUrzadSkarb()}) ASSERT_TRUE(ok);
    params = ParametryPIT4();
    ASSERT_TRUE(params);
    params->EnsureBuilt();
    Entry("A", "1", 1000, 100, 0, 0);
    Entry("B", "1", 0, 0, 45, 0);
    Entry("A", "3", 1000, 110, 0, 300);
    Entry("C", "03", 2000, 250, 0, 0);
  }

  static void Entry(const char* index, const char* month, double b, double z, double contract_z, double other) {
    Record e(layouts::SkKaPo);
    e.SetStr("Indeksosob", index);
    e.SetStr("Miesiac", month);
    e.SetReal("StosPracyB", b);
    e.SetReal("StosPracyZ", z);
    e.SetReal("UmZlecB", contract_z ? 500 : 0);
    e.SetReal("UmZlecZ", contract_z);
    e.SetReal("InneB", other);
    e.SetReal("InneZ", other / 10);
    Put(FileSet::SkladKartPod, e);
  }

  // "Twórz" for the period; drive runs in the data window, whose "Twórz"
  // preview is closed (or saved to pdf).
  void Make(const char* period, const std::function<void(TEDanePit4&)>& drive) {
    RunModal(*params, [&] {
      params->EPrzychodPit4->SetText(QString::fromLatin1(period));
      OnNextModal<TEDanePit4>([&](TEDanePit4& w) { drive(w); });
      QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
    });
  }

  void Create(TEDanePit4& w, const QString& pdf = {}) {
    OnNextModal<PreviewForm>([pdf](PreviewForm& preview) {
      EXPECT_EQ(preview.PageCount(), 2);
      SaveAndClosePreview(preview, pdf);
    });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  }

  TParametryPIT4* params = nullptr;
};

// The month of every card in rows 1 and 8 and box 50; the clerk's rows and
// boxes stay for the same month and go for another.
TEST_F(Pit4Windows, MonthsInARow) {
  Make("2006-03", [&](TEDanePit4& w) {
    EXPECT_EQ(w.Box("E1_19")->Value(), 2);
    EXPECT_EQ(w.Box("E1_20")->Value(), 3000);
    EXPECT_EQ(w.Box("E1_21")->Value(), 360);
    EXPECT_EQ(w.Box("E8_40")->Value(), 1);
    EXPECT_EQ(w.Box("E8_42")->Value(), 30);
    EXPECT_EQ(w.Box("ERazem_43")->Value(), 390);
    Type(w.Box("E2_24"), 10);
    EXPECT_EQ(w.Box("ERazem_43")->Value(), 400);
    Type(w.Box("E_44"), 600);  // more returned than due
    EXPECT_EQ(w.Box("E_51")->Value(), 0);
    Type(w.Box("E_44"), 0.4);
    EXPECT_DOUBLE_EQ(w.Box("E_51")->Value(), 399.6);
    EXPECT_EQ(w.Box("E_53")->Value(), 400);
    w.E54_1->setText(QStringLiteral("Korekta błędu"));
    Create(w);
  });
  EXPECT_EQ(Tax.Pit4.Str("Miesiac"), "03");
  EXPECT_EQ(Tax.Pit4.Box(24), 10);
  Make("2006-03", [&](TEDanePit4& w) {
    EXPECT_EQ(w.Box("E2_24")->Value(), 10);
    EXPECT_DOUBLE_EQ(w.Box("E_44")->Value(), 0.4);
    EXPECT_EQ(w.E54_1->text(), QStringLiteral("Korekta błędu"));
    w.reject();
  });
  Make("2006-01", [&](TEDanePit4& w) {
    EXPECT_EQ(w.Box("E2_24")->Value(), 0);
    EXPECT_EQ(w.Box("E_44")->Value(), 0);
    EXPECT_TRUE(w.E54_1->text().isEmpty());
    EXPECT_EQ(w.Box("E1_19")->Value(), 1);
    EXPECT_EQ(w.Box("E_50")->Value(), 45);
    EXPECT_EQ(w.Box("E_51")->Value(), 145);
    w.reject();
  });
}

// A month outside 01..12 or another year blocks "Twórz" and the re-sum.
TEST_F(Pit4Windows, BadPeriodsBlocked) {
  for (const char* bad : {"2006-13", "2006-00", "2005-03"}) {
    SCOPED_TRACE(bad);
    // Leaving the field names a bad month once, "Twórz" again.
    if (std::string(bad).substr(0, 4) == "2005")
      prompts->Expect("Podaj rok 2006, rok danych programu.");
    else
      prompts->Expect("Wstaw poprawny miesiac").Expect("Wstaw poprawny miesiac");
    RunModal(*params, [&] {
      params->EPrzychodPit4->SetText(QString::fromLatin1(bad));
      QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(params->isVisible());
    });
    prompts->Verify();
  }
  Make("2006-03", [&](TEDanePit4& w) {
    prompts->Expect("wstaw poprawny miesiac").Expect("wstaw poprawny miesiac").Expect("wstaw poprawny miesiac");
    w.EDataPrzychod->setFocus();
    w.EDataPrzychod->SetText(QStringLiteral("2006-13"));
    QTest::keyClick(w.EDataPrzychod, Qt::Key_Tab);
    EXPECT_EQ(w.Box("E1_19")->Value(), 2);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    prompts->Verify();
    // A proper month sums again.
    w.EDataPrzychod->SetText(QStringLiteral("2006-01"));
    QTest::keyClick(w.EDataPrzychod, Qt::Key_Tab);
    EXPECT_EQ(w.Box("E1_19")->Value(), 1);
    w.reject();
  });
}

// A click on the period acts as leaving it: another month is summed, a bad
// one named.
TEST_F(Pit4Windows, ClickOnThePeriod) {
  Make("2006-03", [&](TEDanePit4& w) {
    EXPECT_EQ(w.Box("E1_19")->Value(), 2);
    w.EDataPrzychod->SetText(QStringLiteral("2006-01"));
    QTest::mouseClick(w.EDataPrzychod, Qt::LeftButton);
    EXPECT_EQ(w.Box("E1_19")->Value(), 1);
    EXPECT_EQ(w.Box("E_50")->Value(), 45);
    prompts->Expect("wstaw poprawny miesiac");
    w.EDataPrzychod->SetText(QStringLiteral("2006-13"));
    QTest::mouseClick(w.EDataPrzychod, Qt::LeftButton);
    prompts->Verify();
    EXPECT_EQ(w.Box("E1_19")->Value(), 1);
    w.EDataPrzychod->SetText(QStringLiteral("2006-01"));
    w.reject();
  });
}

std::string InBox(const std::vector<PdfWord>& words, int n, double width = 30) {
  const std::string number = std::to_string(n) + ".";
  const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == number; });
  if (at == words.end()) return "(no box " + number + ")";
  for (const PdfWord& w : words)
    if (w.y_min > at->y_max && w.y_min < at->y_max + 6 && w.x_min > at->x_min - 1 && w.x_max < at->x_min + width)
      return LineText(words, w, at->x_min - 1, at->x_min + width);
  return {};
}

// Both pages: rows and boxes in their places, the NIP cells, purpose and
// payer kind, the month, the explanation and the person responsible.
TEST_F(Pit4Windows, PagesToPdf) {
  params->ImiePlatnika->setText(QStringLiteral("Józef"));
  params->NazwiskoPlatnika->setText(QStringLiteral("Ślęzak"));
  params->CelKorekta->setChecked(true);
  params->ELiczTerminWplata->setChecked(true);
  Make("2006-03", [&](TEDanePit4& w) {
    Type(w.Box("E_46"), 123456.78);
    w.E54_1->setText(QStringLiteral("Źle policzone zaliczki"));
    Create(w, QStringLiteral("pit4.pdf"));
  });
  ASSERT_EQ(PdfPageCount("pit4.pdf"), 2);
  std::vector<PdfWord> p1, p2;
  for (const PdfWord& w : PdfWords("pit4.pdf")) (w.page == 1 ? p1 : p2).push_back(w);
  EXPECT_EQ(InBox(p1, 19), "2");
  EXPECT_EQ(InBox(p1, 20), "3 000,00");
  EXPECT_EQ(InBox(p1, 21), "360,00");
  EXPECT_EQ(InBox(p1, 42), "30,00");
  EXPECT_EQ(InBox(p1, 43), "390,00");
  // 51 = 390 + 123 456,78; 52 = 0.3 % of it, 371,54; 53 = the rest to the zloty.
  EXPECT_EQ(InBox(p2, 46), "123 456,78");
  EXPECT_EQ(InBox(p2, 51), "123 846,78");
  EXPECT_EQ(InBox(p2, 52), "371,54");
  EXPECT_EQ(InBox(p2, 53), "123 475,00");
  std::string nip;
  for (const PdfWord& w : p1)
    if (w.text.size() == 1 && w.y_min < 20 && w.x_min < 85) nip += w.text;
  EXPECT_EQ(nip, Records.FirmaRec.As(layouts::DaneCfgPla).Str("PayerNIP").substr(0, 13));
  const std::string t1 = PdfText("pit4.pdf", 1), t2 = PdfText("pit4.pdf", 2);
  int crosses = 0;
  for (const PdfWord& w : p1) crosses += w.text == "X";
  EXPECT_EQ(crosses, 2);
  EXPECT_NE(t1.find("0 3"), std::string::npos);
  EXPECT_NE(t1.find("2 0 0 6"), std::string::npos);
  for (const char* s : {"Źle policzone zaliczki", "Józef", "Ślęzak"}) EXPECT_NE(t2.find(s), std::string::npos) << s;
}

TEST_F(Pit4Windows, ThePreviewShowsBothPagesOfTheForm) {
  bool previewed = false;
  RunModal(*params, [&] { Screenshot(params, QStringLiteral("parametry_pit4")); });
  Make("2006-03", [&](TEDanePit4& w) {
    Screenshot(&w, QStringLiteral("e_dane_pit4"));
    OnNextModal<PreviewForm>([&](PreviewForm& preview) {
      previewed = true;
      // The form's two printed sides.
      EXPECT_EQ(preview.PageCount(), 2);
      preview.resize(900, 1200);
      preview.SetZoom(0.9);
      Screenshot(&preview, QStringLiteral("pit4_page1"));
      preview.ShowPage(1);
      Screenshot(&preview, QStringLiteral("pit4_page2"));
      preview.reject();
    });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  EXPECT_TRUE(previewed);
}

}  // namespace
}  // namespace didur::testing
