// The fileblock dataset over a real fileblock: opening, navigation within key
// ranges, searching, counting, bookmarks, master and detail, and changes with
// their undo.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "isam/dataset/bt_table.h"
#include "isam/engine_internal.h"
#include "isam/reorganise.h"
#include "isam/variable_records.h"
#include "tests/isam/engine_fixture.h"
#include "tests/isam/bt_table_fixture.h"
#include "tests/support/scripted_prompts.h"

namespace didur::testing {
namespace {

// Reads the whole file as raw bytes, so two calls can be compared for a single changed byte. A
// file that cannot be opened gives an empty vector, not an error.
std::vector<char> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Folds the engine's flag and code into one number, with 0 for success, so that a failed check
// prints the code.
int Code() { return Engine.EngineOk ? 0 : Engine.EngineError; }

// Each test starts with a freshly created, empty PEOPLE fileblock, opened through one table. The
// base class needs its leading "::" because inside didur the plain name "testing" means
// didur::testing.
class BtTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Isam.reset();
    Engine.reset();
    table = PeopleTable();
    // The files must be made before the table opens: CreateDataFiles refuses to work on an open
    // table.
    table->CreateDataFiles();
    table->Open();
  }
  void TearDown() override {
    // The table goes before the engine state it works through, the reverse of the order in SetUp.
    table.reset();
    Isam.reset();
  }

  // People 1, 10, 11, 2, 3 with names and codes.
  void AddFive() {
    // In a new fileblock the records are numbered 1 to 5 in this order, and several tests rely on
    // those numbers. Key 1 is blank-filled and a blank sorts before a digit, so "1     " comes
    // before "10    " and "11    " before "2     ".
    AddPerson(*table, "1", "NOWAK", "A1", 100);
    AddPerson(*table, "10", "KOWALSKI", "A2", 200);
    AddPerson(*table, "11", "NOWAK", "A3", 300);
    AddPerson(*table, "2", "ZIELINSKI", "B1", 400);
    AddPerson(*table, "3", "ADAMSKI", "B2", 500);
  }
  std::string Indeks() { return table->FieldByName("Indeks").AsString(); }
  // Indeks of every record forward from First, and backward from Last.
  std::string Forward() {
    // The walk moves the table's cursor and leaves it at the end, so a test that needs a certain
    // record afterwards has to position again.
    std::string out;
    for (table->First(); !table->Eof(); table->Next()) out += (out.empty() ? "" : ",") + Indeks();
    return out;
  }
  std::string Backward() {
    std::string out;
    for (table->Last(); !table->Bof(); table->Prior()) out += (out.empty() ? "" : ",") + Indeks();
    return out;
  }
  // Entries of key k as stored, in order.
  std::vector<std::pair<std::string, std::int32_t>> Entries(int k) {
    // Here testing:: is didur::testing, where the engine helpers live, not the test library's
    // namespace.
    return testing::IndexEntries(table->Fileblock, k);
  }

  std::unique_ptr<TBtTable> table;
};

TEST_F(BtTableTest, WalksInKeyOrderOfTheCurrentIndex) {
  AddFive();
  EXPECT_EQ(Forward(), "1,10,11,2,3");
  EXPECT_EQ(Backward(), "3,2,11,10,1");
  table->SetCurIndex(2);
  // The names run ADAMSKI, KOWALSKI, NOWAK, NOWAK, ZIELINSKI. The two NOWAKs are records 1 and 3,
  // so Indeks 1 comes before 11.
  EXPECT_EQ(Forward(), "3,10,1,11,2");  // by name, equal names by record number
  table->SetCurIndex(5);                // above IndexCount: ignored
  EXPECT_EQ(table->CurIndex(), 2);
}

TEST_F(BtTableTest, KeyRangesLimitNavigation) {
  AddFive();
  struct Case {
    const char* low;
    const char* high;
    const char* forward;
    const char* backward;
  } cases[] = {
      {"1", "1", "1,10,11", "11,10,1"},             // every key that begins with "1"
      {"1     ", "1     ", "1", "1"},               // the full key: that record alone
      {"10", "2", "10,11,2", "2,11,10"},            // unequal bounds, both inclusive
      {"", "10", "1,10", "10,1"},                   // no lower bound
      {"2", "", "2,3", "3,2"},                      // no upper bound
      {"4", "9", "", ""},                           // a lower bound above every key
      {"0", "0", "", ""},                           // between no keys
  };
  for (const Case& c : cases) {
    // A bound shorter than the key works as a beginning: with "10" to "2" the stored key "2     "
    // is still shown, although it sorts after the bare "2". Each call replaces the range of the
    // case before.
    table->LimitToKeyRange(c.low, c.high);
    EXPECT_EQ(Forward(), c.forward) << c.low << ".." << c.high;
    EXPECT_EQ(Backward(), c.backward) << c.low << ".." << c.high;
    EXPECT_EQ(table->RecordCount(), 5) << "the count is the whole index's";
  }
  table->ClearKeyRange();
  EXPECT_EQ(Forward(), "1,10,11,2,3");
}

