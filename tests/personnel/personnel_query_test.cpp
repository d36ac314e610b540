// The personnel query: SQL over the personnel file through a handle of the
// query's own, every answer checked against one computed from the persons
// the test stored; refused SQL, bookmarks, Locate and the records read.
#include "isam/engine_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/text_utils.h"
#include "isam/dataset/bt_table.h"
#include "personnel/personnel_query.h"
#include "platform/grid_model.h"
#include "platform/sql_query.h"
#include "tests/personnel/personnel_files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

// The Polish alphabet as a clerk learns it; case breaks ties only.
const std::u32string kAlphabet = U"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";

// Decodes to one element per letter, so that comparing and counting go by letters. The bytes C5 81
// of "Ł" show it: C5 is below E0, so there are two bytes; C5 & 1F is 5, and 5 shifted by 6 with 01
// added gives 0x141. The text must be valid UTF-8.
std::u32string U32(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

char32_t Lower(char32_t c) {
  // Must list the same letters in the same order as kAlphabet, because a place found here is used
  // as an index there. Characters outside it, such as digits, come back unchanged.
  static const std::u32string upper = U"AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻ";
  const auto at = upper.find(c);
  return at == std::u32string::npos ? c : kAlphabet[at];
}

// Negative, 0 or positive, as a clerk would sort the two names.
int Polish(const std::string& a, const std::string& b) {
  const std::u32string x = U32(a);
  const std::u32string y = U32(b);
  // Letters weigh 0x200000 plus their place, which is above any Unicode code point, so digits and
  // spaces sort before letters. "Lis" comes before "Łoś" because l is at place 14 and ł at 15.
  auto weight = [](char32_t c) {
    const auto at = kAlphabet.find(Lower(c));
    return at == std::u32string::npos ? static_cast<long>(c) : 0x200000L + static_cast<long>(at);
  };
  for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i)
    if (weight(x[i]) != weight(y[i])) return weight(x[i]) < weight(y[i]) ? -1 : 1;
  // When all the shared letters are equal, the shorter name comes first.
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return a == b ? 0 : (a > b ? -1 : 1);  // lower case (greater bytes) first
}

