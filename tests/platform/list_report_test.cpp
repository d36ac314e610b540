// The list report over a dataset: page count, footers, line numbers, sums
// and counts, read from the layout; one report also through the PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "platform/widgets/print/list_report.h"
#include "tests/platform/mem_table.h"
#include "tests/support/pdf_text.h"

namespace didur {
namespace {

using testing::MemTable;
using Kind = ListLine::Kind;

// The no-break space that groups thousands in the expected amounts: 1001 appears as "1", this
// character, then "001,00".
const QString kNbsp(QChar(0x00A0));

// Contracts as the contract browser lists them; row i (from 1) earns 1000 + i
// and has a surname with Polish letters.
std::unique_ptr<MemTable> Contracts(int rows) {
  // No key column is passed, so the first one, IndeksOsob, is the key that orders the rows.
  auto t = std::make_unique<MemTable>(std::vector<MemTable::Column>{{"IndeksOsob", FieldType::String, 6},
                                                                      {"zleceniobiorca1", FieldType::String, 20},
                                                                      {"DataZlecenia", FieldType::String, 8},
                                                                      {"Wynagrodz", FieldType::Float}});
  t->Open();
  for (int i = 1; i <= rows; ++i) {
    // The number is padded to three digits because the table sorts keys as text: "P010" follows
    // "P009", while an unpadded "P10" would come before "P2" and upset the expected line numbers.
    char index[16];
    std::snprintf(index, sizeof index, "P%03d", i);
    // "Łój" in Windows-1250: the report shows the display text converted.
    t->AddRow({index, "\xA3\xF3j " + std::to_string(i), "07-03-15", std::to_string(1000 + i) + ",00"});
  }
  // Adding leaves the cursor on the last new row, so it goes back to the first for the caller.
  t->First();
  return t;
}

ListReportSpec ContractSpec() {
  ListReportSpec spec;
  // The trailing space is part of the title; the empty-dataset test compares it exactly.
  spec.title = QStringLiteral("Zestawienie zleceń ");
  // The field name of the second column differs in case from the table's, so the report also shows
  // that fields are found regardless of case. The amount column is the one whose total the tests
  // expect.
  spec.columns = {{"Indeks", "IndeksOsob", 20},
                  {"imię i nazwisko", "ZLECENIOBIORCA1", 60},
                  {"Data umowy", "DataZlecenia", 25},
                  {"Wartość zlecenia", "Wynagrodz", 35, TextAlign::Right, true, true}};
  spec.sum_caption = QStringLiteral("Razem kwota zleceń");
  // A fixed time instead of the current one keeps the right footer the same in every run.
  spec.printed_at = QDateTime(QDate(2008, 3, 5), QTime(14, 3, 22));
  return spec;
}

// Collects the lines of one kind in page order, then in line order. The pointers lead into r, so r
// must outlive the result and its pages must not change meanwhile.
std::vector<const ListLine*> LinesOf(const ListReport& r, Kind kind) {
  std::vector<const ListLine*> out;
  for (const ListPage& p : r.pages)
    for (const ListLine& l : p.lines)
      if (l.kind == kind) out.push_back(&l);
  return out;
}

// Page count, footers, line numbers in order, the sum and the count.
void ExpectWhole(const ListReport& r, int rows, const QString& sum) {
  const int pages = static_cast<int>(r.pages.size());
  for (int p = 0; p < pages; ++p) {
    // Pages count from 1 and the total is the same in each footer, so it has to be known for the
    // whole report.
    EXPECT_EQ(r.pages[p].footer_left, QStringLiteral("Strona %1 z %2").arg(p + 1).arg(pages));
    EXPECT_EQ(r.pages[p].footer_right, QStringLiteral("marzec 05, 2008  14:03:22"));
    // The title opens the first page only; a later page starts directly with the repeated column
    // heading.
    EXPECT_EQ(r.pages[p].lines.front().kind, p == 0 ? Kind::Title : Kind::Heading);
  }
  EXPECT_EQ(LinesOf(r, Kind::Title).size(), 1u);
  EXPECT_EQ(static_cast<int>(LinesOf(r, Kind::Heading).size()), pages);
  const auto row_lines = LinesOf(r, Kind::Row);
  // Stops before the cells are indexed if the count is wrong. ASSERT leaves only this helper, and
  // the calling test goes on.
  ASSERT_EQ(static_cast<int>(row_lines.size()), rows);
  // Line numbers start at 1 and run on across the page break.
  for (int i = 0; i < rows; ++i) EXPECT_EQ(row_lines[i]->cells[0], QString::number(i + 1));
  const auto sums = LinesOf(r, Kind::Sum);
  ASSERT_EQ(sums.size(), 1u);
  // Cell 0 holds the line number, so the fourth column of the spec is cell 4 and the caption
  // stands in the cell before it.
  EXPECT_EQ(sums[0]->cells[4], sum);
  EXPECT_EQ(sums[0]->cells[3], QStringLiteral("Razem kwota zleceń"));
  const auto counts = LinesOf(r, Kind::Count);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0]->cells[1], QStringLiteral("Razem(%1)").arg(rows));
  // Compares addresses, not contents: the count must be the very last line of the last page.
  EXPECT_EQ(&r.pages.back().lines.back(), counts[0]);
}

TEST(ListReport, EmptyDatasetGivesOnePageWithZeroSumAndCount) {
  auto t = Contracts(0);
  const ListReport r = LayOutListReport(*t, ContractSpec());
  ASSERT_EQ(r.pages.size(), 1u);
  ExpectWhole(r, 0, QStringLiteral("0,00"));
  // With no rows the page still starts with the title and the heading, whose first cell "Lp." is
  // put before the spec's own columns.
  EXPECT_EQ(r.pages[0].lines[0].cells[0], QStringLiteral("Zestawienie zleceń "));
  EXPECT_EQ(r.pages[0].lines[1].cells,
            (std::vector<QString>{"Lp.", "Indeks", "imię i nazwisko", "Data umowy", "Wartość zlecenia"}));
}

