/*
 * Shows the caller's model through a proxy that lays titles and number formats over it, with a
 * header and a delegate that draw sort arrows, marks and the current cell. Two column numberings
 * meet here: the grid's listed columns and the model's, which Qt calls logical; ApplyColumns
 * rebuilds the map between them when either side changes. Rows have the same number in proxy and
 * source, so they pass unchanged between view, cursor and marks. FollowCursor carries cursor moves
 * into the view and currentChanged carries the user's moves back, with a flag against echoes. Work
 * that needs laid-out rows waits in SettleLater.
 */
#include "platform/widgets/data_grid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/codepages.h"
#include "platform/fields.h"
#include "platform/grid_contract.h"
#include "platform/prompts.h"
#include "platform/widgets/error_report.h"

namespace didur {

// Gives the window's titles and display formats over the caller's model.
class GridColumnsModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // One entry for each model column; an empty title or format leaves the model's own in force.
  struct Look {
    QString title;
    QString format;
  };
  void SetLooks(std::vector<Look> looks) {
    looks_ = std::move(looks);
    // A header change needs a valid range, and with no columns the last section would be -1.
    if (sourceModel() && columnCount() > 0)
      emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  }

  // Whether a row is marked, for the tick in the vertical header.
  std::function<bool(int)> marked;

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    // The predicate is empty until SetMarking sets it, and calling an empty std::function throws.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
      return marked && marked(section) ? QStringLiteral("✓") : QString();
    // Only the display text is replaced, so other roles, the field name among them, still reach
    // the source model.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(looks_.size()) && !looks_[section].title.isEmpty())
      return looks_[section].title;
    return QIdentityProxyModel::headerData(section, o, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() < static_cast<int>(looks_.size()) &&
        !looks_[index.column()].format.isEmpty()) {
      // The number is taken from the edit role, as the display text may already be formatted. A
      // value that does not convert, such as an empty cell, falls through to the model's own
      // display text.
      const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (ok && v.isValid()) return ToQString(FormatFloat(looks_[index.column()].format.toStdString(), d));
    }
    // The column's format decides the alignment, not the value, so cells without a number line up
    // with the rest.
    if (role == Qt::TextAlignmentRole && index.column() < static_cast<int>(looks_.size()) &&
        !looks_[index.column()].format.isEmpty())
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QIdentityProxyModel::data(index, role);
  }

 private:
  std::vector<Look> looks_;  // by the model's column
};

// Paints the sort indicators the window sets, any number of them at once.
class GridHeader : public QHeaderView {
 public:
  explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // A header view made by hand is not clickable by default, and without this sectionClicked
    // would never come.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
  }
  // Indexed by the model's column. It is a plain vector that signals nothing, so whoever changes
  // it must also update the header's viewport.
  std::vector<SortIndicator> by_logical;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    painter->save();
    QHeaderView::paintSection(painter, rect, logical);
    painter->restore();
    // A section can be painted before ApplyColumns has sized the vector.
    if (logical < 0 || logical >= static_cast<int>(by_logical.size())) return;
    const SortIndicator s = by_logical[logical];
    if (s == SortIndicator::None) return;
    const int size = 4;
    // The arrow's centre lies 8 pixels in from the right edge. With size 4 it spans 12 to 4 pixels
    // from that edge, and ApplyColumns adds 14 pixels to a title's width to make room for it.
    const QPoint c(rect.right() - 8, rect.center().y());
    QPolygon arrow;
    if (s == SortIndicator::Ascending)
      arrow << QPoint(c.x() - size, c.y() + size / 2) << QPoint(c.x() + size, c.y() + size / 2)
            << QPoint(c.x(), c.y() - size / 2 - 1);
    else
      arrow << QPoint(c.x() - size, c.y() - size / 2) << QPoint(c.x() + size, c.y() - size / 2)
            << QPoint(c.x(), c.y() + size / 2 + 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(arrow);
    painter->restore();
  }
};

// Frames the current cell whether or not the grid has the focus: styles
// draw their focus frame only in a focused view, and the clerk must see
// which record a key will act on.
class CurrentCellDelegate : public QStyledItemDelegate {
 public:
  explicit CurrentCellDelegate(DataGrid* view) : QStyledItemDelegate(view), view_(view) {}

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The base paint calls this on its own copy of the option, so the tint is drawn as the cell's
    // background, beneath the text.
    if (view_->IsMarked(index.row())) option->backgroundBrush = kMarkTint;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index != view_->currentIndex()) return;
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // The pen takes the active colours even in an unfocused view, matching the highlight that the
    // grid's constructor copies to the inactive palette.
    QPen pen(option.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Half-pixel edges put the one-pixel line on whole pixels within the cell: for a cell of 100
    // by 20 at the origin the frame runs from 0.5 to 98.5 across and from 0.5 to 18.5 down.
    painter->drawRect(QRectF(option.rect).adjusted(0.5, 0.5, -1.5, -1.5));
    painter->restore();
  }

  static inline const QColor kMarkTint{255, 236, 170};

 private:
  DataGrid* view_;
};

