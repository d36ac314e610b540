// Several stations on one folder: the test program and engine_station
// programs in processes of their own, sharing fileblocks through the region
// locks and change bits of the "DIA" file.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/network.h"
#include "tests/isam/engine_fixture.h"
#include "tests/isam/format_checker.h"
#include "tests/isam/station.h"

namespace didur::testing {
namespace {

// The real OS, but the pause between lock tries does not sleep.
class NoWaitEnv : public OsEnv {
 public:
  void SleepMs(int) override {}
};

// How many stations hold a presence byte of the fileblock, seen from an
// open of its own.
int PresenceHeld(const std::string& dia) {
  const int fd = open(dia.c_str(), O_RDWR | O_CLOEXEC);
  int n = 0;
  for (int s = 0; s <= 50; ++s) {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kPresenceTop - s;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK) ++n;
  }
  close(fd);
  return n;
}

class NetworkTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Init(2);
    Create();
  }
  std::unique_ptr<Station> Attached(const std::string& attach = "attach T 0 0 1") {
    auto s = std::make_unique<Station>();
    EXPECT_EQ(s->Ask("init 2 30"), "0");
    EXPECT_EQ(s->Ask(attach), "0");
    return s;
  }
};

TEST_F(NetworkTest, AWriteLockMakesOthersWaitUntilItsHolderIsGone) {
  FileblockHandle h = Attach("T", true);
  LockWholeFileblock(h);
  Add(h, "K1", "D1");
  UnlockWholeFileblock(h);
  ASSERT_EQ(LastCode(), 0);

  auto waiter = Attached();
  auto holder = Attached();
  ASSERT_EQ(holder->Ask("lock"), "0");
  ASSERT_EQ(waiter->Ask("countlocks"), "ok");
  EXPECT_EQ(waiter->Ask("read 1"), "10399 ");
  EXPECT_EQ(waiter->Ask("tries"), "12") << "the short wait";
  EXPECT_EQ(waiter->Ask("lock"), "10330");
  EXPECT_EQ(waiter->Ask("tries"), "48") << "the long wait";
  EXPECT_EQ(waiter->Ask("count"), "10399 0");
  waiter->Ask("tries");

  holder->Kill();
  EXPECT_EQ(waiter->Ask("lock"), "0");
  EXPECT_EQ(waiter->Ask("tries"), "1") << "had at the first try";
  EXPECT_EQ(waiter->Ask("read 1"), "0 K1");
  EXPECT_EQ(waiter->Ask("unlock"), "0");

  // This station reads freely again: readers do not block each other.
  Rec r;
  ReadDataRecord(h, 1, r.bytes, false);
  EXPECT_EQ(LastCode(), 0);
  DetachFileblock(h);
}

TEST_F(NetworkTest, PublishedChangesReachAStationWithThePagesCached) {
  FileblockHandle h = Attach("T", true);
  LockWholeFileblock(h);
  for (int i = 0; i < 300; ++i) {
    char k[16];
    std::snprintf(k, sizeof k, "K%04d", i);
    Add(h, k, "D");
  }
  UnlockWholeFileblock(h);

  auto reader = Attached();
  EXPECT_EQ(reader->Ask("find 1 K0150"), "0 151");
  EXPECT_EQ(reader->Ask("find 2 D"), "0 1");
  EXPECT_EQ(reader->Ask("count"), "0 300");

  // Changes to the pages and headers the reader holds: the leaf of K0150
  // gets a neighbour, the root of index 2 a new first entry.
  LockWholeFileblock(h);
  const std::int32_t added = Add(h, "K0150A", "A");
  RemoveKey(h, 1, 11, "K0010");
  RemoveKey(h, 2, 11, "D");
  FreeDataRecord(h, 11);
  UnlockWholeFileblock(h);
  ASSERT_EQ(LastCode(), 0);

  EXPECT_EQ(reader->Ask("find 1 K0150A"), "0 " + std::to_string(added));
  EXPECT_EQ(reader->Ask("find 1 K0010"), "10200 0");
  EXPECT_EQ(reader->Ask("find 2 A"), "0 " + std::to_string(added));
  EXPECT_EQ(reader->Ask("count"), "0 300");

  // And the other way round: this station sees what the other published.
  EXPECT_EQ(reader->Ask("lock"), "0");
  EXPECT_EQ(reader->Ask("add K0151B"), "0 11") << "the freed record is taken again";
  EXPECT_EQ(reader->Ask("insert 1 K0151B 11"), "0");
  EXPECT_EQ(reader->Ask("unlock"), "0");
  std::int32_t recno = 0;
  FindExactKey(h, 1, recno, "K0151B");
  EXPECT_EQ(LastCode(), 0);
  EXPECT_EQ(recno, 11);
  EXPECT_EQ(RecordsInUse(h), 301);
  reader.reset();
  DetachFileblock(h);
  EXPECT_TRUE(CheckFileblockFiles("T").ok());
}

