#pragma once
// An operating system that stops at its n-th change of a file (write,
// truncate, flush, rename, delete): the change either fails with EIO or the
// process kills itself with SIGKILL before making it, as a power cut or a
// killed program would leave the files.
#include <signal.h>

#include <cerrno>
#include <cstdint>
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

}  // namespace didur::testing
