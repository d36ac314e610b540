#include "data/open_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/rebuild_progress.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/file_layer.h"
#include "isam/file_names.h"
#include "isam/lock_wait.h"
#include "isam/network.h"
#include "isam/os_env.h"
#include "tests/data/folder_names.h"
#include "tests/data/record_bytes.h"
#include "tests/isam/lock_holder_station.h"
#include "tests/isam/station.h"
#include "tests/support/refusing_medium.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::FolderNames;
using testing::ReadFileBytes;
using testing::RecordBytes;
using testing::ScriptedPrompts;
using testing::WriteFileBytes;

std::int32_t LongAt(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}
void PutLongAt(std::string& bytes, std::size_t at, std::int32_t v) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Another station holding the file, seen through the lock calls: share locks
// (the file opened exclusively elsewhere) or region locks (its write lock)
// are refused until the given number of refusals. The pause only advances
// the clock, so no test waits.
class BlockingEnv : public OsEnv {
 public:
  enum class Block { None, Share, Regions };

  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    const bool share = start == kShareLockOffset;
    if (type != LockType::Unlock && block != Block::None && share == (block == Block::Share)) {
      ++refused;
      if (refused == release_after) block = Block::None;
      return -EAGAIN;
    }
    return OsEnv::Lock(fd, type, start, length);
  }
  void SleepMs(int ms) override {
    ++pauses;
    now += ms;
  }
  std::int64_t NowMs() override { return now; }

  Block block = Block::None;
  long release_after = -1;
  long refused = 0;
  long pauses = 0;
  std::int64_t now = 1'000'000;
};

class OpenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Isam.reset();
    Files.reset();
    Data.reset();
    Data.BazaKalendarzFileName = "KALEND06";
    Data.BazaKalObecFileName = "KALOBE06";
    ASSERT_GT(InitEngine(2, 30), 0);
    ShowLockWaits();
  }
  void TearDown() override {
    SetLockWaitHook(nullptr);
    SetOsEnv(nullptr);
    Isam.reset();
    Files.reset();
    Data.reset();
  }
};

// The files the engine wrote, read byte by byte: the data header's record
// length and key count, and per index its key length and duplicates flag.
TEST_F(OpenFilesTest, EverySetIsCreatedWithItsRecordLengthAndKeys) {
  struct Expected {
    const char* file;
    int record_length;
    std::vector<std::pair<int, bool>> keys;
  };
  const std::vector<Expected> table = {
      {"OSOBY", 1119, {{14, false}, {10, true}}},
      {"DANECFG", 508, {{22, false}}},
      {"KARPOD06", 262, {{14, false}, {10, true}}},
      {"SKKAPO06", 247, {{16, false}}},
      {"KARZUS06", 614, {{14, false}, {10, true}}},
      {"ZLECEN06", 808, {{14, true}, {4, true}, {8, true}}},
      {"SKKZUS06", 384, {{16, false}}},
      {"ZMIANZUS", 91, {{24, true}}},
      {"UDZIEL06", 808, {{14, true}, {4, true}, {8, true}}},
      {"PLACPR06", 330, {{20, false}, {22, true}, {20, true}, {10, true}}},
      {"SKPLAC06", 40, {{24, false}, {24, false}, {20, true}}},
      {"LIPLOS06", 73, {{6, true}}},
      {"SLIPLO06", 90, {{24, false}}},
      {"LISDEF", 164, {{4, false}}},
      {"SKLLIS", 52, {{4, true}}},
      {"DEFDRL", 52, {{6, false}}},
      {"DEFSKL", 235, {{4, false}}},
      {"LICZLIST", 129, {{8, false}, {20, false}}},
      {"URZADSKA", 198, {{14, false}, {10, true}}},
      {"UMOWYP", 628, {{14, false}}},
      {"SWPRAC03", 1528, {{14, false}}},
      {"KODY", 159, {{8, false}}},
      {"KALEND06", 101, {{2, false}}},
      {"KALOBE06", 326, {{16, false}}},
      {"KODSKLAD", 82, {{8, false}}},
  };
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kFileSetCount));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Expected& e = table[i];
    const FileSet set = AllFileSets()[i].set;
    ASSERT_TRUE(CreateFileSet(set)) << e.file << " " << Engine.EngineError;
    const std::string dat = ReadFileBytes(std::string(e.file) + ".DAT");
    ASSERT_EQ(dat.size(), static_cast<std::size_t>(e.record_length)) << e.file;
    EXPECT_EQ(LongAt(dat, 12), e.record_length) << e.file;
    EXPECT_EQ(LongAt(dat, 16), static_cast<int>(e.keys.size())) << e.file;
    const std::string ix = ReadFileBytes(std::string(e.file) + ".IX");
    std::size_t section = 0;
    for (std::size_t k = 0; k < e.keys.size(); ++k) {
      ASSERT_GE(ix.size(), section + 28) << e.file;
      const std::int32_t page_bytes = LongAt(ix, section + 12);
      EXPECT_EQ((page_bytes - 6) / 62 - 9, e.keys[k].first) << e.file << " key " << k + 1;
      EXPECT_EQ(ix[section + 20] != 0, e.keys[k].second) << e.file << " key " << k + 1;
      section += static_cast<std::size_t>(page_bytes);
    }
  }
}

// Two records with the same key 1: refused where key 1 is unique, both kept
// where it allows duplicates.
TEST_F(OpenFilesTest, DuplicateKeyOne) {
  for (const FileSetInfo& info : AllFileSets()) {
    ASSERT_TRUE(OpenFileSet(info.set) || (CreateFileSet(info.set) && OpenFileSet(info.set)))
        << info.set_name;
    const FileblockHandle h = HandleOf(info.set);
    ASSERT_TRUE(LockWithRetry(h));
    RecordBytes rec(info.record_length);
    rec.Str(4, "ab").Str(19, "3");
    std::string key;
    info.key_builder(rec.data(), 1, key);
    for (int copy = 1; copy <= 2; ++copy) {
      std::int32_t recno = 0;
      AddDataRecord(h, recno, RecordBuffer(rec.data(), static_cast<std::size_t>(rec.size())));
      ASSERT_TRUE(Engine.EngineOk) << info.set_name;
      InsertKey(h, 1, recno, key);
      if (copy == 2 && !info.keys[0].allow_duplicates) {
        EXPECT_EQ(Engine.EngineError, 10230) << info.set_name;
      } else {
        EXPECT_TRUE(Engine.EngineOk) << info.set_name << " " << Engine.EngineError;
      }
    }
    EXPECT_EQ(KeyCount(h, 1), info.keys[0].allow_duplicates ? 2 : 1) << info.set_name;
    UnlockWholeFileblock(h);
  }
}

