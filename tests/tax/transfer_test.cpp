// The transfer of a month of payroll into the tax cards over the builder's
// data set, with cards of our own for the cases the set lacks; the
// transfer window's refusals; the report.
#include "tests/tax/tax_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>

#include "data/amounts.h"
#include "data/config_records.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "isam/real48.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/view_form.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"
#include "tax/ui/parametry_f8.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/report_words.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Runs the transfer of a month's payroll into the tax cards and compares what it stored with
// amounts worked out here independently. A test adds its cards, takes a Snapshot, runs
// TransferToKartPod and calls CheckEntries, which asks Expected for each tax card's entry.
// Snapshot has to follow the last added payroll card, because Expected reads the copies it keeps.
// Other tests read the report line by line, or work the window inside RunModal and compare
// FileBytes to show that nothing was written. The names listed here are the amounts compared in
// each entry.
constexpr const char* kEntryAmounts[] = {
    "StosPracyB", "StosPracyK", "StosPracyZ", "SkZdrowPob", "SkZdrowOdl", "PracSumaZusOs", "UmZlecB",
    "UmZlecK",    "UmZlecZ",    "SkZdrowPobZ", "SkZdrowOdlZ", "PracSumaZusOsZ", "NadplataNaMarzec",
    "PotrDNaMarzec", "PotrDNaKwiecien", "InneB", "InneSk", "InneZ", "InneZdrow"};

class TaxTransfer : public TaxTest {
 protected:
  void SetUp() override {
    // The base comes first: it starts the engine and copies the files opened next.
    TaxTest::SetUp();
    OpenTransferFiles();
  }

  // Cards of our own: one with both bases, an overpayment and an other
  // payment large enough to take the whole advance; one of another month
  // and one of another year; a person without payroll.
  void AddOwnCards() {
    Record def(L::DefSkl);
    def.SetStr("IndeksSkladnika", "NAG");
    def.SetStr("PodatekKod", "1");
    def.SetStr("ZdrowKod", "1");
    def.SetStr("SpolKod", "1");
    // Expected counts a component as an other payment only when its definition has 1 here; the
    // three codes above switch on its tax, health and social parts.
    def.SetInt("InnaWyplata", 1);
    Put(FileSet::DefSkl, def);
    // Only the list, month, payment date and two bases vary. A contract base of 0 keeps a card out
    // of the contract group, although its other contract amounts are filled in.
    auto card = [](const char* symbol, const char* month, const char* paid, double base, double contract) {
      Record c(L::PlacOsob);
      c.SetStr("Indeksosob", "000001");
      c.SetStr("SymbolListy", symbol);
      c.SetStr("Miesiac", month);
      c.SetStr("DataWyplaty", paid);
      c.SetReal("PodstPod", base);
      c.SetReal("Koszt", 111.25);
      c.SetReal("Podatek", 100);
      c.SetReal("PodstZ", contract);
      c.SetReal("KosztZ", 100);
      c.SetReal("PodZ", 50);
      c.SetReal("SZdrowOs", 77.7);
      c.SetReal("SZdrowOs03Konc", 90.2);
      c.SetReal("SumaZusOs", 137.1);
      return c;
    };
    // Both bases are above 0.01, so this card counts in both groups.
    Record both = card("XX01", "3", "06-03-28", 1000, 500);
    both.SetStr("RodzajNad", "1");
    both.SetReal("NadplataPod", 12.34);
    Put(FileSet::PlacOsob, both);
    // Paid in April 2006: the right year but the wrong month, so March must leave it out.
    Put(FileSet::PlacOsob, card("XX01", "4", "06-04-10", 999, 0));
    // Paid in March 2005: the right month but the wrong year.
    Put(FileSet::PlacOsob, card("XX02", "3", "05-03-15", 888, 0));
    // Tied to card XX01 by person, list symbol and month. By Expected's rates, 5000 gives 835.50
    // social, a base of 4164.50, tax of 791.255 and health of 312.3375.
    Record bonus(L::SkladPlacOsob);
    bonus.SetStr("Indeksosob", "000001");
    bonus.SetStr("SymbolListy", "XX01");
    bonus.SetStr("Miesiac", "3");
    bonus.SetStr("IndeksSkladnika", "NAG");
    bonus.SetReal("Wartosc", 5000);
    Put(FileSet::SkladPlacOsob, bonus);
    // A tax card with no payroll still gets an entry, with every amount zero.
    Record idle(L::KarPod);
    idle.SetStr("Indeksosob", "TEST99");
    idle.SetStr("Nazwaosob", Utf8ToMazovia("Bezczynny"));
    Put(FileSet::KartPod, idle);
  }

