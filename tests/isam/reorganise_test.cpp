// Restructure and re-index of whole fileblocks: what the new files hold,
// what is refused, the log of rejected keys, and the state a restructure
// killed at any point leaves behind.
#include "isam/reorganise.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "isam/variable_records.h"
#include "tests/isam/engine_fixture.h"
#include "tests/isam/fault_env.h"
#include "tests/isam/format_checker.h"
#include "tests/isam/station.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

// Key 1: the record's text (unique, 14); key 2: its first three characters
// (duplicates, 10).
IsamKeyStr TextKey(const void* rec, int key_nr) {
  // The text starts after the record's first four bytes, which are 0 while the record is in use,
  // and ends at its zero byte. An empty text gives an empty key for both indexes.
  const std::string text(static_cast<const char*>(rec) + 4);
  return key_nr == 1 ? text : text.substr(0, 3);
}

// The texts of the records in use, read from the data file's bytes; the file
// must be whole (header record count + 1 records).
std::multiset<std::string> TextsInUse(const std::string& name) {
  const std::string data = ReadFileBytes(name);
  std::multiset<std::string> texts;
  if (data.size() < kRecLen) return {"<no header>"};
  const std::int32_t count = I32(data, 8);
  if (data.size() != static_cast<std::size_t>(count + 1) * kRecLen) return {"<not whole>"};
  for (std::int32_t r = 1; r <= count; ++r) {
    const std::size_t at = static_cast<std::size_t>(r) * kRecLen;
    if (I32(data, at) == 0) texts.insert(std::string(data.c_str() + at + 4));
  }
  return texts;
}

bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

// Gives each test the engine of EngineTest with the maintenance settings in the global Reorg
// cleared. They are cleared again at the end because a status callback set by a test may hold
// references to its local variables.
class ReorganiseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Reorg.reset();
    Init();
  }
  void TearDown() override {
    Reorg.reset();
    EngineTest::TearDown();
  }
  // "T" with records r01..rNN; the records named in `freed` are freed.
  void Fill(int count, const std::vector<int>& freed = {}) {
    // In a new file the records are numbered in the order they are added, so record i holds the
    // text of i; the freeing below and the tests rely on it. From 100 on the text has four
    // characters and key 2 repeats: r100 to r109 share r10 with record 10.
    Create();
    FileblockHandle h = Attach();
    for (int i = 1; i <= count; ++i) {
      const std::string text = "r" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      Add(h, text, text.substr(0, 3));
    }
    for (int r : freed) {
      const std::string text = "r" + std::string(r < 10 ? "0" : "") + std::to_string(r);
      // Both keys go before the record does, so that no index is left pointing at a freed record.
      RemoveKey(h, 1, r, text);
      RemoveKey(h, 2, r, text.substr(0, 3));
      FreeDataRecord(h, r);
      ASSERT_EQ(LastCode(), 0);
    }
    DetachFileblock(h);
  }
  void Restructure(const std::string& name = "T") {
    // Old and new record length are the same here, so the free records make the difference:
    // CopyUsedRecord leaves them out.
    RestructureFileblock(name, kRecLen, kRecLen, false, 0, CopyUsedRecord, nullptr, 0);
  }
  void Reindex(const std::string& name = "T", bool delete_rejected = true, bool add_null_key = true) {
    RebuildFileblockIndex(name, 2, Descr({{14, false}, {10, true}}), false, TextKey, delete_rejected, log_written_,
                          nullptr, 0, add_null_key);
  }
  bool log_written_ = false;
};

