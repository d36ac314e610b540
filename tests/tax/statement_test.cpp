// The statement of advances and contributions over entries of our own: the
// walk and its months, person blocks and grand totals, the column heads and
// pages, current-person mode, a person whose card is gone, the window's
// refusal; and one small listing against its golden file.
#include "tests/tax/tax_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>


#include "data/amounts.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "isam/real48.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/statement.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_f6.h"
#include "tests/platform/run_modal.h"
#include "tests/support/report_words.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Gives the first line that begins with start, or npos. rfind with position 0 tests the prefix
// only, so the indented "RAZEM SUMY" lines never answer to "RAZEM ". A test that indexes with the
// result or counts on from it has to rule out npos first.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  return std::string::npos;
}

// Each test puts its own cards and entries, calls Run and checks the lines of the report. The
// amounts are fixed shares of the bases, so every expected total can be worked out from the bases
// alone.
class TaxStatement : public TaxTest {
 protected:
  // A failed ASSERT here ends the set-up and GoogleTest skips the test body, so no test runs over
  // files that did not open.
  void SetUp() override {
    TaxTest::SetUp();
    // Only our own cards and entries.
    ASSERT_TRUE(CreateFileSet(FileSet::KartPod));
    for (FileSet set : {FileSet::KartPod, FileSet::SkladKartPod}) ASSERT_TRUE(OpenFileSet(set));
  }

  // Names go into the card in Mazovia, while the report is compared in Windows-1250, so a surname
  // such as Żółć also checks the conversion on the way out.
  static void PutCard(const char* index, const char* surname, const char* first) {
    Record c(L::KarPod);
    c.SetStr("Indeksosob", index);
    c.SetStr("Nazwaosob", Utf8ToMazovia(surname));
    c.SetStr("Imie", Utf8ToMazovia(first));
    Put(FileSet::KartPod, c);
  }
  // An entry with employment base b (and the rest derived from it), contract
  // base z and other payments o.
  static void PutEntry(const char* index, int month, double b, double z = 0, double o = 0) {
    Record e(L::SkKaPo);
    e.SetStr("Indeksosob", index);
    // The month is stored without a leading zero, "1" and not "01". That is why 10, 11 and 12 sort
    // between 1 and 2, while the ranges given to Run are written "01".
    e.SetStr("Miesiac", std::to_string(month));
    e.SetStr("Rok", "2006");
    e.SetReal("StosPracyB", b);
    // Costs are a flat 111.25 and not a share of b, so they have to be zeroed when b is 0;
    // otherwise a contract-only entry would still carry an employment amount.
    e.SetReal("StosPracyK", b > 0 ? 111.25 : 0);
    e.SetReal("StosPracyZ", b * 0.1);
    e.SetReal("SkZdrowOdl", b * 0.07);
    e.SetReal("SkZdrowPob", b * 0.08);
    e.SetReal("PracSumaZusOs", b * 0.1371);
    // The contract shares differ from the employment ones, so a figure taken from the wrong group
    // shows. For z = 700: costs 140, advance 105, health 35 and 42, social 70.
    e.SetReal("UmZlecB", z);
    e.SetReal("UmZlecK", z * 0.2);
    e.SetReal("UmZlecZ", z * 0.15);
    e.SetReal("SkZdrowOdlZ", z * 0.05);
    e.SetReal("SkZdrowPobZ", z * 0.06);
    e.SetReal("PracSumaZusOsZ", z * 0.1);
    e.SetReal("InneB", o);
    e.SetReal("InneZ", o * 0.19);
    e.SetReal("InneZdrow", o * 0.075);
    e.SetReal("InneSk", o * 0.1671);
    Put(FileSet::SkladKartPod, e);
  }

  // Replaces the whole of Tax.StatementParams on each call, so nothing carries over from an
  // earlier run in the same test. The current person is not part of it: a test using one sets
  // Tax.CurKartPod before the call.
  std::vector<std::string> Run(const char* from, const char* to, bool one = false, bool heads = false) {
    Tax.StatementParams = StatementParamsRec{from, to, one, heads, true, 0};
    const std::string name = ListAdvancesAndContributions();
    EXPECT_EQ(name, "x1.txt");
    return ReportLines(name);
  }
};

