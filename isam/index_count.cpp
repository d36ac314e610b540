// The count of a fileblock's indexes at an open: every index walked from
// its root, its entries counted against its header, and the record of every
// key read, in use, giving the key that leads to it.
//
// On a network folder each read is a round trip, so both files are read
// front to back in spans of kSpanBytes, each byte once: the index file in
// whole rows, the data file in spans that hold keyed records. What is kept
// is proportional to the pages, not to their bytes: per page its count and
// its first and last entry, the bytes of the inner pages (a few in a
// hundred), and per record one word: a mark of the indexes whose keys lead
// to it in its low bits, one bit above them that an index counted twice
// carries into, and a sum of those keys' hashes above that (a bent key
// whose sum still agrees goes unseen one time in 2^(31 - indexes)).
//
// Pages are read before the tree says which of them it reaches, so every
// page that decodes adds its entries to the records' marks and sums; the
// walk from the root then finds the pages it does not reach (free pages that
// still decode, and pages lost to damage), which are read once more each and
// taken away again. A sound file holds few of them.
//
// The count marks nothing: the caller decides whether its verdict stands
// (another station may have changed the files under a count without the
// lock), and may stop it between spans when it knows it overtaken.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "isam/btree.h"
#include "isam/fileblock.h"
#include "isam/le_bytes.h"

namespace didur {

namespace {

constexpr std::int64_t kSpanBytes = 256 * 1024;
constexpr int kPageHeaderBytes = 6;
// Indexes 1 to 15 have a bit of their own in a record's mark, and only
// their keys are compared; the others share the top bit.
constexpr int kComparedIndexes = 15;

std::uint16_t IndexBit(int k) { return static_cast<std::uint16_t>(1u << (std::min(k, kComparedIndexes + 1) - 1)); }

// Eight bytes at a time: every entry's key is hashed, and every record's.
// The index and the length go in first, so that no key is a longer one's
// hash with zeros after it. Each step is a bijection of the state, so keys
// that differ in one place never meet before the last mix.
inline std::uint32_t KeyHash(int k, const std::uint8_t* key, std::size_t n) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  auto step = [](std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * kMul;
    return h << 29 | h >> 35;
  };
  std::uint64_t h = (static_cast<std::uint64_t>(k) << 8 | n) * kMul;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, key + i, 8);
    h = step(h, w);
  }
  // The last one to seven bytes: with the length known, their first and
  // last four (or first, middle and last) tell them apart.
  if (const std::size_t rest = n - i; rest >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, key + i, 4);
    std::memcpy(&last, key + n - 4, 4);
    h = step(h, std::uint64_t{last} << 32 | first);
  } else if (rest > 0) {
    h = step(h, std::uint64_t{key[i]} | std::uint64_t{key[i + rest / 2]} << 8 | std::uint64_t{key[n - 1]} << 16);
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>(h >> 32);
}

struct PageSeen {
  std::uint32_t inner = 0;  // of an inner page: its number among them
  std::uint16_t count = 0;
  bool decoded = false;
  bool leaf = false;
  bool stray = false;       // an entry leads outside the record count
};

// The inner pages' bytes as stored, in blocks that never move: one vector
// grown by doubling would hold its old bytes and its new ones at once.
class InnerPages {
 public:
  std::uint32_t Add(const std::uint8_t* raw, std::size_t n) {
    if (blocks_.empty() || used_ + n > kBlockBytes) {
      blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockBytes));
      used_ = 0;
    }
    std::uint8_t* at = blocks_.back().get() + used_;
    std::memcpy(at, raw, n);
    used_ += n;
    pages_.push_back(at);
    return static_cast<std::uint32_t>(pages_.size() - 1);
  }
  const std::uint8_t* operator[](std::uint32_t i) const { return pages_[i]; }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;  // many pages of any key length
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::vector<const std::uint8_t*> pages_;
  std::size_t used_ = 0;
};

