#pragma once
// TParametryZUA ("Parametry zgłoszenia ZUA"): the registration's
// parameters; "Twórz" writes "ZUSZUA.KDU" and shows it.
#include "zus/ui/registration_params_form.h"

namespace didur {

class TParametryZUA : public TRegistrationParamsForm {
  Q_OBJECT

 public:
  explicit TParametryZUA(QWidget* parent = nullptr);
};

}  // namespace didur
