// Two stations on one fileblock: this test program's table and a bt_station
// process changing the same records.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "isam/engine_internal.h"
#include "isam/os_env.h"
#include "platform/data_source.h"
#include "tests/isam/bt_table_fixture.h"
#include "tests/isam/format_checker.h"
#include "tests/isam/station.h"

namespace didur::testing {
namespace {

// The real OS, but the pause between lock tries does not sleep.
class NoWaitEnv : public OsEnv {
 public:
  void SleepMs(int) override {}
};

class BtTableNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Isam.reset();
    Engine.reset();
    table = PeopleTable();
    table->CreateDataFiles();
    table->Open();
    AddPerson(*table, "1", "NOWAK", "A1", 100);
    AddPerson(*table, "2", "KOWALSKI", "A2", 200);
    AddPerson(*table, "3", "ZIELINSKI", "A3", 300);
  }
  void TearDown() override {
    other.reset();
    SetOsEnv(nullptr);
    table.reset();
    Isam.reset();
  }
  // Another station, in a process of its own, holding the whole file's
  // lock; this station's lock tries do not sleep.
  Station& LockedByAnotherStation() {
    SetOsEnv(&no_wait);
    other = std::make_unique<Station>();
    EXPECT_EQ(other->Ask("open"), "0");
    EXPECT_EQ(other->Ask("lock"), "0");
    return *other;
  }
  std::string Kwoty() {
    std::string out;
    for (table->First(); !table->Eof(); table->Next())
      out += table->FieldByName("Indeks").AsString() + "=" + table->FieldByName("Kwota").AsString() + " ";
    return out;
  }

  std::unique_ptr<TBtTable> table;
  NoWaitEnv no_wait;
  std::unique_ptr<Station> other;
};

TEST_F(BtTableNetTest, AChangeToARecordAnotherStationRemovedRaisesAndDamagesNothing) {
  struct Case {
    const char* other;  // what the other station does to record "2" meanwhile
    bool edit;          // post an edit, else delete
    const char* after;
    int rows;           // records a grid shows around the cursor
  } cases[] = {
      {"delete 2", true, "1=100 3=300 ", 1},
      {"replace 2 9", true, "1=100 3=300 9=0 ", 1},
      {"delete 2", false, "1=100 3=300 ", 1},
      {"replace 2 9", false, "1=100 3=300 9=0 ", 1},
      {"delete 2", true, "1=100 3=300 ", 3},
      {"replace 2 9", true, "1=100 3=300 9=0 ", 3},
      {"delete 2", false, "1=100 3=300 ", 3},
      {"replace 2 9", false, "1=100 3=300 9=0 ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.other) + (c.edit ? " / post" : " / delete") + " / rows " + std::to_string(c.rows));
    TearDown();
    SetUp();
    TDataSource source(table.get());
    TDataLink grid;
    grid.SetDataSource(&source);
    grid.SetBufferCount(c.rows);
    Station other;
    ASSERT_EQ(other.Ask("open"), "0");
    ASSERT_TRUE(table->Locate("", "2     ", {}));
    if (c.edit) {
      table->Edit();
      table->FieldByName("Kwota").SetAsFloat(999);
    }
    const std::string answer = other.Ask(c.other);
    ASSERT_TRUE(answer == "0" || answer == "2") << answer;
    try {
      if (c.edit)
        table->Post();
      else
        table->Delete();
      ADD_FAILURE() << "the change went through";
    } catch (const EBTreeError& e) {
      EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
    }
    if (c.edit) {
      // Tried again, the post finds the record gone again.
      try {
        table->Post();
        ADD_FAILURE() << "the second post went through";
      } catch (const EBTreeError& e) {
        EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
      }
    }
    // One failure, one message: the cancel that follows raises nothing and
    // leaves the cursor on a record still there.
    EXPECT_NO_THROW(table->Cancel());
    EXPECT_EQ(table->State(), DataSetState::Browse);
    if (c.edit) {
      EXPECT_EQ(table->FieldByName("Indeks").AsString(), "3");
    }
    EXPECT_EQ(Kwoty(), c.after);
    other.Wait();
    table->Close();
    const FormatCheck check = CheckFileblockFiles("PEOPLE");
    EXPECT_TRUE(check.ok()) << (check.faults.empty() ? "" : check.faults[0]);
    EXPECT_EQ(check.records_in_use, std::string(c.after) == "1=100 3=300 " ? 2 : 3);
    table->Open();
  }
}

// A cancel goes back to the record the cursor stood on; when another station
// has removed that one meanwhile, the cancel still ends the insert or edit:
// left in insert, the next move would store the record the clerk cancelled.
TEST_F(BtTableNetTest, AnInsertIsCancelledAfterAnotherStationRemovedTheRecordItStoodOn) {
  for (const char* change : {"delete 2", "replace 2 9"}) for (bool insert : {true, false}) {
    SCOPED_TRACE(std::string(change) + (insert ? " insert" : " edit"));
    TearDown();
    SetUp();
    Station other;
    ASSERT_EQ(other.Ask("open"), "0");
    ASSERT_TRUE(table->Locate("", "2     ", {}));
    if (insert) table->Insert(); else table->Edit();
    table->FieldByName(insert ? "Indeks" : "Kwota").SetAsString("5");
    const std::string answer = other.Ask(change);
    ASSERT_TRUE(answer == "0" || answer == "2") << answer;
    EXPECT_NO_THROW(table->Cancel());
    EXPECT_EQ(table->State(), DataSetState::Browse);
    const std::string at = table->FieldByName("Indeks").AsString();
    if (insert) {
      EXPECT_TRUE(at == "1" || at == "3" || at == "9") << at;
    }
    EXPECT_EQ(Kwoty(), std::string(change) == "delete 2" ? "1=100 3=300 " : "1=100 3=300 9=0 ");
    other.Wait();
  }
}

TEST_F(BtTableNetTest, ALockNotHadInTimeRaisesAtOnce) {
  Station& other = LockedByAnotherStation();
  try {
    AddPerson(*table, "4", "NOWY", "A4");
    ADD_FAILURE();
  } catch (const EBTreeError& e) {
    EXPECT_EQ(e.ErrorCode(), 10330);
  }
  // Reads wait for the other station's lock too.
  ASSERT_EQ(other.Ask("unlock"), "0");
  table->Cancel();
  AddPerson(*table, "4", "NOWY", "A4");
  EXPECT_EQ(RecordsInUse(table->Fileblock), 4);
}

// A search that cannot read for the other station's lock says so; it never
// answers that the record is absent.
TEST_F(BtTableNetTest, ASearchBlockedByALockRaisesInsteadOfFindingNothing) {
  Station& other = LockedByAnotherStation();
  const std::function<bool()> searches[] = {
      [&] { return table->Locate("", "2     ", {}); },
      [&] { return table->KeyExists("2     "); },
      [&] { return table->Lookup("", std::string("2     "), "Nazwa").has_value(); },
  };
  for (const auto& search : searches) {
    try {
      search();
      ADD_FAILURE() << "the search answered";
    } catch (const EBTreeError& e) {
      EXPECT_EQ(ErrorClassOf(e.ErrorCode()), kLockedClass) << e.ErrorCode();
    }
  }
  ASSERT_EQ(other.Ask("unlock"), "0");
  for (const auto& search : searches) EXPECT_TRUE(search());
  EXPECT_FALSE(table->Locate("", "7     ", {}));
  EXPECT_FALSE(table->KeyExists("7     "));
}

}  // namespace
}  // namespace didur::testing
