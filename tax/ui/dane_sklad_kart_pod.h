#pragma once
// TDaneSkladKartPod ("Składniki Kartoteki podatkowej"): one monthly entry
// of a tax card, shown in full and read-only; nothing is written back.
#include "platform/widgets/modal_form.h"

class QPushButton;

namespace didur {

class PictureField;
class RecordView;

class TDaneSkladKartPod : public ModalForm {
  Q_OBJECT

 public:
  explicit TDaneSkladKartPod(QWidget* parent = nullptr);

  // Shows rec; true when closed with "Zapisz".
  bool ViewSkladKartPod(const RecordView& rec);
  void ShowSkladKartPodRecord(const RecordView& rec);

  PictureField* EIndeksOsob = nullptr;
  PictureField* EMiesiac = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
};

}  // namespace didur
