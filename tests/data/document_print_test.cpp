// Documents from templates over a one-record scratch table: the merge into a
// PDF, template files and their defaults, templates that cannot be used, two
// stations printing at once, and the designer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "data/scratch_table.h"
#include "data/ui/document_print.h"
#include "isam/engine.h"
#include "platform/codepages.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/print/rep_designer.h"
#include "platform/widgets/window_registry.h"
#include "tests/data/scratch_fixture.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/pdf_text.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::PdfText;

// The first line is the signature without which a template is refused. The page is 210 mm wide,
// and the two 20 mm margins leave the 170 mm used by the widest boxes. One amount is printed
// through two pictures of opposite order, and the two "when" lines exclude each other, so exactly
// one of them should appear.
constexpr char kTemplate[] =
    "DIDUR-TEMPLATE 1\n"
    "# Umowa próbna\n"
    "page A4 portrait margins 20 15 20 15\n"
    "font title \"Arial\" 14 bold\n"
    "text 0 0 170 10 title center \"UMOWA PRÓBNA\"\n"
    "text 0 15 55 40 \"{ImieNazwisko} wykona pracę opisaną tak: {Opis}\"\n"
    "text 100 15 70 6 right \"Kwota: {Wynagrodz|###.###,##} zł\"\n"
    "text 100 25 70 6 right \"Brutto: {Wynagrodz|###,###.##} zł\"\n"
    "text 0 60 170 6 \"Na papierze firmowym\" when DrukNaPapierzeFirmowym = \"T\"\n"
    "text 0 70 170 6 \"Na zwykłym papierze\" when DrukNaPapierzeFirmowym <> \"T\"\n";

// Its wording occurs nowhere in kTemplate, so a test can tell from the PDF which of the two
// templates was used.
constexpr char kDefault[] =
    "DIDUR-TEMPLATE 1\n"
    "text 0 0 170 10 \"WZÓR DOMYŚLNY {Indeksosob}\"\n";

const std::string kName = "Zażółć Gęślą-Jaźń";
// Long enough to need several lines in a 55 mm box, which the wrapping check relies on.
const std::string kOpis =
    "malowanie ścian biura wraz z przygotowaniem podłoża, dwukrotnym gruntowaniem i sprzątaniem";

// A document request over XTest whose default template lies outside the
// working folder, as a resource would.
struct DocumentFixture : ::testing::Test {
  testing::TempDir defaults;
  std::unique_ptr<TBtTable> table = testing::XTestTable();
  testing::PdfDialogs dialogs{"doc.pdf"};
  // It holds a raw pointer to the table. Being declared after the table, it is destroyed before
  // it.
  DocumentRequest request;

  DocumentFixture() {
    const QString default_file = QString::fromStdString(defaults.path()) + "/XTestX.QR2";
    testing::WriteFileBytes(default_file.toStdString(), kDefault);
    request.scratch = table.get();
    request.record_length = testing::kXTestLength;
    // The first name is looked up in the working folder, and the second is the full path of the
    // default to fall back on.
    request.document = {"XTestX.QR2", default_file};
    // The texts are UTF-8 constants and must pass through FromQString to reach the table in its
    // own code page. Nothing is captured, so the callback can outlive the constructor.
    request.fill = [](TBtTable& t) {
      testing::FillXTest(t, "kow001", FromQString(QString::fromStdString(kName)),
                         FromQString(QString::fromStdString(kOpis)), 12345.5);
    };
    request.title = "Umowa próbna";
  }
  // A destructor's body runs before the members are destroyed, so the engine is shut down while
  // the table object still exists.
  ~DocumentFixture() override { ExitEngine(); }

  int ScratchRecords() {
    // The table is opened just for the count and closed again, so the next print or design call
    // does not meet it held open by the test.
    table->Open();
    const int n = table->RecordCount();
    table->Close();
    return n;
  }
};

