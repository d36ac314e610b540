// The PIT-4R windows over the builder's data set with monthly entries of
// their own: new and stored years, the re-read question, saving (new and
// existing year, Yes and No), a changed year, the refusals, the stored
// record; and both versions' four pages saved as PDF from the preview.
#include "tests/tax/tax_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "data/amounts.h"
#include "data/data_module.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "isam/file_names.h"
#include "data/text_utils.h"
#include "platform/codepages.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "tax/tax_globals.h"
#include "tax/ui/e_dane_pit4r.h"
#include "tax/ui/parametry_pit40.h"
#include "tax/ui/parametry_pit4r.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/pdf_text.h"
#include "tests/support/record_station.h"
#include "tests/support/refusing_medium.h"

namespace didur::testing {
namespace {

class Pit4RWindows : public TaxTest {
 protected:
  void SetUp() override {
    TaxTest::SetUp();
    CreateWindows();
    for (bool ok : {OpenSkladKartPod(), OpenDaneCfg(), OpenUrzadSkarb()}) ASSERT_TRUE(ok);
    params = ParametryPIT4R();
    data = EDanePit4R();
    ASSERT_TRUE(params && data);
    // January: one employee, one contract without contributions; March: two
    // employees.
    Entry("A", "1", 1000, 100, 0);
    Entry("B", "1", 0, 0, 45);
    Entry("A", "3", 1000, 110, 0);
    Entry("C", "03", 2000, 250, 0);
  }

  static void Entry(const char* index, const char* month, double b, double z, double contract_z) {
    Record e(layouts::SkKaPo);
    e.SetStr("Indeksosob", index);
    e.SetStr("Miesiac", month);
    e.SetReal("StosPracyB", b);
    e.SetReal("StosPracyZ", z);
    e.SetReal("UmZlecB", contract_z ? 500 : 0);
    e.SetReal("UmZlecZ", contract_z);
    Put(FileSet::SkladKartPod, e);
  }

  // "Twórz PIT4R" for the year with the answer to the re-read question;
  // drive runs in the data window, which is cancelled if it stays open.
  void Open(const char* year, bool stored, bool reread, const std::function<void(TEDanePit4R&)>& drive) {
    prompts->Expect(stored ? "Deklaracja za ten rok była już tworzona- zostanie odczytana"
                           : "Deklaracja za ten rok nie była jeszcze tworzona");
    prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych",
                    reread ? PromptAnswer::Ok : PromptAnswer::Cancel);
    RunModal(*params, [&] {
      params->EPrzychodRokPar->SetText(QString::fromLatin1(year));
      OnNextModal<TEDanePit4R>([&](TEDanePit4R& w) { drive(w); });
      QTest::mouseClick(params->TworzPIT4R, Qt::LeftButton);
    });
    prompts->Verify();
  }

  // "Twórz i zapisz PIT4R" with the answers; the preview is closed, or its
  // pages saved as pdf.
  // changed_answer: to the question whether to replace a declaration that
  // another station stored meanwhile.
  void Save(TEDanePit4R& w, bool save, int exists_answer = -1, const QString& pdf = {}, int changed_answer = -1) {
    if (save)
      prompts->ExpectYes("Czy zapisać pit4R  ");
    else
      prompts->ExpectNo("Czy zapisać pit4R  ");
    if (exists_answer >= 0)
      prompts->Expect("Pit4R dla tego roku  już istnieje czy zmienić dane ",
                      exists_answer ? PromptAnswer::Yes : PromptAnswer::No);
    if (changed_answer >= 0)
      prompts->Expect(
          "Inne stanowisko zapisało w międzyczasie inną deklarację PIT4R za ten rok. Zastąpić ją deklaracją z tego okna?",
          changed_answer ? PromptAnswer::Yes : PromptAnswer::No);
    previews = 0;
    OnNextModal<PreviewForm>([&, pdf](PreviewForm& preview) {
      ++previews;
      pages = preview.PageCount();
      SaveAndClosePreview(preview, pdf);
    });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  }

  static std::optional<Record> Stored(const char* year) {
    Record rec(layouts::Pit4R);
    if (!Find(FileSet::Pit4R, FitStr(year, 4), rec)) return std::nullopt;
    return rec;
  }

