/*
 * Builds the parameter window of a monthly declaration and takes its values from the fields to an
 * exported file, with free functions that other declaration windows can share. BuildForm creates
 * the controls, so it has to run before FormShow, CheckParams or GatherParams touch them. The
 * confirm button goes through Tworz to RunDeclaration, which checks, then gathers, then exports.
 * The gathered values travel in the global Zus.ZusDeclParams, since the export callback takes no
 * arguments. Field text is Win-1250 and is converted to Mazovia wherever an index is stored or
 * compared.
 */
#include "zus/ui/decl_params_form.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include "data/date_text.h"
#include "data/text_utils.h"
#include "personnel/employee_checks.h"
#include "personnel/ui/frm_dane_osob1.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "shell/view_form.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"

namespace didur {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The result is in the window's code page, so an index still needs Win1250ToMazovia before it is
// used as a key.
std::string Trimmed(const PictureField* field) { return FromQString(field->Text().trimmed()); }

}  // namespace

// The field changes only when the person window is found and a person is chosen in it. The focus
// comes back to the field in either case.
void PickDeclPerson(Record& picked, PictureField* field) {
  auto* persons = Windows().Get<TFrmDaneosob1>("FrmDaneosob1");
  if (persons && persons->Wybierzosobe(picked)) field->SetText(ToQString(MazoviaToWin1250(picked.Str("IndeksOsob"))));
  field->setFocus();
}

// Both pointers are set before the loop copies them into its table, and row ends two further on,
// ready for the caller's next control. The handlers hold picked by reference, so it must live as
// long as the fields and buttons do; the form passes its own member.
void AddDeclRange(ModalForm& form, QGridLayout* grid, int& row, Record& picked, PictureField*& from,
                  PictureField*& to, const char* from_caption, const char* to_caption) {
  from = new PictureField(QStringLiteral("EIndeksPocz"), QStringLiteral("XXXXXXXXXXXXXX"));
  to = new PictureField(QStringLiteral("EIndeksEnd"), QStringLiteral("XXXXXXXXXXXXXX"));
  struct Range {
    PictureField* field;
    const char* caption;
    const char* button;
  };
  for (const Range& r : {Range{from, from_caption, "BtnIndeksPocz"}, Range{to, to_caption, "BtnIndeksEnd"}}) {
    const AttachedField a =
        AttachField(grid, row++, U(r.caption), r.field, QStringLiteral("F1"), QString::fromLatin1(r.button));
    // A copy of the pointer for the lambdas, because r is gone once the loop ends.
    PictureField* field = r.field;
    form.OnClick(a.button, [&picked, field] { PickDeclPerson(picked, field); });
    field->SetF1Handler([&picked, field] { PickDeclPerson(picked, field); });
  }
}

void GatherDeclRange(const PictureField* date, const PictureField* from, const PictureField* to) {
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  // Wipes every parameter left from an earlier declaration, so a caller must set its own fields
  // after this call, as GatherParams does.
  p = ZusDeclParamsRec{};
  p.DataZest = FromQString(date->Text()).substr(0, 10);
  p.IndeksPocz = Win1250ToMazovia(Trimmed(from)).substr(0, 14);
  p.IndeksEnd = Win1250ToMazovia(Trimmed(to)).substr(0, 14);
}

// Compares card keys, not the typed text. Equal keys are not reversed, so a range from one person
// to the same person passes.
bool DeclRangeReversed(const PictureField* from, const PictureField* to) {
  return ZusCardKey(Win1250ToMazovia(Trimmed(to))) < ZusCardKey(Win1250ToMazovia(Trimmed(from)));
}

std::string RefuseDecl(const std::string& message, QWidget* field) {
  CurrentPrompts().Warn(message);
  field->setFocus();
  return message;
}

void RunDeclaration(ModalForm& form, const std::function<std::string()>& check, const std::function<void()>& gather,
                    const std::function<std::string()>& export_file) {
  if (!check().empty()) {
    // Clears the result the button has set, which would otherwise close the window.
    form.SetModalResult(ModalResult::None);
    return;
  }
  // Must come before the export, which gets the values only through the global record.
  gather();
  const std::string file = export_file();
  if (!file.empty()) ShowFile(file);
}

// kind is kept as a pointer and read again in BuildForm, so it must outlive the form; a string
// literal does.
TDeclParamsForm::TDeclParamsForm(const QString& object_name, const char* kind, bool zero_switch,
                                 std::function<std::string()> export_file, QWidget* parent)
    : ModalForm(object_name, parent), kind_(kind), zero_switch_(zero_switch), export_file_(std::move(export_file)) {
  setWindowTitle(U("Parametry deklracji ") + QString::fromLatin1(kind));
}

