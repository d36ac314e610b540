/*
 * Fixes the shared contract editor to contracts of mandate.
 */
#include "payroll/ui/dane_zlecenie.h"

namespace didur {

TDaneZlecenie::TDaneZlecenie(QWidget* parent)
    : ContractEditor(ContractKind::Mandate, QStringLiteral("DaneZlecenie"), QStringLiteral("Dane Zlecenia"), parent) {}

}  // namespace didur
