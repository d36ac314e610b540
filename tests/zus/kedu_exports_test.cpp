// The KEDU writer's value forms and the five exports: every file read back
// by the tests' own KEDU reader, the blocks expected worked out here from
// the rules.
#include "tests/data/record_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "data/config_records.h"
#include "data/layouts.h"
#include "data/text_utils.h"
#include "tests/support/scripted_prompts.h"
#include "tests/zus/kedu_reader.h"
#include "tests/zus/other_station.h"
#include "zus/kedu_rca.h"
#include "zus/kedu_rsa.h"
#include "zus/kedu_rza.h"
#include "zus/kedu_zua.h"
#include "zus/kedu_zwua.h"
#include "zus/kedu_writer.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"

namespace didur::testing {
namespace {

namespace L = layouts;
using Amounts = std::map<std::string, double>;

// Each case pairs a text in the program's own form with the fixed-width text the KEDU file wants.
// A blank date keeps its width as eight blanks. A period without a start moves its end date to the
// front, so the blanks come last. StripDashes pads to ten characters, so "12-3" becomes "123" and
// seven blanks, while StripBlanks only removes blanks and pads nothing.
TEST(KeduValues, DatesPeriodsPostCodesAndStrippedTexts) {
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      {KeduDate("17-05-2006"), "17052006"},
      {KeduDate("  -  -    "), "        "},
      {KeduDate(""), "        "},
      {KeduPeriod("01-03-2006", "31-03-2006"), "0103200631032006"},
      {KeduPeriod("  -  -    ", "31-03-2006"), "31032006        "},
      {KeduPeriod("  -  -    ", "  -  -    "), std::string(16, ' ')},
      {KeduPostCode("90-004"), "90004"},
      {KeduPostCode("  -   "), "     "},
      {StripDashes("725-10-11-022"), "7251011022"},
      {StripDashes("12-3"), "123       "},
      {StripBlanks(" AB 12 34 "), "AB1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  // The report identifier is the form number, month and year run together: "01", "03" and "2006"
  // give "01032006". The RCA test below finds the same form in the first value of the file's head
  // block.
  ZusDeclParamsRec p;
  p.NumerZest = "01";
  p.ZaMies = "03";
  p.ZaRok = "2006";
  EXPECT_EQ(KeduReportId(p), "01032006");
}

// Amounts are written in grosz, without a separator, padded with zeros to the field's width.
// Halves round away from zero, and rounding comes before the range check: 999999.995 becomes
// 100000000 grosz, nine digits, and is refused for eight. In the same way -0.004 rounds to zero
// and passes, but -0.005 rounds to minus one grosz and is refused.
TEST(KeduValues, AmountsAroundEachGroszAndFieldLimit) {
  struct Case {
    double value;
    int digits;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {0, 8, "00000000"},         {0.004, 8, "00000000"},   {0.005, 8, "00000001"},  {0.006, 8, "00000001"},
      {1234.56, 8, "00123456"},   {1234.56, 7, "0123456"},  {999999.99, 8, "99999999"},
      {999999.995, 8, nullptr},   {1000000, 8, nullptr},    {99999.99, 7, "9999999"},
      {100000, 7, nullptr},       {-0.004, 7, "0000000"},   {-0.005, 7, nullptr},    {-12.5, 7, nullptr},
      {12.345, 7, "0001235"},     {0.015, 7, "0000002"},
  };
  for (const Case& c : cases) {
    std::string out;
    const bool ok = KeduAmount(c.value, c.digits, out);
    // A null expected text stands for a refusal, so the result flag is checked for each case, and
    // the text is compared only when the amount was accepted.
    EXPECT_EQ(ok, c.expected != nullptr) << c.value;
    if (ok && c.expected) {
      EXPECT_EQ(out, c.expected) << c.value;
    }
  }
}

// The shared ground of the export tests: open record files, a script of expected messages and the
// declaration parameters in the global Zus. A test stores a payer and persons, adjusts the
// parameters, runs an export and reads the file back from the working folder. The parameters are
// global, so SetUp resets them before filling them in.
class KeduExports : public RecordFilesTest {
 protected:
  void SetUp() override {
    RecordFilesTest::SetUp();
    Zus.reset();
    for (FileSet set : {FileSet::ZusOsob, FileSet::SkladZusOsob, FileSet::BazaOsob, FileSet::DaneCfg,
                        FileSet::ZmianZusOsob})
      Open(set);
    prompts = std::make_unique<ScriptedPrompts>();
    // The defaults describe a declaration for May 2004, filled in on 15 June. The range "A" to
    // "ZZZ" takes in the indexes the tests use, so a test that wants fewer persons has to narrow
    // it. Tests for another month must change ZaMies here and Miesiac in the entries together.
    ZusDeclParamsRec& p = Zus.ZusDeclParams;
    p.DataZest = "15-06-2004";
    p.IndeksPocz = "A";
    p.IndeksEnd = "ZZZ";
    p.NumerZest = "01";
    p.ZaMies = "05";
    p.ZaRok = "2004";
    p.DeklZerowe = true;
  }
  // The prompts were made after the record fixture was set up, so they go first, before the files
  // and globals beneath them are taken down.
  void TearDown() override {
    prompts.reset();
    RecordFilesTest::TearDown();
  }

  // Stores the payer's configuration record, without which the export refuses to start. DaneCfg
  // records come in several layouts: SetX selects the payer's record, and As lays the payer's
  // fields over the same bytes. Polish texts are stored in Mazovia, so that the exports have to
  // convert them.
  static void Payer() {
    DaneCfgRec r;
    r.SetX(L::kDaneCfgZusPayer);
    const RecordView z = r.As(L::DaneCfgPlz);
    z.SetStr("Nip", "7251011022");
    z.SetStr("Regon", "471234567");
    z.SetStr("Pesel", "70010112345");
    z.SetStr("RodzajDok", "1");
    z.SetStr("SeriaNrDok", "ABC 12345");
    z.SetStr("NazwaSkr", Utf8ToMazovia("Łódzka spółka"));
    z.SetStr("Nazwisko", Utf8ToMazovia("Żółkiewski"));
    z.SetStr("Imie", Utf8ToMazovia("Jan"));
    z.SetStr("DataUr", "01-01-1970");
    Put(FileSet::DaneCfg, r);
  }
  // A person: card, personnel record and (unless entry is null) the month's entry.
  static void Person(const std::string& index, const char* title, const char* contract, const Amounts* entry,
                     const std::function<void(Record& card, Record& osoba, Record& e)>& more = {}) {
    // The defaults make an insured person with a card and a personnel record under the same index,
    // and an entry for month 5, the month set in SetUp. Insurance starts on 1 January 2004, early
    // enough for the declarations here, and no personnel status is set, which the exports take as
    // employed.
    Record card(L::KarZus), osoba(L::Osoby), e(L::SkKZus);
    card.SetStr("Indeksosob", index);
    card.SetStr("Nazwaosob", Utf8ToMazovia("Wąs"));
    card.SetStr("Imie1", "Ewa");
    card.SetStr("KodTUbezp", title);
    card.SetStr("KodTUbezpZlec", contract);
    card.SetStr("WymCzasPracy", "1/1");
    card.SetStr("DataObowUbezpS", "01-01-2004");
    osoba.SetStr("IndeksOsob", index);
    osoba.SetStr("DokPesel", "80010112345");
    e.SetStr("Indeksosob", index);
    e.SetStr("Miesiac", "5");
    // A null entry and an empty one are different cases. Null leaves the person without a record
    // in SkladZusOsob, which RCA reports as missing. An empty map still stores an entry, only
    // without amounts, and that can lead to a zero declaration.
    if (entry)
      for (const auto& [field, value] : *entry) e.SetReal(field, value);
    // The callback runs after the defaults and before the records are stored, so it can override
    // what was set above. Changing IndeksOsob in the personnel record, for instance, files it
    // under another index and leaves the card without a personnel match.
    if (more) more(card, osoba, e);
    Put(FileSet::ZusOsob, card);
    Put(FileSet::BazaOsob, osoba);
    if (entry) Put(FileSet::SkladZusOsob, e);
  }

  // Collects the blocks with one tag from every document, in file order. The tests rely on that
  // order to tell which person a block belongs to.
  static std::vector<KeduBlock> Blocks(const KeduRead& r, const char* tag) {
    std::vector<KeduBlock> out;
    for (const KeduDocument& d : r.documents)
      for (const KeduBlock& b : d.blocks)
        if (b.tag == tag) out.push_back(b);
    return out;
  }

  std::unique_ptr<ScriptedPrompts> prompts;
};

// The figures agree with each other. The health base is the wage less the employee's own social
// contributions: 2000 - 195.20 - 130 - 49 = 1625.80. RazemSklad is the sum of the seven
// contributions, 864.81. Keep them in step when changing one, since the test expects this total in
// the block.
const Amounts kEmployee = {{"PodstSkEmRent", 2000},  {"PodstSkChWyp", 2000}, {"PodstSkZdrow", 1625.8},
                           {"SkEmerytOs", 195.2},    {"SkRentOs", 130},      {"SkChorOs", 49},
                           {"SkZdrowOs", 126.81},    {"SkEmerytZ", 195.2},   {"SkRentZ", 130},
                           {"SkWypadZ", 38.6},       {"RazemSklad", 864.81}};

// Each person stands for one kind of entry, and some give two blocks. A03's additional allowance
// and A05's allowance beside maternity each need a block of their own, so the nine persons that
// can be declared give eleven blocks. A10 and A11 give a message instead.
TEST_F(KeduExports, BlocksByKindOfPersonInMay2004) {
  Payer();
  // A02 has employee and contract amounts in one month under an employee's title. The export adds
  // them into one block: bases 2000 + 1000 give "00300000", and pension contributions 195.20 +
  // 97.60 give "0029280".
  Amounts combined = kEmployee;
  combined["SkEmerytOsZ"] = 97.6;
  combined["PodstSkEmRentZ"] = 1000;
  const Amounts family13 = {{"SkEmerytOs", 100}, {"RazemSklad", 100}, {"KwotaDodRodz", 80}};
  const Amounts maternity0 = {};
  const Amounts maternity_dod = {{"KwotaMacierz", 1500}, {"MacierzSkEmeryt", 292.8}, {"MacierzSkRent", 97.5},
                                 {"KwotaDodRodz", 40}};
  const Amounts upbringing = {{"KwotaWych", 300}, {"WychPodstSkSpol", 300}, {"WychSkEmeryt", 58.56},
                              {"WychSkRent", 19.5}, {"WychSkZdrow", 24.3}};
  const Amounts allowances = {{"KwotaRodz", 86}};
  const Amounts nothing = {};
  const Amounts contract = {{"PodstSkEmRentZ", 1000}, {"SkEmerytOsZ", 97.6}, {"SkRentOsZ", 65},
                            {"SkZdrowOsZ", 77.66},    {"SkEmerytZZ", 97.6},  {"SkRentZZ", 65}};
  // The indexes are in rising order because the walk follows the card key. The expected titles and
  // the two expected messages depend on this order.
  Person("A01", "011000", "041100", &kEmployee);
  Person("A02", "011000", "041100", &combined);
  Person("A03", "130000", "", &family13);
  Person("A04", "011000", "", &maternity0, [](Record&, Record&, Record& e) { e.SetStr("MacierzKod", "124000"); });
  Person("A05", "011000", "", &maternity_dod, [](Record&, Record&, Record& e) { e.SetStr("MacierzKod", "1240XX"); });
  Person("A06", "011000", "", &upbringing, [](Record&, Record&, Record& e) { e.SetStr("WychKod", "1211XX"); });
  Person("A07", "011000", "", &allowances, [](Record&, Record&, Record& e) { e.SetInt("LOsobRodz", 1); });
  Person("A08", "011000", "041100", &nothing);  // zero declaration
  Person("A09", "041100", "041100", &contract);
  Person("A10", "011000", "", nullptr);          // no entry
  // The personnel record is filed under X99, so A11 has a card and an entry but no personnel data.
  Person("A11", "011000", "", &nothing, [](Record&, Record& o, Record&) { o.SetStr("IndeksOsob", "X99"); });
  prompts->Expect("Brak skwładników ZUS ");
  prompts->Expect("Brak danych kadrowych ");
  // The export changes code pages while it writes. They are global, so it has to put back what it
  // found, or later texts would be converted wrongly.
  const std::uint8_t source = Data.SourceCodePage, output = Data.OutputCodePage;
  ASSERT_EQ(ExportKeduRca(), "ZUSRCA.KDU");
  prompts->Verify();
  EXPECT_EQ(Data.SourceCodePage, source);
  EXPECT_EQ(Data.OutputCodePage, output);
  const KeduRead r = ReadKeduFile("ZUSRCA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  ASSERT_EQ(r.documents.size(), 1u);
  const std::vector<KeduBlock>& all = r.documents[0].blocks;
  // The checks that follow use the first two blocks and the last one, so a shorter list must end
  // the test here.
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0].tag, "DORCA");
  EXPECT_EQ(all[0].values[0], "01052004");
  EXPECT_EQ(all[1].tag, "DIPL");
  // The document number was stored as "ABC 12345". The blank inside is removed and the field is
  // then padded back to nine characters.
  EXPECT_EQ(all[1].values[4], "ABC12345 ");
  // The expected bytes show the conversion from Mazovia: both Ł and ł come out as \xA3 and ó as
  // \xD3, while plain letters keep their case. The name is padded with blanks to 31 characters.
  EXPECT_EQ(all[1].values[5], FitStr("\xA3\xD3" "dzka sp" "\xD3\xA3" "ka", 31));
  EXPECT_EQ(all.back().tag, "OPLR");
  EXPECT_EQ(all.back().values[0], "15062004");

  // Titles in order, with the lines that tell the kinds apart.
  const std::vector<KeduBlock> blocks = Blocks(r, "DDORCA");
  std::vector<std::string> titles;
  for (const KeduBlock& b : blocks) titles.push_back(b.values[4]);
  // The eleven titles belong in turn to A01, A02, A03 twice, A04, A05 twice, A06, A07, A08 and
  // A09. The codes "1240XX" and "1211XX" come out with 00 in place of the XX. The block numbers
  // used below follow this list.
  EXPECT_EQ(titles, (std::vector<std::string>{"011000", "011000", "130000", "500000", "124000", "124000",
                                              "011000", "121100", "011000", "011000", "041100"}));
  const auto& employee = blocks[0].values;
  EXPECT_EQ(employee[0], FitStr("W\xA1s", 31));
  EXPECT_EQ(employee[7], "00200000");
  EXPECT_EQ(employee[18], "00086481");
  EXPECT_EQ(employee[24], "00000000");  // no allowances
  EXPECT_EQ(blocks[1].values[7], "00300000");    // combined bases
  EXPECT_EQ(blocks[1].values[10], "0029280");
  EXPECT_EQ(blocks[2].values[21], "       ");     // May 2004: the additional allowance goes to its own block
  EXPECT_EQ(blocks[3].values[21], "0008000");
  EXPECT_EQ(blocks[3].values[24], "00008000");
  EXPECT_EQ(blocks[4].values[7], "00000000");    // maternity without an amount
  // Blanks and zeros are not the same in the benefits total: a maternity block without an amount
  // leaves it blank, while the plain employee block above carries "00000000".
  EXPECT_EQ(blocks[4].values[24], "        ");
  EXPECT_EQ(blocks[6].values[21], "0004000");    // the benefit block after maternity
  EXPECT_EQ(blocks[7].values[9], "00030000");    // upbringing: its allowance in line 10
  EXPECT_EQ(blocks[7].values[24], "00030000");
  EXPECT_EQ(blocks[8].values[19], "01");         // allowances only
  EXPECT_EQ(blocks[8].values[24], "00008600");
  EXPECT_EQ(blocks[9].values[18], "00000000");   // the zero declaration
  EXPECT_EQ(blocks[10].values[6], "      ");     // contract
}

// The counterpart of the May test, on the other side of a change in the rules. With the month set
// to April, A03's allowance of 80 stays in the person's own block as "0008000" and no 500000 block
// follows. A09's contract, declared in May, gives no block at all, so one block is left.
TEST_F(KeduExports, April2004KeepsTheAdditionalAllowanceAndHasNoContractBlock) {
  Payer();
  Zus.ZusDeclParams.ZaMies = "04";
  const Amounts family13 = {{"SkEmerytOs", 100}, {"RazemSklad", 100}, {"KwotaDodRodz", 80}};
  const Amounts contract = {{"PodstSkEmRentZ", 1000}, {"SkEmerytOsZ", 97.6}, {"SkEmerytZZ", 97.6}};
  // Person stores entries for month 5. Both have to be moved to April, or the export would find no
  // entry for them.
  Person("A03", "130000", "", &family13, [](Record&, Record&, Record& e) { e.SetStr("Miesiac", "4"); });
  Person("A09", "041100", "041100", &contract, [](Record&, Record&, Record& e) { e.SetStr("Miesiac", "4"); });
  ASSERT_EQ(ExportKeduRca(), "ZUSRCA.KDU");
  const KeduRead r = ReadKeduFile("ZUSRCA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  const std::vector<KeduBlock> blocks = Blocks(r, "DDORCA");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].values[21], "0008000");
  EXPECT_EQ(blocks[0].values[24], "00008000");
}

// A zero declaration needs a person who was insured during the month. Z1 was throughout. Z2's
// insurance starts on 1 June, after the month. Z3 was dismissed on 31 May and still counts, while
// Z4 left on 30 April and does not. With the switch off nobody is declared, but the file is still
// written.
TEST_F(KeduExports, ZeroDeclarationsFollowTheSwitchTheStartAndTheDismissal) {
  Payer();
  const Amounts nothing = {};
  Person("Z1", "011000", "", &nothing);
  Person("Z2", "011000", "", &nothing, [](Record& c, Record&, Record&) { c.SetStr("DataObowUbezpS", "01-06-2004"); });
  Person("Z3", "011000", "", &nothing, [](Record&, Record& o, Record&) {
    o.SetStr("Zatr", "Zw.");
    o.SetStr("ZatrDataZwoln", "04/05/31");
  });
  Person("Z4", "011000", "", &nothing, [](Record&, Record& o, Record&) {
    o.SetStr("Zatr", "Zw.");
    o.SetStr("ZatrDataZwoln", "04/04/30");
  });
  for (bool zero : {true, false}) {
    Zus.ZusDeclParams.DeklZerowe = zero;
    ASSERT_EQ(ExportKeduRca(), "ZUSRCA.KDU");
    const KeduRead r = ReadKeduFile("ZUSRCA.KDU");
    ASSERT_TRUE(r.ok()) << r.FirstFault();
    const std::vector<KeduBlock> blocks = Blocks(r, "DDORCA");
    EXPECT_EQ(blocks.size(), zero ? 2u : 0u);  // Z1 and Z3
  }
}

// The limits are compared as keys and need not be existing indexes. "b2" finds B2, so case does
// not matter. From "B25" the first key at or after it is B3, and the walk then takes B4 before "C"
// ends it. From "A" to "B0" the first key found is B1, already beyond the end. An empty range is
// no error: the file is written without person blocks.
TEST_F(KeduExports, TheRangeIsReadAsKeysFromTheFirstAtOrAfterToTheLastNotBeyond) {
  Payer();
  for (const char* index : {"B1", "B2", "B3", "B4"}) Person(index, "011000", "", &kEmployee);
  struct Case {
    const char* from;
    const char* to;
    std::size_t blocks;
  };
  const Case cases[] = {{"b2", "b3", 2}, {"B2", "B2", 1}, {"B25", "C", 2}, {"A", "B0", 0}, {"C", "Z", 0},
                        {"", "", 0}};
  for (const Case& c : cases) {
    Zus.ZusDeclParams.IndeksPocz = c.from;
    Zus.ZusDeclParams.IndeksEnd = c.to;
    ASSERT_EQ(ExportKeduRca(), "ZUSRCA.KDU") << c.from;
    const KeduRead r = ReadKeduFile("ZUSRCA.KDU");
    ASSERT_TRUE(r.ok()) << r.FirstFault();
    EXPECT_EQ(Blocks(r, "DDORCA").size(), c.blocks) << c.from << ".." << c.to;
  }
}

// Both refusals return an empty name, but at different points. Without a payer nothing is created.
// With an oversized amount the export has already reached a person, so the file in place must not
// be touched until the whole declaration is known to be good.
TEST_F(KeduExports, NoPayerOrAnAmountTooLargeWritesNoFileAndKeepsTheOldOne) {
  prompts->Expect("Brak danych płatnika składek - deklaracja nie została utworzona");
  EXPECT_EQ(ExportKeduRca(), "");
  prompts->Verify();
  EXPECT_FALSE(std::filesystem::exists("ZUSRCA.KDU"));

  Payer();
  { std::ofstream("ZUSRCA.KDU") << "old"; }
  Amounts huge = kEmployee;
  // The pension contribution has seven digits, so 99999.99 is the most it can hold. 100000 is the
  // first whole amount that does not fit, and the message names both the person and the amount.
  huge["SkEmerytOs"] = 100000;
  Person("C1", "011000", "", &huge);
  prompts->Expect("Kwota poza zakresem deklaracji, osoba C1: 100000.00");
  EXPECT_EQ(ExportKeduRca(), "");
  prompts->Verify();
  std::ifstream in("ZUSRCA.KDU");
  std::string old;
  std::getline(in, old);
  EXPECT_EQ(old, "old");
}

// The same with a second station on the folder.
class KeduExportLocks : public KeduExports {
 protected:
  int NetMode() const override { return 2; }
};

// Once the first person's entry was read, the other station takes a file
// the walk reads and the clerk gives up: the export stops there, the old
// file stays and nothing else is said.
TEST_F(KeduExportLocks, ALockGivenUpInTheWalkKeepsTheOldFile) {
  // The three rounds differ only in the file that is held. Several persons are needed so that,
  // after the first entry has been read, the walk still has a card, a personnel record and an
  // entry to fetch and meets the lock in each round.
  Payer();
  for (const char* index : {"A1", "A2", "A3"}) Person(index, "011000", "", &kEmployee);
  for (FileSet held : {FileSet::SkladZusOsob, FileSet::ZusOsob, FileSet::BazaOsob}) {
    SCOPED_TRACE(DiaName(held));
    { std::ofstream("ZUSRCA.KDU") << "old"; }
    OtherStation other(held);
    bool entry_read = false;
    // The callback follows the files as the export reads them. Reading SkladZusOsob marks that the
    // first person is under way, and the next read of ZusOsob is then the step to the following
    // card, where the other station takes its file. Without the mark the lock would fall on the
    // first card, before the walk had started.
    other.on_reach = [&](const std::string& file, Reach reach) {
      if (reach != Reach::Read || other.holding) return;
      if (file == DiaName(FileSet::SkladZusOsob)) entry_read = true;
      else if (file == DiaName(FileSet::ZusOsob) && entry_read) other.Take();
    };
    {
      ClerkAtLocks clerk(other, true);
      EXPECT_EQ(ExportKeduRca(), "");
      // The lock's question is the only text allowed. A further message, such as one about missing
      // entries, would mean that the failed read was mistaken for an absent record.
      EXPECT_EQ(clerk.texts, std::vector<std::string>{"Cannot get a lock.  Abort?"});
    }
    EXPECT_TRUE(other.holding);
    // The lock must be let go before the next round, which reads the same files again.
    other.Release();
    std::ifstream in("ZUSRCA.KDU", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "old");
  }
}

// The other station holds the configuration file while the payer is read
// and the clerk gives up: only the lock's question, the old file kept.
TEST_F(KeduExportLocks, APayerLockGivenUpIsTheLocksOwnOutcome) {
  Payer();
  Person("A1", "011000", "", &kEmployee);
  { std::ofstream("ZUSRCA.KDU") << "old"; }
  // Here the lock is taken before the export starts, so it is met while reading the payer. The
  // payer's record does exist, and the message that payer data is missing must not appear: a
  // record that could not be read is not a record that is absent.
  OtherStation other(FileSet::DaneCfg);
  other.Take();
  {
    ClerkAtLocks clerk(other, true);
    EXPECT_EQ(ExportKeduRca(), "");
    EXPECT_EQ(clerk.texts, std::vector<std::string>{"Cannot get a lock.  Abort?"});
  }
  other.Release();
  std::ifstream in("ZUSRCA.KDU", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "old");
}

// A block whose title code the insurer would refuse (not six digits) stops
// each export: nothing is written, the old file stays, and one message
// names every such person once, in the walk's order.
TEST_F(KeduExports, ATitleCodeThatIsNotSixDigitsWritesNothingAndNamesEveryone) {
  Payer();
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  p.DataZwoln = "01-01-2004";
  p.DataZmianyKodu = "01-01-2004";
  p.KodWyrej = "100";
  p.RodzajUmowy = "2";
  const Amounts contract = {{"PodstSkEmRentZ", 1000}, {"SkEmerytOsZ", 97.6}, {"SkEmerytZZ", 97.6}};
  const Amounts health = {{"PodstZdrowZlec", 100}, {"SkZdrowZlec", 9}};
  // Insured and hired in time; the second two dismissed in time.
  auto insured = [](bool dismissed) {
    // The closure keeps its own copy of the flag, since it outlives the call that made it. The
    // four insurance flags matter to ZUA and ZWUA, which skip a card that insures no branch. The
    // dates of February and March 2004 lie after the parameters' first dates of 1 January, so the
    // person falls within reach of both forms.
    return [dismissed](Record& card, Record& o, Record&) {
      for (const char* flag : {"UbezpEmeryt", "UbezpRent", "UbezpWypad", "UbezpZdrow"}) card.SetStr(flag, "X");
      o.SetStr("ZatrDataPrzyj", "04-02-01");
      if (dismissed) {
        o.SetStr("Zatr", "Zw.");
        o.SetStr("ZatrDataZwoln", "04-03-31");
      }
    };
  };
  Person("T1", "01100", "", &kEmployee, insured(false));       // five digits, no contract title
  Person("T2", "011000", "", &contract, insured(false));       // a contract without its title
  Person("T3", "011000", "041100", &contract, insured(true));  // complete
  Person("T4", "01100", "04 100", &health, insured(true));     // a blank among the digits
  struct Case {
    const char* file;
    std::function<std::string()> run;
    const char* persons;
  };
  // The same four persons give different lists because each form looks at a different code. RCA
  // needs T1's own title and T2's contract title. RZA concerns only T4, the one with a health
  // contribution from a contract. ZUA leaves out the dismissed T3 and T4, and ZWUA the employed T1
  // and T2. T3 has both codes complete and is never named.
  const Case cases[] = {
      {"ZUSRCA.KDU", ExportKeduRca, "\nT1 Wąs Ewa\nT2 Wąs Ewa"},
      {"ZUSRZA.KDU", ExportKeduRza, "\nT4 Wąs Ewa"},
      // Contracts of mandate: ZUA registers the employed under the contract's title.
      {"ZUSZUA.KDU", ExportKeduZua, "\nT1 Wąs Ewa\nT2 Wąs Ewa"},
      {"ZUSZWUA.KDU", ExportKeduZwua, "\nT4 Wąs Ewa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    { std::ofstream(c.file) << "old"; }
    prompts->Expect(std::string("Brak kodu tytułu ubezpieczenia (sześć cyfr) - deklaracja nie została utworzona. "
                                "Uzupełnij karty ZUS:") +
                    c.persons);
    EXPECT_EQ(c.run(), "");
    prompts->Verify();
    std::ifstream in(c.file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "old");
  }
}

// A cleared "Początkowa data zmiany kodu" would make ZUA and ZWUA declare
// no one: both refuse, naming the field, and keep the old file.
TEST_F(KeduExports, ZuaAndZwuaRefuseAClearedChangeDate) {
  // U1 would otherwise qualify for registration: health insured and hired on 1 February 2004,
  // after the first hire date. The refusal can therefore come only from the cleared change date.
  // No monthly entry is stored, because ZUA and ZWUA do not ask for one.
  Payer();
  Person("U1", "011000", "", nullptr, [](Record& card, Record& o, Record&) {
    card.SetStr("UbezpZdrow", "X");
    o.SetStr("ZatrDataPrzyj", "04-02-01");
  });
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  p.RodzajUmowy = "1";
  p.KodWyrej = "100";
  p.DataZwoln = "01-01-2004";
  struct Case {
    const char* file;
    std::function<std::string()> run;
    const char* field;
  };
  const Case cases[] = {
      {"ZUSZUA.KDU", ExportKeduZua, "Początkowa data zmiany kodu do zgłoszenia"},
      {"ZUSZWUA.KDU", ExportKeduZwua, "Początkowa data zmiany kodu do wyrejestrowania"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* cleared : {"  -  -    ", ""}) {
      // Only the change date is cleared; DataZwoln stays filled in. That other date may be blank,
      // as the last part of the ZUA test shows, so the two must not be treated alike.
      p.DataZmianyKodu = cleared;
      { std::ofstream(c.file) << "old"; }
      prompts->Expect(std::string("Brak daty: ") + c.field + " - deklaracja nie została utworzona");
      EXPECT_EQ(c.run(), "");
      prompts->Verify();
      std::ifstream in(c.file, std::ios::binary);
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "old");
    }
  }
}

// RZA wants both a health flag and a contribution. R1, R3 and R6 pass. R2 has the flag but no
// contribution, R5 a contribution but no flag. R4 shows that a small "x" does not count here,
// although ZUA accepts it as insured.
TEST_F(KeduExports, RzaReportsHealthInsuredContractsWithAContribution) {
  Payer();
  struct Case {
    const char* index;
    const char* flag;
    double contribution;
    bool block;
  };
  // One stored grosz is present; the personnel side's "1" counts as "X".
  const Case cases[] = {{"R1", "X", 0.01, true}, {"R2", "X", 0, false},  {"R3", "1", 20, true},
                        {"R4", "x", 20, false},  {"R5", "", 20, false},   {"R6", "X", 0.02, true}};
  for (const Case& c : cases) {
    // These are the contract's own health fields, separate from the SkZdrowOs and SkZdrowOsZ
    // amounts that the RCA test uses.
    const Amounts health = {{"PodstZdrowZlec", 100}, {"SkZdrowZlec", c.contribution}};
    Person(c.index, "011000", "041100", &health,
           [&](Record& card, Record&, Record&) { card.SetStr("UbezpZdrow", c.flag); });
  }
  ASSERT_EQ(ExportKeduRza(), "ZUSRZA.KDU");
  const KeduRead r = ReadKeduFile("ZUSRZA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  ASSERT_EQ(r.documents.size(), 1u);
  EXPECT_EQ(r.documents[0].kind, "RZA");
  const std::vector<KeduBlock> blocks = Blocks(r, "DDORZA");
  std::size_t expected = 0;
  for (const Case& c : cases) expected += c.block;
  ASSERT_EQ(blocks.size(), expected);
  // The first block is R1's. It carries the contract's title, not the employee's 011000, the base
  // of 100 as "00010000" and the contribution of one grosz as "0000001". The second block is R3's,
  // because R2 was passed over.
  EXPECT_EQ(blocks[0].values[4], "041100");
  EXPECT_EQ(blocks[0].values[5], "00010000");
  EXPECT_EQ(blocks[0].values[6], "0000001");
  EXPECT_EQ(blocks[1].values[6], "0002000");

  // A range without a reported person: the head and the foot.
  Zus.ZusDeclParams.IndeksPocz = "S";
  // The range starts beyond R6, so no card falls within it. The document is still complete, with
  // its head, the payer and the foot.
  Zus.ZusDeclParams.IndeksEnd = "T";
  ASSERT_EQ(ExportKeduRza(), "ZUSRZA.KDU");
  const KeduRead empty = ReadKeduFile("ZUSRZA.KDU");
  ASSERT_TRUE(empty.ok()) << empty.FirstFault();
  std::vector<std::string> tags;
  for (const KeduBlock& b : empty.documents.at(0).blocks) tags.push_back(b.tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"DORZA", "DIPL", "OPLR"}));
}

TEST_F(KeduExports, ZwuaDeregistersTheDismissedAndTheChangedTheDayAfter) {
  Payer();
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  // The filling date does not limit the dismissals from above: W2 leaves on 28 February 2006,
  // after this date, and is still deregistered.
  p.DataZest = "10-01-2006";
  p.DataZwoln = "01-12-2005";
  p.DataZmianyKodu = "01-12-2005";
  p.KodWyrej = "100";
  auto dismissed = [](const char* date) {
    return [date](Record& card, Record& o, Record&) {
      o.SetStr("Zatr", "Zw.");
      o.SetStr("ZatrDataZwoln", date);
      o.SetStr("Dataur", "75-04-17");
      card.SetStr("UbezpEmeryt", "1");
      card.SetStr("UbezpRent", "X");
    };
  };
  Person("W1", "011000", "", nullptr, dismissed("05-12-31"));
  Person("W2", "011000", "", nullptr, dismissed("06/02/28"));
  Person("W3", "011000", "", nullptr, dismissed("05-11-30"));  // before the first date
  Person("W4", "011000", "", nullptr);                          // employed
  // W5 was dismissed in time and also has a change of title. The change takes the place of the
  // dismissal, so there is one document for W5 and not two.
  Person("W5", "011000", "", nullptr, dismissed("05-12-31"));  // with a change: only "Z"
  Person("W6", "011000", "", nullptr, dismissed("        "));  // no dismissal date
  Person("W7", "011000", "", nullptr, [](Record&, Record& o, Record&) { o.SetStr("IndeksOsob", "X7"); });
  // The record holds the title before and after the change. Deregistration uses the earlier one,
  // 041100, since that is the insurance being ended; the new title is a matter for ZUA.
  Record change(L::ZmianZus);
  change.SetStr("IndeksOsob", "W5");
  change.SetStr("DataZmiany", "15-12-2005");
  change.SetStr("KodTUbezpPrzed", "041100");
  change.SetStr("KodTUbezp", "011000");
  Put(FileSet::ZmianZusOsob, change);
  prompts->Expect("Brak daty zwolnienia pracownika W6");
  prompts->Expect("Brak danych kadrowych lub pracownik zwolnionyW7");
  ASSERT_EQ(ExportKeduZwua(), "ZUSZWUA.KDU");
  prompts->Verify();
  const KeduRead r = ReadKeduFile("ZUSZWUA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  struct Expected {
    const char* title;
    const char* date;
  };
  // The documents belong to W1, W2 and W5. Deregistration takes effect the day after, across the
  // end of a year or a month: 31 December 2005 gives 1 January 2006, 28 February 2006 gives 1
  // March, and the change of 15 December gives the 16th.
  const Expected expected[] = {{"011000", "01012006"}, {"011000", "01032006"}, {"041100", "16122005"}};
  ASSERT_EQ(r.documents.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const KeduDocument& d = r.documents[i];
    EXPECT_EQ(d.kind, "ZWUA");
    std::vector<std::string> tags;
    for (const KeduBlock& b : d.blocks) tags.push_back(b.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"DOZWUA", "DIPL", "DAU", "WUBD", "WNOU", "OPL1"}));
    const std::vector<std::string>& wubd = d.blocks[3].values;
    EXPECT_EQ(wubd[0], expected[i].title) << i;
    // After the title, the block holds three values for each of five branches: a flag, a date and
    // the reason code. Dates therefore stand at 2, 5, 8, 11 and 14, with the code right after
    // each. Both are filled for all five, even though the card sets only two of the flags.
    for (int branch = 0; branch < 5; ++branch) {
      EXPECT_EQ(wubd[2 + 3 * branch], expected[i].date) << i;
      EXPECT_EQ(wubd[3 + 3 * branch], "100") << i;
    }
    EXPECT_EQ(wubd[1], "X");  // the "1" of the personnel side
    EXPECT_EQ(d.blocks[2].values[6], "17041975");
    EXPECT_EQ(d.blocks[1].values[4], "ABC12345 ");
  }
}

