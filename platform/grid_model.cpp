/*
 * Keeps a run of the dataset's records as captured rows and answers the view from those copies.
 * Rows come in by walking the dataset's own cursor: fetchMore appends a window, FetchBefore puts
 * one in front, and ReadAround replaces the run by one around the active record. These walks go
 * through Walk, which sets walking_ so that the model's link ignores the scrolls they cause. The
 * link turns the dataset's other events into a Reset or a call of the listener. at_start_ and
 * at_end_ stop further fetching at either side, because an end was reached or a walk failed.
 */
#include "platform/grid_model.h"

#include <algorithm>

#include "platform/codepages.h"
#include "platform/data_source.h"
#include "platform/prompts.h"

namespace didur {

// Opening, closing and layout changes reset the model at any time, since the columns may differ;
// the two record events heed walking_.
class DataSetGridModel::Link : public TDataLink {
 public:
  explicit Link(DataSetGridModel* model) : model_(model) {}

 protected:
  void ActiveChanged() override { model_->Reset(); }
  void LayoutChanged() override { model_->Reset(); }
  void DataSetChanged() override {
    // Anything but a step may have changed the rows (a post, a delete, a new
    // key range): they are read again once the dataset is back in browse
    // state. The model's own walks are no change.
    if (model_->walking_ || DataSet()->State() != DataSetState::Browse) return;
    // Reset leaves no rows, so with a listener set and a record active, CursorMoved reads a new
    // run around that record. Without a listener the rows wait for the next fetchMore.
    model_->Reset();
    model_->CursorMoved();
  }
  // A step of the cursor changes no row.
  void DataSetScrolled(int) override {
    if (!model_->walking_) model_->CursorMoved();
  }

 private:
  DataSetGridModel* model_;
};

// The last Reset lists the columns of a dataset that is already open; its rows stay unread until
// the view asks.
DataSetGridModel::DataSetGridModel(TDataSet* dataset, QObject* parent)
    : QAbstractTableModel(parent), source_(std::make_unique<TDataSource>()),
      link_(std::make_unique<Link>(this)) {
  source_->SetDataSet(dataset);
  link_->SetDataSource(source_.get());
  Reset();
}

// The link is cut first, so that taking the dataset from the source calls nothing on a model being
// destroyed.
DataSetGridModel::~DataSetGridModel() {
  link_->SetDataSource(nullptr);
  source_->SetDataSet(nullptr);
}

// The rows hold text already converted, so they are dropped and read again.
void DataSetGridModel::SetTextConversion(TextConversion conversion) {
  conversion_ = std::move(conversion);
  Reset();
}

// Asked before the cursor is used: in any state but Browse the cursor stays put, and a fetch
// cannot move it off a record being edited.
bool DataSetGridModel::Walkable() const {
  return DataSet() != nullptr && DataSet()->State() == DataSetState::Browse;
}

// Drops the rows and reads none. at_start_ is true because a fetch into an empty model begins at
// the first record.
void DataSetGridModel::Reset() {
  beginResetModel();
  rows_.clear();
  columns_.clear();
  at_start_ = true;
  at_end_ = false;
  if (DataSet() != nullptr && DataSet()->Active()) {
    for (int i = 0; i < DataSet()->FieldCount(); ++i) {
      const TField& f = DataSet()->Fields(i);
      columns_.push_back({f.FieldName(), ToQString(f.DisplayName())});
    }
  }
  endResetModel();
}

void DataSetGridModel::Refresh() { Reset(); }

// RowOfActiveRecord takes listener_ away while it works and has put it back before the call is
// made.
void DataSetGridModel::CursorMoved() {
  if (listener_) listener_(RowOfActiveRecord());
}

// Gives -1 also when the active record lies outside the rows read; RowOfActiveRecord handles that
// case.
int DataSetGridModel::CursorRow() const {
  if (!Walkable()) return -1;
  const TBookmark active = DataSet()->GetBookmark();
  if (active.empty()) return -1;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].bookmark == active) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// Reading rows

QString DataSetGridModel::Shown(const TField& field) const {
  // A field with OnGetText goes to DisplayText, as the stored bytes would pass its handler over.
  if (field.DataType() == FieldType::String && !field.OnGetText && conversion_)
    return ToQString(conversion_(field.AsString()));
  return ToQString(field.DisplayText());
}

