/*
 * Runs the registered tests under a folder-switching listener, which GoogleTest owns and deletes.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new didur::testing::FolderPerTest);
  return RUN_ALL_TESTS();
}
