// The documents windows of both contract kinds: the one-row scratch tables
// as the templates read them, the eight default templates, the designer,
// the buttons that only close, and a second station printing meanwhile.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/payroll/contract_fixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "data/amounts.h"
#include "data/layouts.h"
#include "data/scratch_table.h"
#include "data/text_utils.h"
#include "payroll/contract_documents.h"
#include "payroll/ui/dok_udzielo.h"
#include "payroll/ui/dok_zlecenia.h"
#include "platform/codepages.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/print/rep_designer.h"
#include "platform/widgets/window_registry.h"
#include "tests/personnel/dictionary_fixture.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/pdf_text.h"
#include "tests/support/print_fit.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Windows-1250 and Mazovia bytes of UTF-8 text.
std::string W(const char* utf8) { return FromQString(QString::fromUtf8(utf8)); }
// The two helpers are not interchangeable. The contract's own texts and the expected values of the
// scratch row are Windows-1250, while the person's data from MiejsceUr on and the whole employer
// record are Mazovia. A value set with the wrong helper would come back with other Polish letters.
std::string M(const char* utf8) { return Utf8ToMazovia(utf8); }

// Turns each run of spaces, line breaks and page breaks into one space, so a phrase wrapped in a
// box can be found as one string. A run at the start is dropped, but one at the end leaves a
// space: "\n a \n b " gives "a b ".
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\f') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// The text taken from a PDF is compared as UTF-8, so amounts in words, which come as Windows-1250,
// go through here before the search.
std::string Utf8(const std::string& win1250) { return ToQString(win1250).toStdString(); }

// Fixture with both documents windows and the designer registered. A test queues a driver for the
// next modal window, calls ShowDocuments, and then looks at the result, the files or the scratch
// table left in the working folder.
class ContractDocumentsTest : public ContractTest {
 protected:
  void RegisterWindows() override {
    Windows().Register<TRepDesigner1>("RepDesigner1");
    Windows().Register<TDokZlecenia>("DokZlecenia");
    Windows().Register<TDokUdzielo>("DokUdzielo");
  }
  void SetUp() override {
    ContractTest::SetUp();
    mandate = Windows().Get<TDokZlecenia>("DokZlecenia");
    work = Windows().Get<TDokUdzielo>("DokUdzielo");
    // A fatal failure here keeps the test body from running, so the tests can use both pointers
    // unchecked.
    ASSERT_NE(mandate, nullptr);
    ASSERT_NE(work, nullptr);
  }

