#pragma once
// TFrmKodNiezdoln ("Wybierz kod niezdolności do pracy "): picks one of the
// 16 two-digit incapacity codes.
#include <string>

#include "platform/widgets/modal_form.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace didur {

class TFrmKodNiezdoln : public ModalForm {
  Q_OBJECT

 public:
  explicit TFrmKodNiezdoln(QWidget* parent = nullptr);

  // True, with the code, only when the dialog ended with OK after a code
  // was clicked during this call. The second argument of the callers of
  // the tax and ZUS side is not used.
  bool WybierzKodNiezdoln(std::string& code, const void* unused = nullptr);

  QListWidget* LVKodyNiezdol = nullptr;
  QLabel* LSelKodNiezdol = nullptr;
  QLabel* LOpis1 = nullptr;
  QLabel* LOpis2 = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnAnuluj = nullptr;

 protected:
  void BuildForm() override;

 private:
  void ItemClick(QListWidgetItem* item);

  bool picked_ = false;
};

}  // namespace didur
