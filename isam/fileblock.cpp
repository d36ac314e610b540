#include "isam/fileblock.h"

#include <algorithm>
#include <cstring>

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
bool DecodeDataHeader(const std::uint8_t* p, DataHeader* h) {
  h->first_free = Get32(p + 0);
  h->free_count = Get32(p + 4);
  h->record_count = Get32(p + 8);
  h->record_length = Get32(p + 12);
  h->num_keys = p[16];
  h->update_flag = p[20];
  if (h->num_keys > kMaxKeys) {
    Engine.fail(10060);
    return false;
  }
  if (h->record_length < kMinRecordLength || h->record_count < 0) {
    Engine.fail(10010);
    return false;
  }
  return true;
}

// Reads and checks an index header; its key length goes to *key_length.
bool DecodeIndexHeader(const std::uint8_t* p, IndexHeader* h, int* key_length) {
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
    Engine.fail(10122);
    return false;
  }
  // Pages are split and merged at 62 entries: any other size cannot be kept.
  if (h->page_entries != kPageEntries || h->page_bytes < kPageHeaderBytes ||
      (h->page_bytes - kPageHeaderBytes) % kPageEntries != 0) {
    Engine.fail(10120);
    return false;
  }
  const int kl = (h->page_bytes - kPageHeaderBytes) / kPageEntries - 9;
  if (kl < 1 || kl > kMaxKeyLength) {
    Engine.fail(10121);
    return false;
  }
  if (h->pages < 0 || h->root < 0 || h->root > h->pages || h->entries < 0) {
    Engine.fail(10010);
    return false;
  }
  *key_length = kl;
  return true;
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

namespace {

// Expands a page read from disk, checking everything it holds.
bool DecodePage(const IndexState& ix, const std::uint8_t* in, Page* page) {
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
    if (leaf ? e.child != 0 : (e.child < 1 || e.child > pages)) return false;
  }
  return PageEntriesInOrder(ix.header.allow_duplicates != 0, *page);
}

bool WritePageBack(Fileblock& fb, PageBuffer* b) {
  AssertPageInvariants(fb, *b);
  if (!JournalWriteAhead(fb)) return false;
  IndexState& ix = fb.ix(b->index);
  std::uint8_t raw[kPageHeaderBytes + kPageEntries * (kMaxKeyLength + 9)];
  const std::size_t n = EncodePage(ix, b->page, raw);
  if (!FileWriteAt(fb.index, PageOffset(fb, ix, b->page_no), raw, n)) return false;
  b->dirty = false;
  return true;
}

// A buffer to load a page into: the least recently used one, written back
// first when dirty.
PageBuffer* TakeBuffer(PageCache& cache) {
  PageBuffer* b = cache.LeastRecent();
  if (b->owner && b->dirty) {
    // The owner is one of the open fileblocks; its files are still open.
    if (!WritePageBack(*const_cast<Fileblock*>(b->owner), b)) return nullptr;
  }
  cache.Forget(b);
  return b;
}

bool ReadIndexHeaders(Fileblock& fb) {
  std::int64_t offset = 0;
  std::vector<std::uint8_t> raw(kIndexHeaderBytes);
  for (int k = 1; k <= fb.num_keys(); ++k) {
    IndexState& ix = fb.ix(k);
    if (!FileReadAt(fb.index, offset, raw.data(), raw.size())) {
      // An index file cut short is a defect that re-indexing cures.
      if (Engine.EngineError == 10070) Engine.fail(10010);
      return false;
    }
    if (!DecodeIndexHeader(raw.data(), &ix.header, &ix.key_length)) return false;
    ix.section_offset = offset;
    offset += ix.header.page_bytes;
  }
  fb.row_size = offset;
  fb.index_rows = 0;
  for (const IndexState& ix : fb.indexes) fb.index_rows = std::max(fb.index_rows, ix.header.pages);
  return true;
}

}  // namespace