  TParametryPIT4R* params = nullptr;
  TEDanePit4R* data = nullptr;
  int previews = 0;
  int pages = 0;
};

// A new year summed and saved; shown again from the table, changed only on
// Yes to the question; summed again on OK to the re-read. The names take
// what the table keeps, 15 and 20 characters, so what is stored is what the
// clerk saw.
TEST_F(Pit4RWindows, NewAndStoredYear) {
  params->EnsureBuilt();
  params->ImiePlatnika->setText(QStringLiteral("Maksymilianusz-Józef"));
  params->NazwiskoPlatnika->setText(QStringLiteral("Brzęczyszczykiewicz-Ślęk"));
  EXPECT_EQ(params->ImiePlatnika->text(), QStringLiteral("Maksymilianusz-"));
  EXPECT_EQ(params->NazwiskoPlatnika->text(), QStringLiteral("Brzęczyszczykiewicz-"));
  Open("2006", false, true, [&](TEDanePit4R& w) {
    EXPECT_EQ(w.EPrzychodRok->Text(), "2006");
    EXPECT_EQ(w.Amount("C1_19")->Value(), 1);
    EXPECT_EQ(w.Amount("C1_25")->Value(), 100);
    EXPECT_EQ(w.Amount("C1_21")->Value(), 2);
    EXPECT_EQ(w.Amount("C1_27")->Value(), 360);
    EXPECT_EQ(w.Amount("C10_129")->Value(), 45);
    EXPECT_EQ(w.Amount("C3_55")->Value(), 100);
    EXPECT_EQ(w.Amount("C11_141")->Value(), 145);
    // Overpayments of January and February reduce those months.
    Type(w.Amount("C7_95n"), 30);
    EXPECT_EQ(w.Amount("C11_141")->Value(), 115);
    EXPECT_EQ(w.Amount("C13_165")->Value(), 115);
    Type(w.Amount("C2_44"), 4);  // any field recomputes when left
    EXPECT_EQ(w.Amount("C3_56")->Value(), 4);
    w.ED_roznice->setText(QStringLiteral("Różnica za styczeń"));
    Save(w, true);
  });
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(pages, 4);
  std::optional<Record> row = Stored("2006");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Str("Imie"), FromQString(params->ImiePlatnika->text()));
  EXPECT_EQ(row->Str("Nazwisko"), FromQString(params->NazwiskoPlatnika->text()));
  EXPECT_EQ(row->Real("C7_95n"), 30);
  EXPECT_EQ(row->Real("C11_141"), 115);
  EXPECT_EQ(row->Real("C1_19"), 1);
  EXPECT_EQ(row->Str("D177_1"), FromQString(QStringLiteral("Różnica za styczeń")));

  // Shown as stored; No to the change keeps the row, the preview follows.
  Open("2006", true, false, [&](TEDanePit4R& w) {
    EXPECT_EQ(w.Amount("C7_95n")->Value(), 30);
    EXPECT_EQ(w.ED_roznice->text(), QStringLiteral("Różnica za styczeń"));
    Type(w.Amount("C2_43"), 5);
    Save(w, true, 0);
  });
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(Stored("2006")->Real("C2_43"), 0);
  const std::string before_no = FileBytes(FileSet::Pit4R);
  Open("2006", true, false, [&](TEDanePit4R& w) {
    Type(w.Amount("C2_43"), 5);
    Save(w, false);
  });
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(FileBytes(FileSet::Pit4R), before_no);
  Open("2006", true, false, [&](TEDanePit4R& w) {
    Type(w.Amount("C2_43"), 5);
    Save(w, true, 1);
  });
  EXPECT_EQ(Stored("2006")->Real("C2_43"), 5);

  // Re-read: the typed rows go, the sums come back, the note stays.
  Open("2006", true, true, [&](TEDanePit4R& w) {
    EXPECT_EQ(w.Amount("C2_43")->Value(), 0);
    EXPECT_EQ(w.Amount("C7_95n")->Value(), 0);
    EXPECT_EQ(w.Amount("C11_141")->Value(), 145);
    EXPECT_EQ(w.ED_roznice->text(), QStringLiteral("Różnica za styczeń"));
    Save(w, true, 1);
  });
  EXPECT_EQ(Stored("2006")->Real("C7_95n"), 0);
}

// Another copy of the program stores the year's declaration while the
// window shows it: the clerk is asked once; Yes replaces it whole with the
// window's, No keeps it whole; nothing is mixed.
TEST_F(Pit4RWindows, ADeclarationStoredMeanwhileIsReplacedWholeOnlyOnYes) {
  Open("2006", false, true, [&](TEDanePit4R& w) { Save(w, true); });
  RecordStation other;
  const std::int32_t recno = RecordStation::RecnoOf(FileSet::Pit4R, "2006");
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    other.Set(FileSet::Pit4R, recno, "C2_43", 0.0);
    Open("2006", true, false, [&](TEDanePit4R& w) {
      other.Set(FileSet::Pit4R, recno, "C2_43", 7.0);
      Type(w.Amount("C2_44"), yes ? 9 : 8);
      Save(w, true, 1, {}, yes ? 1 : 0);
    });
    const std::optional<Record> row = Stored("2006");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Real("C2_43"), yes ? 0 : 7);
    // No keeps the 9 that Yes stored, not the window's 8.
    EXPECT_EQ(row->Real("C2_44"), 9);
  }
}

