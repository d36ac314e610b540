#pragma once
// Money: the one rounding routine, picture formatting and amounts in words.
// Amounts are 6-byte reals; the routines take and give them as double.
#include <string>
#include <string_view>

namespace didur {

// Value rounded to a multiple of step, the quotient, its whole and
// fractional parts and the result each held as a 6-byte real. Mode true
// rounds halves away from zero; mode false rounds halves up for positive
// values and cuts negative ones toward zero. A step of 0 leaves the value.
double RoundToStep(bool mode, double value, double step);

// Value written with a number picture, filled on the left with blanks to
// the picture's length:
//   #  a digit or a blank      @  a digit or a zero      *  a digit or "*"
//   -  "-" for a negative value, else a blank
//   +  "-" for a negative value, else "+"
//   , and .  separators, printed as they stand; the last one is the decimal
//      point unless the picture has no "." (then the value is an integer).
// Empty places take the fill of the nearest "@" or "*" to their left, else
// a blank; separators left of the first digit are filled the same way.
// Without a sign place a negative value gets "-" before its first digit in
// a blank-filled picture and no sign in a zero- or asterisk-filled one. A
// value that needs more places than the picture has gives "*" throughout.
std::string FormatAmount(std::string_view picture, double value);
// An amount of a printed form or document as a Polish reader reads it,
// whatever order the picture was written in: a picture whose decimal point
// is "." or that groups a whole number with "," ("###,###.##", "###,###")
// prints a blank between thousands (nothing when grouped is false) and a
// decimal comma, filled on the left to the picture's length; a picture
// already in that order ("###.###,##") and every other one print as
// FormatAmount. A "," between thousands reads as the decimal sign there.
std::string FormatPolishAmount(std::string_view picture, double value, bool grouped = true);
// Blanks of the picture's length for an amount below 0.01 (rounded to
// 0.001), else FormatAmount cut to 20 characters.
std::string FormatAmountOrBlank(std::string_view picture, double value);

// The whole amount without thousands separators, with the picture's
// decimal separator and places, filled on the left to the picture's length
// or as long as it needs. Never asterisks (but for a value that is not a
// number).
std::string FormatPlainAmount(std::string_view picture, double value);
// A total of a text printout, which must never print as asterisks: as
// FormatAmount where the picture holds it, else FormatPlainAmount (the
// line grows when that needs more places than the picture has).
std::string FormatTotal(std::string_view picture, double value);
// Blanks of the picture's length below 0.01, as FormatAmountOrBlank; else
// FormatTotal.
std::string FormatTotalOrBlank(std::string_view picture, double value);

// The amount in Polish words, in Mazovia: złote as words run together, two
// blanks and Data.CurrencyWord, then "  gg/100" for the grosze; "minus" first
// for a negative amount; empty for an amount of a billion or more.
std::string AmountInWords(double value);

}  // namespace didur
