#pragma once
// The engine's calls on files. Each returns the engine code of its failure
// as a Status; the caller decides what to undo.
//
// Operating-system errors map by meaning:
//   file not found (its folder exists)              9903
//   path not found (a folder missing or no folder)  9900
//   too many open files                             9901
//   invalid handle                                  9904
//   invalid access mode on open                     9908
//   no room left on the device, quota exceeded      10145
//   read-only file system; no write permission in
//   the folder (create, delete, rename)             10146
//   no write permission for an existing file        10147
//   anything else                                   10140
//   fewer bytes read than asked                     10070
//   fewer bytes written than asked, failed copy     10075
//
// Linux has no share modes: a shared open holds an open-file-description
// read lock on kShareLockOffset, an exclusive open a write lock there (a read
// lock when the file is open read-only), so two programs can never open one
// file exclusively at once. The byte lies far beyond every region the
// network protocol locks.
//
// An existing file is found case-insensitively within its folder by every
// call that names one; where two files differ only in case, the exact name
// wins. "\" separates folders as "/" does. A file name longer than
// kMaxFileName characters is refused with 9900 instead of being cut.
#include <cstdint>
#include <string>

#include "isam/engine_status.h"

namespace didur {

inline constexpr int kMaxFileName = 64;
inline constexpr int kMaxFileblockName = 192;
inline constexpr std::int64_t kShareLockOffset = std::int64_t{1} << 40;

// Retry timings of the region locks, in milliseconds.
inline constexpr int kLockPauseMs = 64;
inline constexpr int kShortLockTotalMs = 768;
inline constexpr int kLongLockTotalMs = 4 * kShortLockTotalMs;

struct IsamFile {
  int handle = -1;
  std::string name;         // the name as found on disk
  std::int64_t position = 0;

  bool is_open() const { return handle >= 0; }
};

enum class FileAccess { ReadWrite, ReadOnly };
enum class FileShare { Shared, Exclusive };

// The medium's refusal (10145, 10146, 10147) that an operating-system error
// of a write stands for, 0 for any other: for programs that write files of
// their own (text reports) as the engine writes its.
int MediumErrorOf(int err, bool file_exists);

Status FileOpen(IsamFile& f, const std::string& name, FileAccess access, FileShare share);
// Creates or overwrites a file, read-write, exclusive.
Status FileCreate(IsamFile& f, const std::string& name);
// Changes the share lock an open file holds in one step: a file made
// exclusive is shared without a moment in which another program could take
// it for its own.
Status FileChangeShare(IsamFile& f, FileShare share);
Status FileReadAt(IsamFile& f, std::int64_t position, void* buf, std::size_t length);
Status FileRead(IsamFile& f, void* buf, std::size_t length);
// A length of 0 truncates the file at the position instead.
Status FileWriteAt(IsamFile& f, std::int64_t position, const void* buf, std::size_t length);
Status FileWrite(IsamFile& f, const void* buf, std::size_t length);
Status FileZeroFill(IsamFile& f, std::int64_t position, std::int64_t length);
// -1 when the file is not open.
std::int64_t FilePosition(const IsamFile& f);
Status FileSize(IsamFile& f, std::int64_t* size);
Status FileFlush(IsamFile& f);
// Releases every lock this station holds on the file (the lock list) first.
Status FileClose(IsamFile& f);
Status FileDelete(const std::string& name);
// Never replaces an existing target.
Status FileRename(const std::string& from, const std::string& to);
// Fails when the target exists; deletes the source afterwards when asked.
Status FileCopy(const std::string& from, const std::string& to, bool delete_source);
bool FileExists(const std::string& name);
// kOk when the file exists; else what opening it fails with (9903, or 9900
// when its folder is missing).
Status FileMustExist(const std::string& name);
// Makes the names created, renamed or deleted in the file's folder durable.
void SyncFolderOf(const std::string& file);
// The pause between two lock tries; a wait in progress is told of it
// (isam/lock_wait.h).
void LockPause(int ms);

// The file on disk that a name denotes: the exact name when it exists, else
// a name in the same folder that differs only in letter case, else "".
std::string FindExistingFile(const std::string& name);

}  // namespace didur
