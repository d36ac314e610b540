#pragma once
// TDaneUDzielo ("Dane Umowy o Dzieło"): the editor of one contract for specific work, opened by its
// browser to add or change it (payroll/ui/contract_editor.h).
#include "payroll/ui/contract_editor.h"

namespace didur {

class TDaneUDzielo : public ContractEditor {
  Q_OBJECT

 public:
  explicit TDaneUDzielo(QWidget* parent = nullptr);

  bool EditUDzielo(RecordView& rec, bool is_new) { return EditContract(rec, is_new); }
  void PickZusRateUDzielo() { PickZusRate(); }
};

}  // namespace didur
