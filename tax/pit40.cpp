/*
 * Builds the yearly PIT-40 of one employee: the monthly entries are summed by kind of income, and
 * the tax, the amount due and the balance against the advances are computed from the sums.
 * SumKartPodPit40 gathers the figures, and the steps in Steps work on the same kind of record,
 * each reading what earlier ones left there, so their order matters. RecalcPit40 runs them in
 * sequence, while the small Pit40 functions run one apiece. Told to note instead of set, the same
 * steps let Pit40OwnFigures find the figures that differ from the computed ones.
 */
#include "tax/pit40.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/amounts.h"
#include "data/config_records.h"
#include "data/data_module.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/row_fields.h"
#include "data/text_utils.h"
#include "isam/real48.h"
#include "tax/pit11.h"

namespace didur {

namespace {

void Add(const RecordView& rec, const std::string& field, double v) { rec.SetReal(field, rec.Real(field) + v); }

std::string F(int row, const char* column) { return "F" + std::to_string(row) + column; }

double Whole(double v) { return RoundToStep(true, v, 1); }

void AddEntry(const Record& e, double threshold, Pit40Rec& rec) {
  const double zus = e.Real("PracSumaZusOs");
  // The contributions are added back to the income here and also kept apart in F1SSpol, because
  // section G deducts them later.
  Add(rec, "F1_1", e.Real("StosPracyB") + zus);
  Add(rec, "F1_2", e.Real("StosPracyK"));
  Add(rec, "F1_4", e.Real("StosPracyZ"));
  Add(rec, "F1SSpol", zus);
  Add(rec, "F1SZdrow", e.Real("SkZdrowOdl"));
  // Set from the running sums, not added, so it is right after each entry.
  rec.SetReal("F1_3", rec.Real("F1_1") - rec.Real("F1_2"));

  Add(rec, "F7_1", e.Real("InneB") + e.Real("InneSk"));
  Add(rec, "F7SSpol", e.Real("InneSk"));
  Add(rec, "F7SZdrow", e.Real("InneZdrow"));
  Add(rec, "F7_4", e.Real("InneZ"));
  rec.SetReal("F7_3", rec.Real("F7_1") - rec.Real("F7_2"));

  const double contract = e.Real("UmZlecB");
  // The threshold is tested month by month: with a threshold of 200, a contract of exactly 200 is
  // left out and one of 201 goes in whole.
  if (contract - threshold > 0.001) {
    const double zus_contract = e.Real("PracSumaZusOsZ");
    Add(rec, "F5_1", ContractIncome(contract, zus_contract, 13.71));
    Add(rec, "F5_2", e.Real("UmZlecK"));
    Add(rec, "F5_4", e.Real("UmZlecZ"));
    Add(rec, "F5SSpol", zus_contract);
    Add(rec, "F5SZdrow", e.Real("SkZdrowOdlZ"));
    rec.SetReal("F5_3", rec.Real("F5_1") - rec.Real("F5_2"));
  }
}


}  // namespace

double SumColumn(const Pit40Rec& rec, const char* column, std::initializer_list<int> rows) {
  double s = 0;
  for (int r : rows) s += rec.Real(F(r, column));
  return s;
}

void SumKartPodPit40(std::string_view index, Pit40Rec& rec) {
  YearParams params;
  ReadYearParams(params, CurrentFullYear());
  FileblockHandle& handle = Files.SkladKartPodHandle;
  // The person's part of the key: six characters of the index in upper case, fitted to the 14 that
  // every later comparison uses.
  const std::string person = FitStr(UpperPl(index.substr(0, 6)), 14);
  IsamKeyStr key = person;
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] { FindKeyAtOrAfter(handle, 1, recno, key); })) return;
  // The search may stop at the next person's key, so the key found has to be compared before
  // anything is read.
  if (!Engine.EngineOk || key.substr(0, 14) != person) return;
  Record entry(layouts::SkKaPo);
  if (!CallWithLockQuestions([&] { ReadDataRecord(handle, recno, entry.Span(), Data.ReadNoLock); })) return;
  if (!Engine.EngineOk) return;
  // First write to rec. All the early returns lie above, which is why a person without entries
  // leaves it unchanged.
  rec.SetStr("IndeksOsob", index);
  rec.SetReal("UlgaR", YearlyTaxRelief(CurrentFullYear(), params.MonthlyTaxRelief()));
  for (;;) {
    AddEntry(entry, params.ContractThreshold(), rec);
    // The entry in hand is added before the next one is read, and the walk ends at the first key
    // of another person.
    if (!ReadNextRecord(handle, entry, 1, recno, key) || !Engine.EngineOk || key.substr(0, 14) != person) break;
  }
  rec.SetReal("Razem1", SumColumn(rec, "_1", {1, 2, 3, 4, 5, 6, 7}));
  // Rows 2 to 4 have no costs column.
  rec.SetReal("Razem2", SumColumn(rec, "_2", {1, 5, 6, 7}));
  rec.SetReal("Razem3", SumColumn(rec, "_3", {1, 2, 3, 4, 5, 6, 7}));
  rec.SetReal("Razem4", SumColumn(rec, "_4", {1, 2, 3, 4, 5, 6, 7}));
}

