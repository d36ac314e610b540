#pragma once
// The printed PIT-40: page 1 (both versions) the identification of payer
// and taxpayer, the year and the office; page 2 the cost code, the income
// by source, the deductions from income and the tax; page 3 the deductions
// from tax, the tax due and the person responsible. Filled from
// Tax.Pit40PrintRec.
#include "tax/ui/pit_pages.h"

namespace didur {

class TQRPit40_1 : public TQRPitPage {
 public:
  TQRPit40_1() : TQRPitPage(QStringLiteral("QRPit40_1")) {}
  void QuickRepBeforePrint(PrintPage& page) override;

 protected:
  void Design() override;
};

class TQRPit40Page2 : public TQRPitPage {
 public:
  TQRPit40Page2(const QString& name, int version) : TQRPitPage(name), version_(version) {}
  void QuickRepBeforePrint(PrintPage& page) override;

 protected:
  void Design() override;

 private:
  int version_;
};

class TQRPit40Page3 : public TQRPitPage {
 public:
  TQRPit40Page3(const QString& name, int version) : TQRPitPage(name), version_(version) {}
  void QuickRepBeforePrint(PrintPage& page) override;

 protected:
  void Design() override;

 private:
  int version_;
};

class TQRPit40_2 : public TQRPit40Page2 {
 public:
  TQRPit40_2() : TQRPit40Page2(QStringLiteral("QRPit40_2"), 15) {}
};
class TQRPit40_3 : public TQRPit40Page3 {
 public:
  TQRPit40_3() : TQRPit40Page3(QStringLiteral("QRPit40_3"), 15) {}
};
class TQRPit40_2w16 : public TQRPit40Page2 {
 public:
  TQRPit40_2w16() : TQRPit40Page2(QStringLiteral("QRPit40_2w16"), 16) {}
};
class TQRPit40_3w16 : public TQRPit40Page3 {
 public:
  TQRPit40_3w16() : TQRPit40Page3(QStringLiteral("QRPit40_3w16"), 16) {}
};

// The three pages of the version, printed in count copies or previewed.
void PrintPit40(bool version15, bool preview, int count, QWidget* parent);

}  // namespace didur
