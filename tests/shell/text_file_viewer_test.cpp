/*
 * Checks a text viewer widget through its calls and through real key events, covering opening,
 * searching, selecting, caret movement, drawing and tab size. The fixture shows the viewer with a
 * five-line report open, and the expected positions are zero-based line and column pairs in that
 * text. Steps within a test build on one another, since a search or key press starts from the
 * caret and selection the step before left. The highlight test opens a file of its own and reads
 * the result back from grabbed pixels.
 */
#include "shell/text_file_viewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::WriteFileBytes;

class TextFileViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The numbers at the right are the line indexes the tests use. A change to the text moves the
    // expected columns and the byte total, which counts each CR LF: 20 + 24 + 24 + 24 + 17 = 109.
    WriteFileBytes("report.txt",
                   "LISTA PLAC styczen\r\n"     // 0
                   "Kowalski Jan   1200,00\r\n"  // 1
                   "Nowak Anna     1500,00\r\n"  // 2
                   "razem lista    2700,00\r\n"  // 3
                   "Lista zamknieta\r\n");       // 4
    viewer.resize(400, 200);
    viewer.show();
    viewer.Open("report.txt");
  }

  // The end column lies just past the last selected character, so "LISTA" at the start of the
  // heading is {0, 0} to {0, 5}.
  std::pair<TextPos, TextPos> Found() const { return {viewer.SelectionStart(), viewer.SelectionEnd()}; }

  TextFileViewer viewer;
};

TEST_F(TextFileViewerTest, OpensAFileAndReportsItsShape) {
  EXPECT_TRUE(viewer.IsOpen());
  EXPECT_EQ(viewer.LineCount(), 5);
  EXPECT_EQ(viewer.ByteCount(), 109);
  EXPECT_EQ(viewer.LineText(2), "Nowak Anna     1500,00");
  EXPECT_EQ(viewer.LineText(5), "");
  EXPECT_EQ(viewer.Caret(), (TextPos{0, 0}));
  EXPECT_FALSE(viewer.HasSelection());
}

TEST_F(TextFileViewerTest, AFileThatCannotBeOpenedKeepsTheOneShown) {
  EXPECT_THROW(viewer.Open("brak.txt"), TextFileError);
  EXPECT_EQ(viewer.FileName(), "report.txt");
  EXPECT_EQ(viewer.LineCount(), 5);
}

TEST_F(TextFileViewerTest, SearchSelectsTheMatch) {
  // The rows run in order on one viewer, so each depends on the row before: the second "lista" is
  // sought after the heading's match and is found at {3, 6}.
  struct Step {
    const char* text;
    TextSearchOptions options;
    bool found;
    TextPos from, to;
  } steps[] = {
      // Forward from the caret, case-insensitive: the heading, then line 3.
      {"lista", {}, true, {0, 0}, {0, 5}},
      {"lista", {}, true, {3, 6}, {3, 11}},
      {"lista", {}, true, {4, 0}, {4, 5}},
      {"lista", {}, false, {4, 0}, {4, 5}},  // a miss keeps the selection
      // Backward from the selection: line 3 again.
      {"lista", {.backward = true}, true, {3, 6}, {3, 11}},
      // Match case: only the heading is "LISTA" in capitals.
      {"LISTA", {.backward = true, .match_case = true}, true, {0, 0}, {0, 5}},
      {"Lista", {.match_case = true}, true, {4, 0}, {4, 5}},
      // Global forward starts at the top, wherever the caret is.
      {"lista", {.global = true}, true, {0, 0}, {0, 5}},
      // Global backward finds the last occurrence.
      {"lista", {.backward = true, .global = true}, true, {4, 0}, {4, 5}},
      {"", {.global = true}, false, {4, 0}, {4, 5}},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(viewer.Search(s.text, s.options), s.found) << s.text;
    EXPECT_EQ(Found(), std::make_pair(s.from, s.to)) << s.text;
  }
}

TEST_F(TextFileViewerTest, CaretIsClampedAndSelectionCopiesText) {
  // A line past the end becomes the last line, 4. Below, a negative line becomes 0 and column 99
  // is cut to 18, the position after the heading's last letter.
  viewer.SetCaret(99, 3);
  EXPECT_EQ(viewer.Caret(), (TextPos{4, 3}));
  viewer.SetCaret(-5, 99);
  EXPECT_EQ(viewer.Caret(), (TextPos{0, 18}));

  viewer.SelectAll();
  EXPECT_EQ(viewer.SelectionStart(), (TextPos{0, 0}));
  EXPECT_EQ(viewer.SelectionEnd(), (TextPos{4, 15}));
  viewer.Search("Jan", {.global = true});
  EXPECT_EQ(viewer.SelectedText(), "Jan");
}

