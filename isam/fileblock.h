#pragma once
// A fileblock in memory: its files, its headers and the state of its
// indexes, with the operations on its data records and index pages. The
// public operations check their entry conditions and locks and then call
// these; these only check what the files themselves hold.
//
// Data file "DAT": record r at r * RL, RL the record length (at least 21).
// Record 0 is the header:
//   0  LongInt  first free record, -1 when the free chain is empty
//   4  LongInt  number of free records
//   8  LongInt  record count: highest record number ever allocated
//  12  LongInt  record length RL
//  16  LongInt  number of keys, 0 to 100 (only the low byte is read)
//  20  Byte     update flag: 1 while changes were not closed cleanly
//  21..RL-1     zero
// A record in use begins with four zero bytes; a free record holds there the
// next free record (-1 at the end of the chain). Freed records go to the
// head of the chain, added records take the head.
//
// Index file "IX": index k has key length KL(k) (1 to 60) and pages of
// PB(k) = 6 + 62 * (KL(k) + 9) bytes. The file is made of rows of
// RS = PB(1) + ... + PB(n) bytes; index k owns the section at
// SO(k) = PB(1) + ... + PB(k-1) of every row. Row 0 holds the index headers,
// page p of index k is the section of index k in row p. The file grows by one
// zeroed row when an index needs a page beyond the last row.
// Index header (28 bytes at SO(k) in row 0):
//   0  LongInt  first free page, -1 when none
//   4  LongInt  number of free pages
//   8  LongInt  number of pages allocated (the highest page number)
//  12  LongInt  page size in bytes PB(k)
//  16  LongInt  root page, 0 when the index is empty
//  20  Byte     allow duplicates
//  21  Byte     not used
//  22  LongInt  number of entries
//  26  Word     entries per page (62; a stored 0 reads as 62)
// Index page:
//   0  Word     n, entries in the page
//   2  LongInt  leftmost child, 0 in a leaf
//   6 + (i-1) * (KL+9), entry i = 1..n:
//      +0 LongInt record number, +4 LongInt right child, +8 key (length byte
//      and KL bytes)
// A page is written up to its last entry only. A free page holds the next
// free page of its index in its first four bytes (-1 at the end).
//
// "DIA" file (network slots and save-mode journal):
//   0  Byte     no meaning
//   1  Word     2000 when the slot area is valid
//   3 + s * SS  slot s, SS = (number of keys + 1) / 8 + 1 bytes
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isam/file_layer.h"
#include "isam/page_cache.h"