  // A contract with Polish letters in every name, in memory form; its bill
  // date is empty and its tax base was never stored.
  static Record Contract(ContractKind kind) {
    // The two layouts share the field names used here except the date of the contract, which is
    // DataZlecenia in one and DataUDzielo in the other.
    Record r(kind == ContractKind::Mandate ? L::Zlecenia : L::UDzielo);
    r.SetStr("IndeksOsob", W("ŻÓŁ01"));
    r.SetStr("NumerUmowy", W("Ą12"));
    r.SetStr(kind == ContractKind::Mandate ? "DataZlecenia" : "DataUDzielo", "06-03-15");
    r.SetStr("Miejsce", W("Łódź"));
    r.SetStr("Zleceniodawca", W("Inny zleceniodawca"));
    r.SetStr("Zleceniobiorca1", W("Żółkiewska"));
    r.SetStr("Zleceniobiorca2", W("Łucja"));
    r.SetStr("AdresZlec", W("90-004 Łódź Piotrkowska 104"));
    r.SetStr("PracaZlec1", W("Malowanie ścian"));
    r.SetStr("PracaZlec2", W("w siedzibie spółki"));
    r.SetStr("DataOd", "06-03-15");
    r.SetStr("DataDo", "06-04-30");
    r.SetStr("InnePost", W("Bez zaliczek"));
    r.SetStr("RachNr", W("R1ś"));
    // The amounts agree with each other: 7777.77 - 1066.33 = 6711.44 net, and 1066.33 + 541.00 +
    // 603.85 + 50.00 = 2261.18 deducted leaves 5516.59 to pay. Net less costs is 6711.44 - 1342.29
    // = 5369.15, which the scratch row is expected to hold as the whole 5369. Change one amount
    // and the others, with the expected texts below, have to follow.
    const std::pair<const char*, double> amounts[] = {
        {"Wynagrodz", 7777.77},  {"PrzychBrutto", 7777.77}, {"PrzychKoszt", 1342.29}, {"SkladkaZus", 1066.33},
        {"PrzychNetto", 6711.44}, {"POdatek", 541.00},      {"KwotaPotrac", 50.00},   {"RazemPotrac", 2261.18},
        {"DoWyplaty", 5516.59},  {"ZdrowOs03", 603.85},     {"RentZak", 505.56},      {"EmerytZak", 759.11},
        {"WypadZak", 129.84},    {"Zdrowos", 520.14},       {"EmerytOs", 759.11},     {"RentOs", 116.67},
        {"ChorobOs", 190.55}};
    for (const auto& [field, value] : amounts) r.SetReal(field, value);
    // The record has the short wording, made with 40. The scratch row must also offer
    // WynagrodzSlownie, made anew from the amount with 160.
    r.SetStr("WynagrodzStr", ContractAmountWords(7777.77, 40));
    r.SetStr("DoWyplatyStr", ContractAmountWords(5516.59, 50));
    r.SetStr("DataUr", "81-04-17");
    r.SetStr("MiejsceUr", M("Łęczyca"));
    r.SetStr("imieMatki", M("Jadwiga Ćma"));
    r.SetStr("imieOjca", M("Mikołaj"));
    r.SetStr("NIP", "725-10-11-022");
    r.SetStr("Pesel", "81041712345");
    r.SetStr("kod", "90-004");
    r.SetStr("Miasto", M("Łódź"));
    r.SetStr("Ulica", M("Piotrkowska"));
    r.SetStr("NrDom", "104");
    r.SetStr("NrLok", "5");
    r.SetStr("Poczta", M("Łódź-Śródmieś"));
    return r;
  }

  // These names differ from the contract's own Zleceniodawca, so a document that took the
  // principal from the contract would fail the search for both name lines.
  static Record Employer() {
    Record e(L::DaneCfgPlk);
    e.SetInt("X", 33);
    e.SetStr("KNazwa1", M("Przedsiębiorstwo Usług Żółw"));
    e.SetStr("KNazwa2", M("Zakład Śląski w Katowicach"));
    e.SetStr("KPrzedstawic", M("Zdzisław Pałka"));
    e.SetStr("KMiasto", M("Łódź"));
    e.SetStr("KUlica", M("ul. Źródłowa 5"));
    return e;
  }

  // The cast gives both arms of the conditional one type; two pointers to sibling classes have no
  // common type by themselves.
  ContractDocuments* Window(ContractKind kind) {
    return kind == ContractKind::Mandate ? static_cast<ContractDocuments*>(mandate) : work;
  }

  // The one row of the scratch table, or a failure.
  static void ReadScratch(ContractKind kind, const std::function<void(TBtTable&)>& check) {
    // Opens the table afresh after the window has returned, so the checks see what is stored and
    // not what the window keeps in memory.
    TBtTable t;
    SetUpContractScratch(t, kind);
    t.RecordLength = static_cast<std::uint16_t>(ContractScratchLayout(kind).RecordLength());
    t.Open();
    // A wrong count is reported without leaving the function, so Close is still reached, and the
    // check is skipped when there is no row to read.
    EXPECT_EQ(t.RecordCount(), 1);
    if (t.RecordCount() > 0) check(t);
    t.Close();
  }

  TDokZlecenia* mandate = nullptr;
  TDokUdzielo* work = nullptr;
};

constexpr ContractKind kKinds[] = {ContractKind::Mandate, ContractKind::SpecificWork};

