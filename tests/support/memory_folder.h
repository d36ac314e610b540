#pragma once
// Runs a test in a folder in memory where the system has one (/dev/shm),
// else where it stands: for tests that write and delete files by the
// thousand, which a disk's journal makes slow.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace didur::testing {

class MemoryFolder {
 public:
  MemoryFolder() : home_(std::filesystem::current_path()) {
    char folder[] = "/dev/shm/didur-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && mkdtemp(folder)) {
      path_ = folder;
      std::filesystem::current_path(path_);
    }
  }
  ~MemoryFolder() {
    if (path_.empty()) return;
    std::filesystem::current_path(home_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

 private:
  std::filesystem::path home_, path_;
};

}  // namespace didur::testing
