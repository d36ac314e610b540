#pragma once
// TEditDzieci1 ("Wprowadz dane dzieci"): the dialog of a child of the
// employee being edited.
#include "personnel/ui/family_entry_dialog.h"

namespace didur {

class TEditDzieci1 : public FamilyEntryDialog {
  Q_OBJECT

 public:
  explicit TEditDzieci1(QWidget* parent = nullptr);

  // entry in the DaneDod layout of its kind; see FamilyEntryDialog::Execute.
  bool EditDzieckoExecute(RecordView& entry, const Accept& accept = {}) { return Execute(entry, accept); }
};

TEditDzieci1* EditDzieci1();

}  // namespace didur
