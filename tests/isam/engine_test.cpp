// The engine's public interface on one station: entry checks and their
// order, argument errors, records and keys through the public calls.
#include "isam/engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "isam/engine_internal.h"
#include "tests/isam/engine_fixture.h"
#include "tests/isam/format_checker.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

// Every operation on a fileblock, with what its entry check demands.
struct Operation {
  const char* name;
  unsigned needs;  // kCheckWrite, kCheckLock, kCheckKey
  // The int is the index number. Operations whose needs lack kCheckKey take it and ignore it, so
  // one loop can run the whole table with the same arguments.
  std::function<void(FileblockHandle, int)> run;
};

// The lambdas capture nothing, because the objects they share are static and keep their values
// from one operation, and one test, to the next. The order of the table therefore matters:
// AddDataRecord leaves the new number in recno and FreeDataRecord, right after it, gives that
// record back. An operation put between them that sets recno, such as StepToNextKey, would make
// the free hit another record.
const std::vector<Operation>& Operations() {
  // ReadDataRecord, first in the table, overwrites this buffer when it succeeds, so the
  // WriteDataRecord after it puts record 1 back with the text it had.
  static Rec rec("K9");
  static std::int32_t recno = 1;
  static std::string key = "K1";
  static std::int32_t pos = 0;
  static std::vector<KeyEntry> entries;
  static const std::vector<Operation> ops = {
      {"ReadDataRecord", 0, [](FileblockHandle h, int) { ReadDataRecord(h, 1, rec.bytes, false); }},
      {"WriteDataRecord", kCheckWrite | kCheckLock, [](FileblockHandle h, int) { WriteDataRecord(h, 1, rec.bytes, false); }},
      {"AddDataRecord", kCheckWrite | kCheckLock, [](FileblockHandle h, int) { AddDataRecord(h, recno, rec.bytes); }},
      // The record just added: a key still leads to record 1.
      {"FreeDataRecord", kCheckWrite | kCheckLock, [](FileblockHandle h, int) { FreeDataRecord(h, recno); }},
      {"RecordsInUse", 0, [](FileblockHandle h, int) { RecordsInUse(h); }},
      {"FileRecordCount", 0, [](FileblockHandle h, int) { FileRecordCount(h); }},
      {"DataRecordLength", 0, [](FileblockHandle h, int) { DataRecordLength(h); }},
      {"RecordCountField", 0, [](FileblockHandle h, int) { RecordCountField(h); }},
      {"RecordIsLocked", 0, [](FileblockHandle h, int) { RecordIsLocked(h, 1); }},
      {"LockWholeFileblock", 0, [](FileblockHandle h, int) { LockWholeFileblock(h); }},
      {"UnlockWholeFileblock", 0, [](FileblockHandle h, int) { UnlockWholeFileblock(h); }},
      {"KeyCount", kCheckKey, [](FileblockHandle h, int k) { KeyCount(h, k); }},
      {"ResetKeyPosition", kCheckKey, [](FileblockHandle h, int k) { ResetKeyPosition(h, k); }},
      {"StepToNextKey", kCheckKey, [](FileblockHandle h, int k) { StepToNextKey(h, k, recno, key); }},
      {"StepToPrevKey", kCheckKey, [](FileblockHandle h, int k) { StepToPrevKey(h, k, recno, key); }},
      {"StepToNextKeys", kCheckKey, [](FileblockHandle h, int k) { StepToNextKeys(h, k, recno, key, entries, 5); }},
      {"ReadKeyedRecord", kCheckKey, [](FileblockHandle h, int k) { ReadKeyedRecord(h, k, "K1", 1, rec.bytes); }},
      {"FindExactKey", kCheckKey, [](FileblockHandle h, int k) { FindExactKey(h, k, recno, "K1"); }},
      {"FindKeyAtOrAfter", kCheckKey, [](FileblockHandle h, int k) { FindKeyAtOrAfter(h, k, recno, key); }},
      {"FindKeyWithRecNo", kCheckKey, [](FileblockHandle h, int k) { FindKeyWithRecNo(h, k, recno, key, 1); }},
      {"InsertKey", kCheckWrite | kCheckLock | kCheckKey, [](FileblockHandle h, int k) { InsertKey(h, k, 1, "K7"); }},
      {"RemoveKey", kCheckWrite | kCheckLock | kCheckKey, [](FileblockHandle h, int k) { RemoveKey(h, k, 1, "K7"); }},
      {"GetKeyPosition", kCheckKey, [](FileblockHandle h, int k) { GetKeyPosition(h, k, pos, 10, "K1", 1); }},
      {"SetKeyPosition", kCheckKey, [](FileblockHandle h, int k) { SetKeyPosition(h, k, 1, 10, key, recno); }},
  };
  return ops;
}

// The codes with which a call is turned away at entry. An operation that passes its checks may
// still fail for a reason of its own, so the tests ask only that its code is not one of these.
const std::set<int> kEntryCodes = {10065, 10164, 10398, 10399, 10445, 10446, 10455};