TEST_F(BtTableTest, SwitchingTheIndexClearsTheRangeAndKeepsTheRecord) {
  AddFive();
  table->LimitToKeyRange("1", "1");
  table->First();
  table->Next();  // 10
  // The range "1" to "1" belongs to key 1. Kept on the names it would match none of them, so the
  // switch has to drop it while the cursor stays on KOWALSKI, whose next name is the first NOWAK.
  table->SetCurIndex(2);
  EXPECT_EQ(Indeks(), "10");
  EXPECT_TRUE(table->LowKey().empty());
  table->Next();
  EXPECT_EQ(Indeks(), "1");
}

// Records that share a key on the new index (two NOWAKs) keep their own
// places: the switch never lands on the first of them.
TEST_F(BtTableTest, SwitchingTheIndexKeepsTheRecordAmongEqualKeys) {
  AddFive();
  for (const char* indeks : {"1", "11", "3", "2"}) {
    SCOPED_TRACE(indeks);
    table->SetCurIndex(1);
    // Key 1 is stored filled to six characters, so "11" is searched as "11" and four blanks. The
    // full key names one record, where a bare "1" would also be the beginning of 10 and 11.
    ASSERT_TRUE(table->Locate("Indeks", std::string(indeks) + std::string(6 - std::strlen(indeks), ' '), {}));
    table->SetCurIndex(2);
    EXPECT_EQ(Indeks(), indeks);
    table->SetCurIndex(1);
    EXPECT_EQ(Indeks(), indeks);
  }
  // The order is the new index's from the record on.
  table->SetCurIndex(2);
  // The loop ended on 2, ZIELINSKI, the last entry of key 2. Next therefore finds nothing further
  // and the same record stays current.
  table->Next();
  EXPECT_EQ(Indeks(), "2");
}

// A record found by its unique key while another index is shown: the cursor
// goes to it, the order stays; a miss moves nothing.
TEST_F(BtTableTest, LocateByKeyFindsOnItsIndexAndKeepsTheOrder) {
  AddFive();
  table->SetCurIndex(2);
  table->First();
  int scrolls = 0;
  // Counts cursor moves as the program would see them; it is hooked up after First so that the
  // count starts at zero.
  table->AfterScroll = [&](TDataSet&) { ++scrolls; };
  EXPECT_TRUE(table->LocateByKey(1, "11    "));
  EXPECT_EQ(Indeks(), "11");
  EXPECT_EQ(table->CurIndex(), 2);
  EXPECT_EQ(scrolls, 1);
  // From 11 the order by name goes on to ZIELINSKI, which is 2. On key 1 the next record would
  // also be 2, so the two steps back tell the orders apart: by name they pass 11 and reach 1, by
  // Indeks they would reach 10.
  table->Next();
  EXPECT_EQ(Indeks(), "2");
  table->Prior();
  table->Prior();
  EXPECT_EQ(Indeks(), "1");

  EXPECT_FALSE(table->LocateByKey(1, "4     "));
  EXPECT_EQ(Indeks(), "1");
  // Four scrolls are the hit, one Next and two Priors; the miss adds none.
  EXPECT_EQ(scrolls, 4) << "a miss scrolls nothing";
  EXPECT_TRUE(table->KeyExists(1, "11    "));
  EXPECT_FALSE(table->KeyExists("11    ")) << "on the current index, the names'";
  EXPECT_EQ(Indeks(), "1");
}

TEST_F(BtTableTest, LocateMovesOnAHitAndStaysOnAMiss) {
  AddFive();
  int scrolls = 0;
  table->AfterScroll = [&](TDataSet&) { ++scrolls; };
  table->LimitToKeyRange("1", "1");
  table->First();
  table->Next();  // 10
  // First and Next have scrolled already, so the count starts again for the search alone.
  scrolls = 0;

  EXPECT_FALSE(table->Locate("Indeks", "4     ", {}));
  EXPECT_EQ(Indeks(), "10");
  EXPECT_EQ(scrolls, 0);
  // A miss keeps the key range as well as the record.
  EXPECT_EQ(table->LowKey(), "1");
  table->Next();  // the cursor's place survived the search
  EXPECT_EQ(Indeks(), "11");

  scrolls = 0;
  // 2 lies outside the range "1" to "1" and is found all the same: a search is not held to the
  // range.
  EXPECT_TRUE(table->Locate("Indeks", "2     ", {}));
  EXPECT_EQ(Indeks(), "2");
  EXPECT_EQ(scrolls, 1);
  EXPECT_TRUE(Engine.EngineOk);

  // Partial: the first key at or after the text, whatever it begins with.
  table->ClearKeyRange();
  // "2     " sorts before "25" because a blank comes before "5", so the first key at or after the
  // text is "3     ". Prior then reaches 2, which shows that the cursor took its place in the
  // index too.
  EXPECT_TRUE(table->Locate("", "25", {.partial_key = true}));
  EXPECT_EQ(Indeks(), "3");
  table->Prior();
  EXPECT_EQ(Indeks(), "2");
}