TEST_F(TaxStatement, MonthsPersonBlocksAndGrandTotals) {
  PutCard("000001", "Kowalski", "Jan");
  PutCard("000002", "Żółć", "Łucja");
  for (int m : {1, 2, 10, 11, 12}) PutEntry("000001", m, 1000 * m);
  PutEntry("000002", 3, 0, 700);
  PutEntry("000002", 4, 0, 0, 300);  // other payments only

  const std::vector<std::string> lines = Run("01", "12");
  EXPECT_EQ(lines[0], Utf8ToWin1250("Zaliczki i skladki społ.i zdrow.pracowników za miesiące od: ") + "01 do: 12");
  // Months 10 to 12 come between 1 and 2, as the entries are keyed.
  std::vector<std::string> months;
  // Stops at the first line that is not an entry of 000001, which is where the person's block
  // begins. The month sits at offset 10: a blank, six places of index, three blanks.
  for (std::size_t i = 1; i < lines.size() && lines[i].rfind(" 000001", 0) == 0; ++i)
    months.push_back(lines[i].substr(10, 2));
  EXPECT_EQ(months, (std::vector<std::string>{"1 ", "10", "11", "12", "2 "}));
  // The blank after the 1 matters: without it the prefix would also fit months 10, 11 and 12.
  const std::size_t first = IndexOf(lines, " 000001   1 ");
  ASSERT_NE(first, std::string::npos);
  // The line: base, costs, advance, health deducted and collected, social, gross.
  const double b = 1000;
  // Gross is the base plus the social contribution: 1000 + 137.10 = 1137.10.
  EXPECT_EQ(lines[first], " 000001   1 " + std::string(23, ' ') + FormatAmount("###.###,##", b) + " " +
                              FormatAmount("###.###,##", 111.25) + " " + FormatAmount("###.###,##", b * 0.1) + " " +
                              FormatAmount("###.###,##", b * 0.07) + " " + FormatAmount("###.###,##", b * 0.08) +
                              " " + FormatAmount("###.###,##", b * 0.1371) + " " +
                              FormatAmount("###.###,##", b * 1.1371));

  const double e1 = 1000 * (1 + 2 + 10 + 11 + 12);
  const std::size_t block = IndexOf(lines, "RAZEM ");
  ASSERT_NE(block, std::string::npos);
  // The sums of the five months: 36000 base, 3600 advance, 2520 and 2880 health, 4935.60 social,
  // 40935.60 gross. The twelve blanks stand where an entry line has its costs, which the block
  // does not sum.
  EXPECT_EQ(lines[block + 1], FitStr("Kowalski", 15) + " " + FitStr("Jan", 10) + " " + FormatAmount("###.###,##", e1) +
                                  std::string(12, ' ') + FormatAmount("###.###,##", e1 * 0.1) + " " +
                                  FormatAmount("###.###,##", e1 * 0.07) + " " + FormatAmount("###.###,##", e1 * 0.08) +
                                  " " + FormatAmount("###.###,##", e1 * 0.1371) + " " +
                                  FormatAmount("###.###,##", e1 * 1.1371));
  // The rule follows the employment figures at once, so a person without contract entries gets no
  // "RAZEM Z." block.
  EXPECT_EQ(lines[block + 2], std::string(119, '='));

  // The second person: a contract line, an other-payments line, both blocks.
  const std::size_t contract = IndexOf(lines, " 000002   3  Zlec.");
  ASSERT_NE(contract, std::string::npos);
  EXPECT_NE(IndexOf(lines, " 000002   4 "), std::string::npos);
  const std::size_t zblock = IndexOf(lines, "RAZEM Z.");
  ASSERT_NE(zblock, std::string::npos);
  EXPECT_EQ(lines[zblock + 1].substr(0, 27),
            FitStr(Utf8ToWin1250("Żółć"), 15) + " " + FitStr(Utf8ToWin1250("Łucja"), 10) + " ");
  EXPECT_EQ(lines[zblock + 1].substr(27, 10), FormatAmount("###.###,##", 700));
  EXPECT_EQ(lines[zblock - 2], "RAZEM ");  // the employment block first
  // Other payments are summed in the employment block: this person has no employment base, yet the
  // block shows the 300 of April.
  EXPECT_EQ(lines[zblock - 1].substr(27, 10), FormatAmount("###.###,##", 300));

  // Other payments join employment in the grand totals too: g1 = 36000 + 300 = 36300 and g5 =
  // 4935.60 + 50.13 = 4985.73, which makes a gross of 41285.73.
  const double g1 = e1 + 300, g5 = e1 * 0.1371 + 300 * 0.1671;
  // The health share of other payments goes into the deducted column alone, 2520 + 22.50 =
  // 2542.50; the collected column stays at the employment 2880.
  EXPECT_EQ(lines[lines.size() - 2], "               RAZEM SUMY       " + FormatTotal("##.###.###,##", g1) +
                                         std::string(12, ' ') + FormatTotal("###.###,##", e1 * 0.1 + 300 * 0.19) +
                                         " " + FormatTotal("###.###,##", e1 * 0.07 + 300 * 0.075) + " " +
                                         FormatTotal("###.###,##", e1 * 0.08) + " " + FormatTotal("###.###,##", g5) +
                                         " " + FormatTotal("##.###.###,##", g1 + g5));
  // Contract totals come from the one entry of 700 and are kept out of the line above. Gross is
  // again base plus social, 700 + 70 = 770.
  EXPECT_EQ(lines.back(), "               RAZEM SUMY(Zlec.)" + FormatTotal("##.###.###,##", 700) +
                              std::string(12, ' ') + FormatTotal("###.###,##", 105) + " " +
                              FormatTotal("###.###,##", 35) + " " + FormatTotal("###.###,##", 42) + " " +
                              FormatTotal("###.###,##", 70) + " " + FormatTotal("##.###.###,##", 770));
}