// The eight default templates with every field of the scratch table at its
// widest, in words and unbroken: each text stays inside its box, each box on the sheet, and no two
// texts run into each other.
TEST(ContractTemplatesFit, EveryFieldAtItsWidestStaysInItsBox) {
  // Fields that hold dates, numbers or formatted amounts, listed apart from free text. The list
  // serves both kinds, which is why it has both contract dates.
  const std::initializer_list<DigitField> digits = {
      {"DataZlecenia"}, {"DataUDzielo"}, {"DataOd"},       {"DataDo"},     {"DataRach"},     {"DataUr"},
      {"NIP"},          {"Pesel"},       {"kod"},          {"IloscDni"},   {"PrzychBruttoS"}, {"PrzychKosztS"},
      {"SkladkaZusS"},  {"PrzychNettoS"}, {"PodatekS"},    {"KwotaPotracS"}, {"RazemPotracS"}, {"DoWyplatyS"},
      {"ZdrowosS"},     {"RentZakS"},    {"EmerytZakS"},   {"WypadZakS"},  {"PodstawaZlecS"}, {"ZdrowOs03S"},
      {"EmerytOsS"},    {"RentOsS"},     {"ChorobOsS"},    {"InneS"}};
  // The kind selects the scratch layout whose fields fill the template, so each template must
  // stand beside its own kind.
  const std::pair<ContractKind, const char*> templates[] = {
      {ContractKind::Mandate, "ZleceniaX"},     {ContractKind::Mandate, "ZlecWzor1X"},
      {ContractKind::Mandate, "ZlecWzor3X"},    {ContractKind::Mandate, "ZlecRachX"},
      {ContractKind::SpecificWork, "UDzieloX"}, {ContractKind::SpecificWork, "UdzieloWzor1X"},
      {ContractKind::SpecificWork, "UDzieloWzor3X"}, {ContractKind::SpecificWork, "UdzieloRachX"},
  };
  for (const auto& [kind, name] : templates) {
    SCOPED_TRACE(name);
    // Read from the program's resources, so a copy edited in a working folder has no effect here.
    QFile file(QStringLiteral(":/payroll/") + QString::fromLatin1(name) + QStringLiteral(".QR2"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TemplateParse parse = ParseTemplate(file.readAll());
    ASSERT_TRUE(parse.ok());
    for (const WideKind wide : kWideKinds) {
      SCOPED_TRACE(WideKindName(wide));
      const std::vector<PrintPage> pages =
          MergeTemplate(parse.doc, WidestValues(ContractScratchLayout(kind), digits, wide));
      // Misfits are reported without stopping, so one run lists them all and the PDF is still
      // written for a look at the page.
      for (const std::string& misfit : PrintMisfits(pages)) ADD_FAILURE() << misfit;
      QDir().mkpath(DIDUR_SCREENSHOT_DIR);
      WritePdf(pages, DIDUR_SCREENSHOT_DIR "/widest_" + QString::fromLatin1(name) + "_" +
                          QString::number(static_cast<int>(wide)) + ".pdf");
    }
  }
}

TEST_F(ContractDocumentsTest, TheScratchRowHoldsWhatTheSourcesGive) {
  PdfDialogs dialogs("doc.pdf");
  for (ContractKind kind : kKinds) {
    const bool mandate_kind = kind == ContractKind::Mandate;
    SCOPED_TRACE(mandate_kind ? "XZlecenia" : "XUdzielo");
    // The driver is queued first because ShowDocuments runs the window modally and returns only
    // when it is closed.
    OnNextModal<ContractDocuments>([&](ContractDocuments& w) {
      // Printing twice in one window also shows that the second print replaces the row:
      // ReadScratch expects exactly one.
      QTest::mouseClick(w.BtnWydruk, Qt::LeftButton);
      // The paper is the template's business: the row stays the same.
      w.CheckBox1->setChecked(true);
      QTest::mouseClick(w.BtnWydruk, Qt::LeftButton);
    });
    EXPECT_FALSE(Window(kind)->ShowDocuments(Contract(kind), Employer()));
    ReadScratch(kind, [&](TBtTable& t) {
      auto text = [&t](const char* field) { return t.FieldByName(field).AsString(); };
      // Dates gain their century, 06-03-15 becoming 2006-03-15, and an empty date stays empty.
      // Amounts as text are padded on the left to ten characters, so 190.55 has four spaces before
      // it and 7777.77 has two. Mazovia sources are expected in Windows-1250.
      const std::pair<const char*, std::string> texts[] = {
          {mandate_kind ? "DataZlecenia" : "DataUDzielo", "2006-03-15"},
          {"DataOd", "2006-03-15"},
          {"DataDo", "2006-04-30"},
          {"DataRach", ""},
          {"DataUr", "1981-04-17"},
          {"IndeksOsob", W("ŻÓŁ01")},
          {"NumerUmowy", W("Ą12")},
          {"RachNr", W("R1ś")},
          {"Zleceniobiorca1", W("Żółkiewska")},
          {"PracaZlec1", W("Malowanie ścian")},
          {"MiejsceUr", W("Łęczyca")},
          {"imieMatki", W("Jadwiga Ćma")},
          {"Miasto", W("Łódź")},
          {"Poczta", W("Łódź-Śródmieś")},
          {"Pesel", "81041712345"},
          {"KZleceniodawca1", W("Przedsiębiorstwo Usług Żółw")},
          {"KZleceniodawca2", W("Zakład Śląski w Katowicach")},
          {"KPrzedstawic", W("Zdzisław Pałka")},
          {"KMiasto", W("Łódź")},
          {"KUlica", W("ul. Źródłowa 5")},
          {"PrzychBruttoS", "  7.777,77"},
          {"DoWyplatyS", "  5.516,59"},
          {"PodstawaZlecS", "  5.369,00"},
          {"ChorobOsS", "    190,55"},
          {"InneS", "    190,55"},
          {"WynagrodzStr", ContractAmountWords(7777.77, 40)},
          {"WynagrodzSlownie", ContractAmountWords(7777.77, 160)},
          {"DoWyplatySlownie", ContractAmountWords(5516.59, 160)},
          {"IloscDni", ""},
      };
      for (const auto& [field, expected] : texts) EXPECT_EQ(text(field), expected) << field;
      EXPECT_NE(text("WynagrodzSlownie").find("77/100"), std::string::npos);
      // The numeric fields stay in the row beside their text forms, unrounded.
      EXPECT_DOUBLE_EQ(t.FieldByName("Wynagrodz").AsFloat(), Contract(kind).Real("Wynagrodz"));
      EXPECT_DOUBLE_EQ(t.FieldByName("ChorobOs").AsFloat(), Contract(kind).Real("ChorobOs"));
      // The base of a contract stored without one: its own net less costs.
      EXPECT_DOUBLE_EQ(t.FieldByName("PodstawaZlec").AsFloat(), 5369);
    });
  }
  // Two kinds with two prints each.
  EXPECT_EQ(dialogs.printer_asks, 4);
}

TEST_F(ContractDocumentsTest, EveryDefaultTemplateFillsEveryPlaceholder) {
  PdfDialogs dialogs("doc.pdf");
  const std::string contractor = "Żółkiewska";
  // The principal by both name lines of the employer.
  const std::string principal = "Przedsiębiorstwo Usług Żółw Zakład Śląski w Katowicach";
  for (ContractKind kind : kKinds) {
    for (int choice = 0; choice < 4; ++choice) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + "/" + std::to_string(choice));
      // Without this a failed save could pass on the PDF left by the previous choice.
      QFile::remove("doc.pdf");
      OnNextModal<ContractDocuments>([&](ContractDocuments& w) {
        w.RadioGroup1->button(choice)->setChecked(true);
        // Queued before the click below, which opens the preview and does not return until it is
        // closed.
        OnNextModal<PreviewForm>([](PreviewForm& preview) {
          QTest::mouseClick(preview.findChild<QPushButton*>("BtnSavePdf"), Qt::LeftButton);
        });
        QTest::mouseClick(w.BtnPodglad, Qt::LeftButton);
      });
      EXPECT_FALSE(Window(kind)->ShowDocuments(Contract(kind), Employer()));
      const std::string text = Squeezed(PdfText("doc.pdf"));
      // An empty text has no braces either, so it would pass the next check.
      ASSERT_FALSE(text.empty());
      // A brace in the output is a placeholder that the merge left unfilled.
      EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << text;
      // Choice 0 prints the contract together with its bill, 1 and 2 the contract alone, and 3 the
      // bill alone.
      const bool bill = choice == 0 || choice == 3;
      const bool contract = choice != 3;
      for (const std::string& expected : {contractor, principal}) EXPECT_NE(text.find(expected), std::string::npos) << expected;
      if (contract) {
        EXPECT_NE(text.find("7.777,77 zł"), std::string::npos) << text;
        EXPECT_NE(text.find(Squeezed(Utf8(ContractAmountWords(7777.77, 160)))), std::string::npos) << text;
      }
      if (bill) {
        EXPECT_NE(text.find("5.516,59 zł"), std::string::npos) << text;
        EXPECT_NE(text.find("5.369,00 zł"), std::string::npos) << text;
        EXPECT_NE(text.find(Squeezed(Utf8(ContractAmountWords(5516.59, 160)))), std::string::npos) << text;
      }
    }
  }
  EXPECT_EQ(dialogs.pdf_asks, 8);
  EXPECT_EQ(dialogs.printer_asks, 0);
  // The defaults were written into the working folder, one file each.
  EXPECT_EQ(QDir(".").entryList({"*.QR2"}, QDir::Files).size(), 8);
}

