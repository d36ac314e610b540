/*
 * Writes the RSA report, with a block for each absence period of a person and the share of benefit
 * that falls on it. For a card, ProcessPerson gathers periods in the shared table AbsencePeriods,
 * collects the benefits from the payroll components, spreads them over the periods and then writes
 * the blocks. The order matters: the table has to be cleared for each person, filled before
 * SpreadBenefit runs and written only after it. A lock given up during a walk is raised through
 * StopIfGivenUp and does not pass for missing data.
 */
#include "zus/kedu_rsa.h"

#include <algorithm>
#include <cstdlib>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"
#include "isam/real48.h"
#include "platform/prompts.h"
#include "tax/transfer.h"
#include "zus/absence_periods.h"
#include "zus/kedu_writer.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace didur {

namespace {

namespace L = layouts;

// The benefits by their components: the amount's code, the days' code and
// the calendar code of the periods they are spread over.
struct BenefitRow {
  int amount_code;
  int days_code;
  const char* calendar;
};
// "1011" has no row here, so SpreadBenefit is not called for it and its periods keep an amount of
// 0.
constexpr BenefitRow kBenefits[] = {{91, 6012, "1003"}, {92, 6013, "1004"}, {93, 6014, "1005"},
                                    {94, 6015, "1006"}, {95, 6016, "1007"}, {96, 6017, "1008"},
                                    {98, 6018, "1009"}, {101, 6019, "1010"}, {99, 5999, "1000"}};

struct RsaCode {
  const char* calendar;
  const char* rsa;
};
// "1001" counts as an absence code but has no row here, so RsaCodeOf returns null for it and
// ProcessPerson warns and leaves the period out.
constexpr RsaCode kRsaCodes[] = {{"1000", "315"}, {"1003", "313"}, {"1004", "313"}, {"1005", "314"},
                                 {"1006", "331"}, {"1007", "331"}, {"1008", "333"}, {"1009", "312"},
                                 {"1010", "311"}, {"1011", "121"}};

const char* RsaCodeOf(const std::string& calendar) {
  for (const RsaCode& c : kRsaCodes)
    if (calendar == c.calendar) return c.rsa;
  return nullptr;
}

// The person's benefits: amount and days per row.
struct BenefitTable {
  double amount[std::size(kBenefits)] = {};
  double days[std::size(kBenefits)] = {};
  bool any = false;
};

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

bool CardMonthCode(std::string_view code) {
  // Days of "1011" are taken only by ProcessPerson, which asks for them when WychSkEmeryt is above
  // zero.
  return code != "1011" && code != "1002" && IsAbsenceCode(code);
}

// Walks index key_nr of handle from key while the first prefix characters
// match; a lock given up raises KeduWalkGivenUp.
template <class Each>
void WalkFrom(FileblockHandle& handle, int key_nr, const std::string& key, std::size_t prefix, Record& rec,
              Each&& each) {
  std::int32_t recno = 0;
  // found is a copy because the search replaces it with the key it reaches, while key has to stay
  // unchanged for the prefix comparisons.
  IsamKeyStr found = key;
  if (!CallWithLockQuestions([&] { FindKeyAtOrAfter(handle, key_nr, recno, found); }) || !Engine.EngineOk)
    return StopIfGivenUp();
  // The search may land on the next larger key; without this test a record of another person or
  // list would be passed to each.
  if (found.compare(0, prefix, key, 0, prefix) != 0) return;
  if (!CallWithLockQuestions([&] { ReadDataRecord(handle, recno, rec.Span(), Data.ReadNoLock); }) || !Engine.EngineOk)
    return StopIfGivenUp();
  do {
    each(rec);
  } while (ReadNextRecord(handle, rec, key_nr, recno, found) && Engine.EngineOk &&
           found.compare(0, prefix, key, 0, prefix) == 0);
  // The loop ends in the same way at the end of the range and after a refused lock; this call
  // tells the two apart.
  StopIfGivenUp();
}

void ScanPayrollCards(const std::string& index, std::string_view year, int month, BenefitTable& table) {
  const std::string person = ZusCardKey(index);
  Record card(L::PlacOsob), component(L::SkladPlacOsob);
  WalkFrom(Files.PlacOsobHandle, 2, person, 14, card, [&](Record& c) {
    if (!PaidInMonth(c.Str("DataWyplaty"), year, month) || c.Str("RPodatku") == "Z") return;
    // Narrows the inner walk to the components of this one card: the person, the list symbol in 4
    // characters and the month in 2.
    const std::string prefix = person + FitStr(UpperPl(c.Str("SymbolListy")), 4) + FitStr(c.Str("Miesiac"), 2);
    const Record paid_card = c;
    WalkFrom(Files.SkladPlacOsobHandle, 1, prefix, prefix.size(), component, [&](Record& s) {
      const int code = std::atoi(Trim(s.Str("Indeksskladnika")).c_str());
      const double value = s.Real("Wartosc");
      if (!(value > 0)) return;
      for (std::size_t r = 0; r < std::size(kBenefits); ++r) {
        // A component can fill an amount or a day count of a row. One that matches neither code
        // leaves cell null and the row is passed over.
        double* cell = code == kBenefits[r].amount_code ? &table.amount[r]
                       : code == kBenefits[r].days_code ? &table.days[r]
                                                        : nullptr;
        if (!cell) continue;
        *cell = value;
        if (!table.any) {
          // The first benefit of the person: its card month's calendar
          // gives the periods.
          table.any = true;
          if (OpenAttendanceCalendar(CalendarYearOf(paid_card.Str("ZaRok")))) {
            AbsencePeriods.clear();
            if (!AddCalendarDays(index, std::atoi(Trim(paid_card.Str("Miesiac")).c_str()), CardMonthCode))
              StopIfGivenUp();
          }
        }
      }
    });
  });
}

void WriteDdorsa(const Record& osoba, const Record& card, const char* code, const AbsencePeriod& p) {
  KeduLine("<DDORSA>");
  KeduLine(KeduText(card.Str("Nazwaosob"), 31));
  KeduLine(KeduText(card.Str("Imie1"), 22));
  KeduLine("P");
  KeduLine(FitStr(osoba.Str("DokPesel"), 11));
  KeduLine(KeduTitle(card.Str("KodTUbezp")));
  KeduLine(FitStr(code, 3));
  // Periods hold day numbers, so they become a full date first and KeduDayMonth then cuts it to
  // day and month.
  KeduLine(KeduDayMonth(DayNumberToStr("dd.mm.yyyy", p.FirstDay)));
  KeduLine(KeduDayMonth(DayNumberToStr("dd.mm.yyyy", p.LastDay)));
  // The periods come from one month's record with 31 day entries, so the count fits two
  // characters.
  KeduLine(FitStr(std::to_string(p.DayCount), 2));
  KeduLine("  ");
  KeduLine(KeduAmount7(p.Amount));
  KeduLine("0000000000000000");
  KeduLine("0000000000000000");
  KeduLine("00");
  KeduLine("</DDORSA>");
}

void ProcessPerson(const Record& card, int month) {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  const std::string index = card.Str("Indeksosob");
  Record osoba(L::Osoby);
  if (!ReadKeduOsoba(index, osoba)) {
    CurrentPrompts().Warn("Brak danych kadrowych ");
    return;
  }
  // Each person's periods start empty, without amounts.
  AbsencePeriods.clear();
  Record entry(L::SkKZus);
  // A missing entry only warns and the person goes on, because the benefits come from the payroll
  // cards and not from this entry.
  if (!ReadKeduSkladZus(index, month, entry)) {
    CurrentPrompts().Warn("Brak składników zus ");
  } else if (Above(entry.Real("WychSkEmeryt")) &&
             OpenAttendanceCalendar(params.ZaRok.size() >= 4 ? params.ZaRok.substr(2, 2) : params.ZaRok)) {
    // False can mean that the person has no calendar record, which is no error; only a lock given
    // up stops the export here.
    if (!AddCalendarDays(index, month, [](std::string_view code) { return code == "1011"; })) StopIfGivenUp();
  }
  BenefitTable table;
  ScanPayrollCards(index, params.ZaRok, month, table);
  for (std::size_t r = 0; r < std::size(kBenefits); ++r)
    if (table.amount[r] > 0 || table.days[r] > 0) SpreadBenefit(kBenefits[r].calendar, table.amount[r], table.days[r]);
  for (const AbsencePeriod& p : AbsencePeriods) {
    if (p.DayCount < 1) continue;
    const char* code = RsaCodeOf(p.Kod);
    if (!code) {
      CurrentPrompts().Warn("Pominięto okres nieobecności o kodzie " + p.Kod + ": " + MazoviaToUtf8(index));
      continue;
    }
    WriteDdorsa(osoba, card, code, p);
  }
}

}  // namespace

