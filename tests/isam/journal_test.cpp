// The save-mode journal: a change that fails at any of its writes is undone
// and reported with its save-mode code, and a change killed at any of its
// writes is undone by the next attach.
#include "isam/journal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <functional>
#include <sstream>
#include <string>

#include "tests/isam/engine_fixture.h"
#include "tests/isam/fault_env.h"
#include "tests/isam/format_checker.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

std::string Key(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "k%03d", i);
  return buf;
}

// The fileblock's content with the bytes of free records after their link
// left out: an undone add leaves the new record's text in the record it
// gives back, and record contents are not journaled.
std::string Content() {
  std::istringstream in(SignificantContent("T"));
  std::string out, line;
  while (std::getline(in, line)) {
    const std::size_t blank = line.find(' ');
    if (line.size() > 1 && line[0] == 'r' && std::isdigit(static_cast<unsigned char>(line[1])) &&
        line.compare(blank + 1, 8, "00000000") != 0) {
      line.resize(blank + 9);
    }
    out += line + "\n";
  }
  return out;
}

// Records 1..n, so that every key refers to a record.
void AddRecords(FileblockHandle h, int n) {
  for (int i = 1; i <= n; ++i) {
    Rec r(Key(i));
    std::int32_t recno = 0;
    AddDataRecord(h, recno, r.bytes);
  }
}

struct Change {
  const char* name;
  std::function<void(FileblockHandle)> arrange;  // done and written before the change
  std::function<void(FileblockHandle)> act;
  int undo_code;
};

const Change kChanges[] = {
    {"an insert that splits the full root",
     [](FileblockHandle h) {
       AddRecords(h, 63);
       for (int i = 1; i <= 62; ++i) InsertKey(h, 1, i, Key(i));
     },
     [](FileblockHandle h) { InsertKey(h, 1, 63, Key(63)); }, 10003},
    {"a removal that merges two leaves and frees the root",
     [](FileblockHandle h) {
       AddRecords(h, 63);
       for (int i = 1; i <= 63; ++i) InsertKey(h, 1, i, Key(i));
     },
     [](FileblockHandle h) { RemoveKey(h, 1, 1, Key(1)); }, 10004},
    {"an insert that takes a freed page",
     [](FileblockHandle h) {
       AddRecords(h, 200);
       for (int i = 1; i <= 63; ++i) InsertKey(h, 1, i, Key(i));
       RemoveKey(h, 1, 1, Key(1));
       for (int i = 100; i < 132; ++i) InsertKey(h, 1, i, Key(i));
     },
     [](FileblockHandle h) { InsertKey(h, 1, 200, Key(200)); }, 10003},
    {"an add that takes a freed record",
     [](FileblockHandle h) {
       for (const char* t : {"one", "two", "three"}) {
         Rec r(t);
         std::int32_t recno = 0;
         AddDataRecord(h, recno, r.bytes);
       }
       FreeDataRecord(h, 2);
     },
     [](FileblockHandle h) {
       Rec r("four");
       std::int32_t recno = 0;
       AddDataRecord(h, recno, r.bytes);
     },
     10001},
    {"a free of a record",
     [](FileblockHandle h) {
       for (const char* t : {"one", "two", "three"}) {
         Rec r(t);
         std::int32_t recno = 0;
         AddDataRecord(h, recno, r.bytes);
       }
     },
     [](FileblockHandle h) { FreeDataRecord(h, 2); }, 10002},
};

class JournalTest : public EngineTest {
 protected:
  FileblockHandle AttachSaved() {
    FileblockHandle h;
    AttachFileblock(h, "T", false, false, true, false);
    EXPECT_EQ(LastCode(), 0);
    return h;
  }
  // The fileblock of the change before it is made; its content is returned.
  std::string Arrange(const Change& c) {
    Isam.reset();
    Init();
    Create();
    FileblockHandle h = Attach();  // not in save mode: no flush after every change
    c.arrange(h);
    EXPECT_EQ(LastCode(), 0);
    DetachFileblock(h);
    return Content();
  }
  // The fileblock's three files as they stand, to be put back before each
  // killed run.
  struct Saved {
    std::string dat, ix, dia;
  };
  static Saved Save() { return {ReadFileBytes("T.DAT"), ReadFileBytes("T.IX"), ReadFileBytes("T.DIA")}; }
  static void Restore(const Saved& saved) {
    WriteFileBytes("T.DAT", saved.dat);
    WriteFileBytes("T.IX", saved.ix);
    WriteFileBytes("T.DIA", saved.dia);
    Isam.reset();
  }
};