TEST_F(BtTableTest, LookupAndKeyExistsLeaveTheCursorAlone) {
  AddFive();
  table->First();
  table->Next();  // 10

  // Lookup takes the beginning of a key: "2" finds "2     " without the blanks. The result holds
  // one string for each field named, in the order of the list.
  auto got = table->Lookup("Indeks", std::string("2"), "Nazwa;Kod");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (std::vector<std::string>{"ZIELINSKI", "B1"}));
  // A key past the text that does not begin with it is no match.
  EXPECT_FALSE(table->Lookup("Indeks", std::string("12"), "Nazwa").has_value());
  // A lookup for no value finds nothing and raises nothing.
  EXPECT_FALSE(table->Lookup("Indeks", std::nullopt, "Nazwa").has_value());

  EXPECT_TRUE(table->KeyExists("3     "));
  EXPECT_TRUE(Engine.EngineOk);
  EXPECT_FALSE(table->KeyExists("4     "));
  // A miss is an answer, not a failure: KeyExists returns false without raising, and the engine's
  // code 10200 can still be read afterwards.
  EXPECT_EQ(Engine.EngineError, 10200);

  EXPECT_EQ(Indeks(), "10");
  table->Next();
  EXPECT_EQ(Indeks(), "11");
}

TEST_F(BtTableTest, CountsPositionsAndBookmarks) {
  AddFive();
  EXPECT_EQ(table->RecordCount(), 5);
  table->First();
  // RecNo is checked against loose bounds, at most 1 on the first record and at least 4 on the
  // last of five. Don't take these lines as a promise of an exact position.
  EXPECT_LE(table->RecNo(), 1);
  table->Last();
  EXPECT_GE(table->RecNo(), 4);

  table->First();
  table->Next();
  const TBookmark ten = table->GetBookmark();  // record 2
  table->Last();
  const TBookmark three = table->GetBookmark();  // record 5
  // The bookmark restores the place in the index as well as the record, so Next goes on to 11 from
  // there.
  table->GotoBookmark(ten);
  EXPECT_EQ(Indeks(), "10");
  table->Next();
  EXPECT_EQ(Indeks(), "11");
  // Bookmarks order by record number, not by key.
  EXPECT_EQ(table->CompareBookmarks(three, ten), 1);
  EXPECT_EQ(table->CompareBookmarks(ten, three), -1);
  EXPECT_EQ(table->CompareBookmarks(ten, ten), 0);
  // An empty bookmark orders before one that holds a record.
  EXPECT_EQ(table->CompareBookmarks({}, ten), -1);
}

TEST_F(BtTableTest, AWithBrowserTableLeavesTheCallersHandleOpen) {
  AddFive();
  // The fixture's table lets go of the files, so what follows goes through the caller's handle
  // alone.
  table->Close();
  FileblockHandle h;
  AttachFileblock(h, "PEOPLE", false, false, false, true);
  ASSERT_EQ(Code(), 0);

  // No fileblock of this name is created. With WithBrowser set, Open works on the handle it is
  // given, so the name doesn't matter.
  auto browser = PeopleTable("NOT-USED");
  browser->WithBrowser = true;
  // An index chosen before Open holds once the table is open: the walk below comes out in Kod
  // order.
  browser->SetCurIndex(3);
  browser->Fileblock = h;
  // The caller's attached handle counts as open for the guarded properties.
  EXPECT_THROW(browser->SetNet(false), EBTreeError);
  browser->Open();
  std::string codes;
  for (browser->First(); !browser->Eof(); browser->Next()) codes += browser->FieldByName("Kod").AsString() + " ";
  EXPECT_EQ(codes, "A1 A2 A3 B1 B2 ");
  AddPerson(*browser, "4", "NOWY", "C1");
  browser->Close();
  // Close gives up the table's use of the handle but does not detach it; that stays the caller's
  // duty. The count is the five records and the one added through the browser table.
  EXPECT_TRUE(FileblockIsOpen(h));
  EXPECT_EQ(RecordsInUse(h), 6);
  DetachFileblock(h);
}

