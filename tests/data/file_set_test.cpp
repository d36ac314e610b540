/*
 * Checks the table of file descriptions: the index keys built from raw record bytes, the key
 * lengths and file names, and the questions shown when a file is damaged, locked or missing. The
 * tests look up a description by its set, fill a record at fixed byte offsets and compare the key
 * its builder returns. File names and some questions also depend on the year suffix and source
 * code page in the shared Data, so those are set before the calls and reset around each test.
 */
#include "data/file_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/globals.h"
#include "tests/data/record_bytes.h"

namespace didur {
namespace {

using testing::RecordBytes;

class FileSetTest : public ::testing::Test {
 protected:
  // Later tests change YearSuffix and SourceCodePage, and the expected plain-letter questions hold
  // for the reset state.
  void SetUp() override { Data.reset(); }
  void TearDown() override { Data.reset(); }
};

// The count must not be negative, since the cast would turn it into a huge size.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Mazovia bytes of a few Polish letters.
constexpr char kMazL[] = "\x92";       // ł
constexpr char kMazLUpper[] = "\x9C";  // Ł
constexpr char kMazA[] = "\x86";       // ą
constexpr char kMazAUpper[] = "\x8F";  // Ą

TEST_F(FileSetTest, KeyBytes) {
  struct Case {
    FileSet set;
    // Writes the fields by byte offset into a record of the set's full length. Fields left unset
    // play no part in what the case expects.
    std::function<void(RecordBytes&)> fill;
    int key_nr;
    std::string key;
  };
  auto person = [](RecordBytes& r) { r.Str(4, "ab12").Str(11, "abcdefghijklmn"); };
  auto contract = [](RecordBytes& r) { r.Str(4, "12").Str(9, "ab").Str(16, "06-03-01"); };
  // One record serves four keys, so the same fields show up in different orders. Key 1 is list,
  // month and person, 4 + 2 + 14 = 20 characters, and key 4 is list, department and month, 4 + 4 +
  // 2 = 10.
  auto payroll = [](RecordBytes& r) {
    r.Str(4, "ab").Str(11, "nowak").Str(32, "l1").Str(37, "03").Str(140, "06-03-10").Str(173, "k1");
  };
  // The list and person parts are upper-cased in the keys, but s1 and p1 stay as stored. A search
  // has to build its key with the same mix of case.
  auto component = [](RecordBytes& r) {
    r.Str(4, "ab").Str(11, "l1").Str(16, "03").Str(19, "s1").Str(33, "p1");
  };
  // Text fields are cut or padded with blanks to their place in the key. The byte at offset 24 of
  // DaneCfg selects the prefix: 35 gives ZUS- and 33 gives PLK-, and both keys come to 4 + 14 + 4
  // = 22 characters. A date too short to hold a year leaves that part empty, without blanks. The
  // one-byte number of DefDrukListP has two places, so 5 becomes 05 and 123 becomes asterisks.
  const std::vector<Case> cases = {
      {FileSet::BazaOsob, person, 1, "AB12" + Blanks(10)},
      // The first ten of fourteen small letters, upper-cased.
      {FileSet::BazaOsob, person, 2, "ABCDEFGHIJ"},
      {FileSet::BazaOsob, [](RecordBytes& r) { r.Str(11, std::string(kMazL) + kMazA + "cka"); }, 2,
       std::string(kMazLUpper) + kMazAUpper + "CKA" + Blanks(5)},
      {FileSet::KartPod, person, 1, "AB12" + Blanks(10)},
      {FileSet::KartPod, person, 2, "ABCDEFGHIJ"},
      {FileSet::DaneCfg, [](RecordBytes& r) { r.Str(4, "a1").Str(19, "2006").Byte(24, 35); }, 1,
       "ZUS-A1" + Blanks(12) + "2006"},
      {FileSet::DaneCfg, [](RecordBytes& r) { r.Byte(24, 33); }, 1, "PLK-" + Blanks(18)},
      {FileSet::SkladKartPod, [](RecordBytes& r) { r.Str(4, "p1").Str(32, "3"); }, 1,
       "P1" + Blanks(12) + "3 "},
      {FileSet::ZusOsob,
       [](RecordBytes& r) { r.Str(4, "abcdefghijklmn").Str(19, "nowakowskaxyz"); }, 1,
       "ABCDEFGHIJKLMN"},
      {FileSet::ZusOsob,
       [](RecordBytes& r) { r.Str(4, "abcdefghijklmn").Str(19, "nowakowskaxyz"); }, 2,
       "NOWAKOWSKA"},
      {FileSet::Zlecenia, contract, 1, "AB    06-03-01"},
      // Contract number 12: two blanks, then 12.
      {FileSet::Zlecenia, contract, 2, "  12"},
      {FileSet::Zlecenia, contract, 3, "06-03-01"},
      {FileSet::UDzielo, contract, 1, "AB    06-03-01"},
      {FileSet::UDzielo, contract, 2, "  12"},
      {FileSet::UDzielo, contract, 3, "06-03-01"},
      {FileSet::SkladZusOsob, [](RecordBytes& r) { r.Str(4, "x").Str(19, "3"); }, 1,
       "X" + Blanks(13) + "3 "},
      // "dd-mm-yyyy" turns into "yyyy-mm-dd" behind the person.
      {FileSet::ZmianZusOsob, [](RecordBytes& r) { r.Str(4, "123").Str(19, "05-03-2006"); }, 1,
       "123" + Blanks(11) + "2006-03-05"},
      {FileSet::ZmianZusOsob, [](RecordBytes& r) { r.Str(4, "123").Str(19, "05-03"); }, 1,
       "123" + Blanks(11) + "-03-05"},
      {FileSet::PlacOsob, payroll, 1, "L1  03AB" + Blanks(12)},
      {FileSet::PlacOsob, payroll, 2, "AB" + Blanks(12) + "06-03-10"},
      {FileSet::PlacOsob, payroll, 3, "NOWAK" + Blanks(15)},
      {FileSet::PlacOsob, payroll, 4, "L1  K1  03"},
      {FileSet::SkladPlacOsob, component, 1, "AB" + Blanks(12) + "L1  03s1  "},
      {FileSet::SkladPlacOsob, component, 2, "AB" + Blanks(12) + "03s1  L1  "},
      {FileSet::SkladPlacOsob, component, 3, "AB" + Blanks(12) + "03p1  "},
      {FileSet::ListPlacOs, [](RecordBytes& r) { r.Str(4, "03").Str(16, "l1"); }, 1, "03L1  "},
      // Department and person index stay as stored.
      {FileSet::SkladListPlacOs,
       [](RecordBytes& r) { r.Str(4, "03").Str(7, "l1").Str(79, "k1").Str(38, "ab"); }, 1,
       "03L1  k1  ab" + Blanks(12)},
      {FileSet::ListPlacDef, [](RecordBytes& r) { r.Str(4, "l1"); }, 1, "L1  "},
      {FileSet::SkladListPlacDef, [](RecordBytes& r) { r.Str(4, "l1"); }, 1, "L1  "},
      {FileSet::DefDrukListP, [](RecordBytes& r) { r.Str(4, "l1").Byte(40, 5); }, 1, "L1  05"},
      {FileSet::DefDrukListP, [](RecordBytes& r) { r.Str(4, "l1").Byte(40, 42); }, 1, "L1  42"},
      {FileSet::DefDrukListP, [](RecordBytes& r) { r.Str(4, "l1").Byte(40, 123); }, 1, "L1  **"},
      {FileSet::DefSkl, [](RecordBytes& r) { r.Str(4, "s1"); }, 1, "S1  "},
      {FileSet::LiczListPlac, [](RecordBytes& r) { r.Int32(4, 1234).Str(8, "l1").Str(13, "k1"); },
       1, "L1  K1  "},
      {FileSet::LiczListPlac, [](RecordBytes& r) { r.Int32(4, 1234).Str(8, "l1").Str(13, "k1"); },
       2, "L1  1234" + Blanks(12)},
      {FileSet::LiczListPlac, [](RecordBytes& r) { r.Int32(4, -7).Str(8, "l1"); }, 2,
       "L1  -7" + Blanks(14)},
      {FileSet::UrzadSkarb, [](RecordBytes& r) { r.Str(4, "us12").Str(57, "warszawa-centrum"); }, 1,
       "US12" + Blanks(10)},
      {FileSet::UrzadSkarb, [](RecordBytes& r) { r.Str(4, "us12").Str(57, "warszawa-centrum"); }, 2,
       "WARSZAWA-C"},
      {FileSet::BazaUmowy, [](RecordBytes& r) { r.Str(4, "ab"); }, 1, "AB" + Blanks(12)},
      {FileSet::BazaSwiadPracy, [](RecordBytes& r) { r.Str(4, "ab"); }, 1, "AB" + Blanks(12)},
      {FileSet::BazaKody, [](RecordBytes& r) { r.Str(4, "pos-ab"); }, 1, "POS-AB  "},
      // Month 7 is the digit and a blank, month 11 the two digits.
      {FileSet::BazaKalendarz, [](RecordBytes& r) { r.Int16(4, 7); }, 1, "7 "},
      {FileSet::BazaKalendarz, [](RecordBytes& r) { r.Int16(4, 11); }, 1, "11"},
      // The attendance calendar keeps the person index as stored.
      {FileSet::BazaKalObec, [](RecordBytes& r) { r.Str(4, "ab").Int16(11, 3); }, 1,
       "ab" + Blanks(12) + "3 "},
      {FileSet::BazaKodysklad, [](RecordBytes& r) { r.Str(4, "spl-x"); }, 1, "SPL-X   "},
  };
  for (const Case& c : cases) {
    const FileSetInfo& info = FileSetOf(c.set);
    RecordBytes rec(info.record_length);
    c.fill(rec);
    // Starting from a text that no case expects exposes a builder that returns without writing the
    // key.
    std::string key = "unchanged";
    info.key_builder(rec.data(), c.key_nr, key);
    EXPECT_EQ(key, c.key) << info.set_name << " key " << c.key_nr;
  }
}

TEST_F(FileSetTest, KeysFillTheirIndexAndOtherNumbersLeaveTheKey) {
  for (const FileSetInfo& info : AllFileSets()) {
    // Every field at its longest: a length byte beyond the room reads as the room.
    RecordBytes rec(info.record_length);
    // The letter x is 120 as a length byte, more than these short fields can hold. The first four
    // bytes are zeroed, since the fields used above start at offset 4.
    rec.Fill('x').Byte(0, 0).Byte(1, 0).Byte(2, 0).Byte(3, 0);
    // This byte chooses the key's prefix and is no text, so it needs one of the values the builder
    // knows.
    if (info.set == FileSet::DaneCfg) rec.Byte(24, 35);
    for (int k = 1; k <= info.num_keys; ++k) {
      std::string key;
      info.key_builder(rec.data(), k, key);
      // Key numbers start at 1 and the array at 0, hence the shift. A built key must match its
      // declared length exactly, or it would not fit the index described for the file.
      EXPECT_EQ(key.size(), info.keys[static_cast<std::size_t>(k - 1)].length)
          << info.set_name << " key " << k;
    }
    // Zero, one past the last key and a negative number are all outside the range. The builder
    // must then leave the caller's text alone, neither clearing it nor failing.
    for (int k : {0, info.num_keys + 1, -1}) {
      std::string key = "as before";
      info.key_builder(rec.data(), k, key);
      EXPECT_EQ(key, "as before") << info.set_name << " key " << k;
    }
  }
}

TEST_F(FileSetTest, DescriptorsAndNames) {
  // Key 1 is unique and key 4 allows duplicates. This set has four keys, and the unused fifth slot
  // is marked by a length of 0.
  const IsamIndDescr plac = IndexDescriptorOf(FileSet::PlacOsob);
  EXPECT_EQ(plac.keys[0].length, 20);
  EXPECT_FALSE(plac.keys[0].allow_duplicates);
  EXPECT_EQ(plac.keys[3].length, 10);
  EXPECT_TRUE(plac.keys[3].allow_duplicates);
  EXPECT_EQ(plac.keys[4].length, 0);

  // Yearly files carry the fiscal year; the calendars are named by their users.
  Data.YearSuffix = "07";
  // The names are computed here from the suffix, so the suffix has to be set first.
  Data.BuildFileNames();
  for (const FileSetInfo& info : AllFileSets()) {
    // Files named by their users are tested first: their name stays empty here whatever the yearly
    // flag says. The others get the suffix 07 or just the base name.
    const std::string expected = info.named_by_user ? ""
                                 : info.yearly      ? std::string(info.base_name) + "07"
                                                    : std::string(info.base_name);
    EXPECT_EQ(FileNameOf(info.set), expected) << info.set_name;
  }
  // The name on disk need not resemble the set's name, so it has to come from FileNameOf.
  EXPECT_EQ(FileNameOf(FileSet::ZusOsob), "KARZUS07");
}

TEST_F(FileSetTest, QuestionTexts) {
  // The texts are compared letter for letter, and the wording differs from set to set. The error
  // number appears in this one, but the calendar's question below leaves it out although it is
  // passed in.
  EXPECT_EQ(OtherErrorQuestion(FileSet::BazaOsob, 10110),
            "Blad Danych  Bazaosob 10110. Czy odtworzyc zbiory");
  EXPECT_EQ(OtherErrorQuestion(FileSet::BazaKalendarz, 10110),
            "Zbior danych Baza Kalendarz Czy odtworzyc zbioór");
  // DefSkl asks the texts that name SkladKartPod.
  EXPECT_EQ(CreateQuestion(FileSet::DefSkl),
            "Zbior danych SkladKartPod nie istnieje. Czy utworzyc nowy");
  EXPECT_EQ(LockedQuestion(FileSet::SkladListPlacDef),
            "Zbior SkladlistPlac zablokowany. Czy ponowic probe otwarcia zbioru");

  // DaneCfg's texts are Mazovia text shown by the source code page: plain
  // letters at the start, Polish letters once the ZUS export chose Mazovia.
  EXPECT_EQ(InterruptedCopyQuestion(FileSet::DaneCfg),
            "Znalezioy tylko zbior tymczasowy Dane Cfg. Czy go odtworzyc");
  EXPECT_EQ(OtherErrorQuestion(FileSet::DaneCfg, 10110),
            "Blad Dane Cfg Danych 10110. Czy odtworzyc zbiory");
  EXPECT_EQ(LockedQuestion(FileSet::DaneCfg),
            "Zbior Dane Cfg zablokowany. Czy ponowic probe otwarcia");
  // The text is chosen at the time of the call, so a change of code page affects the very next
  // question. Values 1 and 2 both give Polish letters.
  Data.SourceCodePage = 1;
  EXPECT_EQ(IndexQuestion(FileSet::DaneCfg), "Błędny zbiór Dane Cfg. Czy go odtworzyć");
  Data.SourceCodePage = 2;
  EXPECT_EQ(CreateQuestion(FileSet::DaneCfg), "Zbiór Dane Cfg nie istnieje. Czy utworzyć nowy");
}

// A rebuild that cannot run names the file as the question that offered it
// named it; a question that names none gives the set's own name.
TEST_F(FileSetTest, TheNameAQuestionGivesTheFile) {
  // The set is passed along with the question because it supplies the name when the text has none.
  struct Case {
    FileSet set;
    std::string question;
    const char* name;
  };
  // One set can go by two names: PlacOsob is "Placos" in the index question and "Placosob" in the
  // error question, and the answer must follow the text shown. The last row is a literal with
  // Polish letters, so the name must also be found in that form of the question.
  const Case cases[] = {
      {FileSet::BazaOsob, IndexQuestion(FileSet::BazaOsob), "BazaOsob"},
      {FileSet::PlacOsob, IndexQuestion(FileSet::PlacOsob), "Placos"},
      {FileSet::PlacOsob, OtherErrorQuestion(FileSet::PlacOsob, 10360), "Placosob"},
      {FileSet::ListPlacDef, IndexQuestion(FileSet::ListPlacDef), "ListPlacDef"},
      {FileSet::UrzadSkarb, IndexQuestion(FileSet::UrzadSkarb), "Urzadow skarbowych"},
      {FileSet::DaneCfg, OtherErrorQuestion(FileSet::DaneCfg, 10110), "Dane Cfg"},
      {FileSet::BazaKalendarz, OtherErrorQuestion(FileSet::BazaKalendarz, 10110), "Baza Kalendarz"},
      {FileSet::KartPod, InterruptedCopyQuestion(FileSet::KartPod), "KartPod"},
      {FileSet::SkladPlacOsob, IndexQuestion(FileSet::SkladPlacOsob), "SkladPlacOsob"},
      {FileSet::DaneCfg, "Błędny zbiór Dane Cfg. Czy go odtworzyć", "Dane Cfg"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameInQuestion(c.set, c.question), c.name) << c.question;
}

}  // namespace
}  // namespace didur