// A walk whose pages and records are all cached reads neither the index
// nor the data file again while nothing changes, and sees another station's
// change made between two of its steps at the next step: a key and record
// added, a record rewritten with its keys as they were.
TEST_F(NetworkTest, AChangeBetweenTwoStepsOfACachedWalkIsSeenAtTheNextStep) {
  auto key_of = [](int i) {
    char k[16];
    std::snprintf(k, sizeof k, "K%04d", i);
    return std::string(k);
  };
  FileblockHandle h = Attach("T", true);
  LockWholeFileblock(h);
  for (int i = 0; i < 100; ++i) Add(h, key_of(i), "D");
  UnlockWholeFileblock(h);
  auto writer = Attached();

  class CountingReads : public OsEnv {
   public:
    std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset) override {
      if (fd == data || fd == index) ++reads;
      return OsEnv::PRead(fd, buf, n, offset);
    }
    int data = -1, index = -1, reads = 0;
  } counting;
  counting.data = Isam.Find(h)->fb->data.handle;
  counting.index = Isam.Find(h)->fb->index.handle;

  std::string key;
  std::int32_t recno = 0;
  // The record of the next key, or the failing step's code.
  auto step = [&] {
    StepToNextKey(h, 1, recno, key);
    if (LastCode() != 0) return "step " + std::to_string(LastCode());
    Rec r;
    ReadDataRecord(h, recno, r.bytes, false);
    return LastCode() == 0 ? r.Text() : "read " + std::to_string(LastCode());
  };
  ResetKeyPosition(h, 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(step(), key_of(i));

  SetOsEnv(&counting);
  ResetKeyPosition(h, 1);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(step(), key_of(i));
  EXPECT_EQ(counting.reads, 0) << "everything the walk needs is cached";

  ASSERT_EQ(writer->Ask("lock"), "0");
  const std::string added = writer->Ask("add NEW");
  ASSERT_EQ(added.substr(0, 2), "0 ");
  ASSERT_EQ(writer->Ask("insert 1 K0009A " + added.substr(2)), "0");
  ASSERT_EQ(writer->Ask("unlock"), "0");
  EXPECT_EQ(step(), "NEW");
  EXPECT_EQ(key, "K0009A");
  EXPECT_EQ(step(), key_of(10));

  // Only a record's contents: no part of the fileblock names it.
  ASSERT_EQ(writer->Ask("lock"), "0");
  ASSERT_EQ(writer->Ask("write 12 CHANGED"), "0");
  ASSERT_EQ(writer->Ask("unlock"), "0");
  EXPECT_EQ(step(), "CHANGED");
  EXPECT_EQ(key, key_of(11));

  // Taken in again by one more walk, then held as before.
  ResetKeyPosition(h, 1);
  while (step().rfind("step", 0) != 0) {
  }
  counting.reads = 0;
  ResetKeyPosition(h, 1);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(step(), key_of(i));
  EXPECT_EQ(counting.reads, 0) << "cached again once walked";
  SetOsEnv(nullptr);
  writer.reset();
  DetachFileblock(h);
}

// A medium of 2 MB/s: each read takes as long as its bytes, so that a count
// of a file of a few MB lasts seconds, as on a slow file server. The calls
// and bytes read from the fileblock's own files are counted.
class SlowMedium : public OsEnv {
 public:
  std::int64_t calls = 0, bytes = 0;
  std::int64_t spans = 0;  // reads of a kilobyte or more
  std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset) override {
    ++calls;
    if (n >= 1024) ++spans;
    bytes += static_cast<std::int64_t>(n);
    std::this_thread::sleep_for(std::chrono::microseconds(n / 2));
    return OsEnv::PRead(fd, buf, n, offset);
  }
};

