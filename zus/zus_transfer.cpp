#include "zus/zus_transfer.h"

#include <algorithm>
#include <cmath>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"
#include "isam/real48.h"
#include "tax/text_report.h"
#include "zus/absence_periods.h"
#include "zus/zus_cards.h"
#include "zus/zus_transfer_report.h"

namespace didur {

ZusTransferRun ZusRun;

namespace {

namespace L = layouts;

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Trim(std::string s) {
  s = TrimRight(std::move(s));
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

double Rounded(double value) { return RoundToStep(true, value, 0.01); }

void Add(RecordView& rec, std::string_view field, double amount) {
  rec.SetReal(field, rec.Real(field) + amount);
}

// Fiscal years before 2003 take the health contribution as SZdrowOs.
bool Before2003() { return Data.YearSuffix < "03" || Data.YearSuffix > "80"; }

double RateOf(const DaneCfgRec& rates, std::string_view field) { return rates.As(L::DaneCfgZus).Real(field); }

bool ReadRecord(FileblockHandle handle, std::int32_t recno, Record& rec) {
  return CallWithLockQuestions([&] { ReadDataRecord(handle, recno, rec.Span(), Data.ReadNoLock); }) &&
         Engine.EngineOk;
}

// The first key at or after key on index key_nr; false on an abort (the
// engine's own outcome stays in Engine otherwise).
bool FindAtOrAfter(FileblockHandle handle, int key_nr, std::string key, std::int32_t& recno, IsamKeyStr& found) {
  found = std::move(key);
  return CallWithLockQuestions([&] { FindKeyAtOrAfter(handle, key_nr, recno, found); });
}

// The components of one payroll card that the benefits step reads.
struct BenefitAmounts {
  double family = 0, upbringing = 0, care = 0, maternity = 0, additional = 0;
};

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
  value = component.Real("Wartosc");
  found = true;
  return true;
}

// ReadBenefitComponents: the card's benefit components; false when none
// was found or on an abort.
bool ReadBenefitComponents(std::string_view index, std::string_view month, std::string_view symbol,
                           BenefitAmounts& a) {
  a = {};
  const std::string prefix = FitStr(UpperPl(index), 14) + FitStr(UpperPl(symbol), 4) + FitStr(month, 2);
  bool found = false, aborted = false;
  auto read = [&](std::string_view code, double& value) {
    return !aborted && ReadComponent(prefix, code, value, found, aborted);
  };
  read("2000", a.family);
  read("0102", a.upbringing);
  if (!read("0105", a.care)) read("0107", a.care);
  read("0101", a.maternity);
  for (const char* code : {"1900", "1901", "1902", "1903", "1904"}) {
    double v = 0;
    if (read(code, v)) a.additional += v;
  }
  return found && !aborted;
}

std::string DayText(int day) { return DayNumberToStr("dd.mm.yyyy", day); }

void BenefitsStep(std::string_view index, const RecordView& payroll, RecordView& e) {
  BenefitAmounts a;
  if (!ReadBenefitComponents(index, payroll.Str("Miesiac"), payroll.Str("SymbolListy"), a)) return;
  if (a.family > 0) {
    Add(e, "KwotaRodz", a.family);
    const RecordView str = ZusRun.ZusYearParams.As(L::DaneCfgStr);
    const double s1 = str.Real("FamilyAmount1"), s2 = str.Real("FamilyAmount2"), s3 = str.Real("FamilyAmount3");
    for (int n = 1; n <= 9; ++n) {
      const double s = n == 1 ? s1 : n == 2 ? 2 * s1 : 2 * s1 + s2 + (n - 3) * s3;
      if (!Above(a.family - s)) {
        e.SetInt("LOsobRodz", n);
        break;
      }
    }
  }
  DaneCfgRec& rates = ZusRun.ZusRatesBuffer;
  if (a.upbringing > 0) {
    e.SetStr("WychKod", "1211XX");
    Add(e, "KwotaWych", a.upbringing);
    if (ReadPersonZusRates(index, "D", rates))
      e.SetReal("WychSkZdrow", Rounded(RateOf(rates, "UbZdrow03") * e.Real("KwotaWych") / 100));
  }
  if (a.maternity > 0) {
    // The last card with a maternity amount wins.
    e.SetReal("KwotaMacierz", a.maternity);
    e.SetStr("MacierzMiesWyp", payroll.Str("Miesiac"));
    e.SetStr("MacierzKod", "1240XX");
    if (ReadPersonZusRates(index, "D", rates)) {
      e.SetReal("MacierzSkEmeryt", Rounded(2 * RateOf(rates, "StEmerytP") / 100 * a.maternity));
      e.SetReal("MacierzSkRent",
                Rounded(RateOf(rates, "StRentOs") / 100 * a.maternity + RateOf(rates, "StRentP") / 100 * a.maternity));
    }
    int days = 0;
    const int card_month = std::atoi(Trim(payroll.Str("Miesiac")).c_str());
    if (ReadAbsencePeriods(index, card_month, CalendarYearOf(payroll.Str("ZaRok")), days)) {
      for (const AbsencePeriod& p : AbsencePeriods) {
        if (p.Kod != "1010") continue;
        e.SetStr("MacierzKod", "1240XX");
        e.SetStr("MacierzMiesWyp", payroll.Str("Miesiac"));
        e.SetStr("MacierzDataP", DayText(p.FirstDay));
        e.SetStr("MacierzDataK", DayText(p.LastDay));
        e.SetStr("MacierzDniStr", std::to_string(p.DayCount).substr(0, 2));
      }
    }
  }
  if (a.care > 0) {
    e.SetInt("LOsobPieleg", e.Int("LOsobPieleg") + static_cast<int>(std::floor(a.care / 100)));
    Add(e, "KwotaPieleg", a.care);
  }
  if (a.additional > 0) e.SetReal("KwotaDodRodz", a.additional);
}

void LeaveStep(std::string_view index, std::string_view month, RecordView& e) {
  int days = 0;
  if (!ReadAbsencePeriods(index, std::atoi(std::string(month).c_str()), Data.YearSuffix, days)) return;
  DaneCfgRec& rates = ZusRun.ZusRatesBuffer;
  for (const AbsencePeriod& p : AbsencePeriods) {
    if (p.Kod == "1011") {
      e.SetStr("WychKod", "1211XX");
      e.SetStr("WychMiesWyp", month);
      e.SetStr("WychDataP", DayText(p.FirstDay));
      e.SetStr("WychDataK", DayText(p.LastDay));
      e.SetStr("WychDniStr", std::to_string(p.DayCount).substr(0, 2));
      double base = 0;
      Record code(L::KodSklad);
      if (ReadBazaKodysklad(std::string(KodSkladPrefix[4]) + "0000", code)) base = code.Real("Real1");
      std::int16_t kind0 = 0, kind2 = 0, month_days = 0;
      CountCalendarDays(month, kind0, kind2, month_days);
      if (ReadPersonZusRates(index, "D", rates)) {
        if (p.DayCount < month_days) base = Rounded(base / month_days * p.DayCount);
        e.SetReal("WychPodstSkSpol", base);
        e.SetReal("WychSkEmeryt", Rounded(2 * RateOf(rates, "StEmerytP") / 100 * base));
        e.SetReal("WychSkRent",
                  Rounded(RateOf(rates, "StRentOs") * base / 100 + RateOf(rates, "StRentP") * base / 100));
        // The upbringing allowance of the payroll gives way to the base.
        e.SetReal("KwotaWych", base);
        e.SetReal("WychSkZdrow", Rounded(RateOf(rates, "UbZdrow03") / 100 * e.Real("KwotaWych")));
      }
    } else if (p.Kod == "1010") {
      e.SetStr("MacierzKod", "1240XX");
    }
  }
}

// Sorts one payroll card of the month and adds it into the entry.
void SumCard(std::string_view index, const RecordView& p, bool first_card, RecordView& e) {
  const std::string kind = p.Str("RPodatku");
  const bool old_health = Before2003();
  const double h = old_health ? p.Real("SZdrowOs") : p.Real("SZdrowOs03Konc");
  DaneCfgRec& rates = ZusRun.ZusRatesBuffer;
  auto accident = [&] { return Rounded(RateOf(rates, "StWypadP") / 100 * p.Real("PodstChWyp")); };
  if (kind == "Z") {
    if (p.Real("SRentOs") < 0.01) {
      if (Above(p.Real("SZdrowOs"))) {
        Add(e, "PodstZdrowZlec", p.Real("PodstZdrow"));
        Add(e, "SkZdrowZlec", h);
      }
      return;
    }
    if (!Above(p.Real("SRentOs")) && !Above(p.Real("SEmerytOs")) && !Above(p.Real("SChorobOs"))) return;
    Add(e, "PodstSkEmRentZ", p.Real("PodstEmRent"));
    Add(e, "PodstSkZdrowZ", p.Real("PodstZdrow"));
    Add(e, "SkEmerytOsZ", p.Real("SEmerytOs"));
    Add(e, "SkRentOsZ", p.Real("SRentOs"));
    Add(e, "SkChorOsZ", p.Real("SChorobOs"));
    Add(e, "SkZdrowOsZ", h);
    if (!old_health) Add(e, "SkzdrowOs03Z", p.Real("SZdrowOs03"));
    Add(e, "SkEmerytZZ", p.Real("SEmerytZak"));
    Add(e, "SkRentZZ", p.Real("SRentZak"));
    if (ReadPersonZusRates(index, p.Str("RPodstawy"), rates)) Add(e, "SkWypadZZ", accident());
    return;
  }
  if (kind != "D") return;
  const double t = first_card ? 0.01 : 0.1;
  const bool counts = Above(p.Real("SZdrowOs"), t) || Above(p.Real("SRentOs"), t) || Above(p.Real("SEmerytOs"), t) ||
                      Above(p.Real("SZdrowOs03Konc"), t) || Above(p.Real("PodstZdrow")) || Above(p.Real("SChorobOs"));
  if (!counts) return;
  Add(e, "PodstSkEmRent", p.Real("PodstEmRent"));
  Add(e, "PodstSkChWyp", p.Real("PodstChWyp"));
  Add(e, "PodstSkZdrow", p.Real("PodstZdrow"));
  Add(e, "SkEmerytOs", p.Real("SEmerytOs"));
  Add(e, "SkRentOs", p.Real("SRentOs"));
  Add(e, "SkChorOs", p.Real("SChorobOs"));
  Add(e, "SkZdrowOs", h);
  if (!old_health) Add(e, "SkzdrowOs03", p.Real("SZdrowOs03"));
  Add(e, "SkEmerytZ", p.Real("SEmerytZak"));
  Add(e, "SkRentZ", p.Real("SRentZak"));
  double a = 0;
  if (ReadPersonZusRates(index, p.Str("RPodstawy"), rates)) {
    ZusRun.ComputedHealth += RateOf(rates, "UbZdrow03") / 100 * p.Real("PodstZdrow");
    a = accident();
    Add(e, "SkWypadZ", a);
  }
  e.SetReal("ObnizPodstaw", 0);
  Add(e, "RazemSkladOs", p.Real("SumaZusOs"));
  Add(e, "RazemSklad", p.Real("SumaZusOs") + p.Real("SEmerytZak") + p.Real("SRentZak") + a + h);
}

// Writes the entry in place of the month's earlier one; false when the
// clerk gave up the lock or the write failed.
bool StoreEntry(Record& e) {
  std::int32_t recno = 0;
  if (!FindSkladZusOsob(e, recno)) {
    // Given up, the month's entry may still be there: adding would double it.
    if (LockGivenUp()) return false;
    return AddSkladZusOsob(e);
  }
  if (!LockWithRetry(Files.SkladZusOsobHandle)) return false;
  const bool written = UpdateSkladZusOsob(e, recno);
  UnlockWholeFileblock(Files.SkladZusOsobHandle);
  return written;
}

}  // namespace

bool Above(double amount, double bound) { return ThroughReal48(amount) > bound; }

bool ReadZusYearParams(DaneCfgRec& rec, std::string_view year) {
  return ReadDaneCfg(L::kDaneCfgZusYear, "", year, rec);
}

bool ReadPersonZusRates(std::string_view index, std::string_view kind, DaneCfgRec& rates) {
  if (kind != "D" && kind != "Z") return false;
  Record tax(L::KarPod);
  if (!FileblockIsOpen(Files.KartPodHandle) || !ReadKartPod(index, tax)) return false;
  const std::string code = tax.Str(kind == "D" ? "NaliczacZus" : "ZusZlec");
  return ReadZusRates(code, rates);
}

bool PaidInMonth(std::string_view data_wyplaty, std::string_view year, int month) {
  if (data_wyplaty.size() < 5 || year.size() < 4) return false;
  return data_wyplaty.substr(0, 2) == year.substr(2, 2) &&
         std::atoi(std::string(data_wyplaty.substr(3, 2)).c_str()) == month;
}

bool FpExemptIn(const RecordView& card, std::string_view year, std::string_view month) {
  auto year_month = [](const std::string& date) {
    const std::string padded = date.size() >= 10 ? date : date + std::string(10 - date.size(), '\0');
    std::string ym = padded.substr(6, 4) + padded.substr(3, 2);
    // A field never written holds nothing: its text is empty.
    ym.erase(std::remove(ym.begin(), ym.end(), '\0'), ym.end());
    return ym;
  };
  const std::string start = year_month(card.Str("DataPoczNPlacFPracy"));
  std::string end = year_month(card.Str("DataKoncNPlacFPracy"));
  if (start != "      " && end == "      ") end = "999999";
  const std::string now = std::string(year) + std::string(month);
  return start <= now && now <= end;
}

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
  bool more = Engine.EngineOk && key.compare(0, 14, person) == 0;
  bool first_card = true;
  Record payroll(L::PlacOsob);
  if (more && !CallWithLockQuestions([&] {
        ReadDataRecord(Files.PlacOsobHandle, recno, payroll.Span(), Data.ReadNoLock);
      }))
    return false;
  more = more && Engine.EngineOk;
  while (more) {
    if (PaidInMonth(payroll.Str("DataWyplaty"), ZusRun.Rok, month_no)) {
      SumCard(index, payroll, first_card, e);
      BenefitsStep(index, payroll, e);
    }
    first_card = false;
    if (!ReadNextRecord(Files.PlacOsobHandle, payroll, 2, recno, key)) {
      if (Engine.EngineOk || Engine.EngineError == 10250) break;
      return false;
    }
    more = Engine.EngineOk && key.compare(0, 14, person) == 0;
  }
  LeaveStep(index, month, e);
  e.SetStr("Indeksosob", Trim(std::string(index)).substr(0, 14));
  e.SetStr("MiesKodTUbezp", card.Str("KodTUbezp"));
  e.SetStr("MiesKodNiezdDoPrac", card.Str("KodNiezdDoPrac"));
  e.SetStr("Miesiac", month.substr(0, 2));
  if (!StoreEntry(e)) return false;
  ZusRun.FpExempt = FpExemptIn(card, ZusRun.Rok, ZusRun.Miesiac);
  AddToZusTotals(e, card);
  return true;
}

