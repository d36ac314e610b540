/*
 * Carries one month's payroll cards over into the ZUS entries and rebuilds the yearly sums on the
 * ZUS cards. TransferToZusOsob walks those cards; for each, ComputeZusForPerson gathers the
 * payroll cards paid in the month through SumCard and BenefitsStep, lets LeaveStep add the
 * absences and stores the entry. ResumZusOsob then adds up the person's stored entries, and
 * PutCardSums writes the result onto the card under the file's lock. ZusRun carries the month, the
 * entry, the rates and the totals between the steps, so Rok and Miesiac must be set before a
 * person is computed.
 */
#include "zus/zus_transfer.h"

#include <algorithm>
#include <cmath>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/record_merge.h"
#include "data/record_routines.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"
#include "isam/real48.h"
#include "tax/text_report.h"
#include "tax/transfer.h"
#include "zus/absence_periods.h"
#include "zus/zus_cards.h"
#include "zus/zus_transfer_report.h"

namespace didur {

// Shared by the steps of one run, so two runs must not overlap. ZusRatesBuffer holds only the
// rates read last; read them again before using them for another person or kind.
ZusTransferRun ZusRun;

namespace {

namespace L = layouts;

// Fields resolved when compiling: a lookup by name walks the whole layout,
// and the transfer reads and adds dozens of fields per payroll card.
constexpr const RecordLayout& kEntry = L::SkKZus;
constexpr const RecordLayout& kPay = L::PlacOsob;
constexpr const RecordLayout& kCard = L::KarZus;
constexpr const RecordLayout& kRates = L::DaneCfgZus;

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Takes off blanks at both ends, not tabs or zero bytes; a text of blanks alone becomes empty.
std::string Trim(std::string s) {
  s = TrimRight(std::move(s));
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

double Rounded(double value) { return RoundToStep(true, value, 0.01); }

void Add(RecordView& rec, FieldRef field, double amount) { rec.SetReal(field, rec.Real(field) + amount); }

// Fiscal years before 2003 take the health contribution as SZdrowOs.
bool Before2003() { return Data.YearSuffix < "03" || Data.YearSuffix > "80"; }

double RateOf(const DaneCfgRec& rates, FieldRef field) { return rates.As(kRates).Real(field); }

// True only when the clerk did not give up the lock and the engine read the record.
bool ReadRecord(FileblockHandle handle, std::int32_t recno, Record& rec) {
  return CallWithLockQuestions([&] { ReadDataRecord(handle, recno, rec.Span(), Data.ReadNoLock); }) &&
         Engine.EngineOk;
}

// The first key at or after key on index key_nr; false on an abort (the
// engine's own outcome stays in Engine otherwise).
bool FindAtOrAfter(FileblockHandle handle, int key_nr, std::string key, std::int32_t& recno, IsamKeyStr& found) {
  // found serves both ways: it goes in as the key sought and comes back as the key met, which may
  // belong to the next person. The caller has to compare it.
  found = std::move(key);
  return CallWithLockQuestions([&] { FindKeyAtOrAfter(handle, key_nr, recno, found); });
}

// The components of one payroll card that the benefits step reads.
struct BenefitAmounts {
  double family = 0, upbringing = 0, care = 0, maternity = 0, additional = 0;
};

// Separates a missing component from an abort: both return false, but only the abort sets aborted.
// value changes only on success, and found is never set back to false, so it tells whether any of
// several reads succeeded.
bool ReadComponent(const std::string& prefix, std::string_view code, double& value, bool& found, bool& aborted) {
  std::int32_t recno = 0;
  const std::string key = prefix + std::string(code);
  if (!CallWithLockQuestions([&] { FindExactKey(Files.SkladPlacOsobHandle, 1, recno, key); })) {
    aborted = true;
    return false;
  }
  if (!Engine.EngineOk) return false;
  Record component(L::SkladPlacOsob);
  if (!CallWithLockQuestions([&] { ReadDataRecord(Files.SkladPlacOsobHandle, recno, component.Span(), Data.ReadNoLock); })) {
    aborted = true;
    return false;
  }
  if (!Engine.EngineOk) return false;
  value = component.Real(L::SkladPlacOsob["Wartosc"]);
  found = true;
  return true;
}

// ReadBenefitComponents: the card's benefit components; false when none
// was found or on an abort.
bool ReadBenefitComponents(std::string_view index, std::string_view month, std::string_view symbol,
                           BenefitAmounts& a) {
  // Starts from zeros, so a component the card lacks counts as nothing.
  a = {};
  // The common start of the key is 14 characters of person, 4 of list symbol and 2 of month;
  // ReadComponent appends the four-character code.
  const std::string prefix = FitStr(UpperPl(index), 14) + FitStr(UpperPl(symbol), 4) + FitStr(month, 2);
  bool found = false, aborted = false;
  // After an abort the remaining reads are skipped, so the clerk is not asked about the lock again
  // for each code.
  auto read = [&](std::string_view code, double& value) {
    return !aborted && ReadComponent(prefix, code, value, found, aborted);
  };
  read("2000", a.family);
  read("0102", a.upbringing);
  // "0107" is tried only where "0105" gave nothing; the two are not added together.
  if (!read("0105", a.care)) read("0107", a.care);
  read("0101", a.maternity);
  for (const char* code : {"1900", "1901", "1902", "1903", "1904"}) {
    double v = 0;
    if (read(code, v)) a.additional += v;
  }
  return found && !aborted;
}

std::string DayText(int day) { return DayNumberToStr("dd.mm.yyyy", day); }

// Works on one payroll card and runs once for each card paid in the month. Some fields add up over
// the cards, while others are set anew and keep the value of the last card that had them.
void BenefitsStep(std::string_view index, const RecordView& payroll, RecordView& e) {
  BenefitAmounts a;
  if (!ReadBenefitComponents(index, payroll.Str(kPay["Miesiac"]), payroll.Str(kPay["SymbolListy"]), a)) return;
  if (a.family > 0) {
    Add(e, kEntry["KwotaRodz"], a.family);
    const RecordView str = ZusRun.ZusYearParams.As(L::DaneCfgStr);
    const double s1 = str.Real(L::DaneCfgStr["FamilyAmount1"]), s2 = str.Real(L::DaneCfgStr["FamilyAmount2"]),
                 s3 = str.Real(L::DaneCfgStr["FamilyAmount3"]);
    // Finds the smallest number of persons whose allowance covers the amount. The first two count
    // FamilyAmount1 each, the third FamilyAmount2, and later ones FamilyAmount3. With 40, 50 and
    // 60 the steps are 40, 80, 130, 190, so 130 gives 3. An amount beyond the step for 9 leaves
    // LOsobRodz as it was.
    for (int n = 1; n <= 9; ++n) {
      const double s = n == 1 ? s1 : n == 2 ? 2 * s1 : 2 * s1 + s2 + (n - 3) * s3;
      if (!Above(a.family - s)) {
        e.SetInt(kEntry["LOsobRodz"], n);
        break;
      }
    }
  }
  DaneCfgRec& rates = ZusRun.ZusRatesBuffer;
  if (a.upbringing > 0) {
    e.SetStr(kEntry["WychKod"], "1211XX");
    Add(e, kEntry["KwotaWych"], a.upbringing);
    // Computed from the sum so far and set, not added, so a second card does not count the first
    // twice: 400 and then 100 at a rate of 9 end as 500 * 9 / 100 = 45.
    if (ReadPersonZusRates(index, "D", rates))
      e.SetReal(kEntry["WychSkZdrow"], Rounded(RateOf(rates, kRates["UbZdrow03"]) * e.Real(kEntry["KwotaWych"]) / 100));
  }
  if (a.maternity > 0) {
    // The last card with a maternity amount wins.
    e.SetReal(kEntry["KwotaMacierz"], a.maternity);
    e.SetStr(kEntry["MacierzMiesWyp"], payroll.Str(kPay["Miesiac"]));
    e.SetStr(kEntry["MacierzKod"], "1240XX");
    if (ReadPersonZusRates(index, "D", rates)) {
      // StEmerytP is doubled to cover both halves of the contribution: at a rate of 10, an amount
      // of 1000 gives 2 * 10 / 100 * 1000 = 200.
      e.SetReal(kEntry["MacierzSkEmeryt"], Rounded(2 * RateOf(rates, kRates["StEmerytP"]) / 100 * a.maternity));
      // The two parts are added before rounding, so the result is rounded once.
      e.SetReal(kEntry["MacierzSkRent"], Rounded(RateOf(rates, kRates["StRentOs"]) / 100 * a.maternity +
                                                 RateOf(rates, kRates["StRentP"]) / 100 * a.maternity));
    }
    int days = 0;
    const int card_month = std::atoi(Trim(payroll.Str(kPay["Miesiac"])).c_str());
    if (ReadAbsencePeriods(index, card_month, CalendarYearOf(payroll.Str(kPay["ZaRok"])), days)) {
      for (const AbsencePeriod& p : AbsencePeriods) {
        // Only periods coded "1010" give maternity dates; with several of them the last in the
        // list stays in the entry.
        if (p.Kod != "1010") continue;
        e.SetStr(kEntry["MacierzKod"], "1240XX");
        e.SetStr(kEntry["MacierzMiesWyp"], payroll.Str(kPay["Miesiac"]));
        e.SetStr(kEntry["MacierzDataP"], DayText(p.FirstDay));
        e.SetStr(kEntry["MacierzDataK"], DayText(p.LastDay));
        e.SetStr(kEntry["MacierzDniStr"], std::to_string(p.DayCount).substr(0, 2));
      }
    }
  }
  if (a.care > 0) {
    // Each full 100 of this card's care amount counts as one: 250 adds 2.
    e.SetInt(kEntry["LOsobPieleg"], e.Int(kEntry["LOsobPieleg"]) + static_cast<int>(std::floor(a.care / 100)));
    Add(e, kEntry["KwotaPieleg"], a.care);
  }
  // Set rather than added, so the last payroll card with such components decides.
  if (a.additional > 0) e.SetReal(kEntry["KwotaDodRodz"], a.additional);
}

// Runs once per person, after the payroll cards, and takes the month's absences instead of the
// pay. If the periods cannot be read, the entry stays as the cards left it.
void LeaveStep(std::string_view index, std::string_view month, RecordView& e) {
  int days = 0;
  if (!ReadAbsencePeriods(index, std::atoi(std::string(month).c_str()), Data.YearSuffix, days)) return;
  DaneCfgRec& rates = ZusRun.ZusRatesBuffer;
  for (const AbsencePeriod& p : AbsencePeriods) {
    if (p.Kod == "1011") {
      e.SetStr(kEntry["WychKod"], "1211XX");
      e.SetStr(kEntry["WychMiesWyp"], month);
      e.SetStr(kEntry["WychDataP"], DayText(p.FirstDay));
      e.SetStr(kEntry["WychDataK"], DayText(p.LastDay));
      e.SetStr(kEntry["WychDniStr"], std::to_string(p.DayCount).substr(0, 2));
      double base = 0;
      Record code(L::KodSklad);
      // The base comes from the code table; when it cannot be read, base stays 0 and so do the
      // contributions computed from it.
      if (ReadBazaKodysklad(std::string(KodSkladPrefix[4]) + "0000", code)) base = code.Real(L::KodSklad["Real1"]);
      std::int16_t kind0 = 0, kind2 = 0, month_days = 0;
      CountCalendarDays(month, kind0, kind2, month_days);
      // Without the person's rates the dates above stay in the entry, but no amounts are set.
      if (ReadPersonZusRates(index, "D", rates)) {
        // Only part of a month is reduced, by days: a base of 3000 in a month of 30 days with 10
        // days of leave becomes 3000 / 30 * 10 = 1000. A full month keeps the base unrounded.
        if (p.DayCount < month_days) base = Rounded(base / month_days * p.DayCount);
        e.SetReal(kEntry["WychPodstSkSpol"], base);
        e.SetReal(kEntry["WychSkEmeryt"], Rounded(2 * RateOf(rates, kRates["StEmerytP"]) / 100 * base));
        e.SetReal(kEntry["WychSkRent"], Rounded(RateOf(rates, kRates["StRentOs"]) * base / 100 +
                                                RateOf(rates, kRates["StRentP"]) * base / 100));
        // The upbringing allowance of the payroll gives way to the base.
        e.SetReal(kEntry["KwotaWych"], base);
        // Reads KwotaWych back, so it has to follow the line that puts the base there.
        e.SetReal(kEntry["WychSkZdrow"],
                  Rounded(RateOf(rates, kRates["UbZdrow03"]) / 100 * e.Real(kEntry["KwotaWych"])));
      }
    } else if (p.Kod == "1010") {
      e.SetStr(kEntry["MacierzKod"], "1240XX");
    }
  }
}

// Sorts one payroll card of the month and adds it into the entry.
void SumCard(std::string_view index, const RecordView& p, bool first_card, RecordView& e) {
  // "Z" and "D" cards go into separate fields of the entry; a card of another kind adds nothing.
  const std::string kind = p.Str(kPay["RPodatku"]);
  // The year has two digits and is compared as text: "99" is above "80" and "02" below "03", so
  // both take SZdrowOs, while "03" to "80" take SZdrowOs03Konc.
  const bool old_health = Before2003();
  const double h = old_health ? p.Real(kPay["SZdrowOs"]) : p.Real(kPay["SZdrowOs03Konc"]);
  DaneCfgRec& rates = ZusRun.ZusRatesBuffer;
  // Uses whatever the rates buffer holds when it is called, so call it only after
  // ReadPersonZusRates has succeeded for this card.
  auto accident = [&] { return Rounded(RateOf(rates, kRates["StWypadP"]) / 100 * p.Real(kPay["PodstChWyp"])); };
  if (kind == "Z") {
    // A "Z" card without a SRentOs contribution can only bring health amounts. They go into the
    // Zlec fields, apart from those of insured contracts, and the card ends here.
    if (p.Real(kPay["SRentOs"]) < 0.01) {
      if (Above(p.Real(kPay["SZdrowOs"]))) {
        Add(e, kEntry["PodstZdrowZlec"], p.Real(kPay["PodstZdrow"]));
        Add(e, kEntry["SkZdrowZlec"], h);
      }
      return;
    }
    if (!Above(p.Real(kPay["SRentOs"])) && !Above(p.Real(kPay["SEmerytOs"])) && !Above(p.Real(kPay["SChorobOs"])))
      return;
    Add(e, kEntry["PodstSkEmRentZ"], p.Real(kPay["PodstEmRent"]));
    Add(e, kEntry["PodstSkZdrowZ"], p.Real(kPay["PodstZdrow"]));
    Add(e, kEntry["SkEmerytOsZ"], p.Real(kPay["SEmerytOs"]));
    Add(e, kEntry["SkRentOsZ"], p.Real(kPay["SRentOs"]));
    Add(e, kEntry["SkChorOsZ"], p.Real(kPay["SChorobOs"]));
    Add(e, kEntry["SkZdrowOsZ"], h);
    if (!old_health) Add(e, kEntry["SkzdrowOs03Z"], p.Real(kPay["SZdrowOs03"]));
    Add(e, kEntry["SkEmerytZZ"], p.Real(kPay["SEmerytZak"]));
    Add(e, kEntry["SkRentZZ"], p.Real(kPay["SRentZak"]));
    // The accident contribution is not on the payroll card but computed from the rates; without
    // them it is left out and the other amounts stay.
    if (ReadPersonZusRates(index, p.Str(kPay["RPodstawy"]), rates)) Add(e, kEntry["SkWypadZZ"], accident());
    return;
  }
  if (kind != "D") return;
  // From the second card on, a contribution must be above 0.1 to make the card count: 0.05 is
  // enough on the first card but not on a later one. PodstZdrow and SChorobOs have the same bound
  // on every card.
  const double t = first_card ? 0.01 : 0.1;
  const bool counts = Above(p.Real(kPay["SZdrowOs"]), t) || Above(p.Real(kPay["SRentOs"]), t) ||
                      Above(p.Real(kPay["SEmerytOs"]), t) || Above(p.Real(kPay["SZdrowOs03Konc"]), t) ||
                      Above(p.Real(kPay["PodstZdrow"])) || Above(p.Real(kPay["SChorobOs"]));
  if (!counts) return;
  Add(e, kEntry["PodstSkEmRent"], p.Real(kPay["PodstEmRent"]));
  Add(e, kEntry["PodstSkChWyp"], p.Real(kPay["PodstChWyp"]));
  Add(e, kEntry["PodstSkZdrow"], p.Real(kPay["PodstZdrow"]));
  Add(e, kEntry["SkEmerytOs"], p.Real(kPay["SEmerytOs"]));
  Add(e, kEntry["SkRentOs"], p.Real(kPay["SRentOs"]));
  Add(e, kEntry["SkChorOs"], p.Real(kPay["SChorobOs"]));
  Add(e, kEntry["SkZdrowOs"], h);
  if (!old_health) Add(e, kEntry["SkzdrowOs03"], p.Real(kPay["SZdrowOs03"]));
  Add(e, kEntry["SkEmerytZ"], p.Real(kPay["SEmerytZak"]));
  Add(e, kEntry["SkRentZ"], p.Real(kPay["SRentZak"]));
  double a = 0;
  // The rates follow RPodstawy, which may differ from the card's RPodatku.
  if (ReadPersonZusRates(index, p.Str(kPay["RPodstawy"]), rates)) {
    // Kept unrounded over the person's cards, unlike the accident contribution, which is rounded
    // card by card.
    ZusRun.ComputedHealth += RateOf(rates, kRates["UbZdrow03"]) / 100 * p.Real(kPay["PodstZdrow"]);
    a = accident();
    Add(e, kEntry["SkWypadZ"], a);
  }
  e.SetReal(kEntry["ObnizPodstaw"], 0);
  Add(e, kEntry["RazemSkladOs"], p.Real(kPay["SumaZusOs"]));
  // The total takes the insured person's part, the employer's parts, the accident contribution and
  // health. Without rates a is still 0, so the sum holds without it.
  Add(e, kEntry["RazemSklad"],
      p.Real(kPay["SumaZusOs"]) + p.Real(kPay["SEmerytZak"]) + p.Real(kPay["SRentZak"]) + a + h);
}

// Writes the entry in place of the month's earlier one; false when the
// clerk gave up the lock or the write failed.
bool StoreEntry(Record& e) {
  // The record's own index and month find the earlier entry, so they must be set before this is
  // called.
  std::int32_t recno = 0;
  if (!FindSkladZusOsob(e, recno)) {
    // Given up, the month's entry may still be there: adding would double it.
    if (LockGivenUp()) return false;
    return AddSkladZusOsob(e);
  }
  // The lock covers only the update of an entry that was found.
  if (!LockWithRetry(Files.SkladZusOsobHandle)) return false;
  // The outcome is kept until the lock is released, so the file is unlocked after a failed write
  // as well.
  const bool written = UpdateSkladZusOsob(e, recno);
  UnlockWholeFileblock(Files.SkladZusOsobHandle);
  return written;
}

// The card's fields the re-sum computes.
constexpr FieldRef kCardSums[] = {
    kCard["SumPOdstSkEmRent"], kCard["SumPOdstSkChWyp"], kCard["SumPOdstSkZdrow"], kCard["SumaSkEmerytOs"],
    kCard["SumaSkRentOs"],     kCard["SumaSkChorOs"],    kCard["RazemSkSpolOs"],   kCard["SumaSkEmerytZ"],
    kCard["SumaSkRentZ"],      kCard["SumaSkWypadZ"],    kCard["SumaKwotyRodz"],   kCard["SumaKwotyWych"],
    kCard["SumaKwotyPieleg"],  kCard["SumaKwotyMacierz"], kCard["SumaRazemZasilki"]};

// The re-sum onto the card as stored now, under the lock the caller holds:
// the yearly sums, and the limit flag where the re-sum set it and no one
// reported the limit meanwhile. Whatever an editor saved since the card was
// read stays; a card deleted meanwhile stays deleted.
MergedRewrite PutCardSums(const Record& as_read, const Record& resummed, std::int32_t recno) {
  const FieldRef flag = kCard["PrzekroczPodstR"];
  // True only when the re-sum itself changed the flag; otherwise the stored flag is not touched.
  const bool flagged = resummed.Str(flag) != as_read.Str(flag);
  return PutOntoStored(FileSet::ZusOsob, recno, as_read.Span(), [&](const RecordView& stored) {
    // The bytes are copied as they are, without converting the amounts, which works because both
    // images have the KarZus layout.
    for (const FieldRef& f : kCardSums) std::ranges::copy(resummed.Bytes(f), stored.Bytes(f).begin());
    const std::string now = stored.Str(flag);
    // If the re-sum set "2" but the stored card now says "1", the "1" stays.
    if (flagged && now != "1" && now != "3") stored.SetStr(flag, resummed.Str(flag));
  });
}

}  // namespace

// The comparison is strict, so an amount equal to bound is not above it. Converting first makes
// the stored precision decide, not the last digits of a double.
bool Above(double amount, double bound) { return ThroughReal48(amount) > bound; }

bool ReadZusYearParams(DaneCfgRec& rec, std::string_view year) {
  return ReadDaneCfg(L::kDaneCfgZusYear, "", year, rec);
}

// Goes through the person's tax card: "D" takes the rates code from NaliczacZus, "Z" from ZusZlec.
// Any other kind, a closed tax card file or a missing card gives false, and then rates must not be
// used.
bool ReadPersonZusRates(std::string_view index, std::string_view kind, DaneCfgRec& rates) {
  if (kind != "D" && kind != "Z") return false;
  Record tax(L::KarPod);
  if (!FileblockIsOpen(Files.KartPodHandle) || !ReadKartPod(index, tax)) return false;
  const std::string code = tax.Str(kind == "D" ? "NaliczacZus" : "ZusZlec");
  return ReadZusRates(code, rates);
}

// Compares year and month as text, both ends included: "01-03-2005" becomes "200503". That order
// holds only with a four-digit year and a two-digit month.
bool FpExemptIn(const RecordView& card, std::string_view year, std::string_view month) {
  auto year_month = [](const std::string& date) {
    // Filled up to 10 characters so that the cuts below stay inside the text, even for an empty
    // date.
    const std::string padded = date.size() >= 10 ? date : date + std::string(10 - date.size(), '\0');
    std::string ym = padded.substr(6, 4) + padded.substr(3, 2);
    // A field never written holds nothing: its text is empty.
    ym.erase(std::remove(ym.begin(), ym.end(), '\0'), ym.end());
    return ym;
  };
  const std::string start = year_month(card.Str(kCard["DataPoczNPlacFPracy"]));
  std::string end = year_month(card.Str(kCard["DataKoncNPlacFPracy"]));
  // A start without an end means an exemption still running: from "200503" on, "200612" is inside.
  // With both blank the end stays blank, below any month, and the result is false.
  if (start != "      " && end == "      ") end = "999999";
  const std::string now = std::string(year) + std::string(month);
  return start <= now && now <= end;
}

// Replaces the person's entry for the run's month. The entry is stored even when no payroll card
// was paid in it, so an earlier one does not keep old amounts. False means that reading was broken
// off or the entry could not be stored; the totals are then left alone.
bool ComputeZusForPerson(std::string_view index, const RecordView& card) {
  Record& e = ZusRun.Entry;
  ZusRun.HealthShortfall = 0;
  ZusRun.ComputedHealth = 0;
  e.Clear();
  const std::string month = MonthWithoutZero(ZusRun.Miesiac);
  const int month_no = std::atoi(ZusRun.Miesiac.c_str());
  const std::string person = ZusCardKey(index);
  std::int32_t recno = 0;
  IsamKeyStr key;
  if (!FindAtOrAfter(Files.PlacOsobHandle, 2, person, recno, key)) return false;
  // The search may land on the next person's key, so the first 14 characters decide whether there
  // is a card at all.
  bool more = Engine.EngineOk && key.compare(0, 14, person) == 0;
  bool first_card = true;
  Record payroll(L::PlacOsob);
  if (more && !CallWithLockQuestions([&] {
        ReadDataRecord(Files.PlacOsobHandle, recno, payroll.Span(), Data.ReadNoLock);
      }))
    return false;
  more = more && Engine.EngineOk;
  while (more) {
    // The payment date chooses the cards, so a payroll card made out for another month counts here
    // if it was paid in this one.
    if (PaidInMonth(payroll.Str(kPay["DataWyplaty"]), ZusRun.Rok, month_no)) {
      SumCard(index, payroll, first_card, e);
      BenefitsStep(index, payroll, e);
    }
    // Cleared after any card, paid in this month or not, so SumCard's lower bound holds only for
    // the first card in key order.
    first_card = false;
    if (!ReadNextRecord(Files.PlacOsobHandle, payroll, 2, recno, key)) {
      // An outcome without error, or error 10250, is taken as the end of the cards. Anything else
      // leaves before storing, so a half-summed entry does not replace the old one.
      if (Engine.EngineOk || Engine.EngineError == 10250) break;
      return false;
    }
    more = Engine.EngineOk && key.compare(0, 14, person) == 0;
  }
  // Has to follow the walk, because it replaces the KwotaWych that the payroll cards added up.
  LeaveStep(index, month, e);
  e.SetStr(kEntry["Indeksosob"], Trim(std::string(index)).substr(0, 14));
  e.SetStr(kEntry["MiesKodTUbezp"], card.Str(kCard["KodTUbezp"]));
  e.SetStr(kEntry["MiesKodNiezdDoPrac"], card.Str(kCard["KodNiezdDoPrac"]));
  e.SetStr(kEntry["Miesiac"], month.substr(0, 2));
  if (!StoreEntry(e)) return false;
  ZusRun.FpExempt = FpExemptIn(card, ZusRun.Rok, ZusRun.Miesiac);
  // Only an entry that was stored reaches the totals, after FpExempt has been set for this person.
  AddToZusTotals(e, card);
  return true;
}

// Works on a copy and writes card only at the end, so a result of false leaves the caller's sums
// as they were. It changes the image only; the caller stores it.
bool ResumZusOsob(std::string_view index, RecordView& card) {
  struct Sum {
    FieldRef card;
    FieldRef entry1;
    FieldRef entry2;
    bool both;  // entry2 is added too
  };
  // Each row names a card sum and the one or two entry fields that feed it. Where both is false,
  // entry2 only fills the place and is not added. PodstSkEmRentZ feeds two sums, since SumCard
  // fills no separate accident base for "Z" cards.
  static constexpr Sum kSums[] = {
      {kCard["SumPOdstSkEmRent"], kEntry["PodstSkEmRent"], kEntry["PodstSkEmRentZ"], true},
      {kCard["SumPOdstSkChWyp"], kEntry["PodstSkChWyp"], kEntry["PodstSkEmRentZ"], true},
      {kCard["SumPOdstSkZdrow"], kEntry["PodstSkZdrow"], kEntry["PodstSkZdrowZ"], true},
      {kCard["SumaSkEmerytOs"], kEntry["SkEmerytOs"], kEntry["SkEmerytOsZ"], true},
      {kCard["SumaSkRentOs"], kEntry["SkRentOs"], kEntry["SkRentOsZ"], true},
      {kCard["SumaSkChorOs"], kEntry["SkChorOs"], kEntry["SkChorOsZ"], true},
      {kCard["SumaSkEmerytZ"], kEntry["SkEmerytZ"], kEntry["SkEmerytZZ"], true},
      {kCard["SumaSkRentZ"], kEntry["SkRentZ"], kEntry["SkRentZZ"], true},
      {kCard["SumaSkWypadZ"], kEntry["SkWypadZ"], kEntry["SkWypadZZ"], true},
      {kCard["SumaKwotyRodz"], kEntry["KwotaRodz"], kEntry["KwotaRodz"], false},
      {kCard["SumaKwotyWych"], kEntry["KwotaWych"], kEntry["KwotaWych"], false},
      {kCard["SumaKwotyMacierz"], kEntry["KwotaMacierz"], kEntry["KwotaMacierz"], false},
      {kCard["SumaKwotyPieleg"], kEntry["KwotaPieleg"], kEntry["KwotaPieleg"], false},
  };
  Record sums(L::KarZus);
  sums.Assign(std::span<const std::uint8_t>(card.Data(), L::KarZus.RecordLength()));
  // Zeroed because the loop adds onto these fields; otherwise a repeated transfer would count the
  // earlier months again.
  for (const Sum& s : kSums) sums.SetReal(s.card, 0);
  sums.SetReal(kCard["RazemSkSpolOs"], 0);
  sums.SetReal(kCard["SumaRazemZasilki"], 0);
  const std::string person = ZusCardKey(index);
  std::int32_t recno = 0;
  IsamKeyStr key;
  if (!FindAtOrAfter(Files.SkladZusOsobHandle, 1, person, recno, key)) return false;
  Record entry(L::SkKZus);
  bool more = Engine.EngineOk && key.compare(0, 14, person) == 0;
  if (more && !ReadRecord(Files.SkladZusOsobHandle, recno, entry)) return false;
  while (more) {
    // An entry with PodstSkEmRent 2000 and PodstSkEmRentZ 500 adds 2500 to SumPOdstSkEmRent.
    for (const Sum& s : kSums) Add(sums, s.card, entry.Real(s.entry1) + (s.both ? entry.Real(s.entry2) : 0.0));
    if (!ReadNextRecord(Files.SkladZusOsobHandle, entry, 1, recno, key)) {
      // As in the payroll walk, only a regular end keeps the sums; another error gives them up.
      if (Engine.EngineOk || Engine.EngineError == 10250) break;
      return false;
    }
    more = Engine.EngineOk && key.compare(0, 14, person) == 0;
  }
  const std::string flag = sums.Str(kCard["PrzekroczPodstR"]);
  // "1" and "3" are left as they are. Otherwise reaching the limit is enough: with ProgEmRentR at
  // 80000, a base of exactly 80000 sets "2". Without rates the flag does not change.
  if (flag != "1" && flag != "3" && ReadPersonZusRates(index, "D", ZusRun.ZusRatesBuffer) &&
      ThroughReal48(sums.Real(kCard["SumPOdstSkEmRent"])) >= RateOf(ZusRun.ZusRatesBuffer, kRates["ProgEmRentR"]))
    sums.SetStr(kCard["PrzekroczPodstR"], "2");
  // These totals come from the finished sums, so they must follow the loop.
  sums.SetReal(kCard["RazemSkSpolOs"], sums.Real(kCard["SumaSkEmerytOs"]) + sums.Real(kCard["SumaSkRentOs"]) +
                                           sums.Real(kCard["SumaSkChorOs"]));
  // SumaKwotyMacierz is not part of this total; it stands on the card by itself.
  sums.SetReal(kCard["SumaRazemZasilki"], sums.Real(kCard["SumaKwotyRodz"]) + sums.Real(kCard["SumaKwotyWych"]) +
                                              sums.Real(kCard["SumaKwotyPieleg"]));
  std::copy_n(sums.Data(), L::KarZus.RecordLength(), card.Data());
  return true;
}

// Gives what CloseTextReport returns, or an empty string when the transfer stopped early. Entries
// and cards written before a stop stay written; only the report is abandoned.
std::string TransferToZusOsob(std::string_view year, std::string_view month) {
  // A write the medium refuses is told once and stops the transfer at its
  // next change, as a lock given up does.
  const MediumOperation writes;
  ZusRun.reset();
  ZusRun.Rok = std::string(year);
  ZusRun.Miesiac = std::string(month);
  std::int32_t cards = 0;
  if (!CallWithLockQuestions([&] { cards = RecordsInUse(Files.ZusOsobHandle); })) return {};
  if (cards <= 0) {
    ShowError("Nie znaleziono rekordów ");
    return {};
  }
  // year must have four digits: "2005" gives "05", the ending of the calendar file's name.
  const std::string yy = ZusRun.Rok.substr(2, 2);
  if (!OpenAttendanceCalendar(yy)) return {};
  // Detached before the name changes, so that the calendar opened next is the one of the chosen
  // year.
  DetachFileblock(Files.BazaKalendarzHandle);
  Data.BazaKalendarzFileName = std::string(KalendBaseName) + yy;
  bool created = false;
  if (!OpenBazaKalendarz(created)) return {};
  if (!ReadZusYearParams(ZusRun.ZusYearParams, ZusRun.Rok)) {
    // Missing yearly parameters do not stop the transfer: an empty record takes their place and
    // the clerk is told.
    ZusRun.ZusYearParams = DaneCfgRec();
    ShowError("Brak parametrów ZUS (STR-) na rok " + ZusRun.Rok);
  }
  // Puts the walk before the first card, so that the first ReadNextRecord delivers it.
  if (!CallWithLockQuestions([&] { ResetKeyPosition(Files.ZusOsobHandle, 1); })) return {};
  Record card(L::KarZus);
  std::int32_t recno = 0;
  IsamKeyStr key;
  bool more = ReadNextRecord(Files.ZusOsobHandle, card, 1, recno, key);
  if (LockGivenUp()) return {};
  // Opened only once the files and the first card have been read, so the exits above have no
  // report to abandon; those below do.
  if (!OpenTextReport("1")) return {};
  Data.ReportFile.WriteLn(std::string(PrnBoldOff) + std::string(PrnElite) + std::string(PrnCondensedOn));
  WriteZusTransferHeader();
  while (more && Engine.EngineOk) {
    // Cut to the width by which the payroll and tax cards know the person.
    const std::string index = FitStr(card.Str(kCard["Indeksosob"]), kZusIndexWidth);
    // A person whose entry failed gets no report lines, but the card is still re-summed from the
    // entries that are stored.
    if (ComputeZusForPerson(index, card)) WriteZusPersonLines(ZusRun.Entry, card);
    if (!LockWithRetry(Files.ZusOsobHandle)) {
      AbandonTextReport();
      return {};
    }
    // Re-summed under the cards' lock from the entries as stored now: of two
    // stations carrying different months over, the one that writes the card
    // last has the other's month too. A re-sum cut short keeps the old sums.
    Record resummed = card;
    if (ResumZusOsob(index, resummed)) PutCardSums(card, resummed, recno);
    // Released whether or not the sums were written, and before the next read, so other stations
    // wait for one card only.
    UnlockWholeFileblock(Files.ZusOsobHandle);
    // Continues from recno and key, so nothing in the loop may change them.
    more = ReadNextRecord(Files.ZusOsobHandle, card, 1, recno, key);
  }
  // A walk given up stops the transfer as a given-up card write does, and
  // so does the last card's write refused.
  if (LockGivenUp() || writes.Refused()) {
    AbandonTextReport();
    return {};
  }
  WriteZusTotals();
  return CloseTextReport();
}

}  // namespace didur
