// The crash campaign: the station program runs a seeded workload on the
// contracts file and the notes file and is killed with SIGKILL before one of
// its file changes, at 100 change points drawn from the seed (the seed and
// points are printed). After each kill the files are opened as the clerk
// opens them (every repair question answered Yes); they must then pass the
// format checker and hold every change the station logged as done, exactly
// once, plus at most the change it was making, whole, with every key leading
// to the record it was made from. Once with several stations' locking, once
// with the contracts table in save mode (its journal undoes the engine call
// cut off, its update flag the table's change).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_layout.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/variable_records.h"
#include "personnel/employee_notes.h"
#include "platform/prompts.h"
#include "tests/support/scripted_prompts.h"
#include "tests/data/contract_changes.h"
#include "tests/data/crash_workload.h"
#include "tests/data/station_process.h"
#include "tests/isam/format_checker.h"

namespace didur {
namespace {

using testing::ContractFile;
using testing::CrashFiles;
using testing::CrashOp;
using testing::StartLayers;

constexpr std::uint32_t kSeed = 4711;

// The long form (bench/crash_campaign): DIDUR_CRASH_POINTS points, and with
// DIDUR_CRASH_EXTERNAL SIGKILL sent from outside at random moments.
// DIDUR_CRASH_AT runs the listed points only.
int Points() {
  const char* n = std::getenv("DIDUR_CRASH_POINTS");
  return n ? std::max(1, std::atoi(n)) : 100;
}
bool ExternalKills() { return std::getenv("DIDUR_CRASH_EXTERNAL") != nullptr; }

// Change points that found a fault, run besides the drawn ones: the
// station is killed before the rebuild's (after_rebuild + 1)-th change.
struct RegressionPoint {
  const char* mode;
  long after_rebuild;
  const char* fault;
};
constexpr RegressionPoint kRegressionPoints[] = {
    {"net", 10, "a rebuild killed between its copy and its re-index left a data file that declares no "
                "indexes; the open attached it and served no key"},
    {"net", 18, "a re-index killed half-way left a sound index short of keys and the data file unmarked; "
                "the open took the index for whole"},
    {"save", 9, "a rebuild killed after its new data file took the name left the save copy; every later "
                "rebuild was refused (10465)"},
};

// The station with its seed and mode; kill_after_us 0 or more: SIGKILL sent
// from here after that many microseconds, the station itself killing nobody.
testing::StationProcess RunStation(long kill_at, const char* mode, long kill_after_us = -1) {
  testing::StationProcess station(CRASH_STATION, {std::to_string(kSeed), std::to_string(kill_at), mode});
  if (kill_after_us >= 0) {
    usleep(useconds_t(kill_after_us));
    station.Kill();
  }
  station.Finish();
  return station;
}

// The station's log: changes done, and whether one more had begun.
struct LogState {
  int done = 0;
  bool began_another = false;
};

LogState ReadLog() {
  std::ifstream in(testing::kCrashLog);
  LogState state;
  char what;
  int n;
  int last_begun = -1;
  while (in >> what >> n) {
    if (what == 'B') last_begun = n;
    if (what == 'D') state.done = n + 1;
  }
  state.began_another = last_begun == state.done;
  return state;
}

// Answers Yes to the contracts and notes files' repair questions; any other
// question fails the test.
class YesToRepairs : public testing::InstalledPrompts {
 public:
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons) override {
    const OpenQuestions& q = FileSetOf(FileSet::Zlecenia).questions;
    asked.push_back(text);
    if (text == q.interrupted_copy || text == q.index || text.rfind(std::string(q.other_error), 0) == 0 ||
        text == kNotesIndexQuestion)
      return PromptAnswer::Yes;
    ADD_FAILURE() << "unexpected question: " << text;
    return PromptAnswer::No;
  }
  std::vector<std::string> asked;
};


// Empty contracts and notes files and nothing else: no log, and no save copy
// or rejected-keys log that a rebuild cut off left.
void FreshFile() {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.is_regular_file()) std::filesystem::remove(entry.path());
  StartLayers();
  ASSERT_TRUE(CreateZlecenia()) << Engine.EngineError;
  TBtTable notes;
  SetUpNotesTable(notes);
  notes.CreateDataFiles();
  ExitEngine();
  Isam.reset();
  std::remove(testing::kCrashLog);
}