TDeclParamsForm::~TDeclParamsForm() = default;

void TDeclParamsForm::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(U("Deklaracja ") + QString::fromLatin1(kind_), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);
  int row = 0;
  EDataZest = PictureField::Date(QStringLiteral("EDataZest"), QStringLiteral("dd-mm-yyyy"), 1900);
  const AttachedField date = AttachField(grid, row++, U("Data deklaracji :"), EDataZest, QStringLiteral("F1"),
                                         QStringLiteral("BtnDataZest"));
  AttachCalendar(EDataZest, date.button, true);
  AddDeclRange(*this, grid, row, picked_person_, EIndeksPocz, EIndeksEnd, "Indeks początkowy do zestawienia :",
               "Indeks końcowy do zestawienia :");
  ENumerZest = new PictureField(QStringLiteral("ENumerZest"), QStringLiteral("99"));
  AttachField(grid, row++, U("Numer deklaracji :"), ENumerZest);
  EZaMies = PictureField::Date(QStringLiteral("EZaMies"), QStringLiteral("mm"));
  AttachField(grid, row++, U("Zestawienie za miesiąc :"), EZaMies);
  EZaRok = new PictureField(QStringLiteral("EZaRok"), QStringLiteral("9999"));
  AttachField(grid, row++, U("Zestawienie za rok :"), EZaRok);
  // Without the switch EZestZer stays null, which GatherParams relies on.
  if (zero_switch_) {
    EZestZer = new QCheckBox(U("Czy tworzyć deklracje zerowe :"));
    EZestZer->setObjectName(QStringLiteral("EZestZer"));
    EZestZer->setLayoutDirection(Qt::RightToLeft);
    EZestZer->setChecked(true);
    grid->addWidget(EZestZer, row++, 0, 1, 2, Qt::AlignLeft);
  }
  layout->addWidget(GroupBox1);
  const OkCancelRow closing = AddOkCancelRow(layout, U("Twórz"), [this] { Tworz(); });
  BitBtn1 = closing.ok;
  BitBtn2 = closing.cancel;
}

// The month, the index range and the zero switch are not touched here, so they keep what they
// held.
void TDeclParamsForm::FormShow() {
  EDataZest->SetDate(QDate::currentDate());
  ENumerZest->SetText(QStringLiteral("01"));
  EZaRok->SetText(QString::fromStdString(CurrentFullYear()));
  EDataZest->setFocus();
}

// Checks run from missing values to the date, the range order and the numeric limits, and stop at
// the first refusal.
std::string TDeclParamsForm::CheckParams() {
  const auto refuse = RefuseDecl;
  const std::string number = Trimmed(ENumerZest), month = Trimmed(EZaMies), year = Trimmed(EZaRok);
  if (Trimmed(EIndeksPocz).empty() || Trimmed(EIndeksEnd).empty() || number == "00" || month == "00" ||
      year.empty())
    return refuse("Brak pełnych parametrów do zestawinia- uzupełnij", EDataZest);
  if (!DateTextValid(FromQString(EDataZest->Text()))) return refuse("Niepoprawna data: Data deklaracji", EDataZest);
  if (DeclRangeReversed(EIndeksPocz, EIndeksEnd)) return refuse("Indeks końcowy przed początkowym", EIndeksEnd);
  const int n = std::atoi(number.c_str()), m = std::atoi(month.c_str()), y = std::atoi(year.c_str());
  // The length tests demand leading zeros: "7" as a month gives m = 7 but has one character and is
  // refused, while "07" passes. A blank number or month gets past the first test and is stopped
  // here by its length of 0. The year must lie in 1990 to 2500.
  if (number.size() != 2 || n < 1 || month.size() != 2 || m < 1 || m > 12 || year.size() != 4 || y < 1990 ||
      y > 2500)
    return refuse("Niepoprawny numer, miesiąc lub rok deklaracji", ENumerZest);
  return {};
}

void TDeclParamsForm::GatherParams() {
  // Goes first because it resets the whole record; called later, it would erase the number, month,
  // year and switch set below.
  GatherDeclRange(EDataZest, EIndeksPocz, EIndeksEnd);
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  p.NumerZest = FromQString(ENumerZest->Text()).substr(0, 2);
  p.ZaMies = FromQString(EZaMies->Text()).substr(0, 2);
  p.ZaRok = FromQString(EZaRok->Text()).substr(0, 4);
  p.DeklZerowe = EZestZer && EZestZer->isChecked();
}

void TDeclParamsForm::Tworz() {
  RunDeclaration(*this, [this] { return CheckParams(); }, [this] { GatherParams(); }, export_file_);
}

}  // namespace didur
