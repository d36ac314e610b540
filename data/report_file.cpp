#include "data/report_file.h"

#include <unistd.h>

#include "data/medium_refusals.h"
#include "data/report_helpers.h"
#include "isam/file_layer.h"
#include "isam/os_env.h"

namespace didur {

namespace {

constexpr std::size_t kFlushAt = 64 * 1024;

// Why a full disk or a read-only medium refused the file, for its message;
// empty for any other failure.
std::string MediumReason(int code) {
  switch (code) {
    case kDiskFullError: return "brak miejsca na dysku";
    case kReadOnlyFolderError: return "brak prawa zapisu w folderze danych";
    case kReadOnlyFileError: return "brak prawa zapisu do pliku";
    default: return {};
  }
}

}  // namespace

void TellFileFailure(const std::string& what, int medium) {
  if (medium == 0) {
    ShowError(what + ".");
    return;
  }
  TellMediumRefusalAs(medium, what + ": " + MediumReason(medium) + ".");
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
    const int err = name_.empty() ? 0 : -fd_;
    fd_ = -1;
    failed_ = true;
    TellFileFailure("Nie można utworzyć pliku \"" + name_ + "\"", MediumErrorOf(err, false));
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
    Fail(n < 0 ? MediumErrorOf(static_cast<int>(-n), true) : 0);
    return false;
  }
  written_ += n;
  buffer_.clear();
  return true;
}

void TextFile::Fail(int medium) {
  if (!failed_) TellFileFailure("Nie można zapisać pliku \"" + name_ + "\"", medium);
  failed_ = true;
  buffer_.clear();
}

bool TextFile::Close() {
  if (!IsOpen()) return false;
  if (!failed_ && Flush()) {
    if (const int r = Os().Sync(fd_); r != 0) Fail(MediumErrorOf(-r, true));
  }
  Os().Close(fd_);
  fd_ = -1;
  if (!failed_) {
    // One rename replaces the previous report: a crash leaves the old or the new.
    if (const int r = Os().Rename(temp_name_, name_); r != 0) Fail(MediumErrorOf(-r, false));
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