TEST_F(OpenFilesTest, MissingFile) {
  {
    ScriptedPrompts prompts;
    prompts.ExpectNo("Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy");
    EXPECT_FALSE(OpenBazaOsob());
  }
  EXPECT_TRUE(FolderNames().empty());
  {
    ScriptedPrompts prompts;
    prompts.ExpectYes("Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy");
    EXPECT_TRUE(OpenBazaOsob());
  }
  EXPECT_TRUE(FileblockIsOpen(Files.BazaOsobHandle));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"OSOBY.DAT", "OSOBY.DIA", "OSOBY.IX"}));

  // Opened again while open: the same handle, no second attachment.
  const FileblockHandle first = Files.BazaOsobHandle;
  EXPECT_TRUE(OpenBazaOsob());
  EXPECT_EQ(Files.BazaOsobHandle, first);
}

TEST_F(OpenFilesTest, DaneCfgAsksInPlainLetters) {
  ScriptedPrompts prompts;
  prompts.ExpectYes("Zbior Dane Cfg nie istnieje. Czy utworzyc nowy");
  EXPECT_TRUE(OpenDaneCfg());
}

TEST_F(OpenFilesTest, CalendarTellsWhetherItWasCreated) {
  bool created = false;
  {
    ScriptedPrompts prompts;
    prompts.ExpectYes("Zbior danych Baza Kalendarz nie istnieje. Czy utworzyc nowy");
    EXPECT_TRUE(OpenBazaKalendarz(created));
    EXPECT_TRUE(created);
  }
  DetachFileblock(Files.BazaKalendarzHandle);
  EXPECT_TRUE(OpenBazaKalendarz(created));
  EXPECT_FALSE(created);
}

// OSOBY with records P000.. and their names (unique in ten characters), written through the engine
// and detached again; the first four bytes of a record in use are zero.
RecordBytes Person(int i) {
  char index[16], name[32];
  std::snprintf(index, sizeof index, "p%03d", i);
  std::snprintf(name, sizeof name, "n%03dnazwisko", i);
  RecordBytes rec(1119);
  rec.Str(4, index).Str(11, name);
  return rec;
}

void WritePeople(int count) {
  ASSERT_TRUE(CreateBazaOsob());
  ASSERT_TRUE(OpenBazaOsob());
  const FileblockHandle h = Files.BazaOsobHandle;
  ASSERT_TRUE(LockWithRetry(h));
  for (int i = 0; i < count; ++i) {
    RecordBytes rec = Person(i);
    std::int32_t recno = 0;
    AddDataRecord(h, recno, RecordBuffer(rec.data(), static_cast<std::size_t>(rec.size())));
    for (int k = 1; k <= 2; ++k) {
      std::string key;
      BazaOsobKey(rec.data(), k, key);
      InsertKey(h, k, recno, key);
      ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
    }
  }
  UnlockWholeFileblock(h);
  DetachFileblock(Files.BazaOsobHandle);
}

// The last of count persons deleted as the program deletes: keys, then
// record.
void DeleteLastPerson(int count) {
  FileblockHandle h;
  AttachFileblock(h, "OSOBY", false, false, false, true);
  LockWholeFileblock(h);
  const RecordBytes last = Person(count - 1);
  for (int k = 1; k <= 2; ++k) {
    std::string key;
    BazaOsobKey(last.data(), k, key);
    RemoveKey(h, k, count, key);
  }
  FreeDataRecord(h, count);
  UnlockWholeFileblock(h);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  DetachFileblock(h);
}

// Every record found again by both keys, with its own bytes.
void ExpectEveryPerson(int count) {
  const FileblockHandle h = Files.BazaOsobHandle;
  EXPECT_EQ(KeyCount(h, 1), count);
  EXPECT_EQ(KeyCount(h, 2), count);
  EXPECT_EQ(RecordsInUse(h), count);
  for (int i = 0; i < count; ++i) {
    const RecordBytes rec = Person(i);
    for (int k = 1; k <= 2; ++k) {
      std::string key;
      BazaOsobKey(rec.data(), k, key);
      std::int32_t recno = 0;
      FindExactKey(h, k, recno, key);
      ASSERT_TRUE(Engine.EngineOk) << "person " << i << " key " << k;
      std::string read(1119, '\0');
      ReadDataRecord(h, recno, read, true);
      EXPECT_TRUE(read == rec.bytes()) << "person " << i << " key " << k;
    }
  }
}

class SilentView : public RebuildProgressView {
 public:
  void Show() override {
    ++shown;
    abort = false;
  }
  void Close() override { ++closed; }
  void ProcessEvents() override {
    if (++events == abort_at) abort = true;
  }
  bool AbortRequested() const override { return abort; }
  void SetLines(const std::string& l1, const std::string& l2, const std::string& l3) override {
    lines.push_back(l1 + "|" + l2 + "|" + l3);
  }
  int shown = 0, closed = 0, events = 0, abort_at = -1;
  bool abort = false;
  std::vector<std::string> lines;
};

