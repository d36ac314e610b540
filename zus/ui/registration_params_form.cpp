/*
 * Builds and runs the parameter window shared by registration and deregistration, which differ in
 * their texts, the code list and the export function. BuildForm lays out the fields, FormShow
 * gives the dates their starting value, and the closing button runs Tworz. Tworz hands
 * CheckParams, GatherParams and the export to RunDeclaration. GatherParams copies the fields into
 * Zus.ZusDeclParams without testing them, so it relies on CheckParams having passed.
 */
#include "zus/ui/registration_params_form.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

#include "data/text_utils.h"
#include "personnel/employee_checks.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "shell/calendar_popup.h"
#include "shell/view_form.h"
#include "zus/ui/decl_params_form.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"

namespace didur {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Each text must begin with its three-digit code, because SelectedCode takes the first three
// characters as the value to declare.
constexpr const char* kCodes[] = {"100 - ustanie tytułu do ubezpieczeń", "500 - zgon osoby ubezpieczonej",
                                  "600 - inna przyczyna wyrejestrowania"};

std::string Trimmed(const PictureField* field) { return FromQString(field->Text().trimmed()); }

}  // namespace

// texts is kept by reference, not copied, so a caller must pass an object that outlives the
// window, such as a namespace constant.
TRegistrationParamsForm::TRegistrationParamsForm(const QString& object_name, const RegistrationTexts& texts,
                                                 bool code_list, std::function<std::string()> export_file,
                                                 QWidget* parent)
    : ModalForm(object_name, parent), texts_(texts), code_list_(code_list), export_file_(std::move(export_file)) {
  setWindowTitle(U(texts.caption));
}

TRegistrationParamsForm::~TRegistrationParamsForm() = default;

void TRegistrationParamsForm::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(U(texts_.group), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);
  int row = 0;
  // Creates one date field with its button in the next grid row; row is captured by reference, so
  // the order of the calls is the order on the screen.
  auto date = [&](PictureField*& field, const char* name, const char* caption, const char* button) {
    field = PictureField::Date(QString::fromLatin1(name), QStringLiteral("dd-mm-yyyy"), 1900);
    const AttachedField a = AttachField(grid, row++, U(caption), field, QStringLiteral("F1"), QString::fromLatin1(button));
    AttachCalendar(field, a.button, true);
  };
  date(EDataZest, "EDataZest", texts_.date_label, "BtnDataZest");
  AddDeclRange(*this, grid, row, picked_person_, EIndeksPocz, EIndeksEnd, "Indeks początkowy do zgłoszenia:",
               "Indeks końcowy do zestawienia");
  EUmowaP = new QRadioButton(U(texts_.employment));
  EUmowaP->setObjectName(QStringLiteral("EUmowaP"));
  EUmowaZ = new QRadioButton(U(texts_.contract));
  EUmowaZ->setObjectName(QStringLiteral("EUmowaZ"));
  // One kind is chosen from the start, so GatherParams can read anything but EUmowaP as the
  // contract.
  EUmowaP->setChecked(true);
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(EUmowaP);
  kinds->addWidget(EUmowaZ);
  kinds->addStretch();
  grid->addLayout(kinds, row++, 0, 1, 2);
  // Without the list EKodWyrej, LKodwyrej and CheckBox1 stay null, so code that uses them has to
  // allow for that, as SelectedCode does.
  if (code_list_) BuildCodeList(grid, row);
  date(EDataZmianyKodu, "EDataZmianyKodu", texts_.change_label, "BtnDataZmianyKodu");
  date(EDataZwoln, "EDataZwoln", texts_.first_date_label, "BtnDataZwoln");
  layout->addWidget(GroupBox1);
  const OkCancelRow closing = AddOkCancelRow(layout, U("Twórz"), [this] { Tworz(); });
  BitBtn1 = closing.ok;
  BitBtn2 = closing.cancel;
}

