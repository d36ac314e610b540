/*
 * Edits one tax office record in a modal dialog. One table ties each input to its record field and
 * caption, and layout, loading, reading back and caption lookup all walk it. EditUrzadExecute
 * loads the inputs and runs the dialog; ZapiszClick checks them and offers a typed record to the
 * accept callback, which is held only while the dialog runs. The record is Mazovia outside the
 * dialog and Windows-1250 inside it.
 */
#include "personnel/ui/urzad_skarb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "personnel/dictionaries.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"

namespace didur {

namespace {

namespace L = layouts;

struct Binding {
  PictureField* TUrzadSkarb::*field;
  std::string_view name;
  const char* caption;
};

// The order here is the order of the rows on the form. Each caption must end in a blank and a
// colon, because FieldCaption cuts off the last two bytes.
constexpr Binding kBindings[] = {
    {&TUrzadSkarb::EIndeksUrzad, "IndeksUrzad", "Indeks urzędu :"},
    {&TUrzadSkarb::ENazwaUrzad, "NazwaUrzad", "Nazwa :"},
    {&TUrzadSkarb::EKodUrzad, "KodPUrzad", "Kod pocztowy :"},
    {&TUrzadSkarb::EMiastUrzad, "MiastUrzad", "Miejscowość :"},
    {&TUrzadSkarb::EUlicUrzad, "UlicUrzad", "Ulica :"},
    {&TUrzadSkarb::ENrDomUrzad, "NrDomUrzad", "Numer domu :"},
    {&TUrzadSkarb::EBankUrzad, "BankUrzad", "Konto banku :"},
};

std::string Typed(const PictureField* field) { return FromQString(field->Text()); }

}  // namespace

TUrzadSkarb::TUrzadSkarb(QWidget* parent) : ModalForm(QStringLiteral("UrzadSkarb"), parent) {
  setWindowTitle(QStringLiteral("UrzadSkarb"));
}

void TUrzadSkarb::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(QString::fromUtf8("DaneUrzędu skarbowego"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);
  // The code as wide as the office's record keeps it, so that a longer
  // stored code is shown and saved whole.
  EIndeksUrzad = PictureField::Text(QStringLiteral("EIndeksUrzad"), layouts::UrzadSka["IndeksUrzad"].size);
  ENazwaUrzad = PictureField::Text(QStringLiteral("ENazwaUrzad"), 30);
  EKodUrzad = new PictureField(QStringLiteral("EKodUrzad"), QStringLiteral("99-999"));
  EKodUrzad->SetCaretToEnd(true);
  EMiastUrzad = PictureField::Text(QStringLiteral("EMiastUrzad"), 30);
  EUlicUrzad = PictureField::Text(QStringLiteral("EUlicUrzad"), 30);
  ENrDomUrzad = new PictureField(QStringLiteral("ENrDomUrzad"), QStringLiteral("XXXX"));
  EBankUrzad = PictureField::Text(QStringLiteral("EBankUrzad"), 30);
  int row = 0;
  // The table holds pointers to members, so each input must be created above before this loop
  // reads it.
  for (const Binding& b : kBindings) AttachField(grid, row++, QString::fromUtf8(b.caption), this->*b.field);
  layout->addWidget(GroupBox1);

  auto* buttons = new QHBoxLayout;
  BtnZapisz = new QPushButton(QStringLiteral("Zapisz"), this);
  BtnZapisz->setObjectName(QStringLiteral("BtnZapisz"));
  BtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  BtnAnuluj->setObjectName(QStringLiteral("BtnAnuluj"));
  buttons->addStretch();
  buttons->addWidget(BtnZapisz);
  buttons->addWidget(BtnAnuluj);
  layout->addLayout(buttons);
  BindButton(BtnZapisz, ModalResult::Ok, [this] { ZapiszClick(); });
  BindButton(BtnAnuluj, ModalResult::Cancel);
}

// Compares names through SameFieldName and strips the caption's ending: "Nazwa :" has 7 bytes and
// gives the first 5, "Nazwa".
std::string TUrzadSkarb::FieldCaption(std::string_view field) {
  for (const Binding& b : kBindings) {
    if (!SameFieldName(b.name, field)) continue;
    std::string caption = b.caption;
    return caption.substr(0, caption.size() - 2);  // without " :"
  }
  return std::string(field);
}

void TUrzadSkarb::ReadFields(RecordView& typed) const {
  for (const Binding& b : kBindings) {
    const PictureField* field = this->*b.field;
    // An untouched postal code is empty, not its dash.
    const std::string text = field == EKodUrzad && field->IsEmpty() ? std::string() : Typed(field);
    typed.SetStr(b.name, text);
  }
}

// Setting the result to None on each refusal keeps the dialog open, in place of the Ok bound to
// the button.
void TUrzadSkarb::ZapiszClick() {
  if (!TypedSignsKept(this)) {
    SetModalResult(ModalResult::None);
    return;
  }
  struct Check {
    std::string refusal;
    PictureField* field;
  };
  const Check checks[] = {
      {CheckCode(Typed(EIndeksUrzad), "Indeks urzędu"), EIndeksUrzad},
      {CheckRequired(Typed(ENazwaUrzad), "Nazwa"), ENazwaUrzad},
      {CheckPostCode(Typed(EKodUrzad)), EKodUrzad},
  };
  // The checks have all run by now, but only the first refusal is shown: if code and name both
  // fail, the clerk is warned of the code.
  for (const Check& c : checks) {
    if (c.refusal.empty()) continue;
    CurrentPrompts().Warn(c.refusal);
    c.field->setFocus();
    SetModalResult(ModalResult::None);
    return;
  }
  Record typed(L::UrzadSka);
  ReadFields(typed);
  // Without a callback the dialog closes as soon as the checks pass.
  if (accept_ && !RunSave([&] { return accept_(typed); })) {
    EIndeksUrzad->setFocus();
    SetModalResult(ModalResult::None);
  }
}

bool TUrzadSkarb::EditUrzadExecute(RecordView& rec, const Accept& accept) {
  // The inputs are null until the form is built, so this must come before the loop that fills
  // them.
  EnsureBuilt();
  for (const Binding& b : kBindings) (this->*b.field)->SetText(ToQString(MazoviaToWin1250(rec.Str(b.name))));
  accept_ = accept;
  EIndeksUrzad->setFocus();
  const bool ok = ShowModal() == ModalResult::Ok;
  // Dropped on OK and Cancel alike, since the callback may refer to the caller's locals.
  accept_ = {};
  if (!ok) return false;
  Record typed(L::UrzadSka);
  ReadFields(typed);
  for (const Binding& b : kBindings) rec.SetStr(b.name, Win1250ToMazovia(typed.Str(b.name)));
  return true;
}

}  // namespace didur
