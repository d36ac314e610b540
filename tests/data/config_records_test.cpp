/*
 * Checks how configuration records are found by kind, code and year, and how their values reach
 * the caller. The tests store records in a DaneCfg file opened afresh by the fixture, read them
 * back through the functions under test and compare values, record numbers or whole buffers. A
 * search that finds nothing has to leave the caller's record as it was, so outputs are filled with
 * a marker beforehand. Reals are kept in 48 bits, so expected fractions go through the same
 * rounding. ReadZusRates takes its year from the global Data.YearSuffix, which its test sets
 * before calling.
 */
#include "data/config_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/globals.h"
#include "isam/real48.h"
#include "tests/data/record_fixture.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

using testing::RecordFilesTest;
using testing::ScriptedPrompts;

// Gives its tests an open DaneCfg file and helpers that build and store records in it.
class ConfigRecordsTest : public RecordFilesTest {
 protected:
  // The base class has to be set up before the file can be opened.
  void SetUp() override {
    RecordFilesTest::SetUp();
    Open(FileSet::DaneCfg);
  }

  // Fills just the three parts of the key; callers add the values through the view that belongs to
  // the kind.
  static DaneCfgRec Kind(std::uint8_t kind, std::string_view code, std::string_view year) {
    DaneCfgRec rec;
    rec.SetX(kind);
    rec.SetIndeks(code);
    rec.SetRok(year);
    return rec;
  }

  // A rate set whose pension rate tells it apart.
  static std::int32_t PutRates(std::string_view code, std::string_view year, double pension) {
    // Returns the number of the stored record, with which a test can read it back directly.
    DaneCfgRec rec = Kind(layouts::kDaneCfgZusRates, code, year);
    const RecordView rates = rec.As(layouts::DaneCfgZus);
    rates.SetReal("StEmerytOs", pension);
    rates.SetStr("ZusNazwaSt", "Pracownicy");
    return Put(FileSet::DaneCfg, rec);
  }

  ScriptedPrompts prompts;
};

// The codes are chosen to be close: S1 is the beginning of S10, and S2 exists only in another
// year, so a search that settles for the nearest key would be caught.
TEST_F(ConfigRecordsTest, ReadDaneCfgTakesOnlyTheExactKey) {
  PutRates("S1", "2006", 9.76);
  PutRates("S10", "2006", 1.0);
  PutRates("S2", "2005", 2.0);

  struct Case {
    std::uint8_t kind;
    const char* code;
    const char* year;
    double pension;  // 0: not found
  };
  // Lower case "s1" finds S1. The misses each have one part wrong: the year for S1 and S2, a code
  // that is only a beginning for S, and the kind for 36.
  const Case cases[] = {
      {35, "s1", "2006", 9.76}, {35, "S10", "2006", 1.0}, {35, "S1", "2005", 0.0},
      {35, "S2", "2006", 0.0},  {35, "S", "2006", 0.0},   {36, "S1", "2006", 0.0},
  };
  for (const Case& c : cases) {
    DaneCfgRec rec;
    // A marker: after a miss it has to be there still.
    rec.SetIndeks("left");
    const bool found = ReadDaneCfg(c.kind, c.code, c.year, rec);
    EXPECT_EQ(found, c.pension != 0.0) << c.code << " " << c.year;
    if (found) {
      // 9.76 has no exact binary form, so the value read back differs from the double and is
      // compared with the same number rounded to 48 bits.
      EXPECT_EQ(rec.As(layouts::DaneCfgZus).Real("StEmerytOs"), ThroughReal48(c.pension)) << c.code;
      EXPECT_EQ(rec.X(), 35);
    } else {
      EXPECT_EQ(rec.Indeks(), "left") << c.code << " " << c.year;
    }
  }
}

// The employer: a zeroed record of kind 33 finds the record whose code and
// year are empty.
TEST_F(ConfigRecordsTest, FindDaneCfgOfTheEmployer) {
  // A record of another kind, so that the file holds more than the one looked for.
  PutRates("S1", "2006", 9.76);
  DaneCfgRec employer = Kind(layouts::kDaneCfgEmployer, "", "");
  employer.As(layouts::DaneCfgPlk).SetStr("KNazwa1", "Huta Szkla");
  const std::int32_t stored = Put(FileSet::DaneCfg, employer);

  DaneCfgRec rec;
  rec.SetX(layouts::kDaneCfgEmployer);
  std::int32_t recno = 0;
  ASSERT_TRUE(FindDaneCfg(rec, recno));
  EXPECT_EQ(recno, stored);
  EXPECT_EQ(rec.As(layouts::DaneCfgPlk).Str("KNazwa1"), "Huta Szkla");

  DaneCfgRec payer;
  payer.SetX(layouts::kDaneCfgZusPayer);
  // No record has this number, so a search that fails but still writes one would show.
  recno = -1;
  EXPECT_FALSE(FindDaneCfg(payer, recno));
  EXPECT_EQ(recno, -1);
  EXPECT_EQ(payer.X(), layouts::kDaneCfgZusPayer);
}

