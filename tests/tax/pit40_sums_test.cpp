// The PIT-40 sums over monthly tax-card entries written straight into
// SKKAPO, and the tax computation as a table of cases.
#include "tests/tax/tax_fixture.h"

#include <cmath>

#include "data/amounts.h"
#include "data/config_records.h"
#include "data/date_text.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "tax/pit40.h"

namespace didur::testing {
namespace {

using Entry = CardEntry;

class Pit40Sums : public TaxTest {
 protected:
  void Store(const std::vector<Entry>& entries) {
    StoreCardEntries(entries);
    ASSERT_TRUE(ReadYearParams(params, CurrentFullYear()));
  }
  YearParams params;
};

// Rows 1, 5 and 7 over the person's months; the contract threshold and the
// 13.71 % check; the relief and the totals.
TEST_F(Pit40Sums, RowsAndTotals) {
  const double t = 200;
  Store({
      {"ANNA", "1", 1000, 111.25, 80, 137.1, 70, 1000, 200, 50, 137.3, 60, 10, 1, 2, 0.5},
      {"ANNA", "2", 2000, 111.25, 160, 274.2, 140, t + 0.001, 1, 1, 1, 1, 20, 2, 4, 1},
      {"ANNA", "3", 1500, 111.25, 120, 205.65, 105, 1000, 100, 40, 137.31, 50, 0, 0, 0, 0},
      {"ANNA", "4", 1200, 111.25, 90, 164.52, 84, t + 0.01, 20, 5, 3, 2, 0, 0, 0, 0},
      // Last in the file.
      {"ZOFIA", "5", 700, 100, 50, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  });
  ASSERT_EQ(params.ContractThreshold(), t);
  Pit40Rec r;
  SumKartPodPit40("anna", r);
  const double zus = 137.1 + 274.2 + 205.65 + 164.52;
  EXPECT_EQ(r.Str("IndeksOsob").substr(0, 4), "anna");
  EXPECT_NEAR(r.Real("F1_1"), 5700 + zus, 1e-6);
  EXPECT_NEAR(r.Real("F1_2"), 445, 1e-6);
  EXPECT_NEAR(r.Real("F1_3"), 5700 + zus - 445, 1e-6);
  EXPECT_NEAR(r.Real("F1_4"), 450, 1e-6);
  EXPECT_NEAR(r.Real("F1SSpol"), zus, 1e-6);
  EXPECT_NEAR(r.Real("F1SZdrow"), 399, 1e-6);
  // January 0.2 above 13.71 %: as it is; March 0.21 above: added; April
  // just above the threshold counts; February 0.001 above does not.
  EXPECT_NEAR(r.Real("F5_1"), 1000 + 1137.31 + t + 0.01 + 3, 1e-6);
  EXPECT_NEAR(r.Real("F5_2"), 320, 1e-6);
  EXPECT_NEAR(r.Real("F5_3"), r.Real("F5_1") - 320, 1e-6);
  EXPECT_NEAR(r.Real("F5_4"), 95, 1e-6);
  EXPECT_NEAR(r.Real("F5SSpol"), 137.3 + 137.31 + 3, 1e-6);
  EXPECT_NEAR(r.Real("F5SZdrow"), 112, 1e-6);
  EXPECT_NEAR(r.Real("F7_1"), 36, 1e-6);
  EXPECT_NEAR(r.Real("F7_4"), 3, 1e-6);
  EXPECT_NEAR(r.Real("UlgaR"), 12 * params.MonthlyTaxRelief(), 1e-6);
  EXPECT_NEAR(r.Real("Razem1"), r.Real("F1_1") + r.Real("F5_1") + r.Real("F7_1"), 1e-6);
  EXPECT_NEAR(r.Real("Razem4"), 450 + 95 + 3, 1e-6);

  Pit40Rec z;
  SumKartPodPit40("ZOFIA", z);
  EXPECT_NEAR(z.Real("F1_1"), 700, 1e-6);
  EXPECT_NEAR(z.Real("Razem3"), 600, 1e-6);
  // Between the two, no entries: nothing set.
  Pit40Rec none;
  SumKartPodPit40("BOGDAN", none);
  EXPECT_EQ(none.Buffer(), Pit40Rec().Buffer());
}

TEST_F(Pit40Sums, AloneInTheFileAndNoEntries) {
  Store({{"JAN", "1", 100, 10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {"JAN", "12", 100, 10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  Pit40Rec r;
  SumKartPodPit40("jan", r);
  EXPECT_EQ(r.Real("F1_1"), 200);
  EXPECT_EQ(r.Real("F1_4"), 10);
}

// The tax computation of both versions, with expected values worked out
// here from the progressive scale.
TEST(Pit40Recalc, TableOfCases) {
  const Pit40Scale v16{18, 32, 40, 40000, 80000};
  const Pit40Scale v15{19, 30, 40, 40000, 80000};
  auto scale_tax = [](const Pit40Scale& s, double base, double relief) {
    double tax = std::min(base, s.limit1) * s.rate1 / 100;
    if (base > s.limit1) tax += (std::min(base, s.limit2) - s.limit1) * s.rate2 / 100;
    if (base > s.limit2) tax += (base - s.limit2) * s.rate3 / 100;
    tax -= relief;
    return tax < 0.001 ? 0.0 : tax;
  };
  struct Case {
    const char* what;
    bool version15;
    double income, costs, social, health, advances, relief, children, other_tax;
    double base;  // after rounding
  };
  const Case cases[] = {
      {"at limit 1", false, 40000, 0, 0, 0, 0, 500, 0, 0, 40000},
      {"below limit 1", false, 39999, 0, 0, 0, 0, 500, 0, 0, 39999},
      {"above limit 1", false, 40001, 0, 0, 0, 0, 500, 0, 0, 40001},
      {"at limit 2", true, 80000, 0, 0, 0, 0, 500, 0, 0, 80000},
      {"above limit 2", true, 80001, 0, 0, 0, 0, 500, 0, 0, 80001},
      {"relief above tax", false, 1000, 0, 0, 0, 0, 5000, 0, 0, 1000},
      {"advances above tax", false, 30000, 1000, 2000, 500, 9000, 600, 0, 0, 27000},
      {"advances equal", false, 10000, 0, 0, 0, 1200, 600, 0, 0, 10000},
      {"advances below", true, 50000, 0, 4000, 1200, 3000, 600, 100, 0, 46000},
      {"deductions above tax", true, 20000, 0, 0, 100, 800, 500, 50000, 0, 20000},
      {"half a zloty", false, 1000.5, 0, 0, 0, 0, 0, 0, 0, 1001},
      {"just under half", false, 1000.49, 0, 0, 0, 0, 0, 0, 0, 1000},
      {"costs above income", false, 100, 300, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pit40Scale& s = c.version15 ? v15 : v16;
    Pit40Rec r;
    r.SetReal("F1_1", c.income);
    r.SetReal("F1_2", c.costs);
    r.SetReal("F1SSpol", c.social);
    r.SetReal("F1SZdrow", c.health);
    r.SetReal("F1_4", c.advances);
    r.SetReal("UlgaPod", c.relief);
    r.SetReal("H2_UlgaNaDzieci", c.children);
    r.SetReal("H2_SkzdrowOdl", 12345);  // replaced by the total
    RecalcPit40(r, s, c.version15);
    EXPECT_NEAR(r.Real("F1_3"), std::max(0.0, c.income - c.costs), 1e-6);
    EXPECT_EQ(r.Real("H1_PodstPod"), c.base);
    const double tax = scale_tax(s, c.base, c.relief);
    EXPECT_NEAR(r.Real("H1_ObliczPodatek"), tax, 1e-6);
    EXPECT_NEAR(r.Real("H2_SkzdrowOdl"), c.health, 1e-9);
    const double due_raw = tax - c.health - (c.version15 ? c.children : 0);
    const double due = std::max(0.0, RoundToStep(true, due_raw, 1));
    EXPECT_EQ(r.Real("H3_PodatekNalezny"), due);
    EXPECT_EQ(r.Real("H3_DoZaplaty"), due > c.advances ? RoundToStep(true, due - c.advances, 1) : 0);
    EXPECT_EQ(r.Real("H3_Nadplata"), c.advances > due ? RoundToStep(true, c.advances - due, 1) : 0);
  }
}

// A deductible health contribution typed below the total counts for the tax
// due until the next full recomputation puts the total back.
TEST(Pit40Recalc, TypedDeductibleHealth) {
  const Pit40Scale s{19, 30, 40, 40000, 80000};
  Pit40Rec r;
  r.SetReal("F1_1", 20000);
  r.SetReal("F1SZdrow", 1000);
  RecalcPit40(r, s, false);
  const double tax = r.Real("H1_Podatek");
  EXPECT_EQ(r.Real("H3_PodatekNalezny"), RoundToStep(true, tax - 1000, 1));
  r.SetReal("H2_SkzdrowOdl", 400);
  Pit40TaxDue(r, false);
  EXPECT_EQ(r.Real("H3_PodatekNalezny"), RoundToStep(true, tax - 400, 1));
  RecalcPit40(r, s, false);
  EXPECT_EQ(r.Real("H2_SkzdrowOdl"), 1000);
  EXPECT_EQ(r.Real("H3_PodatekNalezny"), RoundToStep(true, tax - 1000, 1));
}

}  // namespace
}  // namespace didur::testing
