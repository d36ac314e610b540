#include "isam/page_cache.h"

#include <new>

#include "isam/invariants.h"

namespace didur {

int PageCache::Allocate(int count) {
  buffers_.clear();
  table_.clear();
  lru_ = mru_ = dirty_ = dirty_last_ = block_lru_ = block_mru_ = nullptr;
  blocks_ = 0;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<PageBuffer> b(new (std::nothrow) PageBuffer);
    if (!b) break;
    Append(b.get());
    buffers_.push_back(std::move(b));
  }
  std::size_t slots = 4;
  while (slots < 2 * buffers_.size()) slots *= 2;
  table_.assign(buffers_.empty() ? 0 : slots, nullptr);
  return size();
}

void PageCache::Assign(PageBuffer* b, const Fileblock* owner, int index, std::int32_t page_no) {
  // A buffer given to a page holds no unwritten change of another.
  DIDUR_INVARIANT(!b->dirty);
  if (b->owner) {
    if (b->index == 0) UnlinkBlock(b);
    Unhash(b);
  }
  b->owner = owner;
  b->index = index;
  b->page_no = page_no;
  if (index == 0) LinkBlock(b);
  std::size_t i = Slot(owner, index, page_no);
  while (table_[i]) i = (i + 1) & (table_.size() - 1);
  table_[i] = b;
}

void PageCache::Forget(PageBuffer* b) {
  if (b->owner) {
    if (b->index == 0) UnlinkBlock(b);
    Unhash(b);
  }
  b->owner = nullptr;
  b->held.reset();
  MarkClean(b);
  b->index = 0;
  b->page_no = 0;
}

// Removes the buffer from the table, moving later entries of its run back
// so that every lookup still finds its entry before an empty slot.
void PageCache::Unhash(PageBuffer* b) {
  const std::size_t mask = table_.size() - 1;
  std::size_t i = Slot(b->owner, b->index, b->page_no);
  while (table_[i] != b) i = (i + 1) & mask;
  std::size_t hole = i;
  for (std::size_t j = (hole + 1) & mask; table_[j]; j = (j + 1) & mask) {
    const std::size_t home = Slot(table_[j]->owner, table_[j]->index, table_[j]->page_no);
    // Entry j may fill the hole unless its home lies after the hole,
    // cyclically, up to j.
    if (((j - home) & mask) >= ((j - hole) & mask)) {
      table_[hole] = table_[j];
      hole = j;
    }
  }
  table_[hole] = nullptr;
}

namespace {

// The three lists of buffers (the ring, the dirty ones, the blocks of
// records) each run through a pair of links of their own.
template <PageBuffer* PageBuffer::*Prev, PageBuffer* PageBuffer::*Next>
void Unlist(PageBuffer*& first, PageBuffer*& last, PageBuffer* b) {
  (b->*Prev ? (b->*Prev)->*Next : first) = b->*Next;
  (b->*Next ? (b->*Next)->*Prev : last) = b->*Prev;
  b->*Prev = b->*Next = nullptr;
}

template <PageBuffer* PageBuffer::*Prev, PageBuffer* PageBuffer::*Next>
void Enlist(PageBuffer*& first, PageBuffer*& last, PageBuffer* b) {
  b->*Prev = last;
  b->*Next = nullptr;
  (last ? last->*Next : first) = b;
  last = b;
}

}  // namespace

void PageCache::Unlink(PageBuffer* b) { Unlist<&PageBuffer::prev, &PageBuffer::next>(lru_, mru_, b); }

void PageCache::Append(PageBuffer* b) { Enlist<&PageBuffer::prev, &PageBuffer::next>(lru_, mru_, b); }

void PageCache::MarkDirty(PageBuffer* b) {
  if (b->dirty) return;
  b->dirty = true;
  Enlist<&PageBuffer::dirty_prev, &PageBuffer::dirty_next>(dirty_, dirty_last_, b);
}

void PageCache::MarkClean(PageBuffer* b) {
  if (!b->dirty) return;
  b->dirty = false;
  Unlist<&PageBuffer::dirty_prev, &PageBuffer::dirty_next>(dirty_, dirty_last_, b);
}

void PageCache::LinkBlock(PageBuffer* b) {
  Enlist<&PageBuffer::block_prev, &PageBuffer::block_next>(block_lru_, block_mru_, b);
  ++blocks_;
}

void PageCache::UnlinkBlock(PageBuffer* b) {
  Unlist<&PageBuffer::block_prev, &PageBuffer::block_next>(block_lru_, block_mru_, b);
  --blocks_;
}

void PageCache::Promote(PageBuffer* b) {
  if (b->owner && b->index == 0 && b != block_mru_) {
    UnlinkBlock(b);
    LinkBlock(b);
  }
  if (b == mru_) return;
  Unlink(b);
  Append(b);
}

void PageCache::Release(PageBuffer* b) {
  Forget(b);
  if (b == lru_) return;
  Unlink(b);
  b->next = lru_;
  lru_->prev = b;
  lru_ = b;
}

}  // namespace didur
