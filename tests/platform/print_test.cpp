// Printing: the sample form through the renderer into a PDF read back with
// pdftotext, copies and fill steps, the preview, and failing targets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "data/amounts.h"
#include "platform/widgets/print/page_renderer.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/print/printout.h"
#include "platform/widgets/qt_prompts.h"
#include "tests/platform/run_modal.h"
#include "tests/platform/sample_page.h"
#include "tests/support/image_colours.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/pdf_text.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

using testing::PdfPageCount;
using testing::PdfText;
using testing::PdfWord;
using testing::PdfWords;
using G = testing::SamplePageGeometry;

// Pages are built in memory, given to a Printout with or without a fill step, and sent through
// Print to a PDF, whose words, fonts and page count are then read back and compared with the
// page's own measures in millimetres. The fill steps run inside Print or when a PreviewForm is
// constructed, not when they are added, so counters inside them show how often and in which order
// pages were filled. The PDF names are relative to the current directory. Two of the failure tests
// list that directory and accept no stray file, so they must start in an empty one.
constexpr char kName[] = "Zażółć gęślą jaźń";
// Plain ASCII, unlike the name above, so one char is one printed character and can be indexed cell
// by cell. The dashes count too: index 3 is '-', which takes a grid cell of its own.
constexpr char kNip[] = "526-000-12-46";

// The sample page filled as a form's before-print handler would fill it.
void FillSample(PrintPage& page) {
  // The text holds multi-byte UTF-8 letters, so it is decoded explicitly; the PDF text is later
  // searched for the same bytes.
  page.Label("Nazwa").text = QString::fromUtf8(kName);
  // This picture gives "12,345.60", with a comma between thousands and a point before two
  // decimals, and the sample page test looks for exactly that string.
  page.Label("Kwota").text = QString::fromStdString(FormatAmount("###,###.##", 12345.6));
  DigitGrid& nip = page.Grid("Firma_NIP");
  // Fills one character per cell from the left. The cell count must not exceed the length of kNip,
  // or the loop would read past the digits.
  for (int i = 0; i < G::kNipCells; ++i) {
    nip.cells[static_cast<std::size_t>(i)].text = QString(QChar(kNip[i]));
    nip.cells[static_cast<std::size_t>(i)].font = FontSpec{"Arial", 9, true, false};
  }
  // One box is set and the other cleared explicitly, so the result does not depend on what the
  // page held before the fill.
  page.Check("ZlozenieDek").checked = true;
  page.Check("KorektaDek").checked = false;
}

// Tests the midpoint of the word, not its whole outline, so a glyph that slightly overhangs an
// edge still counts. The bounds are strict: a midpoint exactly on the edge is outside.
bool Inside(const PdfWord& w, double x, double y, double width, double height) {
  return w.x_mid() > x && w.x_mid() < x + width && w.y_mid() > y && w.y_mid() < y + height;
}

