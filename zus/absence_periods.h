#pragma once
// The absence periods of one person's month, built from the attendance
// calendar (KALOBE + a year text): runs of consecutive days of one absence
// code. The ZUS transfer takes the maternity and upbringing leave from
// them, the RSA export every period.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace didur {

struct AbsencePeriod {
  std::string Kod;       // absence code, 4 characters
  int FirstDay = 0;      // day numbers counted from 1900-01-01
  int LastDay = 0;
  int DayCount = 0;
  bool Closed = false;   // a later day of the code did not follow on
  double Amount = 0;     // the RSA export's share of a benefit
  bool Assigned = false;
};

// The table of the month's periods; it grows as the month needs.
extern std::vector<AbsencePeriod> AbsencePeriods;

// The codes taken into periods ("1002" is not one of them).
bool IsAbsenceCode(std::string_view code);

// Adds day d of code k: it lengthens the open period of k that it follows
// on, else closes that period and starts a new one after the last.
void AddAbsenceDay(int day, std::string_view code);

// Makes "KALOBE" + year the open attendance calendar (reopened only when
// the name differs from the one open); false when it cannot be opened.
bool OpenAttendanceCalendar(std::string_view year);

// Adds to AbsencePeriods the days of the person's record of the month in
// the open calendar whose codes take accepts; false without a record (or
// after an abort).
bool AddCalendarDays(std::string_view index, int month, const std::function<bool(std::string_view code)>& take);

// Rebuilds AbsencePeriods from the person's record of the month in the
// calendar of the year text; days counts the days taken. True when any
// day was taken; false without a record, a calendar or after an abort.
bool ReadAbsencePeriods(std::string_view index, int month, std::string_view year, int& days);

// The calendar's year text of a payroll card's ZaRok: its last two digits,
// the fiscal year when it is empty.
std::string CalendarYearOf(std::string_view za_rok);

}  // namespace didur
