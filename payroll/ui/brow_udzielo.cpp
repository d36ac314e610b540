/*
 * Sets up the shared contract browser for specific-work contracts as "BrowUdzielo".
 */
#include "payroll/ui/brow_udzielo.h"

namespace didur {

TBrowUdzielo::TBrowUdzielo(QWidget* parent) : ContractBrowser(ContractKind::SpecificWork, QStringLiteral("BrowUdzielo"), parent) {}

}  // namespace didur
