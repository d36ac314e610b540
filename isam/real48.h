#pragma once
// The 6-byte real in which every amount is stored.
//
//   byte 0      exponent biased by 129; 0 means the value 0
//   bytes 1..5  little-endian 39-bit fraction with an implied leading 1;
//               the top bit of byte 5 is the sign
//   value = ±(1 + fraction / 2^39) × 2^(exponent − 129)
//
// Conversion from double rounds the mantissa to 39 bits, a first dropped bit
// of 1 rounding away from zero; values too small for the format become 0 and
// values too large (and NaN, infinities) are refused.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace didur {

// Schema type code of a REAL field.
inline constexpr std::uint8_t Real48TypeCode = 6;
inline constexpr int Real48Size = 6;

// Largest magnitude the format holds: (2 − 2^-39) × 2^126.
inline constexpr double Real48Max = (2.0 - 0x1p-39) * 0x1p126;
// Smallest non-zero magnitude: 2^-128.
inline constexpr double Real48Min = 0x1p-128;

inline double Real48ToDouble(const std::uint8_t in[6]) {
  if (in[0] == 0) return 0.0;
  std::uint64_t frac = 0;
  for (int i = 5; i >= 1; --i) frac = (frac << 8) | in[i];
  const bool negative = (frac >> 39) & 1;
  frac &= (std::uint64_t{1} << 39) - 1;
  const double mant = 1.0 + static_cast<double>(frac) * 0x1p-39;
  const double v = std::ldexp(mant, static_cast<int>(in[0]) - 129);
  return negative ? -v : v;
}

// Writes v as a 6-byte real. Returns false, writing nothing, when v does not
// fit (overflow, NaN or infinity).
inline bool DoubleToReal48(double v, std::uint8_t out[6]) {
  if (std::isnan(v) || std::isinf(v)) return false;
  if (v == 0.0) {
    std::memset(out, 0, 6);
    return true;
  }
  const bool negative = v < 0;
  int k = 0;
  const double f = std::frexp(std::fabs(v), &k);  // |v| = f × 2^k, f in [0.5, 1)
  // 53-bit significand, then 40 bits (implied 1 included) rounded half away.
  std::uint64_t m53 = static_cast<std::uint64_t>(std::ldexp(f, 53));
  std::uint64_t m40 = (m53 >> 13) + ((m53 >> 12) & 1);
  int exponent = k + 128;
  if (m40 >> 40) {
    m40 >>= 1;
    ++exponent;
  }
  if (exponent > 255) return false;
  if (exponent < 1) {
    std::memset(out, 0, 6);
    return true;
  }
  std::uint64_t frac = m40 & ((std::uint64_t{1} << 39) - 1);
  if (negative) frac |= std::uint64_t{1} << 39;
  out[0] = static_cast<std::uint8_t>(exponent);
  for (int i = 1; i <= 5; ++i) {
    out[i] = static_cast<std::uint8_t>(frac & 0xFF);
    frac >>= 8;
  }
  return true;
}

// The value as it comes back after being stored; v itself when it overflows.
inline double ThroughReal48(double v) {
  std::uint8_t b[6];
  return DoubleToReal48(v, b) ? Real48ToDouble(b) : v;
}

}  // namespace didur