// The grid is checked in two steps: words whose midpoint lies in the whole grid are collected,
// then word i must lie wholly within cell i. This relies on PdfWords returning the cells from left
// to right.
TEST(PrintSamplePage, PdfHoldsTheTextsTheGridCellsAndTheCheckedBoxOnly) {
  PrintPage page = testing::SamplePage();
  Printout out("Formularz");
  out.Add(page, FillSample);
  ASSERT_TRUE(Print(out, PrintTarget::Pdf("sample.pdf")));

  const std::string text = PdfText("sample.pdf");
  EXPECT_NE(text.find(kName), std::string::npos) << text;
  EXPECT_NE(text.find("12,345.60"), std::string::npos) << text;
  EXPECT_NE(text.find("FORMULARZ PRÓBNY"), std::string::npos);
  EXPECT_EQ(PdfPageCount("sample.pdf"), 1);
  QDir().mkpath(DIDUR_SCREENSHOT_DIR);
  // QFile::copy refuses to overwrite, so an old copy has to go first or the folder would keep the
  // page of an earlier run.
  QFile::remove(DIDUR_SCREENSHOT_DIR "/print_sample.pdf");
  QFile::copy("sample.pdf", DIDUR_SCREENSHOT_DIR "/print_sample.pdf");

  const std::vector<PdfWord> words = PdfWords("sample.pdf");
  std::vector<PdfWord> in_grid;
  for (const PdfWord& w : words) {
    if (Inside(w, G::kGridX, G::kGridY, G::kNipCells * G::kCellWidth, G::kCellHeight)) in_grid.push_back(w);
  }
  // Stops the test here on a wrong count, because the loop below indexes one word for each cell.
  ASSERT_EQ(in_grid.size(), static_cast<std::size_t>(G::kNipCells));
  for (int i = 0; i < G::kNipCells; ++i) {
    const PdfWord& w = in_grid[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(w.text, std::string(1, kNip[i]));
    // Cells stand side by side without gaps: cell 3 starts three cell widths to the right of the
    // grid's left edge.
    const double cell_x = G::kGridX + i * G::kCellWidth;
    EXPECT_GT(w.x_min, cell_x);
    EXPECT_LT(w.x_max, cell_x + G::kCellWidth);
    EXPECT_GT(w.y_min, G::kGridY);
    EXPECT_LT(w.y_max, G::kGridY + G::kCellHeight);
  }

  // Sorts every lone "X" on the page into the checked box or anywhere else. One and zero together
  // show that the checked box is marked and the cleared one is not.
  int marks_in_zlozenie = 0, marks_elsewhere = 0;
  for (const PdfWord& w : words) {
    if (w.text != "X") continue;
    (Inside(w, G::kZlozenieX, G::kCheckY, G::kCheckSize, G::kCheckSize) ? marks_in_zlozenie : marks_elsewhere)++;
  }
  EXPECT_EQ(marks_in_zlozenie, 1);
  EXPECT_EQ(marks_elsewhere, 0);
}

TEST(PrintSamplePage, ArialIsDrawnWithLiberationSansEmbedded) {
  PrintPage page = testing::SamplePage();
  Printout out;
  out.Add(page, FillSample);
  ASSERT_TRUE(Print(out, PrintTarget::Pdf("fonts.pdf")));
  const auto fonts = testing::PdfFonts("fonts.pdf");
  // Without this an empty font list would let the loop pass with nothing checked.
  ASSERT_FALSE(fonts.empty());
  for (const auto& [name, embedded] : fonts) {
    // Searching backwards from position 0 makes this a prefix test, so a style suffix after the
    // family name, as for the bold grid digits, is accepted.
    EXPECT_EQ(name.rfind("LiberationSans", 0), 0u) << name;
    EXPECT_TRUE(embedded) << name;
  }
}

// Wrapped texts in a box 108 mm wide, read back from the PDF: every word
// inside the box and no letter lost; a run with no blank wider than the box
// goes on where it stands and breaks at the box's edge; a word that fits a
// line of its own moves there whole; "\n" starts a line.
TEST(PrintWrappedText, EveryLineStaysInItsBoxAndBreaksAtBlanksWhereItCan) {
  const std::string run(50, 'W');
  const std::string word(55, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // as read back, words joined by one blank
  };
  // In this font 32 of the W's fit the 108 mm line, so 50 split into 32 and 18. After
  // "zamieszkały(a): " only 24 fit and 26 go on to the next line. The 55 x's fit a line alone but
  // not after the two words, so they move down unbroken.
  const Case cases[] = {
      {"a run with no blank", run, {run.substr(0, 32), run.substr(32)}},
      {"a run after words", "zamieszkały(a): " + run, {"zamieszkały(a): " + run.substr(0, 24), run.substr(24)}},
      {"a word after words", "Tytuł dokumentu: " + word, {"Tytuł dokumentu:", word}},
      {"a line break", "pierwszy\ndrugi", {"pierwszy", "drugi"}},
  };
  constexpr double kX = 20, kW = 108, kY = 20, kH = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintPage page;
    PageBuilder b(page);
    b.Font("Arial", 10);
    b.Wrapped(kX, kY, kW, kH, QString::fromStdString(c.text));
    Printout out;
    out.Own(page);
    ASSERT_TRUE(Print(out, PrintTarget::Pdf("wrapped.pdf")));
    std::vector<std::string> lines;
    double last_y = 0;
    // Rebuilds the printed lines from single words: a midpoint more than 1 mm below the previous
    // one starts a line, otherwise the word is joined with one blank. Comparing whole lines at the
    // end also catches a lost letter.
    for (const PdfWord& w : PdfWords("wrapped.pdf")) {
      EXPECT_GE(w.x_min, kX - 0.1) << w.text;
      EXPECT_LE(w.x_max, kX + kW + 0.1) << w.text;
      EXPECT_LE(w.y_max, kY + kH) << w.text;
      if (lines.empty() || w.y_mid() > last_y + 1)
        lines.push_back(w.text);
      else
        lines.back() += " " + w.text;
      last_y = w.y_mid();
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// One-line values in a box 40 mm wide, read back from the PDF: a value
// wider than the box is condensed into it, on its side of the box; one that
// fits keeps the width it has in a box of the whole page's width.
TEST(PrintOneLineText, AValueWiderThanItsBoxIsCondensedIntoIt) {
  constexpr double kX = 20;
  // Prints one value alone on a page and returns its word. The checks inside are EXPECT, since a
  // fatal ASSERT cannot be used in a lambda that returns a value; a default PdfWord is returned
  // when nothing was read.
  const auto printed = [](const char* text, TextAlign align, double width) {
    PrintPage page;
    PageBuilder b(page);
    b.Font("Arial", 10);
    b.Text(kX, 20, width, 5, QString::fromUtf8(text), align);
    Printout out;
    out.Own(page);
    EXPECT_TRUE(Print(out, PrintTarget::Pdf("line.pdf")));
    const std::vector<PdfWord> words = PdfWords("line.pdf");
    EXPECT_EQ(words.size(), 1u);
    return words.empty() ? PdfWord{} : words[0];
  };
  for (const TextAlign align : {TextAlign::Left, TextAlign::Right}) {
    const PdfWord w = printed("WWWWWWWWWWWWWWWWWWWW", align, 40);
    EXPECT_EQ(w.text, "WWWWWWWWWWWWWWWWWWWW");
    EXPECT_GE(w.x_min, kX - 0.1);
    EXPECT_LE(w.x_max, kX + 40 + 0.1);
    // The box runs from 20 to 60 mm. The upper bounds alone would accept text squeezed far too
    // small, so the width must also exceed 38.5 mm.
    EXPECT_GT(w.x_max - w.x_min, 40 - 1.5) << "condensed no more than it needs";
  }
  const PdfWord fits = printed("Łódź", TextAlign::Left, 40);
  const PdfWord wide = printed("Łódź", TextAlign::Left, 170);
  EXPECT_NEAR(fits.x_max - fits.x_min, wide.x_max - wide.x_min, 0.05);
}

// Two pages that say which they are and how often they were filled.
struct CountingPrintout {
  // The fill steps capture this, so an object must stay where it was built for as long as its
  // printout is used; a copy would go on counting in the original.
  PrintPage first, second;
  int first_fills = 0, second_fills = 0;
  Printout out{"Dwie strony"};

  CountingPrintout() {
    // Both pages get a label under the same name, which the fill steps look up. It has to exist
    // before the first fill.
    for (PrintPage* p : {&first, &second}) {
      PageBuilder(*p).Font("Arial", 12).Label("Which", 20, 20, 150, 8);
    }
    out.Add(first, [this](PrintPage& p) {
      // The counter is raised before it is printed, so the first fill reads 1.
      p.Label("Which").text = QStringLiteral("PIERWSZA wypełniona %1").arg(++first_fills);
    });
    out.Add(second, [this](PrintPage& p) {
      p.Label("Which").text = QStringLiteral("DRUGA wypełniona %1").arg(++second_fills);
    });
  }
};

// Two pages in two copies make four PDF pages. The number in each text tells the order: page 3
// must read "PIERWSZA wypełniona 2", which would fail if copies were collated page by page or
// filled just once.
TEST(PrintCopies, AllPagesOfOneCopyBeforeTheNextEachCopyFilledAnew) {
  CountingPrintout c;
  ASSERT_TRUE(Print(c.out, PrintTarget::Pdf("copies.pdf"), 2));
  ASSERT_EQ(PdfPageCount("copies.pdf"), 4);
  const char* expected[] = {"PIERWSZA wypełniona 1", "DRUGA wypełniona 1", "PIERWSZA wypełniona 2",
                            "DRUGA wypełniona 2"};
  for (int p = 1; p <= 4; ++p) {
    EXPECT_NE(PdfText("copies.pdf", p).find(expected[p - 1]), std::string::npos) << p;
  }
  EXPECT_EQ(c.first_fills, 2);
  EXPECT_EQ(c.second_fills, 2);
}

TEST(PrintCopies, APreviewFillsOnceWhateverItRepaintsOrZooms) {
  CountingPrintout c;
  PreviewForm preview(c.out);
  // The constructor has already filled both pages, before the window is shown.
  EXPECT_EQ(c.first_fills, 1);
  EXPECT_EQ(c.second_fills, 1);
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  auto* view = preview.findChild<PageView*>("PageView");
  ASSERT_NE(view, nullptr);
  for (double zoom : {2.0, 0.5, 1.25}) {
    preview.SetZoom(zoom);
    // repaint() draws at once instead of queueing, and grab() renders the form again, so each zoom
    // step really draws the pages.
    view->repaint();
    preview.grab();
  }
  QTest::mouseClick(preview.findChild<QPushButton*>("BtnNext"), Qt::LeftButton);
  EXPECT_EQ(preview.CurrentPage(), 1);
  view->repaint();
  QTest::mouseClick(preview.findChild<QPushButton*>("BtnPrev"), Qt::LeftButton);
  EXPECT_EQ(preview.CurrentPage(), 0);
  // Lets pending paint events run first, so a fill caused by a late repaint would still be counted
  // below.
  QCoreApplication::processEvents();
  EXPECT_EQ(c.first_fills, 1);
  EXPECT_EQ(c.second_fills, 1);
  preview.close();
}

// PdfDialogs answers the dialogs with one file name for both printing and saving. Printing uses
// the preview's two copies, hence 4 pages; saving writes a single copy, hence 2.
TEST(PrintPreview, PrintsAndSavesThroughTheDialogsFillingAgain) {
  CountingPrintout c;
  testing::PdfDialogs dialogs("from_preview.pdf");
  PreviewForm preview(c.out, 2);
  testing::RunModal(preview, [&] {
    QTest::mouseClick(preview.findChild<QPushButton*>("BtnPrint"), Qt::LeftButton);
  });
  EXPECT_EQ(dialogs.printer_asks, 1);
  EXPECT_EQ(PdfPageCount("from_preview.pdf"), 4);
  EXPECT_EQ(c.first_fills, 3);  // the preview, then two copies

  // Both actions write to the same name, so the printed file is removed to prove that saving
  // creates its own.
  ASSERT_TRUE(QFile::remove("from_preview.pdf"));
  testing::RunModal(preview, [&] {
    QTest::mouseClick(preview.findChild<QPushButton*>("BtnSavePdf"), Qt::LeftButton);
  });
  EXPECT_EQ(PdfPageCount("from_preview.pdf"), 2);
  // The suggested name comes from the printout's title "Dwie strony", with the blank turned into
  // an underscore.
  EXPECT_TRUE(dialogs.last_suggested.endsWith("Dwie_strony.pdf")) << dialogs.last_suggested.toStdString();

  EXPECT_EQ(testing::RunModal(preview, [&] {
              QTest::mouseClick(preview.findChild<QPushButton*>("BtnClose"), Qt::LeftButton);
            }),
            ModalResult::Close);
}

// Every print prints all pages: Qt's dialog, which shows its page choices
// whatever its options, offers the whole document only.
TEST(PrintPreview, ThePrintDialogOffersNoPageRange) {
  CountingPrintout c;
  QStringList offered;
  bool asked = false;
  // PrintWithDialog blocks while its dialog is open, so the check is queued beforehand and runs in
  // the dialog's own event loop. The flag asked shows that it got there, since a failed ASSERT
  // leaves only the lambda.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    asked = true;
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    // Finds the page choices through Qt's own object name for the "all" button and lists its
    // visible siblings. If that name is not found the list stays empty and the final comparison
    // fails.
    const QWidget* all = dialog->findChild<QWidget*>("printAll");
    if (all) {
      for (const QWidget* w : all->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisibleTo(all->parentWidget())) offered.append(w->objectName());
      }
    }
    // Ends the blocking call; a rejected dialog makes PrintWithDialog return false.
    dialog->reject();
  });
  EXPECT_FALSE(PrintWithDialog(c.out, 1, nullptr));
  EXPECT_TRUE(asked);
  EXPECT_EQ(offered, QStringList({"printAll"})) << offered.join(' ').toStdString();
}