// The files as the program finds them after the crash: the save-mode
// station's journal taken in first, then the data-file layer's open with its
// repairs, and the notes table's open with its own.
void Recover(bool save, std::vector<std::string>* asked) {
  StartLayers();
  YesToRepairs prompts;
  if (save) {
    TDMDidur1 module;
    module.KoZlecenia.SetNet(false);
    module.KoZlecenia.SetSaveMode(true);
    try {
      module.KoZlecenia.Open();
      module.KoZlecenia.Close();
    } catch (const std::exception& e) {
      // What the journal could not mend the open's repairs must.
      asked->push_back(std::string("table: ") + e.what());
    }
  }
  ASSERT_TRUE(OpenZlecenia());
  DetachFileblock(Files.ZleceniaHandle);
  {
    TBtTable notes;
    SetUpNotesTable(notes);
    try {
      ASSERT_TRUE(OpenNotesTable(notes));
      notes.Close();
    } catch (const std::exception& e) {
      FAIL() << "the notes file does not open: " << e.what();
    }
  }
  ExitEngine();
  *asked = prompts.asked;
}

// A notes record whole: its length as its text says, the closing byte last,
// every line one of a single writing of its person's notes.
std::optional<std::vector<std::string>> NotesOf(const std::vector<std::uint8_t>& stored, std::string* person) {
  if (stored.size() < 4) return std::nullopt;
  // The view wants the layout's length; a record is stored without its unused end.
  std::vector<std::uint8_t> rec(std::max(stored.size(), std::size_t(layouts::OsobExt.RecordLength())), 0);
  std::copy(stored.begin(), stored.end(), rec.begin());
  const RecordView v(layouts::OsobExt, rec.data(), rec.size());
  *person = v.Str("IndeksOsob");
  const long used = v.Int("LenOpis");
  const std::size_t opis = std::size_t(layouts::OsobExt["Opis"].offset);
  if (used < 1 || used > kNotesBytesMax || stored.size() != std::size_t(used + 127) ||
      rec[opis + std::size_t(used) - 1] != 26)
    return std::nullopt;
  std::vector<std::string> lines;
  int version = -1;
  std::string line;
  for (std::size_t i = opis; i + 1 < opis + std::size_t(used); ++i) {
    if (rec[i] != '\r') {
      line += char(rec[i]);
      continue;
    }
    if (rec[++i] != '\n') return std::nullopt;
    if (lines.empty() && std::sscanf(line.c_str(), "%*s v%d", &version) != 1) return std::nullopt;
    if (line != testing::NotesLine(*person, version, int(lines.size()))) return std::nullopt;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) return std::nullopt;
  return lines;
}

// The notes in the file, with every fault found on the way, its keys' too:
// the notes table works for several stations in either mode.
testing::NotesFile ReadNotesFile(std::vector<std::string>& faults) {
  testing::NotesFile file;
  FileblockHandle h;
  AttachFileblock(h, DataFileName(FileSet::OpisOsob), false, false, false, false);
  if (!Engine.EngineOk) {
    faults.push_back("cannot attach the notes: " + std::to_string(Engine.EngineError));
    return file;
  }
  auto read = [&](std::int32_t recno, std::vector<std::uint8_t>& rec) {
    rec.assign(std::size_t(kMaxVariableRecord), 0);
    std::int32_t len = 0;
    ReadVariableRecord(h, recno, rec.data(), len);
    rec.resize(Engine.EngineOk ? std::size_t(len) : 0);
  };
  std::vector<std::uint8_t> first(std::size_t(layouts::kOsobExtSectionLength)), rec;
  long in_use = 0;
  for (std::int32_t r = 1; r < FileRecordCount(h); ++r) {
    ReadDataRecord(h, r, first, true);
    if (first[0] || first[1] || first[2] || first[3]) continue;  // free, or a continuation section
    ++in_use;
    read(r, rec);
    std::string person;
    const auto lines = NotesOf(rec, &person);
    if (!lines) {
      faults.push_back("notes record " + std::to_string(r) + " is not whole");
      continue;
    }
    if (file.count(person)) faults.push_back("notes of " + person + " twice");
    file[person] = *lines;
  }
  testing::CheckKeys(h, FileSet::OpisOsob, 1, in_use, read, faults);
  DetachFileblock(h);
  return file;
}

// Both files; the contracts' key faults apart.
CrashFiles ReadFiles(std::vector<std::string>& faults, std::vector<std::string>& key_faults) {
  CrashFiles files;
  StartLayers(0);
  files.contracts = testing::ReadContracts(faults, key_faults);
  files.notes = ReadNotesFile(faults);
  ExitEngine();
  return files;
}

CrashFiles After(const std::vector<CrashOp>& ops, int count) {
  CrashFiles files;
  for (int i = 0; i < count; ++i) ApplyCrashOp(files, ops[std::size_t(i)]);
  return files;
}

class CrashCampaign : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    Isam.reset();
    Files.reset();
    Data.reset();
  }
};

