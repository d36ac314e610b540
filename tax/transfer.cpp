/*
 * Builds the month's tax entries from the payroll and reports them. The outer loop walks the tax
 * cards by key 1; for each card the person's payroll cards are walked by key 2, and those paid in
 * the chosen month are added up together with their flagged components. Once everything is added,
 * the components' part is split off the employment amounts and the entry is stored. The card and
 * the entry live in shared Tax records, which is how the person's name reaches the entry and the
 * entry reaches the report.
 */
#include "tax/transfer.h"

#include <algorithm>

#include "data/amounts.h"
#include "data/config_records.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "platform/prompts.h"
#include "tax/text_report.h"

namespace didur {

namespace {

namespace L = layouts;

// Report pictures: person lines as the columns print them.
constexpr std::string_view kBase = "###.###,##";
constexpr std::string_view kSmall = "#.###,##";
constexpr std::string_view kMedium = "##.###,##";

// Fiscal years before 2003 had no separate collected health contribution.
bool BeforeSeparateHealth() { return Data.YearSuffix < "03" || Data.YearSuffix > "80"; }

// Adds to what the field already holds, so the entry must be cleared before a person's first card.
// The view itself is const, but the bytes under it are changed.
void Add(const RecordView& rec, const char* field, double value) { rec.SetReal(field, rec.Real(field) + value); }

// The other payments of one payroll card's components into the entry.
void TaxableFromComponents(const RecordView& card, const RecordView& entry) {
  // The key's first 20 characters: index 14, list symbol 4, month 2. Keys that begin with them
  // belong to this payroll card, and the loop below ends at the first one that does not.
  const std::string prefix = FitStr(UpperPl(card.Str("Indeksosob")), 14) +
                             FitStr(UpperPl(card.Str("SymbolListy")), 4) + FitStr(card.Str("Miesiac"), 2);
  FileblockHandle& h = Files.SkladPlacOsobHandle;
  IsamKeyStr key = prefix;
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] {
        key = prefix;
        FindKeyAtOrAfter(h, 1, recno, key);
      }) ||
      !Engine.EngineOk)
    return;
  Record component(L::SkladPlacOsob);
  Record def(L::DefSkl);
  while (key.compare(0, prefix.size(), prefix) == 0) {
    if (!CallWithLockQuestions([&] { ReadDataRecord(h, recno, component.Span(), Data.ReadNoLock); }) ||
        !Engine.EngineOk)
      return;
    const double value = component.Real("Wartosc");
    if (value > 0 && ReadDefSkl(component.Str("IndeksSkladnika"), def) && def.Int("InnaWyplata") == 1) {
      double base = value;
      // Tax and health are taken from the base left after social contributions. A value of 1000
      // with the three codes at "1" gives social 167.10, base 832.90, tax 158.25 and health 62.47,
      // stored unrounded.
      const double social = def.Str("SpolKod") == "1" ? base * 0.1671 : 0;
      base -= social;
      const double tax = def.Str("PodatekKod") == "1" ? base * 0.19 : 0;
      const double health = def.Str("ZdrowKod") == "1" ? base * 0.075 : 0;
      Add(entry, "InneB", base);
      Add(entry, "InneSk", social);
      Add(entry, "InneZ", tax);
      Add(entry, "InneZdrow", health);
    }
    if (!CallWithLockQuestions([&] { StepToNextKey(h, 1, recno, key); }) || !Engine.EngineOk) return;
  }
}

// The month's amounts of one payroll card into the entry.
void AddPayrollCard(const RecordView& card, const RecordView& entry) {
  // Costs, tax, health and social amounts are taken along with a base above 0.01; a card without
  // one adds none of them.
  if (card.Real("PodstPod") > 0.01) {
    Add(entry, "StosPracyB", card.Real("PodstPod"));
    Add(entry, "StosPracyK", card.Real("Koszt"));
    Add(entry, "StosPracyZ", card.Real("Podatek"));
    Add(entry, "SkZdrowPob", card.Real("SZdrowOs03Konc"));
    Add(entry, "SkZdrowOdl", card.Real("SZdrowOs"));
    Add(entry, "PracSumaZusOs", card.Real("SumaZusOs"));
  }
  if (card.Real("PodstZ") > 0.01) {
    Add(entry, "UmZlecB", card.Real("PodstZ"));
    Add(entry, "UmZlecK", card.Real("KosztZ"));
    Add(entry, "UmZlecZ", card.Real("PodZ"));
    Add(entry, "SkZdrowPobZ", card.Real("SZdrowOs03Konc"));
    Add(entry, "SkZdrowOdlZ", card.Real("SZdrowOs"));
    Add(entry, "PracSumaZusOsZ", card.Real("SumaZusOs"));
  }
  // The same card amount goes into one of three fields by its kind, whatever the bases are; other
  // kinds add nothing.
  const std::string kind = card.Str("RodzajNad");
  if (kind == "1") Add(entry, "NadplataNaMarzec", card.Real("NadplataPod"));
  if (kind == "2") Add(entry, "PotrDNaMarzec", card.Real("NadplataPod"));
  if (kind == "3") Add(entry, "PotrDNaKwiecien", card.Real("NadplataPod"));
}

