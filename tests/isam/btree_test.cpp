#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <random>
#include <tuple>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "isam/btree.h"
#include "isam/fileblock.h"
#include "isam/os_env.h"
#include "tests/isam/fileblock_fixture.h"

namespace didur {
namespace {

using testing::Code;
using testing::I32;
using testing::PutI32;
using testing::ReadFileBytes;
using testing::TestFileblock;
using testing::U16;
using testing::WriteFileBytes;

std::string Key(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "K%05d", i);
  return buf;
}

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Index 1 of "TREE": one index of key length 14 without duplicates; row size
// is its page size.
constexpr std::int64_t kPage14 = 6 + 62 * 23;

std::size_t PageAt(std::int32_t page_no) { return static_cast<std::size_t>(page_no * kPage14); }
std::string EntryKey(const std::string& ix, std::int32_t page_no, int i) {
  const std::size_t at = PageAt(page_no) + 6 + static_cast<std::size_t>(i - 1) * 23;
  return ix.substr(at + 9, static_cast<std::size_t>(static_cast<unsigned char>(ix[at + 8])));
}

TEST(BTreeInsert, SixtyThreeAscendingKeysSplitIntoRootOverTwoLeaves) {
  {
    TestFileblock fb("TREE", 30, {{14, false}});
    for (int i = 1; i <= 62; ++i) fb.Insert(1, Key(i), i);
    EXPECT_EQ(fb->ix(1).header.pages, 1);
    fb.Insert(1, Key(63), 63);
  }
  const std::string ix = ReadFileBytes("TREE.IX");
  const std::int32_t root = I32(ix, 16);
  EXPECT_EQ(I32(ix, 8), 3);
  EXPECT_EQ(I32(ix, 22), 63);
  ASSERT_EQ(U16(ix, PageAt(root)), 1);
  EXPECT_EQ(EntryKey(ix, root, 1), Key(32));
  const std::int32_t left = I32(ix, PageAt(root) + 2);
  const std::int32_t right = I32(ix, PageAt(root) + 6 + 4);
  EXPECT_EQ(U16(ix, PageAt(left)), 31);
  EXPECT_EQ(U16(ix, PageAt(right)), 31);
  EXPECT_EQ(EntryKey(ix, left, 1), Key(1));
  EXPECT_EQ(EntryKey(ix, left, 31), Key(31));
  EXPECT_EQ(EntryKey(ix, right, 1), Key(33));
  EXPECT_EQ(EntryKey(ix, right, 31), Key(63));
}

TEST(BTreeInsert, FullLeafPassesEntriesToItsSiblingBeforeSplitting) {
  TestFileblock fb("TREE", 30, {{14, false}});
  for (int i = 1; i <= 63; ++i) fb.Insert(1, Key(i * 10), i);
  // Fill the left leaf (31 entries) to 62, then one more: the right leaf has room.
  for (int i = 1; i <= 31; ++i) fb.Insert(1, Key(i * 10 + 1), 100 + i);
  ASSERT_EQ(fb->ix(1).header.pages, 3);
  fb.Insert(1, Key(5), 200);
  EXPECT_EQ(fb->ix(1).header.pages, 3) << "no split while the sibling has room";
  fb.Flush();
  const std::string ix = ReadFileBytes("TREE.IX");
  const std::int32_t root = I32(ix, 16);
  const std::int32_t left = I32(ix, PageAt(root) + 2);
  const std::int32_t right = I32(ix, PageAt(root) + 6 + 4);
  // T = 62 + 31 + 1 = 94: the full page keeps 47, the sibling 47.
  EXPECT_EQ(U16(ix, PageAt(left)), 47);
  EXPECT_EQ(U16(ix, PageAt(right)), 47);
  const Entries all = fb.Forward(1);
  ASSERT_EQ(all.size(), 95u);
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].first, all[i].first);
  EXPECT_EQ(EntryKey(ix, root, 1), all[47].first);
}