  // The month's entry of the card computed here from the payroll cards,
  // components and definitions by the transfer's rules.
  Record Expected(const Record& tax_card, int month, double step) {
    // Upper case and a fixed width of 14 make indexes comparable whatever their case or trailing
    // blanks.
    const std::string person = FitStr(UpperPl(tax_card.Str("Indeksosob")), 14);
    std::map<std::string, Record> defs;
    for (const Record& d : All(FileSet::DefSkl, L::DefSkl)) defs.emplace(d.Str("IndeksSkladnika"), d);
    Record e(L::SkKaPo);
    // Adds to what the field holds, so several payroll cards of one month sum up.
    auto add = [&](const char* f, double v) { e.SetReal(f, e.Real(f) + v); };
    for (const Record& c : payroll_) {
      const std::string paid = c.Str("DataWyplaty");
      // The year is tested before the month is parsed: an empty date stops there and never reaches
      // substr(3, 2) or stoi, which would throw.
      if (FitStr(UpperPl(c.Str("Indeksosob")), 14) != person || paid.substr(0, 2) != "06" ||
          std::stoi(paid.substr(3, 2)) != month)
        continue;
      // The two groups are tested separately, and a card with both bases puts its full health and
      // social amounts into each: XX01 adds 77.70 to SkZdrowOdl and again to SkZdrowOdlZ.
      if (c.Real("PodstPod") > 0.01) {
        add("StosPracyB", c.Real("PodstPod"));
        add("StosPracyK", c.Real("Koszt"));
        add("StosPracyZ", c.Real("Podatek"));
        add("SkZdrowPob", c.Real("SZdrowOs03Konc"));
        add("SkZdrowOdl", c.Real("SZdrowOs"));
        add("PracSumaZusOs", c.Real("SumaZusOs"));
      }
      if (c.Real("PodstZ") > 0.01) {
        add("UmZlecB", c.Real("PodstZ"));
        add("UmZlecK", c.Real("KosztZ"));
        add("UmZlecZ", c.Real("PodZ"));
        add("SkZdrowPobZ", c.Real("SZdrowOs03Konc"));
        add("SkZdrowOdlZ", c.Real("SZdrowOs"));
        add("PracSumaZusOsZ", c.Real("SumaZusOs"));
      }
      if (c.Str("RodzajNad") == "1") add("NadplataNaMarzec", c.Real("NadplataPod"));
      for (const Record& s : components_) {
        // A component belongs to a card only if person, list and month all agree; the same list
        // symbol in another month is a different card. Zero and negative values are passed over.
        if (FitStr(UpperPl(s.Str("Indeksosob")), 14) != person || s.Str("SymbolListy") != c.Str("SymbolListy") ||
            s.Str("Miesiac") != c.Str("Miesiac") || s.Real("Wartosc") <= 0)
          continue;
        const auto d = defs.find(s.Str("IndeksSkladnika"));
        // A component with no definition is skipped, like one that is not an other payment.
        if (d == defs.end() || d->second.Int("InnaWyplata") != 1) continue;
        const double social = d->second.Str("SpolKod") == "1" ? s.Real("Wartosc") * 0.1671 : 0;
        // Tax and health are both taken from the value less its social part, not from the full
        // value.
        const double base = s.Real("Wartosc") - social;
        add("InneB", base);
        add("InneSk", social);
        add("InneZ", d->second.Str("PodatekKod") == "1" ? base * 0.19 : 0);
        add("InneZdrow", d->second.Str("ZdrowKod") == "1" ? base * 0.075 : 0);
      }
    }
    // Compares the month's full health, so it must come before InneZdrow is taken out of
    // SkZdrowOdl below. With XX01 alone, 77.70 is not above 312.3375 and InneZ stays 791.255.
    if (e.Real("SkZdrowOdl") > e.Real("InneZdrow")) e.SetReal("InneZ", e.Real("InneZ") - e.Real("InneZdrow"));
    // Rounded before it is subtracted from the advance, so both fields use the same figure.
    e.SetReal("InneZ", RoundToStep(true, e.Real("InneZ"), step));
    // Other payments are moved out of the employment amounts. The base has no floor: XX01 alone
    // would give 1000 - 4164.50 = -3164.50.
    e.SetReal("StosPracyB", e.Real("StosPracyB") - e.Real("InneB"));
    // The advance stops at zero: 100 less about 791 gives 0, not a negative tax.
    e.SetReal("StosPracyZ", std::max(0.0, e.Real("StosPracyZ") - e.Real("InneZ")));
    // Clears a remainder under 0.01 that the subtraction can leave.
    if (e.Real("StosPracyZ") < 0.01) e.SetReal("StosPracyZ", 0);
    e.SetReal("PracSumaZusOs", e.Real("PracSumaZusOs") - e.Real("InneSk"));
    e.SetReal("SkZdrowOdl", e.Real("SkZdrowOdl") - e.Real("InneZdrow"));
    // Sets negative health to zero as well: 77.70 - 312.3375 becomes 0.
    if (e.Real("SkZdrowOdl") < 0.01) e.SetReal("SkZdrowOdl", 0);
    return e;
  }

