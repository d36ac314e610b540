#pragma once
// TDaneSkladZusosob ("Składniki Kartoteki Zus"): one monthly ZUS entry as
// the transfer computed it, with the two totals of the contract of mandate
// worked out here. Nothing shown can be typed over or stored.
#include <vector>

#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QGridLayout;
class QPushButton;

namespace didur {

class PictureField;
struct EntryControlSpec;

class TDaneSkladZusosob : public ModalForm {
  Q_OBJECT

 public:
  explicit TDaneSkladZusosob(QWidget* parent = nullptr);
  ~TDaneSkladZusosob() override;

  // Shows rec; true when closed with "Zapisz" (which stores nothing).
  bool ShowSkladZusOsob(const RecordView& rec);
  void SkladZusOsobToFields(const RecordView& rec);

  PictureField* EIndeksOsob = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;

 private:
  std::vector<std::pair<const EntryControlSpec*, PictureField*>> fields_;
};

}  // namespace didur
