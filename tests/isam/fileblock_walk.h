#pragma once
// Everything a reader can do to an attached fileblock that may be damaged:
// every index walked both ways with the record of each key read, a search,
// both approximate positions, then every record read (whole chains for
// variable records). Walks stop after max_steps, since a damaged index may
// hold more entries than its header says.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/variable_records.h"

namespace didur::testing {

inline void WalkFileblock(FileblockHandle h, bool var_rec, std::vector<std::uint8_t>& buffer, std::int32_t max_steps) {
  const std::int32_t length = DataRecordLength(h);
  if (!Engine.EngineOk || length <= 0 || length > 65535) return;
  if (buffer.size() < std::size_t(std::max(length, kMaxVariableRecord))) buffer.resize(std::max(length, kMaxVariableRecord));
  const int keys = Isam.Find(h)->fb->num_keys();
  for (int k = 1; k <= keys; ++k) {
    for (int direction : {1, -1}) {
      ResetKeyPosition(h, k);
      IsamKeyStr key;
      std::int32_t recno = 0;
      for (std::int32_t step = 0; step < max_steps; ++step) {
        if (direction > 0) StepToNextKey(h, k, recno, key);
        else StepToPrevKey(h, k, recno, key);
        if (!Engine.EngineOk) break;
        ReadDataRecord(h, recno, buffer, true);
      }
    }
    std::int32_t recno = 0;
    IsamKeyStr key;
    FindKeyAtOrAfter(h, k, recno, key);
    std::int32_t pos = 0;
    GetKeyPosition(h, k, pos, 100, key, recno);
    SetKeyPosition(h, k, 50, 100, key, recno);
  }
  const std::int32_t records = std::min(FileRecordCount(h), max_steps);
  for (std::int32_t r = 1; r < records; ++r) {
    if (var_rec) {
      std::int32_t len = 0;
      ReadVariableRecord(h, r, buffer.data(), len, kMaxVariableRecord);
    } else {
      ReadDataRecord(h, r, buffer, true);
    }
  }
}

}  // namespace didur::testing