// Entries at the largest amounts the file holds: every amount whole, none
// running into another, the lines' words in their places.
TEST_F(TaxStatement, TheLargestAmountsArePrintedWholeAndApart) {
  // Surname and first name are each one letter longer than their columns of 15 and 10, so the cut
  // is tested along with the amounts.
  PutCard("000001", "Wierzbicka-Kowal", "Maksymilian");
  PutEntry("000001", 3, Real48Max, Real48Max, Real48Max);
  const std::vector<std::string> lines = Run("03", "03");
  // This prefix also begins the contract line, so the search relies on the employment line being
  // printed first.
  const std::size_t employment = IndexOf(lines, " 000001   3 ");
  const std::size_t contract = IndexOf(lines, " 000001   3  Zlec.");
  const std::size_t block = IndexOf(lines, "RAZEM ");
  ASSERT_NE(employment, std::string::npos);
  ASSERT_NE(contract, std::string::npos);
  ASSERT_NE(block, std::string::npos);
  // Entry lines end in seven amounts; the block and the grand totals end in six, as they leave out
  // the costs.
  const std::pair<std::size_t, std::size_t> amounts[] = {
      {employment, 7}, {contract, 7}, {block + 1, 6}, {lines.size() - 2, 6}, {lines.size() - 1, 6}};
  for (const auto& [at, count] : amounts) {
    const std::vector<std::string> words = ReportWords(lines[at]);
    // Has to be fatal: with fewer words than count the unsigned subtraction below would wrap round
    // and index far outside the vector.
    ASSERT_GE(words.size(), count) << lines[at];
    for (std::size_t i = words.size() - count; i < words.size(); ++i)
      EXPECT_TRUE(IsPrintedAmount(words[i])) << lines[at];
    EXPECT_TRUE(RunTogether(lines[at]).empty()) << lines[at];
  }
  const std::vector<std::string> person = ReportWords(lines[block + 1]);
  EXPECT_EQ(person[0] + " " + person[1], "Wierzbicka-Kowa Maksymilia");
  // Word 3 is the contract base, after the index, the month and "Zlec.".
  EXPECT_EQ(ReportWords(lines[contract])[3], kLargestAmountText);
}

TEST_F(TaxStatement, ARangeLimitsTheMonthsAndTheCurrentPersonModeListsOnlyThatPerson) {
  PutCard("ab1", "Nowak", "Ewa");
  PutCard("ab2", "Zając", "Piotr");
  // The two persons' entries are put in alternately, so the grouping by person in the listing
  // cannot come from the order of writing.
  for (int m = 1; m <= 12; ++m) {
    PutEntry("ab1", m, 100 * m);
    PutEntry("ab2", m, 50 * m);
  }
  std::vector<std::string> lines = Run("10", "12");
  std::vector<std::string> listed;
  for (const std::string& l : lines)
    if (l.rfind(" ab", 0) == 0) listed.push_back(l.substr(0, 12));
  EXPECT_EQ(listed, (std::vector<std::string>{" ab1      10", " ab1      11", " ab1      12", " ab2      10",
                                              " ab2      11", " ab2      12"}));

  // The current person, found by the upper-cased key of the entries.
  Tax.CurKartPod.SetStr("Indeksosob", "ab2");
  // In key order months 10 to 12 lie between 1 and 2, so the walk has to pass over months outside
  // the range and go on; stopping at the first of them would lose month 2.
  lines = Run("01", "02", true);
  listed.clear();
  for (const std::string& l : lines)
    if (l.rfind(" ab", 0) == 0) listed.push_back(l.substr(0, 12));
  EXPECT_EQ(listed, (std::vector<std::string>{" ab2      1 ", " ab2      2 "}));
  // The first block heading stands right above Zając's name, so no block for ab1 comes before it.
  EXPECT_EQ(IndexOf(lines, "RAZEM "), IndexOf(lines, FitStr(Utf8ToWin1250("Zając"), 15)) - 1);

  // A current person without entries: nothing but the totals.
  Tax.CurKartPod.SetStr("Indeksosob", "zz9");
  lines = Run("01", "12", true);
  EXPECT_EQ(lines.size(), 4u);
}

