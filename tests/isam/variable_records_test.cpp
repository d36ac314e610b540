// Records in chains of sections: their layout on disk, rewrites that grow
// and shrink them, and chains that cannot be followed.
#include "isam/variable_records.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/isam/engine_fixture.h"
#include "tests/isam/format_checker.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

// Checks records kept as chains of 128-byte sections from two sides: through the engine's add,
// read, write and delete calls, and through the raw bytes of V.DAT. The single-handle tests start
// from an empty fileblock without keys that SetUp makes and attaches; a test that reads or patches
// the file detaches first, then attaches again to go on through the engine. Record makes contents
// that can be computed again for the comparison. The last test shares one fileblock between two
// handles and makes its changes under the lock.
constexpr int kSection = 128;

// A record of len bytes: four zero bytes, then a pattern told apart by seed.
std::string Record(int len, int seed) {
  // A record shorter than four bytes is all zeros. Record(6, 1) is four zeros, then 'D' ((28 + 1)
  // % 26 = 3) and 'K' ((35 + 1) % 26 = 10).
  std::string r(static_cast<std::size_t>(len), '\0');
  for (int i = 4; i < len; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>('A' + (i * 7 + seed) % 26);
  return r;
}

// The sections of the chain at recno as stored: per section its used count.
std::vector<int> UsedCounts(const std::string& data, std::int32_t recno) {
  std::vector<int> used;
  // A link of 0 ends the chain. The limit of 100 sections ends the walk when the links loop.
  for (std::int32_t r = recno; r != 0 && used.size() < 100;) {
    const std::size_t at = static_cast<std::size_t>(r) * kSection;
    used.push_back(U16(data, at + kSection - 6));
    r = I32(data, at + kSection - 4);
  }
  return used;
}

class VariableRecordTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Init();
    NewFileblock("V", kSection, 0, IsamIndDescr{});
    ASSERT_EQ(LastCode(), 0);
    h_ = Attach("V");
  }
  std::int32_t AddVar(std::string rec) {
    std::int32_t recno = 0;
    AddVariableRecord(h_, recno, rec.data(), static_cast<std::int32_t>(rec.size()));
    // EXPECT, because ASSERT cannot stand in a function that returns a value; the number is
    // returned even after a failure.
    EXPECT_EQ(LastCode(), 0);
    return recno;
  }
  // Gives the record's bytes, or "error N" when the engine refuses, so one comparison checks
  // either outcome. The buffer has the maximum length whatever capacity is passed on.
  std::string ReadVar(std::int32_t recno, std::int32_t capacity = kMaxVariableRecord) {
    std::string buf(kMaxVariableRecord, '\x55');
    std::int32_t len = -1;
    ReadVariableRecord(h_, recno, buf.data(), len, capacity);
    if (!Engine.EngineOk) return "error " + std::to_string(Engine.EngineError);
    return buf.substr(0, static_cast<std::size_t>(len));
  }
  void Detach() {
    DetachFileblock(h_);
    ASSERT_EQ(LastCode(), 0);
  }
  FileblockHandle h_;
};

TEST_F(VariableRecordTest, SectionsHoldTheBytesTheLayoutGives) {
  // A first section holds 122 bytes before its used count and link; a later one gives its first
  // byte to the mark and holds 121. So 122 bytes fit in one section, 123 spill one byte, 243 fill
  // two exactly, and 300 = 122 + 121 + 57 take three.
  const struct {
    int len;
    std::vector<int> used;
  } cases[] = {
      {1, {1}},
      {100, {100}},
      {122, {122}},
      {123, {122, 1}},
      {243, {122, 121}},
      {300, {122, 121, 57}},
  };
  std::vector<std::int32_t> recnos;
  for (const auto& c : cases) recnos.push_back(AddVar(Record(c.len, c.len)));
  Detach();
  const std::string data = ReadFileBytes("V.DAT");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(UsedCounts(data, recnos[i]), cases[i].used) << cases[i].len;
    // Continuation sections begin with 1, so that passes over records in use
    // skip them.
    const std::size_t first = static_cast<std::size_t>(recnos[i]) * kSection;
    EXPECT_EQ(I32(data, first), 0);
    for (std::int32_t r = I32(data, first + kSection - 4); r != 0; r = I32(data, r * kSection + kSection - 4)) {
      EXPECT_EQ(data[static_cast<std::size_t>(r) * kSection], 1);
    }
  }
  EXPECT_TRUE(CheckFileblockFiles("V").ok());
  h_ = Attach("V");
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ReadVar(recnos[i]), Record(cases[i].len, cases[i].len));
}