// Compares whole letters without regard to case: "ł" matches "Ł" but never "L". An empty prefix
// fits any text.
bool StartsPolish(const std::string& text, const std::string& prefix) {
  const std::u32string t = U32(text);
  const std::u32string p = U32(prefix);
  if (p.size() > t.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (Lower(t[i]) != Lower(p[i])) return false;
  return true;
}

class PersonnelQuery : public PersonnelFilesTest {
 protected:
  // The order matters: the file is filled, the module opens its tables over it, and only then can
  // the query be set up on KoOsoba. The table source is kept because it counts the records read,
  // which some tests limit.
  void OpenOver(const std::vector<Person>& persons) {
    stored = persons;
    Store(persons);
    OpenModule();
    SetUpPersonnelQuery(query, module->KoOsoba);
    source = query.Table("BOsoba");
  }

  // The indexes of the rows, First to Eof.
  std::vector<std::string> Indexes() {
    // Walks the query itself and so leaves it at Eof. A test that cares about the current row has
    // to look at it before calling this.
    std::vector<std::string> out;
    for (query.First(); !query.Eof(); query.Next()) out.push_back(MazoviaToUtf8(query.FieldByName("IndeksOsob").AsString()));
    return out;
  }

  std::vector<Person> stored;
  TSqlQuery query;
  TableSource* source = nullptr;
};

TEST_F(PersonnelQuery, AnswersAsComputedFromTheRecords) {
  OpenOver(PolishPersons(200));
  using Pick = std::function<bool(const Person&)>;
  using Less = std::function<bool(const Person&, const Person&)>;
  const Less by_index = [](const Person& a, const Person& b) { return a.index < b.index; };
  struct Case {
    std::vector<std::string> sql;
    Pick pick;
    Less order;
  };
  // Each statement stands beside the same condition and order written in C++. The dates compare
  // correctly as plain text on both sides, because yy-mm-dd puts the year first and all of them
  // lie in one century.
  const Case cases[] = {
      {{"select *", "from BOsoba"}, [](const Person&) { return true; }, by_index},
      {{"SELECT * FROM bosoba", "WHERE NazwaOsob = 'Kowalski'"}, [](const Person& p) { return p.name == "Kowalski"; },
       by_index},
      {{"select * from BOsoba where Dataur >= '60-01-01'", "and DataUr < '70-01-01'"},
       [](const Person& p) { return p.born >= "60-01-01" && p.born < "70-01-01"; }, by_index},
      {{"select * from BOsoba where PlacStZasadn > 3000.5"}, [](const Person& p) { return p.pay > 3000.5; }, by_index},
      {{"select * from BOsoba where ZatrOdpowMat = 1 and IloscDzieci >= 2"},
       [](const Person& p) { return p.liable && p.children >= 2; }, by_index},
      {{"select * from BOsoba where NazwaPan = ''"}, [](const Person& p) { return p.maiden.empty(); }, by_index},
      {{"select * from BOsoba where NazwaOsob > 'Łoś'"}, [](const Person& p) { return Polish(p.name, "Łoś") > 0; },
       by_index},
      {{"select * from BOsoba where NazwaOsob like 'ł%'"}, [](const Person& p) { return StartsPolish(p.name, "Ł"); },
       by_index},
      {{"select * from BOsoba where Imie1 like 'Ż%' or Imie1 like 'ź%'"},
       [](const Person& p) { return StartsPolish(p.first, "Ż") || StartsPolish(p.first, "Ź"); }, by_index},
      {{"select * from BOsoba", "order by NazwaOsob, Indeksosob"}, [](const Person&) { return true; },
       [](const Person& a, const Person& b) {
         // Many persons share a name, so the index settles ties and the expected order is
         // unambiguous.
         const int c = Polish(a.name, b.name);
         return c != 0 ? c < 0 : a.index < b.index;
       }},
      {{"select * from BOsoba", "order by Imie1 desc,", "NazwaOsob, IndeksOsob DESC"},
       [](const Person&) { return true; },
       [](const Person& a, const Person& b) {
         // DESC applies only to the column it follows: first names and indexes run backwards here,
         // while surnames run forwards.
         if (const int c = Polish(a.first, b.first)) return c > 0;
         if (const int c = Polish(a.name, b.name)) return c < 0;
         return a.index > b.index;
       }},
      {{"select * from BOsoba where PlacStZasadn < 2000 order by PlacStZasadn desc"},
       [](const Person& p) { return p.pay < 2000; }, [](const Person& a, const Person& b) { return a.pay > b.pay; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.front() + (c.sql.size() > 1 ? " " + c.sql[1] : ""));
    std::vector<Person> expected;
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(expected), c.pick);
    // The persons are stored in index order, and a stable sort keeps that order among equals. This
    // matters for the case ordered by pay alone, which names no second column.
    std::stable_sort(expected.begin(), expected.end(), c.order);
    std::vector<std::string> want;
    for (const Person& p : expected) want.push_back(p.index);
    ASSERT_NO_THROW(query.ChangeSql(c.sql));
    // Guards the case itself: a condition that no person meets would compare two empty lists and
    // prove nothing.
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(Indexes(), want);
  }
}

TEST_F(PersonnelQuery, PolishOrderOfFirstNames) {
  OpenOver(PolishPersons(200));
  query.ChangeSql({"select * from BOsoba order by Imie1"});
  std::vector<std::string> firsts;
  for (query.First(); !query.Eof(); query.Next())
    firsts.push_back(MazoviaToUtf8(query.FieldByName("Imie1").AsString()));
  auto first_of = [&](const std::string& name) {
    return std::find(firsts.begin(), firsts.end(), name) - firsts.begin();
  };
  // Searches from the end and turns the distance back into a forward position: in {a, b, b} the
  // last b is 0 steps from the back, and 3 - 0 - 1 = 2.
  auto last_of = [&](const std::string& name) {
    return firsts.rend() - std::find(firsts.rbegin(), firsts.rend(), name) - 1;
  };
  // Comparing the last of one name with the first of the next shows that the whole groups are
  // apart. The order wanted is L before Ł, and Z before Ź before Ż.
  EXPECT_LT(last_of("Lucyna"), first_of("Łukasz"));
  EXPECT_GT(first_of("Żaneta"), last_of("Źrebiec"));
  EXPECT_LT(last_of("Zenon"), first_of("Źrebiec"));
  // "anna" and "Anna" side by side: nothing else between them.
  const auto anna_from = std::min(first_of("anna"), first_of("Anna"));
  const auto anna_to = std::max(last_of("anna"), last_of("Anna"));
  for (auto i = anna_from; i <= anna_to; ++i) EXPECT_TRUE(firsts[i] == "anna" || firsts[i] == "Anna") << firsts[i];
}

TEST_F(PersonnelQuery, RefusedSqlKeepsThePreviousRows) {
  OpenOver(PolishPersons(60));
  query.ChangeSql({"select * from BOsoba where NazwaOsob = 'Kot'"});
  const std::vector<std::string> before = Indexes();
  ASSERT_FALSE(before.empty());
  query.First();
  // Moves off the first row, so that a refused statement which quietly restarted the query would
  // be noticed.
  query.Next();
  const std::string current = query.FieldByName("IndeksOsob").AsString();
  // In the last one the first statement is valid by itself, so it must be refused for what follows
  // the semicolon.
  const std::vector<std::vector<std::string>> refused = {
      {"delete from BOsoba"},
      {"select * from BOsoba where Nieznane = 1"},
      {"select * from BOsoba where (NazwaOsob = 'Kot'"},
      {"select * form BOsoba"},
      {"select * from Inna"},
      {"select * from BOsoba; delete from BOsoba"},
  };
  for (const auto& sql : refused) {
    SCOPED_TRACE(sql.front());
    try {
      query.ChangeSql(sql);
      ADD_FAILURE() << "accepted";
    } catch (const ESqlError& e) {
      EXPECT_STRNE(e.what(), "");
    }
    EXPECT_TRUE(query.Active());
    // The SQL text has to go back too, or a later reopening would run the refused statement.
    EXPECT_EQ(query.SQL.front(), "select * from BOsoba where NazwaOsob = 'Kot'");
    EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), current);
  }
  // The clerk is shown SQLite's reason.
  ScriptedPrompts prompts;
  prompts.Expect("Błędne zapytanie: no such column: Nieznane");
  // Unlike ChangeSql, this returns false and tells the clerk the reason instead of throwing.
  EXPECT_FALSE(ChangePersonnelSql(query, {"select * from BOsoba", "where Nieznane = 1"}));
  prompts.Verify();
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), current);
  // Comes last because collecting the indexes moves the cursor whose place was just checked.
  EXPECT_EQ(Indexes(), before);
}