TEST_F(BtTableTest, ADuplicateInTheThirdIndexLeavesNoTrace) {
  AddFive();
  const std::int32_t in_use = RecordsInUse(table->Fileblock);
  const auto k1 = Entries(1), k2 = Entries(2), k3 = Entries(3);
  try {
    // Indeks 7 is free and names may repeat, but Kod B1 belongs to record 4. Whatever the insert
    // had stored before key 3 refused it must be taken back.
    AddPerson(*table, "7", "NOWY", "B1");
    FAIL() << "a duplicate key was stored";
  } catch (const EBTreeError& e) {
    EXPECT_EQ(e.ErrorCode(), 10230);
    EXPECT_EQ(e.FileName(), "PEOPLE");
  }
  // The refused insert is still pending after the exception; Cancel ends it before the indexes are
  // compared.
  table->Cancel();
  EXPECT_EQ(RecordsInUse(table->Fileblock), in_use);
  EXPECT_EQ(Entries(1), k1);
  EXPECT_EQ(Entries(2), k2);
  EXPECT_EQ(Entries(3), k3);
  // The freed record is taken again by the next insert.
  AddPerson(*table, "7", "NOWY", "C7");
  // The refused insert had freed its record again, so this one is number 6, not 7.
  EXPECT_EQ(table->CurRecNo(), 6);
}

TEST_F(BtTableTest, APostThatChangesNoKeyLeavesTheIndexFileUntouched) {
  AddFive();
  table->Locate("", "2     ", {});
  const auto ix = FileBytes("PEOPLE.IX");
  table->Edit();
  // Kwota is part of no key, so the post has no index entry to move and the .IX file must stay the
  // same byte for byte.
  table->FieldByName("Kwota").SetAsFloat(123.45);
  table->Post();
  EXPECT_EQ(FileBytes("PEOPLE.IX"), ix);
  // Closing and opening makes the value come from the file, not from the record buffer.
  table->Close();
  table->Open();
  table->Locate("", "2     ", {});
  // Kwota takes 6 bytes, from 32 up to Kod at 38, fewer than a double has. 123.45 comes back
  // rounded, hence the tolerance.
  EXPECT_NEAR(table->FieldByName("Kwota").AsFloat(), 123.45, 1e-9);
}

TEST_F(BtTableTest, APostThatChangesKeysMovesTheEntriesOrUndoesThem) {
  AddFive();
  table->Locate("", "2     ", {});
  table->Edit();
  table->FieldByName("Nazwa").SetAsString("BANAS");
  table->Post();
  table->SetCurIndex(2);
  // BANAS falls between ADAMSKI and KOWALSKI, so 2 moves from the last place to the second. A
  // stale ZIELINSKI entry would show it twice.
  EXPECT_EQ(Forward(), "3,2,10,1,11");

  // Key 3 into a code that exists: key 2 gets its old entry back.
  const auto k2 = Entries(2), k3 = Entries(3);
  // Key 2 is the current index by now, so the search text is a name.
  table->Locate("", "BANAS", {});
  table->Edit();
  table->FieldByName("Nazwa").SetAsString("CEGLA");
  // A1 is the code of record 1. Both keys change in this one post, and the refusal of key 3 must
  // undo the move of key 2 as well.
  table->FieldByName("Kod").SetAsString("A1");
  try {
    table->Post();
    FAIL();
  } catch (const EBTreeError& e) {
    EXPECT_EQ(e.ErrorCode(), 10230);
  }
  table->Cancel();
  EXPECT_EQ(Entries(2), k2);
  EXPECT_EQ(Entries(3), k3);
  EXPECT_EQ(table->FieldByName("Nazwa").AsString(), "BANAS");
  EXPECT_EQ(table->FieldByName("Kod").AsString(), "B1");
}

TEST_F(BtTableTest, DeletingTheLastRecordOfARangeStaysInTheRange) {
  AddFive();
  table->LimitToKeyRange("1", "1");
  table->Last();
  EXPECT_EQ(Indeks(), "11");
  // The next entry of key 1 is 2, outside the range, so the cursor falls back to 10 and does not
  // leave the range.
  table->Delete();
  EXPECT_EQ(Indeks(), "10");
  EXPECT_EQ(Forward(), "1,10");
  table->First();
  table->Delete();  // the next record of the range becomes current
  EXPECT_EQ(Indeks(), "10");
  EXPECT_EQ(Entries(1).size(), 3u);
  EXPECT_EQ(RecordsInUse(table->Fileblock), 3);
}