// Leaves "T" on disk with one record, number 1, under K1 and D1, and detached, so that each test
// can attach it in the mode it needs. The operations in the table count on record 1 and on key K1
// being there.
class EntryCheckTest : public EngineTest {
 protected:
  // The base SetUp has to run first: it resets the engine, and Init fails with 10450 on an engine
  // that is already initialised.
  void SetUp() override {
    EngineTest::SetUp();
    Init();
    Create();
    FileblockHandle h = Attach();
    Add(h, "K1", "D1");
    DetachFileblock(h);
  }
};

TEST_F(EntryCheckTest, EveryCallBeforeInitialisationIsRefused) {
  // Undoes the Init of the fixture, while the files of "T" stay on disk. The nil handle used below
  // would give 10445 in an initialised engine, so 10455 also shows that this check comes before
  // the one on the handle.
  Isam.reset();
  FileblockHandle h;
  for (const Operation& op : Operations()) {
    op.run(h, 1);
    EXPECT_EQ(LastCode(), 10455) << op.name;
  }
  // Calls that create, attach, detach, delete or ask, kept out of Operations() because they do not
  // work on an attached fileblock under the W, L and K checks. FileblockIsOpen belongs here too:
  // it leaves code 0 for a nil handle once the engine is initialised, but 10455 before.
  const std::vector<std::pair<const char*, std::function<void()>>> engine_level = {
      {"NewFileblock", [] { NewFileblock("N", 30, 0, {}); }},
      {"AttachFileblock", [&] { AttachFileblock(h, "T", false, false, false, false); }},
      {"DetachFileblock", [&] { DetachFileblock(h); }},
      {"DeleteFileblock", [] { DeleteFileblock("T"); }},
      {"FileblockIsOpen", [&] { FileblockIsOpen(h); }},
  };
  for (const auto& [name, run] : engine_level) {
    run();
    EXPECT_EQ(LastCode(), 10455) << name;
  }
  EXPECT_FALSE(FileNameExists("N.DAT")) << "nothing may happen before initialisation";
}

// Each state fails the checks in their order: handle, W, L, K.
TEST_F(EntryCheckTest, ChecksInTheirOrderForEveryOperation) {
  struct State {
    const char* name;
    bool read_only, net, lock;
    int key_nr;
  };
  // "T" has two indexes, so 0 and 3 are the numbers just outside the range. The last two states
  // break two rules at once to show the order: with read-only and key 0, InsertKey must give 10065
  // and not 10164, while FindExactKey, which does not write, gives 10164.
  const State states[] = {
      {"plain, key 1", false, false, false, 1},  {"read-only, key 1", true, false, false, 1},
      {"net unlocked, key 1", false, true, false, 1}, {"net locked, key 1", false, true, true, 1},
      {"plain, key 0", false, false, false, 0},  {"plain, key 3", false, false, false, 3},
      {"read-only, key 0", true, false, false, 0}, {"net unlocked, key 3", false, true, false, 3},
  };
  for (const State& s : states) {
    for (const Operation& op : Operations()) {
      // A new attachment for each operation keeps the effect of one, such as LockWholeFileblock,
      // from changing the state the next one is tested in. The record AddDataRecord makes is freed
      // through the following attachment, its number kept in the static recno.
      FileblockHandle h = Attach("T", s.net, s.read_only);
      if (s.lock) LockWholeFileblock(h);
      int expected = 0;
      // The branches stand in the order of the engine's checks, and the first that applies
      // decides. For InsertKey on a net fileblock without the lock and key 3, that is 10398.
      if ((op.needs & kCheckWrite) && s.read_only) {
        expected = 10065;
      } else if ((op.needs & kCheckLock) && s.net && !s.lock) {
        expected = 10398;
      } else if ((op.needs & kCheckKey) && (s.key_nr < 1 || s.key_nr > 2)) {
        expected = 10164;
      }
      op.run(h, s.key_nr);
      const int code = LastCode();
      if (expected) {
        EXPECT_EQ(code, expected) << s.name << ": " << op.name;
      } else {
        EXPECT_EQ(kEntryCodes.count(code), 0u) << s.name << ": " << op.name << " gave " << code;
      }
      // In the locked state the lock is still held here, unless the operation gave it back, and
      // the detach must succeed all the same.
      DetachFileblock(h);
      ASSERT_EQ(LastCode(), 0) << s.name << ": " << op.name;
    }
  }
}