// A changed year is saved under that year; a stored year other than the
// fiscal one is shown, its re-sum refused; years that are not four digits
// are refused in both windows.
TEST_F(Pit4RWindows, YearsAndRefusals) {
  prompts->Expect("Niepoprawny rok");
  RunModal(*params, [&] {
    params->EPrzychodRokPar->SetText(QStringLiteral("    "));
    QTest::mouseClick(params->TworzPIT4R, Qt::LeftButton);
    EXPECT_TRUE(params->isVisible());
  });
  prompts->Verify();

  Open("2006", false, true, [&](TEDanePit4R& w) {
    w.EPrzychodRok->SetText(QStringLiteral("  "));
    prompts->Expect("Niepoprawny rok");
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    w.EPrzychodRok->SetText(QStringLiteral("2005"));
    Save(w, true);
  });
  EXPECT_FALSE(Stored("2006"));
  ASSERT_TRUE(Stored("2005"));
  EXPECT_EQ(Stored("2005")->Real("C1_25"), 100);

  prompts->Expect("Deklaracja za ten rok była już tworzona- zostanie odczytana");
  prompts->Expect("czy odczytać ponownie dane z kartotek podatkowych", PromptAnswer::Ok);
  prompts->Expect("Podaj rok 2006, rok danych programu.");
  RunModal(*params, [&] {
    params->EPrzychodRokPar->SetText(QStringLiteral("2005"));
    OnNextModal<TEDanePit4R>([&](TEDanePit4R& w) {
      EXPECT_EQ(w.EPrzychodRok->Text(), "2005");
      EXPECT_EQ(w.Amount("C1_25")->Value(), 100);
    });
    QTest::mouseClick(params->TworzPIT4R, Qt::LeftButton);
  });
  prompts->Verify();
}

std::vector<PdfWord> WordsOf(const QString& pdf, int page) {
  std::vector<PdfWord> out;
  for (const PdfWord& w : PdfWords(pdf.toStdString()))
    if (w.page == page) out.push_back(w);
  return out;
}

// The amount printed in the cell of box n on the page.
std::string InBox(const std::vector<PdfWord>& words, int n) {
  const std::string number = std::to_string(n) + ".";
  const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == number; });
  if (at == words.end()) return "(no box " + number + ")";
  for (const PdfWord& w : words)
    if (w.y_min > at->y_max && w.y_min < at->y_max + 6 && w.x_min > at->x_min - 1 && w.x_max < at->x_min + 16)
      return LineText(words, w, at->x_min - 1, at->x_min + 16);
  return {};
}

// Both versions from the preview: row 1, the NIP cells, the purpose and
// payer-kind boxes; version 2's row 7 in boxes 95-106 and its rows 9 and 10
// swapped; the note and the responsible person.
TEST_F(Pit4RWindows, PagesToPdf) {
  params->EnsureBuilt();
  params->ImiePlatnika->setText(QStringLiteral("Józef"));
  params->NazwiskoPlatnika->setText(QStringLiteral("Ślęzak"));
  for (bool v1 : {true, false}) {
    SCOPED_TRACE(v1);
    const QString pdf = v1 ? "pit4r_v1.pdf" : "pit4r_v2.pdf";
    params->Ewer1->setChecked(v1);
    params->EWer2->setChecked(!v1);
    params->CelKorekta->setChecked(true);
    Open("2006", !v1, true, [&](TEDanePit4R& w) {
      Type(w.Amount("C7_95n"), 11);
      Type(w.Amount("C7_96n"), 22);
      Type(w.Amount("C7_95"), 33);
      Type(w.Amount("C9_117"), 77);
      Type(w.Amount("C8_105"), 12345.67);
      w.ED_roznice->setText(QString(70, QChar(u'ż')));
      Save(w, true, v1 ? -1 : 1, pdf);
    });
    ASSERT_EQ(PdfPageCount(pdf.toStdString()), 4);
    const std::vector<PdfWord> p1 = WordsOf(pdf, 1), p2 = WordsOf(pdf, 2), p3 = WordsOf(pdf, 3);
    EXPECT_EQ(InBox(p1, 19), "1");
    EXPECT_EQ(InBox(p1, 25), "100,00");
    EXPECT_EQ(InBox(p1, 21), "2");
    EXPECT_EQ(InBox(p1, 27), "360,00");
    const std::string t1 = PdfText(pdf.toStdString(), 1);
    EXPECT_NE(t1.find(v1 ? "PIT-4R(1)" : "PIT-4R(2)"), std::string::npos);
    std::string nip;
    for (const PdfWord& w : p1)
      if (w.text.size() == 1 && w.y_min < 25 && w.x_min < 85) nip += w.text;
    EXPECT_EQ(nip, Records.FirmaRec.As(layouts::DaneCfgPla).Str("PayerNIP").substr(0, 13));
    int crosses = 0;
    // In the boxes above row 1, whose heads name month X.
    for (const PdfWord& w : p1) crosses += w.text == "X" && w.y_min < 130;
    EXPECT_EQ(crosses, 2);  // correction, payer kind
    if (v1) {
      EXPECT_EQ(InBox(p2, 95), "33,00");  // March
      EXPECT_EQ(InBox(p3, 105), "12 345,67");
      EXPECT_EQ(InBox(p3, 117), "77,00");
      EXPECT_EQ(InBox(p3, 129), "45,00");
    } else {
      EXPECT_EQ(InBox(p2, 95), "11,00");
      EXPECT_EQ(InBox(p2, 96), "22,00");
      EXPECT_EQ(InBox(p2, 97), "33,00");
      EXPECT_EQ(InBox(p3, 107), "12 345,67");
      EXPECT_EQ(InBox(p3, 119), "45,00");
      EXPECT_EQ(InBox(p3, 131), "77,00");
      const std::string t4 = PdfText(pdf.toStdString(), 4);
      EXPECT_NE(t4.find(std::string(140, ' ').replace(0, 140, QString(70, QChar(u'ż')).toStdString())),
                std::string::npos);
      EXPECT_NE(t4.find("Józef"), std::string::npos);
      EXPECT_NE(t4.find("Ślęzak"), std::string::npos);
    }
  }
}

