#pragma once
// The printed PIT-4 (the old monthly form), two pages: the payer, the
// month, the office and rows 1-8 with box 43; then boxes 44-54 and the
// person responsible. Filled from Tax.Pit4.
#include "tax/ui/pit_pages.h"

namespace didur {

class TQRPit4_1 : public TQRPitPage {
 public:
  TQRPit4_1() : TQRPitPage(QStringLiteral("QRPit4_1")) {}
  void QuickRepBeforePrint(PrintPage& page) override;

 protected:
  void Design() override;
};

class TQRPit4_2 : public TQRPitPage {
 public:
  TQRPit4_2() : TQRPitPage(QStringLiteral("QRPit4_2")) {}
  void QuickRepBeforePrint(PrintPage& page) override;

 protected:
  void Design() override;
};

// Both pages as one document, previewed.
void PrintPit4(QWidget* parent);

}  // namespace didur
