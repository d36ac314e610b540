/*
 * Turns a dataset into a printable A4 list. LayOutListReport reads the rows as finished texts
 * through ReadRows and places them as lines, each with a y in millimetres and its cells;
 * ListReportPages draws those lines with a PageBuilder, and ListReportPrintout moves the drawn
 * pages into a Printout. Once ReadRows returns, the dataset is not touched again. Outside the
 * title, cell 0 is the line number and cell i belongs to spec.columns[i - 1], a shift that the
 * helpers and the drawing loop all rely on.
 */
#include "platform/widgets/print/list_report.h"

#include <array>

#include "platform/codepages.h"
#include "platform/dataset.h"
#include "platform/fields.h"

namespace didur {
namespace {

// Millimetres of the A4 portrait page.
constexpr double kLeft = 15;
constexpr double kWidth = 180;
constexpr double kTop = 15;
constexpr double kBodyEnd = 275;  // where the footer begins
constexpr double kFooterY = 278;
constexpr double kTitleHeight = 10;
constexpr double kGap = 2;
constexpr double kHeadHeight = 7;
constexpr double kRowHeight = 5;
constexpr double kSumHeight = 6;
constexpr double kNumberWidth = 12;
constexpr double kPad = 1;
constexpr char kAmountFormat[] = "#,##0.00";

using Kind = ListLine::Kind;

// The report's texts before they are put on pages.
struct Rows {
  std::vector<std::vector<QString>> cells;
  std::vector<double> sums;
};

// Formats and sums in a single walk. A dataset found closed is opened here and closed again
// afterwards; one found open gets its cursor back through a bookmark, taken only when there is a
// row to mark.
Rows ReadRows(TDataSet& data, const ListReportSpec& spec) {
  Rows rows;
  rows.sums.assign(spec.columns.size(), 0.0);
  const bool was_active = data.Active();
  if (!was_active) data.Open();
  std::vector<TField*> fields;
  // Looked up after the opening and kept in the order of spec.columns, so that fields[i],
  // spec.columns[i] and rows.sums[i] belong together.
  for (const ListColumn& c : spec.columns) fields.push_back(&data.FieldByName(c.field));
  const bool had_row = !data.IsEmpty();
  const TBookmark here = had_row ? data.GetBookmark() : TBookmark();
  data.First();
  while (!data.Eof()) {
    std::vector<QString> line{QString::number(rows.cells.size() + 1)};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Sums grow only in this branch, so a summed column has to be an amount column as well. The
      // value is added as read, not as rounded for display.
      if (spec.columns[i].amount) {
        const double value = fields[i]->AsFloat();
        rows.sums[i] += value;
        line.push_back(ToQString(FormatFloat(kAmountFormat, value)));
      } else {
        line.push_back(ToQString(fields[i]->DisplayText()));
      }
    }
    rows.cells.push_back(std::move(line));
    data.Next();
  }
  if (!was_active) {
    data.Close();
  } else if (had_row && data.BookmarkValid(here)) {
    data.GotoBookmark(here);
  }
  return rows;
}

// Builds a summary line as wide as a row, mostly empty cells. With sums it is the line of totals;
// with null it carries only the caption, in the first data column, or in cell 0 when the report
// has no columns.
std::vector<QString> SummaryCells(const ListReportSpec& spec, const QString& caption,
                                  const std::vector<double>* sums) {
  std::vector<QString> cells(spec.columns.size() + 1);
  std::size_t caption_at = 0;
  // Stops at the first summed column, leaving the caption in the cell just before it. With columns
  // plain, plain, summed it ends at cell 2 and the sum goes to cell 3; when the first column is
  // summed the caption takes cell 0.
  for (std::size_t i = 0; i < spec.columns.size() && !spec.columns[i].summed; ++i) caption_at = i + 1;
  if (!sums) caption_at = std::min<std::size_t>(1, spec.columns.size());
  cells[caption_at] = caption;
  if (sums) {
    for (std::size_t i = 0; i < spec.columns.size(); ++i) {
      if (spec.columns[i].summed) cells[i + 1] = ToQString(FormatFloat(kAmountFormat, (*sums)[i]));
    }
  }
  return cells;
}

std::vector<QString> HeadingCells(const ListReportSpec& spec) {
  std::vector<QString> cells{spec.number_heading};
  for (const ListColumn& c : spec.columns) cells.push_back(c.heading);
  return cells;
}

// Column i's left edge and width; column 0 is the line number.
std::pair<double, double> ColumnSpan(const ListReportSpec& spec, std::size_t i) {
  double x = kLeft;
  if (i == 0) return {x, kNumberWidth};
  x += kNumberWidth;
  // Adds the widths of the data columns before this one. With widths 20 and 35, column 2 starts at
  // 15 + 12 + 20 = 47 mm and is 35 mm wide.
  for (std::size_t c = 0; c + 1 < i; ++c) x += spec.columns[c].width;
  return {x, spec.columns[i - 1].width};
}

TextAlign ColumnAlign(const ListReportSpec& spec, std::size_t i) {
  return i == 0 ? TextAlign::Right : spec.columns[i - 1].align;
}

}  // namespace

