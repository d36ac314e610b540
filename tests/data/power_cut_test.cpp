// Power cuts in the middle of a clerk's work on the contracts file in
// network mode: the crash workload (adds, changes of keys, deletes, and a
// rebuild = restructure + re-index through the data-file layer) runs in a
// child process under an operating system that loses power at a write drawn
// from the seed, keeping any subset of the writes not yet synced. Then the
// file is opened as the clerk opens it (repair questions answered Yes). It
// must pass the format checker, hold every change whose call had returned
// before the cut, exactly once, and at most the change under way, whole,
// with every key leading to the record it was built from.
//
// DIDUR_POWER_CUTS sets the number of cuts (bench/power_cut runs thousands);
// DIDUR_POWER_CUT_AT=write:seed,... reruns the given ones.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_layout.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "platform/prompts.h"
#include "tests/data/contract_changes.h"
#include "tests/data/crash_workload.h"
#include "tests/data/station_process.h"
#include "tests/isam/format_checker.h"
#include "tests/isam/power_cut_env.h"
#include "tests/support/memory_folder.h"

namespace didur {
namespace {

using testing::ContractFile;
using testing::CrashOp;
using testing::PowerCutEnv;
using testing::StartLayers;

constexpr std::uint32_t kSeed = 1207;
constexpr int kOps = 80;
constexpr int kCutExit = 42;

int Cuts() {
  const char* n = std::getenv("DIDUR_POWER_CUTS");
  return n ? std::max(1, std::atoi(n)) : 500;
}

class NoQuestions : public Prompts {
 public:
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons) override {
    std::fprintf(stderr, "power cut: unexpected question: %s\n", text.c_str());
    _exit(3);
  }
};

void Say(int fd, const std::string& line) {
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
}

// The child: the workload as a clerk makes it, "D n" on out once change n has
// returned, "W n" with the number of writes when it ran to the end.
[[noreturn]] void Work(const std::vector<CrashOp>& ops, long cut_at, std::uint32_t seed, int out) {
  NoQuestions prompts;
  SetPrompts(&prompts);
  std::string error;
  if (!InitDataLayer({}, &error) || InitEngine(2, 64) == 0) _exit(6);
  PowerCutEnv env(cut_at, seed, kCutExit);
  SetOsEnv(&env);
  try {
    TDMDidur1 module;
    TBtTable& table = module.KoZlecenia;
    auto open = [&] {
      if (!OpenZlecenia()) _exit(7);
      table.Open();
      table.SetCurIndex(2);
    };
    open();
    testing::CrashFiles model;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const CrashOp& op = ops[i];
      if (op.kind == CrashOp::Rebuild) {
        table.Close();
        DetachFileblock(Files.ZleceniaHandle);
        if (!RebuildZlecenia()) _exit(8);
        open();
      } else {
        testing::MakeContractChange(table, op, model.contracts);
      }
      ApplyCrashOp(model, op);
      Say(out, "D " + std::to_string(i) + "\n");
    }
    table.Close();
    DetachFileblock(Files.ZleceniaHandle);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "power cut: %s\n", e.what());
    _exit(9);
  }
  Say(out, "W " + std::to_string(env.writes()) + "\n");
  _exit(0);
}

struct Outcome {
  int exit_code = -1;
  int done = 0;      // changes returned before the cut
  long writes = 0;   // of a run without a cut
};

Outcome RunWork(const std::vector<CrashOp>& ops, long cut_at, std::uint32_t seed) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    Work(ops, cut_at, seed, pipe_fds[1]);
  }
  close(pipe_fds[1]);
  std::string said;
  char buf[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::istringstream lines(said);
  char what;
  long n;
  while (lines >> what >> n) {
    if (what == 'D') run.done = static_cast<int>(n) + 1;
    if (what == 'W') run.writes = n;
  }
  return run;
}

// An empty contracts file alone in the folder.
void FreshFile() {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.is_regular_file()) std::filesystem::remove(entry.path());
  StartLayers();
  ASSERT_TRUE(CreateZlecenia()) << Engine.EngineError;
  ExitEngine();
  Isam.reset();
}

