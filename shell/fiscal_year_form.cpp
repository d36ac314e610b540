/*
 * Lays out a small modal window with one year field and the OK and Cancel buttons.
 */
#include "shell/fiscal_year_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/widgets/picture_field.h"

namespace didur {

TForm3::TForm3(QWidget* parent) : ModalForm(QStringLiteral("Form3"), parent) {
  setWindowTitle(QStringLiteral("Zmiana roku obrotowego"));
}

// Made on first showing, which nothing does yet.
void TForm3::BuildForm() {
  // The controls are kept in no member: code outside BuildForm can find them only as children, by
  // object name.
  auto* year = PictureField::Text(QStringLiteral("ERok"), 2, this);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  // Ties each button to the result that the modal run reports.
  BindButton(ok, ModalResult::Ok);
  BindButton(cancel, ModalResult::Cancel);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Rok obrotowy :"), year);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

}  // namespace didur
