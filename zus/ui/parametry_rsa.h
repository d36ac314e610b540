#pragma once
// TParametryRSA ("Parametry deklracji RSA"): the report of benefits and
// insurance breaks; "Twórz" writes "ZUSRSA.KDU" and shows it. It has no
// zero-declaration switch.
#include "zus/ui/decl_params_form.h"

namespace didur {

class TParametryRSA : public TDeclParamsForm {
  Q_OBJECT

 public:
  explicit TParametryRSA(QWidget* parent = nullptr);
};

}  // namespace didur
