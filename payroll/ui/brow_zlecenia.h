#pragma once
// TBrowZlecenia "Zlecenia": the contracts of mandate of the year (ZLECEN)
// (payroll/ui/contract_browser.h).
#include "payroll/ui/contract_browser.h"

namespace didur {

class TBrowZlecenia : public ContractBrowser {
  Q_OBJECT

 public:
  explicit TBrowZlecenia(QWidget* parent = nullptr);

  void AddZlecenie() { AddContract(); }
  void EditCurrentZlecenie() { EditCurrentContract(); }
  void DeleteZlecenie() { DeleteContract(); }
  void PrintZlecenieDocuments() { PrintContractDocuments(); }
};

}  // namespace didur
