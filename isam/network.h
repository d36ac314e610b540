#pragma once
// How several stations share a fileblock: region locks on its "DIA" file
// and change bits in the file's slots.
//
// "DIA" file:
//   0           Byte   no meaning
//   1           Word   2000 while the slot area is valid
//   3 + s * SS  SS bytes, slot s = 0 .. NS - 1, SS = (keys + 1) / 8 + 1
// A slot is a bit set of the parts changed by other stations since its owner
// last looked: bit 0 the data header, bit k index k, bit keys + 1 "something
// changed". NS is 51 for a fileblock shared in network mode, 1 otherwise;
// slot 0 belongs to stations attached read-only for all or without network
// mode, the others take one of slots 1 to 50. A file of one byte, or one
// whose bytes after the first are all zero (as a repaired file system leaves
// it), is fresh and is initialised; any other file that is not exactly
// 3 + NS * SS bytes with 2000 at offset 1 is damaged and is initialised
// again.
//
// Regions locked (L = NS * SS, S the own slot; beyond the end is legal):
//   open lock       byte 3                 long wait   held through an attach
//   write lock      3 .. 3 + L - 1         long wait   LockWholeFileblock
//   read lock       3 + S * SS, SS bytes   short wait  a read outside the lock
//   others lock     every slot but S       one try     repair during a read
//   presence        byte 2147483647 - S    one try     attach to detach
//   exclusive test  2147418113, 65535      one try     before initialising
// The write lock covers every slot: a writer waits until no station is
// inside a read, readers and attaching stations wait while a writer holds
// it, readers do not block one another.
//
// A writer notes which parts it changed; at unlock it writes its pages and
// headers, sets those bits (and bit keys + 1) in every other slot, and only
// then clears the update flag on disk, so that a station dying half-way
// leaves the flag set (10010 at the next attach or lock) and never a change
// that others do not know of. A reader, inside its read lock, re-reads the
// headers whose bits are set in its slot and drops its cached pages of
// those indexes.
#include <cstdint>

#include "isam/engine_internal.h"

namespace didur {

inline constexpr std::int64_t kDiaSlotArea = 3;
inline constexpr std::int64_t kDiaOpenLock = 3;
inline constexpr std::int64_t kPresenceTop = 2147483647;
inline constexpr std::int64_t kExclusiveTestStart = 2147418113;
inline constexpr std::int64_t kExclusiveTestLength = 65535;
inline constexpr std::uint16_t kSlotAreaValid = 2000;

int SlotBytes(int num_keys);

enum class DiaState { Valid, Fresh, Damaged };
// The state of an existing "DIA" file for a fileblock with these slots;
// *slots receives the number of slots a valid file holds.
Status ExamineDia(IsamFile& dia, int num_keys, bool network, DiaState* state, int* slots);

// Open lock (10355) and its release (10342).
Status TakeOpenLock(IsamFile& dia);
Status ReleaseOpenLock(IsamFile& dia);
// True when no other station holds the fileblock open (its presence).
bool NoOtherStation(IsamFile& dia);
// Takes a free presence slot of 1..highest (10306 when all are taken).
Status ChooseSlot(IsamFile& dia, NetState& ns);
Status ReleasePresence(IsamFile& dia, const NetState& ns);  // 10341
// A fresh slot area: 2000 and every bit set in every slot but the own.
Status InitialiseSlotArea(IsamFile& dia, const NetState& ns, int num_keys);

// The temporary read lock of a read outside the write lock, with the
// refresh of what others changed (10140 when not had, as the entry check
// expects); and its release (10341). *changed, when given, tells whether
// another station changed anything since the last refresh.
Status TakeReadLock(OpenFileblock& of, bool* changed = nullptr);
Status ReleaseReadLock(OpenFileblock& of);

// The count of an open (CountIndexEntries) on a fileblock other stations
// may be changing, without a lock their changes wait for: a verdict stands
// only when no change was made during the count, told by the own slot's
// "something changed" bit, which every change sets, a key's alone included.
// Damage is then marked under the read lock, before this station writes
// anything. A count looks at the own slot, unlocked, every quarter second
// and stops as soon as a change has overtaken it. When others keep
// changing the files, the count is left for the next first open: *counted
// false.
Status CountShared(OpenFileblock& of, KeyOfRecord key_of, bool* counted);

Status LockWhole(OpenFileblock& of);    // 10330, 10010
Status UnlockWhole(OpenFileblock& of);  // 10340

}  // namespace didur
