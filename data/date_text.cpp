/*
 * Cuts and joins date texts by character position and does the little calendar arithmetic the
 * records need. The Ymd functions take their pieces through Copy, so a short text gives a shorter
 * result rather than an error, and DateCentury supplies the missing century. FullYear has a
 * century rule of its own and the two must not be swapped: "30" is 1930 in a record date but 2030
 * as a fiscal year. DayNumberToStr and NextDay calculate through std::chrono. CurrentFullYear and
 * OtherYearRefusal depend on the shared Data.YearSuffix.
 */
#include "data/date_text.h"

#include <chrono>
#include <cstdio>

#include "data/globals.h"

namespace didur {

namespace {

// Characters from..from+count-1 (1-based) of s, as far as s reaches.
std::string_view Copy(std::string_view s, std::size_t from, std::size_t count) {
  // The first test keeps from - 1 from wrapping round, the second keeps substr from throwing.
  if (from < 1 || from > s.size()) return {};
  return s.substr(from - 1, count);
}

// Compared as text: "25" gives 20 and "26" gives 19. An empty text sorts lowest and gives 20.
std::string_view DateCentury(std::string_view s) { return Copy(s, 1, 2) > "25" ? "19" : "20"; }

bool TwoDigits(std::string_view s, int& value) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
  value = (s[0] - '0') * 10 + (s[1] - '0');
  return true;
}

}  // namespace

std::string YmdToDdMmYyyy(std::string_view s) {
  std::string out;
  out.append(Copy(s, 7, 2)).append("-").append(Copy(s, 4, 2)).append("-");
  out.append(DateCentury(s)).append(Copy(s, 1, 2));
  return out;
}

std::string YmdToYyyyMmDd(std::string_view s) {
  // The separators come over as stored: "98.05.12" gives "1998.05.12".
  return std::string(DateCentury(s)).append(Copy(s, 1, 8));
}

std::string YmdToDdMmYyyyCompact(std::string_view s) {
  std::string out;
  out.append(Copy(s, 7, 2)).append(Copy(s, 4, 2)).append(DateCentury(s)).append(Copy(s, 1, 2));
  return out;
}

std::string MmYyyyToYyyyMm(std::string_view s) {
  return std::string(Copy(s, 3, 4)).append(Copy(s, 1, 2));
}

std::string FullYear(std::string_view yy) {
  return std::string(yy < "80" ? "20" : "19").append(yy);
}

std::string CurrentFullYear() { return FullYear(Data.YearSuffix); }

std::string OtherYearRefusal() { return "Podaj rok " + CurrentFullYear() + ", rok danych programu."; }

std::string DayNumberToStr(std::string_view picture, int day_number) {
  using namespace std::chrono;
  // Day 0 is 1 January 1900 itself, and day 31 is 1 February.
  const year_month_day date{sys_days{year{1900} / January / 1} + days{day_number}};
  const int parts[] = {static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                       static_cast<int>(unsigned{date.day()})};
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    const int part = c == 'y' ? 0 : c == 'm' ? 1 : c == 'd' ? 2 : -1;
    if (part < 0) {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    char digits[16];
    // The width fills with zeros but never shortens, so "yy" in 2004 prints "2004" here and is cut
    // to "04" below, while "d" on the 15th stays "15".
    std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(run), parts[part]);
    const std::string_view d(digits);
    // A short run of y keeps the year's last digits; days and months stay whole.
    out.append(part == 0 && d.size() > run ? d.substr(d.size() - run) : d);
    i += run;
  }
  return out;
}

std::string NextDay(std::string_view s) {
  using namespace std::chrono;
  int yy = 0, mm = 0, dd = 0;
  if (!TwoDigits(Copy(s, 1, 2), yy) || !TwoDigits(Copy(s, 4, 2), mm) ||
      !TwoDigits(Copy(s, 7, 2), dd)) {
    return {};
  }
  const year_month_day date{year{yy < 50 ? 2000 + yy : 1900 + yy}, month{static_cast<unsigned>(mm)},
                            day{static_cast<unsigned>(dd)}};
  // Refuses dates the calendar lacks, such as "03-02-29". A valid "99-12-31" goes on as 1999 and
  // gives "00.01.01".
  if (!date.ok()) return {};
  const year_month_day next{sys_days{date} + days{1}};
  char out[16];
  std::snprintf(out, sizeof out, "%02d.%02u.%02u", static_cast<int>(next.year()) % 100,
                unsigned{next.month()}, unsigned{next.day()});
  return out;
}

std::string StripLeadingZeros(std::string_view s) {
  const std::size_t first = s.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string MonthWithoutZero(std::string_view m) {
  if (!m.empty() && m[0] == '0') return std::string(Copy(m, 2, 1));
  return std::string(m);
}

int MonthNumber(std::string_view month) {
  std::string_view m = month;
  while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
  while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
  // The limit of two characters also keeps n below 100.
  if (m.empty() || m.size() > 2) return -1;
  int n = 0;
  for (char c : m) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace didur
