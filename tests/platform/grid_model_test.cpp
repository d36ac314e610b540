// The grid model over an in-memory dataset: rows read window by window,
// texts through the conversions, numbers for the grid's formats, and the
// model following the dataset's changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "platform/data_source.h"
#include "platform/grid_model.h"
#include "platform/grid_contract.h"
#include "tests/platform/mem_table.h"

namespace didur::testing {
namespace {

class GridModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table.Open();
    for (int i = 0; i < 100; ++i) {
      char indeks[8];
      std::snprintf(indeks, sizeof indeks, "%03d", i);
      table.AddRow({indeks, "NOWAK", std::to_string(i) + ",5"});
    }
    table.First();
    table.reads = 0;
  }
  QString Text(const DataSetGridModel& m, int row, int column) const {
    return m.data(m.index(row, column)).toString();
  }
  // Fetches as a view would until the model has at least n rows.
  void FetchTo(DataSetGridModel& m, int n) {
    while (m.rowCount() < n && m.canFetchMore({})) m.fetchMore({});
  }

  MemTable table{{{"Indeks", FieldType::String, 6}, {"Nazwa", FieldType::String, 20}, {"Kwota", FieldType::Float}}};
};

TEST_F(GridModelTest, ReadsOneWindowAtATimeAndPutsTheCursorBack) {
  table.MoveBy(5);
  table.reads = 0;
  DataSetGridModel m(&table);
  EXPECT_EQ(m.rowCount(), 0);
  EXPECT_EQ(table.reads, 0);
  m.fetchMore({});
  EXPECT_EQ(m.rowCount(), DataSetGridModel::kWindowRows);
  EXPECT_LE(table.reads, DataSetGridModel::kWindowRows + 4);
  EXPECT_EQ(table.FieldByName("Indeks").AsString(), "005");
  FetchTo(m, 1000);
  EXPECT_EQ(m.rowCount(), 100);
  EXPECT_FALSE(m.canFetchMore({}));
  EXPECT_EQ(Text(m, 99, 0), "099");
  EXPECT_EQ(table.FieldByName("Indeks").AsString(), "005");
}

// A table of one row: the model's walk steps past it, and the cursor must
// come back on it, not stay past the end (a walk of the table from its
// first row would then see no row).
TEST(GridModelOneRow, TheCursorIsBackOnTheRowAfterAWalk) {
  MemTable one{{{"Indeks", FieldType::String, 6}}};
  one.Open();
  one.AddRow({"001"});
  one.First();
  DataSetGridModel m(&one);
  m.fetchMore({});
  EXPECT_EQ(m.rowCount(), 1);
  EXPECT_FALSE(one.Eof());
  EXPECT_EQ(one.FieldByName("Indeks").AsString(), "001");
}

TEST_F(GridModelTest, ShowsTextsNumbersAndFieldNames) {
  table.FieldByName("Nazwa").DisplayLabel = "Nazwisko";
  // A stand-in for the stored code page: "K" is shown as a Polish letter.
  DataSetGridModel m(&table);
  m.SetTextConversion([](const std::string& s) {
    std::string out = s;
    for (char& c : out)
      if (c == 'K') c = '\xA3';  // Windows-1250 "Ł"
    return out;
  });
  m.fetchMore({});
  EXPECT_EQ(Text(m, 1, 1), QString::fromUtf8("NOWAŁ"));
  EXPECT_EQ(m.data(m.index(1, 2), Qt::EditRole).toDouble(), 1.5);
  EXPECT_EQ(Text(m, 1, 2), "1,5");
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Nazwisko");
  EXPECT_EQ(m.headerData(1, Qt::Horizontal, kFieldNameRole).toString(), "Nazwa");
  // A field's own text handler is the conversion for that field.
  table.FieldByName("Nazwa").OnGetText = [](TField&, std::string& text, bool) { text = "\x9C"; };  // "ś"
  m.Refresh();
  m.fetchMore({});
  EXPECT_EQ(Text(m, 0, 1), QString::fromUtf8("ś"));
}

TEST_F(GridModelTest, FollowsPostsDeletesAndClosing) {
  DataSetGridModel m(&table);
  m.fetchMore({});
  m.SetCurrentRow(3);
  EXPECT_EQ(table.FieldByName("Indeks").AsString(), "003");
  EXPECT_FALSE(table.Eof());

  table.Edit();
  table.FieldByName("Nazwa").SetAsString("KOWAL");
  EXPECT_FALSE(m.canFetchMore({})) << "no walk while a record is being edited";
  table.Post();
  FetchTo(m, 4);
  EXPECT_EQ(Text(m, 3, 1), "KOWAL");

  // Deleting through the model: the row goes, the others stay read.
  const int reads = table.reads;
  ASSERT_TRUE(m.removeRows(3, 1));
  EXPECT_EQ(Text(m, 3, 0), "004");
  EXPECT_EQ(table.StoredRows(), 99);
  EXPECT_LE(table.reads - reads, 4);

  // Deleting through the dataset: the rows are read again.
  table.First();
  table.Delete();
  FetchTo(m, 1);
  EXPECT_EQ(Text(m, 0, 0), "001");

  EXPECT_EQ(m.RowOfActiveRecord(), 0);
  table.MoveBy(70);
  EXPECT_EQ(m.RowOfActiveRecord(), 70);

  table.Close();
  EXPECT_EQ(m.rowCount(), 0);
  EXPECT_EQ(m.columnCount(), 0);
  EXPECT_FALSE(m.canFetchMore({}));
}