TEST(BTreeDuplicates, EqualKeysComeOutInRecordNumberOrder) {
  TestFileblock fb("DUPS", 30, {{10, true}});
  fb.Insert(1, "A", 7);
  fb.Insert(1, "A", 3);
  fb.Insert(1, "B", 1);
  fb.Insert(1, "A", 5);
  EXPECT_EQ(fb.Forward(1), (Entries{{"A", 3}, {"A", 5}, {"A", 7}, {"B", 1}}));
  std::int32_t recno = 0;
  ASSERT_EQ(Code(IndexFindExact(*fb, 1, "A", &recno)), 0);
  EXPECT_EQ(recno, 3);
  EXPECT_EQ(Code(IndexInsert(*fb, 1, "A", 5)), 10230);
  EXPECT_EQ(Code(IndexRemove(*fb, 1, "A", 4)), 10220);
  fb.Remove(1, "A", 3);
  ASSERT_EQ(Code(IndexFindExact(*fb, 1, "A", &recno)), 0);
  EXPECT_EQ(recno, 5);
}

TEST(BTreeSteps, EndsResetThePosition) {
  TestFileblock fb("STEP", 30, {{10, false}});
  std::string key;
  std::int32_t recno = 0;
  EXPECT_EQ(Code(IndexNext(*fb, 1, &key, &recno)), 10250);
  EXPECT_EQ(Code(IndexPrev(*fb, 1, &key, &recno)), 10260);
  for (int i = 1; i <= 3; ++i) fb.Insert(1, Key(i), i);
  IndexResetPosition(*fb, 1);
  ASSERT_EQ(Code(IndexPrev(*fb, 1, &key, &recno)), 0);
  EXPECT_EQ(key, Key(3));
  ASSERT_EQ(Code(IndexNext(*fb, 1, &key, &recno)), 10250);
  ASSERT_EQ(Code(IndexNext(*fb, 1, &key, &recno)), 0);
  EXPECT_EQ(key, Key(1));
  EXPECT_EQ(Code(IndexPrev(*fb, 1, &key, &recno)), 10260);
  ASSERT_EQ(Code(IndexPrev(*fb, 1, &key, &recno)), 0);
  EXPECT_EQ(key, Key(3));
}

// A step after a change in the same index continues from the caller's key,
// in both directions, whether that entry is still there or was removed.
TEST(BTreeSteps, StaleStepContinuesFromTheCallersKey) {
  struct Case {
    const char* change;  // "insert" or "remove"
    int changed;         // key number inserted or removed
    bool forward;
    int expected;        // key number of the step's result
  };
  const Case cases[] = {
      {"insert", 1, true, 102}, {"insert", 150, true, 102}, {"remove", 101, true, 102},
      {"remove", 102, true, 103}, {"insert", 150, false, 100}, {"remove", 101, false, 100},
      {"remove", 100, false, 99}, {"remove", 0, false, 100},
  };
  for (const Case& c : cases) {
    TestFileblock fb("STALE", 30, {{10, false}});
    for (int i = 2; i <= 149; ++i) fb.Insert(1, Key(i), i);
    fb.Insert(1, Key(200), 200);
    // Stand on key 101.
    std::string key = Key(101);
    std::int32_t recno = 0;
    ASSERT_EQ(Code(IndexFindExact(*fb, 1, key, &recno)), 0);
    if (std::string(c.change) == "insert") {
      fb.Insert(1, Key(c.changed), c.changed);
    } else if (c.changed != 0) {
      fb.Remove(1, Key(c.changed), c.changed);
    }
    if (c.changed == 0) fb.Remove(1, Key(5), 5);
    key = Key(101);
    recno = 101;
    ASSERT_EQ(Code(c.forward ? IndexNext(*fb, 1, &key, &recno) : IndexPrev(*fb, 1, &key, &recno)), 0);
    EXPECT_EQ(key, Key(c.expected)) << c.change << " " << c.changed << (c.forward ? " next" : " prev");
  }
}

