/*
 * Builds a modal entry dialog from a table of rows and moves text between its fields and a record.
 * BuildForm makes one field per row, so rows_[i] and fields_[i] belong together by index
 * everywhere. Execute fills the fields, shows the window and writes them back only after OK. In
 * between, OkClick checks each row and offers accept_ a separate record, which leaves the caller's
 * entry untouched while the dialog can still be refused or cancelled. rows_ is a span, so the
 * caller's array must outlive the dialog.
 */
#include "personnel/ui/family_entry_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/medium_refusals.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "data/window_files.h"
#include "personnel/employee_checks.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/frm_kody.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "shell/calendar_popup.h"

namespace didur {

namespace {

// "Imię :" -> "Imię": how a message names a field.
std::string Named(const char* caption) {
  QString t = QString::fromUtf8(caption).trimmed();
  if (t.endsWith(':')) t.chop(1);
  return t.trimmed().toStdString();
}

// Cuts trailing blanks only: "  ab " gives "  ab", and a text of nothing but blanks gives an empty
// string, which the checks then treat as not filled in.
std::string Trimmed(const std::string& s) {
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace

FamilyEntryDialog::FamilyEntryDialog(const QString& objectName, const QString& caption, const QString& group,
                                     std::span<const Row> rows, QWidget* parent)
    : ModalForm(objectName, parent), group_(group), rows_(rows) {
  setWindowTitle(caption);
}

void FamilyEntryDialog::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(group_, this);
  auto* grid = new QGridLayout(box);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    const QString name = QString::fromLatin1(r.control);
    PictureField* field = nullptr;
    // A date check decides the kind of field before the picture is looked at; a row with neither a
    // date check nor a picture becomes free text.
    if (r.check == Check::Date || r.check == Check::DateOrEmpty) field = PictureField::Date(name, QString::fromLatin1(r.picture));
    else if (r.picture) field = new PictureField(name, QString::fromLatin1(r.picture));
    else field = PictureField::Text(name, r.width);
    const QString button = !r.button ? QString() : r.category ? QStringLiteral("F1...") : QStringLiteral("D");
    const AttachedField attached = AttachField(grid, static_cast<int>(i), QString::fromUtf8(r.caption), field, button,
                                               QString::fromLatin1(r.button ? r.button : ""));
    // The row number is captured by value, since the click comes long after this loop has ended.
    if (r.button && r.category) OnClick(attached.button, [this, i] { PickCode(i); });
    else if (r.button) AttachCalendar(field, attached.button, false);
    // Pushed once per row, in row order; skipping a row here would shift every later field against
    // its row.
    fields_.push_back(field);
  }
  grid->setColumnStretch(3, 1);
  layout->addWidget(box);

  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  // OkClick never sets Ok itself: it returns to let the dialog close and sets None to keep it
  // open.
  BindButton(BitBtn1, ModalResult::Ok, [this] { OkClick(); });
  BindButton(BitBtn2, ModalResult::Cancel);
}

// Compares control names exactly, case included, and gives nullptr for an unknown one. The form
// must be built first, because fields_ is filled there.
PictureField* FamilyEntryDialog::Field(const char* control) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (std::string_view(rows_[i].control) == control) return fields_[i];
  return nullptr;
}

// The cut to the row's width applies to rows with a picture too, so width must be set for them as
// well: with 0 nothing typed would come through.
std::string FamilyEntryDialog::Typed(std::size_t row) const {
  const PictureField* f = fields_[row];
  return f->IsEmpty() ? std::string() : FromQString(f->Text()).substr(0, static_cast<std::size_t>(rows_[row].width));
}

void FamilyEntryDialog::PickCode(std::size_t row) {
  PictureField* field = fields_[row];
  // Codes are stored in the dictionary's code page, entries as typed.
  Personnel.SelKod = Win1250ToMazovia(FromQString(field->Text())).substr(0, kSelKodWidth);
  Data.KodyKategoria = static_cast<std::uint8_t>(rows_[row].category);
  TFrmKody* kody = FrmKody();
  if (!kody || !kody->WybierzKody(KodyPrefix[static_cast<std::size_t>(rows_[row].category)], Personnel.SelKod,
                                  Personnel.SelOpis))
    return;
  // Reached only when a code was picked. A cancelled pick leaves the field as typed, although
  // Personnel.SelKod has been overwritten by then.
  field->SetText(ToQString(MazoviaToWin1250(Personnel.SelKod)));
}