// An entry found by its key is overwritten under a lock on the whole file, released whether or not
// the update succeeded; otherwise the entry is added as new.
bool StoreEntry(Record& entry) {
  std::int32_t recno = 0;
  if (FindSkladKartPod(entry, recno)) {
    if (!LockWithRetry(Files.SkladKartPodHandle)) return false;
    const bool ok = UpdateSkladKartPod(entry, recno);
    UnlockWholeFileblock(Files.SkladKartPodHandle);
    return ok;
  }
  return AddSkladKartPod(entry);
}

// The report's running totals, T1..T10 of its columns.
struct ReportTotals {
  double t[10] = {};
  int lines = 0;
};

std::string W(std::string_view utf8) { return Utf8ToWin1250(utf8); }

void WriteTransferReportHeader() {
  TextFile& out = Data.ReportFile;
  out.WriteLn(CenterStr(" ZESTAWIENIE Z PRZENIESIENIA DANYCH DO KARTOTEK PODATKOWYCH ", 113));
  out.WriteLn();
  WriteSingleRule(118);
  out.WriteLn(W("Nr Indeks   Nazwisko   Miesiąc   Podstawa Koszty  Podatek  Zdrow.  Zdrow. | Zlecenia    Koszty "
                "Zaliczki Zdrow. Zdrow."));
  out.WriteLn("                                          uzysk.   do US   odlicz.  pobr. | podstawa    uzysk.  do US"
              "   odlicz. pobr.");
  WriteSingleRule(118);
  out.WriteLn();
}

// The entry's columns 5..15 of the report, in order.
void Columns(const RecordView& e, double (&c)[10]) {
  // Indexes 0 to 4 are employment, with the other payments joined back to base, tax and deducted
  // health; 5 to 9 are contracts.
  c[0] = e.Real("StosPracyB") + e.Real("InneB");
  c[1] = e.Real("StosPracyK");
  c[2] = e.Real("StosPracyZ") + e.Real("InneZ");
  c[3] = e.Real("SkZdrowOdl") + e.Real("InneZdrow");
  c[4] = e.Real("SkZdrowPob");
  c[5] = e.Real("UmZlecB");
  c[6] = e.Real("UmZlecK");
  c[7] = e.Real("UmZlecZ");
  c[8] = e.Real("SkZdrowOdlZ");
  c[9] = e.Real("SkZdrowPobZ");
}

// Indexed like the array that Columns fills, so the two must change together.
constexpr std::string_view kPictures[10] = {kBase, kSmall, kSmall, kMedium, kMedium, kMedium, kSmall, kSmall, kSmall, kSmall};

void TransferReportLine(const RecordView& e, ReportTotals& totals) {
  double c[10];
  Columns(e, c);
  ++totals.lines;
  for (int i = 0; i < 10; ++i) totals.t[i] += c[i];
  // Assigned, not added: in those years the collected totals repeat the deducted ones, including
  // the other payments' health, which a line's collected column leaves out.
  if (BeforeSeparateHealth()) {
    totals.t[4] = totals.t[3];
    totals.t[9] = totals.t[8];
  }
  ReportLine line;
  line.Amount("###", totals.lines)
      .Text(FitStr(e.Str("Indeksosob"), 6))
      .Text(MazoviaToWin1250(FitStr(e.Str("Nazwaosob"), 19)))
      .Text(FitStr(e.Str("Miesiac"), 2));
  for (int i = 0; i < 10; ++i) {
    if (i == 5) line.Text("|");
    line.Amount(kPictures[i], c[i]);
  }
  Data.ReportFile.WriteLn(line.Str());
}

