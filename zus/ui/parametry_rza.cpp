/*
 * Sets up the common declaration window for RZA, with the zero-declaration switch.
 */
#include "zus/ui/parametry_rza.h"

#include "zus/kedu_rza.h"

namespace didur {

TParametryRZA::TParametryRZA(QWidget* parent)
    : TDeclParamsForm(QStringLiteral("ParametryRZA"), "RZA", true, ExportKeduRza, parent) {}

}  // namespace didur
