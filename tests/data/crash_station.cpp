// The crash campaign's station: runs the workload of crash_workload.h on the
// contracts file of the working folder through the data-file layer and the
// contracts table, and on the notes file through the notes routines, as the
// program does, and logs each change once it has returned ("B n" before
// change n, "D n" after it) to crash.log.
//
//   crash_station SEED KILL_AT MODE
//
// MODE "net": the contracts file opened by the data-file layer for several
// stations and the table attached beside it; "save": the table alone, in
// save mode. Either way the data-file layer rebuilds the file; the notes
// table works for several stations in both. The file-system layer kills the
// process with SIGKILL before its KILL_AT-th change of a file (0: never); a
// run that ends prints the number of changes it made and the number made
// before the rebuild began.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "personnel/employee_notes.h"
#include "platform/prompts.h"
#include "tests/data/contract_changes.h"
#include "tests/data/crash_workload.h"
#include "tests/isam/fault_env.h"

using namespace didur;
using namespace didur::testing;

namespace {

// No question may come up: each is written out and answered No.
class NoQuestions : public Prompts {
 public:
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons) override {
    std::fprintf(stderr, "crash_station: unexpected question: %s\n", text.c_str());
    std::exit(3);
  }
};

void Log(int fd, char what, int n) {
  const std::string line = std::string(1, what) + " " + std::to_string(n) + "\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::exit(4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const long kill_at = std::strtol(argv[2], nullptr, 10);
  const bool save = std::string(argv[3]) == "save";

  NoQuestions prompts;
  SetPrompts(&prompts);
  std::string error;
  if (!InitDataLayer({}, &error) || InitEngine(2, 64) == 0) return 6;
  TDMDidur1 module;
  TBtTable& table = module.KoZlecenia;
  if (save) {
    table.SetNet(false);
    table.SetSaveMode(true);
  }
  auto open = [&] {
    if (!save && !OpenZlecenia()) std::exit(7);
    table.Open();
    table.SetCurIndex(2);
  };
  TBtTable notes;
  SetUpNotesTable(notes);
  const int log = ::open(kCrashLog, O_WRONLY | O_APPEND | O_CREAT, 0644);
  StopAtChange killer(kill_at, StopAtChange::Stop::Kill);
  long before_rebuild = 0;
  try {
    open();
    if (!OpenNotesTable(notes)) return 7;
    SetOsEnv(&killer);
    const std::vector<CrashOp> ops = CrashWorkload(seed, CrashWorkloadOps(save));
    CrashFiles model;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const CrashOp& op = ops[i];
      Log(log, 'B', int(i));
      switch (op.kind) {
        case CrashOp::Add:
        case CrashOp::Change:
        case CrashOp::Delete:
          MakeContractChange(table, op, model.contracts);
          break;
        case CrashOp::Notes: {
          const int version = model.notes_versions[op.person];
          std::vector<std::string> lines;
          for (int l = 0; l < op.id; ++l) lines.push_back(NotesLine(op.person, version, l));
          if (const std::string refused = WriteNotes(notes, op.person, lines); !refused.empty()) {
            std::fprintf(stderr, "crash_station: %s\n", refused.c_str());
            std::exit(10);
          }
          break;
        }
        case CrashOp::Rebuild:
          before_rebuild = killer.changes();
          table.Close();
          if (!save) DetachFileblock(Files.ZleceniaHandle);
          if (!RebuildZlecenia()) {
            std::fprintf(stderr, "crash_station: the rebuild failed with %d after %ld changes\n",
                         Engine.EngineError, killer.changes());
            std::exit(8);
          }
          open();
          break;
      }
      ApplyCrashOp(model, op);
      Log(log, 'D', int(i));
    }
    table.Close();
    notes.Close();
    SetOsEnv(nullptr);
    std::printf("%ld %ld\n", killer.changes(), before_rebuild);
  } catch (const std::exception& e) {
    SetOsEnv(nullptr);
    std::fprintf(stderr, "crash_station: %s\n", e.what());
    return 9;
  }
  ExitEngine();
  return 0;
}
