/*
 * Builds the widget groups and rows that the PIT windows share, passes user actions on fields to
 * handlers, and stores a finished declaration in its table. The building functions create widgets
 * under the given owner, append them to the caller's layout and hand back those the window reads
 * later, by reference parameter, struct or group pointer. The two form classes answer questions
 * about the clerk's choices from such pointers. ReadPayerTaxOffice leaves its result in the shared
 * Records.CurUrzadSk instead of returning it. SaveDeclaration stands apart from the widgets: it
 * inserts or replaces one row, inside RunSave.
 */
#include "tax/ui/pit_windows.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>

#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/record_merge.h"
#include "data/record_routines.h"
#include "data/row_fields.h"
#include "data/text_utils.h"
#include "isam/dataset/bt_table.h"
#include "platform/prompts.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/picture_field.h"
#include "tax/pit11.h"

namespace didur {

// The object name is converted from Latin-1, so it has to stay within that character set; the
// caption comes as a QString and can hold Polish letters.
QRadioButton* PitRadio(const char* name, const QString& caption, QWidget* parent) {
  auto* r = new QRadioButton(caption, parent);
  r->setObjectName(QString::fromLatin1(name));
  return r;
}

QGroupBox* AddPurposeGroup(QBoxLayout* layout, QWidget* owner, QRadioButton*& submit, QRadioButton*& correct) {
  auto* group = new QGroupBox(QStringLiteral(" Cel złożenia deklaracji "), owner);
  group->setObjectName(QStringLiteral("CelDeklaracji"));
  auto* box = new QVBoxLayout(group);
  submit = PitRadio("CelZlozenie", QStringLiteral("1. złozenie informacji"), group);
  correct = PitRadio("CelKorekta", QStringLiteral("2. korekta informacji"), group);
  // Checking one button is enough. Radio buttons with the same parent exclude each other in Qt, so
  // choosing the correction later clears this one.
  submit->setChecked(true);
  box->addWidget(submit);
  box->addWidget(correct);
  layout->addWidget(group);
  return group;
}

// The three buttons are not handed out separately. A window that needs the choice can find them
// under the returned group by object name, so those names are part of the contract.
QGroupBox* AddWhoGroup(QBoxLayout* layout, QWidget* owner, const char* name) {
  auto* group = new QGroupBox(QStringLiteral(" Wykonaj PIT11 dla: "), owner);
  group->setObjectName(QString::fromLatin1(name));
  auto* box = new QVBoxLayout(group);
  box->addWidget(PitRadio("WykonajWszystkich", QStringLiteral("- wszystkich "), group));
  box->addWidget(PitRadio("WykonajZaznaczonych", QStringLiteral("- zaznaczonych"), group));
  QRadioButton* current = PitRadio("WykonajAktualnego", QStringLiteral("- aktualnego pracwnika"), group);
  current->setChecked(true);
  box->addWidget(current);
  layout->addWidget(group);
  return group;
}

QGroupBox* AddResponsibleGroup(QBoxLayout* layout, QWidget* owner, QLineEdit*& first, QLineEdit*& last,
                               int first_length, int last_length) {
  auto* group = new QGroupBox(QStringLiteral(" Osoba odpowiedzialna za obliczenie i pobranie podatku "), owner);
  group->setObjectName(QStringLiteral("GroupBoxOsoba"));
  auto* names = new QGridLayout(group);
  first = new QLineEdit(group);
  first->setObjectName(QStringLiteral("ImiePlatnika"));
  // QLineEdit applies the limit to typed text and to text set by the program alike: with 30, the
  // 31st character and those after it are cut.
  first->setMaxLength(first_length);
  last = new QLineEdit(group);
  last->setObjectName(QStringLiteral("NazwiskoPlatnika"));
  last->setMaxLength(last_length);
  names->addWidget(new QLabel(QStringLiteral("Imię "), group), 0, 0);
  names->addWidget(first, 0, 1);
  names->addWidget(new QLabel(QStringLiteral("Nazwisko"), group), 1, 0);
  names->addWidget(last, 1, 1);
  layout->addWidget(group);
  return group;
}

namespace {

// Watches one field for one type of event. The field is its QObject parent, so the filter lives
// exactly as long as the field needs it, which is why the callers below create it with new and
// keep no pointer. Types other than FocusIn are treated as mouse events, so a new kind that is
// neither needs its own branch in eventFilter.
class FieldEvent : public QObject {
 public:
  FieldEvent(QWidget* field, QEvent::Type type, std::function<void()> handler)
      : QObject(field), type_(type), handler_(std::move(handler)) {
    field->installEventFilter(this);
  }

  // The handler runs before the field itself processes the event. Each path returns false, so the
  // field still receives the event and behaves as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != type_) return false;
    if (type_ == QEvent::FocusIn) {
      // The window coming back to the front does not enter the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      // A popup that closes, such as the field's context menu, gives focus back with
      // PopupFocusReason. The clerk never left the field then, so the handler must not run again.
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    } else if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) {
      return false;
    }
    RunGuarded(handler_);
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> handler_;
};

}  // namespace

void OnFieldEnter(QWidget* field, std::function<void()> handler) {
  new FieldEvent(field, QEvent::FocusIn, std::move(handler));
}

void OnFieldClick(QWidget* field, std::function<void()> handler) {
  new FieldEvent(field, QEvent::MouseButtonRelease, std::move(handler));
}

