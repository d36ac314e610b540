#pragma once
// TBrowUdzielo "Umowy o dzieło": the contracts for specific work of the year (UDZIEL)
// (payroll/ui/contract_browser.h).
#include "payroll/ui/contract_browser.h"

namespace didur {

class TBrowUdzielo : public ContractBrowser {
  Q_OBJECT

 public:
  explicit TBrowUdzielo(QWidget* parent = nullptr);

  void AddUDzielo() { AddContract(); }
  void EditCurrentUDzielo() { EditCurrentContract(); }
  void DeleteUDzielo() { DeleteContract(); }
  void PrintUDzieloDocuments() { PrintContractDocuments(); }
};

}  // namespace didur
