/*
 * Fixes the shared contract editor to contracts for specific work.
 */
#include "payroll/ui/dane_udzielo.h"

namespace didur {

TDaneUDzielo::TDaneUDzielo(QWidget* parent)
    : ContractEditor(ContractKind::SpecificWork, QStringLiteral("DaneUDzielo"), QStringLiteral("Dane Umowy o Dzieło"), parent) {}

}  // namespace didur
