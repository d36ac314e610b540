/*
 * Sums one month's tax cards into a PIT-4, lets the clerk complete it and prints it. The boxes
 * live both as controls in boxes_ and as numbers in Tax.Pit4: ReadPit4Form copies controls to the
 * record, while SumMonth and BitPrzeliczClick put computed boxes back on screen. GatherPit4 takes
 * the month from Tax.Pit4Period, drops entries belonging to another month, sums, and then opens
 * the window or prints directly. Because each recalculation reads the whole form first, a value
 * that exists only in the record is overwritten by its control.
 */
#include "tax/ui/e_dane_pit4.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/layouts.h"
#include "data/record_routines.h"
#include "data/ui/typed_signs.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_pit4.h"
#include "tax/ui/pit_windows.h"
#include "tax/ui/qr_pit4.h"

namespace didur {

TEDanePit4* EDanePit4() { return Windows().Get<TEDanePit4>("EDanePit4"); }

// Boxes run from 19 on, three to a row, with column 0 to 2. Row 1 holds 19 to 21; row 8, column 2
// gives 19 + 21 + 2 = 42, so its name is "E8_42".
std::string Pit4RowControl(int row, int column) {
  return "E" + std::to_string(row) + "_" + std::to_string(19 + 3 * (row - 1) + column);
}

namespace {

const char* const kRowCaptions[8] = {
    "1. Należności ze stosunku pracy, stosunku służbowego, spółdzielczego stosunku pracy i pracy nakładczej, "
    "zasiłki pieniężne z ubezpieczenia społecznego wypłacone przez zakład pracy",
    "2. Należności z tytułu członkostwa w rolniczej spółdzielni produkcyjnej",
    "3. Emerytury i renty krajowe",
    "4. Zasiłki pieniężne z ubezpieczenia społecznego wypłacone przez ZUS i inne organy rentowe",
    "5. Stypendia",
    "6. Należności za pracę osób tymczasowo aresztowanych lub skazanych",
    "7. Świadczenia z Funduszu Pracy i Funduszu Gwarantowanych Świadczeń Pracowniczych",
    "8. Inne należności",
};

struct BoxCaption {
  int box;
  const char* caption;
};
// Drives both the layout and ReadPit4Form, so a box listed here gets a control and is also stored.
const BoxCaption kBoxes[] = {
    {43, "43. Razem pobrane zaliczki (suma kwot z poz. 21 do 42)"},
    {44, "44. Zmniejszenia: kwoty zaliczek zwrócone podatnikom"},
    {45, "45. Zwiększenia: podatek pobrany od nadpłaty"},
    {46, "46. Zwiększenia: podatek wynikający z rocznego obliczenia"},
    {47, "47. Zmniejszenia: nadpłaty zaliczone na poczet zaliczek"},
    {48, "48. Zmniejszenia: podatek przekazany na PFRON"},
    {49, "49. Zmniejszenia: podatek przekazany na ZFRON"},
    {50, "50. Zaliczki od należności z umów zlecenia i o dzieło"},
    {51, "51. Kwota należna (43+45+46+50-44-47-48-49)"},
    {52, "52. Wynagrodzenie płatnika za terminowe wpłacanie podatku"},
    {53, "53. Kwota do zapłaty (51-52)"},
};

// Box 43 alone has a different prefix, so lookups of these boxes must go through this function.
std::string BoxControl(int box) { return box == 43 ? "ERazem_43" : "E_" + std::to_string(box); }

}  // namespace

TEDanePit4::TEDanePit4(QWidget* parent) : ModalForm(QStringLiteral("EDanePit4"), parent) {
  setWindowTitle(QStringLiteral("Edycja danych do PIT4(Stary)"));
}

PictureField* TEDanePit4::Box(const std::string& name) const {
  const auto it = boxes_.find(name);
  return it == boxes_.end() ? nullptr : it->second;
}

void TEDanePit4::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  EDataPrzychod = new PictureField(QStringLiteral("EDataPrzychod"), QStringLiteral("9999-99"));
  AttachField(head, 0, QStringLiteral("Okres przychodów (MM-RRRR) :"), EDataPrzychod);
  head->setColumnStretch(3, 1);
  // The period is checked on leaving the field and on a click in it. Both may come for the same
  // text, which is harmless because EDataPrzychodClick sums only after a change.
  EDataPrzychod->SetOnExit([this] { EDataPrzychodClick(); });
  OnFieldClick(EDataPrzychod, [this] { EDataPrzychodClick(); });
  layout->addLayout(head);

