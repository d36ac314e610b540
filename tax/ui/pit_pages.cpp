/*
 * Draws and fills the blocks that the printed PIT forms have in common and sends the finished
 * pages to preview or print. The work is split in two: the drawing functions place named labels,
 * grids and check boxes through FormDrawer, and the filling functions later find them by the same
 * names and put in data from Records. A block must therefore be drawn before it is filled, with
 * matching names. Since a page is drawn once and filled repeatedly, a filling function has to
 * overwrite or empty what the previous filling left. PrintPitPages joins both halves, asking for
 * each page's design first and registering its filling as a handler.
 */
#include "tax/ui/pit_pages.h"

#include <algorithm>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/layouts.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/print/page_renderer.h"
#include "platform/widgets/print/preview_form.h"
#include "tax/pit11.h"

namespace didur {

void FillDigitGrid(DigitGrid& grid, const QString& text, int count) {
  // The smaller of the two limits wins, so a count above the grid's size cannot run past its
  // cells. With "123" and four cells, the cells become "1", "2", "3" and empty; characters beyond
  // the last cell are dropped.
  const int n = std::min<int>(count, static_cast<int>(grid.cells.size()));
  for (int i = 0; i < n; ++i) {
    GridCell& cell = grid.cells[static_cast<std::size_t>(i)];
    cell.font = FontSpec{QStringLiteral("Arial"), 9, true};
    cell.align = TextAlign::Center;
    cell.text = i < text.size() ? QString(text[i]) : QString();
  }
}

// Record text is converted in two steps, from Mazovia to Windows-1250 and from there to a QString.
// It is meant for raw record bytes, not for text that has been converted already.
QString PageText(std::string_view mazovia) { return ToQString(MazoviaToWin1250(mazovia)); }

void FormDrawer::Section(double y, const QString& title, double h) {
  b_.Box(kLeft, y, kWidth, h, 0.3, QColor(215, 215, 215));
  // The builder keeps the font for the texts placed after it, so the font must be set before each
  // text; callers cannot count on their own font after a FormDrawer call.
  b_.Font("Arial", 8, true);
  b_.Text(kLeft + 1.5, y, kWidth - 3, h, title);
}

TextElement* FormDrawer::Field(double x, double y, double w, double h, int no, const QString& caption,
                               const QString& name, TextAlign align) {
  b_.Box(x, y, w, h, 0.2);
  b_.Font("Arial", 6);
  b_.Text(x + 0.8, y + 0.3, w - 1.6, 3, no > 0 ? QString::number(no) + ". " + caption : caption);
  // Without a name the box holds only its caption and the result is null, so a caller that uses
  // the result must have given a name.
  if (name.isEmpty()) return nullptr;
  b_.Font("Arial", 9);
  // The label starts below the caption and stops 0.4 mm above the bottom line: a box 8 mm high
  // leaves it 4.4 mm. The height passed must therefore be well above 3.6.
  return &b_.Label(name, x + 1.5, y + 3.2, w - 3, h - 3.6, align);
}

DigitGrid& FormDrawer::GridField(double x, double y, double w, int no, const QString& caption, const QString& name,
                                 int cells, double cell_width) {
  b_.Box(x, y, w, 10.5, 0.2);
  b_.Font("Arial", 6);
  b_.Text(x + 0.8, y + 0.3, w - 1.6, 3, no > 0 ? QString::number(no) + ". " + caption : caption);
  b_.Font("Arial", 9, true);
  // The cells start 2 mm inside the box and nothing checks that they fit. Thirteen cells of 4.5 mm
  // take 58.5 mm, so with the inset they need a box at least 60.5 mm wide.
  return b_.Grid(name, x + 2, y + 3.8, cells, cell_width, 5.6);
}

CheckBox& FormDrawer::Choice(double x, double y, const QString& name, const QString& caption, double w) {
  CheckBox& box = b_.Check(name, x, y, 3.6);
  b_.Font("Arial", 7);
  // The caption is 4.6 mm high and starts 0.5 mm above the 3.6 mm mark, which puts both on the
  // same centre line. The width passed counts from the mark, so the caption gets 5 mm less.
  b_.Text(x + 5, y - 0.5, w - 5, 4.6, caption);
  return box;
}

void FormDrawer::Note(double x, double y, double w, double h, const QString& text, double size, bool bold,
                      TextAlign align) {
  b_.Font("Arial", size, bold);
  b_.Wrapped(x, y, w, h, text, align);
}

void DrawIdentifierRow(FormDrawer& d, double y) {
  constexpr double L = FormDrawer::kLeft;
  // The three widths, 72, 60 and 54, add up to kWidth; widening one means narrowing another. Boxes
  // 2 and 3 get no label name and stay blank on the printout.
  d.GridField(L, y, 72, 1, QStringLiteral("Identyfikator podatkowy NIP płatnika"), QStringLiteral("Firma_NIP"), 13);
  d.Field(L + 72, y, 60, 10.5, 2, QStringLiteral("Nr dokumentu"));
  d.Field(L + 132, y, 54, 10.5, 3, QStringLiteral("Status"));
}

void DrawFormTitle(FormDrawer& d, double y, const QString& symbol, const QString& title, int version) {
  constexpr double L = FormDrawer::kLeft;
  PageBuilder& b = d.builder();
  b.Font("Arial", 18, true);
  b.Text(L, y, 40, 9, symbol);
  b.Font("Arial", 8.5, true);
  b.Text(L + 40, y, 146, 9, title);
  // Everything before this is printed for any version; a form without a version number passes 0
  // and gets no bracket. Version 15 prints as "(15)".
  if (version <= 0) return;
  b.Font("Arial", 7);
  b.Text(L + 26, y + 8, 20, 4, QStringLiteral("(%1)").arg(version));
}

void DrawYearBox(FormDrawer& d, double y, const QString& words, const QString& grid) {
  constexpr double L = FormDrawer::kLeft;
  PageBuilder& b = d.builder();
  b.Font("Arial", 8, true);
  b.Text(L + 40, y + 3, 25, 5, words);
  // The box is drawn without a label because the year goes into a grid of its own, named by the
  // caller. Four cells of 4.5 mm from L + 62 end at L + 80, inside the box that ends at L + 90.
  d.Field(L + 60, y, 30, 10.5, 4, QStringLiteral("Rok"));
  // Field has just left the small caption font set, so the font for the cells is chosen again.
  b.Font("Arial", 9, true);
  b.Grid(grid, L + 62, y + 3.8, 4, 4.5, 5.6);
}

// The values follow the member order of PlaceAndPurpose. The last word is joined to "1. złożenie "
// and "2. korekta ", so it has to be in the genitive. The strings are built at program start, so
// static initialisers in other source files should not rely on them.
const PlaceAndPurpose kDeclarationPurpose{
    QStringLiteral("A. MIEJSCE I CEL SKŁADANIA DEKLARACJI"),
    QStringLiteral("Urząd skarbowy, do którego adresowana jest deklaracja"), QStringLiteral("EUrzadSkarb"),
    QStringLiteral("Cel złożenia deklaracji (zaznaczyć właściwy kwadrat):"), QStringLiteral("deklaracji")};

void DrawPlaceAndPurpose(FormDrawer& d, double y, int first_no, const PlaceAndPurpose& words) {
  constexpr double L = FormDrawer::kLeft;
  constexpr double W = FormDrawer::kWidth;
  d.Section(y, words.section);
  // y moves down by the height of each part: 5 for the band and 8.5 for the office. The purpose
  // box adds 8, so its lower edge is 21.5 mm below the y passed in.
  y += 5;
  d.Field(L, y, W, 8.5, first_no, words.office, words.office_label);
  y += 8.5;
  d.Field(L, y, W, 8, first_no + 1, words.purpose);
  d.Choice(L + 30, y + 3.6, QStringLiteral("ZlozenieDek"), QStringLiteral("1. złożenie ") + words.document);
  d.Choice(L + 110, y + 3.6, QStringLiteral("KorektaDek"), QStringLiteral("2. korekta ") + words.document);
}

// Matched to the members of PayerLabels by position alone: two names swapped here would put the
// values into each other's boxes without any compile error.
const PayerLabels kPayerLabels{QStringLiteral("Ewojewodztwo"), QStringLiteral("EPowiat"),
                               QStringLiteral("EGmina"),       QStringLiteral("EUlica"),
                               QStringLiteral("ENrdomu"),      QStringLiteral("ENrLokalu"),
                               QStringLiteral("EMiejscowosc"), QStringLiteral("EKodpocztowy"),
                               QStringLiteral("EPoczta")};

void DrawPayerBlock(FormDrawer& d, double y, int first_no, const QString& kind_other, const QString& kind_person,
                    const PayerLabels& n) {
  const double l = FormDrawer::kLeft, w = FormDrawer::kWidth;
  // Each numbered box takes the next number, twelve in all: with first_no 7 they run from 7 to 18.
  // Inserting a box renumbers those after it, and the caller's next block has to start higher.
  int no = first_no;
  d.Section(y, QStringLiteral("B. DANE IDENTYFIKACYJNE PŁATNIKA"));
  y += 5;
  d.Field(l, y, w, 8, no++, QStringLiteral("Rodzaj płatnika (zaznaczyć właściwy kwadrat):"));
  d.Choice(l + 30, y + 3.6, kind_other, QStringLiteral("1. płatnik niebędący osobą fizyczną"), 70);
  d.Choice(l + 110, y + 3.6, kind_person, QStringLiteral("2. osoba fizyczna"), 60);
  y += 8;
  d.Field(l, y, w, 12, no++,
          QStringLiteral("Nazwa pełna, REGON * / Nazwisko, pierwsze imię, data urodzenia, REGON **"));
  PageBuilder& b = d.builder();
  // The name box has two lines, more than the single label Field can place, so both are added by
  // hand. The font is set again because Field left the caption size behind. The second line ends
  // 11.5 mm down in a box of 12.
  b.Font("Arial", 9);
  b.Label(QStringLiteral("Firma1"), l + 1.5, y + 3.2, w - 3, 4.2);
  b.Label(QStringLiteral("Firma2"), l + 1.5, y + 7.3, w - 3, 4.2);
  y += 12;
  d.Note(l + 1, y, w, 4, QStringLiteral("ADRES SIEDZIBY * / ADRES ZAMIESZKANIA **"), 7, true);
  y += 4;
  // Each address row fills the form's width exactly: 50 + 70 + 66, then 60 + 86 + 20 + 20, then 80
  // + 30 + 76, each making 186.
  d.Field(l, y, 50, 8, no++, QStringLiteral("Kraj"), QStringLiteral("EKraj"));
  d.Field(l + 50, y, 70, 8, no++, QStringLiteral("Województwo"), n.province);
  d.Field(l + 120, y, 66, 8, no++, QStringLiteral("Powiat"), n.county);
  y += 8;
  d.Field(l, y, 60, 8, no++, QStringLiteral("Gmina"), n.commune);
  d.Field(l + 60, y, 86, 8, no++, QStringLiteral("Ulica"), n.street);
  d.Field(l + 146, y, 20, 8, no++, QStringLiteral("Nr domu"), n.house);
  d.Field(l + 166, y, 20, 8, no++, QStringLiteral("Nr lokalu"), n.flat);
  y += 8;
  d.Field(l, y, 80, 8, no++, QStringLiteral("Miejscowość"), n.town);
  d.Field(l + 80, y, 30, 8, no++, QStringLiteral("Kod pocztowy"), n.post_code);
  d.Field(l + 110, y, 76, 8, no++, QStringLiteral("Poczta"), n.post_office);
}

void FillPayerBlock(PrintPage& page, const QString& kind_other, const QString& kind_person,
                    const PayerLabels& n) {
  const RecordView firm = Records.FirmaRec.As(layouts::DaneCfgPla);
  // Only "1" marks a payer that is not a natural person; any other value, an empty one included,
  // checks the second box. Both boxes are set each time, so exactly one is checked.
  const bool other = firm.Str("PayerKind") == "1";
  page.Check(kind_other).checked = other;
  page.Check(kind_person).checked = !other;
  // Pairs each label with its record field for the texts that go through the Mazovia conversion;
  // the house and flat numbers below skip it. The label names must be those the block was drawn
  // with.
  const std::pair<QString, const char*> converted[] = {
      {QStringLiteral("Firma1"), "PayerName1"}, {QStringLiteral("Firma2"), "PayerName2"},
      {n.province, "PayerProvince"},            {n.county, "PayerCounty"},
      {n.commune, "PayerCommune"},              {n.street, "PayerStreet"},
      {n.town, "PayerTown"},                    {n.post_code, "PayerPostCode"},
      {n.post_office, "PayerPostOffice"}};
  for (const auto& [label, field] : converted) page.Label(label).text = PageText(firm.Str(field));
  page.Label(n.house).text = ToQString(firm.Str("PayerHouseNo"));
  page.Label(n.flat).text = ToQString(firm.Str("PayerFlatNo"));
  page.Label(QStringLiteral("EKraj")).text = QStringLiteral("POLSKA");
}

void DrawPersonBlock(FormDrawer& d, double y, int first_no) {
  constexpr double L = FormDrawer::kLeft;
  constexpr double W = FormDrawer::kWidth;
  PageBuilder& b = d.builder();
  d.Section(y, QStringLiteral("C. DANE IDENTYFIKACYJNE I ADRES ZAMIESZKANIA PODATNIKA"));
  y += 5;
  d.Note(L + 1, y, W, 4, QStringLiteral("C.1. DANE IDENTYFIKACYJNE"), 7, true);
  y += 4;
  // The numbers are offsets from first_no, ending with first_no + 14, so the block uses fifteen
  // numbers. A block starting at 20 ends with box 34.
  d.GridField(L, y, 64, first_no + 0, QStringLiteral("Identyfikator podatkowy NIP"), QStringLiteral("C_NIP"), 13);
  d.Field(L + 64, y, 70, 10.5, first_no + 1, QStringLiteral("Nazwisko"), QStringLiteral("C_Nazwisko"));
  d.Field(L + 134, y, 52, 10.5, first_no + 2, QStringLiteral("Pierwsze imię"), QStringLiteral("C_Imie"));
  y += 10.5;
  d.Field(L, y, 64, 10.5, first_no + 3, QStringLiteral("Data urodzenia (dzień - miesiąc - rok)"));
  b.Font("Arial", 9, true);
  // Day, month and year are separate grids with a 2 mm gap where the dashes would stand: two cells
  // from L + 2 end at L + 11, and the month starts at L + 13.
  b.Grid(QStringLiteral("C_Ur_DD"), L + 2, y + 3.8, 2, 4.5, 5.6);
  b.Grid(QStringLiteral("C_Ur_mm"), L + 13, y + 3.8, 2, 4.5, 5.6);
  b.Grid(QStringLiteral("C_Ur_yy"), L + 24, y + 3.8, 4, 4.5, 5.6);
  d.GridField(L + 64, y, 60, first_no + 4, QStringLiteral("Numer PESEL"), QStringLiteral("C_Pesel"), 11);
  // The row is 10.5 mm high; the other 1.5 mm is the gap before the address heading.
  y += 12;
  d.Note(L + 1, y, W, 4, QStringLiteral("C.2. ADRES ZAMIESZKANIA"), 7, true);
  y += 4;
  d.Field(L, y, 50, 8, first_no + 5, QStringLiteral("Kraj"), QStringLiteral("CKrajP"));
  d.Field(L + 50, y, 70, 8, first_no + 6, QStringLiteral("Województwo"), QStringLiteral("CWojewodztwoP"));
  d.Field(L + 120, y, 66, 8, first_no + 7, QStringLiteral("Powiat"), QStringLiteral("CPowiatP"));
  y += 8;
  d.Field(L, y, 60, 8, first_no + 8, QStringLiteral("Gmina"), QStringLiteral("CGminaP"));
  d.Field(L + 60, y, 86, 8, first_no + 9, QStringLiteral("Ulica"), QStringLiteral("CUlicaP"));
  d.Field(L + 146, y, 20, 8, first_no + 10, QStringLiteral("Nr domu"), QStringLiteral("CNrDomP"));
  d.Field(L + 166, y, 20, 8, first_no + 11, QStringLiteral("Nr lokalu"), QStringLiteral("CNrLokP"));
  y += 8;
  d.Field(L, y, 80, 8, first_no + 12, QStringLiteral("Miejscowość"), QStringLiteral("CMiejscowoscP"));
  d.Field(L + 80, y, 30, 8, first_no + 13, QStringLiteral("Kod pocztowy"), QStringLiteral("CKodPocztowyP"));
  d.Field(L + 110, y, 76, 8, first_no + 14, QStringLiteral("Poczta"), QStringLiteral("CPocztap"));
  y += 10;
}

void FillPersonBlock(PrintPage& page, bool warn) {
  // The warnings do not stop the filling: the block is completed with whatever the record holds.
  if (warn)
    for (const std::string& text : MissingPersonData()) CurrentPrompts().Warn(text);
  const Record& person = Records.CurOsoba;
  FillDigitGrid(page.Grid(QStringLiteral("C_NIP")), ToQString(person.Str("DokNIP")));
  page.Label(QStringLiteral("C_Nazwisko")).text = PageText(person.Str("Nazwaosob"));
  page.Label(QStringLiteral("C_Imie")).text = PageText(person.Str("Imie1"));
  const QString born = ToQString(YmdToDdMmYyyy(person.Str("Dataur")));
  // This is the text of a date without day, month or year digits. Cut like a real date it would
  // print "--" as the day and "0" in the month, so all three grids are emptied instead.
  const bool no_birth = born == QStringLiteral("--20");
  // The positions rely on the dd-mm-yyyy form: "17-05-1980" gives "17", "05" and "1980", with the
  // dashes at 2 and 5 left out.
  FillDigitGrid(page.Grid(QStringLiteral("C_Ur_DD")), no_birth ? QString() : born.mid(0, 2));
  FillDigitGrid(page.Grid(QStringLiteral("C_Ur_mm")), no_birth ? QString() : born.mid(3, 2));
  FillDigitGrid(page.Grid(QStringLiteral("C_Ur_yy")), no_birth ? QString() : born.mid(6, 4));
  FillDigitGrid(page.Grid(QStringLiteral("C_Pesel")), ToQString(person.Str("DokPesel")));

  // The county falls back on the post office when the record has none, and the commune box is
  // filled from the post office in either case.
  const std::string post = person.Str("MstalePoczta");
  const std::string county = person.Str("MStalePowiat");
  page.Label(QStringLiteral("CKrajP")).text = QStringLiteral("POLSKA");
  page.Label(QStringLiteral("CWojewodztwoP")).text = PageText(person.Str("MstaleWoj"));
  page.Label(QStringLiteral("CPowiatP")).text = PageText(county.empty() ? post : county);
  page.Label(QStringLiteral("CGminaP")).text = PageText(post);
  page.Label(QStringLiteral("CPocztap")).text = PageText(post);
  page.Label(QStringLiteral("CUlicaP")).text = PageText(person.Str("MstaleUlica"));
  page.Label(QStringLiteral("CMiejscowoscP")).text = PageText(person.Str("MstaleMiasto"));
  page.Label(QStringLiteral("CNrDomP")).text = ToQString(person.Str("MstaleNrDom"));
  page.Label(QStringLiteral("CNrLokP")).text = ToQString(person.Str("MstaleNrLok"));
  page.Label(QStringLiteral("CKodPocztowyP")).text = ToQString(person.Str("MstaleKod"));
}

void FillPayerNip(PrintPage& page, bool warn) {
  const std::string nip = Records.FirmaRec.As(layouts::DaneCfgPla).Str("PayerNIP");
  // The flag governs only the message; the cells are filled with or without it.
  if (warn && PayerNipMissing()) CurrentPrompts().Warn("Brak NIP-u firmy ");
  // Emptied too when there is none: never an earlier payer's NIP.
  FillDigitGrid(page.Grid(QStringLiteral("Firma_NIP")), ToQString(nip));
}

QString TaxOfficeLine() {
  const Record& o = Records.CurUrzadSk;
  // No office read: nothing rather than a bare " ul. ".
  if (o.Str("MiastUrzad").empty() && o.Str("UlicUrzad").empty() && o.Str("NrDomUrzad").empty()) return {};
  // The parts are joined while still in Mazovia and converted once; the added " ul. " is plain
  // ASCII and comes through unchanged. Opole, Polna and 5 give "Opole ul. Polna 5".
  return PageText(o.Str("MiastUrzad") + " ul. " + o.Str("UlicUrzad") + " " + o.Str("NrDomUrzad"));
}

void FillPurpose(PrintPage& page, bool correction, const QString& submitted, const QString& corrected) {
  // Both boxes are written each time because the page is used again: a correction printed earlier
  // would otherwise leave its mark on the next form.
  page.Check(submitted).checked = !correction;
  page.Check(corrected).checked = correction;
}

void PrintPitPrintout(Printout& out, bool preview, int count, QWidget* parent) {
  if (preview)
    ShowPreview(out, std::max(count, 1), parent);
  else if (count >= 1)
    PrintWithDialog(out, count, parent);
}

void PrintPitPages(std::initializer_list<TQRPitPage*> pages, const QString& title, bool preview, int count,
                   QWidget* parent) {
  Printout out(title);
  // Page() draws the design before the page is added, so the handler finds its labels. The pointer
  // is captured by value because p changes with each turn of the loop; the page objects must
  // outlive the printout.
  for (TQRPitPage* p : pages) out.Add(p->Page(), [p](PrintPage& page) { p->QuickRepBeforePrint(page); });
  PrintPitPrintout(out, preview, count, parent);
}

void SetPageAmount(TextElement& label, const char* picture, double value) {
  // The box aligns the amount; the picture's filling blanks would only
  // take its width.
  label.text = ToQString(FormatPolishAmount(picture, value)).trimmed();
  // The width is measured in the label's own font, so any font change must come before this call.
  // The version without separators is not measured again. An amount such as "1 234 567,50" becomes
  // "1234567,50" in a narrow box.
  if (!FitsUncondensed(label.font, label.box.width(), label.text))
    label.text = ToQString(FormatPolishAmount(picture, value, false)).trimmed();
}

}  // namespace didur