TEST_F(EntryCheckTest, NilStaleAndDetachedHandlesAreRefused) {
  FileblockHandle nil;
  FileblockHandle h = Attach();
  // DetachFileblock takes the handle by reference and makes it nil, so only a copy made beforehand
  // can play the stale handle.
  const FileblockHandle stale = h;
  DetachFileblock(h);
  EXPECT_TRUE(h.IsNil());
  // A later fileblock may take the freed place: the stale handle must still
  // not reach it.
  FileblockHandle later = Attach();
  // Both handles name the same slot, which makes the loop below a real trial: a check of the slot
  // number alone would let the stale handle through to the new fileblock.
  EXPECT_EQ(later.slot, stale.slot);
  for (const FileblockHandle bad : {nil, stale}) {
    for (const Operation& op : Operations()) {
      op.run(bad, 1);
      EXPECT_EQ(LastCode(), 10445) << op.name;
    }
    // The loop variable is const and DetachFileblock needs a handle it can change.
    FileblockHandle copy = bad;
    DetachFileblock(copy);
    EXPECT_EQ(LastCode(), 10445);
    // Asking whether a bad handle is open is a question with the answer no, not an error, hence
    // code 0 where the operations give 10445.
    EXPECT_FALSE(FileblockIsOpen(bad));
    EXPECT_EQ(LastCode(), 0);
  }
  EXPECT_TRUE(FileblockIsOpen(later));
  // The loop ran AddDataRecord and FreeDataRecord through the stale handle. One record in use
  // shows that neither reached the fileblock now in that slot.
  EXPECT_EQ(RecordsInUse(later), 1);
}

// A call made while another is running (here from a record hook) is refused;
// the running call keeps the engine busy until it ends.
TEST_F(EntryCheckTest, CallsFromInsideACallAreRefused) {
  struct Inside {
    FileblockHandle h;
    std::vector<std::pair<std::string, int>> codes;
  } inside;
  inside.h = Attach();
  // The lambda has no captures, so what it needs comes in through the user value: the address of
  // inside, cast to an integer by SetRecordHook's caller and back here. That object must outlive
  // the hook.
  auto hook = [](void*, std::int32_t, int direction, std::intptr_t user) {
    // Only direction 1 is acted on, and the exact count asserted after the read shows that this
    // happened once.
    if (direction != 1) return;
    Inside& in = *reinterpret_cast<Inside*>(user);
    for (const Operation& op : Operations()) {
      op.run(in.h, 1);
      in.codes.emplace_back(op.name, LastCode());
    }
    FileblockHandle other;
    AttachFileblock(other, "T", true, false, false, false);
    in.codes.emplace_back("AttachFileblock", LastCode());
    // This passes the real handle, not a copy. The refusal must leave it as it is, since the test
    // goes on to use it after the hook returns.
    DetachFileblock(in.h);
    in.codes.emplace_back("DetachFileblock", LastCode());
  };
  SetRecordHook(inside.h, hook, reinterpret_cast<std::intptr_t>(&inside));
  Rec r;
  ReadDataRecord(inside.h, 1, r.bytes, false);
  ASSERT_EQ(inside.codes.size(), Operations().size() + 2);
  for (const auto& [name, code] : inside.codes) EXPECT_EQ(code, 10446) << name;
  // Without this the next read would call the hook again and run the whole table a second time.
  SetRecordHook(inside.h, nullptr, 0);
  ReadDataRecord(inside.h, 1, r.bytes, false);
  EXPECT_EQ(LastCode(), 0) << "the engine stays busy after the call";
  EXPECT_EQ(r.Text(), "K1");
}

// An undefined file error on a fileblock shared with others is reported as
// a lock that prevents the operation.
TEST_F(EngineTest, FileErrorOfASharedFileblockIsALock) {
  class FailingReads : public OsEnv {
   public:
    // Stands in for a failing disk: the error comes back as a negative errno value, and other
    // reads go on to the real environment.
    std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset) override {
      // Record 1 only: the "DIA" head read may be as long as a record,
      // depending on the station slot drawn.
      return n == kRecLen && offset == kRecLen ? -EIO : OsEnv::PRead(fd, buf, n, offset);
    }
  } failing;
  Init(2);
  struct Case {
    bool net, read_only;
    int code;
  };
  // The same failed read gives 10140 when the fileblock is neither net nor read-only. Either flag
  // alone is enough to turn it into 10397.
  for (const Case& c : {Case{false, false, 10140}, Case{true, false, 10397}, Case{false, true, 10397}}) {
    Create();
    FileblockHandle h = Attach("T", c.net, c.read_only);
    // Set only after the attach, so that the attach works on the real files. "T" holds no records,
    // and the read would fail with 10070 if the environment did not fail it first.
    SetOsEnv(&failing);
    Rec r;
    ReadDataRecord(h, 1, r.bytes, false);
    EXPECT_EQ(LastCode(), c.code) << c.net << c.read_only;
    // Put back before the detach, which then runs on the default environment, and before failing
    // goes out of scope at the end of the test.
    SetOsEnv(nullptr);
    DetachFileblock(h);
  }
}

