#pragma once
// The individual report RZA of health insurance only ("ZUSRZA.KDU"): one
// block per person of the range who is health-insured and paid a health
// contribution under a contract of mandate in the month.
#include <string>

namespace didur {

// Writes the file from Zus.ZusDeclParams; its name for the viewer, or
// empty when the export stopped (the previous file stays).
std::string ExportKeduRza();

}  // namespace didur
