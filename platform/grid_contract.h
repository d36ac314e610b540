#pragma once
// What the data grid asks of a grid model beyond Qt's own model interface.
// - The field shown in a column: headerData(section, Qt::Horizontal,
//   kFieldNameRole), so that windows name their columns by field.
// - Deleting the current row: the model's removeRows.
// - A model over a dataset with a cursor implements GridCursor, so that the
//   grid's current row and the dataset's current record follow each other,
//   and the rows before a run that does not begin at the first record are
//   read as the view reaches them.
#include <functional>

#include <Qt>

namespace didur {

inline constexpr int kFieldNameRole = Qt::UserRole + 1;

class GridCursor {
 public:
  virtual ~GridCursor() = default;
  // The row of the dataset's current record, -1 when it has none.
  virtual int CursorRow() const = 0;
  // The grid's current row changed: the dataset moves to it (it may raise
  // the dataset's errors; the grid reports them).
  virtual void MoveCursorTo(int row) = 0;
  // The grid listens here for the dataset's own moves (Locate, reopening)
  // while it is shown; an empty function stops listening.
  virtual void SetCursorListener(std::function<void(int row)> listener) = 0;
  // The row of the dataset's current record, reading rows as far as the
  // model must (when a hidden grid is shown again).
  virtual int FindCursorRow() { return CursorRow(); }
  // A model whose rows read begin past the first record (it read a run
  // around a record found far on) reads the rows before them when the
  // view reaches its top: FetchBefore puts up to a window of them before
  // row 0 and returns how many; FetchFromStart reads from the first record
  // again.
  virtual bool CanFetchBefore() const { return false; }
  virtual int FetchBefore() { return 0; }
  virtual void FetchFromStart() {}
};

}  // namespace didur
