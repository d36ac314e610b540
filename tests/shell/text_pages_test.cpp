/*
 * Checks the steps that take a text file towards paper: LoadTextFile turns bytes into lines,
 * SelectionLines cuts out a selected part, MeasureText sizes the text and Paginate lays lines out
 * on pages. Each function is called directly, with no window or printer. The larger tests are
 * tables of cases run through one loop, which names the failing case or its start position.
 * Results are compared whole, so one extra blank line or page fails a case.
 */
#include "shell/text_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::WriteFileBytes;
using Pages = std::vector<std::vector<std::string>>;

// Turns pages into standard strings so that they compare directly with the nested lists in the
// tables; a page without lines would still appear, as an empty list.
Pages ToStd(const std::vector<TextPage>& pages) {
  Pages out;
  for (const TextPage& page : pages) {
    out.emplace_back();
    for (const QString& line : page) out.back().push_back(line.toStdString());
  }
  return out;
}

// Decodes the literals as UTF-8, so Polish letters are compared as characters whatever code page
// the test file was written in.
QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out.append(QString::fromUtf8(l));
  return out;
}

// Mixed line ends and a last line without one: 7 + 7 + 2 + 4 = 20 bytes, line ends included. In
// the next file the final CR LF adds no empty third line.
TEST(TextFileLoad, SplitsLinesAndCountsBytes) {
  WriteFileBytes("r.txt", "first\r\nsecond\n\r\nlast");
  const TextFileContents c = LoadTextFile("r.txt");
  EXPECT_EQ(c.lines, Lines({"first", "second", "", "last"}));
  EXPECT_EQ(c.byte_count, 20);

  WriteFileBytes("end.txt", "one\r\ntwo\r\n");
  EXPECT_EQ(LoadTextFile("end.txt").lines, Lines({"one", "two"}));
  WriteFileBytes("empty.txt", "");
  EXPECT_TRUE(LoadTextFile("empty.txt").lines.isEmpty());
}

TEST(TextFileLoad, PrintoutsAreWindows1250AndKeduFilesIso8859_2) {
  // "Łódź" and "Ą" in each code page.
  WriteFileBytes("lista.txt", "\xA3\xF3\x64\x9F\r\n\xA5\r\n");
  // Only ź (9F or BC) and Ą (A5 or A1) tell the two code pages apart here; Ł and ó have the same
  // bytes in both. The lower-case name below shows that the case of the extension does not matter.
  WriteFileBytes("ZUSRCA.KDU", "\xA3\xF3\x64\xBC\r\n\xA1\r\n");
  WriteFileBytes("small.kdu", "\xA1\r\n");
  EXPECT_EQ(LoadTextFile("lista.txt").lines, Lines({"Łódź", "Ą"}));
  EXPECT_EQ(LoadTextFile("ZUSRCA.KDU").lines, Lines({"Łódź", "Ą"}));
  EXPECT_EQ(LoadTextFile("small.kdu").lines, Lines({"Ą"}));
}

TEST(TextFileLoad, KeepsAtMost1023CharactersOfALine) {
  WriteFileBytes("wide.txt", std::string(1500, 'x') + "\r\nnext\r\n");
  const TextFileContents c = LoadTextFile("wide.txt");
  // Two lines, not three: the rest of the long line is dropped, not carried over to a line of its
  // own.
  ASSERT_EQ(c.lines.size(), 2);
  EXPECT_EQ(c.lines[0].size(), kMaxViewerLineLength);
  EXPECT_EQ(c.lines[1], "next");
}

// The printer codes of the reports (ESC F, ESC M, SI ...) are obeyed, not
// shown: no control character reaches a line but the tab and the form feed.
TEST(TextFileLoad, PrinterCodesAreObeyedNotShown) {
  struct Case {
    const char* name;
    // The literals are split after a hex escape because it would swallow a following hex digit:
    // "\x1BF" would be read as one character, not as ESC and F.
    std::string bytes;
    QStringList lines;
    bool condensed;
  } cases[] = {
      {"bold off, elite and condensed print before the title", "\x1B" "F" "\x1B" "M" "\x0F\r\n ZESTAWIENIE\r\n",
       Lines({"", " ZESTAWIENIE"}), true},
      {"bold on and off within a line", "a\x1B" "Eb\x1B" "Fc\r\n", Lines({"abc"}), false},
      {"condensed print off", "x\x12y\r\n", Lines({"xy"}), false},
      {"an ESC before a control takes nothing", "end\x1B\r\nbell\x07\r\n", Lines({"end", "bell"}), false},
      {"a carriage return within a line", "cr\rlf\r\n", Lines({"crlf"}), false},
      {"tabs and form feeds stay", "a\tb\r\n\f\r\n", Lines({"a\tb", "\f"}), false},
  };
  for (const Case& c : cases) {
    WriteFileBytes("codes.txt", c.bytes);
    const TextFileContents contents = LoadTextFile("codes.txt");
    EXPECT_EQ(contents.lines, c.lines) << c.name;
    EXPECT_EQ(contents.condensed, c.condensed) << c.name;
    // The size is that of the file, codes included: the first case has 21 bytes, though its lines
    // hold only 12 characters.
    EXPECT_EQ(contents.byte_count, qint64(c.bytes.size())) << c.name;
  }
}

