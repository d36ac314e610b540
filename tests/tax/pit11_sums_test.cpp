// The PIT-11 sums over monthly tax-card entries written straight into
// SKKAPO: rows 1, 6 and 12, the contract threshold, the contribution check,
// the months summed and the walk along one person's entries.
#include "tests/tax/tax_fixture.h"

#include <cmath>

#include "data/config_records.h"
#include "data/date_text.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "tax/pit11.h"

namespace didur::testing {
namespace {

using Entry = CardEntry;

class Pit11Sums : public TaxTest {
 protected:
  static void Store(const std::vector<Entry>& entries) { StoreCardEntries(entries); }

  static Pit11Rec Sum(const char* index, const char* from, const char* to) {
    Pit11Rec rec;
    rec.SetReal("E81", 7);  // not part of the sums
    SumKartPodPit11(index, from, to, rec);
    EXPECT_EQ(rec.Real("E81"), 7);
    return rec;
  }
};

// The year's contract threshold the sums compare with.
double Threshold() {
  YearParams p;
  EXPECT_TRUE(ReadYearParams(p, CurrentFullYear()));
  return p.ContractThreshold();
}

// Rows 1 and 12 from every entry of the months; row 6 only from a contract
// more than 0.001 above the threshold, its contributions added unless they
// are 18.71 % of it within 0.2.
TEST_F(Pit11Sums, RowsOneSixAndTwelve) {
  const double t = 200;
  Store({
      {"ANNA", "1", 1000, 111.25, 80, 137.1, 70, 1000, 200, 50, 187.3, 60, 10, 1, 2, 0.5},
      {"ANNA", "2", 2000, 111.25, 160, 274.2, 140, t + 0.001, 1, 1, 1, 1, 20, 2, 4, 1},
      {"ANNA", "03", 1500, 111.25, 120, 205.65, 105, 1000, 100, 40, 187.31, 50, 0, 0, 0, 0},
      {"ANNA", "4", 1200, 111.25, 90, 164.52, 84, 1000, 100, 30, 186.95, 40, 0, 0, 0, 0},
      {"ANNA", "5", 900, 111.25, 70, 0, 60, t + 0.01, 20, 5, 3, 2, 0, 0, 0, 0},
      // Outside the period.
      {"ANNA", "12", 5000, 111.25, 400, 685.5, 350, 9000, 100, 900, 5, 5, 99, 9, 9, 9},
  });
  ASSERT_EQ(Threshold(), t);
  const Pit11Rec r = Sum("anna", "1", "11");
  const double zus = 137.1 + 274.2 + 205.65 + 164.52;
  EXPECT_EQ(r.Str("IndeksOsob"), "anna");
  EXPECT_NEAR(r.Real("E36"), 1000 + 2000 + 1500 + 1200 + 900 + zus, 1e-6);
  EXPECT_NEAR(r.Real("E37"), 5 * 111.25, 1e-6);
  EXPECT_NEAR(r.Real("N1_1"), zus, 1e-6);
  EXPECT_NEAR(r.Real("E38"), r.Real("E36") - r.Real("E37"), 1e-6);
  EXPECT_NEAR(r.Real("N3_1"), 70 + 140 + 105 + 84 + 60, 1e-6);
  EXPECT_NEAR(r.Real("E39"), 80 + 160 + 120 + 90 + 70, 1e-6);
  // January 0.2 above the check, April 0.15 below: taken as they are; March
  // 0.21 above: contributions added; May just above the threshold counts;
  // February exactly 0.001 above it does not.
  EXPECT_NEAR(r.Real("E54"), 1000 + (1000 + 187.31) + 1000 + (t + 0.01 + 3), 1e-6);
  EXPECT_NEAR(r.Real("E55"), 200 + 100 + 100 + 20, 1e-6);
  EXPECT_NEAR(r.Real("N1_6"), 187.3 + 187.31 + 186.95 + 3, 1e-6);
  EXPECT_NEAR(r.Real("E56"), r.Real("E54") - r.Real("E55"), 1e-6);
  EXPECT_NEAR(r.Real("N3_6"), 60 + 50 + 40 + 2, 1e-6);
  EXPECT_NEAR(r.Real("E57"), 50 + 40 + 30 + 5, 1e-6);
  EXPECT_NEAR(r.Real("E78"), 10 + 2 + 20 + 4, 1e-6);
  EXPECT_NEAR(r.Real("N1_12"), 6, 1e-6);
  EXPECT_NEAR(r.Real("E79"), r.Real("E78"), 1e-6);
  EXPECT_NEAR(r.Real("N3_12"), 1.5, 1e-6);
  EXPECT_NEAR(r.Real("E80"), 3, 1e-6);
  // Rows the tax card does not feed stay zero.
  for (int n : {40, 41, 42, 44, 45, 50, 58, 61, 62, 66, 70, 74, 77}) EXPECT_EQ(r.Box(n), 0) << n;
  for (const char* f : {"N1_2", "N3_5", "N1_7", "N3_11"}) EXPECT_EQ(r.Real(f), 0) << f;
}

// Each person's own entries once: one sorting last in the file, one
// without entries between two others, months limited to the period, and
// a second summing that starts from zero.
TEST_F(Pit11Sums, OnlyThePersonsEntriesOfThePeriod) {
  Store({
      {"B", "1", 100, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"B", "2", 200, 10, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"BD", "1", 1000, 10, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"ZZ", "6", 300, 10, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"ZZ", "7", 400, 10, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"ZZ", "12", 500, 10, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  });
  struct Case {
    const char* index;
    const char* from;
    const char* to;
    double income, advance;
    bool has_entries;
  };
  const Case cases[] = {
      {"B", "1", "12", 300, 3, true},  {"B", "2", "2", 200, 2, true},
      {"BC", "1", "12", 0, 0, false},  {"ZZ", "1", "12", 1200, 56, true},
      {"zz", "7", "11", 400, 16, true}, {"ZZ", "01", "05", 0, 0, true},
      {"ZZ", "12", "12", 500, 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " " + c.from + "-" + c.to);
    const Pit11Rec r = Sum(c.index, c.from, c.to);
    EXPECT_EQ(r.Real("E36"), c.income);
    EXPECT_EQ(r.Real("E39"), c.advance);
    EXPECT_EQ(r.Str("IndeksOsob"), c.has_entries ? c.index : "");
  }
}

TEST(Pit11Dates, ExpandYearAndDateAtOrAfter) {
  EXPECT_EQ(ExpandYear("06-03-15"), "2006-03-15");
  EXPECT_EQ(ExpandYear("19-12-31"), "2019-12-31");
  EXPECT_EQ(ExpandYear("20-01-01"), "1920-01-01");
  EXPECT_EQ(ExpandYear("99-01-01"), "1999-01-01");
  struct Case {
    const char *a, *b;
    bool at_or_after;
  };
  const Case cases[] = {
      {"06-03-15", "06-01-01", true}, {"06-01-01", "06-01-01", true}, {"05-12-31", "06-01-01", false},
      {"99-05-01", "06-01-01", false}, {"", "06-01-01", false},        {"  -  -  ", "06-01-01", false},
      {"", "", true},                 {"06-03-15", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(DateAtOrAfter(c.a, c.b), c.at_or_after) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace didur::testing