// Needs a valid date: the month indexes the table directly, and an invalid QDate has month 0. Day
// and year are padded with zeros to two and four digits.
QString ListReportDate(const QDate& date) {
  static const std::array<const char*, 12> kMonths = {
      "styczeń", "luty",     "marzec",   "kwiecień", "maj",      "czerwiec",
      "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  return QString::fromUtf8(kMonths[static_cast<std::size_t>(date.month() - 1)]) +
         QStringLiteral(" %1, %2").arg(date.day(), 2, 10, QChar('0')).arg(date.year(), 4, 10, QChar('0'));
}

ListReport LayOutListReport(TDataSet& data, const ListReportSpec& spec) {
  ListReport report;
  report.spec = spec;
  // Fixed once in the report's own copy of the spec, so every page shows the same moment and
  // ListReportDate gets a valid date.
  if (!report.spec.printed_at.isValid()) report.spec.printed_at = QDateTime::currentDateTime();
  const Rows rows = ReadRows(data, spec);
  report.rows = static_cast<int>(rows.cells.size());

  // Pass 1: where each page begins, so that every footer knows the count.
  const double first_rows_at = kTop + kTitleHeight + kGap + kHeadHeight;
  const double next_rows_at = kTop + kHeadHeight;
  // Starts with one entry, so an empty dataset still gives a page with title, heading and summary.
  std::vector<std::size_t> page_starts{0};  // first row of each page
  double y = first_rows_at;
  for (std::size_t r = 0; r < rows.cells.size(); ++r) {
    // Rows start at 34 mm on the first page and at 22 mm on later ones, so 48 rows fit on the
    // first (48 * 5 + 34 = 274) and 50 on each later one.
    if (y + kRowHeight > kBodyEnd) {
      page_starts.push_back(r);
      y = next_rows_at;
    }
    y += kRowHeight;
  }
  // The gap and both summary lines need 14 mm and stay together. On a first page 45 rows leave
  // room (259 + 14 = 273), while 46 do not (264 + 14 = 278), and the summary moves to a page that
  // has a heading but no rows.
  const bool summary_alone = y + kGap + 2 * kSumHeight > kBodyEnd;
  if (summary_alone) page_starts.push_back(rows.cells.size());
  const int page_count = static_cast<int>(page_starts.size());

  // Pass 2: the lines of each page.
  const QString date = ListReportDate(report.spec.printed_at.date()) + QStringLiteral("  ") +
                       report.spec.printed_at.time().toString(QStringLiteral("HH:mm:ss"));
  for (int p = 0; p < page_count; ++p) {
    ListPage page{p + 1, page_count, {}, QStringLiteral("Strona %1 z %2").arg(p + 1).arg(page_count), date};
    // Repeats the steps of pass 1 with the same heights. A height changed in one pass only would
    // let rows run into the footer or break pages too early.
    y = kTop;
    if (p == 0) {
      page.lines.push_back({Kind::Title, y, {spec.title}});
      y += kTitleHeight + kGap;
    }
    page.lines.push_back({Kind::Heading, y, HeadingCells(spec)});
    y += kHeadHeight;
    const std::size_t end = p + 1 < page_count ? page_starts[static_cast<std::size_t>(p) + 1] : rows.cells.size();
    for (std::size_t r = page_starts[static_cast<std::size_t>(p)]; r < end; ++r) {
      page.lines.push_back({Kind::Row, y, rows.cells[r]});
      y += kRowHeight;
    }
    if (p + 1 == page_count) {
      y += kGap;
      page.lines.push_back({Kind::Sum, y, SummaryCells(spec, spec.sum_caption, &rows.sums)});
      y += kSumHeight;
      const QString count = spec.count_prefix + QString::number(rows.cells.size()) + spec.count_suffix;
      page.lines.push_back({Kind::Count, y, SummaryCells(spec, count, nullptr)});
    }
    report.pages.push_back(std::move(page));
  }
  return report;
}

std::vector<PrintPage> ListReportPages(const ListReport& report) {
  const ListReportSpec& spec = report.spec;
  std::vector<PrintPage> pages;
  for (const ListPage& lp : report.pages) {
    PrintPage page(PageOrientation::Portrait, spec.title);
    PageBuilder b(page);
    for (const ListLine& line : lp.lines) {
      const bool bold = line.kind != Kind::Row;
      double height = kRowHeight;
      switch (line.kind) {
        case Kind::Title:
          b.Font("Arial", 14, true).Text(kLeft, line.y, kWidth, kTitleHeight, line.cells[0], TextAlign::Center);
          // Goes on to the next line, since the title has a single cell across the full width and
          // none of the column handling below applies.
          continue;
        case Kind::Heading:
          height = kHeadHeight;
          b.Line(kLeft, line.y, kLeft + kWidth, line.y, 0.3);
          b.Line(kLeft, line.y + height, kLeft + kWidth, line.y + height, 0.3);
          break;
        case Kind::Sum:
          height = kSumHeight;
          b.Line(kLeft, line.y, kLeft + kWidth, line.y, 0.3);
          break;
        case Kind::Count: height = kSumHeight; break;
        case Kind::Row: break;
      }
      b.Font("Arial", 9, bold);
      for (std::size_t i = 0; i < line.cells.size(); ++i) {
        if (line.cells[i].isEmpty()) continue;
        auto [x, w] = ColumnSpan(spec, i);
        TextAlign align = ColumnAlign(spec, i);
        // A summary caption runs on over the empty columns after it.
        if (line.kind == Kind::Sum || line.kind == Kind::Count) {
          // Cells of unsummed columns hold the caption here, and their box reaches to the right
          // margin: from x = 27 it is 195 - 27 = 168 mm wide. Testing i == 0 first keeps columns[i
          // - 1] in range.
          if (i == 0 || !spec.columns[i - 1].summed) {
            align = TextAlign::Left;
            w = kLeft + kWidth - x;
          }
        }
        b.Text(x + kPad, line.y, w - 2 * kPad, height, line.cells[i], align);
      }
    }
    // The rule lies at 277 mm, between the end of the body at 275 and the footer text at 278.
    b.Line(kLeft, kFooterY - 1, kLeft + kWidth, kFooterY - 1, 0.2);
    b.Font("Arial", 8);
    b.Text(kLeft, kFooterY, kWidth / 2, 5, lp.footer_left);
    b.Text(kLeft + kWidth / 2, kFooterY, kWidth / 2, 5, lp.footer_right, TextAlign::Right);
    // The builder refers to this page, so the move has to come after its last use.
    pages.push_back(std::move(page));
  }
  return pages;
}

Printout ListReportPrintout(const ListReport& report) {
  Printout out(report.spec.title.trimmed());
  for (PrintPage& page : ListReportPages(report)) out.Own(std::move(page));
  return out;
}

}  // namespace didur
