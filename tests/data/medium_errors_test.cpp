// A full disk and a read-only folder or file, through the data layer: told
// once in words, never as a lock or as damage, with no retry loop, no
// rebuild, nothing lost and no file left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/layouts.h"
#include "tests/data/folder_names.h"
#include "tests/data/record_fixture.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::FolderNames;
using testing::RecordFilesTest;
using testing::ScriptedPrompts;
using testing::WriteFileBytes;

// The medium as the operating system refuses it. Tests run as root, whom
// file modes do not stop, so the refusals are made here.
enum class Fault {
  None,
  ReadOnlyMount,  // EROFS on every write
  FolderNoWrite,  // EACCES on making, removing or renaming a name
  FileNoWrite,    // EACCES on opening an existing file for writing
  DiskFull,       // ENOSPC on every write that grows a file
  QuotaFull,      // EDQUOT likewise
};

class MediumEnv : public OsEnv {
 public:
  Fault fault = Fault::None;

  int Open(const std::string& path, OpenMode mode) override {
    if (mode != OpenMode::ReadOnly) {
      const bool exists = OsEnv::Stat(path, nullptr) == 0;
      const bool creates = mode != OpenMode::ReadWrite;
      if (fault == Fault::ReadOnlyMount && (exists || creates)) return -EROFS;
      if (fault == Fault::FolderNoWrite && !exists && creates) return -EACCES;
      if (fault == Fault::FileNoWrite && exists) return -EACCES;
    }
    return OsEnv::Open(path, mode);
  }
  std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset) override {
    if (const int full = NoRoom(); full && offset + static_cast<std::int64_t>(n) > OsEnv::Size(fd)) return -full;
    return OsEnv::PWrite(fd, buf, n, offset);
  }
  int Unlink(const std::string& path) override { return NameRefused() ? NameRefused() : OsEnv::Unlink(path); }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return NameRefused() ? NameRefused() : OsEnv::RenameNoReplace(from, to);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return NameRefused() ? NameRefused() : OsEnv::Rename(from, to);
  }

 private:
  int NoRoom() const { return fault == Fault::DiskFull ? ENOSPC : fault == Fault::QuotaFull ? EDQUOT : 0; }
  int NameRefused() const {
    return fault == Fault::ReadOnlyMount ? -EROFS : fault == Fault::FolderNoWrite ? -EACCES : 0;
  }
};

constexpr const char* kFolderReadOnly =
    "Zbiór BazaKody jest tylko do odczytu (brak prawa zapisu w folderze danych).";
constexpr const char* kFileReadOnly = "Zbiór BazaKody jest tylko do odczytu (brak prawa zapisu do zbioru).";
constexpr const char* kDiskFullAtOpen = "Brak miejsca na dysku: zbioru BazaKody nie można otworzyć.";

class MediumErrorsTest : public RecordFilesTest {
 protected:
  int NetMode() const override { return 2; }
  void TearDown() override {
    SetOsEnv(nullptr);
    RecordFilesTest::TearDown();
  }

  // The codes dictionary with three codes, detached again.
  static void WriteCodes() {
    Open(FileSet::BazaKody);
    for (const char* code : {"KODA0001", "KODB0002", "KODC0003"}) {
      Record rec(layouts::Kody);
      rec.SetStr("IndeksKodu", code);
      Put(FileSet::BazaKody, rec);
    }
    DetachFileblock(Files.BazaKodyHandle);
  }
  static void ExpectCodesKept() {
    for (const char* code : {"KODA0001", "KODB0002", "KODC0003"}) {
      Record rec(layouts::Kody);
      EXPECT_TRUE(ReadBazaKody(code, rec)) << code;
    }
  }

  MediumEnv env;
};

TEST_F(MediumErrorsTest, OpeningOnAFullOrReadOnlyMediumTellsItOnce) {
  enum class Dia { Kept, Missing, Empty };
  struct Case {
    const char* name;
    Fault fault;
    Dia dia;
    const char* told;  // nullptr: opens without a word
  };
  const Case cases[] = {
      {"read-only mount, DIA kept", Fault::ReadOnlyMount, Dia::Kept, kFolderReadOnly},
      {"read-only mount, DIA missing", Fault::ReadOnlyMount, Dia::Missing, kFolderReadOnly},
      {"folder not writable, DIA missing", Fault::FolderNoWrite, Dia::Missing, kFolderReadOnly},
      // Every file is there to be written: nothing new has to be made.
      {"folder not writable, DIA kept", Fault::FolderNoWrite, Dia::Kept, nullptr},
      {"file not writable", Fault::FileNoWrite, Dia::Kept, kFileReadOnly},
      {"disk full, DIA missing", Fault::DiskFull, Dia::Missing, kDiskFullAtOpen},
      {"quota exceeded, DIA missing", Fault::QuotaFull, Dia::Missing, kDiskFullAtOpen},
      // Left empty by a station that met the full disk before: its repair
      // cannot write either, which is no failed repair.
      {"disk full, DIA left empty", Fault::DiskFull, Dia::Empty, kDiskFullAtOpen},
  };
  WriteCodes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dia != Dia::Kept) std::remove("KODY.DIA");
    if (c.dia == Dia::Empty) WriteFileBytes("KODY.DIA", "");
    const std::vector<std::string> before = FolderNames();
    env.fault = c.fault;
    SetOsEnv(&env);
    {
      ScriptedPrompts prompts;
      if (c.told) prompts.Expect(c.told);
      EXPECT_EQ(OpenBazaKody(), c.told == nullptr);
      prompts.Verify();
    }
    if (c.told) {
      EXPECT_FALSE(FileblockIsOpen(Files.BazaKodyHandle));
      EXPECT_EQ(FolderNames(), before) << "a file made, or one removed";
    }
    // The medium mended, the file opens without a question, every code in it.
    SetOsEnv(nullptr);
    {
      ScriptedPrompts prompts;
      EXPECT_TRUE(OpenBazaKody());
      ExpectCodesKept();
    }
    DetachFileblock(Files.BazaKodyHandle);
  }
}

// A change refused by a full disk is told in words once: not as a lock to
// wait for, not as damage. The records before it stay, and once there is
// room the same change succeeds without a rebuild.
TEST_F(MediumErrorsTest, AChangeOnAFullDiskIsToldOnceAndLosesNothing) {
  Open(FileSet::BazaUmowy);
  Record first(layouts::UmowyP);
  first.SetStr("IndeksOsob", "K1");
  ASSERT_TRUE(AddBazaUmowy(first));
  Record second(layouts::UmowyP);
  second.SetStr("IndeksOsob", "K2");

  env.fault = Fault::DiskFull;
  SetOsEnv(&env);
  {
    ScriptedPrompts prompts;
    prompts.Expect("Brak miejsca na dysku: zbioru BazaUmowy nie można zapisać.");
    EXPECT_FALSE(AddBazaUmowy(second));
    prompts.Verify();
  }
  EXPECT_EQ(Engine.EngineError, kDiskFullError);
  SetOsEnv(nullptr);

  ScriptedPrompts prompts;
  ASSERT_TRUE(AddBazaUmowy(second));
  DetachFileblock(Files.BazaUmowyHandle);
  ASSERT_TRUE(OpenBazaUmowy()) << "no rebuild is asked for";
  for (const char* index : {"K1", "K2"}) {
    Record rec(layouts::UmowyP);
    std::int32_t recno = 0;
    EXPECT_TRUE(ReadBazaUmowy(index, rec, recno)) << index;
  }
  EXPECT_EQ(RecordsInUse(Files.BazaUmowyHandle), 2);
}

}  // namespace
}  // namespace didur
