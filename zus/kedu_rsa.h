#pragma once
// The individual report RSA of benefits and insurance breaks
// ("ZUSRSA.KDU"): one block per absence period of each person of the range,
// from the attendance calendar, with the benefit paid for it spread over the
// periods of its code.
#include <string>
#include <string_view>

namespace didur {

// Writes the file from Zus.ZusDeclParams; its name for the viewer, or
// empty when the export stopped (the previous file stays).
std::string ExportKeduRsa();

// Day and month of a "dd.mm.yyyy" date: four characters.
std::string KeduDayMonth(std::string_view date);

// Spreads a benefit of amount paid for days (0: not known) over the
// periods of its calendar code, in their order: each period its share by
// days, at most what is left; the period at which the days reach the
// benefit's takes what is left, the later ones nothing.
void SpreadBenefit(std::string_view code, double amount, double days);

}  // namespace didur
