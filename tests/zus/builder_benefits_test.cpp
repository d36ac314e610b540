// The built data set through the ZUS transfer and the RSA, ZUA and ZWUA
// exports: the benefits, the leave and sick days and the title changes the
// builder writes come out in the monthly entries and the KEDU files. The
// expected values are worked out here from the set's own files: its
// payroll components, its attendance calendars and its change records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "tests/fixtures/data_set_builder.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"
#include "tests/zus/kedu_reader.h"
#include "zus/absence_periods.h"
#include "zus/kedu_rca.h"
#include "zus/kedu_rsa.h"
#include "zus/kedu_rza.h"
#include "zus/kedu_zua.h"
#include "zus/kedu_zwua.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace didur::testing {
namespace {

namespace L = layouts;
using fixtures::kFirstYear;
using fixtures::kLastYear;

constexpr double kGrosz = 0.001;

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Every record in use of an open file.
std::vector<Record> ReadAll(FileblockHandle h, const RecordLayout& layout) {
  std::vector<Record> records;
  for (std::int32_t recno = 1; recno < FileRecordCount(h); ++recno) {
    Record r(layout);
    ReadDataRecord(h, recno, r.Span(), true);
    EXPECT_TRUE(Engine.EngineOk);
    if (r.Data()[0] | r.Data()[1] | r.Data()[2] | r.Data()[3]) continue;  // a free record
    records.push_back(r);
  }
  return records;
}

// A run of calendar days of one code within a month.
struct DayRun {
  std::string code;
  int first = 0, last = 0;  // day numbers from 1900-01-01
  int days() const { return last - first + 1; }
};

// What the set holds of one person in one month of the year.
struct PersonMonth {
  std::map<std::string, double> components;  // by code, over the month's cards
  std::vector<DayRun> runs;                  // the attendance calendar's, in day order
};

std::string Month2(int m) { return (m < 10 ? "0" : "") + std::to_string(m); }

class BuilderBenefits : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::CopySharedDataSet();
    Isam.reset();
    Files.reset();
    Data.reset();
    Zus.reset();
    ZusRun.reset();
    AbsencePeriods.clear();
    ASSERT_GT(InitEngine(0, 100), 0);
  }
  void TearDown() override {
    prompts.reset();
    Isam.reset();
    Files.reset();
    Data.reset();
    Zus.reset();
  }

  // The year's files open as the ZUS-card and tax-card browsers leave them.
  void OpenYear(int year) {
    Isam.reset();
    Files.reset();
    ASSERT_GT(InitEngine(0, 100), 0);
    Data.YearSuffix = std::to_string(year).substr(2);
    Data.BuildFileNames();
    Data.BazaKalendarzFileName = std::string(KalendBaseName) + Data.YearSuffix;
    Data.BazaKalObecFileName = std::string(KalObecBaseName) + Data.YearSuffix;
    prompts = std::make_unique<ScriptedPrompts>();
    for (FileSet set : {FileSet::ZusOsob, FileSet::SkladZusOsob, FileSet::PlacOsob, FileSet::SkladPlacOsob,
                        FileSet::KartPod, FileSet::DaneCfg, FileSet::BazaKodysklad, FileSet::BazaKalObec,
                        FileSet::BazaKalendarz, FileSet::BazaOsob, FileSet::ZmianZusOsob, FileSet::DefSkl})
      ASSERT_TRUE(OpenFileSet(set)) << FileNameOf(set) << " " << Engine.EngineError;
    ReadYear();
  }

  // The year's payroll components and calendar runs, by person and month.
  void ReadYear() {
    months.clear();
    std::map<std::string, std::string> card_months;  // person + list + month -> month paid
    for (const Record& c : ReadAll(HandleOf(FileSet::PlacOsob), L::PlacOsob)) {
      if (c.Str("RPodatku") == "Z") continue;
      card_months[c.Str("Indeksosob") + "|" + c.Str("SymbolListy") + "|" + TrimRight(c.Str("Miesiac"))] =
          c.Str("DataWyplaty").substr(3, 2);
    }
    for (const Record& s : ReadAll(HandleOf(FileSet::SkladPlacOsob), L::SkladPlacOsob)) {
      const auto it =
          card_months.find(s.Str("Indeksosob") + "|" + s.Str("SymbolListy") + "|" + TrimRight(s.Str("Miesiac")));
      if (it == card_months.end()) continue;
      months[{s.Str("Indeksosob"), std::stoi(it->second)}].components[s.Str("Indeksskladnika")] += s.Real("Wartosc");
    }
    for (const Record& a : ReadAll(HandleOf(FileSet::BazaKalObec), L::KalObe)) {
      std::vector<DayRun>& runs = months[{a.Str("IndeksOsob"), static_cast<int>(a.Int("Miesiac"))}].runs;
      for (int d = 1; d <= 31; ++d) {
        const std::string code = TrimRight(a.Str("KodNieob" + std::to_string(d)));
        const int day = static_cast<int>(a.Int("Dzien" + std::to_string(d)));
        if (code.empty()) continue;
        if (!runs.empty() && runs.back().code == code && runs.back().last + 1 == day)
          runs.back().last = day;
        else
          runs.push_back({code, day, day});
      }
    }
  }

  const PersonMonth* Month(const std::string& index, int month) const {
    const auto it = months.find({index, month});
    return it == months.end() ? nullptr : &it->second;
  }
  static double Component(const PersonMonth& m, const char* code) {
    const auto it = m.components.find(code);
    return it == m.components.end() ? 0 : it->second;
  }

  static Record Entry(const std::string& index, int month) {
    Record e(L::SkKZus);
    std::int32_t recno = 0;
    FindExactKey(Files.SkladZusOsobHandle, 1, recno, ZusCardKey(index) + FitStr(std::to_string(month), 2));
    EXPECT_TRUE(Engine.EngineOk) << "no entry of " << index << " month " << month;
    if (Engine.EngineOk) ReadDataRecord(Files.SkladZusOsobHandle, recno, e.Span(), true);
    return e;
  }

  // The ZUS cards' persons of the year, in key order.
  static std::vector<std::string> CardPersons() {
    std::map<std::string, std::string> by_key;
    for (const Record& c : ReadAll(HandleOf(FileSet::ZusOsob), L::KarZus))
      by_key[ZusCardKey(c.Str("Indeksosob"))] = c.Str("Indeksosob");
    std::vector<std::string> persons;
    for (const auto& [key, index] : by_key) persons.push_back(index);
    return persons;
  }

  // Transfers every month of the three years in turn, each followed by
  // check(year, month, the persons of the year's ZUS cards in key order).
  void EachMonthTransferred(const std::function<void(int, int, const std::vector<std::string>&)>& check) {
    for (int year = kFirstYear; year <= kLastYear; ++year) {
      OpenYear(year);
      if (HasFatalFailure()) return;
      const std::vector<std::string> persons = CardPersons();
      for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(std::to_string(year) + "-" + Month2(month));
        ASSERT_FALSE(TransferToZusOsob(std::to_string(year), Month2(month)).empty());
        check(year, month, persons);
        if (HasFailure()) return;  // the first wrong month tells enough
      }
    }
  }

  static void DeclParams(const char* month, int year) {
    ZusDeclParamsRec& p = Zus.ZusDeclParams;
    p = ZusDeclParamsRec{};
    p.DataZest = "15-01-2009";
    p.IndeksPocz = "000001";
    p.IndeksEnd = "999999";
    p.NumerZest = "01";
    p.ZaMies = month;
    p.ZaRok = std::to_string(year);
  }

  std::map<std::pair<std::string, int>, PersonMonth> months;
  std::unique_ptr<ScriptedPrompts> prompts;
};