// A missing index, an index cut short and a record count beyond the data
// file's end are damaged files. No changes nothing, Yes finds every record
// again, and only those that are in the file (no phantom records counted in
// use).
TEST_F(OpenFilesTest, DamagedIndexIsRebuiltOnlyWithConsent) {
  struct Case {
    int people;
    std::function<void()> damage;
    std::string question;
  };
  const std::vector<Case> cases = {
      {120, [] { ASSERT_EQ(std::remove("OSOBY.IX"), 0); }, "Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc"},
      {120, [] { WriteFileBytes("OSOBY.IX", ""); }, "Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc"},
      {3,
       [] {
         std::string data = ReadFileBytes("OSOBY.DAT");
         data[8] = static_cast<char>(1000 & 0xFF);
         data[9] = static_cast<char>(1000 >> 8);
         WriteFileBytes("OSOBY.DAT", data);
       },
       "Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc"},
  };
  for (const Case& c : cases) {
    WritePeople(c.people);
    c.damage();
    const std::string data = ReadFileBytes("OSOBY.DAT");
    const std::string index = ReadFileBytes("OSOBY.IX");
    {
      ScriptedPrompts prompts;
      prompts.ExpectNo(c.question);
      EXPECT_FALSE(OpenBazaOsob());
    }
    EXPECT_EQ(ReadFileBytes("OSOBY.DAT"), data);
    EXPECT_EQ(ReadFileBytes("OSOBY.IX"), index);
    {
      ScriptedPrompts prompts;
      prompts.ExpectYes(c.question);
      ASSERT_TRUE(OpenBazaOsob());
    }
    ExpectEveryPerson(c.people);
    EXPECT_EQ(FileRecordCount(Files.BazaOsobHandle), c.people + 1);
    DetachFileblock(Files.BazaOsobHandle);
  }
}

// A damaged file that another station has open cannot be rebuilt: "Tak" is
// told why, naming the file as the question named it, before the question
// comes again; once the station has let go, "Tak" rebuilds the file.
TEST_F(OpenFilesTest, ARebuildAnotherStationKeepsFromRunningIsToldBeforeTheQuestionComesAgain) {
  WritePeople(20);
  DetachFileblock(Files.BazaOsobHandle);
  testing::Station station;
  ASSERT_EQ(station.Ask("init 2 30"), "0");
  ASSERT_EQ(station.Ask("attach OSOBY 0 0 1"), "0");
  std::string data = ReadFileBytes("OSOBY.DAT");
  data[20] = 1;
  WriteFileBytes("OSOBY.DAT", data);
  const std::string question = "Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc";
  {
    ScriptedPrompts prompts;
    prompts.ExpectYes(question);
    prompts.Expect("Zbiór BazaOsob jest otwarty na innym stanowisku; odtworzenie będzie możliwe, gdy zostanie "
                   "zamknięty.");
    prompts.ExpectNo(question);
    EXPECT_FALSE(OpenBazaOsob());
  }
  EXPECT_EQ(ReadFileBytes("OSOBY.DAT"), data);
  ASSERT_EQ(station.Ask("detach"), "0");
  ScriptedPrompts prompts;
  prompts.ExpectYes(question);
  ASSERT_TRUE(OpenBazaOsob());
  ExpectEveryPerson(20);
}

// Index 1 of OSOBY's headers bent from their trees: a root pointer bent
// onto a leaf, an entry count one off, the root at the head of the free
// chain or taken for an empty index. Each is found by the attach's look at
// the root, by a walk from the first key to the end, or by the count of an
// open alone on the file; the file stays marked, and the open's rebuild
// restores every key.
TEST_F(OpenFilesTest, HeadersBentFromTheirTreesAreFoundAndRebuilt) {
  enum class Found { AtAttach, ByAWalk, AtAnOpenAlone };
  struct Case {
    const char* what;
    std::function<void(std::string& ix)> damage;
    Found found;
  };
  constexpr int kPeople = 300;
  constexpr std::size_t kRow = (6 + 62 * 23) + (6 + 62 * 19);
  const auto root_to_leaf = [](std::string& ix) {
    const std::int32_t root = LongAt(ix, 16);
    PutLongAt(ix, 16, LongAt(ix, static_cast<std::size_t>(root) * kRow + 2));
  };
  const std::vector<Case> cases = {
      {"root pointer bent onto a leaf", root_to_leaf, Found::ByAWalk},
      {"root pointer bent onto a leaf", root_to_leaf, Found::AtAnOpenAlone},
      {"entry count one too many", [](std::string& ix) { PutLongAt(ix, 22, kPeople + 1); }, Found::ByAWalk},
      {"entry count one too few", [](std::string& ix) { PutLongAt(ix, 22, kPeople - 1); }, Found::AtAnOpenAlone},
      {"root at the head of the free chain",
       [](std::string& ix) {
         PutLongAt(ix, 0, LongAt(ix, 16));
         PutLongAt(ix, 4, 1);
       },
       Found::AtAttach},
      {"root taken for an empty index", [](std::string& ix) { PutLongAt(ix, 16, 0); }, Found::AtAttach},
  };
  for (const Case& c : cases) {
    WritePeople(kPeople);
    std::string ix = ReadFileBytes("OSOBY.IX");
    c.damage(ix);
    WriteFileBytes("OSOBY.IX", ix);
    FileblockHandle h;
    switch (c.found) {
      case Found::AtAttach:
        break;
      case Found::ByAWalk: {
        AttachFileblock(h, "OSOBY", false, false, false, true);
        ASSERT_TRUE(Engine.EngineOk) << c.what << ": passes the attach's look";
        ResetKeyPosition(h, 1);
        std::int32_t recno = 0;
        std::string key;
        for (int step = 0; step <= 2 * kPeople && Engine.EngineOk; ++step) StepToNextKey(h, 1, recno, key);
        EXPECT_EQ(Engine.EngineError, 10010) << c.what << ": the walk's end";
        DetachFileblock(h);
        break;
      }
      case Found::AtAnOpenAlone:
        AttachFileblockCounted(h, "OSOBY", false, false, false, true);
        EXPECT_EQ(Engine.EngineError, 10010) << c.what;
        break;
    }
    // Marked where it was found: any later attach refuses it.
    AttachFileblock(h, "OSOBY", false, false, false, true);
    EXPECT_EQ(Engine.EngineError, 10010) << c.what;
    {
      ScriptedPrompts prompts;
      prompts.ExpectYes("Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc");
      ASSERT_TRUE(OpenBazaOsob()) << c.what;
    }
    ExpectEveryPerson(kPeople);
    DetachFileblock(Files.BazaOsobHandle);
  }
}