DataSetGridModel::Row DataSetGridModel::Capture() const {
  Row row;
  row.bookmark = DataSet()->GetBookmark();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    // Column i is field i unless the fields changed since they were listed.
    const bool same = static_cast<int>(i) < DataSet()->FieldCount() &&
                      DataSet()->Fields(static_cast<int>(i)).FieldName() == c.name;
    const TField* f = same ? &DataSet()->Fields(static_cast<int>(i)) : DataSet()->FindField(c.name);
    if (f == nullptr) {
      // A missing field still gets an entry in both lists, because data() indexes them by column
      // number.
      row.text.emplace_back();
      row.value.emplace_back();
      continue;
    }
    row.text.push_back(Shown(*f));
    switch (f->DataType()) {
      case FieldType::Float:
      case FieldType::Currency:
        // A null number becomes an invalid QVariant, which keeps it apart from 0.
        row.value.push_back(f->IsNull() ? QVariant() : QVariant(f->AsFloat()));
        break;
      case FieldType::Smallint:
      case FieldType::Integer:
      case FieldType::Word:
        row.value.push_back(f->IsNull() ? QVariant() : QVariant(f->AsInteger()));
        break;
      default: row.value.push_back(row.text.back()); break;
    }
  }
  return row;
}

void DataSetGridModel::GoTo(const TBookmark& bookmark) {
  if (DataSet()->GetBookmark() != bookmark) DataSet()->GotoBookmark(bookmark);
}

bool DataSetGridModel::Walk(const std::function<void()>& steps) {
  TDataSet* ds = DataSet();
  walking_ = true;
  fetching_ = true;
  const TBookmark home = ds->GetBookmark();
  const bool home_bof = ds->Bof();
  const bool home_eof = ds->Eof();
  bool ok = true;
  ds->DisableControls();
  try {
    steps();
    // A walk that stopped at an end leaves Bof or Eof set even when the
    // row there is the one it started from (a table of one row): go back
    // all the same.
    if (!home.empty() && (ds->GetBookmark() != home || (ds->Bof() && !home_bof) || (ds->Eof() && !home_eof)))
      ds->GotoBookmark(home);
  } catch (const std::exception& e) {
    ok = false;
    // Called by the view: nothing may cross its event loop.
    CurrentPrompts().Error(e.what());
  }
  // Runs after a failed walk too, to match DisableControls, and while walking_ is still set: a
  // change event raised here would otherwise reset the model.
  try {
    ds->EnableControls();
  } catch (const std::exception& e) {
    ok = false;
    CurrentPrompts().Error(e.what());
  }
  walking_ = false;
  fetching_ = false;
  return ok;
}

bool DataSetGridModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !at_end_ && Walkable();
}

void DataSetGridModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  std::vector<Row> fresh;
  const TBookmark home = DataSet()->GetBookmark();
  const bool ok = Walk([&] {
    if (rows_.empty()) {
      DataSet()->First();
    } else {
      GoTo(rows_.back().bookmark);
      DataSet()->Next();
    }
    // The window's last row is read without stepping past it: the next
    // window starts there.
    while (!DataSet()->Eof() && !DataSet()->IsEmpty()) {
      fresh.push_back(Capture());
      if (static_cast<int>(fresh.size()) == kWindowRows) break;
      DataSet()->Next();
    }
    // A short window means the end was met. With 70 records the fetches read 32, 32 and 6; with
    // 64, a third fetch reads none and sets the flag.
    if (static_cast<int>(fresh.size()) < kWindowRows) at_end_ = true;
  });
  // After a failure the view is told there is no more, so it does not repeat the error with each
  // request. Rows captured before the failure are still added.
  if (!ok) at_end_ = true;
  if (fresh.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(fresh.size()) - 1);
  for (Row& r : fresh) rows_.push_back(std::move(r));
  endInsertRows();
  // The active record has come into view.
  if (listener_ && !home.empty())
    for (int i = first; i < static_cast<int>(rows_.size()); ++i)
      if (rows_[static_cast<std::size_t>(i)].bookmark == home) listener_(i);
}

bool DataSetGridModel::StepAndCapture(int step, int count, std::vector<Row>& rows) {
  while (static_cast<int>(rows.size()) < count) {
    DataSet()->MoveBy(step);
    // A move that meets an end stays on a record already passed, so nothing is captured. Rows
    // already in the list count towards `count`.
    if (step > 0 ? DataSet()->Eof() : DataSet()->Bof()) return true;
    rows.push_back(Capture());
  }
  return false;
}

std::vector<DataSetGridModel::Row> DataSetGridModel::ReadBefore(const TBookmark& from, int count) {
  std::vector<Row> rows;
  if (!from.empty()) GoTo(from);
  if (StepAndCapture(-1, count, rows)) at_start_ = true;
  return rows;
}

