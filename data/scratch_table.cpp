#include "data/scratch_table.h"

#include "isam/dataset/bt_table.h"
#include "isam/file_layer.h"
#include "isam/file_names.h"
#include "isam/os_env.h"
#include "platform/prompts.h"

namespace didur {
namespace {

constexpr int kFileInUse = 10355;

// The station's claim: a write lock on the table's ".LCK" file, taken without
// waiting; -1 when another station holds it. An open-file-description lock,
// so that no other handle of this process lets it go.
int Claim(const std::string& table_file) {
  std::string name = NameWithExtension(table_file, "LCK");
  if (const std::string existing = FindExistingFile(name); !existing.empty()) name = existing;
  const int fd = Os().Open(name, OpenMode::CreateReadWrite);
  if (fd < 0) throw EBTreeError(table_file, 0, "Cannot create the lock file " + name);
  if (Os().Lock(fd, LockType::Write, 0, 1) != 0) {
    Os().Close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<ScratchSession> ScratchSession::Begin(TBtTable& table, std::uint16_t record_length) {
  return Start(table, record_length, true);
}

std::unique_ptr<ScratchSession> ScratchSession::BeginAsLeft(TBtTable& table, std::uint16_t record_length) {
  return Start(table, record_length, false);
}

std::unique_ptr<ScratchSession> ScratchSession::Start(TBtTable& table, std::uint16_t record_length, bool anew) {
  table.Close();
  const int fd = Claim(table.FileName);
  if (fd < 0) {
    CurrentPrompts().Warn(kScratchBusyMessage);
    return nullptr;
  }
  std::unique_ptr<ScratchSession> session(new ScratchSession(table, fd));
  table.RecordLength = record_length;
  try {
    FileblockFiles files;
    const bool present = FileblockFileNames(table.FileName, &files) && FileNameExists(files.data) &&
                         FileNameExists(files.index);
    if (anew || !present) table.CreateDataFiles();
  } catch (const EBTreeError& e) {
    // A station that opened the files without claiming them.
    if (e.ErrorCode() != kFileInUse) throw;
    session.reset();
    CurrentPrompts().Warn(kScratchBusyMessage);
    return nullptr;
  }
  table.SetCurIndex(1);
  table.Open();
  return session;
}

ScratchSession::~ScratchSession() {
  try {
    table_.Close();
  } catch (...) {
    // The claim goes whatever the close met; the files are made anew next time.
  }
  Os().Close(lock_fd_);
}

void ScratchSession::AddRecord(const std::function<void(TBtTable&)>& fill) {
  table_.InsertPosted([&] {
    if (fill) fill(table_);
  });
}

}  // namespace didur
