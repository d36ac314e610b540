#pragma once
// The registration declaration ZUA ("ZUSZUA.KDU"): one whole document per
// person of the range who was hired on or after the chosen date (kind
// "K", from the ZUS card) or whose insurance title changed on or after the
// chosen date (kind "Z", from ZMIANZUS).
#include <string>

namespace didur {

// Writes the file from Zus.ZusDeclParams; its name for the viewer, or
// empty when the export stopped (the previous file stays).
std::string ExportKeduZua();

}  // namespace didur