// The windows and a page of each version, for a look.
TEST_F(Pit4RWindows, ThePreviewShowsTheFourPagesOfTheForm) {
  bool previewed = false;
  params->EnsureBuilt();
  RunModal(*params, [&] { Screenshot(params, QStringLiteral("parametry_pit4r")); });
  Open("2006", false, true, [&](TEDanePit4R& w) {
    Screenshot(&w, QStringLiteral("e_dane_pit4r"));
    prompts->ExpectNo("Czy zapisać pit4R  ");
    OnNextModal<PreviewForm>([&](PreviewForm& preview) {
      previewed = true;
      // The form's four printed sides.
      EXPECT_EQ(preview.PageCount(), 4);
      preview.resize(900, 1200);
      preview.SetZoom(0.9);
      for (int i = 0; i < 4; ++i) {
        preview.ShowPage(i);
        Screenshot(&preview, QStringLiteral("pit4r_v2_page%1").arg(i + 1));
      }
      preview.reject();
    });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  EXPECT_TRUE(previewed);
}

// A declarations' table the tax browser could not open (the medium refused
// it, or the clerk declined to create its file) is opened again when a PIT
// window that needs it is opened: refused again, that is told once (by the
// question declined alone) and the window is not shown; once the medium
// takes writes the window is shown over the table opened.
TEST_F(Pit4RWindows, AWindowWhoseTableTheBrowserCouldNotOpenOpensItOrIsNotShown) {
  struct Case {
    const char* set;
    TBtTable* table;
    ModalForm* window;
  };
  for (const Case& c :
       {Case{"Pit4R", &DMDidur1->KoPit4R, params}, Case{"Pit40", &DMDidur1->KoPit40, ParametryPIT40()}}) {
    SCOPED_TRACE(c.set);
    ASSERT_TRUE(c.window);
    const auto not_shown = [&] {
      EXPECT_FALSE(ShownBy(*c.window, [&] { EXPECT_EQ(c.window->ShowModal(), ModalResult::Cancel); }))
          << "shown over a table it could not open";
      prompts->Verify();
      EXPECT_FALSE(c.table->Active());
    };
    c.table->Close();
    {
      RefusingMedium medium;
      medium.fault = RefusingMedium::Fault::ReadOnly;
      prompts->Expect(std::string("Zbiór ") + c.set + " jest tylko do odczytu (brak prawa zapisu w folderze danych).");
      not_shown();
    }
    bool shown = false;
    RunModal(*c.window, [&] { shown = c.window->isVisible(); });
    prompts->Verify();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(c.table->Active());

    c.table->Close();
    for (const char* ext : {"DAT", "IX"})
      ASSERT_EQ(std::remove(NameWithExtension(c.table->FileName, ext).c_str()), 0);
    prompts->ExpectNo(std::string("Zbiór ") + c.set + " nie istnieje. Czy go utworzyć");
    not_shown();
  }
}

}  // namespace
}  // namespace didur::testing