// The station's records hold their key of index 1 as their text.
void StationKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr != 1) return;
  const char* text = static_cast<const char*>(rec) + 4;
  key.assign(text, strnlen(text, 59));
}

// A file of the given records of 64 bytes whose key of index 1 (20
// characters) is their text "K0000000", "K0000001"...
void MakeStationFile(const std::string& name, int records) {
  constexpr int kRecordBytes = 64;
  IsamIndDescr iid;
  iid.keys[0] = {20, false};
  NewFileblock(name, kRecordBytes, 1, iid);
  FileblockHandle h;
  AttachFileblock(h, name, false, false, false, true);
  LockWholeFileblock(h);
  for (int i = 0; i < records && LastCode() == 0; ++i) {
    char rec[kRecordBytes] = {};
    std::snprintf(rec + 4, kRecordBytes - 4, "K%07d", i);
    std::int32_t recno = 0;
    AddDataRecord(h, recno, rec);
    if (LastCode() == 0) InsertKey(h, 1, recno, rec + 4);
  }
  ASSERT_EQ(LastCode(), 0);
  UnlockWholeFileblock(h);
  DetachFileblock(h);
}

// A station's first open counts a file of 30,000 records (about 3 MB of
// index and data) over a slow medium while another station saves a change
// every 20 ms, each moving a key and rewriting its record, which leaves
// every count as it was. The count keeps no lock the saves wait for: none
// fails, none waits long, and the count, overtaken by a change at each try,
// leaves nothing marked and the file to be counted at the next first open,
// which, the station idle, counts it.
TEST_F(NetworkTest, ACountKeepsNoStationsSaveWaiting) {
  MakeStationFile("BIG", 30000);
  auto saver = Attached("attach BIG 0 0 1");
  saver->Send("saves 1 4000 20");
  // Its first saves under way.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  SlowMedium slow;
  SetOsEnv(&slow);
  FileblockHandle h;
  AttachFileblockCounted(h, "BIG", false, false, false, true, StationKey);
  SetOsEnv(nullptr);
  EXPECT_EQ(LastCode(), 0);
  EXPECT_GT(slow.spans, 3) << "the count ran";
  std::istringstream saved(saver->Answer());
  int code = -1, saves = 0;
  long longest = -1;
  saved >> code >> saves >> longest;
  EXPECT_EQ(code, 0) << "no save failed";
  EXPECT_GT(saves, 10);
  EXPECT_LE(longest, 500) << "the longest wait for the whole-file lock, ms";
  EXPECT_TRUE(Isam.counted.empty()) << "the files never held still";
  DetachFileblock(h);
  std::ifstream dat("BIG.DAT", std::ios::binary);
  char header[21] = {};
  dat.read(header, sizeof header);
  EXPECT_EQ(header[20], 0) << "nothing marked";

  AttachFileblockCounted(h, "BIG", false, false, false, true, StationKey);
  EXPECT_EQ(LastCode(), 0);
  EXPECT_EQ(Isam.counted.size(), 1u);
  DetachFileblock(h);
  EXPECT_EQ(saver->Ask("detach"), "0");
}

