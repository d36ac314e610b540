#pragma once
// The engine's public operations. Nothing here raises or shows anything:
// every operation reports through Engine.EngineOk and Engine.EngineError
// (isam/engine_status.h), which the caller tests after each call.
//
// Calling order: InitEngine once (test EngineInitialized first);
// NewFileblock to create; AttachFileblock; on a fileblock attached with Net,
// LockWholeFileblock before any change (add, write, free, insert and remove
// keys) and UnlockWholeFileblock after it, to publish the change; reads need
// no lock; DetachFileblock; at program end ExitEngine detaches what is left.
//
// Every operation but InitEngine, EngineInitialized and ExitEngine runs
// inside the entry check, in this order: engine initialised (10455), not
// busy with another call (10446), a valid handle (10445), then what the
// operation needs: not attached read-only (10065), locked when attached with
// Net (10398), a key number within 1..number of keys (10164). A read of a
// fileblock attached with Net that this station has not locked takes a
// temporary read lock for its duration (10399 when it cannot be had) and
// first takes in what other stations changed.
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "isam/engine_status.h"
#include "isam/file_names.h"  // FileNameExists, NameWithExtension
#include "isam/fileblock.h"

namespace didur {

// A reference to an attached fileblock. A detached or stale handle is
// refused with 10445, never followed.
struct FileblockHandle {
  std::uint32_t slot = 0;  // 0: no fileblock
  std::uint32_t generation = 0;

  bool IsNil() const { return slot == 0; }
  friend bool operator==(const FileblockHandle&, const FileblockHandle&) = default;
};

// A key: at most 60 bytes; longer keys passed in are cut to 60.
using IsamKeyStr = std::string;
inline constexpr std::size_t kMaxKeyStr = 60;

// A caller's record buffer and its length: any contiguous range of bytes
// (an array, a vector, a span). A record never goes into a buffer shorter
// than the file's record length.
class RecordBuffer {
 public:
  template <class Range>
    requires std::contiguous_iterator<decltype(std::begin(std::declval<Range&>()))> &&
             (sizeof(*std::data(std::declval<Range&>())) == 1)
  RecordBuffer(Range&& bytes)  // NOLINT: a buffer converts implicitly
      : data_(const_cast<void*>(static_cast<const void*>(std::data(bytes)))), size_(std::size(bytes)) {}
  RecordBuffer(void* data, std::size_t size) : data_(data), size_(size) {}

