#pragma once
// TParametryPIT4 ("Parametry do PIT4"): the month, the purpose, the person
// responsible and the payer's remuneration; "Twórz" sums the month of
// every tax card into the PIT-4.
#include "tax/ui/pit_windows.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;

class TParametryPIT4 : public TPitParamsForm {
  Q_OBJECT

 public:
  explicit TParametryPIT4(QWidget* parent = nullptr);

  void EPrzychodPit4Exit();

  bool Remuneration() const;
  bool EditFirst() const;

  PictureField* EPrzychodPit4 = nullptr;
  QCheckBox* EEditDanePit4 = nullptr;
  QCheckBox* ELiczTerminWplata = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  void BitBtn1Click();
};

TParametryPIT4* ParametryPIT4();

// "yyyy-mm": false, after its message, for a month outside 01..12
// (month_message) or a year other than the fiscal year (the year to give named).
bool CheckPit4Period(const QString& period, const char* month_message);

}  // namespace didur