void TransferReportTotals(const ReportTotals& totals, const std::string& month) {
  ReportLine line;
  // The 28 blanks cover a person line's number (3), index (6) and name (19), so the month and the
  // amounts stand under their columns.
  line.Blanks(28).Text(FitStr(month, 2));
  for (int i = 0; i < 10; ++i) {
    // Takes the place of the bar in the person lines and keeps the contract columns aligned.
    if (i == 5) line.Blanks(1);
    line.Amount(kPictures[i], totals.t[i]);
  }
  Data.ReportFile.WriteLn(line.Str());
}

}  // namespace

std::string CheckTransferPeriod(std::string_view mode, const TransferPeriod& period) {
  const int month = MonthNumber(period.Miesiac);
  // Four digits are established first, so comparing the years as text gives the same order as
  // comparing them as numbers.
  const bool year = period.Rok.size() == 4 && period.Rok.find_first_not_of("0123456789") == std::string::npos &&
                    period.Rok >= "1990" && period.Rok <= "2500";
  if (!year || period.Miesiac.size() != 2 || month < 1 || month > 12) return "Niepoprawny rok lub miesiąc dołączenia";
  // A real period of another year: say why it is refused.
  if (period.Rok != CurrentFullYear()) return OtherYearRefusal();
  YearParams params;
  if (mode == "01" && !ReadYearParams(params, period.Rok)) return "Brak parametrów podatkowych na rok " + period.Rok;
  return {};
}

bool ReadDefSkl(std::string_view code, Record& def) {
  // Callers reuse one record for many codes; clearing it first keeps a code that is not found from
  // leaving the previous definition behind.
  def.Clear();
  const std::string key = FitStr(UpperPl(code), 4);
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] { FindExactKey(Files.DefSklHandle, 1, recno, key); }) || !Engine.EngineOk)
    return false;
  return CallWithLockQuestions([&] { ReadDataRecord(Files.DefSklHandle, recno, def.Span(), Data.ReadNoLock); }) &&
         Engine.EngineOk;
}

bool PaidInMonth(std::string_view data_wyplaty, std::string_view year, int month) {
  // The month is read from positions 3 and 4: "06-03-15" gives "03" and year "06". An empty or
  // shorter date is not a payment in any month.
  if (data_wyplaty.size() < 5) return false;
  return MonthNumber(data_wyplaty.substr(3, 2)) == month && FullYear(data_wyplaty.substr(0, 2)) == year;
}