// A record read through a key of a batch, another station having changed
// the file between the batch and the read. A change that keeps keys and
// records together is read as the record stands now (one deleted with its
// keys reads as not in use); a record that no longer gives the key still
// standing in the index, or freed under it, is damage: 10010, the file
// marked.
TEST_F(NetworkTest, ARecordReadThroughAKeyOfABatchGivesThatKey) {
  // Key 1 is the record's text, key 2 "D".
  const auto text_key = [](const void* rec, int key_nr, std::string& key) {
    const char* text = static_cast<const char*>(rec) + 4;
    key = key_nr == 1 ? std::string(text, strnlen(text, 35)) : std::string("D");
  };
  const auto deleted = [](FileblockHandle h) {
    RemoveKey(h, 1, 3, "K3");
    RemoveKey(h, 2, 3, "D");
    FreeDataRecord(h, 3);
  };
  struct Case {
    const char* what;
    std::function<void(FileblockHandle)> change;
    int code;
    const char* text;  // nullptr: the record read is not in use
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](FileblockHandle) {}, 0, "K3"},
      {"its key moved with it",
       [](FileblockHandle h) {
         RemoveKey(h, 1, 3, "K3");
         InsertKey(h, 1, 3, "K3Z");
         Rec r("K3Z");
         WriteDataRecord(h, 3, r.bytes, false);
       },
       0, "K3Z"},
      {"deleted with its keys", deleted, 0, nullptr},
      {"deleted, its record taken by another",
       [&](FileblockHandle h) {
         deleted(h);
         EXPECT_EQ(Add(h, "Q1", "D"), 3);
       },
       0, "Q1"},
      {"rewritten under its key",
       [](FileblockHandle h) {
         Rec r("K8");
         WriteDataRecord(h, 3, r.bytes, false);
       },
       10010, nullptr},
      {"freed under its key", [](FileblockHandle h) { FreeDataRecord(h, 3); }, 10010, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Create();
    FileblockHandle other = Attach("T", true);
    LockWholeFileblock(other);
    for (int i = 1; i <= 5; ++i) Add(other, "K" + std::to_string(i), "D");
    UnlockWholeFileblock(other);
    FileblockHandle h;
    AttachFileblockCounted(h, "T", false, false, false, true, text_key);
    ASSERT_EQ(LastCode(), 0);
    std::vector<KeyEntry> batch;
    std::int32_t recno = 0;
    std::string key;
    StepToNextKeys(h, 1, recno, key, batch, 10);
    ASSERT_EQ(batch.size(), 5u);
    ASSERT_EQ(batch[2].recno, 3);

    LockWholeFileblock(other);
    c.change(other);
    UnlockWholeFileblock(other);
    ASSERT_EQ(LastCode(), 0);
    Rec r;
    ReadKeyedRecord(h, 1, batch[2].key, 3, r.bytes);
    EXPECT_EQ(LastCode(), c.code);
    EXPECT_EQ(ReadFileBytes("T.DAT").at(20), c.code != 0 ? 1 : 0) << "marked";
    if (c.code == 0) {
      EXPECT_EQ(RecordInUse(r.bytes), c.text != nullptr);
      if (c.text != nullptr) {
        EXPECT_EQ(r.Text(), c.text);
      }
    }
    DetachFileblock(h);
    DetachFileblock(other);
  }
}

// A reader walks a file of 20,000 keys from its first key to its end in
// batches, as the employee browser's query steps to a row far down its
// list, every 20 ms, while another station saves a change every 20 ms: the
// batches' read locks make no save fail or wait long.
TEST_F(NetworkTest, WalksInBatchesKeepNoStationsSaveWaiting) {
  MakeStationFile("WALK", 20000);
  auto saver = Attached("attach WALK 0 0 1");
  saver->Send("saves 1 3000 20");
  FileblockHandle h;
  AttachFileblockCounted(h, "WALK", false, false, false, true, StationKey);
  ASSERT_EQ(LastCode(), 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2800);
  std::vector<KeyEntry> batch;
  int walks = 0;
  while (std::chrono::steady_clock::now() < until) {
    ResetKeyPosition(h, 1);
    std::int32_t recno = 0;
    std::string key;
    int keys = 0;
    do {
      StepToNextKeys(h, 1, recno, key, batch, 64);
      for (const KeyEntry& e : batch) keys += e.key[0] == 'K' ? 1 : 0;
    } while (Engine.EngineOk);
    ASSERT_EQ(Engine.EngineError, 10250);
    ASSERT_EQ(keys, 20000);
    ++walks;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::istringstream saved(saver->Answer());
  int code = -1, saves = 0, waited = -1;
  long longest = -1;
  saved >> code >> saves >> longest >> waited;
  EXPECT_EQ(code, 0) << "no save failed";
  EXPECT_GT(saves, 10);
  EXPECT_GT(walks, 10);
  EXPECT_LE(longest, 500) << "the longest wait for the whole-file lock, ms";
  RecordProperty("longest_wait_ms", static_cast<int>(longest));
  RecordProperty("saves", saves);
  RecordProperty("saves_that_waited_a_pause", waited);
  RecordProperty("walks", walks);
  DetachFileblock(h);
  EXPECT_EQ(saver->Ask("detach"), "0");
}

// A station that opens a shared file read-only cannot take in another
// station's change as told (it writes nothing, its own slot's mark
// included), so a count of its would be overtaken at every try and at
// every open: it leaves the count to the stations that can write, and its
// opens read no more than their headers.
TEST_F(NetworkTest, AReadOnlyStationLeavesTheCountToOthers) {
  MakeStationFile("ROCOUNT", 20000);
  auto writer = Attached("attach ROCOUNT 0 0 1");
  Isam.counted.clear();
  SlowMedium reading;
  SetOsEnv(&reading);
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open);
    EXPECT_EQ(writer->Ask("lock"), "0");
    EXPECT_EQ(writer->Ask("add K9" + std::to_string(open)).substr(0, 2), "0 ");
    EXPECT_EQ(writer->Ask("unlock"), "0");
    FileblockHandle h;
    AttachFileblockCounted(h, "ROCOUNT", true, false, false, true, StationKey);
    EXPECT_EQ(LastCode(), 0);
    DetachFileblock(h);
  }
  SetOsEnv(nullptr);
  EXPECT_LT(reading.bytes, 64 * 1024) << "headers and pages to open, no count";
  EXPECT_EQ(writer->Ask("detach"), "0");
}