DataGrid::DataGrid(const QString& objectName, QWidget* parent)
    : QTableView(parent), columns_model_(new GridColumnsModel(this)), header_(new GridHeader(this)) {
  setObjectName(objectName);
  setHorizontalHeader(header_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the next widget instead of walking its cells.
  setTabKeyNavigation(false);
  // A view does not own its delegate; the grid as parent deletes it.
  setItemDelegate(new CurrentCellDelegate(this));
  // The current row keeps its highlight when the focus is elsewhere.
  QPalette pal = palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
  setPalette(pal);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->hide();
  // The top of the rows read is no top of the data when the model read a
  // run of rows around a record found far on.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    // This fires only when the value changes. A view that already stands at its top is served by
    // the FillAbove call in SettleLater.
    if (value == verticalScrollBar()->minimum()) FillAbove();
  });
  connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) {
    const int column = ColumnOfLogical(logical);
    // A section with no listed column behind it has nothing to report.
    if (column < 0) return;
    if (title_sorting_) {
      // A reference into indicators_, so the new state is stored at once; SetSortIndicator then
      // carries it to the header.
      SortIndicator& s = indicators_[column];
      s = s == SortIndicator::None        ? SortIndicator::Ascending
          : s == SortIndicator::Ascending ? SortIndicator::Descending
                                          : SortIndicator::None;
      SetSortIndicator(column, s);
    }
    // The window's handlers run on the grid's signals: keep their errors out
    // of the event loop.
    RunGuarded([&] {
      // The indicator has turned already, so a titleClicked handler that asks OrderFields gets the
      // new order. If that handler throws, orderChanged is not emitted.
      emit titleClicked(column, FieldOf(column));
      if (title_sorting_) emit orderChanged();
    });
  });
}

// Several calls may queue up before the event loop runs. The first to fire takes the scroll
// request and the others only try FillAbove. The timer is tied to the grid and lapses if the grid
// is destroyed.
void DataGrid::SettleLater() {
  // After the view has laid out the rows it was just given.
  QTimer::singleShot(0, this, [this] {
    if (scroll_to_current_) {
      scroll_to_current_ = false;
      if (currentIndex().isValid()) scrollTo(currentIndex());
    }
    FillAbove();
  });
}

void DataGrid::FillAbove() {
  GridCursor* cursor = Cursor();
  const QScrollBar* bar = verticalScrollBar();
  // Adding rows and scrolling move the bar, which calls back into this method; filling_above_
  // stops that second entry.
  if (!cursor || filling_above_ || bar->value() != bar->minimum() || !cursor->CanFetchBefore()) return;
  filling_above_ = true;
  // rowAt gives -1 where no row lies at the top, which counts as row 0.
  const int top = std::max(rowAt(0), 0);
  int added = 0;
  RunGuarded([&] { added = cursor->FetchBefore(); });
  // If 50 rows arrive above row 0, the old row 0 is now row 50 and is scrolled back to the top.
  // That takes the bar off its minimum, so reading pauses until the user scrolls up again. The
  // scroll range must take in the new rows first. When FetchBefore throws, added stays 0 and the
  // view is left alone.
  if (added > 0) {
    // The rows in view stay in view: the ones read go above them.
    updateGeometries();
    scrollTo(model()->index(top + added, 0), QAbstractItemView::PositionAtTop);
  }
  filling_above_ = false;
}

DataGrid::~DataGrid() {
  // The listener holds a pointer to this grid, and the model may outlive it.
  if (Cursor()) Cursor()->SetCursorListener({});
}

// cursor_ is a raw pointer into the model and would dangle once the model is destroyed; the
// QPointer beside it turns null then. Use this method wherever the model may have gone.
GridCursor* DataGrid::Cursor() const {
  // A model that has gone first is never called back.
  return cursor_model_ ? cursor_ : nullptr;
}

