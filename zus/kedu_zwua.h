#pragma once
// The deregistration declaration ZWUA ("ZUSZWUA.KDU"): one whole document
// per person of the range who was dismissed on or after the chosen date
// (kind "K", from the ZUS card) or whose insurance title a recorded change
// ended on or after the chosen date (kind "Z", from ZMIANZUS).
#include <string>

namespace didur {

// Writes the file from Zus.ZusDeclParams; its name for the viewer, or
// empty when the export stopped (the previous file stays).
std::string ExportKeduZwua();

// The deregistration date, the day after a "yy-mm-dd" (or "yy/mm/dd")
// date, as eight digits day, month, year; empty when it is not a date.
std::string DeregistrationDate(std::string_view ymd);

}  // namespace didur