TEST_P(CrashCampaign, EveryChangeLoggedSurvivesAKillAtAnyChangePoint) {
  const char* mode = GetParam();
  const bool save = std::string(mode) == "save";
  const std::vector<CrashOp> ops = testing::CrashWorkload(kSeed, testing::CrashWorkloadOps(save));

  // The whole workload without a kill: the number of change points, and
  // how long it takes.
  FreshFile();
  const auto started = std::chrono::steady_clock::now();
  const testing::StationProcess whole = RunStation(0, mode);
  const long whole_us = long(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
  ASSERT_EQ(whole.exit_code, 0) << "the station failed without a kill";
  long changes = 0, before_rebuild = 0;
  ASSERT_EQ(std::sscanf(whole.output.c_str(), "%ld %ld", &changes, &before_rebuild), 2) << whole.output;
  const bool external = ExternalKills();
  const int points = external ? Points() : std::min<int>(Points(), int(changes));
  {
    std::vector<std::string> faults, key_faults;
    EXPECT_TRUE(ReadFiles(faults, key_faults) == After(ops, int(ops.size())));
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_TRUE(key_faults.empty()) << key_faults.front();
  }

  std::mt19937 rng(kSeed);
  std::set<long> drawn;
  const long range = external ? whole_us : changes;
  if (const char* at = std::getenv("DIDUR_CRASH_AT")) {
    // A run of the points named ("17,240"), to look at one again.
    std::istringstream names(at);
    for (std::string n; std::getline(names, n, ',');) drawn.insert(std::atol(n.c_str()));
  }
  while (drawn.empty() || (int(drawn.size()) < points && !std::getenv("DIDUR_CRASH_AT")))
    drawn.insert(1 + long(rng() % std::uint32_t(range)));
  std::ostringstream list;
  for (long p : drawn) list << ' ' << p;
  if (!external) {
    for (const RegressionPoint& r : kRegressionPoints)
      if (std::string(r.mode) == mode) drawn.insert(before_rebuild + r.after_rebuild + 1);
  }
  std::printf("seed %u, %s mode, %ld change points (the rebuild's from %ld on), %s:%s\n", kSeed, mode, changes,
              before_rebuild + 1, external ? "killed after microseconds" : "killed before changes",
              list.str().c_str());

  int recovered = 0, repaired = 0, finished = 0;
  long lost = 0;
  for (long point : drawn) {
    SCOPED_TRACE(::testing::Message() << (external ? "killed after microseconds " : "killed before change ")
                                      << point);
    FreshFile();
    const testing::StationProcess run = external ? RunStation(0, mode, point) : RunStation(point, mode);
    if (external && !run.killed && run.exit_code == 0) {
      ++finished;  // done before the signal came
      continue;
    }
    ASSERT_TRUE(run.killed) << "the station ended with " << run.exit_code;
    const LogState log = ReadLog();
    std::vector<std::string> asked;
    Recover(save, &asked);
    if (HasFatalFailure()) return;
    repaired += !asked.empty();
    testing::FormatCheck check = testing::CheckFileblockFiles(Data.ZleceniaFileName);
    EXPECT_TRUE(check.ok()) << check.faults.front();
    if (check.ok()) {
      check = testing::CheckFileblockFiles(DataFileName(FileSet::OpisOsob));
      EXPECT_TRUE(check.ok()) << "notes: " << check.faults.front();
    }
    std::vector<std::string> faults, key_faults;
    const CrashFiles found = ReadFiles(faults, key_faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    // In save mode the journal undoes the one engine call a kill cut off;
    // a table's change of a record and its keys cut off leaves the update
    // flag set, so the open rebuilds the keys.
    EXPECT_TRUE(key_faults.empty()) << key_faults.front();
    // The clerk can go on: the file can be rebuilt again.
    StartLayers();
    EXPECT_TRUE(RebuildZlecenia()) << "a rebuild after the recovery fails with " << Engine.EngineError;
    ExitEngine();
    const CrashFiles before = After(ops, log.done);
    const CrashFiles after = log.began_another ? After(ops, log.done + 1) : before;
    const bool whole_change = found == before || found == after;
    EXPECT_TRUE(whole_change) << log.done << " changes done, " << found.contracts.size() << " contracts and "
                              << found.notes.size() << " persons' notes found";
    if (!whole_change) {
      for (const auto& [id, c] : before.contracts) lost += !found.contracts.count(id);
      for (const auto& [person, lines] : before.notes) lost += !found.notes.count(person);
    } else if (check.ok() && faults.empty() && key_faults.empty()) {
      ++recovered;
    }
  }
  std::printf("%s mode: %d of %zu crash points recovered (%d after a repair), %ld records lost", mode, recovered,
              drawn.size(), repaired, lost);
  if (finished) std::printf(", %d runs done before the signal", finished);
  std::printf("\n");
  EXPECT_EQ(recovered + finished, int(drawn.size()));
  EXPECT_EQ(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, CrashCampaign, ::testing::Values("net", "save"));

}  // namespace
}  // namespace didur