TEST_F(BtTableTest, AnEmptyKeyIsNotStoredWithoutAddNullKey) {
  // With AddNullKey off, a record whose key is empty gets no entry in that index, while its other
  // keys are stored as usual.
  table->AddNullKey = false;
  AddPerson(*table, "1", "", "A1");
  EXPECT_TRUE(Entries(2).empty());
  EXPECT_EQ(Entries(1).size(), 1u);
  // The delete must cope with key 2 having no entry for this record and still remove the rest.
  table->Delete();
  EXPECT_TRUE(Entries(1).empty());
  EXPECT_EQ(RecordsInUse(table->Fileblock), 0);
}

TEST_F(BtTableTest, ADetailFollowsItsMasterWithoutReachingLongerIndexes) {
  AddFive();
  auto detail = PeopleTable("PEOPLE");
  // A detail over the same fileblock through a handle of its own.
  TDataSource master_source(table.get());
  detail->SetMasterSource(&master_source);
  detail->SetMasterFields("Indeks");
  // The master stands on its record before the detail opens, so the detail's first range is
  // already that of Indeks 1.
  table->Locate("", "1     ", {});
  detail->Open();
  // Walks the detail from First on each call, so it shows whatever range the master's current
  // record gives at that moment.
  auto shown = [&] {
    std::string out;
    for (detail->First(); !detail->Eof(); detail->Next())
      out += (out.empty() ? "" : ",") + detail->FieldByName("Indeks").AsString();
    return out;
  };
  // The master's value counts as the whole index "1     ", unlike LimitToKeyRange("1", "1"), which
  // takes it as a beginning.
  EXPECT_EQ(shown(), "1");  // not 10 and 11
  table->Next();
  EXPECT_EQ(shown(), "10");
  table->Close();
  // With the master closed there is no value to follow, and the detail shows the whole index.
  EXPECT_EQ(shown(), "1,10,11,2,3");
}