bool DataSetGridModel::CanFetchBefore() const { return !at_start_ && !rows_.empty() && Walkable(); }

int DataSetGridModel::FetchBefore() {
  if (!CanFetchBefore()) return 0;
  std::vector<Row> fresh;
  // A failed walk also ends fetching at the top, until the rows are read anew.
  if (!Walk([&] { fresh = ReadBefore(rows_.front().bookmark, kWindowRows); })) at_start_ = true;
  if (fresh.empty()) return 0;
  const int n = static_cast<int>(fresh.size());
  beginInsertRows(QModelIndex(), 0, n - 1);
  // The rows came nearest first and go in reversed: before a run starting at record 100, records
  // 99 down to 68 become rows 0 to 31 in ascending order.
  rows_.insert(rows_.begin(), std::make_move_iterator(fresh.rbegin()), std::make_move_iterator(fresh.rend()));
  endInsertRows();
  return n;
}

// With the rows emptied by Reset, fetchMore starts from First.
void DataSetGridModel::FetchFromStart() {
  if (at_start_) return;
  Reset();
  fetchMore(QModelIndex());
}

// For active record 1000 the run becomes 904 to 1031 and the result is row 96; for record 10 it
// begins at record 1 and the result is row 9.
int DataSetGridModel::ReadAround() {
  std::vector<Row> before, after;
  bool start = false, end = false;
  const TBookmark home = DataSet()->GetBookmark();
  const bool ok = Walk([&] {
    // Cleared so that, after ReadBefore, it tells whether this walk met the first record.
    at_start_ = false;
    before = ReadBefore({}, kRowsBefore);
    start = at_start_;
    GoTo(home);
    // StepAndCapture captures only after a step, so the active record is taken here and counts as
    // one of the window's rows.
    after.push_back(Capture());
    end = StepAndCapture(1, kWindowRows, after);
  });
  beginResetModel();
  rows_.clear();
  rows_.insert(rows_.end(), std::make_move_iterator(before.rbegin()), std::make_move_iterator(before.rend()));
  rows_.insert(rows_.end(), std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
  at_start_ = start || !ok;
  at_end_ = end || !ok;
  endResetModel();
  return CursorRow();
}

int DataSetGridModel::RowOfActiveRecord() {
  if (!Walkable() || DataSet()->GetBookmark().empty()) return -1;
  // fetchMore tells the listener itself when the record comes into view.
  const auto listener = std::move(listener_);
  listener_ = nullptr;
  int row = CursorRow();
  // This replaces the whole run, so row numbers obtained earlier no longer hold.
  if (row < 0) row = ReadAround();
  listener_ = listener;
  return row;
}

// ---------------------------------------------------------------------------
// The view's side

int DataSetGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataSetGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
      index.column() >= static_cast<int>(columns_.size()))
    return {};
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  const auto c = static_cast<std::size_t>(index.column());
  if (role == Qt::DisplayRole) return r.text[c];
  if (role == Qt::EditRole) return r.value[c];
  return {};
}

QVariant DataSetGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
    return QAbstractTableModel::headerData(section, orientation, role);
  const Column& c = columns_[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return c.title;
  if (role == kFieldNameRole) return QString::fromStdString(c.name);
  return {};
}

// walking_ keeps the listener from being called back for a move the grid itself made. fetching_
// stays false, since this is no reading walk, and an error passes on to the caller with the flag
// cleared.
void DataSetGridModel::SetCurrentRow(int row) {
  if (!Walkable() || row < 0 || row >= static_cast<int>(rows_.size())) return;
  walking_ = true;
  try {
    GoTo(rows_[static_cast<std::size_t>(row)].bookmark);
  } catch (...) {
    walking_ = false;
    throw;
  }
  walking_ = false;
}

bool DataSetGridModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count < 1 || row + count > static_cast<int>(rows_.size()) || !Walkable())
    return false;
  // Each pass deletes at the same index, because erasing moves the next row up: rows 5 to 7 go as
  // row 5 three times. walking_ keeps the deletion's change event from resetting the model midway.
  // If a deletion throws, the rows removed before it stay removed.
  for (int i = 0; i < count; ++i) {
    walking_ = true;
    try {
      GoTo(rows_[static_cast<std::size_t>(row)].bookmark);
      DataSet()->Delete();
    } catch (...) {
      walking_ = false;
      throw;
    }
    walking_ = false;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
  }
  return true;
}

}  // namespace didur
