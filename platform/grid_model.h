#pragma once
// The model through which every data grid shows a dataset. Rows are read by
// walking the dataset's cursor in its own order, window by window as the
// view asks (canFetchMore/fetchMore), never the whole table at once and never
// through RecNo, which a fileblock table only approximates. Each row keeps
// the record's bookmark and the texts of its fields, so painting reads
// nothing; the dataset's cursor is put back where it was after every window,
// and the dataset's other links (a master's details) do not follow the walk.
//
// The rows read are a run of the dataset's records that begins at its first
// record, unless the cursor moved (a search, a save) to a record well past
// the first: the run then begins anew a few windows before that record, so
// that finding its row never walks the records between. The rows before
// such a run are read, window by window, as the view reaches its top
// (CanFetchBefore/FetchBefore), or at once from the first record again
// (FetchFromStart).
//
// Text: a string field's text is stored bytes (Mazovia on the fileblock
// tables). A field's own OnGetText gives its text as shown, in Windows-1250;
// the other string fields pass through the model's text conversion (the
// table's owner supplies MazoviaToWin1250) and every text then from
// Windows-1250 into Unicode.
//
// The model follows the dataset: opening, closing, a post, a delete, a
// cancel, a new key range or a search that repositions the cursor read the
// rows again; steps of the cursor (Next, Prior) do not. Columns are the dataset's fields; headerData gives each column's
// field name under kFieldNameRole, and the grid's current row and the
// dataset's active record follow each other (grid_contract.h).
#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data_source.h"
#include "platform/dataset.h"
#include "platform/grid_contract.h"

namespace didur {

class DataSetGridModel : public QAbstractTableModel, public GridCursor {
 public:
  // Stored text into Windows-1250.
  using TextConversion = std::function<std::string(const std::string&)>;
  // Rows read per fetch.
  static constexpr int kWindowRows = 32;

  explicit DataSetGridModel(TDataSet* dataset, QObject* parent = nullptr);
  ~DataSetGridModel() override;

  // The dataset shown; null once it is destroyed (its data source lets go).
  TDataSet* DataSet() const { return source_->DataSet(); }
  void SetTextConversion(TextConversion conversion);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the text; EditRole: numbers as numbers (for the grid's
  // display formats), other fields as their text.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Deletes the records of the rows through the dataset.
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

  // GridCursor. CursorRow looks among the rows read so far.
  int CursorRow() const override;
  void MoveCursorTo(int row) override { SetCurrentRow(row); }
  void SetCursorListener(std::function<void(int row)> listener) override { listener_ = std::move(listener); }
  int FindCursorRow() override { return RowOfActiveRecord(); }
  bool CanFetchBefore() const override;
  int FetchBefore() override;
  void FetchFromStart() override;

  // Moves the dataset's cursor to the row's record.
  void SetCurrentRow(int row);
  // The row of the dataset's active record: among the rows read, or else in
  // the rows read anew around it, up to kRowsBefore rows before it (from the
  // first record when that is no farther) and a window from it; -1 when the
  // dataset has none.
  int RowOfActiveRecord();
  static constexpr int kRowsBefore = 3 * kWindowRows;
  // Reads the rows again.
  void Refresh();
  // True while the model walks the dataset's cursor to read rows: the
  // dataset's scroll events meanwhile are the model's, not the clerk's.
  bool Fetching() const { return fetching_; }

 private:
  class Link;
  struct Row {
    TBookmark bookmark;
    std::vector<QString> text;
    std::vector<QVariant> value;
  };
  struct Column {
    std::string name;
    QString title;
  };

  bool Walkable() const;
  void Reset();
  Row Capture() const;
  QString Shown(const TField& field) const;
  void GoTo(const TBookmark& bookmark);
  // Runs a walk of the dataset's cursor: the model's own link and the
  // dataset's other links do not follow it, and the cursor comes back to
  // the record it stood on. False when the walk failed (told).
  bool Walk(const std::function<void()>& steps);
  // Steps the cursor by `step` (1 or -1) until `rows` holds `count` rows,
  // capturing each record stepped to; true when it met the end first.
  bool StepAndCapture(int step, int count, std::vector<Row>& rows);
  // Reads up to `count` rows before the record of `from` (the cursor's when
  // empty), nearest first; sets at_start_ when the first record is reached.
  std::vector<Row> ReadBefore(const TBookmark& from, int count);
  // The rows read anew around the active record (RowOfActiveRecord); its
  // row.
  int ReadAround();
  // The dataset moved on its own: the grid follows.
  void CursorMoved();

  std::unique_ptr<TDataSource> source_;
  std::unique_ptr<Link> link_;
  TextConversion conversion_;
  std::function<void(int row)> listener_;
  std::vector<Column> columns_;
  std::vector<Row> rows_;
  bool at_start_ = true;
  bool at_end_ = false;
  bool walking_ = false;
  bool fetching_ = false;
};

}  // namespace didur
