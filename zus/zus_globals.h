#pragma once
// The ZUS side's shared state: the card and the monthly entry a browser
// action works on. The ZUS-card browser clears and fills them from the row
// under the cursor before it opens a window; the windows read them.
#include "data/layouts.h"
#include "data/record_layout.h"

namespace didur {

struct ZusGlobals {
  Record CurZusOsob{layouts::KarZus};
  Record CurSkladZusOsob{layouts::SkKZus};

  void reset() { *this = ZusGlobals{}; }
};

extern ZusGlobals Zus;

}  // namespace didur
