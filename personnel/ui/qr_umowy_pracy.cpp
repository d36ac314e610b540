/*
 * Gives the window its form name and adds no widgets.
 */
#include "personnel/ui/qr_umowy_pracy.h"

namespace didur {

TQRumowyPracy::TQRumowyPracy(QWidget* parent) : ModalForm(QStringLiteral("QRumowyPracy"), parent) {}

}  // namespace didur
