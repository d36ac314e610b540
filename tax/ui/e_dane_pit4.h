#pragma once
// TEDanePit4 ("Edycja danych do PIT4(Stary)"): the month's PIT-4, rows 1-8
// and boxes 43-54, summed from the tax cards and completed by the clerk;
// "Twórz" previews its two pages.
#include <map>
#include <string>

#include "platform/widgets/modal_form.h"

class QLineEdit;
class QPushButton;

namespace didur {

class PictureField;

class TEDanePit4 : public ModalForm {
  Q_OBJECT

 public:
  explicit TEDanePit4(QWidget* parent = nullptr);

  // Sums Tax.Pit4Period into the window and shows it (or previews at
  // once); true when previewed or closed with OK.
  bool GatherPit4();
  void ReadPit4Form();
  // The box arithmetic on the controls.
  void BitPrzeliczClick();
  void EDataPrzychodClick();

  // The control of a box: "E1_19", "ERazem_43", "E_44".
  PictureField* Box(const std::string& name) const;

  PictureField* EDataPrzychod = nullptr;
  QLineEdit* E54_1 = nullptr;
  QLineEdit* E54_2 = nullptr;
  QPushButton* BitPrzelicz = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn3 = nullptr;

 protected:
  void BuildForm() override;

 private:
  void BitBtn1Click();
  void SumMonth();
  void ClearEnteredBoxes();

  std::map<std::string, PictureField*> boxes_;
  std::string last_period_;
};

TEDanePit4* EDanePit4();

// The control of row r's count, sum or advances (column 0, 1, 2).
std::string Pit4RowControl(int row, int column);

}  // namespace didur
