// Attaching and detaching fileblocks: damaged files, the "DIA" file in each
// state it can be found in, and the undo of a failed attach.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/network.h"
#include "tests/isam/engine_fixture.h"
#include "tests/isam/format_checker.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

using AttachTest = EngineTest;

// Builds a fileblock on disk, alters its files byte by byte, attaches it, and compares the
// engine's last code, the handle and the files left behind with what is expected. The tests share
// the engine's global state and the names of the working files, so the order is initialise,
// create, alter, attach, check. Headers and flags are read straight from disk at fixed offsets,
// which ties the tests to the file format as well as to the calls.
TEST_F(AttachTest, DamagedFilesAreRefusedAndNothingStaysOpen) {
  Init();
  struct Case {
    const char* name;
    void (*damage)();
    int code;
  };
  const Case cases[] = {
      {"index file missing", [] { ASSERT_TRUE(FileDelete("T.IX").ok()); }, 10010},
      {"data file missing", [] { ASSERT_TRUE(FileDelete("T.DAT").ok()); }, 9903},
      {"101 keys in the header",
       [] {
         std::string d = ReadFileBytes("T.DAT");
         d[16] = 101;
         WriteFileBytes("T.DAT", d);
       },
       10060},
      {"index page size", [] {
         std::string ix = ReadFileBytes("T.IX");
         PutI32(ix, 12, 1000);
         WriteFileBytes("T.IX", ix);
       },
       10120},
      {"update flag set",
       [] {
         std::string d = ReadFileBytes("T.DAT");
         // A set flag at offset 20 means changes were not closed. The attach answers 10010 as for
         // a missing index, since a re-index mends both.
         d[20] = 1;
         WriteFileBytes("T.DAT", d);
       },
       10010},
  };
  for (const Case& c : cases) {
    for (bool net : {false, true}) {
      // The damage outlasts the failed attach, so every pass starts from a newly created
      // fileblock.
      Create();
      c.damage();
      FileblockHandle h;
      AttachFileblock(h, "T", false, false, false, net);
      EXPECT_EQ(LastCode(), c.code) << c.name << (net ? " (net)" : "");
      EXPECT_TRUE(h.IsNil());
      EXPECT_FALSE(FileNameExists("T.DIA")) << "a DIA file made by a failed attach is removed";
      DeleteFileblock("T");
      // The delete need not succeed, since a case may have removed one of the files. Only 10355, a
      // lock in the way, would show that the attach kept something open.
      EXPECT_NE(LastCode(), 10355) << c.name << ": the failed attach left a file open";
    }
  }
}