// InitEngine returns the number of pages, or 0 when it fails. A failed try leaves the engine
// uninitialised and open to another; 7 pages are refused and 8 accepted. A second call after a
// success gives 10450 and leaves the engine initialised.
TEST_F(EngineTest, InitialisationErrors) {
  EXPECT_EQ(InitEngine(2, 7), 0);
  EXPECT_EQ(LastCode(), 10451);
  EXPECT_FALSE(EngineInitialized());
  EXPECT_EQ(InitEngine(1, 30), 0);
  EXPECT_EQ(LastCode(), 10310);
  EXPECT_FALSE(EngineInitialized());
  EXPECT_EQ(InitEngine(0, 8), 8);
  EXPECT_EQ(LastCode(), 0);
  EXPECT_TRUE(EngineInitialized());
  EXPECT_EQ(InitEngine(0, 30), 0);
  EXPECT_EQ(LastCode(), 10450);
  EXPECT_TRUE(EngineInitialized());
}

TEST_F(EngineTest, ArgumentErrors) {
  Init();
  IsamIndDescr iid = Descr({{14, false}});
  IsamIndDescr zero = Descr({{0, false}});
  IsamIndDescr long_key = Descr({{61, false}});
  IsamIndDescr many;
  // Gives each key of the description a valid length, so that in the 101-key case the number of
  // keys is the only thing wrong.
  for (auto& k : many.keys) k.length = 10;
  struct Case {
    const char* name;
    std::function<void()> run;
    int code;
  };
  // The cases stand on both sides of a limit: record length 20 and 21, 101 and 100 keys, and key
  // lengths 0 and 61 just outside 1 to 60. "A" can be created again each time because it is never
  // attached.
  const std::vector<Case> creates = {
      {"record length 20", [&] { NewFileblock("A", 20, 1, iid); }, 10020},
      {"record length 21", [&] { NewFileblock("A", 21, 1, iid); }, 0},
      {"101 keys", [&] { NewFileblock("A", 30, 101, many); }, 10050},
      {"100 keys", [&] { NewFileblock("A", 30, 100, many); }, 0},
      {"key length 0", [&] { NewFileblock("A", 30, 1, zero); }, 10055},
      {"key length 61", [&] { NewFileblock("A", 30, 1, long_key); }, 10055},
  };
  for (const Case& c : creates) {
    c.run();
    EXPECT_EQ(LastCode(), c.code) << c.name;
  }

  Create();
  FileblockHandle h = Attach();
  Add(h, "K1", "D1");
  Add(h, "K2", "D1");
  Rec rec("X");
  std::int32_t recno = 0;
  std::int32_t pos = 0;
  std::string key;
  // The cases run in this order on one fileblock with two records, so 3 is the first number past
  // the count. Index 2 allows duplicates, but not the same key with the same record: D1 with
  // record 1 is refused. The record number counts there in FindKeyWithRecNo too, D1 with 9 giving
  // 10270, while in the unique index K1 is found although recno says 2. The short buffers claim 39
  // or 4 bytes for records of 40.
  const std::vector<Case> calls = {
      {"write record 0", [&] { WriteDataRecord(h, 0, rec.bytes, false); }, 10130},
      {"write record -1", [&] { WriteDataRecord(h, -1, rec.bytes, false); }, 10135},
      {"write past the count", [&] { WriteDataRecord(h, 3, rec.bytes, false); }, 10135},
      {"free record 0", [&] { FreeDataRecord(h, 0); }, 10135},
      {"free past the count", [&] { FreeDataRecord(h, 3); }, 10135},
      {"20 characters into a key of 14", [&] { InsertKey(h, 1, 5, "ABCDEFGHIJKLMNOPQRST"); }, 10125},
      {"duplicate in a unique index", [&] { InsertKey(h, 1, 5, "K1"); }, 10230},
      {"same key and record twice", [&] { InsertKey(h, 2, 1, "D1"); }, 10230},
      {"remove an absent key", [&] { RemoveKey(h, 1, 1, "K9"); }, 10220},
      {"find an absent key", [&] { FindExactKey(h, 1, recno, "K0"); }, 10200},
      {"nothing at or after", [&] { key = "L"; FindKeyAtOrAfter(h, 1, recno, key); }, 10210},
      {"exact entry only", [&] { key = "K1"; recno = 2; FindKeyWithRecNo(h, 1, recno, key, 0); }, 0},
      {"exact entry absent", [&] { key = "D1"; recno = 9; FindKeyWithRecNo(h, 2, recno, key, 0); }, 10270},
      {"scale 0", [&] { GetKeyPosition(h, 1, pos, 0, "K1", 1); }, 10425},
      {"position above the scale", [&] { SetKeyPosition(h, 1, 11, 10, key, recno); }, 10420},
      {"read past the end", [&] { ReadDataRecord(h, 3, rec.bytes, false); }, 10070},
      {"read into a short buffer", [&] { ReadDataRecord(h, 1, RecordBuffer(rec.bytes, kRecLen - 1), false); }, 10040},
      {"write from a short buffer", [&] { WriteDataRecord(h, 1, RecordBuffer(rec.bytes, kRecLen - 1), false); }, 10040},
      {"add from a short buffer", [&] { AddDataRecord(h, recno, RecordBuffer(rec.bytes, 4)); }, 10040},
  };
  for (const Case& c : calls) {
    c.run();
    EXPECT_EQ(LastCode(), c.code) << c.name;
  }
  EXPECT_EQ(KeyCount(h, 1), 2) << "a refused insert adds nothing";

  // The keys go before the record: a key that leads to a freed record counts as damage, as
  // RecordsAndKeysAtOddsAreFoundBeforeAWrite shows.
  RemoveKey(h, 1, 2, "K2");
  RemoveKey(h, 2, 2, "D1");
  FreeDataRecord(h, 2);
  ASSERT_EQ(LastCode(), 0);
  FreeDataRecord(h, 2);
  EXPECT_EQ(LastCode(), 10135) << "a record freed twice would loop the free chain";
  EXPECT_EQ(RecordsInUse(h), 1);
  // The files are checked only after the detach, when the engine has finished with them.
  DetachFileblock(h);
  const FormatCheck check = CheckFileblockFiles("T");
  // GoogleTest evaluates the streamed message only when the expectation fails, so front() is not
  // called on the empty list of a sound fileblock.
  EXPECT_TRUE(check.ok()) << check.faults.front();
}

