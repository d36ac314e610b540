/*
 * Sums one person's tax card into a PIT-11, shows it as an editable table and passes it on for
 * printing. GatherPit11 is the way in: it fills the head, sets the period, sums and then either
 * runs the window or prints at once. Tax.Pit11Base holds what is known before summing (year, cost
 * code, index, period), and Tax.Pit11 is a copy of it with the sums added. A change of period goes
 * through EDataDoChange, which starts again from that base. StorePit11Form has to run before
 * printing, since it carries the clerk's corrections from the controls into Tax.Pit11.
 */
#include "tax/ui/e_dane_pit11.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/date_text.h"
#include "data/globals.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_pit11.h"
#include "tax/ui/pit_windows.h"
#include "tax/ui/qr_pit11.h"

namespace didur {

TEDanePit11* EDanePit11() { return Windows().Get<TEDanePit11>("EDanePit11"); }

namespace {

constexpr const char* kAmountPicture = "###,###.##";

const char* const kRowCaptions[12] = {
    "1. Stosunek pracy, zasiłki",       "2. Spółdzielnie rolnicze",     "3. Emerytury-renty zagraniczne",
    "4. Osoby aresztowane, skazane",    "5. Fundusz Pracy, FGŚP",       "6. Działalność osobista, zlecenia",
    "7. Obowiązki społeczne (PIT-R)",   "8. Organy osób prawnych",      "9. Kontrakty menedżerskie",
    "10. Prawa autorskie",              "11. Umowy agencyjne",          "12. Inne źródła",
};

// Items of the cost choice (their form codes are kPit11CostCodes).
const char* const kCostItems[4] = {"1- normalne/jeden zakład", "3- zwiększone/jeden zakład",
                                   "2.- normalne/więcej zakładów", "4- zwiększone -więcej zakładów"};

// These two build the keys of amounts_. BuildForm files the controls under them and the other
// methods look them up, so a name must come from here on both sides.
std::string BoxControl(int n) { return "E1_" + std::to_string(n); }
std::string RowControl(int r, const char* kind) { return "E" + std::to_string(r) + "_" + kind; }

}  // namespace

TEDanePit11::TEDanePit11(QWidget* parent) : ModalForm(QStringLiteral("EDanePit11"), parent) {
  setWindowTitle(QStringLiteral("Edycja danych do PIT11"));
}

// Gives null for a name BuildForm did not file. The methods here use the result directly, so they
// depend on asking only for boxes that have a control.
PictureField* TEDanePit11::Amount(const std::string& name) const {
  const auto it = amounts_.find(name);
  return it == amounts_.end() ? nullptr : it->second;
}

void TEDanePit11::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  EIndeksosob = PictureField::Text(QStringLiteral("EIndeksosob"), 6);
  Enazwisko = PictureField::Text(QStringLiteral("Enazwisko"), 20);
  EImie = PictureField::Text(QStringLiteral("EImie"), 15);
  EDatazatr = PictureField::Text(QStringLiteral("EDatazatr"), 8);
  EDataZwoln = PictureField::Text(QStringLiteral("EDataZwoln"), 8);
  EDataod = PictureField::Date(QStringLiteral("EDataod"), QStringLiteral("yyyy-mm-dd"), 1950);
  EDataDo = PictureField::Date(QStringLiteral("EDataDo"), QStringLiteral("yyyy-mm-dd"), 1950);
  // These five come from the card and the personnel record. Besides being read-only they take no
  // focus, so tabbing goes straight to the fields the clerk can change.
  for (PictureField* f : {EIndeksosob, Enazwisko, EImie, EDatazatr, EDataZwoln}) {
    f->setReadOnly(true);
    f->setFocusPolicy(Qt::NoFocus);
  }
  AttachField(head, 0, QStringLiteral("Indeks"), EIndeksosob);
  AttachField(head, 1, QStringLiteral("Nazwisko"), Enazwisko);
  AttachField(head, 2, QStringLiteral("Imię"), EImie);
  head->addWidget(new QLabel(QStringLiteral("Data zatrudnienia")), 0, 3);
  head->addWidget(EDatazatr, 0, 4);
  head->addWidget(new QLabel(QStringLiteral("Data zwolnienia")), 1, 3);
  head->addWidget(EDataZwoln, 1, 4);
  head->addWidget(new QLabel(QStringLiteral("Okres od")), 0, 5);
  head->addWidget(EDataod, 0, 6);
  head->addWidget(new QLabel(QStringLiteral("do")), 1, 5);
  head->addWidget(EDataDo, 1, 6);
  head->setColumnStretch(7, 1);
  layout->addLayout(head);
  for (PictureField* f : {EDataod, EDataDo})
    connect(f, &QLineEdit::textChanged, this, [this] {
      // textChanged fires for values set by the program too; filling_ keeps those from starting a
      // new sum while GatherPit11 is still preparing the base.
      if (!filling_) EDataDoChange();
    });