// The count reads each file front to back in spans: its reads of a
// kilobyte or more are at most the bytes over the span, and one more, per
// file, besides the attach's reads of the two roots; the small reads of the
// headers and of the own slot aside.
TEST_F(NetworkTest, TheCountReadsInSpans) {
  constexpr int kRecords = 20000;
  IsamIndDescr iid;
  iid.keys[0] = {20, false};
  iid.keys[1] = {30, true};
  NewFileblock("SPANS", 64, 2, iid);
  FileblockHandle h = Attach("SPANS", true);
  LockWholeFileblock(h);
  for (int i = 0; i < kRecords && LastCode() == 0; ++i) {
    char rec[64] = {};
    std::snprintf(rec + 4, 60, "K%07d", i);
    std::int32_t recno = 0;
    AddDataRecord(h, recno, rec);
    if (LastCode() == 0) InsertKey(h, 1, recno, rec + 4);
    if (LastCode() == 0) InsertKey(h, 2, recno, std::string("NAME") + std::to_string(i % 97));
  }
  ASSERT_EQ(LastCode(), 0);
  UnlockWholeFileblock(h);
  DetachFileblock(h);
  for (const bool others : {false, true}) {
    SCOPED_TRACE(others ? "another station attached" : "alone");
    std::unique_ptr<Station> other;
    if (others) other = Attached("attach SPANS 0 0 1");
    Isam.counted.clear();
    SlowMedium counting;
    SetOsEnv(&counting);
    AttachFileblockCounted(h, "SPANS", false, false, false, true);
    SetOsEnv(nullptr);
    ASSERT_EQ(LastCode(), 0);
    EXPECT_EQ(Isam.counted.size(), 1u);
    constexpr std::int64_t kSpan = 256 * 1024;
    std::ifstream ix("SPANS.IX", std::ios::binary | std::ios::ate), dat("SPANS.DAT", std::ios::binary | std::ios::ate);
    const std::int64_t files = static_cast<std::int64_t>(ix.tellg()) + static_cast<std::int64_t>(dat.tellg());
    EXPECT_LE(counting.spans, files / kSpan + 2 + 2);
    EXPECT_LE(counting.bytes, files + 64 * 1024);
    DetachFileblock(h);
    if (other) {
      EXPECT_EQ(other->Ask("detach"), "0");
    }
  }
}

