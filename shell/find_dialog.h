#pragma once
// The text viewer's search dialog. Created once, so its text and options
// stay as the clerk left them from one search to the next.
#include "platform/widgets/modal_form.h"
#include "shell/text_file_viewer.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace didur {

class TFindDlg : public ModalForm {
  Q_OBJECT

 public:
  explicit TFindDlg(QWidget* parent = nullptr);

  QString SearchText() const;
  // Forward is the absence of backward: "Search Forward" itself is not read.
  TextSearchOptions Options() const;

  QLineEdit* Edit1;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 protected:
  void FormShow() override;
};

}  // namespace didur
