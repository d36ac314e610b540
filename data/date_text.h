#pragma once
// Date texts. Records keep dates as "yy-mm-dd" and are read by character
// position, so any separators are accepted; a two-digit year above "25" is
// 19yy there. Fiscal years (YearSuffix) are 20yy for 00-79 and 19yy for
// 80-99.
#include <string>
#include <string_view>

namespace didur {

// "yy-mm-dd" to "dd-mm-yyyy".
std::string YmdToDdMmYyyy(std::string_view s);
// "yy-mm-dd" to "yyyy-mm-dd".
std::string YmdToYyyyMmDd(std::string_view s);
// "yy-mm-dd" to "ddmmyyyy".
std::string YmdToDdMmYyyyCompact(std::string_view s);
// "mmyyyy" to "yyyymm".
std::string MmYyyyToYyyyMm(std::string_view s);

// The four-digit fiscal year of Data.YearSuffix, and of any two-digit year.
std::string CurrentFullYear();
std::string FullYear(std::string_view yy);
// The refusal of another year where only the fiscal year's files can
// serve: it names the year to give.
std::string OtherYearRefusal();

// The date day_number days after 1 January 1900, written with picture: runs
// of "d", "m" and "y" are the day, month and year (zero-filled to the run's
// length; "yy" the last two digits of the year), any other character stands
// as it is.
std::string DayNumberToStr(std::string_view picture, int day_number);
// The day after the date "yy?mm?dd" (years 1950-2049), as "yy.mm.dd"; an
// empty text when s is not a valid date.
std::string NextDay(std::string_view s);

// s without its leading "0" characters.
std::string StripLeadingZeros(std::string_view s);
// "07" to "7"; any other text unchanged.
std::string MonthWithoutZero(std::string_view m);
// The month ("1".."12", "03", " 3") as a number; -1 when it is none.
int MonthNumber(std::string_view month);

}  // namespace didur