TEST_F(KeduExports, ZuaRegistersTheHiredAndTheChangedFromTheirRecords) {
  Payer();
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  p.DataZest = "10-03-2006";
  p.DataZwoln = "01-03-2006";
  p.DataZmianyKodu = "01-03-2006";
  p.RodzajUmowy = "1";
  // The permanent address goes on the personnel record and the correspondence address on the card.
  // They differ by default, so the document has to show both. The insurance flags are deliberately
  // written in three ways, "X", "1" and "x".
  auto person = [](const char* hired, const char* born, const char* zatr) {
    return [=](Record& card, Record& o, Record&) {
      o.SetStr("ZatrDataPrzyj", hired);
      o.SetStr("Dataur", born);
      o.SetStr("Zatr", zatr);
      o.SetStr("MStaleMiasto", Utf8ToMazovia("Łódź"));
      o.SetStr("MStaleUlica", "Piotrkowska");
      o.SetStr("MStaleKod", "90-004");
      card.SetStr("AKMiasto", "Zgierz");
      card.SetStr("AKUlica", Utf8ToMazovia("Długa"));
      card.SetStr("AKKodPoczt", "95-100");
      card.SetStr("UbezpEmeryt", "X");
      card.SetStr("UbezpRent", "1");
      card.SetStr("UbezpChor", "x");
      card.SetStr("UbezpWypad", "X");
      card.SetStr("UbezpZdrow", "X");
    };
  };
  Person("U1", "011000", "041100", nullptr, person("06-03-01", "80-01-01", ""));
  Person("U2", "011000", "041100", nullptr, [&](Record& c, Record& o, Record& e) {
    person("06/03/15", "99-05-05", "")(c, o, e);
    o.SetStr("MCzasMiasto", "Zgierz");
    o.SetStr("MCzasKod", "95-100");
  });
  // U3 and U4 are alike, both dismissed. U4 gets a change record below and is registered through
  // it, while U3, with only a hire date, is not.
  Person("U3", "011000", "041100", nullptr, person("06-03-01", "80-01-01", "Zw."));
  Person("U4", "011000", "041100", nullptr, person("06-03-01", "80-01-01", "Zw."));
  Person("U5", "011000", "041100", nullptr, person("05-01-01", "80-01-01", ""));
  // U6 is hired on 1 April, after the filling date, and is still registered. The correspondence
  // city and street are set equal to the permanent ones but the post code is left different. The
  // address block must stay blank, so a differing post code alone does not make it another
  // address.
  Person("U6", "011000", "041100", nullptr, [&](Record& c, Record& o, Record& e) {
    person("06-04-01", "01-02-03", "")(c, o, e);
    c.SetStr("AKMiasto", Utf8ToMazovia("Łódź"));
    c.SetStr("AKUlica", "Piotrkowska");
  });
  // Hired in time, but a card that insures no branch: nothing to register.
  Person("U7", "", "", nullptr, [](Record&, Record& o, Record&) { o.SetStr("ZatrDataPrzyj", "06-03-01"); });
  for (const char* index : {"U1", "U4"}) {
    Record change(L::ZmianZus);
    change.SetStr("IndeksOsob", index);
    change.SetStr("DataZmiany", "05-03-2006");
    change.SetStr("KodTUbezp", "012000");
    Put(FileSet::ZmianZusOsob, change);
  }
  ASSERT_EQ(ExportKeduZua(), "ZUSZUA.KDU");
  KeduRead r = ReadKeduFile("ZUSZUA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  // U1 and U4 by their changes, U2 and U6 by their hire dates.
  struct Expected {
    const char* title;
    const char* from;
    const char* born;
  };
  // A change gives its own title and date, 012000 from 5 March 2006. A hire gives the card's title
  // and the card's insurance start, 1 January 2004, and not the hire date. Years of birth written
  // with two digits fall in the 1900s: "01-02-03" becomes 3 February 1901.
  const Expected expected[] = {{"012000", "05032006", "01011980"}, {"011000", "01012004", "05051999"},
                               {"012000", "05032006", "01011980"}, {"011000", "01012004", "03021901"}};
  ASSERT_EQ(r.documents.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const KeduDocument& d = r.documents[i];
    std::vector<std::string> tags;
    for (const KeduBlock& b : d.blocks) tags.push_back(b.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"DOZUA", "DIPL", "DAU", "DEOZ", "TYUB", "DOWP", "DOOU", "DOBU", "DODU",
                                              "IODZ", "DOKC", "AZMO", "ADZA", "ADKB", "OPL1"}));
    EXPECT_EQ(BlockValues(d, "TYUB")[0], expected[i].title) << i;
    EXPECT_EQ(BlockValues(d, "DAU")[6], expected[i].born) << i;
    EXPECT_EQ(BlockValues(d, "DOWP")[1], expected[i].from) << i;
    EXPECT_EQ(BlockValues(d, "DOZUA")[0], "X") << i;  // "1" and "x" count as insured
    EXPECT_EQ(BlockValues(d, "IODZ")[2], "01");
    EXPECT_EQ(BlockValues(d, "AZMO")[1], FitStr("\xA3\xD3" "d\xAC", 26));
  }
  // The second document is U2's, the only one with a temporary address. U1 has none, and its block
  // is written as blanks instead of being left out, so every document keeps the same sequence of
  // blocks.
  EXPECT_EQ(BlockValues(r.documents[1], "ADZA")[1], FitStr("Zgierz", 26));
  EXPECT_EQ(BlockValues(r.documents[0], "ADZA")[1], std::string(26, ' '));
  EXPECT_EQ(BlockValues(r.documents[0], "ADKB")[1], FitStr("Zgierz", 26));
  EXPECT_EQ(BlockValues(r.documents[3], "ADKB")[0], std::string(5, ' '));

  // A contract of mandate and no first hire date: U5 is registered too.
  p.RodzajUmowy = "2";
  // A blank first hire date lifts the lower limit, so U5, hired in 2005, joins U1, U2, U4 and U6
  // to make five. U3 stays out as dismissed. With the contract type the title comes from the
  // contract field, which is why U2 now has 041100.
  p.DataZwoln = "  -  -    ";
  ASSERT_EQ(ExportKeduZua(), "ZUSZUA.KDU");
  r = ReadKeduFile("ZUSZUA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  ASSERT_EQ(r.documents.size(), 5u);
  EXPECT_EQ(BlockValues(r.documents[1], "TYUB")[0], "041100");
  EXPECT_EQ(BlockValues(r.documents[1], "DOWP")[0], std::string(6, ' '));
}