TEST(TextFileLoad, MissingFileThrows) {
  EXPECT_THROW(LoadTextFile("brak.txt"), TextFileError);
}

TEST(SelectionLines, BlanksTheStartAndCutsTheEnd) {
  const QStringList text = Lines({"line zero", "line one", "", "0123456789ABCDEF", "abcdefghij", "tail"});
  struct Case {
    // The column of last is not included: from {3, 2} to {3, 6} gives two blanks and then "2345".
    // The blanks keep the text in its original columns.
    TextPos first, last;
    std::vector<std::string> expected;
  } cases[] = {
      // From column 10 of line 3 to column 5 of line 4.
      {{3, 10}, {4, 5}, {"          ABCDEF", "abcde"}},
      // Within one line: both treatments.
      {{3, 2}, {3, 6}, {"  2345"}},
      // Through an empty line.
      {{1, 5}, {3, 3}, {"     one", "", "012"}},
      // A start beyond the end of its line blanks the whole line.
      {{2, 4}, {4, 1}, {"", "0123456789ABCDEF", "a"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const QString& l : SelectionLines(text, c.first, c.last)) got.push_back(l.toStdString());
    EXPECT_EQ(got, c.expected) << "from " << c.first.line << ":" << c.first.col;
  }
}

TEST(Paginate, LaysOutLinesAsTheTextDevice) {
  struct Case {
    const char* name;
    QStringList lines;
    // Columns first, then lines per page: {80, 2} breaks after every second line.
    PageGeometry geometry;
    // A form feed ends the page, and what is left of its line, even nothing, opens the next one;
    // so "a", "\f", "b" gives {"a"} and {"", "b"}. A tab at column 8 moves on to 16, but in a page
    // 10 wide a tab at column 9 adds just one blank and the next character wraps.
    Pages expected;
  } cases[] = {
      {"full pages continue", Lines({"a", "b", "c", "d", "e"}), {80, 2}, {{"a", "b"}, {"c", "d"}, {"e"}}},
      {"form feed line", Lines({"a", "\f", "b"}), {80, 60}, {{"a"}, {"", "b"}}},
      {"form feed within a line", Lines({"ab\fcd", "e"}), {80, 60}, {{"ab"}, {"cd", "e"}}},
      {"two form feeds in a row eject one page", Lines({"a", "\f\f", "b"}), {80, 60}, {{"a"}, {"", "b"}}},
      {"a form feed after a full page ejects no blank sheet", Lines({"a", "b", "\fc"}), {80, 2},
       {{"a", "b"}, {"c"}}},
      {"a form feed line after a form feed line leaves a page of one empty line",
       Lines({"a", "\f", "\f", "b"}), {80, 60}, {{"a"}, {""}, {"", "b"}}},
      {"no blank sheet after the last form feed", Lines({"a", "", "\f", ""}), {80, 60}, {{"a", ""}}},
      {"no blank sheet before the first text", Lines({"\f", "a"}), {80, 60}, {{"", "a"}}},
      {"tabs to multiples of eight", Lines({"a\tb", "12345678\tx", "\t\ty"}), {80, 60},
       {{"a       b", "12345678        x", "                y"}}},
      {"long lines wrap", Lines({"abcdefghij"}), {4, 60}, {{"abcd", "efgh", "ij"}}},
      {"a wrapped line continues on the next page", Lines({"abcdefghij"}), {4, 2}, {{"abcd", "efgh"}, {"ij"}}},
      {"a tab past the edge wraps the next character", Lines({"123456789\tx"}), {10, 60},
       {{"123456789 ", "x"}}},
      {"blank text prints nothing", Lines({"", "  ", "\f"}), {80, 60}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToStd(Paginate(c.lines, c.geometry)), c.expected) << c.name;
  }
}

// The widest line and the longest page as the printer lays them out.
TEST(MeasureText, TheWidestLineAndTheLongestPage) {
  struct Case {
    const char* name;
    QStringList lines;
    // The tallest page is 0 when the text has no form feed, however many lines it has. The empty
    // rest of a form feed line counts: in the third case the second page holds it and "b", "c",
    // "d", so 4. For the width, "abc" and a tab reach column 8, and "x" makes 9.
    int widest, tallest;
  } cases[] = {
      {"tabs widen a line", Lines({"abc\tx", "12345"}), 9, 0},
      {"pages between form feeds", Lines({"a", "b", "c", "\f", "wide line"}), 9, 3},
      {"the line after a form feed line begins the next page", Lines({"a", "\f", "b", "c", "d"}), 1, 4},
      {"an empty text", Lines({}), 0, 0},
  };
  for (const Case& c : cases) {
    const TextExtent extent = MeasureText(c.lines);
    EXPECT_EQ(extent.widest, c.widest) << c.name;
    EXPECT_EQ(extent.tallest, c.tallest) << c.name;
  }
}

}  // namespace
}  // namespace didur