TEST_F(VariableRecordTest, ShrinkingFreesTheSurplusSectionsAndGrowingTakesThemBack) {
  const std::int32_t a = AddVar(Record(300, 1));
  const std::int32_t b = AddVar(Record(60, 2));
  // Three sections for 300 bytes and one for 60. The rewrite to 50 bytes keeps the first section
  // of a and frees the other two, but the file does not get shorter.
  EXPECT_EQ(RecordsInUse(h_), 4);
  std::string shorter = Record(50, 3);
  WriteVariableRecord(h_, a, shorter.data(), 50);
  ASSERT_EQ(LastCode(), 0);
  EXPECT_EQ(RecordsInUse(h_), 2);
  EXPECT_EQ(FileRecordCount(h_), 5);
  EXPECT_EQ(ReadVar(a), Record(50, 3));
  std::string longer = Record(250, 4);
  // 250 bytes need 122 + 121 + 7, two sections more than b has: exactly the two that a gave up.
  WriteVariableRecord(h_, b, longer.data(), 250);
  ASSERT_EQ(LastCode(), 0);
  EXPECT_EQ(FileRecordCount(h_), 5) << "the freed sections are taken again";
  EXPECT_EQ(ReadVar(b), Record(250, 4));
  EXPECT_EQ(ReadVar(a), Record(50, 3));
  Detach();
  const FormatCheck check = CheckFileblockFiles("V");
  EXPECT_TRUE(check.ok()) << check.faults.front();
}

TEST_F(VariableRecordTest, ARecordLongerThanTheCallersBufferIsNotCopied) {
  const std::int32_t r = AddVar(Record(300, 5));
  EXPECT_EQ(ReadVar(r, 299), "error 10040");
  // The 0x55 fill and the length 7 are marks: a refused read must leave both as they were.
  std::string buf(400, '\x55');
  std::int32_t len = 7;
  ReadVariableRecord(h_, r, buf.data(), len, 299);
  EXPECT_EQ(buf, std::string(400, '\x55'));
  EXPECT_EQ(len, 7);
  EXPECT_EQ(ReadVar(r, 300), Record(300, 5));
}

TEST_F(VariableRecordTest, RefusedRequests) {
  const std::int32_t r = AddVar(Record(300, 6));
  std::string rec = Record(10, 1);
  // Sections are added from the last to the first: 1 and 2 continue record 3.
  const std::int32_t continuation = r - 1;
  WriteVariableRecord(h_, continuation, rec.data(), 10);
  EXPECT_EQ(LastCode(), 10135) << "a continuation section is no record";
  WriteVariableRecord(h_, 0, rec.data(), 10);
  EXPECT_EQ(LastCode(), 10130);
  std::int32_t recno = 0;
  // Only 10 bytes stand behind rec, so the length has to be refused before the record's bytes are
  // taken.
  AddVariableRecord(h_, recno, rec.data(), kMaxVariableRecord + 1);
  EXPECT_EQ(LastCode(), 10412);
  DeleteVariableRecord(h_, r);
  ASSERT_EQ(LastCode(), 0);
  DeleteVariableRecord(h_, r);
  EXPECT_EQ(LastCode(), 10135) << "freed twice would loop the free chain";
  EXPECT_EQ(RecordsInUse(h_), 0);
}

TEST_F(VariableRecordTest, AChainThatLoopsIsReportedNotFollowed) {
  const std::int32_t r = AddVar(Record(300, 7));
  Detach();
  // The last section links back to the first continuation.
  std::string data = ReadFileBytes("V.DAT");
  // With r = 3 the chain is 3, 2, 1. The link of section 1 changes from 0 to 2, so the chain runs
  // 3, 2, 1, 2, 1 without end.
  const std::int32_t second = I32(data, static_cast<std::size_t>(r) * kSection + kSection - 4);
  const std::int32_t third = I32(data, static_cast<std::size_t>(second) * kSection + kSection - 4);
  PutI32(data, static_cast<std::size_t>(third) * kSection + kSection - 4, second);
  WriteFileBytes("V.DAT", data);
  h_ = Attach("V");
  EXPECT_EQ(ReadVar(r), "error 10170");
  // The loop must be found before the first section is freed, or the count below would have
  // dropped.
  DeleteVariableRecord(h_, r);
  EXPECT_EQ(LastCode(), 10170);
  EXPECT_EQ(RecordsInUse(h_), 3) << "nothing freed";
}