// What an attach finds as the "DIA" file, and what it leaves there.
TEST_F(AttachTest, DiaFileInEveryState) {
  // Byte 0 is zero, bytes 1 and 2 hold 2000 with the low byte first (208 + 7 * 256), and one zero
  // slot follows, four bytes in all. The length 3 must be given because the literal begins with a
  // zero byte, which would otherwise end the string at once.
  const std::string valid_one_slot = std::string("\0\xD0\x07", 3) + std::string(1, '\0');
  // A repaired file system leaves a file written meanwhile as zeros: the
  // length of a slot area in network mode, or of a journal.
  const std::string zeroed_slots(3 + 51, '\0');
  // The first byte is not zero, yet nothing but zeros follows, so the attach takes the file as
  // fresh and replays nothing.
  const std::string zeroed_journal = std::string("x") + std::string(700, '\0');
  struct Case {
    const char* name;
    std::optional<std::string> dia;  // nullopt: no file
    // Goes to Init. With 2 a new slot area has 51 bytes after the 3-byte head, 54 in all; with 0
    // it has one slot, 4 in all.
    int net_mode;
    bool net, read_only, all_read_only;
    int code;
    long size_after;  // -1: no file
  };
  const Case cases[] = {
      {"made for a net attach", std::nullopt, 0, true, false, false, 0, 4},
      {"made with 51 slots in network mode", std::nullopt, 2, true, false, false, 0, 3 + 51},
      {"one byte is initialised", "x", 0, true, false, false, 0, 4},
      {"damaged ends its journal at the slot area's 2000", "\x01\xD0\x07\x01\x01", 0, true, false, false, 0, 4},
      {"garbage is no journal to replay", "garbage", 0, true, false, false, 10180, 7},
      {"zeroed slots are fresh in network mode", zeroed_slots, 2, true, false, false, 0, 3 + 51},
      {"zeroed slots are fresh", zeroed_slots, 0, true, false, false, 0, 4},
      {"a zeroed journal is fresh", zeroed_journal, 0, true, false, false, 0, 4},
      {"read-only cannot initialise zeroed slots", zeroed_slots, 2, true, true, false, 10440, 3 + 51},
      {"read-only for all leaves zeroed slots", zeroed_slots, 2, true, true, true, 0, 3 + 51},
      {"zeroed and not needed is deleted", zeroed_slots, 0, false, false, false, 0, -1},
      {"one slot is damaged in network mode", "valid", 2, true, false, false, 0, 3 + 51},
      {"valid stays", "valid", 0, true, false, false, 0, 4},
      {"read-only cannot make it", std::nullopt, 0, true, true, false, 10440, -1},
      {"read-only cannot initialise it", "x", 0, true, true, false, 10440, 1},
      {"read-only cannot repair it", "garbage", 0, true, true, false, 10440, 7},
      {"read-only uses a valid one", "valid", 0, true, true, false, 0, 4},
      {"read-only for all needs none", std::nullopt, 2, true, true, true, 0, -1},
      {"read-only for all leaves one byte", "x", 2, true, true, true, 0, 1},
      {"read-only for all cannot repair", "garbage", 2, true, true, true, 10440, 7},
      {"not needed is deleted", "valid", 0, false, false, false, 0, -1},
      {"not needed is kept when read-only", "valid", 0, false, true, false, 0, 4},
  };
  for (const Case& c : cases) {
    Isam.reset();
    Init(c.net_mode);
    Create();
    const std::string files_before = ReadFileBytes("T.DAT") + ReadFileBytes("T.IX");
    // The word "valid" is swapped for valid_one_slot; other contents are written as they stand.
    if (c.dia) WriteFileBytes("T.DIA", *c.dia == "valid" ? valid_one_slot : *c.dia);
    FileblockHandle h;
    AttachFileblock(h, "T", c.read_only, c.all_read_only, false, c.net);
    EXPECT_EQ(LastCode(), c.code) << c.name;
    const std::string dia = ReadFileBytes("T.DIA");
    if (c.size_after < 0) {
      EXPECT_FALSE(FileNameExists("T.DIA")) << c.name;
    } else {
      EXPECT_EQ(static_cast<long>(dia.size()), c.size_after) << c.name;
    }
    // Read-only rows are left out because some of them leave one byte, zeros or no file, so there
    // is no 2000 at offset 1 to find.
    if (c.code == 0 && c.net && !c.read_only) {
      EXPECT_EQ(U16(dia, 1), 2000) << c.name;
    }
    // With 10180 a repair was tried and failed, so the data and index files are not compared. In
    // the other rows, refused or not, the attach must leave both as created.
    if (c.code != 10180) {
      EXPECT_EQ(ReadFileBytes("T.DAT") + ReadFileBytes("T.IX"), files_before) << c.name;
    }
    if (!h.IsNil()) {
      DetachFileblock(h);
      EXPECT_EQ(LastCode(), 0) << c.name;
    }
  }
}

// A zeroed "DIA" file is fresh, not damage: while another station works on
// the fileblock it cannot be initialised (10360, as any fresh one), and the
// data file's update flag still asks for the re-index.
TEST_F(AttachTest, AZeroedDiaFileIsFreshWhateverElseHolds) {
  Init(2);
  Create();
  FileblockHandle first = Attach("T", true);
  const std::string zeroed(ReadFileBytes("T.DIA").size(), '\0');
  WriteFileBytes("T.DIA", zeroed);
  FileblockHandle second;
  AttachFileblock(second, "T", false, false, false, true);
  EXPECT_EQ(LastCode(), 10360);
  EXPECT_TRUE(second.IsNil());
  DetachFileblock(first);

  std::string data = ReadFileBytes("T.DAT");
  // The flag is set only now that the first station has detached. Nobody else holds the fileblock,
  // so 10360 no longer applies and the flag decides the result.
  data[20] = 1;
  WriteFileBytes("T.DAT", data);
  WriteFileBytes("T.DIA", zeroed);
  AttachFileblock(second, "T", false, false, false, true);
  EXPECT_EQ(LastCode(), 10010);
  EXPECT_EQ(ReadFileBytes("T.DIA"), zeroed) << "left for the re-index";
}