// What the checks of a key's record and of an append's slot cost in calls
// of the system: a step of a caller that reads its records past the cache
// reads the record's mark alone, past the cache too; an append asks for the
// data file's length only when its writes left it unknown.
TEST_F(NetworkTest, TheChecksReadOnlyWhatDecidesThem) {
  class Calls : public OsEnv {
   public:
    std::vector<std::size_t> reads;
    int sizes = 0;
    std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset) override {
      reads.push_back(n);
      return OsEnv::PRead(fd, buf, n, offset);
    }
    std::int64_t Size(int fd) override {
      ++sizes;
      return OsEnv::Size(fd);
    }
  };
  FileblockHandle h = Attach("T", true);
  Calls calls;
  SetOsEnv(&calls);
  LockWholeFileblock(h);
  for (int i = 1; i <= 50; ++i) Add(h, "K" + std::to_string(100 + i), "D");
  UnlockWholeFileblock(h);
  ASSERT_EQ(LastCode(), 0);
  EXPECT_EQ(calls.sizes, 0) << "the appends knew the file's length";

  Rec rec;
  ReadDataRecord(h, 1, rec.bytes, true);
  ResetKeyPosition(h, 1);
  std::int32_t recno = 0;
  std::string key;
  StepToNextKey(h, 1, recno, key);
  ASSERT_EQ(LastCode(), 0);
  calls.reads.clear();
  StepToNextKey(h, 1, recno, key);
  ASSERT_EQ(LastCode(), 0);
  // The own slot at the read lock, then the record's mark.
  EXPECT_EQ(calls.reads.size(), 2u);
  EXPECT_EQ(calls.reads.back(), 4u);
  calls.reads.clear();
  ReadDataRecord(h, recno, rec.bytes, true);
  EXPECT_EQ(LastCode(), 0);
  EXPECT_EQ(calls.reads, std::vector<std::size_t>{kRecLen}) << "the record, past the cache";
  EXPECT_EQ(rec.Text(), key);
  SetOsEnv(nullptr);
  DetachFileblock(h);
}

TEST_F(NetworkTest, FiftyStationsAtMostAndReadOnlyForAllBeyond) {
  std::vector<FileblockHandle> here(25);
  for (FileblockHandle& h : here) h = Attach("T", true);
  auto others = std::make_unique<Station>();
  ASSERT_EQ(others->Ask("init 2 30"), "0");
  EXPECT_EQ(others->Ask("attachmany 25 T"), "0 25");
  EXPECT_EQ(PresenceHeld("T.DIA"), 50);

  auto late = std::make_unique<Station>();
  ASSERT_EQ(late->Ask("init 2 30"), "0");
  EXPECT_EQ(late->Ask("attach T 0 0 1"), "10306");
  EXPECT_EQ(late->Ask("attach T 1 1 1"), "0") << "read-only for all takes no slot";
  EXPECT_EQ(late->Ask("count"), "0 0");

  DetachFileblock(here.back());
  here.pop_back();
  auto next = std::make_unique<Station>();
  ASSERT_EQ(next->Ask("init 2 30"), "0");
  EXPECT_EQ(next->Ask("attach T 0 0 1"), "0") << "a slot freed by a detach is free again";
  for (FileblockHandle& h : here) DetachFileblock(h);
}

// Two handles of one fileblock in one process are two stations: each keeps
// its own presence and locks when the other goes.
TEST_F(NetworkTest, TwoHandlesInOneProcessAreTwoStations) {
  NoWaitEnv no_wait;
  SetOsEnv(&no_wait);
  FileblockHandle a = Attach("T", true);
  FileblockHandle b = Attach("T", true);
  auto other = Attached();
  EXPECT_EQ(other->Ask("countlocks"), "ok");
  EXPECT_EQ(PresenceHeld("T.DIA"), 3);
  LockWholeFileblock(a);
  ASSERT_EQ(LastCode(), 0);
  Add(a, "K1", "D1");
  EXPECT_EQ(RecordsInUse(b), 0);
  EXPECT_EQ(LastCode(), 10399) << "the other handle waits for the lock";
  LockWholeFileblock(b);
  EXPECT_EQ(LastCode(), 10330);

  DetachFileblock(b);
  ASSERT_EQ(LastCode(), 0);
  EXPECT_EQ(PresenceHeld("T.DIA"), 2);
  EXPECT_EQ(other->Ask("count"), "10399 0") << "the write lock outlives the other handle";

  UnlockWholeFileblock(a);
  EXPECT_EQ(other->Ask("count"), "0 1");
  EXPECT_EQ(other->Ask("find 1 K1"), "0 1");
  DetachFileblock(a);
}