TEST_F(EngineTest, RecordsKeepTheirFirstFourBytesClear) {
  Init();
  Create();
  FileblockHandle h = Attach();
  Rec r("ABC");
  // In a freed record these four bytes hold the link of the free chain, so a value from the caller
  // left there could make a used record look free. The test tries it once through AddDataRecord
  // and once through WriteDataRecord, and both must store zeros.
  std::memcpy(r.bytes, "\x01\x02\x03\x04", 4);
  std::int32_t recno = 0;
  AddDataRecord(h, recno, r.bytes);
  ASSERT_EQ(LastCode(), 0);
  EXPECT_EQ(recno, 1);
  std::memcpy(r.bytes, "\x07\x00\x00\x00", 4);
  WriteDataRecord(h, 1, r.bytes, false);
  ASSERT_EQ(LastCode(), 0);
  Rec back;
  ReadDataRecord(h, 1, back.bytes, false);
  EXPECT_EQ(std::string(back.bytes, 4), std::string(4, '\0'));
  EXPECT_EQ(back.Text(), "ABC");
  FreeDataRecord(h, 1);
  EXPECT_EQ(LastCode(), 0) << "the record counts as in use";
  DetachFileblock(h);
}

TEST_F(EngineTest, KeysThroughThePublicCalls) {
  Init();
  Create();
  FileblockHandle h = Attach();
  for (int i = 0; i < 200; ++i) {
    char k1[16];
    // Four digits with leading zeros make text order the same as number order. Key i leads to
    // record i + 1, which later lines use.
    std::snprintf(k1, sizeof k1, "K%04d", i);
    Add(h, k1, i % 2 ? "ODD" : "EVEN");
  }
  EXPECT_EQ(KeyCount(h, 1), 200);
  EXPECT_EQ(KeyCount(h, 2), 200);

  // Duplicates come out by record number; the exact find gives the lowest.
  std::int32_t recno = 0;
  FindExactKey(h, 2, recno, "ODD");
  // The first odd i is 1, stored as record 2, and the next is 3, stored as record 4.
  EXPECT_EQ(recno, 2);
  std::string key = "ODD";
  StepToNextKey(h, 2, recno, key);
  EXPECT_EQ(recno, 4);

  // A key longer than 60 characters is searched as its first 60.
  InsertKey(h, 2, 1, std::string(10, 'Z'));
  // Cut to 60, the search key is ten Z and fifty Q, still longer than the stored ten Z, hence
  // 10200. Cut to the ten characters of this index it would have been found.
  FindExactKey(h, 2, recno, std::string(10, 'Z') + std::string(70, 'Q'));
  EXPECT_EQ(LastCode(), 10200);

  // Past the last key the step fails and the next one begins again.
  ResetKeyPosition(h, 1);
  // After a reset a step back gives the last key, as a step forward gives the first.
  StepToPrevKey(h, 1, recno, key);
  EXPECT_EQ(key, "K0199");
  StepToNextKey(h, 1, recno, key);
  EXPECT_EQ(LastCode(), 10250);
  StepToNextKey(h, 1, recno, key);
  EXPECT_EQ(key, "K0000");

  // Approximate positions follow the key order.
  std::int32_t first = -1, middle = -1, last = -1;
  GetKeyPosition(h, 1, first, 200, "K0000", 1);
  GetKeyPosition(h, 1, middle, 200, "K0100", 101);
  GetKeyPosition(h, 1, last, 200, "K0199", 200);
  EXPECT_LT(first, middle);
  EXPECT_LT(middle, last);
  EXPECT_LE(last, 200);
  // Positions are approximate, so the test does not say which key must come, only that key and
  // recno belong together.
  SetKeyPosition(h, 1, 150, 200, key, recno);
  EXPECT_EQ(LastCode(), 0);
  // Builds the expected key from the record number: record n holds n - 1, padded to four digits.
  // Record 151 gives one zero and 150, so K0150; record 10 gives three zeros and 9, so K0009.
  EXPECT_EQ(key, "K" + std::string(recno <= 10 ? 3 : recno <= 100 ? 2 : 1, '0') + std::to_string(recno - 1));
  DetachFileblock(h);
  const FormatCheck check = CheckFileblockFiles("T");
  EXPECT_TRUE(check.ok()) << check.faults.front();
  // The entry of ten Z added to index 2 leads to record 1, so it raises the number of keys but not
  // of records.
  EXPECT_EQ(check.records_in_use, 200);
}

