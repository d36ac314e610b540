/*
 * Tests the start-up of the data layer and the report file, both reached through the global Data.
 * InitDataLayer reads the parameters, takes the two-digit year from -R and builds the file names
 * from it. A report goes through Assign, Rewrite, the writes and Close, and the file under its own
 * name changes only at a successful Close. Disk faults are put in by swapping the OsEnv, and the
 * messages they cause are met by scripted prompts.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/report_helpers.h"
#include "isam/os_env.h"
#include "tests/data/folder_names.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::FolderNames;
using testing::ReadFileBytes;
using testing::ScriptedPrompts;
using testing::WriteFileBytes;

// Data outlives each test, so it is reset on both sides. The OsEnv is put back here as well,
// because a failed ASSERT leaves a test before its own SetOsEnv(nullptr) and the failing object is
// a local that is gone by then.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override { Data.reset(); }
  void TearDown() override {
    SetOsEnv(nullptr);
    Data.reset();
  }
};

TEST_F(Startup, CommandLine) {
  struct Case {
    std::vector<std::string> params;
    std::string year;
  };
  // The year is 06 unless -R or -r gives another, and the last one wins: -R07 then -r08 gives 08.
  // Other switches and stray words are passed over, so R07 without its dash changes nothing.
  const Case cases[] = {
      {{}, "06"},
      {{"-R07"}, "07"},
      {{"-r07"}, "07"},
      {{"-R07", "-r08"}, "08"},
      {{"-D5", "-U1", "-P", "-PD", "-PDX", "-PEabc", "-dx"}, "06"},
      {{"-X", "R07", "-", "", "stray", "07"}, "06"},
      {{"-D", "-R99", "extra"}, "99"},
  };
  for (const Case& c : cases) {
    Data.reset();
    // On success the error text must not be written to, not even emptied.
    std::string error = "untouched";
    ASSERT_TRUE(InitDataLayer(c.params, &error)) << error;
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(Data.YearSuffix, c.year);
    EXPECT_EQ(Data.KartPodFileName, "KARPOD" + c.year);
    EXPECT_EQ(Data.UDzieloFileName, "UDZIEL" + c.year);
  }
}

TEST_F(Startup, YearThatIsNotTwoDigitsIsRefused) {
  // Too many digits, too few, none, letters, a letter after a digit and a trailing blank are each
  // refused, and the message quotes the parameter as it was given.
  for (const char* bad : {"-R2007", "-R7", "-R", "-RAB", "-r0x", "-R07 "}) {
    Data.reset();
    std::string error;
    EXPECT_FALSE(InitDataLayer({"-D1", bad}, &error)) << bad;
    EXPECT_EQ(error, std::string("Błędny parametr \"") + bad +
                         "\": rok podaje się dwiema cyframi, np. -R07 dla roku 2007.");
  }
  // A refused parameter changes nothing, also on a second reading.
  Data.reset();
  // ParseCommandLine reads the parameters kept in Data and accepts a null error pointer. The year
  // keeps its default of 06.
  Data.ProgramParameters = {"-R2007"};
  EXPECT_FALSE(ParseCommandLine(nullptr));
  EXPECT_EQ(Data.YearSuffix, "06");
}

TEST_F(Startup, RefusedCommandLineGoesToStandardError) {
  // The arrays are writable because argv is char**, as main gets it. The first entry is the
  // program's name and is not read as a parameter.
  char program[] = "didur";
  char param[] = "-R2007";
  char* argv[] = {program, param, nullptr};
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(InitDataLayer(2, argv));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Błędny parametr \"-R2007\": rok podaje się dwiema cyframi, np. -R07 dla roku 2007.\n");
  // There is no Data.reset in between: a refused command line must not stop a good one given
  // afterwards.
  char good[] = "-r08";
  argv[1] = good;
  EXPECT_TRUE(InitDataLayer(2, argv));
  EXPECT_EQ(Data.ZusOsobFileName, "KARZUS08");
}

TEST_F(Startup, FileNamesAreBuiltOnce) {
  ASSERT_TRUE(InitDataLayer({"-R07"}, nullptr));
  const std::vector<std::string> names = {
      Data.BazaOsobFileName,       Data.DaneCfgFileName,        Data.KartPodFileName,
      Data.SkladKartPodFileName,   Data.ZusOsobFileName,        Data.ZleceniaFileName,
      Data.SkladZusOsobFileName,   Data.ZmianZusOsobFileName,   Data.UDzieloFileName,
      Data.PlacOsobFileName,       Data.SkladPlacOsobFileName,  Data.ListPlacOsFileName,
      Data.SkladListPlacOsFileName, Data.ListPlacDefFileName,   Data.SkladListPlacDefFileName,
      Data.DefDrukListPFileName,   Data.DefSklFileName,         Data.LiczListPlacFileName,
      Data.UrzadSkarbFileName,     Data.BazaUmowyFileName,      Data.BazaSwiadPracyFileName,
      Data.BazaKodyFileName,       Data.BazaKalendarzFileName,  Data.BazaKalObecFileName,
      Data.BazaKodyskladFileName};
  // With -R07 the yearly files end in 07, such as PLACPR07. Others carry no year, SWPRAC03 has
  // fixed digits of its own, and the two calendar names are still empty after start-up.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "OSOBY",    "DANECFG",  "KARPOD07", "SKKAPO07", "KARZUS07", "ZLECEN07",
                       "SKKZUS07", "ZMIANZUS", "UDZIEL07", "PLACPR07", "SKPLAC07", "LIPLOS07",
                       "SLIPLO07", "LISDEF",   "SKLLIS",   "DEFDRL",   "DEFSKL",   "LICZLIST",
                       "URZADSKA", "UMOWYP",   "SWPRAC03", "KODY",     "",         "",
                       "KODSKLAD"}));
  // The tax side's own start-up reads the command line again.
  Data.YearSuffix = "06";
  // The stored -R07 is parsed again and overrides the 06 set by hand.
  ASSERT_TRUE(ParseCommandLine(nullptr));
  EXPECT_EQ(Data.YearSuffix, "07");
  // The names are finished strings, so changing the year afterwards does not alter them.
  Data.YearSuffix = "09";
  EXPECT_EQ(Data.PlacOsobFileName, "PLACPR07");
}

TEST_F(Startup, ReportFileIsWrittenWithCrLfAndReplacesTheOldOne) {
  WriteFileBytes("x1.txt", "old report\r\n");
  Data.ReportFile.Assign("x1.txt");
  ASSERT_TRUE(Data.ReportFile.Rewrite());
  Data.ReportFile.Write("LISTA ");
  // The literal is split because a hex escape takes every hex digit after it, and A and C would be
  // swallowed. The byte A3 is Ł in Windows-1250.
  Data.ReportFile.WriteLn("P\xA3" "AC");
  WriteDoubleRule(5);
  WriteSingleRule(3);
  WriteUnderscoreLine(4);
  Data.ReportFile.WriteLn();
  EXPECT_EQ(ReadFileBytes("x1.txt"), "old report\r\n");  // until the new one is complete
  ASSERT_TRUE(Data.ReportFile.Close());
  EXPECT_EQ(ReadFileBytes("x1.txt"), "LISTA P\xA3" "AC\r\n=====\r\n---\r\n____\r\n\r\n");
  // One name in the folder means that whatever held the new report before Close is gone.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"x1.txt"}));
}

TEST_F(Startup, ReportLeftOpenIsAbandonedByTheNextOne) {
  WriteFileBytes("x1.txt", "complete\r\n");
  Data.ReportFile.Assign("x1.txt");
  ASSERT_TRUE(Data.ReportFile.Rewrite());
  Data.ReportFile.WriteLn("half a report");
  // Assign while x1.txt is still open drops the half report: the old file stays complete and
  // nothing else is left in the folder.
  Data.ReportFile.Assign("ZUSRCA.KDU");
  ASSERT_TRUE(Data.ReportFile.Rewrite());
  Data.ReportFile.WriteLn("<KEDU>");
  ASSERT_TRUE(Data.ReportFile.Close());
  EXPECT_EQ(ReadFileBytes("x1.txt"), "complete\r\n");
  EXPECT_EQ(ReadFileBytes("ZUSRCA.KDU"), "<KEDU>\r\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"ZUSRCA.KDU", "x1.txt"}));
}

TEST_F(Startup, LargeReportsAreWrittenWhole) {
  Data.ReportFile.Assign("big.txt");
  ASSERT_TRUE(Data.ReportFile.Rewrite());
  std::string expected;
  // The lines come to 228,890 bytes with their CR LF, enough for a piece lost or doubled between
  // partial writes to show in the comparison.
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "line " + std::to_string(i);
    Data.ReportFile.WriteLn(line);
    expected += line + "\r\n";
  }
  ASSERT_TRUE(Data.ReportFile.Close());
  EXPECT_EQ(ReadFileBytes("big.txt"), expected);
}

class FailingWrites : public OsEnv {
 public:
  // Errors come back as negative errno values, and this one gives the message its ending about the
  // full disk.
  std::int64_t PWrite(int, const void*, std::size_t, std::int64_t) override { return -ENOSPC; }
};

TEST_F(Startup, ReportFileFailuresAreShownOnceAndKeepTheOldFile) {
  WriteFileBytes("x1.txt", "complete\r\n");
  FailingWrites failing;
  SetOsEnv(&failing);
  ScriptedPrompts prompts;
  // One message is expected for two lines and a Close, so a second box would fail the test.
  // Rewrite still succeeds, since the fault lies only in writing.
  prompts.Expect("Nie można zapisać pliku \"x1.txt\": brak miejsca na dysku.");
  Data.ReportFile.Assign("x1.txt");
  ASSERT_TRUE(Data.ReportFile.Rewrite());
  Data.ReportFile.WriteLn("a line");
  Data.ReportFile.WriteLn("another");
  EXPECT_FALSE(Data.ReportFile.Close());
  SetOsEnv(nullptr);
  EXPECT_EQ(ReadFileBytes("x1.txt"), "complete\r\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"x1.txt"}));

  // From here the real OsEnv is back and Rewrite itself fails, once for a folder that does not
  // exist and once for an empty name. The WriteLn and Close that follow must raise no further
  // message.
  prompts.Expect("Nie można utworzyć pliku \"brak/x1.txt\".").Expect("Nie można utworzyć pliku \"\".");
  for (const char* name : {"brak/x1.txt", ""}) {
    Data.ReportFile.Assign(name);
    EXPECT_FALSE(Data.ReportFile.Rewrite());
    Data.ReportFile.WriteLn("lost");
    EXPECT_FALSE(Data.ReportFile.Close());
  }
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"x1.txt"}));
}

// The old report goes only with the rename that puts the new one in place,
// so a program stopped between the two steps leaves a complete report.
class FailingRename : public OsEnv {
 public:
  // Both ways of renaming fail, so it does not matter which one Close uses. EIO adds no reason to
  // the message, unlike the full disk.
  int Rename(const std::string&, const std::string&) override { return -EIO; }
  int RenameNoReplace(const std::string&, const std::string&) override { return -EIO; }
};

TEST_F(Startup, ReportFileThatCannotBeRenamedKeepsTheOldOne) {
  WriteFileBytes("x1.txt", "complete\r\n");
  FailingRename failing;
  SetOsEnv(&failing);
  ScriptedPrompts prompts;
  prompts.Expect("Nie można zapisać pliku \"x1.txt\".");
  Data.ReportFile.Assign("x1.txt");
  ASSERT_TRUE(Data.ReportFile.Rewrite());
  Data.ReportFile.WriteLn("new");
  EXPECT_FALSE(Data.ReportFile.Close());
  SetOsEnv(nullptr);
  EXPECT_EQ(ReadFileBytes("x1.txt"), "complete\r\n");
  // The unplaced new report is removed after the failed rename, not left beside the old one.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"x1.txt"}));
}

}  // namespace
}  // namespace didur
