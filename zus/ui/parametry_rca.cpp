/*
 * Sets up the common declaration window for RCA, with the zero-declaration switch.
 */
#include "zus/ui/parametry_rca.h"

#include "zus/kedu_rca.h"

namespace didur {

TParametryRCA::TParametryRCA(QWidget* parent)
    : TDeclParamsForm(QStringLiteral("ParametryRCA"), "RCA", true, ExportKeduRca, parent) {}

}  // namespace didur