// The first amount after a label at the start of a report line
// ("1.234,56"); -1 when no line has the label.
double ReportAmount(const std::string& report, const std::string& label) {
  std::size_t at = 0;
  while (at < report.size()) {
    const std::size_t end = report.find("\r\n", at);
    const std::string line = report.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? report.size() : end + 2;
    if (line.compare(0, label.size(), label) != 0) continue;
    const std::size_t first = line.find_first_not_of(' ', label.size());
    std::string digits;
    for (std::size_t i = first; i < line.size() && line[i] != ' '; ++i)
      if (line[i] != '.') digits += line[i] == ',' ? '.' : line[i];
    return std::stod(digits);
  }
  return -1;
}

// Every month of the three years: the entry of each person holds the
// family, care, additional family, maternity and upbringing amounts of
// the month's cards, the maternity dates of the calendar's "1010" run and
// the upbringing leave of its "1011" run with the base of the set's
// "SPL-0000" entry (400.00 zł), by days for part of a month. The report
// totals the family, care and additional family amounts of the month.
TEST_F(BuilderBenefits, TheTransferCarriesEveryBenefitAndLeaveOfTheSet) {
  std::map<std::string, int> seen;
  EachMonthTransferred([&](int year, int month, const std::vector<std::string>& persons) {
    const auto month_days = static_cast<int>(
        unsigned(std::chrono::year_month_day_last(std::chrono::year{year} / month / std::chrono::last).day()));
    const std::string report = ReadFileBytes("x1.txt");
    double family_total = 0, care_total = 0, additional_total = 0;
    for (const std::string& index : persons) {
      if (const PersonMonth* m = Month(index, month)) {
        family_total += Component(*m, "2000");
        care_total += Component(*m, "0105");
        additional_total += Component(*m, "1900");
      }
    }
    EXPECT_NEAR(ReportAmount(report, "           Rodzinne      "), family_total, kGrosz);
    EXPECT_NEAR(ReportAmount(report, Utf8ToWin1250("           Pielęgnacyjne ")), care_total, kGrosz);
    EXPECT_NEAR(ReportAmount(report, "           dodatki rodz. "), additional_total, kGrosz);
    for (const std::string& index : persons) {
      SCOPED_TRACE(index);
      const Record e = Entry(index, month);
      const PersonMonth* m = Month(index, month);
      const PersonMonth none;
      const PersonMonth& pm = m ? *m : none;

      const double family = Component(pm, "2000");
      EXPECT_NEAR(e.Real("KwotaRodz"), family, kGrosz);
      const double care = Component(pm, "0105");
      EXPECT_NEAR(e.Real("KwotaPieleg"), care, kGrosz);
      EXPECT_EQ(e.Int("LOsobPieleg"), static_cast<std::int64_t>(std::floor(care / 100)));
      EXPECT_NEAR(e.Real("KwotaDodRodz"), Component(pm, "1900"), kGrosz);
      if (family > 0) ++seen["family"];
      if (care > 0) ++seen["care"];
      if (Component(pm, "1900") > 0) ++seen["additional"];

      const double maternity = Component(pm, "0101");
      EXPECT_NEAR(e.Real("KwotaMacierz"), maternity, kGrosz);
      const DayRun* leave = nullptr;
      const DayRun* upbringing = nullptr;
      for (const DayRun& r : pm.runs) {
        if (r.code == "1010") leave = &r;
        if (r.code == "1011") upbringing = &r;
      }
      // The builder pays maternity for exactly the month's "1010" days.
      EXPECT_EQ(maternity > 0, leave != nullptr);
      if (maternity > 0 && leave) {
        ++seen["maternity"];
        EXPECT_NEAR(Component(pm, "6019"), leave->days(), kGrosz);
        EXPECT_EQ(e.Str("MacierzKod"), "1240XX");
        EXPECT_EQ(e.Str("MacierzDataP"), DayNumberToStr("dd.mm.yyyy", leave->first));
        EXPECT_EQ(e.Str("MacierzDataK"), DayNumberToStr("dd.mm.yyyy", leave->last));
        EXPECT_EQ(e.Str("MacierzDniStr"), std::to_string(leave->days()));
        EXPECT_GT(e.Real("MacierzSkEmeryt"), 0);
      }
      if (upbringing) {
        ++seen["upbringing"];
        const double base = upbringing->days() < month_days
                                ? RoundToStep(true, 400.00 / month_days * upbringing->days(), 0.01)
                                : 400.00;
        EXPECT_EQ(e.Str("WychKod"), "1211XX");
        EXPECT_EQ(e.Str("WychDataP"), DayNumberToStr("dd.mm.yyyy", upbringing->first));
        EXPECT_EQ(e.Str("WychDataK"), DayNumberToStr("dd.mm.yyyy", upbringing->last));
        EXPECT_NEAR(e.Real("WychPodstSkSpol"), base, kGrosz);
        EXPECT_NEAR(e.Real("KwotaWych"), base, kGrosz);
        EXPECT_GT(e.Real("WychSkEmeryt"), 0);
        // The allowance the card paid for those days.
        EXPECT_GT(Component(pm, "0102"), 0);
      } else {
        EXPECT_NEAR(e.Real("KwotaWych"), Component(pm, "0102"), kGrosz);
      }
      if (HasFailure()) return;
    }
  });
  if (HasFailure()) return;
  // The set shows each kind.
  for (const char* kind : {"family", "care", "additional", "maternity", "upbringing"}) EXPECT_GT(seen[kind], 0) << kind;
}

