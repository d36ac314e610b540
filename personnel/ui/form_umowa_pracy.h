#pragma once
// A window of the contract created with the others but that nothing opens:
// the contract is edited in "Dane Umowy o pracę " and printed from its
// template.
#include "platform/widgets/modal_form.h"

namespace didur {

class TFormUmowaPracy : public ModalForm {
  Q_OBJECT

 public:
  explicit TFormUmowaPracy(QWidget* parent = nullptr);
};

}  // namespace didur