  Ekoszty = new QGroupBox(QStringLiteral("Koszty uzyskania"), this);
  Ekoszty->setObjectName(QStringLiteral("Ekoszty"));
  auto* cost_grid = new QGridLayout(Ekoszty);
  costs_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kCostItems[i]), Ekoszty);
    r->setObjectName(QStringLiteral("Ekoszty%1").arg(i));
    // The button id is the item's index, 0 to 3, and the same index picks the code in
    // kPit11CostCodes.
    costs_->addButton(r, i);
    cost_grid->addWidget(r, i / 2, i % 2);
  }
  layout->addWidget(Ekoszty);

  auto* table = new QGridLayout;
  const char* titles[] = {"Przychód", "Koszty", "Sk.społeczne", "Dochód", "Sk.zdrowotne", "Zaliczka"};
  for (int c = 0; c < 6; ++c) {
    auto* t = new QLabel(QString::fromUtf8(titles[c]));
    t->setAlignment(Qt::AlignCenter);
    table->addWidget(t, 0, c + 1);
  }
  // Makes one amount control, files it in amounts_ and places it in the table.
  auto amount = [&](const std::string& name, int row, int col) {
    auto* f = new PictureField(QString::fromStdString(name), QString::fromLatin1(kAmountPicture));
    amounts_[name] = f;
    table->addWidget(f, row, col);
    return f;
  };
  int grid_row = 1;
  for (int r = 1; r <= 12; ++r) {
    const Pit11Row& row = kPit11Rows[static_cast<std::size_t>(r - 1)];
    table->addWidget(new QLabel(QString::fromUtf8(kRowCaptions[r - 1])), grid_row, 0);
    PictureField* income = amount(BoxControl(row.income), grid_row, 1);
    // Box number 0 means that the row has no costs; no control is made, and ShowSums skips such a
    // box.
    PictureField* costs = row.costs ? amount(BoxControl(row.costs), grid_row, 2) : nullptr;
    PictureField* social = amount(RowControl(r, "N1"), grid_row, 3);
    PictureField* after = amount(BoxControl(row.after_costs), grid_row, 4);
    PictureField* health = amount(RowControl(r, "N3"), grid_row, 5);
    amount(BoxControl(row.advance), grid_row, 6);
    // Leaving the costs (or the income of a row without costs) gives the
    // income after costs.
    if (costs)
      costs->SetOnExit([income, costs, after] { after->SetValue(income->Value() - costs->Value()); });
    else
      income->SetOnExit([income, after] { after->SetValue(income->Value()); });
    // Boxes 81 and 82 total these two columns over all twelve rows, so leaving a cell in either
    // column brings both totals up to date.
    social->SetOnExit([this] { BitPrzeliczClick(); });
    health->SetOnExit([this] { BitPrzeliczClick(); });
    ++grid_row;
    if (r == 1) {
      table->addWidget(new QLabel(QStringLiteral("   w tym art. 22 ust. 9 pkt 3")), grid_row, 0);
      amount(BoxControl(40), grid_row, 1);
      amount(BoxControl(41), grid_row, 2);
      ++grid_row;
    }
  }
  const struct {
    int box;
    const char* caption;
  } totals[] = {{81, "Składki na ubezpieczenia społeczne"},
                {82, "Składki na ubezpieczenie zdrowotne"},
                {83, "Dochody z zagranicy, renty inwalidów wojennych"},
                {84, "Dochody z bezzwrotnej pomocy zagranicznej"}};
  for (const auto& t : totals) {
    table->addWidget(new QLabel(QString::fromUtf8(t.caption)), grid_row, 0, 1, 4, Qt::AlignRight);
    amount(BoxControl(t.box), grid_row, 6);
    ++grid_row;
  }
  layout->addLayout(table);

  const PitButtons buttons = AddPitButtons(layout, this, "BitBtn2", true);
  BitPrzelicz = buttons.recalc;
  BitBtn1 = buttons.create;
  BitBtn2 = buttons.cancel;
  OnClick(BitPrzelicz, [this] { BitPrzeliczClick(); });
  BindButton(BitBtn1, ModalResult::Ok, [this] { BitBtn1Click(); });
  BindButton(BitBtn2, ModalResult::Cancel);
}

