#pragma once
// Data files of a test, written through the engine in the test's folder:
// every file is created and opened empty, and records are stored with
// every key their set's key builder makes.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/record_layout.h"
#include "data/record_routines.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/os_env.h"

namespace didur::testing {

class RecordFilesTest : public ::testing::Test {
 protected:
  // Single-station mode unless a test needs a second station's locks.
  virtual int NetMode() const { return 0; }

  void SetUp() override {
    ResetAll();
    Data.BazaKalendarzFileName = "KALEND06";
    Data.BazaKalObecFileName = "KALOBE06";
    ASSERT_GT(InitEngine(NetMode(), 30), 0);
  }
  void TearDown() override {
    SetOsEnv(nullptr);
    ResetAll();
  }

  // The set's file, created empty and open in its handle.
  static void Open(FileSet set) {
    ASSERT_TRUE(CreateFileSet(set)) << Engine.EngineError;
    ASSERT_TRUE(OpenFileSet(set)) << Engine.EngineError;
  }

  // Stores rec with all its keys; the record number.
  static std::int32_t Put(FileSet set, const Record& rec) {
    const FileSetInfo& info = FileSetOf(set);
    const FileblockHandle h = HandleOf(set);
    Record copy = rec;
    std::int32_t recno = 0;
    LockWholeFileblock(h);
    EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
    AddDataRecord(h, recno, copy.Span());
    EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
    for (int k = 1; k <= info.num_keys; ++k) {
      std::string key;
      info.key_builder(rec.Data(), k, key);
      InsertKey(h, k, recno, key);
      EXPECT_TRUE(Engine.EngineOk) << info.set_name << " key " << k << ": " << Engine.EngineError;
    }
    UnlockWholeFileblock(h);
    EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
    return recno;
  }

  // The stored bytes of record recno, header cleared as the engine keeps it.
  static Record Stored(FileSet set, const RecordLayout& layout, std::int32_t recno) {
    Record rec(layout);
    ReadDataRecord(HandleOf(set), recno, rec.Span(), true);
    EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
    return rec;
  }

 private:
  static void ResetAll() {
    Isam.reset();
    Files.reset();
    Data.reset();
    Records.reset();
    Engine.reset();
  }
};

}  // namespace didur::testing
