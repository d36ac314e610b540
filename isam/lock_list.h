#pragma once
// The byte-range locks this station holds, and the two ways of taking them.
//
// Every lock the engine takes goes through the list, which keeps per file
// handle the regions held (start, length, count), so that a region locked
// twice is one OS lock with count 2 and closing a file releases exactly what
// this station holds on it. Handles are kept sorted by handle value, regions
// by start; both arrays start at 25 handles and 50 regions, grow by 25 and
// 50 entries and hold at most 4000 entries each. Room is made before the OS
// is asked, so a request that cannot be recorded fails without leaving an
// OS lock behind.
//
// The strategy decides what a lock costs: the single-station strategy never
// calls the OS and always succeeds; the network strategy takes an
// open-file-description write lock (a read lock on a descriptor open only
// for reading), retried every pause until the total wait has passed.
//
// The list leaves Engine.EngineOk and Engine.EngineError alone: each caller
// reports the code of its own lock (10330, 10355, ...).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace didur {

struct LockStrategy {
  // Takes a region; tries until it succeeds or total_ms have passed.
  bool (*lock)(int handle, std::int64_t start, std::int64_t length, int total_ms, int pause_ms);
  bool (*unlock)(int handle, std::int64_t start, std::int64_t length);
  // Station slots a "DIA" file gets beyond slot 0 (NS - 1).
  int slots;
};

// NetMode 0: no region locks, one slot.
extern const LockStrategy kSingleStationLocks;
// NetMode 2: OS region locks, slots 1 to 50.
extern const LockStrategy kNetworkLocks;

class LockList {
 public:
  static constexpr std::size_t kHandleStep = 25;
  static constexpr std::size_t kRegionStep = 50;
  static constexpr std::size_t kMaxEntries = 4000;

  // A region held with this start and length only has its count raised; held
  // with another length, or overlapping another held region of the handle,
  // it is refused. Otherwise the strategy takes it. A region of length 0
  // locks nothing and is not recorded: the OS would read length 0 as "to the
  // end of the file and beyond", and the protocol meets such regions where a
  // station's slot is the first or the last, leaving nothing beside it.
  bool Lock(int handle, std::int64_t start, std::int64_t length, int total_ms, int pause_ms);
  // The region must be held with this length; the last count releases it.
  bool Unlock(int handle, std::int64_t start, std::int64_t length);
  // Releases every region of the handle, last first, and forgets the
  // handle; false when an OS unlock failed (the handle is forgotten anyway).
  bool ReleaseAll(int handle);
  // Releases everything this station holds and frees the list: the exit
  // step of the strategy in force.
  void Exit();

  // Selects the strategy for NetMode 0 or 2; false for any other mode.
  bool ChooseStrategy(int net_mode);
  const LockStrategy& strategy() const { return *strategy_; }

  // How often the region starting at start is held by the handle (0: not).
  int Count(int handle, std::int64_t start) const;
  std::size_t HandleCount() const { return handles_.size(); }

  // Forgets every lock without releasing any, and returns to the
  // single-station strategy.
  void reset();

 private:
  struct Region {
    std::int64_t start;
    std::int64_t length;
    int count;
  };
  struct HandleLocks {
    int handle;
    std::vector<Region> regions;
  };

  HandleLocks* Find(int handle);
  const HandleLocks* Find(int handle) const;

  const LockStrategy* strategy_ = &kSingleStationLocks;
  std::vector<HandleLocks> handles_;
};

// The locks of this station.
extern LockList Locks;

}  // namespace didur
