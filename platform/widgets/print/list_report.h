#pragma once
// The list report: a title, column heads, one line per row of a dataset
// walked in its current order (with a line-number column), summary lines
// (the sums of the summed columns and the count of lines) and on every page
// the footer "Strona X z Y" with the date ("marzec 05, 2008") and the time.
// A4 portrait. Laid out in two passes, the page count first; the layout is a
// value that tests read without rendering, and its pages are printed,
// previewed or saved as PDF like any printout.
//
//   ListReportSpec spec;
//   spec.title = "Zestawienie zleceń ";
//   spec.columns = {{"Indeks", "IndeksOsob", 20},
//                   {"Wartość zlecenia", "Wynagrodz", 35, TextAlign::Right, true, true}};
//   spec.sum_caption = "Razem kwota zleceń";
//   ListReport report = LayOutListReport(table, spec);
//   Printout out = ListReportPrintout(report);
//   ShowPreview(out);
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

#include "platform/widgets/print/page.h"
#include "platform/widgets/print/printout.h"

namespace didur {

class TDataSet;

struct ListColumn {
  QString heading;
  std::string field;  // the dataset's field, any letter case
  double width = 30;  // mm
  TextAlign align = TextAlign::Left;
  bool amount = false;  // two decimals and thousands separators
  bool summed = false;  // its sum stands in the summary
};

struct ListReportSpec {
  QString title;
  QString number_heading = QStringLiteral("Lp.");
  std::vector<ListColumn> columns;
  QString sum_caption;                              // before the sums
  QString count_prefix = QStringLiteral("Razem(");  // the count of lines
  QString count_suffix = QStringLiteral(")");
  QDateTime printed_at;  // the footer's date and time; now when not set
};

struct ListLine {
  enum class Kind { Title, Heading, Row, Sum, Count };
  Kind kind;
  double y;                    // mm from the top of the paper
  std::vector<QString> cells;  // the line-number column first; Title: one cell
};

struct ListPage {
  int number;     // from 1
  int count;      // pages in the report
  std::vector<ListLine> lines;
  QString footer_left;   // "Strona 1 z 2"
  QString footer_right;  // "marzec 05, 2008  14:03:22"
};

struct ListReport {
  ListReportSpec spec;
  std::vector<ListPage> pages;
  int rows = 0;
};

// Walks data from its first row in its current order (opening it for the
// walk when closed) and lays the report out; the cursor goes back to the row
// it stood on. Texts are the fields' display texts (Windows-1250).
ListReport LayOutListReport(TDataSet& data, const ListReportSpec& spec);

// "mmmm dd, yyyy" with the Polish month names.
QString ListReportDate(const QDate& date);

// The report's pages as page-model pages.
std::vector<PrintPage> ListReportPages(const ListReport& report);
Printout ListReportPrintout(const ListReport& report);

}  // namespace didur