TEST_F(BtTableTest, GuardedPropertiesRefuseChangesWhileOpen) {
  // "present" is the value the property has in the open table, true for Net and false for the
  // others. Setting it again is accepted; the opposite value must raise and name the property.
  struct Case {
    const char* message;
    std::function<void(TBtTable&, bool)> set;
    bool present;
  } cases[] = {
      {"You cannot set ReadOnly when the database is open", [](TBtTable& t, bool v) { t.SetReadOnly(v); }, false},
      {"You cannot set AllReadOnly when the database is open", [](TBtTable& t, bool v) { t.SetAllReadOnly(v); },
       false},
      {"You cannot set SaveMode when the database is open", [](TBtTable& t, bool v) { t.SetSaveMode(v); }, false},
      {"You cannot set Net when the database is open", [](TBtTable& t, bool v) { t.SetNet(v); }, true},
      {"You cannot set VariableRec when the database is open", [](TBtTable& t, bool v) { t.SetVariableRec(v); },
       false},
  };
  for (const Case& c : cases) {
    EXPECT_NO_THROW(c.set(*table, c.present)) << c.message;
    try {
      c.set(*table, !c.present);
      ADD_FAILURE() << c.message;
    } catch (const EBTreeError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  try {
    // The table opened in SetUp has already started the engine, and the number of pages is fixed
    // from then on.
    table->SetIsamPages(50);
    ADD_FAILURE();
  } catch (const EBTreeError& e) {
    EXPECT_STREQ(e.what(), "You cannot set the number of ISAM pages after the ISAM engine has been initialized.");
  }
  table->SetFiltered(true);  // ignored while open
  EXPECT_FALSE(table->Filtered());
}

TEST_F(BtTableTest, CreateDataFilesChecksItsSettings) {
  auto other = PeopleTable("OTHER");
  other->RecordLength = 0;
  try {
    other->CreateDataFiles();
    ADD_FAILURE();
  } catch (const EBTreeError& e) {
    EXPECT_STREQ(e.what(), "Record length is not set");
  }
  // The record length is checked before anything is written, so a refused call leaves no data file
  // behind.
  EXPECT_FALSE(FileNameExists("OTHER.DAT"));
  try {
    table->CreateDataFiles();
    ADD_FAILURE();
  } catch (const EBTreeError& e) {
    EXPECT_STREQ(e.what(), "You cannot create the database when it is open");
  }
}

TEST_F(BtTableTest, OpenRefusesRecordsLongerThanTheRecordBuffer) {
  table->Close();
  auto narrow = PeopleTable();
  // The schema describes 4 + 7 = 11 bytes, which with the 5 to spare makes a buffer of 16, while
  // the stored records have 43. Reading one would run past the buffer, so Open has to refuse.
  narrow->OnGetSchema = [](TBtTable& s) { s.AddField("Indeks", 1, 6); };  // 11 + 5 bytes of buffer
  EXPECT_THROW(narrow->Open(), EBTreeError);
  EXPECT_FALSE(narrow->Active());
  EXPECT_TRUE(narrow->Fileblock.IsNil()) << "the failed open detaches again";
}

TEST_F(BtTableTest, AFilterSkipsRecords) {
  AddFive();
  table->Close();
  // The table is closed for this because SetFiltered is ignored while it is open.
  table->SetFiltered(true);
  table->SetOnFilterRecord([](TDataSet& ds, bool& accept) {
    accept = ds.FieldByName("Nazwa").AsString() == "NOWAK";
  });
  table->Open();
  EXPECT_EQ(Forward(), "1,11");
  EXPECT_EQ(Backward(), "11,1");
}

TEST_F(BtTableTest, ASchemaFileGivesFieldsIndexesAndTheIndexByName) {
  AddFive();
  table->Close();
  // The field types are written in mixed case on purpose of the check: string[6] and STRING[20]
  // are both understood.
  std::ofstream("PEOPLE.SCH") << "[General]\nFields=4\nNumIndex=3\n"
                                 "[Field1]\nName=Indeks\nType=string[6]\n[Field2]\nName=Nazwa\nType=STRING[20]\n"
                                 "[Field3]\nName=Kwota\nType=Real\n[Field4]\nName=Kod\nType=STRING[4]\n"
                                 "[Index1]\nName=ByIndeks\nPole=Indeks\n[Index2]\nName=ByNazwa\nPole=Nazwa\n"
                                 "[Index3]\nName=ByKod\nPole=Kod\n";
  auto from_file = PeopleTable();
  from_file->OnGetSchema = nullptr;
  from_file->TableName = "PEOPLE_08";
  // Open replaces this count with the file's NumIndex, 3. Key 3, chosen by name on the next line,
  // depends on that.
  from_file->IndexCount = 1;
  // The index names are not known until the schema file is read, so the name is kept and resolved
  // by Open.
  from_file->SetIndexName("ByKod");
  from_file->Open();
  EXPECT_EQ(from_file->IndexCount, 3);
  EXPECT_EQ(from_file->CurIndex(), 3);
  // The length follows from the field types: 4 + 7 + 21 + 6 + 5 = 43.
  EXPECT_EQ(from_file->DataLength(), kPeopleRecordLength);
  from_file->Last();
  EXPECT_EQ(from_file->FieldByName("Kod").AsString(), "B2");
  from_file->SetIndexName("ByNazwa");
  EXPECT_EQ(from_file->CurIndex(), 2);
  // The last Kod, B2, belongs to ADAMSKI, and choosing another index by name keeps the record just
  // as SetCurIndex does.
  EXPECT_EQ(from_file->FieldByName("Nazwa").AsString(), "ADAMSKI");  // the same record
  // An unknown name is ignored once the table is open, and the index stays as it was.
  from_file->SetIndexName("NoSuchIndex");
  EXPECT_EQ(from_file->IndexName(), "ByNazwa");
}

TEST_F(BtTableTest, AFilterThatFailsIsReportedAndTheWalkGoesOn) {
  ScriptedPrompts prompts;
  // The exception thrown in the filter does not leave the walk: its text is shown as a message,
  // which the script must be ready for.
  prompts.Expect("filter failed");
  AddFive();
  table->Close();
  table->SetFiltered(true);
  table->SetOnFilterRecord([](TDataSet& ds, bool& accept) {
    if (ds.FieldByName("Indeks").AsString() == "10") throw std::runtime_error("filter failed");
    accept = ds.FieldByName("Indeks").AsString() != "11";
  });
  table->Open();
  EXPECT_EQ(Forward(), "1,10,2,3");  // the failing call keeps the record
}

TEST_F(BtTableTest, KeyExistsWithoutAHandleIsFalse) {
  auto closed = PeopleTable();
  EXPECT_FALSE(closed->KeyExists("1     "));
  // A table that was never opened answers false and leaves the engine code 10445; it does not
  // raise.
  EXPECT_EQ(Engine.EngineError, 10445);
}

// Notes of variable length: Indeks STRING[6] and Opis STRING[200] in
// sections of 32 bytes; a record is as long as its text.
std::unique_ptr<TBtTable> NotesTable() {
  auto t = std::make_unique<TBtTable>();
  t->FileName = "NOTES";
  // The kind of records has to be chosen before the table is open; afterwards the setter refuses.
  t->SetVariableRec(true);
  t->RecordLength = 32;
  t->SectionLength = 32;
  t->OnGetSchema = [](TBtTable& s) {
    s.AddField("Indeks", 1, 6);
    s.AddField("Opis", 1, 200);
  };
  t->OnGetIID = [](TBtTable&, IsamIndDescr& iid) { iid.keys[0] = {6, false}; };
  // Indeks lies at the same place as in PEOPLE, so PeopleKey can build this key too.
  t->OnGenerateKey = [](TBtTable&, const std::uint8_t* rec, int, IsamKeyStr& key) { key = PeopleKey(rec, 1); };
  // The length is the 4 bytes ahead of the fields, 7 for Indeks, the length byte of Opis at 11 and
  // its text. "krotki" gives 12 + 6 = 18 bytes.
  t->OnRecLen = [](TBtTable&, const std::uint8_t* rec) { return static_cast<std::uint16_t>(4 + 7 + 1 + rec[11]); };
  return t;
}

class BtNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Isam.reset();
    Engine.reset();
    notes = NotesTable();
    notes->CreateDataFiles();
    notes->Open();
  }
  void TearDown() override {
    notes.reset();
    Isam.reset();
  }
  void Add(const std::string& indeks, const std::string& opis) {
    notes->Insert();
    notes->FieldByName("Indeks").SetAsString(indeks);
    notes->FieldByName("Opis").SetAsString(opis);
    notes->Post();
  }
  std::unique_ptr<TBtTable> notes;
};

