#pragma once
// The printed information on further terms of employment: one A4 page with
// its fixed texts and value places, filled from what the clerk typed in
// "Informacja do umowy o pracę" and from the employer's record.
#include <map>

#include <QString>

#include "platform/widgets/print/page.h"

namespace didur {

class TQRInforDoUmowy {
 public:
  TQRInforDoUmowy();

  // The page; its value places are the labels named below.
  PrintPage& Page() { return page_; }

  // Sets every value place: those in values take their text, the others are
  // emptied.
  void Fill(PrintPage& page, const std::map<QString, QString>& values) const;

 private:
  PrintPage page_;
};

TQRInforDoUmowy* QRInforDoUmowy();

}  // namespace didur