// A walk in batches of keys gives the entries single steps give, whatever
// the batch's size, in an index without and with duplicates: the batch that
// runs past the last key brings the keys before the end and 10250, after
// which the walk begins again. Keys inserted and removed between two
// batches: the walk goes on after the last entry it returned.
TEST_F(EngineTest, KeysInBatchesAreTheKeysOfSingleSteps) {
  Init();
  Create();
  FileblockHandle h = Attach();
  for (int i = 0; i < 200; ++i) {
    char k1[16];
    // Even numbers only, K0000 to K0398, which leaves gaps for the keys inserted later. The second
    // key has seven values, so each has 28 or 29 duplicates.
    std::snprintf(k1, sizeof k1, "K%04d", i * 2);
    Add(h, k1, "D" + std::to_string(i % 7));
  }
  std::vector<KeyEntry> batch;
  // Collects a whole index in batches of at most most keys and calls between, if given, after each
  // batch that did not reach the end. The place is carried from one call to the next, which is
  // what the changes made in between put to the test.
  const auto walk = [&](int k, int most, const std::function<void(const KeyEntry& last)>& between) {
    std::vector<std::pair<std::string, std::int32_t>> out;
    ResetKeyPosition(h, k);
    std::int32_t recno = 0;
    std::string key;
    for (;;) {
      StepToNextKeys(h, k, recno, key, batch, most);
      const int code = LastCode();
      EXPECT_LE(static_cast<int>(batch.size()), most);
      // The entries are taken before the code is looked at, because the last batch brings keys
      // together with 10250. With 200 keys and batches of 7, 28 full batches give 196 and the last
      // brings the remaining 4.
      for (const KeyEntry& e : batch) out.emplace_back(e.key, e.recno);
      if (code != 0) {
        EXPECT_EQ(code, 10250);
        break;
      }
      EXPECT_EQ(static_cast<int>(batch.size()), most) << "a batch short of the end is full";
      if (between) between(batch.back());
    }
    return out;
  };
  for (int k : {1, 2}) {
    const auto single = Forward(h, k);
    // From single steps to more than the whole index; 62 and 63 lie at and just over the 62
    // entries of an index page.
    for (int most : {1, 7, 62, 63, 200, 500}) {
      SCOPED_TRACE("index " + std::to_string(k) + ", batches of " + std::to_string(most));
      EXPECT_EQ(walk(k, most, nullptr), single);
      std::int32_t recno = 0;
      std::string key;
      // No reset here: the walk above ended with 10250, and the next call has to start at the
      // first key by itself.
      StepToNextKeys(h, k, recno, key, batch, 2);
      ASSERT_EQ(batch.size(), 2u) << "begun again";
      EXPECT_EQ(batch[0].key, single[0].first);
    }
  }

  // After the first batch: a key before the last one returned, a key
  // after it and the key that would come next.
  bool changed = false;
  const auto got = walk(1, 50, [&](const KeyEntry& last) {
    // The callback runs after each full batch, but the changes may be made only once, as a second
    // insert of K0001 would be refused.
    if (changed) return;
    changed = true;
    EXPECT_EQ(last.key, "K0098");
    InsertKey(h, 1, 1, "K0001");
    InsertKey(h, 1, 2, "K0099");
    RemoveKey(h, 1, 51, "K0100");
    ASSERT_EQ(LastCode(), 0);
  });
  // K0100 is gone and K0099 has come, which keeps the total at 200. K0001 would make it 201, but
  // it lies behind the place the walk had reached.
  ASSERT_EQ(got.size(), 200u) << "the key put before the last one returned is not met";
  EXPECT_EQ(got[49].first, "K0098");
  EXPECT_EQ(got[50].first, "K0099");
  EXPECT_EQ(got[51].first, "K0102");

  // A key leading beyond the records ends the batch that meets it: the
  // keys before it come, then the damage, the file marked.
  InsertKey(h, 1, 999, "K0101");
  ResetKeyPosition(h, 1);
  std::int32_t recno = 0;
  std::string key;
  StepToNextKeys(h, 1, recno, key, batch, 30);
  ASSERT_EQ(LastCode(), 0);
  StepToNextKeys(h, 1, recno, key, batch, 62);
  EXPECT_EQ(LastCode(), 10010);
  // The first 30 entries end at K0056, since K0001 is now among them. The second batch gets K0058
  // to K0098, 21 keys, and K0099, then meets K0101.
  EXPECT_EQ(batch.size(), 22u);
  EXPECT_EQ(key, "K0099");
  DetachFileblock(h);
  // Byte 20 of the data file is the damage mark: 1 here, 0 after a clean close.
  EXPECT_EQ(ReadFileBytes("T.DAT")[20], 1);
}

