#pragma once
// "Parametry wydruku listy płac": created with the other windows, but
// nothing opens it; the payroll list is printed from "Parametry wydruku
// listy".
#include "platform/widgets/modal_form.h"

namespace didur {

class TParamDrukListyPlac : public ModalForm {
  Q_OBJECT

 public:
  explicit TParamDrukListyPlac(QWidget* parent = nullptr);
};

}  // namespace didur
