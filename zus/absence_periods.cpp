/*
 * Turns one person's calendar record of a month into runs of consecutive days per absence code,
 * kept in the shared table AbsencePeriods. The year's calendar has to be open before
 * AddCalendarDays finds the record by key and hands its 31 day entries, in order, to
 * AddAbsenceDay. AddCalendarDays only appends, so its callers clear the table first;
 * ReadAbsencePeriods does that itself.
 */
#include "zus/absence_periods.h"

#include <algorithm>
#include <array>

#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"

namespace didur {

std::vector<AbsencePeriod> AbsencePeriods;

namespace {

constexpr std::string_view kAbsenceCodes[] = {"1000", "1001", "1003", "1004", "1005", "1006",
                                              "1007", "1008", "1009", "1010", "1011"};

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

bool IsAbsenceCode(std::string_view code) {
  return std::find(std::begin(kAbsenceCodes), std::end(kAbsenceCodes), code) != std::end(kAbsenceCodes);
}

// The loop acts on the first open period of the code and ignores closed ones. Days 10, 11 and 13
// of one code give 10 to 11 with DayCount 2, closed, and a new period from 13. A repeated day does
// not follow on either and starts a new period.
void AddAbsenceDay(int day, std::string_view code) {
  for (AbsencePeriod& p : AbsencePeriods) {
    if (p.Kod != code || p.Closed) continue;
    if (day == p.LastDay + 1) {
      p.LastDay = day;
      ++p.DayCount;
      return;
    }
    p.Closed = true;
    break;
  }
  AbsencePeriod added;
  added.Kod = std::string(code);
  added.FirstDay = added.LastDay = day;
  added.DayCount = 1;
  AbsencePeriods.push_back(added);
}

bool OpenAttendanceCalendar(std::string_view year) {
  const std::string name = (std::string(KalObecBaseName) + std::string(year)).substr(0, 10);
  if (name != Data.BazaKalObecFileName || !FileblockIsOpen(Files.BazaKalObecHandle)) {
    DetachFileblock(Files.BazaKalObecHandle);
    // The name is set before the open, which takes no argument. If the open fails and the handle
    // stays closed, the handle test above makes the next call try again.
    Data.BazaKalObecFileName = name;
    if (!OpenBazaKalObec()) return false;
  }
  return true;
}

bool AddCalendarDays(std::string_view index, int month, const std::function<bool(std::string_view code)>& take) {
  const std::string key = FitStr(index, 14) + FitStr(std::to_string(month), 2);
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] { FindExactKey(Files.BazaKalObecHandle, 1, recno, key); }) || !Engine.EngineOk)
    return false;
  Record calendar(layouts::KalObe);
  if (!CallWithLockQuestions([&] { ReadDataRecord(Files.BazaKalObecHandle, recno, calendar.Span(), Data.ReadNoLock); }) ||
      !Engine.EngineOk)
    return false;
  // The day entries' fields, looked up by name once.
  struct DayFields {
    FieldRef day, code;
  };
  static const std::array<DayFields, 31> fields = [] {
    std::array<DayFields, 31> f;
    for (int d = 1; d <= 31; ++d)
      f[static_cast<std::size_t>(d - 1)] = {layouts::KalObe.Field("Dzien" + std::to_string(d)),
                                            layouts::KalObe.Field("KodNieob" + std::to_string(d))};
    return f;
  }();
  for (const DayFields& f : fields) {
    const std::string code = TrimRight(calendar.Str(f.code));
    if (take(code)) AddAbsenceDay(static_cast<int>(calendar.Int(f.day)), code);
  }
  return true;
}

bool ReadAbsencePeriods(std::string_view index, int month, std::string_view year, int& days) {
  days = 0;
  if (!OpenAttendanceCalendar(year)) return false;
  AbsencePeriods.clear();
  // The result can be ignored: without a record the cleared table stays empty, so days stays 0 and
  // the method returns false.
  AddCalendarDays(index, month, IsAbsenceCode);
  for (const AbsencePeriod& p : AbsencePeriods) days += p.DayCount;
  return days > 0;
}

std::string CalendarYearOf(std::string_view za_rok) {
  // "2004" gives "04", while "4" stays "4".
  const std::string year = TrimRight(std::string(za_rok));
  if (year.empty()) return Data.YearSuffix;
  return year.size() <= 2 ? year : year.substr(year.size() - 2);
}

}  // namespace didur
