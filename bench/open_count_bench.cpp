// The count of an open (every index walked from its root, its entries
// counted against its header and the record of each key read) against the
// same attach without it, in one run: alone on the file, and with another
// station attached, where the count runs at the first open of the run.
//
//   open_count_bench [PERSONS [NAME [FOLDER]]]
//     PERSONS  default 100000
//     NAME     only the files whose name begins with it ("-": all)
//     FOLDER   the data set is built there unless it is there already, and
//              kept, so that two builds can be measured on one data set
//
// A data set of PERSONS persons is built in a temporary folder. For every
// data file of the last fiscal year, and for the six the employee browser
// opens together, the attaches are timed in wall-clock time, the files in
// the system's cache (best of five, each followed by its detach), with the
// entries, index bytes and data bytes the count goes through, and the read
// calls and bytes of one counted attach with the most memory it took at
// once. The first open of a day from a
// network folder reads those bytes over the wire as well: each call a round
// trip.
//
// Then the payroll cards' components (SKPLAC) are counted at a first open
// while another station, a process of its own, saves a change every 20 ms
// (a key of index 1 moved under the whole-file lock): its longest wait for
// the lock and its failed saves, with the files out of the system's cache
// (cold) and in it.
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/file_set.h"
#include "data/globals.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/os_env.h"
#include "tests/fixtures/data_set_builder.h"

namespace {

using namespace didur;

// The engine's reads, counted as they pass its seam.
class CountingEnv : public OsEnv {
 public:
  std::int64_t calls = 0, bytes = 0;
  std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset) override {
    ++calls;
    bytes += static_cast<std::int64_t>(n);
    return OsEnv::PRead(fd, buf, n, offset);
  }
};

