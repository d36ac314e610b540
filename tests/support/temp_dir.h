#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace didur::testing {

// A fresh folder under /tmp, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Reads a whole file; an empty string when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes a whole file, replacing it; aborts the test program on failure.
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Runs every test in a fresh temporary working folder: the system works with
// short names relative to its working folder, as the program does.
class FolderPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override;
  void OnTestEnd(const ::testing::TestInfo&) override;

 private:
  std::string home_;
  std::unique_ptr<TempDir> dir_;
};

}  // namespace didur::testing