TEST(BTreeFind, SearchesAndTheirFailures) {
  TestFileblock fb("FIND", 30, {{10, true}, {10, false}});
  for (int i = 10; i <= 50; i += 10) {
    fb.Insert(1, Key(i), i);
    fb.Insert(1, Key(i), i + 1);
    fb.Insert(2, Key(i), i);
  }
  std::int32_t recno = 0;
  std::string key;
  EXPECT_EQ(Code(IndexFindExact(*fb, 1, Key(15), &recno)), 10200);
  EXPECT_EQ(Code(IndexFindExact(*fb, 2, Key(15), &recno)), 10200);
  EXPECT_EQ(Code(IndexFindExact(*fb, 1, "K0001", &recno)), 10200) << "a prefix is not the key";
  ASSERT_EQ(Code(IndexFindExact(*fb, 2, Key(30), &recno)), 0);
  EXPECT_EQ(recno, 30);

  key = Key(15);
  ASSERT_EQ(Code(IndexFindAtOrAfter(*fb, 1, &key, &recno)), 0);
  EXPECT_EQ(key, Key(20));
  EXPECT_EQ(recno, 20);
  key = Key(40);
  ASSERT_EQ(Code(IndexFindAtOrAfter(*fb, 2, &key, &recno)), 0);
  EXPECT_EQ(recno, 40);
  key = Key(51);
  EXPECT_EQ(Code(IndexFindAtOrAfter(*fb, 2, &key, &recno)), 10210);

  struct Case {
    int key, recno, direction, code;
    int got_key, got_recno;
  };
  const Case cases[] = {
      {20, 21, 0, 0, 20, 21},   {20, 22, 0, 10270, 0, 0},  {20, 22, 1, 0, 30, 30},
      {20, 22, -1, 0, 20, 21},  {5, 1, -1, 10260, 0, 0},   {50, 52, 1, 10250, 0, 0},
  };
  for (const Case& c : cases) {
    key = Key(c.key);
    recno = c.recno;
    EXPECT_EQ(Code(IndexFindWithRecNo(*fb, 1, &key, &recno, c.direction)), c.code) << c.key << " " << c.recno;
    if (c.code == 0) {
      EXPECT_EQ(key, Key(c.got_key));
      EXPECT_EQ(recno, c.got_recno);
    }
  }
  // A found entry sets the position there.
  key = Key(30);
  recno = 30;
  ASSERT_EQ(Code(IndexFindWithRecNo(*fb, 1, &key, &recno, 0)), 0);
  ASSERT_EQ(Code(IndexNext(*fb, 1, &key, &recno)), 0);
  EXPECT_EQ(recno, 31);
}

TEST(BTreeInsert, KeyLongerThanTheIndexIsRefused) {
  TestFileblock fb("LONG", 30, {{14, false}});
  EXPECT_EQ(Code(IndexInsert(*fb, 1, std::string(15, 'x'), 1)), 10125);
  EXPECT_EQ(IndexEntryCount(*fb, 1), 0);
  fb.Insert(1, std::string(14, 'x'), 1);
  fb.Insert(1, "", 2);
  EXPECT_EQ(fb.Forward(1), (Entries{{"", 2}, {std::string(14, 'x'), 1}}));
}

