/*
 * Defines the tax side's shared state and sets the default year suffix before the parameters are
 * parsed, which may replace it.
 */
#include "tax/tax_globals.h"

#include "data/globals.h"

namespace didur {

TaxGlobals Tax;

bool InitTaxUnit(std::string* error) {
  Data.YearSuffix = "06";
  return ParseCommandLine(error);
}

}  // namespace didur
