// The PIT-40 sums over monthly tax-card entries written straight into
// SKKAPO, and the tax computation as a table of cases.
#include "tests/tax/tax_fixture.h"

#include <cmath>
#include <utility>
#include <vector>

#include "data/amounts.h"
#include "data/config_records.h"
#include "data/date_text.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "isam/real48.h"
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
  // The law's yearly relief of 2006, whose twelfth is the year's 44.17.
  EXPECT_NEAR(r.Real("UlgaR"), 530.08, 1e-9);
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

// The yearly relief the tax scale subtracts: the law's amount of the year
// where the year's monthly relief is its twelfth rounded to the grosz, so
// that 12 × monthly never falls short of it; any other monthly relief, and
// a year the law's table does not hold, give 12 × monthly.
TEST(Pit40Relief, TheLawsYearlyAmountForTheLawsMonthlyRelief) {
  const struct {
    const char* year;
    double monthly, yearly;
  } cases[] = {
      {"2006", 44.17, 530.08},  // 530.08 / 12 = 44.1733
      {"2007", 47.71, 572.54},  // 572.54 / 12 = 47.7117
      {"2008", 48.90, 586.85},  // 586.85 / 12 = 48.9042
      {"2006", 44.18, 530.16},  // the clerk's own
      {"2006", 44.16, 529.92},
      {"2008", 44.17, 530.04},  // 2006's, out of its year
      {"2009", 48.90, 586.80},  // a year the table does not hold
      {"2006", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << " " << c.monthly);
    EXPECT_NEAR(YearlyTaxRelief(c.year, ThroughReal48(c.monthly)), c.yearly, 1e-9);
  }
}