// Two leaves of 31 under a root: removing from the left leaf merges with a
// sibling of 31 and borrows from one of 40.
TEST(BTreeRemove, BorrowMergeAndRootCollapse) {
  {
    TestFileblock fb("REM", 30, {{14, false}});
    for (int i = 1; i <= 63; ++i) fb.Insert(1, Key(i), i);
    for (int i = 64; i <= 72; ++i) fb.Insert(1, Key(i), i);
    fb.Remove(1, Key(1), 1);
    fb.Flush();
    const std::string ix = ReadFileBytes("REM.IX");
    const std::int32_t root = I32(ix, 16);
    // Right sibling of 40: M = (40 - 31 + 1) / 2 = 5 move through the parent.
    EXPECT_EQ(U16(ix, PageAt(root)), 1);
    EXPECT_EQ(U16(ix, PageAt(I32(ix, PageAt(root) + 2))), 35);
    EXPECT_EQ(U16(ix, PageAt(I32(ix, PageAt(root) + 10))), 35);
    EXPECT_EQ(EntryKey(ix, root, 1), Key(37));
  }
  {
    TestFileblock fb("MERGE", 30, {{14, false}});
    for (int i = 1; i <= 63; ++i) fb.Insert(1, Key(i), i);
    fb.Remove(1, Key(32), 32);  // the root's entry, replaced by its predecessor
    fb.Flush();
    std::string ix = ReadFileBytes("MERGE.IX");
    // Left leaf fell to 30 and merged with the right one of 31; the root
    // emptied and its leftmost child became the root.
    const std::int32_t root = I32(ix, 16);
    EXPECT_EQ(I32(ix, 4), 2) << "two pages on the free chain";
    EXPECT_EQ(U16(ix, PageAt(root)), 62);
    EXPECT_EQ(I32(ix, PageAt(root) + 2), 0);
    EXPECT_EQ(fb->ix(1).header.entries, 62);
    // Freed pages are taken again before the file grows.
    fb.Insert(1, Key(32), 32);
    EXPECT_EQ(fb->ix(1).header.pages, 3);
    EXPECT_EQ(fb->ix(1).header.free_count, 0);
    EXPECT_EQ(fb.Forward(1).size(), 63u);
  }
  {
    TestFileblock fb("ONE", 30, {{14, false}});
    fb.Insert(1, "only", 1);
    fb.Remove(1, "only", 1);
    EXPECT_EQ(fb->ix(1).header.root, 0);
    EXPECT_EQ(fb->ix(1).header.entries, 0);
    EXPECT_EQ(fb->ix(1).header.first_free, 1);
    std::string key;
    std::int32_t recno = 0;
    EXPECT_EQ(Code(IndexNext(*fb, 1, &key, &recno)), 10250);
  }
}

TEST(BTreeKeyPosition, SinglePageOfTen) {
  TestFileblock fb("POS", 30, {{10, false}});
  for (int i = 1; i <= 10; ++i) fb.Insert(1, Key(i), i);
  for (int k = 1; k <= 10; ++k) {
    std::int32_t pos = -1;
    ASSERT_EQ(Code(IndexGetKeyPosition(*fb, 1, Key(k), k, 10, &pos)), 0);
    EXPECT_EQ(pos, k);
  }
  for (int p = 0; p <= 10; ++p) {
    std::string key;
    std::int32_t recno = -1;
    ASSERT_EQ(Code(IndexSetKeyPosition(*fb, 1, p, 10, &key, &recno)), 0);
    EXPECT_EQ(recno, std::min(p + 1, 10)) << p;
  }
  std::int32_t pos = 0;
  std::string key;
  std::int32_t recno = 0;
  EXPECT_EQ(Code(IndexGetKeyPosition(*fb, 1, Key(1), 1, 0, &pos)), 10425);
  EXPECT_EQ(Code(IndexSetKeyPosition(*fb, 1, 11, 10, &key, &recno)), 10420);
  EXPECT_EQ(Code(IndexSetKeyPosition(*fb, 1, 1, 0, &key, &recno)), 10420);
  TestFileblock empty("EMPTY", 30, {{10, false}});
  EXPECT_EQ(Code(IndexGetKeyPosition(*empty, 1, Key(1), 1, 10, &pos)), 10285);
  EXPECT_EQ(Code(IndexSetKeyPosition(*empty, 1, 1, 10, &key, &recno)), 10280);
}