TEST_F(PersonnelQuery, LocatePriorAndBookmarksAcrossFetches) {
  OpenOver(PolishPersons(300));
  query.Open();
  // Opening fetches only the first few of the 300 rows; the others are read as the cursor needs
  // them.
  EXPECT_LT(query.RowsFetched(), 5);
  // Far beyond the rows read so far.
  ASSERT_TRUE(query.Locate("Indeksosob", "P0250", {}));
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0250");
  EXPECT_GE(query.RowsFetched(), 250);
  const TBookmark mark = query.GetBookmark();
  query.Prior();
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0249");
  // Thirty steps on from P0249 lead to P0279, past the rows fetched so far and back through those
  // already held.
  for (int i = 0; i < 30; ++i) query.Next();
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0279");
  query.GotoBookmark(mark);
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0250");
  EXPECT_FALSE(query.Locate("Indeksosob", "P9999", {}));
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0250");
  // A search without a match has to run through every row before giving up, and the cursor still
  // returns to where it stood.
  EXPECT_EQ(query.RowsFetched(), 300);
  query.Last();
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0300");
  query.First();
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0001");
  EXPECT_TRUE(query.Locate("Indeksosob", "p00", {.case_insensitive = true, .partial_key = true}));
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0001");
}

// A row found by its record's number: the statement steps over the rows
// before it without reading their records, unless its condition or order
// needs them.
TEST_F(PersonnelQuery, LocatingARowByItsRecordReadsNoRowBeforeIt) {
  OpenOver(PolishPersons(300));
  TBtTable& osoby = module->KoOsoba;
  // Keys of index 1 are padded with spaces to 14 characters, so the index alone would not be the
  // full key.
  ASSERT_TRUE(osoby.LocateByKey(1, "P0250         "));
  const std::int32_t recno = osoby.CurRecNo();
  struct Case {
    const char* sql;
    int most_read;
  };
  // The first limit leaves room for little more than the found row itself. With a condition or a
  // sort each of the 300 records may be read once, with the same small allowance on top.
  const Case cases[] = {
      {"select * from BOsoba", 4},
      {"select * from BOsoba where IndeksOsob >= 'P0200'", 300 + 4},
      {"select * from BOsoba order by NazwaOsob", 300 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    query.ChangeSql({c.sql});
    // The source's counter keeps running from one statement to the next, so only the difference
    // belongs to this search.
    const std::int64_t before = source->RowsRead();
    ASSERT_TRUE(query.LocateRow(recno));
    EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0250");
    EXPECT_LE(source->RowsRead() - before, c.most_read);
  }
  // The rows stepped over are the query's rows like any other.
  query.ChangeSql({"select * from BOsoba"});
  ASSERT_TRUE(query.LocateRow(recno));
  query.Prior();
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0249");
  // A record the rows do not hold: the cursor stays.
  query.ChangeSql({"select * from BOsoba where IndeksOsob < 'P0100'"});
  // On the second row, a cursor that wrongly went back to the start could be told from one that
  // stayed.
  query.Next();
  const std::string stays = query.FieldByName("IndeksOsob").AsString();
  EXPECT_FALSE(query.LocateRow(recno));
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), stays);
}

