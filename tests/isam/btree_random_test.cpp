// A long randomized run of 10^6 key inserts and removals: record adds and
// frees with their keys in two indexes (one with duplicates), on three
// fileblocks that differ only in the size of their page cache. A std::multiset per index is the reference; the
// independent format checker reads the files at every checkpoint, and the
// three fileblocks must hold the same significant bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "isam/btree.h"
#include "isam/fileblock.h"
#include "tests/isam/fileblock_fixture.h"
#include "tests/isam/format_checker.h"

namespace didur {
namespace {

using testing::Code;
using testing::TestFileblock;

// Each operation adds or frees a record with its keys in both indexes: two
// inserts or two removals. A checkpoint every 10^5 inserts and removals.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kOps = 50000;
constexpr int kCheckEvery = 12500;
constexpr int kPeakHeight = 3;
#else
constexpr int kOps = 500000;
constexpr int kCheckEvery = 50000;
constexpr int kPeakHeight = 4;
#endif
constexpr int kRecordLength = 24;
constexpr int kDupKeys = 300;  // index 1: ~400 entries per key at the peak
constexpr int kIndexes = 2;

using Entry = std::pair<std::string, std::int32_t>;
using Reference = std::multiset<Entry>;

struct Live {
  std::string key[kIndexes + 1];
};

class RandomRun {
 public:
  RandomRun() : rng_(20061231) {
    for (int pages : {8, 30, 100}) {
      blocks_.push_back(std::make_unique<TestFileblock>("R" + std::to_string(pages), kRecordLength,
                                                        std::vector<testing::KeySpec>{{5, true}, {12, false}},
                                                        pages));
    }
  }

  void Run() {
    // Each phase drives the entry count towards a target: growth to a tall
    // tree, shrinking (merges, root collapse, an empty index) and regrowth
    // from the free page chains.
    struct Phase {
      double until;   // share of the run
      double target;  // entries, as a share of the operations
    };
    const Phase phases[] = {{0.35, 0.3}, {0.7, 0.01}, {0.8, 0.05}, {0.9, 0.0}, {1.0, 0.02}};
    std::size_t phase = 0;
    for (int op = 1; op <= kOps && !::testing::Test::HasFatalFailure(); ++op) {
      while (op > phases[phase].until * kOps) ++phase;
      const auto target = static_cast<std::size_t>(phases[phase].target * kOps);
      const bool grow = live_.empty() || Chance(live_.size() < target ? 0.95 : 0.05);
      if (grow) {
        Add();
      } else {
        Remove();
      }
      if (Chance(0.125)) CursorStep();
      if (op % kCheckEvery == 0) Checkpoint(op);
    }
    EXPECT_GE(peak_height_, kPeakHeight) << "the run should reach a taller tree";
  }

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::string DupKey() {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", Uniform(0, kDupKeys - 1));
    return buf;
  }
  // Variable length, bytes above 127 included (keys compare unsigned).
  std::string UniqueKey() {
    static const char kAlphabet[] = "ABCDEFGH\xA5\x86\xE4";
    for (;;) {
      std::string k(static_cast<std::size_t>(Uniform(1, 12)), ' ');
      for (char& c : k) c = kAlphabet[Uniform(0, static_cast<int>(sizeof kAlphabet) - 2)];
      auto it = ref_[2].lower_bound({k, INT32_MIN});
      if (it == ref_[2].end() || it->first != k) return k;
    }
  }

  void Add() {
    Live rec{{"", DupKey(), UniqueKey()}};
    std::string bytes(kRecordLength, '\0');
    std::memcpy(&bytes[4], rec.key[1].data(), rec.key[1].size());
    std::memcpy(&bytes[8], rec.key[2].data(), rec.key[2].size());
    std::int32_t recno = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      TestFileblock& fb = *blocks_[b];
      const IndexHeader before = fb->ix(1).header;
      std::int32_t got = 0;
      ASSERT_EQ(Code(AddRecord(*fb, bytes.data(), &got)), 0);
      if (b == 0) recno = got;
      ASSERT_EQ(got, recno);
      for (int k = 1; k <= kIndexes; ++k) fb.Insert(k, rec.key[k], recno);
      // Free pages are taken before the index grows.
      if (b == 0 && fb->ix(1).header.pages > before.pages) {
        ASSERT_EQ(fb->ix(1).header.free_count, 0) << "a new page while free pages were left";
      }
    }
    for (int k = 1; k <= kIndexes; ++k) ref_[k].insert({rec.key[k], recno});
    if (records_.size() <= static_cast<std::size_t>(recno)) records_.resize(static_cast<std::size_t>(recno) + 1);
    records_[static_cast<std::size_t>(recno)] = rec;
    live_.push_back(recno);
  }

