// Before any Qt header, whose "slots" keyword the engine's tables use as a name.
#include "tests/data/record_fixture.h"

#include "personnel/ui/e_infor_do_umowy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "data/layouts.h"
#include "data/text_utils.h"
#include "personnel/ui/qr_infor_do_umowy.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/qt_prompts.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/fixtures/data_set_builder.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/pdf_text.h"
#include "tests/support/print_fit.h"
#include "tests/support/screen_fit.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

using testing::OnNextModal;
using testing::PdfText;
using testing::RunModal;
using testing::ScriptedPrompts;

// Spaces collapsed, as a PDF's text comes back.
std::string Simple(const std::string& s) { return QString::fromStdString(s).simplified().toStdString(); }

// The builder's data set, with the employer's record in DANECFG.
class EmploymentInfoTest : public testing::RecordFilesTest {
 protected:
  void SetUp() override {
    fixtures::DataSetSummary summary;
    ASSERT_TRUE(fixtures::BuildDataSet({}, &summary)) << summary.error;
    RecordFilesTest::SetUp();
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TEInforDoUmowy>("EInforDoUmowy");
    Windows().Register<TQRInforDoUmowy>("QRInforDoUmowy");
    Windows().CreateAll();
    window = EInforDoUmowy();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    Windows().reset();
    RecordFilesTest::TearDown();
  }

  // Opens the window as the browser's menu item does and drives it.
  void Open(std::function<void(TEInforDoUmowy&)> drive) {
    OnNextModal<TEInforDoUmowy>(std::move(drive));
    InforDoUmowyPracyClick();
  }

  static void Type(PictureField* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    // Typed key by key; QTest's own typing knows no Polish letters.
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }

  TEInforDoUmowy* window = nullptr;
};

// Each typed field with the heading it must follow on the page.
struct Typed {
  const char* record_field;
  const char* text;
  const char* heading;
};
const Typed kTyped[] = {
    {"NormaGodzin", "40 godzin tygodniowo", "1) Normy czasu Pracy"},
    {"NormaTydzien", "pięć dni", "1) Normy czasu Pracy"},
    {"NormaDoba", "osiem godzin", "1) Normy czasu Pracy"},
    {"NormaOkRozlicz", "jeden miesiąc kalendarzowy", "1) Normy czasu Pracy"},
    {"Wynagrodz1", "płaca zasadnicza miesięczna", "2) Składniki wynagrodzenia :"},
    {"Wynagrodz2", "3 200 zł brutto", "2) Składniki wynagrodzenia :"},
    {"Wynagrodz3", "dodatek stażowy", "2) Składniki wynagrodzenia :"},
    {"Wynagrodz4", "premia uznaniowa", "2) Składniki wynagrodzenia :"},
    {"Wynagrodztermin", "do 10. dnia miesiąca", "3) Termin i miejsce wypłaty wynagrodzenia za pracę"},
    {"WynagrodzDodatkowe", "nagroda jubileuszowa", "3) Termin i miejsce wypłaty wynagrodzenia za pracę"},
    {"WynagrodzSposMiejsce1", "kasa zakładu w Łodzi", "3) Termin i miejsce wypłaty wynagrodzenia za pracę"},
    {"WynagrodzSposMiejsce2", "rachunek bankowy pracownika", "3) Termin i miejsce wypłaty wynagrodzenia za pracę"},
    {"UrlopWymiar1", "po każdym miesiącu pracy", "3) Urlop wypoczynkowy"},
    {"UrlopWymiar2", "dwadzieścia dni", "3) Urlop wypoczynkowy"},
    {"UrlopWymiar3", "w roku kalendarzowym", "3) Urlop wypoczynkowy"},
    {"WypowiedzOkres1", "dwa tygodnie przy stażu krótszym", "4) Długość okresu wypowiedzenia umowy"},
    {"WypowiedzOkres2", "jeden miesiąc przy stażu dłuższym", "4) Długość okresu wypowiedzenia umowy"},
    {"WypowiedzOkres3", "trzy miesiące po trzech latach", "4) Długość okresu wypowiedzenia umowy"},
    {"PoraNocna", "od 22.00 do 6.00 (źródło: regulamin)", "Pora nocna"},
};

const char* const kFixedTexts[] = {
    "INFORMACJA O DODATKOWYCH WARUNKACH ZATRUDNIENIA",
    "NA PODSTAWIE ART.29 § 3 KODEKSU PRACY ",
    "Zgodnie  z art. 29 § 3 Kodeksu pracy informuję Pan/(ią) o dodatkowych warynkach zatrudnienia w zakresie ;",
    "1) Normy czasu Pracy",
    "2) Składniki wynagrodzenia :",
    "3) Termin i miejsce wypłaty wynagrodzenia za pracę ",
    "3) Urlop wypoczynkowy",
    "4) Długość okresu wypowiedzenia umowy",
    "a) prawo do urlopu :",
    "b) wymiar urlopu wnosi : ",
    "1) 20 dni - jeżeli pracownik jest zatrudniowy krócej niż 10 lat,",
    "2) 26 dni - jeżeli pracownik jest zatrudniowy co najmniej 10 lat,",
    " albo osoby upoważnionej do składania oświadczeń ",
};