struct IndexSeen {
  std::vector<PageSeen> pages;         // 0 .. pages
  std::vector<std::uint8_t> ends;      // per page: first and last entry
  InnerPages inner;
  std::size_t entry_bytes = 0;         // of an end: recno, length, key
};

class Count {
 public:
  Count(Fileblock& fb, KeyOfRecord key_of, const std::function<bool()>& overtaken)
      : fb_(fb),
        key_of_(key_of),
        overtaken_(overtaken),
        seen_(fb.indexes.size()),
        mark_bits_(std::min(fb.num_keys() + 1, kComparedIndexes + 1)) {
    records_.assign(static_cast<std::size_t>(fb.header.record_count) + 1, 0);
    for (int k = 1; k <= fb.num_keys(); ++k) known_ = static_cast<std::uint16_t>(known_ | IndexBit(k));
    for (int k = 1; k <= fb.num_keys(); ++k) {
      IndexSeen& s = Seen(k);
      s.pages.resize(static_cast<std::size_t>(fb.ix(k).header.pages) + 1);
      s.entry_bytes = static_cast<std::size_t>(fb.ix(k).key_length) + 5;
      s.ends.resize(s.pages.size() * 2 * s.entry_bytes);
    }
  }

  Status Run() {
    DIDUR_TRY(ReadIndexFile());
    if (stopped_) return kOk;
    for (int k = 1; k <= fb_.num_keys(); ++k) DIDUR_TRY(WalkIndex(k));
    return ReadDataFile();
  }
  bool stopped() const { return stopped_; }

 private:
  IndexSeen& Seen(int k) { return seen_[static_cast<std::size_t>(k - 1)]; }

  // After a span: whether to go on.
  bool GoOn() {
    if (overtaken_ && overtaken_()) stopped_ = true;
    return !stopped_;
  }

  // What an entry of index k with that key adds to its record's word.
  std::uint32_t Weight(int k, const std::uint8_t* key, std::size_t n) const {
    const bool compared = key_of_ && k <= kComparedIndexes;
    return IndexBit(k) + (compared ? KeyHash(k, key, n) << mark_bits_ : 0u);
  }

  // Adds (sign 1) or takes away (sign -1) a page's entries.
  void Note(int k, const Page& page, int sign, bool* stray) {
    const std::int32_t count = fb_.header.record_count;
    // A page's entries lead all over the file: their words are asked for
    // some entries ahead, or each add waits for memory.
    constexpr int kAhead = 8;
    auto fetch = [&](int i) {
      const std::int32_t r = page.entries[i].recno;
      if (r >= 1 && r <= count) __builtin_prefetch(&records_[static_cast<std::size_t>(r)], 1);
    };
    for (int i = 1; i <= std::min(page.count, kAhead); ++i) fetch(i);
    for (int i = 1; i <= page.count; ++i) {
      if (i + kAhead <= page.count) fetch(i + kAhead);
      const PageEntry& e = page.entries[i];
      if (e.recno < 1 || e.recno > count) {
        *stray = true;
        continue;
      }
      const std::uint32_t weight = Weight(k, e.key, e.key_len);
      records_[static_cast<std::size_t>(e.recno)] += sign > 0 ? weight : 0u - weight;
    }
  }

  void PutEnd(std::uint8_t* at, const PageEntry& e) {
    Put32(at, e.recno);
    at[4] = e.key_len;
    std::memcpy(at + 5, e.key, e.key_len);
  }
  static PageEntry GetEnd(const std::uint8_t* at) {
    PageEntry e;
    e.recno = Get32(at);
    e.key_len = at[4];
    std::memcpy(e.key, at + 5, e.key_len);
    return e;
  }

