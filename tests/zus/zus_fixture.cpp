// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/zus/zus_fixture.h"

#include <QTest>

#include "app/program_start.h"
#include "data/data_module.h"
#include "data/file_set.h"
#include "data/layouts.h"
#include "isam/engine.h"
#include "data/open_files.h"
#include "platform/widgets/window_registry.h"
#include "tests/fixtures/shared_data_set.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/ui/dane_zusosob.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"

namespace didur::testing {

// The order matters: the global ZUS state is cleared and the data set copied before the windows
// are created, so they meet fresh files and no leftovers of an earlier test. The browser and
// editor are borrowed from the window registry and not owned here.
void ZusWindowsTest::SetUp() {
  DictionaryTest::SetUp();
  Zus.reset();
  fixtures::CopySharedDataSet();
  RegisterSystemWindows(Windows());
  Windows().CreateAll();
  browser = Windows().Get<TBrowZusOsob>("BrowZusOsob");
  editor = Windows().Get<TDaneZusosob>("DaneZusosob");
  ASSERT_NE(browser, nullptr);
  ASSERT_NE(editor, nullptr);
}

// The borrowed window pointers are dropped before the base class tears down, so nothing here can
// reach a window afterwards.
void ZusWindowsTest::TearDown() {
  browser = nullptr;
  editor = nullptr;
  DictionaryTest::TearDown();
  Zus.reset();
}

void ZusWindowsTest::ShowBrowser() {
  browser->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
  ASSERT_TRUE(Cards().Active());
}

bool ZusWindowsTest::StoredCard(const std::string& index, Record& card) {
  return Find(FileSet::ZusOsob, ZusCardKey(index), card);
}

// Tax cards are found with the same key as ZUS cards, built from the person's index.
bool ZusWindowsTest::StoredTaxCard(const std::string& index, Record& card) {
  return Find(FileSet::KartPod, ZusCardKey(index), card);
}

void ZusWindowsTest::RemoveCardElsewhere(const std::string& index) {
  FileblockHandle h;
  AttachFileblock(h, FileNameOf(FileSet::ZusOsob), false, false, false, true);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  std::int32_t recno = 0;
  FindExactKey(h, 1, recno, ZusCardKey(index));
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  // The record is read before anything is removed, because every key is computed from its
  // contents. The keys go first and the record is freed last, all under one file lock, so no key
  // is left pointing at a freed record.
  Record card(layouts::KarZus);
  ReadDataRecord(h, recno, card.Span(), true);
  LockWholeFileblock(h);
  const FileSetInfo& info = FileSetOf(FileSet::ZusOsob);
  for (int k = 1; k <= info.num_keys; ++k) {
    std::string key;
    info.key_builder(card.Data(), k, key);
    RemoveKey(h, k, recno, key);
    ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  }
  FreeDataRecord(h, recno);
  UnlockWholeFileblock(h);
  DetachFileblock(h);
}

void ZusWindowsTest::Activate() {
  browser->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(browser));
}

bool ZusWindowsTest::Locate(const std::string& index) { return Cards().LocateByKey(1, ZusCardKey(index)); }

TBtTable& ZusWindowsTest::Cards() { return DMDidur1->KoZusOsob; }

std::string ZusWindowsTest::CurrentIndex() { return Cards().FieldByName("Indeksosob").AsString(); }

}  // namespace didur::testing