// P0001's key of index 1 bent by another station after the file was
// counted sound: to another person's record, or its text changed in its
// place. The query meets the key when it reads the first row, by the row's
// id or through a condition's column, or reads that row again after going
// to the last row, many batches of keys later: the record does not give
// the key, 10010, and the file is marked, as a step and read through the
// key would have it. Nothing else changed: the rows come as before.
TEST_F(PersonnelQuery, AKeyBentFromItsRecordIsDamageThroughTheQuery) {
  const std::string p0001 = "P0001         ";
  struct Bend {
    const char* what;
    std::string key;
    int to;  // the person the key leads to
  };
  // The changed text keeps the key's 14 characters and differs only in the last. The third case
  // removes the key and puts the very same one back, which shows that the handling alone is not
  // taken for damage.
  const Bend bends[] = {
      {"to another person's record", p0001, 9},
      {"its text changed", "P0001        X", 1},
      {"not bent", p0001, 1},
  };
  for (const Bend& b : bends) {
    for (const char* sql : {"select * from BOsoba", "select * from BOsoba where NazwaOsob <> ''", "last, first"}) {
      SCOPED_TRACE(std::string(b.what) + ": " + sql);
      // "last, first" is not SQL but the name of the third way of meeting the key, which runs its
      // own statements below.
      const bool back = std::string(sql) == "last, first";
      // Built anew for each combination, since the damage mark stays in the file and would spoil
      // the next one.
      TearDown();
      SetUp();
      // Going to the last row and back needs many batches of keys in between, hence 300 persons;
      // the other ways meet the key at once.
      Store(PolishPersons(back ? 300 : 80));
      OpenModule();
      const std::string name = FileNameOf(FileSet::BazaOsob);
      FileblockHandle h;
      // A second handle on the file plays the other station. It is detached before the query
      // opens.
      AttachFileblock(h, name, false, false, false, true);
      std::int32_t own = 0;
      std::int32_t to = 0;
      FindExactKey(h, 1, own, p0001);
      FindExactKey(h, 1, to, b.to == 1 ? p0001 : "P000" + std::to_string(b.to) + "         ");
      LockWholeFileblock(h);
      // The old key is removed before the bent one goes in, so the index still has as many keys as
      // there are records and only the link between them is wrong.
      RemoveKey(h, 1, own, p0001);
      InsertKey(h, 1, to, b.key);
      UnlockWholeFileblock(h);
      DetachFileblock(h);
      ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;

      TSqlQuery bent;
      SetUpPersonnelQuery(bent, module->KoOsoba);
      if (!back) bent.SQL = {sql};
      // Sound only if both the key's text and the record it leads to are as they were.
      const bool sound = b.key == p0001 && b.to == 1;
      try {
        if (back) {
          // The first row not read before the walk: the key met once only.
          bent.SQL = {"select * from BOsoba where IndeksOsob > 'P0001'"};
          bent.Open();
          bent.ChangeSql({"select * from BOsoba"});
          bent.Last();
          EXPECT_EQ(bent.RowsFetched(), 300);
          bent.First();
        } else {
          bent.Open();
        }
        // Reached only when nothing was thrown, so a bent key that passes unnoticed fails here,
        // just as an error over a sound file fails in the handler.
        EXPECT_TRUE(sound) << "opened";
        EXPECT_EQ(bent.FieldByName("IndeksOsob").AsString(), "P0001");
      } catch (const EBTreeError& e) {
        EXPECT_FALSE(sound);
        EXPECT_EQ(e.ErrorCode(), 10010);
      }
      // Read from the disk, because the mark must be in the file itself, where other stations will
      // find it. In the sound case that byte has to stay 0.
      EXPECT_EQ(ReadFileBytes(name + ".DAT").at(20), sound ? 0 : 1) << "marked";
    }
  }
}

