#pragma once
// TParametryPIT11 ("Parametry do PIT11"): the period, the purpose, the
// person responsible, print or preview with the count and the form's
// version; "Twórz" makes the PIT-11 of the current tax card, of the cards
// marked in the browser or of every card.
#include <vector>

#include "data/record_layout.h"
#include "tax/ui/pit_windows.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;

class TParametryPIT11 : public TPitPrintParamsForm {
  Q_OBJECT

 public:
  explicit TParametryPIT11(QWidget* parent = nullptr);

  // Copies the period fields and the check box into Tax.Pit11Params.
  void ReadPit11Params();

  // What the pages and the data window read.
  bool Version15() const;
  bool EditFirst() const;

  // The PIT-11s of the cards in one document, without the data window: the
  // missing data of every person asked about once before anything prints.
  void MakePit11ForCards(const std::vector<Record>& cards);

  PictureField* EPrzychodOd = nullptr;
  QPushButton* ABtnDataPrzychOd = nullptr;
  PictureField* EprzychodDo = nullptr;
  QPushButton* ABtnDataPrzychDo = nullptr;
  QCheckBox* ECzyDatyZatrZwoln = nullptr;
  QCheckBox* EEditDanePit11 = nullptr;
  QGroupBox* CelDeklaracji = nullptr;
  QGroupBox* WykonajDla = nullptr;
  QRadioButton* WykonajWszystkich = nullptr;
  QRadioButton* WykonajZaznaczonych = nullptr;
  QRadioButton* WykonajAktualnego = nullptr;
  QRadioButton* Ewersja15 = nullptr;
  QRadioButton* Ewersja16 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  void BitBtn1Click();
};

TParametryPIT11* ParametryPIT11();

// The period "yyyy-mm-dd" .. "yyyy-mm-dd" is made of real dates of the
// fiscal year, the first not after the second.
bool ValidPit11Period(const QString& from, const QString& to);

}  // namespace didur