TEST_F(ReorganiseTest, RestructureDropsFreeRecordsAndNumbersTheRestFromOne) {
  Fill(10, {3, 7});
  std::vector<std::pair<std::int32_t, std::int32_t>> progress;
  // Called once for each record read, free ones too: ten calls here, the last with 10 read and 8
  // written. Key number 0 stands for the copying of the data.
  Reorg.ReorgStatusCallback = [&](int key_nr, std::int32_t read, std::int32_t written, const void*, std::int32_t len) {
    EXPECT_EQ(key_nr, 0);
    EXPECT_EQ(len, kRecLen);
    progress.emplace_back(read, written);
  };
  Restructure();
  ASSERT_EQ(LastCode(), 0);
  ASSERT_EQ(progress.size(), 10u);
  EXPECT_EQ(progress.back(), std::make_pair(10, 8));

  const std::string data = ReadFileBytes("T.DAT");
  ASSERT_EQ(data.size(), 9u * kRecLen);
  EXPECT_EQ(I32(data, 0), -1);
  EXPECT_EQ(I32(data, 4), 0);
  EXPECT_EQ(I32(data, 8), 8);
  EXPECT_EQ(I32(data, 12), kRecLen);
  EXPECT_EQ(I32(data, 16), 0) << "no keys until the re-index";
  const char* expected[] = {"r01", "r02", "r04", "r05", "r06", "r08", "r09", "r10"};
  for (int r = 1; r <= 8; ++r) EXPECT_STREQ(data.c_str() + r * kRecLen + 4, expected[r - 1]) << r;
  EXPECT_FALSE(Exists("T.IX"));
  EXPECT_FALSE(Exists("T.SAV"));
  EXPECT_FALSE(Exists("T.NEW"));

  // The callback above expects key number 0, while a re-index passes the number of the index, so
  // it has to go first.
  Reorg.reset();
  Reindex();
  ASSERT_EQ(LastCode(), 0);
  EXPECT_FALSE(log_written_);
  const FormatCheck check = CheckFileblockFiles("T");
  ASSERT_TRUE(check.ok()) << check.faults.front();
  FileblockHandle h = Attach();
  const auto keys = Forward(h, 1);
  ASSERT_EQ(keys.size(), 8u);
  // The records close up over the gaps: r03 was free, so r04 is now record 3 and its key must
  // point there.
  EXPECT_EQ(keys[2], std::make_pair(std::string("r04"), 3));
  EXPECT_EQ(Forward(h, 2).size(), 8u);
}

TEST_F(ReorganiseTest, RestructureChangesRecordLengthThroughTheChangeRoutine) {
  Fill(4, {2});
  // Longer records with the text doubled; r04 is dropped.
  auto widen = [](void* old_rec, void* new_rec, std::int32_t& len) {
    const std::string text(static_cast<const char*>(old_rec) + 4);
    // CopyUsedRecord comes first because it refuses free records and fills the old part of the new
    // one; the added bytes start at kRecLen.
    if (!CopyUsedRecord(old_rec, new_rec, len) || text == "r04") return false;
    std::memcpy(static_cast<char*>(new_rec) + kRecLen, text.data(), text.size());
    return true;
  };
  RestructureFileblock("T", kRecLen + 10, kRecLen, false, 0, widen, nullptr, 0);
  ASSERT_EQ(LastCode(), 0);
  const std::string data = ReadFileBytes("T.DAT");
  ASSERT_EQ(data.size(), 3u * (kRecLen + 10));
  EXPECT_EQ(I32(data, 12), kRecLen + 10);
  EXPECT_EQ(data.substr(2 * (kRecLen + 10) + kRecLen, 3), "r03");
}