// OSOBY's records and keys at odds: the header counting one record too few
// (the next add would write over the last record) or one too many, a key of
// person 0 leading to a freed record (the next add would hand it a new one)
// or beyond the records. The open finds each before anything is written,
// alone on the file and with another station attached: every later attach
// refuses the file, and the open's rebuild restores every record in use.
TEST_F(OpenFilesTest, RecordsAndKeysAtOddsAreFoundBeforeAWriteAndRebuilt) {
  constexpr int kPeople = 40;
  constexpr std::size_t kRow = (6 + 62 * 23) + (6 + 62 * 19);
  // Person 0's entry of index 1: the first of its one page.
  const auto bend_first_key = [](std::string&, std::string& ix, std::int32_t recno) {
    PutLongAt(ix, static_cast<std::size_t>(LongAt(ix, 16)) * kRow + 6, recno);
  };
  struct Case {
    const char* what;
    std::function<void(std::string& dat, std::string& ix)> damage;
    int people_after;
  };
  const std::vector<Case> cases = {
      {"record count one low", [](std::string& dat, std::string&) { PutLongAt(dat, 8, kPeople - 1); }, kPeople},
      {"record count one high", [](std::string& dat, std::string&) { PutLongAt(dat, 8, kPeople + 1); }, kPeople},
      {"a key leading to a freed record",
       [&](std::string& dat, std::string& ix) {
         DeleteLastPerson(kPeople);
         dat = ReadFileBytes("OSOBY.DAT");
         ix = ReadFileBytes("OSOBY.IX");
         bend_first_key(dat, ix, kPeople);
       },
       kPeople - 1},
      {"a key leading beyond the records",
       [&](std::string& dat, std::string& ix) { bend_first_key(dat, ix, kPeople + 5); }, kPeople},
  };
  const std::string question = "Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc";
  for (const Case& c : cases) {
    for (bool others : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (others ? ", another station attached" : ", alone"));
      WritePeople(kPeople);
      std::optional<testing::Station> station;
      if (others) {
        station.emplace();
        ASSERT_EQ(station->Ask("init 2 30"), "0");
        ASSERT_EQ(station->Ask("attach OSOBY 0 0 1"), "0");
      }
      std::string dat = ReadFileBytes("OSOBY.DAT"), ix = ReadFileBytes("OSOBY.IX");
      c.damage(dat, ix);
      WriteFileBytes("OSOBY.DAT", dat);
      WriteFileBytes("OSOBY.IX", ix);
      // The program started afresh: its first open of the file.
      ExitEngine();
      Isam.reset();
      ASSERT_GT(InitEngine(2, 30), 0);
      {
        ScriptedPrompts prompts;
        prompts.ExpectNo(question);
        EXPECT_FALSE(OpenBazaOsob());
      }
      EXPECT_EQ(ReadFileBytes("OSOBY.IX"), ix);
      const std::string after = ReadFileBytes("OSOBY.DAT");
      EXPECT_EQ(after.substr(0, 20), dat.substr(0, 20));
      EXPECT_EQ(after.substr(21), dat.substr(21));
      FileblockHandle h;
      AttachFileblock(h, "OSOBY", false, false, false, true);
      EXPECT_EQ(Engine.EngineError, 10010) << "refused by every later attach";
      if (station) {
        EXPECT_EQ(station->Ask("detach"), "0");
        station.reset();
      }
      {
        ScriptedPrompts prompts;
        prompts.ExpectYes(question);
        ASSERT_TRUE(OpenBazaOsob());
      }
      ExpectEveryPerson(c.people_after);
      DetachFileblock(Files.BazaOsobHandle);
    }
  }
}

// A key of person 0 bent from its own record: to a freed record, beyond the
// records, to another person's record, or its text changed while it keeps
// its place. The first open's count finds each. So does, with another
// station attached and the file counted before the key was bent, the first
// read through the key after an add, which has taken the freed or the next
// record: the record read is not the key's, 10010, and the file is marked.
TEST_F(OpenFilesTest, AKeyLeadsToItsOwnRecord) {
  constexpr int kPeople = 40;
  constexpr std::size_t kRow = (6 + 62 * 23) + (6 + 62 * 19);
  // Person 0's entry of index 1, the first of its one page: record number
  // at +0, key length at +8, the key's 14 bytes after it.
  const auto first_entry = [](const std::string& ix) { return static_cast<std::size_t>(LongAt(ix, 16)) * kRow + 6; };
  struct Case {
    const char* what;
    bool last_deleted;
    std::function<void(std::string& ix)> bend;
  };
  const std::vector<Case> cases = {
      {"to a freed record", true, [&](std::string& ix) { PutLongAt(ix, first_entry(ix), kPeople); }},
      {"beyond the records", false, [&](std::string& ix) { PutLongAt(ix, first_entry(ix), kPeople + 1); }},
      {"to another person's record", false, [&](std::string& ix) { PutLongAt(ix, first_entry(ix), 9); }},
      {"its text changed", false, [&](std::string& ix) { ix[first_entry(ix) + 9 + 13] = 'A'; }},
  };
  const auto bend = [](const Case& c) {
    std::string ix = ReadFileBytes("OSOBY.IX");
    c.bend(ix);
    WriteFileBytes("OSOBY.IX", ix);
  };
  const auto marked = [] { return ReadFileBytes("OSOBY.DAT")[20] == 1; };
  const auto restart = [] {
    ExitEngine();
    Isam.reset();
    ASSERT_GT(InitEngine(2, 30), 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE("at the first open's count");
      WritePeople(kPeople);
      if (c.last_deleted) DeleteLastPerson(kPeople);
      bend(c);
      restart();
      ScriptedPrompts prompts;
      prompts.ExpectNo("Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc");
      EXPECT_FALSE(OpenBazaOsob());
      EXPECT_TRUE(marked());
    }
    {
      SCOPED_TRACE("at the first read through it after an add");
      WritePeople(kPeople);
      if (c.last_deleted) DeleteLastPerson(kPeople);
      restart();
      testing::Station station;
      ASSERT_EQ(station.Ask("init 2 30"), "0");
      ASSERT_EQ(station.Ask("attach OSOBY 0 0 1"), "0");
      ASSERT_TRUE(OpenBazaOsob()) << "counted sound";
      bend(c);
      const FileblockHandle h = Files.BazaOsobHandle;
      ASSERT_TRUE(LockWithRetry(h));
      RecordBytes added = Person(126);
      std::int32_t recno = 0;
      AddDataRecord(h, recno, RecordBuffer(added.data(), static_cast<std::size_t>(added.size())));
      for (int k = 1; k <= 2; ++k) {
        std::string key;
        BazaOsobKey(added.data(), k, key);
        InsertKey(h, k, recno, key);
      }
      UnlockWholeFileblock(h);
      ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
      EXPECT_EQ(recno, c.last_deleted ? kPeople : kPeople + 1);
      ResetKeyPosition(h, 1);
      std::string key;
      StepToNextKey(h, 1, recno, key);
      std::string read(1119, '\0');
      if (Engine.EngineOk) ReadDataRecord(h, recno, read, Data.ReadNoLock);
      EXPECT_EQ(Engine.EngineError, 10010);
      EXPECT_TRUE(marked());
      EXPECT_EQ(station.Ask("lock"), "10010") << "the other station's next change is refused";
      EXPECT_EQ(station.Ask("detach"), "0");
      DetachFileblock(Files.BazaOsobHandle);
    }
  }
}

