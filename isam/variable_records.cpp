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


bool Grow(std::size_t size) {
  try {
    WorkBuffer.reserve(size);
  } catch (const std::bad_alloc&) {
    Engine.fail(10040);
    return false;
  }
  return true;
}

ChainResult ReadFileblockChain(Fileblock& fb, std::int32_t first, std::vector<std::uint8_t>* out,
                               std::vector<std::int32_t>* numbers) {
  return ReadChain([&fb](std::int32_t r, std::uint8_t* s) { return ReadRecord(fb, r, s); }, first,
                   fb.header.record_count, fb.header.record_length, out, numbers);
}

// The chain's record, or false with the engine's code (10170 for a chain
// that cannot be followed).
bool GatherChain(Fileblock& fb, std::int32_t first, std::vector<std::uint8_t>* out,
                 std::vector<std::int32_t>* numbers) {
  // Only a record in use has a chain to follow: a free record's links are
  // stale and a continuation section is no record.
  if (!CheckRecordInUse(fb, first)) return false;
  ChainResult result;
  try {
    result = ReadFileblockChain(fb, first, out, numbers);
  } catch (const std::bad_alloc&) {
    Engine.fail(10040);
    return false;
  }
  switch (result) {
    case ChainResult::Ok: return true;
    case ChainResult::Damaged: Engine.fail(10170); return false;
    case ChainResult::IoError: return false;
  }
  return false;
}

// In save mode each section taken or given back is one journaled change,
// so that the free chain and the header stay sound whatever fails.
bool AddSection(Fileblock& fb, const std::uint8_t* section, std::int32_t* recno) {
  JournalBegin(fb);
  return JournalEnd(fb, AddRecord(fb, section, recno), 10001);
}
bool FreeSection(Fileblock& fb, std::int32_t recno) {
  JournalBegin(fb);
  return JournalEnd(fb, FreeRecord(fb, recno), 10002);
}

// Adds the continuation sections (1..n-1) from the last to the first, so
// that each already knows the section after it; returns the first one's
// number (0 when there is none).
bool AddContinuations(Fileblock& fb, std::vector<std::uint8_t>& sections, std::int32_t* first) {
  const std::int32_t sl = fb.header.record_length;
  const std::size_t n = sections.size() / static_cast<std::size_t>(sl);
  std::int32_t next = 0;
  for (std::size_t i = n; i-- > 1;) {
    SetSectionLink(sections, sl, i, next);
    if (!AddSection(fb, sections.data() + i * static_cast<std::size_t>(sl), &next)) return false;
  }
  *first = next;
  return true;
}

bool CheckLength(std::int32_t len) {
  if (len < 1 || len > kMaxVariableRecord) {
    Engine.fail(10412);
    return false;
  }
  return true;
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
  Engine.reset();
  return Grow(static_cast<std::size_t>(std::max(size, 0)));
}

void AddVariableRecord(FileblockHandle handle, std::int32_t& recno, void* rec, std::int32_t len) {
  EngineCall call(handle, kCheckWrite | kCheckLock);
  if (!call.ok() || !CheckLength(len)) return;
  Fileblock& fb = call.fb();
  call.of().CallHook(rec, len, 0);
  std::memset(rec, 0, 4);
  std::vector<std::uint8_t> sections = BuildSections(static_cast<const std::uint8_t*>(rec), len, fb.header.record_length);
  std::int32_t next = 0, got = 0;
  if (!AddContinuations(fb, sections, &next)) return;
  SetSectionLink(sections, fb.header.record_length, 0, next);
  if (AddSection(fb, sections.data(), &got)) recno = got;
}

void WriteVariableRecord(FileblockHandle handle, std::int32_t recno, void* rec, std::int32_t len) {
  EngineCall call(handle, kCheckWrite | kCheckLock);
  if (!call.ok()) return;
  Fileblock& fb = call.fb();
  if (recno == 0) {
    Engine.fail(10130);
    return;
  }
  if (!CheckLength(len)) return;
  std::vector<std::uint8_t> old;
  std::vector<std::int32_t> old_sections;
  if (!GatherChain(fb, recno, &old, &old_sections)) return;
  call.of().CallHook(rec, len, 0);
  std::memset(rec, 0, 4);
  const std::int32_t sl = fb.header.record_length;
  std::vector<std::uint8_t> sections = BuildSections(static_cast<const std::uint8_t*>(rec), len, sl);
  std::int32_t next = 0;
  if (!AddContinuations(fb, sections, &next)) return;
  SetSectionLink(sections, sl, 0, next);
  if (!BeginChange(fb) || !WriteRecord(fb, recno, sections.data())) return;
  if (call.of().save_mode && !call.of().network && !FileFlush(fb.data)) return;
  for (std::size_t i = 1; i < old_sections.size(); ++i) {
    if (!FreeSection(fb, old_sections[i])) return;
  }
}

void ReadVariableRecord(FileblockHandle handle, std::int32_t recno, void* rec, std::int32_t& len,
                        std::int32_t capacity) {
  EngineCall call(handle, kCheckRead);
  if (!call.ok()) return;
  std::vector<std::uint8_t>& bytes = WorkBuffer;
  if (!GatherChain(call.fb(), recno, &bytes, nullptr)) return;
  if (bytes.size() > static_cast<std::size_t>(std::max(capacity, 0))) {
    Engine.fail(10040);
    return;
  }
  std::memcpy(rec, bytes.data(), bytes.size());
  len = static_cast<std::int32_t>(bytes.size());
  call.of().CallHook(rec, len, 1);
}

void DeleteVariableRecord(FileblockHandle handle, std::int32_t recno) {
  EngineCall call(handle, kCheckWrite | kCheckLock);
  if (!call.ok()) return;
  Fileblock& fb = call.fb();
  std::vector<std::uint8_t> bytes;
  std::vector<std::int32_t> sections;
  if (!GatherChain(fb, recno, &bytes, &sections)) return;
  for (std::int32_t s : sections) {
    if (!FreeSection(fb, s)) return;
  }
}

}  // namespace didur