// The RSA export's sources: attendance records and payroll cards with
// benefit components.
class KeduRsa : public KeduExports {
 protected:
  // RSA draws on more files than the other exports, so these are opened on top of the base
  // fixture's. The declaration moves to March 2006, and entries must carry month 3 to match it.
  void SetUp() override {
    KeduExports::SetUp();
    Payer();
    for (FileSet set : {FileSet::PlacOsob, FileSet::SkladPlacOsob, FileSet::BazaKalObec}) Open(set);
    Zus.ZusDeclParams.ZaMies = "03";
    Zus.ZusDeclParams.ZaRok = "2006";
  }

  // Attendance records store days as a count from 1 January 1900, which is day 0. By this count 1
  // March 2006 is day 38775.
  static int DayNo(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return static_cast<int>((sys_days{year{y} / m / d} - sys_days{year{1900} / 1 / 1}).count());
  }
  // The person's attendance record of a month in the open calendar file:
  // entry d holds the day first + d - 1 and code(d).
  static void Attendance(const char* index, int month, int first, const std::function<std::string(int)>& code) {
    Record a(L::KalObe);
    a.SetStr("IndeksOsob", index);
    a.SetInt("Miesiac", month);
    // All 31 entries are filled whatever the length of the month, so a record can run over a
    // month's end. One that starts on 28 January reaches 27 February.
    for (int d = 1; d <= 31; ++d) {
      a.SetInt("Dzien" + std::to_string(d), first + d - 1);
      a.SetStr("KodNieob" + std::to_string(d), code(d));
    }
    Put(FileSet::BazaKalObec, a);
  }
  // A payroll card of the month, paid on paid ("yy-mm-dd"), with its
  // components (code, value); a zero value is left out.
  static void BenefitCard(const char* index, const char* month, const char* paid, const char* za_rok,
                          std::initializer_list<std::pair<const char*, double>> components) {
    Record c(L::PlacOsob);
    c.SetStr("Indeksosob", index);
    c.SetStr("SymbolListy", "L1");
    c.SetStr("Miesiac", month);
    c.SetStr("DataWyplaty", paid);
    c.SetStr("RPodatku", "D");
    c.SetStr("ZaRok", za_rok);
    Put(FileSet::PlacOsob, c);
    for (auto [code, value] : components) {
      if (value == 0) continue;
      // A component has no link to its card other than the shared index, list symbol and month.
      // All three must repeat the card's values, or the export would not find the component.
      Record s(L::SkladPlacOsob);
      s.SetStr("Indeksosob", index);
      s.SetStr("SymbolListy", "L1");
      s.SetStr("Miesiac", month);
      s.SetStr("Indeksskladnika", code);
      s.SetReal("Wartosc", value);
      Put(FileSet::SkladPlacOsob, s);
    }
  }
  // A person with a card and an entry of March.
  static void Insured(const char* index, const Amounts& entry = {}) {
    // Person stores month 5, so the entry is moved to March here. Without that the export would
    // report the contributions as missing, as it does for S5.
    Person(index, "011000", "", &entry, [](Record&, Record&, Record& e) { e.SetStr("Miesiac", "3"); });
  }

