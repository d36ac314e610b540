#pragma once
// TParametryRZA ("Parametry deklracji RZA"): the health-only report's
// parameters; "Twórz" writes "ZUSRZA.KDU" and shows it.
#include "zus/ui/decl_params_form.h"

namespace didur {

class TParametryRZA : public TDeclParamsForm {
  Q_OBJECT

 public:
  explicit TParametryRZA(QWidget* parent = nullptr);
};

}  // namespace didur
