#pragma once
// The ZUS side's shared state: the card and the monthly entry a browser
// action works on (the ZUS-card browser clears and fills them from the row
// under the cursor before it opens a window), and the parameters of the
// declaration being written.
#include <string>

#include "data/layouts.h"
#include "data/record_layout.h"

namespace didur {

// The parameters of one declaration, filled by its window before the
// export runs. Dates "dd-mm-yyyy" as the date fields give them.
struct ZusDeclParamsRec {
  std::string DataZest;        // 10
  std::string IndeksPocz;      // 14
  std::string IndeksEnd;       // 14
  std::string RodzajUmowy;     // 1: "1" employment, "2" contract of mandate
  std::string NumerZest;       // 2
  std::string ZaMies;          // 2
  int ZaMiesNr = 0;
  std::string ZaRok;           // 4
  std::string KodWyrej;        // 3
  std::string DataZwoln;       // 10
  std::string DataZmianyKodu;  // 10
  bool DeklZerowe = false;
};

struct ZusGlobals {
  Record CurZusOsob{layouts::KarZus};
  Record CurSkladZusOsob{layouts::SkKZus};
  ZusDeclParamsRec ZusDeclParams;

  void reset() { *this = ZusGlobals{}; }
};

extern ZusGlobals Zus;

}  // namespace didur
