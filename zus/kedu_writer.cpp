/*
 * Turns dates, amounts, flags and texts into fixed-width values, writes them line by line to
 * Data.ReportFile, and runs the walk over the ZUS cards that the declarations share. RunKeduExport
 * loads the payer record, opens the file, then calls head, person and foot in that order; the line
 * and block writers work only while that file is open. The walk keeps the current person in
 * file-wide variables, which the refusal and title checks read. An amount out of range ends the
 * walk by an exception, whereas bad titles are gathered and judged after the last card.
 */
#include "zus/kedu_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"
#include "isam/real48.h"
#include "zus/zus_cards.h"

namespace didur {

namespace {

namespace L = layouts;

// The person being written, for the refusals' messages.
std::string current_index;
// Held in UTF-8, unlike current_index, which stays in Mazovia until Refuse converts it. KeduTitle
// compares it with the noted persons, so it must be set before a block is written.
std::string current_person;
// The persons a block would give a title the insurer refuses, in the
// walk's order, each once.
std::vector<std::string> untitled;

// substr throws when the start lies past the end; a short or empty date gives empty text here
// instead.
std::string Chars(std::string_view s, std::size_t from, std::size_t count) {
  return from < s.size() ? std::string(s.substr(from, count)) : std::string();
}

// The exception passes through the person callback to RunKeduExport, which abandons the file and
// shows this text.
[[noreturn]] void Refuse(double value) {
  char amount[64];
  std::snprintf(amount, sizeof amount, "%.2f", value);
  throw KeduValueRefused("Kwota poza zakresem deklaracji, osoba " + MazoviaToUtf8(current_index) + ": " + amount);
}

}  // namespace

// Picks the digits by position and ignores what separates them: "31-12-1999" gives "31121999", and
// a cleared "  -  -    " gives eight blanks.
std::string KeduDate(std::string_view date) {
  return FitStr(Chars(date, 0, 2) + Chars(date, 3, 2) + Chars(date, 6, 4), 8);
}

// Blanks around each date's digits are dropped before the two are joined, so two cleared dates
// come down to empty text before the fitting to 16.
std::string KeduPeriod(std::string_view from, std::string_view to) {
  auto digits = [](std::string_view d) {
    std::string s = Chars(d, 0, 2) + Chars(d, 3, 2) + Chars(d, 6, 4);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
  };
  return FitStr(digits(from) + digits(to), 16);
}

std::string KeduPostCode(std::string_view code) { return FitStr(Chars(code, 0, 2) + Chars(code, 3, 3), 5); }

// "123-456-78-90" gives "1234567890"; what remains after the dashes is cut to ten characters.
std::string StripDashes(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != '-') s += c;
  return FitStr(s.substr(0, 10), 10);
}

std::string StripBlanks(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  return s;
}

// Number "01", month "03" and year "1999" give "01031999".
std::string KeduReportId(const ZusDeclParamsRec& p) {
  return FitStr(FitStr(p.NumerZest, 2) + FitStr(p.ZaMies, 2) + FitStr(p.ZaRok, 4), 8);
}