// Gives -1 when nothing is chosen or the form is not built yet.
int TEDanePit11::CostItem() const { return costs_ ? costs_->checkedId() : -1; }

// An exclusive group will not let its checked button be unchecked, so exclusiveness is lifted
// while all are cleared. An item outside 0 to 3 leaves nothing chosen.
void TEDanePit11::SetCostItem(int item) {
  costs_->setExclusive(false);
  for (QAbstractButton* b : costs_->buttons()) b->setChecked(false);
  costs_->setExclusive(true);
  if (item >= 0 && item < 4) costs_->button(item)->setChecked(true);
}

// Sets a date without summing again; the flag must drop afterwards, or the clerk's own edits would
// be ignored.
void TEDanePit11::SetDate(PictureField* field, const std::string& text) {
  filling_ = true;
  field->SetText(QString::fromStdString(text));
  filling_ = false;
}

bool TEDanePit11::GatherPit11() {
  EnsureBuilt();
  const Pit11ParamBlock& params = Tax.Pit11Params;
  const std::string index = Tax.CurKartPod.Str("Indeksosob");
  EIndeksosob->SetText(ToQString(index));
  SetDate(EDataod, params.PeriodFrom);
  SetDate(EDataDo, params.PeriodTo);

  Pit11Rec& base = Tax.Pit11Base;
  base.Clear();
  base.SetStr("Rok", CurrentFullYear());
  const int item = Pit11CostItem(Tax.CurKartPod.Str("OdliczKosztWl"));
  SetCostItem(item);
  // With no matching item the code stays as Clear left it.
  if (item >= 0) base.SetStr("Koszty", kPit11CostCodes[static_cast<std::size_t>(item)]);

  // Everything below works from Records.CurOsoba, so a missing person ends the job before
  // Tax.Pit11 is replaced.
  if (!ReadPitPerson(index)) {
    CurrentPrompts().Error("Brak danych osobowych pracownika");
    return false;
  }
  // Needs the person just read and the dates already in the controls, and has to come before the
  // base is copied to Tax.Pit11, because it writes the period into the base.
  InitPit11Period();
  const Record& person = Records.CurOsoba;
  base.SetStr("IndeksOsob", index);
  EDatazatr->SetText(ToQString(person.Str("ZatrDataPrzyj")));
  EDataZwoln->SetText(ToQString(person.Str("ZatrDataZwoln")));
  // The names are turned from Mazovia into Windows-1250 before display; the dates above are shown
  // without that step.
  Enazwisko->SetText(ToQString(MazoviaToWin1250(person.Str("Nazwaosob"))));
  EImie->SetText(ToQString(MazoviaToWin1250(person.Str("Imie1"))));

  // Kept so that EDataDoChange can sum the same person again for another period.
  Tax.Pit11Index = index;
  Tax.Pit11 = base;
  SumKartPodPit11(Tax.Pit11Index, MonthOfDayMonth(base.Str("OkresOd")), MonthOfDayMonth(base.Str("OkresDo")),
                  Tax.Pit11);
  ShowSums(true);

  ReadPitPayer();
  ReadPitTaxOffice(person.Str("UrzadSkarb"));

  TParametryPIT11* p = ParametryPIT11();
  // Cancelling the window gives false. When the parameter window does not ask for editing, the
  // filled controls are stored and printed unseen, so both ways print from the same data.
  if (p && p->EditFirst()) return ShowModal() == ModalResult::Ok;
  StorePit11Form();
  if (p) PrintPit11(p->Version15(), p->Preview(), p->Count(), this, false);
  return true;
}

