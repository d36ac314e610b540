#pragma once
// TParametryF6Zus ("Parametry do zestawienia kart.Zus"): the statement
// choices of the ZUS-card browser. "Twórz" only fills Tax.StatementParams
// and closes; no statement of the ZUS cards follows.
#include "tax/ui/parametry_f6.h"

namespace didur {

class TParametryF6Zus : public TParametryF6 {
  Q_OBJECT

 public:
  explicit TParametryF6Zus(QWidget* parent = nullptr);

  void BitBtn1Click() override;
};

}  // namespace didur
