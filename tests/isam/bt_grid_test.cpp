// A data grid over a fileblock table of 100,000 records reads only the rows
// it shows, and shows stored text through the table's display conversion.
// The engine's internals first: Qt's "slots" keyword would rewrite them.
#include "isam/engine_internal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "platform/grid_model.h"
#include "platform/widgets/data_grid.h"
#include "tests/isam/bt_table_fixture.h"

namespace didur::testing {
namespace {

int record_reads = 0;
void CountReads(void*, std::int32_t, int direction, std::intptr_t) {
  if (direction == 1) ++record_reads;
}

// Stores n records through the engine directly, as fast as it can.
void StorePeople(int n) {
  auto creator = PeopleTable();
  creator->CreateDataFiles();
  FileblockHandle h;
  AttachFileblock(h, "PEOPLE", false, false, false, false);
  ASSERT_TRUE(Engine.EngineOk);
  std::uint8_t rec[kPeopleRecordLength];
  for (int i = 0; i < n; ++i) {
    std::memset(rec, 0, sizeof rec);
    char text[24];
    std::snprintf(text, sizeof text, "%06d", i);
    rec[kIndeksAt] = 6;
    std::memcpy(rec + kIndeksAt + 1, text, 6);
    // "Ł" in the stored code page (Mazovia 0x9C) in every name.
    std::snprintf(text, sizeof text, "\x9C" "UK%d", i);
    rec[kNazwaAt] = static_cast<std::uint8_t>(std::strlen(text));
    std::memcpy(rec + kNazwaAt + 1, text, std::strlen(text));
    rec[kKodAt] = 4;
    for (int d = 0, v = i; d < 4; ++d, v /= 36) rec[kKodAt + 4 - d] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36];
    std::int32_t recno = 0;
    AddDataRecord(h, recno, rec);
    for (int k = 1; k <= 3; ++k) InsertKey(h, k, recno, PeopleKey(rec, k));
    ASSERT_TRUE(Engine.EngineOk) << i;
  }
  DetachFileblock(h);
}

TEST(BtGridTest, AGridOverAHundredThousandRecordsReadsOnlyWhatItShows) {
  Isam.reset();
  Engine.reset();
  StorePeople(100000);
  auto table = PeopleTable();
  table->Open();
  SetRecordHook(table->Fileblock, CountReads, 0);
  record_reads = 0;

  DataSetGridModel model(table.get());
  model.SetTextConversion([](const std::string& s) {
    std::string out = s;
    for (char& c : out)
      if (c == '\x9C') c = '\xA3';  // Mazovia "Ł" to Windows-1250
    return out;
  });
  DataGrid grid("GridOsoby");
  grid.setModel(&model);
  grid.resize(600, 400);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QApplication::processEvents();

  const int visible = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize() + 1;
  EXPECT_GE(model.rowCount(), visible);
  EXPECT_LE(model.rowCount(), visible + DataSetGridModel::kWindowRows);
  EXPECT_LE(record_reads, model.rowCount() + 4) << "records read for " << visible << " visible rows";
  EXPECT_EQ(model.data(model.index(2, 1)).toString(), QString::fromUtf8("ŁUK2"));

  // Scrolling to the end of what is read asks for the next window only.
  const int before = model.rowCount();
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_GT(model.rowCount(), before);
  EXPECT_LE(model.rowCount(), before + 2 * DataSetGridModel::kWindowRows);
  EXPECT_LE(record_reads, model.rowCount() + 12);
  EXPECT_TRUE(model.canFetchMore({}));

  grid.SetCurrentRow(5);  // the table follows the grid
  EXPECT_EQ(table->FieldByName("Indeks").AsString(), "000005");
  table.reset();
  Isam.reset();
}

}  // namespace
}  // namespace didur::testing
