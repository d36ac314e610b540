#pragma once
// Every call the engine makes on the operating system: files, region locks,
// the pause between lock tries and the clock. Tests install their own
// OsEnv (usually wrapping the real one) to inject a failing write, a crash at
// a chosen call, or a lock that never comes, without waiting real seconds.
//
// Results follow the POSIX calls: a negative value is −errno.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace didur {

class OsEnv {
 public:
  virtual ~OsEnv() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode);
  virtual std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset);
  virtual std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset);
  virtual std::int64_t Size(int fd);
  virtual int Truncate(int fd, std::int64_t length);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Unlink(const std::string& path);
  // Never replaces an existing target.
  virtual int RenameNoReplace(const std::string& from, const std::string& to);
  // 0 when the path exists; *is_dir tells whether it is a folder.
  virtual int Stat(const std::string& path, bool* is_dir);
  // The names in a folder ("." and ".." left out).
  virtual int ListFolder(const std::string& folder, std::vector<std::string>* names);
  // Non-blocking open-file-description lock: type is F_RDLCK, F_WRLCK or F_UNLCK.
  virtual int Lock(int fd, short type, std::int64_t start, std::int64_t length);
  virtual void SleepMs(int ms);
  virtual std::int64_t NowMs();
};

// The environment in force; the real operating system unless a test set one.
OsEnv& Os();
// Installs env (not owned); nullptr restores the real operating system.
void SetOsEnv(OsEnv* env);

}  // namespace didur