TEST_F(VariableRecordTest, InSaveModeEverySectionChangeReachesTheFiles) {
  Detach();
  AttachFileblock(h_, "V", false, false, true, false);
  ASSERT_EQ(LastCode(), 0);
  const std::int32_t a = AddVar(Record(300, 1));
  // 500 bytes take five sections (122 + 3 * 121 + 15). The rewrite to 40 bytes frees four of them
  // and the delete of a frees its three, which leaves the one counted below.
  const std::int32_t b = AddVar(Record(500, 2));
  std::string shorter = Record(40, 3);
  WriteVariableRecord(h_, b, shorter.data(), 40);
  ASSERT_EQ(LastCode(), 0);
  DeleteVariableRecord(h_, a);
  ASSERT_EQ(LastCode(), 0);
  // Save mode writes nothing at detach: the files must already hold it all.
  Detach();
  const FormatCheck check = CheckFileblockFiles("V");
  ASSERT_TRUE(check.ok()) << check.faults.front();
  EXPECT_EQ(check.records_in_use, 1);
  h_ = Attach("V");
  EXPECT_EQ(ReadVar(b), Record(40, 3));
}

TEST_F(VariableRecordTest, RandomAddsRewritesAndDeletesKeepTheFreeChainSound) {
  // The fixed seed repeats the same steps in each run, so a failure can be reproduced.
  std::mt19937 rng(4711);
  std::map<std::int32_t, std::string> expected;
  for (int step = 0; step < 600; ++step) {
    const int what = static_cast<int>(rng() % 3);
    const int len = 1 + static_cast<int>(rng() % 700);
    if (what == 0 || expected.empty()) {
      const std::string rec = Record(std::max(len, 4), step);
      expected[AddVar(rec)] = rec;
      continue;
    }
    auto it = expected.begin();
    std::advance(it, static_cast<long>(rng() % expected.size()));
    if (what == 1) {
      std::string rec = Record(std::max(len, 4), step);
      WriteVariableRecord(h_, it->first, rec.data(), static_cast<std::int32_t>(rec.size()));
      ASSERT_EQ(LastCode(), 0);
      it->second = rec;
    } else {
      DeleteVariableRecord(h_, it->first);
      ASSERT_EQ(LastCode(), 0);
      expected.erase(it);
    }
  }
  // Comparing after the last step also shows damage that a later change did to another record.
  for (const auto& [recno, rec] : expected) ASSERT_EQ(ReadVar(recno), rec) << recno;
  Detach();
  const FormatCheck check = CheckFileblockFiles("V");
  ASSERT_TRUE(check.ok()) << check.faults.front();
  long sections = 0;
  // One first section, plus the bytes beyond 122 divided by 121 and rounded up: 700 bytes leave
  // 578, (578 + 120) / 121 = 5, so 6 sections. Up to 122 bytes the maximum with 0 leaves one.
  for (const auto& [recno, rec] : expected) sections += 1 + (std::max<long>(0, static_cast<long>(rec.size()) - 122) + 120) / 121;
  EXPECT_EQ(check.records_in_use, sections);
}

}  // namespace
}  // namespace didur::testing

namespace didur::testing {
namespace {

// Two stations in one process share the fileblock: the one that did not
// write a record answers for its sections as the one that did.
class VariableRecordNetTest : public EngineTest {};

TEST_F(VariableRecordNetTest, BothHandlesReadTheRecordAndRefuseItsContinuations) {
  Init(2);
  NewFileblock("V", kSection, 0, IsamIndDescr{});
  ASSERT_EQ(LastCode(), 0);
  const FileblockHandle writer = Attach("V", true);
  const FileblockHandle other = Attach("V", true);
  LockWholeFileblock(writer);
  std::string rec = Record(300, 3);
  std::int32_t recno = 0;
  AddVariableRecord(writer, recno, rec.data(), 300);
  ASSERT_EQ(LastCode(), 0);
  UnlockWholeFileblock(writer);
  // Fatal, because the loop below takes 1 and 2 for the continuations.
  ASSERT_EQ(recno, 3) << "continuations are added first, as 1 and 2";
  for (FileblockHandle h : {writer, other}) {
    SCOPED_TRACE(h == writer ? "writer" : "other");
    std::string buf(kMaxVariableRecord, '\x55');
    std::int32_t len = -1;
    ReadVariableRecord(h, recno, buf.data(), len);
    ASSERT_EQ(LastCode(), 0);
    EXPECT_EQ(buf.substr(0, static_cast<std::size_t>(len)), rec);
    for (std::int32_t continuation : {1, 2}) {
      len = -1;
      ReadVariableRecord(h, continuation, buf.data(), len);
      EXPECT_EQ(LastCode(), 10135) << continuation;
      EXPECT_EQ(len, -1);
      // Under the lock, so that a refusal comes from the section and not from a missing lock.
      LockWholeFileblock(h);
      WriteVariableRecord(h, continuation, rec.data(), 10);
      EXPECT_EQ(LastCode(), 10135) << continuation;
      DeleteVariableRecord(h, continuation);
      EXPECT_EQ(LastCode(), 10135) << continuation;
      UnlockWholeFileblock(h);
    }
  }
  EXPECT_EQ(RecordsInUse(other), 3);
}

}  // namespace
}  // namespace didur::testing