TEST_F(ReorganiseTest, RefusedRestructuresChangeNothing) {
  Fill(5, {2});
  const std::string dat = ReadFileBytes("T.DAT"), ix = ReadFileBytes("T.IX");
  // Each case sets up its obstacle, runs one restructure and expects its error code, after which
  // the data and index files must be byte for byte as before.
  const struct {
    const char* what;
    int code;
    std::function<void()> arrange, act;
  } cases[] = {
      {"save copy and data file both present", 10465, [] { WriteFileBytes("T.SAV", "old"); },
       [this] { Restructure(); }},
      {"status callback stops it", 10460,
       [] {
         Reorg.ReorgStatusCallback = [](int, std::int32_t read, std::int32_t, const void*, std::int32_t) {
           if (read == 3) Engine.EngineOk = false;
         };
       },
       [this] { Restructure(); }},
      {"change routine stops it", 10475, [] {},
       [] {
         RestructureFileblock("T", kRecLen, kRecLen, false, 0,
                              [](void*, void*, std::int32_t&) {
                                Engine.EngineOk = false;
                                return true;
                              },
                              nullptr, 0);
       }},
      {"record length too large", 10412, [] {},
       [] { RestructureFileblock("T", 70000, kRecLen, false, 0, CopyUsedRecord, nullptr, 0); }},
      {"no data file", 10410, [] {}, [this] { Restructure("NONE"); }},
      {"write of the new data file fails", 10140, [] {}, [this] {
         // The first change renames T.DAT to T.SAV and the second fails, so the old file has to be
         // given its name back.
         StopAtChange fail_first(2, StopAtChange::Stop::Fail);  // after the rename
         SetOsEnv(&fail_first);
         Restructure();
         SetOsEnv(nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    c.act();
    EXPECT_EQ(LastCode(), c.code);
    // The reset drops the status callback, and the save copy made for the first case is removed
    // next, since either would stop later cases too.
    Reorg.reset();
    std::remove("T.SAV");
    EXPECT_EQ(ReadFileBytes("T.DAT"), dat);
    EXPECT_EQ(ReadFileBytes("T.IX"), ix);
    EXPECT_FALSE(Exists("T.NEW"));
  }
}

TEST_F(ReorganiseTest, ALeftOverSaveCopyIsRestructuredIntoTheDataFile) {
  Fill(6, {4});
  ASSERT_EQ(std::rename("T.DAT", "T.SAV"), 0);  // a restructure that stopped after its first step
  // With no T.DAT present the save copy is taken as the source; with both present the call is
  // refused with 10465.
  Restructure();
  ASSERT_EQ(LastCode(), 0);
  EXPECT_FALSE(Exists("T.SAV"));
  EXPECT_EQ(TextsInUse("T.DAT"), (std::multiset<std::string>{"r01", "r02", "r03", "r05", "r06"}));
}

TEST_F(ReorganiseTest, MaintenanceIsRefusedWhileAnotherStationHasTheFileblockOpen) {
  Fill(3);
  const std::string dat = ReadFileBytes("T.DAT"), ix = ReadFileBytes("T.IX");
  Station other;
  ASSERT_EQ(other.Ask("init 0 30"), "0");
  ASSERT_EQ(other.Ask("attach T 0 0 0"), "0");
  // Both calls need the fileblock to themselves. A refusal must leave no trace, hence the
  // unchanged bytes and the missing T.SAV.
  Restructure();
  EXPECT_EQ(LastCode(), 10355);
  Reindex();
  EXPECT_EQ(LastCode(), 10355);
  EXPECT_EQ(ReadFileBytes("T.DAT"), dat);
  EXPECT_EQ(ReadFileBytes("T.IX"), ix);
  EXPECT_FALSE(Exists("T.SAV"));
  EXPECT_EQ(other.Ask("detach"), "0");
}

TEST_F(ReorganiseTest, RejectedKeysAreLoggedAndTheirRecordsDeletedOnRequest) {
  // Key 1 with duplicates, key 2 unique: the second record passes index 1
  // and is rejected by index 2, so deleting it takes its key 1 back.
  const IsamIndDescr iid = Descr({{10, true}, {14, false}});
  auto keys = [](const void* rec, int key_nr) -> IsamKeyStr {
    const std::string text(static_cast<const char*>(rec) + 4);
    return key_nr == 1 ? text : text.substr(0, 4);
  };
  for (const bool delete_rejected : {false, true}) {
    SCOPED_TRACE(delete_rejected);
    NewFileblock("D", kRecLen, 2, iid);
    FileblockHandle h = Attach("D");
    std::int32_t recno = 0;
    for (const char* text : {"samea", "sameb", "other"}) {
      Rec r(text);
      AddDataRecord(h, recno, r.bytes);
    }
    DetachFileblock(h);
    // No keys were added above, so both indexes get theirs here. Key 2 of samea and sameb is
    // "same" for both; record 1 is entered first, so record 2 is the one rejected.
    RebuildFileblockIndex("D", 2, iid, false, keys, delete_rejected, log_written_, nullptr, 0);
    ASSERT_EQ(LastCode(), 0);
    EXPECT_TRUE(log_written_);
    std::string expected = "Key:<same> KeyNr: 2 Ref: 2 not added\r\n";
    if (delete_rejected) {
      expected += "Data record deleted - Dump follows\r\n" + std::string(Rec("sameb").bytes, kRecLen) + "\r\n\r\n";
    }
    // The whole log is compared, so lines from the first pass must not be in it on the second.
    EXPECT_EQ(ReadFileBytes("D.MSG"), expected);
    const FormatCheck check = CheckFileblockFiles("D");
    ASSERT_TRUE(check.ok()) << check.faults.front();
    h = Attach("D");
    EXPECT_EQ(RecordsInUse(h), delete_rejected ? 2 : 3);
    // Without deletion record 2 stays in the data file and in index 1, and is missing only from
    // index 2; with it, its key 1 goes as well.
    EXPECT_EQ(Forward(h, 1).size(), delete_rejected ? 2u : 3u);
    EXPECT_EQ(Forward(h, 2).size(), 2u);
    DetachFileblock(h);
  }
}

TEST_F(ReorganiseTest, ReindexStopsWhenTheCallbackOrTheKeyBuilderSaysSo) {
  Fill(5);
  Reorg.ReorgStatusCallback = [](int key_nr, std::int32_t read, std::int32_t, const void*, std::int32_t) {
    // A callback stops the work by clearing EngineOk. The rebuild then ends with 10460, or with
    // 10470 when the key builder clears it.
    if (key_nr == 2 && read == 2) Engine.EngineOk = false;
  };
  Reindex();
  EXPECT_EQ(LastCode(), 10460);
  // With the callback still set the last re-index would be stopped as well.
  Reorg.reset();
  RebuildFileblockIndex("T", 2, Descr({{14, false}, {10, true}}), false,
                        [](const void*, int) -> IsamKeyStr {
                          Engine.EngineOk = false;
                          return "";
                        },
                        true, log_written_, nullptr, 0);
  EXPECT_EQ(LastCode(), 10470);
  // A failed re-index is simply run again.
  Reindex();
  ASSERT_EQ(LastCode(), 0);
  EXPECT_EQ(TextsInUse("T.DAT").size(), 5u);
  EXPECT_TRUE(CheckFileblockFiles("T").ok());
}

TEST_F(ReorganiseTest, ADamagedIndexFileIsRebuiltFromTheDataFile) {
  Fill(150, {20, 90});
  std::string ix = ReadFileBytes("T.IX");
  // Each seventh byte from the very first on is overwritten, so the rebuild cannot lean on the old
  // index file.
  for (std::size_t i = 0; i < ix.size(); i += 7) ix[i] = '\xA5';
  WriteFileBytes("T.IX", ix);
  Reindex();
  ASSERT_EQ(LastCode(), 0);
  const FormatCheck check = CheckFileblockFiles("T");
  ASSERT_TRUE(check.ok()) << check.faults.front();
  FileblockHandle h = Attach();
  for (int i = 1; i <= 150; ++i) {
    if (i == 20 || i == 90) continue;
    const std::string text = "r" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    std::int32_t recno = 0;
    FindExactKey(h, 1, recno, text);
    ASSERT_EQ(LastCode(), 0) << text;
    // A re-index leaves record numbers alone, unlike a restructure, so record i is still found
    // under its own text.
    EXPECT_EQ(recno, i);
  }
  EXPECT_EQ(KeyCount(h, 2), 148);
}

TEST_F(ReorganiseTest, EmptyKeysStayOutOfAnIndexWhoseOwnerDoesNotWantThem) {
  Create();
  FileblockHandle h = Attach();
  Add(h, "full", "ful");
  std::int32_t recno = 0;
  Rec empty("");
  AddDataRecord(h, recno, empty.bytes);
  DetachFileblock(h);
  for (const bool add_null_key : {true, false}) {
    // The second record has an empty text and so two empty keys: with add_null_key both indexes
    // count 2 keys, without it only the one of "full".
    Reindex("T", true, add_null_key);
    ASSERT_EQ(LastCode(), 0);
    h = Attach();
    EXPECT_EQ(KeyCount(h, 1), add_null_key ? 2 : 1);
    EXPECT_EQ(KeyCount(h, 2), add_null_key ? 2 : 1);
    DetachFileblock(h);
  }
}

TEST_F(ReorganiseTest, AnInconsistentDataFileIsNotReindexed) {
  Fill(3);
  const std::string whole = ReadFileBytes("T.DAT");
  // Each case is made from the same good copy, so the damage does not add up. The header counts 3
  // records: the second case holds only two, and in the third the 9 points past the last one.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a partial record at the end", whole + "xyz"},
      {"a record missing", whole.substr(0, whole.size() - kRecLen)},
      {"free chain head out of range", [&] {
         std::string b = whole;
         PutI32(b, 0, 9);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes("T.DAT", c.bytes);
    Reindex();
    EXPECT_EQ(LastCode(), 10215);
  }
}

TEST_F(ReorganiseTest, VariableRecordsAreRestructuredChainByChain) {
  NewFileblock("N", 32, 0, IsamIndDescr{});
  FileblockHandle h = Attach("N");
  std::vector<std::string> texts;
  std::vector<std::int32_t> recnos;
  for (int i = 0; i < 6; ++i) {
    std::string rec(4, '\0');
    // The text has 10 to 210 letters after four zero bytes, so the last record, with 214 bytes,
    // cannot fit in one 32-byte section and needs a chain.
    rec += std::string(static_cast<std::size_t>(10 + 40 * i), static_cast<char>('a' + i));
    std::int32_t recno = 0;
    AddVariableRecord(h, recno, rec.data(), static_cast<std::int32_t>(rec.size()));
    ASSERT_EQ(LastCode(), 0);
    texts.push_back(rec);
    recnos.push_back(recno);
  }
  DeleteVariableRecord(h, recnos[2]);
  DetachFileblock(h);
  // Record 5's chain is cut: its second section no longer continues it.
  std::string data = ReadFileBytes("N.DAT");
  // The last four bytes of a section, at offset 28, hold the number of the next one.
  const std::int32_t second = I32(data, static_cast<std::size_t>(recnos[5]) * 32 + 28);
  data[static_cast<std::size_t>(second) * 32] = 0;
  WriteFileBytes("N.DAT", data);

  RestructureFileblock("N", 32, 32, true, 0, CopyUsedRecord, nullptr, 0);
  ASSERT_EQ(LastCode(), 0);
  EXPECT_EQ(ReadFileBytes("N.MSG"), "Ref: " + std::to_string(recnos[5]) + " chain of sections damaged, not copied\r\n");
  const FormatCheck check = CheckFileblockFiles("N");
  ASSERT_TRUE(check.ok()) << check.faults.front();
  std::set<std::string> got;
  h = Attach("N");
  const std::int32_t count = FileRecordCount(h);
  // The new numbers are not known beforehand, so each number below the count is tried. A read that
  // finds no record there clears EngineOk and is passed over.
  for (std::int32_t r = 1; r < count; ++r) {
    std::string buf(kMaxVariableRecord, '\0');
    std::int32_t len = 0;
    ReadVariableRecord(h, r, buf.data(), len);
    if (Engine.EngineOk) got.insert(buf.substr(0, static_cast<std::size_t>(len)));
  }
  // texts[2] was deleted and texts[5] has the damaged chain; the other four must come back whole,
  // not shortened or joined.
  EXPECT_EQ(got, (std::set<std::string>{texts[0], texts[1], texts[3], texts[4]}));
}

// A restructure and re-index killed before each of its changes of a file in
// turn: the data file is then whole with every record, or only the save
// copy is left and a restructure from it brings every record back.
TEST_F(ReorganiseTest, AReorganiseKilledAtAnyPointLosesNoRecord) {
  Fill(40, {5, 17});
  const std::multiset<std::string> records = TextsInUse("T.DAT");
  const std::string dat = ReadFileBytes("T.DAT"), ix = ReadFileBytes("T.IX");
  const int killed = KillAtEveryChange(
      1000,
      [&] {
        // Each round starts from the same saved files, whatever the run before it left.
        WriteFileBytes("T.DAT", dat);
        WriteFileBytes("T.IX", ix);
      },
      [] {
        Isam.reset();
        InitEngine(0, 30);
        ReorganiseFixed("T", kRecLen, 2, Descr({{14, false}, {10, true}}), TextKey);
        return Engine.EngineOk;
      },
      [&](long) {
        // T.DAT may be the old or the new file here, since free records do not enter the
        // comparison. A save copy beside it has to go, as a restructure with both present is
        // refused.
        if (Exists("T.DAT")) {
          ASSERT_EQ(TextsInUse("T.DAT"), records);
          std::remove("T.SAV");
        } else {
          ASSERT_TRUE(Exists("T.SAV"));
        }
        std::remove("T.NEW");
        ReorganiseFixed("T", kRecLen, 2, Descr({{14, false}, {10, true}}), TextKey);
        ASSERT_EQ(LastCode(), 0);
        ASSERT_EQ(TextsInUse("T.DAT"), records);
        ASSERT_TRUE(CheckFileblockFiles("T").ok());
      });
  // With no kill at all the checks above would never have run, so a minimum number is asked for.
  EXPECT_GT(killed, 5);
}

}  // namespace
}  // namespace didur::testing
