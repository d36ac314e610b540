#pragma once
// "Dane Umowy o pracę ": the employee's employment contract (UMOWYP), saved
// after a question and printed, previewed or designed from "UmowaX.QR2".
#include "personnel/ui/employment_document_form.h"

namespace didur {

class TEUmowyPracy : public EmploymentDocumentForm {
  Q_OBJECT

 public:
  explicit TEUmowyPracy(QWidget* parent = nullptr);

 protected:
  // "Data :" is empty at every opening: it is printed, never stored.
  void ShowUnstored(const Record& person) override;
};

// Shows the contract of the person (personnel record of its seven fields);
// true on "Zapisz dane ".
bool EditContract(TEUmowyPracy& dialog, const Record& contract, const Record& person, bool is_new,
                  std::int32_t recno);

// The employee browser's "Umowa o pracę " for the personnel record of its
// current row: the stored contract, or a new one from the row.
void Umowaoprac1Click(const RecordView& row);

TEUmowyPracy* EUmowyPracy();

}  // namespace didur