TEST_F(JournalTest, AChangeThatFailsAtAnyWriteIsUndone) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.name);
    int undone = 0;
    for (long at = 1;; ++at) {
      ASSERT_LT(at, 200) << "the change never succeeded";
      SCOPED_TRACE("failing write " + std::to_string(at));
      const std::string before = Arrange(c);
      FileblockHandle h = AttachSaved();
      StopAtChange env(at, StopAtChange::Stop::Fail);
      SetOsEnv(&env);
      c.act(h);
      SetOsEnv(nullptr);
      const int code = LastCode();
      if (code == 0) break;
      ++undone;
      EXPECT_EQ(code, c.undo_code);
      EXPECT_EQ(Content(), before);
      FormatCheck check = CheckFileblockFiles("T");
      ASSERT_TRUE(check.ok()) << check.faults.front();
      // The fileblock goes on working: the same change now succeeds.
      c.act(h);
      ASSERT_EQ(LastCode(), 0);
      DetachFileblock(h);
      check = CheckFileblockFiles("T");
      ASSERT_TRUE(check.ok()) << check.faults.front();
    }
    EXPECT_GT(undone, 2);
  }
}

TEST_F(JournalTest, AChangeKilledAtAnyWriteIsUndoneByTheNextAttach) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.name);
    const std::string before = Arrange(c);
    const Saved saved = Save();
    {
      FileblockHandle h = AttachSaved();
      c.act(h);
      ASSERT_EQ(LastCode(), 0);
      DetachFileblock(h);
    }
    const std::string after = Content();
    const int killed = KillAtEveryChange(
        200,
        [&] { Restore(saved); },
        [&] {
          InitEngine(0, 30);
          FileblockHandle h;
          AttachFileblock(h, "T", false, false, true, false);
          c.act(h);
          return Engine.EngineOk;
        },
        [&](long) {
          // The next attach, in save mode or not, replays what the journal holds.
          Init();
          FileblockHandle h = Attach("T");
          DetachFileblock(h);
          ASSERT_EQ(LastCode(), 0);
          const std::string now = Content();
          EXPECT_TRUE(now == before || now == after);
          const FormatCheck check = CheckFileblockFiles("T");
          ASSERT_TRUE(check.ok()) << check.faults.front();
        });
    EXPECT_GT(killed, 2);
  }
}

// An add killed at any of its writes, in save mode: once its record is
// written and before its header counts it, the record stands after the
// count with no key leading to it, as the journal leaves it. The next open
// counts the file sound, nothing is marked, and the next add takes that
// slot again.
TEST_F(JournalTest, AnAddKilledAfterItsRecordLeavesItsSlotToBeTakenAgain) {
  Isam.reset();
  Init();
  Create();
  {
    FileblockHandle h = Attach();
    AddRecords(h, 3);
    for (int i = 1; i <= 3; ++i) InsertKey(h, 1, i, Key(i));
    ASSERT_EQ(LastCode(), 0);
    DetachFileblock(h);
  }
  const Saved saved = Save();
  int taken_again = 0;
  const int killed = KillAtEveryChange(
      200,
      [&] { Restore(saved); },
      [&] {
        InitEngine(0, 30);
        FileblockHandle h;
        AttachFileblock(h, "T", false, false, true, false);
        Rec r(Key(4));
        std::int32_t recno = 0;
        AddDataRecord(h, recno, r.bytes);
        if (Engine.EngineOk) InsertKey(h, 1, recno, Key(4));
        return Engine.EngineOk;
      },
      [&](long) {
        Init();
        FileblockHandle h;
        AttachFileblockCounted(h, "T", false, false, true, false);
        ASSERT_EQ(LastCode(), 0);
        EXPECT_EQ(ReadFileBytes("T.DAT")[20], 0) << "not marked";
        const std::int32_t count = FileRecordCount(h) - 1;
        const bool leftover = ReadFileBytes("T.DAT").size() > std::size_t(count + 1) * kRecLen;
        Rec r(Key(5));
        std::int32_t recno = 0;
        AddDataRecord(h, recno, r.bytes);
        ASSERT_EQ(LastCode(), 0);
        EXPECT_EQ(recno, count + 1);
        if (leftover) ++taken_again;
        InsertKey(h, 1, recno, Key(5));
        ASSERT_EQ(LastCode(), 0);
        DetachFileblock(h);
        EXPECT_EQ(ReadFileBytes("T.DAT")[20], 0);
        const FormatCheck check = CheckFileblockFiles("T");
        ASSERT_TRUE(check.ok()) << check.faults.front();
      });
  EXPECT_GT(killed, 2);
  EXPECT_GT(taken_again, 0);
}

}  // namespace
}  // namespace didur::testing
