// The count of an open (every index walked from its root, its entries
// counted against its header and the record of each key read) against the
// same attach without it, in one run: alone on the file, and with another
// station attached, where the count runs at the first open of the run.
//
//   open_count_bench [PERSONS]      (default 100000)
//
// A data set of PERSONS persons is built in a temporary folder. For every
// data file of the last fiscal year, and for the six the employee browser
// opens together, the attaches are timed in wall-clock time, the files in
// the system's cache (best of five, each followed by its detach), with the
// entries, index bytes and data bytes the count goes through. The first
// open of a day from a network folder reads those bytes over the wire as
// well.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "data/file_set.h"
#include "data/globals.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "tests/fixtures/data_set_builder.h"

namespace {

using namespace didur;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The least wall-clock time of five attaches of the file, each detached;
// each counted one the first of its run.
double BestAttach(const std::string& name, bool counted) {
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    FileblockHandle h;
    Isam.counted.clear();
    const double start = WallSeconds();
    if (counted) {
      AttachFileblockCounted(h, name, false, false, false, true);
    } else {
      AttachFileblock(h, name, false, false, false, true);
    }
    best = std::min(best, WallSeconds() - start);
    if (!Engine.EngineOk) {
      std::fprintf(stderr, "open_count_bench: %s: engine error %d\n", name.c_str(), Engine.EngineError);
      std::exit(1);
    }
    DetachFileblock(h);
  }
  return best;
}

struct Measured {
  double counted = 0, plain = 0, with_others = 0;
  std::int64_t entries = 0, index_bytes = 0, data_bytes = 0;
};

std::int64_t FileBytes(const std::string& name) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(name, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

Measured Measure(FileSet set) {
  const std::string& name = FileNameOf(set);
  Measured m;
  m.plain = BestAttach(name, false);
  m.counted = BestAttach(name, true);
  // Another station: a handle of its own, whose presence the attach sees.
  FileblockHandle other;
  AttachFileblock(other, name, false, false, false, true);
  m.with_others = BestAttach(name, true);
  for (int k = 1; k <= FileSetOf(set).num_keys; ++k) m.entries += KeyCount(other, k);
  DetachFileblock(other);
  m.index_bytes = FileBytes(NameWithExtension(name, "IX"));
  m.data_bytes = FileBytes(NameWithExtension(name, "DAT"));
  return m;
}

void Print(const char* what, const Measured& m) {
  std::printf(
      "  %-10s %9lld entries %8.2f MB ix %8.2f MB dat   plain %8.5f s   counted alone %8.5f s (+%8.5f s)   "
      "with others %8.5f s (+%8.5f s)\n",
      what, static_cast<long long>(m.entries), static_cast<double>(m.index_bytes) / 1e6,
      static_cast<double>(m.data_bytes) / 1e6, m.plain, m.counted, m.counted - m.plain, m.with_others,
      m.with_others - m.plain);
}

}  // namespace

int main(int argc, char** argv) {
  fixtures::DataSetOptions options;
  options.persons = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (options.persons < 1) {
    std::fprintf(stderr, "usage: open_count_bench [PERSONS]\n");
    return 2;
  }
  char folder[] = "/tmp/didur-open-count-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    std::perror("open_count_bench");
    return 1;
  }
  int status = 0;
  InitEngine(2, 100);
  fixtures::DataSetSummary summary;
  if (!fixtures::BuildDataSet(options, &summary)) {
    std::fprintf(stderr, "open_count_bench: %s\n", summary.error.c_str());
    status = 1;
  }
  if (status == 0) {
    char year[8];
    std::snprintf(year, sizeof year, "%02d", fixtures::kLastYear % 100);
    Data.YearSuffix = year;
    Data.BuildFileNames();
    std::printf("%d persons, attach of each file (wall clock, best of 5)\n", options.persons);
    for (const FileSetInfo& info : AllFileSets()) {
      if (info.num_keys == 0 || !FileNameExists(NameWithExtension(FileNameOf(info.set), "DAT"))) continue;
      Print(FileNameOf(info.set).c_str(), Measure(info.set));
    }
    Measured browser;
    for (FileSet set : {FileSet::DaneCfg, FileSet::BazaOsob, FileSet::UrzadSkarb, FileSet::BazaUmowy,
                        FileSet::BazaSwiadPracy, FileSet::BazaKody}) {
      if (!FileNameExists(NameWithExtension(FileNameOf(set), "DAT"))) continue;
      const Measured m = Measure(set);
      browser.plain += m.plain;
      browser.counted += m.counted;
      browser.with_others += m.with_others;
      browser.entries += m.entries;
      browser.index_bytes += m.index_bytes;
      browser.data_bytes += m.data_bytes;
    }
    std::printf("the employee browser's six files together\n");
    Print("browser", browser);
  }
  ExitEngine();
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(folder, ec);
  return status;
}
