#pragma once
// "Dane swiadectwo Pracy": the employee's work certificate (SWPRAC03), saved
// after a question and printed, previewed or designed from
// "SwiadPracyX.QR2".
#include "personnel/ui/employment_document_form.h"

namespace didur {

class TESwiadPracy : public EmploymentDocumentForm {
  Q_OBJECT

 public:
  explicit TESwiadPracy(QWidget* parent = nullptr);

 protected:
  // The name and address built from the personnel record; "Data :" keeps
  // what the last use left in it.
  void ShowUnstored(const Record& person) override;
};

bool EditCertificate(TESwiadPracy& dialog, const Record& certificate, const Record& person, bool is_new,
                     std::int32_t recno);

// The employee browser's "Swiadectwo pracy" for the personnel record of its
// current row: refused for a dismissal before 2003, else the stored
// certificate or a new one from the row.
void Swiadectwopracy1Click(const RecordView& row);

TESwiadPracy* ESwiadPracy();

}  // namespace didur
