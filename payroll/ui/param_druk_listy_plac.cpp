/*
 * Sets only the name and title of a window that has no controls of its own.
 */
#include "payroll/ui/param_druk_listy_plac.h"

namespace didur {

TParamDrukListyPlac::TParamDrukListyPlac(QWidget* parent)
    : ModalForm(QStringLiteral("ParamDrukListyPlac"), parent) {
  setWindowTitle(QStringLiteral("Parametry wydruku listy płac"));
}

}  // namespace didur
