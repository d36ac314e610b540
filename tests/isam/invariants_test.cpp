#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "isam/btree.h"
#include "isam/invariants.h"
#include "tests/isam/fileblock_fixture.h"

namespace didur {
namespace {

using testing::TestFileblock;

// A fault that breaks a page in memory is stopped before the page reaches
// the disk, where it would spoil the index for every station.
TEST(EngineInvariants, APageOutOfOrderInMemoryIsStoppedBeforeItIsWritten) {
  if (!kCheckInvariants) GTEST_SKIP() << "invariants are compiled out of this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        TestFileblock fb("INV", 30, {{14, false}});
        for (int i = 0; i < 10; ++i) fb.Insert(1, "K" + std::to_string(i), i + 1);
        PageBuffer* leaf = fb.cache().Find(&*fb, 1, fb->ix(1).header.root);
        std::swap(leaf->page.entries[2], leaf->page.entries[5]);
        (void)FlushFileblock(*fb);
      },
      "engine invariant failed: PageEntriesInOrder");
}

}  // namespace
}  // namespace didur