// The period goes into the base, while only the start date is written back to its control, through
// SetDate so that no sum is started. The end date stays as shown.
void TEDanePit11::InitPit11Period() {
  const Pit11Start start = StartPit11Period(Records.CurOsoba, Data.YearSuffix, EDataod->Text().toStdString(),
                                            EDataDo->Text().toStdString());
  Tax.Pit11Base.SetStr("OkresOd", start.okres_od);
  Tax.Pit11Base.SetStr("OkresDo", start.okres_do);
  SetDate(EDataod, start.shown_from);
}

// With every_amount false only rows 1, 6 and 12 are rewritten. What the clerk typed in the other
// rows and in boxes 40, 41, 83 and 84 therefore survives a change of period. Both ways end by
// recalculating the totals.
void TEDanePit11::ShowSums(bool every_amount) {
  const Pit11Rec& pit = Tax.Pit11;
  auto show_row = [&](int r) {
    const Pit11Row& row = kPit11Rows[static_cast<std::size_t>(r - 1)];
    for (int box : {row.income, row.costs, row.after_costs, row.advance})
      if (box) Amount(BoxControl(box))->SetValue(pit.Box(box));
    Amount(RowControl(r, "N1"))->SetValue(pit.Real(row.social));
    Amount(RowControl(r, "N3"))->SetValue(pit.Real(row.health));
  };
  if (every_amount) {
    for (int r = 1; r <= 12; ++r) show_row(r);
    for (int box : {40, 41, 83, 84}) Amount(BoxControl(box))->SetValue(pit.Box(box));
  } else {
    for (int r : {1, 6, 12}) show_row(r);
  }
  BitPrzeliczClick();
}

// Adds up the controls, not Tax.Pit11, so corrections count: 100 in E1_N1 and 50 in E6_N1, with
// the rest at zero, give 150 in box 81. A total typed over by hand lasts until the next call.
void TEDanePit11::BitPrzeliczClick() {
  double social = 0, health = 0;
  for (int r = 1; r <= 12; ++r) {
    social += Amount(RowControl(r, "N1"))->Value();
    health += Amount(RowControl(r, "N3"))->Value();
  }
  Amount(BoxControl(81))->SetValue(social);
  Amount(BoxControl(82))->SetValue(health);
}

void TEDanePit11::EDataDoChange() {
  // Half-typed or impossible periods are not summed.
  if (!ValidPit11Period(EDataod->Text(), EDataDo->Text())) return;
  Pit11Rec& base = Tax.Pit11Base;
  base.SetStr("OkresOd", DayMonthOf(EDataod->Text().toStdString()));
  base.SetStr("OkresDo", DayMonthOf(EDataDo->Text().toStdString()));
  // Starting from the base again leaves nothing of the previous period's sums in the record.
  Tax.Pit11 = base;
  SumKartPodPit11(Tax.Pit11Index, MonthOfDayMonth(base.Str("OkresOd")), MonthOfDayMonth(base.Str("OkresDo")),
                  Tax.Pit11);
  ShowSums(false);
}

// Copies boxes 36 to 84 without a gap, so each number in that range needs a control from
// BuildForm. The contribution columns are not copied row by row; they reach the record as totals
// 81 and 82.
void TEDanePit11::StorePit11Form() {
  Pit11Rec& pit = Tax.Pit11;
  for (int n = 36; n <= 84; ++n) pit.SetBox(n, Amount(BoxControl(n))->Value());
  SetPrintedPit11Period(Records.CurOsoba, Data.YearSuffix, EDataod->Text().toStdString(),
                        EDataDo->Text().toStdString(), pit);
  // With nothing chosen, Koszty keeps the value that came from the base.
  const int item = CostItem();
  if (item >= 0) pit.SetStr("Koszty", kPit11CostCodes[static_cast<std::size_t>(item)]);
}

void TEDanePit11::BitBtn1Click() {
  // The printed period is the one summed: never a half-typed date.
  if (!ValidPit11Period(EDataod->Text(), EDataDo->Text())) {
    CurrentPrompts().Warn("Niepoprawny okres przychodów");
    // Withdraws the Ok bound to the button, which keeps the window open for the clerk to mend the
    // date.
    SetModalResult(ModalResult::None);
    EDataod->setFocus();
    return;
  }
  StorePit11Form();
  if (TParametryPIT11* p = ParametryPIT11()) PrintPit11(p->Version15(), p->Preview(), p->Count(), this, true);
}

}  // namespace didur