// Value k of the stored record is 100 + k, so each named parameter shows
// which stored value it took.
TEST_F(ConfigRecordsTest, ReadYearParamsPlacesEachValue) {
  DaneCfgRec stored = Kind(layouts::kDaneCfgYearParams, "", "2006");
  const RecordView pro = stored.As(layouts::DaneCfgPro);
  // Value k sits in the field at index 2 + k, so value 1 is At(3) and holds 101, and value 20 is
  // At(22) and holds 120.
  for (int k = 1; k <= 20; ++k) pro.SetReal(layouts::DaneCfgPro.At(2 + k), 100 + k);
  Put(FileSet::DaneCfg, stored);

  YearParams params;
  // Filled with a pattern to show that reading the values leaves the reserved bytes alone.
  for (std::uint8_t& b : params.Bytes(layouts::YearParamValues["Rezerwa1"])) b = 0xAA;
  ASSERT_TRUE(ReadYearParams(params, "2006"));

  struct Named {
    const char* name;
    double (YearParams::*get)() const;
    int value;  // the stored value it comes from
  };
  // Two pairs of names share a value: ProgZlec and ContractThreshold take 13, ZaokrPodZlec and
  // TaxRoundingStep take 20.
  const Named named[] = {
      {"TaxScaleRate1", &YearParams::TaxScaleRate1, 1},   {"TaxScaleRate2", &YearParams::TaxScaleRate2, 2},
      {"TaxScaleRate3", &YearParams::TaxScaleRate3, 3},   {"TaxScaleLimit1", &YearParams::TaxScaleLimit1, 5},
      {"TaxScaleLimit2", &YearParams::TaxScaleLimit2, 6}, {"MonthlyTaxRelief", &YearParams::MonthlyTaxRelief, 8},
      {"StPodZlec", &YearParams::StPodZlec, 10},          {"StKosztZlec", &YearParams::StKosztZlec, 11},
      {"ProgZlec", &YearParams::ProgZlec, 13},            {"ContractThreshold", &YearParams::ContractThreshold, 13},
      {"StKosztZlec2", &YearParams::StKosztZlec2, 16},    {"ZaokrPodZlec", &YearParams::ZaokrPodZlec, 20},
      {"TaxRoundingStep", &YearParams::TaxRoundingStep, 20},
  };
  for (const Named& n : named) EXPECT_EQ((params.*n.get)(), 100 + n.value) << n.name;

  // Entry j - 1 is the stored value that P(j) takes, as the two orders differ: P5 takes value 14
  // and reads 114, P8 takes value 5 and reads 105.
  const int order[] = {1, 2, 3, 4, 14, 15, 16, 5, 6, 7, 17, 18, 19, 8, 9, 10, 11, 12, 13, 20};
  for (int j = 1; j <= 20; ++j) EXPECT_EQ(params.P(j), 100 + order[j - 1]) << "P" << j;

  // The bytes stand at the places the tax side reads: P1 at 21, P20 at 135.
  EXPECT_EQ(layouts::YearParamValues["TaxScaleRate1"].offset, 21);
  // The values are 6 bytes apart. Value 8 is P14, so it stands at 21 + 13 × 6 = 99, and P20 at 21
  // + 19 × 6 = 135.
  EXPECT_EQ(layouts::YearParamValues["MonthlyTaxRelief"].offset, 99);
  EXPECT_EQ(layouts::YearParamValues["ZaokrPodZlec"].offset, 135);
  for (std::uint8_t b : params.Bytes(layouts::YearParamValues["Rezerwa1"])) EXPECT_EQ(b, 0xAA);

  // Another year has no record: nothing changes.
  const YearParams before = params;
  EXPECT_FALSE(ReadYearParams(params, "2007"));
  // Comparing whole buffers also catches a change in bytes that no named value covers.
  EXPECT_EQ(params.Buffer(), before.Buffer());
}

TEST_F(ConfigRecordsTest, ReadZusRatesOfTheFiscalYear) {
  const std::int32_t s2006 = PutRates("S1", "2006", 9.76);
  PutRates("S1", "2007", 9.77);
  PutRates("OLD", "2005", 8.0);

  struct Case {
    const char* suffix;
    const char* code;
    double pension;  // 0: not found
  };
  // The same code gives another rate when the suffix changes, and OLD, stored for 2005 alone, is
  // found under "05" but not under "06".
  for (const Case& c : {Case{"06", "s1", 9.76}, Case{"07", "S1", 9.77}, Case{"06", "OLD", 0.0},
                        Case{"05", "OLD", 8.0}}) {
    Data.YearSuffix = c.suffix;
    DaneCfgRec rec;
    rec.SetIndeks("left");
    EXPECT_EQ(ReadZusRates(c.code, rec), c.pension != 0.0) << c.suffix << " " << c.code;
    if (c.pension != 0.0)
      EXPECT_EQ(rec.As(layouts::DaneCfgZus).Real("StEmerytOs"), ThroughReal48(c.pension));
    else
      EXPECT_EQ(rec.Indeks(), "left");
  }

  // The whole record, as stored.
  Data.YearSuffix = "06";
  DaneCfgRec rec;
  ASSERT_TRUE(ReadZusRates("S1", rec));
  // Compared with the record read straight from the file by its number, so fields the test does
  // not name are covered too.
  EXPECT_EQ(rec.Buffer(), Stored(FileSet::DaneCfg, layouts::DaneCfg, s2006).Buffer());
  EXPECT_EQ(rec.As(layouts::DaneCfgZus).Str("ZusNazwaSt"), "Pracownicy");
}

TEST_F(ConfigRecordsTest, AKindViewMustBeADaneCfgLayout) {
  DaneCfgRec rec;
  EXPECT_THROW(rec.As(layouts::ZmianZus), std::logic_error);
  YearParams params;
  // P1 to P20 exist, so 21 is the first number past the end.
  EXPECT_THROW(params.P(21), std::out_of_range);
}

}  // namespace
}  // namespace didur