void DataGrid::setModel(QAbstractItemModel* model) {
  if (Cursor()) Cursor()->SetCursorListener({});
  // Null for a model without a cursor, and the grid then works as a plain view.
  cursor_ = dynamic_cast<GridCursor*>(model);
  cursor_model_ = model;
  columns_model_->setSourceModel(model);
  QTableView::setModel(columns_model_);
  if (cursor_) {
    // A hidden grid gets its listener from showEvent instead.
    if (isVisible()) Listen();
    FollowCursor(cursor_->CursorRow());
  }
  if (model) {
    // Connected after setSourceModel, so the proxy has already passed the change on when these
    // handlers run.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
      ApplyColumns();
      SettleLater();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { SettleLater(); });
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] { ApplyColumns(); });
    connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { ApplyColumns(); });
  }
  ApplyColumns();
}

// The caller must have checked that the cursor is there, as cursor_ is used directly.
void DataGrid::Listen() {
  cursor_->SetCursorListener([this](int row) { FollowCursor(row); });
}

// A hidden grid (its browser closed) does not follow the moves others make
// on its dataset: it finds the current record when it is shown again.
void DataGrid::showEvent(QShowEvent* e) {
  QTableView::showEvent(e);
  if (!Cursor()) return;
  Listen();
  RunGuarded([&] { FollowCursor(Cursor()->FindCursorRow()); });
}

void DataGrid::hideEvent(QHideEvent* e) {
  if (Cursor()) Cursor()->SetCursorListener({});
  QTableView::hideEvent(e);
}

QAbstractItemModel* DataGrid::SourceModel() const { return columns_model_->sourceModel(); }

void DataGrid::SetColumns(std::vector<GridColumn> columns) {
  columns_ = std::move(columns);
  // An empty list means all the model's columns, and ApplyColumns then lists them anew each time
  // it runs.
  columns_from_model_ = columns_.empty();
  // Sized before ApplyColumns, which reads an indicator for each column.
  indicators_.assign(columns_.size(), SortIndicator::None);
  ApplyColumns();
}

// Sort indicators survive this for columns the caller listed, but are cleared when the columns are
// taken from the model, since the list itself may have changed.
void DataGrid::ApplyColumns() {
  QAbstractItemModel* source = SourceModel();
  // Without a source the count is 0, so the loops below never touch the null pointer.
  const int model_columns = source ? source->columnCount() : 0;
  if (columns_.empty()) columns_from_model_ = true;
  if (columns_from_model_) {
    // Every column of the model, titled as the model titles it.
    columns_.clear();
    for (int i = 0; i < model_columns; ++i) {
      QString field = source->headerData(i, Qt::Horizontal, kFieldNameRole).toString();
      if (field.isEmpty()) field = source->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
      columns_.push_back({field, {}, {}, 0});
    }
    indicators_.assign(columns_.size(), SortIndicator::None);
  }
  logical_.assign(columns_.size(), -1);
  std::vector<GridColumnsModel::Look> looks(model_columns);
  // Fields are matched without regard to case and the first match wins. With CITY and NAME listed
  // over model fields NAME, AGE, City, logical_ becomes 2, 0: City is shown first, NAME second,
  // and AGE is hidden. A listed field the model lacks keeps -1 and takes up no position.
  for (size_t c = 0; c < columns_.size(); ++c) {
    for (int i = 0; i < model_columns; ++i) {
      QString field = source->headerData(i, Qt::Horizontal, kFieldNameRole).toString();
      if (field.isEmpty()) field = source->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
      if (field.compare(columns_[c].field, Qt::CaseInsensitive) == 0) {
        logical_[c] = i;
        looks[i] = {columns_[c].title, columns_[c].format};
        break;
      }
    }
  }
  // Set before the widths are worked out, because sectionSizeHint measures these titles.
  columns_model_->SetLooks(std::move(looks));
  // Show the listed columns in their order, hide the rest.
  QHeaderView* h = horizontalHeader();
  std::vector<bool> shown(model_columns, false);
  int visual = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    const int logical = logical_[c];
    if (logical < 0) continue;
    shown[logical] = true;
    // moveSection takes visual positions, and each move shifts other sections, so the present
    // position is looked up anew every time.
    h->moveSection(h->visualIndex(logical), visual++);
    // Every column has room for its whole title and its sort indicator.
    const int title = h->sectionSizeHint(logical) + 14;
    if (columns_[c].width > 0) {
      // The width is counted in digits: 10 gives the width of ten zeros plus 12 pixels of margin.
      const int contents = fontMetrics().horizontalAdvance(QString(columns_[c].width, u'0')) + 12;
      h->resizeSection(logical, std::max(contents, title));
    } else if (h->sectionSize(logical) < title) {
      // Without a set width a column is only widened, so a wider one, perhaps dragged by the user,
      // stays as it is.
      h->resizeSection(logical, title);
    }
  }
  for (int i = 0; i < model_columns; ++i) setColumnHidden(i, !shown[i]);
  header_->by_logical.assign(model_columns, SortIndicator::None);
  for (size_t c = 0; c < columns_.size(); ++c)
    if (logical_[c] >= 0) header_->by_logical[logical_[c]] = indicators_[c];
  header_->viewport()->update();
}

