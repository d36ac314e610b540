// The template designer headless: opened on a file with the scratch table's
// fields, a field inserted, saved and opened again; the preview; shown with
// the table it keeps its template between showings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "data/ui/document_print.h"
#include "isam/engine.h"
#include "platform/codepages.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/print/rep_designer.h"
#include "platform/widgets/window_registry.h"
#include "tests/data/scratch_fixture.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

// The lines end in CR LF and hold Polish letters and a comment line, because the saved file is
// compared with this text byte for byte. The mask ###.###,## prints 2500 as 2.500,00.
constexpr char kTemplate[] =
    "DIDUR-TEMPLATE 1\r\n"
    "# Umowa próbna\r\n"
    "page A4 portrait margins 20 15 20 15\r\n"
    "text 0 0 170 10 center \"UMOWA PRÓBNA\"\r\n"
    "text 0 15 170 6 \"{ImieNazwisko}, {Wynagrodz|###.###,##} zł\"\r\n";

struct DesignerFixture : ::testing::Test {
  std::unique_ptr<TBtTable> table = testing::XTestTable();
  DocumentRequest request;
  TRepDesigner1* designer = nullptr;

  DesignerFixture() {
    request.scratch = table.get();
    request.record_length = testing::kXTestLength;
    request.document = {"XTestX.QR2", "XTestX.QR2"};
    // FillXTest takes Windows-1250 bytes, so the name with Ł and Ć goes through FromQString; the
    // plain ASCII texts need no conversion.
    request.fill = [](TBtTable& t) { testing::FillXTest(t, "KOW001", FromQString("Łucja Ćma"), "opis", 2500); };
    // The order matters: the class is registered before CreateAll builds the windows, and only
    // then can Get hand out the designer. The pointer belongs to Windows() and is dead after its
    // reset.
    Windows().Register<TRepDesigner1>("RepDesigner1");
    Windows().CreateAll();
    designer = Windows().Get<TRepDesigner1>("RepDesigner1");
  }
  // The windows and the engine go while the table member still exists, since members are destroyed
  // after this body.
  ~DesignerFixture() override {
    Windows().reset();
    ExitEngine();
  }

  // Runs drive inside the designer's modal loop.
  void Drive(std::function<void()> drive) {
    // The timer only queues the work, so Drive must be called before EditFile or ShowWithValues,
    // whose modal loop then runs it. References captured by drive must live until that call
    // returns.
    QTimer::singleShot(0, designer, [this, drive = std::move(drive)] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(designer));
      drive();
      // A failed ASSERT in drive returns from that lambda alone and skips its FileExit. Without
      // this way out the modal loop would wait for ever.
      if (designer->isVisible()) {
        ADD_FAILURE() << "the designer stayed open";
        designer->SetModalResult(ModalResult::Cancel);
      }
    });
  }
  void Trigger(const char* action) {
    QAction* a = designer->findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
  }
  QStringList FieldNames() {
    QStringList names;
    auto* list = designer->findChild<QListWidget*>("Fields");
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }
  void Grab(const char* name) {
    QDir().mkpath(DIDUR_SCREENSHOT_DIR);
    EXPECT_TRUE(designer->grab().save(QString(DIDUR_SCREENSHOT_DIR "/") + name));
  }
};

