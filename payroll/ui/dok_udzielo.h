#pragma once
// TDokUdzielo: the documents of a contract for specific work ("Dokumenty do umowy o dzieło")
// (payroll/ui/contract_documents_form.h).
#include "payroll/ui/contract_documents_form.h"

namespace didur {

class TDokUdzielo : public ContractDocuments {
  Q_OBJECT

 public:
  explicit TDokUdzielo(QWidget* parent = nullptr);
};

}  // namespace didur
