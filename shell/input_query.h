#pragma once
// The one-line input box of the viewer's "go to line" and "tab size": a
// caption, a prompt and an answer field with OK and Cancel.
#include <QString>

#include "platform/widgets/modal_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace didur {

class InputQueryForm : public ModalForm {
  Q_OBJECT

 public:
  InputQueryForm(const QString& caption, const QString& prompt, const QString& value,
                 QWidget* parent = nullptr);

  QLabel* Prompt;
  QLineEdit* Answer;
  QPushButton* OkButton;
  QPushButton* CancelButton;
};

// Shows the box modally; on OK puts the answer into value and returns true.
bool InputQuery(const QString& caption, const QString& prompt, QString& value,
                QWidget* parent = nullptr);

}  // namespace didur
