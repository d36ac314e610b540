#include "isam/file_layer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "isam/engine_status.h"
#include "isam/lock_list.h"
#include "isam/os_env.h"

namespace didur {

namespace {

std::string Normalise(const std::string& name) {
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  return n;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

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

int MapOpenError(int err, const std::string& path) {
  switch (err) {
    case ENOENT: return MissingCode(path);
    case ENOTDIR: case ENAMETOOLONG: return 9900;
    case EMFILE: case ENFILE: return 9901;
    case EINVAL: return 9908;
    default: return 10140;
  }
}

int MapIoError(int err) { return err == EBADF ? 9904 : 10140; }

bool NameTooLong(const std::string& name) {
  if (static_cast<int>(name.size()) > kMaxFileName) {
    Engine.fail(9900);
    return true;
  }
  return false;
}

bool CheckOpen(const IsamFile& f) {
  if (f.handle < 0) {
    Engine.fail(9904);
    return false;
  }
  return true;
}

bool TakeShareLock(int fd, LockType type) {
  if (Os().Lock(fd, type, kShareLockOffset, 1) == 0) return true;
  Os().Close(fd);
  Engine.fail(10140);
  return false;
}

}  // namespace

std::string FindExistingFile(const std::string& raw) {
  const std::string name = Normalise(raw);
  if (name.empty()) return {};
  if (Os().Stat(name, nullptr) == 0) return name;
  std::string folder = FolderOf(name);
  std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
  std::vector<std::string> entries;
  if (Os().ListFolder(folder, &entries) != 0) return {};
  std::sort(entries.begin(), entries.end());
  for (const std::string& e : entries) {
    if (SameIgnoringCase(e, base)) return name.find('/') == std::string::npos ? e : folder + "/" + e;
  }
  return {};
}

bool FileOpen(IsamFile& f, const std::string& raw, FileAccess access, FileShare share) {
  if (NameTooLong(raw)) return false;
  std::string path = FindExistingFile(raw);
  if (path.empty()) path = Normalise(raw);
  const bool read_only = access == FileAccess::ReadOnly;
  int fd = Os().Open(path, read_only ? OpenMode::ReadOnly : OpenMode::ReadWrite);
  if (fd < 0) {
    Engine.fail(MapOpenError(-fd, path));
    return false;
  }
  const LockType type = (share == FileShare::Exclusive && !read_only) ? LockType::Write : LockType::Read;
  if (!TakeShareLock(fd, type)) return false;
  f.handle = fd;
  f.name = path;
  f.position = 0;
  return true;
}

bool FileCreate(IsamFile& f, const std::string& raw) {
  if (NameTooLong(raw)) return false;
  std::string path = FindExistingFile(raw);
  if (path.empty()) path = Normalise(raw);
  // Truncate only once the file is ours: another program may hold it open.
  int fd = Os().Open(path, OpenMode::CreateReadWrite);
  if (fd < 0) {
    int err = -fd;
    Engine.fail(err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG ? 9900
                : (err == EMFILE || err == ENFILE)                    ? 9901
                                                                       : 10140);
    return false;
  }
  if (!TakeShareLock(fd, LockType::Write)) return false;
  if (Os().Truncate(fd, 0) != 0) {
    Os().Close(fd);
    Engine.fail(10140);
    return false;
  }
  f.handle = fd;
  f.name = path;
  f.position = 0;
  return true;
}

bool FileReadAt(IsamFile& f, std::int64_t position, void* buf, std::size_t length) {
  if (!CheckOpen(f)) return false;
  std::int64_t r = Os().PRead(f.handle, buf, length, position);
  if (r < 0) {
    Engine.fail(MapIoError(static_cast<int>(-r)));
    return false;
  }
  f.position = position + r;
  if (static_cast<std::size_t>(r) < length) {
    Engine.fail(10070);
    return false;
  }
  return true;
}

bool FileRead(IsamFile& f, void* buf, std::size_t length) { return FileReadAt(f, f.position, buf, length); }

bool FileWriteAt(IsamFile& f, std::int64_t position, const void* buf, std::size_t length) {
  if (!CheckOpen(f)) return false;
  if (length == 0) {
    int r = Os().Truncate(f.handle, position);
    if (r != 0) {
      Engine.fail(MapIoError(-r));
      return false;
    }
    f.position = position;
    return true;
  }
  std::int64_t r = Os().PWrite(f.handle, buf, length, position);
  if (r < 0) {
    Engine.fail(MapIoError(static_cast<int>(-r)));
    return false;
  }
  f.position = position + r;
  if (static_cast<std::size_t>(r) < length) {
    Engine.fail(10075);
    return false;
  }
  return true;
}

bool FileWrite(IsamFile& f, const void* buf, std::size_t length) {
  return FileWriteAt(f, f.position, buf, length);
}

bool FileZeroFill(IsamFile& f, std::int64_t position, std::int64_t length) {
  static const char kZeros[65536] = {};
  while (length > 0) {
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(length, sizeof kZeros));
    if (!FileWriteAt(f, position, kZeros, n)) return false;
    position += static_cast<std::int64_t>(n);
    length -= static_cast<std::int64_t>(n);
  }
  return true;
}

std::int64_t FilePosition(IsamFile& f) {
  if (!CheckOpen(f)) return -1;
  return f.position;
}

std::int64_t FileSize(IsamFile& f) {
  if (!CheckOpen(f)) return -1;
  std::int64_t size = Os().Size(f.handle);
  if (size < 0) {
    Engine.fail(MapIoError(static_cast<int>(-size)));
    return -1;
  }
  return size;
}

bool FileFlush(IsamFile& f) {
  if (!CheckOpen(f)) return false;
  int r = Os().Sync(f.handle);
  if (r != 0) {
    Engine.fail(MapIoError(-r));
    return false;
  }
  return true;
}

bool FileClose(IsamFile& f) {
  if (!CheckOpen(f)) return false;
  // The OS drops the descriptor's locks with it; the list must forget them
  // too, before the handle number is given to another file.
  Locks.ReleaseAll(f.handle);
  int r = Os().Close(f.handle);
  f.handle = -1;
  if (r != 0) {
    Engine.fail(MapIoError(-r));
    return false;
  }
  return true;
}

bool FileDelete(const std::string& raw) {
  if (NameTooLong(raw)) return false;
  std::string path = FindExistingFile(raw);
  if (path.empty()) {
    Engine.fail(MissingCode(Normalise(raw)));
    return false;
  }
  int r = Os().Unlink(path);
  if (r != 0) {
    Engine.fail(-r == ENOENT ? MissingCode(path) : (-r == ENOTDIR ? 9900 : 10140));
    return false;
  }
  return true;
}

bool FileRename(const std::string& from_raw, const std::string& to_raw) {
  if (NameTooLong(from_raw) || NameTooLong(to_raw)) return false;
  std::string from = FindExistingFile(from_raw);
  if (from.empty()) {
    Engine.fail(MissingCode(Normalise(from_raw)));
    return false;
  }
  std::string existing_target = FindExistingFile(to_raw);
  if (!existing_target.empty() && existing_target != from) {
    Engine.fail(10140);
    return false;
  }
  int r = Os().RenameNoReplace(from, Normalise(to_raw));
  if (r != 0) {
    int err = -r;
    Engine.fail(err == ENOENT ? MissingCode(Normalise(to_raw)) : (err == ENOTDIR ? 9900 : 10140));
    return false;
  }
  return true;
}

bool FileCopy(const std::string& from_raw, const std::string& to_raw, bool delete_source) {
  if (NameTooLong(from_raw) || NameTooLong(to_raw)) return false;
  std::string from = FindExistingFile(from_raw);
  if (from.empty() || !FindExistingFile(to_raw).empty()) {
    Engine.fail(10075);
    return false;
  }
  const std::string to = Normalise(to_raw);
  int in = Os().Open(from, OpenMode::ReadOnly);
  if (in < 0) {
    Engine.fail(10075);
    return false;
  }
  int out = Os().Open(to, OpenMode::CreateNew);
  if (out < 0) {
    Os().Close(in);
    Engine.fail(10075);
    return false;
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
    if (n == 0) break;
    if (Os().PWrite(out, buf.data(), static_cast<std::size_t>(n), offset) != n) {
      ok = false;
      break;
    }
    offset += n;
  }
  Os().Close(in);
  if (Os().Close(out) != 0) ok = false;
  if (!ok) {
    Os().Unlink(to);
    Engine.fail(10075);
    return false;
  }
  if (delete_source) return FileDelete(from);
  return true;
}

bool FileExists(const std::string& name) {
  if (static_cast<int>(name.size()) > kMaxFileName) return false;
  return !FindExistingFile(name).empty();
}

void LockPause(int ms) { Os().SleepMs(ms); }

}  // namespace didur