// SKPLAC06 with index 1's root bent onto another page of its own tree while
// another station works on the file: that page and the keys under it read
// as a sound index, so the attach's look at the root passes, and a search
// finds most keys missing. The first open of the run walks the trees all
// the same and finds it before anything is written: the file is marked, and
// the other station's next change is refused as well.
TEST_F(OpenFilesTest, ARootBentWhileAnotherStationWorksIsFoundAtTheFirstOpen) {
  constexpr int kComponents = 3247;
  constexpr std::size_t kRow = 2 * (6 + 62 * 33) + (6 + 62 * 29);
  const std::string name = FileNameOf(FileSet::SkladPlacOsob);
  ASSERT_EQ(name, "SKPLAC06");
  ASSERT_TRUE(CreateFileSet(FileSet::SkladPlacOsob));
  {
    FileblockHandle h;
    AttachFileblock(h, name, false, false, false, true);
    LockWholeFileblock(h);
    for (int i = 0; i < kComponents && Engine.EngineOk; ++i) {
      char person[8], month[4], component[8];
      std::snprintf(person, sizeof person, "%06d", i / 40);
      std::snprintf(month, sizeof month, "%02d", i % 40 / 4 + 1);
      std::snprintf(component, sizeof component, "S%03d", i % 4);
      RecordBytes rec(40);
      rec.Str(4, person).Str(11, "L1").Str(16, month).Str(19, component).Str(33, "P1");
      std::int32_t recno = 0;
      AddDataRecord(h, recno, RecordBuffer(rec.data(), 40));
      for (int k = 1; k <= 3 && Engine.EngineOk; ++k) {
        std::string key;
        SkladPlacOsobKey(rec.data(), k, key);
        InsertKey(h, k, recno, key);
      }
    }
    ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
    UnlockWholeFileblock(h);
    DetachFileblock(h);
  }
  testing::Station station;
  ASSERT_EQ(station.Ask("init 2 30"), "0");
  ASSERT_EQ(station.Ask("attach " + name + " 0 0 1"), "0");
  const std::string dat = ReadFileBytes(name + ".DAT");
  std::string ix = ReadFileBytes(name + ".IX");
  const std::int32_t root = LongAt(ix, 16);
  const std::int32_t page = LongAt(ix, static_cast<std::size_t>(root) * kRow + 2);
  ASSERT_GT(page, 0) << "a tree of more than one level";
  PutLongAt(ix, 16, page);
  WriteFileBytes(name + ".IX", ix);

  ExitEngine();
  Isam.reset();
  ASSERT_GT(InitEngine(2, 30), 0);
  {
    ScriptedPrompts prompts;
    prompts.ExpectNo("Bledny zbior Indeksowy. Czy go odtworzyc");
    EXPECT_FALSE(OpenFileSet(FileSet::SkladPlacOsob));
  }
  EXPECT_EQ(station.Ask("lock"), "10010");
  EXPECT_EQ(station.Ask("insert 1 X 1"), "10398");
  EXPECT_EQ(ReadFileBytes(name + ".IX"), ix);
  const std::string marked = ReadFileBytes(name + ".DAT");
  EXPECT_EQ(marked[20], 1);
  EXPECT_EQ(marked.substr(21), dat.substr(21));
  EXPECT_EQ(station.Ask("detach"), "0");
}

// With other stations attached the count runs only at the first open of
// the file in the run, since their changes wait for it: OSOBY, counted when
// it was written, is not walked again while another station works on it,
// and the next open alone counts it once more.
TEST_F(OpenFilesTest, WithOtherStationsTheCountRunsOnceARun) {
  WritePeople(100);
  std::string ix = ReadFileBytes("OSOBY.IX");
  PutLongAt(ix, 22, 99);
  WriteFileBytes("OSOBY.IX", ix);
  FileblockHandle other;
  AttachFileblock(other, "OSOBY", false, false, false, true);
  ASSERT_TRUE(Engine.EngineOk);
  EXPECT_TRUE(OpenBazaOsob());
  DetachFileblock(Files.BazaOsobHandle);
  DetachFileblock(other);
  ScriptedPrompts prompts;
  prompts.ExpectNo("Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc");
  EXPECT_FALSE(OpenBazaOsob());
}