// Another station changes P0010 after the query stepped over his key, and
// the query reads his row only after it went on to its last row, many
// batches of keys later: deleted, he is passed over; his record rewritten
// as another person's under his key, 10010 and the file marked.
TEST_F(PersonnelQuery, ARowReadLongAfterItsKeyWasSteppedKeepsToThatKey) {
  struct Change {
    const char* what;
    std::function<void()> change;
    // The error code expected, with 0 meaning that the walk must end without one.
    int code;
  };
  const Change changes[] = {
      {"deleted",
       [this] {
         TBtTable& osoby = module->KoOsoba;
         ASSERT_TRUE(osoby.Locate("", "P0010         ", {}));
         osoby.Delete();
       },
       0},
      {"rewritten under his key",
       [] {
         FileblockHandle h;
         AttachFileblock(h, FileNameOf(FileSet::BazaOsob), false, false, false, true);
         std::int32_t recno = 0;
         FindExactKey(h, 1, recno, "P0010         ");
         std::vector<std::uint8_t> rec(static_cast<std::size_t>(DataRecordLength(h)));
         LockWholeFileblock(h);
         ReadDataRecord(h, recno, rec, false);
         const auto at = std::search(rec.begin(), rec.end(), std::begin("P0010"), std::end("P0010") - 1);
         ASSERT_NE(at, rec.end());
         // Five characters replace five, so the stored length stays right and nothing else in the
         // record moves. The index is left alone, and P0010's key now leads to a record that would
         // give the key of P0277.
         std::copy_n("P0277", 5, at);
         WriteDataRecord(h, recno, rec, false);
         UnlockWholeFileblock(h);
         DetachFileblock(h);
         ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
       },
       10010},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Store(PolishPersons(300));
    OpenModule();
    TSqlQuery walked;
    SetUpPersonnelQuery(walked, module->KoOsoba);
    // Opening reads only the first rows, so P0010's record has not been read when the change is
    // made.
    walked.Open();
    c.change();
    walked.Last();
    // All 300 rows count at this point, P0010 included: that his record is gone or altered comes
    // out only when the row itself is read.
    ASSERT_EQ(walked.RowsFetched(), 300);
    std::vector<std::string> rows;
    try {
      for (walked.First(); !walked.Eof(); walked.Next()) rows.push_back(walked.FieldByName("IndeksOsob").AsString());
      EXPECT_EQ(c.code, 0);
    } catch (const EBTreeError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code);
    }
    EXPECT_EQ(ReadFileBytes(FileNameOf(FileSet::BazaOsob) + ".DAT").at(20), c.code != 0 ? 1 : 0) << "marked";
    if (c.code == 0) {
      ASSERT_EQ(rows.size(), 299u);
      // Counting from 0, row 8 is the ninth person. P0011 directly after him shows that the
      // deleted one is passed over without leaving an empty row.
      EXPECT_EQ(rows[8], "P0009");
      EXPECT_EQ(rows[9], "P0011");
    } else {
      // The tenth read throws, so exactly the nine persons before P0010 were collected.
      EXPECT_EQ(rows.size(), 9u) << "the rows before his";
    }
  }
}