namespace didur {

inline constexpr int kMaxKeys = 100;
inline constexpr int kMinRecordLength = 21;
inline constexpr int kDataHeaderBytes = 21;
inline constexpr int kIndexHeaderBytes = 28;
inline constexpr int kUpdateFlagOffset = 20;

// Per index: key length 1..60 and whether equal keys are allowed.
struct IsamIndDescr {
  struct Key {
    std::uint8_t length = 0;
    bool allow_duplicates = false;
  };
  Key keys[kMaxKeys];
};

// Bytes of one index page on disk.
inline constexpr std::int64_t IndexPageBytes(int key_length) { return 6 + kPageEntries * (key_length + 9); }

struct DataHeader {
  std::int32_t first_free = -1;
  std::int32_t free_count = 0;
  std::int32_t record_count = 0;
  std::int32_t record_length = 0;
  std::int32_t num_keys = 0;
  std::uint8_t update_flag = 0;
};

struct IndexHeader {
  std::int32_t first_free = -1;
  std::int32_t free_count = 0;
  std::int32_t pages = 0;
  std::int32_t page_bytes = 0;
  std::int32_t root = 0;
  std::uint8_t allow_duplicates = 0;
  std::int32_t entries = 0;
  std::uint16_t page_entries = kPageEntries;
};

// A sequential position: the path from the root to the current entry, each
// level a page and an entry index. Depth 0 is before the first entry, which
// is also after the last.
struct KeyPath {
  int depth = 0;
  std::int32_t page[kMaxTreeHeight] = {};
  int index[kMaxTreeHeight] = {};
};

struct IndexState {
  IndexHeader header;
  int key_length = 0;
  std::int64_t section_offset = 0;
  bool modified = false;            // header to be written
  bool changed_since_lock = false;  // header written since the lock was taken
  bool position_valid = true;       // false after an insert or removal
  KeyPath position;
  // Entries stepped since a walk began at the first entry; -1 when the
  // position came about otherwise. A walk that reaches the end with another
  // count than the header's shows a tree that lost or gained entries.
  std::int64_t walk_steps = -1;
  int leaf_depth = 0;               // depth of every leaf, once one was reached; 0 unknown
  // Which pages the tree reaches, marked by one walk when a page is first
  // taken from the free chain and kept up by every page taken or freed, so
  // that a chain leading into the tree is found before a live page is
  // overwritten.
  std::vector<bool> live;
  bool live_known = false;
};

struct Journal;  // isam/journal.h

// Builds key key_nr of a record as the file's owner builds it (any other
// key number leaves key as it was): how the count and a read through a key
// tell a key that leads to a record not its own.
using KeyOfRecord = void (*)(const void* rec, int key_nr, std::string& key);

// The last key found or stepped to, until the caller reads its record: the
// key that record must give.
struct KeyLed {
  bool pending = false;
  int key_nr = 0;
  std::int32_t recno = 0;
  // Room of its own: a find or step that keeps its key allocates nothing.
  std::uint8_t key_len = 0;
  char key[kMaxKeyLength] = {};
  std::string built;  // the record's key, its room kept from read to read
  std::string_view Key() const { return {key, key_len}; }
  // The next read of record `at` is to give `led_by`. A key an index gives
  // is never longer than the room.
  void Expect(int index, std::int32_t at, std::string_view led_by) {
    pending = true;
    key_nr = index;
    recno = at;
    key_len = static_cast<std::uint8_t>(std::min(led_by.size(), sizeof key));
    std::memcpy(key, led_by.data(), key_len);
  }
};

struct Fileblock {
  std::string data_name, index_name, dia_name;
  IsamFile data, index;
  bool read_only = false;
  DataHeader header;
  bool header_modified = false;       // data header to be written
  bool header_changed_since_lock = false;
  bool in_update = false;             // update flag 1 written since the last clean write
  // A change failed half-way: the update flag stays set on disk, so that the
  // next open asks for a re-index instead of trusting the indexes.
  bool damaged = false;
  // Attached read-only for all: other stations' changes are never taken in,
  // so the headers may be older than the pages read.
  bool unrefreshed = false;
  std::vector<IndexState> indexes;    // indexes[0] is index 1
  std::int64_t row_size = 0;
  std::int32_t index_rows = 0;        // rows after row 0 in the index file
  PageCache* cache = nullptr;
  Journal* journal = nullptr;         // attached in save mode: changes are journaled
  // Save mode between the table's lock and unlock: a change of several calls
  // (a record and its keys) is under way, which the journal, undoing one
  // call, cannot take back whole; the update flag marks the file meanwhile.
  bool grouped = false;
  KeyOfRecord key_of = nullptr;  // none: keys are not compared with records
  KeyLed led;
  // The data file's length as this station last knew it, -1 unknown: a
  // length no other station can have changed since spares asking the system.
  std::int64_t data_size = -1;
  // The caller reads its records past the cache (unlocked on a shared
  // file): a key's record is checked without bringing it into the cache.
  bool reads_past_cache = false;
  // Records per cached block (0: a record is larger than a buffer).
  std::int32_t records_per_block = 0;
  // Where the record looked up last stands: a key's record is looked up by
  // its check and again by the read. The buffer is the cache's, which
  // outlives every fileblock; its page tells whether it still holds it.
  struct RecordSpot {
    std::int32_t recno = 0;
    std::int32_t block = 0;
    std::size_t slot = 0;
    PageBuffer* buffer = nullptr;
  } last_record;

