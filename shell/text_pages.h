#pragma once
// The text viewer's file and printer model, free of widgets: a text file read
// into lines, and lines cut into printer pages the way a line printer's text
// device lays them out.
#include <stdexcept>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/codepages.h"

namespace didur {

// The viewer holds at most this many characters of a line.
inline constexpr int kMaxViewerLineLength = 1023;

// A file that cannot be read; what() is the message for the clerk.
class TextFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TextFileContents {
  QStringList lines;
  qint64 byte_count = 0;
  // The text asks the printer for condensed print (SI).
  bool condensed = false;
};

// KEDU declarations (".KDU") are ISO 8859-2; every other printout Windows-1250.
UnicodeCodePage CodePageForFile(const QString& path);

// Reads the whole file: lines end at LF, a last line without LF still
// counts, and each line keeps at most kMaxViewerLineLength characters.
// Printer codes are obeyed, not shown: ESC with the character after it, SI,
// DC2 and every other control character but the tab and the form feed are
// left out of the lines. Throws TextFileError.
TextFileContents LoadTextFile(const QString& path);

// A position in the text: line and character column, both from 0.
struct TextPos {
  int line = 0;
  int col = 0;
  friend bool operator==(const TextPos&, const TextPos&) = default;
  friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

// The lines that printing a selection sends to the printer: the first line
// with the characters before the selection blanked (so the text keeps its
// column), the last line cut at the end of the selection (exclusive).
QStringList SelectionLines(const QStringList& lines, TextPos first, TextPos last);

struct PageGeometry {
  int columns = 80;  // characters on one printed line
  int lines = 60;    // lines on one page
};

using TextPage = QStringList;

// Lays lines out on pages: each line ends with a line feed; a form feed
// starts a new page; a tab advances to the next multiple of eight columns; a
// line wider than the page continues on the next printed line; a page that
// is full continues on the next. No sheet is wasted: a form feed on a page
// that nothing has been written on yet does nothing, and blank pages before
// the first and after the last printed character are left out (a report
// ends with a form feed).
std::vector<TextPage> Paginate(const QStringList& lines, PageGeometry geometry);

// What a text needs of the paper, laid out as Paginate does: its widest
// printed line in characters and, when form feeds break it into pages, its
// longest page in lines (0 without a form feed).
struct TextExtent {
  int widest = 0;
  int tallest = 0;
};
TextExtent MeasureText(const QStringList& lines);

}  // namespace didur
