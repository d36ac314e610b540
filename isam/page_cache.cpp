#include "isam/page_cache.h"

#include <new>

namespace didur {

int PageCache::Allocate(int count) {
  buffers_.clear();
  lru_ = mru_ = nullptr;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<PageBuffer> b(new (std::nothrow) PageBuffer);
    if (!b) break;
    Append(b.get());
    buffers_.push_back(std::move(b));
  }
  return size();
}

void PageCache::Unlink(PageBuffer* b) {
  (b->prev ? b->prev->next : lru_) = b->next;
  (b->next ? b->next->prev : mru_) = b->prev;
  b->prev = b->next = nullptr;
}

void PageCache::Append(PageBuffer* b) {
  b->prev = mru_;
  b->next = nullptr;
  (mru_ ? mru_->next : lru_) = b;
  mru_ = b;
}

PageBuffer* PageCache::Find(const Fileblock* owner, int index, std::int32_t page_no) {
  for (PageBuffer* b = mru_; b; b = b->prev) {
    if (b->owner == owner && b->page_no == page_no && b->index == index) {
      MakeMostRecent(b);
      return b;
    }
  }
  return nullptr;
}

void PageCache::MakeMostRecent(PageBuffer* b) {
  if (b == mru_) return;
  Unlink(b);
  Append(b);
}

void PageCache::Release(PageBuffer* b) {
  b->owner = nullptr;
  b->dirty = false;
  b->index = 0;
  b->page_no = 0;
  // Owned buffers to the most recent end, in their order: free ones stay
  // at the least recent end and are taken first.
  PageBuffer* first_owned_moved = nullptr;
  for (PageBuffer* cur = lru_; cur && cur != first_owned_moved;) {
    PageBuffer* next = cur->next;
    if (cur->owner) {
      MakeMostRecent(cur);
      if (!first_owned_moved) first_owned_moved = cur;
    }
    cur = next;
  }
}

}  // namespace didur