  void Snapshot() {
    // Read once here rather than for each tax card; cards stored later are not seen by Expected.
    payroll_ = All(FileSet::PlacOsob, L::PlacOsob);
    components_ = All(FileSet::SkladPlacOsob, L::SkladPlacOsob);
  }

  // Every card's entry of the month checked against the rules.
  void CheckEntries(int month) {
    const std::vector<Record> cards = All(FileSet::KartPod, L::KarPod);
    const std::vector<Record> entries = All(FileSet::SkladKartPod, L::SkKaPo);
    // Equal counts, together with the search for each card below, show one entry per card and none
    // left over.
    ASSERT_EQ(entries.size(), cards.size());
    for (const Record& card : cards) {
      SCOPED_TRACE(card.Str("Indeksosob"));
      Record stored(L::SkKaPo);
      // The month is left-aligned in two places with no leading zero, so March is "3 " and
      // December "12".
      ASSERT_TRUE(Find(FileSet::SkladKartPod,
                       FitStr(UpperPl(card.Str("Indeksosob")), 14) + FitStr(std::to_string(month), 2), stored));
      EXPECT_EQ(stored.Str("Miesiac"), std::to_string(month));
      EXPECT_EQ(stored.Str("Rok"), "2006");
      EXPECT_EQ(stored.Str("Nazwaosob"), card.Str("Nazwaosob"));
      YearParams params;
      ASSERT_TRUE(ReadYearParams(params, "2006"));
      // The rounding step comes from the stored parameters of the year, the same source the fiscal
      // year's data provides.
      const Record expected = Expected(card, month, params.TaxRoundingStep());
      // The tolerance is half of 0.01, so a difference of a whole hundredth fails.
      for (const char* f : kEntryAmounts) EXPECT_NEAR(stored.Real(f), expected.Real(f), 0.005) << f;
    }
  }

  std::vector<Record> payroll_, components_;
};

