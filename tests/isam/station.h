#pragma once
// Another station on the same folder: a test program (the engine_station by
// default) driven one line at a time.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/station_spawn.h"

namespace didur::testing {

class Station {
 public:
#ifdef ENGINE_STATION
  Station() : Station(ENGINE_STATION, {}) {}
#endif
  Station(const char* program, const std::vector<std::string>& args) {
    const SpawnedStation spawned = SpawnStation(program, args, true);
    pid_ = spawned.pid;
    in_ = fdopen(spawned.input, "w");
    out_ = fdopen(spawned.output, "r");
  }
  ~Station() {
    Wait();
    if (out_) std::fclose(out_);
  }
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // Sends one command and returns the station's answer ("" when it ended).
  std::string Ask(const std::string& command) {
    std::fprintf(in_, "%s\n", command.c_str());
    std::fflush(in_);
    return Answer();
  }
  // The next line the station writes.
  std::string Answer() {
    char buf[512];
    if (!std::fgets(buf, sizeof buf, out_)) return {};
    std::string s(buf);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Sends a command without waiting for its answer.
  void Send(const std::string& command) {
    std::fprintf(in_, "%s\n", command.c_str());
    std::fflush(in_);
  }
  void Kill() {
    kill(pid_, SIGKILL);
    Wait();
  }
  // The station's exit status (-1 when it did not exit normally).
  int Wait() {
    if (pid_ <= 0) return status_;
    if (in_) {
      std::fclose(in_);
      in_ = nullptr;
    }
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

}  // namespace didur::testing
