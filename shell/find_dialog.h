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

  // Before the first showing: no text, the options as the dialog starts.
  QString SearchText() const;
  // Forward is the absence of backward: "Search Forward" itself is not read.
  TextSearchOptions Options() const;

  // Built on first showing.
  QLineEdit* Edit1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;
};

}  // namespace didur