bool CreateFileblockFiles(const std::string& name, std::int32_t record_length, int num_keys,
                          const IsamIndDescr& iid) {
  if (record_length < kMinRecordLength) {
    Engine.fail(10020);
    return false;
  }
  if (num_keys < 0 || num_keys > kMaxKeys) {
    Engine.fail(10050);
    return false;
  }
  for (int k = 0; k < num_keys; ++k) {
    if (iid.keys[k].length == 0 || iid.keys[k].length > kMaxKeyLength) {
      Engine.fail(10055);
      return false;
    }
  }
  FileblockFiles names;
  if (!FileblockFileNames(name, &names)) return false;
  // Leftovers of an earlier fileblock of that name go first; a missing file
  // is no failure.
  for (const std::string* n : {&names.data, &names.index, &names.dia}) {
    if (FileExists(*n)) FileDelete(*n);
  }
  Engine.reset();

  DataHeader dh;
  dh.record_length = record_length;
  dh.num_keys = num_keys;
  std::vector<std::uint8_t> header(static_cast<std::size_t>(record_length), 0);
  EncodeDataHeader(dh, header.data());
  IsamFile data;
  if (!FileCreate(data, names.data)) return false;
  bool ok = FileWriteAt(data, 0, header.data(), header.size());
  ok = FileClose(data) && ok;
  if (!ok || num_keys == 0) return ok;

  return CreateIndexFile(names.index, num_keys, iid);
}

bool CreateIndexFile(const std::string& index_name, int num_keys, const IsamIndDescr& iid) {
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
  if (!FileCreate(index, index_name)) return false;
  bool ok = FileWriteAt(index, 0, row.data(), row.size());
  ok = FileClose(index) && ok;
  return ok;
}

std::unique_ptr<Fileblock> OpenFileblockFiles(const std::string& name, const FileblockOpenOptions& options,
                                              PageCache& cache) {
  FileblockFiles names;
  if (!FileblockFileNames(name, &names)) return nullptr;
  auto fb = std::make_unique<Fileblock>();
  fb->data_name = names.data;
  fb->index_name = names.index;
  fb->dia_name = names.dia;
  fb->read_only = options.read_only;
  fb->cache = &cache;
  const FileAccess access = options.read_only ? FileAccess::ReadOnly : FileAccess::ReadWrite;
  if (!FileOpen(fb->data, names.data, access, options.share)) return nullptr;

  auto fail = [&fb]() -> std::unique_ptr<Fileblock> {
    if (fb->index.is_open()) FileClose(fb->index);
    FileClose(fb->data);
    return nullptr;
  };
  std::uint8_t raw[kDataHeaderBytes];
  if (!FileReadAt(fb->data, 0, raw, sizeof raw)) return fail();
  if (!DecodeDataHeader(raw, &fb->header)) return fail();
  fb->indexes.resize(static_cast<std::size_t>(fb->header.num_keys));
  if (fb->num_keys() > 0) {
    if (!FileOpen(fb->index, names.index, access, options.share)) {
      if (Engine.EngineError != 9901 && Engine.EngineError != 10110) Engine.fail(10010);
      return fail();
    }
    if (!ReadIndexHeaders(*fb)) return fail();
  }
  if (fb->header.update_flag != 0) {
    Engine.fail(10010);
    return fail();
  }
  return fb;
}

bool WriteDataHeader(Fileblock& fb, std::uint8_t update_flag) {
  if (!JournalHeader(fb, 0)) return false;
  fb.header.update_flag = update_flag;
  std::uint8_t raw[kDataHeaderBytes];
  EncodeDataHeader(fb.header, raw);
  if (!FileWriteAt(fb.data, 0, raw, sizeof raw)) return false;
  fb.header_modified = false;
  fb.header_changed_since_lock = true;
  return true;
}

