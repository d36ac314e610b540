#include "tax/ui/pit_pages.h"

#include "data/amounts.h"
#include "data/layouts.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "platform/codepages.h"
#include "platform/widgets/print/preview_form.h"

namespace didur {

void FillDigitGrid(DigitGrid& grid, const QString& text, int count) {
  const int n = std::min<int>(count, static_cast<int>(grid.cells.size()));
  for (int i = 0; i < n; ++i) {
    GridCell& cell = grid.cells[static_cast<std::size_t>(i)];
    cell.font = FontSpec{QStringLiteral("Arial"), 9, true};
    cell.align = TextAlign::Center;
    cell.text = i < text.size() ? QString(text[i]) : QString();
  }
}

QString PageText(std::string_view mazovia) { return ToQString(MazoviaToWin1250(mazovia)); }

void FormDrawer::Section(double y, const QString& title, double h) {
  b_.Box(kLeft, y, kWidth, h, 0.3, QColor(215, 215, 215));
  b_.Font("Arial", 8, true);
  b_.Text(kLeft + 1.5, y, kWidth - 3, h, title);
}

TextElement* FormDrawer::Field(double x, double y, double w, double h, int no, const QString& caption,
                               const QString& name, TextAlign align) {
  b_.Box(x, y, w, h, 0.2);
  b_.Font("Arial", 6);
  b_.Text(x + 0.8, y + 0.3, w - 1.6, 3, no > 0 ? QString::number(no) + ". " + caption : caption);
  if (name.isEmpty()) return nullptr;
  b_.Font("Arial", 9);
  return &b_.Label(name, x + 1.5, y + 3.2, w - 3, h - 3.6, align);
}

DigitGrid& FormDrawer::GridField(double x, double y, double w, int no, const QString& caption, const QString& name,
                                 int cells, double cell_width) {
  b_.Box(x, y, w, 10.5, 0.2);
  b_.Font("Arial", 6);
  b_.Text(x + 0.8, y + 0.3, w - 1.6, 3, no > 0 ? QString::number(no) + ". " + caption : caption);
  b_.Font("Arial", 9, true);
  return b_.Grid(name, x + 2, y + 3.8, cells, cell_width, 5.6);
}

CheckBox& FormDrawer::Choice(double x, double y, const QString& name, const QString& caption, double w) {
  CheckBox& box = b_.Check(name, x, y, 3.6);
  b_.Font("Arial", 7);
  b_.Text(x + 5, y - 0.5, w - 5, 4.6, caption);
  return box;
}

void FormDrawer::Note(double x, double y, double w, double h, const QString& text, double size, bool bold,
                      TextAlign align) {
  b_.Font("Arial", size, bold);
  b_.Wrapped(x, y, w, h, text, align);
}

void DrawPayerBlock(FormDrawer& d, double y, int first_no, const QString& kind_other, const QString& kind_person) {
  const double l = FormDrawer::kLeft, w = FormDrawer::kWidth;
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
  b.Font("Arial", 9);
  b.Label(QStringLiteral("Firma1"), l + 1.5, y + 3.2, w - 3, 4.2);
  b.Label(QStringLiteral("Firma2"), l + 1.5, y + 7.3, w - 3, 4.2);
  y += 12;
  d.Note(l + 1, y, w, 4, QStringLiteral("ADRES SIEDZIBY * / ADRES ZAMIESZKANIA **"), 7, true);
  y += 4;
  d.Field(l, y, 50, 8, no++, QStringLiteral("Kraj"), QStringLiteral("EKraj"));
  d.Field(l + 50, y, 70, 8, no++, QStringLiteral("Województwo"), QStringLiteral("Ewojewodztwo"));
  d.Field(l + 120, y, 66, 8, no++, QStringLiteral("Powiat"), QStringLiteral("EPowiat"));
  y += 8;
  d.Field(l, y, 60, 8, no++, QStringLiteral("Gmina"), QStringLiteral("EGmina"));
  d.Field(l + 60, y, 86, 8, no++, QStringLiteral("Ulica"), QStringLiteral("EUlica"));
  d.Field(l + 146, y, 20, 8, no++, QStringLiteral("Nr domu"), QStringLiteral("ENrdomu"));
  d.Field(l + 166, y, 20, 8, no++, QStringLiteral("Nr lokalu"), QStringLiteral("ENrLokalu"));
  y += 8;
  d.Field(l, y, 80, 8, no++, QStringLiteral("Miejscowość"), QStringLiteral("EMiejscowosc"));
  d.Field(l + 80, y, 30, 8, no++, QStringLiteral("Kod pocztowy"), QStringLiteral("EKodpocztowy"));
  d.Field(l + 110, y, 76, 8, no++, QStringLiteral("Poczta"), QStringLiteral("EPoczta"));
}

void FillPayerBlock(PrintPage& page, const QString& kind_other, const QString& kind_person) {
  const RecordView firm = Records.FirmaRec.As(layouts::DaneCfgPla);
  const bool other = firm.Str("PayerKind") == "1";
  page.Check(kind_other).checked = other;
  page.Check(kind_person).checked = !other;
  const struct {
    const char* label;
    const char* field;
  } converted[] = {{"Firma1", "PayerName1"},       {"Firma2", "PayerName2"},      {"Ewojewodztwo", "PayerProvince"},
                   {"EPowiat", "PayerCounty"},     {"EGmina", "PayerCommune"},    {"EUlica", "PayerStreet"},
                   {"EMiejscowosc", "PayerTown"},  {"EKodpocztowy", "PayerPostCode"}, {"EPoczta", "PayerPostOffice"}};
  for (const auto& c : converted) page.Label(QString::fromLatin1(c.label)).text = PageText(firm.Str(c.field));
  page.Label(QStringLiteral("ENrdomu")).text = ToQString(firm.Str("PayerHouseNo"));
  page.Label(QStringLiteral("ENrLokalu")).text = ToQString(firm.Str("PayerFlatNo"));
  page.Label(QStringLiteral("EKraj")).text = QStringLiteral("POLSKA");
}

QString TaxOfficeLine() {
  const Record& o = Records.CurUrzadSk;
  // No office read: nothing rather than a bare " ul. ".
  if (o.Str("MiastUrzad").empty() && o.Str("UlicUrzad").empty() && o.Str("NrDomUrzad").empty()) return {};
  return PageText(o.Str("MiastUrzad") + " ul. " + o.Str("UlicUrzad") + " " + o.Str("NrDomUrzad"));
}

void FillPurpose(PrintPage& page, bool correction, const QString& submitted, const QString& corrected) {
  page.Check(submitted).checked = !correction;
  page.Check(corrected).checked = correction;
}

void PrintPitPages(std::initializer_list<TQRPitPage*> pages, const QString& title, bool preview, int count,
                   QWidget* parent) {
  if (count < 1) return;
  Printout out(title);
  for (TQRPitPage* p : pages) out.Add(p->Page(), [p](PrintPage& page) { p->QuickRepBeforePrint(page); });
  if (preview)
    ShowPreview(out, count, parent);
  else
    PrintWithDialog(out, count, parent);
}

QString PageAmount(const char* picture, double value) { return ToQString(FormatAmount(picture, value)); }

}  // namespace didur