// The relief stored with the sums follows the year's parameters: the
// clerk's own monthly relief of 44.16 gives 12 × 44.16 = 529.92.
TEST_F(Pit40Sums, ReliefOfAYearWithAMonthlyReliefOfItsOwn) {
  Store({{"JAN", "1", 100, 10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  SetMonthlyTaxRelief("2006", 44.16);
  Pit40Rec r;
  SumKartPodPit40("JAN", r);
  EXPECT_NEAR(r.Real("UlgaR"), 529.92, 1e-9);
}

// The tax computation of both versions on the scales of 2006 and 2008
// (19 % up to the first limit, 30 % up to the second, 40 % above; the
// limits 37,024 and 74,048 zł in 2006, 44,490 and 85,528 zł in 2008) and
// the law's yearly reliefs (530.08 zł in 2006, 586.85 zł in 2008).
// Every expected figure is worked out by hand in the comment beside it:
// base = income - costs - social, to the zloty; tax = each rate on its band
// less the relief; due = tax - health (- children in version 15), to the
// zloty, not below 0; then to pay or overpaid against the advances.
TEST(Pit40Recalc, TableOfCases) {
  const Pit40Scale y2006{19, 30, 40, 37024, 74048};
  const Pit40Scale y2008{19, 30, 40, 44490, 85528};
  struct Case {
    const char* what;
    const Pit40Scale& scale;
    bool version15;
    double income, costs, social, health, advances, relief, children;
    double after_costs, base, tax, due, to_pay, overpaid;
  };
  const Case cases[] = {
      // 33,000 - 1,227 - 1,773 = 30,000; 30,000 × 19 % = 5,700.00 - 530.08 =
      // 5,169.92; - 2,300 = 2,869.92, 2,870; - 2,500 advances = 370 to pay.
      {"2006 first band", y2006, true, 33000, 1227, 1773, 2300, 2500, 530.08, 0, 31773, 30000, 5169.92, 2870, 370, 0},
      // 37,024 × 19 % = 7,034.56 - 530.08 = 6,504.48, 6,504; 6,505 advances:
      // 1 overpaid.
      {"2006 at the first limit", y2006, true, 37024, 0, 0, 0, 6505, 530.08, 0, 37024, 37024, 6504.48, 6504, 0, 1},
      // 7,034.56 + 12,976 × 30 % = 3,892.80: 10,927.36 - 530.08 = 10,397.28;
      // - 1,000 = 9,397.28, 9,397; 10,000 advances: 603 overpaid.
      {"2006 second band", y2006, true, 50000, 0, 0, 1000, 10000, 530.08, 0, 50000, 50000, 10397.28, 9397, 0, 603},
      // 7,034.56 + 37,024 × 30 % = 11,107.20: 18,141.76 - 530.08 = 17,611.68.
      {"2006 at the second limit", y2006, true, 74048, 0, 0, 0, 0, 530.08, 0, 74048, 74048, 17611.68, 17612, 17612, 0},
      // 18,141.76 + 25,952 × 40 % = 10,380.80: 28,522.56 - 530.08 = 27,992.48;
      // - 3,000 health - 500 children = 24,492.48, 24,492; - 24,000 = 492.
      {"2006 third band", y2006, true, 100000, 0, 0, 3000, 24000, 530.08, 500, 100000, 100000, 27992.48, 24492, 492, 0},
      // 40,000 × 19 % = 7,600.00 - 586.85 = 7,013.15; - 2,000 = 5,013.15,
      // 5,013 (version 16 deducts no children); 5,100 advances: 87 overpaid.
      {"2008 first band", y2008, false, 40000, 0, 0, 2000, 5100, 586.85, 700, 40000, 40000, 7013.15, 5013, 0, 87},
      // 44,490 × 19 % = 8,453.10 - 586.85 = 7,866.25, 7,866.
      {"2008 at the first limit", y2008, false, 44490, 0, 0, 0, 0, 586.85, 0, 44490, 44490, 7866.25, 7866, 7866, 0},
      // 8,453.10 + 15,510 × 30 % = 4,653.00: 13,106.10 - 586.85 = 12,519.25;
      // - 1,500 = 11,019.25, 11,019, all paid.
      {"2008 second band", y2008, false, 60000, 0, 0, 1500, 11019, 586.85, 0, 60000, 60000, 12519.25, 11019, 0, 0},
      // 8,453.10 + 41,038 × 30 % = 12,311.40: 20,764.50 - 586.85 = 20,177.65.
      {"2008 at the second limit", y2008, false, 85528, 0, 0, 0, 0, 586.85, 0, 85528, 85528, 20177.65, 20178, 20178, 0},
      // 20,764.50 + 34,472 × 40 % = 13,788.80: 34,553.30 - 586.85 = 33,966.45;
      // - 0.95 health = 33,965.50, half a zloty up: 33,966.
      {"2008 third band", y2008, false, 120000, 0, 0, 0.95, 0, 586.85, 0, 120000, 120000, 33966.45, 33966, 33966, 0},
      // 1,000 × 19 % = 190 below the relief: no tax.
      {"relief above the tax", y2006, true, 1000, 0, 0, 0, 0, 530.08, 0, 1000, 1000, 0, 0, 0, 0},
      // 1,000.50 to the zloty 1,001; × 19 % = 190.19, 190.
      {"half a zloty of base", y2006, true, 1000.5, 0, 0, 0, 0, 0, 0, 1000.5, 1001, 190.19, 190, 190, 0},
      // 1,000.49 to the zloty 1,000; × 19 % = 190.00.
      {"just under half", y2006, true, 1000.49, 0, 0, 0, 0, 0, 0, 1000.49, 1000, 190, 190, 190, 0},
      // Costs above the income leave nothing, never a negative income.
      {"costs above income", y2006, true, 100, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      // 20,000 × 19 % = 3,800 - 530.08 = 3,269.92; the children's 50,000
      // leave nothing due; the 800 of advances come back.
      {"deductions above the tax", y2006, true, 20000, 0, 0, 100, 800, 530.08, 50000, 20000, 20000, 3269.92, 0, 0, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pit40Rec r;
    r.SetReal("F1_1", c.income);
    r.SetReal("F1_2", c.costs);
    r.SetReal("F1SSpol", c.social);
    r.SetReal("F1SZdrow", c.health);
    r.SetReal("F1_4", c.advances);
    r.SetReal("UlgaPod", c.relief);
    r.SetReal("H2_UlgaNaDzieci", c.children);
    r.SetReal("H2_SkzdrowOdl", 12345);  // replaced by the total
    RecalcPit40(r, c.scale, c.version15);
    EXPECT_NEAR(r.Real("F1_3"), c.after_costs, 1e-6);
    EXPECT_EQ(r.Real("H1_PodstPod"), c.base);
    EXPECT_NEAR(r.Real("H1_ObliczPodatek"), c.tax, 1e-6);
    EXPECT_NEAR(r.Real("H2_SkzdrowOdl"), c.health, 1e-9);
    EXPECT_EQ(r.Real("H3_PodatekNalezny"), c.due);
    EXPECT_EQ(r.Real("H3_DoZaplaty"), c.to_pay);
    EXPECT_EQ(r.Real("H3_Nadplata"), c.overpaid);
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

// A stored declaration's own figures are those the clerk typed: the
// recomputation around them gives the rest, and a typed figure equal to the
// computed one is none. The person: income 47,400, social 3,600, health
// 3,000, advances 2,400; base 43,800 on the 2006 scale.
TEST(Pit40Recalc, OwnFiguresOfAStoredDeclaration) {
  const Pit40Scale s{19, 30, 40, 37024, 74048};
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, double>> typed;
    Pit40Kept own;
  };
  const Case cases[] = {
      {"nothing typed", {}, {}},
      {"the base", {{"H1_PodstPod", 40000}}, {"H1_PodstPod"}},
      {"the base as computed", {{"H1_PodstPod", 43800}}, {}},
      {"income after costs, the base following", {{"F1_3", 40000}}, {"F1_3"}},
      {"the deductible health", {{"H2_SkzdrowOdl", 1000}}, {"H2_SkzdrowOdl"}},
      {"the base and the tax due", {{"H1_PodstPod", 40000}, {"H3_PodatekNalezny", 5000}},
       {"H1_PodstPod", "H3_PodatekNalezny"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pit40Rec r;
    r.SetReal("F1_1", 47400);
    r.SetReal("F1SSpol", 3600);
    r.SetReal("F1SZdrow", 3000);
    r.SetReal("F1_4", 2400);
    r.SetReal("UlgaPod", 530.08);
    Pit40Kept kept;
    for (const auto& [field, value] : c.typed) {
      r.SetReal(field, value);
      kept.insert(field);
    }
    RecalcPit40(r, s, false, kept);
    const Pit40Rec saved = r;
    EXPECT_EQ(Pit40OwnFigures(r, s, false), c.own);
    RecalcPit40(r, s, false, c.own);
    for (const LayoutField& f : layouts::Pit40.Fields())
      if (f.type == SchemaType::Real) {
        EXPECT_EQ(r.Real(f.name), saved.Real(f.name)) << f.name;
      }
  }
}

}  // namespace
}  // namespace didur::testing
