#pragma once
// The B-tree of each index: pages of 62 entries (see fileblock.h for their
// layout), every page but the root at least half full.
//
// Entries are ordered by key (bytes compared unsigned over the common
// length, the shorter key first when that part is equal); in an index with
// duplicates equal keys are ordered by record number, without duplicates an
// equal key is the same entry.
//
// A full page passes entries to a sibling with room before it splits 31/1/31;
// a page below 31 entries borrows from a sibling or merges with it. Each
// index keeps a sequential position (the path to its current entry); an
// insert or removal makes it stale, and the next step first searches the key
// and record number the caller passes in, which must be the entry it
// returned last.
//
// Every operation returns the engine code of its failure.
#include <cstdint>
#include <string>
#include <string_view>

#include "isam/fileblock.h"

namespace didur {

// The order of entries: below 0 when a comes first, 0 for the same entry.
int CompareEntries(bool duplicates, const PageEntry& a, const PageEntry& b);
// Entries 1..count strictly ascending in the index's order.
bool PageEntriesInOrder(bool duplicates, const Page& page);
// The invariants of a page about to be written back (isam/invariants.h):
// its count within a page, its entries in order, its children all 0 (a
// leaf) or all pages of the index.
void AssertPageInvariants(const Fileblock& fb, const PageBuffer& b);

// 10125 key longer than the index's key length, 10230 the entry is present.
Status IndexInsert(Fileblock& fb, int k, std::string_view key, std::int32_t recno);
// 10220 the entry is absent. Without duplicates the key alone identifies it.
Status IndexRemove(Fileblock& fb, int k, std::string_view key, std::int32_t recno);

std::int32_t IndexEntryCount(const Fileblock& fb, int k);
// Before the first entry, which is also after the last.
void IndexResetPosition(Fileblock& fb, int k);
// The next/previous entry into *key and *recno; 10250/10260 past the end,
// the position then reset. A stale position is first searched again with
// the *key and *recno passed in. IndexNext ends a walk from the first entry
// with 10010 (the file marked) when it stepped another number of entries
// than the header counts, unless the fileblock never takes in others'
// changes.
Status IndexNext(Fileblock& fb, int k, std::string* key, std::int32_t* recno);
Status IndexPrev(Fileblock& fb, int k, std::string* key, std::int32_t* recno);

// The entry of the key (with duplicates, the one with the lowest record
// number); 10200 when there is none.
Status IndexFindExact(Fileblock& fb, int k, std::string_view key, std::int32_t* recno);
// The first entry at or after *key; 10210 when there is none.
Status IndexFindAtOrAfter(Fileblock& fb, int k, std::string* key, std::int32_t* recno);
// The entry (*key, *recno); when absent, direction 1 or more gives the next
// entry (10250), below 0 the entry before (10260), 0 fails with 10270.
Status IndexFindWithRecNo(Fileblock& fb, int k, std::string* key, std::int32_t* recno, int direction);

// Approximate ordinal position 0..scale of the entry (key, recno); 10425
// scale below 1, 10285 empty index.
Status IndexGetKeyPosition(Fileblock& fb, int k, std::string_view key, std::int32_t recno, std::int32_t scale,
                         std::int32_t* pos);
// The entry at about position pos of scale; the position is not changed.
// 10420 scale below 1 or pos outside 0..scale, 10280 empty index.
Status IndexSetKeyPosition(Fileblock& fb, int k, std::int32_t pos, std::int32_t scale, std::string* key,
                         std::int32_t* recno);

}  // namespace didur
