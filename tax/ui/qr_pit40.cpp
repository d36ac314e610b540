/*
 * Lays out and fills the three pages in two steps that meet through label names. A Design method
 * draws frames, fixed text and empty named labels; the matching QuickRepBeforePrint looks the
 * labels up by those names and writes values from Tax.Pit40PrintRec and from the object
 * ParametryPIT40 returns. A label renamed in one step must be renamed in the other. Pages 2 and 3
 * serve both form versions and branch on version_, while page 1 settles its version text at fill
 * time. PrintPit40 picks the page objects and hands them over together, so the record must be
 * filled before it is called.
 */
#include "tax/ui/qr_pit40.h"

#include "data/record_routines.h"
#include "platform/codepages.h"
#include "platform/widgets/print/page_renderer.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_pit40.h"

namespace didur {

namespace {

constexpr double L = FormDrawer::kLeft;
// Sizes are in millimetres. An amount line is 146 + 40 wide and the income table 66 + 4 * 30, both
// 186, so a change to one column has to be balanced in its neighbour to keep the right edges
// aligned.
constexpr double W = FormDrawer::kWidth;
constexpr const char* kAmount = "###,###.##";

// The version arrives with its brackets, as in "(16)". Page 1 draws its own footer instead,
// because its version is a label that gets its text later.
void Footer(PageBuilder& b, int page, const QString& version) {
  b.Font("Arial", 7);
  b.Text(L, 289, W, 4, QStringLiteral("PIT-40") + version);
  b.Text(L, 289, W, 4, QStringLiteral("%1/3").arg(page), TextAlign::Right);
}

// A box with its number and caption on the left and the amount on the right.
void AmountLine(FormDrawer& d, double& y, int no, const QString& caption, const QString& label) {
  // y is taken by reference and moved down by the 8 mm used here, so successive calls stack by
  // themselves; after other blocks the caller has to add the height.
  PageBuilder& b = d.builder();
  b.Box(L, y, 146, 8, 0.2);
  d.Note(L + 0.6, y + 0.5, 144, 7.5, caption, 6.5);
  b.Box(L + 146, y, 40, 8, 0.2);
  b.Font("Arial", 6);
  b.Text(L + 146.6, y + 0.3, 10, 3, QString::number(no) + ".");
  b.Font("Arial", 8.5);
  // Nothing is printed in the label yet; the fill step finds it by this name.
  b.Label(label, L + 147, y + 3.2, 38, 4.6, TextAlign::Right);
  y += 8;
}

// The field name is the record's own, which often differs from the label's name, so callers pass
// the two separately.
void SetAmount(TextElement& label, const char* field) {
  SetPageAmount(label, kAmount, Tax.Pit40PrintRec.Real(field));
}

}  // namespace

// Each block is drawn at the current y and followed by the height reserved for it, so a taller
// block needs a larger step or it runs into the next one.
void TQRPit40_1::Design() {
  FormDrawer d(page_);
  PageBuilder& b = d.builder();
  b.Font("Arial", 7);
  // The version label between "PIT-40(" and ")", each set where the last
  // ends so that the footer reads as one word; both versions' numbers are
  // two digits, of one width.
  const double opening = TextWidthMm(b.CurrentFont(), QStringLiteral("PIT-40("));
  const double version = TextWidthMm(b.CurrentFont(), QStringLiteral("16"));
  // The extra 1 mm widens the text's box but not its neighbour's position: the label starts at the
  // bare measured width, so the pieces still join without a gap.
  b.Text(L, 289, opening + 1, 4, QStringLiteral("PIT-40("));
  b.Label(QStringLiteral("LabWersja"), L + opening, 289, version + 1, 4);
  b.Text(L + opening + version, 289, 4, 4, QStringLiteral(")"));
  b.Text(L, 289, W, 4, QStringLiteral("1/3"), TextAlign::Right);
  double y = 10;
  DrawIdentifierRow(d, y);
  y += 12;
  DrawFormTitle(d, y, QStringLiteral("PIT-40"),
                QStringLiteral("ROCZNE OBLICZENIE PODATKU OD DOCHODU UZYSKANEGO PRZEZ PODATNIKA"));
  y += 12;
  DrawYearBox(d, y, QStringLiteral("w roku"), QStringLiteral("DekzaROK"));
  y += 12;
  DrawPlaceAndPurpose(d, y, 5,
                      {QStringLiteral("A. MIEJSCE I CEL SKŁADANIA ZEZNANIA"),
                       QStringLiteral("Urząd skarbowy, do którego adresowane jest obliczenie"),
                       QStringLiteral("EUrzadOsob"),
                       QStringLiteral("Cel złożenia formularza (zaznaczyć właściwy kwadrat):"), QStringLiteral("obliczenia")});
  y += 23.5;
  DrawPayerBlock(d, y, 7, QStringLiteral("PlatnikNieFizyczna"), QStringLiteral("PlatnikOsFizyczna"));
  y += 57;
  DrawPersonBlock(d, y, 19);
}

// Works for both versions, as the page has the same labels in each. Without a parameters object
// the form is filled as not a correction and as version 16.
void TQRPit40_1::QuickRepBeforePrint(PrintPage& page) {
  FillPayerNip(page);
  FillDigitGrid(page.Grid(QStringLiteral("DekzaROK")), ToQString(Tax.Pit40PrintRec.Str("Rok")));
  // The office line is cut to its first 70 characters to bound its length in the box.
  page.Label(QStringLiteral("EUrzadOsob")).text = TaxOfficeLine().left(70);
  TParametryPIT40* p = ParametryPIT40();
  FillPurpose(page, p && p->Correction());
  FillPayerBlock(page, QStringLiteral("PlatnikNieFizyczna"), QStringLiteral("PlatnikOsFizyczna"));
  FillPersonBlock(page);
  // The version is read from the parameters object and not from PrintPit40's version15 argument,
  // so the two have to agree or page 1 would name another version than pages 2 and 3.
  page.Label(QStringLiteral("LabWersja")).text = p && p->Version15() ? QStringLiteral("15") : QStringLiteral("16");
}

void TQRPit40Page2::Design() {
  const int version = version_;
  FormDrawer d(page_);
  PageBuilder& b = d.builder();
  Footer(b, 2, QStringLiteral("(%1)").arg(version));
  double y = 10;
  d.Section(y, QStringLiteral("D. KOSZTY UZYSKANIA PRZYCHODÓW"));
  y += 5;
  // Three rows of choices, the last as clear of the frame as the first.
  b.Box(L, y, W, 16, 0.2);
  d.Choice(L + 4, y + 1.7, QStringLiteral("EKoszty_1"), QStringLiteral("1. normalne - jeden stosunek pracy"), 88);
  d.Choice(L + 96, y + 1.7, QStringLiteral("EKoszty_2"), QStringLiteral("2. normalne - więcej stosunków pracy"), 88);
  d.Choice(L + 4, y + 6.2, QStringLiteral("EKoszty_3"), QStringLiteral("3. podwyższone - jeden stosunek pracy"), 88);
  d.Choice(L + 96, y + 6.2, QStringLiteral("EKoszty_4"),
           QStringLiteral("4. podwyższone - więcej stosunków pracy"), 88);
  d.Choice(L + 4, y + 10.7, QStringLiteral("EKoszty_5"), QStringLiteral("5. koszty rzeczywiste"), 88);
  // 16 mm of frame and a 2 mm gap.
  y += 18;
  d.Section(y, QStringLiteral("F. DOCHODY PODATNIKA I ZALICZKI POBRANE PRZEZ PŁATNIKA"));
  y += 5;
  // Left edges of the five columns: the caption column is 66 wide, the four amount columns 30
  // each. The lambda below indexes this array with 1 to 4, since column 0 holds captions.
  const double cx[] = {L, L + 66, L + 96, L + 126, L + 156};
  const char* heads[] = {"Źródła przychodów", "Przychód", "Koszty uzyskania", "Dochód", "Zaliczka"};
  for (int i = 0; i < 5; ++i) {
    const double w = i == 0 ? 66 : 30;
    b.Box(cx[i], y, w, 5, 0.2, QColor(235, 235, 235));
    d.Note(cx[i], y + 0.8, w, 4, QString::fromUtf8(heads[i]), 6, true, TextAlign::Center);
  }
  y += 5;
  // Running box number for the whole page. It is advanced as boxes are drawn, so the order of the
  // drawing calls decides the numbering.
  int no = 40;
  const char* rows[] = {"Należności ze stosunku pracy i pokrewnych, zasiłki wypłacone przez zakład pracy",
                        "Należności za pracę członka rolniczej spółdzielni produkcyjnej",
                        "Emerytury - renty zagraniczne",
                        "Należności za pracę osób tymczasowo aresztowanych lub skazanych",
                        "Działalność wykonywana osobiście (art. 13 ustawy)",
                        "Prawa autorskie i inne prawa (art. 18 ustawy)",
                        "Inne źródła",
                        "Razem (suma wierszy 1-7)"};
  // An empty label name means the box does not apply: it is shaded, gets no label and uses up no
  // number. Row 2 therefore takes 46, 47 and 48 for columns 1, 3 and 4.
  auto cell = [&](int col, double top, const QString& label) {
    const double w = 30;
    if (label.isEmpty()) {
      b.Box(cx[col], top, w, 8, 0.2, QColor(200, 200, 200));
      return;
    }
    b.Box(cx[col], top, w, 8, 0.2);
    b.Font("Arial", 6);
    b.Text(cx[col] + 0.6, top + 0.3, 8, 3, QString::number(no++) + ".");
    b.Font("Arial", 8);
    b.Label(label, cx[col] + 1, top + 3.2, w - 2, 4.6, TextAlign::Right);
  };
  for (int r = 1; r <= 8; ++r) {
    b.Box(L, y, 66, 8, 0.2);
    d.Note(L + 0.6, y + 0.5, 65, 7.5, QString::number(r) + ". " + QString::fromUtf8(rows[r - 1]), 6);
    const QString row = QString::number(r);
    // Rows 2 to 4 have no costs box. Row 8 also satisfies this test, but it is drawn by its own
    // branch and never uses the result.
    const bool costs = r == 1 || r >= 5;
    if (r == 8) {
      // The totals are named FRazem1 to FRazem4, outside the F row_column pattern, and are filled
      // from the table of pairs instead of the row loop.
      for (int c = 1; c <= 4; ++c) cell(c, y, QStringLiteral("FRazem%1").arg(c));
    } else {
      cell(1, y, QStringLiteral("F%1_1").arg(row));
      cell(2, y, costs ? QStringLiteral("F%1_2").arg(row) : QString());
      cell(3, y, QStringLiteral("F%1_3").arg(row));
      cell(4, y, QStringLiteral("F%1_4").arg(row));
    }
    y += 8;
    // Row 1 carries an extra line below it with amounts in the first two columns. Row 1 has used
    // 40 to 43, so these become 44 and 45; their names continue row 1 as columns 5 and 6.
    if (r == 1) {
      b.Box(L, y, 66, 8, 0.2);
      d.Note(L + 0.6, y + 0.5, 65, 7.5,
             QStringLiteral("w tym: przychody, do których zastosowano koszty z art. 22 ust. 9 pkt 3 ustawy"), 6);
      cell(1, y, QStringLiteral("F1_5"));
      cell(2, y, QStringLiteral("F1_6"));
      cell(3, y, QString());
      cell(4, y, QString());
      y += 8;
    }
  }
  y += 2;
  d.Section(y, QStringLiteral("G. ODLICZENIA OD DOCHODU"));
  y += 5;
  // The table ends with box 70, so this is box 71 in both versions. The next line exists in
  // version 16 alone and puts all later numbers one higher there.
  AmountLine(d, y, no++, QStringLiteral("Składki na ubezpieczenia społeczne (art. 26 ust. 1 pkt 2 ustawy)"),
             QStringLiteral("G_skSpol"));
  if (version == 16)
    AmountLine(d, y, no++, QStringLiteral("w tym zagraniczne, o których mowa w art. 26 ust. 1 pkt 2a ustawy"),
               QStringLiteral("G_skSpol_Zagr"));
  AmountLine(d, y, no++, QStringLiteral("Zwrot nienależnie pobranych świadczeń"), QStringLiteral("G_swiadPobrane"));
  AmountLine(d, y, no++, QStringLiteral("Inne odliczenia od dochodu"), QStringLiteral("G_inneOdlodDoch"));
  // The description has no number of its own: 0 is passed and the counter stays where it is. Field
  // leaves y alone, so the step follows here.
  d.Field(L, y, W, 8, 0, QStringLiteral("Rodzaj innych odliczeń od dochodu"), QStringLiteral("G_RodzinneOdlOdDoch"));
  y += 10;
  d.Section(y, QStringLiteral("H.1. OBLICZENIE PODATKU"));
  y += 5;
  AmountLine(d, y, no++, QStringLiteral("Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych)"),
             QStringLiteral("H1_podstPod"));
  AmountLine(d, y, no++, QStringLiteral("Obliczony podatek zgodnie z art. 27 ustawy"), QStringLiteral("H1_ObliczPodatek"));
  AmountLine(d, y, no++, QStringLiteral("Doliczenia do podatku"), QStringLiteral("H1_DoliczPodatek"));
  // This is box 77 in version 15 and 78 in version 16. The first number on page 3 is written there
  // as a constant, so adding or removing a numbered line on this page means changing it too.
  AmountLine(d, y, no++, QStringLiteral("Podatek (obliczony podatek powiększony o doliczenia)"),
             QStringLiteral("H1_Podatek"));
}

void TQRPit40Page2::QuickRepBeforePrint(PrintPage& page) {
  const Pit40Rec& pit = Tax.Pit40PrintRec;
  const std::string costs = pit.Str("KosztyUzyskE");
  // The code is compared as text with "1" to "5", so at most one square is ticked, and a blank or
  // other value leaves all five empty.
  for (int i = 1; i <= 5; ++i) page.Check(QStringLiteral("EKoszty_%1").arg(i)).checked = costs == std::to_string(i);
  // Label name first, record field second. Several pairs differ in letter case, such as G_skSpol
  // and G_SkSpol, so neither can be derived from the other.
  const std::pair<const char*, const char*> amounts[] = {
      {"FRazem1", "Razem1"},           {"FRazem2", "Razem2"},
      {"FRazem3", "Razem3"},           {"FRazem4", "Razem4"},
      {"G_skSpol", "G_SkSpol"},        {"G_skSpol_Zagr", "G_SkSpol_Zagr"},
      {"G_swiadPobrane", "G_SwiadPobrane"}, {"G_inneOdlodDoch", "G_InneOdlOdDoch"},
      {"H1_podstPod", "H1_PodstPod"},  {"H1_ObliczPodatek", "H1_ObliczPodatek"},
      {"H1_DoliczPodatek", "H1_DoliczPodatek"}, {"H1_Podatek", "H1_Podatek"}};
  // FindLabel is used because G_skSpol_Zagr is not drawn in version 15; a missing label is
  // skipped.
  for (const auto& [label, field] : amounts)
    if (TextElement* e = page.FindLabel(QString::fromLatin1(label))) SetAmount(*e, field);
  for (int r = 1; r <= 7; ++r)
    for (int c = 1; c <= 6; ++c) {
      // Here the label and the record field share one name. The loop tries all 42 combinations and
      // leaves out those not drawn, such as F2_2 (shaded) or F3_5 (row 1 alone has columns 5 and
      // 6).
      const QString name = QStringLiteral("F%1_%2").arg(r).arg(c);
      // The temporary byte array lives until the end of the full expression, so the pointer stays
      // valid throughout the SetAmount call.
      if (TextElement* e = page.FindLabel(name)) SetAmount(*e, name.toLatin1().constData());
    }
  page.Label(QStringLiteral("G_RodzinneOdlOdDoch")).text = ToQString(pit.Str("G_RodzInneOdlOdDoch"));
}

void TQRPit40Page3::Design() {
  const int version = version_;
  FormDrawer d(page_);
  PageBuilder& b = d.builder();
  Footer(b, 3, QStringLiteral("(%1)").arg(version));
  double y = 10;
  // Numbered on from page 2.
  int no = version == 15 ? 78 : 79;
  d.Section(y, QStringLiteral("H.2. ODLICZENIA OD PODATKU"));
  y += 5;
  AmountLine(d, y, no++,
             QStringLiteral("Składki na ubezpieczenie zdrowotne, o których mowa w art. 27b ust. 1 pkt 2 ustawy"),
             QStringLiteral("H2_SkZdrow"));
  // Each version has one line the other lacks: this one in 16, the child relief in 15. Both have
  // thus used three numbers by the other deductions, which become box 81 in version 15 and 82 in
  // version 16.
  if (version == 16)
    AmountLine(d, y, no++, QStringLiteral("w tym zagraniczne, o których mowa w art. 27b ust. 1 pkt 2 ustawy"),
               QStringLiteral("H2_SkZdrow_zagr"));
  AmountLine(d, y, no++, QStringLiteral("Składki na ubezpieczenie zdrowotne podlegające odliczeniu"),
             QStringLiteral("H2_SkZdrowOdl"));
  if (version == 15)
    AmountLine(d, y, no++, QStringLiteral("Ulga z tytułu wychowywania dzieci"), QStringLiteral("H2_UlgaNadzieci"));
  AmountLine(d, y, no++, QStringLiteral("Inne odliczenia od podatku"), QStringLiteral("H2_inneodlOdPod"));
  d.Field(L, y, W, 8, 0, QStringLiteral("Rodzaj innych odliczeń od podatku"), QStringLiteral("H2_RodzinneOdlOdPod"));
  y += 10;
  d.Section(y, QStringLiteral("H.3. PODATEK NALEŻNY"));
  y += 5;
  AmountLine(d, y, no++, QStringLiteral("Podatek należny (po zaokrągleniu do pełnych złotych)"),
             QStringLiteral("H3_PodatekNalezny"));
  AmountLine(d, y, no++, QStringLiteral("Różnica między podatkiem należnym a sumą zaliczek - DO ZAPŁATY"),
             QStringLiteral("H3_DoZaplaty"));
  AmountLine(d, y, no++, QStringLiteral("Różnica między sumą zaliczek a podatkiem należnym - NADPŁATA"),
             QStringLiteral("H3_Nadplata"));
  y += 2;
  d.Section(y, QStringLiteral("I. PODPIS OSOBY ODPOWIEDZIALNEJ ZA OBLICZENIE I POBRANIE PODATKU"));
  y += 5;
  d.Field(L, y, 70, 10, no++, QStringLiteral("Imię"), QStringLiteral("IImie"));
  d.Field(L + 70, y, 70, 10, no++, QStringLiteral("Nazwisko"), QStringLiteral("INazwisko"));
  // Last box, 87 or 88, so the counter is not advanced. No label name is given, as the date and
  // signature are not filled by the program.
  d.Field(L + 140, y, 46, 10, no, QStringLiteral("Data i podpis"));
}

void TQRPit40Page3::QuickRepBeforePrint(PrintPage& page) {
  const Pit40Rec& pit = Tax.Pit40PrintRec;
  const std::pair<const char*, const char*> amounts[] = {
      {"H2_SkZdrow", "H2_Skzdrow"},           {"H2_SkZdrow_zagr", "H2_Skzdrow_Zagr"},
      {"H2_SkZdrowOdl", "H2_SkzdrowOdl"},     {"H2_UlgaNadzieci", "H2_UlgaNaDzieci"},
      {"H2_inneodlOdPod", "H2_InneodlOdPod"}, {"H3_PodatekNalezny", "H3_PodatekNalezny"},
      {"H3_DoZaplaty", "H3_DoZaplaty"},       {"H3_Nadplata", "H3_Nadplata"}};
  // H2_SkZdrow_zagr or H2_UlgaNadzieci is absent depending on the version, hence the lookup that
  // tolerates a missing label.
  for (const auto& [label, field] : amounts)
    if (TextElement* e = page.FindLabel(QString::fromLatin1(label))) SetAmount(*e, field);
  page.Label(QStringLiteral("H2_RodzinneOdlOdPod")).text = ToQString(pit.Str("H_RodzInneOdlOdPOd"));
  TParametryPIT40* p = ParametryPIT40();
  // The signer's name comes from the parameters object, not the record, and stays blank without
  // one.
  page.Label(QStringLiteral("IImie")).text = p ? p->PayerFirstName() : QString();
  page.Label(QStringLiteral("INazwisko")).text = p ? p->PayerLastName() : QString();
}

// The names are the registry keys of the pages and match those their constructors pass on. Page 1
// is shared; pages 2 and 3 have one object per version.
void PrintPit40(bool version15, bool preview, int count, QWidget* parent) {
  WindowRegistry& w = Windows();
  TQRPitPage* p1 = w.Get<TQRPit40_1>("QRPit40_1");
  // The two branches yield pointers to different classes, so both are cast to the common base to
  // give the conditional one type.
  TQRPitPage* p2 = version15 ? static_cast<TQRPitPage*>(w.Get<TQRPit40_2>("QRPit40_2"))
                             : static_cast<TQRPitPage*>(w.Get<TQRPit40_2w16>("QRPit40_2w16"));
  TQRPitPage* p3 = version15 ? static_cast<TQRPitPage*>(w.Get<TQRPit40_3>("QRPit40_3"))
                             : static_cast<TQRPitPage*>(w.Get<TQRPit40_3w16>("QRPit40_3w16"));
  // If one of the pages is not registered, nothing is printed and no message is given here.
  if (p1 && p2 && p3) PrintPitPages({p1, p2, p3}, QStringLiteral("PIT-40"), preview, count, parent);
}

}  // namespace didur