  void Remove() {
    const std::size_t at = static_cast<std::size_t>(Uniform(0, static_cast<int>(live_.size()) - 1));
    const std::int32_t recno = live_[at];
    live_[at] = live_.back();
    live_.pop_back();
    const Live& rec = records_[static_cast<std::size_t>(recno)];
    for (auto& block : blocks_) {
      TestFileblock& fb = *block;
      for (int k = 1; k <= kIndexes; ++k) fb.Remove(k, rec.key[k], recno);
      ASSERT_EQ(Code(FreeRecord(*fb, recno)), 0);
    }
    for (int k = 1; k <= kIndexes; ++k) ref_[k].erase(ref_[k].find({rec.key[k], recno}));
  }

  // One step from the entry this index returned last, which may have been
  // removed or have had entries inserted around it since.
  void CursorStep() {
    const int k = Uniform(1, kIndexes);
    const bool forward = Chance(0.5);
    Cursor& c = cursor_[k];
    const Reference& ref = ref_[k];
    Reference::const_iterator want;
    if (!c.on_entry) {
      want = forward ? ref.begin() : (ref.empty() ? ref.end() : std::prev(ref.end()));
    } else if (forward) {
      want = ref.upper_bound(c.entry);
    } else {
      auto lb = ref.lower_bound(c.entry);
      want = lb == ref.begin() ? ref.end() : std::prev(lb);
    }
    std::string key = c.entry.first;
    std::int32_t recno = c.entry.second;
    Fileblock& fb = *(*blocks_[0]);
    const int code = Code(forward ? IndexNext(fb, k, &key, &recno) : IndexPrev(fb, k, &key, &recno));
    if (want == ref.end()) {
      ASSERT_EQ(code, forward ? 10250 : 10260) << "index " << k;
      c.on_entry = false;
    } else {
      ASSERT_EQ(code, 0) << "index " << k;
      ASSERT_EQ(Entry(key, recno), *want) << "index " << k << (forward ? " next" : " prev");
      c.on_entry = true;
      c.entry = {key, recno};
    }
  }

  void Checkpoint(int op) {
    SCOPED_TRACE("after operation " + std::to_string(op));
    std::string first_content;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      TestFileblock& fb = *blocks_[b];
      fb.Flush();
      const testing::FormatCheck check = testing::CheckFileblockFiles(fb.name());
      EXPECT_TRUE(check.ok()) << fb.name() << ": " << (check.faults.empty() ? "" : check.faults.front());
      EXPECT_EQ(check.records_in_use, static_cast<long>(live_.size()));
      ASSERT_EQ(check.index_entries.size(), static_cast<std::size_t>(kIndexes));
      for (int k = 1; k <= kIndexes; ++k) {
        EXPECT_EQ(check.index_entries[static_cast<std::size_t>(k - 1)], static_cast<long>(ref_[k].size()));
        const int height = check.index_height[static_cast<std::size_t>(k - 1)];
        EXPECT_LE(height, kMaxTreeHeight);
        peak_height_ = std::max(peak_height_, height);
      }
      const std::string content = testing::SignificantContent(fb.name());
      if (b == 0) {
        first_content = content;
      } else {
        EXPECT_TRUE(content == first_content) << fb.name() << " differs from " << blocks_[0]->name();
      }
    }
    // Both directions through the smallest cache.
    Fileblock& fb = *(*blocks_[0]);
    for (int k = 1; k <= kIndexes; ++k) {
      std::vector<Entry> forward, backward;
      std::string key;
      std::int32_t recno = 0;
      IndexResetPosition(fb, k);
      Status step;
      while ((step = IndexNext(fb, k, &key, &recno))) forward.emplace_back(key, recno);
      EXPECT_EQ(step.code(), 10250);
      IndexResetPosition(fb, k);
      while ((step = IndexPrev(fb, k, &key, &recno))) backward.emplace_back(key, recno);
      EXPECT_EQ(step.code(), 10260);
      std::reverse(backward.begin(), backward.end());
      const std::vector<Entry> want(ref_[k].begin(), ref_[k].end());
      EXPECT_TRUE(forward == want) << "index " << k << " forward";
      EXPECT_TRUE(backward == want) << "index " << k << " backward";
      cursor_[k].on_entry = false;
    }
  }

  struct Cursor {
    bool on_entry = false;
    Entry entry;
  };

  std::mt19937_64 rng_;
  std::vector<std::unique_ptr<TestFileblock>> blocks_;
  Reference ref_[kIndexes + 1];
  std::vector<Live> records_;
  std::vector<std::int32_t> live_;
  Cursor cursor_[kIndexes + 1];
  int peak_height_ = 0;
};

TEST(BTreeRandomRun, AgreesWithTheReferenceAndTheFormatCheckerForEveryCacheSize) {
  RandomRun run;
  run.Run();
}

}  // namespace
}  // namespace didur
