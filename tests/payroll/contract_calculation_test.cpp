// The contract calculation against hand computations.
#include "payroll/contract_calculation.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace didur
