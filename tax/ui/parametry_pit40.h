#pragma once
// TParametryPIT40 ("Parametry do PIT40"): the year, the version, the
// purpose, the person responsible, print or preview with the count; "Twórz"
// reads the person's stored PIT-40, if any, into the version's data window.
#include "tax/ui/pit_windows.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;

class TParametryPIT40 : public TPitPrintParamsForm {
  Q_OBJECT

 public:
  explicit TParametryPIT40(QWidget* parent = nullptr);

  void ReadPit40Params();

  bool Version15() const;
  bool EditFirst() const;

  PictureField* EPrzychodRok = nullptr;
  QCheckBox* ECzyDatyZatrZwoln = nullptr;
  QRadioButton* EWersja15 = nullptr;
  QRadioButton* EWersja16 = nullptr;
  QCheckBox* EEditDanePit40 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  // The declarations' table the tax browser could not open is opened again,
  // with its questions; without it the window is not shown.
  bool FormCanShow() override;
  void FormShow() override;

 private:
  void BitBtn1Click();
};

TParametryPIT40* ParametryPIT40();

}  // namespace didur
