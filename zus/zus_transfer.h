#pragma once
// The monthly transfer of payroll into the ZUS cards: for every card, in
// person-index order, the month's entry (SKKZUS) summed from the person's
// payroll cards paid in the month, with the accident contribution, the
// benefits and the leave periods; the card's yearly sums recomputed from
// all its entries and put onto the card as stored when it is written, so
// that what an editor saved meanwhile stays; the run's totals and its text
// report.
//
// The payroll cards carry the contributions the payroll computed; the
// transfer sorts each card of the month into employment ("D"), contract
// of mandate with social insurance ("Z" with a pension or disability
// contribution) or health-only contract ("Z" without), and adds its
// amounts. An amount is present when its 6-byte form exceeds 0.01: a
// stored grosz counts.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/config_records.h"
#include "data/layouts.h"
#include "data/record_layout.h"

namespace didur {

// The ten standard columns of the report: pension base, pension, disability
// of the insured, disability of the payer, sickness base, sickness, the
// insured's total, health base, health, accident.
using ZusColumns = std::array<double, 10>;

struct ZusCodeTotal {
  std::string code;
  ZusColumns columns{};
};

// The benefit totals, in the order of kZusBenefitFields.
inline constexpr std::string_view kZusBenefitFields[] = {
    "KwotaRodz", "KwotaPieleg", "KwotaWych", "KwotaDodRodz", "WychSkZdrow",
    "WychSkEmeryt", "WychSkRent", "KwotaMacierz", "MacierzSkEmeryt", "MacierzSkRent"};

// The state of one transfer, program-wide as the report reads it.
struct ZusTransferRun {
  DaneCfgRec ZusYearParams;   // "STR-" of the transfer year, cleared when there is none
  DaneCfgRec ZusRatesBuffer;  // the last rate set read
  std::string Rok;            // transfer year "yyyy"
  std::string Miesiac;        // transfer month "mm"
  Record Entry{layouts::SkKZus};
  double ComputedHealth = 0;
  double HealthShortfall = 0;
  double ComputedHealthTotal = 0;
  int PrintedPersons = 0;
  bool FpExempt = false;
  std::vector<ZusCodeTotal> EmploymentCodeTotals;
  std::vector<ZusCodeTotal> ContractCodeTotals;
  ZusColumns TotalsEmployment{};
  ZusColumns TotalsEmploymentPs{};
  ZusColumns TotalsContract{};
  double FpBase = 0;
  double FgspBase = 0;
  double HealthContractBase = 0;
  double HealthContractContribution = 0;
  std::array<double, std::size(kZusBenefitFields)> TotalsBenefits{};
  // The persons whose month went under an empty title code, as the report
  // names them after the totals.
  std::vector<std::string> UntitledPersons;

  void reset() { *this = ZusTransferRun{}; }
};

extern ZusTransferRun ZusRun;

// Whether an amount, in its 6-byte form, exceeds bound.
bool Above(double amount, double bound = 0.01);

// The kind-37 record of the year into rec; false, rec unchanged, when the
// year has none.
bool ReadZusYearParams(DaneCfgRec& rec, std::string_view year);

// The person's rate set of the fiscal year: kind "D" the tax card's
// NaliczacZus, "Z" its ZusZlec. False without a tax card, for another
// kind, or without such a set.
bool ReadPersonZusRates(std::string_view index, std::string_view kind, DaneCfgRec& rates);

// Whether the month lies in the card's exemption from the Labour Fund and
// FGŚP contributions.
bool FpExemptIn(const RecordView& card, std::string_view year, std::string_view month);

// Builds and stores the person's entry of the month (ZusRun.Entry) from
// the payroll cards, and, once stored, adds it to the run's totals. False
// when nothing was stored (an abort, or the lock of SKKZUS given up).
bool ComputeZusForPerson(std::string_view index, const RecordView& card);

// The card's yearly sums from all its entries, and the yearly base limit
// flag; false, the card unchanged, when an abort cut the re-sum short.
bool ResumZusOsob(std::string_view index, RecordView& card);

// The whole transfer of the month ("mm") of the year ("yyyy"). Returns the
// report's file name once it is complete, for the viewer; empty when there
// is nothing to show (no cards, a calendar not opened, a lock given up).
std::string TransferToZusOsob(std::string_view year, std::string_view month);

}  // namespace didur