bool WriteIndexHeader(Fileblock& fb, int k) {
  if (!JournalHeader(fb, k)) return false;
  IndexState& ix = fb.ix(k);
  std::uint8_t raw[kIndexHeaderBytes];
  EncodeIndexHeader(ix.header, raw);
  if (!FileWriteAt(fb.index, ix.section_offset, raw, sizeof raw)) return false;
  ix.modified = false;
  ix.changed_since_lock = true;
  return true;
}

bool ReloadDataHeader(Fileblock& fb) {
  std::uint8_t raw[kDataHeaderBytes];
  if (!FileReadAt(fb.data, 0, raw, sizeof raw)) return false;
  DataHeader h;
  if (!DecodeDataHeader(raw, &h)) return false;
  if (h.record_length != fb.header.record_length || h.num_keys != fb.header.num_keys) {
    Engine.fail(10010);
    return false;
  }
  fb.header = h;
  fb.header_modified = false;
  return true;
}

bool ReloadIndexHeader(Fileblock& fb, int k) {
  IndexState& ix = fb.ix(k);
  DropPages(fb, k);
  ix.position_valid = false;
  std::uint8_t raw[kIndexHeaderBytes];
  if (!FileReadAt(fb.index, ix.section_offset, raw, sizeof raw)) return false;
  IndexHeader h;
  int key_length = 0;
  if (!DecodeIndexHeader(raw, &h, &key_length)) return false;
  if (key_length != ix.key_length) {
    Engine.fail(10010);
    return false;
  }
  ix.header = h;
  ix.modified = false;
  ix.leaf_depth = 0;
  // Rows are shared by every index: the file has grown by the rows that
  // another station's pages took, and none of them may be zeroed again.
  fb.index_rows = std::max(fb.index_rows, h.pages);
  return true;
}

bool BeginChange(Fileblock& fb) {
  if (fb.in_update) return true;
  // In save mode the journal protects the change instead of the flag.
  if (fb.journal) {
    fb.in_update = true;
    return true;
  }
  const std::uint8_t one = 1;
  if (!FileWriteAt(fb.data, kUpdateFlagOffset, &one, 1)) return false;
  fb.header.update_flag = 1;
  fb.in_update = true;
  return true;
}

bool WriteBackChanges(Fileblock& fb) {
  bool ok = true;
  fb.cache->ForEach([&](PageBuffer* b) {
    if (ok && b->owner == &fb && b->dirty) ok = WritePageBack(fb, b);
  });
  for (int k = 1; ok && k <= fb.num_keys(); ++k) {
    if (fb.ix(k).modified) ok = WriteIndexHeader(fb, k);
  }
  return ok;
}

bool FlushFileblock(Fileblock& fb) {
  bool ok = WriteBackChanges(fb);
  if (ok && (fb.header_modified || fb.in_update)) ok = WriteDataHeader(fb, fb.damaged ? 1 : 0);
  if (ok && !fb.damaged) fb.in_update = false;
  return ok;
}

bool CloseFileblockFiles(Fileblock& fb, bool discard) {
  bool ok = true;
  int code = 0;
  if (!discard && !fb.read_only) {
    ok = FlushFileblock(fb);
    if (!ok) code = Engine.EngineError;
  }
  DropPages(fb);
  if (fb.index.is_open() && !FileClose(fb.index) && ok) {
    ok = false;
    code = Engine.EngineError;
  }
  if (fb.data.is_open() && !FileClose(fb.data) && ok) {
    ok = false;
    code = Engine.EngineError;
  }
  if (!ok) Engine.fail(code);
  return ok;
}

bool ReadRecord(Fileblock& fb, std::int32_t recno, void* rec) {
  return FileReadAt(fb.data, static_cast<std::int64_t>(recno) * fb.header.record_length, rec,
                    static_cast<std::size_t>(fb.header.record_length));
}

bool WriteRecord(Fileblock& fb, std::int32_t recno, const void* rec) {
  if (recno == 0) {
    Engine.fail(10130);
    return false;
  }
  return FileWriteAt(fb.data, static_cast<std::int64_t>(recno) * fb.header.record_length, rec,
                     static_cast<std::size_t>(fb.header.record_length));
}

