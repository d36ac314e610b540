#include "isam/fileblock.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "isam/btree.h"
#include "isam/engine_status.h"
#include "isam/file_names.h"
#include "isam/invariants.h"
#include "isam/journal.h"
#include "isam/le_bytes.h"

namespace didur {

namespace {

constexpr int kPageHeaderBytes = 6;

}  // namespace

void EncodeDataHeader(const DataHeader& h, std::uint8_t* p) {
  Put32(p + 0, h.first_free);
  Put32(p + 4, h.free_count);
  Put32(p + 8, h.record_count);
  Put32(p + 12, h.record_length);
  Put32(p + 16, h.num_keys);
  p[20] = h.update_flag;
}

void EncodeIndexHeader(const IndexHeader& h, std::uint8_t* p) {
  Put32(p + 0, h.first_free);
  Put32(p + 4, h.free_count);
  Put32(p + 8, h.pages);
  Put32(p + 12, h.page_bytes);
  Put32(p + 16, h.root);
  p[20] = h.allow_duplicates;
  p[21] = 0;
  Put32(p + 22, h.entries);
  Put16(p + 26, h.page_entries);
}

namespace {

// Reads the data header; false (10010 or 10060) when it cannot be used.
Status DecodeDataHeader(const std::uint8_t* p, DataHeader* h) {
  h->first_free = Get32(p + 0);
  h->free_count = Get32(p + 4);
  h->record_count = Get32(p + 8);
  h->record_length = Get32(p + 12);
  h->num_keys = p[16];
  h->update_flag = p[20];
  if (h->num_keys > kMaxKeys) {
    return Fail(10060);
  }
  if (h->record_length < kMinRecordLength || h->record_count < 0) {
    return Fail(10010);
  }
  return kOk;
}

// Reads and checks an index header; its key length goes to *key_length.
Status DecodeIndexHeader(const std::uint8_t* p, IndexHeader* h, int* key_length) {
  h->first_free = Get32(p + 0);
  h->free_count = Get32(p + 4);
  h->pages = Get32(p + 8);
  h->page_bytes = Get32(p + 12);
  h->root = Get32(p + 16);
  h->allow_duplicates = p[20] ? 1 : 0;
  h->entries = Get32(p + 22);
  h->page_entries = Get16(p + 26);
  if (h->page_entries == 0) h->page_entries = kPageEntries;
  if (h->page_entries > kPageEntries) {
    return Fail(10122);
  }
  // Pages are split and merged at 62 entries: any other size cannot be kept.
  if (h->page_entries != kPageEntries || h->page_bytes < kPageHeaderBytes ||
      (h->page_bytes - kPageHeaderBytes) % kPageEntries != 0) {
    return Fail(10120);
  }
  const int kl = (h->page_bytes - kPageHeaderBytes) / kPageEntries - 9;
  if (kl < 1 || kl > kMaxKeyLength) {
    return Fail(10121);
  }
  // Never more entries than the pages can hold (a count past that would
  // overflow with the next insert), nor more free pages than pages.
  if (h->pages < 0 || h->root < 0 || h->root > h->pages || h->entries < 0 ||
      h->entries > std::int64_t{h->pages} * kPageEntries || h->free_count > h->pages) {
    return Fail(10010);
  }
  *key_length = kl;
  return kOk;
}

}  // namespace

std::int64_t PageOffset(const Fileblock& fb, const IndexState& ix, std::int32_t page_no) {
  return static_cast<std::int64_t>(page_no) * fb.row_size + ix.section_offset;
}

std::int64_t EntryBytes(const IndexState& ix) { return ix.key_length + 9; }

// Compresses a page into its on-disk form; returns the used length.
std::size_t EncodePage(const IndexState& ix, const Page& page, std::uint8_t* out) {
  Put16(out, static_cast<std::uint16_t>(page.count));
  Put32(out + 2, page.entries[0].child);
  std::uint8_t* p = out + kPageHeaderBytes;
  for (int i = 1; i <= page.count; ++i) {
    const PageEntry& e = page.entries[i];
    Put32(p, e.recno);
    Put32(p + 4, e.child);
    p[8] = e.key_len;
    std::memcpy(p + 9, e.key, e.key_len);
    std::memset(p + 9 + e.key_len, 0, static_cast<std::size_t>(ix.key_length - e.key_len));
    p += EntryBytes(ix);
  }
  return static_cast<std::size_t>(p - out);
}

bool DecodePage(const IndexState& ix, const std::uint8_t* in, std::int32_t page_no, Page* page) {
  const int count = Get16(in);
  const std::int32_t pages = ix.header.pages;
  if (count > kPageEntries) return false;
  page->count = count;
  page->entries[0].child = Get32(in + 2);
  const bool leaf = page->entries[0].child == 0;
  const std::uint8_t* p = in + kPageHeaderBytes;
  for (int i = 0; i <= count; ++i) {
    PageEntry& e = page->entries[i];
    if (i > 0) {
      e.recno = Get32(p);
      e.child = Get32(p + 4);
      e.key_len = p[8];
      if (e.key_len > ix.key_length) return false;
      std::memcpy(e.key, p + 9, e.key_len);
      p += EntryBytes(ix);
    }
    if (leaf ? e.child != 0 : (e.child < 1 || e.child > pages || e.child == page_no)) return false;
  }
  return PageEntriesInOrder(ix.header.allow_duplicates != 0, *page);
}

namespace {

Status WritePageBack(Fileblock& fb, PageBuffer* b) {
  AssertPageInvariants(fb, *b);
  DIDUR_TRY(JournalWriteAhead(fb));
  IndexState& ix = fb.ix(b->index);
  std::uint8_t raw[kPageHeaderBytes + kPageEntries * (kMaxKeyLength + 9)];
  const std::size_t n = EncodePage(ix, b->page, raw);
  DIDUR_TRY(FileWriteAt(fb.index, PageOffset(fb, ix, b->page_no), raw, n));
  fb.cache->MarkClean(b);
  return kOk;
}

// A buffer to load a page (or a block of records) into: the least recently
// used one (see PageCache::ForRecords), written back first when dirty.
Status TakeBuffer(PageCache& cache, PageBuffer** taken, bool for_records = false) {
  PageBuffer* b = for_records ? cache.ForRecords() : cache.LeastRecent();
  if (b->owner && b->dirty) {
    // The owner is one of the open fileblocks; its files are still open.
    DIDUR_TRY(WritePageBack(*const_cast<Fileblock*>(b->owner), b));
  }
  cache.Forget(b);
  *taken = b;
  return kOk;
}

// A free chain's head and count agree: a head within 1..last exactly while
// records or pages are free. (The count may exceed the records: a record
// written after it was freed is in use again while still on the chain.)
bool FreeChainHeadAgrees(std::int32_t first_free, std::int32_t free_count, std::int32_t last) {
  return free_count >= 0 && (first_free == -1) == (free_count == 0) &&
         (first_free == -1 || (first_free >= 1 && first_free <= last));
}

// Index k's root is a page of the index that holds entries, exactly while
// the header counts entries, and no page of its free chain (followed only
// as far as its count allows, each link within the pages): a root pointer
// bent elsewhere would serve part of the tree, or a page handed out again.
Status CheckRoot(Fileblock& fb, int k) {
  const IndexState& ix = fb.ix(k);
  const IndexHeader& h = ix.header;
  if ((h.root == 0) != (h.entries == 0)) return Fail(10010);
  if (h.root == 0) return kOk;
  std::uint8_t raw[kPageHeaderBytes + kPageEntries * (kMaxKeyLength + 9)];
  DIDUR_TRY(FileReadAt(fb.index, PageOffset(fb, ix, h.root), raw, static_cast<std::size_t>(h.page_bytes)));
  Page root;
  if (!DecodePage(ix, raw, h.root, &root) || root.count < 1) return Fail(10010);
  std::int32_t free_page = h.first_free;
  for (std::int32_t n = 0; n < h.free_count && free_page != -1; ++n) {
    if (free_page < 1 || free_page > h.pages || free_page == h.root) return Fail(10010);
    std::uint8_t link[4];
    DIDUR_TRY(FileReadAt(fb.index, PageOffset(fb, ix, free_page), link, 4));
    free_page = Get32(link);
  }
  return kOk;
}

Status ReadIndexHeaders(Fileblock& fb) {
  std::int64_t offset = 0;
  std::vector<std::uint8_t> raw(kIndexHeaderBytes);
  for (int k = 1; k <= fb.num_keys(); ++k) {
    IndexState& ix = fb.ix(k);
    if (const Status read = FileReadAt(fb.index, offset, raw.data(), raw.size()); !read) {
      // An index file cut short is a defect that re-indexing cures.
      return read.code() == 10070 ? Fail(10010) : read;
    }
    DIDUR_TRY(DecodeIndexHeader(raw.data(), &ix.header, &ix.key_length));
    if (!FreeChainHeadAgrees(ix.header.first_free, ix.header.free_count, ix.header.pages)) return Fail(10010);
    ix.section_offset = offset;
    offset += ix.header.page_bytes;
  }
  fb.row_size = offset;
  fb.index_rows = 0;
  for (const IndexState& ix : fb.indexes) fb.index_rows = std::max(fb.index_rows, ix.header.pages);
  // Pages beyond the end of the file: a count that is not the file's.
  std::int64_t size = 0;
  DIDUR_TRY(FileSize(fb.index, &size));
  if ((std::int64_t{fb.index_rows} + 1) * fb.row_size > size) return Fail(10010);
  return kOk;
}

}  // namespace

Status CreateFileblockFiles(const std::string& name, std::int32_t record_length, int num_keys,
                          const IsamIndDescr& iid) {
  if (record_length < kMinRecordLength) {
    return Fail(10020);
  }
  if (num_keys < 0 || num_keys > kMaxKeys) {
    return Fail(10050);
  }
  for (int k = 0; k < num_keys; ++k) {
    if (iid.keys[k].length == 0 || iid.keys[k].length > kMaxKeyLength) return Fail(10055);
  }
  FileblockFiles names;
  DIDUR_TRY(FileblockFileNames(name, &names));
  // Leftovers of an earlier fileblock of that name go first; a missing file
  // is no failure.
  for (const std::string* n : {&names.data, &names.index, &names.dia}) {
    if (FileExists(*n)) (void)FileDelete(*n);
  }

  DataHeader dh;
  dh.record_length = record_length;
  dh.num_keys = num_keys;
  std::vector<std::uint8_t> header(static_cast<std::size_t>(record_length), 0);
  EncodeDataHeader(dh, header.data());
  IsamFile data;
  DIDUR_TRY(FileCreate(data, names.data));
  Status written = FileWriteAt(data, 0, header.data(), header.size());
  if (written) written = FileFlush(data);
  DIDUR_TRY(FirstFailure(written, FileClose(data)));
  if (num_keys > 0) DIDUR_TRY(CreateIndexFile(names.index, num_keys, iid));
  SyncFolderOf(names.data);
  return kOk;
}

Status CreateIndexFile(const std::string& index_name, int num_keys, const IsamIndDescr& iid) {
  std::vector<std::uint8_t> row;
  for (int k = 0; k < num_keys; ++k) {
    IndexHeader ih;
    ih.page_bytes = static_cast<std::int32_t>(IndexPageBytes(iid.keys[k].length));
    ih.allow_duplicates = iid.keys[k].allow_duplicates ? 1 : 0;
    const std::size_t at = row.size();
    row.resize(at + static_cast<std::size_t>(ih.page_bytes), 0);
    EncodeIndexHeader(ih, row.data() + at);
  }
  IsamFile index;
  DIDUR_TRY(FileCreate(index, index_name));
  Status written = FileWriteAt(index, 0, row.data(), row.size());
  if (written) written = FileFlush(index);
  return FirstFailure(written, FileClose(index));
}

Status OpenFileblockFiles(const std::string& name, const FileblockOpenOptions& options, PageCache& cache,
                          std::unique_ptr<Fileblock>* opened) {
  FileblockFiles names;
  DIDUR_TRY(FileblockFileNames(name, &names));
  auto fb = std::make_unique<Fileblock>();
  fb->data_name = names.data;
  fb->index_name = names.index;
  fb->dia_name = names.dia;
  fb->read_only = options.read_only;
  fb->cache = &cache;
  const FileAccess access = options.read_only ? FileAccess::ReadOnly : FileAccess::ReadWrite;
  DIDUR_TRY(FileOpen(fb->data, names.data, access, options.share));

  auto fail = [&fb](Status status) {
    if (fb->index.is_open()) (void)FileClose(fb->index);
    (void)FileClose(fb->data);
    return status;
  };
  std::uint8_t raw[kDataHeaderBytes];
  if (Status s = FileReadAt(fb->data, 0, raw, sizeof raw); !s) return fail(s);
  if (Status s = DecodeDataHeader(raw, &fb->header); !s) return fail(s);
  // Records beyond the end of the file: a count that is not the file's.
  std::int64_t size = 0;
  if (Status s = FileSize(fb->data, &size); !s) return fail(s);
  if ((std::int64_t{fb->header.record_count} + 1) * fb->header.record_length > size) return fail(Fail(10010));
  fb->data_size = size;
  fb->records_per_block = static_cast<std::int32_t>(sizeof(Page) / static_cast<std::size_t>(fb->header.record_length));
  if (!FreeChainHeadAgrees(fb->header.first_free, fb->header.free_count, fb->header.record_count)) {
    return fail(Fail(10010));
  }
  fb->indexes.resize(static_cast<std::size_t>(fb->header.num_keys));
  if (fb->num_keys() > 0) {
    if (Status s = FileOpen(fb->index, names.index, access, options.share); !s) {
      return fail(s.code() == 9901 || s.code() == 10110 ? s : Fail(10010));
    }
    if (Status s = ReadIndexHeaders(*fb); !s) return fail(s);
  }
  if (fb->header.update_flag != 0 && !options.accept_update_flag) return fail(Fail(10010));
  *opened = std::move(fb);
  return kOk;
}

Status WriteDataHeader(Fileblock& fb, std::uint8_t update_flag) {
  DIDUR_TRY(JournalHeader(fb, 0));
  fb.header.update_flag = update_flag;
  std::uint8_t raw[kDataHeaderBytes];
  EncodeDataHeader(fb.header, raw);
  DIDUR_TRY(FileWriteAt(fb.data, 0, raw, sizeof raw));
  fb.header_modified = false;
  fb.header_changed_since_lock = true;
  return kOk;
}

Status WriteIndexHeader(Fileblock& fb, int k) {
  DIDUR_TRY(JournalHeader(fb, k));
  IndexState& ix = fb.ix(k);
  std::uint8_t raw[kIndexHeaderBytes];
  EncodeIndexHeader(ix.header, raw);
  DIDUR_TRY(FileWriteAt(fb.index, ix.section_offset, raw, sizeof raw));
  ix.modified = false;
  ix.changed_since_lock = true;
  return kOk;
}

Status ReloadDataHeader(Fileblock& fb) {
  std::uint8_t raw[kDataHeaderBytes];
  DIDUR_TRY(FileReadAt(fb.data, 0, raw, sizeof raw));
  DataHeader h;
  DIDUR_TRY(DecodeDataHeader(raw, &h));
  if (h.record_length != fb.header.record_length || h.num_keys != fb.header.num_keys) return Fail(10010);
  // Another station's header holds no records beyond the end of the file.
  std::int64_t size = 0;
  DIDUR_TRY(FileSize(fb.data, &size));
  if ((std::int64_t{h.record_count} + 1) * h.record_length > size) return Fail(10010);
  if (!FreeChainHeadAgrees(h.first_free, h.free_count, h.record_count)) return Fail(10010);
  fb.data_size = size;
  fb.header = h;
  fb.header_modified = false;
  return kOk;
}

Status ReloadIndexHeader(Fileblock& fb, int k) {
  IndexState& ix = fb.ix(k);
  DropPages(fb, k);
  ix.position_valid = false;
  std::uint8_t raw[kIndexHeaderBytes];
  DIDUR_TRY(FileReadAt(fb.index, ix.section_offset, raw, sizeof raw));
  IndexHeader h;
  int key_length = 0;
  DIDUR_TRY(DecodeIndexHeader(raw, &h, &key_length));
  if (key_length != ix.key_length) return Fail(10010);
  // Nor pages beyond the end of the index file.
  std::int64_t size = 0;
  DIDUR_TRY(FileSize(fb.index, &size));
  if ((std::int64_t{h.pages} + 1) * fb.row_size > size) return Fail(10010);
  if (!FreeChainHeadAgrees(h.first_free, h.free_count, h.pages)) return Fail(10010);
  ix.header = h;
  ix.modified = false;
  ix.leaf_depth = 0;
  ix.live_known = false;
  ix.walk_steps = -1;
  // Rows are shared by every index: the file has grown by the rows that
  // another station's pages took, and none of them may be zeroed again.
  fb.index_rows = std::max(fb.index_rows, h.pages);
  return kOk;
}

Status BeginChange(Fileblock& fb) {
  if (fb.in_update || (fb.journal && !fb.grouped)) return kOk;
  const std::uint8_t one = 1;
  DIDUR_TRY(FileWriteAt(fb.data, kUpdateFlagOffset, &one, 1));
  DIDUR_TRY(FileFlush(fb.data));
  fb.header.update_flag = 1;
  fb.in_update = true;
  return kOk;
}

Status SyncChanges(Fileblock& fb) {
  if (fb.index.is_open()) DIDUR_TRY(FileFlush(fb.index));
  return FileFlush(fb.data);
}

Status EndGroup(Fileblock& fb) {
  fb.grouped = false;
  if (!fb.in_update || fb.damaged) return kOk;
  const std::uint8_t zero = 0;
  DIDUR_TRY(FileWriteAt(fb.data, kUpdateFlagOffset, &zero, 1));
  fb.header.update_flag = 0;
  fb.in_update = false;
  return FileFlush(fb.data);
}

Status WriteBackChanges(Fileblock& fb) {
  Status status;
  fb.cache->ForEachDirty([&](PageBuffer* b) {
    if (status && b->owner == &fb) status = WritePageBack(fb, b);
  });
  for (int k = 1; status && k <= fb.num_keys(); ++k) {
    if (fb.ix(k).modified) status = WriteIndexHeader(fb, k);
  }
  return status;
}

Status FlushFileblock(Fileblock& fb) {
  DIDUR_TRY(WriteBackChanges(fb));
  if (fb.header_modified || fb.in_update) {
    DIDUR_TRY(SyncChanges(fb));
    DIDUR_TRY(WriteDataHeader(fb, fb.damaged ? 1 : 0));
    DIDUR_TRY(FileFlush(fb.data));
  }
  if (!fb.damaged) fb.in_update = false;
  return kOk;
}

Status CloseFileblockFiles(Fileblock& fb, bool discard) {
  Status status;
  if (!discard && !fb.read_only) status = FlushFileblock(fb);
  DropPages(fb);
  if (fb.index.is_open()) status = FirstFailure(status, FileClose(fb.index));
  if (fb.data.is_open()) status = FirstFailure(status, FileClose(fb.data));
  return status;
}

namespace {

// The cached block of record recno (nullptr when none) and the record's
// place in it; *held tells whether the block holds the record.
PageBuffer* RecordBlock(Fileblock& fb, std::int32_t recno, std::size_t* slot, bool* held) {
  Fileblock::RecordSpot& spot = fb.last_record;
  PageBuffer* b = spot.buffer;
  if (recno == spot.recno && b && b->owner == &fb && b->index == 0 && b->page_no == spot.block) {
    fb.cache->MakeMostRecent(b);
  } else {
    const std::int32_t per_block = fb.records_per_block;
    if (recno < 1 || per_block == 0) return nullptr;
    spot.recno = recno;
    spot.block = (recno - 1) / per_block;
    spot.slot = static_cast<std::size_t>((recno - 1) % per_block);
    b = spot.buffer = fb.cache->Find(&fb, 0, spot.block);
  }
  *slot = spot.slot;
  *held = b && b->held[*slot];
  return b;
}

std::uint8_t* RecordBytes(const Fileblock& fb, PageBuffer* b, std::size_t slot) {
  return b->bytes() + slot * static_cast<std::size_t>(fb.header.record_length);
}

Status WriteRecordBytes(Fileblock& fb, std::int32_t recno, std::size_t from, const void* bytes, std::size_t n) {
  const std::int64_t at = std::int64_t{recno} * fb.header.record_length + static_cast<std::int64_t>(from);
  if (const Status written = FileWriteAt(fb.data, at, bytes, n); !written) {
    // A write cut short may have grown the file by any part of it.
    fb.data_size = -1;
    return written;
  }
  if (fb.data_size >= 0) fb.data_size = std::max(fb.data_size, at + static_cast<std::int64_t>(n));
  // The cached copy follows.
  std::size_t slot = 0;
  bool held = false;
  if (PageBuffer* b = RecordBlock(fb, recno, &slot, &held); held) std::memcpy(RecordBytes(fb, b, slot) + from, bytes, n);
  return kOk;
}

}  // namespace

Status ReadRecordUncached(Fileblock& fb, std::int32_t recno, void* rec) {
  return FileReadAt(fb.data, static_cast<std::int64_t>(recno) * fb.header.record_length, rec,
                    static_cast<std::size_t>(fb.header.record_length));
}

namespace {

// Record recno brought into its block of the cache (b, or a block taken
// for it when b is nullptr), read straight into the block: its bytes there.
Status CachedRecord(Fileblock& fb, std::int32_t recno, PageBuffer* b, std::size_t slot, const std::uint8_t** bytes) {
  if (!b) {
    DIDUR_TRY(TakeBuffer(*fb.cache, &b, true));
    const std::int32_t block = (recno - 1) / fb.records_per_block;
    fb.cache->Assign(b, &fb, 0, block);
    fb.cache->MakeMostRecent(b);
    fb.last_record = {recno, block, slot, b};
  }
  std::uint8_t* at = RecordBytes(fb, b, slot);
  DIDUR_TRY(ReadRecordUncached(fb, recno, at));
  b->held[slot] = true;
  *bytes = at;
  return kOk;
}

}  // namespace

Status ReadRecord(Fileblock& fb, std::int32_t recno, void* rec) {
  const std::size_t rl = static_cast<std::size_t>(fb.header.record_length);
  std::size_t slot = 0;
  bool held = false;
  PageBuffer* b = RecordBlock(fb, recno, &slot, &held);
  if (held) {
    std::memcpy(rec, RecordBytes(fb, b, slot), rl);
    return kOk;
  }
  // The header is read as it stands; a record too large for a buffer too.
  if (recno < 1 || fb.records_per_block == 0) return ReadRecordUncached(fb, recno, rec);
  const std::uint8_t* bytes = nullptr;
  DIDUR_TRY(CachedRecord(fb, recno, b, slot, &bytes));
  std::memcpy(rec, bytes, rl);
  return kOk;
}

Status WriteRecord(Fileblock& fb, std::int32_t recno, const void* rec) {
  if (recno == 0) return Fail(10130);
  // A record written is a change the other stations must hear of, or their
  // cached copies of it would stand.
  DIDUR_TRY(BeginChange(fb));
  return WriteRecordBytes(fb, recno, 0, rec, static_cast<std::size_t>(fb.header.record_length));
}

namespace {

// The link in the head of a free chain (records or pages), stored at `at`:
// the head must lie in 1..last with a free count, the link be -1 exactly
// when the head is the last free one, else another number in 1..last;
// anything else is a damaged chain (10170).
Status ReadFreeLink(IsamFile& f, std::int64_t at, std::int32_t head, std::int32_t free_count, std::int32_t last,
                  std::int32_t* next) {
  if (head < 1 || head > last || free_count < 1) return Fail(10170);
  std::uint8_t raw[4];
  DIDUR_TRY(FileReadAt(f, at, raw, 4));
  *next = Get32(raw);
  if ((*next == -1) != (free_count == 1) || (*next != -1 && (*next < 1 || *next > last || *next == head))) {
    return Fail(10170);
  }
  return kOk;
}

// A free chain that cannot be followed is damage the file keeps: it is
// marked for the re-index, while the call reports the 10170 itself.
Status ChainFollowed(Fileblock& fb, Status s) {
  if (s.code() == 10170) MarkDamaged(fb);
  return s;
}

// Headers are checked when read, so a change that breaks this is the engine's.
void AssertFreeChain(std::int32_t first_free, std::int32_t free_count, std::int32_t last) {
  DIDUR_INVARIANT(FreeChainHeadAgrees(first_free, free_count, last));
}

Status IndexPointsAt(Fileblock& fb, int k, std::int32_t recno, bool* pointed);

// The slot after the record count is taken by an append. When the file
// already holds a record in use there, an add was cut off after writing it
// and before its header, whose count the journal kept: a leftover that no
// key points at, taken again. A key of index 1 pointing at it shows a count
// short of the records instead, and the append would overwrite one.
Status AppendSlotFree(Fileblock& fb, std::int32_t slot) {
  const std::int64_t rl = fb.header.record_length;
  // The length known since the last look at the file (at the open, or when
  // another station's change was taken in) or grown by this station's own
  // writes; asked again only when a failed write left it unknown.
  if (fb.data_size < 0) DIDUR_TRY(FileSize(fb.data, &fb.data_size));
  if ((std::int64_t{slot} + 1) * rl > fb.data_size || fb.num_keys() == 0) return kOk;
  std::uint8_t mark[4];
  DIDUR_TRY(FileReadAt(fb.data, std::int64_t{slot} * rl, mark, 4));
  if (!RecordInUse(mark)) return kOk;
  bool pointed = false;
  DIDUR_TRY(IndexPointsAt(fb, 1, slot, &pointed));
  return pointed ? Damaged(fb) : kOk;
}

}  // namespace

Status AddRecord(Fileblock& fb, const void* rec, std::int32_t* recno) {
  DataHeader& h = fb.header;
  if (h.first_free == -1 && h.free_count == 0 && h.record_count < INT32_MAX) {
    DIDUR_TRY(AppendSlotFree(fb, h.record_count + 1));
  }
  DIDUR_TRY(BeginChange(fb));
  std::int32_t target;
  if (h.first_free != -1) {
    std::int32_t next;
    DIDUR_TRY(ChainFollowed(fb, ReadFreeLink(fb.data, static_cast<std::int64_t>(h.first_free) * h.record_length,
                                             h.first_free, h.free_count, h.record_count, &next)));
    target = h.first_free;
    DIDUR_TRY(JournalTaken(fb, 0, next));
    DIDUR_TRY(WriteRecord(fb, target, rec));
    h.first_free = next;
    --h.free_count;
  } else {
    if (h.free_count != 0 || h.record_count == INT32_MAX) return ChainFollowed(fb, Fail(10170));
    target = h.record_count + 1;
    DIDUR_TRY(WriteRecord(fb, target, rec));
    h.record_count = target;
  }
  fb.header_modified = true;
  *recno = target;
  AssertFreeChain(h.first_free, h.free_count, h.record_count);
  return kOk;
}

Status FreeRecord(Fileblock& fb, std::int32_t recno, bool continuation) {
  DataHeader& h = fb.header;
  if (recno < 1 || recno > h.record_count) return Fail(10135);
  if constexpr (kCheckInvariants) {
    // Every caller has found the record in use.
    std::uint8_t mark[4];
    if (FileReadAt(fb.data, std::int64_t{recno} * h.record_length, mark, 4))
      DIDUR_INVARIANT(continuation ? mark[0] == 1 : RecordInUse(mark));
  }
  DIDUR_TRY(BeginChange(fb));
  DIDUR_TRY(JournalHeader(fb, 0));
  DIDUR_TRY(JournalFreed(fb, recno));
  std::uint8_t raw[4];
  Put32(raw, h.first_free);
  DIDUR_TRY(WriteRecordBytes(fb, recno, 0, raw, 4));
  h.first_free = recno;
  ++h.free_count;
  fb.header_modified = true;
  AssertFreeChain(h.first_free, h.free_count, h.record_count);
  return kOk;
}

Status CheckRecordInUse(Fileblock& fb, std::int32_t recno) {
  if (recno < 1 || recno > fb.header.record_count) return Fail(10135);
  std::uint8_t mark[4];
  DIDUR_TRY(FileReadAt(fb.data, std::int64_t{recno} * fb.header.record_length, mark, 4));
  return RecordInUse(mark) ? kOk : Fail(10135);
}

std::int32_t RecordsInUse(const Fileblock& fb) { return fb.header.record_count - fb.header.free_count; }
std::int32_t FileRecordCount(const Fileblock& fb) { return fb.header.record_count + 1; }

Status FetchPage(Fileblock& fb, int k, std::int32_t page_no, PageBuffer** page) {
  IndexState& ix = fb.ix(k);
  if (page_no < 1 || page_no > ix.header.pages) return Damaged(fb);
  if (PageBuffer* hit = fb.cache->Find(&fb, k, page_no)) {
    *page = hit;
    return kOk;
  }
  PageBuffer* b = nullptr;
  DIDUR_TRY(TakeBuffer(*fb.cache, &b));
  std::uint8_t raw[kPageHeaderBytes + kPageEntries * (kMaxKeyLength + 9)];
  DIDUR_TRY(FileReadAt(fb.index, PageOffset(fb, ix, page_no), raw, static_cast<std::size_t>(ix.header.page_bytes)));
  if (!DecodePage(ix, raw, page_no, &b->page)) return Damaged(fb);
  fb.cache->Assign(b, &fb, k, page_no);
  fb.cache->MakeMostRecent(b);
  *page = b;
  return kOk;
}

namespace {

// A walk of index k's tree from its root: every page read once (pages in
// the cache as they stand there, which may be newer than the disk) and
// marked as reached; a page reached twice or outside the index, leaves at
// uneven depths, or a page whose entries leave the bounds its parent's
// separators set, is a damaged index. Each entry is shown to the visitor,
// when there is one, whose failure ends the walk.
class TreeWalk {
 public:
  using Visitor = std::function<Status(const PageEntry&)>;
  TreeWalk(Fileblock& fb, int k, Visitor visitor = nullptr)
      : fb_(fb), k_(k), ix_(fb.ix(k)), dups_(ix_.header.allow_duplicates != 0), visitor_(std::move(visitor)) {}

