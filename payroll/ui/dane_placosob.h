#pragma once
// "Dane Kartoteki Płacowej pracownika": one payroll card in full, as the
// browser copied it (texts already in Windows-1250). A view: its fields are
// read-only and nothing is written back.
#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace didur {

class PictureField;

class TDanePlacosob : public ModalForm {
  Q_OBJECT

 public:
  explicit TDanePlacosob(QWidget* parent = nullptr);

  // Fills the controls from rec, shows the window and answers whether it
  // was closed with "Zamknij".
  bool ShowPlacOsob(const Record& rec);
  void PlacOsobToFields(const Record& rec);

  PictureField* EIndeksOsob = nullptr;
  PictureField* ENazwaosob = nullptr;
  PictureField* ESymbolListy = nullptr;
  PictureField* EMiesiac = nullptr;
  PictureField* EZaRok = nullptr;
  PictureField* EDatawyplaty = nullptr;
  QLabel* ERPodstawy = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
};

TDanePlacosob* DanePlacosob();

}  // namespace didur
