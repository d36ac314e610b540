#pragma once
// The data grid of the browse windows: a table view over a grid model (any
// QAbstractItemModel; the model names each column's field through
// kFieldNameRole). The window lists its columns by field with their titles
// ("\n" splits a two-line title) and display formats; rows are selected
// whole; titles report their clicks and show the sort indicators the window
// sets. Ctrl+Delete asks "Delete record?" (OK/Cancel) and on OK has the model
// remove the current row; Enter and double click are reported. Home and End
// (with or without Ctrl) go to the first and the true last row. Over a model
// with a cursor (GridCursor) the current row and the cursor move together
// while the grid is shown, and the rows before those the model read are
// read as the view reaches its top. Handlers
// connected to the grid's signals run guarded (error_report.h).
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <vector>

#include "platform/grid_contract.h"

namespace didur {

struct GridColumn {
  QString field;
  QString title;   // empty: the model's title (the field name)
  QString format;  // display format of numbers ("###,##0.00"); empty: as the model shows
  int width = 0;   // characters of contents; 0: the grid's default width; never narrower than the title
};

enum class SortIndicator { None, Ascending, Descending };

class GridColumnsModel;
class GridHeader;

class DataGrid : public QTableView {
  Q_OBJECT

 public:
  explicit DataGrid(const QString& objectName, QWidget* parent = nullptr);
  ~DataGrid() override;

  // The grid shows the model through its own column layer; the model stays
  // the caller's.
  void setModel(QAbstractItemModel* model) override;
  QAbstractItemModel* SourceModel() const;

  // The columns shown, in this order; the model's other columns are hidden.
  // Without columns the grid shows every column of the model.
  void SetColumns(std::vector<GridColumn> columns);
  int ColumnCount() const;
  QString FieldOf(int column) const;
  QString TitleOf(int column) const;
  int ColumnOf(const QString& field) const;  // -1 when not shown

  void SetSortIndicator(int column, SortIndicator indicator);
  void ClearSortIndicators();
  SortIndicator SortIndicatorOf(int column) const;

  // Title sorting: each title click turns its column's order none ->
  // ascending -> descending -> none and reports orderChanged. OrderFields
  // lists the ordered fields in the grid's column order, descending ones
  // followed by " DESC".
  void SetTitleSorting(bool on) { title_sorting_ = on; }
  QStringList OrderFields() const;

  // Cells edited in place (off by default): typing or F2 starts an edit,
  // Enter stores it into the model.
  void SetEditing(bool on);

  // Ctrl+Delete deletes after the question (on by default).
  void SetDeleteAllowed(bool on) { delete_allowed_ = on; }

  int CurrentRow() const;
  void SetCurrentRow(int row);

  // Marking rows (off by default): Ctrl+click marks or unmarks a row,
  // Shift+click marks the rows from the current one to this one; a marked
  // row shows a tick before its first column and a tint. Marks follow
  // their rows; rows read again (a model reset) lose them.
  void SetMarking(bool on);
  bool IsMarked(int row) const;
  std::vector<int> MarkedRows() const;  // in the grid's order
  void ClearMarks();

 signals:
  void titleClicked(int column, const QString& field);
  void orderChanged();
  void rowEntered(int row);
  void rowDoubleClicked(int row);

 protected:
  // The grid's current row changed (by the user or by the model's cursor).
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* e) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void ApplyColumns();
  void Listen();
  void FollowCursor(int row);
  // Reads the rows before the first row read when the view shows its top.
  void FillAbove();
  // Once the view has laid out its rows: the current row brought into view
  // when the dataset moved, then FillAbove.
  void SettleLater();
  bool filling_above_ = false;
  bool scroll_to_current_ = false;
  void DeleteCurrentRow();
  int LogicalOf(int column) const;
  int ColumnOfLogical(int logical) const;

  GridColumnsModel* columns_model_;
  GridHeader* header_;
  std::vector<GridColumn> columns_;
  std::vector<int> logical_;  // per column: the model's column, -1 when missing
  std::vector<SortIndicator> indicators_;
  bool columns_from_model_ = false;
  bool title_sorting_ = false;
  bool delete_allowed_ = true;
  bool following_cursor_ = false;
  bool marking_ = false;
  QList<QPersistentModelIndex> marks_;
  void Mark(int row, bool on);
  GridCursor* Cursor() const;
  GridCursor* cursor_ = nullptr;
  QPointer<QAbstractItemModel> cursor_model_;
};

}  // namespace didur
