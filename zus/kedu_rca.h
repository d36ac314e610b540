#pragma once
// The monthly contribution report RCA ("ZUSRCA.KDU"): for every person of
// the index range, from the personnel record and the month's ZUS entry,
// the person blocks DDORCA chosen by the month's amounts, the title codes,
// the reported period and the zero-declaration switch.
#include <string>

namespace didur {

// Writes the file from Zus.ZusDeclParams; its name for the viewer, or
// empty when the export stopped (the previous file stays).
std::string ExportKeduRca();

}  // namespace didur
