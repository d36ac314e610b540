#pragma once
// What the benchmarks over a built data set share: the set of PERSONS
// persons (the first argument, 10,000 by default) written into a temporary
// folder that the process works in, its files opened, and at the end the
// engine stopped and the folder removed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "bench/dataset_timing.h"
#include "data/file_set.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "tests/fixtures/data_set_builder.h"

namespace didur::bench {

// The processor time of one run.
template <class Run> double Timed(Run &&run) {
  const double start = ProcessSeconds();
  run();
  return ProcessSeconds() - start;
}

class DataSetFolder {
public:
  // Status() is not 0 when the set could not be made or opened (the reason
  // printed): 2 for a bad argument, 1 otherwise. With stations, the engine
  // runs for several stations from the start, as the program does.
  DataSetFolder(int argc, char **argv, const char *program,
                std::initializer_list<FileSet> sets, bool stations = false) {
    fixtures::DataSetOptions options;
    options.persons = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (options.persons < 1) {
      std::fprintf(stderr, "usage: %s [PERSONS]\n", program);
      status_ = 2;
      return;
    }
    folder_ = "/tmp/didur-" + std::string(program) + "-XXXXXX";
    if (!mkdtemp(folder_.data()) || chdir(folder_.c_str()) != 0) {
      std::perror(program);
      folder_.clear();
      status_ = 1;
      return;
    }
    if (stations)
      InitEngine(2, 100);
    fixtures::DataSetSummary summary;
    if (!fixtures::BuildDataSet(options, &summary)) {
      std::fprintf(stderr, "%s: %s\n", program, summary.error.c_str());
      status_ = 1;
      return;
    }
    for (FileSet set : sets) {
      if (!OpenFileSet(set)) {
        std::fprintf(stderr, "%s: %s does not open: %d\n", program,
                     FileSetOf(set).set_name.data(), Engine.EngineError);
        status_ = 1;
        return;
      }
    }
  }
  ~DataSetFolder() {
    if (folder_.empty())
      return;
    ExitEngine();
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(folder_, ec);
  }
  DataSetFolder(const DataSetFolder &) = delete;
  DataSetFolder &operator=(const DataSetFolder &) = delete;

  int Status() const { return status_; }

private:
  std::string folder_;
  int status_ = 0;
};

} // namespace didur::bench
