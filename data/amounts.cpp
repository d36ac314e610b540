#include "data/amounts.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "data/date_text.h"
#include "data/globals.h"
#include "data/text_utils.h"
#include "isam/real48.h"

namespace didur {

double RoundToStep(bool mode, double value, double step) {
  value = ThroughReal48(value);
  step = ThroughReal48(step);
  // A missing rounding step in the configuration must not end in a division
  // by zero.
  if (step == 0.0) return value;
  const double q = ThroughReal48(value / step);
  double whole = ThroughReal48(std::trunc(q));
  const double frac = ThroughReal48(q - whole);
  constexpr double kHalf = 0.499999;
  if (mode) {
    if (q > 0.001) {
      if (frac >= kHalf) whole += 1;
    } else if (std::fabs(frac) >= kHalf) {
      whole -= 1;
    }
  } else if (frac > kHalf) {
    whole += 1;
  }
  return ThroughReal48(whole * step);
}

namespace {

bool IsDigitPlace(char c) { return c == '#' || c == '@' || c == '*'; }
bool IsSeparator(char c) { return c == ',' || c == '.'; }

// The digits of a whole number of units, at least frac_places + 1 of them;
// a picture may ask for more places than any fixed buffer holds.
std::string UnitDigits(long double units, int frac_places) {
  const int n = std::snprintf(nullptr, 0, "%0*.0Lf", frac_places + 1, units);
  std::string all(static_cast<std::size_t>(n), '0');
  std::snprintf(all.data(), all.size() + 1, "%0*.0Lf", frac_places + 1, units);
  return all;
}

}  // namespace

std::string FormatAmount(std::string_view picture, double value) {
  const std::size_t len = picture.size();
  const std::string overflow(len, '*');
  if (!std::isfinite(value)) return overflow;

  std::size_t point = std::string_view::npos;
  if (picture.find('.') != std::string_view::npos) point = picture.find_last_of(",.");
  const std::size_t int_end = point == std::string_view::npos ? len : point;
  int int_places = 0, frac_places = 0;
  bool sign_place = false;
  for (std::size_t i = 0; i < len; ++i) {
    if (IsDigitPlace(picture[i])) ++(i < int_end ? int_places : frac_places);
    if (picture[i] == '-' || picture[i] == '+') sign_place = true;
  }

  // The magnitude in units of the last place, rounded half away from zero.
  const long double scaled = std::fabs(static_cast<long double>(value)) * std::pow(10.0L, frac_places);
  const long double units = std::floor(scaled + 0.5L);
  // Places beyond the long double's range leave no finite number of units.
  if (!std::isfinite(units) || units >= std::pow(10.0L, int_places + frac_places)) return overflow;
  const std::string all = UnitDigits(units, frac_places);
  const std::string frac_digits = all.substr(all.size() - static_cast<std::size_t>(frac_places));
  std::string int_digits = StripLeadingZeros(all.substr(0, all.size() - frac_places));
  if (int_digits.empty() && int_places > 0) int_digits = "0";
  const bool negative = value < 0 && units > 0;

  // The fill of each place: set by "@" and "*", kept to the right.
  std::string fill(len, ' ');
  char current = ' ';
  for (std::size_t i = 0; i < len; ++i) {
    if (picture[i] == '@') current = '0';
    if (picture[i] == '*') current = '*';
    fill[i] = current;
  }

  std::string out(picture);
  // Whole part, right to left.
  std::size_t next = int_digits.size();
  std::size_t first_digit = int_end;  // position of the most significant digit
  for (std::size_t i = int_end; i-- > 0;) {
    if (!IsDigitPlace(picture[i])) continue;
    if (next > 0) {
      out[i] = int_digits[--next];
      first_digit = i;
    } else {
      out[i] = fill[i];
    }
  }
  if (next > 0) return overflow;
  for (std::size_t i = 0; i < first_digit; ++i) {
    if (IsSeparator(picture[i])) out[i] = fill[i];
  }
  // Fraction, left to right.
  std::size_t f = 0;
  for (std::size_t i = int_end; i < len; ++i) {
    if (IsDigitPlace(picture[i])) out[i] = frac_digits[f++];
  }
  // Sign.
  for (std::size_t i = 0; i < len; ++i) {
    if (picture[i] == '-') out[i] = negative ? '-' : ' ';
    if (picture[i] == '+') out[i] = negative ? '-' : '+';
  }
  // Zero- and asterisk-filled pictures carry no sign of their own.
  if (negative && !sign_place && (first_digit >= len || fill[first_digit] == ' ')) {
    std::size_t i = first_digit;
    while (i > 0 && !IsDigitPlace(picture[i - 1]) && !IsSeparator(picture[i - 1])) --i;
    if (i == 0) return overflow;
    out[i - 1] = '-';
  }
  return out;
}

std::string FormatPolishAmount(std::string_view picture, double value, bool grouped) {
  const std::size_t dot = picture.find('.');
  const std::size_t point = dot == std::string_view::npos ? dot : picture.find_last_of(",.");
  const bool other_order = point != std::string_view::npos ? picture[point] == '.'
                                                           : picture.find(',') != std::string_view::npos;
  std::string text = FormatAmount(picture, value);
  if (!other_order) return text;
  // Only where a separator stands in the text: one left of the first digit
  // took the fill, and an overflow is asterisks throughout.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsSeparator(picture[i]) || text[i] != picture[i]) {
      out += text[i];
    } else if (i == point) {
      out += ',';
    } else if (grouped) {
      out += ' ';
    }
  }
  return std::string(text.size() - out.size(), ' ') + out;
}

