#include "isam/network.h"

#include <cerrno>
#include <random>
#include <vector>

#include "isam/engine_status.h"
#include "isam/lock_list.h"
#include "isam/os_env.h"

namespace didur {

namespace {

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
// cleared. Every slot is read first unless the set holds every bit.
bool WriteSlotArea(IsamFile& dia, const NetState& ns, const std::vector<std::uint8_t>& change, bool every_bit) {
  const std::size_t ss = static_cast<std::size_t>(ns.slot_bytes);
  std::vector<std::uint8_t> area(static_cast<std::size_t>(ns.area_length()), 0);
  if (!every_bit && !FileReadAt(dia, kDiaSlotArea, area.data(), area.size())) return false;
  for (int s = 0; s <= ns.highest_slot; ++s) {
    std::uint8_t* slot = area.data() + static_cast<std::size_t>(s) * ss;
    for (std::size_t i = 0; i < ss; ++i) slot[i] = s == ns.slot ? 0 : static_cast<std::uint8_t>(slot[i] | change[i]);
  }
  const std::uint8_t valid[2] = {kSlotAreaValid & 0xFF, kSlotAreaValid >> 8};
  return FileWriteAt(dia, 1, valid, 2) && FileWriteAt(dia, kDiaSlotArea, area.data(), area.size());
}

// Takes in every part whose bit is set (every part when all is set).
bool TakeIn(OpenFileblock& of, const std::uint8_t* slot, bool all) {
  Fileblock& fb = *of.fb;
  if (all || HasBit(slot, 0)) {
    if (!ReloadDataHeader(fb)) return false;
  }
  for (int k = 1; k <= fb.num_keys(); ++k) {
    if (all || HasBit(slot, k)) {
      if (!ReloadIndexHeader(fb, k)) return false;
    }
  }
  return true;
}

// Takes in what other stations changed, inside the read or write lock.
// The slot area found damaged is initialised again: inside a read lock that
// needs every other slot as well.
bool Refresh(OpenFileblock& of, bool read_lock) {
  NetState& ns = *of.net;
  const int num_keys = of.fb->num_keys();
  const std::size_t ss = static_cast<std::size_t>(ns.slot_bytes);
  // Bytes 0 to 2 and the own slot in one read; a short file is damaged.
  std::vector<std::uint8_t> head(static_cast<std::size_t>(SlotStart(ns, ns.slot)) + ss, 0);
  const std::int64_t got = Os().PRead(of.dia.handle, head.data(), head.size(), 0);
  if (got < 0) {
    Engine.fail(got == -EBADF ? 9904 : 10140);
    return false;
  }
  const bool valid = static_cast<std::size_t>(got) == head.size() &&
                     (head[1] | head[2] << 8) == kSlotAreaValid;
  if (valid) {
    const std::uint8_t* slot = head.data() + SlotStart(ns, ns.slot);
    const bool all = ns.refresh_all;
    ns.refresh_all = false;
    if (!all && !HasBit(slot, num_keys + 1)) return true;
    const std::vector<std::uint8_t> zeros(ss, 0);
    bool ok = of.read_only || FileWriteAt(of.dia, SlotStart(ns, ns.slot), zeros.data(), ss);
    ok = ok && TakeIn(of, slot, all);
    if (!ok) {
      // The parts are taken in again at the next look; this call fails.
      ns.refresh_all = true;
      return false;
    }
    return true;
  }

  if (of.read_only) {
    Engine.fail(10430);
    return false;
  }
  const std::int64_t own = SlotStart(ns, ns.slot);
  const std::int64_t after = own + ns.slot_bytes;
  const std::int64_t end = kDiaSlotArea + ns.area_length();
  if (read_lock) {
    if (!Locks.Lock(of.dia.handle, kDiaSlotArea, own - kDiaSlotArea, 0, 0)) {
      Engine.fail(10330);
      return false;
    }
    if (!Locks.Lock(of.dia.handle, after, end - after, 0, 0)) {
      Locks.Unlock(of.dia.handle, kDiaSlotArea, own - kDiaSlotArea);
      Engine.fail(10330);
      return false;
    }
  }
  // Cut to its length too: a longer file would be damaged for the next
  // station to attach, which could not repair it while others work.
  bool ok = TakeIn(of, nullptr, true) && InitialiseSlotArea(of.dia, ns, num_keys);
  if (!ok) ns.refresh_all = true;
  if (read_lock) {
    const int code = Engine.EngineError;
    const bool unlocked = Locks.Unlock(of.dia.handle, after, end - after) &
                          Locks.Unlock(of.dia.handle, kDiaSlotArea, own - kDiaSlotArea);
    if (ok && !unlocked) {
      Engine.fail(10341);
      return false;
    }
    if (!ok) Engine.fail(code);
  }
  return ok;
}

std::uint8_t UpdateFlagOnDisk(Fileblock& fb, bool* ok) {
  std::uint8_t flag = 0;
  *ok = FileReadAt(fb.data, kUpdateFlagOffset, &flag, 1);
  return flag;
}

}  // namespace

int SlotBytes(int num_keys) { return (num_keys + 1) / 8 + 1; }

bool ExamineDia(IsamFile& dia, int num_keys, bool network, DiaState* state, int* slots) {
  const std::int64_t size = FileSize(dia);
  if (size < 0) return false;
  *slots = 0;
  if (size == 1) {
    *state = DiaState::Fresh;
    return true;
  }
  *state = DiaState::Damaged;
  if (size < kDiaSlotArea) return true;
  std::uint8_t head[3];
  if (!FileReadAt(dia, 0, head, 3)) return false;
  const std::int64_t ss = SlotBytes(num_keys);
  const std::int64_t n = (size - kDiaSlotArea) / ss;
  if ((head[1] | head[2] << 8) != kSlotAreaValid || (size - kDiaSlotArea) % ss != 0) return true;
  if (network ? (n <= 1 || n > kPresenceTop - kExclusiveTestStart) : n != 1) return true;
  *state = DiaState::Valid;
  *slots = static_cast<int>(n);
  return true;
}

bool TakeOpenLock(IsamFile& dia) {
  if (Locks.Lock(dia.handle, kDiaOpenLock, 1, kLongLockTotalMs, kLockPauseMs)) return true;
  Engine.fail(10355);
  return false;
}

bool ReleaseOpenLock(IsamFile& dia) {
  if (Locks.Unlock(dia.handle, kDiaOpenLock, 1)) return true;
  Engine.fail(10342);
  return false;
}

bool NoOtherStation(IsamFile& dia) {
  if (!Locks.Lock(dia.handle, kExclusiveTestStart, kExclusiveTestLength, 0, 0)) return false;
  Locks.Unlock(dia.handle, kExclusiveTestStart, kExclusiveTestLength);
  return true;
}

bool ChooseSlot(IsamFile& dia, NetState& ns) {
  const int h = ns.highest_slot;
  if (h < 1) {
    Engine.fail(10306);
    return false;
  }
  std::minstd_rand random(static_cast<std::uint_fast32_t>(Os().NowMs()));
  const int s0 = std::uniform_int_distribution<int>(1, h)(random);
  int s = s0;
  do {
    if (Locks.Lock(dia.handle, kPresenceTop - s, 1, 0, 0)) {
      ns.slot = s;
      return true;
    }
    s = s == 1 ? h : s - 1;
  } while (s != s0);
  Engine.fail(10306);
  return false;
}

bool ReleasePresence(IsamFile& dia, const NetState& ns) {
  if (Locks.Unlock(dia.handle, kPresenceTop - ns.slot, 1)) return true;
  Engine.fail(10341);
  return false;
}

bool InitialiseSlotArea(IsamFile& dia, const NetState& ns, int num_keys) {
  const std::uint8_t first = 0;
  return FileWriteAt(dia, 0, &first, 1) && WriteSlotArea(dia, ns, AllBits(ns, num_keys), true) &&
         FileWriteAt(dia, kDiaSlotArea + ns.area_length(), nullptr, 0);
}

bool TakeReadLock(OpenFileblock& of) {
  NetState& ns = *of.net;
  if (!Locks.Lock(of.dia.handle, SlotStart(ns, ns.slot), ns.slot_bytes, kShortLockTotalMs, kLockPauseMs)) {
    Engine.fail(10140);
    return false;
  }
  ns.read_locked = true;
  if (Refresh(of, true)) return true;
  const int code = Engine.EngineError;
  ReleaseReadLock(of);
  Engine.fail(code);
  return false;
}

bool ReleaseReadLock(OpenFileblock& of) {
  NetState& ns = *of.net;
  ns.read_locked = false;
  if (Locks.Unlock(of.dia.handle, SlotStart(ns, ns.slot), ns.slot_bytes)) return true;
  Engine.fail(10341);
  return false;
}

bool LockWhole(OpenFileblock& of) {
  NetState& ns = *of.net;
  if (ns.all_read_only || ns.locked) return true;
  if (!Locks.Lock(of.dia.handle, kDiaSlotArea, ns.area_length(), kLongLockTotalMs, kLockPauseMs)) {
    Engine.fail(10330);
    return false;
  }
  Fileblock& fb = *of.fb;
  bool ok = Refresh(of, false);
  // A station that died in the middle of a change left the flag set: the
  // fileblock must be repaired before anyone changes it further.
  if (ok && UpdateFlagOnDisk(fb, &ok) != 0 && ok) {
    Engine.fail(10010);
    ok = false;
  }
  if (!ok) {
    const int code = Engine.EngineError;
    Locks.Unlock(of.dia.handle, kDiaSlotArea, ns.area_length());
    Engine.fail(code);
    return false;
  }
  ns.locked = true;
  fb.header_changed_since_lock = false;
  for (IndexState& ix : fb.indexes) ix.changed_since_lock = false;
  return true;
}

bool UnlockWhole(OpenFileblock& of) {
  NetState& ns = *of.net;
  if (ns.all_read_only || !ns.locked) return true;
  Fileblock& fb = *of.fb;
  bool changed = fb.in_update || fb.header_modified || fb.header_changed_since_lock;
  for (const IndexState& ix : fb.indexes) changed = changed || ix.modified || ix.changed_since_lock;
  bool ok = true;
  if (changed && !of.read_only) {
    const int num_keys = fb.num_keys();
    const bool every = ns.publish_all;
    ns.publish_all = false;
    // The update flag stays set until the other stations know of the change.
    ok = WriteBackChanges(fb) && (!fb.header_modified || WriteDataHeader(fb, 1));
    if (ok) {
      std::vector<std::uint8_t> change(static_cast<std::size_t>(ns.slot_bytes), 0);
      SetBit(change, num_keys + 1);
      if (every || fb.header_changed_since_lock) SetBit(change, 0);
      for (int k = 1; k <= num_keys; ++k) {
        if (every || fb.ix(k).changed_since_lock) SetBit(change, k);
      }
      ok = WriteSlotArea(of.dia, ns, every ? AllBits(ns, num_keys) : change, every);
    }
    if (ok) {
      const std::uint8_t zero = 0;
      ok = fb.damaged || FileWriteAt(fb.data, kUpdateFlagOffset, &zero, 1);
      if (ok && !fb.damaged) {
        fb.header.update_flag = 0;
        fb.in_update = false;
      }
    }
  }
  const int code = Engine.EngineError;
  const bool released = Locks.Unlock(of.dia.handle, kDiaSlotArea, ns.area_length());
  ns.locked = false;
  if (!ok) {
    Engine.fail(code);
    return false;
  }
  if (!released) {
    Engine.fail(10340);
    return false;
  }
  return true;
}

}  // namespace didur
