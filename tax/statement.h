#pragma once
// The statement of tax advances and contributions: month by month what the
// transfer stored in the tax cards' monthly entries (SKKAPO), employment and
// contracts apart, with person blocks "RAZEM" / "RAZEM Z." and the grand
// totals "RAZEM SUMY", for a range of months, for everyone or for the
// current person (Tax.CurKartPod). Written to "x1.txt".
#include <string>

#include "tax/tax_globals.h"

namespace didur {

// Why the months cannot be listed, or empty: each 01..12, the first not
// after the last.
std::string CheckStatementMonths(const StatementParamsRec& params);

// Writes the statement of Tax.StatementParams; the report's name for the
// viewer, or empty when it was stopped (a read failure or an aborted lock:
// nothing half-written is shown).
std::string ListAdvancesAndContributions();

}  // namespace didur