  // Only the table and the notes scroll; the period above and the buttons below belong to the
  // outer layout and stay in view.
  QVBoxLayout* content = AddScrolledContent(layout);
  auto* grid = new QGridLayout;
  content->addLayout(grid);
  const char* titles[] = {"Liczba podatników", "Kwota wypłat", "Pobrane zaliczki"};
  for (int c = 0; c < 3; ++c) {
    auto* t = new QLabel(QString::fromUtf8(titles[c]));
    t->setAlignment(Qt::AlignCenter);
    grid->addWidget(t, 0, c + 1);
  }
  // recompute ties leaving the field to BitPrzeliczClick. The payments column goes without it, and
  // its values are picked up the next time the form is read.
  auto field = [&](const std::string& name, const char* picture, int row, int col, bool recompute) {
    auto* f = new PictureField(QString::fromStdString(name), QString::fromLatin1(picture));
    if (recompute) f->SetOnExit([this] { BitPrzeliczClick(); });
    boxes_[name] = f;
    grid->addWidget(f, row, col);
  };
  int line = 1;
  for (int r = 1; r <= 8; ++r) {
    auto* caption = new QLabel(QString::fromUtf8(kRowCaptions[r - 1]));
    caption->setWordWrap(true);
    caption->setMinimumWidth(420);
    // The grid gives a row the height its fields ask for; the caption's
    // lines at its narrowest must fit too.
    caption->setMinimumHeight(std::max(30, caption->heightForWidth(caption->minimumWidth())));
    grid->addWidget(caption, line, 0);
    field(Pit4RowControl(r, 0), "##,###,###", line, 1, true);
    field(Pit4RowControl(r, 1), "###,###.##", line, 2, false);
    field(Pit4RowControl(r, 2), "###,###.##", line, 3, true);
    ++line;
  }
  for (const BoxCaption& b : kBoxes) {
    grid->addWidget(new QLabel(QString::fromUtf8(b.caption)), line, 0, 1, 3);
    // The total of the advances gets room for eight digits before the point, the other boxes for
    // six.
    field(BoxControl(b.box), b.box == 43 ? "##,###,###.##" : "###,###.##", line, 3, true);
    ++line;
  }
  auto* notes = new QGridLayout;
  E54_1 = new QLineEdit(this);
  E54_1->setObjectName(QStringLiteral("E54_1"));
  E54_1->setMaxLength(70);
  E54_2 = new QLineEdit(this);
  E54_2->setObjectName(QStringLiteral("E54_2"));
  E54_2->setMaxLength(70);
  notes->addWidget(new QLabel(QStringLiteral("54. Uzasadnienie przyczyn korekty")), 0, 0);
  notes->addWidget(E54_1, 0, 1);
  notes->addWidget(E54_2, 1, 1);
  content->addLayout(notes);

  const PitButtons buttons = AddPitButtons(layout, this, "BitBtn3", true);
  BitPrzelicz = buttons.recalc;
  BitBtn1 = buttons.create;
  BitBtn3 = buttons.cancel;
  OnClick(BitPrzelicz, [this] { BitPrzeliczClick(); });
  BindButton(BitBtn1, ModalResult::Ok, [this] { BitBtn1Click(); });
  BindButton(BitBtn3, ModalResult::Cancel);
}

// Reads every box, calculated ones included, and both note lines. Miesiac and Rok are not touched
// and stay as SumMonth set them.
void TEDanePit4::ReadPit4Form() {
  Pit4Rec& rec = Tax.Pit4;
  for (int r = 1; r <= 8; ++r)
    for (int c = 0; c < 3; ++c) rec.SetBox(19 + 3 * (r - 1) + c, Box(Pit4RowControl(r, c))->Value());
  for (const BoxCaption& b : kBoxes) rec.SetBox(b.box, Box(BoxControl(b.box))->Value());
  rec.SetStr("E54_1", FromQString(E54_1->text()).substr(0, 70));
  rec.SetStr("E54_2", FromQString(E54_2->text()).substr(0, 70));
}

