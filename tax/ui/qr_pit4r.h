#pragma once
// The printed PIT-4R in versions 1 and 2, four pages each: page 1 the payer,
// the year, the office and row 1; pages 2-4 the other rows month by month.
// Version 2 numbers its boxes from row 7 on differently and puts the
// advances of activity performed personally before the agency advances.
#include "tax/ui/pit_pages.h"

namespace didur {

class TQRPit4RPage : public TQRPitPage {
 public:
  TQRPit4RPage(const QString& name, int number, int version)
      : TQRPitPage(name), number_(number), version_(version) {}
  void QuickRepBeforePrint(PrintPage& page) override;

 protected:
  void Design() override;

 private:
  int number_;
  int version_;
};

#define DIDUR_PIT4R_PAGE(Class, Name, Number, Version) \
  class Class : public TQRPit4RPage {                  \
   public:                                             \
    Class() : TQRPit4RPage(QStringLiteral(Name), Number, Version) {} \
  };
DIDUR_PIT4R_PAGE(TQRPit4R_1, "QRPit4R_1", 1, 1)
DIDUR_PIT4R_PAGE(TQRPit4R_2, "QRPit4R_2", 2, 1)
DIDUR_PIT4R_PAGE(TQRPit4R_3, "QRPit4R_3", 3, 1)
DIDUR_PIT4R_PAGE(TQRPit4R_4, "QRPit4R_4", 4, 1)
DIDUR_PIT4R_PAGE(TQRPit4R_1w2, "QRPit4R_1w2", 1, 2)
DIDUR_PIT4R_PAGE(TQRPit4R_2w2, "QRPit4R_2w2", 2, 2)
DIDUR_PIT4R_PAGE(TQRPit4R_3w2, "QRPit4R_3w2", 3, 2)
DIDUR_PIT4R_PAGE(TQRPit4R_4w2, "QRPit4R_4w2", 4, 2)
#undef DIDUR_PIT4R_PAGE

// The four pages of the version as one document, previewed.
void PrintPit4R(bool version1, QWidget* parent);

}  // namespace didur