  Status Run() {
    ix_.live_known = false;
    ix_.live.assign(static_cast<std::size_t>(ix_.header.pages) + 1, false);
    if (ix_.header.root != 0) DIDUR_TRY(Visit(ix_.header.root, 1, nullptr, nullptr));
    ix_.live_known = true;
    return kOk;
  }
  std::int64_t entries() const { return entries_; }

 private:
  Status Visit(std::int32_t p, int depth, const PageEntry* low, const PageEntry* high) {
    if (depth > kMaxTreeHeight || p < 1 || p > ix_.header.pages || ix_.live[static_cast<std::size_t>(p)]) {
      return Damaged(fb_);
    }
    ix_.live[static_cast<std::size_t>(p)] = true;
    Page page;
    if (const PageBuffer* b = fb_.cache->Peek(&fb_, k_, p)) {
      page = b->page;
    } else {
      std::uint8_t raw[kPageHeaderBytes + kPageEntries * (kMaxKeyLength + 9)];
      DIDUR_TRY(FileReadAt(fb_.index, PageOffset(fb_, ix_, p), raw, static_cast<std::size_t>(ix_.header.page_bytes)));
      if (!DecodePage(ix_, raw, p, &page)) return Damaged(fb_);
    }
    if (page.count < 1) return Damaged(fb_);
    if ((low && CompareEntries(dups_, *low, page.entries[1]) >= 0) ||
        (high && CompareEntries(dups_, page.entries[page.count], *high) >= 0)) {
      return Damaged(fb_);
    }
    entries_ += page.count;
    if (visitor_) {
      for (int i = 1; i <= page.count; ++i) DIDUR_TRY(visitor_(page.entries[i]));
    }
    if (page.entries[0].child == 0) {
      if (leaf_depth_ == 0) leaf_depth_ = depth;
      return leaf_depth_ == depth ? kOk : Damaged(fb_);
    }
    for (int i = 0; i <= page.count; ++i) {
      DIDUR_TRY(Visit(page.entries[i].child, depth + 1, i == 0 ? low : &page.entries[i],
                      i == page.count ? high : &page.entries[i + 1]));
    }
    return kOk;
  }