  int num_keys() const { return static_cast<int>(indexes.size()); }
  IndexState& ix(int k) { return indexes[static_cast<std::size_t>(k - 1)]; }
};

// Creates the files of a new, empty fileblock, deleting any of that name
// first. Errors: 10020 record length below 21, 10050 more than 100 keys,
// 10055 a key length 0 or above 60, file errors.
Status CreateFileblockFiles(const std::string& name, std::int32_t record_length, int num_keys,
                          const IsamIndDescr& iid);

// The stored forms of headers and pages, for the journal.
void EncodeDataHeader(const DataHeader& h, std::uint8_t* p);   // 21 bytes
void EncodeIndexHeader(const IndexHeader& h, std::uint8_t* p);  // 28 bytes
// A page in its on-disk form; returns the used length 6 + n * (KL + 9).
std::size_t EncodePage(const IndexState& ix, const Page& page, std::uint8_t* out);
std::int64_t PageOffset(const Fileblock& fb, const IndexState& ix, std::int32_t page_no);

// Creates (or overwrites) an index file of empty indexes; the key lengths
// must already be checked.
Status CreateIndexFile(const std::string& index_name, int num_keys, const IsamIndDescr& iid);

struct FileblockOpenOptions {
  bool read_only = false;
  FileShare share = FileShare::Exclusive;
  // The re-index opens the data file it marked as being changed itself.
  bool accept_update_flag = false;
};

// Opens a fileblock's data and index files and reads and checks their
// headers; the pages are read through cache. On failure the files are closed
// again. Errors: file errors, 10060 more than 100 keys, 10010 the
// index file cannot be opened, its update flag is set or a header holds
// impossible values, 10120/10121/10122 an index header's page size.
Status OpenFileblockFiles(const std::string& name, const FileblockOpenOptions& options, PageCache& cache,
                          std::unique_ptr<Fileblock>* opened);

// The file holds what no sound fileblock holds: it is marked on disk
// (update flag 1, unless attached read-only) so that every station's next
// open asks for the re-index and no station changes it meanwhile. 10010.
Status Damaged(Fileblock& fb);
// The mark alone, for a damage the call reports with a code of its own.
void MarkDamaged(Fileblock& fb);

// Every index's root is a page of the index that holds entries, exactly
// while its header counts entries, and none of its free chain (followed as
// far as its count allows); 10010 otherwise. Run once a journal left by a
// change stopped half-way has been replayed.
Status CheckIndexRoots(Fileblock& fb);

// Walks every index from its root, each page once, counts its entries
// against its header and reads the record of every key, which must lie
// within the record count, be in use and, with key_of, give that key. The
// files are read in large spans (isam/index_count.cpp). 10010 when a tree
// is damaged, a count disagrees or a key leads to a record not its own;
// nothing is marked: the caller decides whether the verdict stands.
// overtaken, when given, is asked between spans: true stops the count at
// once, *stopped set, with no verdict.
Status CountIndexEntries(Fileblock& fb, KeyOfRecord key_of = nullptr,
                         const std::function<bool()>& overtaken = nullptr, bool* stopped = nullptr);
// Key key_nr led to record recno: it must lie within the record count and
// be in use (10010, the file marked, otherwise); the key is kept for the
// read of that record (KeyLed). Only the record's mark is read, from the
// cache when it holds the record, else past it when the caller reads past
// it. A fileblock that never takes in other stations' changes is not
// checked: its header may be older than the pages it reads.
Status CheckKeyedRecord(Fileblock& fb, int key_nr, std::int32_t recno, std::string_view key);
// The record just read, through the key that led to it: it must give that
// key. A difference is told by *differs; whether it is damage the caller
// decides (another station may have changed the record since).
void CompareLedKey(Fileblock& fb, std::int32_t recno, const void* rec, bool* differs);

// Writes every dirty page and modified index header.
Status WriteBackChanges(Fileblock& fb);
// Writes every dirty page and modified index header, then the data header
// with the update flag 0 (1 when damaged); the fileblock leaves its update
// state unless damaged.
Status FlushFileblock(Fileblock& fb);
// Another station changed them: the data header, or index k's header, is
// read again from disk; index k's cached pages are dropped unwritten and its
// position goes stale.
Status ReloadDataHeader(Fileblock& fb);
Status ReloadIndexHeader(Fileblock& fb, int k);
// Flushes (unless read-only or discard is set), drops the fileblock's pages
// and closes its files. Everything is released even when a step fails; the
// first failure is reported.
Status CloseFileblockFiles(Fileblock& fb, bool discard = false);

// Before the first change after opening or after a flush: write 1 into the
// update flag on disk and sync it, before any byte it protects is written.
// A lone call in save mode is protected by the journal instead.
Status BeginChange(Fileblock& fb);
// The index and data files to disk: what the update flag protects, before
// the flag is cleared.
Status SyncChanges(Fileblock& fb);
// Save mode: the table's change of several calls ended; every call has
// synced its part, so the update flag is cleared (and stays set when a call
// failed half-way).
Status EndGroup(Fileblock& fb);

Status WriteDataHeader(Fileblock& fb, std::uint8_t update_flag);
Status WriteIndexHeader(Fileblock& fb, int k);

// Data records. Reads and writes are not checked against the record count.
// Records are held in the page cache, in blocks of about a page's size,
// each read on its own; writes go to the file at once and to a cached copy.
Status ReadRecord(Fileblock& fb, std::int32_t recno, void* rec);
// From the file itself, the cache left as it is.
Status ReadRecordUncached(Fileblock& fb, std::int32_t recno, void* rec);
Status WriteRecord(Fileblock& fb, std::int32_t recno, const void* rec);  // 10130 for record 0
// 10170 damaged free chain (the file marked); 10010 when the slot after the
// record count holds a record a key of index 1 points at.
Status AddRecord(Fileblock& fb, const void* rec, std::int32_t* recno);
// 10135 outside 1..count. A continuation section of a variable-length
// record is in use with the mark 1 in its first byte.
Status FreeRecord(Fileblock& fb, std::int32_t recno, bool continuation = false);
std::int32_t RecordsInUse(const Fileblock& fb);
// The mark of a record in use: its first four bytes zero.
inline bool RecordInUse(const void* rec) {
  const auto* p = static_cast<const std::uint8_t*>(rec);
  return (p[0] | p[1] | p[2] | p[3]) == 0;
}
// Record recno lies in 1..record count and is in use; 10135 otherwise.
Status CheckRecordInUse(Fileblock& fb, std::int32_t recno);
std::int32_t FileRecordCount(const Fileblock& fb);

// Expands a page read from disk; false when it cannot be part of index ix
// (its count, key lengths, children or order).
bool DecodePage(const IndexState& ix, const std::uint8_t* in, std::int32_t page_no, Page* page);

// Index pages through the cache. A page read from disk is checked: its
// entry count, key lengths and children (all 0 in a leaf, all within the
// index's pages otherwise); a bad page gives 10010.
Status FetchPage(Fileblock& fb, int k, std::int32_t page_no, PageBuffer** page);
// A new page for index k from its free chain or beyond its last page
// (10170 when the free chain is damaged, the file marked); empty, dirty.
Status NewPage(Fileblock& fb, int k, PageBuffer** page);
// Puts a page on index k's free chain and releases its buffer.
Status FreePage(Fileblock& fb, int k, PageBuffer* b);
// A page is about to change: it will be written back.
void PageChanging(PageBuffer* b);
// Index k's header is about to change.
void IndexHeaderChanging(Fileblock& fb, int k);
// Drops the cached pages of index k (every index and the records when k is
// 0) unwritten.
void DropPages(Fileblock& fb, int k = 0);
// Drops the cached records: another station may have written any of them.
void DropRecords(Fileblock& fb);

}  // namespace didur
