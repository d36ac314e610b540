#pragma once
// An operating system that loses power. Every write reaches the files at
// once (so the program reads what it wrote), but what the disk holds for
// sure is kept apart in memory: each file's bytes as of its last sync, and
// the writes and truncations made since. At the cut, chosen by the number of
// writes, any subset of those unsynced changes survives (each kept or lost
// by the seeded generator, in their order), the files are left as the disk
// would hold them after the power came back, and the process ends at once.
//
// Names (create, rename, delete) are taken as durable when made: the cut
// tests the order of writes and syncs, not of the folder's journal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "isam/os_env.h"

namespace didur::testing {

class PowerCutEnv : public OsEnv {
 public:
  // cut_at: the write (1, 2, ...) before which the power goes; 0 never.
  // exit_code: what the process ends with at the cut.
  PowerCutEnv(long cut_at, std::uint32_t seed, int exit_code) : cut_at_(cut_at), rng_(seed), exit_code_(exit_code) {}

  long writes() const { return writes_; }

  int Open(const std::string& path, OpenMode mode) override {
    const std::string key = Key(path);
    const bool existed = std::filesystem::exists(key);
    const int fd = OsEnv::Open(path, mode);
    if (fd < 0) return fd;
    fds_[fd] = key;
    if (!files_.count(key)) files_[key].durable = existed ? ReadAll(key) : std::string();
    if (mode == OpenMode::CreateEmpty) Change(fd, {true, 0, {}});
    return fd;
  }
  std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset) override {
    Change(fd, {false, offset, std::string(static_cast<const char*>(buf), n)});
    return OsEnv::PWrite(fd, buf, n, offset);
  }
  int Truncate(int fd, std::int64_t length) override {
    Change(fd, {true, length, {}});
    return OsEnv::Truncate(fd, length);
  }
  int Sync(int fd) override {
    auto it = fds_.find(fd);
    if (it != fds_.end() && files_.count(it->second)) {
      File& f = files_[it->second];
      for (const Op& op : f.pending) Apply(f.durable, op);
      f.pending.clear();
    }
    return 0;
  }
  int SyncFolder(const std::string&) override { return 0; }
  int Close(int fd) override {
    fds_.erase(fd);
    return OsEnv::Close(fd);
  }
  int Unlink(const std::string& path) override {
    const int r = OsEnv::Unlink(path);
    if (r == 0) files_.erase(Key(path));
    return r;
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    const int r = OsEnv::RenameNoReplace(from, to);
    if (r == 0) Moved(from, to);
    return r;
  }
  int Rename(const std::string& from, const std::string& to) override {
    const int r = OsEnv::Rename(from, to);
    if (r == 0) Moved(from, to);
    return r;
  }

 private:
  struct Op {
    bool truncate;
    std::int64_t at;
    std::string bytes;
  };
  struct File {
    std::string durable;
    std::vector<Op> pending;
  };

  static std::string Key(const std::string& path) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path)).string();
  }
  static std::string ReadAll(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
  }
  static void Apply(std::string& image, const Op& op) {
    const auto at = static_cast<std::size_t>(op.at);
    if (op.truncate) {
      image.resize(at);
      return;
    }
    if (image.size() < at + op.bytes.size()) image.resize(at + op.bytes.size(), '\0');
    std::memcpy(image.data() + at, op.bytes.data(), op.bytes.size());
  }

  void Moved(const std::string& from, const std::string& to) {
    auto it = files_.find(Key(from));
    if (it == files_.end()) return;
    File moved = std::move(it->second);
    files_.erase(it);
    files_[Key(to)] = std::move(moved);
  }

  void Change(int fd, Op op) {
    if (++writes_ == cut_at_) Cut();
    auto it = fds_.find(fd);
    if (it != fds_.end()) files_[it->second].pending.push_back(std::move(op));
  }

  // The power goes: each file as the disk holds it, then the end.
  [[noreturn]] void Cut() {
    for (auto& [path, f] : files_) {
      std::string image = f.durable;
      for (const Op& op : f.pending) {
        if (rng_() & 1) Apply(image, op);
      }
      const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
      if (fd < 0) continue;
      std::size_t done = 0;
      while (done < image.size()) {
        const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    }
    _exit(exit_code_);
  }

  long cut_at_;
  std::mt19937 rng_;
  int exit_code_;
  long writes_ = 0;
  std::map<int, std::string> fds_;
  std::map<std::string, File> files_;
};

}  // namespace didur::testing
