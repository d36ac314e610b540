/*
 * Keeps a sorted table of held byte ranges per descriptor, so that the strategy is called for the
 * first lock of a range and for its last unlock, not for the repeats between. A new lock passes
 * the table checks, gets its room, goes to the strategy and is recorded, in that order, so a
 * failure at one step leaves nothing to take back. Releasing uses the strategy in force at that
 * moment, not the one that took the region.
 */
#include "isam/lock_list.h"

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <limits>
#include <new>

#include "isam/file_layer.h"
#include "isam/os_env.h"

namespace didur {
namespace {

bool NoLock(int, std::int64_t, std::int64_t, int, int) { return true; }
bool NoUnlock(int, std::int64_t, std::int64_t) { return true; }

bool TryOsLock(int fd, std::int64_t start, std::int64_t length) {
  int r = Os().Lock(fd, LockType::Write, start, length);
  // EBADF is how the OS refuses a write lock on a descriptor not open for writing; a range held
  // elsewhere gives another error and gets no second try.
  if (r == -EBADF) r = Os().Lock(fd, LockType::Read, start, length);
  return r == 0;
}

// The pause is added before the try: total_ms 200 with pause_ms 50 gives four tries with three
// pauses between them, and total_ms 0 gives a single try.
bool OsLock(int fd, std::int64_t start, std::int64_t length, int total_ms, int pause_ms) {
  int sum = 0;
  for (;;) {
    sum += pause_ms;
    if (TryOsLock(fd, start, length)) return true;
    // Without a pause the sum would never reach the total.
    if (pause_ms <= 0 || sum >= total_ms) return false;
    LockPause(pause_ms);
  }
}

bool OsUnlock(int fd, std::int64_t start, std::int64_t length) {
  return Os().Lock(fd, LockType::Unlock, start, length) == 0;
}

// Makes room for one more entry, growing by step up to the limit.
template <typename T>
bool Room(std::vector<T>& v, std::size_t step) {
  // Spare capacity here means the caller's later insert cannot reallocate, and so cannot throw
  // once the lock is taken.
  if (v.size() < v.capacity()) return true;
  std::size_t grown = v.capacity() + step;
  if (grown > LockList::kMaxEntries) return false;
  try {
    v.reserve(grown);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

const LockStrategy kSingleStationLocks{NoLock, NoUnlock, 0};
const LockStrategy kNetworkLocks{OsLock, OsUnlock, 50};

LockList Locks;

// The pointer holds only until handles_ grows or loses an entry.
LockList::HandleLocks* LockList::Find(int handle) {
  auto h = std::lower_bound(handles_.begin(), handles_.end(), handle,
                            [](const HandleLocks& x, int v) { return x.handle < v; });
  return h != handles_.end() && h->handle == handle ? &*h : nullptr;
}

const LockList::HandleLocks* LockList::Find(int handle) const {
  return const_cast<LockList*>(this)->Find(handle);
}

bool LockList::Lock(int handle, std::int64_t start, std::int64_t length, int total_ms,
                    int pause_ms) {
  // Rules out overflow in the start + length sums below.
  if (start < 0 || length < 0 || start > std::numeric_limits<std::int64_t>::max() - length) {
    return false;
  }
  if (length == 0) return true;
  auto by_start = [](const Region& r, std::int64_t s) { return r.start < s; };
  if (HandleLocks* h = Find(handle)) {
    auto r = std::lower_bound(h->regions.begin(), h->regions.end(), start, by_start);
    if (r != h->regions.end() && r->start == start) {
      if (r->length != length) return false;
      ++r->count;
      return true;
    }
    // One descriptor's OFD locks merge, so unlocking one of two overlapping
    // regions would free part of the other: refuse the overlap, as a
    // platform whose locks never merge refuses it.
    if (r != h->regions.begin() && std::prev(r)->start + std::prev(r)->length > start) return false;
    // Held regions are sorted and disjoint, so checking the two neighbours is enough. With 100 to
    // 149 held, a start of 140 is refused and a start of 150 is accepted.
    if (r != h->regions.end() && start + length > r->start) return false;
    // Kept as an index because Room may reallocate and invalidate the iterator.
    std::size_t at = static_cast<std::size_t>(r - h->regions.begin());
    if (!Room(h->regions, kRegionStep)) return false;
    if (!strategy_->lock(handle, start, length, total_ms, pause_ms)) return false;
    h->regions.insert(h->regions.begin() + static_cast<std::ptrdiff_t>(at), Region{start, length, 1});
    return true;
  }

  auto pos = std::lower_bound(handles_.begin(), handles_.end(), handle,
                              [](const HandleLocks& x, int v) { return x.handle < v; });
  std::size_t at = static_cast<std::size_t>(pos - handles_.begin());
  if (!Room(handles_, kHandleStep)) return false;
  // Built aside, so that a refused lock adds no handle to the list.
  HandleLocks fresh{handle, {}};
  if (!Room(fresh.regions, kRegionStep)) return false;
  if (!strategy_->lock(handle, start, length, total_ms, pause_ms)) return false;
  fresh.regions.push_back(Region{start, length, 1});
  handles_.insert(handles_.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
  return true;
}

bool LockList::Unlock(int handle, std::int64_t start, std::int64_t length) {
  if (length == 0) return true;
  HandleLocks* h = Find(handle);
  if (!h) return false;
  auto r = std::lower_bound(h->regions.begin(), h->regions.end(), start,
                            [](const Region& x, std::int64_t s) { return x.start < s; });
  if (r == h->regions.end() || r->start != start || r->length != length) return false;
  if (r->count > 1) {
    --r->count;
    return true;
  }
  // On failure the region stays listed with count 1, and the unlock can be tried again.
  if (!strategy_->unlock(handle, start, length)) return false;
  // The handle stays listed with its room, so that a lock taken and
  // released around every read allocates nothing.
  h->regions.erase(r);
  return true;
}

bool LockList::ReleaseAll(int handle) {
  HandleLocks* h = Find(handle);
  if (!h) return true;
  bool ok = true;
  // Counts are ignored: a region locked three times still needs one unlock.
  for (auto r = h->regions.rbegin(); r != h->regions.rend(); ++r) {
    if (!strategy_->unlock(handle, r->start, r->length)) ok = false;
  }
  handles_.erase(handles_.begin() + (h - handles_.data()));
  return ok;
}

// Ends even when unlocks fail, since ReleaseAll drops the handle regardless.
void LockList::Exit() {
  while (!handles_.empty()) ReleaseAll(handles_.back().handle);
  handles_ = {};
}

// An unknown mode keeps the current strategy. Regions already held are not converted, so choose
// before the first lock.
bool LockList::ChooseStrategy(int net_mode) {
  switch (net_mode) {
    case 0:
      strategy_ = &kSingleStationLocks;
      return true;
    case 2:
      strategy_ = &kNetworkLocks;
      return true;
    default:
      return false;
  }
}

int LockList::Count(int handle, std::int64_t start) const {
  const HandleLocks* h = Find(handle);
  if (!h) return 0;
  for (const Region& r : h->regions) {
    if (r.start == start) return r.count;
  }
  return 0;
}

void LockList::reset() {
  handles_ = {};
  strategy_ = &kSingleStationLocks;
}

}  // namespace didur