// Wrapped text comes out of the PDF with line breaks inside a phrase, so a plain search would miss
// it. Each run of blanks and newlines becomes one blank, as "a \n b" becomes "a b". Leading ones
// vanish, but a trailing one may stay.
std::string Squeezed(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

TEST_F(DocumentFixture, MergesTheRecordAndTheCallersValuesIntoThePdf) {
  testing::WriteFileBytes("XTestX.QR2", kTemplate);
  for (const char* paper : {"T", "N"}) {
    SCOPED_TRACE(paper);
    // The "when" conditions in the template read this value from the request, not from the record
    // that the callback fills.
    request.extra_values = {{"DrukNaPapierzeFirmowym", paper}};
    ASSERT_TRUE(PrintDocument(request, DocumentAction::Print));
    const std::string text = PdfText("doc.pdf");
    const std::string flat = Squeezed(text);
    EXPECT_NE(flat.find("Zażółć Gęślą-Jaźń wykona pracę"), std::string::npos) << text;
    EXPECT_NE(flat.find("dwukrotnym gruntowaniem"), std::string::npos) << text;
    EXPECT_NE(text.find("Kwota: 12.345,50 zł"), std::string::npos) << text;
    // A picture the designer wrote in the other order still reads Polish.
    EXPECT_NE(text.find("Brutto: 12 345,50 zł"), std::string::npos) << text;
    // Comparing the two truth values checks presence and absence at once: the line must be there
    // for its own paper and missing for the other.
    EXPECT_EQ(text.find("Na papierze firmowym") != std::string::npos, *paper == 'T');
    EXPECT_EQ(text.find("Na zwykłym papierze") != std::string::npos, *paper == 'N');
    // A brace left in the text would mean a placeholder that was printed instead of replaced.
    EXPECT_EQ(text.find_first_of("{}"), std::string::npos);
    // The second pass also finds one record, so a print replaces the previous record instead of
    // adding to it.
    EXPECT_EQ(ScratchRecords(), 1);
  }
  EXPECT_EQ(dialogs.printer_asks, 2);
  EXPECT_EQ(dialogs.last_title, QStringLiteral("Umowa próbna"));

  // The description wraps inside its 55 mm box.
  double first_y = 1e9, last_y = 0;
  // The starting values make a missing word fail the last check: without the first word the limit
  // stays near 1e9, and without the last one its position stays 0. The y values grow down the
  // page.
  for (const testing::PdfWord& w : testing::PdfWords("doc.pdf")) {
    if (w.text == "malowanie") first_y = w.y_min;
    if (w.text == "sprzątaniem") {
      last_y = w.y_min;
      // The left margin of 20 mm plus the box width of 55 gives the right edge, with 1 mm of
      // tolerance.
      EXPECT_LT(w.x_max, 20 + 55 + 1);
    }
  }
  EXPECT_GT(last_y, first_y + 5);
}

TEST_F(DocumentFixture, AMissingTemplateIsWrittenFromItsDefaultAndUsed) {
  request.document.file_name = "xtestx.qr2";  // letter case differs from the file on disk later
  ASSERT_TRUE(PrintDocument(request, DocumentAction::Print));
  // The default is copied byte for byte under the requested name, so users get an unaltered
  // template to edit.
  EXPECT_EQ(testing::ReadFileBytes("xtestx.qr2"), kDefault);
  EXPECT_NE(PdfText("doc.pdf").find("WZÓR DOMYŚLNY kow001"), std::string::npos);

  // Found again in any letter case, not written anew.
  testing::WriteFileBytes("xtestx.qr2", kTemplate);
  // The file on disk is lower case and now holds other contents. Printing those proves that the
  // existing file was found and not overwritten by the default.
  request.document.file_name = "XTESTX.QR2";
  request.extra_values = {{"DrukNaPapierzeFirmowym", "T"}};
  ASSERT_TRUE(PrintDocument(request, DocumentAction::Print));
  EXPECT_NE(PdfText("doc.pdf").find("UMOWA PRÓBNA"), std::string::npos);
  // On a case-sensitive file system a second spelling would show up here as another file.
  EXPECT_EQ(QDir(".").entryList({"*.QR2", "*.qr2"}, QDir::Files), QStringList{"xtestx.qr2"});
}

TEST_F(DocumentFixture, ATemplateThatCannotBeUsedIsToldAndTheDefaultIsOffered) {
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {std::string("\x00\x01QR2\xff\xfe binary", 14),
       "wiersz 1: to nie jest wzór DIDUR (pierwszy wiersz nie brzmi „DIDUR-TEMPLATE 1”)"},
      {"DIDUR-TEMPLATE 1\n\ntext 0 0 10 10 \"{Indeksosob} {Pensja}\"\n", "wiersz 3: nieznane pole „Pensja”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    testing::WriteFileBytes("XTestX.QR2", c.bytes);
    const std::string message = std::string("Nie można użyć wzoru XTestX.QR2: ") + c.reason;
    {
      // Each answer gets its own block, so one script is gone before the next is set up.
      testing::ScriptedPrompts prompts;
      prompts.Expect(message).ExpectNo("Czy drukować według wzoru domyślnego?");
      EXPECT_FALSE(PrintDocument(request, DocumentAction::Print));
    }
    // After a "no", nothing may have been written, not even a partial PDF.
    EXPECT_FALSE(QFile::exists("doc.pdf"));
    {
      testing::ScriptedPrompts prompts;
      prompts.Expect(message).ExpectYes("Czy drukować według wzoru domyślnego?");
      EXPECT_TRUE(PrintDocument(request, DocumentAction::Print));
    }
    EXPECT_NE(PdfText("doc.pdf").find("WZÓR DOMYŚLNY kow001"), std::string::npos);
    // Printing from the default must not repair or replace the user's unusable template.
    EXPECT_EQ(testing::ReadFileBytes("XTestX.QR2"), c.bytes);
    // Without this, the next case would find the old PDF and fail its check that refusing leaves
    // none.
    QFile::remove("doc.pdf");
  }
}

TEST_F(DocumentFixture, AnEmptyTablePrintsEmptyPlaceholdersAndDesignWorksBeforeAnyPrint) {
  testing::WriteFileBytes("XTestX.QR2", kTemplate);
  // With no callback there is no record to merge, and the field placeholders must turn into empty
  // text.
  request.fill = {};
  request.extra_values = {{"DrukNaPapierzeFirmowym", "N"}};
  ASSERT_TRUE(PrintDocument(request, DocumentAction::Print));
  const std::string text = PdfText("doc.pdf");
  EXPECT_NE(Squeezed(text).find("wykona pracę opisaną tak:"), std::string::npos) << text;
  EXPECT_EQ(text.find_first_of("{}"), std::string::npos);

  // "Projektuj" makes the empty table before the designer opens.
  ExitEngine();
  // The files are removed after the engine has shut down, so that DesignDocument has to create the
  // table from nothing.
  for (const char* f : {"XTest.DAT", "XTest.IX"}) QFile::remove(f);
  // The designer is modal and blocks the call below, so its check is queued first and runs inside
  // its event loop. A failed ASSERT leaves just this lambda, not the test.
  QTimer::singleShot(0, [] {
    auto* designer = qobject_cast<TRepDesigner1*>(QApplication::activeModalWidget());
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->findChild<QListWidget*>("Fields")->count(), 5);
    designer->Exit();
  });
  DesignDocument(request);
  // Designing creates the table but must not put a record into it.
  EXPECT_EQ(ScratchRecords(), 0);
}

