// The transfer of payroll into the ZUS cards: how each payroll card is
// sorted and summed, the benefits and leave periods, the yearly sums, the
// report, and what stops it. Small files of the test's own; every expected
// value is worked out here from the rules.
#include "tests/data/record_fixture.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string_view>

#include "data/amounts.h"
#include "data/config_records.h"
#include "data/layouts.h"
#include "data/text_utils.h"
#include "isam/real48.h"
#include "tests/isam/format_checker.h"
#include "tests/support/record_station.h"
#include "tests/support/refusing_medium.h"
#include "tests/support/report_words.h"
#include "tests/support/scripted_prompts.h"
#include "tests/zus/other_station.h"
#include "zus/absence_periods.h"
#include "zus/zus_cards.h"
#include "zus/zus_transfer.h"
#include "zus/zus_transfer_report.h"

namespace didur::testing {
namespace {

namespace L = layouts;
using Amounts = std::map<std::string, double>;

// Day number counted from 1 January 1900, which is day 0. For example 1 January 2006 is 38716, and
// 1 March 2006, 59 days later, is 38775.
int Day(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return static_cast<int>((sys_days{year{y} / month{m} / day{d}} - sys_days{year{1900} / 1 / 1}).count());
}

// Rounds to a grosz with the program's own routine, so that expected values follow its rounding
// and not the test's. For example 1.93% of 2345.67 is 45.2714 and becomes 45.27.
double R(double v) { return RoundToStep(true, v, 0.01); }

// The rates of the basic set "1" and the contract set "2" of 2006.
constexpr double kWypad = 1.93, kZdrow03 = 9.0, kEmerytP = 9.76, kRentOs = 6.5, kRentP = 6.5, kFp = 2.45,
                 kFgsp = 0.1, kCap = 89490;

// Fixture for transfers over empty files that each test fills itself. The static helpers each
// store one record, Transfer runs the month, and Entry and Stored read the results back. All
// payroll belongs to 2006, the year for which SetUp stores rates and parameters.
class ZusTransfer : public RecordFilesTest {
 protected:
  void SetUp() override {
    RecordFilesTest::SetUp();
    // The run state and the absence periods are globals that outlive a test, so they are emptied
    // before the files are opened.
    ZusRun.reset();
    AbsencePeriods.clear();
    for (FileSet set : {FileSet::ZusOsob, FileSet::SkladZusOsob, FileSet::PlacOsob, FileSet::SkladPlacOsob,
                        FileSet::KartPod, FileSet::DaneCfg, FileSet::BazaKodysklad, FileSet::BazaKalObec,
                        FileSet::BazaKalendarz})
      Open(set);
    // Both sets carry the same rates. Results therefore do not depend on which of the two a card
    // uses, only on whether it has one at all.
    for (const char* code : {"1", "2"}) RateSet(code, "2006");
    YearParams("2006", 43, 53, 66);
    prompts = std::make_unique<ScriptedPrompts>();
  }
  void TearDown() override {
    prompts.reset();
    RecordFilesTest::TearDown();
  }

  // Configuration records share one file and are told apart by their X field. The view z lays the
  // rate fields over the memory of r, so what is set through z is part of the record that Put
  // stores.
  static void RateSet(const char* code, const char* year) {
    DaneCfgRec r;
    r.SetX(L::kDaneCfgZusRates);
    r.SetIndeks(code);
    r.SetRok(year);
    const RecordView z = r.As(L::DaneCfgZus);
    for (auto [field, value] : std::initializer_list<std::pair<const char*, double>>{
             {"StWypadP", kWypad}, {"UbZdrow03", kZdrow03}, {"StEmerytP", kEmerytP}, {"StRentOs", kRentOs},
             {"StRentP", kRentP}, {"FPracy", kFp}, {"FGSPrac", kFgsp}, {"ProgEmRentR", kCap}})
      z.SetReal(field, value);
    z.SetStr("ZusNazwaSt", code);
    Put(FileSet::DaneCfg, r);
  }
  static void YearParams(const char* year, double a1, double a2, double a3) {
    DaneCfgRec r;
    r.SetX(L::kDaneCfgZusYear);
    r.SetRok(year);
    const RecordView s = r.As(L::DaneCfgStr);
    s.SetReal("FamilyAmount1", a1);
    s.SetReal("FamilyAmount2", a2);
    s.SetReal("FamilyAmount3", a3);
    Put(FileSet::DaneCfg, r);
  }
  // Returns the record number, which lets a test read the very same card again with Stored after
  // the transfer. The callback runs after the defaults are set, so it can override any of them,
  // the title codes included.
  static std::int32_t Card(const std::string& index, const std::string& name = "Nowak",
                           const std::function<void(Record&)>& more = {}) {
    Record c(L::KarZus);
    c.SetStr("Indeksosob", index);
    c.SetStr("Nazwaosob", Utf8ToMazovia(name));
    c.SetStr("Imie1", "Jan");
    c.SetStr("KodTUbezp", "011000");
    c.SetStr("KodTUbezpZlec", "041100");
    if (more) more(c);
    return Put(FileSet::ZusOsob, c);
  }
  // The tax card names the rate sets of a person: one for employment, one for contracts. A test
  // that leaves this card out gets a person without rates.
  static void TaxCard(const std::string& index, const char* basic = "1", const char* contract = "2") {
    Record k(L::KarPod);
    k.SetStr("Indeksosob", index);
    k.SetStr("NaliczacZus", basic);
    k.SetStr("ZusZlec", contract);
    Put(FileSet::KartPod, k);
  }
  // The payment date has the form yy-mm-dd. Unless a month is given, it is cut from that date:
  // "06-03-10" yields "03". Passing another month makes the two disagree on purpose. Several cards
  // of one person in a month need different list symbols.
  static void Payroll(const std::string& index, const char* paid, const char* kind, const Amounts& amounts,
                      const char* symbol = "L1", const char* month = nullptr, const char* za_rok = "") {
    Record p(L::PlacOsob);
    p.SetStr("Indeksosob", index);
    p.SetStr("SymbolListy", symbol);
    p.SetStr("Miesiac", month ? month : std::string(paid).substr(3, 2));
    p.SetStr("DataWyplaty", paid);
    p.SetStr("RPodatku", kind);
    p.SetStr("RPodstawy", kind);
    p.SetStr("ZaRok", za_rok);
    for (const auto& [field, value] : amounts) p.SetReal(field, value);
    Put(FileSet::PlacOsob, p);
  }
  // A component belongs to a payroll card through index, list symbol and month together, so all
  // three must match those given to Payroll.
  static void Component(const std::string& index, const char* symbol, const char* month, const char* code,
                        double value) {
    Record s(L::SkladPlacOsob);
    s.SetStr("Indeksosob", index);
    s.SetStr("SymbolListy", symbol);
    s.SetStr("Miesiac", month);
    s.SetStr("Indeksskladnika", code);
    s.SetReal("Wartosc", value);
    Put(FileSet::SkladPlacOsob, s);
  }
  // The person's attendance of a month in 2006: code of each day (empty:
  // present).
  static void Attendance(const std::string& index, unsigned month, const std::function<std::string(int)>& code,
                         int days = 31) {
    // Each day gets both its date, as a number counted from 1900, and its absence code. For months
    // shorter than 31 days the caller must pass the length, or Day would be asked for a date that
    // does not exist.
    Record a(L::KalObe);
    a.SetStr("IndeksOsob", index);
    a.SetInt("Miesiac", month);
    for (int d = 1; d <= days; ++d) {
      a.SetInt("Dzien" + std::to_string(d), Day(2006, month, static_cast<unsigned>(d)));
      a.SetStr("KodNieob" + std::to_string(d), code(d));
    }
    Put(FileSet::BazaKalObec, a);
  }
  static void WorkingMonth(int month, int last_day) {
    Record k(L::Kalend);
    k.SetInt("Miesiac", month);
    k.SetInt("OstatniDzien", last_day);
    for (int d = 1; d <= last_day; ++d) k.SetInt("Dzien" + std::to_string(d), d);
    Put(FileSet::BazaKalendarz, k);
  }

  std::string Transfer(const char* month = "03") { return TransferToZusOsob("2006", month); }