// Yes to the contracts file's repair questions, counted; any other question
// fails.
class YesToRepairs : public Prompts {
 public:
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons) override {
    const OpenQuestions& q = FileSetOf(FileSet::Zlecenia).questions;
    ++asked;
    if (text == q.interrupted_copy || text == q.index || text.rfind(std::string(q.other_error), 0) == 0)
      return PromptAnswer::Yes;
    ADD_FAILURE() << "unexpected question: " << text;
    return PromptAnswer::No;
  }
  int asked = 0;
};

ContractFile After(const std::vector<CrashOp>& ops, int count) {
  testing::CrashFiles files;
  for (int i = 0; i < count; ++i) ApplyCrashOp(files, ops[std::size_t(i)]);
  return files.contracts;
}

// The contracts workload of the crash campaign, without its notes.
std::vector<CrashOp> Workload() {
  std::vector<CrashOp> ops = testing::CrashWorkload(kSeed, kOps);
  std::erase_if(ops, [](const CrashOp& op) { return op.kind == CrashOp::Notes; });
  return ops;
}

// Outside the cuts nothing is tested against lost power: syncs are left out
// there, which the disk would make slow.
class NoSyncs : public OsEnv {
 public:
  int Sync(int) override { return 0; }
  int SyncFolder(const std::string&) override { return 0; }
};

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override { SetOsEnv(&no_syncs_); }
  void TearDown() override {
    SetOsEnv(nullptr);
    SetPrompts(nullptr);
    Isam.reset();
    Files.reset();
    Data.reset();
  }
  NoSyncs no_syncs_;
  // The cuts are simulated: no disk is needed.
  testing::MemoryFolder memory_;
};

TEST_F(PowerCut, EveryReturnedChangeSurvivesAndTheFileOpensWhole) {
  const std::vector<CrashOp> ops = Workload();
  FreshFile();
  const Outcome whole = RunWork(ops, 0, kSeed);
  ASSERT_EQ(whole.exit_code, 0) << "the workload fails without a cut";
  ASSERT_EQ(whole.done, int(ops.size()));

  std::vector<std::pair<long, std::uint32_t>> cuts;
  if (const char* at = std::getenv("DIDUR_POWER_CUT_AT")) {
    std::istringstream list(at);
    for (std::string item; std::getline(list, item, ',');) {
      const std::size_t colon = item.find(':');
      cuts.emplace_back(std::atol(item.c_str()), std::uint32_t(std::strtoul(item.c_str() + colon + 1, nullptr, 10)));
    }
  } else {
    std::mt19937 rng(kSeed);
    for (int i = 0; i < Cuts(); ++i) cuts.emplace_back(1 + long(rng() % std::uint32_t(whole.writes)), rng());
  }
  std::printf("seed %u, %zu changes, %ld writes, %zu cuts (write:seed of each fault printed)\n", kSeed, ops.size(),
              whole.writes, cuts.size());

  int clean = 0, repaired = 0, whole_files = 0;
  for (const auto& [cut_at, seed] : cuts) {
    SCOPED_TRACE(::testing::Message() << "cut " << cut_at << ":" << seed);
    FreshFile();
    const Outcome run = RunWork(ops, cut_at, seed);
    ASSERT_EQ(run.exit_code, kCutExit) << "the workload ended otherwise than by the cut";
    StartLayers();
    YesToRepairs prompts;
    SetPrompts(&prompts);
    ASSERT_TRUE(OpenZlecenia());
    DetachFileblock(Files.ZleceniaHandle);
    SetPrompts(nullptr);
    (prompts.asked ? repaired : clean) += 1;
    const testing::FormatCheck check = testing::CheckFileblockFiles(Data.ZleceniaFileName);
    EXPECT_TRUE(check.ok()) << check.faults.front();
    std::vector<std::string> faults, key_faults;
    const ContractFile found = testing::ReadContracts(faults, key_faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_TRUE(key_faults.empty()) << key_faults.front();
    const bool as_logged = found == After(ops, run.done) || found == After(ops, std::min(run.done + 1, int(ops.size())));
    EXPECT_TRUE(as_logged) << run.done << " changes returned, " << found.size() << " contracts found";
    whole_files += check.ok() && faults.empty() && key_faults.empty() && as_logged;
    ExitEngine();
  }
  std::printf("%d of %zu cuts left the file whole (%d attached clean, %d after the repair)\n", whole_files,
              cuts.size(), clean, repaired);
  EXPECT_EQ(whole_files, int(cuts.size()));
}

}  // namespace
}  // namespace didur