TEST_F(TextFileViewerTest, KeysMoveTheCaretAndScrollTheTopLine) {
  // Created after the fixture has opened the file, so it counts only the signals of the three key
  // presses below.
  QSignalSpy status(&viewer, &TextFileViewer::StatusChanged);
  QTest::keyClick(&viewer, Qt::Key_Down);
  QTest::keyClick(&viewer, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(viewer.Caret(), (TextPos{1, 22}));
  EXPECT_EQ(viewer.SelectedText(), "Kowalski Jan   1200,00");
  QTest::keyClick(&viewer, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(viewer.Caret(), (TextPos{4, 15}));
  EXPECT_FALSE(viewer.HasSelection());
  EXPECT_GE(status.count(), 3);

  // A window two lines high scrolls so that the caret stays in view.
  viewer.resize(400, 2 * QFontMetrics(viewer.FixedFont()).lineSpacing() + 1);
  QTest::keyClick(&viewer, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(viewer.TopLine(), 0);
  QTest::keyClick(&viewer, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(viewer.TopLine(), 3);
}

TEST_F(TextFileViewerTest, WordStarKeysWorkOnlyWhenSwitchedOn) {
  QTest::keyClick(&viewer, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(viewer.Caret(), (TextPos{0, 0}));
  viewer.SetWordStarCommands(true);
  QTest::keyClick(&viewer, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(&viewer, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(viewer.Caret(), (TextPos{1, 1}));
  // Ctrl+Q and Ctrl+C work as a pair that goes to the end of the text.
  QTest::keyClick(&viewer, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(viewer.Caret(), (TextPos{4, 15}));
  QTest::keyClick(&viewer, Qt::Key_Down);  // the default table stays on
  QTest::keyClick(&viewer, Qt::Key_Home);
  EXPECT_EQ(viewer.Caret(), (TextPos{4, 0}));
}

// A found word is drawn where it stands far along a line, at a font whose
// letters are no whole number of pixels wide: the highlight holds the
// word's letters and none of the letters before or after it.
TEST_F(TextFileViewerTest, AFoundWordIsHighlightedWhereItStands) {
  // The 70 letters before the word make small errors add up: losing 0.1 pixel a letter would shift
  // the highlight by 7 pixels.
  WriteFileBytes("wide.txt", std::string(70, 'x') + "WORD" + std::string(10, 'x') + "\r\n");
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPixelSize(14);
  // A font with a whole-pixel advance would hide such an error, so the test stops here if it gets
  // one.
  ASSERT_GT(std::fmod(QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')), 1.0), 0.1);
  viewer.SetFixedFont(font);
  QPalette colours = viewer.palette();
  // Set without a colour group, these colours hold whether the window is active or not.
  colours.setColor(QPalette::Highlight, Qt::blue);
  colours.setColor(QPalette::HighlightedText, Qt::white);
  colours.setColor(QPalette::WindowText, Qt::black);
  viewer.setPalette(colours);
  viewer.resize(1000, 100);
  viewer.Open("wide.txt");
  viewer.clearFocus();
  ASSERT_TRUE(viewer.Search("WORD", {.global = true}));
  const QImage shot = viewer.viewport()->grab().toImage();
  const int line_height = QFontMetrics(font).lineSpacing();
  int left = -1, right = -1;
  // Only the first and last blue pixels of the row count, so a letter that interrupts the blue
  // does no harm.
  for (int x = 0; x < shot.width(); ++x) {
    if (shot.pixelColor(x, 1) != QColor(Qt::blue)) continue;
    if (left < 0) left = x;
    right = x;
  }
  // With no blue found both ends stay -1, and the count of black pixels below would pass on an
  // empty range.
  ASSERT_GT(right - left, 20);
  int black = 0, white = 0;
  for (int y = 0; y < line_height; ++y) {
    // The two edge columns are left out. Black inside would be part of a neighbouring x, white is
    // the word itself, and the blue background counts as neither.
    for (int x = left + 1; x < right; ++x) {
      const QColor c = shot.pixelColor(x, y);
      black += c.red() < 100 && c.green() < 100 && c.blue() < 100;
      white += c.red() > 200 && c.green() > 200 && c.blue() > 200;
    }
  }
  EXPECT_EQ(black, 0);
  EXPECT_GT(white, 0);
}

// Both values just outside the range return false and leave the earlier size of 4 in force.
TEST_F(TextFileViewerTest, TabSizeOutsideItsRangeIsRefused) {
  EXPECT_TRUE(viewer.SetTabSize(4));
  EXPECT_FALSE(viewer.SetTabSize(0));
  EXPECT_FALSE(viewer.SetTabSize(TextFileViewer::kMaxTabSize + 1));
  EXPECT_EQ(viewer.TabSize(), 4);
}

}  // namespace
}  // namespace didur
