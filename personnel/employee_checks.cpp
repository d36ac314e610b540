/*
 * Judges whether typed text can stand as a PESEL, a NIP, a date or a person index, keeping no
 * state. The helpers rely on their callers: text passes Digit or AllDigits before Value and Number
 * read it, and RealDay ranges the month before DaysIn looks it up.
 */
#include "personnel/employee_checks.h"

#include <algorithm>
#include <string>

namespace didur {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
int Value(char c) { return c - '0'; }

// Callers pass two or four digits, so the int cannot overflow.
int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + Value(c);
  return n;
}

bool AllDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), Digit); }

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The month is tested first because DaysIn uses month - 1 as an array index; 0 or 13 would read
// outside the table.
bool RealDay(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(year, month);
}

}  // namespace

bool PeselValid(std::string_view pesel) {
  if (pesel.size() != 11 || !AllDigits(pesel)) return false;
  static constexpr int kWeights[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += kWeights[i] * Value(pesel[static_cast<std::size_t>(i)]);
  // The outer % 10 turns 10 into 0: a sum of 101 needs the last digit 9, a sum of 130 needs 0.
  return (10 - sum % 10) % 10 == Value(pesel[10]);
}

bool NipValid(std::string_view nip) {
  std::string digits;
  for (char c : nip) {
    if (c == '-') continue;
    if (!Digit(c)) return false;
    digits += c;
  }
  // The count of ten comes first, so front() and back() are never called on empty text.
  if (digits.size() != 10 || nip.front() == '-' || nip.back() == '-') return false;
  static constexpr int kWeights[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += kWeights[i] * Value(digits[static_cast<std::size_t>(i)]);
  // A remainder of 10 fits no single digit, so such a number is refused whatever its last digit.
  return sum % 11 != 10 && sum % 11 == Value(digits[9]);
}

bool DateTextEmpty(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '-'; });
}

bool DateTextValid(std::string_view text) {
  if (text.size() == 8 && text[2] == '-' && text[5] == '-') {
    const auto yy = text.substr(0, 2), mm = text.substr(3, 2), dd = text.substr(6, 2);
    if (!AllDigits(yy) || !AllDigits(mm) || !AllDigits(dd)) return false;
    // The window runs from 1950 to 2049: "50" is 1950, "49" is 2049.
    const int year = Number(yy) >= 50 ? 1900 + Number(yy) : 2000 + Number(yy);
    return RealDay(year, Number(mm), Number(dd));
  }
  if (text.size() == 10 && text[2] == '-' && text[5] == '-') {
    const auto dd = text.substr(0, 2), mm = text.substr(3, 2), yyyy = text.substr(6, 4);
    if (!AllDigits(yyyy) || !AllDigits(mm) || !AllDigits(dd)) return false;
    return Number(yyyy) >= 1900 && RealDay(Number(yyyy), Number(mm), Number(dd));
  }
  return false;
}

bool IndexUsable(std::string_view index) {
  std::size_t end = index.size();
  while (end > 0 && index[end - 1] == ' ') --end;
  index = index.substr(0, end);
  // Trailing blanks are already cut here, so an index of blanks alone counts as empty.
  if (index.empty() || index.front() == ' ') return false;
  if (index.find('/') != std::string_view::npos || index.find('\\') != std::string_view::npos) return false;
  return index != "." && index != "..";
}

}  // namespace didur
