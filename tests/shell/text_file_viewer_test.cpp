#include "shell/text_file_viewer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::WriteFileBytes;

class TextFileViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  QTest::keyClick(&viewer, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(viewer.Caret(), (TextPos{4, 15}));
  QTest::keyClick(&viewer, Qt::Key_Down);  // the default table stays on
  QTest::keyClick(&viewer, Qt::Key_Home);
  EXPECT_EQ(viewer.Caret(), (TextPos{4, 0}));
}

TEST_F(TextFileViewerTest, TabSizeOutsideItsRangeIsRefused) {
  EXPECT_TRUE(viewer.SetTabSize(4));
  EXPECT_FALSE(viewer.SetTabSize(0));
  EXPECT_FALSE(viewer.SetTabSize(TextFileViewer::kMaxTabSize + 1));
  EXPECT_EQ(viewer.TabSize(), 4);
}

}  // namespace
}  // namespace didur
