#pragma once
// The printed PIT-11 in versions 15 and 16: page 1 the identification of
// payer and taxpayer, the period, the office and the cost code; page 2 the
// amounts and the person responsible. Filled from Tax.Pit11, the person,
// the payer, the office and the parameter window.
#include <vector>

#include "tax/pit11.h"
#include "tax/ui/pit_pages.h"

namespace didur {

class TQRPit11Page1 : public TQRPitPage {
 public:
  TQRPit11Page1(const QString& name, int version) : TQRPitPage(name), version_(version) {}
  void QuickRepBeforePrint(PrintPage& page) override { Fill(page, true); }
  // warn false: the caller has shown the missing data of every person once.
  void Fill(PrintPage& page, bool warn);

 protected:
  void Design() override;

 private:
  int version_;
};

class TQRPit11Page2 : public TQRPitPage {
 public:
  TQRPit11Page2(const QString& name, int version) : TQRPitPage(name), version_(version) {}
  void QuickRepBeforePrint(PrintPage& page) override;

 protected:
  void Design() override;

 private:
  int version_;
};

class TQRPit11_1 : public TQRPit11Page1 {
 public:
  TQRPit11_1() : TQRPit11Page1(QStringLiteral("QRPit11_1"), 15) {}
};
class TQRPit11_2 : public TQRPit11Page2 {
 public:
  TQRPit11_2() : TQRPit11Page2(QStringLiteral("QRPit11_2"), 15) {}
};
class TQRPit11_1w16 : public TQRPit11Page1 {
 public:
  TQRPit11_1w16() : TQRPit11Page1(QStringLiteral("QRPit11_1w16"), 16) {}
};
class TQRPit11_2w16 : public TQRPit11Page2 {
 public:
  TQRPit11_2w16() : TQRPit11Page2(QStringLiteral("QRPit11_2w16"), 16) {}
};

// The pages of the version, page 1 first, previewed or printed in count
// copies; nothing for a count below 1, except that the version-15 preview
// from the data window shows once whatever the count.
void PrintPit11(bool version15, bool preview, int count, QWidget* parent, bool from_data_window);

// The PIT-11s of several persons in one document, each person's two pages
// in turn, previewed once or printed in count copies (nothing for a count
// below 1). The pages warn about nothing: the caller has.
void PrintPit11s(const std::vector<Pit11Made>& pits, bool version15, bool preview, int count, QWidget* parent);

}  // namespace didur
