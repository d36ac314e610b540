#include "tests/support/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace didur::testing {
namespace {

constexpr double kMmPerPoint = 25.4 / 72;

std::string Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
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

std::vector<std::pair<std::string, bool>> PdfFonts(const std::string& pdf) {
  const QStringList lines = QString::fromStdString(Run("pdffonts", {QString::fromStdString(pdf)})).split('\n');
  std::vector<std::pair<std::string, bool>> fonts;
  // Two heading lines; then name, type, encoding, emb, sub, uni, object id.
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList cols = lines[i].split(' ', Qt::SkipEmptyParts);
    if (cols.size() < 7) continue;
    QString name = cols[0];
    if (name.size() > 7 && name[6] == '+') name = name.mid(7);  // subset prefix
    fonts.emplace_back(name.toStdString(), cols[cols.size() - 5] == "yes");
  }
  return fonts;
}

}  // namespace didur::testing
