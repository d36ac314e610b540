#pragma once
// Another station on the same folder: a test program (the engine_station by
// default) in a process of its own (fork and exec: open-file-description
// locks would be shared across a bare fork), driven one line at a time.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace didur::testing {

class Station {
 public:
#ifdef ENGINE_STATION
  Station() : Station(ENGINE_STATION, {}) {}
#endif
  Station(const char* program, const std::vector<std::string>& args) {
    int to_child[2], from_child[2];
    // Close-on-exec: a later station must not hold this one's pipes open.
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      std::vector<char*> argv{const_cast<char*>(program)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program, argv.data());
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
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