namespace {

// The link in the head of a free chain (records or pages), stored at `at`:
// the head must lie in 1..last with a free count, the link be -1 exactly
// when the head is the last free one, else another number in 1..last;
// anything else is a damaged chain (10170).
bool ReadFreeLink(IsamFile& f, std::int64_t at, std::int32_t head, std::int32_t free_count, std::int32_t last,
                  std::int32_t* next) {
  if (head < 1 || head > last || free_count < 1) {
    Engine.fail(10170);
    return false;
  }
  std::uint8_t raw[4];
  if (!FileReadAt(f, at, raw, 4)) return false;
  *next = Get32(raw);
  if ((*next == -1) != (free_count == 1) || (*next != -1 && (*next < 1 || *next > last || *next == head))) {
    Engine.fail(10170);
    return false;
  }
  return true;
}

}  // namespace

// A free chain's head and count agree: a head exactly while records or
// pages are free, never more free than there are.
void AssertFreeChain(std::int32_t first_free, std::int32_t free_count, std::int32_t last) {
  DIDUR_INVARIANT(free_count >= 0 && free_count <= last);
  DIDUR_INVARIANT((first_free == -1) == (free_count == 0));
  DIDUR_INVARIANT(first_free == -1 || (first_free >= 1 && first_free <= last));
}

bool AddRecord(Fileblock& fb, const void* rec, std::int32_t* recno) {
  DataHeader& h = fb.header;
  if (!BeginChange(fb)) return false;
  std::int32_t target;
  if (h.first_free != -1) {
    std::int32_t next;
    if (!ReadFreeLink(fb.data, static_cast<std::int64_t>(h.first_free) * h.record_length, h.first_free,
                      h.free_count, h.record_count, &next))
      return false;
    target = h.first_free;
    if (!JournalTaken(fb, 0, next) || !WriteRecord(fb, target, rec)) return false;
    h.first_free = next;
    --h.free_count;
  } else {
    if (h.free_count != 0 || h.record_count == INT32_MAX) {
      Engine.fail(10170);
      return false;
    }
    target = h.record_count + 1;
    if (!WriteRecord(fb, target, rec)) return false;
    h.record_count = target;
  }
  fb.header_modified = true;
  *recno = target;
  AssertFreeChain(h.first_free, h.free_count, h.record_count);
  return true;
}

bool FreeRecord(Fileblock& fb, std::int32_t recno) {
  DataHeader& h = fb.header;
  if (recno < 1 || recno > h.record_count) {
    Engine.fail(10135);
    return false;
  }
  if constexpr (kCheckInvariants) {
    // Every caller has found the record in use.
    std::uint8_t mark[4];
    if (FileReadAt(fb.data, std::int64_t{recno} * h.record_length, mark, 4)) DIDUR_INVARIANT(RecordInUse(mark));
  }
  if (!BeginChange(fb) || !JournalHeader(fb, 0) || !JournalFreed(fb, recno)) return false;
  std::uint8_t raw[4];
  Put32(raw, h.first_free);
  if (!FileWriteAt(fb.data, static_cast<std::int64_t>(recno) * h.record_length, raw, 4)) return false;
  h.first_free = recno;
  ++h.free_count;
  fb.header_modified = true;
  AssertFreeChain(h.first_free, h.free_count, h.record_count);
  return true;
}

bool CheckRecordInUse(Fileblock& fb, std::int32_t recno) {
  if (recno < 1 || recno > fb.header.record_count) {
    Engine.fail(10135);
    return false;
  }
  std::uint8_t mark[4];
  if (!FileReadAt(fb.data, std::int64_t{recno} * fb.header.record_length, mark, 4)) return false;
  if (!RecordInUse(mark)) {
    Engine.fail(10135);
    return false;
  }
  return true;
}

