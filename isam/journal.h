#pragma once
// The save-mode journal. A fileblock attached in save mode (without the
// network protocol) writes, before a change overwrites them, the
// before-images of its data header, index headers and index pages into its
// "DIA" file, from offset 1, as records that each begin with a Word tag:
//
//   1..62  page image: tag = the page's entry count n; Word index number;
//          2 bytes not used; n entries of KL + 9 bytes as in the page;
//          LongInt page number; LongInt leftmost child
//   1000   header image: Word part (0 data header, k index k); 28 bytes of
//          the header as stored; LongInt free-chain value: the head of the
//          free chain right after the change took its first record or page
//          from it, -2 when it took none
//   2000   end (the slot area of a network "DIA" file also ends a journal)
//   3000   record freed: LongInt record number; undone by marking the record
//          in use again (four zero bytes), which the header image alone
//          cannot do
//
// The journal reaches the disk before anything it protects is written
// (write-ahead). A change that succeeds writes its pages and headers,
// flushes the files and cuts the journal back to its first byte; a change
// that fails, or a journal found at attach, is undone by writing the images
// back. A record taken from a free chain by the change is linked into the
// chain again by the free-chain value. Record contents are not journaled.
#include <cstdint>
#include <vector>

#include "isam/fileblock.h"

namespace didur {

struct Journal {
  IsamFile* dia = nullptr;
  bool active = false;          // inside a change
  Status failure;               // why an image could not be written
  bool unflushed = false;       // images appended since the last flush
  std::int64_t end = 1;         // where the next image goes
  DataHeader data_before;
  std::vector<IndexHeader> index_before;
  std::vector<bool> header_logged;                      // per part 0..n
  std::vector<std::pair<int, std::int32_t>> pages;      // journaled or new in this change
};

// The hooks of the fileblock layer; each does nothing outside a change.
// A page is about to change (its image is written once per change).
void JournalPage(Fileblock& fb, PageBuffer* b);
// A page that the change allocated: its old content needs no image.
void JournalNewPage(Fileblock& fb, int k, std::int32_t page_no);
// The change took a record or page of part from its free chain; next is the
// chain's head afterwards.
Status JournalTaken(Fileblock& fb, int part, std::int32_t next);
// The change is about to free record recno.
Status JournalFreed(Fileblock& fb, std::int32_t recno);
// Part's header is about to be written.
Status JournalHeader(Fileblock& fb, int part);
// Something the journal protects is about to be written: the journal goes
// to disk first.
Status JournalWriteAhead(Fileblock& fb);

// One change of a save-mode fileblock (no-ops for any other).
void JournalBegin(Fileblock& fb);
// Ends the change: on success its pages and headers are written and the
// files flushed, then the journal is cut back. When the change (or that)
// failed after it began to change anything, the journal is replayed and the
// change reports undo_code (10180 when the replay fails too). Returns
// the change's outcome.
Status JournalEnd(Fileblock& fb, Status change, int undo_code);

// Writes the images of the journal in dia back into the fileblock's files,
// then cuts the journal back to one byte. 10430 read-only, 10180 a journal
// that cannot be read or written back.
Status ReplayJournal(Fileblock& fb, IsamFile& dia);

}  // namespace didur