// With a scale of 100,000 (the key count, as the dataset passes it) the
// positions stay close to the ordinal: no 16-bit wrap.
TEST(BTreeKeyPosition, LargeScaleStaysNearTheOrdinal) {
  constexpr int kCount = 100000;
  TestFileblock fb("BIG", 30, {{10, false}});
  for (int i = 1; i <= kCount; ++i) fb.Insert(1, Key(i), i);
  for (int ordinal : {1000, 35000, 70000, 99000}) {
    std::string key;
    std::int32_t recno = 0;
    ASSERT_EQ(Code(IndexSetKeyPosition(*fb, 1, ordinal, kCount, &key, &recno)), 0);
    EXPECT_NEAR(recno, ordinal, kCount / 50) << ordinal;
    std::int32_t pos = 0;
    ASSERT_EQ(Code(IndexGetKeyPosition(*fb, 1, Key(ordinal), ordinal, kCount, &pos)), 0);
    EXPECT_NEAR(pos, ordinal, kCount / 50) << ordinal;
  }
}

// Damaged pages give 10010 (page contents, tree shape; a free-page head
// beyond the pages already when the file is opened), never a crash or an
// endless loop.
TEST(BTreeCorruption, DamagedPagesAreReported) {
  struct Case {
    const char* what;
    int page;             // 1, 2 leaves, 3 the root; 0 the header
    std::size_t at;       // offset in the page
    std::int32_t value;
    int bytes;            // 1, 2 or 4
    int code;
  };
  const Case cases[] = {
      {"leaf count above 62", 1, 0, 63, 2, 10010},
      {"root count above 62", 3, 0, 500, 2, 10010},
      {"child beyond the pages", 3, 2, 99, 4, 10010},
      {"negative child", 3, 6 + 4, -3, 4, 10010},
      {"child loops to its own page", 3, 2, 3, 4, 10010},
      {"child in a leaf", 1, 6 + 4, 2, 4, 10010},
      {"key longer than the index's", 2, 6 + 8, 15, 1, 10010},
      {"keys out of order in a leaf", 1, 6 + 9, 'Z', 1, 10010},
      {"free page beyond the pages", 0, 0, 9, 4, 10010},
  };
  for (const Case& c : cases) {
    {
      TestFileblock fb("BAD", 30, {{14, false}});
      for (int i = 1; i <= 63; ++i) fb.Insert(1, Key(i), i);
    }
    std::string ix = ReadFileBytes("BAD.IX");
    std::size_t at = (c.page == 0 ? 0 : PageAt(c.page)) + c.at;
    if (c.page == 0) PutI32(ix, 4, 1);  // one free page claimed
    if (c.bytes == 4) PutI32(ix, at, c.value);
    if (c.bytes == 2) ix[at] = static_cast<char>(c.value & 0xff), ix[at + 1] = static_cast<char>(c.value >> 8);
    if (c.bytes == 1) ix[at] = static_cast<char>(c.value);
    WriteFileBytes("BAD.IX", ix);

    PageCache cache;
    cache.Allocate(8);
    std::unique_ptr<Fileblock> fb;
    const int opened = Code(OpenFileblockFiles("BAD", {}, cache, &fb));
    if (c.page == 0) {
      EXPECT_EQ(opened, c.code) << c.what;
      continue;
    }
    ASSERT_EQ(opened, 0) << c.what;
    // Walk the whole index, then try a change that needs a new page.
    IndexResetPosition(*fb, 1);
    std::string key;
    std::int32_t recno = 0;
    int steps = 0;
    Status step;
    while ((step = IndexNext(*fb, 1, &key, &recno)) && steps < 1000) ++steps;
    if (step.code() == 10250) {
      for (int i = 100; i < 200 && (step = IndexInsert(*fb, 1, Key(i), i)); ++i) {
      }
    }
    EXPECT_EQ(step.code(), c.code) << c.what;
    (void)CloseFileblockFiles(*fb, true);
  }
}

