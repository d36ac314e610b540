/*
 * Sets up the common declaration window for RSA, with ExportKeduRsa as export.
 */
#include "zus/ui/parametry_rsa.h"

#include "zus/kedu_rsa.h"

namespace didur {

TParametryRSA::TParametryRSA(QWidget* parent)
    : TDeclParamsForm(QStringLiteral("ParametryRSA"), "RSA", false, ExportKeduRsa, parent) {}

}  // namespace didur
