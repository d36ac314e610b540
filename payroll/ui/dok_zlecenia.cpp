/*
 * Fixes the shared documents window to contracts of mandate.
 */
#include "payroll/ui/dok_zlecenia.h"

namespace didur {

TDokZlecenia::TDokZlecenia(QWidget* parent) : ContractDocuments(ContractKind::Mandate, QStringLiteral("DokZlecenia"), parent) {}

}  // namespace didur