// The memory taken through new and not yet given back, and its peak: the
// process's resident size would not show it, since the data set's build
// leaves the heap larger than any count needs.
std::size_t HeapInUse = 0, HeapPeak = 0;

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  HeapInUse += malloc_usable_size(p);
  HeapPeak = std::max(HeapPeak, HeapInUse);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (!p) return;
  HeapInUse -= malloc_usable_size(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

void Counted(FileblockHandle& h, FileSet set) {
  AttachFileblockCounted(h, FileNameOf(set), false, false, false, true, FileSetOf(set).key_builder);
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The least wall-clock time of five attaches of the file, each detached;
// each counted one the first of its run.
double BestAttach(FileSet set, bool counted) {
  const std::string& name = FileNameOf(set);
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    FileblockHandle h;
    Isam.counted.clear();
    const double start = WallSeconds();
    if (counted) {
      Counted(h, set);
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
  std::int64_t read_calls = 0, read_bytes = 0;
  long peak_kb = 0;  // the most the counted attach took at once
};

std::int64_t FileBytes(const std::string& name) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(name, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

Measured Measure(FileSet set) {
  const std::string& name = FileNameOf(set);
  Measured m;
  m.plain = BestAttach(set, false);
  m.counted = BestAttach(set, true);
  {
    Isam.counted.clear();
    CountingEnv reads;
    SetOsEnv(&reads);
    HeapPeak = HeapInUse;
    const std::size_t before = HeapInUse;
    FileblockHandle h;
    Counted(h, set);
    m.peak_kb = static_cast<long>((HeapPeak - before) / 1024);
    SetOsEnv(nullptr);
    DetachFileblock(h);
    m.read_calls = reads.calls;
    m.read_bytes = reads.bytes;
  }
  // Another station: a handle of its own, whose presence the attach sees.
  FileblockHandle other;
  AttachFileblock(other, name, false, false, false, true);
  m.with_others = BestAttach(set, true);
  for (int k = 1; k <= FileSetOf(set).num_keys; ++k) m.entries += KeyCount(other, k);
  DetachFileblock(other);
  m.index_bytes = FileBytes(NameWithExtension(name, "IX"));
  m.data_bytes = FileBytes(NameWithExtension(name, "DAT"));
  return m;
}

void Print(const char* what, const Measured& m) {
  std::printf(
      "  %-10s %9lld entries %8.2f MB ix %8.2f MB dat   plain %8.5f s   counted alone %8.5f s (+%8.5f s)   "
      "with others %8.5f s (+%8.5f s)   %7lld reads %9.2f MB read   peak +%7.1f MB\n",
      what, static_cast<long long>(m.entries), static_cast<double>(m.index_bytes) / 1e6,
      static_cast<double>(m.data_bytes) / 1e6, m.plain, m.counted, m.counted - m.plain, m.with_others,
      m.with_others - m.plain, static_cast<long long>(m.read_calls), static_cast<double>(m.read_bytes) / 1e6,
      static_cast<double>(m.peak_kb) / 1024.0);
}

// The other station: saves a change every 20 ms until told to stop, then
// writes its longest wait for the lock (ms), its saves and its failures.
[[noreturn]] void SavingStation(const std::string& name, int ready, int stop, int result) {
  Isam.reset();
  InitEngine(2, 100);
  FileblockHandle h;
  AttachFileblock(h, name, false, false, false, true);
  std::int32_t recno = 0;
  std::string key;
  if (Engine.EngineOk) FindKeyAtOrAfter(h, 1, recno, key);
  const char go = Engine.EngineOk ? 1 : 0;
  (void)!write(ready, &go, 1);
  long longest = 0, saves = 0, failed = 0;
  fcntl(stop, F_SETFL, O_NONBLOCK);
  char c;
  while (read(stop, &c, 1) != 1) {
    usleep(20000);
    const double asked = WallSeconds();
    LockWholeFileblock(h);
    longest = std::max(longest, static_cast<long>((WallSeconds() - asked) * 1000));
    if (!Engine.EngineOk) {
      ++failed;
      continue;
    }
    RemoveKey(h, 1, recno, key);
    if (Engine.EngineOk) InsertKey(h, 1, recno, key);
    if (!Engine.EngineOk) ++failed;
    UnlockWholeFileblock(h);
    ++saves;
  }
  DetachFileblock(h);
  const long out[3] = {longest, saves, failed};
  (void)!write(result, out, sizeof out);
  _exit(0);
}

void Uncache(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) return;
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

void CountWhileAnotherSaves(FileSet set) {
  const std::string& name = FileNameOf(set);
  for (const bool cold : {true, false}) {
    int ready[2], stop[2], result[2];
    if (pipe(ready) != 0 || pipe(stop) != 0 || pipe(result) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) SavingStation(name, ready[1], stop[0], result[1]);
    char go = 0;
    if (read(ready[0], &go, 1) != 1 || go != 1) {
      std::fprintf(stderr, "open_count_bench: the saving station did not start\n");
      return;
    }
    usleep(200000);
    if (cold) {
      Uncache(NameWithExtension(name, "DAT"));
      Uncache(NameWithExtension(name, "IX"));
    }
    Isam.counted.clear();
    FileblockHandle h;
    const double start = WallSeconds();
    Counted(h, set);
    const double took = WallSeconds() - start;
    const int code = Engine.EngineOk ? 0 : Engine.EngineError;
    const bool counted = !Isam.counted.empty();
    if (Engine.EngineOk) DetachFileblock(h);
    usleep(200000);
    (void)!write(stop[1], "x", 1);
    long out[3] = {0, 0, 0};
    (void)!read(result[0], out, sizeof out);
    waitpid(pid, nullptr, 0);
    for (int fd : {ready[0], ready[1], stop[0], stop[1], result[0], result[1]}) close(fd);
    std::printf("  %-10s %-6s first open %8.3f s (code %d, %s)   the other station: longest wait %5ld ms, %ld saves, "
                "%ld failed\n",
                name.c_str(), cold ? "cold" : "cached", took, code, counted ? "counted" : "left uncounted", out[0],
                out[1], out[2]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  fixtures::DataSetOptions options;
  options.persons = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (options.persons < 1) {
    std::fprintf(stderr, "usage: open_count_bench [PERSONS]\n");
    return 2;
  }
  char temporary[] = "/tmp/didur-open-count-XXXXXX";
  const bool kept = argc > 3;
  const std::string folder = kept ? argv[3] : mkdtemp(temporary) ? temporary : "";
  std::error_code made;
  if (kept) std::filesystem::create_directories(folder, made);
  if (folder.empty() || chdir(folder.c_str()) != 0) {
    std::perror("open_count_bench");
    return 1;
  }
  int status = 0;
  InitEngine(2, 100);
  fixtures::DataSetSummary summary;
  const bool there = kept && std::filesystem::exists("OSOBY.DAT");
  if (!there && !fixtures::BuildDataSet(options, &summary)) {
    std::fprintf(stderr, "open_count_bench: %s\n", summary.error.c_str());
    status = 1;
  }
  if (status == 0) {
    char year[8];
    std::snprintf(year, sizeof year, "%02d", fixtures::kLastYear % 100);
    Data.YearSuffix = year;
    Data.BuildFileNames();
    std::printf("%d persons, attach of each file (wall clock, best of 5)\n", options.persons);
    const std::string only = argc > 2 && std::string(argv[2]) != "-" ? argv[2] : "";
    for (const FileSetInfo& info : AllFileSets()) {
      if (info.num_keys == 0 || !FileNameExists(NameWithExtension(FileNameOf(info.set), "DAT"))) continue;
      if (FileNameOf(info.set).rfind(only, 0) != 0) continue;
      Print(FileNameOf(info.set).c_str(), Measure(info.set));
    }
    Measured browser;
    for (FileSet set : {FileSet::DaneCfg, FileSet::BazaOsob, FileSet::UrzadSkarb, FileSet::BazaUmowy,
                        FileSet::BazaSwiadPracy, FileSet::BazaKody}) {
      if (!only.empty() || !FileNameExists(NameWithExtension(FileNameOf(set), "DAT"))) continue;
      const Measured m = Measure(set);
      browser.plain += m.plain;
      browser.counted += m.counted;
      browser.with_others += m.with_others;
      browser.entries += m.entries;
      browser.index_bytes += m.index_bytes;
      browser.data_bytes += m.data_bytes;
    }
    if (only.empty()) {
      std::printf("the employee browser's six files together\n");
      Print("browser", browser);
    }
    std::printf("a first open while another station saves every 20 ms\n");
    ExitEngine();
    CountWhileAnotherSaves(FileSet::SkladPlacOsob);
  }
  ExitEngine();
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  if (!kept) std::filesystem::remove_all(folder, ec);
  return status;
}
