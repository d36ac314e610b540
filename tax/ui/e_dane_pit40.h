#pragma once
// The PIT-40 data windows: TEDanePit40 ("Edycja danych do PIT40", version
// 15, never stored) and its twin TEDanePit40w16 ("Edycja danych do PIT40
// wersja 16(za2008)"), which keeps the declaration per person. Both show
// the record, sum the tax card again on request, compute the tax and print.
#include <map>
#include <string>

#include "platform/widgets/modal_form.h"
#include "tax/pit40.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace didur {

class PictureField;

class TEDanePit40Form : public ModalForm {
  Q_OBJECT

 public:
  TEDanePit40Form(const QString& name, bool version15, QWidget* parent = nullptr);

  // Sets the window up for the person of Tax.CurKartPod from rec and shows
  // it, or stores it without showing; false when the person has no
  // personnel record and the tax card was to be summed, or on Cancel.
  bool GatherPit40(const Pit40Rec& rec);
  void ShowPit40Record(const Pit40Rec& rec);
  void StorePit40Form();
  // The full recomputation ("Przelicz").
  void RecalcPit40();

  bool Version15() const { return version15_; }
  PictureField* Amount(const std::string& control) const;
  int CostItem() const;

  PictureField* EIndeksosob = nullptr;
  PictureField* Enazwisko = nullptr;
  PictureField* EImie = nullptr;
  PictureField* EDataRok = nullptr;
  PictureField* EDatazatr = nullptr;
  PictureField* EDataZwoln = nullptr;
  QGroupBox* Ekoszty = nullptr;
  QLineEdit* EG_RodzInneOdlOdDoch = nullptr;
  QLineEdit* EH2_RodzInneOdlOdP = nullptr;
  QPushButton* BitPrzelicz = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  void BitBtn1Click();
  void SavePit40();
  void FieldsFrom(const Pit40Rec& rec);
  void FieldsInto(Pit40Rec& rec) const;
  void SetCostItem(int item);
  // The tax from the base on, after a base, relief or addition was left.
  void RecalcTax();
  // The tax due from the deductions as they stand.
  void RecalcTaxDue();

  bool version15_;
  // Control name and record field of every amount the window shows.
  std::map<std::string, std::string> fields_;
  std::map<std::string, PictureField*> amounts_;
  QButtonGroup* costs_ = nullptr;
  Pit40Scale scale_;
  double relief_ = 0;
};

class TEDanePit40 : public TEDanePit40Form {
  Q_OBJECT

 public:
  explicit TEDanePit40(QWidget* parent = nullptr);
};

class TEDanePit40w16 : public TEDanePit40Form {
  Q_OBJECT

 public:
  explicit TEDanePit40w16(QWidget* parent = nullptr);
};

TEDanePit40* EDanePit40();
TEDanePit40w16* EDanePit40w16();

}  // namespace didur
