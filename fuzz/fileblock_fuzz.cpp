// A fileblock made of fuzzed bytes. Input: a flags byte (1 attach with Net,
// 2 save mode with the "DIA" file, 4 variable records, 8 every attach
// counted as the program's opens are), the lengths of the data and index
// files (4 bytes each, little-endian), the data file, the index file, and
// the rest as the "DIA" file. The fileblock is attached alone and then with
// Net; every index is walked both ways, every record read (whole chains for
// variable records); attached alone, the first entries of every index are
// removed and put back, so that changes are written back onto what the
// file holds; then the index is rebuilt.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/reorganise.h"
#include "isam/variable_records.h"
#include "tests/isam/fileblock_walk.h"

namespace {

using namespace didur;

// Bounds of the walks: a damaged index may hold more entries than its header
// says, and nothing here may run on for ever.
constexpr std::int32_t kMaxSteps = 20000;
// Entries of each index removed and put back: enough to empty a leaf and
// merge or balance it with its neighbour, and to split one again.
constexpr std::size_t kChangedEntries = 100;

struct Shape {
  int num_keys = 1;
  IsamIndDescr iid;
  std::int32_t record_length = 32;
};

// Removes the first entries of every index in key order, then inserts
// them again, stopping at the first failure.
void ChangeKeys(FileblockHandle h, int num_keys) {
  for (int k = 1; k <= num_keys; ++k) {
    std::vector<std::pair<IsamKeyStr, std::int32_t>> entries;
    ResetKeyPosition(h, k);
    IsamKeyStr key;
    std::int32_t recno = 0;
    while (entries.size() < kChangedEntries) {
      StepToNextKey(h, k, recno, key);
      if (!Engine.EngineOk) break;
      entries.emplace_back(key, recno);
    }
    for (const auto& [removed, removed_recno] : entries) {
      RemoveKey(h, k, removed_recno, removed);
      if (!Engine.EngineOk) return;
    }
    for (const auto& [inserted, inserted_recno] : entries) {
      InsertKey(h, k, inserted_recno, inserted);
      if (!Engine.EngineOk) return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchFolder();
  fuzz::Input in(data, size);
  const std::uint8_t flags = in.Byte();
  const bool net = flags & 1, save_mode = flags & 2, var_rec = flags & 4, counted = flags & 8;
  const auto attach = [counted](FileblockHandle& h, bool save, bool with_net) {
    if (counted)
      AttachFileblockCounted(h, "F", false, false, save, with_net);
    else
      AttachFileblock(h, "F", false, false, save, with_net);
  };
  const std::uint32_t dat_length = in.U32(), ix_length = in.U32();
  fuzz::WriteFile("F.DAT", in.Bytes(dat_length));
  fuzz::WriteFile("F.IX", in.Bytes(ix_length));
  std::remove("F.DIA");
  if (save_mode) fuzz::WriteFile("F.DIA", in.Rest());
  std::remove("F.SAV");
  std::remove("F.MSG");

  Isam.reset();
  if (InitEngine(2, 16) == 0) return 0;
  static std::vector<std::uint8_t> buffer;
  Shape shape;
  std::vector<bool> attaches{false};
  if (net) attaches.push_back(true);
  for (bool with_net : attaches) {
    FileblockHandle h;
    attach(h, save_mode, with_net);
    if (!Engine.EngineOk) continue;
    const Fileblock& fb = *Isam.Find(h)->fb;
    shape.num_keys = fb.num_keys();
    shape.record_length = fb.header.record_length;
    for (int k = 1; k <= shape.num_keys && k <= kMaxKeys; ++k) {
      shape.iid.keys[k - 1].length = static_cast<std::uint8_t>(fb.indexes[std::size_t(k - 1)].key_length);
      shape.iid.keys[k - 1].allow_duplicates = fb.indexes[std::size_t(k - 1)].header.allow_duplicates != 0;
    }
    testing::WalkFileblock(h, var_rec, buffer, kMaxSteps);
    if (!with_net) ChangeKeys(h, shape.num_keys);
    DetachFileblock(h);
  }
  if (shape.num_keys >= 1 && shape.num_keys <= kMaxKeys) {
    // Keys taken from the record's bytes after its four-byte mark.
    const std::int32_t record_length = shape.record_length;
    const IsamIndDescr iid = shape.iid;
    KeyBuilder keys = [record_length, iid](const void* rec, int key_nr) {
      const auto* bytes = static_cast<const char*>(rec);
      const std::int32_t available = std::max<std::int32_t>(0, record_length - 4);
      const std::size_t n = std::min<std::size_t>(iid.keys[key_nr - 1].length, std::size_t(available));
      return IsamKeyStr(bytes + 4, n);
    };
    bool log_written = false;
    RebuildFileblockIndex("F", shape.num_keys, iid, var_rec, keys, true, log_written, nullptr, 0);
    FileblockHandle h;
    attach(h, false, false);
    if (Engine.EngineOk) {
      testing::WalkFileblock(h, var_rec, buffer, kMaxSteps);
      DetachFileblock(h);
    }
  }
  ExitEngine();
  return 0;
}