std::string FormatAmountOrBlank(std::string_view picture, double value) {
  picture = picture.substr(0, 20);
  // The rounded amount is a whole number of thousandths; "below 0.01" is
  // tested halfway between 0.009 and 0.01, clear of the binary noise of
  // 0.001 held as a 6-byte real.
  if (RoundToStep(true, std::fabs(value), 0.001) < 0.0095) return std::string(picture.size(), ' ');
  return FormatAmount(picture, value).substr(0, 20);
}

std::string FormatPlainAmount(std::string_view picture, double value) {
  if (!std::isfinite(value)) return std::string(picture.size(), '*');
  // The decimal point as FormatAmount finds it; no other separator.
  std::size_t point = std::string_view::npos;
  if (picture.find('.') != std::string_view::npos) point = picture.find_last_of(",.");
  int frac_places = 0;
  if (point != std::string_view::npos) {
    for (std::size_t i = point + 1; i < picture.size(); ++i)
      if (IsDigitPlace(picture[i])) ++frac_places;
  }
  const long double scaled = std::fabs(static_cast<long double>(value)) * std::pow(10.0L, frac_places);
  const long double units = std::floor(scaled + 0.5L);
  if (!std::isfinite(units)) return std::string(picture.size(), '*');
  const std::string all = UnitDigits(units, frac_places);
  std::string out = value < 0 && units > 0 ? "-" : "";
  out += all.substr(0, all.size() - static_cast<std::size_t>(frac_places));
  if (frac_places > 0) {
    out += picture[point];
    out += all.substr(all.size() - static_cast<std::size_t>(frac_places));
  }
  if (out.size() >= picture.size()) return out;
  return std::string(picture.size() - out.size(), ' ') + out;
}

std::string FormatTotal(std::string_view picture, double value) {
  std::string text = FormatAmount(picture, value);
  if (text != std::string(picture.size(), '*') || !std::isfinite(value)) return text;
  return FormatPlainAmount(picture, value);
}

std::string FormatTotalOrBlank(std::string_view picture, double value) {
  const std::string blank = FormatAmountOrBlank(picture, value);
  if (blank.find_first_not_of(' ') == std::string::npos) return blank;
  return FormatTotal(picture, value);
}

