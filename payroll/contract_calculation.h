#pragma once
// The calculation of a civil contract (contract of mandate or for specific
// work): from the agreed gross amount to contributions, costs, tax, health
// contribution, deductions and the amount to pay.
//
// Every rate, threshold and rounding step comes from the configuration
// records: the person's tax card (which rate set, which cost kind, whether
// an own employee), the ZUS rate set of the contracts for the year and the
// year's tax parameters. The calculation works in a contract record of its
// own (ZlecenieCalcRec), so every amount it keeps passes through the stored
// 6-byte form as it does in the file.
#include <string>

#include "data/config_records.h"
#include "data/record_layout.h"

namespace didur {

// Contracts of mandate (ZLECEN) and for specific work (UDZIEL).
enum class ContractKind { Mandate, SpecificWork };

// The five year parameters the calculation reads (the kind-29 record).
struct ContractTaxParams {
  double StPodZlec = 0;     // tax rate, percent
  double StKosztZlec = 0;   // cost rate, percent
  double ProgZlec = 0;      // gross up to which a contract is small
  double StKosztZlec2 = 0;  // cost rate of cost kind "2", percent
  double ZaokrPodZlec = 0;  // rounding step of the tax
};

// The values as ReadYearParams delivers them, or as the kind-29 record
// (layouts::DaneCfgPro) holds them.
ContractTaxParams ContractTaxParamsFrom(const YearParams& params);
ContractTaxParams ContractTaxParamsFrom(const RecordView& year_record);

// What the calculation reads of the contractor's tax card (layouts::KarPod):
// ZusZlec (rate-set code; empty: no contributions), KosztZlec (cost kind)
// and PracownikWlasny ("1" for the employer's own employee).
struct ContractPerson {
  std::string ZusZlec;
  std::string KosztZlec;
  std::string PracownikWlasny;
};
ContractPerson ContractPersonFrom(const RecordView& tax_card);

// The full calculation. calc is a contract record (layouts::Zlecenia or
// layouts::UDzielo) holding the gross in PrzychBrutto and the other
// deductions in KwotaPotrac; the results are written into it. rates is the
// rate set of kind 35 (layouts::DaneCfgZus) named by person.ZusZlec; it is
// not read when ZusZlec is empty.
void ComputeZlecenie(const ContractPerson& person, const RecordView& rates, const ContractTaxParams& params,
                     const RecordView& calc);
// The same for a contract for specific work: its net income is the whole
// gross, small or large, so the contributions do not lower its tax base.
void ComputeUDzielo(const ContractPerson& person, const RecordView& rates, const ContractTaxParams& params,
                    const RecordView& calc);
void ComputeContract(ContractKind kind, const ContractPerson& person, const RecordView& rates,
                     const ContractTaxParams& params, const RecordView& calc);

// The totals alone (the other deductions changed): RazemPotrac, DoWyplaty
// and the amount to pay in words (Windows-1250, upper case, at most 50
// characters) in DoWyplatyStr.
void ComputeZlecenieTotals(const RecordView& calc);

// An amount in words as the contracts hold them: Windows-1250, upper case,
// at most width characters (40 for the remuneration, 50 for the amount to
// pay as stored; the documents print them whole).
std::string ContractAmountWords(double amount, std::size_t width);

}  // namespace didur