// The RSA code of a calendar code.
const std::map<std::string, std::string> kRsaCodes = {
    {"1000", "315"}, {"1003", "313"}, {"1004", "313"}, {"1005", "314"}, {"1006", "331"},
    {"1007", "331"}, {"1008", "333"}, {"1009", "312"}, {"1010", "311"}, {"1011", "121"}};
// The benefit paid for the days of a calendar code, and its day count.
struct DayBenefit {
  const char* amount;
  const char* days;
};
const std::map<std::string, DayBenefit> kBenefitOf = {{"1000", {"0099", "5999"}},
                                                      {"1003", {"0091", "6012"}},
                                                      {"1006", {"0094", "6015"}},
                                                      {"1009", {"0098", "6018"}},
                                                      {"1010", {"0101", "6019"}}};

std::string DayMonth(int day) {
  const std::string date = DayNumberToStr("dd.mm.yyyy", day);
  return date.substr(0, 2) + date.substr(3, 2);
}

// Every month of the three years, after the month's transfer: one block per
// period of the calendar month of a card that pays a day benefit, or per
// upbringing-leave run of a person whose entry carries its contributions;
// each period its code, days and dates, and the benefit of its code shared
// among its periods.
TEST_F(BuilderBenefits, RsaReportsTheSetsAbsencesWithTheirBenefits) {
  std::set<std::string> codes_seen;
  EachMonthTransferred([&](int year, int month, const std::vector<std::string>& persons) {
    DeclParams(Month2(month).c_str(), year);
    ASSERT_EQ(ExportKeduRsa(), "ZUSRSA.KDU");
    prompts->Verify();
    const KeduRead r = ReadKeduFile("ZUSRSA.KDU");
    ASSERT_TRUE(r.ok()) << r.FirstFault();
    ASSERT_EQ(r.documents.size(), 1u);

    struct Block {
      std::string pesel, code, first, last, days;
      double amount;
    };
    std::vector<Block> expected;
    for (const std::string& index : persons) {
      const PersonMonth* m = Month(index, month);
      if (!m) continue;
      bool pays_days = false;
      for (const auto& [code, benefit] : kBenefitOf) pays_days = pays_days || Component(*m, benefit.amount) > 0;
      const bool parental = !pays_days && Entry(index, month).Real("WychSkEmeryt") > 0.01;
      Record osoba(L::Osoby);
      std::int32_t recno = 0;
      FindExactKey(Files.BazaOsobHandle, 1, recno, FitStr(index, 14));
      ReadDataRecord(Files.BazaOsobHandle, recno, osoba.Span(), true);
      std::map<std::string, double> left;
      std::map<std::string, int> days_left;
      for (const auto& [code, benefit] : kBenefitOf) {
        left[code] = Component(*m, benefit.amount);
        for (const DayRun& run : m->runs) days_left[code] += run.code == code ? run.days() : 0;
      }
      for (const DayRun& run : m->runs) {
        if (pays_days ? run.code == "1011" : !parental || run.code != "1011") continue;
        // Shared by days; the last period of the code takes what is left.
        double amount = 0;
        if (const auto b = kBenefitOf.find(run.code); b != kBenefitOf.end()) {
          const double daily = Component(*m, b->second.amount) / Component(*m, b->second.days);
          int& days = days_left[run.code];
          amount = days == run.days() ? left[run.code] : RoundToStep(true, daily * run.days(), 0.01);
          days -= run.days();
          left[run.code] -= amount;
        }
        expected.push_back({osoba.Str("DokPesel"), kRsaCodes.at(run.code), DayMonth(run.first), DayMonth(run.last),
                            std::to_string(run.days()), amount});
        codes_seen.insert(run.code);
      }
    }
    std::vector<const KeduBlock*> blocks;
    for (const KeduBlock& b : r.documents[0].blocks)
      if (b.tag == "DDORSA") blocks.push_back(&b);
    ASSERT_EQ(blocks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::vector<std::string>& v = blocks[i]->values;
      ASSERT_GE(v.size(), 11u);
      EXPECT_EQ(v[3], expected[i].pesel) << i;
      EXPECT_EQ(v[5], expected[i].code) << i;
      EXPECT_EQ(v[6], expected[i].first) << i;
      EXPECT_EQ(v[7], expected[i].last) << i;
      EXPECT_EQ(TrimRight(v[8]), expected[i].days) << i;
      EXPECT_NEAR(KeduMoney(v[10]), expected[i].amount, kGrosz) << i;
    }
  });
  if (HasFailure()) return;
  // Sick pay, the sickness allowance, rehabilitation, a child's care,
  // maternity and upbringing leave all appear.
  for (const char* code : {"1000", "1003", "1006", "1009", "1010", "1011"}) EXPECT_TRUE(codes_seen.count(code)) << code;
}

