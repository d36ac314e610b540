#pragma once
// Every call the program makes on the operating system's files: the engine's
// data and index files, the report and schema files, region locks, the pause
// between lock tries and the clock. Tests install their own OsEnv (usually
// wrapping the real one) to inject a failing write, a crash at a chosen call,
// or a lock that never comes, without waiting real seconds.
//
// Results follow the POSIX calls: a negative value is −errno. The system's
// own flags stay inside os_env.cpp; callers name what they want.
#include <cstdint>
#include <string>
#include <vector>

namespace didur {

enum class OpenMode {
  ReadOnly,         // an existing file
  ReadWrite,        // an existing file
  CreateReadWrite,  // created when missing, its bytes kept when present
  CreateNew,        // write only; refused when the file exists
  CreateEmpty,      // write only; created or emptied
};

// Open-file-description locks: released with the file, never blocking.
enum class LockType { Read, Write, Unlock };

class OsEnv {
 public:
  virtual ~OsEnv() = default;

  virtual int Open(const std::string& path, OpenMode mode);
  // Both loop until every byte is moved; fewer bytes than asked means the
  // file ended (read) or the device took no more (write). An error after
  // some bytes were written is still the error.
  virtual std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset);
  virtual std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset);
  virtual std::int64_t Size(int fd);
  virtual int Truncate(int fd, std::int64_t length);
  virtual int Sync(int fd);
  // Makes the names created, renamed or deleted in a folder durable.
  virtual int SyncFolder(const std::string& folder);
  virtual int Close(int fd);
  virtual int Unlink(const std::string& path);
  // Never replaces an existing target.
  virtual int RenameNoReplace(const std::string& from, const std::string& to);
  // Replaces an existing target in one step: a crash leaves one of the two.
  virtual int Rename(const std::string& from, const std::string& to);
  // 0 when the path exists; *is_dir tells whether it is a folder.
  virtual int Stat(const std::string& path, bool* is_dir);
  // The names in a folder ("." and ".." left out).
  virtual int ListFolder(const std::string& folder, std::vector<std::string>* names);
  virtual int Lock(int fd, LockType type, std::int64_t start, std::int64_t length);
  virtual void SleepMs(int ms);
  virtual std::int64_t NowMs();
};

// The environment in force; the real operating system unless a test set one.
OsEnv& Os();
// Installs env (not owned); nullptr restores the real operating system.
void SetOsEnv(OsEnv* env);

// A whole small file into text (false when it cannot be read).
bool ReadWholeFile(const std::string& path, std::string& text);
// Writes text to a temporary file, syncs it and renames it over path, so a
// crash leaves the old file or the new one, never a part.
bool ReplaceWholeFile(const std::string& path, const std::string& text);

}  // namespace didur
