/*
 * Draws the two pages of the PIT-11 and fills them with one person's data. Design places frames,
 * digit grids, check boxes and labels under fixed names; the fill methods later write to the same
 * names, so a name changed on one side must change on the other. The values come from shared
 * state, Tax.Pit11 and Records, and from the parameter window, and that state must be set before a
 * page is filled. PrintPit11 uses the state as it stands, while PrintPit11s sets it anew before
 * each page of each person.
 */
#include "tax/ui/qr_pit11.h"

#include "data/date_text.h"
#include "data/record_routines.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_pit11.h"

namespace didur {

namespace {

constexpr double L = FormDrawer::kLeft;
constexpr double W = FormDrawer::kWidth;
constexpr const char* kAmountPicture = "###,###.##";

// Draws both ends of a page: the instruction line at the top and the strip at 289 near the bottom.
// The form name and page number share that strip, one aligned left and one right, for example
// \"PIT-11(16)\" and \"2/2\".
void Header(FormDrawer& d, int version, int page) {
  PageBuilder& b = d.builder();
  d.Note(L, 5, W, 4,
         QStringLiteral("POLA JASNE WYPEŁNIA PŁATNIK. POLA CIEMNE WYPEŁNIA URZĄD SKARBOWY. "
                        "WYPEŁNIAĆ NA MASZYNIE, KOMPUTEROWO LUB RĘCZNIE, DUŻYMI, DRUKOWANYMI LITERAMI."),
         6);
  b.Font("Arial", 7);
  b.Text(L, 289, W, 4, QStringLiteral("PIT-11(%1)").arg(version), TextAlign::Left);
  b.Text(L, 289, W, 4, QStringLiteral("%1/2").arg(page), TextAlign::Right);
}

}  // namespace

// y is the top edge of the next block, and each step must cover the height of the block just drawn
// plus its gap. It runs 10, 22, 35, 47, 58, 81.5, 138.5, 200, 205, and the last frame ends at 221,
// clear of the strip at 289. A taller block means a larger step after it, which moves everything
// below.
void TQRPit11Page1::Design() {
  const int version = version_;
  FormDrawer d(page_);
  PageBuilder& b = d.builder();
  Header(d, version, 1);
  double y = 10;
  DrawIdentifierRow(d, y);
  y += 12;
  DrawFormTitle(d, y, QStringLiteral("PIT-11"),
                QStringLiteral("INFORMACJA O DOCHODACH ORAZ O POBRANYCH ZALICZKACH NA PODATEK DOCHODOWY"), version);
  y += 13;
  b.Font("Arial", 8, true);
  b.Text(L + 22, y + 3, 25, 5, QStringLiteral("za okres:"));
  d.Field(L + 45, y, 55, 10.5, 4, QStringLiteral("od (dzień - miesiąc - rok)"));
  b.Font("Arial", 9, true);
  // Day and month get two cells and the year four, because Fill writes one digit per cell. The
  // grids start 2, 13 and 24 to the right of the frame's edge; the end date repeats this pattern
  // from its own frame.
  b.Grid(QStringLiteral("DataOd_dd"), L + 47, y + 3.8, 2, 4.5, 5.6);
  b.Grid(QStringLiteral("DataOd_mm"), L + 58, y + 3.8, 2, 4.5, 5.6);
  b.Grid(QStringLiteral("DataOd_yyyy"), L + 69, y + 3.8, 4, 4.5, 5.6);
  d.Field(L + 105, y, 55, 10.5, 5, QStringLiteral("do (dzień - miesiąc - rok)"));
  b.Font("Arial", 9, true);
  b.Grid(QStringLiteral("DataDo_dd"), L + 107, y + 3.8, 2, 4.5, 5.6);
  b.Grid(QStringLiteral("DataDo_mm"), L + 118, y + 3.8, 2, 4.5, 5.6);
  b.Grid(QStringLiteral("DataDo_yyyy"), L + 129, y + 3.8, 4, 4.5, 5.6);
  y += 12;
  d.Note(L, y, W, 10,
         QStringLiteral("Podstawa prawna: Art. 35 ust. 6, art. 39 ust. 1 i art. 42a ustawy z dnia 26 lipca 1991 r. o "
                        "podatku dochodowym od osób fizycznych. Składający: Płatnicy podatku dochodowego od osób "
                        "fizycznych. Miejsce składania: Urząd skarbowy, przy pomocy którego właściwy dla podatnika "
                        "naczelnik urzędu skarbowego wykonuje swoje zadania; podatnik."),
         6.5);
  y += 11;
  // \"EUrzadOsob\" is the label Fill later writes the tax office line to.
  DrawPlaceAndPurpose(d, y, 6,
                      {QStringLiteral("A. MIEJSCE I CEL SKŁADANIA INFORMACJI"),
                       QStringLiteral("Urząd skarbowy, do którego adresowana jest informacja"),
                       QStringLiteral("EUrzadOsob"),
                       QStringLiteral("Cel złożenia formularza (zaznaczyć właściwy kwadrat):"), QStringLiteral("informacji")});
  y += 23.5;
  // The two names mark the choice between a payer that is not a natural person and one that is.
  // Fill passes the same pair to FillPayerBlock.
  DrawPayerBlock(d, y, 8, QStringLiteral("PlatnikNieFizyczna"), QStringLiteral("PlatnikOsFizyczna"));
  y += 57;
  DrawPersonBlock(d, y, 20);
  y += 61.5;
  d.Section(y, QStringLiteral("D. KOSZTY UZYSKANIA PRZYCHODU ZE STOSUNKU PRACY"));
  y += 5;
  // One frame of height 16 holds both rows of choices, at y + 4 and y + 10. The digit at the end
  // of each DKoszty name is the cost code that Fill compares with.
  d.Field(L, y, W, 16, 35, QStringLiteral("Koszty uzyskania przychodu (zaznaczyć właściwy kwadrat):"));
  d.Choice(L + 4, y + 4, QStringLiteral("DKoszty_1"), QStringLiteral("1. normalne - z jednego stosunku pracy"), 88);
  d.Choice(L + 96, y + 4, QStringLiteral("DKoszty_2"),
           QStringLiteral("2. normalne - z więcej niż jednego stosunku pracy"), 88);
  d.Choice(L + 4, y + 10, QStringLiteral("DKoszty_3"),
           QStringLiteral("3. podwyższone - z jednego stosunku pracy"), 88);
  d.Choice(L + 96, y + 10, QStringLiteral("DKoszty_4"),
           QStringLiteral("4. podwyższone - z więcej niż jednego stosunku pracy"), 88);
}

// Needs Tax.Pit11, the person and the office in Records to belong together already. The warn flag
// goes only to the payer number and the person block; the other steps behave the same with either
// value.
void TQRPit11Page1::Fill(PrintPage& page, bool warn) {
  const Pit11Rec& pit = Tax.Pit11;
  FillPayerNip(page, warn);

  // The dates are cut by position: the day is characters 0 and 1, the month 3 and 4, with one
  // separator between. The year in both grids comes from Rok and not from the dates, so the
  // printed period lies within one year.
  const QString from = ToQString(pit.Str("OkresOd")), to = ToQString(pit.Str("OkresDo"));
  const QString year = ToQString(pit.Str("Rok"));
  FillDigitGrid(page.Grid(QStringLiteral("DataOd_dd")), from.mid(0, 2));
  FillDigitGrid(page.Grid(QStringLiteral("DataOd_mm")), from.mid(3, 2));
  FillDigitGrid(page.Grid(QStringLiteral("DataOd_yyyy")), year);
  FillDigitGrid(page.Grid(QStringLiteral("DataDo_dd")), to.mid(0, 2));
  FillDigitGrid(page.Grid(QStringLiteral("DataDo_mm")), to.mid(3, 2));
  FillDigitGrid(page.Grid(QStringLiteral("DataDo_yyyy")), year);
  page.Label(QStringLiteral("EUrzadOsob")).text = TaxOfficeLine();

  TParametryPIT11* params = ParametryPIT11();
  // With no parameter window the form is marked as a first filing, not a correction.
  FillPurpose(page, params && params->Correction());
  FillPayerBlock(page, QStringLiteral("PlatnikNieFizyczna"), QStringLiteral("PlatnikOsFizyczna"));

  FillPersonBlock(page, warn);
  // The code is compared as text. \"2\" ticks DKoszty_2 and clears the other three; an empty or
  // different code clears all four. Each box is assigned on every fill, so no tick remains from
  // the person before.
  const std::string costs = pit.Str("Koszty");
  for (int i = 1; i <= 4; ++i)
    page.Check(QStringLiteral("DKoszty_%1").arg(i)).checked = costs == std::to_string(i);
}

// Runs down the page like page 1. The table rows start at 22; five rows of 14, seven of 10 and the
// extra row of 10 take 150, so they end at 172. The sections below follow from there, and the
// signature row ends at 239.
void TQRPit11Page2::Design() {
  const int version = version_;
  FormDrawer d(page_);
  PageBuilder& b = d.builder();
  Header(d, version, 2);
  double y = 10;
  d.Section(y, QStringLiteral("E. DOCHODY PODATNIKA I POBRANE ZALICZKI"));
  y += 5;
  // Columns: source, income, costs, income after costs, advance.
  const double cx[] = {L, L + 66, L + 96, L + 126, L + 156};
  // The widths add up to 66 + 4 * 30 = 186. Each entry of cx is the sum of the widths before it,
  // so changing one width means moving each column to its right.
  const double cw[] = {66, 30, 30, 30, 30};
  const char* heads[] = {"Źródła przychodów", "Przychód", "Koszty uzyskania przychodu", "Dochód (b-c)",
                         "Zaliczka pobrana przez płatnika"};
  for (int i = 0; i < 5; ++i) {
    b.Box(cx[i], y, cw[i], 7, 0.2, QColor(235, 235, 235));
    d.Note(cx[i] + 0.5, y + 0.5, cw[i] - 1, 6.5, QString::fromUtf8(heads[i]), 6, true, TextAlign::Center);
  }
  y += 7;
  // Twelve captions in the order of kPit11Rows, since the loop below uses one index for both.
  // Adjacent literals join into one caption, so a comma lost between two entries would merge them
  // and shift the rest.
  const char* sources[] = {
      "Należności ze stosunku: służbowego, pracy, spółdzielczego stosunku pracy, pracy nakładczej, a także "
      "zasiłki pieniężne z ubezpieczenia społecznego wypłacone przez zakład pracy",
      "Należności za pracę przysługujące członkowi rolniczej spółdzielni produkcyjnej lub innej spółdzielni "
      "zajmującej się produkcją rolną, a także zasiłki z ubezpieczenia społecznego",
      "Emerytury - renty zagraniczne",
      "Należności za pracę przysługujące osobom tymczasowo aresztowanym lub skazanym",
      "Świadczenia wypłacone z Funduszu Pracy oraz z Funduszu Gwarantowanych Świadczeń Pracowniczych",
      "Działalność wykonywana osobiście, o której mowa w art. 13 pkt 2, 4, 6 i 8 ustawy (w tym umowy zlecenia "
      "i o dzieło)",
      "Pełnienie obowiązków społecznych i obywatelskich, o których mowa w art. 13 pkt 5 i 6 ustawy (kwota z "
      "informacji PIT-R)",
      "Udział w organach stanowiących osób prawnych (art. 13 pkt 7 ustawy)",
      "Kontrakty menedżerskie i umowy o podobnym charakterze (art. 13 pkt 9 ustawy)",
      "Prawa autorskie i inne prawa, o których mowa w art. 18 ustawy",
      "Umowy agencyjne (art. 35a ust. 1 ustawy)",
      "Inne źródła",
  };
  // Draws one table cell. Box 0 stands for a cell the form does not use: it is shaded and gets no
  // number and no label, so the fill step has nothing to write there. For other numbers the
  // label's name comes from Pit11Box, which the fill step calls too.
  auto cell = [&](int col, double top, double h, int box) {
    if (box == 0) {
      b.Box(cx[col], top, cw[col], h, 0.2, QColor(200, 200, 200));
      return;
    }
    b.Box(cx[col], top, cw[col], h, 0.2);
    b.Font("Arial", 6);
    b.Text(cx[col] + 0.6, top + 0.3, 8, 3, QString::number(box) + ".");
    b.Font("Arial", 8.5);
    b.Label(Pit11Box(box).c_str(), cx[col] + 1, top + h - 5, cw[col] - 2, 4.6, TextAlign::Right);
  };
  for (int r = 0; r < 12; ++r) {
    const Pit11Row& row = kPit11Rows[static_cast<std::size_t>(r)];
    // The rows with the longer captions need 14, the others fit in 10. The caption and the four
    // cells share h, which keeps the row's edges level.
    const double h = r == 0 || r == 1 || r == 4 || r == 5 || r == 6 ? 14 : 10;
    b.Box(cx[0], y, cw[0], h, 0.2);
    d.Note(cx[0] + 0.6, y + 0.5, cw[0] - 1.2, h - 1, QString::number(r + 1) + ". " + QString::fromUtf8(sources[r]),
           6);
    cell(1, y, h, row.income);
    cell(2, y, h, row.costs);
    cell(3, y, h, row.after_costs);
    cell(4, y, h, row.advance);
    y += h;
    // Row 1 has a sub-row that kPit11Rows does not describe, so its boxes 40 and 41 are given
    // here. It has income and costs only, and the last two cells are shaded. y moves on a second
    // time so that row 2 starts below it.
    if (r == 0) {
      b.Box(cx[0], y, cw[0], 10, 0.2);
      d.Note(cx[0] + 0.6, y + 0.5, cw[0] - 1.2, 9,
             QStringLiteral("w tym: przychody, do których zastosowano koszty uzyskania określone w art. 22 ust. 9 "
                            "pkt 3 ustawy"),
             6);
      cell(1, y, 10, 40);
      cell(2, y, 10, 41);
      cell(3, y, 10, 0);
      cell(4, y, 10, 0);
      y += 10;
    }
  }
  y += 2;
  d.Section(y, QStringLiteral("F. INFORMACJA O POBRANYCH SKŁADKACH"));
  y += 5;
  // The caption takes the first four columns, 66 + 3 * 30 = 156, and the amount sits in the fifth
  // through cell. y moves inside the lambda, so calls stack in the order written.
  auto total = [&](int box, const QString& caption) {
    b.Box(L, y, 156, 9, 0.2);
    d.Note(L + 0.6, y + 0.5, 154, 8, caption, 6.5);
    cell(4, y, 9, box);
    y += 9;
  };
  total(81, QStringLiteral("Składki na ubezpieczenia społeczne, o których mowa w art. 26 ust. 1 pkt 2 ustawy, "
                           "podlegające odliczeniu od dochodu"));
  total(82, QStringLiteral("Składki na ubezpieczenie zdrowotne, o których mowa w art. 27b ust. 1 ustawy, "
                           "podlegające odliczeniu od podatku"));
  y += 2;
  d.Section(y, QStringLiteral("G. INFORMACJA O DOCHODACH ZWOLNIONYCH OD PODATKU"));
  y += 5;
  total(83, QStringLiteral("Dochody otrzymane z zagranicy (art. 21 ust. 1 pkt 74 ustawy) oraz renty inwalidów "
                           "wojennych i wojskowych (art. 21 ust. 1 pkt 2 ustawy)"));
  total(84, QStringLiteral("Dochody z bezzwrotnej pomocy zagranicznej (art. 21 ust. 1 pkt 46 ustawy)"));
  y += 2;
  d.Section(y, QStringLiteral("H. PODPIS OSOBY ODPOWIEDZIALNEJ ZA OBLICZENIE I POBRANIE PODATKU"));
  y += 5;
  // The first two fields carry label names that the fill step writes to. The third has none and
  // stays blank for the date and signature.
  d.Field(L, y, 70, 10, 85, QStringLiteral("Imię"), QStringLiteral("EImie"));
  d.Field(L + 70, y, 70, 10, 86, QStringLiteral("Nazwisko"), QStringLiteral("ENazwisko"));
  d.Field(L + 140, y, 46, 10, 87, QStringLiteral("Data i podpis"));
}

void TQRPit11Page2::QuickRepBeforePrint(PrintPage& page) {
  const Pit11Rec& pit = Tax.Pit11;
  for (int n = 36; n <= 84; ++n) {
    // Goes by number and skips those for which the page has no label, so the range needs no change
    // when a cell is shaded.
    if (TextElement* label = page.FindLabel(Pit11Box(n).c_str())) SetPageAmount(*label, kAmountPicture, pit.Box(n));
  }
  TParametryPIT11* params = ParametryPIT11();
  page.Label(QStringLiteral("EImie")).text = params ? params->PayerFirstName() : QString();
  page.Label(QStringLiteral("ENazwisko")).text = params ? params->PayerLastName() : QString();
}

namespace {

// Borrowed from the window registry and not deleted here. Either pointer can be null, which both
// print functions test before use.
struct Pit11Pages {
  TQRPit11Page1* p1;
  TQRPit11Page2* p2;
};

// Each version has its own pair of page objects under its own names, because the version is fixed
// when a page is constructed. False selects version 16.
Pit11Pages PagesOf(bool version15) {
  WindowRegistry& w = Windows();
  if (version15) return {w.Get<TQRPit11_1>("QRPit11_1"), w.Get<TQRPit11_2>("QRPit11_2")};
  return {w.Get<TQRPit11_1w16>("QRPit11_1w16"), w.Get<TQRPit11_2w16>("QRPit11_2w16")};
}

}  // namespace

void PrintPit11(bool version15, bool preview, int count, QWidget* parent, bool from_data_window) {
  // A count of 0 gets past this test only when all three flags are true. With version 16, or when
  // printing, the same count returns here.
  if (count < 1 && !(preview && version15 && from_data_window)) return;
  const Pit11Pages pages = PagesOf(version15);
  if (!pages.p1 || !pages.p2) return;
  PrintPitPages({pages.p1, pages.p2}, QStringLiteral("PIT-11"), preview, count, parent);
}

// The same two page objects serve all persons; what differs is the data that the fill steps load
// before writing.
void PrintPit11s(const std::vector<Pit11Made>& pits, bool version15, bool preview, int count, QWidget* parent) {
  const Pit11Pages pages = PagesOf(version15);
  if (count < 1 || !pages.p1 || !pages.p2) return;
  // Each page's fill step puts its person's PIT-11, personnel record and
  // office where the pages read them.
  auto use = [](const Pit11Made& made) {
    // All three are replaced together, since page 1 combines them. The assignment is not undone,
    // so the shared state afterwards belongs to the person filled last.
    Tax.Pit11 = made.pit;
    Records.CurOsoba = made.person;
    Records.CurUrzadSk = made.office;
  };
  Printout out(QStringLiteral("PIT-11"));
  for (const Pit11Made& made : pits) {
    // made is captured by reference and refers to an element of pits, not to a loop copy. pits
    // must therefore stay unchanged until PrintPitPrintout below returns.
    out.Add(pages.p1->Page(), [&made, use, p1 = pages.p1](PrintPage& page) {
      use(made);
      p1->Fill(page, false);
    });
    out.Add(pages.p2->Page(), [&made, use, p2 = pages.p2](PrintPage& page) {
      // Loaded again although page 1 did it already, so that this page does not depend on which
      // page was filled before it.
      use(made);
      p2->QuickRepBeforePrint(page);
    });
  }
  PrintPitPrintout(out, preview, count, parent);
}

}  // namespace didur
