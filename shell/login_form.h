#pragma once
// The log-in window. It is created with the other windows but nothing opens
// it: the program has no log-in.
#include "platform/widgets/modal_form.h"

namespace didur {

class TForm2 : public ModalForm {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

 protected:
  void BuildForm() override;
};

}  // namespace didur