  // One expected absence block as the file writes it: the benefit code, the first and last day as
  // day and month, the number of days padded on the right to two characters, and the amount in
  // grosz with seven digits.
  struct Block {
    std::string code, first, last, days, amount;
  };
  // Compares the whole file with the list, in order and without extra blocks. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  static void ExpectBlocks(const std::vector<Block>& expected) {
    const KeduRead r = ReadKeduFile("ZUSRSA.KDU");
    ASSERT_TRUE(r.ok()) << r.FirstFault();
    const std::vector<KeduBlock> blocks = Blocks(r, "DDORSA");
    ASSERT_EQ(blocks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::vector<std::string>& v = blocks[i].values;
      EXPECT_EQ(v[5], expected[i].code) << i;
      EXPECT_EQ(v[6], expected[i].first) << i;
      EXPECT_EQ(v[7], expected[i].last) << i;
      EXPECT_EQ(v[8], expected[i].days) << i;
      EXPECT_EQ(v[10], expected[i].amount) << i;
    }
  }
};

TEST_F(KeduRsa, EachAbsencePeriodGetsItsShareOfTheBenefit) {
  const int march = DayNo(2006, 3, 1);
  // A sickness benefit (91) paid on a March card, with or without its days (6012).
  auto benefit = [](const char* index, double amount, double days) {
    BenefitCard(index, "03", "06-03-28", "2006", {{"0091", amount}, {"6012", days}});
  };
  Insured("S1");
  benefit("S1", 300, 10);
  // S1 was paid 300 for 10 days, 30 a day. Days 1 to 4 give 120 and days 6 to 11 give 180; the
  // empty fifth day splits them into two periods. Day 12 has a code that RSA does not report and
  // gives a message. Days 13 and 14 become code 314, for which nothing was paid, so their amount
  // is zero.
  Attendance("S1", 3, march, [](int d) {
    return d <= 4 ? "1003" : d == 5 ? "" : d <= 11 ? "1003" : d == 12 ? "1001" : d <= 14 ? "1005" : "";
  });
  Insured("S2", {{"WychSkEmeryt", 50}});
  Attendance("S2", 3, march, [](int) { return "1011"; });
  Insured("S3");
  benefit("S3", 100, 3);
  // Two periods of two days stand against 100 paid for three. The first gets 2/3, or 66.67. The
  // same share again would exceed the payment, so the second gets the remaining 33.33.
  Attendance("S3", 3, march, [](int d) { return d <= 2 || (d >= 5 && d <= 6) ? "1003" : ""; });
  Insured("S4");
  benefit("S4", 100, 0);
  // No paid days are recorded here, so the periods' own 4 + 6 = 10 days serve as the divisor, and
  // 100 splits into 40 and 60.
  Attendance("S4", 3, march, [](int d) { return d <= 4 || (d >= 10 && d <= 15) ? "1003" : ""; });
  Person("S5", "011000", "", nullptr);
  // Benefits paid in March of another year, or in a month written "3-":
  // not this RSA's.
  Insured("S6");
  BenefitCard("S6", "03", "05-03-28", "2005", {{"0091", 300}, {"6012", 10}});
  BenefitCard("S6", "04", "06-3-28", "2006", {{"0091", 300}, {"6012", 10}});
  Attendance("S6", 3, march, [](int d) { return d <= 10 ? "1003" : ""; });
  prompts->Expect("Pominięto okres nieobecności o kodzie 1001: S1");
  prompts->Expect("Brak składników zus ");
  ASSERT_EQ(ExportKeduRsa(), "ZUSRSA.KDU");
  prompts->Verify();
  // Shares by days, never more than was paid: S3's second period takes
  // what is left; S4 without a day count by the periods' own days.
  ExpectBlocks({
      {"313", "0103", "0403", "4 ", "0012000"}, {"313", "0603", "1103", "6 ", "0018000"},
      {"314", "1303", "1403", "2 ", "0000000"}, {"121", "0103", "3103", "31", "0000000"},
      {"313", "0103", "0203", "2 ", "0006667"}, {"313", "0503", "0603", "2 ", "0003333"},
      {"313", "0103", "0403", "4 ", "0004000"}, {"313", "1003", "1503", "6 ", "0006000"},
  });
}