// Works in whole hundredths: 12.345 becomes 1234.5, rounds to 1235 and fills 8 digits as
// "00001235". When the result is false, out is left as it was.
bool KeduAmount(double value, int digits, std::string& out) {
  // Most amounts of a block are nothing: spare them the rounding.
  if (value == 0) {
    out.assign(static_cast<std::size_t>(digits), '0');
    return true;
  }
  // The narrower Real48 form drops the last binary digits of the product: 1.15 * 100, which a
  // double holds as 114.99999999999999, becomes a whole 115.
  double hundredths = ThroughReal48(value * 100);
  // A whole number of hundredths, the usual case, is its own rounding.
  if (hundredths != std::trunc(hundredths)) hundredths = RoundToStep(true, hundredths, 1);
  // The limit is ten to the power of digits, in hundredths: with 7 digits 99999.99 passes and
  // 100000.00 is refused. The test follows the rounding, so -0.004 counts as zero, and it precedes
  // the cast to an integer.
  double limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  if (hundredths < 0 || hundredths >= limit) return false;
  auto rest = static_cast<long long>(hundredths);
  out.assign(static_cast<std::size_t>(digits), '0');
  // Digits are set from the right and the loop ends once nothing is left, which keeps the leading
  // zeros already in place.
  for (int i = digits - 1; i >= 0 && rest > 0; --i, rest /= 10)
    out[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
  return true;
}

std::string KeduAmount8(double value) {
  std::string out;
  if (!KeduAmount(value, 8, out)) Refuse(value);
  return out;
}

std::string KeduAmount7(double value) {
  std::string out;
  if (!KeduAmount(value, 7, out)) Refuse(value);
  return out;
}

std::string KeduFlag(std::string_view flag) { return flag == "1" ? std::string("X") : FitStr(flag, 1); }

// Text in this order compares as dates do. An empty date gives "--", which sorts below any date
// that begins with a digit.
std::string YearFirstDate(std::string_view ddmmyyyy) {
  return Chars(ddmmyyyy, 6, 4) + "-" + Chars(ddmmyyyy, 3, 2) + "-" + Chars(ddmmyyyy, 0, 2);
}

std::string PersonnelDateYearFirst(std::string_view ymd) {
  std::string date = YmdToYyyyMmDd(ymd.substr(0, std::min<std::size_t>(8, ymd.size())));
  // '/' sorts after '-', so with equal years a leftover slash would decide a comparison before the
  // month and day were reached.
  std::replace(date.begin(), date.end(), '/', '-');
  return date;
}

std::string KeduText(std::string_view mazovia, int width) { return ConvertCodePage(FitStr(mazovia, width), 1, 5); }

// The refused title is still returned and the block written, so that the walk reaches every card
// and one message can name all the persons concerned. RunKeduExport then drops the file.
std::string KeduTitle(std::string_view code) {
  const std::string title = FitStr(code, 6);
  if ((code.empty() || !TitleCodeFormatValid(code)) &&
      std::find(untitled.begin(), untitled.end(), current_person) == untitled.end())
    untitled.push_back(current_person);
  return title;
}

// The ZUA and ZWUA exports ask this before RunKeduExport, so a missing date is refused before a
// file is opened.
bool KeduChangeDateGiven(const char* field_caption) {
  // A cleared date field holds "  -  -    ", below any date.
  if (Zus.ZusDeclParams.DataZmianyKodu > "0000-00-00") return true;
  ShowError(std::string("Brak daty: ") + field_caption + " - deklaracja nie została utworzona");
  return false;
}

void KeduLine(std::string_view line) { Data.ReportFile.WriteLn(line); }

void WriteKeduHeader() {
  for (const char* line : {"<!DOCTYPE KEDU PUBLIC '-//ZUS//DTD KEDU 1.0//PL' [", "<!ENTITY wersja '001.000'>",
                           "<!ENTITY strona.kodowa 'ISO 8859-2'>", "]>", "<KEDU>", "<naglowek.KEDU>"})
    KeduLine(line);
  KeduLine(std::string(139, ' '));
  KeduLine("</naglowek.KEDU>");
}

void WriteKeduFooter() {
  for (const char* line : {"<stopka.KEDU>", "</stopka.KEDU>", "</KEDU>"}) KeduLine(line);
}

void OpenKeduDocument(std::string_view kind) {
  const std::string k(kind);
  KeduLine("<ZUS" + k + ".DP>");
  KeduLine("<naglowek.DP>");
  KeduLine(std::string(245, ' '));
  KeduLine("</naglowek.DP>");
  KeduLine("<ZUS" + k + ">");
}

void CloseKeduDocument(std::string_view kind) {
  const std::string k(kind);
  KeduLine("</ZUS" + k + ">");
  KeduLine("<stopka.DP>");
  KeduLine("</stopka.DP>");
  KeduLine("</ZUS" + k + ".DP>");
}

void WriteKeduReportFoot(std::string_view kind) {
  KeduLine("<OPLR>");
  KeduLine(KeduDate(Zus.ZusDeclParams.DataZest));
  KeduLine("</OPLR>");
  CloseKeduDocument(kind);
}

// Reads Records.ZusPayerRec, which RunKeduExport fills before it calls head or person.
void WriteDipl(bool convert_document) {
  const RecordView payer = Records.ZusPayerRec.As(L::DaneCfgPlz);
  KeduLine("<DIPL>");
  KeduLine(FitStr(payer.Str("Nip"), 10));
  KeduLine(FitStr(payer.Str("Regon"), 14));
  KeduLine(FitStr(payer.Str("Pesel"), 11));
  KeduLine(FitStr(payer.Str("RodzajDok"), 1));
  // Blanks go first, so that those inside the number do not use up the nine characters.
  const std::string document = FitStr(StripBlanks(payer.Str("SeriaNrDok")), 9);
  KeduLine(convert_document ? ConvertCodePage(document, 1, 5) : document);
  KeduLine(KeduText(payer.Str("NazwaSkr"), 31));
  KeduLine(KeduText(payer.Str("Nazwisko"), 31));
  KeduLine(KeduText(payer.Str("Imie"), 22));
  KeduLine(KeduDate(payer.Str("DataUr")));
  KeduLine("0000000000000000");
  KeduLine("0000000000000000");
  KeduLine("00");
  KeduLine("</DIPL>");
}

void StopIfGivenUp() {
  if (LockGivenUp()) throw KeduWalkGivenUp();
}

bool ReadKeduOsoba(std::string_view index, Record& rec) {
  if (ReadBazaOsob(index, rec)) return true;
  StopIfGivenUp();
  return false;
}

bool ReadKeduSkladZus(std::string_view index, int month, Record& rec) {
  // The month follows the card key without a leading zero: March is "3" fitted to two characters,
  // not "03".
  const std::string key = ZusCardKey(index) + FitStr(std::to_string(month), 2);
  std::int32_t recno = 0;
  // Cleared before the search, so a month without an entry leaves no amounts from an earlier read.
  rec.Clear();
  if (CallWithLockQuestions([&] { FindExactKey(Files.SkladZusOsobHandle, 1, recno, key); }) && Engine.EngineOk &&
      CallWithLockQuestions([&] { ReadDataRecord(Files.SkladZusOsobHandle, recno, rec.Span(), Data.ReadNoLock); }) &&
      Engine.EngineOk)
    return true;
  StopIfGivenUp();
  return false;
}

bool ReadKeduZmianZus(std::string_view date, std::string_view index, Record& rec) {
  if (ReadZmianZusOsob(date, index, rec)) return true;
  StopIfGivenUp();
  return false;
}

std::string RunKeduExport(const std::string& file_name, const std::function<void()>& head,
                          const std::function<void(const Record& card)>& person,
                          const std::function<void()>& foot) {
  // The payer is looked up before the file is opened; without one there is nothing to abandon.
  Records.ZusPayerRec = DaneCfgRec();
  Records.ZusPayerRec.SetX(L::kDaneCfgZusPayer);
  std::int32_t payer_recno = 0;
  if (!FindDaneCfg(Records.ZusPayerRec, payer_recno)) {
    // A lock given up was the clerk's own choice: nothing more to say.
    if (!LockGivenUp()) ShowError("Brak danych płatnika składek - deklaracja nie została utworzona");
    return {};
  }
  Data.ReportFile.Assign(file_name);
  if (!Data.ReportFile.Rewrite()) return {};
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  const std::string first = ZusCardKey(params.IndeksPocz);
  const std::string last = ZusCardKey(params.IndeksEnd);
  // The list outlives a call: names noted by an export that stopped would otherwise block the next
  // one.
  untitled.clear();
  try {
    WriteKeduHeader();
    head();
    Record card(L::KarZus);
    std::int32_t recno = 0;
    IsamKeyStr key = first;
    if (!CallWithLockQuestions([&] { FindKeyAtOrAfter(Files.ZusOsobHandle, 1, recno, key); })) {
      Data.ReportFile.Abandon();
      return {};
    }
    // The search stops at the first key at or after the range's start, so the first index need not
    // exist. A range without cards skips the loop, yet still gets head, foot and footer.
    bool more = Engine.EngineOk && key.compare(0, 14, last) <= 0;
    if (more) {
      card.Clear();
      if (!CallWithLockQuestions([&] { ReadDataRecord(Files.ZusOsobHandle, recno, card.Span(), Data.ReadNoLock); })) {
        Data.ReportFile.Abandon();
        return {};
      }
    }
    // A file that could not be written (told once) ends the walk.
    while (more && Engine.EngineOk && !Data.ReportFile.Failed()) {
      // Set before person() runs, because a refusal or a bad title inside it is reported under
      // these names.
      current_index = card.Str("Indeksosob");
      current_person = MazoviaToUtf8(current_index + " " + card.Str("Nazwaosob") + " " + card.Str("Imie1"));
      person(card);
      if (!ReadNextRecord(Files.ZusOsobHandle, card, 1, recno, key)) {
        // The end of the file, or a lock the clerk gave up.
        if (Engine.EngineOk || Engine.EngineError == 10250) break;
        Data.ReportFile.Abandon();
        return {};
      }
      more = key.compare(0, 14, last) <= 0;
    }
    if (Data.ReportFile.Failed() ||
        (!Engine.EngineOk && Engine.EngineError != 10250 && Engine.EngineError != 10210)) {
      Data.ReportFile.Abandon();
      return {};
    }
    // Judged only after the walk, when the list is complete, and before the foot.
    if (!untitled.empty()) {
      Data.ReportFile.Abandon();
      std::string message = "Brak kodu tytułu ubezpieczenia (sześć cyfr) - deklaracja nie została utworzona. "
                            "Uzupełnij karty ZUS:";
      for (const std::string& p : untitled) message += "\n" + p;
      ShowError(message);
      return {};
    }
    foot();
    WriteKeduFooter();
  } catch (const KeduWalkGivenUp&) {
    Data.ReportFile.Abandon();
    return {};
  } catch (const KeduValueRefused& refused) {
    Data.ReportFile.Abandon();
    ShowError(refused.what());
    return {};
  }
  // The name is returned only when Close succeeds, so the viewer is not sent to a file that was
  // not finished.
  return Data.ReportFile.Close() ? file_name : std::string();
}

}  // namespace didur
