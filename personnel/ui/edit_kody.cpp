/*
 * Edits one dictionary code in a small modal dialog, converting between the Mazovia text of the
 * record and the Windows-1250 text on screen. EditKodExecute fills the fields and keeps the
 * caller's accept function for as long as the dialog runs. OkClick checks the input and offers it
 * to that function, and each refusal leaves the dialog open with the focus on a field. The record
 * is written only after the dialog has closed with OK.
 */
#include "personnel/ui/edit_kody.h"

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

// Enter must not step between the fields here, so that it reaches the default button OK. The
// window title stays empty because the group box carries the category's name.
TEditKody::TEditKody(QWidget* parent) : ModalForm(QStringLiteral("EditKody"), parent) {
  setWindowTitle(QString());
  SetEnterMovesFocus(false);
}

QString TEditKody::CategoryTitle(std::uint8_t category) {
  switch (category) {
    case 3: return QString::fromUtf8("Poziom wykształcenia");
    case 6: return QString::fromUtf8("Rodzaj umowy");
    case 7: return QString::fromUtf8("Forma zatrudnienia");
    case 8: return QString::fromUtf8("Stanowisko");
    case 9: return QString::fromUtf8("Komórka organizacyjna");
    case 10: return QString::fromUtf8("Wymiar czasu pracy");
    case 11: return QString::fromUtf8("System czasu pracy");
    case 12: return QString::fromUtf8("Rodzaj pracy");
    case 14: return QString::fromUtf8("Sposób zwolnienia");
    case 15: return QString::fromUtf8("Grupa pracownicza");
    case 18: return QString::fromUtf8("Stopień pokrewieństwa");
    // Numbers without a case, such as 4, 5 or 13, end here and show the design text.
    default: return QStringLiteral("LKody");
  }
}

std::string TEditKody::FieldCaption(std::string_view field) {
  if (SameFieldName(field, "IndeksKodu")) return "Indeks";
  if (SameFieldName(field, "OpisKodu")) return "Opis pola";
  return std::string(field);
}

void TEditKody::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  LKody = new QGroupBox(QStringLiteral("LKody"), this);
  LKody->setObjectName(QStringLiteral("LKody"));
  auto* grid = new QGridLayout(LKody);
  EIndeks = new PictureField(QStringLiteral("EIndeks"), QStringLiteral("XXXX"));
  EOpispola = PictureField::Text(QStringLiteral("EOpispola"), 30);
  AttachField(grid, 0, QStringLiteral("Indeks :"), EIndeks);
  AttachField(grid, 1, QStringLiteral("Opis pola :"), EOpispola);
  layout->addWidget(LKody);

  auto* buttons = new QHBoxLayout;
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  BtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  BtnAnuluj->setObjectName(QStringLiteral("BtnAnuluj"));
  buttons->addStretch();
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnAnuluj);
  layout->addLayout(buttons);
  // OkClick runs as part of the OK button's click and can take the result back by setting
  // ModalResult::None; Cancel has no handler and so no checks.
  BindButton(BtnOk, ModalResult::Ok, [this] { OkClick(); });
  BindButton(BtnAnuluj, ModalResult::Cancel);
}

void TEditKody::OkClick() {
  if (!TypedSignsKept(this)) {
    SetModalResult(ModalResult::None);
    return;
  }
  const std::string code = FromQString(EIndeks->Text());
  const std::string description = FromQString(EOpispola->Text());
  std::string refusal = CheckCode(code, "Indeks");
  // Follows the check that failed, so the focus lands on the field the warning is about: EIndeks
  // if the code is refused, EOpispola if the code passes and the description does not.
  PictureField* wrong = EIndeks;
  if (refusal.empty()) {
    refusal = CheckRequired(description, "Opis pola");
    wrong = EOpispola;
  }
  if (!refusal.empty()) {
    CurrentPrompts().Warn(refusal);
    wrong->setFocus();
    SetModalResult(ModalResult::None);
    return;
  }
  // Runs last, so accept_ sees only values that passed both checks, still in Windows-1250. Without
  // an accept function the checks alone decide.
  if (accept_ && !RunSave([&] { return accept_(code, description); })) {
    EIndeks->setFocus();
    SetModalResult(ModalResult::None);
  }
}

bool TEditKody::EditKodExecute(std::uint8_t category, RecordView& rec, const Accept& accept) {
  EnsureBuilt();
  const FieldRef index = layouts::Kody["IndeksKodu"];
  const FieldRef description = layouts::Kody["OpisKodu"];
  EIndeks->SetText(ToQString(MazoviaToWin1250(rec.Str(index))));
  EOpispola->SetText(ToQString(MazoviaToWin1250(rec.Str(description))));
  LKody->setTitle(CategoryTitle(category));
  accept_ = accept;
  EIndeks->setFocus();
  const bool ok = ShowModal() == ModalResult::Ok;
  // The function may refer to the caller's local variables, so it must not outlive this call.
  accept_ = {};
  if (!ok) return false;
  // The cut comes after the conversion, so it counts the bytes that are stored: 8 for the code and
  // 30 for the description. A shorter text, such as a four-character code, passes whole.
  rec.SetStr(index, Win1250ToMazovia(FromQString(EIndeks->Text())).substr(0, 8));
  rec.SetStr(description, Win1250ToMazovia(FromQString(EOpispola->Text())).substr(0, 30));
  return true;
}

}  // namespace didur