// A tax-office file whose records were padded from 198 to 298 bytes would
// put 298 bytes into every 198-byte record: it is refused at open, named,
// and left as it is.
TEST_F(OpenFilesTest, AFileOfAnotherRecordLengthIsRefusedAndLeftAlone) {
  NewFileblock("URZADSKA", 298, 2, IndexDescriptorOf(FileSet::UrzadSkarb));
  ASSERT_EQ(Engine.EngineError, 0);
  const std::string data = ReadFileBytes("URZADSKA.DAT");
  ScriptedPrompts prompts;
  prompts.Expect("Zbiór URZADSKA ma rekordy o długości 298 zamiast 198 bajtów. Zbiór nie zostanie otwarty.");
  EXPECT_FALSE(OpenFileSet(FileSet::UrzadSkarb));
  EXPECT_FALSE(FileblockIsOpen(Files.UrzadSkarbHandle));
  EXPECT_EQ(ReadFileBytes("URZADSKA.DAT"), data);
}

// A rebuild that stopped after moving the data file to its save copy: the
// copy is never replaced by an empty file, and the rebuild finishes from it.
TEST_F(OpenFilesTest, InterruptedRebuildIsFinishedFromTheSaveCopy) {
  WritePeople(120);
  ASSERT_EQ(std::rename("OSOBY.DAT", "OSOBY.SAV"), 0);
  const std::string copy = ReadFileBytes("OSOBY.SAV");
  const std::string question =
      "Znaleziony tylko zbior tymczasowy Bazaosob. Czy odtworzyc zbior danych";
  {
    ScriptedPrompts prompts;
    prompts.ExpectNo(question);
    EXPECT_FALSE(OpenBazaOsob());
  }
  EXPECT_EQ(ReadFileBytes("OSOBY.SAV"), copy);
  EXPECT_FALSE(FileNameExists("OSOBY.DAT"));
  {
    ScriptedPrompts prompts;
    prompts.ExpectYes(question);
    ASSERT_TRUE(OpenBazaOsob());
  }
  ExpectEveryPerson(120);
  EXPECT_FALSE(FileNameExists("OSOBY.SAV"));
}

// A disk that fills under the rebuild an open offers, in its copy or in its
// re-index: told once, in words, and nothing more is tried; once there is
// room the next open offers the rebuild again, which gives every person
// back (an index the re-index had only half built is not taken for whole).
TEST_F(OpenFilesTest, ARebuildOnAFullDiskIsToldOnceAndOfferedAgainOnceThereIsRoom) {
  const std::string question = "Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc";
  for (const bool in_the_index : {false, true}) {
    SCOPED_TRACE(in_the_index ? "in the index" : "in the copy");
    WritePeople(300);
    const std::int64_t room = static_cast<std::int64_t>(ReadFileBytes("OSOBY.DAT").size()) +
                              static_cast<std::int64_t>(ReadFileBytes("OSOBY.IX").size()) / 2;
    ASSERT_EQ(std::remove("OSOBY.IX"), 0);
    {
      testing::RefusingMedium medium;
      medium.fault = testing::RefusingMedium::Fault::Full;
      // Room for the copy and half the index.
      medium.room = in_the_index ? room : 0;
      ScriptedPrompts prompts;
      prompts.ExpectYes(question).Expect("Brak miejsca na dysku: zbioru BazaOsob nie można otworzyć.");
      EXPECT_FALSE(OpenBazaOsob());
      prompts.Verify();
      EXPECT_GT(medium.refused, 0) << "the medium never refused";
    }
    {
      ScriptedPrompts prompts;
      prompts.ExpectYes(question);
      ASSERT_TRUE(OpenBazaOsob());
    }
    ExpectEveryPerson(300);
    DetachFileblock(Files.BazaOsobHandle);
    for (const char* file : {"OSOBY.DAT", "OSOBY.IX", "OSOBY.DIA"}) std::remove(file);
  }
}

