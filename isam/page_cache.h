#pragma once
// The engine's page cache: a fixed number of buffers, each holding one index
// page in expanded form, kept in a ring ordered from least to most recently
// used. Buffers are allocated once; no operation allocates memory.
//
// Pages are held expanded, with one entry slot size for every key length, so
// that one buffer fits a page of any index. A buffer of index 0 holds a block
// of data records instead (isam/fileblock.h), so that records and pages share
// one budget and one order of use. Entry 0 of a page holds no key:
// its child is the page's leftmost child, so that child(i) is entries[i].child
// for i = 0 to count.
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace didur {

inline constexpr int kPageEntries = 62;          // PS: entries per page
inline constexpr int kMinPageFill = kPageEntries / 2;
inline constexpr int kMaxKeyLength = 60;
inline constexpr int kMaxTreeHeight = 8;
inline constexpr int kMinPageCount = 8;  // a search holds one page per level

struct PageEntry {
  std::int32_t recno = 0;
  std::int32_t child = 0;  // right child; in entry 0 the leftmost child
  std::uint8_t key_len = 0;
  std::uint8_t key[kMaxKeyLength] = {};
};

struct Page {
  int count = 0;
  // entries[1..count]; one slot more for the 63rd entry of a page that splits.
  PageEntry entries[kPageEntries + 2];
};

struct Fileblock;

// Records a buffer holds at most: a page's bytes over the shortest record.
inline constexpr std::size_t kBlockRecords = sizeof(Page) / 21;

struct PageBuffer {
  const Fileblock* owner = nullptr;  // nullptr: free
  int index = 0;                     // index number 1..n; 0 a block of records
  std::int32_t page_no = 0;          // of a block of records: the block number
  bool dirty = false;                // set through PageCache::MarkDirty; never for records

  // Of a block of records: which of them are held. Each is read on its
  // own, so that a miss costs no more than a read of the record alone.
  std::bitset<kBlockRecords> held;
  Page page;
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(&page); }
  PageBuffer* prev = nullptr;  // towards least recently used
  PageBuffer* next = nullptr;  // towards most recently used
  PageBuffer* dirty_prev = nullptr;
  PageBuffer* dirty_next = nullptr;
  PageBuffer* block_prev = nullptr;  // the blocks of records, in order of use
  PageBuffer* block_next = nullptr;
};

class PageCache {
 public:
  PageCache() = default;
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // Allocates up to count buffers (fewer when memory runs out) and returns
  // the number obtained. Any earlier buffers are given up.
  int Allocate(int count);
  int size() const { return static_cast<int>(buffers_.size()); }

  // The buffer that holds the page, moved to the most recently used end;
  // nullptr on a miss. Inline: every page and record an operation touches
  // is looked up here.
  PageBuffer* Find(const Fileblock* owner, int index, std::int32_t page_no) {
    PageBuffer* b = const_cast<PageBuffer*>(Peek(owner, index, page_no));
    if (b) MakeMostRecent(b);
    return b;
  }
  // The same without moving it: a look that must not change which buffer is
  // taken next.
  const PageBuffer* Peek(const Fileblock* owner, int index, std::int32_t page_no) const {
    if (table_.empty()) return nullptr;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = Slot(owner, index, page_no); table_[i]; i = (i + 1) & mask) {
      const PageBuffer* b = table_[i];
      if (b->owner == owner && b->page_no == page_no && b->index == index) return b;
    }
    return nullptr;
  }
  // Gives a buffer to a page (and takes it from the page it held).
  void Assign(PageBuffer* b, const Fileblock* owner, int index, std::int32_t page_no);
  // Takes a buffer from its page (owner none, clean) where it stands.
  void Forget(PageBuffer* b);
  // The least recently used buffer, to be reused (the caller writes it back
  // first when it is dirty).
  PageBuffer* LeastRecent() { return lru_; }
  // The buffer a block of records is to take: once blocks of records hold
  // half the buffers, the least recently used of them, so that records read
  // once never crowd the index pages out of more than half the cache.
  PageBuffer* ForRecords() { return 2 * blocks_ >= static_cast<int>(buffers_.size()) ? block_lru_ : lru_; }
  void MakeMostRecent(PageBuffer* b) {
    // Most often it is already: the page an operation uses again.
    if (b == mru_ && (!b->owner || b->index != 0 || b == block_mru_)) return;
    Promote(b);
  }
  // Releases a buffer (owner none, clean) to the least recently used end,
  // so that free buffers are taken first and the owned ones keep their
  // order.
  void Release(PageBuffer* b);

  template <typename F>
  void ForEach(F f) {
    for (auto& b : buffers_) f(b.get());
  }

  // The dirty buffers are linked apart, so that writing changes back does
  // not look at every buffer of a large cache.
  void MarkDirty(PageBuffer* b);
  void MarkClean(PageBuffer* b);
  // f may mark the buffer it is given clean.
  template <typename F>
  void ForEachDirty(F f) {
    for (PageBuffer* b = dirty_; b;) {
      PageBuffer* next = b->dirty_next;
      f(b);
      b = next;
    }
  }

 private:
  void Unlink(PageBuffer* b);
  void Append(PageBuffer* b);

  void Promote(PageBuffer* b);

  // Open addressing over the owned buffers, twice as many slots as buffers,
  // so that a lookup does not walk the ring of a large cache.
  std::size_t Slot(const Fileblock* owner, int index, std::int32_t page_no) const {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(owner);
    h ^= (std::uint64_t{static_cast<std::uint32_t>(page_no)} << 8) ^ static_cast<std::uint64_t>(index);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 20) & (table_.size() - 1);
  }
  void Unhash(PageBuffer* b);

  std::vector<std::unique_ptr<PageBuffer>> buffers_;
  std::vector<PageBuffer*> table_;
  PageBuffer* lru_ = nullptr;
  PageBuffer* mru_ = nullptr;
  PageBuffer* dirty_ = nullptr;
  PageBuffer* dirty_last_ = nullptr;
  PageBuffer* block_lru_ = nullptr;
  PageBuffer* block_mru_ = nullptr;
  int blocks_ = 0;

  void LinkBlock(PageBuffer* b);
  void UnlinkBlock(PageBuffer* b);
};

}  // namespace didur