// A failed exact search in an index with duplicates leaves the position
// before the first greater key, whatever lies around it.
TEST_F(EngineTest, FailedExactFindStepsToTheFirstGreaterKey) {
  Init();
  Create();
  FileblockHandle h = Attach();
  int n = 0;
  // The first keys K0 to K4 only keep index 1 unique. Index 2 gets B and D twice and F once, so
  // the sought keys fall before, between and after its entries.
  for (const char* k : {"B", "B", "D", "D", "F"}) Add(h, "K" + std::to_string(n++), k);
  struct Case {
    const char* sought;
    int code_after;  // of the next step
    const char* next;
  };
  for (const Case& c : {Case{"A", 0, "B"}, Case{"C", 0, "D"}, Case{"E", 0, "F"}, Case{"G", 10250, ""}}) {
    std::int32_t recno = 0;
    FindExactKey(h, 2, recno, c.sought);
    EXPECT_EQ(LastCode(), 10200) << c.sought;
    std::string key = c.sought;
    StepToNextKey(h, 2, recno, key);
    EXPECT_EQ(LastCode(), c.code_after) << c.sought;
    if (c.code_after == 0) {
      EXPECT_EQ(key, c.next) << c.sought;
    }
  }
  DetachFileblock(h);
}

// "T" of five records K1..K5 whose files a station reads as they stand
// (attached without the count): the record after the count, a key or the
// free chain bent. A leftover after the count that no key leads to is taken
// again; anything else is damage found before a byte of it is written, the
// file marked.
TEST_F(EngineTest, RecordsAndKeysAtOddsAreFoundBeforeAWrite) {
  // One row of the index file holds a page for each index: 6 bytes, then 62 entries of key length
  // plus 9, so 23 for the key of 14 and 19 for the key of 10. That makes 1432 + 1184 = 2616 bytes.
  constexpr std::size_t kRow = (6 + 62 * 23) + (6 + 62 * 19);
  const auto last_keys_removed = [](FileblockHandle h) {
    RemoveKey(h, 1, 5, "K5");
    RemoveKey(h, 2, 5, "D5");
  };
  const auto last_freed = [&](FileblockHandle h) {
    last_keys_removed(h);
    FreeDataRecord(h, 5);
  };
  // Record K1's entry of index 1, the first of its one page.
  const auto first_key_to = [](std::string& ix, std::int32_t recno) {
    // The number at byte 16 picks the row of the page of index 1. Past its 6 leading bytes the
    // first entry starts with its record number, which is replaced while the key stays K1. In row
    // 1 that is byte 2622.
    PutI32(ix, static_cast<std::size_t>(I32(ix, 16)) * kRow + 6, recno);
  };
  const auto add = [](FileblockHandle h) {
    Rec r("NEW");
    std::int32_t recno = 0;
    AddDataRecord(h, recno, r.bytes);
    return recno;
  };
  const auto find_first = [](FileblockHandle h) {
    std::int32_t recno = 0;
    FindExactKey(h, 1, recno, "K1");
    return recno;
  };
  const auto first_in_a_batch = [](FileblockHandle h) {
    std::vector<KeyEntry> batch;
    std::int32_t recno = 0;
    std::string key;
    ResetKeyPosition(h, 1);
    StepToNextKeys(h, 1, recno, key, batch, 10);
    // The bent entry is the first of the index, so no key may come before the damage is reported.
    EXPECT_TRUE(batch.empty());
    return recno;
  };
  // before changes "T" through the engine, damage then bends the closed files' bytes, and act is
  // the one call that must notice after the new attach.
  struct Case {
    const char* what;
    std::function<void(FileblockHandle)> before;
    std::function<void(std::string& dat, std::string& ix)> damage;
    std::function<std::int32_t(FileblockHandle)> act;
    bool save_mode;
    int code;
  };
  // Byte 8 of the data file holds the record count; writing 4 leaves record 5 outside it. That is
  // harmless once K5 and D5 are removed, and damage while they still lead there. Byte 5 * kRecLen
  // is the link of the freed record 5, and 77 points far past the five records. That case gives
  // 10170, or 10001 in save mode.
  const std::vector<Case> cases = {
      {"a leftover after the count, no key leading to it", last_keys_removed,
       [](std::string& dat, std::string&) { PutI32(dat, 8, 4); }, add, false, 0},
      {"record count one low", nullptr, [](std::string& dat, std::string&) { PutI32(dat, 8, 4); }, add, false, 10010},
      {"record count one low, in save mode", nullptr, [](std::string& dat, std::string&) { PutI32(dat, 8, 4); }, add,
       true, 10010},
      {"a key leading to a freed record", last_freed, [&](std::string&, std::string& ix) { first_key_to(ix, 5); },
       find_first, false, 10010},
      {"a key leading beyond the records", nullptr, [&](std::string&, std::string& ix) { first_key_to(ix, 9); },
       [](FileblockHandle h) {
         std::int32_t recno = 0;
         std::string key;
         ResetKeyPosition(h, 1);
         StepToNextKey(h, 1, recno, key);
         return recno;
       },
       false, 10010},
      {"a key leading to a freed record, met in a batch", last_freed,
       [&](std::string&, std::string& ix) { first_key_to(ix, 5); }, first_in_a_batch, false, 10010},
      {"a key leading beyond the records, met in a batch", nullptr,
       [&](std::string&, std::string& ix) { first_key_to(ix, 9); }, first_in_a_batch, false, 10010},
      {"a free chain leading nowhere", last_freed, [](std::string& dat, std::string&) { PutI32(dat, 5 * kRecLen, 77); },
       add, false, 10170},
      {"a free chain leading nowhere, in save mode", last_freed,
       [](std::string& dat, std::string&) { PutI32(dat, 5 * kRecLen, 77); }, add, true, 10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Init is refused on an initialised engine, so each case starts from a reset one.
    Isam.reset();
    Init();
    Create();
    FileblockHandle h = Attach();
    for (int i = 1; i <= 5; ++i) Add(h, "K" + std::to_string(i), "D" + std::to_string(i));
    if (c.before) c.before(h);
    ASSERT_EQ(LastCode(), 0);
    DetachFileblock(h);
    std::string dat = ReadFileBytes("T.DAT"), ix = ReadFileBytes("T.IX");
    c.damage(dat, ix);
    WriteFileBytes("T.DAT", dat);
    // dat and ix are kept as they were written, to be compared with the files after the call.
    WriteFileBytes("T.IX", ix);

    AttachFileblock(h, "T", false, false, c.save_mode, false);
    // The attach does not notice these faults, so finding them is left to the operation under
    // test.
    ASSERT_EQ(LastCode(), 0) << "the files pass the attach";
    const std::int32_t recno = c.act(h);
    EXPECT_EQ(LastCode(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(recno, 5) << "the leftover's slot is taken again";
      DetachFileblock(h);
      EXPECT_EQ(ReadFileBytes("T.DAT")[20], 0);
      continue;
    }
    EXPECT_EQ(ReadFileBytes("T.IX"), ix);
    // Read while the fileblock is still attached, so the mark must have reached the file without
    // waiting for the detach.
    const std::string marked = ReadFileBytes("T.DAT");
    EXPECT_EQ(marked[20], 1) << "marked at once";
    EXPECT_EQ(marked.substr(0, 20), dat.substr(0, 20));
    // Together with the line above this compares everything but byte 20: the mark is the only
    // change allowed in the data file.
    EXPECT_EQ(marked.substr(21), dat.substr(21));
    DetachFileblock(h);
    AttachFileblock(h, "T", false, false, false, false);
    EXPECT_EQ(LastCode(), 10010) << "every later attach asks for the re-index";
  }
}

TEST_F(EngineTest, ExitEngineDetachesWhatIsLeft) {
  Init();
  Create();
  FileblockHandle h = Attach();
  Add(h, "K1", "D1");
  ExitEngine();
  EXPECT_EQ(LastCode(), 0);
  // ExitEngine closes the fileblocks but does not end the initialisation. The handle held by the
  // caller is not made nil, yet it no longer counts as open.
  EXPECT_TRUE(EngineInitialized());
  EXPECT_FALSE(FileblockIsOpen(h));
  const FormatCheck check = CheckFileblockFiles("T");
  EXPECT_TRUE(check.ok());
  EXPECT_EQ(check.records_in_use, 1);
  EXPECT_EQ(ReadFileBytes("T.DAT").at(20), 0) << "closed cleanly";
}

TEST_F(EngineTest, DeleteFileblockRemovesItsFilesUnlessOpen) {
  Init();
  Create();
  FileblockHandle h = Attach("T", true);
  ASSERT_TRUE(FileNameExists("T.DIA"));
  DeleteFileblock("T");
  EXPECT_EQ(LastCode(), 10355);
  NewFileblock("T", 30, 0, {});
  EXPECT_EQ(LastCode(), 10355) << "an attached fileblock must not be replaced";
  // The handle still works after both refusals, so neither the delete nor the create touched the
  // open fileblock.
  EXPECT_EQ(RecordsInUse(h), 0);
  DetachFileblock(h);
  DeleteFileblock("T");
  EXPECT_EQ(LastCode(), 0);
  for (const char* f : {"T.DAT", "T.IX", "T.DIA"}) EXPECT_FALSE(FileNameExists(f)) << f;
  DeleteFileblock("T");
  EXPECT_EQ(LastCode(), 9903) << "the data file's deletion speaks last";
}

}  // namespace
}  // namespace didur::testing
