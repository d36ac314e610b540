#pragma once
// PIT-40: the employer's yearly tax calculation for one employee, summed
// from the person's monthly tax-card entries, computed on the tax scale and
// kept per person in the year's Pit40 table (version 16).
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "data/layouts.h"
#include "data/record_layout.h"

namespace didur {

class YearParams;

// The parameter window's year and check box.
struct Pit40ParamBlock {
  std::string Pit40Year;
  bool EmploymentDatesFlag = false;
};

// The record of the Pit40 table; the windows' working records too.
class Pit40Rec : public Record {
 public:
  Pit40Rec() : Record(layouts::Pit40) {}
};

// Sums the person's monthly tax-card entries of the fiscal year into rec
// (whose amounts the caller has zeroed): rows 1, 5 (contracts above the
// year's threshold, contributions added unless 13.71 % of the income within
// 0.2) and 7, the yearly relief UlgaR and the totals Razem1-4. A person
// without entries leaves rec as it came.
void SumKartPodPit40(std::string_view index, Pit40Rec& rec);
// The sum of a column of section F ("_1", "SZdrow", ...) over the rows.
double SumColumn(const Pit40Rec& rec, const char* column, std::initializer_list<int> rows);

// The yearly tax relief of the year ("yyyy") whose monthly relief is
// monthly. The tax law subtracts a yearly amount of which the monthly relief
// is a twelfth rounded to the grosz, so 12 × monthly falls a few grosze
// short: where monthly is that rounded twelfth, the law's amount; otherwise
// (a year the table does not know, or parameters of the clerk's own)
// 12 × monthly.
double YearlyTaxRelief(std::string_view year, double monthly);

// The tax scale: rates in percent, the two thresholds.
struct Pit40Scale {
  double rate1 = 0, rate2 = 0, rate3 = 0;
  double limit1 = 0, limit2 = 0;
};
// Version 15 keeps 19, 30 and 40 %; version 16 takes the year's rates.
Pit40Scale Pit40ScaleOf(const YearParams& params, bool version15);

// The tax on the base: each rate on its band of the base, less the relief;
// below 0.001 it is 0.
double ScaleTax(double base, const Pit40Scale& scale, double relief);

// Fields of the record that hold the clerk's own figures.
using Pit40Kept = std::set<std::string>;

// The full recomputation, in this order: incomes after costs, totals,
// social deduction, base, tax, health deduction (the deductible part set to
// the total), tax due (not below 0), to pay and overpaid. Version 15 also
// deducts the relief for children. The data windows run its steps one by
// one as the clerk enters and leaves fields. A field in kept is not set,
// here or by a step: it keeps its figure and the steps after it use that.
void RecalcPit40(Pit40Rec& rec, const Pit40Scale& scale, bool version15, const Pit40Kept& kept = {});
// The figures of rec that the full recomputation, run around them, would
// set otherwise: a stored declaration's own figures, typed when it was
// saved. Around them the recomputation leaves rec as it is.
Pit40Kept Pit40OwnFigures(const Pit40Rec& rec, const Pit40Scale& scale, bool version15);
// Row 1 and 5-7: income less costs, not below 0; rows 2-4: the income.
void Pit40AfterCosts(Pit40Rec& rec, int row, const Pit40Kept& kept = {});
// Row 8: the totals of rows 1-7, contributions included.
void Pit40Totals(Pit40Rec& rec, const Pit40Kept& kept = {});
// Section G's social contributions: those of rows 1-7.
void Pit40SocialDeduction(Pit40Rec& rec, const Pit40Kept& kept = {});
// Income after costs less section G, in whole złoty.
void Pit40TaxBase(Pit40Rec& rec, const Pit40Kept& kept = {});
void Pit40ComputedTax(Pit40Rec& rec, const Pit40Scale& scale, const Pit40Kept& kept = {});
// The computed tax with its additions.
void Pit40TaxWithAdditions(Pit40Rec& rec, const Pit40Kept& kept = {});
// Section H.2's health contributions: those of rows 1-7; with deductible,
// the deductible part becomes the whole.
void Pit40HealthDeduction(Pit40Rec& rec, bool deductible, const Pit40Kept& kept = {});
// The tax less section H.2, in whole złoty, never below 0.
void Pit40TaxDue(Pit40Rec& rec, bool version15, const Pit40Kept& kept = {});
// What the advances leave to pay, and what they overpaid, in whole złoty.
void Pit40ToPay(Pit40Rec& rec, const Pit40Kept& kept = {});
void Pit40Overpaid(Pit40Rec& rec, const Pit40Kept& kept = {});

// The current row of the data module's Pit40 table into rec, and rec into
// it (the caller puts the table into Insert or Edit and posts).
void ReadPit40Table(Pit40Rec& rec);
void WritePit40Table(const Pit40Rec& rec);

}  // namespace didur
