#pragma once
// TEDanePit11 ("Edycja danych do PIT11"): the PIT-11 of the current tax
// card, summed and shown row by row for the clerk to check and correct;
// "Twórz" prints it with the parameter window's settings.
#include <map>
#include <string>

#include "platform/widgets/modal_form.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;

class TEDanePit11 : public ModalForm {
  Q_OBJECT

 public:
  explicit TEDanePit11(QWidget* parent = nullptr);

  // Builds the PIT-11 of Tax.CurKartPod and shows it (when the parameter
  // window asks for it) or prints it at once. False when the person has no
  // personnel record or the clerk cancelled the window.
  bool GatherPit11();
  void InitPit11Period();
  void StorePit11Form();
  void BitPrzeliczClick();
  void EDataDoChange();

  // The amount control of a box ("E1_36") or contribution ("E6_N1").
  PictureField* Amount(const std::string& name) const;

  PictureField* EIndeksosob = nullptr;
  PictureField* Enazwisko = nullptr;
  PictureField* EImie = nullptr;
  PictureField* EDatazatr = nullptr;
  PictureField* EDataZwoln = nullptr;
  PictureField* EDataod = nullptr;
  PictureField* EDataDo = nullptr;
  QGroupBox* Ekoszty = nullptr;
  QPushButton* BitPrzelicz = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

  // Items of "Koszty uzyskania" in the order of the choice.
  int CostItem() const;
  void SetCostItem(int item);

 protected:
  void BuildForm() override;

 private:
  void BitBtn1Click();
  // The rows the sums fill (1, 6, 12) and the totals, from Tax.Pit11.
  void ShowSums(bool every_amount);
  void SetDate(PictureField* field, const std::string& text);

  std::map<std::string, PictureField*> amounts_;
  QButtonGroup* costs_ = nullptr;
  bool filling_ = false;
};

TEDanePit11* EDanePit11();

}  // namespace didur
