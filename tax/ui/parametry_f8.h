#pragma once
// TParametryF8 ("Parametry do przeniesienia kart.podatkowych"): the year
// and month whose payroll cards "Twórz" carries into the tax cards (mode
// "01") or, through the ZUS side's hook, into the ZUS cards (mode "02").
#include "platform/widgets/modal_form.h"

class QGroupBox;
class QPushButton;

namespace didur {

class PictureField;

class TParametryF8 : public ModalForm {
  Q_OBJECT

 public:
  explicit TParametryF8(QWidget* parent = nullptr);

  void ParamRokMiesExit();
  // Refuses a period the files cannot take, keeping the window open;
  // otherwise fills Tax.TransferParams, transfers and shows the report.
  void BitBtn1Click();

  QGroupBox* GroupBox1 = nullptr;
  PictureField* ParamRokMies = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;
};

}  // namespace didur
