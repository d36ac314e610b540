/*
 * Fixes the shared documents window to contracts for specific work.
 */
#include "payroll/ui/dok_udzielo.h"

namespace didur {

TDokUdzielo::TDokUdzielo(QWidget* parent) : ContractDocuments(ContractKind::SpecificWork, QStringLiteral("DokUdzielo"), parent) {}

}  // namespace didur
