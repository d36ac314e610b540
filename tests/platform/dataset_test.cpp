/*
 * Drives a TDataSet over a small test table and checks the order of its events and states, the
 * rows a linked window shows, how a detail follows its master, and the errors raised. Results are
 * compared as text: Hook turns events into a list of names, RowsLink turns its window into a
 * string such as "A [B] C", and StoredKeys lists what the table holds. Records come in key order,
 * not in order of insertion. Adding rows moves the cursor, so a test first goes to a known record
 * before it checks a move.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/data_source.h"
#include "platform/dataset.h"
#include "tests/platform/mem_table.h"

namespace didur::testing {
namespace {

// Indeks is the key: it orders the records, and StoredKeys lists its values. The first value given
// to AddRow goes into it.
std::vector<MemTable::Column> PeopleColumns() {
  return {{"Indeks", FieldType::String, 6},
          {"Nazwa", FieldType::String, 20},
          {"Kwota", FieldType::Float},
          {"Ile", FieldType::Smallint}};
}

const char* StateName(DataSetState s) {
  switch (s) {
    case DataSetState::Inactive: return "Inactive";
    case DataSetState::Browse: return "Browse";
    case DataSetState::Edit: return "Edit";
    case DataSetState::Insert: return "Insert";
    case DataSetState::CalcFields: return "CalcFields";
    case DataSetState::Filter: return "Filter";
  }
  return "?";
}

// Every Before/After event and every state change, in order.
void Hook(TDataSet& t, TDataSource& source, std::vector<std::string>& log) {
  // The handlers keep a reference to log, so the tests that call Hook declare log before the table
  // and the source: it is then destroyed after them. The name is kept as a bare pointer, which is
  // enough for string literals.
  auto on = [&log](const char* name) { return [&log, name](TDataSet&) { log.push_back(name); }; };
  t.BeforeOpen = on("BeforeOpen");
  t.AfterOpen = on("AfterOpen");
  t.BeforeClose = on("BeforeClose");
  t.AfterClose = on("AfterClose");
  t.BeforeInsert = on("BeforeInsert");
  t.AfterInsert = on("AfterInsert");
  t.BeforeEdit = on("BeforeEdit");
  t.AfterEdit = on("AfterEdit");
  t.BeforePost = on("BeforePost");
  t.AfterPost = on("AfterPost");
  t.BeforeCancel = on("BeforeCancel");
  t.AfterCancel = on("AfterCancel");
  t.BeforeDelete = on("BeforeDelete");
  t.AfterDelete = on("AfterDelete");
  t.BeforeScroll = on("BeforeScroll");
  t.AfterScroll = on("AfterScroll");
  t.OnNewRecord = on("OnNewRecord");
  // State changes are heard through the source, not the dataset, so they reach the log only while
  // the source is connected to t.
  source.OnStateChange = [&log](TDataSource& s) { log.push_back(std::string("state:") + StateName(s.State())); };
}

std::string Key(const TDataSet& t) { return t.FieldByName("Indeks").AsString(); }

// A link that sees a window of rows, as a grid does.
class RowsLink : public TDataLink {
 public:
  std::vector<int> scrolled;
  int changed = 0;
  // The keys of the rows in this link's window, the active one in brackets.
  std::string Rows() {
    std::string out;
    // Reading a field gives the value of the link's active row, so the loop makes each row active
    // in turn. The row that was active must be put back at the end, or later field reads would
    // come from the last row of the window.
    const int keep = ActiveRecord();
    for (int i = 0; i < RecordCount(); ++i) {
      SetActiveRecord(i);
      const std::string k = Key(*DataSet());
      out += (i == keep ? "[" + k + "]" : k) + " ";
    }
    SetActiveRecord(keep);
    // Drops the space after the last key; a window without rows gives an empty string.
    if (!out.empty()) out.pop_back();
    return out;
  }

 protected:
  void DataSetChanged() override { ++changed; }
  void DataSetScrolled(int distance) override { scrolled.push_back(distance); }
};

void Fill(MemTable& t, const std::vector<std::string>& keys) {
  for (const auto& k : keys) t.AddRow({k, "Name " + k, "100", "1"});
}

// A table of records seen through a grid's window of rows.
class DataSetWindow : public ::testing::Test {
 protected:
  // The rows are added before the grid is linked, so filling the table does not count in the
  // grid's scrolled and changed. The cursor is left where the filling put it, and tests move it
  // themselves.
  void Open(const std::vector<std::string>& keys, int rows) {
    t.Open();
    Fill(t, keys);
    grid.SetBufferCount(rows);
    grid.SetDataSource(&source);
  }

  // The order matters: source is built on t and grid is linked to source, so destruction runs from
  // the grid back to the table.
  MemTable t{PeopleColumns()};
  TDataSource source{&t};
  RowsLink grid;
};

TEST(DataSet, EventsAndStatesInOrder) {
  std::vector<std::string> log;
  MemTable t(PeopleColumns());
  TDataSource source(&t);
  Hook(t, source, log);

  t.Open();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen", "state:Browse", "AfterOpen"}));  // empty: no scroll
  log.clear();

  // The insert leaves the current position, so the scroll events enclose it. OnNewRecord comes
  // after the change to Insert, when fields can already be written. Post brings a state change but
  // no further scroll.
  t.Insert();
  EXPECT_EQ(t.State(), DataSetState::Insert);
  t.FieldByName("Indeks").SetAsString("A1");
  t.FieldByName("Kwota").SetAsFloat(12.5);
  t.Post();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert", "BeforeScroll", "state:Insert", "OnNewRecord",
                                           "AfterInsert", "AfterScroll", "BeforePost", "state:Browse",
                                           "AfterPost"}));
  log.clear();

  t.Edit();
  t.FieldByName("Kwota").SetAsFloat(99);
  EXPECT_TRUE(t.Modified());
  t.Cancel();
  EXPECT_DOUBLE_EQ(t.FieldByName("Kwota").AsFloat(), 12.5);  // the stored value again
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeEdit", "state:Edit", "AfterEdit", "BeforeCancel", "state:Browse",
                                           "AfterCancel"}));
  log.clear();

  // Deleting in Browse changes no state, so no state line appears. The scroll events come even
  // though this was the only record and nothing is left to stand on.
  t.Delete();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
  EXPECT_TRUE(t.IsEmpty());
  log.clear();

  t.Close();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeClose", "state:Inactive", "AfterClose"}));
  EXPECT_FALSE(t.Active());
}

TEST(DataSet, OpeningAStoredTableScrollsToItsFirstRecord) {
  std::vector<std::string> log;
  MemTable t(PeopleColumns());
  t.Open();
  Fill(t, {"B", "A"});
  t.Close();
  TDataSource source(&t);
  // Hooked after the first opening and the filling, so the log holds the second opening alone.
  // There is an AfterScroll without a BeforeScroll, as no record was left behind.
  Hook(t, source, log);
  t.Open();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen", "state:Browse", "AfterOpen", "AfterScroll"}));
  EXPECT_EQ(Key(t), "A");
  EXPECT_TRUE(t.Bof());
  EXPECT_FALSE(t.Eof());
}

TEST_F(DataSetWindow, NavigationThroughAWindowOfThreeRecords) {
  Open({"A", "B", "C", "D", "E", "F", "G"}, 3);

  // The window moves only when the cursor would leave it: two steps take the bracket from A to C
  // over the same rows, and the third drops A and brings in D.
  t.First();
  EXPECT_EQ(grid.Rows(), "[A] B C");
  t.Next();
  t.Next();
  EXPECT_EQ(grid.Rows(), "A B [C]");
  grid.scrolled.clear();
  t.Next();
  EXPECT_EQ(grid.Rows(), "B C [D]");
  EXPECT_EQ(grid.scrolled, std::vector<int>{1});  // the grid moves its rows by one

  // MoveBy returns the steps really made. From D, ten forward give 3 and set Eof; one more from G
  // gives 0.
  EXPECT_EQ(t.MoveBy(10), 3);  // only E, F, G remain
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(Key(t), "G");
  EXPECT_EQ(t.MoveBy(1), 0);

  // Four back from G is C, above the window E F G, so C becomes its top row. The move was made in
  // full, so Bof stays false; of the three Prior calls below, the last has nowhere to go from A.
  EXPECT_EQ(t.MoveBy(-4), -4);
  EXPECT_EQ(grid.Rows(), "[C] D E");
  EXPECT_FALSE(t.Bof());
  t.Prior();
  t.Prior();
  t.Prior();
  EXPECT_EQ(Key(t), "A");
  EXPECT_TRUE(t.Bof());
  EXPECT_EQ(grid.Rows(), "[A] B C");

  t.Last();
  EXPECT_EQ(grid.Rows(), "E F [G]");
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecordCount(), 7);
  EXPECT_EQ(t.RecNo(), 7);
}

TEST(DataSet, ReadsOnlyTheRowsOfItsWindow) {
  MemTable t(PeopleColumns());
  t.Open();
  for (int i = 0; i < 100; ++i) t.AddRow({std::to_string(1000 + i), "", "0", "0"});
  t.Close();
  TDataSource source(&t);
  RowsLink grid;
  grid.SetBufferCount(5);
  grid.SetDataSource(&source);
  // The counter is cleared while the table is closed, so it counts the reads of Open and of the
  // moves. With 100 records against 5 rows, reading more than the window needs would show at once.
  t.reads = 0;
  t.Open();
  EXPECT_EQ(t.reads, 5);
  t.MoveBy(4);
  EXPECT_EQ(t.reads, 5);  // still inside the window
  // 1004 was the window's last row, so the step to 1005 reads one record and the other four rows
  // are kept.
  t.Next();
  EXPECT_EQ(t.reads, 6);
  EXPECT_EQ(grid.Rows(), "1001 1002 1003 1004 [1005]");
}

TEST_F(DataSetWindow, GrowingAndShrinkingTheWindowKeepsTheActiveRecord) {
  Open({"A", "B", "C", "D", "E", "F"}, 2);
  t.Last();
  EXPECT_EQ(grid.Rows(), "E [F]");
  grid.SetBufferCount(4);  // the window fills backwards from F
  EXPECT_EQ(grid.Rows(), "C D E [F]");
  // C is already the top row of the window, so nothing scrolls. Shrinking to two rows then drops E
  // and F from the bottom, because the active record must stay.
  t.MoveBy(-3);
  EXPECT_EQ(grid.Rows(), "[C] D E F");
  grid.SetBufferCount(2);
  EXPECT_EQ(grid.Rows(), "[C] D");
  EXPECT_EQ(Key(t), "C");
}

TEST_F(DataSetWindow, InsertInAFullWindowAndCancelComeBackToTheSameRecord) {
  Open({"A", "B", "C", "D", "E"}, 3);
  t.First();
  t.Next();
  EXPECT_EQ(grid.Rows(), "A [B] C");
  t.Insert();
  EXPECT_EQ(grid.Rows(), "A [] B");  // the new row takes B's place, C leaves the window
  EXPECT_TRUE(t.FieldByName("Indeks").IsNull());
  t.Cancel();
  EXPECT_EQ(grid.Rows(), "A [B] C");

  // The empty row stands before B, but the key BB sorts after it. Post therefore looks up the
  // record's own place, and the window shows it between B and C.
  t.Insert();
  t.FieldByName("Indeks").SetAsString("BB");
  t.Post();
  EXPECT_EQ(Key(t), "BB");
  EXPECT_EQ(grid.Rows(), "B [BB] C");
  EXPECT_EQ(t.StoredKeys(), "A,B,BB,C,D,E");
}

TEST_F(DataSetWindow, AppendShowsThePreviousRecordsAboveTheNewOne) {
  Open({"A", "B", "C", "D"}, 3);
  t.First();
  // Append goes to the end of the table wherever the cursor was: from A, the window jumps to the
  // last two records and the new row below them.
  t.Append();
  EXPECT_EQ(grid.Rows(), "C D []");
  t.FieldByName("Indeks").SetAsString("E");
  t.Post();
  EXPECT_EQ(grid.Rows(), "C D [E]");
}

TEST(DataSet, ChangesAndTheirErrors) {
  MemTable t(PeopleColumns());
  t.Open();
  EXPECT_THROW(t.Delete(), EDatabaseError);
  // Repeats the call to read its message; the line above has already proved that it throws.
  try {
    t.Delete();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot perform this operation on an empty dataset");
  }
  t.Edit();  // editing an empty dataset inserts
  EXPECT_EQ(t.State(), DataSetState::Insert);
  t.Cancel();
  EXPECT_TRUE(t.IsEmpty());

  Fill(t, {"A", "B", "C"});
  // Outside Edit and Insert both a field write and a Post are refused with the same message.
  // FAIL() leaves the test if the call returns normally.
  try {
    t.FieldByName("Nazwa").SetAsString("x");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
  }
  try {
    t.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
  }

  // Deleting the last record leaves the one before it current.
  t.Last();
  t.Delete();
  EXPECT_EQ(Key(t), "B");
  EXPECT_EQ(t.StoredKeys(), "A,B");
  // Delete during an insert only drops the insert.
  t.Insert();
  // The stored count stays at 2: the record that was current before the insert is not deleted.
  t.Delete();
  EXPECT_EQ(t.State(), DataSetState::Browse);
  EXPECT_EQ(t.StoredRows(), 2);

  t.Close();
  try {
    t.First();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset");
  }
}

// A table whose reads fail once armed, as a file another station holds
// past the lock's tries.
class ReadsFailing : public MemTable {
 public:
  using MemTable::MemTable;
  bool failing = false;

 protected:
  GetResult GetRecord(std::uint8_t* buffer, GetMode mode, bool do_check) override {
    // Throws before the base class is called, so a failing read touches neither buffer nor
    // position. Writes do not pass through here and still succeed.
    if (failing) throw EDatabaseError("locked");
    return MemTable::GetRecord(buffer, mode, do_check);
  }
};

// A change stored is done, whatever the re-read after it meets: reported
// failed, the post would be made again, the delete made again on the record
// after the deleted one.
TEST(DataSet, AChangeStoredIsNotReportedFailedByTheReReadAfterIt) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*change)(ReadsFailing&);
    const char* stored;
    const char* last;
  };
  const Case cases[] = {
      {"post",
       [](ReadsFailing& t) {
         t.Last();
         t.Append();
         t.FieldByName("Indeks").SetAsString("C");
         // Armed just before the change, so that the moves and the field write leading up to it
         // work and only what Post reads can fail.
         t.failing = true;
         t.Post();
       },
       "A,B,C", "C"},
      {"delete",
       [](ReadsFailing& t) {
         t.First();
         t.failing = true;
         t.Delete();
       },
       "B", "B"},
  };
  for (const Case& c : cases) {
    ReadsFailing t(PeopleColumns());
    t.Open();
    Fill(t, {"A", "B"});
    EXPECT_NO_THROW(c.change(t)) << c.name;
    EXPECT_EQ(t.State(), DataSetState::Browse) << c.name;
    EXPECT_EQ(t.StoredKeys(), c.stored) << c.name;
    // With reads working again, Last() shows that the dataset recovers: its cursor is usable and
    // finds the records as they are now stored.
    t.failing = false;
    t.Last();
    EXPECT_EQ(Key(t), c.last) << c.name;
  }
}

TEST(DataSet, ScrollingPostsAModifiedEditAndCancelsAnUnmodifiedOne) {
  std::vector<std::string> log;
  MemTable t(PeopleColumns());
  TDataSource source(&t);
  t.Open();
  Fill(t, {"A", "B"});
  t.First();
  // Hooked only now, so that opening and filling stay out of the log. In both cases the edit is
  // finished, and its state is Browse again, before BeforeScroll is raised.
  Hook(t, source, log);

  t.Edit();
  t.Next();  // nothing changed: cancelled
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeEdit", "state:Edit", "AfterEdit", "BeforeCancel", "state:Browse",
                                           "AfterCancel", "BeforeScroll", "AfterScroll"}));
  log.clear();
  t.Edit();
  t.FieldByName("Nazwa").SetAsString("Changed");
  t.Prior();  // posted, then moved
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeEdit", "state:Edit", "AfterEdit", "BeforePost", "state:Browse",
                                           "AfterPost", "BeforeScroll", "AfterScroll"}));
  // Prior went from B to A, so this returns to B to show that its new name was stored and not just
  // held in the edit.
  t.Next();
  EXPECT_EQ(t.FieldByName("Nazwa").AsString(), "Changed");

  // A key change moves the record to its new place and the cursor with it.
  t.Edit();
  t.FieldByName("Indeks").SetAsString("0");
  // B becomes "0", which sorts before A. Without following the key the cursor would end up on
  // another record.
  t.Post();
  EXPECT_EQ(Key(t), "0");
  EXPECT_EQ(t.StoredKeys(), "0,A");
}

TEST(DataSet, BookmarksReturnToTheirRecord) {
  MemTable t(PeopleColumns());
  t.Open();
  EXPECT_TRUE(t.GetBookmark().empty());  // nothing to mark in an empty dataset
  Fill(t, {"A", "B", "C", "D", "E", "F", "G"});
  TDataSource source(&t);
  RowsLink grid;
  grid.SetBufferCount(5);
  grid.SetDataSource(&source);

  t.First();
  t.MoveBy(3);
  const TBookmark d = t.GetBookmark();
  t.First();
  const TBookmark a = t.GetBookmark();
  t.Last();
  // Goes back from G, outside the rows around D. With five rows, two are shown on either side of
  // the record.
  t.GotoBookmark(d);
  EXPECT_EQ(Key(t), "D");
  EXPECT_EQ(grid.Rows(), "B C [D] E F");  // centred
  EXPECT_TRUE(t.BookmarkValid(d));
  // Bookmarks order by record, not by key: A was stored before D.
  EXPECT_EQ(t.CompareBookmarks(a, d), -1);
  EXPECT_EQ(t.CompareBookmarks(d, a), 1);
  EXPECT_EQ(t.CompareBookmarks(d, d), 0);

  t.GotoBookmark(TBookmark{});  // an empty bookmark goes nowhere
  EXPECT_EQ(Key(t), "D");

  t.Delete();
  // A bookmark of a deleted record is not moved to a neighbour: it tests as invalid, and going to
  // it throws, unlike the empty bookmark above.
  EXPECT_FALSE(t.BookmarkValid(d));
  EXPECT_THROW(t.GotoBookmark(d), EDatabaseError);
}

TEST_F(DataSetWindow, LocateCentresTheFoundRecordAndAMissLeavesTheCursor) {
  Open({"A", "B", "C", "D", "E", "F", "G"}, 3);
  t.First();
  EXPECT_TRUE(t.Locate("Indeks", "E", {}));
  EXPECT_EQ(grid.Rows(), "D [E] F");
  // A failed search leaves the window as it was too, not just the active record.
  EXPECT_FALSE(t.Locate("Indeks", "X", {}));
  EXPECT_EQ(grid.Rows(), "D [E] F");
}

class MasterDetail : public ::testing::Test {
 protected:
  MasterDetail() {
    master.Open();
    Fill(master, {"A", "B", "C"});
    detail.Open();
    for (const char* k : {"A01", "A02", "B01", "C01", "C02", "C03"}) detail.AddRow({k, "", "1", "1"});
    // The detail is filled while it has no master, so no range limits it, then closed to be
    // linked. The master is put on A before the detail opens again, so it opens on A's rows.
    detail.Close();
    master.First();
    detail.SetMasterSource(&master_source);
    // Names the master's field; on the detail's side its key Klucz is compared by its beginning,
    // so "A" selects A01 and A02.
    detail.SetMasterFields("Indeks");
    detail.Open();
    // Ten rows are more than the six details, so Rows() shows the whole range and not a part of
    // it.
    grid.SetBufferCount(10);
    grid.SetDataSource(&detail_source);
  }

  MemTable master{PeopleColumns()};
  TDataSource master_source{&master};
  MemTable detail{{{"Klucz", FieldType::String, 8}, {"Opis", FieldType::String, 10}, {"Kwota", FieldType::Float},
                   {"Ile", FieldType::Smallint}}};
  TDataSource detail_source{&detail};
  RowsLink grid;

  std::string Rows() {
    std::string out;
    // As in RowsLink, the active row is put back after the walk; here the rows come without
    // brackets.
    const int keep = grid.ActiveRecord();
    for (int i = 0; i < grid.RecordCount(); ++i) {
      grid.SetActiveRecord(i);
      out += (out.empty() ? "" : " ") + detail.FieldByName("Klucz").AsString();
    }
    grid.SetActiveRecord(keep);
    return out;
  }
};

TEST_F(MasterDetail, DetailFollowsTheMastersMoves) {
  EXPECT_EQ(Rows(), "A01 A02");
  master.Next();
  EXPECT_EQ(Rows(), "B01");
  master.Last();
  EXPECT_EQ(Rows(), "C01 C02 C03");
  // Counts the records in the range, not the six in the table.
  EXPECT_EQ(detail.RecordCount(), 3);
  master.First();
  EXPECT_EQ(Rows(), "A01 A02");
}

TEST_F(MasterDetail, AMasterWithoutDetailsShowsAnEmptyDetail) {
  master.AddRow({"D", "", "1", "1"});  // posted: the master stands on D
  EXPECT_EQ(Rows(), "");
  EXPECT_TRUE(detail.IsEmpty());
  // An empty range is at both ends at once. A row whose key fits the range, such as D01, appears
  // in it as soon as it is added.
  EXPECT_TRUE(detail.Bof());
  EXPECT_TRUE(detail.Eof());
  detail.AddRow({"D01", "", "1", "1"});
  EXPECT_EQ(Rows(), "D01");
  master.First();
  EXPECT_EQ(Rows(), "A01 A02");
}

TEST_F(MasterDetail, DetailFollowsAnEditOfTheLinkField) {
  master.Edit();
  // The detail follows the value in the edit before it is posted. Cancel brings the old value
  // back, and with it A's rows; a change of a field outside the link leaves the rows alone.
  master.FieldByName("Indeks").SetAsString("C");
  EXPECT_EQ(Rows(), "C01 C02 C03");
  master.FieldByName("Nazwa").SetAsString("other field");
  EXPECT_EQ(Rows(), "C01 C02 C03");
  master.Cancel();
  EXPECT_EQ(Rows(), "A01 A02");
}

TEST_F(MasterDetail, ClosingTheMasterLiftsTheRange) {
  // Without an open master there is no value to limit by, so all six rows show. Reopening puts the
  // master on A and the range comes back.
  master.Close();
  EXPECT_EQ(Rows(), "A01 A02 B01 C01 C02 C03");
  master.Open();
  EXPECT_EQ(Rows(), "A01 A02");
}

// A walk that the links need not follow (a grid reading rows): the detail
// stays while the master steps, and hears of it once when the walk ends on
// another record, not at all when it comes back.
TEST_F(MasterDetail, StepsWithControlsDisabledAreToldOnceWhenTheyEndElsewhere) {
  int told = 0;
  master_source.OnDataChange = [&](TDataSource&, TField*) { ++told; };
  struct Case {
    const char* what;
    std::function<void()> walk;
    int told;
    const char* rows;
  };
  const Case cases[] = {
      {"there and back", [&] { master.Next(); master.Next(); master.First(); }, 0, "A01 A02"},
      {"nested, ending on B", [&] {
         // Inside the outer block this goes from A to C, then back to B within an inner one. Only
         // the outer EnableControls compares the end with the start, so B is told once.
         master.Last();
         master.DisableControls();
         master.Prior();
         master.EnableControls();
         EXPECT_EQ(told, 0) << "the inner end tells nothing";
       }, 1, "B01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The move back to A may itself be told, so the count is cleared after it and before the
    // controls are disabled.
    master.First();
    told = 0;
    master.DisableControls();
    c.walk();
    EXPECT_EQ(Rows(), "A01 A02");
    master.EnableControls();
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(Rows(), c.rows);
  }
}

TEST_F(MasterDetail, APendingDetailEditIsPostedBeforeTheMasterMoves) {
  detail.Edit();
  detail.FieldByName("Opis").SetAsString("kept");
  master.Next();
  EXPECT_EQ(detail.State(), DataSetState::Browse);
  // Back to A, whose rows include the edited one: the value proves that the edit was posted, not
  // cancelled.
  master.Prior();
  EXPECT_EQ(detail.FieldByName("Opis").AsString(), "kept");
}

TEST(DataSet, FilterSkipsRejectedRecordsBothWays) {
  MemTable t(PeopleColumns());
  t.Open();
  t.AddRow({"A", "", "50", "1"});
  t.AddRow({"B", "", "150", "1"});
  t.AddRow({"C", "", "10", "1"});
  t.AddRow({"D", "", "300", "1"});
  t.AddRow({"E", "", "5", "1"});
  t.Close();
  std::vector<DataSetState> seen;
  // While the handler runs, the dataset is in the Filter state and its fields read the record
  // being judged, not the current one. With a limit of 100, B (150) and D (300) pass.
  t.SetOnFilterRecord([&seen](TDataSet& ds, bool& accept) {
    seen.push_back(ds.State());
    accept = ds.FieldByName("Kwota").AsFloat() > 100;
  });
  t.SetFiltered(true);
  t.Open();
  EXPECT_EQ(Key(t), "B");
  t.Next();
  EXPECT_EQ(Key(t), "D");
  // Only E is left after D and it is rejected, so the move sets Eof and the cursor stays on D.
  // Going back, C is skipped between D and B, and A before B.
  t.Next();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(Key(t), "D");
  t.Prior();
  EXPECT_EQ(Key(t), "B");
  t.Prior();
  EXPECT_TRUE(t.Bof());
  t.Last();
  EXPECT_EQ(Key(t), "D");
  // Without this check the loop below would pass even if the filter had not run.
  ASSERT_FALSE(seen.empty());
  for (DataSetState s : seen) EXPECT_EQ(s, DataSetState::Filter);
  EXPECT_EQ(t.State(), DataSetState::Browse);
}

TEST(DataSet, CalculatedFieldsAreComputedPerRecord) {
  MemTable t(PeopleColumns());
  t.AddPersistentField(FieldType::String, "Indeks", 6);
  t.AddPersistentField(FieldType::String, "Nazwa", 20);
  // The references are used after Open, which must bind these same field objects to the table's
  // columns and not replace them.
  TField& kwota = t.AddPersistentField(FieldType::Float, "Kwota");
  t.AddPersistentField(FieldType::Smallint, "Ile");
  TField& brutto = t.AddPersistentField(FieldType::Float, "Brutto", 0, FieldKind::Calculated);
  TField& opis = t.AddPersistentField(FieldType::String, "Opis", 10, FieldKind::Calculated);
  int calls = 0;
  t.OnCalcFields = [&](TDataSet& ds) {
    ++calls;
    EXPECT_EQ(ds.State(), DataSetState::CalcFields);
    brutto.SetAsFloat(kwota.AsFloat() * 1.23);
    // Only some records get a description; the others must read as empty.
    if (kwota.AsFloat() > 100) opis.SetAsString("duzo");
  };
  t.Open();
  t.AddRow({"A", "", "200", "1"});
  t.AddRow({"B", "", "50", "1"});
  t.First();
  EXPECT_DOUBLE_EQ(brutto.AsFloat(), 246);
  EXPECT_EQ(opis.AsString(), "duzo");
  // From 200 to 50: brutto goes from 246 to 61.5, and opis must not keep "duzo" from the record
  // before, as the handler leaves it unset.
  t.Next();
  EXPECT_DOUBLE_EQ(brutto.AsFloat(), 61.5);
  EXPECT_TRUE(opis.IsNull());

  // In an edit a change of a data field computes them again.
  t.Edit();
  calls = 0;
  // One write gives one calculation: the handler's own writes to brutto and opis do not start
  // another.
  kwota.SetAsFloat(1000);
  EXPECT_EQ(calls, 1);
  EXPECT_DOUBLE_EQ(brutto.AsFloat(), 1230);
  EXPECT_EQ(opis.AsString(), "duzo");
  t.Cancel();
  EXPECT_TRUE(opis.IsNull());

  EXPECT_THROW(brutto.SetAsFloat(1), EDatabaseError);  // browse: only the calculation writes them
}

TEST(DataSet, FieldsAreFoundWithoutRegardToCase) {
  MemTable t(PeopleColumns());
  t.Open();
  EXPECT_EQ(&t.FieldByName("nazwa"), &t.FieldByName("NAZWA"));
  EXPECT_EQ(t.FindField("Brak"), nullptr);
  try {
    t.FieldByName("Brak");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'Brak' not found");
  }
  // Names are separated by semicolons, and the space after one is ignored. FieldNo counts from 1,
  // so Kwota, the third column, gives 3.
  const auto list = t.GetFieldList("indeks; KWOTA");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->FieldName(), "Kwota");
  EXPECT_EQ(list[1]->FieldNo(), 3);
}

TEST(DataSet, PersistentFieldsMustMatchTheDefinitions) {
  struct Case {
    FieldType type;
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {FieldType::String, "Kwota", "Type mismatch for field 'Kwota', expecting: String actual: Float"},
      {FieldType::Float, "Brak", "Field 'Brak' not found"},
  };
  for (const auto& c : cases) {
    MemTable t(PeopleColumns());
    // Only a string field needs a size. In the message, "expecting" is the type of the persistent
    // field and "actual" the type of the table's column.
    t.AddPersistentField(c.type, c.name, c.type == FieldType::String ? 10 : 0);
    try {
      t.Open();
      FAIL() << c.name;
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_FALSE(t.Active());
  }
  MemTable unknown({{"X", FieldType::Unknown}});
  try {
    unknown.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'X' is of an unknown type");
  }
  // The failed Open leaves no half-made field list behind.
  EXPECT_EQ(unknown.FieldCount(), 0);
}

TEST(DataSet, DataSourceReportsChangesOfFieldsAndRecords) {
  MemTable t(PeopleColumns());
  TDataSource source(&t);
  std::vector<std::string> log;
  // A null field means that the whole record changed: Next and Edit each log "record", and the
  // write to Ile logs its name.
  source.OnDataChange = [&log](TDataSource&, TField* f) { log.push_back(f ? f->FieldName() : "record"); };
  t.Open();
  Fill(t, {"A", "B"});
  t.First();
  log.clear();
  t.Next();
  t.Edit();
  t.FieldByName("Ile").SetAsInteger(7);
  EXPECT_EQ(log, (std::vector<std::string>{"record", "record", "Ile"}));
  // A disabled source reports Inactive although the dataset is still in Edit, and the write of 8
  // adds nothing to the three entries. Once enabled, it shows the dataset's real state again.
  source.SetEnabled(false);
  EXPECT_EQ(source.State(), DataSetState::Inactive);
  t.FieldByName("Ile").SetAsInteger(8);
  EXPECT_EQ(log.size(), 3u);
  source.SetEnabled(true);
  EXPECT_EQ(source.State(), DataSetState::Edit);
}

}  // namespace
}  // namespace didur::testing
