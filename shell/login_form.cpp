/*
 * Lays out a frameless window with a user field above a password field.
 */
#include "shell/login_form.h"

#include <QVBoxLayout>

#include "platform/widgets/picture_field.h"

namespace didur {

TForm2::TForm2(QWidget* parent) : ModalForm(QStringLiteral("Form2"), parent) {
  setWindowTitle(QStringLiteral("Logowanie -  Weryfikacja użytkownika"));
  // Replaces all the window flags, which drops the frame and the visible title bar.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

// Made on first showing, which nothing does yet.
void TForm2::BuildForm() {
  auto* user = PictureField::Text(QStringLiteral("EKodUzyt"), 14, this);
  auto* password = PictureField::Text(QStringLiteral("EHasloUzyt"), 15, this);
  // Shows mask characters instead of the typed text.
  password->setEchoMode(QLineEdit::Password);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(user);
  layout->addWidget(password);
}

}  // namespace didur
