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

bool Append(Journal& j, const std::vector<std::uint8_t>& image) {
  if (j.failed) return false;
  if (!FileWriteAt(*j.dia, j.end, image.data(), image.size())) {
    j.failed = true;
    return false;
  }
  j.end += static_cast<std::int64_t>(image.size());
  j.unflushed = true;
  return true;
}

bool Journaled(const Journal& j, int k, std::int32_t page_no) {
  return std::find(j.pages.begin(), j.pages.end(), std::make_pair(k, page_no)) != j.pages.end();
}

// The header of part as it was when the change began, with the free-chain
// value.
bool AppendHeader(Journal& j, int part, std::int32_t next) {
  std::vector<std::uint8_t> image(2 + 2 + kIndexHeaderBytes + 4, 0);
  Put16(image.data(), kHeaderTag);
  Put16(image.data() + 2, part);
  if (part == 0) {
    EncodeDataHeader(j.data_before, image.data() + 4);
  } else {
    EncodeIndexHeader(j.index_before[static_cast<std::size_t>(part - 1)], image.data() + 4);
  }
  Put32(image.data() + 4 + kIndexHeaderBytes, next);
  if (!Append(j, image)) return false;
  j.header_logged[static_cast<std::size_t>(part)] = true;
  return true;
}

bool CutBack(IsamFile& dia) { return FileWriteAt(dia, 1, nullptr, 0) && FileFlush(dia); }

bool Repaired() {
  Engine.fail(10180);
  return false;
}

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
  Append(*j, image);
}

void JournalNewPage(Fileblock& fb, int k, std::int32_t page_no) {
  Journal* j = Active(fb);
  if (j && !Journaled(*j, k, page_no)) j->pages.emplace_back(k, page_no);
}

bool JournalTaken(Fileblock& fb, int part, std::int32_t next) {
  Journal* j = Active(fb);
  if (!j || j->header_logged[static_cast<std::size_t>(part)]) return true;
  if (!AppendHeader(*j, part, next)) return false;
  return JournalWriteAhead(fb);
}

bool JournalFreed(Fileblock& fb, std::int32_t recno) {
  Journal* j = Active(fb);
  if (!j) return true;
  std::vector<std::uint8_t> image(6);
  Put16(image.data(), kFreedTag);
  Put32(image.data() + 2, recno);
  return Append(*j, image) && JournalWriteAhead(fb);
}

bool JournalHeader(Fileblock& fb, int part) {
  Journal* j = Active(fb);
  if (!j) return true;
  if (!j->header_logged[static_cast<std::size_t>(part)] && !AppendHeader(*j, part, -2)) return false;
  return JournalWriteAhead(fb);
}

bool JournalWriteAhead(Fileblock& fb) {
  Journal* j = Active(fb);
  if (!j) return true;
  if (j->failed) {
    // A page changed without its image must never reach the disk.
    if (Engine.EngineOk) Engine.fail(10140);
    return false;
  }
  if (!j->unflushed) return true;
  if (!FileFlush(*j->dia)) {
    j->failed = true;
    return false;
  }
  j->unflushed = false;
  return true;
}

void JournalBegin(Fileblock& fb) {
  Journal* j = fb.journal;
  if (!j) return;
  j->active = true;
  j->failed = false;
  j->unflushed = false;
  j->end = 1;
  j->pages.clear();
  j->data_before = fb.header;
  j->index_before.clear();
  for (const IndexState& ix : fb.indexes) j->index_before.push_back(ix.header);
  j->header_logged.assign(static_cast<std::size_t>(fb.num_keys() + 1), false);
}

