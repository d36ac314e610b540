#pragma once
// TParametryZWUA ("Parametry wyrejestrowania ZWUA"): the deregistration's
// parameters: its date, the index range, the kind of contract, the
// deregistration code from its list, and the first dismissal and code-
// change dates to deregister. "Twórz" checks them, writes "ZUSZWUA.KDU"
// and shows it; a refusal keeps the window open with its field focused.
#include <string>

#include "data/layouts.h"
#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace didur {

class PictureField;

class TParametryZWUA : public ModalForm {
  Q_OBJECT

 public:
  explicit TParametryZWUA(QWidget* parent = nullptr);
  ~TParametryZWUA() override;

  std::string CheckParams();
  void GatherParams();

  QGroupBox* GroupBox1 = nullptr;
  PictureField* EDataZest = nullptr;
  PictureField* EIndeksPocz = nullptr;
  PictureField* EIndeksEnd = nullptr;
  QRadioButton* EUmowaP = nullptr;
  QRadioButton* EUmowaZ = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QTreeWidget* EKodWyrej = nullptr;
  QLabel* LKodwyrej = nullptr;
  PictureField* EDataZmianyKodu = nullptr;
  PictureField* EDataZwoln = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  std::string SelectedCode() const;
  void Tworz();

  Record picked_person_{layouts::Osoby};
};

}  // namespace didur
