/*
 * Names an otherwise plain modal window and builds no controls.
 */
#include "personnel/ui/form_umowa_pracy.h"

namespace didur {

TFormUmowaPracy::TFormUmowaPracy(QWidget* parent) : ModalForm(QStringLiteral("FormUmowaPracy"), parent) {}

}  // namespace didur
