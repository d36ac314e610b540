#include "shell/login_form.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace didur {

TForm2::TForm2(QWidget* parent) : ModalForm(QStringLiteral("Form2"), parent) {
  setWindowTitle(QStringLiteral("Logowanie -  Weryfikacja użytkownika"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

  auto* user = new QLineEdit(this);
  user->setObjectName(QStringLiteral("EKodUzyt"));
  user->setMaxLength(14);
  auto* password = new QLineEdit(this);
  password->setObjectName(QStringLiteral("EHasloUzyt"));
  password->setMaxLength(15);
  password->setEchoMode(QLineEdit::Password);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(user);
  layout->addWidget(password);
}

}  // namespace didur