  Fileblock& fb_;
  const int k_;
  IndexState& ix_;
  const bool dups_;
  const Visitor visitor_;
  int leaf_depth_ = 0;
  std::int64_t entries_ = 0;
};

Status IndexPointsAt(Fileblock& fb, int k, std::int32_t recno, bool* pointed) {
  *pointed = false;
  return TreeWalk(fb, k, [recno, pointed](const PageEntry& e) {
           if (e.recno == recno) *pointed = true;
           return kOk;
         }).Run();
}

void MarkPage(IndexState& ix, std::int32_t page_no, bool live) {
  if (!ix.live_known) return;
  if (ix.live.size() <= static_cast<std::size_t>(page_no)) ix.live.resize(static_cast<std::size_t>(page_no) + 1);
  ix.live[static_cast<std::size_t>(page_no)] = live;
}

// The head of index k's free chain must be a page the tree does not reach.
Status CheckFreeHead(Fileblock& fb, int k) {
  IndexState& ix = fb.ix(k);
  if (!ix.live_known) DIDUR_TRY(TreeWalk(fb, k).Run());
  const auto head = static_cast<std::size_t>(ix.header.first_free);
  return head < ix.live.size() && ix.live[head] ? Damaged(fb) : kOk;
}

}  // namespace

Status CheckIndexRoots(Fileblock& fb) {
  for (int k = 1; k <= fb.num_keys(); ++k) DIDUR_TRY(CheckRoot(fb, k));
  return kOk;
}

Status CheckKeyedRecord(Fileblock& fb, int key_nr, std::int32_t recno, std::string_view key) {
  fb.led.pending = false;
  if (fb.unrefreshed) return kOk;
  if (recno < 1 || recno > fb.header.record_count) return Damaged(fb);
  std::uint8_t own[4];
  const std::uint8_t* mark = own;
  std::size_t slot = 0;
  bool held = false;
  PageBuffer* b = RecordBlock(fb, recno, &slot, &held);
  if (held) {
    mark = RecordBytes(fb, b, slot);
  } else if (fb.reads_past_cache || fb.records_per_block == 0) {
    DIDUR_TRY(FileReadAt(fb.data, std::int64_t{recno} * fb.header.record_length, own, 4));
  } else {
    // The caller reads the record through the cache next: read it there.
    DIDUR_TRY(CachedRecord(fb, recno, b, slot, &mark));
  }
  if (!RecordInUse(mark)) return Damaged(fb);
  if (fb.key_of) fb.led.Expect(key_nr, recno, key);
  return kOk;
}

void CompareLedKey(Fileblock& fb, std::int32_t recno, const void* rec, bool* differs) {
  *differs = false;
  KeyLed& led = fb.led;
  if (!led.pending) return;
  led.pending = false;
  if (led.recno != recno || !fb.key_of) return;
  led.built.clear();
  fb.key_of(rec, led.key_nr, led.built);
  *differs = std::string_view(led.built).substr(0, kMaxKeyLength) != led.Key();
}

void MarkDamaged(Fileblock& fb) {
  fb.damaged = true;
  if (!fb.read_only) {
    const std::uint8_t one = 1;
    if (FileWriteAt(fb.data, kUpdateFlagOffset, &one, 1) && FileFlush(fb.data)) {
      fb.header.update_flag = 1;
      fb.in_update = true;
    }
  }
}

Status Damaged(Fileblock& fb) {
  MarkDamaged(fb);
  return Fail(10010);
}

Status NewPage(Fileblock& fb, int k, PageBuffer** page) {
  IndexState& ix = fb.ix(k);
  IndexHeader& h = ix.header;
  PageBuffer* b = nullptr;
  DIDUR_TRY(TakeBuffer(*fb.cache, &b));
  std::int32_t page_no;
  IndexHeaderChanging(fb, k);
  if (h.first_free != -1) {
    std::int32_t next;
    DIDUR_TRY(ChainFollowed(
        fb, ReadFreeLink(fb.index, PageOffset(fb, ix, h.first_free), h.first_free, h.free_count, h.pages, &next)));
    DIDUR_TRY(CheckFreeHead(fb, k));
    page_no = h.first_free;
    DIDUR_TRY(JournalTaken(fb, k, next));
    h.first_free = next;
    --h.free_count;
  } else {
    if (h.free_count != 0 || h.pages == INT32_MAX) return ChainFollowed(fb, Fail(10170));
    page_no = h.pages + 1;
    if (page_no > fb.index_rows) {
      DIDUR_TRY(FileZeroFill(fb.index, static_cast<std::int64_t>(page_no) * fb.row_size, fb.row_size));
      fb.index_rows = page_no;
    }
    h.pages = page_no;
  }
  AssertFreeChain(h.first_free, h.free_count, h.pages);
  MarkPage(ix, page_no, true);
  JournalNewPage(fb, k, page_no);
  fb.cache->Assign(b, &fb, k, page_no);
  b->page.count = 0;
  b->page.entries[0].child = 0;
  fb.cache->MarkDirty(b);
  fb.cache->MakeMostRecent(b);
  *page = b;
  return kOk;
}

Status FreePage(Fileblock& fb, int k, PageBuffer* b) {
  IndexState& ix = fb.ix(k);
  IndexHeaderChanging(fb, k);
  JournalPage(fb, b);
  DIDUR_TRY(JournalHeader(fb, k));
  DIDUR_TRY(JournalWriteAhead(fb));
  std::uint8_t raw[4];
  Put32(raw, ix.header.first_free);
  DIDUR_TRY(FileWriteAt(fb.index, PageOffset(fb, ix, b->page_no), raw, 4));
  ix.header.first_free = b->page_no;
  ++ix.header.free_count;
  MarkPage(ix, b->page_no, false);
  AssertFreeChain(ix.header.first_free, ix.header.free_count, ix.header.pages);
  fb.cache->Release(b);
  return kOk;
}

void PageChanging(PageBuffer* b) {
  if (b->owner && b->owner->journal) JournalPage(*const_cast<Fileblock*>(b->owner), b);
  if (b->owner) b->owner->cache->MarkDirty(b);
}

void IndexHeaderChanging(Fileblock& fb, int k) { fb.ix(k).modified = true; }

void DropRecords(Fileblock& fb) {
  fb.cache->ForEach([&](PageBuffer* b) {
    if (b->owner == &fb && b->index == 0) fb.cache->Release(b);
  });
}

void DropPages(Fileblock& fb, int k) {
  fb.cache->ForEach([&](PageBuffer* b) {
    if (b->owner == &fb && (k == 0 || b->index == k)) fb.cache->Release(b);
  });
}

}  // namespace didur
