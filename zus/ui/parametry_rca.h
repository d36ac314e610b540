#pragma once
// TParametryRCA ("Parametry deklracji RCA"): the monthly contribution
// report's parameters; "Twórz" writes "ZUSRCA.KDU" and shows it.
#include "zus/ui/decl_params_form.h"

namespace didur {

class TParametryRCA : public TDeclParamsForm {
  Q_OBJECT

 public:
  explicit TParametryRCA(QWidget* parent = nullptr);
};

}  // namespace didur
