/*
 * Checks the conversion between double and a 6-byte real: exact bytes, both ends of the range,
 * underflow, overflow, rounding and a million money amounts. Encode records a failure when a value
 * does not fit, so the overflow test calls DoubleToReal48 itself. ThroughReal48 gives the double
 * that is left after a trip through the six bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdint>
#include <random>

#include "isam/real48.h"

namespace didur {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

Bytes Encode(double v) {
  Bytes b{};
  EXPECT_TRUE(DoubleToReal48(v, b.data())) << v;
  return b;
}

TEST(Real48, ExactBytesOfKnownValues) {
  struct Case {
    double value;
    Bytes bytes;
  };
  // Byte 0 holds the exponent plus 129, the others the fraction from low to high, with the sign as
  // the top bit of the last byte. 10.0 is 1.25 * 2^3: 3 + 129 = 0x84, and 0.25 * 128 = 0x20.
  const Case cases[] = {
      {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {10.0, {0x84, 0x00, 0x00, 0x00, 0x00, 0x20}},
      {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
      {1234.56, {0x8B, 0x1F, 0x85, 0xEB, 0x51, 0x1A}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.value), c.bytes) << c.value;
    // 0.1 and 1234.56 lose bits on the way, so the decoded value is compared with the rounded one.
    EXPECT_EQ(Real48ToDouble(c.bytes.data()), ThroughReal48(c.value)) << c.value;
  }
  EXPECT_EQ(Real48ToDouble(Encode(-1.0).data()), -1.0);
  EXPECT_EQ(Real48ToDouble(Encode(10.0).data()), 10.0);
}

TEST(Real48, LargestAndSmallestMagnitudes) {
  const Bytes max{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  const Bytes min{0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(Encode(Real48Max), max);
  EXPECT_EQ(Real48ToDouble(max.data()), Real48Max);
  EXPECT_EQ(Encode(Real48Min), min);
  EXPECT_EQ(Real48ToDouble(min.data()), std::ldexp(1.0, -128));
  const Bytes neg_max{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Encode(-Real48Max), neg_max);
}

TEST(Real48, UnderflowGivesZero) {
  // The negative value too must give six zero bytes, with no sign bit left.
  for (double v : {std::ldexp(1.0, -129), std::ldexp(1.0, -200), -std::ldexp(1.0, -140), 1e-300, 5e-324}) {
    EXPECT_EQ(Encode(v), (Bytes{})) << v;
  }
  // Just below the smallest magnitude rounds up to it rather than to zero.
  EXPECT_EQ(Encode(std::nextafter(Real48Min, 0.0)), (Bytes{0x01, 0, 0, 0, 0, 0}));
}

TEST(Real48, OverflowIsReportedAndWritesNothing) {
  for (double v : {std::ldexp(1.0, 127), 1e40, -1e40, HUGE_VAL, -HUGE_VAL, std::nan(""),
                   // rounds up past the largest magnitude
                   std::nextafter(std::ldexp(1.0, 127), 0.0)}) {
    Bytes b{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(DoubleToReal48(v, b.data())) << v;
    EXPECT_EQ(b, (Bytes{1, 2, 3, 4, 5, 6}));
    if (!std::isnan(v)) {
      EXPECT_EQ(ThroughReal48(v), v) << "an overflowing value passes through unchanged";
    }
  }
}

TEST(Real48, RoundingOfTheDroppedBitsIsHalfAwayFromZero) {
  // 1 + 2^-40 lies exactly half way between two 6-byte values: away from zero.
  EXPECT_EQ(ThroughReal48(1.0 + std::ldexp(1.0, -40)), 1.0 + std::ldexp(1.0, -39));
  EXPECT_EQ(ThroughReal48(-1.0 - std::ldexp(1.0, -40)), -1.0 - std::ldexp(1.0, -39));
  // A quarter of the last place, which is 2^-39 at 1.0, is dropped.
  EXPECT_EQ(ThroughReal48(1.0 + std::ldexp(1.0, -41)), 1.0);
  // A carry out of the mantissa raises the exponent.
  EXPECT_EQ(ThroughReal48(2.0 - std::ldexp(1.0, -45)), 2.0);
  EXPECT_NEAR(ThroughReal48(0.005), 0.005, 1e-13);
}

TEST(Real48, TwoDecimalAmountsSurviveTheRoundTripToTheGrosz) {
  std::mt19937_64 rng(20061231);
  // Up to 1e9 the last place is at most 2^-10, so rounding moves an amount by less than 0.0005,
  // far below half a hundredth.
  std::uniform_int_distribution<std::int64_t> cents(-100'000'000'000LL, 100'000'000'000LL);
  int failures = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    std::int64_t c = i < 2000 ? (i - 1000) : cents(rng);  // the small amounts too
    double amount = static_cast<double>(c) / 100.0;
    double back = ThroughReal48(amount);
    if (std::llround(back * 100.0) != c && ++failures < 10) ADD_FAILURE() << c;
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace didur
