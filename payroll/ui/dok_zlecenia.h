#pragma once
// TDokZlecenia: the documents of a contract of mandate ("Dokumenty do umowy zlecenia")
// (payroll/ui/contract_documents_form.h).
#include "payroll/ui/contract_documents_form.h"

namespace didur {

class TDokZlecenia : public ContractDocuments {
  Q_OBJECT

 public:
  explicit TDokZlecenia(QWidget* parent = nullptr);
};

}  // namespace didur
