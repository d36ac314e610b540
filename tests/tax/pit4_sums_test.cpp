// The PIT-4 and PIT-4R sums over monthly tax-card entries written straight
// into SKKAPO, the PIT-4 boxes and the PIT-4R rows derived from the others.
#include "tests/tax/tax_fixture.h"

#include <algorithm>

#include "data/amounts.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "tax/pit4.h"

namespace didur::testing {
namespace {

struct Entry {
  const char* index;
  const char* month;
  double stos_b, stos_z, inne_b, inne_z;
  double zlec_b, zlec_k, zlec_z, zlec_zus, zlec_zdrow_pob;
  double zdrow_pob = 0, zdrow_odl = 0;
};

class Pit4Sums : public TaxTest {
 protected:
  void Store(const std::vector<Entry>& entries) {
    for (const Entry& in : entries) {
      Record e(layouts::SkKaPo);
      e.SetStr("Indeksosob", in.index);
      e.SetStr("Miesiac", in.month);
      e.SetReal("StosPracyB", in.stos_b);
      e.SetReal("StosPracyZ", in.stos_z);
      e.SetReal("InneB", in.inne_b);
      e.SetReal("InneZ", in.inne_z);
      e.SetReal("UmZlecB", in.zlec_b);
      e.SetReal("UmZlecK", in.zlec_k);
      e.SetReal("UmZlecZ", in.zlec_z);
      e.SetReal("PracSumaZusOsZ", in.zlec_zus);
      e.SetReal("SkZdrowPobZ", in.zlec_zdrow_pob);
      e.SetReal("SkZdrowPob", in.zdrow_pob);
      e.SetReal("SkZdrowOdl", in.zdrow_odl);
      Put(FileSet::SkladKartPod, e);
    }
    ASSERT_TRUE(OpenSkladKartPod());
  }
};

// One month's entries: employment and other income counted per person, a
// person with both in rows 1 and 8; the contract advance in box 50 unless
// it is 20 % of income less costs on a contract with contributions.
const std::vector<Entry> kEntries = {
    // index, month, employment B/Z, other B/Z, contract B, K, Z, social, health
    {"A", "3", 1000, 50, 100, 10, 0, 0, 0, 0, 0, 80, 70},
    {"B", "03", 2000, 120, 0, 0, 1000, 200, 160, 10, 0, 160, 150},  // 20 %, contributions: no
    {"C", "3", 0.01, 0, 0, 0, 1000, 200, 160, 0, 0},                 // no contributions: yes
    {"D", "3", 0, 7, 0, 0, 1000, 200, 100, 10, 5},                   // short of 20 %: yes
    {"E", "4", 3000, 200, 50, 5, 500, 100, 40, 0, 0},
    {"F", "13", 4000, 300, 0, 0, 0, 0, 0, 0, 0},
    {"G", "00", 4000, 300, 0, 0, 0, 0, 0, 0, 0},
    {"H", "12", 0, 0, 0, 9, 0, 0, 0, 0, 0},                          // other advance only
};

TEST_F(Pit4Sums, MonthOfEveryCard) {
  Store(kEntries);
  Pit4Rec march;
  SumKartPodPit4("03", march);
  EXPECT_EQ(march.Box(19), 3);  // A, B and C's one grosz
  EXPECT_NEAR(march.Box(20), 3000.01, 1e-6);
  EXPECT_NEAR(march.Box(21), 170, 1e-9);
  EXPECT_NEAR(march.Real("ZdrowPob1"), 240, 1e-9);
  EXPECT_NEAR(march.Real("ZdrowOdl1"), 220, 1e-9);
  EXPECT_EQ(march.Box(40), 1);
  EXPECT_NEAR(march.Box(41), 100, 1e-9);
  EXPECT_NEAR(march.Box(42), 10, 1e-9);
  EXPECT_NEAR(march.Box(50), 160 + 100, 1e-9);
  for (int n : {22, 23, 24, 37, 38, 39, 43, 44, 51}) EXPECT_EQ(march.Box(n), 0) << n;

  Pit4Rec april;
  SumKartPodPit4("4", april);
  EXPECT_EQ(april.Box(19), 1);
  EXPECT_EQ(april.Box(40), 1);
  EXPECT_NEAR(april.Box(50), 40, 1e-9);
  Pit4Rec thirteen;
  SumKartPodPit4("13", thirteen);
  EXPECT_EQ(thirteen.Box(19), 1);  // the month is compared, whatever it is
}

// The year: per month the count and advances of row 1, the contracts of
// row 10; months 13 and 00 skipped; an other-sources advance alone counts.
TEST_F(Pit4Sums, YearOfEveryCard) {
  Store(kEntries);
  Pit4RRec r;
  SumKartPodPit4R(r);
  EXPECT_EQ(r.Real(Pit4RCountField(3)), 3);
  // D has an employment advance but neither income nor other advance.
  EXPECT_NEAR(r.Real(Pit4RField(1, 3)), 50 + 10 + 120, 1e-9);
  EXPECT_EQ(r.Real(Pit4RCountField(4)), 1);
  EXPECT_NEAR(r.Real(Pit4RField(1, 4)), 205, 1e-9);
  EXPECT_EQ(r.Real(Pit4RCountField(12)), 1);
  EXPECT_NEAR(r.Real(Pit4RField(1, 12)), 9, 1e-9);
  EXPECT_NEAR(r.Real(Pit4RField(10, 3)), 260, 1e-9);
  EXPECT_NEAR(r.Real(Pit4RField(10, 4)), 40, 1e-9);
  double counted = 0;
  for (int m = 1; m <= 12; ++m) counted += r.Real(Pit4RCountField(m));
  EXPECT_EQ(counted, 5);
}

TEST_F(Pit4Sums, NoEntriesAtAll) {
  Store({});
  prompts->Expect("Nie znaleziono pozycji").Expect("Nie znaleziono pozycji");
  Pit4Rec m;
  SumKartPodPit4("3", m);
  Pit4RRec y;
  SumKartPodPit4R(y);
  prompts->Verify();
  EXPECT_EQ(m.Box(19), 0);
}

// The boxes computed from the rows and the typed boxes. Row 1 holds the
// advances, row 2 one zloty more; the expected boxes are worked by hand:
// 43 = row 1 + 1; 51 = 43 + 45 + 46 + 50 - 44 - 47 - 48 - 49, not below 0;
// 52 = 0.3 % of 51 to the grosz when the remuneration is taken, else as
// typed; 53 = 51 - 52 to the zloty, not below 0.
TEST(Pit4Boxes, Arithmetic) {
  struct Case {
    double advances;  // row 1's
    double b44, b45, b46, b47, b48, b49, b50;
    bool remuneration;
    double typed52;
    double b43, b51, b52, b53;
  };
  const Case cases[] = {
      // 1001 + 200 = 1201; 52 as typed.
      {1000, 0, 0, 0, 0, 0, 0, 200, false, 0, 1001, 1201, 0, 1201},
      // 1001 + 5 + 6 + 200.49 - 10 - 7 - 8 - 9 = 1178.49; 0.3 % = 3.53547,
      // 3.54; 1178.49 - 3.54 = 1174.95, 1175.
      {1000, 10, 5, 6, 7, 8, 9, 200.49, true, 99, 1001, 1178.49, 3.54, 1175},
      // 101 - 500 below 0: 51 is 0, and its remuneration 0.
      {100, 500, 0, 0, 0, 0, 0, 0, true, 99, 101, 0, 0, 0},
      // The same without the remuneration: the typed 52 stays, 53 not below 0.
      {100, 500, 0, 0, 0, 0, 0, 0, false, 4.5, 101, 0, 4.5, 0},
      // 52 typed above 51: 1001.5 - 1200 below 0.
      {1000.5, 0, 0, 0, 0, 0, 0, 0, false, 1200, 1001.5, 1001.5, 1200, 0},
      // 334.33 × 0.003 = 1.00299, 1.00; 333.33 to the zloty 333.
      {333.33, 0, 0, 0, 0, 0, 0, 0, true, 0, 334.33, 334.33, 1.00, 333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.advances);
    Pit4Rec r;
    r.SetBox(21, c.advances);
    r.SetBox(24, 1);
    const double boxes[] = {c.b44, c.b45, c.b46, c.b47, c.b48, c.b49, c.b50};
    for (int i = 0; i < 7; ++i) r.SetBox(44 + i, boxes[i]);
    r.SetBox(52, c.typed52);
    r.SetBox(51, 12345);  // typed: replaced
    Pit4BoxArithmetic(r, c.remuneration);
    EXPECT_NEAR(r.Box(43), c.b43, 1e-9);
    EXPECT_NEAR(r.Box(51), c.b51, 1e-6);
    EXPECT_NEAR(r.Box(52), c.b52, 1e-6);
    EXPECT_NEAR(r.Box(53), c.b53, 1e-6);
  }
}

// Rows 3, 11, 12 and 13 from the others, month by month.
TEST(Pit4RRows, SumPit4RMonths) {
  struct Case {
    int month;
    double r1, r2, r4, r5, r6, r7, r8, r9, r10;
    bool remuneration;
    double typed12;
    double r11, r12, r13;
  };
  const Case cases[] = {
      // Months I and II subtract their own overpayments (C7_95n, C7_96n).
      {1, 800, 200, 0, 0, 50, 100, 0, 0, 0, false, 0, 950, 0, 950},
      {2, 800, 0, 10, 20, 30, 40, 50, 60, 70, false, 0, 880, 0, 880},
      // Row 6 only in months I-IV.
      {5, 800, 0, 0, 0, 999, 0, 0, 0, 0, false, 0, 800, 0, 800},
      {3, 500, 0, 600, 0, 0, 0, 0, 0, 0, true, 0, 0, 0, 0},
      {4, 1000.5, 0, 0, 0, 0, 0, 0, 0, 0, true, 0, 1000.5, 3, 997.5},
      {6, 500, 0, 0, 0, 0, 0, 0, 0, 0, true, 0, 500, 2, 498},
      {7, 400, 0, 0, 0, 0, 0, 0, 0, 0, false, 450, 400, 450, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    Pit4RRec r;
    const int m = c.month;
    const std::pair<int, double> rows[] = {{1, c.r1}, {2, c.r2}, {4, c.r4}, {5, c.r5}, {7, c.r7},
                                           {8, c.r8}, {9, c.r9}, {10, c.r10}, {12, c.typed12}};
    for (const auto& [row, v] : rows) r.SetReal(Pit4RField(row, m), v);
    if (!Pit4RField(6, m).empty()) r.SetReal(Pit4RField(6, m), c.r6);
    // Row 6 of another month does not reach this one.
    r.SetReal("C6_91", m == 1 ? c.r6 : 999);
    SumPit4RMonths(r, c.remuneration);
    EXPECT_NEAR(r.Real(Pit4RField(3, m)), c.r1 + c.r2, 1e-9);
    EXPECT_NEAR(r.Real(Pit4RField(11, m)), c.r11, 1e-9);
    EXPECT_NEAR(r.Real(Pit4RField(12, m)), c.r12, 1e-9);
    EXPECT_NEAR(r.Real(Pit4RField(13, m)), c.r13, 1e-9);
  }
}

TEST(Pit4RRows, FieldsOfTheForm) {
  EXPECT_EQ(Pit4RCountField(1), "C1_19");
  EXPECT_EQ(Pit4RCountField(7), "C1_31");
  EXPECT_EQ(Pit4RField(1, 6), "C1_30");
  EXPECT_EQ(Pit4RField(1, 12), "C1_42");
  EXPECT_EQ(Pit4RField(6, 4), "C6_94");
  EXPECT_EQ(Pit4RField(6, 5), "");
  EXPECT_EQ(Pit4RField(7, 1), "C7_95n");
  EXPECT_EQ(Pit4RField(7, 3), "C7_95");
  EXPECT_EQ(Pit4RField(7, 12), "C7_104");
  EXPECT_EQ(Pit4RField(13, 12), "C13_176");
  EXPECT_EQ(Pit4RField(10, 1), "C10_129");
}

}  // namespace
}  // namespace didur::testing