TEST_F(BtNotesTest, VariableRecordsSpanSectionsAndChangeLength) {
  const std::string long_text(150, 'x');
  Add("2", "krotki");
  Add("1", long_text);
  // The file count is one more than the number of sections in use. Seven are needed for the long
  // note because 26 + 5 x 25 = 151 would not hold its 162 bytes.
  EXPECT_EQ(FileRecordCount(notes->Fileblock) - 1, 1 + 7) << "sections: 18 bytes in one, 162 in 26 + 6 x 25";
  notes->First();
  EXPECT_EQ(notes->FieldByName("Opis").AsString(), long_text);
  notes->Edit();
  // The note shrinks from 162 bytes to 12 + 12 = 24, which fit in one section again.
  notes->FieldByName("Opis").SetAsString("teraz krotki");
  notes->Post();
  notes->Next();
  notes->Edit();
  // The other note grows from one section to nine: 12 + 190 = 202 bytes, one more than the 26 + 7
  // x 25 = 201 that eight would hold.
  notes->FieldByName("Opis").SetAsString(long_text + long_text.substr(0, 40));
  notes->Post();
  notes->Close();
  notes->Open();
  notes->First();
  EXPECT_EQ(notes->FieldByName("Opis").AsString(), "teraz krotki");
  notes->Next();
  EXPECT_EQ(notes->FieldByName("Opis").AsString().size(), 190u);
  notes->Delete();
  // The first delete removed the last note of the index, so the cursor fell back to the other one
  // and this call removes that.
  notes->Delete();
  EXPECT_EQ(RecordsInUse(notes->Fileblock), 0);
  EXPECT_TRUE(notes->IsEmpty());
}

TEST_F(BtNotesTest, ARecordLongerThanTheLayoutRaises) {
  Add("1", "krotki");
  // Another program stored a longer record than this layout holds.
  std::vector<std::uint8_t> rec(400, 'y');
  // The record is laid out by hand: 4 zero bytes, then Indeks with length 1 and the text "2". The
  // layout holds 4 + 7 + 201 = 212 bytes, and this record has 400.
  std::memset(rec.data(), 0, 4);
  rec[4] = 1;
  rec[5] = '2';
  std::int32_t recno = 0;
  // These calls go past the table, so the lock is taken by hand; the record and its key then reach
  // other stations as one change.
  LockWholeFileblock(notes->Fileblock);
  AddVariableRecord(notes->Fileblock, recno, rec.data(), 400);
  InsertKey(notes->Fileblock, 1, recno, "2     ");
  UnlockWholeFileblock(notes->Fileblock);
  ASSERT_TRUE(Engine.EngineOk);
  // First stands on note 1, which fits the buffer; the long record is met by the Next below.
  notes->First();
  try {
    notes->Next();
    ADD_FAILURE() << "the record was read into the buffer";
  } catch (const EBTreeError& e) {
    EXPECT_EQ(e.ErrorCode(), 10040);
  }
}