// Everything typed, printed to PDF: each value after its heading, the
// employer, town and date, the fixed texts; on the firm's own paper the
// employer is left out.
TEST_F(EmploymentInfoTest, PrintsWhatWasTypedUnderItsHeadings) {
  for (bool firm_paper : {false, true}) {
    SCOPED_TRACE(firm_paper);
    const QString pdf = firm_paper ? "firm.pdf" : "info.pdf";
    testing::PdfDialogs dialogs(pdf);
    Open([&](TEInforDoUmowy& w) {
      Type(w.EDataU, "060515");
      Type(w.EMiejscowosc, QStringLiteral("Łódź"));
      Type(w.EImieNazwisko, QStringLiteral("Źdźisław Ąćęłńóśźż"));
      for (const Typed& t : kTyped) Type(w.FieldOf(t.record_field), QString::fromUtf8(t.text));
      w.RBCzasNieokreslony->setChecked(true);
      w.CBDrukNaPapierze->setChecked(firm_paper);
      QTest::mouseClick(w.BTNDruk, Qt::LeftButton);
      EXPECT_TRUE(w.isVisible());
    });
    ASSERT_TRUE(QFile::exists(pdf));
    const std::string text = Simple(PdfText(pdf.toStdString()));

    for (const char* fixed : kFixedTexts) EXPECT_NE(text.find(Simple(fixed)), std::string::npos) << fixed;
    for (const Typed& t : kTyped) {
      const std::size_t heading = text.find(Simple(t.heading));
      const std::size_t value = text.find(t.text);
      EXPECT_NE(value, std::string::npos) << t.text;
      EXPECT_LT(heading, value) << t.text;
    }
    EXPECT_NE(text.find("Pana/Panią Źdźisław Ąćęłńóśźż"), std::string::npos);
    EXPECT_NE(text.find("Czas nieokreślony"), std::string::npos);
    EXPECT_NE(text.find("Łódź, 06-05-15"), std::string::npos);

    const RecordView firm = Records.FirmaRec.As(layouts::DaneCfgPlk);
    const std::string name = MazoviaToUtf8(firm.Str("KNazwa1"));
    const std::string regon = "REGON: " + firm.Str("KRegon");
    const std::string nip = "NIP: " + firm.Str("KNIP");
    ASSERT_FALSE(firm.Str("KRegon").empty());
    for (const std::string& employer : {name, regon, nip})
      EXPECT_EQ(text.find(employer) != std::string::npos, !firm_paper) << employer;
  }
}

// Every field of the window and of the employer at its widest, in words
// and unbroken, printed: each text stays inside its box and on the sheet,
// and none runs into another (a long leave text once ran off the page, and
// one with no blank ran past its box).
TEST_F(EmploymentInfoTest, EveryFieldAtItsWidestFitsThePage) {
  for (const testing::WideKind kind : testing::kWideKinds) {
    SCOPED_TRACE(testing::WideKindName(kind));
    std::vector<std::string> misfits;
    Open([&](TEInforDoUmowy& w) {
      const RecordView firm = Records.FirmaRec.As(layouts::DaneCfgPlk);
      for (const char* field : {"KNazwa1", "KNazwa2", "KUlica", "KMiasto", "KEKD"})
        firm.SetStr(field,
                    testing::WideText(static_cast<int>(firm.Layout().Field(field).size), kind).toStdString());
      firm.SetStr("KRegon", "888888888");
      firm.SetStr("KNIP", "8888888888888");
      for (PictureField* f : w.findChildren<PictureField*>())
        if (f != w.EDataU) f->SetText(testing::WideText(f->maxLength(), kind));
      Type(w.EDataU, "061231");
      w.RBCzasNieokreslony->setChecked(true);
      PrintPage page = QRInforDoUmowy()->Page();
      QRInforDoUmowy()->Fill(page, w.PrintValues());
      misfits = testing::PrintMisfits({page});
      QDir().mkpath(DIDUR_SCREENSHOT_DIR);
      testing::WritePdf({page}, QStringLiteral(DIDUR_SCREENSHOT_DIR "/widest_infor_do_umowy_%1.pdf")
                                    .arg(kind == testing::WideKind::Words ? "words" : "unbroken"));
      QTest::mouseClick(w.BitBtnAnuluj, Qt::LeftButton);
    });
    for (const std::string& misfit : misfits) ADD_FAILURE() << misfit;
  }
}

