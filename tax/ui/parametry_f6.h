#pragma once
// TParametryF6 ("Parametry do zestawienia kart.podatkowych"): the range of
// months and the persons of the statement of advances and contributions.
#include "platform/widgets/modal_form.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;

class TParametryF6 : public ModalForm {
  Q_OBJECT

 public:
  explicit TParametryF6(QWidget* parent = nullptr);

  void ReadF6Params();
  // Refuses a range of months that cannot be listed, keeping the window
  // open; otherwise writes the statement and shows it.
  virtual void BitBtn1Click();

  QGroupBox* EZestIndywidualne = nullptr;
  QRadioButton* EZestWszyscy = nullptr;
  QRadioButton* EZestAktualny = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  PictureField* EMiesPocz = nullptr;
  PictureField* EMiesKonc = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QCheckBox* EpaskiIndywidualne = nullptr;
  QCheckBox* EpomijajSkZer = nullptr;
  QRadioButton* EWydrukZest = nullptr;
  QRadioButton* EpodgladZest = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  // The ZUS side's statement window shares these controls.
  TParametryF6(const QString& name, const QString& caption, QWidget* parent);

  void BuildForm() override;
  void FormShow() override;
};

}  // namespace didur