// The day after a date, as ZWUA writes it: "ddmmyyyy".
std::string DayAfter(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  const year_month_day next{sys_days{year{y} / month{m} / day{d}} + days{1}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u%02u%04d", unsigned(next.day()), unsigned(next.month()), int(next.year()));
  return buf;
}

// The set's title changes and dismissals: ZUA registers each changed
// person under the new title from the day of the change (nobody else, since
// the first hire date asked is past every hire); ZWUA deregisters, year by
// year, each changed person from the old title on the day after the change,
// and each other person dismissed from the card's title on the day after
// the dismissal.
TEST_F(BuilderBenefits, ZuaAndZwuaFollowTheSetsTitleChangesAndDismissals) {
  OpenYear(kLastYear);
  if (HasFatalFailure()) return;
  std::map<std::string, Record> changes;
  for (const Record& c : ReadAll(HandleOf(FileSet::ZmianZusOsob), L::ZmianZus)) changes.emplace(c.Str("IndeksOsob"), c);
  ASSERT_GE(changes.size(), 2u);
  std::vector<std::string> changed;
  for (const std::string& index : CardPersons())
    if (changes.count(index)) changed.push_back(index);
  ASSERT_FALSE(changed.empty());

  DeclParams("12", kLastYear);
  Zus.ZusDeclParams.RodzajUmowy = "1";
  Zus.ZusDeclParams.KodWyrej = "100";
  Zus.ZusDeclParams.DataZwoln = "31-12-2099";
  Zus.ZusDeclParams.DataZmianyKodu = "01-01-2006";

  ASSERT_EQ(ExportKeduZua(), "ZUSZUA.KDU");
  KeduRead r = ReadKeduFile("ZUSZUA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  ASSERT_EQ(r.documents.size(), changed.size());
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const Record& c = changes.at(changed[i]);
    std::string date = c.Str("DataZmiany");
    date = date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 4);
    const std::string incapacity = TrimRight(c.Str("KodNiezdDoPrac"));
    const KeduDocument& d = r.documents[i];
    EXPECT_EQ(BlockValues(d, "TYUB")[0], c.Str("KodTUbezp")) << changed[i];
    EXPECT_EQ(BlockValues(d, "DOWP")[1], date) << changed[i];
    EXPECT_EQ(BlockValues(d, "DOOU")[0], date) << changed[i];
    EXPECT_EQ(BlockValues(d, "IODZ")[2], incapacity.empty() ? "01" : incapacity) << changed[i];
  }

  int dismissals = 0;
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    SCOPED_TRACE(year);
    OpenYear(year);
    if (HasFatalFailure()) return;
    DeclParams("12", year);
    Zus.ZusDeclParams.KodWyrej = "100";
    Zus.ZusDeclParams.DataZwoln = "01-01-2006";
    Zus.ZusDeclParams.DataZmianyKodu = "01-01-2006";
    struct Expected {
      std::string index, title, date;
    };
    std::vector<Expected> expected;
    for (const Record& card : ReadAll(HandleOf(FileSet::ZusOsob), L::KarZus)) {
      const std::string index = card.Str("Indeksosob");
      Record osoba(L::Osoby);
      std::int32_t recno = 0;
      FindExactKey(Files.BazaOsobHandle, 1, recno, FitStr(index, 14));
      ASSERT_TRUE(Engine.EngineOk) << index;
      ReadDataRecord(Files.BazaOsobHandle, recno, osoba.Span(), true);
      if (const auto c = changes.find(index); c != changes.end()) {
        const std::string date = c->second.Str("DataZmiany");
        expected.push_back({index, c->second.Str("KodTUbezpPrzed"),
                            DayAfter(std::stoi(date.substr(6, 4)), std::stoul(date.substr(3, 2)),
                                     std::stoul(date.substr(0, 2)))});
      } else if (osoba.Str("Zatr") == "Zw.") {
        const std::string date = osoba.Str("ZatrDataZwoln");  // "yy-mm-dd"
        expected.push_back({index, card.Str("KodTUbezp"),
                            DayAfter(2000 + std::stoi(date.substr(0, 2)), std::stoul(date.substr(3, 2)),
                                     std::stoul(date.substr(6, 2)))});
        ++dismissals;
      }
    }
    std::sort(expected.begin(), expected.end(),
              [](const Expected& a, const Expected& b) { return ZusCardKey(a.index) < ZusCardKey(b.index); });
    ASSERT_EQ(ExportKeduZwua(), "ZUSZWUA.KDU");
    prompts->Verify();
    r = ReadKeduFile("ZUSZWUA.KDU");
    ASSERT_TRUE(r.ok()) << r.FirstFault();
    ASSERT_EQ(r.documents.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::vector<std::string> w = BlockValues(r.documents[i], "WUBD");
      ASSERT_EQ(w.size(), 16u);
      EXPECT_EQ(w[0], expected[i].title) << expected[i].index;
      EXPECT_EQ(w[2], expected[i].date) << expected[i].index;
      EXPECT_EQ(w[3], "100") << expected[i].index;
    }
  }
  EXPECT_GT(dismissals, 0);
}


