// A disk that fills, or a medium that turns read-only, in the middle of an
// operation of many writes over the built data set (50 persons, 2006): the
// ZUS and the tax transfer and a KEDU export stop at the first refused write
// and tell it once; what they wrote stays, and once the medium takes writes
// again the same operation gives exactly what it gives on a sound medium.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/support/refusing_medium.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"
#include "zus/absence_periods.h"
#include "zus/kedu_zua.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace didur::testing {
namespace {

namespace L = layouts;
using Fault = RefusingMedium::Fault;

// Every record in use of a set, by its key 1.
std::map<std::string, std::string> ByKey(FileSet set) {
  std::map<std::string, std::string> out;
  const FileblockHandle h = HandleOf(set);
  const FileSetInfo& info = FileSetOf(set);
  ResetKeyPosition(h, 1);
  for (;;) {
    std::int32_t recno = 0;
    IsamKeyStr key;
    StepToNextKey(h, 1, recno, key);
    if (!Engine.EngineOk) break;
    std::string rec(static_cast<std::size_t>(info.record_length), '\0');
    ReadDataRecord(h, recno, RecordBuffer(rec.data(), rec.size()), true);
    out[key] = rec;
  }
  Engine.reset();
  return out;
}

// What an operation leaves: the records of the files it writes and the
// file it shows.
struct Outcome {
  std::map<FileSet, std::map<std::string, std::string>> files;
  std::string shown;
};

class MediumInTheMiddle : public ::testing::Test {
 protected:
  void TearDown() override {
    prompts.reset();
    Stop();
  }

  static void Start() {
    fixtures::CopySharedDataSet();
    Stop();
    ASSERT_GT(InitEngine(2, 100), 0);
    Data.YearSuffix = "06";
    Data.BuildFileNames();
    Data.BazaKalendarzFileName = std::string(KalendBaseName) + "06";
    Data.BazaKalObecFileName = std::string(KalObecBaseName) + "06";
    for (FileSet set : {FileSet::ZusOsob, FileSet::SkladZusOsob, FileSet::PlacOsob, FileSet::SkladPlacOsob,
                        FileSet::KartPod, FileSet::SkladKartPod, FileSet::DaneCfg, FileSet::BazaKodysklad,
                        FileSet::BazaKalObec, FileSet::BazaKalendarz, FileSet::BazaOsob, FileSet::ZmianZusOsob,
                        FileSet::DefSkl})
      ASSERT_TRUE(OpenFileSet(set)) << FileNameOf(set) << " " << Engine.EngineError;
  }
  static void Stop() {
    if (EngineInitialized()) ExitEngine();
    Isam.reset();
    Files.reset();
    Data.reset();
    Records.reset();
    Engine.reset();
    Zus.reset();
    ZusRun.reset();
    Tax.reset();
    AbsencePeriods.clear();
  }

  // The operation on a sound medium, in a folder of its own.
  static Outcome OnASoundMedium(const std::function<std::string()>& run, std::initializer_list<FileSet> written) {
    const std::string home = std::filesystem::current_path();
    TempDir folder;
    std::filesystem::current_path(folder.path());
    Start();
    ScriptedPrompts quiet;
    Outcome o = Run(run, written);
    Stop();
    std::filesystem::current_path(home);
    return o;
  }
  static Outcome Run(const std::function<std::string()>& run, std::initializer_list<FileSet> written) {
    Outcome o;
    const std::string shown = run();
    if (!shown.empty()) o.shown = ReadFileBytes(shown);
    for (FileSet set : written) o.files[set] = ByKey(set);
    return o;
  }

  // Runs the operation with the disk filling after `room` bytes (or the
  // medium read-only): exactly one message, then nothing shown; then, the
  // medium mended, the same operation gives the sound medium's outcome.
  void RefusedOnceThenWhole(Fault fault, std::int64_t room, const char* told,
                            const std::function<std::string()>& run, std::initializer_list<FileSet> written,
                            const char* previous_file) {
    const Outcome sound = OnASoundMedium(run, written);
    ASSERT_FALSE(sound.shown.empty());
    Start();
    WriteFileBytes(previous_file, "the previous report\r\n");
    {
      RefusingMedium medium;
      medium.fault = fault;
      medium.room = room;
      ScriptedPrompts prompts;
      prompts.Expect(told);
      EXPECT_EQ(run(), "");
      EXPECT_EQ(prompts.transcript().size(), 1u);
      EXPECT_GT(medium.refused, 0) << "the medium never refused";
    }
    EXPECT_EQ(ReadFileBytes(previous_file), "the previous report\r\n");
    ScriptedPrompts prompts;
    const Outcome mended = Run(run, written);
    EXPECT_TRUE(prompts.transcript().empty());
    EXPECT_TRUE(mended.shown == sound.shown) << "what is shown differs";
    for (FileSet set : written) EXPECT_TRUE(mended.files.at(set) == sound.files.at(set)) << FileNameOf(set);
  }

  std::unique_ptr<ScriptedPrompts> prompts;
};

std::string ZusTransfer() { return TransferToZusOsob("2006", "03"); }

std::string TaxTransfer() {
  Tax.TransferParams = {"2006", "03"};
  return TransferToKartPod();
}

std::string ZuaExport() {
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  p = ZusDeclParamsRec{};
  p.DataZest = "15-01-2009";
  p.IndeksPocz = "000001";
  p.IndeksEnd = "999999";
  p.NumerZest = "01";
  p.ZaMies = "03";
  p.ZaRok = "2006";
  p.DeklZerowe = true;
  p.RodzajUmowy = "1";
  p.KodWyrej = "100";
  p.DataZwoln = "  -  -    ";
  p.DataZmianyKodu = "01-01-2006";
  return ExportKeduZua();
}

// Room for some entries and cards: the disk fills a few persons in.
constexpr std::int64_t kSomeRoom = 6000;

TEST_F(MediumInTheMiddle, TheZusTransferStopsAtTheFirstRefusedWrite) {
  RefusedOnceThenWhole(Fault::Full, kSomeRoom, "Brak miejsca na dysku: zbioru SkladZusOsob nie można zapisać.",
                       ZusTransfer, {FileSet::SkladZusOsob, FileSet::ZusOsob}, "x1.txt");
}

TEST_F(MediumInTheMiddle, TheTaxTransferStopsAtTheFirstRefusedWrite) {
  RefusedOnceThenWhole(Fault::Full, kSomeRoom, "Brak miejsca na dysku: zbioru SkladKartPod nie można zapisać.",
                       TaxTransfer, {FileSet::SkladKartPod}, "x1 .txt");
}

// The export writes only its file: a disk full from the start refuses it
// at its first flush, which is told once, with the reason, and ends the
// walk; the previous file stays.
TEST_F(MediumInTheMiddle, TheKeduExportStopsAtItsFirstRefusedWrite) {
  RefusedOnceThenWhole(Fault::Full, 0, "Nie można zapisać pliku \"ZUSZUA.KDU\": brak miejsca na dysku.", ZuaExport,
                       {}, "ZUSZUA.KDU");
}

}  // namespace
}  // namespace didur::testing
