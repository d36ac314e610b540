/*
 * Draws the two pages of the PIT-4 monthly declaration, fills them from Tax.Pit4 and shows them as
 * a preview. Each numbered amount gets a label named \"E\" plus its box number in Design, and
 * QuickRepBeforePrint finds it again by that name and writes the record's box of the same number.
 * The payer and the office come from Records, the purpose and the responsible person from the
 * parameter window. No sums are made here: totals are printed as the record holds them.
 */
#include "tax/ui/qr_pit4.h"

#include "data/record_routines.h"
#include "platform/codepages.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_pit4.h"

namespace didur {

namespace {

constexpr double L = FormDrawer::kLeft;
constexpr double W = FormDrawer::kWidth;
constexpr const char* kAmount = "###,###.##";
// For the numbers of taxpayers, which are whole; kAmount shows two decimals.
constexpr const char* kCount = "###,###";

// Names of the payer's address labels on this form. The same object goes to DrawPayerBlock and to
// FillPayerBlock, so drawing and filling cannot drift apart.
const PayerLabels kPit4Payer{QStringLiteral("EWojewodztwo"), QStringLiteral("EPowiat"),  QStringLiteral("EGmina"),
                             QStringLiteral("Eulica"),       QStringLiteral("ENrDomu"),  QStringLiteral("ENrLok"),
                             QStringLiteral("EMiejscowosc"), QStringLiteral("EKod"),     QStringLiteral("EPoczta")};

// The position in this list decides the row number and, through it, the box numbers, so the order
// must follow the form. The first entry is two literals joined into one caption.
const char* const kRows[8] = {
    "Należności ze stosunku pracy, stosunku służbowego, spółdzielczego stosunku pracy i pracy nakładczej, "
    "zasiłki pieniężne z ubezpieczenia społecznego wypłacone przez zakład pracy",
    "Należności z tytułu członkostwa w rolniczej spółdzielni produkcyjnej",
    "Emerytury i renty krajowe",
    "Zasiłki pieniężne z ubezpieczenia społecznego wypłacone przez ZUS i inne organy rentowe",
    "Stypendia",
    "Należności za pracę osób tymczasowo aresztowanych lub skazanych",
    "Świadczenia z Funduszu Pracy i Funduszu Gwarantowanych Świadczeń Pracowniczych",
    "Inne należności",
};

// Both texts use the same strip, the name at the left and the page number at the right, for
// example \"1/2\".
void Footer(PageBuilder& b, int page) {
  b.Font("Arial", 7);
  b.Text(L, 289, W, 4, QStringLiteral("PIT-4"));
  b.Text(L, 289, W, 4, QStringLiteral("%1/2").arg(page), TextAlign::Right);
}

// A numbered box with its amount label, right aligned.
void AmountBox(PageBuilder& b, double x, double y, double w, int box) {
  b.Box(x, y, w, 9, 0.2);
  b.Font("Arial", 6);
  b.Text(x + 0.6, y + 0.3, 10, 3, QString::number(box) + ".");
  b.Font("Arial", 8.5);
  // The name built here is the link to the fill step: box 43 becomes \"E43\".
  b.Label(QStringLiteral("E%1").arg(box), x + 1, y + 3.8, w - 2, 4.6, TextAlign::Right);
}

}  // namespace

// y is the top of the next block and passes 10, 22, 34, 46, 69.5, 126.5, 131.5 and 136.5, where
// the table rows begin. Eight rows of 9 bring it to 208.5, and the total row ends at 217.5.
void TQRPit4_1::Design() {
  FormDrawer d(page_);
  PageBuilder& b = d.builder();
  Footer(b, 1);
  double y = 10;
  DrawIdentifierRow(d, y);
  y += 12;
  b.Font("Arial", 18, true);
  b.Text(L, y, 40, 9, QStringLiteral("PIT- 4"));
  b.Font("Arial", 8.5, true);
  // The title's second line begins at "OD ŁĄCZNEJ", where the form's text
  // has a run of blanks to push it there.
  d.Note(L + 40, y, 146, 10,
         QStringLiteral("DEKLARACJA NA ZALICZKĘ MIESIĘCZNĄ NA PODATEK DOCHODOWY\n"
                        "OD ŁĄCZNEJ KWOTY DOKONANYCH WYPŁAT"),
         8.5, true);
  y += 12;
  d.Field(L + 60, y, 50, 10.5, 4, QStringLiteral("Miesiąc / rok"));
  b.Font("Arial", 9, true);
  b.Grid(QStringLiteral("DataMM"), L + 62, y + 3.8, 2, 4.5, 5.6);
  b.Grid(QStringLiteral("DataRRRR"), L + 74, y + 3.8, 4, 4.5, 5.6);
  y += 12;
  DrawPlaceAndPurpose(d, y, 5, kDeclarationPurpose);
  y += 23.5;
  DrawPayerBlock(d, y, 7, QStringLiteral("PlNieFizyczna"), QStringLiteral("PlOsFizyczna"), kPit4Payer);
  y += 57;
  d.Section(y, QStringLiteral("C. WYKAZ WYPŁAT I POBRANYCH ZALICZEK"));
  y += 5;
  // The caption column is 96 wide and the three others 30 each, 186 together. The total row relies
  // on this too: its caption spans 96 + 30 + 30 = 156.
  const double cx[] = {L, L + 96, L + 126, L + 156};
  const char* heads[] = {"Tytuł wypłat", "Liczba podatników", "Kwota wypłat", "Pobrane zaliczki"};
  for (int i = 0; i < 4; ++i) {
    const double w = i == 0 ? 96 : 30;
    b.Box(cx[i], y, w, 5, 0.2, QColor(235, 235, 235));
    d.Note(cx[i], y + 0.8, w, 4, QString::fromUtf8(heads[i]), 6, true, TextAlign::Center);
  }
  y += 5;
  for (int r = 0; r < 8; ++r) {
    b.Box(L, y, 96, 9, 0.2);
    d.Note(L + 0.6, y + 0.5, 95, 8.5, QString::number(r + 1) + ". " + QString::fromUtf8(kRows[r]), 6);
    // Three boxes per row, numbered on from 19: row 1 has 19, 20 and 21, and row 8 has 40, 41 and
    // 42. The advances are thus every third number from 21 to 42, the ones the total below refers
    // to.
    for (int c = 0; c < 3; ++c) AmountBox(b, cx[c + 1], y, 30, 19 + 3 * r + c);
    y += 9;
  }
  b.Box(L, y, 156, 9, 0.2);
  d.Note(L + 0.6, y + 0.5, 154, 8, QStringLiteral("Razem pobrane zaliczki (suma kwot z poz. 21 do 42)"), 6.5, true);
  AmountBox(b, L + 156, y, 30, 43);
}

// Expects Tax.Pit4, the payer and the tax office to be loaded before the page is filled.
void TQRPit4_1::QuickRepBeforePrint(PrintPage& page) {
  const Pit4Rec& pit = Tax.Pit4;
  const RecordView firm = Records.FirmaRec.As(layouts::DaneCfgPla);
  FillDigitGrid(page.Grid(QStringLiteral("Firma_NIP")), ToQString(firm.Str("PayerNIP")));
  FillDigitGrid(page.Grid(QStringLiteral("DataMM")), ToQString(pit.Str("Miesiac")));
  // The record keeps the year without its century, so \"04\" becomes \"2004\" and fills the four
  // cells.
  FillDigitGrid(page.Grid(QStringLiteral("DataRRRR")), QStringLiteral("20") + ToQString(pit.Str("Rok")));
  page.Label(QStringLiteral("EUrzadSkarb")).text = TaxOfficeLine();
  FillPayerBlock(page, QStringLiteral("PlNieFizyczna"), QStringLiteral("PlOsFizyczna"), kPit4Payer);
  TParametryPIT4* p = ParametryPIT4();
  // Without a parameter window the declaration counts as a first filing.
  FillPurpose(page, p && p->Correction());
  for (int r = 0; r < 8; ++r) {
    // The same numbering as in Design. In row 3, 25 is the number of taxpayers, and 26 and 27 are
    // the payment and the advance, so only the first takes the count picture.
    const int first = 19 + 3 * r;
    SetPageAmount(page.Label(QStringLiteral("E%1").arg(first)), kCount, pit.Box(first));
    SetPageAmount(page.Label(QStringLiteral("E%1").arg(first + 1)), kAmount, pit.Box(first + 1));
    SetPageAmount(page.Label(QStringLiteral("E%1").arg(first + 2)), kAmount, pit.Box(first + 2));
  }
  SetPageAmount(page.Label(QStringLiteral("E43")), kAmount, pit.Box(43));
}

// Ten rows of 9 run from 15 to 105, the explanation starts at 113 and the signature row ends at
// 143.
void TQRPit4_2::Design() {
  FormDrawer d(page_);
  PageBuilder& b = d.builder();
  Footer(b, 2);
  double y = 10;
  d.Section(y, QStringLiteral("D. OBLICZENIE ZOBOWIĄZANIA"));
  y += 5;
  // The formulas in the captions are printed text for the reader. The numbers must stay without
  // gaps from 44 to 53, because the fill step asks for a label for each of them.
  const struct {
    int box;
    const char* caption;
  } boxes[] = {
      {44, "Kwoty zaliczek zwrócone podatnikom (zmniejszenia)"},
      {45, "Podatek pobrany od nadpłaty (zwiększenia)"},
      {46, "Podatek wynikający z rocznego obliczenia podatku (zwiększenia)"},
      {47, "Nadpłaty zaliczone na poczet zaliczek (zmniejszenia)"},
      {48, "Podatek przekazany na Państwowy Fundusz Rehabilitacji Osób Niepełnosprawnych (zmniejszenia)"},
      {49, "Podatek przekazany na zakładowy fundusz rehabilitacji osób niepełnosprawnych (zmniejszenia)"},
      {50, "Zaliczki pobrane od należności z umów zlecenia i umów o dzieło"},
      {51, "Kwota należna (poz. 43 + 45 + 46 + 50 - 44 - 47 - 48 - 49)"},
      {52, "Wynagrodzenie płatnika z tytułu terminowego wpłacania podatku"},
      {53, "Kwota do zapłaty (poz. 51 - 52), po zaokrągleniu do pełnych złotych"},
  };
  for (const auto& box : boxes) {
    b.Box(L, y, 156, 9, 0.2);
    d.Note(L + 0.6, y + 0.5, 154, 8, QString::fromUtf8(box.caption), 6.5);
    AmountBox(b, L + 156, y, 30, box.box);
    y += 9;
  }
  y += 3;
  d.Section(y, QStringLiteral("E. UZASADNIENIE PRZYCZYN KOREKTY"));
  y += 5;
  d.Field(L, y, W, 13, 54, QStringLiteral("Uzasadnienie"));
  b.Font("Arial", 8.5);
  // The explanation has two lines inside one frame of height 13; the lower one ends at 7.9 + 4.4 =
  // 12.3. Each line is a separate label because the record keeps them as two fields.
  b.Label(QStringLiteral("E54_1"), L + 1.5, y + 3.4, W - 3, 4.4);
  b.Label(QStringLiteral("E54_2"), L + 1.5, y + 7.9, W - 3, 4.4);
  y += 15;
  d.Section(y, QStringLiteral("F. PODPIS OSOBY ODPOWIEDZIALNEJ ZA OBLICZENIE I POBRANIE PODATKU"));
  y += 5;
  d.Field(L, y, 70, 10, 55, QStringLiteral("Imię"), QStringLiteral("EImie"));
  d.Field(L + 70, y, 70, 10, 56, QStringLiteral("Nazwisko"), QStringLiteral("ENazwisko"));
  d.Field(L + 140, y, 46, 10, 57, QStringLiteral("Data i podpis"));
}

void TQRPit4_2::QuickRepBeforePrint(PrintPage& page) {
  const Pit4Rec& pit = Tax.Pit4;
  // Covers exactly the boxes listed in Design; a box added there needs this range extended.
  for (int box = 44; box <= 53; ++box) SetPageAmount(page.Label(QStringLiteral("E%1").arg(box)), kAmount, pit.Box(box));
  TParametryPIT4* p = ParametryPIT4();
  // Both names stay empty when there is no parameter window, which also clears text from an
  // earlier fill.
  page.Label(QStringLiteral("EImie")).text = p ? p->PayerFirstName() : QString();
  page.Label(QStringLiteral("ENazwisko")).text = p ? p->PayerLastName() : QString();
  page.Label(QStringLiteral("E54_1")).text = ToQString(pit.Str("E54_1"));
  page.Label(QStringLiteral("E54_2")).text = ToQString(pit.Str("E54_2"));
}

void PrintPit4(QWidget* parent) {
  auto* p1 = Windows().Get<TQRPit4_1>("QRPit4_1");
  auto* p2 = Windows().Get<TQRPit4_2>("QRPit4_2");
  // Both pages are needed, and if either is missing nothing is shown. The fixed arguments ask for
  // a preview with a count of 1.
  if (p1 && p2) PrintPitPages({p1, p2}, QStringLiteral("PIT-4"), true, 1, parent);
}

}  // namespace didur
