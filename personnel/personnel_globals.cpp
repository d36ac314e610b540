#include "personnel/personnel_globals.h"

namespace didur {

PersonnelGlobals Personnel;

}  // namespace didur
