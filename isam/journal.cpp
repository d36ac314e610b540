#include "isam/journal.h"

#include <algorithm>
#include <cstring>

#include "isam/engine_status.h"
#include "isam/le_bytes.h"

namespace didur {

namespace {

constexpr std::uint16_t kHeaderTag = 1000;
constexpr std::uint16_t kEndTag = 2000;
constexpr std::uint16_t kFreedTag = 3000;

Journal* Active(Fileblock& fb) { return fb.journal && fb.journal->active ? fb.journal : nullptr; }

Status Append(Journal& j, const std::vector<std::uint8_t>& image) {
  DIDUR_TRY(j.failure);
  j.failure = FileWriteAt(*j.dia, j.end, image.data(), image.size());
  DIDUR_TRY(j.failure);
  j.end += static_cast<std::int64_t>(image.size());
  j.unflushed = true;
  return kOk;
}

bool Journaled(const Journal& j, int k, std::int32_t page_no) {
  return std::find(j.pages.begin(), j.pages.end(), std::make_pair(k, page_no)) != j.pages.end();
}

// The header of part as it was when the change began, with the free-chain
// value.
Status AppendHeader(Journal& j, int part, std::int32_t next) {
  std::vector<std::uint8_t> image(2 + 2 + kIndexHeaderBytes + 4, 0);
  Put16(image.data(), kHeaderTag);
  Put16(image.data() + 2, part);
  if (part == 0) {
    EncodeDataHeader(j.data_before, image.data() + 4);
  } else {
    EncodeIndexHeader(j.index_before[static_cast<std::size_t>(part - 1)], image.data() + 4);
  }
  Put32(image.data() + 4 + kIndexHeaderBytes, next);
  DIDUR_TRY(Append(j, image));
  j.header_logged[static_cast<std::size_t>(part)] = true;
  return kOk;
}

Status CutBack(IsamFile& dia) {
  DIDUR_TRY(FileWriteAt(dia, 1, nullptr, 0));
  return FileFlush(dia);
}

// A journal that cannot be read or written back.
constexpr Status kNotRepaired = Fail(10180);

// The repair's writes: a medium that refuses them (full, read-only) is told
// as such, since nothing is wrong with the journal itself.
class RepairOutcome {
 public:
  bool Ok(Status s) {
    if (!s && IsMediumError(s.code()) && medium_.ok()) medium_ = s;
    return s.ok();
  }
  Status Failed() const { return medium_.ok() ? kNotRepaired : medium_; }