// The month and year a payroll card was paid in, as every transfer and RSA
// read them from its "yy-mm-dd".
TEST(PaidInMonth, TheMonthAndYearOfThePaymentDate) {
  struct Case {
    const char* paid;
    const char* year;
    int month;
    bool in;
  };
  // The date is read by fixed positions: "06- 3-28" has its month in place, while "06-3-28" puts
  // "3-" there and fails. The day may be missing. The century counts too, so 06 is 2006 and not
  // 1906, and 99 is 1999. An unreadable month matches nothing, not even month 0.
  const Case cases[] = {
      {"06-03-28", "2006", 3, true},  {"06-03-28", "2006", 4, false}, {"05-03-28", "2006", 3, false},
      {"06-12-01", "2006", 12, true}, {"99-03-01", "1999", 3, true},  {"06-03-28", "1906", 3, false},
      {"06-3-28", "2006", 3, false},  {"06- 3-28", "2006", 3, true},  {"06-0X-28", "2006", 0, false},
      {"06-03", "2006", 3, true},     {"06-0", "2006", 0, false},     {"", "2006", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PaidInMonth(c.paid, c.year, c.month), c.in) << c.paid << " " << c.month;
}

TEST_F(TaxTransfer, StoresEachCardsMonthByTheRulesAndASecondRunReplaces) {
  AddOwnCards();
  // Taken after the own cards are stored, or Expected would miss them.
  Snapshot();
  const std::string report = TransferToKartPod();
  EXPECT_EQ(report, "x1 .txt");
  CheckEntries(3);

  // Our own cases, by name.
  Record own(L::SkKaPo);
  ASSERT_TRUE(Find(FileSet::SkladKartPod, FitStr("000001", 14) + "3 ", own));
  // A lower bound, because the data set may hold contract pay for this person too.
  EXPECT_GT(own.Real("UmZlecB"), 499);                  // both bases: the contract part
  EXPECT_NEAR(own.Real("SkZdrowOdlZ"), 77.7, 0.001);    // its health in both groups
  EXPECT_NEAR(own.Real("NadplataNaMarzec"), 12.34, 0.001);
  // Comes to 4164.50, the bonus less its social part.
  EXPECT_NEAR(own.Real("InneB"), 5000 * (1 - 0.1671), 0.001);
  EXPECT_EQ(own.Real("StosPracyZ"), 0);                 // the advance floored at 0
  Record idle(L::SkKaPo);
  ASSERT_TRUE(Find(FileSet::SkladKartPod, FitStr("TEST99", 14) + "3 ", idle));
  for (const char* f : kEntryAmounts) EXPECT_EQ(idle.Real(f), 0) << f;
  // The report lists only entries with an amount, so the idle person has an entry but no line.
  EXPECT_EQ(ReadFileBytes(report).find("TEST99"), std::string::npos);

  const std::string first = FileBytes(FileSet::SkladKartPod);
  TransferToKartPod();
  // Had the second run added to the stored amounts instead of replacing them, they would be
  // doubled here.
  CheckEntries(3);
  EXPECT_EQ(All(FileSet::SkladKartPod, L::SkKaPo).size(), All(FileSet::KartPod, L::KarPod).size());
}

TEST_F(TaxTransfer, TheReportListsTheEntriesWithAmountsAndTotalsInFull) {
  Snapshot();
  const std::string report = TransferToKartPod();
  const std::vector<std::string> lines = ReportLines(report);
  // Stops the test before the fixed line numbers below are used on a short report.
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0], CenterStr(" ZESTAWIENIE Z PRZENIESIENIA DANYCH DO KARTOTEK PODATKOWYCH ", 113));
  EXPECT_EQ(lines[2], std::string(118, '-'));
  // The report is in Windows-1250, where "ą" is one byte, so the heading takes exactly 30 bytes;
  // in UTF-8 it would take 31.
  EXPECT_EQ(lines[3].substr(0, 30), Utf8ToWin1250("Nr Indeks   Nazwisko   Miesiąc"));

  // Lines: the entries with an amount, in index order, numbered.
  std::vector<Record> listed;
  for (const Record& e : All(FileSet::SkladKartPod, L::SkKaPo))
    if (e.Real("StosPracyB") > 0.001 || e.Real("UmZlecB") > 0.001 || e.Real("InneB") > 0.001) listed.push_back(e);
  // Seven lines of heading come first and three close the report, the last being the totals: 20
  // entries make 30 lines.
  ASSERT_EQ(lines.size(), 7 + listed.size() + 3);
  double t3 = 0, t6 = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const std::string& line = lines[7 + i];
    SCOPED_TRACE(line);
    EXPECT_EQ(line.size(), 116u);
    EXPECT_EQ(std::stoi(line.substr(0, 3)), static_cast<int>(i + 1));
    // The number would run into the index: a blank between them.
    EXPECT_EQ(line.substr(3, 7), " " + FitStr(listed[i].Str("Indeksosob"), 6));
    EXPECT_EQ(line.substr(28, 2), "3 ");
    // The report shows employment and other payments in one column, so the two fields the transfer
    // split are added again.
    EXPECT_EQ(line.substr(30, 10), FormatAmount("###.###,##", listed[i].Real("StosPracyB") + listed[i].Real("InneB")));
    EXPECT_EQ(line[74], '|');
    // Summed the same way as the printed column, to compare with the totals line.
    t3 += listed[i].Real("StosPracyZ") + listed[i].Real("InneZ");
    t6 += listed[i].Real("UmZlecB");
  }
  EXPECT_EQ(lines[7 + listed.size()], "");
  const std::string& totals = lines.back();
  // An asterisk would stand for an amount that did not fit its column.
  EXPECT_EQ(totals.find('*'), std::string::npos);
  EXPECT_EQ(totals.substr(0, 30), std::string(28, ' ') + "3 ");
  // The month's advances are above the column's 9 999,99: written in full.
  ASSERT_GT(t3, 9999.99);
  // Searched for anywhere in the line, since an amount wider than its column moves what follows
  // it.
  EXPECT_NE(totals.find(FormatTotal("#.###,##", t3)), std::string::npos);
  EXPECT_NE(totals.find(FormatTotal("##.###,##", t6)), std::string::npos);
}

