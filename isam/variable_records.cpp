#include "isam/variable_records.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "isam/engine_internal.h"
#include "isam/journal.h"
#include "isam/le_bytes.h"

namespace didur {

namespace {

// The engine's work buffer: the bytes of the record being read.
std::vector<std::uint8_t> WorkBuffer;

constexpr Status kNoMemory = Fail(10040);

bool Grow(std::size_t size) {
  try {
    WorkBuffer.reserve(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A chain that cannot be followed is damage the file keeps: the update flag
// is set on disk and stays set, so that every later attach reports 10010
// until the file is rebuilt, even when this time no rebuild follows. The
// mark is a courtesy: the 10170 is what the call reports.
Status BrokenChain(Fileblock& fb) {
  if (!fb.damaged) MarkDamaged(fb);
  return Fail(10170);
}

// The chain's record (10170 for a chain that cannot be followed).
Status GatherChain(Fileblock& fb, std::int32_t first, std::vector<std::uint8_t>* out,
                   std::vector<std::int32_t>* numbers) {
  // Only a record in use has a chain to follow: a free record's links are
  // stale and a continuation section is no record.
  DIDUR_TRY(CheckRecordInUse(fb, first));
  Status read;
  ChainResult result;
  try {
    result = ReadChain(
        [&fb, &read](std::int32_t r, std::uint8_t* s) {
          read = ReadRecord(fb, r, s);
          return read.ok();
        },
        first, fb.header.record_count, fb.header.record_length, out, numbers);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  switch (result) {
    case ChainResult::Ok: return kOk;
    case ChainResult::Damaged: return BrokenChain(fb);
    case ChainResult::IoError: return read;
  }
  return read;
}

// In save mode each section taken or given back is one journaled change,
// so that the free chain and the header stay sound whatever fails.
Status AddSection(Fileblock& fb, const std::uint8_t* section, std::int32_t* recno) {
  JournalBegin(fb);
  return JournalEnd(fb, AddRecord(fb, section, recno), 10001);
}
Status FreeSection(Fileblock& fb, std::int32_t recno, bool continuation) {
  JournalBegin(fb);
  return JournalEnd(fb, FreeRecord(fb, recno, continuation), 10002);
}

// Adds the continuation sections (1..n-1) from the last to the first, so
// that each already knows the section after it; returns the first one's
// number (0 when there is none).
Status AddContinuations(Fileblock& fb, std::vector<std::uint8_t>& sections, std::int32_t* first) {
  const std::int32_t sl = fb.header.record_length;
  const std::size_t n = sections.size() / static_cast<std::size_t>(sl);
  std::int32_t next = 0;
  for (std::size_t i = n; i-- > 1;) {
    SetSectionLink(sections, sl, i, next);
    DIDUR_TRY(AddSection(fb, sections.data() + i * static_cast<std::size_t>(sl), &next));
  }
  *first = next;
  return kOk;
}

Status CheckLength(std::int32_t len) { return len < 1 || len > kMaxVariableRecord ? Fail(10412) : kOk; }

Status AddVariable(OpenFileblock& of, std::int32_t& recno, void* rec, std::int32_t len) {
  DIDUR_TRY(CheckLength(len));
  Fileblock& fb = *of.fb;
  of.CallHook(rec, len, 0);
  std::memset(rec, 0, 4);
  std::vector<std::uint8_t> sections = BuildSections(static_cast<const std::uint8_t*>(rec), len, fb.header.record_length);
  std::int32_t next = 0, got = 0;
  DIDUR_TRY(AddContinuations(fb, sections, &next));
  SetSectionLink(sections, fb.header.record_length, 0, next);
  DIDUR_TRY(AddSection(fb, sections.data(), &got));
  recno = got;
  return kOk;
}

Status WriteVariable(OpenFileblock& of, std::int32_t recno, void* rec, std::int32_t len) {
  Fileblock& fb = *of.fb;
  if (recno == 0) return Fail(10130);
  DIDUR_TRY(CheckLength(len));
  std::vector<std::uint8_t> old;
  std::vector<std::int32_t> old_sections;
  DIDUR_TRY(GatherChain(fb, recno, &old, &old_sections));
  of.CallHook(rec, len, 0);
  std::memset(rec, 0, 4);
  const std::int32_t sl = fb.header.record_length;
  std::vector<std::uint8_t> sections = BuildSections(static_cast<const std::uint8_t*>(rec), len, sl);
  std::int32_t next = 0;
  DIDUR_TRY(AddContinuations(fb, sections, &next));
  SetSectionLink(sections, sl, 0, next);
  DIDUR_TRY(BeginChange(fb));
  DIDUR_TRY(WriteRecord(fb, recno, sections.data()));
  if (of.save_mode && !of.network) DIDUR_TRY(FileFlush(fb.data));
  for (std::size_t i = 1; i < old_sections.size(); ++i) DIDUR_TRY(FreeSection(fb, old_sections[i], true));
  return kOk;
}

Status ReadVariable(OpenFileblock& of, std::int32_t recno, void* rec, std::int32_t& len, std::int32_t capacity) {
  std::vector<std::uint8_t>& bytes = WorkBuffer;
  DIDUR_TRY(GatherChain(*of.fb, recno, &bytes, nullptr));
  if (bytes.size() > static_cast<std::size_t>(std::max(capacity, 0))) return kNoMemory;
  // A chain may hold no byte at all: nothing to copy (and no buffer to copy from).
  if (!bytes.empty()) std::memcpy(rec, bytes.data(), bytes.size());
  len = static_cast<std::int32_t>(bytes.size());
  of.CallHook(rec, len, 1);
  return kOk;
}

Status DeleteVariable(Fileblock& fb, std::int32_t recno) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::int32_t> sections;
  DIDUR_TRY(GatherChain(fb, recno, &bytes, &sections));
  for (std::size_t i = 0; i < sections.size(); ++i) DIDUR_TRY(FreeSection(fb, sections[i], i > 0));
  return kOk;
}

}  // namespace

std::vector<std::uint8_t> BuildSections(const std::uint8_t* rec, std::int32_t len, std::int32_t sl) {
  const std::int32_t head = std::min(len, sl - 6);
  const std::int32_t rest = len - head;
  const std::int32_t more = (rest + sl - 8) / (sl - 7);
  std::vector<std::uint8_t> s(static_cast<std::size_t>(sl) * static_cast<std::size_t>(1 + more), 0);
  std::memcpy(s.data(), rec, static_cast<std::size_t>(head));
  Put16(s.data() + sl - 6, head);
  std::int32_t at = head;
  for (std::int32_t i = 1; i <= more; ++i) {
    std::uint8_t* p = s.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(sl);
    const std::int32_t n = std::min(len - at, sl - 7);
    p[0] = 1;
    std::memcpy(p + 1, rec + at, static_cast<std::size_t>(n));
    Put16(p + sl - 6, n);
    at += n;
  }
  return s;
}

void SetSectionLink(std::vector<std::uint8_t>& sections, std::int32_t sl, std::size_t i, std::int32_t link) {
  Put32(sections.data() + (i + 1) * static_cast<std::size_t>(sl) - 4, link);
}

bool SetVarRecBuffer(std::int32_t size) {
  const bool grown = Grow(static_cast<std::size_t>(std::max(size, 0)));
  Engine.set(grown ? kOk : kNoMemory);
  return grown;
}

void AddVariableRecord(FileblockHandle handle, std::int32_t& recno, void* rec, std::int32_t len) {
  EngineCall call(handle, kCheckWrite | kCheckLock);
  if (call.ok()) call.Finish(AddVariable(call.of(), recno, rec, len));
}

void WriteVariableRecord(FileblockHandle handle, std::int32_t recno, void* rec, std::int32_t len) {
  EngineCall call(handle, kCheckWrite | kCheckLock);
  if (call.ok()) call.Finish(WriteVariable(call.of(), recno, rec, len));
}

void ReadVariableRecord(FileblockHandle handle, std::int32_t recno, void* rec, std::int32_t& len,
                        std::int32_t capacity) {
  EngineCall call(handle, kCheckRead);
  if (call.ok()) call.Finish(ReadVariable(call.of(), recno, rec, len, capacity));
}

void DeleteVariableRecord(FileblockHandle handle, std::int32_t recno) {
  EngineCall call(handle, kCheckWrite | kCheckLock);
  if (call.ok()) call.Finish(DeleteVariable(call.fb(), recno));
}

}  // namespace didur
