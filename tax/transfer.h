#pragma once
// The monthly transfer of payroll cards into the tax cards: for every tax
// card, the person's payroll cards paid in the chosen month of the chosen
// year are summed, the other payments (components flagged so in DEFSKL)
// split off, and the result stored as that month's entry of the card
// (SKKAPO), replacing an earlier entry of the month. The report
// " ZESTAWIENIE Z PRZENIESIENIA DANYCH DO KARTOTEK PODATKOWYCH " lists the
// entries with amounts.
#include <string>
#include <string_view>

#include "data/record_layout.h"
#include "tax/tax_globals.h"

namespace didur {

// Why the window refuses the period, or empty. Both modes refuse a year
// or month that is none (the field's own warning) and a year other than
// the fiscal year, naming it (the files are that year's); mode "01" also a
// year without tax parameters.
std::string CheckTransferPeriod(std::string_view mode, const TransferPeriod& period);

// Runs the transfer of Tax.TransferParams; the report's name for the
// viewer, or empty when there was nothing to transfer or the report could
// not be written (the clerk was told).
std::string TransferToKartPod();

// Builds and stores one card's entry of the month (month without its
// leading zero) in Tax.CurSkladKartPod; false when the person's processing
// ended at an aborted lock before anything was stored.
bool TransferPersonToKartPod(const std::string& index, const std::string& month, const TransferPeriod& period,
                             double rounding_step);

// Whether a payroll card was paid in the month (1..12) of the year
// ("yyyy"): its DataWyplaty "yy-mm-dd" read by the fiscal year's century
// rule. A month that is not one or two digits is no month. The one rule of
// the tax transfer, the ZUS transfer and RSA.
bool PaidInMonth(std::string_view data_wyplaty, std::string_view year, int month);

// The component's definition by its code; false when absent or aborted.
bool ReadDefSkl(std::string_view code, Record& def);

}  // namespace didur
