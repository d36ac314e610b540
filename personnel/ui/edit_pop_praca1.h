#pragma once
// TEditPopPraca1 ("Edytuj poprzednie zatrudnienia"): the dialog of a
// previous employment of the employee being edited.
#include "personnel/ui/family_entry_dialog.h"

namespace didur {

class TEditPopPraca1 : public FamilyEntryDialog {
  Q_OBJECT

 public:
  explicit TEditPopPraca1(QWidget* parent = nullptr);

  // entry in the DaneDod layout of its kind; see FamilyEntryDialog::Execute.
  bool EditPopPracaExecute(RecordView& entry, const Accept& accept = {}) { return Execute(entry, accept); }
};

TEditPopPraca1* EditPopPraca1();

}  // namespace didur