void DataGrid::SetEditing(bool on) {
  // Rows are selected whole, so with editing on a click on an editable cell of the selected row
  // starts an edit too.
  setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::SelectedClicked
                     : QAbstractItemView::NoEditTriggers);
}

int DataGrid::ColumnCount() const { return static_cast<int>(columns_.size()); }

QString DataGrid::FieldOf(int column) const {
  return column >= 0 && column < ColumnCount() ? columns_[column].field : QString();
}

QString DataGrid::TitleOf(int column) const {
  const int logical = LogicalOf(column);
  // Asked of the proxy, so this is the title as shown: the window's, or the model's when the
  // window gave none.
  return logical < 0 ? QString() : model()->headerData(logical, Qt::Horizontal).toString();
}

int DataGrid::ColumnOf(const QString& field) const {
  for (int c = 0; c < ColumnCount(); ++c)
    if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

int DataGrid::LogicalOf(int column) const {
  return column >= 0 && column < static_cast<int>(logical_.size()) ? logical_[column] : -1;
}

int DataGrid::ColumnOfLogical(int logical) const {
  for (size_t c = 0; c < logical_.size(); ++c)
    if (logical_[c] == logical) return static_cast<int>(c);
  return -1;
}

// An indicator for a column the model lacks is kept and reaches the header if ApplyColumns later
// finds the field. No signal is emitted from here.
void DataGrid::SetSortIndicator(int column, SortIndicator indicator) {
  if (column < 0 || column >= ColumnCount()) return;
  indicators_[column] = indicator;
  const int logical = LogicalOf(column);
  if (logical >= 0 && logical < static_cast<int>(header_->by_logical.size()))
    header_->by_logical[logical] = indicator;
  header_->viewport()->update();
}

void DataGrid::ClearSortIndicators() {
  for (int c = 0; c < ColumnCount(); ++c) SetSortIndicator(c, SortIndicator::None);
}

SortIndicator DataGrid::SortIndicatorOf(int column) const {
  return column >= 0 && column < ColumnCount() ? indicators_[column] : SortIndicator::None;
}

// With CITY ascending, NAME unsorted and AGE descending this gives "CITY", "AGE DESC". The
// sequence of the clicks is not kept.
QStringList DataGrid::OrderFields() const {
  QStringList fields;
  for (int c = 0; c < ColumnCount(); ++c) {
    if (indicators_[c] == SortIndicator::Ascending) fields << columns_[c].field;
    if (indicators_[c] == SortIndicator::Descending) fields << columns_[c].field + " DESC";
  }
  return fields;
}

void DataGrid::FollowCursor(int row) {
  // While this is set, currentChanged does not send the move back to the cursor it came from.
  following_cursor_ = true;
  if (row < 0) setCurrentIndex(QModelIndex());
  else SetCurrentRow(row);
  following_cursor_ = false;
  // The record the dataset moved to is shown, once the rows are laid out.
  if (row >= 0) {
    scroll_to_current_ = true;
    SettleLater();
  }
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!Cursor() || following_cursor_ || !current.isValid()) return;
  // A move between cells of one row, say from column 0 to column 2, is no move of the record.
  if (previous.isValid() && previous.row() == current.row()) return;
  RunGuarded([&] { Cursor()->MoveCursorTo(current.row()); });
}

int DataGrid::CurrentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void DataGrid::SetCurrentRow(int row) {
  // Out-of-range rows are ignored, so callers may pass the -1 that an emptied model yields.
  if (!model() || row < 0 || row >= model()->rowCount()) return;
  int column = 0;
  // The current cell goes to the first listed column the model has, as column 0 of the model may
  // be hidden.
  for (int l : logical_)
    if (l >= 0) {
      column = l;
      break;
    }
  setCurrentIndex(model()->index(row, column));
}

void DataGrid::SetMarking(bool on) {
  // Switching marking off hides the ticks' header but leaves the marks in place until ClearMarks.
  marking_ = on;
  columns_model_->marked = [this](int row) { return IsMarked(row); };
  // The ticks stand in a narrow column of their own before the first one.
  verticalHeader()->setVisible(on);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("✓")) + 12);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

