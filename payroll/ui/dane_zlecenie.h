#pragma once
// TDaneZlecenie ("Dane Zlecenia"): the editor of one contract of mandate, opened by its
// browser to add or change it (payroll/ui/contract_editor.h).
#include "payroll/ui/contract_editor.h"

namespace didur {

class TDaneZlecenie : public ContractEditor {
  Q_OBJECT

 public:
  explicit TDaneZlecenie(QWidget* parent = nullptr);

  bool EditZlecenie(RecordView& rec, bool is_new) { return EditContract(rec, is_new); }
  void PickZusRateZlec() { PickZusRate(); }
};

}  // namespace didur
