#pragma once
// A medium that stops taking writes while the program works, as the
// operating system refuses them: a full disk (ENOSPC for every write that
// would grow a file; a file is still made empty, and a write in place still
// goes) or a file system gone read-only (EROFS for every write, truncation,
// new name and open for writing, through the files already open too). Tests
// run as root, whom file modes do not stop, so the refusals are made here.
// Installed for its lifetime.
#include <cerrno>
#include <cstdint>
#include <string>

#include "isam/os_env.h"
#include "tests/support/open_file_name.h"

namespace didur::testing {

class RefusingMedium : public OsEnv {
 public:
  enum class Fault { None, Full, ReadOnly };

  RefusingMedium() { SetOsEnv(this); }
  ~RefusingMedium() override { SetOsEnv(nullptr); }
  RefusingMedium(const RefusingMedium&) = delete;
  RefusingMedium& operator=(const RefusingMedium&) = delete;

  Fault fault = Fault::None;
  // Bytes the files may still grow by before a full disk refuses.
  std::int64_t room = 0;
  // Writes refused so far.
  int refused = 0;
  // A file (upper-case, without its folder) whose first write finds the
  // medium gone read-only, as a mount that turns so between two writes.
  std::string read_only_from;

  int Open(const std::string& path, OpenMode mode) override {
    if (mode != OpenMode::ReadOnly && fault == Fault::ReadOnly) return Refuse(EROFS);
    return OsEnv::Open(path, mode);
  }
  std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset) override {
    if (!read_only_from.empty() && OpenFileName(fd) == read_only_from) fault = Fault::ReadOnly;
    if (fault == Fault::ReadOnly) return Refuse(EROFS);
    if (!Grows(fd, offset + static_cast<std::int64_t>(n))) return Refuse(ENOSPC);
    return OsEnv::PWrite(fd, buf, n, offset);
  }
  int Truncate(int fd, std::int64_t length) override {
    if (fault == Fault::ReadOnly) return Refuse(EROFS);
    if (!Grows(fd, length)) return Refuse(ENOSPC);
    return OsEnv::Truncate(fd, length);
  }
  int Unlink(const std::string& path) override {
    return fault == Fault::ReadOnly ? Refuse(EROFS) : OsEnv::Unlink(path);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return fault == Fault::ReadOnly ? Refuse(EROFS) : OsEnv::RenameNoReplace(from, to);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return fault == Fault::ReadOnly ? Refuse(EROFS) : OsEnv::Rename(from, to);
  }
  // Lock tries do not wait real time.
  void SleepMs(int ms) override { now_ += ms; }
  std::int64_t NowMs() override { return now_; }

 private:
  // Whether the file may reach `end` bytes: room is taken as it grows.
  bool Grows(int fd, std::int64_t end) {
    if (fault != Fault::Full) return true;
    const std::int64_t growth = end - OsEnv::Size(fd);
    if (growth <= 0) return true;
    if (growth > room) return false;
    room -= growth;
    return true;
  }
  int Refuse(int err) {
    ++refused;
    return -err;
  }
  std::int64_t now_ = 1'000'000;
};

}  // namespace didur::testing