 private:
  Status medium_;
};

}  // namespace

void JournalPage(Fileblock& fb, PageBuffer* b) {
  Journal* j = Active(fb);
  if (!j || Journaled(*j, b->index, b->page_no)) return;
  j->pages.emplace_back(b->index, b->page_no);
  // Only a page with entries has ever been written; an empty one is new.
  if (b->page.count < 1) return;
  const IndexState& ix = fb.ix(b->index);
  std::uint8_t raw[6 + kPageEntries * (kMaxKeyLength + 9)];
  const std::size_t used = EncodePage(ix, b->page, raw);
  std::vector<std::uint8_t> image(6 + (used - 6) + 8);
  Put16(image.data(), b->page.count);
  Put16(image.data() + 2, b->index);
  std::memcpy(image.data() + 6, raw + 6, used - 6);
  Put32(image.data() + 6 + (used - 6), b->page_no);
  Put32(image.data() + 10 + (used - 6), b->page.entries[0].child);
  // A failure stays in the journal: the page never reaches the disk.
  (void)Append(*j, image);
}

void JournalNewPage(Fileblock& fb, int k, std::int32_t page_no) {
  Journal* j = Active(fb);
  if (j && !Journaled(*j, k, page_no)) j->pages.emplace_back(k, page_no);
}

Status JournalTaken(Fileblock& fb, int part, std::int32_t next) {
  Journal* j = Active(fb);
  if (!j || j->header_logged[static_cast<std::size_t>(part)]) return kOk;
  DIDUR_TRY(AppendHeader(*j, part, next));
  return JournalWriteAhead(fb);
}

Status JournalFreed(Fileblock& fb, std::int32_t recno) {
  Journal* j = Active(fb);
  if (!j) return kOk;
  std::vector<std::uint8_t> image(6);
  Put16(image.data(), kFreedTag);
  Put32(image.data() + 2, recno);
  DIDUR_TRY(Append(*j, image));
  return JournalWriteAhead(fb);
}

Status JournalHeader(Fileblock& fb, int part) {
  Journal* j = Active(fb);
  if (!j) return kOk;
  if (!j->header_logged[static_cast<std::size_t>(part)]) DIDUR_TRY(AppendHeader(*j, part, -2));
  return JournalWriteAhead(fb);
}

Status JournalWriteAhead(Fileblock& fb) {
  Journal* j = Active(fb);
  if (!j) return kOk;
  // A page changed without its image must never reach the disk.
  DIDUR_TRY(j->failure);
  if (!j->unflushed) return kOk;
  j->failure = FileFlush(*j->dia);
  DIDUR_TRY(j->failure);
  j->unflushed = false;
  return kOk;
}

void JournalBegin(Fileblock& fb) {
  Journal* j = fb.journal;
  if (!j) return;
  j->active = true;
  j->failure = kOk;
  j->unflushed = false;
  j->end = 1;
  j->pages.clear();
  j->data_before = fb.header;
  j->index_before.clear();
  for (const IndexState& ix : fb.indexes) j->index_before.push_back(ix.header);
  j->header_logged.assign(static_cast<std::size_t>(fb.num_keys() + 1), false);
}

namespace {

// Writes a whole change to the disk and lets its journal go.
Status Commit(Fileblock& fb, Journal& j) {
  DIDUR_TRY(j.failure);
  DIDUR_TRY(WriteBackChanges(fb));
  if (fb.header_modified) DIDUR_TRY(WriteDataHeader(fb, fb.grouped || fb.damaged ? 1 : 0));
  DIDUR_TRY(SyncChanges(fb));
  return FileWriteAt(*j.dia, 1, nullptr, 0);
}

}  // namespace

Status JournalEnd(Fileblock& fb, Status change, int undo_code) {
  Journal* j = fb.journal;
  if (!j) return change;
  const bool began = !j->pages.empty() || j->end > 1 || !j->failure || fb.header_modified || fb.damaged;
  // The change reaches the disk whole, then the journal is let go; any
  // failure before that undoes it.
  if (change) change = Commit(fb, *j);
  j->active = false;
  if (change) {
    // Once cut back the change stands; should the cut not reach the disk,
    // a later replay undoes a whole change, which leaves the files sound.
    (void)FileFlush(*j->dia);
    j->end = 1;
    return kOk;
  }
  if (!began) return change;
  DIDUR_TRY(ReplayJournal(fb, *j->dia));
  // Undone, the change leaves the file as damaged as it found it: that is
  // told as what it is, and the file marked for the re-index.
  if (change.code() == 10010) return Damaged(fb);
  if (change.code() == 10170) MarkDamaged(fb);
  return Fail(undo_code);
}

Status ReplayJournal(Fileblock& fb, IsamFile& dia) {
  if (fb.read_only) return Fail(10430);
  RepairOutcome w;
  DropPages(fb);
  // Records' links written back may lie anywhere in the file.
  fb.data_size = -1;
  const std::uint8_t first = 0;
  std::int64_t size = 0;
  if (!FileSize(dia, &size) || !w.Ok(FileWriteAt(dia, 0, &first, 1))) return w.Failed();
  std::vector<std::uint8_t> j(static_cast<std::size_t>(size));
  if (size > 1 && !FileReadAt(dia, 0, j.data(), j.size())) return kNotRepaired;

  // A record cut short at the end was being appended when the change
  // stopped: nothing it protects was written yet.
  std::size_t at = 1;
  while (at + 2 <= j.size()) {
    const int tag = Get16(&j[at]);
    if (tag == kEndTag) break;
    if (tag == kHeaderTag) {
      if (at + 4 + kIndexHeaderBytes + 4 > j.size()) break;
      const int part = Get16(&j[at + 2]);
      const std::uint8_t* h = &j[at + 4];
      const std::int32_t next = Get32(h + kIndexHeaderBytes);
      if (part < 0 || part > fb.num_keys()) return kNotRepaired;
      const std::int32_t head = Get32(h);
      std::uint8_t link[4];
      Put32(link, next);
      if (part == 0) {
        const std::int32_t rl = fb.header.record_length;
        if (next != -2 && !w.Ok(FileWriteAt(fb.data, std::int64_t{head} * rl, link, 4))) return w.Failed();
        if (!w.Ok(FileWriteAt(fb.data, 0, h, kDataHeaderBytes))) return w.Failed();
      } else {
        IndexState& ix = fb.ix(part);
        if (next != -2 && !w.Ok(FileWriteAt(fb.index, PageOffset(fb, ix, head), link, 4))) return w.Failed();
        if (!w.Ok(FileWriteAt(fb.index, ix.section_offset, h, kIndexHeaderBytes))) return w.Failed();
      }
      at += 4 + kIndexHeaderBytes + 4;
    } else if (tag == kFreedTag) {
      if (at + 6 > j.size()) break;
      const std::int32_t recno = Get32(&j[at + 2]);
      const std::uint8_t zero[4] = {};
      if (recno < 1 || !w.Ok(FileWriteAt(fb.data, std::int64_t{recno} * fb.header.record_length, zero, 4))) {
        return w.Failed();
      }
      at += 6;
    } else if (tag >= 1 && tag <= kPageEntries) {
      if (at + 4 > j.size()) break;
      const int k = Get16(&j[at + 2]);
      if (k < 1 || k > fb.num_keys()) return kNotRepaired;
      IndexState& ix = fb.ix(k);
      const std::size_t entries = static_cast<std::size_t>(tag) * static_cast<std::size_t>(ix.key_length + 9);
      if (at + 6 + entries + 8 > j.size()) break;
      std::vector<std::uint8_t> page(6 + entries);
      Put16(page.data(), tag);
      std::memcpy(page.data() + 2, &j[at + 6 + entries + 4], 4);
      std::memcpy(page.data() + 6, &j[at + 6], entries);
      const std::int32_t page_no = Get32(&j[at + 6 + entries]);
      if (page_no < 1 || !w.Ok(FileWriteAt(fb.index, PageOffset(fb, ix, page_no), page.data(), page.size()))) {
        return w.Failed();
      }
      at += 6 + entries + 8;
    } else {
      return kNotRepaired;
    }
  }

  // The headers in memory follow what was written back. Inside a table's
  // change of several calls the calls before this one stand: the file stays
  // marked for the re-index.
  fb.damaged = fb.grouped;
  bool ok = static_cast<bool>(ReloadDataHeader(fb));
  for (int k = 1; ok && k <= fb.num_keys(); ++k) ok = static_cast<bool>(ReloadIndexHeader(fb, k));
  ok = ok && w.Ok(SyncChanges(fb)) && w.Ok(WriteDataHeader(fb, fb.damaged ? 1 : 0)) && w.Ok(FileFlush(fb.data)) &&
       w.Ok(CutBack(dia));
  if (!ok) return w.Failed();
  fb.in_update = fb.damaged;
  if (fb.journal) fb.journal->end = 1;
  return kOk;
}

}  // namespace didur