std::string KeduDayMonth(std::string_view date) {
  const std::string d(date);
  // "05.03.2004" gives "0503". A text shorter than five characters counts as empty and is only
  // fitted to the width of 4.
  return FitStr((d.size() >= 5 ? d.substr(0, 2) + d.substr(3, 2) : std::string()), 4);
}

// Shares the amount among the code's periods by their days, in table order. With 100.00 for 10
// days and periods of 3, 4 and 3 days, the first two get 30.00 and 40.00; the third reaches the 10
// days and takes the 30.00 left. Giving the remainder to that period keeps rounding differences
// out of the sum.
void SpreadBenefit(std::string_view code, double amount, double days) {
  double total = days;
  if (!Above(total, 0.01)) {
    // Without a day count the periods' own days stand in for it.
    total = 0;
    for (const AbsencePeriod& p : AbsencePeriods)
      if (p.Kod == code) total += p.DayCount;
  }
  double left = amount;
  double counted = 0;
  bool done = false;
  for (AbsencePeriod& p : AbsencePeriods) {
    // Assigned keeps a period that already has its share from being given another by a later call.
    if (p.Kod != code || p.Assigned) continue;
    p.Assigned = true;
    // Once the paid days are used up, further periods of the code get nothing.
    if (done) {
      p.Amount = 0;
      continue;
    }
    counted += p.DayCount;
    // The day count is a floating-point value, so reaching it is tested with a tolerance of 0.01
    // instead of for equality.
    if (counted > total - 0.01) {
      p.Amount = left;
      left = 0;
      done = true;
      continue;
    }
    // The cap at left keeps rounded shares from adding up to more than the benefit.
    p.Amount = std::min(RoundToStep(true, amount / total * p.DayCount, 0.01), left);
    left = ThroughReal48(left - p.Amount);
  }
}

std::string ExportKeduRsa() {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  const int month = std::atoi(params.ZaMies.c_str());
  return RunKeduExport(
      "ZUSRSA.KDU",
      [&] {
        OpenKeduDocument("RSA");
        for (const std::string& line : {std::string("<DORSA>"), KeduReportId(params), std::string("001"),
                                        std::string("00000000"), std::string("00000000"), std::string("</DORSA>")})
          KeduLine(line);
        WriteDipl(false);
      },
      [&](const Record& card) { ProcessPerson(card, month); },
      [] { WriteKeduReportFoot("RSA"); });
}

}  // namespace didur
