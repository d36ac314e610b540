#pragma once
// The engine started afresh for each test, and a small fileblock to work on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/os_env.h"
#include "tests/isam/fileblock_fixture.h"

namespace didur::testing {

// The code the last engine call left, 0 on success.
inline int LastCode() { return Engine.EngineOk ? 0 : Engine.EngineError; }

constexpr int kRecLen = 40;

struct Rec {
  char bytes[kRecLen] = {};
  explicit Rec(const std::string& text = "") { std::memcpy(bytes + 4, text.data(), std::min<std::size_t>(text.size(), kRecLen - 5)); }
  std::string Text() const { return std::string(bytes + 4); }
};

// Every entry of index k as stored, in order; the walk ends at the first
// failing step, whose code stays in Engine.
inline std::vector<std::pair<std::string, std::int32_t>> IndexEntries(FileblockHandle h, int k) {
  std::vector<std::pair<std::string, std::int32_t>> out;
  ResetKeyPosition(h, k);
  std::string key;
  std::int32_t recno = 0;
  for (;;) {
    StepToNextKey(h, k, recno, key);
    if (!Engine.EngineOk) break;
    out.emplace_back(key, recno);
  }
  return out;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Isam.reset(); }
  void TearDown() override {
    SetOsEnv(nullptr);
    Isam.reset();
  }

  void Init(int net_mode = 0, int pages = 30) {
    ASSERT_GT(InitEngine(net_mode, pages), 0) << Engine.EngineError;
  }
  // "T": record length 40, key 1 unique of 14, key 2 with duplicates of 10.
  void Create(const std::string& name = "T") {
    NewFileblock(name, kRecLen, 2, Descr({{14, false}, {10, true}}));
    ASSERT_EQ(LastCode(), 0);
  }
  FileblockHandle Attach(const std::string& name = "T", bool net = false, bool read_only = false,
                         bool all_read_only = false) {
    FileblockHandle h;
    AttachFileblock(h, name, read_only, all_read_only, false, net);
    EXPECT_EQ(LastCode(), 0) << name;
    return h;
  }
  // Adds a record with its two keys; the fileblock must be locked when
  // attached with Net.
  std::int32_t Add(FileblockHandle h, const std::string& key1, const std::string& key2) {
    Rec r(key1);
    std::int32_t recno = 0;
    AddDataRecord(h, recno, r.bytes);
    EXPECT_EQ(LastCode(), 0);
    InsertKey(h, 1, recno, key1);
    EXPECT_EQ(LastCode(), 0);
    InsertKey(h, 2, recno, key2);
    EXPECT_EQ(LastCode(), 0);
    return recno;
  }
  // Every entry of index k in order.
  std::vector<std::pair<std::string, std::int32_t>> Forward(FileblockHandle h, int k) {
    auto out = IndexEntries(h, k);
    EXPECT_EQ(Engine.EngineError, 10250);
    return out;
  }
};

}  // namespace didur::testing