TEST_F(BtTableTest, RebuildTableReorganisesAndReopens) {
  AddFive();
  table->First();
  table->Delete();  // a freed record for the restructure to drop
  // A lost entry of key 2: the rebuild finds it again.
  RemoveKey(table->Fileblock, 2, 4, "ZIELINSKI");
  int progress = 0;
  table->OnRebuildStatus = [&](TBtTable&, int, int, int, const void*, std::uint16_t) { ++progress; };
  // The rebuild reads the data records and makes the indexes anew, which is how the entry removed
  // above comes back. The table was open, so it is opened again at the end.
  table->RebuildTable();
  EXPECT_TRUE(table->Active());
  EXPECT_GT(progress, 0);
  EXPECT_EQ(Forward(), "10,11,2,3");
  EXPECT_EQ(Entries(2).size(), 4u);
  // Five records less the freed one: the data file itself has become shorter.
  EXPECT_EQ(FileRecordCount(table->Fileblock) - 1, 4);
  // The callback is a global of the reorganiser; left in place it would still refer to this table
  // during a later rebuild.
  EXPECT_FALSE(Reorg.ReorgStatusCallback) << "the progress hook is given back";

  table->Close();
  table->RebuildTable();
  // A table that was closed before the rebuild stays closed after it.
  EXPECT_FALSE(table->Active());
  table->RecordLength = 0;
  try {
    table->RebuildTable();
    ADD_FAILURE();
  } catch (const EBTreeError& e) {
    EXPECT_STREQ(e.what(), "Record length is not set");
  }
}

TEST_F(BtNotesTest, APostToANoteRemovedThroughAnotherHandleRaises) {
  Add("1", std::string(100, 'a'));
  notes->First();
  const std::int32_t recno = notes->CurRecNo();
  notes->Edit();
  notes->FieldByName("Opis").SetAsString("zmiana");
  FileblockHandle other;
  AttachFileblock(other, "NOTES", false, false, false, true);
  LockWholeFileblock(other);
  // The index entry goes before the record, so that no entry is left pointing at a deleted one.
  RemoveKey(other, 1, recno, "1     ");
  DeleteVariableRecord(other, recno);
  UnlockWholeFileblock(other);
  ASSERT_TRUE(Engine.EngineOk);
  try {
    notes->Post();
    ADD_FAILURE();
  } catch (const EBTreeError& e) {
    EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
  }
  DetachFileblock(other);
  // The refused edit is still pending here. Closing must not store it, and opening again shows
  // what the files really hold.
  notes->Close();
  notes->Open();
  EXPECT_TRUE(notes->IsEmpty());
  EXPECT_EQ(RecordsInUse(notes->Fileblock), 0) << "the post wrote nothing";
}

TEST(BtBlobTest, BlobFieldsAreReachedThroughTheirBytes) {
  Isam.reset();
  Engine.reset();
  auto t = std::make_unique<TBtTable>();
  t->FileName = "PHOTO";
  // 4 bytes ahead of the fields, 7 for Indeks and 16 for the blob. A blob has no length byte, so
  // it takes its full size in the record.
  t->RecordLength = 4 + 7 + 16;
  t->OnGetSchema = [](TBtTable& s) {
    s.AddField("Indeks", 1, 6);
    s.AddField("Zdjecie", 14, 16);
  };
  t->OnGetIID = [](TBtTable&, IsamIndDescr& iid) { iid.keys[0] = {6, false}; };
  t->OnGenerateKey = [](TBtTable&, const std::uint8_t* rec, int, IsamKeyStr& key) { key = PeopleKey(rec, 1); };
  t->CreateDataFiles();
  t->Open();
  // Zero bytes and 0xFF would suffer if the field were handled as text; the elements not listed
  // are zero.
  const std::uint8_t bytes[16] = {0, 1, 2, 0xFF, 0, 5};
  TField& blob = t->FieldByName("Zdjecie");
  try {
    t->SetFieldBytes(blob, bytes);
    ADD_FAILURE();
  } catch (const EBTreeError& e) {
    EXPECT_STREQ(e.what(), "Dataset is not in edit mode");
  }
  t->Insert();
  t->FieldByName("Indeks").SetAsString("1");
  t->SetFieldBytes(blob, bytes);
  t->Post();
  t->Close();
  t->Open();
  std::uint8_t got[16] = {};
  // The field is looked up again because the reference in blob was taken before the table was
  // closed.
  EXPECT_TRUE(t->GetFieldBytes(t->FieldByName("Zdjecie"), got));
  EXPECT_EQ(std::memcmp(got, bytes, 16), 0);
  // There is no fixture here, so the test itself keeps the order of TearDown: the table first,
  // then Isam.
  t.reset();
  Isam.reset();
}

TEST(BtErrorTest, AFailedUndoHasAMessageOfItsOwn) {
  // An undo that fails is reported under a code of its own, so a caller can tell it from the error
  // that made the undo necessary.
  const EBTreeError e("PEOPLE", kUndoFailed);
  EXPECT_EQ(e.ErrorCode(), 8103);
  EXPECT_NE(std::string(e.what()), "");
}

}  // namespace
}  // namespace didur::testing