// What the insurer's program refuses: a title code that is not six digits
// or a blank registration date. March of the first and the last year, each
// declaration over every card after the month's transfer; ZUA registers
// everyone employed (no first hire date), ZWUA everyone dismissed or
// changed since the set began. Persons without insurance (the contracts
// for specific work) are not registered. The transfer's report has the
// contracts' title line.
TEST_F(BuilderBenefits, TheMarchDeclarationsCarryEveryTitleCodeAndDate) {
  auto six_digits = [](const std::string& code) {
    return code.size() == 6 && code.find_first_not_of("0123456789") == std::string::npos;
  };
  for (int year : {kFirstYear, kLastYear}) {
    SCOPED_TRACE(year);
    OpenYear(year);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(TransferToZusOsob(std::to_string(year), "03").empty());
    // The transfer's report totals the contracts under their title.
    EXPECT_NE(ReadFileBytes("x1.txt").find("\r\n           Razem  KOD   041100       "), std::string::npos);
    std::set<std::string> uninsured;
    for (const Record& card : ReadAll(HandleOf(FileSet::ZusOsob), L::KarZus)) {
      bool insured = false;
      for (const char* flag : {"UbezpEmeryt", "UbezpRent", "UbezpChor", "UbezpWypad", "UbezpZdrow"})
        insured = insured || !TrimRight(card.Str(flag)).empty();
      if (insured) continue;
      Record osoba(L::Osoby);
      std::int32_t recno = 0;
      FindExactKey(Files.BazaOsobHandle, 1, recno, FitStr(card.Str("Indeksosob"), 14));
      ReadDataRecord(Files.BazaOsobHandle, recno, osoba.Span(), true);
      uninsured.insert(osoba.Str("DokPesel"));
    }
    EXPECT_FALSE(uninsured.empty());

    struct Declaration {
      const char* file;
      std::function<std::string()> run;
      const char* tag;    // the block that carries the title code
      std::size_t title;  // its line
    };
    const Declaration declarations[] = {
        {"ZUSRCA.KDU", ExportKeduRca, "DDORCA", 4}, {"ZUSRZA.KDU", ExportKeduRza, "DDORZA", 4},
        {"ZUSRSA.KDU", ExportKeduRsa, "DDORSA", 4}, {"ZUSZUA.KDU", ExportKeduZua, "TYUB", 0},
        {"ZUSZWUA.KDU", ExportKeduZwua, "WUBD", 0},
    };
    for (const Declaration& d : declarations) {
      SCOPED_TRACE(d.file);
      DeclParams("03", year);
      ZusDeclParamsRec& p = Zus.ZusDeclParams;
      p.DeklZerowe = true;
      p.RodzajUmowy = "1";
      p.KodWyrej = "100";
      p.DataZwoln = std::string(d.file) == "ZUSZUA.KDU" ? "  -  -    " : "01-01-2006";
      p.DataZmianyKodu = "01-01-2006";
      ASSERT_EQ(d.run(), d.file);
      prompts->Verify();
      const KeduRead r = ReadKeduFile(d.file);
      ASSERT_TRUE(r.ok()) << r.FirstFault();
      std::map<std::string, int> titles;
      for (const KeduDocument& doc : r.documents)
        for (const KeduBlock& b : doc.blocks) {
          if (b.tag == d.tag) {
            ASSERT_GT(b.values.size(), d.title);
            EXPECT_TRUE(six_digits(b.values[d.title])) << "'" << b.values[d.title] << "'";
            ++titles[b.values[d.title]];
          }
          // The dates a person is registered or deregistered from.
          std::vector<std::size_t> dates;
          if (b.tag == "DOWP") dates = {1};
          if (b.tag == "DOOU") dates = {0};
          if (b.tag == "WUBD") dates = {2, 5, 8, 11, 14};
          for (std::size_t i : dates) EXPECT_NE(TrimRight(b.values.at(i)), "") << b.tag << " " << i;
        }
      // The set has no contract insured for health alone: RZA reports no one.
      EXPECT_EQ(titles.empty(), d.tag == std::string("DDORZA"));
      // Contracts of mandate are reported under their own title.
      if (d.tag == std::string("DDORCA")) {
        EXPECT_GT(titles["041100"], 0);
      }
      if (d.tag == std::string("TYUB")) {
        for (const KeduDocument& doc : r.documents) {
          const std::string pesel = BlockValues(doc, "DAU")[0];
          EXPECT_FALSE(uninsured.count(pesel)) << pesel;
        }
      }
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace didur::testing