bool JournalEnd(Fileblock& fb, bool ok, int undo_code) {
  Journal* j = fb.journal;
  if (!j) return ok;
  const bool began = !j->pages.empty() || j->end > 1 || j->failed || fb.header_modified || fb.damaged;
  // The change reaches the disk whole, then the journal is let go; any
  // failure before that undoes it.
  ok = ok && !j->failed && WriteBackChanges(fb) && (!fb.header_modified || WriteDataHeader(fb, 0)) &&
       (fb.num_keys() == 0 || FileFlush(fb.index)) && FileFlush(fb.data) && FileWriteAt(*j->dia, 1, nullptr, 0);
  j->active = false;
  if (ok) {
    // Once cut back the change stands; should the cut not reach the disk,
    // a later replay undoes a whole change, which leaves the files sound.
    if (!FileFlush(*j->dia)) Engine.reset();
    j->end = 1;
    fb.in_update = false;
    return true;
  }
  if (!began) return false;
  if (!ReplayJournal(fb, *j->dia)) return false;
  Engine.fail(undo_code);
  return false;
}

bool ReplayJournal(Fileblock& fb, IsamFile& dia) {
  if (fb.read_only) {
    Engine.fail(10430);
    return false;
  }
  DropPages(fb);
  Engine.reset();
  const std::uint8_t first = 0;
  const std::int64_t size = FileSize(dia);
  if (size < 0 || !FileWriteAt(dia, 0, &first, 1)) return Repaired();
  std::vector<std::uint8_t> j(static_cast<std::size_t>(size));
  if (size > 1 && !FileReadAt(dia, 0, j.data(), j.size())) return Repaired();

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
      if (part < 0 || part > fb.num_keys()) return Repaired();
      const std::int32_t head = Get32(h);
      std::uint8_t link[4];
      Put32(link, next);
      if (part == 0) {
        const std::int32_t rl = fb.header.record_length;
        if (next != -2 && !FileWriteAt(fb.data, std::int64_t{head} * rl, link, 4)) return Repaired();
        if (!FileWriteAt(fb.data, 0, h, kDataHeaderBytes)) return Repaired();
      } else {
        IndexState& ix = fb.ix(part);
        if (next != -2 && !FileWriteAt(fb.index, PageOffset(fb, ix, head), link, 4)) return Repaired();
        if (!FileWriteAt(fb.index, ix.section_offset, h, kIndexHeaderBytes)) return Repaired();
      }
      at += 4 + kIndexHeaderBytes + 4;
    } else if (tag == kFreedTag) {
      if (at + 6 > j.size()) break;
      const std::int32_t recno = Get32(&j[at + 2]);
      const std::uint8_t zero[4] = {};
      if (recno < 1 || !FileWriteAt(fb.data, std::int64_t{recno} * fb.header.record_length, zero, 4)) {
        return Repaired();
      }
      at += 6;
    } else if (tag >= 1 && tag <= kPageEntries) {
      if (at + 4 > j.size()) break;
      const int k = Get16(&j[at + 2]);
      if (k < 1 || k > fb.num_keys()) return Repaired();
      IndexState& ix = fb.ix(k);
      const std::size_t entries = static_cast<std::size_t>(tag) * static_cast<std::size_t>(ix.key_length + 9);
      if (at + 6 + entries + 8 > j.size()) break;
      std::vector<std::uint8_t> page(6 + entries);
      Put16(page.data(), tag);
      std::memcpy(page.data() + 2, &j[at + 6 + entries + 4], 4);
      std::memcpy(page.data() + 6, &j[at + 6], entries);
      const std::int32_t page_no = Get32(&j[at + 6 + entries]);
      if (page_no < 1 || !FileWriteAt(fb.index, PageOffset(fb, ix, page_no), page.data(), page.size())) {
        return Repaired();
      }
      at += 6 + entries + 8;
    } else {
      return Repaired();
    }
  }

  // The headers in memory follow what was written back.
  fb.damaged = false;
  bool ok = ReloadDataHeader(fb);
  for (int k = 1; ok && k <= fb.num_keys(); ++k) ok = ReloadIndexHeader(fb, k);
  ok = ok && WriteDataHeader(fb, 0) && FileFlush(fb.data) && (fb.num_keys() == 0 || FileFlush(fb.index)) &&
       CutBack(dia);
  if (!ok) return Repaired();
  fb.in_update = false;
  if (fb.journal) fb.journal->end = 1;
  return true;
}

}  // namespace didur