  // A missing entry is recorded as a test failure, but a blank record is still returned so that
  // the caller can go on. Where absence is the expected result, tests look the key up directly or
  // use HasEntry.
  static Record Entry(const std::string& index, const char* month = "3") {
    Record e(L::SkKZus);
    std::int32_t recno = 0;
    FindExactKey(Files.SkladZusOsobHandle, 1, recno, ZusCardKey(index) + FitStr(month, 2));
    EXPECT_TRUE(Engine.EngineOk) << "no entry of " << index << " month " << month;
    if (Engine.EngineOk) ReadDataRecord(Files.SkladZusOsobHandle, recno, e.Span(), true);
    return e;
  }
  // Goes through every amount field of the layout and takes fields missing from the expected map
  // as zero. A case therefore also fails when the transfer puts money into a field it should have
  // left alone.
  static void ExpectFields(const Record& e, const Amounts& expected) {
    for (int i = 0; i < L::SkKZus.FieldCount(); ++i) {
      const FieldRef f = L::SkKZus.At(i);
      if (f.type != SchemaType::Real) continue;
      const auto it = expected.find(std::string(f.name));
      EXPECT_NEAR(e.Real(f), it == expected.end() ? 0.0 : it->second, 0.000001) << f.name;
    }
  }

  std::unique_ptr<ScriptedPrompts> prompts;
};

// One card of each kind, with what it must add to the entry.
TEST_F(ZusTransfer, EachPayrollCardIsSortedAndSummedByItsKind) {
  // The three health amounts differ on purpose. The entry's SkZdrowOs must come from
  // SZdrowOs03Konc (200.61), while SkzdrowOs03 takes SZdrowOs03 (232.98).
  const Amounts d_card = {{"PodstEmRent", 3000},   {"PodstChWyp", 2345.67}, {"PodstZdrow", 2588.70},
                          {"SEmerytOs", 292.80},   {"SRentOs", 45},         {"SChorobOs", 73.50},
                          {"SZdrowOs", 232.98},    {"SZdrowOs03", 232.98},  {"SZdrowOs03Konc", 200.61},
                          {"SEmerytZak", 292.80},  {"SRentZak", 195},       {"SumaZusOs", 411.30}};
  const Amounts z_card = {{"PodstEmRent", 1000}, {"PodstChWyp", 1000}, {"PodstZdrow", 862.90},
                          {"SEmerytOs", 97.60},  {"SRentOs", 15},      {"SChorobOs", 0},
                          {"SZdrowOs", 77.66},   {"SZdrowOs03", 77.66}, {"SZdrowOs03Konc", 66.87},
                          {"SEmerytZak", 97.60}, {"SRentZak", 65}};
  // The accident contribution is not on the payroll card; the transfer computes it from the rate
  // set, rounded for each card. Two cards therefore give 2 * 45.27 = 90.54, not the rounded value
  // of the doubled base.
  const double a_d = R(kWypad / 100 * 2345.67);
  ASSERT_NEAR(a_d, 45.27, 1e-9);
  const double a_z = R(kWypad / 100 * 1000);
  struct Case {
    const char* name;
    bool tax_card;
    std::vector<std::pair<std::string, Amounts>> cards;  // "D"/"Z" and the amounts, paid 06-03-10 on
    Amounts expected;
  };
  // For employment, RazemSklad adds five parts: 411.30 + 292.80 + 195 + 45.27 + 200.61 = 1144.98,
  // or 1099.71 without rates. Contract cards fill only the fields ending in Z. A contract with a
  // health base but no pension base goes to the two Zlec fields, and its stray SEmerytOs is
  // dropped. One grosz of health is enough to count, half a grosz is not, and a card of kind X
  // adds nothing.
  const Case cases[] = {
      {"employment", true, {{"D", d_card}},
       {{"PodstSkEmRent", 3000}, {"PodstSkChWyp", 2345.67}, {"PodstSkZdrow", 2588.70}, {"SkEmerytOs", 292.80},
        {"SkRentOs", 45}, {"SkChorOs", 73.50}, {"SkZdrowOs", 200.61}, {"SkzdrowOs03", 232.98},
        {"SkEmerytZ", 292.80}, {"SkRentZ", 195}, {"SkWypadZ", a_d}, {"RazemSkladOs", 411.30},
        {"RazemSklad", 411.30 + 292.80 + 195 + a_d + 200.61}}},
      {"employment without a rate set", false, {{"D", d_card}},
       {{"PodstSkEmRent", 3000}, {"PodstSkChWyp", 2345.67}, {"PodstSkZdrow", 2588.70}, {"SkEmerytOs", 292.80},
        {"SkRentOs", 45}, {"SkChorOs", 73.50}, {"SkZdrowOs", 200.61}, {"SkzdrowOs03", 232.98},
        {"SkEmerytZ", 292.80}, {"SkRentZ", 195}, {"RazemSkladOs", 411.30},
        {"RazemSklad", 411.30 + 292.80 + 195 + 200.61}}},
      {"two employment cards", true, {{"D", d_card}, {"D", d_card}},
       {{"PodstSkEmRent", 6000}, {"PodstSkChWyp", 2 * 2345.67}, {"PodstSkZdrow", 2 * 2588.70},
        {"SkEmerytOs", 2 * 292.80}, {"SkRentOs", 90}, {"SkChorOs", 147}, {"SkZdrowOs", 2 * 200.61},
        {"SkzdrowOs03", 2 * 232.98}, {"SkEmerytZ", 2 * 292.80}, {"SkRentZ", 390}, {"SkWypadZ", 2 * a_d},
        {"RazemSkladOs", 2 * 411.30}, {"RazemSklad", 2 * (411.30 + 292.80 + 195 + a_d + 200.61)}}},
      {"contract of mandate", true, {{"Z", z_card}},
       {{"PodstSkEmRentZ", 1000}, {"PodstSkZdrowZ", 862.90}, {"SkEmerytOsZ", 97.60}, {"SkRentOsZ", 15},
        {"SkZdrowOsZ", 66.87}, {"SkzdrowOs03Z", 77.66}, {"SkEmerytZZ", 97.60}, {"SkRentZZ", 65},
        {"SkWypadZZ", a_z}}},
      {"health-only contract", true,
       {{"Z", {{"PodstZdrow", 500}, {"SZdrowOs", 20}, {"SZdrowOs03Konc", 17.22}, {"SEmerytOs", 48.8}}}},
       {{"PodstZdrowZlec", 500}, {"SkZdrowZlec", 17.22}}},
      {"health-only contract of one grosz", true, {{"Z", {{"PodstZdrow", 0.11}, {"SZdrowOs", 0.01}, {"SZdrowOs03Konc", 0.01}}}},
       {{"PodstZdrowZlec", 0.11}, {"SkZdrowZlec", 0.01}}},
      {"contract below a grosz", true, {{"Z", {{"PodstZdrow", 0.05}, {"SRentOs", 0.005}, {"SZdrowOs", 0.005}}}}, {}},
      {"another kind", true, {{"X", d_card}}, {}},
      {"no payroll", true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs empty files and fresh globals, so the fixture is torn down and set up again
    // by hand within the one test.
    TearDown();
    SetUp();
    Card("P1");
    if (c.tax_card) TaxCard("P1");
    // Moves on with every card, so two cards of a case differ in both payment date and list
    // symbol: 06-03-10 with L10, then 06-03-11 with L11.
    int day = 10;
    for (const auto& [kind, amounts] : c.cards) {
      const std::string paid = "06-03-" + std::to_string(day);
      const std::string symbol = "L" + std::to_string(day++);
      Payroll("P1", paid.c_str(), kind.c_str(), amounts, symbol.c_str());
    }
    EXPECT_FALSE(Transfer().empty());
    // Even without any payroll the person gets an entry for the month, with all amounts zero; the
    // last case relies on that.
    const Record e = Entry("P1");
    ExpectFields(e, c.expected);
    // The month is asked for as "03" but stored without its leading zero. The title code is copied
    // from the card into the entry.
    EXPECT_EQ(e.Str("Miesiac"), "3");
    EXPECT_EQ(e.Str("MiesKodTUbezp"), "011000");
  }
}

TEST_F(ZusTransfer, TheMonthAndYearOfPaymentDecideAndTheEarliestCardCountsASmallHealthAmount) {
  Card("P1");
  TaxCard("P1");
  // Half of the 0.1 below which a health amount is passed over, except on the person's earliest
  // card.
  const Amounts small = {{"SZdrowOs", 0.05}, {"SZdrowOs03Konc", 0.05}};
  Payroll("P1", "06-01-05", "D", small, "L1", "12");  // earliest: a grosz-level health counts
  Payroll("P1", "06-03-05", "D", small, "L2", "03");  // later: below 0.1, passed over
  Payroll("P1", "06-03-20", "D", {{"SZdrowOs03Konc", 100}, {"SZdrowOs", 100}}, "L3", "02");  // paid in March
  Payroll("P1", "06-04-02", "D", {{"SZdrowOs03Konc", 1000}, {"SZdrowOs", 1000}}, "L4", "03");  // paid in April
  Payroll("P1", "07-03-02", "D", {{"SZdrowOs03Konc", 7}, {"SZdrowOs", 7}}, "L5", "03");  // another year
  Payroll("P1", "06-3-12", "D", {{"SZdrowOs03Konc", 9}, {"SZdrowOs", 9}}, "L6", "03");  // "3-" is no month
  // January finds the first card by its payment date although its month field says "12", and
  // counts the 0.05 because no earlier card exists.
  ASSERT_FALSE(Transfer("01").empty());
  EXPECT_NEAR(Entry("P1", "1").Real("SkZdrowOs"), 0.05, 1e-9);
  ASSERT_FALSE(Transfer("03").empty());
  // Only the card paid on 20 March counts. Each of the others has an amount of its own, so a wrong
  // total points to the card that slipped in: 100.05 would mean L2, 1100 L4, 107 L5 and 109 L6.
  EXPECT_NEAR(Entry("P1").Real("SkZdrowOs"), 100, 1e-9);
}

TEST_F(ZusTransfer, BenefitsCountFamiliesAndCareAndTheLastMaternityWins) {
  struct Family {
    double amount;
    int persons;
  };
  // With the year's amounts 43, 53 and 66, the first two persons count 43 each, the third 53 and
  // every further one 66. So 139 = 2 * 43 + 53 is three persons, and 469 = 139 + 5 * 66 is eight.
  // An excess of half a grosz over 43 adds nobody, while a whole grosz already makes a second
  // person.
  const Family families[] = {{43, 1}, {86, 2}, {139, 3}, {205, 4}, {469, 8}, {43.005, 1}, {43.01, 2}};
  int n = 0;
  for (const Family& f : families) {
    const std::string index = "F" + std::to_string(++n);
    Card(index);
    TaxCard(index);
    Payroll(index, "06-03-10", "D", {{"SZdrowOs", 50}});
    Component(index, "L1", "03", "2000", f.amount);
  }
  Card("C1");
  TaxCard("C1");
  Payroll("C1", "06-03-10", "D", {{"SZdrowOs", 50}}, "L1");
  Payroll("C1", "06-03-11", "D", {{"SZdrowOs", 50}}, "L2");
  // Code "0107" counts only on a list that has no "0105". L1 therefore gives 144 and L2 gives 99,
  // together 243, and the 1000 on L1 is ignored.
  Component("C1", "L1", "03", "0105", 144);
  Component("C1", "L1", "03", "0107", 1000);  // "0105" is there: not taken
  Component("C1", "L2", "03", "0107", 99);
  // Maternity amounts are not added up: the one from the later list, 300, replaces the 500. Codes
  // "1900" and "1903", in contrast, are summed to 15.
  Component("C1", "L1", "03", "0101", 500);
  Component("C1", "L2", "03", "0101", 300);
  Component("C1", "L1", "03", "1900", 10);
  Component("C1", "L1", "03", "1903", 5);
  ASSERT_FALSE(Transfer().empty());
  n = 0;
  for (const Family& f : families) {
    const Record e = Entry("F" + std::to_string(++n));
    EXPECT_EQ(e.Int("LOsobRodz"), f.persons) << f.amount;
    EXPECT_NEAR(e.Real("KwotaRodz"), f.amount, 1e-9);
  }
  const Record c = Entry("C1");
  EXPECT_EQ(c.Int("LOsobPieleg"), 1);
  EXPECT_NEAR(c.Real("KwotaPieleg"), 144 + 99, 1e-9);
  EXPECT_NEAR(c.Real("KwotaMacierz"), 300, 1e-9);
  EXPECT_EQ(c.Str("MacierzKod"), "1240XX");
  // Both halves of the pension rate are charged on the benefit: twice 9.76% of 300 is 58.56. The
  // disability part adds the person's and the payer's 6.5% and gives 39.00.
  EXPECT_NEAR(c.Real("MacierzSkEmeryt"), R(2 * kEmerytP / 100 * 300), 1e-9);
  EXPECT_NEAR(c.Real("MacierzSkRent"), R(kRentOs / 100 * 300 + kRentP / 100 * 300), 1e-9);
  EXPECT_NEAR(c.Real("KwotaDodRodz"), 15, 1e-9);
}

TEST_F(ZusTransfer, LeavePeriodsComeFromTheCalendarSplitByOtherCodes) {
  // Maternity in the card month's calendar: 1000 on 1-10, 1010 on 11-20
  // but for a 1002 on 15, 1000 on 21-31.
  Card("M1");
  TaxCard("M1");
  Payroll("M1", "06-03-28", "D", {{"SZdrowOs", 50}}, "L1", "03", "2006");
  Component("M1", "L1", "03", "0101", 1200);
  // Day 15 has to be tested before the range up to 20, or it would get the code 1010. It splits
  // days 11 to 20 into 11-14 and 16-20, and the entry must show the later run: 16 to 20 March,
  // five days.
  Attendance("M1", 3, [](int d) {
    return d <= 10 ? "1000" : d == 15 ? "1002" : d <= 20 ? "1010" : "1000";
  });
  // Upbringing leave on 15 of April's 30 days, with the base 600.
  Record base(L::KodSklad);
  // The monthly base for upbringing leave is read from the component code "SPL-0000", in its first
  // amount.
  base.SetStr("IndeksKodu", "SPL-0000");
  base.SetReal("Real1", 600);
  Put(FileSet::BazaKodysklad, base);
  for (const char* index : {"U1", "U2", "U3"}) {
    Card(index);
    TaxCard(index);
  }
  // The working calendar supplies the number of days by which the base is divided, here 30.
  WorkingMonth(4, 30);
  // Three shares of the base: U1 is on leave from the 16th to the 30th, 15 days; U2 the whole
  // month; U3 has no attendance record at all.
  Attendance("U1", 4, [](int d) { return d >= 16 ? "1011" : ""; }, 30);
  Attendance("U2", 4, [](int) { return "1011"; }, 30);
  Component("U1", "L1", "04", "0102", 400);
  Payroll("U1", "06-04-28", "D", {{"SZdrowOs", 50}}, "L1", "04");
  ASSERT_FALSE(Transfer("03").empty());
  ASSERT_EQ(AbsencePeriods.size(), 0u);  // March: no one else has a calendar
  const Record m = Entry("M1");
  EXPECT_EQ(m.Str("MacierzDataP"), "16.03.2006");
  EXPECT_EQ(m.Str("MacierzDataK"), "20.03.2006");
  EXPECT_EQ(m.Str("MacierzDniStr"), "5");
  EXPECT_EQ(m.Str("MacierzMiesWyp"), "03");

  ASSERT_FALSE(Transfer("04").empty());
  const Record u1 = Entry("U1", "4");
  // 600 / 30 * 15 = 300. The contributions follow from this share: twice 9.76% gives 58.56 and the
  // health rate of 9% gives 27.00. The allowance of 400 from component "0102" must not show up
  // anywhere.
  const double part = R(600.0 / 30 * 15);
  EXPECT_EQ(u1.Str("WychKod"), "1211XX");
  EXPECT_EQ(u1.Str("WychDataP"), "16.04.2006");
  EXPECT_EQ(u1.Str("WychDniStr"), "15");
  EXPECT_NEAR(u1.Real("WychPodstSkSpol"), part, 1e-9);
  EXPECT_NEAR(u1.Real("KwotaWych"), part, 1e-9);  // the allowance gives way to the base
  EXPECT_NEAR(u1.Real("WychSkEmeryt"), R(2 * kEmerytP / 100 * part), 1e-9);
  EXPECT_NEAR(u1.Real("WychSkZdrow"), R(kZdrow03 / 100 * part), 1e-9);
  EXPECT_NEAR(Entry("U2", "4").Real("WychPodstSkSpol"), 600, 1e-9);
  EXPECT_NEAR(Entry("U3", "4").Real("WychPodstSkSpol"), 0, 1e-9);
}

TEST_F(ZusTransfer, AbsencePeriodsFollowRunsOfACode) {
  // A local type that hides the function Day within this test; here the day is simply the day of
  // the month.
  struct Day {
    int day;
    const char* code;
  };
  // A run ends when the code changes or a day is skipped. Days 1 and 2 form one period; day 3 has
  // another code; day 4 is missing, so 5 and 6 start a new period although their code was seen
  // before.
  const std::vector<Day> days = {{1, "1000"}, {2, "1000"}, {3, "1001"}, {5, "1000"}, {6, "1000"},
                                 {7, "1001"}, {8, "1001"}, {10, "1000"}};
  AbsencePeriods.clear();
  for (const Day& d : days) AddAbsenceDay(d.day, d.code);
  struct Period {
    const char* code;
    int first, last, count;
  };
  const Period expected[] = {{"1000", 1, 2, 2}, {"1001", 3, 3, 1}, {"1000", 5, 6, 2}, {"1001", 7, 8, 2},
                             {"1000", 10, 10, 1}};
  ASSERT_EQ(AbsencePeriods.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(AbsencePeriods[i].Kod, expected[i].code) << i;
    EXPECT_EQ(AbsencePeriods[i].FirstDay, expected[i].first) << i;
    EXPECT_EQ(AbsencePeriods[i].LastDay, expected[i].last) << i;
    EXPECT_EQ(AbsencePeriods[i].DayCount, expected[i].count) << i;
  }
  // More than eleven runs are all kept.
  AbsencePeriods.clear();
  // The odd days from 1 to 31 are 16 days with one and the same code. None follows directly on
  // another, so each must become a period of its own.
  for (int d = 1; d <= 31; d += 2) AddAbsenceDay(d, "1003");
  EXPECT_EQ(AbsencePeriods.size(), 16u);
  // The calendar's year is the last two digits, whether given as "2006" or "07". An empty year
  // falls back to the year suffix of the open data.
  EXPECT_EQ(CalendarYearOf("2006"), "06");
  EXPECT_EQ(CalendarYearOf("07"), "07");
  EXPECT_EQ(CalendarYearOf(""), Data.YearSuffix);
}

TEST_F(ZusTransfer, TheSameMonthTwiceLeavesTheSumsAndTheYearlyLimitIsFlagged) {
  const std::int32_t p1 = Card("P1");
  const std::int32_t p2 = Card("P2", "Kowalski", [](Record& c) { c.SetStr("PrzekroczPodstR", "1"); });
  for (const char* index : {"P1", "P2"}) {
    TaxCard(index);
    // March stays 1000 below the yearly limit and April brings exactly 1000, so the sum equals the
    // limit of 89490. Reaching the limit is enough to set the flag; it need not be exceeded.
    Payroll(index, "06-03-10", "D", {{"PodstEmRent", kCap - 1000}, {"SEmerytOs", 100}, {"SZdrowOs", 50}});
    Payroll(index, "06-04-10", "D", {{"PodstEmRent", 1000}, {"SEmerytOs", 100}, {"SZdrowOs", 50}});
    Component(index, "L1", "03", "0101", 700);
  }
  ASSERT_FALSE(Transfer("03").empty());
  EXPECT_EQ(Stored(FileSet::ZusOsob, L::KarZus, p1).Str("PrzekroczPodstR"), "");
  ASSERT_FALSE(Transfer("04").empty());
  const Record once = Stored(FileSet::ZusOsob, L::KarZus, p1);
  EXPECT_EQ(once.Str("PrzekroczPodstR"), "2");
  EXPECT_NEAR(once.Real("SumPOdstSkEmRent"), kCap, 1e-6);
  EXPECT_NEAR(once.Real("SumaSkEmerytOs"), 200, 1e-9);
  EXPECT_NEAR(once.Real("RazemSkSpolOs"), 200, 1e-9);
  EXPECT_NEAR(once.Real("SumaKwotyMacierz"), 700, 1e-9);
  // This card already had the flag "1" before the transfer. A value that is there is kept, even
  // though the sums alone would give "2".
  EXPECT_EQ(Stored(FileSet::ZusOsob, L::KarZus, p2).Str("PrzekroczPodstR"), "1");
  // Repeating a month must replace its entry and not add to it, and the order of the months must
  // not matter. The whole card is compared byte for byte, and the file still holds four entries:
  // two persons with two months each.
  ASSERT_FALSE(Transfer("04").empty());
  ASSERT_FALSE(Transfer("03").empty());
  EXPECT_EQ(Stored(FileSet::ZusOsob, L::KarZus, p1).Buffer(), once.Buffer());
  EXPECT_EQ(RecordsInUse(Files.SkladZusOsobHandle), 4);
}

// Every yearly sum of the card by its rule, from a stored month whose
// amounts all differ and a month carried over without payroll; none keeps
// what the card held before.
TEST_F(ZusTransfer, EveryYearlySumOfTheCardIsRewrittenFromTheEntries) {
  struct Sum {
    const char* card;
    double expected;
  };
  // Each expected value names its parts, employment plus contract. For the sickness base the
  // contract part is PodstSkEmRentZ, hence 3000 + 200. The total of benefits, 70 + 80 + 90 = 240,
  // leaves out the maternity amount of 100.
  const Sum sums[] = {
      {"SumPOdstSkEmRent", 1000 + 200}, {"SumPOdstSkChWyp", 3000 + 200}, {"SumPOdstSkZdrow", 4000 + 500},
      {"SumaSkEmerytOs", 10 + 1},       {"SumaSkRentOs", 20 + 2},        {"SumaSkChorOs", 30 + 3},
      {"RazemSkSpolOs", 11 + 22 + 33},  {"SumaSkEmerytZ", 40 + 4},       {"SumaSkRentZ", 50 + 5},
      {"SumaSkWypadZ", 61 + 6},         {"SumaKwotyRodz", 70},           {"SumaKwotyWych", 80},
      {"SumaKwotyPieleg", 90},          {"SumaKwotyMacierz", 100},       {"SumaRazemZasilki", 70 + 80 + 90},
  };
  const std::int32_t p = Card("P1", "Nowak", [&](Record& c) {
    // An absurd starting value in every sum, so a field the transfer forgets to rewrite fails its
    // check.
    for (const Sum& sum : sums) c.SetReal(sum.card, 99999);
  });
  Record february(L::SkKZus);
  february.SetStr("Indeksosob", "P1");
  february.SetStr("Miesiac", "2");
  for (const auto& [field, value] : Amounts{
           {"PodstSkEmRent", 1000}, {"PodstSkEmRentZ", 200}, {"PodstSkChWyp", 3000}, {"PodstSkZdrow", 4000},
           {"PodstSkZdrowZ", 500},  {"SkEmerytOs", 10},      {"SkEmerytOsZ", 1},     {"SkRentOs", 20},
           {"SkRentOsZ", 2},        {"SkChorOs", 30},        {"SkChorOsZ", 3},       {"SkEmerytZ", 40},
           {"SkEmerytZZ", 4},       {"SkRentZ", 50},         {"SkRentZZ", 5},        {"SkWypadZ", 61},
           {"SkWypadZZ", 6},        {"KwotaRodz", 70},       {"KwotaWych", 80},      {"KwotaPieleg", 90},
           {"KwotaMacierz", 100}})
    february.SetReal(field, value);
  Put(FileSet::SkladZusOsob, february);
  // Carries over March, for which there is no payroll. The new entry is all zeros, so the sums
  // must come entirely from the stored February.
  ASSERT_EQ(Transfer(), "x1.txt");
  const Record card = Stored(FileSet::ZusOsob, L::KarZus, p);
  for (const Sum& sum : sums) EXPECT_NEAR(card.Real(sum.card), sum.expected, 1e-9) << sum.card;
}

// The medium turns read-only as the first card's sums are written: that
// refusal is told, and the next person's entry, refused as the transfer
// stops, is not told again. The first person's entry stays, the card keeps
// its sums, and no report is shown.
TEST_F(ZusTransfer, AMediumGoneReadOnlyAtACardsSumsIsToldOnce) {
  const std::int32_t a = Card("A", "Adamski", [](Record& c) { c.SetReal("SumaSkEmerytOs", 123.45); });
  Card("B");
  for (const char* index : {"A", "B"}) {
    TaxCard(index);
    Payroll(index, "06-03-10", "D", {{"PodstEmRent", 3000}, {"SEmerytOs", 292.80}, {"SZdrowOs", 50}});
  }
  const Record a_before = Stored(FileSet::ZusOsob, L::KarZus, a);
  {
    // The medium refuses only while this object lives. The block ends before the results are read,
    // so the checks work on an ordinary medium again.
    RefusingMedium medium;
    medium.read_only_from = UpperPl(FileNameOf(FileSet::ZusOsob)) + ".DAT";
    prompts->Expect("Zbiór ZusOsob jest tylko do odczytu (brak prawa zapisu w folderze danych).");
    EXPECT_EQ(Transfer(), "");
    prompts->Verify();
    // Shows that the refusal really happened at the medium, so the empty result is not owed to
    // some other cause.
    EXPECT_GT(medium.refused, 0) << "the medium never refused";
  }
  EXPECT_NEAR(Entry("A").Real("SkEmerytOs"), 292.80, 1e-9);
  EXPECT_EQ(Stored(FileSet::ZusOsob, L::KarZus, a).Buffer(), a_before.Buffer());
  std::int32_t recno = 0;
  // Searches directly, because Entry would report the missing record as a failure and here its
  // absence is the point.
  FindExactKey(Files.SkladZusOsobHandle, 1, recno, ZusCardKey("B") + FitStr("3", 2));
  EXPECT_FALSE(Engine.EngineOk);
}

TEST_F(ZusTransfer, NoCardsNoYearParametersAndAnExemptionFromTheLabourFund) {
  prompts->Expect("Nie znaleziono rekordów ");
  EXPECT_EQ(Transfer(), "");
  prompts->Verify();

  Card("P1");
  // The attendance and working calendars are separate files for each year, so the 2005 ones must
  // be named and opened before a transfer for 2005.
  Data.BazaKalObecFileName = "KALOBE05";
  Data.BazaKalendarzFileName = "KALEND05";
  Open(FileSet::BazaKalObec);
  Open(FileSet::BazaKalendarz);
  prompts->Expect("Brak parametrów ZUS (STR-) na rok 2005");
  // Missing year parameters are told but do not stop the transfer, unlike the empty card file
  // above. The family amounts must then be zero, not those of another year.
  EXPECT_EQ(TransferToZusOsob("2005", "03"), "x1.txt");
  prompts->Verify();
  EXPECT_NEAR(ZusRun.ZusYearParams.As(L::DaneCfgStr).Real("FamilyAmount1"), 0, 1e-9);

  struct Case {
    const char* start;
    const char* end;
    bool exempt;
  };
  // Asked for March 2006. The exemption holds if the month lies within the dates, and a blank
  // picture on one side leaves that side open. Blank pictures on both sides mean no exemption. An
  // end that is an empty string is not the same as a blank picture: with the same start date it
  // gives false.
  const Case cases[] = {{"01-03-2006", "  -  -    ", true},  {"01-04-2006", "  -  -    ", false},
                        {"  -  -    ", "31-03-2006", true},  {"  -  -    ", "28-02-2006", false},
                        {"  -  -    ", "  -  -    ", false}, {"01-03-2006", "", false},
                        {"01-01-2006", "31-03-2006", true}};
  for (const Case& c : cases) {
    Record card(L::KarZus);
    card.SetStr("DataPoczNPlacFPracy", c.start);
    card.SetStr("DataKoncNPlacFPracy", c.end);
    EXPECT_EQ(FpExemptIn(card, "2006", "03"), c.exempt) << "[" << c.start << "] [" << c.end << "]";
  }
}

std::vector<std::string> ReportLines() {
  // Opened in binary mode so that the line ends arrive unchanged on every platform; text mode
  // could turn CR LF into LF and the check below would then fail.
  std::ifstream in("x1.txt", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    // Every line must end in CR LF, the last one too. A remainder without it is reported and ends
    // the loop, and a lone LF inside a line is reported as well.
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

TEST_F(ZusTransfer, TheReportShowsEachPersonAndTheTotals) {
  Card("P1", "Żółkiewska", [](Record& c) {
    c.SetStr("Imie1", Utf8ToMazovia("Łucja"));
    c.SetStr("DataPoczNPlacFPracy", "01-03-2006");
    c.SetStr("DataKoncNPlacFPracy", "  -  -    ");
  });
  TaxCard("P1");
  // The health contribution is set at 89.98, two grosze below the 9% of 1000 that the report
  // computes. P2 has 89.995, only half a grosz short, to show where the warning begins.
  const Amounts d_card = {{"PodstEmRent", 3000}, {"PodstChWyp", 3000}, {"PodstZdrow", 1000},
                          {"SEmerytOs", 292.80}, {"SRentOs", 45},      {"SChorobOs", 73.50},
                          {"SZdrowOs03Konc", 89.98}, {"SEmerytZak", 292.80}, {"SRentZak", 195},
                          {"SumaZusOs", 411.30}};
  Payroll("P1", "06-03-10", "D", d_card);
  Payroll("P1", "06-03-11", "Z", {{"PodstEmRent", 1000}, {"PodstZdrow", 862.90}, {"SEmerytOs", 97.60},
                                   {"SRentOs", 15}, {"SZdrowOs03Konc", 66.87}, {"SRentZak", 12.34}},
          "L2");
  Card("P2", "Nowak", [](Record& c) { c.SetStr("KodTUbezp", "041100"); });
  TaxCard("P2");
  Payroll("P2", "06-03-10", "D", {{"PodstChWyp", 1000}, {"PodstZdrow", 1000}, {"SZdrowOs03Konc", 89.995}});
  Card("P3", "Benefit");  // benefits only: no lines
  Payroll("P3", "06-03-10", "D", {});
  Component("P3", "L1", "03", "2000", 43);
  ASSERT_EQ(Transfer(), "x1.txt");
  const std::vector<std::string> lines = ReportLines();
  ASSERT_GE(lines.size(), 20u);
  const std::string rule(155, '-');
  EXPECT_EQ(lines[1], CenterStr(" ZESTAWIENIE Z PRZENIESIENIA DANYCH DO KARTOTEK ZUS  ", 150));
  EXPECT_EQ(lines[3], rule);
  EXPECT_NE(lines[4].find(Utf8ToWin1250("Tytuł     Miesiąc")), std::string::npos);

  const Record e1 = Entry("P1");
  // Builds the ten employment columns from the stored entry, in the order of the report, which is
  // not that of the record. It checks placing and format only; whether the amounts are right is
  // the business of the other tests.
  auto emp = [&](const Record& e) {
    std::string c;
    const char* pictures[] = {"####.###,##", "###.###,##",  "###.###,##",  "###.###,##", "####.###,##",
                              "###.###,##",  "####.###,##", "####.###,##", "###.###,##", "##.###,##"};
    const double v[] = {e.Real("PodstSkEmRent"), e.Real("SkEmerytOs"),   e.Real("SkRentOs"),
                        e.Real("SkRentZ"),       e.Real("PodstSkChWyp"),  e.Real("SkChorOs"),
                        e.Real("RazemSkladOs"),  e.Real("PodstSkZdrow"),  e.Real("SkZdrowOs"),
                        e.Real("SkWypadZ")};
    for (int i = 0; i < 10; ++i) c += FormatAmount(pictures[i], v[i]);
    return c;
  };
  const double computed1 = kZdrow03 / 100 * 1000;
  // The name is printed without its Polish letters. For P1 it is cut to 13 places and followed by
  // a star. The short health contribution adds the computed amount, 90.00, and a second star at
  // the end of the line.
  const std::string line1 = "  1 " + FitStr("Zolkiewska", 13) + "* " + "011000 " + "   " + FitStr("3", 2) + " " +
                            emp(e1) + FormatAmount("###.###,##", computed1) + "*";
  EXPECT_EQ(lines[8], line1);
  // Counter 4, name 13 and star 2 places make 19, the column where the code also stands in the
  // employment code totals.
  EXPECT_EQ(lines[8].find("011000"), 19u);
  // The contract line shows the pension base twice, in the first and the fifth column. The seventh
  // is added up from the three contributions: 97.60 + 15 + 0 = 112.60.
  const double con[] = {e1.Real("PodstSkEmRentZ"), e1.Real("SkEmerytOsZ"), e1.Real("SkRentOsZ"),
                        e1.Real("SkRentZZ"),       e1.Real("PodstSkEmRentZ"), e1.Real("SkChorOsZ"),
                        e1.Real("SkEmerytOsZ") + e1.Real("SkRentOsZ") + e1.Real("SkChorOsZ"),
                        e1.Real("PodstSkZdrowZ"),  e1.Real("SkZdrowOsZ"), e1.Real("SkWypadZZ")};
  const char* pictures[] = {"####.###,##", "###.###,##",  "###.###,##",  "###.###,##", "####.###,##",
                            "###.###,##",  "####.###,##", "####.###,##", "###.###,##", "##.###,##"};
  std::string contract;
  for (int i = 0; i < 10; ++i) contract += FormatAmount(pictures[i], con[i]);
  EXPECT_EQ(lines[9], "P1     " + FitStr("Lucja", 12) + " 041100 " + "  Z  " + contract);
  EXPECT_EQ(lines[9].find(contract), 32u);
  EXPECT_EQ(lines[10], rule);
  // A shortfall of half a grosz is no shortfall.
  const Record e2 = Entry("P2");
  // No computed amount and no star follow here, because the shortfall is only half a grosz.
  EXPECT_EQ(lines[11], "  2 " + FitStr("Nowak", 15) + "041100 " + "   " + FitStr("3", 2) + " " + emp(e2));
  EXPECT_EQ(lines[12], "P2     " + FitStr("Jan", 12) + " 041100 ");
  EXPECT_EQ(lines[13], rule);

  // Code totals, the first entry labelled; the contract code of P1.
  EXPECT_EQ(lines[14].substr(0, 32), "      Razem  KOD   011000       ");
  // P2 has the code 041100 as employment code, so that code appears among the employment totals
  // and again among the contract totals, where only P1's 1000 counts.
  EXPECT_EQ(lines[15].substr(0, 32), "                   041100       ");
  EXPECT_EQ(lines[16].substr(0, 37), "           Razem  KOD   041100       ");
  EXPECT_EQ(lines[16].substr(37, 11), FormatTotal("####.###,##", 1000));
  std::size_t razem = 0;
  while (razem < lines.size() && lines[razem].rfind(Utf8ToWin1250("      Razem  umowy o pracę      "), 0) != 0) ++razem;
  ASSERT_LT(razem, lines.size());
  EXPECT_EQ(lines[razem].substr(32, 11), FormatTotal("####.###,##", 3000));  // P2 has no pension contribution
  // The last ten characters hold the computed health contribution of both persons, 90.00 + 90.00 =
  // 180.00, including P2, whose own line did not print it.
  EXPECT_EQ(lines[razem].substr(lines[razem].size() - 10),
            FormatTotal("###.###,##", computed1 + kZdrow03 / 100 * 1000));
  EXPECT_EQ(lines[razem + 1].substr(32, 11), FormatTotal("####.###,##", 3000));
  std::size_t payer = razem;
  while (payer < lines.size() && lines[payer].rfind("           Razem   zaklad       ", 0) != 0) ++payer;
  ASSERT_LT(payer, lines.size());
  // P1 is exempt from the Labour Fund, and its contract, without a
  // sickness contribution, has no sickness base: the base is P2's.
  const double fp_base = 1000;
  // Two columns of ten characters end the payer's line: 2.45% of 1000 is 24.50 and 0.1% of 1000 is
  // 1.00. With P1 counted in, the base would be larger.
  EXPECT_EQ(lines[payer].substr(lines[payer].size() - 20),
            FormatTotal("###.###,##", kFp / 100 * fp_base) + FormatTotal("###.###,##", kFgsp / 100 * fp_base));
  // The 43 belongs to P3, who has no lines of his own but still counts in the benefit totals.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "           Rodzinne      " + FormatTotal("#.###.###,##", 43)),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), Utf8ToWin1250("           Pielęgnacyjne ") +
                                                      FormatTotal("#.###.###,##", 0)),
            lines.end());
  for (const std::string& line : lines) EXPECT_EQ(line.find("zlecenia zdrowotne"), std::string::npos);
}

// An amount as the report prints it, "3.000,00".
double PrintedAmount(std::string word) {
  // The thousands dots must go before the comma becomes a decimal point: "3.000,00" turns into
  // "3000,00" and then "3000.00". In the other order both marks would be dots and both would be
  // erased.
  std::erase(word, '.');
  std::replace(word.begin(), word.end(), ',', '.');
  return std::stod(word);
}

// The ten columns at the end of a line, from its word `from_end` back.
ZusColumns LastColumns(const std::string& line, std::size_t after = 0) {
  const std::vector<std::string> words = ReportWords(line);
  ZusColumns c{};
  // Counts from the end of the line, since the number of words in the label varies. With after = 1
  // the last word is skipped; the employment total needs this because the computed health amount
  // follows its ten columns. The line must have at least 10 + after words.
  for (std::size_t i = 0; i < 10; ++i) c[i] = PrintedAmount(words[words.size() - after - 10 + i]);
  return c;
}

// A month under an empty title code is counted on a code line of its own,
// "brak", and its person named after the totals: the code lines of
// employment and of contracts add up to their totals. A person without a
// code and without amounts is not named.
TEST_F(ZusTransfer, AnEmptyTitleCodeHasACodeLineOfItsOwnAndTheLinesAddUp) {
  const Amounts employment = {{"PodstEmRent", 3000}, {"PodstChWyp", 3000}, {"PodstZdrow", 2588.70},
                              {"SEmerytOs", 292.80}, {"SRentOs", 45},      {"SChorobOs", 73.50},
                              {"SZdrowOs03Konc", 200.61}, {"SEmerytZak", 292.80}, {"SRentZak", 195},
                              {"SumaZusOs", 411.30}};
  const Amounts contract = {{"PodstEmRent", 1000}, {"PodstZdrow", 862.90}, {"SEmerytOs", 97.60},
                            {"SRentOs", 15},       {"SChorobOs", 24.50},   {"SZdrowOs03Konc", 66.87},
                            {"SRentZak", 12.34}};
  // Two kinds of empty code, an empty string and six blanks. Both have to end up under "brak".
  auto untitled = [](Record& c) {
    c.SetStr("KodTUbezp", "");
    c.SetStr("KodTUbezpZlec", "      ");
  };
  Card("P1");
  Card("P2", "Bezkodowa", untitled);
  Card("P3", "Nowak");
  Card("P4", "Bezczynny", untitled);
  for (const char* index : {"P1", "P2", "P3"}) {
    TaxCard(index);
    Payroll(index, "06-03-10", "D", employment);
    Payroll(index, "06-03-11", "Z", contract, "L2");
  }
  ASSERT_EQ(Transfer(), "x1.txt");
  const std::vector<std::string> lines = ReportLines();
  // Finds the first line that begins with the text, or the end of the report. The assertions below
  // also prove the order of the sections, and the sums rely on it: each section's start serves as
  // the end of the one before.
  auto starting = [&](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
  };
  const auto employment_codes = starting("      Razem  KOD   ");
  const auto contract_codes = starting("           Razem  KOD   ");
  const auto employment_total = starting(Utf8ToWin1250("      Razem  umowy o pracę      "));
  const auto contract_total = starting("             zlecenia           ");
  ASSERT_LT(employment_codes, contract_codes);
  ASSERT_LT(contract_codes, employment_total);
  ASSERT_LT(employment_total, contract_total);
  ASSERT_NE(contract_total, lines.end());

  const Record e2 = Entry("P2");
  // Adds up the columns of the code lines from one section start to the next, stopping early at a
  // dashed rule. The codes are collected on the way, six characters each and closed by a bar, so
  // "brak" appears padded as "brak  |".
  auto sum = [](auto from, auto to, std::size_t code_at, std::string& codes) {
    ZusColumns c{};
    for (auto l = from; l != to && l->rfind("-----", 0) != 0; ++l) {
      codes += l->substr(code_at, 6) + "|";
      const ZusColumns line = LastColumns(*l);
      for (std::size_t i = 0; i < c.size(); ++i) c[i] += line[i];
    }
    return c;
  };
  std::string codes;
  // Column 19 is where the label "Razem  KOD" of the employment section ends; the contract label
  // is indented five places more, hence 24 further down. For the first amount, P1 and P3 give 6000
  // under 011000 and P2 gives 3000 under "brak", together the 9000 of the total.
  const ZusColumns by_code = sum(employment_codes, contract_codes, 19, codes);
  EXPECT_EQ(codes, "011000|brak  |");
  const ZusColumns employment_sum = LastColumns(*employment_total, 1);
  for (std::size_t i = 0; i < by_code.size(); ++i) EXPECT_NEAR(by_code[i], employment_sum[i], 0.005) << i;
  EXPECT_NEAR(LastColumns(employment_codes[1])[0], e2.Real("PodstSkEmRent"), 0.005);
  EXPECT_NEAR(LastColumns(employment_codes[1])[8], e2.Real("SkZdrowOs"), 0.005);

  codes.clear();
  const ZusColumns contract_by_code = sum(contract_codes, employment_total, 24, codes);
  EXPECT_EQ(codes, "041100|brak  |");
  const ZusColumns contract_sum = LastColumns(*contract_total);
  for (std::size_t i = 0; i < contract_by_code.size(); ++i)
    EXPECT_NEAR(contract_by_code[i], contract_sum[i], 0.005) << i;
  EXPECT_NEAR(LastColumns(contract_codes[1])[0], e2.Real("PodstSkEmRentZ"), 0.005);

  const auto named = starting(Utf8ToWin1250("      Bez kodu tytułu ubezpieczenia"));
  ASSERT_NE(named, lines.end());
  EXPECT_EQ(*named, Utf8ToWin1250("      Bez kodu tytułu ubezpieczenia (ujęci w wierszach kodu „brak”):"));
  EXPECT_GT(named, contract_total);
  // The heading and two lines close the report. P2 is named once for employment and once for
  // contracts; P4, without a code but also without amounts, is left out.
  ASSERT_EQ(lines.end() - named, 3);
  EXPECT_EQ(ReportWords(named[1]), (std::vector<std::string>{"P2", "Bezkodowa", "Jan", "umowa", "o",
                                                            Utf8ToWin1250("pracę")}));
  EXPECT_EQ(ReportWords(named[2]), (std::vector<std::string>{"P2", "Bezkodowa", "Jan", "zlecenia"}));
}

// Every amount of the entry at the largest the file holds: no column runs
// into another, none prints as asterisks.
TEST_F(ZusTransfer, TheReportKeepsEveryColumnApartAtTheLargestAmounts) {
  // Card and entry exist only in memory, as the report routines are called directly. The report
  // file must be opened first, and the totals must be fed by AddToZusTotals before WriteZusTotals
  // prints them.
  Record card(L::KarZus);
  card.SetStr("Indeksosob", "P9");
  card.SetStr("Nazwaosob", "Wierzbicka-Kowalska");
  card.SetStr("Imie1", "Maksymiliana");
  card.SetStr("KodTUbezp", "011000");
  card.SetStr("KodNiezdDoPrac", "00");
  card.SetStr("KodTUbezpZlec", "041100");
  Record e(L::SkKZus);
  e.SetStr("Miesiac", "3");
  for (int i = 0; i < L::SkKZus.FieldCount(); ++i)
    if (L::SkKZus.At(i).type == SchemaType::Real) e.SetReal(L::SkKZus.At(i), Real48Max);
  Data.ReportFile.Assign("x1.txt");
  ASSERT_TRUE(Data.ReportFile.Rewrite());
  ZusRun.ComputedHealth = Real48Max;
  AddToZusTotals(e, card);
  // Makes the employment line end with the computed health amount and its star, so the widest form
  // of that line is tested.
  ZusRun.HealthShortfall = 1;
  WriteZusPersonLines(e, card);
  WriteZusTotals();
  ASSERT_TRUE(Data.ReportFile.Close());

  const std::vector<std::string> lines = ReportLines();
  ASSERT_GT(lines.size(), 20u);
  const std::string& max = kLargestAmountText;
  std::vector<std::string> first = {"1", "Wierzbicka-Kowa", "011000", "00", "3"};
  // Five words before the amounts, then ten amounts fill the list up to 15. The computed health
  // amount follows with its star attached, as one word.
  first.resize(15, max);
  first.push_back(max + "*");
  EXPECT_EQ(ReportWords(lines[0]), first) << lines[0];
  EXPECT_EQ(ReportWords(lines[1]),
            (std::vector<std::string>{"P9", "Maksymiliana", "041100", "Zlecenia", "zdrowotne", max, max}))
      << lines[1];
  std::vector<std::string> contract = {"Z", max, max, max, max, max, max};
  // The seventh contract column is the sum of three contributions, so it holds three times the
  // largest amount and is the widest in the report. The list is then filled up to the mark Z and
  // ten amounts.
  contract.push_back(ReportWords(FormatPlainAmount("####.###,##", 3 * Real48Max))[0]);
  contract.resize(11, max);
  EXPECT_EQ(ReportWords(lines[2]), contract) << lines[2];
  for (const std::string& line : lines) {
    // One star is a regular mark in the report; two in a row would mean an amount that did not fit
    // its picture.
    EXPECT_EQ(line.find("**"), std::string::npos) << line;
    EXPECT_TRUE(RunTogether(line).empty()) << line;
  }
}

// The same transfers with a second station on the folder.
class ZusTransferLocks : public ZusTransfer {
 protected:
  int NetMode() const override { return 2; }

  static std::string FileText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Asks for an entry without failing the test when there is none, unlike Entry.
  static bool HasEntry(const std::string& index, const char* month) {
    std::int32_t recno = 0;
    FindExactKey(Files.SkladZusOsobHandle, 1, recno, ZusCardKey(index) + FitStr(month, 2));
    return Engine.EngineOk;
  }

  const Amounts pay = {{"PodstEmRent", 3000}, {"PodstChWyp", 3000}, {"PodstZdrow", 2588.70},
                       {"SEmerytOs", 292.80}, {"SRentOs", 45},      {"SChorobOs", 73.50},
                       {"SZdrowOs03Konc", 200.61}, {"SEmerytZak", 292.80}, {"SRentZak", 195}};
};

// The other station holds the monthly entries while the first person is
// carried over and lets go when this one, done with that person's card,
// steps to the next. The clerk gives up: that person gets no entry and is
// not in the report, the card keeps its sums (its re-sum was given up too),
// and the transfer goes on to the next person.
TEST_F(ZusTransferLocks, AnEntryGivenUpIsNeitherStoredNorReported) {
  Card("B");
  TaxCard("B");
  Payroll("B", "06-03-10", "D", pay);
  ASSERT_EQ(Transfer(), "x1.txt");
  // The report with B alone. Once A's entry is given up, the report of both persons must equal it
  // byte for byte, the numbering of persons included.
  const std::string b_alone = FileText("x1.txt");

  // The old sum of 123.45 matches no entry. A re-sum would find the 50 of February and change it,
  // so an unchanged card proves that the re-sum was given up as well.
  const std::int32_t a = Card("A", "Adamski", [](Record& c) { c.SetReal("SumaSkEmerytOs", 123.45); });
  TaxCard("A");
  Payroll("A", "06-03-10", "D", pay);
  Record february(L::SkKZus);
  february.SetStr("Indeksosob", "A");
  february.SetStr("Miesiac", "2");
  february.SetReal("SkEmerytOs", 50);
  Put(FileSet::SkladZusOsob, february);
  const Record a_before = Stored(FileSet::ZusOsob, L::KarZus, a);

  OtherStation other(FileSet::SkladZusOsob);
  other.Take();
  bool card_locked = false;
  // Times the release. The first write lock on the card file marks A's card as being handled, and
  // the next reach that is not for writing is the step to B, where the other station lets go. An
  // earlier release would let A's re-sum through, a later one would block B too.
  other.on_reach = [&](const std::string& file, Reach reach) {
    if (file != DiaName(FileSet::ZusOsob)) return;
    if (reach == Reach::Write) card_locked = true;
    else if (card_locked && other.holding) other.Release();
  };
  {
    ClerkAtLocks clerk(other, true);
    EXPECT_EQ(Transfer(), "x1.txt");
    // Once at the store and once at the re-sum; a store given up asks no more.
    EXPECT_EQ(clerk.texts, std::vector<std::string>(2, "Cannot get a lock.  Abort?"));
  }
  EXPECT_FALSE(other.holding);
  EXPECT_EQ(FileText("x1.txt"), b_alone);
  EXPECT_FALSE(HasEntry("A", "3"));
  EXPECT_EQ(Stored(FileSet::ZusOsob, L::KarZus, a).Buffer(), a_before.Buffer());
  EXPECT_NEAR(Entry("B").Real("SkEmerytOs"), 292.80, 1e-9);

  // Waiting instead: the other station lets go and the entry is stored.
  other.Take();
  // Removes the timed release, so that this time the lock is given up in answer to the clerk's
  // decision to wait. One question is enough then.
  other.on_reach = nullptr;
  {
    ClerkAtLocks clerk(other, false);
    EXPECT_EQ(Transfer(), "x1.txt");
    EXPECT_EQ(clerk.texts, std::vector<std::string>{"Cannot get a lock.  Abort?"});
  }
  EXPECT_NEAR(Entry("A").Real("SkEmerytOs"), 292.80, 1e-9);
  // February's 50 and March's 292.80 make 342.80, and the invented 123.45 is gone.
  EXPECT_NEAR(Stored(FileSet::ZusOsob, L::KarZus, a).Real("SumaSkEmerytOs"), 50 + 292.80, 1e-6);
}

// The other station takes the ZUS cards in the middle of a transfer and the
// clerk gives up: the transfer stops there, the entries stored so far stay,
// and the report is abandoned so that the previous one stays.
TEST_F(ZusTransferLocks, ACardLockGivenUpStopsTheTransferAndKeepsTheOldReport) {
  const std::int32_t a = Card("A");
  Card("B");
  for (const char* index : {"A", "B"}) {
    TaxCard(index);
    Payroll(index, "06-03-10", "D", pay);
    Payroll(index, "06-04-10", "D", pay);
  }
  // Provides an older report to be preserved. The payroll is paid in March and April, so this run
  // for February leaves entries without amounts that do not disturb the sums below.
  ASSERT_EQ(Transfer("02"), "x1.txt");
  const std::string previous = FileText("x1.txt");
  struct Case {
    const char* name;
    const char* month;
    bool card_written;  // the first card got its new sums before the stop
    const char* question;
  };
  // The second case builds on the first: the March entry of A stored there stays in the file and
  // is part of the sum expected in April.
  const Case cases[] = {
      {"at the first card's write", "3", false, "Zbior jest zablokowany. Czy przerwac ?"},
      {"at the step to the next card", "4", true, "Cannot get a lock.  Abort?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Record a_before = Stored(FileSet::ZusOsob, L::KarZus, a);
    OtherStation other(FileSet::ZusOsob);
    bool written = false;
    other.on_reach = [&](const std::string& file, Reach reach) {
      if (file != DiaName(FileSet::ZusOsob) || other.holding) return;
      // For the later stop the first write is only noted, and the lock is taken at the next reach
      // of the card file that is not a write. For the early stop it is taken at the first write
      // itself. Once it is held, the check at the top keeps this from running again.
      if (c.card_written && reach == Reach::Write) written = true;
      else if (c.card_written ? written : reach == Reach::Write) other.Take();
    };
    {
      ClerkAtLocks clerk(other, true);
      // The transfer takes the month as "03", while entries are looked up as "3".
      EXPECT_EQ(Transfer(("0" + std::string(c.month)).c_str()), "");
      EXPECT_EQ(clerk.texts, std::vector<std::string>{c.question});
    }
    other.Release();
    EXPECT_EQ(FileText("x1.txt"), previous);
    EXPECT_TRUE(HasEntry("A", c.month));
    EXPECT_FALSE(HasEntry("B", c.month));
    const Record a_after = Stored(FileSet::ZusOsob, L::KarZus, a);
    if (c.card_written) {
      // March from the first case and April from this one: 2 * 292.80 = 585.60. The card was
      // written before the stop, so its sums already include the new entry.
      EXPECT_NEAR(a_after.Real("SumaSkEmerytOs"), 2 * 292.80, 1e-6);
    } else {
      EXPECT_EQ(a_after.Buffer(), a_before.Buffer());
    }
  }
}

// Another copy of the program saves the card of the person being carried
// over after this one has read it: it steps in when this station reaches
// for the cards' lock to write the re-summed card back. What that station
// saved stays, the card gets this transfer's sums, and the limit reported
// meanwhile is not overwritten by the one computed; a card deleted
// meanwhile stays deleted and the file sound.
TEST_F(ZusTransferLocks, ACardSavedWhileItIsCarriedOverKeepsTheSaveAndGetsTheSums) {
  struct Case {
    const char* index;
    const char* field;     // nullptr: the card is deleted
    const char* value;
    const char* expected;  // the field after the transfer; nullptr: the transfer's sum
  };
  // C1 has a field changed that the transfer does not compute, and the change must survive. C2
  // gets the limit flag "1", which must not become "2". C3 has a computed sum overwritten, and
  // there the transfer's value must win. C4 is deleted.
  const Case cases[] = {
      {"C1", "AKTelefon", "601234567", "601234567"},
      {"C2", "PrzekroczPodstR", "1", "1"},
      {"C3", "SumaSkEmerytOs", "1", nullptr},
      {"C4", nullptr, nullptr, nullptr},
  };
  RecordStation station;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const std::int32_t recno = Card(c.index);
    TaxCard(c.index);
    // A base at the yearly limit: the re-sum flags the card.
    Payroll(c.index, "06-03-10", "D", {{"PodstEmRent", kCap}, {"SEmerytOs", 292.80}, {"SZdrowOs", 50}});
    const std::int32_t in_use = RecordsInUse(Files.ZusOsobHandle);
    OtherStation other(FileSet::ZusOsob);
    bool saved = false;
    other.on_reach = [&](const std::string& file, Reach reach) {
      // The cards of earlier cases are still in the file and are carried over again each time. The
      // index of the current entry makes the other station wait for the card of this case.
      if (saved || file != DiaName(FileSet::ZusOsob) || reach != Reach::Write ||
          ZusRun.Entry.Str("Indeksosob") != c.index)
        return;
      // Set before the station works, so that a further reach for the lock does not set it off a
      // second time.
      saved = true;
      if (c.field) station.Set(FileSet::ZusOsob, recno, c.field, c.value);
      else station.Delete(FileSet::ZusOsob, recno);
    };
    ASSERT_EQ(Transfer(), "x1.txt");
    ASSERT_TRUE(saved);
    // The monthly entry is stored before the card is written, so it is there even when the card
    // was deleted in between.
    EXPECT_NEAR(Entry(c.index).Real("SkEmerytOs"), 292.80, 1e-9);
    if (!c.field) {
      std::int32_t at = 0;
      FindExactKey(Files.ZusOsobHandle, 1, at, ZusCardKey(c.index));
      EXPECT_FALSE(Engine.EngineOk);
      // Exactly one record fewer: the deleted card was not written back. The format check then
      // confirms that data and keys still agree.
      EXPECT_EQ(RecordsInUse(Files.ZusOsobHandle), in_use - 1);
      const FormatCheck check = CheckFileblockFiles(FileNameOf(FileSet::ZusOsob));
      EXPECT_TRUE(check.ok()) << (check.faults.empty() ? "" : check.faults.front());
      continue;
    }
    const Record card = Stored(FileSet::ZusOsob, L::KarZus, recno);
    if (c.expected) {
      EXPECT_EQ(card.Str(c.field), c.expected);
    }
    EXPECT_NEAR(card.Real("SumaSkEmerytOs"), 292.80, 1e-6);
    EXPECT_NEAR(card.Real("SumPOdstSkEmRent"), kCap, 1e-6);
    EXPECT_NEAR(card.Real("RazemSkSpolOs"), 292.80, 1e-6);
    if (std::string_view(c.field) != "PrzekroczPodstR") {
      // The base equals the yearly limit, so the flag "2" is due on every card that did not
      // already get a flag from the other station.
      EXPECT_EQ(card.Str("PrzekroczPodstR"), "2");
    }
  }
}

// Two stations carry different months over at once: the other station
// carries April over the whole file while this one, March stored, reaches
// for the cards' lock to write the first card. The card written last has
// both months in its sums.
TEST_F(ZusTransferLocks, AMonthAnotherStationCarriesOverMeanwhileIsInTheSums) {
  const std::int32_t a = Card("A");
  Card("B");
  for (const char* index : {"A", "B"}) {
    TaxCard(index);
    Payroll(index, "06-03-10", "D", pay);
    Payroll(index, "06-04-10", "D", {{"PodstEmRent", 1000}, {"SEmerytOs", 97.60}});
  }
  RecordStation station;
  // Used only to notice the moment; it takes no lock itself. The competing work is done by the
  // separate record station, which runs a whole transfer for April.
  OtherStation lock_watch(FileSet::ZusOsob);
  bool carried = false;
  lock_watch.on_reach = [&](const std::string& file, Reach reach) {
    // One run only. Without the flag, later writes to the card file would start the April transfer
    // again.
    if (carried || file != DiaName(FileSet::ZusOsob) || reach != Reach::Write) return;
    carried = true;
    station.ZusTransfer("2006", "04");
  };
  ASSERT_EQ(Transfer(), "x1.txt");
  ASSERT_TRUE(carried);
  EXPECT_TRUE(HasEntry("A", "4"));
  const Record card = Stored(FileSet::ZusOsob, L::KarZus, a);
  // Both months are in the sums, 3000 + 1000 and 292.80 + 97.60 = 390.40. Sums worked out before
  // the card's lock was obtained would lack the April entry stored in the meantime.
  EXPECT_NEAR(card.Real("SumPOdstSkEmRent"), 3000 + 1000, 1e-6);
  EXPECT_NEAR(card.Real("SumaSkEmerytOs"), 292.80 + 97.60, 1e-6);
}

}  // namespace
}  // namespace didur::testing