// Closing the preview gives the keyboard back to the window, on the button
// that opened it, so that Esc closes the window at once. All by keys.
TEST_F(ContractDocumentsTest, AfterThePreviewEscClosesTheWindow) {
  bool closed = false;
  OnNextModal<TDokZlecenia>([&](TDokZlecenia& w) {
    // The limit turns an unreachable button into a failed assertion instead of an endless loop.
    for (int i = 0; i < 20 && QApplication::focusWidget() != w.BtnPodglad; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.BtnPodglad);
    bool previewed = false;
    OnNextModal<PreviewForm>([&](PreviewForm& preview) {
      previewed = true;
      // Until the preview is active, the focus widget may belong to another window, and Esc would
      // go there.
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &preview; }));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      EXPECT_FALSE(preview.isVisible());
    });
    // The key press returns only after the preview has closed, so the flag can be checked on the
    // next line.
    QTest::keyClick(w.BtnPodglad, Qt::Key_Space);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.BtnPodglad);
    DictionaryTest::Screenshot(&w, "contract_documents_after_preview");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Noted inside the driver, to show that Esc itself closed the window.
    closed = !w.isVisible();
  });
  EXPECT_FALSE(mandate->ShowDocuments(Contract(ContractKind::Mandate), Employer()));
  EXPECT_TRUE(closed);
}