bool ResumZusOsob(std::string_view index, RecordView& card) {
  struct Sum {
    const char* card;
    const char* entry1;
    const char* entry2;
  };
  static constexpr Sum kSums[] = {
      {"SumPOdstSkEmRent", "PodstSkEmRent", "PodstSkEmRentZ"}, {"SumPOdstSkChWyp", "PodstSkChWyp", "PodstSkEmRentZ"},
      {"SumPOdstSkZdrow", "PodstSkZdrow", "PodstSkZdrowZ"},    {"SumaSkEmerytOs", "SkEmerytOs", "SkEmerytOsZ"},
      {"SumaSkRentOs", "SkRentOs", "SkRentOsZ"},               {"SumaSkChorOs", "SkChorOs", "SkChorOsZ"},
      {"SumaSkEmerytZ", "SkEmerytZ", "SkEmerytZZ"},            {"SumaSkRentZ", "SkRentZ", "SkRentZZ"},
      {"SumaSkWypadZ", "SkWypadZ", "SkWypadZZ"},               {"SumaKwotyRodz", "KwotaRodz", nullptr},
      {"SumaKwotyWych", "KwotaWych", nullptr},                 {"SumaKwotyMacierz", "KwotaMacierz", nullptr},
      {"SumaKwotyPieleg", "KwotaPieleg", nullptr},
  };
  Record sums(L::KarZus);
  sums.Assign(std::span<const std::uint8_t>(card.Data(), L::KarZus.RecordLength()));
  for (const Sum& s : kSums) sums.SetReal(s.card, 0);
  sums.SetReal("RazemSkSpolOs", 0);
  sums.SetReal("SumaRazemZasilki", 0);
  const std::string person = ZusCardKey(index);
  std::int32_t recno = 0;
  IsamKeyStr key;
  if (!FindAtOrAfter(Files.SkladZusOsobHandle, 1, person, recno, key)) return false;
  Record entry(L::SkKZus);
  bool more = Engine.EngineOk && key.compare(0, 14, person) == 0;
  if (more && !ReadRecord(Files.SkladZusOsobHandle, recno, entry)) return false;
  while (more) {
    for (const Sum& s : kSums)
      Add(sums, s.card, entry.Real(s.entry1) + (s.entry2 ? entry.Real(s.entry2) : 0.0));
    if (!ReadNextRecord(Files.SkladZusOsobHandle, entry, 1, recno, key)) {
      if (Engine.EngineOk || Engine.EngineError == 10250) break;
      return false;
    }
    more = Engine.EngineOk && key.compare(0, 14, person) == 0;
  }
  const std::string flag = sums.Str("PrzekroczPodstR");
  if (flag != "1" && flag != "3" && ReadPersonZusRates(index, "D", ZusRun.ZusRatesBuffer) &&
      ThroughReal48(sums.Real("SumPOdstSkEmRent")) >= RateOf(ZusRun.ZusRatesBuffer, "ProgEmRentR"))
    sums.SetStr("PrzekroczPodstR", "2");
  sums.SetReal("RazemSkSpolOs", sums.Real("SumaSkEmerytOs") + sums.Real("SumaSkRentOs") + sums.Real("SumaSkChorOs"));
  sums.SetReal("SumaRazemZasilki",
               sums.Real("SumaKwotyRodz") + sums.Real("SumaKwotyWych") + sums.Real("SumaKwotyPieleg"));
  std::copy_n(sums.Data(), L::KarZus.RecordLength(), card.Data());
  return true;
}