void TRegistrationParamsForm::BuildCodeList(QGridLayout* grid, int& row) {
  // No correction declaration is made.
  CheckBox1 = new QCheckBox(U("Zgłoszenie korekty do wyrejestrowania "));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setEnabled(false);
  grid->addWidget(CheckBox1, row++, 0, 1, 2);
  EKodWyrej = new QTreeWidget;
  EKodWyrej->setObjectName(QStringLiteral("EKodWyrej"));
  EKodWyrej->setHeaderHidden(true);
  EKodWyrej->setRootIsDecorated(false);
  for (const char* code : kCodes) EKodWyrej->addTopLevelItem(new QTreeWidgetItem(QStringList{U(code)}));
  EKodWyrej->setMaximumHeight(70);
  grid->addWidget(EKodWyrej, row++, 0, 1, 2);
  LKodwyrej = new QLabel;
  LKodwyrej->setObjectName(QStringLiteral("LKodwyrej"));
  grid->addWidget(LKodwyrej, row++, 0, 1, 2);
  connect(EKodWyrej, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { LKodwyrej->setText(item ? item->text(0) : QString()); });
}

// Overwrites the three dates with today's on showing. The clerk may empty the last two, but not
// EDataZest.
void TRegistrationParamsForm::FormShow() {
  for (PictureField* f : {EDataZest, EDataZmianyKodu, EDataZwoln}) f->SetDate(QDate::currentDate());
  EDataZest->setFocus();
}

// Cuts the code from the current row's text: "600 - inna przyczyna wyrejestrowania" gives "600".
// Empty without a list or a current row.
std::string TRegistrationParamsForm::SelectedCode() const {
  const QTreeWidgetItem* item = EKodWyrej ? EKodWyrej->currentItem() : nullptr;
  return item && !item->text(0).isEmpty() ? FromQString(item->text(0)).substr(0, 3) : std::string();
}

// Stops at the first refusal, which names the field to go back to; an empty result means that the
// checks passed. Missing values are looked for first, so the range comparison at the end has both
// indexes filled.
std::string TRegistrationParamsForm::CheckParams() {
  const auto refuse = RefuseDecl;
  if (Trimmed(EIndeksPocz).empty() || Trimmed(EIndeksEnd).empty() || (code_list_ && SelectedCode().empty()))
    return refuse("Brak pełnych parametrów do zestawinia- uzupełnij", EDataZest);
  // "Data zgłoszenia :" -> "Data zgłoszenia": how a message names a field.
  auto named = [](const char* label) {
    QString t = U(label).trimmed();
    if (t.endsWith(':')) t.chop(1);
    // The second trim takes off the blank that stood before the colon, as in "Data wyrejestrowania
    // :".
    return t.trimmed().toStdString();
  };
  if (!DateTextValid(FromQString(EDataZest->Text())))
    return refuse("Niepoprawna data: " + named(texts_.date_label), EDataZest);
  struct From {
    PictureField* field;
    const char* label;
  };
  for (const From& f : {From{EDataZmianyKodu, texts_.change_label}, From{EDataZwoln, texts_.first_date_label}}) {
    const std::string text = FromQString(f.field->Text());
    // Unlike EDataZest, these two dates may be left empty; only a date that was typed has to be
    // valid.
    if (!f.field->IsEmpty() && !DateTextValid(text)) return refuse("Niepoprawna data: " + named(f.label), f.field);
  }
  if (DeclRangeReversed(EIndeksPocz, EIndeksEnd)) return refuse("Indeks końcowy przed początkowym", EIndeksEnd);
  return {};
}

// The dates are cut to the 10 characters of "dd-mm-yyyy". KodWyrej is written for both windows, so
// a registration clears a code left by an earlier deregistration.
void TRegistrationParamsForm::GatherParams() {
  GatherDeclRange(EDataZest, EIndeksPocz, EIndeksEnd);
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  p.DataZmianyKodu = FromQString(EDataZmianyKodu->Text()).substr(0, 10);
  p.DataZwoln = FromQString(EDataZwoln->Text()).substr(0, 10);
  p.RodzajUmowy = EUmowaP->isChecked() ? "1" : "2";
  p.KodWyrej = SelectedCode();
}

// The steps go over as callbacks that use this window's fields, so the window must exist until
// RunDeclaration returns.
void TRegistrationParamsForm::Tworz() {
  RunDeclaration(*this, [this] { return CheckParams(); }, [this] { GatherParams(); }, export_file_);
}

}  // namespace didur
