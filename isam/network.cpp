#include "isam/network.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <vector>

#include "isam/engine_status.h"
#include "isam/lock_list.h"
#include "isam/lock_wait.h"
#include "isam/os_env.h"

namespace didur {

namespace {

// The fileblock's name for a wait: its "DIA" file's name without folder and
// extension.
std::string WaitName(const IsamFile& dia) {
  std::string name = dia.name;
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

std::int64_t SlotStart(const NetState& ns, int slot) { return kDiaSlotArea + std::int64_t{slot} * ns.slot_bytes; }

void SetBit(std::vector<std::uint8_t>& set, int bit) {
  set[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
}
bool HasBit(const std::uint8_t* set, int bit) { return (set[bit / 8] >> (bit % 8)) & 1u; }

std::vector<std::uint8_t> AllBits(const NetState& ns, int num_keys) {
  std::vector<std::uint8_t> set(static_cast<std::size_t>(ns.slot_bytes), 0);
  for (int bit = 0; bit <= num_keys + 1; ++bit) SetBit(set, bit);
  return set;
}

// Writes 2000 and the change set into every slot but the own, which is
// cleared, in one write. Every slot is read first unless the set holds
// every bit.
Status WriteSlotArea(IsamFile& dia, const NetState& ns, const std::vector<std::uint8_t>& change, bool every_bit) {
  const std::size_t ss = static_cast<std::size_t>(ns.slot_bytes);
  // Bytes 1 and 2 (the 2000), then the slot area.
  std::vector<std::uint8_t> out(2 + static_cast<std::size_t>(ns.area_length()), 0);
  std::uint8_t* area = out.data() + 2;
  if (!every_bit) DIDUR_TRY(FileReadAt(dia, kDiaSlotArea, area, out.size() - 2));
  for (int s = 0; s <= ns.highest_slot; ++s) {
    std::uint8_t* slot = area + static_cast<std::size_t>(s) * ss;
    for (std::size_t i = 0; i < ss; ++i) slot[i] = s == ns.slot ? 0 : static_cast<std::uint8_t>(slot[i] | change[i]);
  }
  out[0] = kSlotAreaValid & 0xFF;
  out[1] = kSlotAreaValid >> 8;
  return FileWriteAt(dia, 1, out.data(), out.size());
}

// Takes in every part whose bit is set (every part when all is set).
Status TakeIn(OpenFileblock& of, const std::uint8_t* slot, bool all) {
  Fileblock& fb = *of.fb;
  // No bit names the records: any change may have written some, the
  // record a key led to included.
  DropRecords(fb);
  fb.led.pending = false;
  if (all || HasBit(slot, 0)) DIDUR_TRY(ReloadDataHeader(fb));
  for (int k = 1; k <= fb.num_keys(); ++k) {
    if (all || HasBit(slot, k)) DIDUR_TRY(ReloadIndexHeader(fb, k));
  }
  return kOk;
}

// Takes in what other stations changed, inside the read or write lock.
// The slot area found damaged is initialised again: inside a read lock that
// needs every other slot as well.
Status Refresh(OpenFileblock& of, bool read_lock, bool* changed) {
  NetState& ns = *of.net;
  const int num_keys = of.fb->num_keys();
  const std::size_t ss = static_cast<std::size_t>(ns.slot_bytes);
  // Bytes 0 to 2 and the own slot in one read; a short file is damaged.
  // A read that finds nothing changed is all a refresh costs: no memory is
  // taken for it but for a slot far out.
  const std::size_t length = static_cast<std::size_t>(SlotStart(ns, ns.slot)) + ss;
  std::uint8_t near[256];
  std::vector<std::uint8_t> far(length > sizeof near ? length : 0);
  std::uint8_t* head = far.empty() ? near : far.data();
  const std::int64_t got = Os().PRead(of.dia.handle, head, length, 0);
  if (got < 0) return Fail(got == -EBADF ? 9904 : 10140);
  const bool valid = static_cast<std::size_t>(got) == length && (head[1] | head[2] << 8) == kSlotAreaValid;
  if (valid) {
    const std::uint8_t* slot = head + SlotStart(ns, ns.slot);
    const bool all = ns.refresh_all;
    ns.refresh_all = false;
    if (!all && !HasBit(slot, num_keys + 1)) return kOk;
    *changed = true;
    const std::vector<std::uint8_t> zeros(ss, 0);
    Status status = of.read_only ? kOk : FileWriteAt(of.dia, SlotStart(ns, ns.slot), zeros.data(), ss);
    if (status) status = TakeIn(of, slot, all);
    // The parts are taken in again at the next look; this call fails.
    if (!status) ns.refresh_all = true;
    return status;
  }

  *changed = true;
  if (of.read_only) return Fail(10430);
  const std::int64_t own = SlotStart(ns, ns.slot);
  const std::int64_t after = own + ns.slot_bytes;
  const std::int64_t end = kDiaSlotArea + ns.area_length();
  if (read_lock) {
    if (!Locks.Lock(of.dia.handle, kDiaSlotArea, own - kDiaSlotArea, 0, 0)) return Fail(10330);
    if (!Locks.Lock(of.dia.handle, after, end - after, 0, 0)) {
      Locks.Unlock(of.dia.handle, kDiaSlotArea, own - kDiaSlotArea);
      return Fail(10330);
    }
  }
  // Cut to its length too: a longer file would be damaged for the next
  // station to attach, which could not repair it while others work.
  Status status = TakeIn(of, nullptr, true);
  if (status) status = InitialiseSlotArea(of.dia, ns, num_keys);
  if (!status) ns.refresh_all = true;
  if (read_lock) {
    const bool unlocked = Locks.Unlock(of.dia.handle, after, end - after) &
                          Locks.Unlock(of.dia.handle, kDiaSlotArea, own - kDiaSlotArea);
    if (status && !unlocked) return Fail(10341);
  }
  return status;
}

// A file system repaired after it was forced read-only leaves the files
// written meanwhile as zeros: such a file holds neither slots nor a journal.
Status NothingAfterFirstByte(IsamFile& dia, std::int64_t size, bool* empty) {
  *empty = size >= 1;
  std::uint8_t piece[4096];
  for (std::int64_t at = 1; *empty && at < size; at += static_cast<std::int64_t>(sizeof piece)) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(size - at, sizeof piece));
    DIDUR_TRY(FileReadAt(dia, at, piece, n));
    for (std::size_t i = 0; i < n && *empty; ++i) *empty = piece[i] == 0;
  }
  return kOk;
}

}  // namespace

int SlotBytes(int num_keys) { return (num_keys + 1) / 8 + 1; }

Status ExamineDia(IsamFile& dia, int num_keys, bool network, DiaState* state, int* slots) {
  std::int64_t size = 0;
  DIDUR_TRY(FileSize(dia, &size));
  *slots = 0;
  bool empty = false;
  DIDUR_TRY(NothingAfterFirstByte(dia, size, &empty));
  if (empty) {
    *state = DiaState::Fresh;
    return kOk;
  }
  *state = DiaState::Damaged;
  if (size < kDiaSlotArea) return kOk;
  std::uint8_t head[3];
  DIDUR_TRY(FileReadAt(dia, 0, head, 3));
  const std::int64_t ss = SlotBytes(num_keys);
  const std::int64_t n = (size - kDiaSlotArea) / ss;
  if ((head[1] | head[2] << 8) != kSlotAreaValid || (size - kDiaSlotArea) % ss != 0) return kOk;
  if (network ? (n <= 1 || n > kPresenceTop - kExclusiveTestStart) : n != 1) return kOk;
  *state = DiaState::Valid;
  *slots = static_cast<int>(n);
  return kOk;
}

Status TakeOpenLock(IsamFile& dia) {
  LockWait wait(WaitName(dia));
  return Locks.Lock(dia.handle, kDiaOpenLock, 1, kLongLockTotalMs, kLockPauseMs) ? kOk : Fail(10355);
}

Status ReleaseOpenLock(IsamFile& dia) { return Locks.Unlock(dia.handle, kDiaOpenLock, 1) ? kOk : Fail(10342); }

bool NoOtherStation(IsamFile& dia) {
  if (!Locks.Lock(dia.handle, kExclusiveTestStart, kExclusiveTestLength, 0, 0)) return false;
  Locks.Unlock(dia.handle, kExclusiveTestStart, kExclusiveTestLength);
  return true;
}

Status ChooseSlot(IsamFile& dia, NetState& ns) {
  const int h = ns.highest_slot;
  if (h < 1) return Fail(10306);
  std::minstd_rand random(static_cast<std::uint_fast32_t>(Os().NowMs()));
  const int s0 = std::uniform_int_distribution<int>(1, h)(random);
  int s = s0;
  do {
    if (Locks.Lock(dia.handle, kPresenceTop - s, 1, 0, 0)) {
      ns.slot = s;
      return kOk;
    }
    s = s == 1 ? h : s - 1;
  } while (s != s0);
  return Fail(10306);
}

Status ReleasePresence(IsamFile& dia, const NetState& ns) {
  return Locks.Unlock(dia.handle, kPresenceTop - ns.slot, 1) ? kOk : Fail(10341);
}

Status InitialiseSlotArea(IsamFile& dia, const NetState& ns, int num_keys) {
  const std::uint8_t first = 0;
  DIDUR_TRY(FileWriteAt(dia, 0, &first, 1));
  DIDUR_TRY(WriteSlotArea(dia, ns, AllBits(ns, num_keys), true));
  return FileWriteAt(dia, kDiaSlotArea + ns.area_length(), nullptr, 0);
}

Status TakeReadLock(OpenFileblock& of, bool* changed) {
  NetState& ns = *of.net;
  if (!Locks.Lock(of.dia.handle, SlotStart(ns, ns.slot), ns.slot_bytes, kShortLockTotalMs, kLockPauseMs)) {
    return Fail(10140);
  }
  ns.read_locked = true;
  bool seen = false;
  const Status refreshed = Refresh(of, true, changed ? changed : &seen);
  if (!refreshed) (void)ReleaseReadLock(of);
  return refreshed;
}

Status ReleaseReadLock(OpenFileblock& of) {
  NetState& ns = *of.net;
  ns.read_locked = false;
  return Locks.Unlock(of.dia.handle, SlotStart(ns, ns.slot), ns.slot_bytes) ? kOk : Fail(10341);
}

Status LockWhole(OpenFileblock& of) {
  NetState& ns = *of.net;
  if (ns.all_read_only || ns.locked) return kOk;
  {
    LockWait wait(WaitName(of.dia));
    if (!Locks.Lock(of.dia.handle, kDiaSlotArea, ns.area_length(), kLongLockTotalMs, kLockPauseMs)) {
      return Fail(10330);
    }
  }
  Fileblock& fb = *of.fb;
  bool changed = false;
  Status status = Refresh(of, false, &changed);
  // A station that died in the middle of a change left the flag set: the
  // fileblock must be repaired before anyone changes it further.
  std::uint8_t flag = 0;
  if (status) status = FileReadAt(fb.data, kUpdateFlagOffset, &flag, 1);
  if (status && flag != 0) status = Fail(10010);
  if (!status) {
    Locks.Unlock(of.dia.handle, kDiaSlotArea, ns.area_length());
    return status;
  }
  ns.locked = true;
  fb.header_changed_since_lock = false;
  for (IndexState& ix : fb.indexes) ix.changed_since_lock = false;
  return kOk;
}

namespace {

// Tries of a count before it is left for the next first open, and how
// often a count looks whether a change overtook it.
constexpr int kCountTries = 3;
constexpr int kCountLookMs = 250;

}  // namespace

Status CountShared(OpenFileblock& of, KeyOfRecord key_of, bool* counted) {
  *counted = false;
  NetState& ns = *of.net;
  const int changed_bit = of.fb->num_keys() + 1;
  // A look at the own slot, unlocked, now and then: a count that a change
  // has overtaken stops at once instead of reading on.
  std::int64_t looked = Os().NowMs();
  const std::function<bool()> overtaken = [&] {
    if (Os().NowMs() - looked < kCountLookMs) return false;
    looked = Os().NowMs();
    std::uint8_t slot[16] = {};
    const auto n = static_cast<std::size_t>(std::min(ns.slot_bytes, 16));
    if (Os().PRead(of.dia.handle, slot, n, SlotStart(ns, ns.slot)) != static_cast<std::int64_t>(n)) return true;
    return changed_bit / 8 < 16 && HasBit(slot, changed_bit);
  };
  for (int attempt = 0; attempt < kCountTries; ++attempt) {
    // Takes in what was changed up to now, which clears the own slot.
    const Status before = TakeReadLock(of);
    if (before.code() == 10140) continue;
    DIDUR_TRY(before);
    DIDUR_TRY(ReleaseReadLock(of));
    bool stopped = false;
    const Status verdict = CountIndexEntries(*of.fb, key_of, overtaken, &stopped);
    if (stopped) continue;
    if (!verdict && verdict.code() != 10010) return verdict;
    bool changed = false;
    const Status after = TakeReadLock(of, &changed);
    if (after.code() == 10140) continue;
    DIDUR_TRY(after);
    // Nothing changed: the bytes counted are the files' bytes now, and no
    // writer can come between the verdict and its mark.
    if (!changed && !verdict) MarkDamaged(*of.fb);
    DIDUR_TRY(ReleaseReadLock(of));
    if (!changed) {
      *counted = true;
      return verdict;
    }
  }
  return kOk;
}

namespace {

// The changes made under the write lock, written and made known to the
// other stations; the update flag stays set until they know of them.
Status Publish(OpenFileblock& of) {
  NetState& ns = *of.net;
  Fileblock& fb = *of.fb;
  const int num_keys = fb.num_keys();
  const bool every = ns.publish_all;
  ns.publish_all = false;
  DIDUR_TRY(WriteBackChanges(fb));
  if (fb.header_modified) DIDUR_TRY(WriteDataHeader(fb, 1));
  // The change is on disk before the others hear of it and the flag goes.
  DIDUR_TRY(SyncChanges(fb));
  std::vector<std::uint8_t> change(static_cast<std::size_t>(ns.slot_bytes), 0);
  SetBit(change, num_keys + 1);
  if (every || fb.header_changed_since_lock) SetBit(change, 0);
  for (int k = 1; k <= num_keys; ++k) {
    if (every || fb.ix(k).changed_since_lock) SetBit(change, k);
  }
  DIDUR_TRY(WriteSlotArea(of.dia, ns, every ? AllBits(ns, num_keys) : change, every));
  if (fb.damaged) return kOk;
  const std::uint8_t zero = 0;
  DIDUR_TRY(FileWriteAt(fb.data, kUpdateFlagOffset, &zero, 1));
  fb.header.update_flag = 0;
  fb.in_update = false;
  return kOk;
}

}  // namespace

Status UnlockWhole(OpenFileblock& of) {
  NetState& ns = *of.net;
  if (ns.all_read_only || !ns.locked) return kOk;
  Fileblock& fb = *of.fb;
  bool changed = fb.in_update || fb.header_modified || fb.header_changed_since_lock;
  for (const IndexState& ix : fb.indexes) changed = changed || ix.modified || ix.changed_since_lock;
  const Status published = changed && !of.read_only ? Publish(of) : kOk;
  const bool released = Locks.Unlock(of.dia.handle, kDiaSlotArea, ns.area_length());
  ns.locked = false;
  DIDUR_TRY(published);
  return released ? kOk : Fail(10340);
}

}  // namespace didur