std::int32_t RecordsInUse(const Fileblock& fb) { return fb.header.record_count - fb.header.free_count; }
std::int32_t FileRecordCount(const Fileblock& fb) { return fb.header.record_count + 1; }

PageBuffer* FetchPage(Fileblock& fb, int k, std::int32_t page_no) {
  IndexState& ix = fb.ix(k);
  if (page_no < 1 || page_no > ix.header.pages) {
    Engine.fail(10010);
    return nullptr;
  }
  if (PageBuffer* hit = fb.cache->Find(&fb, k, page_no)) return hit;
  PageBuffer* b = TakeBuffer(*fb.cache);
  if (!b) return nullptr;
  std::uint8_t raw[kPageHeaderBytes + kPageEntries * (kMaxKeyLength + 9)];
  if (!FileReadAt(fb.index, PageOffset(fb, ix, page_no), raw, static_cast<std::size_t>(ix.header.page_bytes))) {
    return nullptr;
  }
  if (!DecodePage(ix, raw, &b->page)) {
    Engine.fail(10010);
    return nullptr;
  }
  fb.cache->Assign(b, &fb, k, page_no);
  b->dirty = false;
  fb.cache->MakeMostRecent(b);
  return b;
}

PageBuffer* NewPage(Fileblock& fb, int k) {
  IndexState& ix = fb.ix(k);
  IndexHeader& h = ix.header;
  PageBuffer* b = TakeBuffer(*fb.cache);
  if (!b) return nullptr;
  std::int32_t page_no;
  IndexHeaderChanging(fb, k);
  if (h.first_free != -1) {
    std::int32_t next;
    if (!ReadFreeLink(fb.index, PageOffset(fb, ix, h.first_free), h.first_free, h.free_count, h.pages, &next))
      return nullptr;
    page_no = h.first_free;
    if (!JournalTaken(fb, k, next)) return nullptr;
    h.first_free = next;
    --h.free_count;
  } else {
    if (h.free_count != 0 || h.pages == INT32_MAX) {
      Engine.fail(10170);
      return nullptr;
    }
    page_no = h.pages + 1;
    if (page_no > fb.index_rows) {
      if (!FileZeroFill(fb.index, static_cast<std::int64_t>(page_no) * fb.row_size, fb.row_size)) return nullptr;
      fb.index_rows = page_no;
    }
    h.pages = page_no;
  }
  AssertFreeChain(h.first_free, h.free_count, h.pages);
  JournalNewPage(fb, k, page_no);
  fb.cache->Assign(b, &fb, k, page_no);
  b->page.count = 0;
  b->page.entries[0].child = 0;
  b->dirty = true;
  fb.cache->MakeMostRecent(b);
  return b;
}

bool FreePage(Fileblock& fb, int k, PageBuffer* b) {
  IndexState& ix = fb.ix(k);
  IndexHeaderChanging(fb, k);
  JournalPage(fb, b);
  if (!JournalHeader(fb, k) || !JournalWriteAhead(fb)) return false;
  std::uint8_t raw[4];
  Put32(raw, ix.header.first_free);
  if (!FileWriteAt(fb.index, PageOffset(fb, ix, b->page_no), raw, 4)) return false;
  ix.header.first_free = b->page_no;
  ++ix.header.free_count;
  AssertFreeChain(ix.header.first_free, ix.header.free_count, ix.header.pages);
  fb.cache->Release(b);
  return true;
}

void PageChanging(PageBuffer* b) {
  if (b->owner && b->owner->journal) JournalPage(*const_cast<Fileblock*>(b->owner), b);
  b->dirty = true;
}

void IndexHeaderChanging(Fileblock& fb, int k) { fb.ix(k).modified = true; }

void DropPages(Fileblock& fb, int k) {
  fb.cache->ForEach([&](PageBuffer* b) {
    if (b->owner == &fb && (k == 0 || b->index == k)) fb.cache->Release(b);
  });
}

}  // namespace didur