TEST(ListReport, OneRowShowsItsTextsAndAmount) {
  auto t = Contracts(1);
  const ListReport r = LayOutListReport(*t, ContractSpec());
  ASSERT_EQ(r.pages.size(), 1u);
  ExpectWhole(r, 1, "1" + kNbsp + "001,00");
  EXPECT_EQ(LinesOf(r, Kind::Row)[0]->cells,
            (std::vector<QString>{"1", "P001", "Łój 1", "07-03-15", "1" + kNbsp + "001,00"}));
}

TEST(ListReport, SixtyRowsRunOverTwoPagesAndKeepTheCursor) {
  auto t = Contracts(60);
  // Moves from the first row to the eighth, P008. The layout has to read all 60 rows and then
  // bring the cursor back there.
  t->MoveBy(7);
  const ListReport r = LayOutListReport(*t, ContractSpec());
  EXPECT_EQ(t->FieldByName("IndeksOsob").AsString(), "P008");
  ASSERT_EQ(r.pages.size(), 2u);
  ExpectWhole(r, 60, "61" + kNbsp + "830,00");  // 60 x 1000 + 1 + ... + 60
}

TEST(ListReport, OneRowMoreThanAPageHoldsStartsPageTwo) {
  // The most rows that one page holds with its summary.
  int full = 0;
  while (LayOutListReport(*Contracts(full + 1), ContractSpec()).pages.size() == 1) ++full;
  // Guards the search above: a page that holds hardly any rows would make the checks below
  // meaningless.
  ASSERT_GT(full, 30);

  // The temporary table is gone after this statement, so the report must hold its own texts.
  const ListReport one = LayOutListReport(*Contracts(full), ContractSpec());
  ASSERT_EQ(one.pages.size(), 1u);
  // Row i earns 1000 + i, so 45 rows would give 45000 + 1035 = 46035.
  const int sum = 1000 * full + full * (full + 1) / 2;  // below a million
  // The remainder is padded to three digits: 46035 splits into "46" and "035". One separator is
  // enough while the sum has at most six digits.
  ExpectWhole(one, full, QString::number(sum / 1000) + kNbsp + QStringLiteral("%1,00").arg(sum % 1000, 3, 10, QChar('0')));

  const ListReport two = LayOutListReport(*Contracts(full + 1), ContractSpec());
  ASSERT_EQ(two.pages.size(), 2u);
  EXPECT_EQ(two.pages[1].footer_left, QStringLiteral("Strona 2 z 2"));
  const ListLine& last = two.pages[1].lines.back();
  EXPECT_EQ(last.kind, Kind::Count);
  // The count covers the whole report, not just the rows on page two.
  EXPECT_EQ(last.cells[1], QStringLiteral("Razem(%1)").arg(full + 1));
  // Every line stays above the footer.
  for (const ListPage& p : two.pages) EXPECT_LT(p.lines.back().y, 275);
}

TEST(ListReport, SixtyRowsThroughThePdf) {
  auto t = Contracts(60);
  const ListReport r = LayOutListReport(*t, ContractSpec());
  Printout out = ListReportPrintout(r);
  // The checks below read this file, so the test ends here if printing fails.
  ASSERT_TRUE(Print(out, PrintTarget::Pdf("lista.pdf")));
  ASSERT_EQ(testing::PdfPageCount("lista.pdf"), 2);
  // QFile::copy does not overwrite an existing file, so the copy of an earlier run has to go
  // first.
  QFile::remove(DIDUR_SCREENSHOT_DIR "/list_report.pdf");
  QFile::copy("lista.pdf", DIDUR_SCREENSHOT_DIR "/list_report.pdf");
  const std::string p1 = testing::PdfText("lista.pdf", 1);
  const std::string p2 = testing::PdfText("lista.pdf", 2);
  EXPECT_NE(p1.find("Zestawienie zleceń"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Strona 1 z 2"), std::string::npos);
  EXPECT_NE(p1.find("marzec 05, 2008"), std::string::npos);
  // The space after the 1 keeps "Łój 10" and its followers from matching.
  EXPECT_NE(p1.find("Łój 1 "), std::string::npos);
  EXPECT_NE(p2.find("Strona 2 z 2"), std::string::npos);
  EXPECT_NE(p2.find("Wartość zlecenia"), std::string::npos);
  EXPECT_NE(p2.find("Razem kwota zleceń"), std::string::npos);
  // Leaves out the thousands and their no-break space, so the check does not depend on how the
  // extracted text renders that character.
  EXPECT_NE(p2.find("830,00"), std::string::npos);
  EXPECT_NE(p2.find("Razem(60)"), std::string::npos);
  EXPECT_NE(p2.find("Łój 60"), std::string::npos);
}

TEST(ListReport, DateUsesPolishMonthNames) {
  // The day is padded to two digits, 9 giving "09", and the month stands in its basic form, not
  // the genitive.
  EXPECT_EQ(ListReportDate(QDate(2007, 1, 9)), QStringLiteral("styczeń 09, 2007"));
  EXPECT_EQ(ListReportDate(QDate(2006, 10, 31)), QStringLiteral("październik 31, 2006"));
  EXPECT_EQ(ListReportDate(QDate(2008, 12, 1)), QStringLiteral("grudzień 01, 2008"));
}

}  // namespace
}  // namespace didur
