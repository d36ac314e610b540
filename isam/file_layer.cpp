/*
 * Carries out the engine's file calls through Os() and turns each operating-system error into an
 * engine code. Calls that open, create, delete, rename or copy first look the name up on disk, so
 * that either separator and another letter case still reach the file. Opening and creating then
 * take the share lock, and only after that fill in the IsamFile. Reads and writes work at explicit
 * positions and leave f.position behind the bytes moved, which is where FileRead and FileWrite
 * continue. Closing also clears the handle from the shared lock list.
 */
#include "isam/file_layer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "isam/engine_status.h"
#include "isam/lock_list.h"
#include "isam/lock_wait.h"
#include "isam/os_env.h"

namespace didur {

namespace {

std::string Normalise(const std::string& name) {
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  return n;
}

// Expects "/" as separator, so names go through Normalise first. "a/b.dat" gives "a", "/b.dat"
// gives "/" and "b.dat" gives ".", never an empty string.
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Folds ASCII letters only; bytes from 128 up must be equal, so accented letters in different case
// do not match.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x < 128) x = static_cast<unsigned char>(std::tolower(x));
    if (y < 128) y = static_cast<unsigned char>(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}

bool FolderExists(const std::string& path) {
  bool is_dir = false;
  return Os().Stat(FolderOf(path), &is_dir) == 0 && is_dir;
}

// A missing file means "path not found" when its folder is missing.
int MissingCode(const std::string& path) { return FolderExists(path) ? 9903 : 9900; }

// The medium's own refusals, 0 for any other error: no room left, or no
// right to write. A read-only file system refuses even root, whom file modes
// do not stop; without write permission, a file that exists is refused for
// itself, a new one for its folder.
int MediumCode(int err, bool file_exists) {
  switch (err) {
    case ENOSPC: case EDQUOT: return kDiskFullError;
    case EROFS: return kReadOnlyFolderError;
    case EACCES: case EPERM: return file_exists ? kReadOnlyFileError : kReadOnlyFolderError;
    default: return 0;
  }
}

// A missing right counts as the medium's refusal only when writing: EACCES then gives 10147, but
// 10140 for a read-only open.
int MapOpenError(int err, const std::string& path, bool for_writing) {
  if (const int medium = for_writing ? MediumCode(err, true) : 0) return medium;
  switch (err) {
    case ENOENT: return MissingCode(path);
    case ENOTDIR: case ENAMETOOLONG: return 9900;
    case EMFILE: case ENFILE: return 9901;
    case EINVAL: return 9908;
    default: return 10140;
  }
}

// Serves handles already open, so the file exists and a missing right to write gives 10147.
// Callers pass the positive errno.
int MapIoError(int err) {
  if (const int medium = MediumCode(err, true)) return medium;
  return err == EBADF ? 9904 : 10140;
}

// Deleting and renaming change the folder, not the file.
int MapNameError(int err, const std::string& path) {
  // Passing false makes EACCES give 10146 although the file exists. ENOENT is still possible here,
  // when the file vanished after the lookup.
  if (const int medium = MediumCode(err, false)) return medium;
  return err == ENOENT ? MissingCode(path) : (err == ENOTDIR ? 9900 : 10140);
}

// Counts the bytes of the whole name as passed, folder part included: 64 are accepted, 65 refused.
Status CheckName(const std::string& name) {
  return static_cast<int>(name.size()) > kMaxFileName ? Fail(9900) : kOk;
}

Status CheckOpen(const IsamFile& f) { return f.handle < 0 ? Fail(9904) : kOk; }

// On failure this closes fd itself, so the caller just returns and must not close it again.
Status TakeShareLock(int fd, LockType type) {
  if (Os().Lock(fd, type, kShareLockOffset, 1) == 0) return kOk;
  Os().Close(fd);
  return Fail(10140);
}

}  // namespace

int MediumErrorOf(int err, bool file_exists) { return MediumCode(err, file_exists); }

std::string FindExistingFile(const std::string& raw) {
  const std::string name = Normalise(raw);
  if (name.empty()) return {};
  if (Os().Stat(name, nullptr) == 0) return name;
  std::string folder = FolderOf(name);
  std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
  // A name given without a folder comes back without one, not as "./NAME". FileRename relies on
  // comparable results when it checks whether two names denote one file.
  auto in_folder = [&](const std::string& entry) {
    return name.find('/') == std::string::npos ? entry : folder + "/" + entry;
  };
  // The name in capitals, when it exists, is the variant the folder's sorted
  // listing gives first (capitals sort before small letters); most files are
  // stored so, and reading a large folder at every open is slow.
  std::string capitals = base;
  // Raises ASCII letters only, in step with SameIgnoringCase, so this shortcut finds nothing the
  // listing would reject.
  for (char& c : capitals) {
    if (static_cast<unsigned char>(c) < 128) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (capitals != base && Os().Stat(in_folder(capitals), nullptr) == 0) return in_folder(capitals);
  std::vector<std::string> entries;
  if (Os().ListFolder(folder, &entries) != 0) return {};
  // Sorting makes the choice the same at every call when several variants exist: of "Cust.dat" and
  // "cUST.dat", a search for "cust.dat" takes the first.
  std::sort(entries.begin(), entries.end());
  for (const std::string& e : entries) {
    if (SameIgnoringCase(e, base)) return in_folder(e);
  }
  return {};
}

// f is filled in only once the file is open and locked, so a failure leaves it unchanged. It must
// not be open already, since its old handle would be overwritten and lost.
Status FileOpen(IsamFile& f, const std::string& raw, FileAccess access, FileShare share) {
  DIDUR_TRY(CheckName(raw));
  std::string path = FindExistingFile(raw);
  // With no match the open is tried all the same, so that the system's error decides between 9903,
  // 9900 and the rest.
  if (path.empty()) path = Normalise(raw);
  const bool read_only = access == FileAccess::ReadOnly;
  int fd = Os().Open(path, read_only ? OpenMode::ReadOnly : OpenMode::ReadWrite);
  if (fd < 0) return Fail(MapOpenError(-fd, path, !read_only));
  // A write lock needs a descriptor open for writing, hence the read lock for a read-only open.
  // That still keeps exclusive writers out.
  const LockType type = (share == FileShare::Exclusive && !read_only) ? LockType::Write : LockType::Read;
  DIDUR_TRY(TakeShareLock(fd, type));
  f.handle = fd;
  f.name = path;
  f.position = 0;
  return kOk;
}

// An existing variant is reused: creating "cust.dat" where "CUST.DAT" exists empties that file
// instead of adding a second one.
Status FileCreate(IsamFile& f, const std::string& raw) {
  DIDUR_TRY(CheckName(raw));
  std::string path = FindExistingFile(raw);
  // Noted before the open, which may itself create the file; it decides between 10147 for the file
  // and 10146 for its folder.
  const bool existed = !path.empty();
  if (!existed) path = Normalise(raw);
  // Truncate only once the file is ours: another program may hold it open.
  int fd = Os().Open(path, OpenMode::CreateReadWrite);
  if (fd < 0) {
    const int err = -fd;
    if (const int medium = MediumCode(err, existed)) return Fail(medium);
    return Fail(err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG ? 9900
                : (err == EMFILE || err == ENFILE)                    ? 9901
                                                                       : 10140);
  }
  DIDUR_TRY(TakeShareLock(fd, LockType::Write));
  if (const int r = Os().Truncate(fd, 0); r != 0) {
    Os().Close(fd);
    return Fail(MapIoError(-r));
  }
  f.handle = fd;
  f.name = path;
  f.position = 0;
  return kOk;
}

Status FileChangeShare(IsamFile& f, FileShare share) {
  DIDUR_TRY(CheckOpen(f));
  const LockType type = share == FileShare::Exclusive ? LockType::Write : LockType::Read;
  return Os().Lock(f.handle, type, kShareLockOffset, 1) == 0 ? kOk : Fail(10140);
}

// A short read fails with 10070 but still delivers what there was: 100 bytes asked at 950 of a
// 1000-byte file put 50 in buf and move the position to 1000.
Status FileReadAt(IsamFile& f, std::int64_t position, void* buf, std::size_t length) {
  DIDUR_TRY(CheckOpen(f));
  const std::int64_t r = Os().PRead(f.handle, buf, length, position);
  if (r < 0) return Fail(MapIoError(static_cast<int>(-r)));
  f.position = position + r;
  return static_cast<std::size_t>(r) < length ? Fail(10070) : kOk;
}

Status FileRead(IsamFile& f, void* buf, std::size_t length) { return FileReadAt(f, f.position, buf, length); }

Status FileWriteAt(IsamFile& f, std::int64_t position, const void* buf, std::size_t length) {
  DIDUR_TRY(CheckOpen(f));
  // A caller with a computed length must rule out 0 if it does not mean to cut: 0 bytes at
  // position 512 leave a file of 512 bytes.
  if (length == 0) {
    const int r = Os().Truncate(f.handle, position);
    if (r != 0) return Fail(MapIoError(-r));
    f.position = position;
    return kOk;
  }
  const std::int64_t r = Os().PWrite(f.handle, buf, length, position);
  if (r < 0) return Fail(MapIoError(static_cast<int>(-r)));
  f.position = position + r;
  return static_cast<std::size_t>(r) < length ? Fail(10075) : kOk;
}

Status FileWrite(IsamFile& f, const void* buf, std::size_t length) {
  return FileWriteAt(f, f.position, buf, length);
}

Status FileZeroFill(IsamFile& f, std::int64_t position, std::int64_t length) {
  static const char kZeros[65536] = {};
  // 150000 bytes go out as 65536, 65536 and 18928. A length of 0 or less must skip the loop,
  // because FileWriteAt would take 0 as an order to truncate.
  while (length > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(length, sizeof kZeros));
    DIDUR_TRY(FileWriteAt(f, position, kZeros, n));
    position += static_cast<std::int64_t>(n);
    length -= static_cast<std::int64_t>(n);
  }
  return kOk;
}

std::int64_t FilePosition(const IsamFile& f) { return f.handle < 0 ? -1 : f.position; }

Status FileSize(IsamFile& f, std::int64_t* size) {
  DIDUR_TRY(CheckOpen(f));
  const std::int64_t got = Os().Size(f.handle);
  if (got < 0) return Fail(MapIoError(static_cast<int>(-got)));
  *size = got;
  return kOk;
}

// Covers the file's contents; a name just created or renamed needs SyncFolderOf too.
Status FileFlush(IsamFile& f) {
  DIDUR_TRY(CheckOpen(f));
  const int r = Os().Sync(f.handle);
  return r != 0 ? Fail(MapIoError(-r)) : kOk;
}

Status FileClose(IsamFile& f) {
  DIDUR_TRY(CheckOpen(f));
  // The OS drops the descriptor's locks with it; the list must forget them
  // too, before the handle number is given to another file.
  Locks.ReleaseAll(f.handle);
  const int r = Os().Close(f.handle);
  // Marked closed even when Close reports an error, since Linux has freed the number by then and
  // may give it to another file.
  f.handle = -1;
  return r != 0 ? Fail(MapIoError(-r)) : kOk;
}

Status FileDelete(const std::string& raw) {
  DIDUR_TRY(CheckName(raw));
  const std::string path = FindExistingFile(raw);
  if (path.empty()) return Fail(MissingCode(Normalise(raw)));
  const int r = Os().Unlink(path);
  if (r != 0) return Fail(MapNameError(-r, path));
  return kOk;
}

Status FileRename(const std::string& from_raw, const std::string& to_raw) {
  DIDUR_TRY(CheckName(from_raw));
  DIDUR_TRY(CheckName(to_raw));
  const std::string from = FindExistingFile(from_raw);
  if (from.empty()) return Fail(MissingCode(Normalise(from_raw)));
  const std::string existing_target = FindExistingFile(to_raw);
  // A target that turns out to be the source itself is let through, so a rename can change letter
  // case alone. Another variant is refused here, because the rename below compares exact names
  // only.
  if (!existing_target.empty() && existing_target != from) return Fail(10140);
  const int r = Os().RenameNoReplace(from, Normalise(to_raw));
  if (r != 0) return Fail(MapNameError(-r, Normalise(to_raw)));
  return kOk;
}

// Failures of the copy itself all give 10075; an overlong name gives 9900, and a failed delete of
// the source its own code. No share lock is taken, so the caller must see to it that the source
// stays unchanged meanwhile.
Status FileCopy(const std::string& from_raw, const std::string& to_raw, bool delete_source) {
  DIDUR_TRY(CheckName(from_raw));
  DIDUR_TRY(CheckName(to_raw));
  const std::string from = FindExistingFile(from_raw);
  if (from.empty() || !FindExistingFile(to_raw).empty()) return Fail(10075);
  const std::string to = Normalise(to_raw);
  const int in = Os().Open(from, OpenMode::ReadOnly);
  if (in < 0) return Fail(10075);
  const int out = Os().Open(to, OpenMode::CreateNew);
  if (out < 0) {
    Os().Close(in);
    return Fail(10075);
  }
  std::vector<char> buf(1 << 16);
  std::int64_t offset = 0;
  bool ok = true;
  for (;;) {
    std::int64_t n = Os().PRead(in, buf.data(), buf.size(), offset);
    if (n < 0) {
      ok = false;
      break;
    }
    // Only a read of 0 bytes ends the copy, so a short read is no error: 70000 bytes arrive as
    // 65536, 4464 and 0.
    if (n == 0) break;
    if (Os().PWrite(out, buf.data(), static_cast<std::size_t>(n), offset) != n) {
      ok = false;
      break;
    }
    offset += n;
  }
  Os().Close(in);
  // Closing can bring up a write error held back until then, so it counts before the source may be
  // deleted.
  if (Os().Close(out) != 0) ok = false;
  if (!ok) {
    // A partial target left behind would make the next try fail because the target exists.
    Os().Unlink(to);
    return Fail(10075);
  }
  return delete_source ? FileDelete(from) : kOk;
}

void SyncFolderOf(const std::string& file) { Os().SyncFolder(FolderOf(file)); }

bool FileExists(const std::string& name) {
  if (static_cast<int>(name.size()) > kMaxFileName) return false;
  return !FindExistingFile(name).empty();
}

Status FileMustExist(const std::string& name) {
  return FindExistingFile(name).empty() ? Fail(MissingCode(Normalise(name))) : kOk;
}

// The report follows the sleep, so the wait hears of a pause already spent. A retry loop that
// slept by itself would go unreported.
void LockPause(int ms) {
  Os().SleepMs(ms);
  LockWaitPaused();
}

}  // namespace didur