double YearlyTaxRelief(std::string_view year, double monthly) {
  // The yearly amounts of the tax scale of each year.
  struct LawRelief {
    const char* year;
    double amount;
  };
  static constexpr LawRelief kLaw[] = {{"2006", 530.08}, {"2007", 572.54}, {"2008", 586.85}};
  for (const LawRelief& law : kLaw)
    // Both amounts are 6-byte reals: equal is within far less than a grosz.
    if (year == law.year && std::abs(monthly - RoundToStep(true, law.amount / 12, 0.01)) < 1e-6) return law.amount;
  return 12 * monthly;
}

Pit40Scale Pit40ScaleOf(const YearParams& params, bool version15) {
  Pit40Scale s;
  // The thresholds come from the year's parameters in both versions; only the rates differ.
  s.limit1 = params.TaxScaleLimit1();
  s.limit2 = params.TaxScaleLimit2();
  if (version15) {
    s.rate1 = 19;
    s.rate2 = 30;
    s.rate3 = 40;
  } else {
    s.rate1 = params.TaxScaleRate1();
    s.rate2 = params.TaxScaleRate2();
    s.rate3 = params.TaxScaleRate3();
  }
  return s;
}

double ScaleTax(double base, const Pit40Scale& s, double relief) {
  const double band1 = std::min(base, s.limit1);
  // The inner maximum keeps the bounds of clamp in order, as it requires. If limit2 lies below
  // limit1, this band is empty and the third starts at limit1.
  const double band2 = std::clamp(base, s.limit1, std::max(s.limit1, s.limit2)) - s.limit1;
  const double band3 = std::max(0.0, base - std::max(s.limit1, s.limit2));
  // With limits 1000 and 2000, rates 19, 30 and 40 and relief 100, a base of 2500 gives 190 + 300
  // + 200 - 100 = 590. A negative base gives 0.
  const double tax = std::max(0.0, band1) * s.rate1 / 100 + band2 * s.rate2 / 100 + band3 * s.rate3 / 100 - relief;
  return tax < 0.001 ? 0 : tax;
}

namespace {

// The record a step computes into: every field but those kept. With own,
// nothing is set: a field whose figure the step would change is noted
// there and keeps its figure.
struct Steps {
  // Held by reference: the steps write straight into the caller's record, which must outlive this
  // object, as must the kept set.
  Pit40Rec& rec;
  const Pit40Kept& kept;
  Pit40Kept* own = nullptr;

  double Real(const std::string& field) const { return rec.Real(field); }
  void Set(const std::string& field, double v) const {
    // Kept fields come first, so they are neither set nor noted.
    if (kept.count(field) != 0) return;
    if (!own)
      rec.SetReal(field, v);
    else if (std::abs(rec.Real(field) - v) >= 0.005)
      own->insert(field);
  }
  double Sum(const char* column, std::initializer_list<int> rows) const { return SumColumn(rec, column, rows); }