// Expects Tax.CurKartPod to hold the same person's card, since the name is copied from it. A
// person without payroll cards still goes through to the end: an entry with zero amounts is stored
// and replaces an earlier one of the month.
bool TransferPersonToKartPod(const std::string& index, const std::string& month, const TransferPeriod& period,
                             double rounding_step) {
  const int month_no = MonthNumber(month);
  const std::string key = FitStr(UpperPl(index), 14);
  Record& entry = Tax.CurSkladKartPod;
  // The sums are added onto this shared record, so the previous person's amounts must go first.
  entry.Clear();

  FileblockHandle& h = Files.PlacOsobHandle;
  IsamKeyStr found;
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] {
        found = key;
        FindKeyAtOrAfter(h, 2, recno, found);
      }))
    return false;
  Record card(L::PlacOsob);
  // Key 2 begins with the person's index. A search that finds nothing, or finds somebody else,
  // means no payroll cards and is not an error.
  bool has_card = Engine.EngineOk && UpperPl(found.substr(0, 14)) == key;
  if (has_card &&
      (!CallWithLockQuestions([&] { ReadDataRecord(h, recno, card.Span(), Data.ReadNoLock); }) || !Engine.EngineOk))
    return false;
  while (has_card) {
    // One paid in another year belongs to that year's tax.
    if (PaidInMonth(card.Str("DataWyplaty"), period.Rok, month_no)) {
      AddPayrollCard(card, entry);
      TaxableFromComponents(card, entry);
    }
    if (!ReadNextRecord(h, card, 2, recno, found) || !Engine.EngineOk) break;
    has_card = UpperPl(found.substr(0, 14)) == key;
  }

  // Compares with the full deducted health, so it must run before SkZdrowOdl is reduced below.
  // With InneZ 158.25 and InneZdrow 62.47, the other payments' tax becomes 95.78 before rounding.
  if (entry.Real("SkZdrowOdl") > entry.Real("InneZdrow"))
    entry.SetReal("InneZ", entry.Real("InneZ") - entry.Real("InneZdrow"));
  // Rounded before it is taken out of StosPracyZ, so the two parts still add up to the payroll's
  // tax: 190 with 96 here leaves 94.
  entry.SetReal("InneZ", RoundToStep(true, entry.Real("InneZ"), rounding_step));
  entry.SetReal("StosPracyB", entry.Real("StosPracyB") - entry.Real("InneB"));
  const double advance = entry.Real("StosPracyZ") - entry.Real("InneZ");
  // A remainder below one grosz, or a negative one, is stored as zero.
  entry.SetReal("StosPracyZ", advance < 0.01 ? 0 : advance);
  entry.SetReal("PracSumaZusOs", entry.Real("PracSumaZusOs") - entry.Real("InneSk"));
  const double deducted = entry.Real("SkZdrowOdl") - entry.Real("InneZdrow");
  entry.SetReal("SkZdrowOdl", deducted < 0.01 ? 0 : deducted);

  // Fitted to 14 characters before the cut, so a short index still gives six characters.
  entry.SetStr("Indeksosob", FitStr(index, 14).substr(0, 6));
  entry.SetStr("Nazwaosob", Tax.CurKartPod.Str("Nazwaosob"));
  entry.SetStr("Miesiac", month);
  entry.SetStr("Rok", period.Rok);
  // Comes after the deductions above, so the collected contribution copies the amount already
  // reduced.
  if (BeforeSeparateHealth()) {
    entry.SetReal("SkZdrowPobZ", entry.Real("SkZdrowOdlZ"));
    entry.SetReal("SkZdrowPob", entry.Real("SkZdrowOdl"));
  }
  // The result true says that the entry was built, not that it was written; TransferToKartPod asks
  // its MediumOperation about refused writes.
  StoreEntry(entry);
  return true;
}

std::string TransferToKartPod() {
  // A write the medium refuses is told once and stops the transfer.
  const MediumOperation writes;
  const TransferPeriod period = Tax.TransferParams;
  ReportTotals totals;
  int in_use = 0;
  if (!CallWithLockQuestions([&] { in_use = RecordsInUse(Files.KartPodHandle); })) return {};
  if (in_use == 0) {
    ShowError(MazoviaToPlainOrCp852("brak pozycji w zbiorze "));
    return {};
  }
  YearParams params;
  if (!ReadYearParams(params, period.Rok)) {
    CurrentPrompts().Error("Brak parametrów podatkowych na rok " + period.Rok);
    return {};
  }
  if (!CallWithLockQuestions([&] { ResetKeyPosition(Files.KartPodHandle, 1); })) return {};
  // Reading straight into the shared record is what supplies TransferPersonToKartPod with the
  // person's name; whatever card stood there before is overwritten.
  Record& card = Tax.CurKartPod;
  std::int32_t recno = 0;
  IsamKeyStr key;
  bool more = ReadNextRecord(Files.KartPodHandle, card, 1, recno, key) && Engine.EngineOk;

  // Opened after the checks and the first read, so a run that ends earlier leaves the previous
  // report in place.
  if (!OpenTextReport("1 ")) return {};
  WriteTransferReportHeader();
  const std::string month = MonthWithoutZero(period.Miesiac);
  while (more) {
    if (TransferPersonToKartPod(FitStr(card.Str("Indeksosob"), 14), month, period, params.TaxRoundingStep())) {
      const Record& e = Tax.CurSkladKartPod;
      // Entries without amounts are stored but not listed, so they get no line number either.
      if (e.Real("StosPracyB") > 0.001 || e.Real("UmZlecB") > 0.001 || e.Real("InneB") > 0.001)
        TransferReportLine(e, totals);
    }
    // The entries stored so far stay; the report of a part is not shown.
    if (writes.Refused()) {
      AbandonTextReport();
      return {};
    }
    more = ReadNextRecord(Files.KartPodHandle, card, 1, recno, key) && Engine.EngineOk;
  }
  Data.ReportFile.WriteLn();
  WriteSingleRule(118);
  // The month is taken from the last entry built, in the form without a leading zero.
  TransferReportTotals(totals, Tax.CurSkladKartPod.Str("Miesiac"));
  return CloseTextReport();
}

}  // namespace didur