// An unusable folder is reported by a prompt and a false result, not an exception. The second
// target has a plain file where the folder should be, so the path exists but is no directory.
TEST(PrintTargets, AFolderThatCannotBeWrittenGivesTheMessageAndNoFile) {
  QFile plain("plain.txt");
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const struct {
    const char* target;
    const char* message;
  } cases[] = {
      {"missing/out.pdf", "Nie można drukować: nie ma folderu "},
      {"plain.txt/out.pdf", "Nie można drukować: nie ma folderu "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    CountingPrintout p;
    const QString folder = QFileInfo(c.target).absolutePath();
    testing::ScriptedPrompts prompts;
    // The message ends with the absolute folder in the platform's separators, so it is put
    // together at run time from the current directory.
    prompts.Expect(c.message + QDir::toNativeSeparators(folder).toStdString());
    EXPECT_FALSE(Print(p.out, PrintTarget::Pdf(c.target)));
    prompts.Verify();
    EXPECT_FALSE(QFileInfo::exists(c.target));
  }
  EXPECT_EQ(QDir(".").entryList(QDir::Files), QStringList{"plain.txt"});
}

// Unlike a bad folder, an exception from a fill step passes through Print to the caller, and no
// partly written PDF may remain.
TEST(PrintTargets, AFillStepThatFailsLeavesNoFile) {
  PrintPage page;
  Printout out;
  out.Add(page, [](PrintPage&) { throw std::runtime_error("brak danych"); });
  EXPECT_THROW(Print(out, PrintTarget::Pdf("failed.pdf")), std::runtime_error);
  EXPECT_TRUE(QDir(".").entryList(QDir::Files).isEmpty());
}

TEST(PrintTargets, ALandscapePageKeepsItsOrientation) {
  // The portrait page stays blank, so the single word read back can only come from the landscape
  // page. PdfWord counts pages from 1.
  PrintPage portrait, landscape(PageOrientation::Landscape);
  PageBuilder(landscape).Text(20, 20, 250, 10, QStringLiteral("POZIOMO"));
  Printout out;
  out.Own(portrait).Own(landscape);
  ASSERT_TRUE(Print(out, PrintTarget::Pdf("mixed.pdf")));
  const std::vector<PdfWord> words = PdfWords("mixed.pdf");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].page, 2);
  EXPECT_EQ(words[0].text, "POZIOMO");
}

TEST(PrintPreview, ScreenshotOfTheSampleForm) {
  // Comes before the form is built, so that its texts are created with the translations in place.
  InstallPolishTranslations();
  PrintPage page = testing::SamplePage();
  Printout out("Formularz próbny");
  out.Add(page, FillSample);
  PreviewForm preview(out);
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  preview.resize(900, 1000);
  preview.SetZoom(1.0);
  // Resizing and zooming queue layout and paint work, which has to run before the grab.
  QCoreApplication::processEvents();
  const QImage image = preview.grab().toImage();
  const testing::ColourSpread spread = testing::SampleColours(image);
  // A coarse check that something was drawn: a blank or nearly plain image has few colours, or one
  // colour in 95 percent or more of the samples.
  EXPECT_GT(spread.colours, 20);
  EXPECT_LT(spread.dominant, spread.samples * 95 / 100);
  QDir().mkpath(DIDUR_SCREENSHOT_DIR);
  EXPECT_TRUE(image.save(DIDUR_SCREENSHOT_DIR "/print_preview.png"));
  preview.close();
}

}  // namespace
}  // namespace didur