// R1's settlement month runs from 28 January: its first period crosses the
// month's end and is written by day and month. R2, after R1's three
// periods, has two of its own and nothing of R1's. R3 and R4 were paid in
// March for December 2005: their calendar is KALOBE05 whether the card
// names the year by two digits or by four. R5's thirteen one-day periods
// are all written; the benefit's five days are spent on the first five,
// the periods after them get nothing. R6's periods hold fewer days than
// were paid: each gets its share and the rest is not given out.
TEST_F(KeduRsa, PeriodsAcrossAMonthsEndPerPersonAndByTheCardsYear) {
  // The December records belong in another year's calendar file, so that file takes the place of
  // the open one while they are stored. The old file is detached before the name changes, and
  // afterwards the 2006 file is opened again for the remaining records. The export has to reach
  // KALOBE05 by itself.
  DetachFileblock(Files.BazaKalObecHandle);
  Data.BazaKalObecFileName = "KALOBE05";
  Open(FileSet::BazaKalObec);
  const int december = DayNo(2005, 12, 1);
  Attendance("R3", 12, december, [](int d) { return d <= 3 ? "1005" : ""; });
  Attendance("R4", 12, december, [](int d) { return d == 10 || d == 11 ? "1003" : ""; });
  DetachFileblock(Files.BazaKalObecHandle);
  Data.BazaKalObecFileName = "KALOBE06";
  Open(FileSet::BazaKalObec);

  Insured("R1");
  BenefitCard("R1", "02", "06-03-10", "2006", {{"0091", 180}, {"6012", 9}});
  // Entry 1 is 28 January, so entries 1 to 7 run to 3 February. 180 for 9 days is 20 a day: seven
  // days give 140 and the two days of 8 and 9 February give 40. The 1005 period between them is
  // listed with zero, because the card holds no care component.
  Attendance("R1", 2, DayNo(2006, 1, 28), [](int d) {
    return d <= 7 ? "1003" : d == 9 || d == 10 ? "1005" : d == 12 || d == 13 ? "1003" : "";
  });
  Insured("R2");
  BenefitCard("R2", "03", "06-03-28", "2006", {{"0091", 30}, {"6012", 1}});
  // Codes 1004 and 1003 are both written as 313, but the sickness benefit pays only for 1003. The
  // first period therefore gets nothing and the single day of 6 March the whole 30.
  Attendance("R2", 3, DayNo(2006, 3, 1), [](int d) { return d <= 3 ? "1004" : d == 6 ? "1003" : ""; });
  Insured("R3");
  // Components 0093 and 6014 are the amount and days for code 1005, as 0091 and 6012 are for 1003.
  // Here 60 over three days covers the one period in full.
  BenefitCard("R3", "12", "06-03-05", "05", {{"0093", 60}, {"6014", 3}});
  Insured("R4");
  BenefitCard("R4", "12", "06-03-05", "2005", {{"0091", 40}, {"6012", 2}});
  Insured("R5");
  BenefitCard("R5", "03", "06-03-28", "2006", {{"0091", 50}, {"6012", 5}});
  Attendance("R5", 3, DayNo(2006, 3, 1), [](int d) { return d % 2 == 1 && d <= 25 ? "1003" : ""; });
  Insured("R6");
  BenefitCard("R6", "03", "06-03-28", "2006", {{"0091", 100}, {"6012", 10}});
  Attendance("R6", 3, DayNo(2006, 3, 1), [](int d) { return d <= 3 || d == 10 || d == 11 ? "1003" : ""; });
  ASSERT_EQ(ExportKeduRsa(), "ZUSRSA.KDU");
  // No message was expected in this test, so the absences without a benefit and those left with
  // nothing must pass in silence.
  prompts->Verify();
  std::vector<Block> expected = {
      {"313", "2801", "0302", "7 ", "0014000"}, {"314", "0502", "0602", "2 ", "0000000"},
      {"313", "0802", "0902", "2 ", "0004000"},
      {"313", "0103", "0303", "3 ", "0000000"}, {"313", "0603", "0603", "1 ", "0003000"},
      {"314", "0112", "0312", "3 ", "0006000"},
      {"313", "1012", "1112", "2 ", "0004000"},
  };
  // R5's periods fall on the odd days from 1 to 25, each starting and ending on the same day. 50
  // for 5 days is 10 a day, used up by days 1, 3, 5, 7 and 9.
  for (int d = 1; d <= 25; d += 2) {
    const std::string day = (d < 10 ? "0" : "") + std::to_string(d) + "03";
    expected.push_back({"313", day, day, "1 ", d <= 9 ? "0001000" : "0000000"});
  }
  // R6 was paid 100 for 10 days, but the calendar shows only 3 + 2. At 10 a day that gives 30 and
  // 20, and the other 50 appears in no block.
  expected.push_back({"313", "0103", "0303", "3 ", "0003000"});
  expected.push_back({"313", "1003", "1103", "2 ", "0002000"});
  ExpectBlocks(expected);
}

}  // namespace
}  // namespace didur::testing