// The form is read first so that the arithmetic sees what is on screen now; then only the four
// calculated boxes are written back. Without a parameter window the remuneration counts as
// switched off.
void TEDanePit4::BitPrzeliczClick() {
  ReadPit4Form();
  TParametryPIT4* p = ParametryPIT4();
  Pit4BoxArithmetic(Tax.Pit4, p && p->Remuneration());
  for (int box : {43, 51, 52, 53}) Box(BoxControl(box))->SetValue(Tax.Pit4.Box(box));
}

// Clears only what the sums do not supply. Rows 1 and 8 and box 50 are overwritten by SumMonth,
// and 43, 51 and 53 by the recalculation. Box 52 is cleared only while the remuneration setting is
// off.
void TEDanePit4::ClearEnteredBoxes() {
  for (int r = 2; r <= 7; ++r)
    for (int c = 0; c < 3; ++c) Box(Pit4RowControl(r, c))->SetValue(0);
  for (int box = 44; box <= 49; ++box) Box(BoxControl(box))->SetValue(0);
  TParametryPIT4* p = ParametryPIT4();
  if (!(p && p->Remuneration())) Box(BoxControl(52))->SetValue(0);
  E54_1->clear();
  E54_2->clear();
}

void TEDanePit4::SumMonth() {
  const std::string period = EDataPrzychod->Text().toStdString();
  Pit4Rec& rec = Tax.Pit4;
  rec.Clear();
  // The period reads year, dash, month: "2003-07" gives month "07" and year "03". substr throws
  // when its start lies past the end of the text, so the period must be complete before this runs.
  rec.SetStr("Miesiac", period.substr(5, 2));
  rec.SetStr("Rok", period.substr(2, 2));
  SumKartPodPit4(rec.Str("Miesiac"), rec);
  const Pit4Rec sums = rec;
  // The cards supply row 1 (boxes 19 to 21), row 8 (40 to 42) and box 50; other entered boxes keep
  // what their controls hold.
  for (int c = 0; c < 3; ++c) {
    Box(Pit4RowControl(1, c))->SetValue(sums.Box(19 + c));
    Box(Pit4RowControl(8, c))->SetValue(sums.Box(40 + c));
  }
  Box(BoxControl(50))->SetValue(sums.Box(50));
  // Clear emptied the clerk's boxes and notes in the record as well; this reads them back from the
  // controls before working out the totals.
  BitPrzeliczClick();
}

bool TEDanePit4::GatherPit4() {
  EnsureBuilt();
  const std::string& period = Tax.Pit4Period;
  EDataPrzychod->SetText(QString::fromStdString(period));
  // What the clerk entered belongs to that month's declaration only.
  if (period != last_period_) ClearEnteredBoxes();
  last_period_ = period;
  SumMonth();

  ReadPitPayer();
  ReadPayerTaxOffice();
  TParametryPIT4* p = ParametryPIT4();
  // Cancel gives false. Without editing, the form is read and printed at once, including entries
  // kept from an earlier call for the same month.
  if (p && p->EditFirst()) return ShowModal() == ModalResult::Ok;
  ReadPit4Form();
  PrintPit4(this);
  return true;
}

void TEDanePit4::EDataPrzychodClick() {
  const QString text = EDataPrzychod->Text();
  if (!CheckPit4Period(text, "wstaw poprawny miesiac")) {
    EDataPrzychod->setFocus();
    return;
  }
  // SumMonth overwrites rows 1 and 8 and box 50, so it runs only when the period or the summed
  // month differs; otherwise corrections made there would be lost by merely leaving the field.
  if (text.toStdString() != Tax.Pit4Period || text.mid(5, 2).toStdString() != Tax.Pit4.Str("Miesiac")) SumMonth();
}

// Both checks come before anything is printed, and a failed one withdraws the Ok so that the
// window stays open with its entries.
void TEDanePit4::BitBtn1Click() {
  // Its texts are kept as typed, in Windows-1250.
  if (!TypedSignsKept(this, StoredAs::Typed)) {
    SetModalResult(ModalResult::None);
    return;
  }
  if (!CheckPit4Period(EDataPrzychod->Text(), "wstaw poprawny miesiac")) {
    SetModalResult(ModalResult::None);
    EDataPrzychod->setFocus();
    return;
  }
  // Brings Tax.Pit4 in line with the controls, including a field the clerk has just changed.
  BitPrzeliczClick();
  PrintPit4(this);
}

}  // namespace didur
