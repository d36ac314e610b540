// The contract calculation against hand computations.
#include "payroll/contract_calculation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "data/amounts.h"
#include "data/layouts.h"
#include "data/text_utils.h"

namespace didur {
namespace {

// Amounts pass through the stored 6-byte form: equal to well within a grosz.
constexpr double kGrosz = 0.001;

// The 2008 rate set of contracts (no sickness insurance) and the year's
// tax parameters.
Record ContractRates() {
  Record rates(layouts::DaneCfgZus);
  rates.SetReal("StEmerytOs", 9.76);
  rates.SetReal("StEmerytP", 9.76);
  rates.SetReal("StRentOs", 1.50);
  rates.SetReal("StRentP", 4.50);
  rates.SetReal("StChorobOs", 0);
  rates.SetReal("StWypadP", 1.80);
  rates.SetReal("UbZdrow", 7.75);
  rates.SetReal("UbZdrow03", 9.00);
  return rates;
}

ContractTaxParams Params2008() { return ContractTaxParams{19, 20, 200, 50, 1.0}; }

struct Case {
  const char* what;
  ContractPerson person;
  double gross;
  double cost_rate2;  // StKosztZlec2
  double zus, costs, net, base, tax, health_deducted, health_paid, to_pay;
};

// Large contract of 1,000.00 zł insured: contributions 97.60 + 15.00 =
// 112.60; costs 20% of 887.40 = 177.48; base round(709.92) = 710; tax
// 134.90, health 68.77 (7.75%) and 79.87 (9%); tax round(134.90 - 68.77) =
// 66; to pay 1,000 - 112.60 - 66 - 79.87 = 741.53.
// Cost kind "0": base 887, tax round(168.53 - 68.77) = 100, to pay 707.53.
// Cost kind "2" at 60%: costs 532.44, base 355, tax 67.45 does not exceed
// the health 68.77: tax 0, health deducted 67.45, to pay 807.53.
// Small contracts (at most 200.00 zł, or above by at most 0.001): no costs
// and no health deduction; 200.00 uninsured: tax 38, to pay 162.00; the
// net income is rounded to the grosz, the gross is not.
// An own employee's small contract of 150.00: contributions 14.64 + 2.25;
// costs 20% of 133.11 = 26.622 but net the whole gross; base 123, tax 23,
// health 10.32 / 11.98; to pay 150 - 16.89 - 23 - 11.98 = 98.13.
const Case kCases[] = {
    {"large, standard costs", {"2", "1", ""}, 1000.00, 50, 112.60, 177.48, 887.40, 710, 66, 68.77, 79.87, 741.53},
    {"large, no costs", {"2", "0", ""}, 1000.00, 50, 112.60, 0, 887.40, 887, 100, 68.77, 79.87, 707.53},
    {"tax not above health", {"2", "2", ""}, 1000.00, 60, 112.60, 532.44, 887.40, 355, 0, 67.45, 79.87, 807.53},
    {"small, uninsured", {"", "1", ""}, 200.00, 50, 0, 0, 200.00, 200, 38, 0, 0, 162.00},
    {"small by the margin", {"", "", ""}, 200.001, 50, 0, 0, 200.00, 200, 38, 0, 0, 162.001},
    {"small, own employee", {"2", "", "1"}, 150.00, 50, 16.89, 26.622, 150.00, 123, 23, 10.32, 11.98, 98.13},
};

TEST(ContractCalculationTest, HandComputedContracts) {
  const Record rates = ContractRates();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ContractTaxParams params = Params2008();
    params.StKosztZlec2 = c.cost_rate2;
    Record calc(layouts::Zlecenia);
    calc.SetReal("PrzychBrutto", c.gross);
    ComputeZlecenie(c.person, rates, params, calc);
    EXPECT_NEAR(calc.Real("SkladkaZus"), c.zus, kGrosz);
    EXPECT_NEAR(calc.Real("PrzychKoszt"), c.costs, kGrosz);
    EXPECT_NEAR(calc.Real("PrzychNetto"), c.net, kGrosz);
    EXPECT_NEAR(calc.Real("PodstawaZlec"), c.base, kGrosz);
    EXPECT_NEAR(calc.Real("POdatek"), c.tax, kGrosz);
    EXPECT_NEAR(calc.Real("Zdrowos"), c.health_deducted, kGrosz);
    EXPECT_NEAR(calc.Real("ZdrowOs03"), c.health_paid, kGrosz);
    EXPECT_NEAR(calc.Real("DoWyplaty"), c.to_pay, kGrosz);
  }
}

TEST(ContractCalculationTest, PayerContributionsAndWords) {
  Record calc(layouts::Zlecenia);
  calc.SetReal("PrzychBrutto", 1000.004);
  ComputeZlecenie({"2", "1", ""}, ContractRates(), Params2008(), calc);
  EXPECT_NEAR(calc.Real("PrzychBrutto"), 1000.00, kGrosz);  // rounded when insured
  EXPECT_NEAR(calc.Real("EmerytZak"), 97.60, kGrosz);
  EXPECT_NEAR(calc.Real("RentZak"), 45.00, kGrosz);
  EXPECT_NEAR(calc.Real("WypadZak"), 18.00, kGrosz);
  EXPECT_NEAR(calc.Real("ChorobOs"), 0, kGrosz);
  const std::string words = calc.Str("DoWyplatyStr");
  EXPECT_LE(words.size(), 50u);
  EXPECT_EQ(words.rfind("SIEDEMSET", 0), 0u) << words;
}

// Other deductions enter through the totals step alone.
TEST(ContractCalculationTest, TotalsWithOtherDeductions) {
  Record calc(layouts::Zlecenia);
  calc.SetReal("PrzychBrutto", 1000.00);
  ComputeZlecenie({"2", "1", ""}, ContractRates(), Params2008(), calc);
  calc.SetReal("KwotaPotrac", 50.00);
  ComputeZlecenieTotals(calc);
  EXPECT_NEAR(calc.Real("RazemPotrac"), 112.60 + 66 + 79.87 + 50, kGrosz);
  EXPECT_NEAR(calc.Real("DoWyplaty"), 691.53, kGrosz);
}

// The parameters come from their records: the kind-29 values and the tax
// card's three flags.
TEST(ContractCalculationTest, ParametersFromTheirRecords) {
  Record year(layouts::DaneCfgPro);
  year.SetReal("StPodZlec", 19);
  year.SetReal("StKosztZlec", 20);
  year.SetReal("ProgZlec", 200);
  year.SetReal("StKosztZlec2", 50);
  year.SetReal("ZaokrPodZlec", 1);
  const ContractTaxParams p = ContractTaxParamsFrom(year);
  EXPECT_NEAR(p.StKosztZlec2, 50, kGrosz);
  EXPECT_NEAR(p.ProgZlec, 200, kGrosz);
  Record card(layouts::KarPod);
  card.SetStr("ZusZlec", " ");
  card.SetStr("KosztZlec", "2");
  card.SetStr("PracownikWlasny", "1");
  const ContractPerson person = ContractPersonFrom(card);
  EXPECT_EQ(person.ZusZlec, " ");  // a blank code is a code
  EXPECT_EQ(person.KosztZlec, "2");
  EXPECT_EQ(person.PracownikWlasny, "1");
}

// The steps worked out exactly, in whole hundred-millionths of a złoty, so
// a product that falls on half a grosz or half a złoty rounds as the steps
// say, whatever the floating point makes of it.
namespace exact {

using Amount = std::int64_t;
constexpr Amount kGr = 1'000'000;   // a grosz
constexpr Amount kZl = 100'000'000; // a złoty

Amount Round(Amount x, Amount step) { return x >= 0 ? (x + step / 2) / step * step : -((-x + step / 2) / step * step); }
// amount × rate / 100, the rate in hundredths of a percent.
Amount Percent(Amount amount, int rate) { return amount * rate / 10'000; }

struct Rates {
  int emeryt_os = 976, emeryt_p = 976, rent_os = 650, rent_p = 650, choroba_os = 245, wypad_p = 193;
  int zdrow = 775, zdrow03 = 900;
};
struct Params {
  int pod = 1900, koszt = 2000, koszt2 = 5000;
  Amount prog = 200 * kZl, zaokr = kZl;
};
struct Result {
  Amount brutto = 0, emeryt_os = 0, rent_os = 0, choroba_os = 0, zus = 0, emeryt_p = 0, rent_p = 0, wypad_p = 0;
  Amount koszt = 0, netto = 0, podstawa = 0, podatek = 0, zdrowos = 0, zdrowos03 = 0, razem = 0, do_wyplaty = 0;
};

Result Compute(bool mandate, const ContractPerson& person, Amount gross, const Rates& r, const Params& p) {
  Result o;
  const bool insured = !person.ZusZlec.empty();
  if (insured) {
    gross = Round(gross, kGr);
    o.emeryt_os = Round(Percent(gross, r.emeryt_os), kGr);
    o.rent_os = Round(Percent(gross, r.rent_os), kGr);
    o.choroba_os = Round(Percent(gross, r.choroba_os), kGr);
    o.zus = o.emeryt_os + o.rent_os + o.choroba_os;
    o.emeryt_p = Round(Percent(gross, r.emeryt_p), kGr);
    o.rent_p = Round(Percent(gross, r.rent_p), kGr);
    o.wypad_p = Round(Percent(gross, r.wypad_p), kGr);
  }
  o.brutto = gross;
  const bool large = gross - p.prog > kZl / 1000;
  if (large || person.PracownikWlasny == "1") {
    if (person.KosztZlec == "2") o.koszt = Percent(gross - o.zus, p.koszt2);
    else if (person.KosztZlec != "0") o.koszt = Percent(gross - o.zus, p.koszt);
  }
  const Amount net = large && mandate ? gross - o.zus : gross;
  o.podstawa = Round(net - o.koszt, kZl);
  Amount tax = Percent(o.podstawa, p.pod);
  o.netto = Round(net, kGr);
  if (insured) {
    o.zdrowos = Round(Percent(gross - o.zus, r.zdrow), kGr);
    o.zdrowos03 = Round(Percent(gross - o.zus, r.zdrow03), kGr);
  }
  if (!large) {
    o.podatek = Round(tax, p.zaokr);
  } else if (tax > o.zdrowos) {
    o.podatek = Round(tax - o.zdrowos, p.zaokr);
  } else {
    o.zdrowos = tax;
  }
  o.razem = o.zus + o.podatek + o.zdrowos03;
  o.do_wyplaty = gross - o.razem;
  return o;
}

}  // namespace exact

struct KindCase {
  const char* what;
  bool mandate;
  ContractPerson person;
  exact::Amount gross;  // in hundred-millionths of a złoty
  int koszt2 = 5000;    // StKosztZlec2, hundredths of a percent
};

constexpr exact::Amount Zl(double zl) { return static_cast<exact::Amount>(zl * 1000 + 0.5) * 100'000; }

// A 2006 rate set with sickness insurance. 1230.00 zł puts the sickness
// contribution (2.45%) on half a grosz; 150.00 zł uninsured a tax of 28.50,
// 150.50 a base of 150.50; at 80% costs the tax of a specific work falls on
// 3.50 after the health deduction, and that of a mandate below it.
const KindCase kKindCases[] = {
    {"mandate, large, standard costs", true, {"1", "1", ""}, Zl(1230.00)},
    {"specific work, large, standard costs", false, {"1", "1", ""}, Zl(1230.00)},
    {"mandate, large, no costs", true, {"1", "0", ""}, Zl(1000.00)},
    {"specific work, large, no costs", false, {"1", "0", ""}, Zl(1000.00)},
    {"mandate, cost kind 2", true, {"1", "2", ""}, Zl(1000.00)},
    {"mandate, empty cost kind", true, {"1", "", ""}, Zl(1000.00)},
    {"mandate, other cost kind", true, {"1", "7", ""}, Zl(1000.00)},
    {"mandate, tax not above health", true, {"1", "2", ""}, Zl(1000.00), 8000},
    {"specific work, tax after health on half a zloty", false, {"1", "2", ""}, Zl(1000.00), 8000},
    {"mandate at the threshold", true, {"1", "1", ""}, Zl(200.00)},
    {"specific work at the threshold", false, {"1", "1", ""}, Zl(200.00)},
    {"mandate at the threshold, own employee", true, {"1", "1", "1"}, Zl(200.00)},
    {"specific work at the threshold, own employee", false, {"1", "2", "1"}, Zl(200.00)},
    {"uninsured, 0.001 above the threshold", true, {"", "1", ""}, Zl(200.001)},
    {"uninsured, 0.01 above the threshold", true, {"", "1", ""}, Zl(200.01)},
    {"uninsured specific work, 0.01 above", false, {"", "1", ""}, Zl(200.01)},
    {"insured, 0.01 above the threshold", true, {"1", "1", ""}, Zl(200.01)},
    {"uninsured, tax on half a zloty", true, {"", "1", ""}, Zl(150.00)},
    {"uninsured, base on half a zloty", false, {"", "1", ""}, Zl(150.50)},
};

TEST(ContractCalculationTest, BothKindsAgainstTheStepsWorkedOutExactly) {
  Record rates(layouts::DaneCfgZus);
  const exact::Rates r;
  for (auto [field, rate] : {std::pair{"StEmerytOs", r.emeryt_os}, {"StEmerytP", r.emeryt_p}, {"StRentOs", r.rent_os},
                             {"StRentP", r.rent_p}, {"StChorobOs", r.choroba_os}, {"StWypadP", r.wypad_p},
                             {"UbZdrow", r.zdrow}, {"UbZdrow03", r.zdrow03}})
    rates.SetReal(field, rate / 100.0);
  for (const KindCase& c : kKindCases) {
    SCOPED_TRACE(c.what);
    exact::Params p;
    p.koszt2 = c.koszt2;
    const exact::Result e = exact::Compute(c.mandate, c.person, c.gross, r, p);
    const ContractTaxParams params{p.pod / 100.0, p.koszt / 100.0, 200, p.koszt2 / 100.0, 1.0};
    Record calc(c.mandate ? layouts::Zlecenia : layouts::UDzielo);
    calc.SetReal("PrzychBrutto", static_cast<double>(c.gross) / exact::kZl);
    (c.mandate ? ComputeZlecenie : ComputeUDzielo)(c.person, rates, params, calc);
    const std::pair<const char*, exact::Amount> fields[] = {
        {"PrzychBrutto", e.brutto}, {"EmerytOs", e.emeryt_os}, {"RentOs", e.rent_os}, {"ChorobOs", e.choroba_os},
        {"SkladkaZus", e.zus},      {"EmerytZak", e.emeryt_p}, {"RentZak", e.rent_p}, {"WypadZak", e.wypad_p},
        {"PrzychKoszt", e.koszt},   {"PrzychNetto", e.netto},  {"PodstawaZlec", e.podstawa},
        {"POdatek", e.podatek},     {"Zdrowos", e.zdrowos},    {"ZdrowOs03", e.zdrowos03},
        {"RazemPotrac", e.razem},   {"DoWyplaty", e.do_wyplaty}, {"KwotaPotrac", 0}};
    for (const auto& [field, expected] : fields)
      EXPECT_NEAR(calc.Real(field), static_cast<double>(expected) / exact::kZl, 0.0001) << field;
    EXPECT_EQ(calc.Str("DoWyplatyStr"), ContractAmountWords(calc.Real("DoWyplaty"), 50));
  }
}

// The words of the contracts: cut to the width asked, in the clerk's
// letters; the grosze of ,995 and above carry into the złote.
TEST(ContractCalculationTest, AmountWordsAreCutToTheirWidth) {
  const std::string full = ContractAmountWords(7777.77, 160);
  EXPECT_GT(full.size(), 50u);
  EXPECT_EQ(ContractAmountWords(7777.77, 50), full.substr(0, 50));
  EXPECT_NE(full.find("77/100"), std::string::npos) << full;
  EXPECT_EQ(MazoviaToWin1250(UpperPl(AmountInWords(12.0))), ContractAmountWords(11.995, 160));
}

}  // namespace
}  // namespace didur
