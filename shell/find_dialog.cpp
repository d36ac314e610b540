/*
 * Builds the search dialog and reports what was entered in it. The controls come into being in
 * BuildForm, so SearchText and Options check IsBuilt and otherwise return an empty text and
 * default options. The widgets themselves hold the state between searches; there is no separate
 * copy.
 */
#include "shell/find_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace didur {

TFindDlg::TFindDlg(QWidget* parent) : ModalForm(QStringLiteral("FindDlg"), parent) {
  setWindowTitle(QStringLiteral("Find"));
  // Removes the question mark button from the title bar.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  SetEnterMovesFocus(false);  // Enter presses OK
}

void TFindDlg::BuildForm() {
  // Set on the dialog itself, so the child controls inherit the bold font.
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  auto* text_group = new QGroupBox(QStringLiteral("&Search Text"), this);
  Edit1 = new QLineEdit(text_group);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  (new QVBoxLayout(text_group))->addWidget(Edit1);

  auto* options_group = new QGroupBox(QStringLiteral("Search &Options"), this);
  RadioButton1 = new QRadioButton(QStringLiteral("Search &Forward"), options_group);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  // Radio buttons with the same parent exclude each other, so checking RadioButton2 clears this
  // one, and Options can learn the direction from RadioButton2 alone.
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("Search &Backward"), options_group);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  CheckBox1 = new QCheckBox(QStringLiteral("&Match Case"), options_group);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("&Global Search"), options_group);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  auto* options = new QHBoxLayout(options_group);
  auto* direction = new QVBoxLayout;
  direction->addWidget(RadioButton1);
  direction->addWidget(RadioButton2);
  auto* checks = new QVBoxLayout;
  checks->addWidget(CheckBox1);
  checks->addWidget(CheckBox2);
  options->addLayout(direction);
  options->addLayout(checks);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BindButton(BitBtn1, ModalResult::Ok);
  BindButton(BitBtn2, ModalResult::Cancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_group);
  layout->addWidget(options_group);
  layout->addLayout(buttons);
  // Holds the dialog at the size its layout asks for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFindDlg::SearchText() const { return IsBuilt() ? Edit1->text() : QString(); }

TextSearchOptions TFindDlg::Options() const {
  TextSearchOptions o;
  // The control pointers are still null here, so the defaults of TextSearchOptions are returned.
  if (!IsBuilt()) return o;
  o.backward = RadioButton2->isChecked();
  o.match_case = CheckBox1->isChecked();
  o.global = CheckBox2->isChecked();
  return o;
}

// Selects the text kept from the last search, so typing replaces it while Enter repeats it. Edit1
// must exist by now.
void TFindDlg::FormShow() {
  Edit1->setFocus();
  Edit1->selectAll();
}

}  // namespace didur
