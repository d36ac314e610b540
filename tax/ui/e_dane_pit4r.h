#pragma once
// TEDanePit4R: the thirteen rows of the PIT-4R for the twelve months, to be
// re-summed from the tax cards, corrected, saved per year and previewed.
#include <map>
#include <string>

#include "platform/widgets/modal_form.h"

class QLineEdit;
class QPushButton;

namespace didur {

class PictureField;
class Pit4RRec;

class TEDanePit4R : public ModalForm {
  Q_OBJECT

 public:
  explicit TEDanePit4R(QWidget* parent = nullptr);

  // Shows rec, offers the re-sum, reads the payer and the office, and runs
  // the window; true when it closed with OK.
  bool GatherPit4R(const Pit4RRec& rec);
  void ShowPit4RRecord(const Pit4RRec& rec);
  void StorePit4RForm();
  // Rows 3, 11, 12 and 13 from what the fields hold.
  void BitPrzeliczClick();

  PictureField* Amount(const std::string& name) const;

  PictureField* EPrzychodRok = nullptr;
  QLineEdit* ED_roznice = nullptr;
  QPushButton* BitPrzelicz = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn3 = nullptr;

 protected:
  void BuildForm() override;

 private:
  void BitBtn1Click();
  void FieldsFrom(const Pit4RRec& rec, bool every_row);
  void FieldsInto(Pit4RRec& rec) const;

  std::map<std::string, PictureField*> amounts_;
};

TEDanePit4R* EDanePit4R();

}  // namespace didur
