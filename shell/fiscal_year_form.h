#pragma once
// The fiscal-year window. It is created with the other windows but nothing
// opens it: the fiscal year comes only from the command line.
#include "platform/widgets/modal_form.h"

namespace didur {

class TForm3 : public ModalForm {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

 protected:
  void BuildForm() override;
};

}  // namespace didur