TEST_F(DocumentFixture, APreviewShowsTheDocumentWithoutPrinting) {
  testing::WriteFileBytes("XTestX.QR2", kTemplate);
  request.extra_values = {{"DrukNaPapierzeFirmowym", "T"}};
  int pages = 0;
  // Queued before the call because the preview blocks until it is closed. Rejecting the form ends
  // it, and PrintDocument still reports success.
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<PreviewForm*>(QApplication::activeModalWidget());
    ASSERT_NE(preview, nullptr);
    pages = preview->PageCount();
    preview->reject();
  });
  EXPECT_TRUE(PrintDocument(request, DocumentAction::Preview));
  EXPECT_EQ(pages, 1);
  // A preview must not ask for a printer.
  EXPECT_EQ(dialogs.printer_asks, 0);
}

// Another station printing: a process that claims XTest, fills its record
// and waits for a line on its input before it goes on to render.
TEST_F(DocumentFixture, ASecondStationIsRefusedWhileTheFirstPrints) {
  testing::WriteFileBytes("XTestX.QR2", kTemplate);
  QProcess station;
  // The other process changes to this folder, so both compete for the same table files and share
  // the template written above.
  station.start(DOCUMENT_STATION, {QDir::currentPath(), "STA001", "station.pdf"});
  ASSERT_TRUE(station.waitForStarted());
  // The station writes "held" from inside its fill callback, so once the line arrives the table is
  // certainly claimed. Starting the second print earlier would be a race.
  ASSERT_TRUE(station.waitForReadyRead(30000));
  ASSERT_EQ(station.readLine().trimmed(), "held");

  {
    testing::ScriptedPrompts prompts;
    // Printing and designing must both be refused with the same message, so each gets a script
    // expecting it.
    prompts.Expect(kScratchBusyMessage);
    EXPECT_FALSE(PrintDocument(request, DocumentAction::Print));
    prompts.Verify();
    testing::ScriptedPrompts design;
    design.Expect(kScratchBusyMessage);
    DesignDocument(request);
  }
  // The refusal comes before the printer dialog, so the user does not choose a printer in vain.
  EXPECT_EQ(dialogs.printer_asks, 0);

  // This line ends the station's wait, and it goes on to render. Closing the channel also gives it
  // an end of input.
  station.write("go\n");
  station.closeWriteChannel();
  ASSERT_TRUE(station.waitForFinished(60000));
  EXPECT_EQ(station.exitCode(), 0) << station.readAllStandardError().toStdString();
  const std::string text = PdfText("station.pdf");
  EXPECT_NE(text.find("Stacja STA001"), std::string::npos) << text;
  // The refused request's name must not have slipped into the station's document.
  EXPECT_EQ(text.find("Zażółć"), std::string::npos);

  // The one record left is the station's, which shows that the refused print neither cleared nor
  // refilled the table.
  table->Open();
  EXPECT_EQ(table->RecordCount(), 1);
  EXPECT_EQ(table->FieldByName("Indeksosob").AsString(), "STA001");
  table->Close();
}

}  // namespace
}  // namespace didur