// The window starts empty each time, also after "Zapisz dane ", which
// stores nothing; "Anuluj" and Esc end it with Cancel.
TEST_F(EmploymentInfoTest, OpensEmptyEachTime) {
  for (const char* close : {"BitBtnZapisz", "BitBtnAnuluj", "Esc"}) {
    SCOPED_TRACE(close);
    ModalResult result = ModalResult::None;
    Open([&](TEInforDoUmowy& w) {
      for (PictureField* f : w.findChildren<PictureField*>()) EXPECT_TRUE(f->IsEmpty()) << f->objectName().toStdString();
      EXPECT_EQ(QApplication::focusWidget(), w.EDataU);
      Type(w.EDataU, "060101");
      Type(w.EImieNazwisko, QStringLiteral("Łucja"));
      Type(w.FieldOf("PoraNocna"), QStringLiteral("22-6"));
      // Enter goes to the next field.
      w.EImieNazwisko->setFocus();
      QTest::keyClick(w.EImieNazwisko, Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), w.FieldOf("NormaGodzin"));
      if (std::string(close) == "Esc")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      else
        QTest::mouseClick(w.findChild<QPushButton*>(close), Qt::LeftButton);
      EXPECT_FALSE(w.isVisible());
      result = w.modalResult();
    });
    EXPECT_EQ(result, std::string(close) == "BitBtnZapisz" ? ModalResult::Ok : ModalResult::Cancel);
  }
  EXPECT_TRUE(QDir().entryList({"*.pdf"}).isEmpty());
}

// Esc closes the information window and leaves the window it was opened from.
TEST_F(EmploymentInfoTest, EscClosesThisWindowOnly) {
  ModalForm parent(QStringLiteral("Parent"));
  RunModal(parent, [&] {
    Open([&](TEInforDoUmowy& w) { QTest::keyClick(w.EDataU, Qt::Key_Escape); });
    EXPECT_TRUE(parent.isVisible());
    EXPECT_FALSE(window->isVisible());
  });
}

// "D" on the blank date puts today into it and opens the calendar there.
TEST_F(EmploymentInfoTest, DateButtonOnABlankFieldStartsAtToday) {
  Open([&](TEInforDoUmowy& w) {
    bool shown = false;
    OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& calendar) {
      shown = true;
      EXPECT_EQ(calendar.Calendar->selectedDate(), QDate::currentDate());
    });
    QTest::mouseClick(w.BtnDataU, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.EDataU->DateValue(), QDate::currentDate());
  });
}

// A date that is no date is named and nothing is printed or previewed.
TEST_F(EmploymentInfoTest, BadDateRefused) {
  testing::PdfDialogs dialogs("bad.pdf");
  ScriptedPrompts prompts;
  prompts.Expect("Niepoprawna data: Data :").Expect("Niepoprawna data: Data :");
  Open([&](TEInforDoUmowy& w) {
    Type(w.EDataU, "061345");
    QTest::mouseClick(w.BTNDruk, Qt::LeftButton);
    QTest::mouseClick(w.BitBtnPodglad, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.EDataU);
  });
  prompts.Verify();
  EXPECT_EQ(dialogs.printer_asks, 0);
  EXPECT_FALSE(QFile::exists("bad.pdf"));
}

// The window, which fits the small screen, and the preview of its printout,
// grabbed for a look.
TEST_F(EmploymentInfoTest, WindowAndPreviewScreenshots) {
  InstallPolishTranslations();
  QDir().mkpath(DIDUR_SCREENSHOT_DIR);
  bool previewed = false;
  Open([&](TEInforDoUmowy& w) {
    Type(w.EDataU, "060515");
    Type(w.EMiejscowosc, QStringLiteral("Łódź"));
    Type(w.EImieNazwisko, QStringLiteral("Anna Wiśniewska"));
    for (const Typed& t : kTyped) Type(w.FieldOf(t.record_field), QString::fromUtf8(t.text));
    w.RBCzasOkreslony->setChecked(true);
    EXPECT_TRUE(testing::FitsSmallScreen(&w)) << w.width() << "x" << w.height();
    EXPECT_TRUE(testing::InView(w.BitBtnAnuluj));
    EXPECT_TRUE(w.grab().toImage().save(DIDUR_SCREENSHOT_DIR "/e_infor_do_umowy.png"));
    OnNextModal<PreviewForm>([&](PreviewForm& preview) {
      previewed = true;
      EXPECT_EQ(preview.PageCount(), 1);
      preview.resize(900, 1100);
      QTest::qWait(50);
      EXPECT_TRUE(preview.grab().toImage().save(DIDUR_SCREENSHOT_DIR "/infor_do_umowy_preview.png"));
    });
    QTest::mouseClick(w.BitBtnPodglad, Qt::LeftButton);
  });
  EXPECT_TRUE(previewed);
}

}  // namespace
}  // namespace didur