  void Keep(int k, std::int32_t p, const std::uint8_t* raw, const Page& page) {
    IndexSeen& s = Seen(k);
    PageSeen& ps = s.pages[static_cast<std::size_t>(p)];
    ps.decoded = true;
    ps.count = static_cast<std::uint16_t>(page.count);
    ps.leaf = page.entries[0].child == 0;
    if (page.count > 0) {
      std::uint8_t* at = s.ends.data() + static_cast<std::size_t>(p) * 2 * s.entry_bytes;
      PutEnd(at, page.entries[1]);
      PutEnd(at + s.entry_bytes, page.entries[page.count]);
    }
    if (!ps.leaf) {
      ps.inner = s.inner.Add(raw, kPageHeaderBytes + static_cast<std::size_t>(page.count) * (s.entry_bytes + 4));
    }
    Note(k, page, 1, &ps.stray);
  }

  // Every row of the index file once, in spans of whole rows.
  Status ReadIndexFile() {
    const std::int64_t row = fb_.row_size;
    const std::int32_t rows = fb_.index_rows;
    if (fb_.num_keys() == 0 || rows == 0) return kOk;
    const std::int64_t per_span = std::max<std::int64_t>(1, kSpanBytes / row);
    std::vector<std::uint8_t> span(static_cast<std::size_t>(std::min<std::int64_t>(per_span, rows) * row));
    Page page;
    for (std::int32_t first = 1; first <= rows;) {
      const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(rows, first + per_span - 1));
      DIDUR_TRY(FileReadAt(fb_.index, std::int64_t{first} * row, span.data(),
                           static_cast<std::size_t>((std::int64_t{last} - first + 1) * row)));
      for (std::int32_t p = first; p <= last; ++p) {
        const std::uint8_t* row_bytes = span.data() + static_cast<std::size_t>((p - first) * row);
        for (int k = 1; k <= fb_.num_keys(); ++k) {
          const IndexState& ix = fb_.ix(k);
          if (p > ix.header.pages) continue;
          const std::uint8_t* raw = row_bytes + ix.section_offset;
          if (DecodePage(ix, raw, p, &page)) Keep(k, p, raw, page);
        }
      }
      first = last + 1;
      if (!GoOn()) return kOk;
    }
    return kOk;
  }

  // The tree from its root, as TreeWalk walks it, from what was kept.
  Status Visit(int k, std::vector<bool>& live, std::int32_t p, int depth, const PageEntry* low,
               const PageEntry* high) {
    IndexSeen& s = Seen(k);
    const IndexState& ix = fb_.ix(k);
    if (depth > kMaxTreeHeight || p < 1 || p > ix.header.pages || live[static_cast<std::size_t>(p)]) {
      return Fail(10010);
    }
    live[static_cast<std::size_t>(p)] = true;
    const PageSeen& ps = s.pages[static_cast<std::size_t>(p)];
    if (!ps.decoded || ps.count < 1 || ps.stray) return Fail(10010);
    const bool dups = ix.header.allow_duplicates != 0;
    const std::uint8_t* at = s.ends.data() + static_cast<std::size_t>(p) * 2 * s.entry_bytes;
    if ((low && CompareEntries(dups, *low, GetEnd(at)) >= 0) ||
        (high && CompareEntries(dups, GetEnd(at + s.entry_bytes), *high) >= 0)) {
      return Fail(10010);
    }
    entries_ += ps.count;
    if (ps.leaf) {
      if (leaf_depth_ == 0) leaf_depth_ = depth;
      return leaf_depth_ == depth ? kOk : Fail(10010);
    }
    Page page;
    if (!DecodePage(ix, s.inner[ps.inner], p, &page)) return Fail(10010);
    for (int i = 0; i <= page.count; ++i) {
      DIDUR_TRY(Visit(k, live, page.entries[i].child, depth + 1, i == 0 ? low : &page.entries[i],
                      i == page.count ? high : &page.entries[i + 1]));
    }
    return kOk;
  }

  Status WalkIndex(int k) {
    const IndexState& ix = fb_.ix(k);
    IndexSeen& s = Seen(k);
    std::vector<bool> live(s.pages.size(), false);
    entries_ = 0;
    leaf_depth_ = 0;
    if (ix.header.root != 0) DIDUR_TRY(Visit(k, live, ix.header.root, 1, nullptr, nullptr));
    if (entries_ != ix.header.entries) return Fail(10010);
    // Pages the tree does not reach take back what they added.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(ix.header.page_bytes));
    Page page;
    for (std::int32_t p = 1; p <= ix.header.pages; ++p) {
      if (!s.pages[static_cast<std::size_t>(p)].decoded || live[static_cast<std::size_t>(p)]) continue;
      DIDUR_TRY(FileReadAt(fb_.index, PageOffset(fb_, ix, p), raw.data(), raw.size()));
      bool stray = false;
      if (!DecodePage(ix, raw.data(), p, &page)) return Fail(10010);
      Note(k, page, -1, &stray);
    }
    s = IndexSeen{};
    return kOk;
  }

  bool Keyed(std::size_t r) const { return records_[r] != 0; }

  // The record's word must be what its own keys give, for the indexes its
  // marks name.
  Status CheckRecord(std::size_t r, const std::uint8_t* rec) {
    if (!RecordInUse(rec)) return Fail(10010);
    if (!key_of_) return kOk;
    const std::uint32_t marks = records_[r] & ((1u << mark_bits_) - 1);
    if ((marks & ~std::uint32_t{known_}) != 0) return Fail(10010);
    std::uint32_t expected = marks;
    for (int k = 1; k <= std::min(fb_.num_keys(), kComparedIndexes); ++k) {
      if ((marks & IndexBit(k)) == 0) continue;
      key_.clear();
      key_of_(rec, k, key_);
      const std::size_t n = std::min(key_.size(), static_cast<std::size_t>(kMaxKeyLength));
      expected += Weight(k, reinterpret_cast<const std::uint8_t*>(key_.data()), n) - IndexBit(k);
    }
    return expected == records_[r] ? kOk : Fail(10010);
  }

  // The keyed records, in spans of the file that hold them.
  Status ReadDataFile() {
    const std::int64_t rl = fb_.header.record_length;
    const std::int32_t count = fb_.header.record_count;
    const auto per_span = static_cast<std::int32_t>(std::max<std::int64_t>(1, kSpanBytes / rl));
    std::vector<std::uint8_t> span(static_cast<std::size_t>(std::min(per_span, std::max(count, 1)) * rl));
    for (std::int32_t r = 1; r <= count;) {
      if (!Keyed(static_cast<std::size_t>(r))) {
        ++r;
        continue;
      }
      auto last = static_cast<std::int32_t>(std::min<std::int64_t>(count, std::int64_t{r} + per_span - 1));
      while (!Keyed(static_cast<std::size_t>(last))) --last;
      DIDUR_TRY(FileReadAt(fb_.data, std::int64_t{r} * rl, span.data(),
                           static_cast<std::size_t>((std::int64_t{last} - r + 1) * rl)));
      for (std::int32_t q = r; q <= last; ++q) {
        const auto at = static_cast<std::size_t>(q);
        if (Keyed(at)) DIDUR_TRY(CheckRecord(at, span.data() + static_cast<std::size_t>(q - r) * rl));
      }
      r = last + 1;
      if (!GoOn()) return kOk;
    }
    return kOk;
  }

  Fileblock& fb_;
  const KeyOfRecord key_of_;
  const std::function<bool()>& overtaken_;
  bool stopped_ = false;
  std::vector<IndexSeen> seen_;
  const int mark_bits_;                  // the low bits of a record's word
  std::uint16_t known_ = 0;              // the marks the indexes can set
  std::vector<std::uint32_t> records_;  // per record: marks and the sum
  std::int64_t entries_ = 0;
  int leaf_depth_ = 0;
  std::string key_;
};

}  // namespace

Status CountIndexEntries(Fileblock& fb, KeyOfRecord key_of, const std::function<bool()>& overtaken, bool* stopped) {
  Count count(fb, key_of, overtaken);
  const Status verdict = count.Run();
  if (stopped) *stopped = count.stopped();
  return verdict;
}

}  // namespace didur
