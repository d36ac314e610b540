/*
 * Asks for one line of text in a modal box. InputQuery creates the form, runs it and copies the
 * answer out before the form is destroyed.
 */
#include "shell/input_query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace didur {

// Builds the controls at once instead of in BuildForm, so the member pointers are valid as soon as
// the form exists.
InputQueryForm::InputQueryForm(const QString& caption, const QString& prompt, const QString& value,
                               QWidget* parent)
    : ModalForm(QStringLiteral("InputQuery"), parent) {
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  SetEnterMovesFocus(false);  // Enter presses OK
  Prompt = new QLabel(prompt, this);
  Prompt->setObjectName(QStringLiteral("Prompt"));
  Answer = new QLineEdit(value, this);
  Answer->setObjectName(QStringLiteral("Answer"));
  // The proposed value is selected, so typing replaces it.
  Answer->selectAll();
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Anuluj"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  BindButton(OkButton, ModalResult::Ok);
  BindButton(CancelButton, ModalResult::Cancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Prompt);
  layout->addWidget(Answer);
  layout->addLayout(buttons);
  setMinimumWidth(320);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent) {
  InputQueryForm form(caption, prompt, value, parent);
  // Any result but OK leaves the caller's value untouched. An empty answer confirmed with OK still
  // counts and returns true.
  if (form.ShowModal() != ModalResult::Ok) return false;
  value = form.Answer->text();
  return true;
}

}  // namespace didur