// A free chain whose head is a live leaf: the page is never handed out
// again, so no key is lost or doubled; the change fails as a damaged index
// and the file stays marked for the re-index.
TEST(BTreeCorruption, FreeChainIntoALiveLeafIsADamagedIndex) {
  {
    TestFileblock fb("LIVE", 30, {{14, false}});
    for (int i = 1; i <= 4000; ++i) fb.Insert(1, Key(i * 10), i);
  }
  std::string ix = ReadFileBytes("LIVE.IX");
  std::int32_t leaf = I32(ix, 16);
  while (I32(ix, PageAt(leaf) + 2) != 0) leaf = I32(ix, PageAt(leaf) + 2);
  const int leaf_count = U16(ix, PageAt(leaf));
  // Its first bytes read as a link within the pages, so the link check alone
  // lets it through.
  ASSERT_LE(leaf_count, I32(ix, 8));
  ASSERT_NE(leaf_count, leaf);
  PutI32(ix, 0, leaf);
  PutI32(ix, 4, 2);
  WriteFileBytes("LIVE.IX", ix);

  PageCache cache;
  cache.Allocate(8);
  std::unique_ptr<Fileblock> fb;
  ASSERT_EQ(Code(OpenFileblockFiles("LIVE", {}, cache, &fb)), 0);
  std::map<std::string, std::int32_t> expected;
  for (int i = 1; i <= 4000; ++i) expected[Key(i * 10)] = i;
  Status inserted;
  for (int i = 1; i <= 400 && inserted; ++i) {
    inserted = IndexInsert(*fb, 1, Key(i * 10 + 5), 5000 + i);
    if (inserted) expected[Key(i * 10 + 5)] = 5000 + i;
  }
  EXPECT_EQ(inserted.code(), 10010);
  Entries walked;
  IndexResetPosition(*fb, 1);
  std::string key;
  std::int32_t recno = 0;
  while (IndexNext(*fb, 1, &key, &recno)) walked.emplace_back(key, recno);
  EXPECT_EQ(walked, Entries(expected.begin(), expected.end()));
  (void)CloseFileblockFiles(*fb);
  EXPECT_EQ(Code(OpenFileblockFiles("LIVE", {}, cache, &fb)), 10010);
}