// The person without a card stands between two who have one, so the walk has to carry on past the
// gap. The total is 1000 + 2000 + 3000 = 6000, though only two blocks are printed.
TEST_F(TaxStatement, APersonWhoseCardIsGoneHasNoBlockButCountsInTheTotals) {
  PutCard("000001", "Kowalski", "Jan");
  PutEntry("000001", 1, 1000);
  PutEntry("000002", 1, 2000);  // the card of 000002 was deleted
  PutCard("000003", "Nowak", "Ewa");
  PutEntry("000003", 1, 3000);
  const std::vector<std::string> lines = Run("01", "12");
  std::vector<std::string> names;
  // The whole line is compared, so a "RAZEM Z." heading would not count; i + 1 keeps the look at
  // the name line inside the vector.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == "RAZEM ") names.push_back(lines[i + 1].substr(0, 8));
  EXPECT_EQ(names, (std::vector<std::string>{"Kowalski", "Nowak   "}));
  EXPECT_NE(lines[lines.size() - 2].find(FormatTotal("##.###.###,##", 6000)), std::string::npos);
}

TEST_F(TaxStatement, HeadsComeBeforeEachPersonAndANewPageWhenTheBlockWouldNotFit) {
  char index[8];
  for (int p = 1; p <= 6; ++p) {
    std::snprintf(index, sizeof index, "P%05d", p);
    PutCard(index, "Osoba", "Jedna");
    for (int m = 1; m <= 12; ++m) PutEntry(index, m, 1000);
  }
  const std::vector<std::string> lines = Run("01", "12", false, true);
  const std::string heads = Utf8ToWin1250("Indeks  Miesiąc         Imię        Podstawa");
  int head_count = 0, pages = 1;
  std::size_t on_page = 0;
  for (const std::string& l : lines) {
    if (l.rfind(heads, 0) == 0) ++head_count;
    // The form feed is a line of its own and counts as the first of the new page, so the limit of
    // 61 leaves 60 lines after it.
    if (l == "\f") {
      ++pages;
      on_page = 0;
    }
    ++on_page;
    EXPECT_LE(on_page, 61u);
  }
  // One set of heads for each of the six persons: a page break repeats the title but adds no
  // second set, as it falls between persons.
  EXPECT_EQ(head_count, 6);
  // A person's block (12 months, 2 + 1 block lines, 4 heads) leaves room
  // for 2 per page: three pages.
  EXPECT_EQ(pages, 3);
  // After a form feed the title comes again, then the heads.
  const std::size_t ff = IndexOf(lines, "\f");
  ASSERT_NE(ff, std::string::npos);
  EXPECT_EQ(lines[ff + 1], lines[0]);
  EXPECT_EQ(lines[ff + 2].rfind(heads, 0), 0u);
}

// Compares bytes, so column widths, encoding and line ends count as well. The entries cover plain
// employment, employment with other payments in one month, and a contract alone, all with heads.
TEST_F(TaxStatement, OneSmallListingAsItsGoldenFile) {
  PutCard("000001", "Kowalski", "Jan");
  PutCard("000002", "Żółć", "Łucja");
  PutEntry("000001", 1, 3210.5);
  PutEntry("000001", 2, 3210.5, 0, 400);
  PutEntry("000002", 1, 0, 1500);
  Run("01", "02", false, true);
  EXPECT_EQ(ReadFileBytes("x1.txt"), ReadFileBytes(DIDUR_TAX_GOLDEN_DIR "/statement_small.txt"));
}

TEST_F(TaxStatement, TheWindowRefusesARangeItCannotList) {
  CreateWindows();
  auto* form = Windows().Get<TParametryF6>("ParametryF6");
  ASSERT_NE(form, nullptr);
  form->EnsureBuilt();
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"13", "12"}, {"01", "13"}, {"05", "04"}, {"00", "03"}};
  // The cases are a start past 12, an end past 12, a start after the end, and month 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    RunModal(*form, [&] {
      // Checked on every opening: the months typed in the case before must have given way to the
      // full year.
      EXPECT_EQ(form->EMiesPocz->Text(), "01");
      EXPECT_EQ(form->EMiesKonc->Text(), "12");
      form->EMiesPocz->SetText(c.from);
      form->EMiesKonc->SetText(c.to);
      // The expected message has to be registered before the click, since the prompt comes up
      // while the click is being handled.
      prompts->Expect("Niepoprawny zakres miesięcy");
      QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(form->isVisible());
    });
    prompts->Verify();
  }
  // Checked after all four refusals: none of them may have written a listing.
  EXPECT_FALSE(QFile::exists("x1.txt"));
  RunModal(*form, [&] { Screenshot(form, "tax_statement_params"); });
}

}  // namespace
}  // namespace didur::testing