void OnFieldChange(QLineEdit* field, std::function<void()> handler) {
  // Qt does not emit textEdited for setText, so a handler can write to the field without calling
  // itself again. Passing the field as context object drops the connection when the field is
  // destroyed.
  QObject::connect(field, &QLineEdit::textEdited, field, [handler = std::move(handler)] { RunGuarded(handler); });
}

void ReadPayerTaxOffice() {
  // Cleared before anything else, so that a cancelled choice or a missing picker leaves an empty
  // office and not the one read earlier.
  Records.CurUrzadSk.Clear();
  const std::string office = Records.FirmaRec.As(layouts::DaneCfgPla).Str("PayerTaxOfficeCode");
  if (!office.empty()) {
    ReadPitTaxOffice(office);
  } else if (TFRMUrzedySk* picker = FRMUrzedySk()) {
    std::string code, town;
    // Both tests are needed: the clerk must have confirmed, and the confirmed row must carry a
    // code to read by.
    if (picker->WybierzUrzadSk(code, town) && !code.empty()) ReadPitTaxOffice(code);
  }
}

void AddPrintRow(QBoxLayout* layout, QWidget* owner, const QString& form, QRadioButton*& print,
                 QRadioButton*& preview, PictureField*& copies) {
  auto* row = new QHBoxLayout;
  // These radios sit directly under the owner, not in a group box. The button group ties just
  // these two together, so other radios under the same owner do not take part in their exclusion.
  auto* mode = new QButtonGroup(owner);
  print = PitRadio("EWydrukPit", QStringLiteral("Drukuj pit ") + form, owner);
  preview = PitRadio("EpodgladPit", QStringLiteral("Pokaż Pit ") + form, owner);
  mode->addButton(print);
  mode->addButton(preview);
  print->setChecked(true);
  row->addWidget(print);
  row->addWidget(preview);
  auto* count = new QGridLayout;
  copies = new PictureField(QStringLiteral("Edrukstron"), QStringLiteral("##"));
  AttachField(count, 0, QStringLiteral("Ilość do wydruku"), copies);
  row->addLayout(count);
  row->addStretch(1);
  layout->addLayout(row);
}

// The pointers stay null until a window has built its groups. The getters then answer as if
// nothing was entered: no correction, empty names, no preview and 0 copies.
bool TPitParamsForm::Correction() const { return CelKorekta && CelKorekta->isChecked(); }
QString TPitParamsForm::PayerFirstName() const { return ImiePlatnika ? ImiePlatnika->text() : QString(); }
QString TPitParamsForm::PayerLastName() const { return NazwiskoPlatnika ? NazwiskoPlatnika->text() : QString(); }

bool TPitPrintParamsForm::Preview() const { return EpodgladPit && EpodgladPit->isChecked(); }
int TPitPrintParamsForm::Count() const { return Edrukstron ? static_cast<int>(Edrukstron->Value()) : 0; }

PitButtons AddPitButtons(QBoxLayout* layout, QWidget* owner, const char* cancel_name, bool with_recalc,
                         const QString& create_caption, const char* create_name) {
  const auto make = [owner](const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };
  auto* row = new QHBoxLayout;
  PitButtons buttons;
  // Without recalculation the pointer stays null, so a caller must test it before connecting. The
  // stretch is added in both cases and keeps the other two buttons at the right edge.
  if (with_recalc) {
    buttons.recalc = make("BitPrzelicz", QStringLiteral("Przelicz"));
    row->addWidget(buttons.recalc);
  }
  row->addStretch(1);
  buttons.create = make(create_name, create_caption);
  buttons.cancel = make(cancel_name, QStringLiteral("Anuluj"));
  row->addWidget(buttons.create);
  row->addWidget(buttons.cancel);
  layout->addLayout(row);
  return buttons;
}

namespace {

// SaveDeclaration's write.
void SaveDeclarationRow(TBtTable& table, const char* key_field, const std::string& key, const Record& as_read,
                        const Record& work, const std::function<void()>& write_row,
                        const std::string& replace_question, const std::string& changed_question) {
  // Used for a key the table lacks and for a row that vanished while it was being replaced.
  const auto insert = [&] { table.InsertPosted(write_row); };
  if (!table.KeyExists(key)) {
    insert();
    return;
  }
  // A refusal leaves the table as it is and is not a failure: SaveDeclaration's lambda still
  // returns true.
  if (!CurrentPrompts().YesNo(replace_question)) return;
  const auto place = [&] { return table.Locate(key_field, key, {}); };
  Record read = as_read;
  // The base for the comparison must be a row of this key. If the window read key A and the clerk
  // typed B, as_read still holds A; comparing B's stored row with it would report a change no
  // other station made. The row stored under B is therefore read as the base.
  if (FitStr(as_read.Str(key_field), key.size()) != key && place()) ReadRowFields(table, read);
  RecordMerge merge(work.Layout(), read.Buffer(), work.Buffer());
  // Removed meanwhile: the declaration is stored as a new one.
  if (SaveWholeRow(table, merge, place, changed_question) == WholeSave::Gone) insert();
}

}  // namespace

bool SaveDeclaration(TBtTable& table, const char* key_field, const std::string& key, const Record& as_read,
                     const Record& work, const std::function<void()>& write_row, const std::string& replace_question,
                     const std::string& changed_question) {
  return RunSave([&] {
    SaveDeclarationRow(table, key_field, key, as_read, work, write_row, replace_question, changed_question);
    // Reached after an insert, a replacement or a refusal, so true does not prove that a row was
    // written.
    return true;
  });
}

}  // namespace didur
