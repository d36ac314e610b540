/*
 * Prints a yearly declaration as four pages driven by one class, whose number_ and version_ select
 * the content. RowsOf is the shared plan for pages 2 to 4: Design walks it to draw numbered boxes
 * and QuickRepBeforePrint walks it again to put amounts from Tax.Pit4RWork into the same boxes, so
 * a change to the plan reaches both. Page 1 has its own layout and repeats its box arithmetic in
 * both methods, which must be kept in step. The work record has to be filled before PrintPit4R is
 * called.
 */
#include "tax/ui/qr_pit4r.h"

#include <vector>

#include "data/record_routines.h"
#include "platform/codepages.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_pit4r.h"

namespace didur {

namespace {

constexpr double L = FormDrawer::kLeft;
constexpr double W = FormDrawer::kWidth;
// A twelfth of the width, one column per month; page 1 gives each month two of them and shows six
// months to a line.
constexpr double kCell = W / 12;
constexpr const char* kAmount = "###,###.##";
constexpr const char* kCount = "###,###";

// One printed row: its caption and, per box, the record's field and month.
struct Cell {
  // The printed number, which also names the label: box 43 is label C43.
  int box;
  std::string field;
  // 1 to 12; decides the column the box is drawn in, whatever its place in the list.
  int month;
};
struct PrintedRow {
  QString caption;
  std::vector<Cell> cells;
};

// Numbers run on from first_box starting at from_month, not at January. Months(95, 7, 3, 12) gives
// box 95 to March and 104 to December, each with the record field of its own month.
std::vector<Cell> Months(int first_box, int record_row, int from_month = 1, int to_month = 12) {
  std::vector<Cell> out;
  for (int m = from_month; m <= to_month; ++m) out.push_back({first_box + m - from_month, Pit4RField(record_row, m), m});
  return out;
}

// Indexed by the record's row number, with entry 0 left empty so that rows count from 1. The
// printed number is not part of the text, since it can differ from the record's row. The formula
// in row 11 adds both 9 and 10, so it holds in either order of those two.
const QString kCaptions[14] = {
    {},
    QStringLiteral("Zaliczki na podatek obliczone przez płatników, o których mowa w art. 31 i art. 42e ust. 1 "
                   "ustawy, od dochodów wymienionych w tych przepisach: liczba podatników / należne zaliczki"),
    QStringLiteral("Zaliczki na podatek obliczone przez płatników, o których mowa w art. 33-35 ustawy, od "
                   "dochodów wymienionych w tych przepisach"),
    QStringLiteral("Suma należnych zaliczek za poszczególne miesiące (wiersze 1 i 2)"),
    QStringLiteral("Zaliczki na podatek, których pobór został ograniczony na podstawie art. 32 ust. 2 ustawy"),
    QStringLiteral("Zaliczki, które przypadły do pobrania w związku z ograniczeniem poboru zaliczek w poprzednich "
                   "miesiącach"),
    QStringLiteral("Dodatkowo pobrany podatek wynikający z rozliczenia za rok ubiegły"),
    QStringLiteral("Nadpłaty wynikające z rozliczenia za rok ubiegły zaliczone na poczet należnej zaliczki oraz "
                   "zwrócone w gotówce"),
    QStringLiteral("Pobrany podatek przekazany na PFRON oraz zakładowy fundusz rehabilitacji osób "
                   "niepełnosprawnych"),
    QStringLiteral("Zaliczki na podatek pobrane od należności wynikających z umowy agencyjnej, o której mowa w "
                   "art. 35a ust. 1 ustawy"),
    QStringLiteral("Zaliczki na podatek pobrane od świadczeń z tytułu działalności określonej w art. 13 pkt 2 i "
                   "4-9 oraz art. 18 ustawy"),
    QStringLiteral("Pobrany podatek do przekazania do urzędu skarbowego (wiersze 3+5+6+9+10 minus 4+7+8)"),
    QStringLiteral("Wynagrodzenie z tytułu terminowego wpłacania podatku (art. 28 Ordynacji podatkowej)"),
    QStringLiteral("Kwoty do wpłaty (wiersz 11 minus wiersz 12, gdy ujemne - 0)"),
};

// The rows of pages 2-4 of a version, numbered as its form numbers them.
std::vector<PrintedRow> RowsOf(int page, int version) {
  // Joins the number the form prints with the caption of the record row, which are passed
  // separately because version 2 prints record row 10 as 9 and record row 9 as 10.
  auto row = [](int printed_no, int record_row, std::vector<Cell> cells) {
    return PrintedRow{QString::number(printed_no) + ". " + kCaptions[record_row], std::move(cells)};
  };
  if (page == 2) {
    // Twelve boxes a row from 43 on, except row 6, which covers January to April in boxes 91 to
    // 94.
    std::vector<PrintedRow> rows = {row(2, 2, Months(43, 2)), row(3, 3, Months(55, 3)), row(4, 4, Months(67, 4)),
                                    row(5, 5, Months(79, 5)), row(6, 6, Months(91, 6, 1, 4))};
    // Version 1 starts this row in March and ends at box 104; version 2 has all twelve months and
    // ends at 106. That is why the rows on page 3 start at 105 or 107.
    rows.push_back(row(7, 7, version == 1 ? Months(95, 7, 3, 12) : Months(95, 7, 1, 12)));
    return rows;
  }
  if (page == 3) {
    if (version == 1)
      return {row(8, 8, Months(105, 8)), row(9, 9, Months(117, 9)), row(10, 10, Months(129, 10)),
              row(11, 11, Months(141, 11)), row(12, 12, Months(153, 12))};
    // Rows 9 and 10 change places, but the amounts follow the record row: box 119, in printed row
    // 9, shows January of record row 10.
    return {row(8, 8, Months(107, 8)), row(9, 10, Months(119, 10)), row(10, 9, Months(131, 9)),
            row(11, 11, Months(143, 11)), row(12, 12, Months(155, 12))};
  }
  if (page == 4) return {row(13, 13, Months(version == 1 ? 165 : 167, 13))};
  // Page 1 has no rows here; both callers deal with it before asking.
  return {};
}

// The one place where a box number becomes a label name, used for drawing and for filling.
QString Box(int n) { return QStringLiteral("C%1").arg(n); }

const char* const kMonthNames[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// A numbered cell under its month with the amount's label.
void CellBox(PageBuilder& b, double x, double y, int box) {
  b.Box(x, y, kCell, 8.5, 0.2);
  b.Font("Arial", 5.5);
  b.Text(x + 0.4, y + 0.2, kCell - 0.8, 2.6, QString::number(box) + ".");
  b.Font("Arial", 6.5);
  b.Label(Box(box), x + 0.4, y + 3.4, kCell - 0.8, 4.6, TextAlign::Right);
}

void MonthHeads(PageBuilder& b, double y) {
  b.Font("Arial", 6, true);
  for (int m = 0; m < 12; ++m) {
    b.Box(L + m * kCell, y, kCell, 4, 0.2, QColor(235, 235, 235));
    b.Text(L + m * kCell, y, kCell, 4, QString::fromLatin1(kMonthNames[m]), TextAlign::Center);
  }
}

}  // namespace

void TQRPit4RPage::Design() {
  const int number = number_;
  const int version = version_;
  FormDrawer d(page_);
  PageBuilder& b = d.builder();
  b.Font("Arial", 7);
  b.Text(L, 289, W, 4, QStringLiteral("PIT-4R(%1)").arg(version));
  b.Text(L, 289, W, 4, QStringLiteral("%1/4").arg(number), TextAlign::Right);
  double y = 10;
  // Page 1 is complete within this branch and returns at its end, so the row layout below is for
  // pages 2 to 4.
  if (number == 1) {
    DrawIdentifierRow(d, y);
    y += 12;
    DrawFormTitle(d, y, QStringLiteral("PIT-4R"),
                  QStringLiteral("DEKLARACJA ROCZNA O POBRANYCH ZALICZKACH NA PODATEK DOCHODOWY"), version);
    y += 13;
    DrawYearBox(d, y, QStringLiteral("za rok"), QStringLiteral("DataYYYY"));
    y += 12;
    DrawPlaceAndPurpose(d, y, 5, kDeclarationPurpose);
    y += 23.5;
    DrawPayerBlock(d, y, 7, QStringLiteral("PlNieFizyczna"), QStringLiteral("PlOsFizyczna"));
    y += 57;
    d.Section(y, QStringLiteral("C. WYKAZ NALEŻNYCH ZALICZEK NA PODATEK DOCHODOWY"));
    y += 5;
    d.Note(L, y, W, 8, QStringLiteral("1. ") + kCaptions[1], 6.5);
    y += 8;
    // January to June, then July to December. Each half uses 12 numbers: six counts, then six
    // amounts.
    for (int half = 0; half < 2; ++half) {
      b.Font("Arial", 6, true);
      for (int m = 0; m < 6; ++m) {
        const double x = L + m * 2 * kCell;
        b.Box(x, y, 2 * kCell, 4, 0.2, QColor(235, 235, 235));
        b.Text(x, y, 2 * kCell, 4, QString::fromLatin1(kMonthNames[half * 6 + m]), TextAlign::Center);
      }
      y += 4;
      for (int m = 0; m < 6; ++m) {
        const double x = L + m * 2 * kCell;
        // The count on the left and the amount on the right are six apart, as all counts of a half
        // are numbered first. August (half 1, m 1) gets boxes 32 and 38, and the last amount is
        // 42, just before page 2 begins at 43.
        CellBox(b, x, y, 19 + half * 12 + m);
        CellBox(b, x + kCell, y, 25 + half * 12 + m);
      }
      y += 10;
    }
    d.Note(L, y, W, 5, QStringLiteral("W każdym miesiącu: liczba podatników (lewa kratka), należne zaliczki (prawa)."),
           6);
    return;
  }
  d.Section(y, QStringLiteral("C. WYKAZ NALEŻNYCH ZALICZEK NA PODATEK DOCHODOWY (cd.)"));
  y += 6;
  for (const PrintedRow& row : RowsOf(number, version)) {
    d.Note(L, y, W, 7, row.caption, 6.5);
    y += 7;
    MonthHeads(b, y);
    y += 4;
    for (const Cell& c : row.cells) CellBox(b, L + (c.month - 1) * kCell, y, c.box);
    y += 11;
  }
  if (number == 4) {
    y += 2;
    d.Section(y, QStringLiteral("D. WYJAŚNIENIE RÓŻNIC"));
    y += 5;
    // Follows the last box of row 13, which is 176 in version 1 and 178 in version 2. The label's
    // name contains this number, so the fill step makes the same choice.
    const int note_box = version == 1 ? 177 : 179;
    d.Field(L, y, W, 12, note_box, QStringLiteral("Wyjaśnienie różnic między kwotami zaliczek a kwotami wpłat"),
            QStringLiteral("D%1").arg(note_box));
    y += 14;
    // Version 1 has no such section on this page, and its labels may be filled for version 2
    // alone.
    if (version == 2) {
      d.Section(y, QStringLiteral("E. PODPIS OSOBY ODPOWIEDZIALNEJ ZA OBLICZENIE I POBRANIE PODATKU"));
      y += 5;
      d.Field(L, y, 70, 10, 180, QStringLiteral("Imię"), QStringLiteral("EImieplatnika"));
      d.Field(L + 70, y, 70, 10, 181, QStringLiteral("Nazwisko"), QStringLiteral("ENazwiskoPlatnika"));
      d.Field(L + 140, y, 46, 10, 182, QStringLiteral("Data i podpis"));
    }
  }
}

void TQRPit4RPage::QuickRepBeforePrint(PrintPage& page) {
  const Pit4RRec& work = Tax.Pit4RWork;
  if (number_ == 1) {
    // The payer's tax number is read from the company record seen through the DaneCfgPla layout;
    // the year comes from the declaration's record.
    const RecordView firm = Records.FirmaRec.As(layouts::DaneCfgPla);
    FillDigitGrid(page.Grid(QStringLiteral("Firma_NIP")), ToQString(firm.Str("PayerNIP")));
    FillDigitGrid(page.Grid(QStringLiteral("DataYYYY")), ToQString(work.Str("Rok")));
    page.Label(QStringLiteral("EUrzadSkarb")).text = TaxOfficeLine();
    FillPayerBlock(page, QStringLiteral("PlNieFizyczna"), QStringLiteral("PlOsFizyczna"));
    TParametryPIT4R* p = ParametryPIT4R();
    FillPurpose(page, p && p->Correction());
    for (int m = 1; m <= 12; ++m) {
      // Repeats the numbering of Design from the month: for month 8, half is 12 and col is 1,
      // giving count box 32 and amount box 38.
      const int half = m <= 6 ? 0 : 12;
      const int col = (m - 1) % 6;
      SetPageAmount(page.Label(Box(19 + half + col)), kCount, work.Real(Pit4RCountField(m)));
      SetPageAmount(page.Label(Box(25 + half + col)), kAmount, work.Real(Pit4RField(1, m)));
    }
    return;
  }
  // Same plan and same arguments as in Design, so each box asked for has been drawn.
  for (const PrintedRow& row : RowsOf(number_, version_))
    for (const Cell& c : row.cells) SetPageAmount(page.Label(Box(c.box)), kAmount, work.Real(c.field));
  if (number_ == 4) {
    // The record field keeps one name in both versions; only the label's name changes.
    page.Label(QStringLiteral("D%1").arg(version_ == 1 ? 177 : 179)).text = ToQString(work.Str("D177_1"));
    if (version_ == 2) {
      page.Label(QStringLiteral("EImieplatnika")).text = ToQString(work.Str("Imie"));
      page.Label(QStringLiteral("ENazwiskoPlatnika")).text = ToQString(work.Str("Nazwisko"));
    }
  }
}

void PrintPit4R(bool version1, QWidget* parent) {
  WindowRegistry& w = Windows();
  std::vector<TQRPitPage*> pages;
  // The keys match the names given to the page classes, with the suffix w2 for version 2. The list
  // converts each pointer to the base class, so no casts are needed.
  if (version1)
    pages = {w.Get<TQRPit4R_1>("QRPit4R_1"), w.Get<TQRPit4R_2>("QRPit4R_2"), w.Get<TQRPit4R_3>("QRPit4R_3"),
             w.Get<TQRPit4R_4>("QRPit4R_4")};
  else
    pages = {w.Get<TQRPit4R_1w2>("QRPit4R_1w2"), w.Get<TQRPit4R_2w2>("QRPit4R_2w2"),
             w.Get<TQRPit4R_3w2>("QRPit4R_3w2"), w.Get<TQRPit4R_4w2>("QRPit4R_4w2")};
  // One unregistered page cancels the whole document without a message, so a partial declaration
  // is not shown.
  for (TQRPitPage* p : pages)
    if (!p) return;
  // Shown as a preview, with a copy count of one.
  PrintPitPages({pages[0], pages[1], pages[2], pages[3]}, QStringLiteral("PIT-4R"), true, 1, parent);
}

}  // namespace didur