// A leaf in order by itself whose last key lies beyond its parent's
// separators (a key's bit flipped on disk). Every change that would put it
// into order with its neighbours (a merge, a balance through the parent, a
// separator replaced by its predecessor) is refused as a damaged index
// before a page is altered: nothing out of order reaches the disk, no
// invariant stops a checking build, and the file is marked for the
// re-index.
TEST(BTreeCorruption, ChangesOntoALeafOutOfOrderWithItsNeighboursAreRefused) {
  struct Case {
    const char* what;
    std::function<Status(Fileblock&)> change;
    bool pages_untouched;
  };
  const Case cases[] = {
      // The leaf loses the entry before the merge is refused.
      {"removal merging it with its sibling", [](Fileblock& fb) { return IndexRemove(fb, 1, Key(1), 1); }, false},
      {"removal of the separator above it",
       [](Fileblock& fb) {
         std::string first;
         std::int32_t recno = 0;
         // The root's first entry, found through the root itself.
         PageBuffer* root = nullptr;
         if (const Status s = FetchPage(fb, 1, fb.ix(1).header.root, &root); !s) return s;
         first.assign(reinterpret_cast<const char*>(root->page.entries[1].key), root->page.entries[1].key_len);
         recno = root->page.entries[1].recno;
         return IndexRemove(fb, 1, first, recno);
       },
       true},
      {"inserts filling it until it balances with its sibling",
       [](Fileblock& fb) {
         Status s;
         // Each just after the first key, so into that leaf.
         for (int i = 1; i <= 40 && s; ++i) s = IndexInsert(fb, 1, Key(1) + std::to_string(100 + i), 1000 + i);
         return s;
       },
       false},
  };
  for (const Case& c : cases) {
    {
      // Root [middle, K00032] over three leaves: 31, 31 and 62 entries.
      TestFileblock fb("NEIGH", 30, {{14, false}});
      for (int i = 1; i <= 94; ++i) fb.Insert(1, Key(i), i);
      for (int i = 1; i <= 31; ++i) fb.Insert(1, Key(i) + "5", 100 + i);
      fb.Insert(1, Key(1) + "7", 200);
    }
    std::string ix = ReadFileBytes("NEIGH.IX");
    const std::int32_t root = I32(ix, 16);
    ASSERT_EQ(U16(ix, PageAt(root)), 2);
    const std::int32_t leaf = I32(ix, PageAt(root) + 2);
    const std::size_t last = PageAt(leaf) + 6 + static_cast<std::size_t>(U16(ix, PageAt(leaf)) - 1) * 23;
    const std::string beyond = Key(33) + "5";
    ix[last + 8] = static_cast<char>(beyond.size());
    ix.replace(last + 9, beyond.size(), beyond);
    WriteFileBytes("NEIGH.IX", ix);

    PageCache cache;
    cache.Allocate(8);
    std::unique_ptr<Fileblock> fb;
    ASSERT_EQ(Code(OpenFileblockFiles("NEIGH", {}, cache, &fb)), 0) << c.what;
    EXPECT_EQ(Code(c.change(*fb)), 10010) << c.what;
    EXPECT_EQ(ReadFileBytes("NEIGH.DAT")[20], 1) << c.what << ": marked at once";
    EXPECT_EQ(Code(CloseFileblockFiles(*fb)), 0) << c.what;
    EXPECT_EQ(ReadFileBytes("NEIGH.DAT")[20], 1) << c.what;
    if (c.pages_untouched) {
      EXPECT_EQ(ReadFileBytes("NEIGH.IX"), ix) << c.what;
    }
    EXPECT_EQ(Code(OpenFileblockFiles("NEIGH", {}, cache, &fb)), 10010) << c.what;
    // Every page on disk still reads as a page in order by itself.
    FileblockOpenOptions marked;
    marked.accept_update_flag = true;
    ASSERT_EQ(Code(OpenFileblockFiles("NEIGH", marked, cache, &fb)), 0) << c.what;
    for (std::int32_t p = 1; p <= fb->ix(1).header.pages; ++p) {
      PageBuffer* b = nullptr;
      EXPECT_EQ(Code(FetchPage(*fb, 1, p, &b)), 0) << c.what << ": page " << p;
    }
    (void)CloseFileblockFiles(*fb, true);
  }
}

// The disk refuses the writes that would grow the index file by a row.
class NoGrowthEnv : public OsEnv {
 public:
  std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t off) override {
    if (n == static_cast<std::size_t>(kPage14)) return -ENOSPC;
    return OsEnv::PWrite(fd, buf, n, off);
  }
};

// A change that fails half-way keeps the update flag set on disk: the next
// open asks for a re-index rather than trusting the index.
TEST(BTreeFailure, FailedGrowthIsReportedAndLeavesTheFileblockMarked) {
  {
    TestFileblock fb("GROW", 30, {{14, false}});
    for (int i = 1; i <= 62; ++i) fb.Insert(1, Key(i), i);
    fb.Flush();
    NoGrowthEnv env;
    SetOsEnv(&env);
    EXPECT_EQ(Code(IndexInsert(*fb, 1, Key(63), 63)), kDiskFullError);
    SetOsEnv(nullptr);
    EXPECT_EQ(fb->ix(1).header.pages, 1) << "the page count is restored";
    EXPECT_EQ(fb.Forward(1).size(), 62u);
  }
  EXPECT_EQ(ReadFileBytes("GROW.DAT")[20], 1);
  PageCache cache;
  cache.Allocate(8);
  std::unique_ptr<Fileblock> fb;
  EXPECT_EQ(Code(OpenFileblockFiles("GROW", {}, cache, &fb)), 10010);
}