TEST_F(ContractDocumentsTest, TheDesignerOverAnEmptyTableAndButton1) {
  const int fields = L::XZlecenia.FieldCount() + 1;  // and the paper
  OnNextModal<TDokZlecenia>([&](TDokZlecenia& w) {
    QTest::mouseClick(w.BtnWydruk, Qt::LeftButton);  // leaves a row
    // The timer fires inside the designer's own modal loop, so it must be set before the click
    // that opens it. Exit ends that loop and lets the click return.
    QTimer::singleShot(0, [&] {
      auto* designer = qobject_cast<TRepDesigner1*>(QApplication::activeModalWidget());
      ASSERT_NE(designer, nullptr);
      EXPECT_EQ(designer->FileName(), QStringLiteral("ZleceniaX.QR2"));
      EXPECT_EQ(designer->findChild<QListWidget*>("Fields")->count(), fields);
      designer->Exit();
    });
    QTest::mouseClick(w.BtnProjektuj, Qt::LeftButton);
    QTimer::singleShot(0, [&] {
      auto* designer = qobject_cast<TRepDesigner1*>(QApplication::activeModalWidget());
      ASSERT_NE(designer, nullptr);
      auto* list = designer->findChild<QListWidget*>("Fields");
      EXPECT_EQ(list->findItems("WynagrodzSlownie", Qt::MatchExactly).size(), 1);
      EXPECT_EQ(list->findItems("DataZlecenia", Qt::MatchExactly).size(), 1);
      designer->Exit();
    });
    QTest::mouseClick(w.Button1, Qt::LeftButton);
  });
  // The driver above has only been queued, so the dialogs are in place before its print click
  // runs.
  PdfDialogs dialogs("doc.pdf");
  EXPECT_FALSE(mandate->ShowDocuments(Contract(ContractKind::Mandate), Employer()));
  TBtTable t;
  SetUpContractScratch(t, ContractKind::Mandate);
  t.Open();
  // The print left one row, so zero shows that opening the designer emptied the table.
  EXPECT_EQ(t.RecordCount(), 0);
  t.Close();
  // Only the mandate window has this button.
  EXPECT_EQ(work->Button1, nullptr);
}