TEST_F(DesignerFixture, OpensAFileInsertsAFieldSavesAndPreviews) {
  testing::WriteFileBytes("XTestX.QR2", kTemplate);
  std::optional<RecordValues> values;
  {
    // The record of a print, as the designer of the documents window sees it.
    testing::PdfDialogs dialogs("doc.pdf");
    // Printing fills the scratch record through request.fill, and ScratchValuesAsLeft then reads
    // what the print left there: KOW001, the name, the text and 2500.
    ASSERT_TRUE(PrintDocument(request, DocumentAction::Print));
    values = ScratchValuesAsLeft(request);
    ASSERT_TRUE(values);
    // This name is no field of the scratch table; setting it adds a fifth value, which the
    // designer has to list as well. It is set last yet expected first, as the list is in
    // alphabetical order.
    values->Set("DrukNaPapierzeFirmowym", "T");
  }
  Drive([&] {
    designer->resize(1000, 650);
    EXPECT_EQ(FieldNames(),
              (QStringList{"DrukNaPapierzeFirmowym", "ImieNazwisko", "Indeksosob", "Opis", "Wynagrodz"}));
    auto* editor = designer->findChild<QPlainTextEdit*>("TemplateText");
    // The match has to be case sensitive: the comment line above holds "próbna", which a plain
    // search would find first.
    ASSERT_TRUE(editor->find("PRÓBNA", QTextDocument::FindCaseSensitively));
    QTextCursor at = editor->textCursor();
    // find leaves the word selected with the cursor at its end. Dropping the selection makes the
    // blank go in after the word instead of replacing it.
    at.clearSelection();
    at.insertText(" ");
    editor->setTextCursor(at);
    auto* fields = designer->findChild<QListWidget*>("Fields");
    QListWidgetItem* item = fields->findItems("Indeksosob", Qt::MatchExactly).front();
    // The list must be laid out first, or the item's rectangle is empty and the clicks have no
    // place to go.
    QCoreApplication::processEvents();
    ASSERT_FALSE(fields->visualItemRect(item).isEmpty());
    const QPoint at_item = fields->visualItemRect(item).center();
    // The click and the double click together put in just one {Indeksosob}, at the editor's
    // cursor; the preview and the saved bytes below both depend on that.
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, at_item);
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, at_item);
    EXPECT_TRUE(designer->Modified());
    EXPECT_TRUE(designer->Errors().empty());
    Grab("designer_text.png");

    Trigger("FilePreview");
    auto* preview = designer->findChild<PagesPanel*>("PreviewPages");
    ASSERT_EQ(preview->PageCount(), 1);
    QStringList texts;
    for (const PageElement& e : preview->Pages()[0].elements())
      if (const auto* t = std::get_if<TextElement>(&e)) texts << t->text;
    // The first text shows the inserted field replaced by its value, and the second the amount
    // after its mask: 2500 becomes 2.500,00.
    EXPECT_EQ(texts, (QStringList{"UMOWA PRÓBNA KOW001", "Łucja Ćma, 2.500,00 zł"}));
    Grab("designer_preview.png");

    // Saving comes before leaving, so no question about unsaved changes is asked and this test
    // needs no scripted prompts.
    Trigger("FileSave");
    EXPECT_FALSE(designer->Modified());
    Trigger("FileExit");
  });
  EXPECT_EQ(designer->EditFile("XTestX.QR2", *values), ModalResult::Ok);
  std::string saved = kTemplate;
  // Replacing zero characters inserts. The byte search is case sensitive too, so it lands behind
  // PRÓBNA in the title and passes over the comment line.
  saved.replace(saved.find("PRÓBNA") + std::string("PRÓBNA").size(), 0, " {Indeksosob}");
  EXPECT_EQ(testing::ReadFileBytes("XTestX.QR2"), saved);

  // Opened again and saved unchanged: the same bytes.
  Drive([&] {
    EXPECT_FALSE(designer->Modified());
    EXPECT_TRUE(designer->TemplateText().contains("PRÓBNA {Indeksosob}"));
    Trigger("FileSave");
    Trigger("FileExit");
  });
  designer->EditFile("XTestX.QR2", *values);
  EXPECT_EQ(testing::ReadFileBytes("XTestX.QR2"), saved);
}

TEST_F(DesignerFixture, ShownWithTheTableItKeepsTheLastTemplateBetweenShowings) {
  const std::optional<RecordValues> values = ScratchValuesAsLeft(request);
  ASSERT_TRUE(values);
  const QString typed = QStringLiteral("DIDUR-TEMPLATE 1\ntext 0 0 50 5 \"{Opis} {Brak}\"\n");
  Drive([&] {
    EXPECT_TRUE(designer->TemplateText().isEmpty());
    // An empty template still gives one page, only with nothing on it.
    Trigger("FilePreview");
    auto* preview = designer->findChild<PagesPanel*>("PreviewPages");
    ASSERT_EQ(preview->PageCount(), 1);
    EXPECT_TRUE(preview->Pages()[0].elements().empty());
    auto* editor = designer->findChild<QPlainTextEdit*>("TemplateText");
    editor->selectAll();
    editor->insertPlainText(typed);
    // Check brings Errors up to date with the text just typed. {Opis} is known from the record;
    // {Brak} is not, hence one error, in the second line.
    designer->Check();
    ASSERT_EQ(designer->Errors().size(), 1u);
    EXPECT_EQ(designer->Errors()[0].Text(), QStringLiteral("wiersz 2: nieznane pole „Brak”"));
    Trigger("FileExit");
  });
  testing::ScriptedPrompts prompts;
  // Answering No leaves without a file but does not drop the text, so the next showing finds it
  // still unsaved and the same question comes again.
  prompts.ExpectNo("Zapisać zmiany we wzorze?");
  EXPECT_EQ(designer->ShowWithValues(*values), ModalResult::Ok);
  prompts.Verify();

  Drive([&] {
    EXPECT_EQ(designer->TemplateText(), typed);
    Trigger("FileExit");
  });
  prompts.ExpectNo("Zapisać zmiany we wzorze?");
  designer->ShowWithValues(*values);
  EXPECT_TRUE(QDir(".").entryList({"*.QR2"}, QDir::Files).isEmpty());
}

TEST_F(DesignerFixture, AFileThatIsNoTemplateOpensWithItsError) {
  // The length is given because the first byte is NUL; built from the bare literal, the string
  // would be empty.
  testing::WriteFileBytes("XTestX.QR2", std::string("\x00\x01\x02QRD", 6));
  RecordValues none;
  Drive([&] {
    ASSERT_FALSE(designer->Errors().empty());
    EXPECT_EQ(designer->Errors()[0].line, 1);
    Trigger("FileExit");
  });
  designer->EditFile("XTestX.QR2", none);
  EXPECT_EQ(testing::ReadFileBytes("XTestX.QR2"), std::string("\x00\x01\x02QRD", 6));
}

}  // namespace
}  // namespace didur
