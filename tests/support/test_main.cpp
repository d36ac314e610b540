// Every test runs in a temporary working folder of its own: the system works
// with short names relative to its working folder, as the program does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

class FolderPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    char buf[4096];
    home_ = getcwd(buf, sizeof buf) ? buf : "/";
    dir_ = std::make_unique<didur::testing::TempDir>();
    if (chdir(dir_->path().c_str()) != 0) std::abort();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (chdir(home_.c_str()) != 0) std::abort();
    dir_.reset();
  }

 private:
  std::string home_;
  std::unique_ptr<didur::testing::TempDir> dir_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FolderPerTest);
  return RUN_ALL_TESTS();
}