// Another station attaches while this one, having made the "DIA" file,
// waits for the open lock; this one's tries then all fail.
class OtherAttachesAtTheOpenLock : public NoWaitEnv {
 public:
  explicit OtherAttachesAtTheOpenLock(std::function<void()> other) : other_(std::move(other)) {}
  bool refusing = true;
  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    if (!refusing || start != kDiaOpenLock || type == LockType::Unlock) return NoWaitEnv::Lock(fd, type, start, length);
    if (other_) std::exchange(other_, nullptr)();
    return -EAGAIN;
  }

 private:
  std::function<void()> other_;
};

TEST_F(NetworkTest, AFailedAttachLeavesTheDiaFileItMadeToTheStationsThatOpenedIt) {
  ASSERT_FALSE(FileNameExists("T.DIA"));
  std::unique_ptr<Station> other;
  OtherAttachesAtTheOpenLock env([&] { other = Attached(); });
  SetOsEnv(&env);
  FileblockHandle h;
  AttachFileblock(h, "T", false, false, false, true);
  EXPECT_EQ(LastCode(), 10355);
  ASSERT_TRUE(other);
  EXPECT_TRUE(FileNameExists("T.DIA"));

  // Removed, the next attach would make a DIA file of its own and the two
  // stations would not see each other's locks.
  env.refusing = false;
  h = Attach("T", true);
  ASSERT_EQ(other->Ask("lock"), "0");
  LockWholeFileblock(h);
  EXPECT_EQ(LastCode(), 10330);
  EXPECT_EQ(other->Ask("unlock"), "0");
  LockWholeFileblock(h);
  EXPECT_EQ(LastCode(), 0);
  UnlockWholeFileblock(h);
  DetachFileblock(h);
}

// The slot bytes of the "DIA" file ("T" has two keys: one byte per slot).
int SlotBits(int slot) { return static_cast<unsigned char>(ReadFileBytes("T.DIA").at(3 + static_cast<std::size_t>(slot))); }

TEST_F(NetworkTest, AnUnlockSetsTheChangedPartsInEveryOtherSlot) {
  FileblockHandle a = Attach("T", true);
  FileblockHandle b = Attach("T", true);
  const int slot_a = Isam.Find(a)->net->slot, slot_b = Isam.Find(b)->net->slot;
  RecordsInUse(b);  // takes in the fresh area: its slot is clear
  ASSERT_EQ(SlotBits(slot_b), 0);

  struct Case {
    const char* change;
    void (*run)(FileblockHandle);
    int bits;  // bit 0 data header, bit k index k, bit 3 "changed"
  };
  const Case cases[] = {
      {"a key into index 2", [](FileblockHandle h) { InsertKey(h, 2, 1, "D"); }, 0x0C},
      {"a record", [](FileblockHandle h) {
         Rec r;
         std::int32_t recno = 0;
         AddDataRecord(h, recno, r.bytes);
       }, 0x09},
      // No part changed, but the others' cached copy of the record did.
      {"a record's contents only", [](FileblockHandle h) { WriteDataRecord(h, 1, Rec("X").bytes, false); }, 0x08},
      {"nothing", [](FileblockHandle) {}, 0},
  };
  for (const Case& c : cases) {
    LockWholeFileblock(a);
    c.run(a);
    UnlockWholeFileblock(a);
    ASSERT_EQ(LastCode(), 0) << c.change;
    EXPECT_EQ(SlotBits(slot_b), c.bits) << c.change;
    EXPECT_EQ(SlotBits(slot_a), 0) << c.change;
    EXPECT_EQ(ReadFileBytes("T.DAT").at(20), 0) << c.change;
    RecordsInUse(b);
    EXPECT_EQ(SlotBits(slot_b), 0) << c.change << ": taken in at the next read";
  }
  std::int32_t recno = 0;
  FindExactKey(b, 2, recno, "D");
  EXPECT_EQ(recno, 1);
  DetachFileblock(a);
  DetachFileblock(b);
}

