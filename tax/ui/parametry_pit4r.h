#pragma once
// TParametryPIT4R ("Parametry do PIT4R"): the year, the purpose, the person
// responsible, the form's version and the payer's remuneration; "Twórz
// PIT4R" reads the year's stored declaration, if any, into the data window.
#include "tax/ui/pit_windows.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;

class TParametryPIT4R : public TPitParamsForm {
  Q_OBJECT

 public:
  explicit TParametryPIT4R(QWidget* parent = nullptr);

  void ReadPit4RParams();
  void TworzPIT4RClick();

  bool Remuneration() const;
  bool Version1() const;

  PictureField* EPrzychodRokPar = nullptr;
  QRadioButton* Ewer1 = nullptr;
  QRadioButton* EWer2 = nullptr;
  QCheckBox* ELiczTerminWplata = nullptr;
  QCheckBox* EEditDanePit11 = nullptr;
  QPushButton* TworzPIT4R = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  // The declarations' table the tax browser could not open is opened again,
  // with its questions; without it the window is not shown.
  bool FormCanShow() override;
  void FormShow() override;
};

TParametryPIT4R* ParametryPIT4R();

// Four digits.
bool ValidYearText(const std::string& year);

}  // namespace didur