std::string FamilyEntryDialog::FieldCaption(std::string_view field) const {
  for (const Row& r : rows_)
    if (SameFieldName(r.field, field)) return Named(r.caption);
  return std::string(field);
}

void FamilyEntryDialog::OkClick() {
  // The entries keep their text as typed, in Windows-1250.
  if (!TypedSignsKept(this, StoredAs::Typed)) {
    SetModalResult(ModalResult::None);
    return;
  }
  // Stops at the first row refused, so the clerk gets one message at a time and the focus lands on
  // the field it names.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    // Trailing blanks are dropped for the check only; what is saved comes from Typed again and
    // keeps them.
    const std::string text = Trimmed(Typed(i));
    std::string refusal;
    switch (r.check) {
      case Check::Required:
        if (text.empty()) refusal = "Pole nie może być puste: " + Named(r.caption);
        break;
      case Check::Date:
        if (!DateTextValid(text)) refusal = "Niepoprawna data: " + Named(r.caption);
        break;
      case Check::DateOrEmpty:
        if (!text.empty() && !DateTextValid(text)) refusal = "Niepoprawna data: " + Named(r.caption);
        break;
      case Check::Pesel:
        if (!text.empty() && !PeselValid(text)) refusal = "Niepoprawny PESEL: " + Named(r.caption);
        break;
      case Check::Code:
        if (text.empty()) break;
        // A dictionary that is not open gets its own message, so that a code that could not be
        // looked up is not reported as nonexistent.
        if (!TableOpen(FrmKody(), &TFrmKody::KoKody)) refusal = CodeNotCheckedText(FileSet::BazaKody, Named(r.caption));
        else if (!TFrmKody::KodExists(static_cast<std::uint8_t>(r.category), Win1250ToMazovia(text)))
          refusal = "Nie ma takiego kodu: " + Named(r.caption);
        break;
      case Check::None: break;
    }
    if (!refusal.empty()) {
      CurrentPrompts().Warn(refusal);
      fields_[i]->setFocus();
      SetModalResult(ModalResult::None);
      return;
    }
  }
  if (!accept_) return;
  // Made from the layout alone: accept_ sees the dialog's fields, not the values the caller's
  // entry holds in others.
  Record edited(*layout_);
  for (std::size_t i = 0; i < rows_.size(); ++i) edited.SetStr(rows_[i].field, Typed(i));
  std::string refusal;
  // Two outcomes are kept apart: RunSave returning false is a write that failed, already told,
  // while a refusal by accept_ still counts as a completed run and is shown below.
  if (!RunSave([&] {
        refusal = accept_(edited);
        return true;
      })) {
    SetModalResult(ModalResult::None);
    return;
  }
  if (refusal.empty()) return;
  CurrentPrompts().Warn(refusal);
  if (PictureField* date = Field("EData")) date->setFocus();
  SetModalResult(ModalResult::None);
}

bool FamilyEntryDialog::Execute(RecordView& entry, const Accept& accept) {
  EnsureBuilt();
  // Set before the window is shown, because OkClick builds its record from it.
  layout_ = &entry.Layout();
  for (std::size_t i = 0; i < rows_.size(); ++i) fields_[i]->SetText(ToQString(entry.Str(rows_[i].field)));
  fields_.front()->setFocus();
  accept_ = accept;
  const bool ok = ShowModal() == ModalResult::Ok;
  // Dropped as soon as the window closes, since the callback may refer to locals of the caller.
  accept_ = {};
  if (!ok) return false;
  for (std::size_t i = 0; i < rows_.size(); ++i) entry.SetStr(rows_[i].field, Typed(i));
  return true;
}

}  // namespace didur