  void* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void* data_;
  std::size_t size_;
};

// Called on the caller's record buffer after every record read (direction
// 1) and before every record write (direction 0).
using RecordHook = void (*)(void* rec, std::int32_t length, int direction, std::intptr_t user);

// NetMode 0: one station, no region locks; 2: several stations sharing the
// files through region locks. Returns the number of page buffers (0 on
// failure: 10450 already initialised, 10451 PageCount below 8, 10310 another
// NetMode, 10000 fewer than 8 buffers to be had).
int InitEngine(int net_mode, int page_count);
bool EngineInitialized();
// Detaches every fileblock still attached.
void ExitEngine();

// Creates an empty fileblock, replacing the files of that name (10355 while
// a station has them open). 10020 record length below 21, 10050 more than
// 100 keys, 10055 a key length 0 or above 60.
void NewFileblock(const std::string& name, std::int32_t record_length, int num_keys, const IsamIndDescr& iid);
// Handle is set on success and left unchanged on failure.
void AttachFileblock(FileblockHandle& handle, const std::string& name, bool read_only, bool all_read_only,
                     bool save_mode, bool net);
// As AttachFileblock; besides, every index is walked from its root, its
// entries counted against its header and the record of each key read: it
// must lie within the record count, be in use and, when the file's key
// builder is given, give that key. 10010 when a tree is damaged, a count
// disagrees or a key leads to a record not its own, the file then marked so
// that every open asks for the re-index. The count runs at every attach
// alone on the fileblock and, with other stations attached, at the first
// attach of the run; on a shared folder without a lock that others' changes
// wait for (when they keep changing the files it is left for the next first
// open; a station opening a shared file read-only leaves it to the stations
// that can write). With the builder, every record read after a key led to it is
// compared with that key as well (ReadDataRecord).
void AttachFileblockCounted(FileblockHandle& handle, const std::string& name, bool read_only, bool all_read_only,
                            bool save_mode, bool net, KeyOfRecord key_of = nullptr);
// Handle becomes nil.
void DetachFileblock(FileblockHandle& handle);
// Deletes the index, "DIA" and data files (10355 while a station has the
// fileblock open); the last deletion's error stays.
void DeleteFileblock(const std::string& name);
bool FileblockIsOpen(FileblockHandle handle);

// The write lock of a fileblock attached with Net (10330 when it cannot be
// had in time; 10010 when a station died in the middle of a change).
void LockWholeFileblock(FileblockHandle handle);
// Publishes the changes made under the lock and releases it (10340).
void UnlockWholeFileblock(FileblockHandle handle);

// Record-length bytes of record RecNo; not checked against the record
// count (record 0 is the header, a record past the end gives 10070). The
// record calls refuse a buffer shorter than the record length (10040).
// A record read right after a key led to it, on a fileblock attached with
// its key builder, must give that key: 10010 otherwise, the file marked
// (confirmed under the read lock first, where another station may have
// changed the record since).
void ReadDataRecord(FileblockHandle handle, std::int32_t recno, RecordBuffer rec, bool no_lock);
// Record 0: 10130; outside 1..record count: 10135. The record's first four
// bytes are cleared, in the buffer too: they mark it as in use.
void WriteDataRecord(FileblockHandle handle, std::int32_t recno, RecordBuffer rec, bool no_lock);
// Stores the record in the first free record or after the last; its first
// four bytes are cleared. 10170 when the free chain is damaged, the file
// marked. A record in use already after the last is the leftover of an add
// cut off and is written over, unless a key of index 1 points at it: 10010,
// the file marked, nothing written.
void AddDataRecord(FileblockHandle handle, std::int32_t& recno, RecordBuffer rec);
// 10135 outside 1..record count or for a record that is not in use.
void FreeDataRecord(FileblockHandle handle, std::int32_t recno);
std::int32_t RecordsInUse(FileblockHandle handle);
// Record count plus one: the record positions of the data file.
std::int32_t FileRecordCount(FileblockHandle handle);
std::int32_t DataRecordLength(FileblockHandle handle);
// The record count held in memory, for a writer that appends records itself.
std::int32_t* RecordCountField(FileblockHandle handle);
// No operation takes record locks: always false.
bool RecordIsLocked(FileblockHandle handle, std::int32_t recno);

std::int32_t KeyCount(FileblockHandle handle, int key_nr);
// Before the first key, which is also after the last.
void ResetKeyPosition(FileblockHandle handle, int key_nr);
// Every key found, stepped to or positioned at must lead to a record in use
// within the record count: 10010 otherwise, the file marked (unless
// attached read-only for all, which takes in no other station's changes).
//
// The next/previous key; 10250/10260 past the end, after which the position
// is reset. Key and RecNo must hold the entry returned last: a position made
// stale by a change is found again from them. A walk from the first key to
// the end that stepped another number of entries than the index counts,
// with nothing changed meanwhile, ends with 10010 instead, the file marked.
void StepToNextKey(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key);
void StepToPrevKey(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key);
// The key's entry (with duplicates, the lowest record number); 10200 when
// absent, the position then being such that the next StepToNextKey returns
// the first greater key.
void FindExactKey(FileblockHandle handle, int key_nr, std::int32_t& recno, const IsamKeyStr& key);
// The first key at or after Key into Key and RecNo; 10210 when none.
void FindKeyAtOrAfter(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key);
// The entry (Key, RecNo); when absent, Direction 1 or more gives the next
// entry, below 0 the one before (10260 when none), 0 fails with 10270.
void FindKeyWithRecNo(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key, int direction);
// 10125 key longer than the index's key length; 10230 entry present.
void InsertKey(FileblockHandle handle, int key_nr, std::int32_t recno, const IsamKeyStr& key);
// 10220 entry absent; without duplicates the key alone identifies it.
void RemoveKey(FileblockHandle handle, int key_nr, std::int32_t recno, const IsamKeyStr& key);
// Approximate position 0..Scale of the entry (10425 Scale below 1, 10285
// empty). Positions are 32-bit: a table's key count is a usual scale.
void GetKeyPosition(FileblockHandle handle, int key_nr, std::int32_t& pos, std::int32_t scale,
                    const IsamKeyStr& key, std::int32_t recno);
// The entry at about Pos of Scale (10420 Scale below 1 or Pos outside
// 0..Scale, 10280 empty); the sequential position does not move.
void SetKeyPosition(FileblockHandle handle, int key_nr, std::int32_t pos, std::int32_t scale, IsamKeyStr& key,
                    std::int32_t& recno);

// --- Keys in batches --------------------------------------------------------
// A reader walking an index on a shared file takes the read lock once per
// batch of keys rather than once per key: a lock and a look at the own slot
// cost more than the step.

// An entry of an index: a key and the record it leads to.
struct KeyEntry {
  std::int32_t recno = 0;
  IsamKeyStr key;
};

// Up to `most` steps of StepToNextKey under one read lock, their entries in
// `entries` (emptied first) in order, each checked as StepToNextKey checks
// it. Key and RecNo go in and come out as for StepToNextKey (the entry
// returned last). A step that fails ends the batch: the entries stepped
// before it are returned and its failure reported (10250 past the last key,
// the position then reset).
void StepToNextKeys(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key,
                    std::vector<KeyEntry>& entries, int most);
// Record RecNo, which entry (Key, RecNo) of index KeyNr led to in a batch,
// read as ReadDataRecord reads it under the read lock. It must be in use
// and, on a fileblock attached with its key builder, give that key: when it
// does not while the entry still stands in the index, 10010, the file
// marked; an entry gone meanwhile is another station's change, no fault
// (a record deleted since reads as not in use).
void ReadKeyedRecord(FileblockHandle handle, int key_nr, const IsamKeyStr& key, std::int32_t recno,
                     RecordBuffer rec);

}  // namespace didur
