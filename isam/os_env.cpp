/*
 * Carries out the engine's file, lock, sleep and clock requests with Linux system calls, behind
 * one replaceable object. Failures come back as a negated errno, so callers never read errno
 * themselves. Interrupted opens, transfers and lock tries are repeated here. The two whole-file
 * helpers at the end go through Os() rather than the system, so an installed environment sees
 * their calls too.
 */
#include "isam/os_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace didur {

namespace {

OsEnv g_real_env;
OsEnv* g_env = &g_real_env;

// The argument is evaluated before errno is read, so the failing call can stand directly inside
// Neg(...).
int Neg(int r) { return r < 0 ? -errno : r; }

}  // namespace

OsEnv& Os() { return *g_env; }
void SetOsEnv(OsEnv* env) { g_env = env ? env : &g_real_env; }

int OsEnv::Open(const std::string& path, OpenMode mode) {
  int flags = 0;
  switch (mode) {
    case OpenMode::ReadOnly: flags = O_RDONLY; break;
    case OpenMode::ReadWrite: flags = O_RDWR; break;
    case OpenMode::CreateReadWrite: flags = O_RDWR | O_CREAT; break;
    case OpenMode::CreateNew: flags = O_WRONLY | O_CREAT | O_EXCL; break;
    case OpenMode::CreateEmpty: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return Neg(fd);
}

std::int64_t OsEnv::PRead(int fd, void* buf, std::size_t n, std::int64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    // Each round asks for the rest only: of 100 bytes with 60 moved, the next call wants 40 at
    // offset + 60.
    ssize_t r = ::pread(fd, static_cast<char*>(buf) + done, n - done, offset + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<std::int64_t>(done) : -errno;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t OsEnv::PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd, static_cast<const char*>(buf) + done, n - done, offset + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      // Why the device stopped (full, read-only) matters more than how far it got.
      return -errno;
    }
    // Without this stop, a device that takes nothing would keep the loop running forever.
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t OsEnv::Size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -errno;
  return st.st_size;
}

int OsEnv::Truncate(int fd, std::int64_t length) { return Neg(::ftruncate(fd, length)); }

// The file's bytes and its length; its other attributes (times) may wait.
int OsEnv::Sync(int fd) { return Neg(::fdatasync(fd)); }

int OsEnv::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -errno;
  // The result is taken before the close, which could overwrite errno.
  const int r = Neg(::fsync(fd));
  ::close(fd);
  return r;
}

// Not repeated on EINTR: Linux has already freed the descriptor, and a second close could hit one
// just opened by another thread.
int OsEnv::Close(int fd) { return Neg(::close(fd)); }

int OsEnv::Unlink(const std::string& path) { return Neg(::unlink(path.c_str())); }

int OsEnv::RenameNoReplace(const std::string& from, const std::string& to) {
  int r = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (r == 0) return 0;
  // An existing target gives EEXIST and returns here; only a missing feature leads to the
  // fallback.
  if (errno != EINVAL && errno != ENOSYS) return -errno;
  // A file system without RENAME_NOREPLACE: link refuses an existing target.
  if (::link(from.c_str(), to.c_str()) != 0) return -errno;
  // Between link and unlink the file has both names. If the old one cannot be removed, the new one
  // is taken away again, and the first error is kept across that second unlink.
  if (::unlink(from.c_str()) != 0) {
    int e = errno;
    ::unlink(to.c_str());
    return -e;
  }
  return 0;
}

int OsEnv::Rename(const std::string& from, const std::string& to) {
  return Neg(::rename(from.c_str(), to.c_str()));
}

int OsEnv::Stat(const std::string& path, bool* is_dir) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -errno;
  if (is_dir) *is_dir = S_ISDIR(st.st_mode);
  return 0;
}

int OsEnv::ListFolder(const std::string& folder, std::vector<std::string>* names) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return -errno;
  names->clear();
  while (struct dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names->push_back(std::move(n));
  }
  ::closedir(d);
  return 0;
}

int OsEnv::Lock(int fd, LockType type, std::int64_t start, std::int64_t length) {
  struct flock fl {};
  fl.l_type = type == LockType::Read ? F_RDLCK : (type == LockType::Write ? F_WRLCK : F_UNLCK);
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  // To fcntl a length of 0 means up to the end of the file, however far it grows.
  fl.l_len = length;
  fl.l_pid = 0;
  int r;
  do {
    // The lock belongs to the open file description, so two separate opens conflict even within
    // one process. A region held elsewhere fails at once instead of waiting; l_pid must be 0 for
    // this command.
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r < 0 && errno == EINTR);
  return Neg(r);
}

void OsEnv::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::int64_t OsEnv::NowMs() {
  using namespace std::chrono;
  // A steady clock has no calendar meaning; only differences between two readings count.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

std::string FolderOfPath(const std::string& path) {
  // "a/b" gives "a", "/b" gives "/" and "b" gives ".".
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& text) {
  OsEnv& os = Os();
  const int fd = os.Open(path, OpenMode::ReadOnly);
  if (fd < 0) return false;
  const std::int64_t size = os.Size(fd);
  // A negative size must not reach resize, where the cast would make it enormous.
  bool ok = size >= 0;
  if (ok) {
    text.resize(static_cast<std::size_t>(size));
    ok = os.PRead(fd, text.data(), text.size(), 0) == size;
  }
  os.Close(fd);
  return ok;
}

bool ReplaceWholeFile(const std::string& path, const std::string& text) {
  OsEnv& os = Os();
  // The temporary file lies beside its target because rename cannot cross file systems; the
  // process id keeps two processes apart.
  const std::string temp = path + "." + std::to_string(::getpid()) + ".TMP";
  const int fd = os.Open(temp, OpenMode::CreateEmpty);
  if (fd < 0) return false;
  // The bytes are synced before the rename, or a crash could leave the new name on incomplete
  // contents.
  bool ok = os.PWrite(fd, text.data(), text.size(), 0) == static_cast<std::int64_t>(text.size()) &&
            os.Sync(fd) == 0;
  if (os.Close(fd) != 0) ok = false;
  ok = ok && os.Rename(temp, path) == 0;
  if (!ok) {
    os.Unlink(temp);
    return false;
  }
  os.SyncFolder(FolderOfPath(path));
  return true;
}

}  // namespace didur
