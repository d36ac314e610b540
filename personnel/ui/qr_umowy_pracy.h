#pragma once
// The contract's printout window, created with the others but never shown:
// the contract prints from its template "UmowaX.QR2".
#include "platform/widgets/modal_form.h"

namespace didur {

class TQRumowyPracy : public ModalForm {
  Q_OBJECT

 public:
  explicit TQRumowyPracy(QWidget* parent = nullptr);
};

}  // namespace didur
