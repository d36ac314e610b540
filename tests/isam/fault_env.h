#pragma once
// An operating system that stops at its n-th change of a file (write,
// truncate, flush, rename, delete): the change either fails with EIO or the
// process kills itself with SIGKILL before making it, as a power cut or a
// killed program would leave the files.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include "isam/os_env.h"

namespace didur::testing {

class StopAtChange : public OsEnv {
 public:
  enum class Stop { Fail, Kill };
  StopAtChange(long at, Stop how) : at_(at), how_(how) {}

  long changes() const { return changes_; }

  std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset) override {
    if (Stopped()) return -EIO;
    return OsEnv::PWrite(fd, buf, n, offset);
  }
  int Truncate(int fd, std::int64_t length) override { return Stopped() ? -EIO : OsEnv::Truncate(fd, length); }
  int Sync(int fd) override { return Stopped() ? -EIO : OsEnv::Sync(fd); }
  int Unlink(const std::string& path) override { return Stopped() ? -EIO : OsEnv::Unlink(path); }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return Stopped() ? -EIO : OsEnv::RenameNoReplace(from, to);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Stopped() ? -EIO : OsEnv::Rename(from, to);
  }
  int SyncFolder(const std::string& folder) override { return Stopped() ? -EIO : OsEnv::SyncFolder(folder); }

 private:
  bool Stopped() {
    if (++changes_ != at_) return false;
    if (how_ == Stop::Kill) raise(SIGKILL);
    return true;
  }
  long at_;
  Stop how_;
  long changes_ = 0;
};

// Runs work in a child process killed before its first, second, ... change
// of a file, until a run finishes (its work must then have succeeded).
// arrange restores the files before each run, after_kill checks them after
// each kill. Returns the number of runs killed.
inline int KillAtEveryChange(long most, const std::function<void()>& arrange, const std::function<bool()>& work,
                             const std::function<void(long at)>& after_kill) {
  int killed = 0;
  for (long at = 1;; ++at) {
    if (at >= most) {
      ADD_FAILURE() << "the work never finished";
      return killed;
    }
    arrange();
    const pid_t pid = fork();
    if (pid == 0) {
      StopAtChange env(at, StopAtChange::Stop::Kill);
      SetOsEnv(&env);
      _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the run that was not killed failed";
      return killed;
    }
    ++killed;
    SCOPED_TRACE("killed before change " + std::to_string(at));
    after_kill(at);
    if (::testing::Test::HasFatalFailure()) return killed;
  }
}

}  // namespace didur::testing
