/*
 * Drives the file layer against real files and compares the code of each returned status with the
 * expected engine number. A status tests true on success, so setup steps use it directly, while
 * refusals are checked through code(). Where a failure cannot be produced with real files, a test
 * installs its own OsEnv through SetOsEnv; that pointer is shared state, and the fixture takes it
 * back after the test. Results on disk are read with ReadFileBytes, so that a fault in the layer's
 * own reading cannot hide one in its writing. The FileNames tests at the end are pure string
 * checks and need no fixture.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "isam/engine_status.h"
#include "isam/file_layer.h"
#include "isam/file_names.h"
#include "isam/os_env.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

class FileLayer : public ::testing::Test {
 protected:
  // Engine is global, so a status left by an earlier test would spoil the check that file calls do
  // not touch EngineOk.
  void SetUp() override { Engine.reset(); }
  // The substitute environments live on the stack of a test body. A failed ASSERT leaves that body
  // early, and without this call the next test would use a pointer to a dead object.
  void TearDown() override { SetOsEnv(nullptr); }

  // A failed size query gives -1, which no expected size equals, so the failure shows up in the
  // comparison itself.
  static std::int64_t SizeOf(IsamFile& f) {
    std::int64_t size = -1;
    return FileSize(f, &size) ? size : -1;
  }
};

TEST_F(FileLayer, CreateWriteReadSizeTruncate) {
  IsamFile f;
  ASSERT_TRUE(FileCreate(f, "DATA.DAT"));
  ASSERT_TRUE(FileWriteAt(f, 0, "abcdef", 6));
  // FileWrite takes no offset and continues where the last transfer ended: 6 bytes from 0, then 2
  // more, leave the position at 8.
  ASSERT_TRUE(FileWrite(f, "gh", 2));
  EXPECT_EQ(FilePosition(f), 8);
  EXPECT_EQ(SizeOf(f), 8);
  char buf[4] = {};
  // Reading 3 bytes at 2 moves the position to 5, so the FileRead below must deliver bytes 5 and
  // 6, "fg".
  ASSERT_TRUE(FileReadAt(f, 2, buf, 3));
  EXPECT_EQ(std::string(buf, 3), "cde");
  ASSERT_TRUE(FileRead(f, buf, 2));
  EXPECT_EQ(std::string(buf, 2), "fg");
  // A write of length 0 truncates at the position.
  ASSERT_TRUE(FileWriteAt(f, 5, nullptr, 0));
  EXPECT_EQ(SizeOf(f), 5);
  // The fill starts exactly at the cut end, 5 + 70000 = 70005. The length is above 65535, so a
  // count kept in 16 bits would give a shorter file.
  ASSERT_TRUE(FileZeroFill(f, 5, 70000));
  EXPECT_EQ(SizeOf(f), 70005);
  ASSERT_TRUE(FileFlush(f));
  ASSERT_TRUE(FileClose(f));
  EXPECT_FALSE(f.is_open());
  std::string bytes = ReadFileBytes("DATA.DAT");
  EXPECT_EQ(bytes.substr(0, 5), "abcde");
  // Searching from byte 5 for anything but zero finds nothing, which shows that the old "fgh" was
  // not left behind under the fill.
  EXPECT_EQ(bytes.find_first_not_of('\0', 5), std::string::npos);
  EXPECT_TRUE(Engine.EngineOk) << "the file layer leaves the engine's status alone";
}

TEST_F(FileLayer, ShortReadAndClosedHandle) {
  WriteFileBytes("SHORT.DAT", "12345");
  IsamFile f;
  ASSERT_TRUE(FileOpen(f, "SHORT.DAT", FileAccess::ReadOnly, FileShare::Shared));
  char buf[10];
  // From offset 2 the file has 3 of the 10 bytes asked for. A partial read is an error with the
  // same code as a read wholly past the end.
  EXPECT_EQ(FileReadAt(f, 2, buf, 10).code(), 10070);
  EXPECT_EQ(FileReadAt(f, 100, buf, 1).code(), 10070);
  ASSERT_TRUE(FileClose(f));
  // After a close the handle is refused by read, size and a second close alike, so closing twice
  // reports 9904 and does not pass silently.
  EXPECT_EQ(FileReadAt(f, 0, buf, 1).code(), 9904);
  EXPECT_EQ(FileClose(f).code(), 9904);
  std::int64_t size = 0;
  EXPECT_EQ(FileSize(f, &size).code(), 9904);
}

TEST_F(FileLayer, OpenErrorsMapByMeaning) {
  WriteFileBytes("PLAIN", "x");
  mkdir("sub", 0755);
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"MISSING.DAT", 9903},          // folder exists, file does not
      {"nodir/MISSING.DAT", 9900},    // folder missing
      {"PLAIN/X.DAT", 9900},          // a file where a folder should be
      {"sub\\MISSING.DAT", 9903},     // backslash separates folders too
      {"sub", 10140},                 // a folder is not a file
  };
  // Each case starts with a fresh handle, and a refused open must leave it closed, so that callers
  // need no cleanup after a failure.
  for (const Case& c : cases) {
    IsamFile f;
    EXPECT_EQ(FileOpen(f, c.name, FileAccess::ReadWrite, FileShare::Shared).code(), c.code) << c.name;
    EXPECT_FALSE(f.is_open());
  }
  IsamFile f;
  EXPECT_EQ(FileCreate(f, "nodir/NEW.DAT").code(), 9900);
  EXPECT_EQ(FileDelete("MISSING.DAT").code(), 9903);
  EXPECT_EQ(FileDelete("nodir/X").code(), 9900);
  EXPECT_EQ(FileRename("MISSING.DAT", "OTHER.DAT").code(), 9903);
}

// Maps errors that a real file system gives only under load.
class ErrnoEnv : public OsEnv {
 public:
  // Holds a positive errno, handed back negated as OsEnv's calls do. 0 lets the call through to
  // the real file.
  int open_errno = 0;
  int io_errno = 0;
  // Number of bytes dropped from the end of each write. The shortened write is really made and its
  // smaller count returned. It must not exceed the length written, because the subtraction is
  // unsigned.
  int short_by = 0;
  int Open(const std::string& path, OpenMode mode) override {
    return open_errno ? -open_errno : OsEnv::Open(path, mode);
  }
  std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t off) override {
    if (io_errno) return -io_errno;
    return OsEnv::PRead(fd, buf, n, off);
  }
  std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t off) override {
    if (io_errno) return -io_errno;
    return OsEnv::PWrite(fd, buf, n - static_cast<std::size_t>(short_by), off);
  }
};

TEST_F(FileLayer, OperatingSystemErrorsMapToEngineCodes) {
  WriteFileBytes("F.DAT", "0123456789");
  ErrnoEnv env;
  SetOsEnv(&env);
  const struct {
    int err;
    int code;
    int read_only_code;  // the same refusal of an open for reading
  } opens[] = {{EMFILE, 9901, 9901},   {ENFILE, 9901, 9901},   {EINVAL, 9908, 9908},
               {ENOMEM, 10140, 10140}, {EIO, 10140, 10140},
               // A refusal to write is the medium's, not an undefined error.
               {EACCES, 10147, 10140}, {EPERM, 10147, 10140}, {EROFS, 10146, 10140}};
  for (auto c : opens) {
    env.open_errno = c.err;
    IsamFile f;
    EXPECT_EQ(FileOpen(f, "F.DAT", FileAccess::ReadWrite, FileShare::Shared).code(), c.code) << c.err;
    // The same errno can mean different codes by access: EACCES gives 10147 when writing was asked
    // for, but 10140 for a read-only open.
    EXPECT_EQ(FileOpen(f, "F.DAT", FileAccess::ReadOnly, FileShare::Shared).code(), c.read_only_code) << c.err;
  }
  // Creating: a new name is refused for its folder, an existing file for itself.
  for (auto [name, code] : {std::pair{"NEW.DAT", 10146}, std::pair{"F.DAT", 10147}}) {
    // F.DAT was made at the start of the test and NEW.DAT does not exist, so one errno has to
    // yield two codes depending on whether the target is there.
    env.open_errno = EACCES;
    IsamFile f;
    EXPECT_EQ(FileCreate(f, name).code(), code) << name;
  }
  env.open_errno = ENOSPC;
  IsamFile created;
  EXPECT_EQ(FileCreate(created, "NEW.DAT").code(), 10145);
  // The open below must succeed on the real file; from there on errors are injected into reads and
  // writes.
  env.open_errno = 0;
  IsamFile f;
  ASSERT_TRUE(FileOpen(f, "F.DAT", FileAccess::ReadWrite, FileShare::Shared));
  char buf[4];
  // EBADF from the operating system gives 9904, the same code that a handle closed by the layer
  // gives.
  for (auto c : {std::pair{EBADF, 9904}, std::pair{EIO, 10140}}) {
    env.io_errno = c.first;
    EXPECT_EQ(FileReadAt(f, 0, buf, 4).code(), c.second);
    EXPECT_EQ(FileWriteAt(f, 0, "abcd", 4).code(), c.second);
  }
  // A full disk or quota is neither a lock nor an undefined error.
  for (auto c : {std::pair{ENOSPC, 10145}, std::pair{EDQUOT, 10145}, std::pair{EROFS, 10146}}) {
    env.io_errno = c.first;
    EXPECT_EQ(FileWriteAt(f, 0, "abcd", 4).code(), c.second) << c.first;
  }
  // PWrite looks at io_errno first, so it has to be 0 for the shortened write to be reached. With
  // short_by at 1, 3 of 4 bytes are written and the layer reports 10075.
  env.io_errno = 0;
  env.short_by = 1;
  EXPECT_EQ(FileWriteAt(f, 0, "abcd", 4).code(), 10075);
  SetOsEnv(nullptr);
  EXPECT_TRUE(FileClose(f));
}

TEST_F(FileLayer, ExclusiveAndSharedOpensExcludeEachOther) {
  WriteFileBytes("S.DAT", "x");
  // All three handles belong to one process, so the exclusion must work between handles. POSIX
  // record locks, which never conflict within a process, would not pass here.
  IsamFile a, b, c;
  ASSERT_TRUE(FileOpen(a, "S.DAT", FileAccess::ReadWrite, FileShare::Shared));
  ASSERT_TRUE(FileOpen(b, "S.DAT", FileAccess::ReadWrite, FileShare::Shared));
  EXPECT_EQ(FileOpen(c, "S.DAT", FileAccess::ReadWrite, FileShare::Exclusive).code(), 10140);
  // Both shared holders have to go before the exclusive open can succeed; one remaining would
  // still block it.
  ASSERT_TRUE(FileClose(a));
  ASSERT_TRUE(FileClose(b));
  ASSERT_TRUE(FileOpen(a, "S.DAT", FileAccess::ReadWrite, FileShare::Exclusive));
  EXPECT_EQ(FileOpen(b, "S.DAT", FileAccess::ReadWrite, FileShare::Shared).code(), 10140);
  // Asking for read access does not soften the request: a second exclusive open is refused as
  // well.
  EXPECT_EQ(FileOpen(b, "S.DAT", FileAccess::ReadOnly, FileShare::Exclusive).code(), 10140);
  EXPECT_EQ(FileCreate(b, "S.DAT").code(), 10140) << "create must not cut a file another holds";
  // The refused create must be turned away before it truncates, so the single byte is still there.
  EXPECT_EQ(ReadFileBytes("S.DAT"), "x");
  ASSERT_TRUE(FileClose(a));
  // Succeeds only if the close released the hold and the three refused attempts through b left
  // none behind.
  ASSERT_TRUE(FileOpen(a, "S.DAT", FileAccess::ReadWrite, FileShare::Exclusive));
  ASSERT_TRUE(FileClose(a));
}

TEST_F(FileLayer, ExistingFilesAreFoundIgnoringCase) {
  WriteFileBytes("KarZus08.dat", "k");
  mkdir("dir", 0755);
  WriteFileBytes("dir/Osoby.Dat", "o");
  EXPECT_TRUE(FileExists("KARZUS08.DAT"));
  EXPECT_TRUE(FileNameExists("karzus08.DAT"));
  EXPECT_TRUE(FileExists("dir\\OSOBY.DAT"));
  EXPECT_FALSE(FileExists("DIR/OSOBY.DAT")) << "only the last part of a path is matched ignoring case";
  EXPECT_FALSE(FileExists("KARZUS07.DAT"));

  IsamFile f;
  ASSERT_TRUE(FileOpen(f, "KARZUS08.DAT", FileAccess::ReadOnly, FileShare::Shared));
  // The handle carries the name as spelled on disk, not the one asked for.
  EXPECT_EQ(f.name, "KarZus08.dat");
  ASSERT_TRUE(FileClose(f));

  // The exact name wins over a case variant.
  WriteFileBytes("KARZUS08.DAT", "K");
  ASSERT_TRUE(FileOpen(f, "KARZUS08.DAT", FileAccess::ReadOnly, FileShare::Shared));
  char c;
  ASSERT_TRUE(FileReadAt(f, 0, &c, 1));
  EXPECT_EQ(c, 'K');
  ASSERT_TRUE(FileClose(f));
  // Of two variants, neither of them the name asked for, the first in the
  // folder's sorted order.
  ASSERT_TRUE(FileOpen(f, "karzus08.dat", FileAccess::ReadOnly, FileShare::Shared));
  // "KARZUS08.DAT" sorts before "KarZus08.dat" because upper-case A comes before lower-case a in
  // byte order.
  EXPECT_EQ(f.name, "KARZUS08.DAT");
  ASSERT_TRUE(FileClose(f));
  ASSERT_TRUE(FileDelete("KARZUS08.DAT"));
  // Delete took the exact match and left the variant, which is now the sole candidate for the
  // create below.
  EXPECT_EQ(ReadFileBytes("KarZus08.dat"), "k");

  // Create overwrites the case variant instead of making a second file.
  ASSERT_TRUE(FileCreate(f, "KARZUS08.DAT"));
  EXPECT_EQ(f.name, "KarZus08.dat");
  ASSERT_TRUE(FileClose(f));
  EXPECT_EQ(ReadFileBytes("KarZus08.dat"), "");

  ASSERT_TRUE(FileDelete("karzus08.DAT"));
  EXPECT_FALSE(FileExists("KarZus08.dat"));
}

TEST_F(FileLayer, RenameAndCopyNeverReplaceATarget) {
  WriteFileBytes("A.DAT", "a");
  WriteFileBytes("b.dat", "b");
  // The target counts as existing through its case variant b.dat. The same obstacle gives 10140
  // for a rename and 10075 for a copy.
  EXPECT_EQ(FileRename("A.DAT", "B.DAT").code(), 10140);
  EXPECT_EQ(FileCopy("A.DAT", "B.DAT", false).code(), 10075);
  EXPECT_EQ(ReadFileBytes("b.dat"), "b");

  ASSERT_TRUE(FileCopy("a.dat", "C.DAT", false));
  EXPECT_EQ(ReadFileBytes("C.DAT"), "a");
  EXPECT_TRUE(FileExists("A.DAT"));
  // With true as the last argument the source is removed after the copy, so this acts as a move.
  ASSERT_TRUE(FileCopy("C.DAT", "D.DAT", true));
  EXPECT_FALSE(FileExists("C.DAT"));
  EXPECT_EQ(ReadFileBytes("D.DAT"), "a");
  // A missing source is also reported as 10075 by the copy, not as the 9903 that open, delete and
  // rename give.
  EXPECT_EQ(FileCopy("MISSING", "E.DAT", false).code(), 10075);

  ASSERT_TRUE(FileRename("d.dat", "E.DAT"));
  EXPECT_EQ(ReadFileBytes("E.DAT"), "a");
  EXPECT_FALSE(FileExists("D.DAT"));
  // A change of letter case alone is a rename onto the file itself.
  ASSERT_TRUE(FileRename("E.DAT", "e.dat"));
  EXPECT_EQ(ReadFileBytes("e.dat"), "a");
}

TEST_F(FileLayer, OverlongNamesAreRefusedNotCut) {
  const std::string name64(64, 'N');
  const std::string name65(65, 'N');
  IsamFile f;
  // 64 characters is the longest name accepted. The file must exist first: if a 65-character name
  // were cut to 64, the calls below would find this file and open, empty or delete it.
  ASSERT_TRUE(FileCreate(f, name64));
  ASSERT_TRUE(FileClose(f));
  EXPECT_EQ(FileOpen(f, name65, FileAccess::ReadWrite, FileShare::Shared).code(), 9900);
  EXPECT_EQ(FileCreate(f, name65).code(), 9900);
  EXPECT_EQ(FileDelete(name65).code(), 9900);
  EXPECT_FALSE(FileExists(name65)) << "the cut name exists, the whole one does not";
}

TEST_F(FileLayer, LockPauseGoesThroughTheEnvironment) {
  // Adds up the requested pauses without sleeping, which keeps the test fast and its result exact.
  struct CountingEnv : OsEnv {
    int slept = 0;
    void SleepMs(int ms) override { slept += ms; }
  } env;
  SetOsEnv(&env);
  LockPause(kLockPauseMs);
  LockPause(kLockPauseMs);
  // Two pauses add up to 128, so one is 64 ms, and the 3072 ms total equals 48 of them.
  EXPECT_EQ(env.slept, 128);
  EXPECT_EQ(kLongLockTotalMs, 3072);
}

// The extension is what follows the last dot of the last path part. Dots in folder names do not
// count, with either kind of slash, and a trailing dot is an empty extension that gets replaced.
TEST(FileNames, NameWithExtension) {
  const struct {
    const char* name;
    const char* ext;
    const char* result;
  } cases[] = {
      {"OSOBY", "DAT", "OSOBY.DAT"},
      {"OSOBY.DAT", "IX", "OSOBY.IX"},
      {"osoby.x.y", "DIA", "osoby.x.DIA"},
      {"dir/x.y/OSOBY", "DAT", "dir/x.y/OSOBY.DAT"},
      {"dir\\x.y\\OSOBY", "DAT", "dir\\x.y\\OSOBY.DAT"},
      {"OSOBY.", "IX", "OSOBY.IX"},
  };
  for (auto c : cases) EXPECT_EQ(NameWithExtension(c.name, c.ext), c.result) << c.name;
  // 70 + 4 = 74 characters come back whole; the limit of 64 is applied by the callers that use a
  // name, not here.
  EXPECT_EQ(NameWithExtension(std::string(70, 'a'), "DAT").size(), 74u) << "nothing is cut";
}

// Text before the first semicolon names the data and DIA files, the next part the index, and
// anything after a second semicolon is ignored. Without a semicolon one name serves all three. An
// extension given in a part is replaced.
TEST(FileNames, FileblockNameSplitting) {
  const struct {
    const char* name;
    const char* data;
    const char* index;
    const char* dia;
  } cases[] = {
      {"OSOBY", "OSOBY.DAT", "OSOBY.IX", "OSOBY.DIA"},
      {"OSOBY.DAT", "OSOBY.DAT", "OSOBY.IX", "OSOBY.DIA"},
      {"a;b", "a.DAT", "b.IX", "a.DIA"},
      {"a.x;b.y;rest", "a.DAT", "b.IX", "a.DIA"},
      {"dir/x.y/OSOBY", "dir/x.y/OSOBY.DAT", "dir/x.y/OSOBY.IX", "dir/x.y/OSOBY.DIA"},
  };
  for (auto c : cases) {
    FileblockFiles files;
    ASSERT_TRUE(FileblockFileNames(c.name, &files)) << c.name;
    EXPECT_EQ(files.data, c.data);
    EXPECT_EQ(files.index, c.index);
    EXPECT_EQ(files.dia, c.dia);
  }
  FileblockFiles files;
  EXPECT_EQ(FileblockFileNames(std::string(193, 'F'), &files).code(), 9900);
  EXPECT_EQ(FileblockFileNames(std::string(61, 'F'), &files).code(), 9900) << "61 + \".DAT\" is over 64";
  // 60 + 4 = 64 just fits; the limit applies to the finished file names, not to the name passed
  // in.
  EXPECT_TRUE(FileblockFileNames(std::string(60, 'F'), &files));
}

}  // namespace
}  // namespace didur