// A slot area found damaged while stations work is rebuilt by the next
// reader, which then takes in everything.
TEST_F(NetworkTest, ADamagedSlotAreaIsRebuiltByTheNextRead) {
  FileblockHandle a = Attach("T", true);
  FileblockHandle b = Attach("T", true);
  LockWholeFileblock(a);
  Add(a, "K1", "D1");
  UnlockWholeFileblock(a);
  std::string dia = ReadFileBytes("T.DIA");
  dia[1] = 0;
  WriteFileBytes("T.DIA", dia + "left over");
  EXPECT_EQ(RecordsInUse(b), 1);
  EXPECT_EQ(LastCode(), 0);
  dia = ReadFileBytes("T.DIA");
  EXPECT_EQ(U16(dia, 1), 2000);
  EXPECT_EQ(dia.size(), 3u + 51u);
  EXPECT_EQ(SlotBits(Isam.Find(a)->net->slot), 0x0F) << "every part, for everyone else";
  LockWholeFileblock(a);
  EXPECT_EQ(LastCode(), 0);
  UnlockWholeFileblock(a);
  DetachFileblock(a);
  DetachFileblock(b);
}

TEST_F(NetworkTest, AWriterKilledInTheMiddleOfAChangeLeavesTheUpdateFlag) {
  auto reader = Attached();
  auto writer = Attached();
  ASSERT_EQ(writer->Ask("change"), "changing");
  writer->Kill();
  EXPECT_EQ(ReadFileBytes("T.DAT").at(20), 1);
  EXPECT_EQ(reader->Ask("lock"), "10010") << "no change on a half-changed fileblock";
  FileblockHandle h;
  AttachFileblock(h, "T", false, false, false, true);
  EXPECT_EQ(LastCode(), 10010);
  EXPECT_EQ(reader->Ask("detach"), "0");
  AttachFileblock(h, "T", false, false, false, false);
  EXPECT_EQ(LastCode(), 10010) << "alone on the fileblock";
}

// Eight stations add, change and delete records with keys under the lock
// protocol for a while; every change a station saw published is there, once.
TEST_F(NetworkTest, EightStationsChangingOneFileblock) {
  constexpr int kStations = 8;
  NewFileblock("S", 64, 2, Descr({{14, false}, {10, true}}));
  ASSERT_EQ(LastCode(), 0);
  std::vector<std::unique_ptr<Station>> stations;
  for (int i = 0; i < kStations; ++i) stations.push_back(Attached("attach S 0 0 1"));
  for (int i = 0; i < kStations; ++i) {
    stations[static_cast<std::size_t>(i)]->Send("stress " + std::to_string(i) + " 2 S" + std::to_string(i) + ".log");
  }
  for (auto& s : stations) {
    const std::string answer = s->Answer();
    EXPECT_EQ(answer.substr(0, 5), "done ") << answer;
    EXPECT_EQ(s->Wait(), 0);
  }

  struct Live {
    std::int32_t recno;
    std::string value;
  };
  std::map<std::string, Live> live;
  int changes = 0;
  for (int i = 0; i < kStations; ++i) {
    std::ifstream log("S" + std::to_string(i) + ".log");
    std::string op, key, value;
    std::int32_t recno = 0;
    for (std::string line; std::getline(log, line); ++changes) {
      std::istringstream in(line);
      in >> op >> key >> recno >> value;
      if (op == "D") {
        ASSERT_EQ(live.erase(key), 1u) << line;
      } else {
        live[key] = {recno, value};
      }
    }
  }
  EXPECT_GT(changes, 20) << "the stations hardly got to change anything";

  const FormatCheck check = CheckFileblockFiles("S");
  ASSERT_TRUE(check.ok()) << check.faults.front();
  EXPECT_EQ(check.records_in_use, static_cast<long>(live.size()));
  EXPECT_EQ(check.index_entries, (std::vector<long>{static_cast<long>(live.size()), static_cast<long>(live.size())}));

  FileblockHandle h = Attach("S", true);
  std::map<std::string, std::int32_t> in_index;
  for (const auto& [key, recno] : Forward(h, 1)) in_index[key] = recno;
  EXPECT_EQ(in_index.size(), live.size());
  for (const auto& [key, l] : live) {
    ASSERT_EQ(in_index.count(key), 1u) << key;
    EXPECT_EQ(in_index[key], l.recno) << key;
    char rec[64];
    ReadDataRecord(h, l.recno, rec, false);
    EXPECT_EQ(std::string(rec + 4), key + " " + l.value);
    std::string k2 = l.value;
    std::int32_t r2 = l.recno;
    FindKeyWithRecNo(h, 2, r2, k2, 0);
    EXPECT_EQ(LastCode(), 0) << key << " " << l.value;
  }
  DetachFileblock(h);
}

}  // namespace
}  // namespace didur::testing