TEST_F(AttachTest, FreshSlotAreaMarksEverythingChangedForOthers) {
  Init(2);
  Create();
  FileblockHandle h = Attach("T", true);
  const std::string dia = ReadFileBytes("T.DIA");
  ASSERT_EQ(dia.size(), 3u + 51u);
  int own = 0;
  for (int s = 0; s < 51; ++s) {
    const int bits = static_cast<unsigned char>(dia[3 + static_cast<std::size_t>(s)]);
    if (bits == 0) {
      ++own;
    } else {
      // One bit for each mark: 1 + 2 + 4 + 8 = 0x0F.
      EXPECT_EQ(bits, 0x0F) << "slot " << s << ": data header, two indexes, changed";
    }
  }
  // Only the slot of the station that made the file may be zero. A second zero would leave another
  // station without its marks.
  EXPECT_EQ(own, 1);
  DetachFileblock(h);
}

TEST_F(AttachTest, DetachWritesTheHeadersAndClearsTheUpdateFlag) {
  Init();
  Create();
  FileblockHandle h = Attach();
  for (int i = 0; i < 100; ++i) Add(h, "K" + std::to_string(i), "D");
  // The file is read while the handle is still open, so the flag must already be on disk. If work
  // stopped here, the next attach would find it set and give 10010.
  EXPECT_EQ(ReadFileBytes("T.DAT").at(20), 1) << "changes not yet closed";
  DetachFileblock(h);
  ASSERT_EQ(LastCode(), 0);
  const std::string d = ReadFileBytes("T.DAT");
  EXPECT_EQ(d.at(20), 0);
  EXPECT_EQ(I32(d, 8), 100);
  const FormatCheck check = CheckFileblockFiles("T");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(check.ok()) << check.faults.front();
  EXPECT_EQ(check.index_entries, (std::vector<long>{100, 100}));
}

TEST_F(AttachTest, ChangesInSaveModeAreKeptAtDetach) {
  Init();
  Create();
  FileblockHandle h;
  // The third flag turns save mode on and the last leaves net off. The DIA file is kept for the
  // journal alone; without save mode this attach would delete it.
  AttachFileblock(h, "T", false, false, true, false);
  ASSERT_EQ(LastCode(), 0);
  EXPECT_TRUE(FileNameExists("T.DIA")) << "the journal's file";
  for (int i = 0; i < 100; ++i) Add(h, "K" + std::to_string(i), "D");
  DetachFileblock(h);
  ASSERT_EQ(LastCode(), 0);
  const FormatCheck check = CheckFileblockFiles("T");
  EXPECT_TRUE(check.ok()) << check.faults.front();
  EXPECT_EQ(check.index_entries, (std::vector<long>{100, 100}));
}

TEST_F(AttachTest, ReadOnlyAttachesShareTheFilesAndChangeNothing) {
  Init();
  Create();
  FileblockHandle w = Attach();
  Add(w, "K1", "D1");
  DetachFileblock(w);
  const std::string before = ReadFileBytes("T.DAT");
  FileblockHandle a = Attach("T", false, true);
  FileblockHandle b = Attach("T", false, true);
  std::int32_t recno = 0;
  FindExactKey(b, 1, recno, "K1");
  EXPECT_EQ(recno, 1);
  DetachFileblock(a);
  DetachFileblock(b);
  EXPECT_EQ(ReadFileBytes("T.DAT"), before);
}

// Names: "data;index" splits the files; an extension given is replaced.
TEST_F(AttachTest, FileblockNamesWithTwoFilesAndExtensions) {
  Init();
  NewFileblock("DANE.XYZ;INDEKS", kRecLen, 1, Descr({{8, false}}));
  ASSERT_EQ(LastCode(), 0);
  EXPECT_TRUE(FileNameExists("DANE.DAT"));
  EXPECT_TRUE(FileNameExists("INDEKS.IX"));
  // Lower case and a .dat on the index part must still lead to DANE.DAT and INDEKS.IX.
  FileblockHandle h = Attach("dane;indeks.dat");
  EXPECT_EQ(KeyCount(h, 1), 0);
  DetachFileblock(h);
}

}  // namespace
}  // namespace didur::testing
