#pragma once
// TParametryZWUA ("Parametry wyrejestrowania ZWUA"): the deregistration's
// parameters with its list of codes; "Twórz" writes "ZUSZWUA.KDU" and
// shows it.
#include "zus/ui/registration_params_form.h"

namespace didur {

class TParametryZWUA : public TRegistrationParamsForm {
  Q_OBJECT

 public:
  explicit TParametryZWUA(QWidget* parent = nullptr);
};

}  // namespace didur