std::string TransferToZusOsob(std::string_view year, std::string_view month) {
  ZusRun.reset();
  ZusRun.Rok = std::string(year);
  ZusRun.Miesiac = std::string(month);
  std::int32_t cards = 0;
  if (!CallWithLockQuestions([&] { cards = RecordsInUse(Files.ZusOsobHandle); })) return {};
  if (cards <= 0) {
    ShowError("Nie znaleziono rekordów ");
    return {};
  }
  const std::string yy = ZusRun.Rok.substr(2, 2);
  if (!OpenAttendanceCalendar(yy)) return {};
  DetachFileblock(Files.BazaKalendarzHandle);
  Data.BazaKalendarzFileName = std::string(KalendBaseName) + yy;
  bool created = false;
  if (!OpenBazaKalendarz(created)) return {};
  if (!ReadZusYearParams(ZusRun.ZusYearParams, ZusRun.Rok)) {
    ZusRun.ZusYearParams = DaneCfgRec();
    ShowError("Brak parametrów ZUS (STR-) na rok " + ZusRun.Rok);
  }
  if (!CallWithLockQuestions([&] { ResetKeyPosition(Files.ZusOsobHandle, 1); })) return {};
  Record card(L::KarZus);
  std::int32_t recno = 0;
  IsamKeyStr key;
  bool more = ReadNextRecord(Files.ZusOsobHandle, card, 1, recno, key);
  if (LockGivenUp()) return {};
  if (!OpenTextReport("1")) return {};
  Data.ReportFile.WriteLn(std::string(PrnBoldOff) + std::string(PrnElite) + std::string(PrnCondensedOn));
  WriteZusTransferHeader();
  while (more && Engine.EngineOk) {
    const std::string index = FitStr(card.Str("Indeksosob"), kZusIndexWidth);
    if (ComputeZusForPerson(index, card)) WriteZusPersonLines(ZusRun.Entry, card);
    Record resummed = card;
    const bool resummed_ok = ResumZusOsob(index, resummed);
    if (!LockWithRetry(Files.ZusOsobHandle)) {
      AbandonTextReport();
      return {};
    }
    // A re-sum cut short keeps the card's old sums.
    if (resummed_ok) UpdateZusOsob(resummed, recno);
    UnlockWholeFileblock(Files.ZusOsobHandle);
    more = ReadNextRecord(Files.ZusOsobHandle, card, 1, recno, key);
  }
  // A walk given up stops the transfer as a given-up card write does.
  if (LockGivenUp()) {
    AbandonTextReport();
    return {};
  }
  WriteZusTotals();
  return CloseTextReport();
}

}  // namespace didur