TEST_F(PersonnelQuery, WorkOnThePersonnelTableDoesNotMoveTheQuery) {
  OpenOver(PolishPersons(80));
  query.Open();
  ASSERT_TRUE(query.Locate("Indeksosob", "P0040", {}));
  TBtTable& osoby = module->KoOsoba;
  ASSERT_TRUE(osoby.Locate("", "P0070         ", {}));
  // The change is posted through the module's table while the query is open on P0040, thirty rows
  // before the person changed.
  osoby.Edit();
  osoby.FieldByName("NazwaOsob").SetAsString(Utf8ToMazovia("Zmieniony"));
  osoby.Post();
  // Narrowing, moving and closing the table would each disturb a cursor shared with it, so the
  // query must still be active and in its place afterwards.
  osoby.LimitToKeyRange("P006", "P006");
  osoby.First();
  osoby.Close();
  EXPECT_TRUE(query.Active());
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0040");
  for (int i = 0; i < 30; ++i) query.Next();
  // The record read afresh: the edit shows in the query's row.
  EXPECT_EQ(query.FieldByName("IndeksOsob").AsString(), "P0070");
  EXPECT_EQ(query.FieldByName("NazwaOsob").AsString(), Utf8ToMazovia("Zmieniony"));
}

TEST_F(PersonnelQuery, FieldsAsTheBrowserShowsThem) {
  Person p = PolishPersons(1).front();
  p.name = "Łoś";
  p.pay = 1234.5;
  p.liable = true;
  p.children = 3;
  OpenOver({p});
  query.Open();
  EXPECT_EQ(query.FieldByName("NazwaOsob").AsString(), Utf8ToMazovia("Łoś"));
  // The field's value stays in Mazovia as stored, while its display text is in Windows-1250.
  EXPECT_EQ(query.FieldByName("NazwaOsob").DisplayText(), MazoviaToWin1250(Utf8ToMazovia("Łoś")));
  EXPECT_EQ(query.FieldByName("NazwaOsob").Size(), 20);
  EXPECT_EQ(query.FieldByName("ZatrOdpowMat").DataType(), FieldType::Boolean);
  EXPECT_TRUE(query.FieldByName("ZatrOdpowMat").AsBoolean());
  EXPECT_EQ(query.FieldByName("IloscDzieci").DataType(), FieldType::Smallint);
  EXPECT_EQ(query.FieldByName("IloscDzieci").AsInteger(), 3);
  EXPECT_EQ(query.FieldByName("PlacStZasadn").DataType(), FieldType::Float);
  EXPECT_DOUBLE_EQ(query.FieldByName("PlacStZasadn").AsFloat(), 1234.5);
  // This field is never set by PersonRecord, so it shows how a zero amount is displayed.
  EXPECT_EQ(query.FieldByName("PlacDodFunkc").DisplayText(), "0");
  // Whether the made-up person has a maiden name depends on the generator; if there is none, the
  // empty text must read as null.
  EXPECT_TRUE(query.FieldByName("NazwaPan").IsNull() || !p.maiden.empty());
  // The query's rows are for reading only; changes go through the personnel table.
  EXPECT_THROW(query.Edit(), EDatabaseError);
}

TEST_F(PersonnelQuery, OpeningUnderAGridReadsAtMostTwoWindows) {
  // With 5000 persons, reading the whole file on opening would far exceed the limit checked below.
  // The model is attached before the query opens, as it would be under a grid.
  OpenOver(PolishPersons(5000));
  DataSetGridModel model(&query);
  query.Open();
  while (model.rowCount() < DataSetGridModel::kWindowRows && model.canFetchMore({})) model.fetchMore({});
  EXPECT_GE(model.rowCount(), 1);
  EXPECT_LE(source->RowsRead(), 2 * DataSetGridModel::kWindowRows);
  // Sorted, every record is read once for the sort, and little more after.
  const std::int64_t before = source->RowsRead();
  query.ChangeSql({"select * from BOsoba order by NazwaOsob"});
  while (model.rowCount() < DataSetGridModel::kWindowRows && model.canFetchMore({})) model.fetchMore({});
  EXPECT_LE(source->RowsRead() - before, 5000 + 2 * DataSetGridModel::kWindowRows);
}

}  // namespace
}  // namespace didur::testing