// Any other error offers a rebuild; one that cannot help asks again, and No
// leaves.
TEST_F(OpenFilesTest, OtherErrorsOfferARebuildUntilNo) {
  Data.BazaOsobFileName = "NIEMA/OSOBY";
  Data.BazaKalendarzFileName = "NIEMA/KALEND06";
  ScriptedPrompts prompts;
  prompts.ExpectYes("Blad Danych  Bazaosob 9900. Czy odtworzyc zbiory")
      .ExpectNo("Blad Danych  Bazaosob 9900. Czy odtworzyc zbiory")
      .ExpectNo("Zbior danych Baza Kalendarz Czy odtworzyc zbioór");
  EXPECT_FALSE(OpenBazaOsob());
  bool created = true;
  EXPECT_FALSE(OpenBazaKalendarz(created));
  EXPECT_FALSE(created);
  prompts.Verify();
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(OpenFilesTest, RebuildShowsProgressAndStopsAtAnuluj) {
  WritePeople(120);
  SilentView view;
  SetStatForm(&view);

  // Stopped in the restructure: the data file is back as it was and the
  // index is not rebuilt.
  const std::string data = ReadFileBytes("OSOBY.DAT");
  const std::string index = ReadFileBytes("OSOBY.IX");
  view.abort_at = 1;
  EXPECT_FALSE(RebuildBazaOsob());
  EXPECT_EQ(Engine.EngineError, 10460);
  EXPECT_EQ(view.closed, 1);
  EXPECT_TRUE(view.lines.empty());
  EXPECT_FALSE(FileNameExists("OSOBY.SAV"));
  EXPECT_TRUE(ReadFileBytes("OSOBY.DAT") == data);
  EXPECT_TRUE(ReadFileBytes("OSOBY.IX") == index);

  // The next rebuild starts afresh and runs to its end.
  view.lines.clear();
  EXPECT_TRUE(RebuildBazaOsob());
  EXPECT_EQ(view.shown, 2);
  EXPECT_EQ(view.closed, 2);
  std::vector<std::string> expected;
  for (int key = 0; key <= 2; ++key) {
    for (int read : {50, 100}) {
      const std::string n = std::to_string(read);
      expected.push_back("Key number: " + std::to_string(key) + "|Records read: " + n +
                         "|Records written: " + n);
    }
  }
  EXPECT_EQ(view.lines, expected);
  SetStatForm(nullptr);
  ASSERT_TRUE(OpenBazaOsob());
  ExpectEveryPerson(120);
}

// The waits of these tests last seconds of the test's clock: each wait is
// shown once it passes two seconds and goes when it ends, before any
// question; the question starts a new wait.
const std::string kOsobyWait = LockWaitNotice("BazaOsob");
const std::vector<std::string> kOneWait = {kOsobyWait, ""};
const std::vector<std::string> kTwoWaits = {kOsobyWait, "", kOsobyWait, ""};

// No notice is on the screen while a question is asked.
void ExpectNoNoticeAtQuestions(const ScriptedPrompts& prompts) {
  for (const ScriptedPrompts::Entry& e : prompts.transcript()) EXPECT_EQ(e.notice, "") << e.text;
}

TEST_F(OpenFilesTest, LockedFileAsksAtEveryHundredthTry) {
  ASSERT_TRUE(CreateBazaOsob());
  const std::string question = "Zbior Bazaosob zablokowany. Czy ponowic probe otwarcia zbioru";
  struct Case {
    long release_after;  // refusals until the other station lets go; -1 never
    std::vector<bool> answers;
    bool opened;
    long tries;  // refused attaches
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {99, {}, true, 99, kOneWait},               // 99 silent retries, then open
      {-1, {false}, false, 100, kOneWait},        // the question at the 100th failure
      {-1, {true, false}, false, 200, kTwoWaits},  // Yes gives another 100 tries
      {150, {true}, true, 150, kTwoWaits},
      {20, {}, true, 20, {}},                     // 1.3 s: too short to show
  };
  for (const Case& c : cases) {
    BlockingEnv env;
    env.block = BlockingEnv::Block::Share;
    env.release_after = c.release_after;
    SetOsEnv(&env);
    {
      ScriptedPrompts prompts;
      for (bool yes : c.answers)
        prompts.Expect(question, yes ? PromptAnswer::Yes : PromptAnswer::No);
      EXPECT_EQ(OpenBazaOsob(), c.opened) << c.tries;
      EXPECT_EQ(prompts.notices(), c.notices) << c.tries;
      ExpectNoNoticeAtQuestions(prompts);
    }
    // Each failed attach stops at its first share lock.
    EXPECT_EQ(env.refused, c.tries);
    EXPECT_GE(env.pauses, c.tries - static_cast<long>(c.answers.size()));
    SetOsEnv(nullptr);
    if (c.opened) DetachFileblock(Files.BazaOsobHandle);
  }
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"OSOBY.DAT", "OSOBY.DIA", "OSOBY.IX"}));
}

// Another station's change holding the file between the attach and the
// check of its indexes: the file is busy, not damaged; nothing is rebuilt.
TEST_F(OpenFilesTest, AFileBusyAfterItsAttachIsNotTakenForDamaged) {
  ASSERT_TRUE(CreateBazaOsob());
  const auto files = [] { return ReadFileBytes("OSOBY.DAT") + ReadFileBytes("OSOBY.IX"); };
  const std::string before = files();
  // Refuses the slot locks of the reads (past the open lock, below the
  // presence bytes) until released.
  class SlotsBusy : public OsEnv {
   public:
    int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
      if (type != LockType::Unlock && busy != 0 && start > kDiaSlotArea && start < kExclusiveTestStart) {
        if (busy > 0) --busy;
        return -EAGAIN;
      }
      return OsEnv::Lock(fd, type, start, length);
    }
    void SleepMs(int) override { now += 1; }
    std::int64_t NowMs() override { return now += 1; }
    long busy = 0;
    std::int64_t now = 0;
  };
  struct Case {
    long busy;  // refusals until the other station's change ends; -1 never
    bool asked;
    bool opened;
  } cases[] = {{50, false, true}, {-1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busy);
    SlotsBusy env;
    env.busy = c.busy;
    SetOsEnv(&env);
    {
      ScriptedPrompts prompts;
      if (c.asked) prompts.Expect("Zbior Bazaosob zablokowany. Czy ponowic probe otwarcia zbioru", PromptAnswer::No);
      EXPECT_EQ(OpenBazaOsob(), c.opened);
    }
    SetOsEnv(nullptr);
    if (c.opened) DetachFileblock(Files.BazaOsobHandle);
    EXPECT_EQ(files(), before);
  }
}

TEST_F(OpenFilesTest, LockWithRetryAsksAfter1001Tries) {
  ScriptedPrompts create;
  create.ExpectYes("Zbior danych SkladKartPod nie istnieje. Czy utworzyc nowy");
  ASSERT_TRUE(OpenSkladKartPod());
  create.Verify();
  const FileblockHandle h = Files.SkladKartPodHandle;
  const std::string question = "Zbior jest zablokowany. Czy przerwac ?";

  const std::string waits = LockWaitNotice("SkladKartPod");
  const std::vector<std::string> one_wait = {waits, ""};
  const std::vector<std::string> two_waits = {waits, "", waits, ""};

  // The lock calls one refused LockWholeFileblock makes: its own wait of
  // three seconds, shown under the name of the file's set.
  BlockingEnv probe;
  probe.block = BlockingEnv::Block::Regions;
  SetOsEnv(&probe);
  {
    ScriptedPrompts prompts;
    LockWholeFileblock(h);
    ASSERT_EQ(Engine.EngineError, 10330);
    EXPECT_EQ(prompts.notices(), one_wait);
  }
  const long per_try = probe.refused;
  ASSERT_GT(per_try, 0);
  SetOsEnv(nullptr);

  struct Case {
    long release_after;
    std::vector<bool> answers;  // Yes = abort
    bool locked;
    long tries;  // calls that met the other station's lock
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {1000 * per_try + 1, {}, true, 1001, one_wait},
      {1001 * per_try + 1, {false}, true, 1002, one_wait},  // had at once after the question
      {-1, {false, true}, false, 2002, two_waits},
  };
  for (const Case& c : cases) {
    BlockingEnv env;
    env.block = BlockingEnv::Block::Regions;
    env.release_after = c.release_after;
    SetOsEnv(&env);
    {
      ScriptedPrompts prompts;
      for (bool yes : c.answers)
        prompts.Expect(question, yes ? PromptAnswer::Yes : PromptAnswer::No);
      EXPECT_EQ(LockWithRetry(h), c.locked);
      EXPECT_EQ(prompts.notices(), c.notices) << c.tries;
      ExpectNoNoticeAtQuestions(prompts);
    }
    EXPECT_EQ((env.refused + per_try - 1) / per_try, c.tries);
    SetOsEnv(nullptr);
    if (c.locked) UnlockWholeFileblock(h);
  }

  // An error that waiting cannot mend ends at once.
  FileblockHandle stale = h;
  DetachFileblock(stale);
  ScriptedPrompts none;
  EXPECT_FALSE(LockWithRetry(h));
  EXPECT_EQ(Engine.EngineError, 10445);
}