bool DataGrid::IsMarked(int row) const {
  // A persistent index follows its row through inserts and removals and turns invalid when the row
  // is removed or the model reset, so dead entries are passed over.
  for (const QPersistentModelIndex& m : marks_)
    if (m.isValid() && m.row() == row) return true;
  return false;
}

std::vector<int> DataGrid::MarkedRows() const {
  std::vector<int> rows;
  for (const QPersistentModelIndex& m : marks_)
    if (m.isValid()) rows.push_back(m.row());
  // The marks are held in the order they were made.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void DataGrid::ClearMarks() {
  marks_.clear();
  viewport()->update();
  verticalHeader()->viewport()->update();
}

void DataGrid::Mark(int row, bool on) {
  // Dropping the row's old entry first keeps one mark per row, and dead entries are cleared along
  // the way. Callers repaint, since a mark is not model data.
  marks_.removeIf([row](const QPersistentModelIndex& m) { return !m.isValid() || m.row() == row; });
  if (on) marks_.append(QPersistentModelIndex(model()->index(row, 0)));
}

void DataGrid::mousePressEvent(QMouseEvent* e) {
  const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  const QModelIndex at = indexAt(e->position().toPoint());
  if (!marking_ || e->button() != Qt::LeftButton || !mods || !at.isValid()) {
    QTableView::mousePressEvent(e);
    return;
  }
  const int row = at.row();
  if (mods & Qt::ShiftModifier) {
    // The range runs either way: from current row 7, Shift+click on row 4 marks 4 to 7. Without a
    // current row it starts at row 0. Earlier marks stay, and Shift wins when Ctrl is held too.
    const int from = std::max(CurrentRow(), 0);
    for (int r = std::min(from, row); r <= std::max(from, row); ++r) Mark(r, true);
  } else {
    Mark(row, !IsMarked(row));
  }
  // Moved only after the range is marked, because the range starts from the old current row.
  SetCurrentRow(row);
  viewport()->update();
  verticalHeader()->viewport()->update();
  e->accept();
}

void DataGrid::DeleteCurrentRow() {
  const int row = CurrentRow();
  if (row < 0 || !SourceModel()) return;
  if (!CurrentPrompts().OkCancel("Delete record?")) return;
  RunGuarded([&] { SourceModel()->removeRows(row, 1); });
  // The record after the deleted one moves into its number and becomes current. Deleting the last
  // of five rows, row 4, leaves four, so min(4, 3) picks row 3.
  SetCurrentRow(std::min(row, model()->rowCount() - 1));
}

void DataGrid::keyPressEvent(QKeyEvent* e) {
  // The keypad's Enter and Delete carry an extra modifier that must not spoil the comparisons
  // below.
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  if (e->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
    // The key is consumed even when deleting is not allowed, so it does not reach the base class.
    if (delete_allowed_) DeleteCurrentRow();
    e->accept();
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    // Enter that ends an edit in a cell comes on from the cell's editor: it
    // stores the cell and is not the row's Enter.
    if (state() == QAbstractItemView::EditingState && !hasFocus()) {
      e->accept();
      return;
    }
    const int row = CurrentRow();
    if (row >= 0) RunGuarded([&] { emit rowEntered(row); });
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  if ((action != MoveHome && action != MoveEnd) || !current.isValid())
    return QTableView::moveCursor(action, modifiers);
  // Rows are selected whole, so Home and End move between rows; a model that
  // reads its rows window by window is read to its end first, or End would
  // stop at the last row read so far.
  if (action == MoveHome) {
    // If this read fails the error is shown and Home goes to the first row read so far.
    if (GridCursor* cursor = Cursor(); cursor && cursor->CanFetchBefore())
      RunGuarded([&] { cursor->FetchFromStart(); });
    return model()->index(0, current.column());
  }
  if (model()->canFetchMore(QModelIndex())) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    while (model()->canFetchMore(QModelIndex())) model()->fetchMore(QModelIndex());
    QGuiApplication::restoreOverrideCursor();
  }
  // The current index is valid here, so the model has at least one row and the number is not
  // negative.
  return model()->index(model()->rowCount() - 1, current.column());
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableView::mouseDoubleClickEvent(e);
  // The first press of the double click has already made the clicked row current.
  const int row = CurrentRow();
  if (row >= 0) RunGuarded([&] { emit rowDoubleClicked(row); });
}

}  // namespace didur
