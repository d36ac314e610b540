#include "shell/text_pages.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

namespace didur {

UnicodeCodePage CodePageForFile(const QString& path) {
  return QFileInfo(path).suffix().compare(QLatin1String("KDU"), Qt::CaseInsensitive) == 0
             ? UnicodeCodePage::Iso8859_2
             : UnicodeCodePage::Win1250;
}

TextFileContents LoadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw TextFileError("Nie można otworzyć pliku \"" + path.toStdString() + "\": " +
                        file.errorString().toStdString());
  }
  const QByteArray bytes = file.readAll();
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
    const qsizetype next = end < 0 ? bytes.size() : end + 1;
    if (end < 0) end = bytes.size();
    qsizetype len = end - start;
    if (end < bytes.size() && len > 0 && bytes[end - 1] == '\r') --len;
    len = std::min<qsizetype>(len, kMaxViewerLineLength);
    contents.lines.append(ToQString(std::string_view(bytes.constData() + start, len), cp));
    start = next;
  }
  return contents;
}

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
    end_line();
  }
  if (!page.isEmpty()) pages.push_back(page);

  while (!pages.empty() && IsBlankPage(pages.back())) pages.pop_back();
  auto first_printed = std::find_if(pages.begin(), pages.end(),
                                    [](const TextPage& p) { return !IsBlankPage(p); });
  pages.erase(pages.begin(), first_printed);
  return pages;
}

}  // namespace didur