TEST_F(TaxTransfer, TheReportKeepsEveryColumnApartAtTheLargestAmounts) {
  Record card(L::KarPod);
  card.SetStr("Indeksosob", "999999");
  card.SetStr("Nazwaosob", "Wierzbicka-Kowalska");
  Put(FileSet::KartPod, card);
  Record pay(L::PlacOsob);
  pay.SetStr("Indeksosob", "999999");
  pay.SetStr("SymbolListy", "XX01");
  pay.SetStr("Miesiac", "3");
  pay.SetStr("DataWyplaty", "06-03-28");
  for (const char* f : {"PodstPod", "Koszt", "Podatek", "PodstZ", "KosztZ", "PodZ", "SZdrowOs", "SZdrowOs03Konc",
                        "SumaZusOs"})
    pay.SetReal(f, Real48Max);
  Put(FileSet::PlacOsob, pay);

  const std::vector<std::string> lines = ReportLines(TransferToKartPod());
  // The index made up for this card finds its line, wherever the order of the cards puts it.
  const auto largest = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("999999") != std::string::npos; });
  ASSERT_NE(largest, lines.end());
  // The first entry stands at position 7 and has number 1, hence the 6 taken off.
  std::vector<std::string> expected = {std::to_string(largest - lines.begin() - 6), "999999",
                                       "Wierzbicka-Kowalska", "3"};
  // Four leading words and ten amounts. The name has no blank in it, so it counts as one word.
  expected.resize(14, kLargestAmountText);
  // Two columns run together would make one word and change the list.
  EXPECT_EQ(ReportWords(*largest), expected) << *largest;
  const std::vector<std::string> totals = ReportWords(lines.back());
  ASSERT_EQ(totals.size(), 11u) << lines.back();
  EXPECT_EQ(totals[0], "3");
  // The totals also include the other cards, so only their form is checked, not their value.
  for (std::size_t i = 1; i < totals.size(); ++i) EXPECT_TRUE(IsPrintedAmount(totals[i])) << lines.back();
}