TEST_F(GridModelTest, TheGridRowAndTheActiveRecordFollowEachOther) {
  DataSetGridModel m(&table);
  std::vector<int> told;
  m.SetCursorListener([&](int row) { told.push_back(row); });
  m.fetchMore({});
  EXPECT_EQ(told, std::vector<int>{0});  // the active record came into view
  m.MoveCursorTo(4);                      // the grid moved: nobody is told
  EXPECT_EQ(table.FieldByName("Indeks").AsString(), "004");
  EXPECT_EQ(m.CursorRow(), 4);
  table.Next();
  ASSERT_TRUE(table.Locate("Indeks", "040", {}));  // past the rows read
  EXPECT_EQ(told, (std::vector<int>{0, 5, 40}));
  EXPECT_EQ(m.CursorRow(), 40);
}

// A record found far from the rows read (a search, a save near the end of
// a long list) is shown without reading the records between: the rows are
// read anew around it, those before them as the view reaches their top, or
// from the first record again.
TEST(GridModelFar, ARecordFarOnGetsARunOfRowsAroundIt) {
  MemTable table{{{"Indeks", FieldType::String, 6}}};
  table.Open();
  AddNumberedRows(table, 1000);
  DataSetGridModel m(&table);
  std::vector<int> told;
  m.SetCursorListener([&](int row) { told.push_back(row); });
  m.fetchMore({});
  EXPECT_FALSE(m.CanFetchBefore());
  auto text = [&](int row) { return m.data(m.index(row, 0)).toString().toStdString(); };

  table.reads = 0;
  ASSERT_TRUE(table.Locate("Indeks", "900", {}));
  const int around = DataSetGridModel::kRowsBefore + DataSetGridModel::kWindowRows;
  EXPECT_LE(table.reads, around + 8) << "records read to show row 900";
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), DataSetGridModel::kRowsBefore);
  EXPECT_EQ(m.CursorRow(), DataSetGridModel::kRowsBefore);
  EXPECT_EQ(text(m.CursorRow()), "900");
  EXPECT_EQ(text(0), std::to_string(900 - DataSetGridModel::kRowsBefore));
  EXPECT_EQ(m.rowCount(), around);
  EXPECT_EQ(table.FieldByName("Indeks").AsString(), "900");

  // The rows before, a window at a time; the cursor's row moves down.
  ASSERT_TRUE(m.CanFetchBefore());
  EXPECT_EQ(m.FetchBefore(), DataSetGridModel::kWindowRows);
  EXPECT_EQ(text(0), std::to_string(900 - DataSetGridModel::kRowsBefore - DataSetGridModel::kWindowRows));
  EXPECT_EQ(text(m.CursorRow()), "900");
  // The rows after, as before.
  m.fetchMore({});
  EXPECT_EQ(text(m.rowCount() - 1), std::to_string(900 + 2 * DataSetGridModel::kWindowRows - 1));
  EXPECT_EQ(table.FieldByName("Indeks").AsString(), "900");

  // From the first record again.
  m.FetchFromStart();
  EXPECT_FALSE(m.CanFetchBefore());
  EXPECT_EQ(text(0), "000");
  EXPECT_EQ(table.FieldByName("Indeks").AsString(), "900");

  // Near the first record the run begins at it: rows are numbered from it.
  ASSERT_TRUE(table.Locate("Indeks", "070", {}));
  EXPECT_EQ(told.back(), 70);
  EXPECT_FALSE(m.CanFetchBefore());
}

// A master's details follow the master's moves, not the steps of the walk
// by which its grid reads rows.
TEST(GridModelFar, AMastersWalkIsNoMoveOfItsDetails) {
  MemTable master{{{"Indeks", FieldType::String, 6}}};
  master.Open();
  AddNumberedRows(master, 500);
  TDataSource master_source(&master);
  MemTable detail{{{"Klucz", FieldType::String, 8}}};
  detail.Open();
  for (const char* k : {"000A", "010A", "450A"}) detail.AddRow({k});
  detail.Close();
  detail.SetMasterSource(&master_source);
  detail.SetMasterFields("Indeks");
  detail.Open();
  int refreshed = 0;
  TDataSource detail_source(&detail);
  detail_source.OnDataChange = [&](TDataSource&, TField*) { ++refreshed; };

  DataSetGridModel m(&master);
  m.SetCursorListener([](int) {});
  while (m.canFetchMore({})) m.fetchMore({});
  EXPECT_EQ(m.rowCount(), 500);
  EXPECT_EQ(refreshed, 0) << "500 steps of the walk";
  EXPECT_EQ(detail.FieldByName("Klucz").AsString(), "000A");

  m.Refresh();
  m.fetchMore({});
  std::vector<int> per_move;
  for (const char* to : {"010", "450"}) {
    refreshed = 0;
    ASSERT_TRUE(master.Locate("Indeks", to, {}));
    per_move.push_back(refreshed);
    EXPECT_EQ(detail.FieldByName("Klucz").AsString(), std::string(to) + "A");
  }
  EXPECT_EQ(per_move[0], per_move[1]) << "as many for a record far on as for one near";
  EXPECT_LE(per_move[1], 2);
}

TEST(GridModel, ADatasetThatGoesFirstLeavesTheModelEmpty) {
  auto table = std::make_unique<MemTable>(std::vector<MemTable::Column>{{"Indeks", FieldType::String, 6}});
  table->Open();
  table->AddRow({"1"});
  DataSetGridModel m(table.get());
  m.fetchMore({});
  EXPECT_EQ(m.rowCount(), 1);
  table.reset();
  EXPECT_EQ(m.rowCount(), 0);
  EXPECT_FALSE(m.canFetchMore({}));
  EXPECT_EQ(m.CursorRow(), -1);
}

}  // namespace
}  // namespace didur::testing
