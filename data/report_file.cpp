#include "data/report_file.h"

#include <unistd.h>

#include "data/report_helpers.h"
#include "isam/os_env.h"

namespace didur {

namespace {
constexpr std::size_t kFlushAt = 64 * 1024;
}

TextFile::~TextFile() { Abandon(); }

bool TextFile::Rewrite() {
  Abandon();
  failed_ = false;
  written_ = 0;
  // One temporary file per program, so that two stations writing the same
  // report in one folder never mix their lines.
  temp_name_ = name_ + "." + std::to_string(::getpid()) + ".TMP";
  fd_ = name_.empty() ? -1 : Os().Open(temp_name_, OpenMode::CreateEmpty);
  if (fd_ < 0) {
    fd_ = -1;
    failed_ = true;
    ShowError("Nie można utworzyć pliku \"" + name_ + "\".");
    return false;
  }
  return true;
}

void TextFile::Write(std::string_view bytes) {
  if (!IsOpen() || failed_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushAt) Flush();
}

void TextFile::WriteLn(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

bool TextFile::Flush() {
  const std::int64_t n = Os().PWrite(fd_, buffer_.data(), buffer_.size(), written_);
  if (n != static_cast<std::int64_t>(buffer_.size())) {
    Fail("Nie można zapisać pliku \"" + name_ + "\".");
    return false;
  }
  written_ += n;
  buffer_.clear();
  return true;
}

void TextFile::Fail(const std::string& message) {
  if (!failed_) ShowError(message);
  failed_ = true;
  buffer_.clear();
}

bool TextFile::Close() {
  if (!IsOpen()) return false;
  if (!failed_ && Flush() && Os().Sync(fd_) != 0) Fail("Nie można zapisać pliku \"" + name_ + "\".");
  Os().Close(fd_);
  fd_ = -1;
  if (!failed_) {
    // One rename replaces the previous report: a crash leaves the old or the new.
    if (Os().Rename(temp_name_, name_) != 0) {
      Fail("Nie można zapisać pliku \"" + name_ + "\".");
    }
  }
  if (failed_) Os().Unlink(temp_name_);
  return !failed_;
}

void TextFile::Abandon() {
  if (!IsOpen()) return;
  Os().Close(fd_);
  fd_ = -1;
  Os().Unlink(temp_name_);
  buffer_.clear();
}

}  // namespace didur
