/*
 * Reads a text file into lines and lays lines out on pages. LoadTextFile decodes the bytes by the
 * file's extension and removes printer codes, but leaves tabs and form feeds in the lines, because
 * Paginate acts on them later. SelectionLines cuts a selection out of such lines with its columns
 * kept, and MeasureText runs Paginate with practically unlimited pages to learn the text's own
 * size.
 */
#include "shell/text_pages.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

namespace didur {

// Only the part after the last dot counts, in either case: "a.kdu" is read as ISO 8859-2,
// "a.kdu.txt" as Windows-1250.
UnicodeCodePage CodePageForFile(const QString& path) {
  return QFileInfo(path).suffix().compare(QLatin1String("KDU"), Qt::CaseInsensitive) == 0
             ? UnicodeCodePage::Iso8859_2
             : UnicodeCodePage::Win1250;
}

namespace {

constexpr char16_t kEscape = 0x1B;
constexpr char16_t kCondensedOn = 0x0F;

// Tab and form feed are let through for Paginate and the viewer. A carriage return counts as a
// control, so CR LF line ends leave nothing behind.
bool IsControl(QChar c) { return c.category() == QChar::Other_Control && c != u'\t' && c != u'\f'; }

// The line without its printer codes; an SI among them sets condensed.
QString WithoutPrinterCodes(const QString& line, bool& condensed) {
  QString text;
  text.reserve(line.size());
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (!IsControl(c)) {
      text.append(c);
      continue;
    }
    // A control after ESC is not swallowed with it, so ESC followed by SI still sets condensed.
    if (c == kCondensedOn) condensed = true;
    // ESC takes the character after it as its command.
    if (c == kEscape && i + 1 < line.size() && line[i + 1].category() != QChar::Other_Control) ++i;
  }
  return text;
}

}  // namespace

TextFileContents LoadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw TextFileError("Nie można otworzyć pliku \"" + path.toStdString() + "\": " +
                        file.errorString().toStdString());
  }
  const QByteArray bytes = file.readAll();
  // readAll returns what it got even when reading broke off, so only this check keeps a partial
  // file from passing as a whole one.
  if (file.error() != QFileDevice::NoError) {
    throw TextFileError("Błąd odczytu pliku \"" + path.toStdString() + "\": " +
                        file.errorString().toStdString());
  }
  const UnicodeCodePage cp = CodePageForFile(path);
  TextFileContents contents;
  contents.byte_count = bytes.size();
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    // Worked out before end is replaced for a last line without a newline. "a\nb\n" and "a\nb"
    // both give two lines, and an empty file gives none.
    const qsizetype next = end < 0 ? bytes.size() : end + 1;
    if (end < 0) end = bytes.size();
    const QString line = ToQString(std::string_view(bytes.constData() + start, end - start), cp);
    // Cut after the codes are gone, so they do not use up the permitted length.
    contents.lines.append(WithoutPrinterCodes(line, contents.condensed).left(kMaxViewerLineLength));
    start = next;
  }
  return contents;
}

// Blanks out what stands before the selection so the rest keeps its columns: columns 2 to 4 of
// "abcdef" give two blanks and "cd". If last lies beyond the text, the final line stays whole.
QStringList SelectionLines(const QStringList& lines, TextPos first, TextPos last) {
  QStringList out;
  if (lines.isEmpty() || last < first) return out;
  const int from = std::clamp(first.line, 0, int(lines.size()) - 1);
  const int to = std::clamp(last.line, 0, int(lines.size()) - 1);
  for (int i = from; i <= to; ++i) {
    QString line = lines[i];
    // The last line is cut first, so a selection within one line keeps its
    // columns after the blanking.
    if (i == last.line) line.truncate(std::max(0, last.col));
    if (i == first.line) {
      const int blanks = std::min<int>(std::max(0, first.col), line.size());
      line.replace(0, blanks, QString(blanks, QLatin1Char(' ')));
    }
    out.append(line);
  }
  return out;
}

namespace {

bool IsBlankPage(const TextPage& page) {
  for (const QString& line : page) {
    if (!line.trimmed().isEmpty()) return false;
  }
  return true;
}

}  // namespace

// Breaks lines wider than the page and starts a new page when one is full or at a form feed.
// Limits below 1 count as 1.
std::vector<TextPage> Paginate(const QStringList& lines, PageGeometry geometry) {
  const int columns = std::max(1, geometry.columns);
  const int per_page = std::max(1, geometry.lines);
  std::vector<TextPage> pages;
  TextPage page;
  QString current;
  int col = 0;

  auto new_page = [&] {
    pages.push_back(page);
    page.clear();
  };
  // A page is closed as soon as its last row is written, so page never holds a full page between
  // calls.
  auto end_line = [&] {
    page.append(current);
    current.clear();
    col = 0;
    if (page.size() >= per_page) new_page();
  };

  for (const QString& line : lines) {
    for (const QChar ch : line) {
      switch (ch.unicode()) {
        case '\f':
          // A page nothing has been written on yet (the last one just
          // filled up) is not ejected blank.
          if (page.isEmpty() && col == 0) break;
          // What stands before the form feed on this line stays on this page.
          if (col > 0) page.append(current);
          current.clear();
          col = 0;
          new_page();
          break;
        case '\t': {
          if (col >= columns) end_line();
          // col takes the true tab stop while the text is padded only to the page width. With 10
          // columns, a tab at column 9 fills to 10 and sets col to 16, so the next character
          // wraps.
          const int stop = (col / 8 + 1) * 8;
          const int target = std::min(stop, columns);
          current.append(QString(std::max(0, target - int(current.size())), QLatin1Char(' ')));
          col = stop;
          break;
        }
        case '\r':
          break;
        default:
          if (col >= columns) end_line();
          current.append(ch);
          ++col;
      }
    }
    // Every source line ends a row, so empty lines keep their place on the page.
    end_line();
  }
  if (!page.isEmpty()) pages.push_back(page);

  while (!pages.empty() && IsBlankPage(pages.back())) pages.pop_back();
  // Blank pages go only from the two ends; those between printed pages stay. If all were blank,
  // the vector is already empty here.
  auto first_printed = std::find_if(pages.begin(), pages.end(),
                                    [](const TextPage& p) { return !IsBlankPage(p); });
  pages.erase(pages.begin(), first_printed);
  return pages;
}

// widest includes expanded tabs, since it is taken from the laid-out pages. tallest is set only
// when a form feed divides the text; otherwise it keeps its initial value.
TextExtent MeasureText(const QStringList& lines) {
  // Pages as long and lines as wide as the text makes them.
  constexpr int kUnbounded = 1 << 30;
  TextExtent extent;
  const bool paged = std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains(u'\f'); });
  for (const TextPage& page : Paginate(lines, PageGeometry{kUnbounded, kUnbounded})) {
    if (paged) extent.tallest = std::max(extent.tallest, int(page.size()));
    for (const QString& line : page) extent.widest = std::max(extent.widest, int(line.size()));
  }
  return extent;
}

}  // namespace didur