TEST_F(ContractDocumentsTest, AnulujAndZapiszDaneOnlyClose) {
  for (ContractKind kind : kKinds) {
    for (bool save : {false, true}) {
      SCOPED_TRACE(save ? "Zapisz dane" : "Anuluj");
      OnNextModal<ContractDocuments>([&](ContractDocuments& w) {
        EXPECT_TRUE(w.EIndeksOsob->isReadOnly());
        EXPECT_EQ(w.EZleceniobiorca1->Text(), QString::fromUtf8("Żółkiewska"));
        EXPECT_EQ(w.RadioGroup1->checkedId(), 0);
        QTest::mouseClick(save ? w.BtnZapisz : w.BtnAnuluj, Qt::LeftButton);
      });
      // The result tells the caller which button closed the window: true for BtnZapisz, false for
      // BtnAnuluj.
      EXPECT_EQ(Window(kind)->ShowDocuments(Contract(kind), Employer()), save);
    }
  }
  EXPECT_FALSE(QFile::exists("XZlecenia.DAT"));
}

// Another station holds XZlecenia: the clerk is told, and the station's row
// is what the table keeps.
TEST_F(ContractDocumentsTest, ASecondStationHoldingTheScratchTable) {
  QProcess station;
  station.start(CONTRACT_STATION, {QDir::currentPath(), "STA001"});
  ASSERT_TRUE(station.waitForStarted());
  ASSERT_TRUE(station.waitForReadyRead(30000));
  // Waiting for this word makes sure the other process has the table before the window tries to
  // use it.
  ASSERT_EQ(station.readLine().trimmed(), "held");
  PdfDialogs dialogs("doc.pdf");
  // One message for the print and one for the designer.
  prompts->Expect(kScratchBusyMessage);
  prompts->Expect(kScratchBusyMessage);
  OnNextModal<TDokZlecenia>([&](TDokZlecenia& w) {
    QTest::mouseClick(w.BtnWydruk, Qt::LeftButton);
    QTest::mouseClick(w.BtnProjektuj, Qt::LeftButton);
  });
  EXPECT_FALSE(mandate->ShowDocuments(Contract(ContractKind::Mandate), Employer()));
  prompts->Verify();
  // The print was refused before a printer was asked for.
  EXPECT_EQ(dialogs.printer_asks, 0);
  // Lets the station finish; its row is read only after it has exited.
  station.write("go\n");
  station.closeWriteChannel();
  ASSERT_TRUE(station.waitForFinished(60000));
  EXPECT_EQ(station.exitCode(), 0);
  ReadScratch(ContractKind::Mandate,
              [](TBtTable& t) { EXPECT_EQ(t.FieldByName("IndeksOsob").AsString(), "STA001"); });
}

}  // namespace
}  // namespace didur::testing