namespace {

struct NumberWords {
  std::array<std::string, 20> units;
  std::array<std::string, 10> tens;
  std::array<std::string, 10> hundreds;
  // [0] thousands, [1] millions; singular, 2-4, other.
  std::array<std::array<std::string, 3>, 2> groups;
};

const NumberWords& Words() {
  static const NumberWords w = [] {
    NumberWords n;
    const char* units[] = {"zero",       "jeden",        "dwa",         "trzy",
                           "cztery",     "pięć",         "sześć",       "siedem",
                           "osiem",      "dziewięć",     "dziesięć",    "jedenaście",
                           "dwanaście",  "trzynaście",   "czternaście", "piętnaście",
                           "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
    const char* tens[] = {"",           "dziesięć",      "dwadzieścia",    "trzydzieści",
                          "czterdzieści", "pięćdziesiąt", "sześćdziesiąt", "siedemdziesiąt",
                          "osiemdziesiąt", "dziewięćdziesiąt"};
    const char* hundreds[] = {"",        "sto",      "dwieście", "trzysta", "czterysta",
                              "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};
    for (int i = 0; i < 20; ++i) n.units[i] = Utf8ToMazovia(units[i]);
    for (int i = 0; i < 10; ++i) n.tens[i] = Utf8ToMazovia(tens[i]);
    for (int i = 0; i < 10; ++i) n.hundreds[i] = Utf8ToMazovia(hundreds[i]);
    // In Mazovia like the rest, so that upper-casing and conversion for the
    // window treat every letter of the words alike.
    n.groups[0] = {Utf8ToMazovia("tysiąc"), Utf8ToMazovia("tysiące"), Utf8ToMazovia("tysięcy")};
    n.groups[1] = {Utf8ToMazovia("milion"), Utf8ToMazovia("miliony"), Utf8ToMazovia("milionów")};
    return n;
  }();
  return w;
}

void AppendGroupWords(std::string& out, int n) {
  const NumberWords& w = Words();
  while (n > 0) {
    if (n < 20) {
      out += w.units[n];
      return;
    }
    if (n < 100) {
      out += w.tens[n / 10];
      n %= 10;
    } else {
      out += w.hundreds[n / 100];
      n %= 100;
    }
  }
}

// 0 for exactly one, 1 for 2-4 (not 12-14), 2 for the rest.
int GroupForm(int n) {
  if (n == 1) return 0;
  const int last_two = n % 100;
  if (last_two >= 11 && last_two <= 19) return 2;
  const int last = n % 10;
  return last >= 2 && last <= 4 ? 1 : 2;
}

}  // namespace

std::string AmountInWords(double value) {
  // Grosze first, so that 1.996 is two złote and no grosze.
  const double grosze = RoundToStep(true, std::fabs(value) * 100.0, 1.0);
  if (!(grosze < 1e11)) return {};
  const auto total = static_cast<std::int64_t>(grosze);
  const std::int64_t zl = total / 100;
  char cents[8];
  std::snprintf(cents, sizeof cents, "%02d", static_cast<int>(total % 100));
  const std::string currency = Data.CurrencyWord.substr(0, 3);

  std::string w;
  if (zl == 0) {
    w = " " + Words().units[0] + " " + currency;
  } else if (zl == 1) {
    w = " " + Words().units[1] + " " + currency;
  } else {
    const int groups[3] = {static_cast<int>(zl / 1000000), static_cast<int>(zl / 1000 % 1000),
                           static_cast<int>(zl % 1000)};
    for (int g = 0; g < 3; ++g) {
      AppendGroupWords(w, groups[g]);
      if (g == 2) {
        w += "  " + currency;
      } else if (groups[g] > 0) {
        w += Words().groups[g == 0 ? 1 : 0][GroupForm(groups[g])];
      }
    }
  }
  std::string out;
  if (value < 0 && total > 0) out = w[0] == ' ' ? "minus" : "minus ";
  return out + w + "  " + cents + "/100";
}

}  // namespace didur
