#pragma once
// What the crash campaign and the stress share: a station program in a
// process of its own (fork and exec, its standard output read back), and
// the data and engine layers started afresh in this one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "tests/support/station_spawn.h"

namespace didur::testing {

class StationProcess {
 public:
  StationProcess(const char* program, const std::vector<std::string>& args) {
    const SpawnedStation spawned = SpawnStation(program, args, false);
    pid_ = spawned.pid;
    out_ = spawned.output;
  }
  StationProcess(const StationProcess&) = delete;
  StationProcess& operator=(const StationProcess&) = delete;
  StationProcess(StationProcess&& other) noexcept
      : pid_(std::exchange(other.pid_, 0)), out_(std::exchange(other.out_, -1)) {}

  void Kill() const { kill(pid_, SIGKILL); }

  // Reads the output to its end and waits for the process.
  void Finish() {
    char buf[4096];
    for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) output.append(buf, std::size_t(n));
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string output;
  bool killed = false;  // by SIGKILL
  int exit_code = -1;

 private:
  pid_t pid_ = 0;
  int out_ = -1;
};

// The data layer with the fiscal year's names and the engine in net_mode.
inline void StartLayers(int net_mode = 2) {
  Isam.reset();
  Files.reset();
  Data.reset();
  std::string error;
  ASSERT_TRUE(InitDataLayer({}, &error)) << error;
  ASSERT_GT(InitEngine(net_mode, 64), 0);
}

}  // namespace didur::testing
