#include "zus/zus_globals.h"

namespace didur {

ZusGlobals Zus;

}  // namespace didur