TEST(PageCacheRing, LeastRecentlyUsedBufferIsReusedAndFreedOnesFirst) {
  PageCache cache;
  ASSERT_EQ(cache.Allocate(3), 3);
  Fileblock owner;
  std::vector<PageBuffer*> bufs;
  for (int i = 1; i <= 3; ++i) {
    PageBuffer* b = cache.LeastRecent();
    cache.Assign(b, &owner, 1, i);
    cache.MakeMostRecent(b);
    bufs.push_back(b);
  }
  EXPECT_EQ(cache.LeastRecent(), bufs[0]);
  EXPECT_EQ(cache.Find(&owner, 1, 1), bufs[0]);
  EXPECT_EQ(cache.LeastRecent(), bufs[1]);
  EXPECT_EQ(cache.Find(&owner, 2, 1), nullptr);
  cache.Release(bufs[2]);
  EXPECT_EQ(cache.LeastRecent(), bufs[2]);
  EXPECT_EQ(cache.Find(&owner, 1, 3), nullptr);
}

// Blocks of records read once take the least recently used buffer until
// they hold half the cache, then one another's: the index pages keep the
// other half however many records pass.
TEST(PageCacheRing, RecordsTakeAtMostHalfTheBuffers) {
  PageCache cache;
  ASSERT_EQ(cache.Allocate(8), 8);
  Fileblock owner;
  auto take = [&](PageBuffer* b, int index, std::int32_t n) {
    cache.Forget(b);
    cache.Assign(b, &owner, index, n);
    cache.MakeMostRecent(b);
  };
  for (int page = 1; page <= 8; ++page) take(cache.LeastRecent(), 1, page);
  for (int block = 0; block < 100; ++block) take(cache.ForRecords(), 0, block);
  int pages = 0;
  for (int page = 1; page <= 8; ++page) pages += cache.Find(&owner, 1, page) != nullptr;
  EXPECT_EQ(pages, 4);
  EXPECT_NE(cache.Find(&owner, 0, 99), nullptr);
  // A block in use again is the last of them to go.
  cache.Find(&owner, 0, 96);
  for (int block = 100; block < 103; ++block) take(cache.ForRecords(), 0, block);
  EXPECT_NE(cache.Find(&owner, 0, 96), nullptr);
  EXPECT_EQ(cache.Find(&owner, 0, 97), nullptr);
}

// Pages come and go in every order; each lookup finds exactly the buffer
// that holds the page, however the pages collide in the cache's table.
TEST(PageCacheRing, LookupsFollowEveryAssignmentAndRelease) {
  PageCache cache;
  ASSERT_EQ(cache.Allocate(50), 50);
  Fileblock owners[2];
  std::map<std::tuple<const Fileblock*, int, std::int32_t>, PageBuffer*> held;
  std::mt19937 random(4);
  for (int step = 0; step < 20000; ++step) {
    const Fileblock* owner = &owners[random() % 2];
    const int index = 1 + static_cast<int>(random() % 3);
    const std::int32_t page = 1 + static_cast<std::int32_t>(random() % 40);
    const auto key = std::make_tuple(owner, index, page);
    PageBuffer* found = cache.Find(owner, index, page);
    ASSERT_EQ(found, held.count(key) ? held[key] : nullptr) << step;
    if (found && random() % 2) {
      cache.Release(found);
      held.erase(key);
    } else if (!found) {
      PageBuffer* b = cache.LeastRecent();
      if (b->owner) held.erase(std::make_tuple(b->owner, b->index, b->page_no));
      cache.Assign(b, owner, index, page);
      cache.MakeMostRecent(b);
      held[key] = b;
    }
  }
}

}  // namespace
}  // namespace didur
