/*
 * Runs poppler's tools as child processes and parses what they print. The exported readers get
 * their raw output through Run, which turns a failed call into an empty string, so they return
 * empty text, zero pages or empty lists instead of raising an error. Positions and sizes leave
 * here in millimetres. LineText and FormAmountText start no process: one rebuilds a printed line
 * from the words already read, the other formats the amount to compare with it.
 */
#include "tests/support/pdf_text.h"

#include <algorithm>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace didur::testing {
namespace {

// PDF coordinates are in points, 72 to the inch: a width of 595 becomes about 209.9 mm.
constexpr double kMmPerPoint = 25.4 / 72;

std::string Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A tool that does not start, runs over 60 seconds, crashes or exits with an error gives an
  // empty string.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

}  // namespace

std::string PdfText(const std::string& pdf, int page) {
  QStringList args{"-layout", "-enc", "UTF-8"};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  args << QString::fromStdString(pdf) << "-";
  return Run("pdftotext", args);
}

int PdfPageCount(const std::string& pdf) {
  const QString info = QString::fromStdString(Run("pdfinfo", {QString::fromStdString(pdf)}));
  // MultilineOption lets ^ match at the start of each line, as the page count stands on a line
  // within the output.
  const QRegularExpressionMatch m = QRegularExpression(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption)
                                        .match(info);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

std::vector<PdfPageSize> PdfPageSizes(const std::string& pdf) {
  const QString html =
      QString::fromStdString(Run("pdftotext", {"-bbox", "-enc", "UTF-8", QString::fromStdString(pdf), "-"}));
  std::vector<PdfPageSize> sizes;
  static const QRegularExpression kPage(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
  for (auto it = kPage.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    sizes.push_back({m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint});
  }
  return sizes;
}

std::vector<PdfWord> PdfWords(const std::string& pdf) {
  const QString html =
      QString::fromStdString(Run("pdftotext", {"-bbox", "-enc", "UTF-8", QString::fromStdString(pdf), "-"}));
  std::vector<PdfWord> words;
  int page = 0;
  // Page tags and words are matched in one pass, so the count of page tags seen so far is the page
  // of the next word.
  static const QRegularExpression kTag(
      R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  for (auto it = kTag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    QString text = m.captured(5);
    text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    words.push_back({page, m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint,
                     m.captured(3).toDouble() * kMmPerPoint, m.captured(4).toDouble() * kMmPerPoint,
                     text.toStdString()});
  }
  return words;
}

std::string LineText(const std::vector<PdfWord>& words, const PdfWord& first, double x_from, double x_to) {
  std::vector<const PdfWord*> line;
  // A word is on the line when its middle lies strictly between the top and bottom of `first`;
  // x_from is inclusive, x_to exclusive.
  for (const PdfWord& w : words)
    if (w.page == first.page && w.y_mid() > first.y_min && w.y_mid() < first.y_max && w.x_min >= x_from &&
        w.x_min < x_to)
      line.push_back(&w);
  std::sort(line.begin(), line.end(), [](const PdfWord* a, const PdfWord* b) { return a->x_min < b->x_min; });
  std::string text;
  for (const PdfWord* w : line) text += (text.empty() ? "" : " ") + w->text;
  return text;
}

std::string FormAmountText(double value) {
  const QString fixed = QString::number(value, 'f', 2);
  QString whole = fixed.left(fixed.size() - 3);
  const int first = whole.startsWith('-') ? 1 : 0;
  // Works from the right, so earlier insertions do not shift later ones: "49017" gets its blank at
  // 2 and becomes "49 017". Stopping at `first` keeps "-123" from becoming "- 123".
  for (int i = whole.size() - 3; i > first; i -= 3) whole.insert(i, ' ');
  return (whole + ',' + fixed.right(2)).toStdString();
}

std::vector<std::pair<std::string, bool>> PdfFonts(const std::string& pdf) {
  const QStringList lines = QString::fromStdString(Run("pdffonts", {QString::fromStdString(pdf)})).split('\n');
  std::vector<std::pair<std::string, bool>> fonts;
  // Two heading lines; then name, type, encoding, emb, sub, uni, object id.
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList cols = lines[i].split(' ', Qt::SkipEmptyParts);
    if (cols.size() < 7) continue;
    QString name = cols[0];
    if (name.size() > 7 && name[6] == '+') name = name.mid(7);  // subset prefix
    // Counted from the end because a type such as "CID TrueType" splits into several columns,
    // while emb, sub, uni and the two numbers of the object id are the last five.
    fonts.emplace_back(name.toStdString(), cols[cols.size() - 5] == "yes");
  }
  return fonts;
}

}  // namespace didur::testing