  void AfterCosts(int row) const {
    if (row >= 2 && row <= 4)
      Set(F(row, "_3"), Real(F(row, "_1")));
    else
      Set(F(row, "_3"), std::max(0.0, Real(F(row, "_1")) - Real(F(row, "_2"))));
  }
  void Totals() const {
    const auto all = {1, 2, 3, 4, 5, 6, 7};
    Set("Razem1", Sum("_1", all));
    Set("Razem2", Sum("_2", {1, 5, 6, 7}));
    Set("Razem3", Sum("_3", all));
    Set("Razem4", Sum("_4", all));
    Set("RazemSpol", Sum("SSpol", all));
    Set("RazemZdrow", Sum("SZdrow", all));
  }
  void SocialDeduction() const { Set("G_SkSpol", Sum("SSpol", {1, 2, 3, 4, 5, 6, 7})); }
  void TaxBase() const {
    // The base is not held at zero here; ScaleTax is what turns a negative base into no tax.
    Set("H1_PodstPod",
        Whole(Real("Razem3") - Real("G_SkSpol") - Real("G_SwiadPobrane") - Real("G_InneOdlOdDoch")));
  }
  void ComputedTax(const Pit40Scale& scale) const {
    // No step sets UlgaPod, so the relief must be in the record before this one runs.
    Set("H1_ObliczPodatek", ScaleTax(Real("H1_PodstPod"), scale, Real("UlgaPod")));
  }
  void TaxWithAdditions() const { Set("H1_Podatek", Real("H1_ObliczPodatek") + Real("H1_DoliczPodatek")); }
  void HealthDeduction(bool deductible) const {
    Set("H2_Skzdrow", Sum("SZdrow", {1, 2, 3, 4, 5, 6, 7}));
    // Otherwise the deductible part stays as it stands, and TaxDue subtracts that figure.
    if (deductible) Set("H2_SkzdrowOdl", Real("H2_Skzdrow"));
  }
  void TaxDue(bool version15) const {
    double due = Real("H1_Podatek") - Real("H2_SkzdrowOdl") - Real("H2_InneodlOdPod");
    if (version15) due -= Real("H2_UlgaNaDzieci");
    // Deductions beyond the tax leave nothing due, never a negative tax.
    Set("H3_PodatekNalezny", std::max(0.0, Whole(due)));
  }
  void ToPay() const {
    // ToPay and Overpaid take the same difference in opposite directions, so at most one comes out
    // above zero: tax 500 against advances 480 gives 20 to pay and 0 overpaid.
    const double to_pay = Real("H3_PodatekNalezny") - Real("Razem4");
    Set("H3_DoZaplaty", to_pay < 0.001 ? 0 : Whole(to_pay));
  }
  void Overpaid() const {
    const double overpaid = Real("Razem4") - Real("H3_PodatekNalezny");
    Set("H3_Nadplata", overpaid < 0.001 ? 0 : Whole(overpaid));
  }
};

void RunRecalc(const Steps& steps, const Pit40Scale& scale, bool version15) {
  // Each step feeds the next: incomes after costs go into the totals, these into the base, the
  // base into the tax, and the tax due into the final balance.
  for (int row = 1; row <= 7; ++row) steps.AfterCosts(row);
  steps.Totals();
  steps.SocialDeduction();
  steps.TaxBase();
  steps.ComputedTax(scale);
  steps.TaxWithAdditions();
  steps.HealthDeduction(true);
  steps.TaxDue(version15);
  steps.ToPay();
  steps.Overpaid();
  steps.AfterCosts(5);
}

}  // namespace

// These functions run one step on the figures as they stand, and nothing further down follows by
// itself: after Pit40TaxBase the old tax remains until Pit40ComputedTax is run.
void Pit40AfterCosts(Pit40Rec& rec, int row, const Pit40Kept& kept) { Steps{rec, kept}.AfterCosts(row); }
void Pit40Totals(Pit40Rec& rec, const Pit40Kept& kept) { Steps{rec, kept}.Totals(); }
void Pit40SocialDeduction(Pit40Rec& rec, const Pit40Kept& kept) { Steps{rec, kept}.SocialDeduction(); }
void Pit40TaxBase(Pit40Rec& rec, const Pit40Kept& kept) { Steps{rec, kept}.TaxBase(); }
void Pit40ComputedTax(Pit40Rec& rec, const Pit40Scale& scale, const Pit40Kept& kept) {
  Steps{rec, kept}.ComputedTax(scale);
}
void Pit40TaxWithAdditions(Pit40Rec& rec, const Pit40Kept& kept) { Steps{rec, kept}.TaxWithAdditions(); }
void Pit40HealthDeduction(Pit40Rec& rec, bool deductible, const Pit40Kept& kept) {
  Steps{rec, kept}.HealthDeduction(deductible);
}
void Pit40TaxDue(Pit40Rec& rec, bool version15, const Pit40Kept& kept) { Steps{rec, kept}.TaxDue(version15); }
void Pit40ToPay(Pit40Rec& rec, const Pit40Kept& kept) { Steps{rec, kept}.ToPay(); }
void Pit40Overpaid(Pit40Rec& rec, const Pit40Kept& kept) { Steps{rec, kept}.Overpaid(); }

// With H3_PodatekNalezny kept at 500 and advances of 480, the result is 20 to pay, whatever tax
// the scale gives.
void RecalcPit40(Pit40Rec& rec, const Pit40Scale& scale, bool version15, const Pit40Kept& kept) {
  RunRecalc(Steps{rec, kept}, scale, version15);
}

Pit40Kept Pit40OwnFigures(const Pit40Rec& rec, const Pit40Scale& scale, bool version15) {
  // The steps read the figures as they stand, so a figure after an own one
  // counts as computed when it follows from it.
  Pit40Rec copy = rec;
  // Empty, so that no figure escapes the comparison.
  const Pit40Kept nothing;
  Pit40Kept own;
  RunRecalc(Steps{copy, nothing, &own}, scale, version15);
  return own;
}

void ReadPit40Table(Pit40Rec& rec) { ReadRowFields(DMDidur1->KoPit40, rec); }

void WritePit40Table(const Pit40Rec& rec) { WriteRowFields(rec, DMDidur1->KoPit40); }

}  // namespace didur