TEST_F(TaxTransfer, YearsBefore2003CopyTheDeductedHealthIntoTheCollected) {
  // The suffix alone selects the older rule; the payroll is still that of March 2006, passed in
  // below.
  Data.YearSuffix = "02";
  // The walk over the tax cards is not run here, so the current card is filled in by hand.
  Tax.CurKartPod.SetStr("Nazwaosob", "x");
  ASSERT_TRUE(TransferPersonToKartPod(FitStr("000002", 14), "3", {"2006", "03"}, 1.0));
  const Record& e = Tax.CurSkladKartPod;
  // Without an amount above zero the next comparison could pass as 0 against 0.
  EXPECT_GT(e.Real("SkZdrowOdl"), 0);
  EXPECT_EQ(e.Real("SkZdrowPob"), e.Real("SkZdrowOdl"));
  EXPECT_EQ(e.Real("SkZdrowPobZ"), e.Real("SkZdrowOdlZ"));
}

TEST_F(TaxTransfer, NoTaxCardsGiveTheMessageAndNoReport) {
  // The program's handle must let go of the file before it is created anew and empty.
  DetachFileblock(Files.KartPodHandle);
  ASSERT_TRUE(CreateFileSet(FileSet::KartPod));
  ASSERT_TRUE(OpenFileSet(FileSet::KartPod));
  // Expected before the run, since the message comes up during the call.
  prompts->Expect("brak pozycji w zbiorze ");
  EXPECT_EQ(TransferToKartPod(), "");
  prompts->Verify();
}

