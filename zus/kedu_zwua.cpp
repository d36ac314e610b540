/*
 * Writes a complete deregistration document for each card that qualifies, through the shared walk
 * with an empty head and foot. ProcessPerson looks first for a recorded change and, only without
 * one, for a dismissal; each path works out the title to end and the date, then passes both to
 * WriteZwuaDocument. Dates pass through DeregistrationDate, which moves them one day on, while the
 * test against the chosen date uses the dismissal day itself.
 */
#include "zus/kedu_zwua.h"

#include <algorithm>

#include "data/date_text.h"
#include "data/layouts.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "platform/prompts.h"
#include "zus/kedu_writer.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"

namespace didur {

namespace {

namespace L = layouts;

std::string Chars(std::string_view s, std::size_t from, std::size_t count) {
  return from < s.size() ? std::string(s.substr(from, count)) : std::string();
}

void WriteZwuaDocument(const Record& osoba, const Record& card, const std::string& title, const std::string& date) {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  OpenKeduDocument("ZWUA");
  KeduLine("<DOZWUA>");
  for (const char* line : {"X", " ", " ", " "}) KeduLine(line);
  KeduLine(KeduDate(params.DataZest));
  KeduLine(std::string(6, ' '));
  KeduLine("</DOZWUA>");
  WriteDipl(true);
  KeduLine("<DAU>");
  KeduLine(FitStr(osoba.Str("DokPesel"), 11));
  KeduLine(StripDashes(osoba.Str("DokNIP")));
  const std::string document = osoba.Str("DokDNr");
  KeduLine(StripBlanks(document).empty() ? " " : "1");
  KeduLine(FitStr(StripBlanks(document), 9));
  KeduLine(KeduText(card.Str("Nazwaosob"), 31));
  KeduLine(KeduText(card.Str("Imie1"), 22));
  KeduLine(FitStr(YmdToDdMmYyyyCompact(osoba.Str("Dataur")), 8));
  KeduLine("0000000000000000");
  KeduLine("0000000000000000");
  KeduLine("00");
  KeduLine("</DAU>");
  KeduLine("<WUBD>");
  KeduLine(KeduTitle(title));
  // Every branch carries the date and the code, whatever its flag holds.
  for (const char* branch : {"UbezpEmeryt", "UbezpRent", "UbezpChor", "UbezpWypad", "UbezpZdrow"}) {
    KeduLine(KeduFlag(card.Str(branch)));
    KeduLine(FitStr(date, 8));
    KeduLine(FitStr(params.KodWyrej, 3));
  }
  KeduLine("</WUBD>");
  KeduLine("<WNOU>");
  KeduLine(std::string(6, ' '));
  KeduLine(std::string(8, ' '));
  KeduLine("</WNOU>");
  KeduLine("<OPL1>");
  KeduLine(KeduDate(params.DataZest));
  KeduLine("</OPL1>");
  CloseKeduDocument("ZWUA");
}

void ProcessPerson(const Record& card) {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  const std::string index = card.Str("Indeksosob");
  Record osoba(L::Osoby);
  if (!ReadKeduOsoba(index, osoba)) {
    // Cut to 59 characters while still one byte per letter; cutting after the conversion could
    // split a UTF-8 letter.
    CurrentPrompts().Warn(MazoviaToUtf8(("Brak danych kadrowych lub pracownik zwolniony" + index).substr(0, 59)));
    return;
  }
  Record change(L::ZmianZus);
  if (ReadKeduZmianZus(params.DataZmianyKodu, index, change)) {
    // The change date is day first with a four-digit year, but DeregistrationDate wants it year
    // first with two: "15-03-1999" is turned into "99/03/15" and comes back as "16031999".
    const std::string changed = change.Str("DataZmiany");
    const std::string date =
        DeregistrationDate(Chars(changed, 8, 2) + "/" + Chars(changed, 3, 2) + "/" + Chars(changed, 0, 2));
    // The title ended is the one held before the change, where ZUA registers the one after it.
    WriteZwuaDocument(osoba, card, change.Str("KodTUbezpPrzed"), date);
    return;
  }
  std::string dismissed = osoba.Str("ZatrDataZwoln");
  std::string zatr = osoba.Str("Zatr");
  while (!zatr.empty() && zatr.back() == ' ') zatr.pop_back();
  // The opposite of the ZUA test: without a change, only persons marked "Zw." go on.
  if (zatr != "Zw.") return;
  const std::string date = DeregistrationDate(dismissed.substr(0, std::min<std::size_t>(8, dismissed.size())));
  // Tested before the comparison, so a dismissed person with no usable date is reported to the
  // clerk instead of dropping out silently.
  if (date.empty()) {
    CurrentPrompts().Warn("Brak daty zwolnienia pracownika " + MazoviaToUtf8(index));
    return;
  }
  // Someone dismissed on "99-02-28" is left out when the chosen date is "01-03-1999", although the
  // deregistration date would be "01031999".
  if (PersonnelDateYearFirst(dismissed) >= YearFirstDate(params.DataZwoln))
    WriteZwuaDocument(osoba, card, card.Str("KodTUbezp"), date);
}

}  // namespace

// NextDay's empty result for text that is not a date is passed on, which is what ProcessPerson
// tests for.
std::string DeregistrationDate(std::string_view ymd) {
  const std::string next = NextDay(ymd);
  return next.empty() ? std::string() : YmdToDdMmYyyyCompact(next);
}

std::string ExportKeduZwua() {
  if (!KeduChangeDateGiven("Początkowa data zmiany kodu do wyrejestrowania")) return {};
  return RunKeduExport("ZUSZWUA.KDU", [] {}, ProcessPerson, [] {});
}

}  // namespace didur
