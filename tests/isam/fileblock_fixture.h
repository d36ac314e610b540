/*
 * Creates a fileblock, opens it on a private page cache and closes it again when the object goes
 * out of scope, so a test can inspect the finished files after a block ends. Insert, Remove and
 * Forward go through the engine's index calls and report failures to the running test. The byte
 * helpers work on a file already read into a string; after Flush or Close they show what really
 * reached the disk.
 */
#pragma once
// A fileblock opened through the engine's internal calls, with its own page
// cache, and raw readers of its files for checks that must not trust the
// engine's own reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "isam/btree.h"
#include "isam/engine_status.h"
#include "isam/fileblock.h"
#include "isam/page_cache.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {

// The code an inner step returned, 0 on success.
inline int Code(Status status) { return status.code(); }

struct KeySpec {
  int length;
  bool duplicates;
};

// Array slots count from 0 while the engine's index numbers count from 1: keys[0] describes ix(1).
inline IsamIndDescr Descr(const std::vector<KeySpec>& keys) {
  IsamIndDescr iid;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    iid.keys[i].length = static_cast<std::uint8_t>(keys[i].length);
    iid.keys[i].allow_duplicates = keys[i].duplicates;
  }
  return iid;
}

class TestFileblock {
 public:
  TestFileblock(std::string name, int record_length, const std::vector<KeySpec>& keys, int page_count = 30)
      : name_(std::move(name)) {
    // The cache gets its pages before the open, which is handed a reference to it.
    cache_.Allocate(page_count);
    EXPECT_EQ(Code(CreateFileblockFiles(name_, record_length, static_cast<int>(keys.size()), Descr(keys))), 0);
    Open();
  }
  ~TestFileblock() {
    // A test may have closed the fileblock itself, or the open may have failed; fb_ is null then.
    if (fb_) Close();
  }

  // A separate void function because ASSERT cannot be used in a constructor.
  void Open() { ASSERT_EQ(Code(OpenFileblockFiles(name_, {}, cache_, &fb_)), 0); }
  void Close() {
    EXPECT_EQ(Code(CloseFileblockFiles(*fb_)), 0);
    fb_.reset();
  }
  void Flush() { EXPECT_EQ(Code(FlushFileblock(*fb_)), 0); }

  Fileblock& operator*() { return *fb_; }
  Fileblock* operator->() { return fb_.get(); }
  PageCache& cache() { return cache_; }
  const std::string& name() const { return name_; }

  void Insert(int k, const std::string& key, std::int32_t recno) {
    ASSERT_EQ(Code(IndexInsert(*fb_, k, key, recno)), 0) << key << " " << recno;
  }
  void Remove(int k, const std::string& key, std::int32_t recno) {
    ASSERT_EQ(Code(IndexRemove(*fb_, k, key, recno)), 0) << key << " " << recno;
  }
  // Every entry of index k in order, through the engine's steps.
  std::vector<std::pair<std::string, std::int32_t>> Forward(int k) {
    std::vector<std::pair<std::string, std::int32_t>> out;
    // Rewinds first, so the walk covers the whole index wherever earlier calls left the position.
    IndexResetPosition(*fb_, k);
    std::string key;
    std::int32_t recno = 0;
    Status step;
    while ((step = IndexNext(*fb_, k, &key, &recno))) out.emplace_back(key, recno);
    // 10250 marks the regular end; another code means that the walk broke off and out is
    // incomplete.
    EXPECT_EQ(step.code(), 10250);
    return out;
  }

 private:
  std::string name_;
  PageCache cache_;
  // Declared after cache_ and therefore destroyed before it, since the open fileblock works with
  // that cache.
  std::unique_ptr<Fileblock> fb_;
};

// Little-endian fields of a file's bytes.
inline std::int32_t I32(const std::string& bytes, std::size_t at) {
  // Built from the highest byte down in an unsigned value, so four 0xFF bytes become -1 without a
  // signed overflow. at() throws if the field runs past the end.
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
  return static_cast<std::int32_t>(v);
}
inline int U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes.at(at)) | static_cast<std::uint8_t>(bytes.at(at + 1)) << 8;
}
// The inverse of I32: overwrites four bytes in place and never lengthens the string.
inline void PutI32(std::string& bytes, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<std::size_t>(i)) = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

}  // namespace didur::testing
