/*
 * Sets up the shared contract browser for contracts of mandate as "BrowZlecenia".
 */
#include "payroll/ui/brow_zlecenia.h"

namespace didur {

TBrowZlecenia::TBrowZlecenia(QWidget* parent) : ContractBrowser(ContractKind::Mandate, QStringLiteral("BrowZlecenia"), parent) {}

}  // namespace didur