// The window: a period it refuses leaves the entries as they were.
TEST_F(TaxTransfer, TheWindowRefusesPeriodsTheFilesCannotTake) {
  CreateWindows();
  auto* form = Windows().Get<TParametryF8>("ParametryF8");
  ASSERT_NE(form, nullptr);
  form->EnsureBuilt();
  Tax.TransferMode = "01";
  // Fills the entries first, so that the comparisons below have content a refused period could
  // damage.
  TransferToKartPod();
  const std::string before = FileBytes(FileSet::SkladKartPod);
  // Leaving the field warns of a month outside 01..12 (and lets it be);
  // "Twórz" refuses it, and another year naming the fiscal one.
  struct Case {
    const char* typed;
    bool warned_on_exit;
    const char* refusal;
  } cases[] = {{"2006-13", true, "Niepoprawny rok lub miesiąc dołączenia"},
               {"2006-  ", true, "Niepoprawny rok lub miesiąc dołączenia"},
               {"2007-03", false, "Podaj rok 2006, rok danych programu."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RunModal(*form, [&] {
      // The window opens with the year alone each time; the period typed in the round before is
      // gone.
      EXPECT_EQ(form->ParamRokMies->Text(), "2006-  ");
      form->ParamRokMies->SetText(QString::fromLatin1(c.typed));
      // The click first takes the focus from the field, which gives this warning, and then the
      // button refuses. A month out of range therefore brings the same text twice.
      if (c.warned_on_exit) prompts->Expect("Niepoprawny rok lub miesiąc dołączenia");
      prompts->Expect(c.refusal);
      QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
      // A refusal leaves the window open for another try.
      EXPECT_TRUE(form->isVisible());
    });
    prompts->Verify();
    EXPECT_EQ(FileBytes(FileSet::SkladKartPod), before);
  }

  // Without the year's tax parameters.
  FileblockHandle cfg;
  AttachFileblock(cfg, FileNameOf(FileSet::DaneCfg), false, false, false, true);
  std::int32_t recno = 0;
  // The parameters' key is "PRO-", 14 blanks and the year, 22 characters in all.
  const std::string key = "PRO-" + FitStr("", 14) + "2006";
  FindExactKey(cfg, 1, recno, key);
  ASSERT_TRUE(Engine.EngineOk);
  LockWholeFileblock(cfg);
  // The key goes before the record, so the index never points at a freed one.
  RemoveKey(cfg, 1, recno, key);
  FreeDataRecord(cfg, recno);
  UnlockWholeFileblock(cfg);
  DetachFileblock(cfg);
  RunModal(*form, [&] {
    // April 2006 passes the period checks, which leaves the missing parameters as the only ground
    // for refusal.
    form->ParamRokMies->SetText("2006-04");
    prompts->Expect("Brak parametrów podatkowych na rok 2006");
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
  });
  prompts->Verify();
  EXPECT_EQ(FileBytes(FileSet::SkladKartPod), before);
}

// "Anuluj", Esc and the close button abandon the window at once: the
// period's own check, which warns when the field is left, is not run.
TEST_F(TaxTransfer, TheWindowClosesAtOnceWhateverThePeriodHolds) {
  CreateWindows();
  auto* form = Windows().Get<TParametryF8>("ParametryF8");
  ASSERT_NE(form, nullptr);
  form->EnsureBuilt();
  Tax.TransferMode = "01";
  const std::string before = FileBytes(FileSet::SkladKartPod);
  struct Way {
    const char* name;
    std::function<void()> close;
  };
  const Way ways[] = {
      {"Anuluj", [&] { QTest::mouseClick(form->BitBtn2, Qt::LeftButton); }},
      {"Esc", [&] { QTest::keyClick(form->ParamRokMies, Qt::Key_Escape); }},
      {"close button", [&] { form->close(); }},
  };
  // Half-typed, empty and wrong periods, typed as the clerk types them.
  for (const char* typed : {"20", "2006-", "2006-13", "1899-01"}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(typed) + " " + way.name);
      // Starts as true, so the test fails if the steps inside the window never run.
      bool open = true;
      const ModalResult r = RunModal(*form, [&] {
        EXPECT_EQ(QApplication::focusWidget(), form->ParamRokMies);
        // Typing then replaces the year already in the field instead of adding to it.
        form->ParamRokMies->selectAll();
        QTest::keyClicks(form->ParamRokMies, typed);
        way.close();
        // Read while the window is still being run, to show that the action itself closed it.
        open = form->isVisible();
      });
      EXPECT_FALSE(open);
      EXPECT_EQ(r, ModalResult::Cancel);
      // The transcript's first text is read only when the check fails, so front() is never called
      // on an empty one.
      EXPECT_TRUE(prompts->transcript().empty()) << prompts->transcript().front().text;
    }
  }
  EXPECT_EQ(FileBytes(FileSet::SkladKartPod), before);
}

TEST_F(TaxTransfer, TheWindowTransfersAndShowsTheReport) {
  CreateWindows();
  auto* form = Windows().Get<TParametryF8>("ParametryF8");
  form->EnsureBuilt();
  Tax.TransferMode = "01";
  RunModal(*form, [&] {
    Screenshot(form, "tax_transfer_params");
    form->ParamRokMies->SetText("2006-02");
    // Set up before the click: the report opens as a modal window, and the click would not return
    // until something closed it.
    OnNextModal<TViewForm>([](TViewForm& view) { view.reject(); });
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
  });
  Record entry(L::SkKaPo);
  // February is stored as "2 ", though the window takes it as "02".
  EXPECT_TRUE(Find(FileSet::SkladKartPod, FitStr("000001", 14) + "2 ", entry));
  EXPECT_GT(entry.Real("StosPracyB"), 0);
}

}  // namespace
}  // namespace didur::testing