TEST_F(OpenFilesTest, LockQuestionsAfterEngineCalls) {
  const std::string english = "Cannot get a lock.  Abort?";
  const std::string polish = "Zbior tymczasowo zablokowany  - Czy przerwac ?";
  ScriptedPrompts prompts;

  // Three lock errors in a row each ask; a successful call in between and
  // any other error ask nothing and start the count again.
  for (int i = 0; i < 3; ++i) {
    prompts.ExpectNo(english);
    Engine.fail(10330);
    EXPECT_EQ(LockAborted(), LockOutcome::Retry);
  }
  prompts.ExpectYes(english);
  Engine.fail(10399);
  EXPECT_EQ(LockAborted(), LockOutcome::Abort);
  Engine.reset();
  EXPECT_EQ(LockAborted(), LockOutcome::Proceed);
  Engine.fail(10200);
  EXPECT_EQ(LockAborted(), LockOutcome::Proceed);
  EXPECT_EQ(Files.LockErrorCount, 0);

  // The 501st lock error in a row asks the Polish question first: Yes ends
  // the operation without the English one.
  for (int i = 0; i < 500; ++i) prompts.ExpectNo(english);
  prompts.ExpectYes(polish);
  for (int i = 0; i < 501; ++i) {
    Engine.fail(10330);
    EXPECT_EQ(LockAborted(), i < 500 ? LockOutcome::Retry : LockOutcome::Abort);
  }
  // The count starts again; No to the Polish question goes on to the English.
  for (int i = 0; i < 500; ++i) prompts.ExpectNo(english);
  prompts.ExpectNo(polish).ExpectNo(english);
  for (int i = 0; i < 501; ++i) {
    Engine.fail(10330);
    EXPECT_EQ(LockAborted(), LockOutcome::Retry);
  }
  prompts.Verify();
}

// A real second process holds OSOBY.DAT exclusively; the pause is cut to a
// millisecond. At the question the other station lets go, Yes opens.
class ShortPauseEnv : public OsEnv {
 public:
  void SleepMs(int) override {
    ++pauses;
    OsEnv::SleepMs(1);
  }
  long pauses = 0;
};

// The lock holder as a second station.
class Station : public testing::LockHolderStation {
 public:
  explicit Station(const std::vector<std::string>& args) : LockHolderStation(LOCK_HOLDER, args) {}
};

class ReleasingPrompts : public testing::InstalledPrompts {
 public:
  explicit ReleasingPrompts(Station& station) : station_(station) {}
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text,
                   PromptButtons) override {
    texts.push_back(text);
    station_.Stop();
    return PromptAnswer::Yes;
  }
  std::vector<std::string> texts;

 private:
  Station& station_;
};

// Another station holds the write lock of KARZUS06 (its slot area, which
// covers the open lock): the open and the whole-file lock each wait, show
// it, and go on without a word once the station lets go.
TEST_F(OpenFilesTest, AWaitForAnotherStationIsShownUntilItLetsGo) {
  ASSERT_TRUE(CreateZusOsob());
  ASSERT_TRUE(OpenZusOsob());
  DetachFileblock(Files.ZusOsobHandle);
  const std::string notice = "Zbiór ZusOsob jest zablokowany przez inne stanowisko. Czekam…";
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "whole-file lock");
    Station other({"KARZUS06.DIA", "3", "51"});
    ASSERT_EQ(other.answer(), "held");
    ScriptedPrompts prompts;
    // Shown while the station holds the lock; it lets go then.
    prompts.on_notice = [&](const std::string& text) {
      if (!text.empty()) {
        EXPECT_EQ(other.Stop(), 0);
      }
    };
    EXPECT_TRUE(open ? OpenZusOsob() : LockWithRetry(Files.ZusOsobHandle));
    EXPECT_EQ(prompts.notices(), (std::vector<std::string>{notice, ""}));
    EXPECT_TRUE(prompts.texts().empty());
  }
  UnlockWholeFileblock(Files.ZusOsobHandle);
  EXPECT_TRUE(Engine.EngineOk);
}

TEST_F(OpenFilesTest, FileHeldByAnotherProcess) {
  ASSERT_TRUE(CreateBazaOsob());
  Station other({"OSOBY.DAT", std::to_string(kShareLockOffset), "1"});
  ASSERT_EQ(other.answer(), "held");
  ShortPauseEnv env;
  SetOsEnv(&env);
  ReleasingPrompts prompts(other);
  EXPECT_TRUE(OpenBazaOsob());
  EXPECT_EQ(prompts.texts, std::vector<std::string>{
                               "Zbior Bazaosob zablokowany. Czy ponowic probe otwarcia zbioru"});
  EXPECT_GE(env.pauses, 99);
}

}  // namespace
}  // namespace didur
