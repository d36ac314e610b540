#include "platform/widgets/data_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "platform/grid_contract.h"
#include "platform/grid_model.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/modal_form.h"
#include "tests/support/scripted_prompts.h"
#include "tests/platform/mem_table.h"
#include "tests/platform/run_modal.h"

namespace didur {
namespace {

using testing::ScriptedPrompts;

// A small contract table: fields IndeksOsob, NazwaOsob, Wynagrodz, Miejsce.
class ContractModel : public QStandardItemModel {
 public:
  ContractModel() {
    const QStringList fields{"IndeksOsob", "NazwaOsob", "Wynagrodz", "Miejsce"};
    setColumnCount(fields.size());
    for (int c = 0; c < fields.size(); ++c) {
      setHeaderData(c, Qt::Horizontal, fields[c], Qt::DisplayRole);
      setHeaderData(c, Qt::Horizontal, fields[c], kFieldNameRole);
    }
    AddRow("KOW001", "Kowalski", 1234.5, "Łódź");
    AddRow("NOW002", "Nowak", 800, "Radom");
    AddRow("ZIE003", "Zieliński", 0.5, "Kraków");
  }
  void AddRow(const QString& index, const QString& name, double amount, const QString& place) {
    QList<QStandardItem*> row{new QStandardItem(index), new QStandardItem(name),
                              new QStandardItem(), new QStandardItem(place)};
    row[2]->setData(amount, Qt::EditRole);
    appendRow(row);
  }
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
    ++remove_calls;
    if (fail_remove) throw std::runtime_error("Record locked by another user");
    return QStandardItemModel::removeRows(row, count, parent);
  }
  int remove_calls = 0;
  bool fail_remove = false;
};

// A browse window: grid and header bar, F2/F3 bound to their sections.
class Browser : public ModalForm {
 public:
  Browser() : ModalForm("BrowZlecenia") {
    SetEscCancels(false);
    auto* layout = new QVBoxLayout(this);
    grid = new DataGrid("XDBGrid1", this);
    grid->setModel(&model);
    grid->SetColumns({{"IndeksOsob", "Indeks Osob", {}, 0},
                      {"Wynagrodz", "Wynagro-\ndzenie", "###,##0.00", 0},
                      {"NazwaOsob", "Zleceniobiorca", {}, 0}});
    bar = new HeaderBar("OvcButtonHeader1", this);
    for (const char* caption : {"- Dodaj", "- Kasuj", "- szukaj", "", ""}) bar->AddSection(caption);
    bar->SetHandler(0, [this] { ++adds; });
    bar->SetHandler(1, [this] { throw std::runtime_error("Cannot delete"); });
    bar->BindKey(*this, Qt::Key_F2, 0);
    bar->BindKey(*this, Qt::Key_F3, 1);
    layout->addWidget(grid);
    layout->addWidget(bar);
    resize(600, 300);
  }
  ContractModel model;
  DataGrid* grid;
  HeaderBar* bar;
  int adds = 0;
};

TEST(DataGrid, ColumnsByFieldWithTitlesAndFormats) {
  Browser b;
  DataGrid* g = b.grid;
  ASSERT_EQ(g->ColumnCount(), 3);
  EXPECT_EQ(g->TitleOf(0), "Indeks Osob");
  EXPECT_EQ(g->TitleOf(1), "Wynagro-\ndzenie");
  EXPECT_EQ(g->FieldOf(2), "NazwaOsob");
  EXPECT_EQ(g->ColumnOf("nazwaosob"), 2);
  EXPECT_EQ(g->ColumnOf("Miejsce"), -1);
  // Shown in the window's order; the unlisted column is hidden.
  QHeaderView* h = g->horizontalHeader();
  EXPECT_EQ(h->logicalIndex(0), 0);
  EXPECT_EQ(h->logicalIndex(1), 2);
  EXPECT_EQ(h->logicalIndex(2), 1);
  EXPECT_TRUE(g->isColumnHidden(3));
  // The display format applies to the shown text only.
  const QModelIndex amount = g->model()->index(0, 2);
  EXPECT_EQ(g->model()->data(amount).toString(), QString("1\u00A0234,50"));
  EXPECT_EQ(g->model()->data(g->model()->index(2, 2)).toString(), QString("0,50"));
  EXPECT_EQ(g->model()->data(amount, Qt::EditRole).toDouble(), 1234.5);
  EXPECT_EQ(g->model()->data(g->model()->index(0, 3)).toString(), QString("Łódź"));
  // A two-line title makes the title row taller than a one-line one.
  DataGrid plain("plain");
  ContractModel m2;
  plain.setModel(&m2);
  EXPECT_EQ(plain.ColumnCount(), 4);  // no columns given: the model's
  EXPECT_GT(h->sizeHint().height(), plain.horizontalHeader()->sizeHint().height());
}

TEST(DataGrid, CtrlDeleteAsksAndDeletesOnlyOnOk) {
  struct Case {
    PromptAnswer answer;
    bool fail;
    int rows_after;
  };
  const Case cases[] = {
      {PromptAnswer::Ok, false, 2},
      {PromptAnswer::Cancel, false, 3},
      {PromptAnswer::Ok, true, 3},  // the model's error is reported, the grid goes on
  };
  for (const Case& c : cases) {
    ScriptedPrompts prompts;
    prompts.Expect("Delete record?", c.answer);
    if (c.fail) prompts.Expect("Record locked by another user");
    Browser b;
    b.model.fail_remove = c.fail;
    testing::RunModal(b, [&] {
      b.grid->setFocus();
      b.grid->SetCurrentRow(1);
      QTest::keyClick(b.grid, Qt::Key_Delete, Qt::ControlModifier);
      b.close();
    });
    EXPECT_EQ(b.model.rowCount(), c.rows_after);
    prompts.Verify();
    EXPECT_EQ(prompts.transcript()[0].buttons, PromptButtons::OkCancel);
    if (c.rows_after == 2) {
      EXPECT_EQ(b.model.item(1, 0)->text(), "ZIE003");
    }
  }
  // Plain Delete deletes nothing.
  ScriptedPrompts prompts;
  Browser b;
  b.grid->SetCurrentRow(0);
  QTest::keyClick(b.grid, Qt::Key_Delete);
  EXPECT_EQ(b.model.rowCount(), 3);
  EXPECT_TRUE(prompts.transcript().empty());
}

TEST(DataGrid, TitleClicksAndSortIndicators) {
  Browser b;
  b.show();
  std::vector<std::pair<int, QString>> clicks;
  QObject::connect(b.grid, &DataGrid::titleClicked,
                   [&](int column, const QString& field) { clicks.emplace_back(column, field); });
  QHeaderView* h = b.grid->horizontalHeader();
  auto click_title = [&](int column) {
    const int logical = h->logicalIndex(column);
    const QPoint at(h->sectionViewportPosition(logical) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
  };
  click_title(2);
  click_title(0);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], std::make_pair(2, QString("NazwaOsob")));
  EXPECT_EQ(clicks[1], std::make_pair(0, QString("IndeksOsob")));
  // Indicators are the window's: clicks alone change none.
  EXPECT_EQ(b.grid->SortIndicatorOf(0), SortIndicator::None);
  b.grid->SetSortIndicator(2, SortIndicator::Ascending);
  b.grid->SetSortIndicator(0, SortIndicator::Descending);
  EXPECT_EQ(b.grid->SortIndicatorOf(2), SortIndicator::Ascending);
  b.grid->ClearSortIndicators();
  EXPECT_EQ(b.grid->SortIndicatorOf(2), SortIndicator::None);

  // Title sorting: the grid keeps the order fields.
  b.grid->SetTitleSorting(true);
  int changes = 0;
  QObject::connect(b.grid, &DataGrid::orderChanged, [&] { ++changes; });
  click_title(2);  // NazwaOsob ascending
  click_title(0);  // IndeksOsob ascending
  EXPECT_EQ(b.grid->OrderFields(), (QStringList{"IndeksOsob", "NazwaOsob"}));
  click_title(2);  // descending
  EXPECT_EQ(b.grid->OrderFields(), (QStringList{"IndeksOsob", "NazwaOsob DESC"}));
  click_title(2);  // off
  EXPECT_EQ(b.grid->OrderFields(), (QStringList{"IndeksOsob"}));
  EXPECT_EQ(changes, 4);
}

TEST(DataGrid, EnterAndDoubleClickAreReportedAndEnterStaysInTheGrid) {
  Browser b;
  std::vector<int> entered;
  std::vector<int> double_clicked;
  QObject::connect(b.grid, &DataGrid::rowEntered, [&](int row) { entered.push_back(row); });
  QObject::connect(b.grid, &DataGrid::rowDoubleClicked,
                   [&](int row) { double_clicked.push_back(row); });
  QWidget* focus_after_enter = nullptr;
  testing::RunModal(b, [&] {
    b.grid->setFocus();
    b.grid->SetCurrentRow(0);
    QTest::keyClick(b.grid, Qt::Key_Down);
    QTest::keyClick(b.grid, Qt::Key_Return);
    focus_after_enter = QApplication::focusWidget();
    const QRect cell = b.grid->visualRect(b.grid->model()->index(2, 0));
    QTest::mouseDClick(b.grid->viewport(), Qt::LeftButton, {}, cell.center());
    b.close();
  });
  EXPECT_EQ(entered, std::vector<int>{1});
  EXPECT_EQ(double_clicked, std::vector<int>{2});
  EXPECT_EQ(focus_after_enter, b.grid);
  EXPECT_EQ(b.grid->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST(DataGrid, EditingInPlaceOnlyWhenSwitchedOn) {
  for (bool editing : {false, true}) {
    // A dictionary window: its grid binds no function keys.
    ModalForm form("FrmDaneCfg");
    ContractModel model;
    auto* grid = new DataGrid("XDBGrid1", &form);
    (new QVBoxLayout(&form))->addWidget(grid);
    grid->setModel(&model);
    grid->SetEditing(editing);
    std::vector<int> entered;
    QObject::connect(grid, &DataGrid::rowEntered, [&](int row) { entered.push_back(row); });
    testing::RunModal(form, [&] {
      grid->setFocus();
      grid->setCurrentIndex(grid->model()->index(1, 1));  // NazwaOsob of row 1
      QTest::keyClick(grid, Qt::Key_F2);
      QWidget* editor = QApplication::focusWidget();
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, "Nowakowska");
      QTest::keyClick(editor, Qt::Key_Return);
      form.close();
    });
    EXPECT_EQ(model.item(1, 1)->text(), editing ? "Nowakowska" : "Nowak");
    // Without editing Enter reports the row; while editing it stores the cell.
    EXPECT_EQ(entered.size(), editing ? 0u : 1u);
  }
}

// A model over a dataset with a cursor of its own.
class CursorModel : public ContractModel, public GridCursor {
 public:
  int CursorRow() const override { return cursor; }
  void MoveCursorTo(int row) override {
    moves.push_back(row);
    if (row == fail_at) throw std::runtime_error("Record locked by another user");
    cursor = row;
  }
  void SetCursorListener(std::function<void(int)> l) override { listener = std::move(l); }
  void Locate(int row) {
    cursor = row;
    if (listener) listener(row);
  }
  int cursor = 1;
  int fail_at = -1;
  std::vector<int> moves;
  std::function<void(int)> listener;
};

TEST(DataGrid, CurrentRowAndDatasetCursorFollowEachOther) {
  ScriptedPrompts prompts;
  prompts.Expect("Record locked by another user");
  CursorModel model;
  {
    ModalForm form("BrowKartPlac1");
    auto* grid = new DataGrid("XDBGrid1", &form);
    (new QVBoxLayout(&form))->addWidget(grid);
    grid->setModel(&model);
    EXPECT_EQ(grid->CurrentRow(), 1);  // opens on the dataset's record
    model.fail_at = 0;
    testing::RunModal(form, [&] {
      grid->setFocus();
      QTest::keyClick(grid, Qt::Key_Down);  // the dataset follows the grid
      EXPECT_EQ(model.cursor, 2);
      model.Locate(0);                      // the grid follows the dataset
      EXPECT_EQ(grid->CurrentRow(), 0);
      QTest::keyClick(grid, Qt::Key_Down);
      QTest::keyClick(grid, Qt::Key_Up);    // the dataset refuses: reported
      form.close();
    });
    EXPECT_EQ(model.moves, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(model.cursor, 1);
  }
  EXPECT_FALSE(model.listener);  // a grid that goes stops listening

  // A model that goes before its grid is not called back.
  auto gone = std::make_unique<CursorModel>();
  DataGrid grid("XDBGrid1");
  grid.setModel(gone.get());
  gone.reset();
}

// Over a dataset of more rows than the model reads at a time: End and
// Ctrl+End go to the last record, not to the last row read, and Home and
// Ctrl+Home to the first, also after a scroll; the dataset follows.
TEST(DataGrid, HomeAndEndGoToTheFirstAndTheTrueLastRecord) {
  const int rows = 3 * DataSetGridModel::kWindowRows + 5;
  testing::MemTable table({{"Indeks", FieldType::String, 6}, {"Nazwa", FieldType::String, 20}});
  table.Open();
  for (int i = 0; i < rows; ++i) table.AddRow({QString::number(i).rightJustified(3, u'0').toStdString(), "NOWAK"});
  table.First();
  DataSetGridModel model(&table);
  ModalForm form("BrowZlecenia");
  auto* grid = new DataGrid("XDBGrid1", &form);
  (new QVBoxLayout(&form))->addWidget(grid);
  grid->setModel(&model);
  form.resize(400, 300);
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row;
  };
  const Case cases[] = {
      {"scroll, Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, rows - 1},
      {"scroll, Home", Qt::Key_Home, Qt::NoModifier, 0},
      {"End", Qt::Key_End, Qt::NoModifier, rows - 1},
  };
  testing::RunModal(form, [&] {
    grid->setFocus();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.row == 0) {
        QTest::keyClick(grid, Qt::Key_Down);
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
      }
      QTest::keyClick(grid, c.key, c.modifiers);
      EXPECT_EQ(grid->CurrentRow(), c.row);
      EXPECT_EQ(table.FieldByName("Indeks").AsString(), QString::number(c.row).rightJustified(3, u'0').toStdString());
      EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex()).center()));
    }
    form.close();
  });
}

// A grid in a browser over a thousand records, "000" to "999", standing on
// the first.
class LongGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    table.Open();
    testing::AddNumberedRows(table, 1000);
    grid = new DataGrid("XDBGrid1", &form);
    (new QVBoxLayout(&form))->addWidget(grid);
    grid->setModel(&model);
    form.resize(400, 300);
  }
  std::string Shown(int row) { return model.data(model.index(row, 0)).toString().toStdString(); }

  testing::MemTable table{{{"Indeks", FieldType::String, 6}}};
  DataSetGridModel model{&table};
  ModalForm form{"BrowZusOsob"};
  DataGrid* grid = nullptr;
};

// The dataset's cursor sent far on (a search, a save): the grid shows the
// record among the rows read around it; scrolled to their top it reads the
// rows before them, the rows in view staying where they were, and Home
// still goes to the first record.
TEST_F(LongGrid, RowsBeforeARunAroundAFarRecordComeWhenTheViewReachesThem) {
  testing::RunModal(form, [&] {
    grid->setFocus();
    ASSERT_TRUE(table.Locate("Indeks", "900", {}));
    QApplication::processEvents();
    ASSERT_EQ(grid->CurrentRow(), DataSetGridModel::kRowsBefore);
    EXPECT_EQ(Shown(grid->CurrentRow()), "900");
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex()).center()));
    QDir().mkpath(DIDUR_SCREENSHOT_DIR);
    form.grab().save(DIDUR_SCREENSHOT_DIR "/data_grid_far_record.png");

    const std::string first_read = Shown(0);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->minimum());
    QApplication::processEvents();
    EXPECT_EQ(Shown(0), std::to_string(900 - DataSetGridModel::kRowsBefore - DataSetGridModel::kWindowRows));
    EXPECT_EQ(Shown(grid->rowAt(0)), first_read) << "the rows in view stay in view";
    form.grab().save(DIDUR_SCREENSHOT_DIR "/data_grid_far_record_top.png");
    EXPECT_EQ(Shown(grid->CurrentRow()), "900");
    EXPECT_EQ(table.FieldByName("Indeks").AsString(), "900");

    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->CurrentRow(), 0);
    EXPECT_EQ(Shown(0), "000");
    EXPECT_EQ(table.FieldByName("Indeks").AsString(), "000");
    form.close();
  });
}

// A grid whose window is closed reads nothing when others move its dataset
// (the employee browser saving the ZUS card that a closed ZUS browser
// shows); shown again, it stands on the record the dataset is on.
TEST_F(LongGrid, AHiddenGridFollowsTheCursorOnlyWhenShownAgain) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::processEvents();
  form.hide();
  QApplication::processEvents();
  table.reads = 0;
  for (const char* at : {"500", "900"}) ASSERT_TRUE(table.Locate("Indeks", at, {}));
  QApplication::processEvents();
  EXPECT_LE(table.reads, 4) << "records read for a hidden grid";
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::processEvents();
  ASSERT_GE(grid->CurrentRow(), 0);
  EXPECT_EQ(Shown(grid->CurrentRow()), "900");
  EXPECT_EQ(table.FieldByName("Indeks").AsString(), "900");
}

// Whatever the style, the current row stays highlighted and the current
// cell framed while the focus is in another control.
TEST(DataGrid, TheCurrentRowAndCellShowWhileAnotherControlHasTheFocus) {
  for (const QString& key : QStyleFactory::keys()) {
    SCOPED_TRACE(key.toStdString());
    std::unique_ptr<QStyle> style(QStyleFactory::create(key));
    Browser b;
    b.grid->setStyle(style.get());
    auto* other = new QLineEdit(&b);
    b.layout()->addWidget(other);
    testing::RunModal(b, [&] {
      b.grid->setFocus();
      b.grid->setCurrentIndex(b.grid->model()->index(1, 1));
      other->setFocus();
      QApplication::processEvents();
      ASSERT_FALSE(b.grid->hasFocus());
      if (key == "Fusion") {
        QDir().mkpath(DIDUR_SCREENSHOT_DIR);
        b.grab().save(DIDUR_SCREENSHOT_DIR "/data_grid_unfocused.png");
      }
      const QImage image = b.grid->viewport()->grab().toImage();
      const QColor highlight = b.grid->palette().color(QPalette::Active, QPalette::Highlight);
      const QColor frame = b.grid->palette().color(QPalette::Active, QPalette::HighlightedText);
      // Above the text of the row's other cell: the highlight.
      const QRect other_cell = b.grid->visualRect(b.grid->model()->index(1, 0));
      EXPECT_EQ(image.pixelColor(other_cell.center().x(), other_cell.top() + 1), highlight);
      // Along the current cell's top edge: the frame.
      const QRect current = b.grid->visualRect(b.grid->currentIndex());
      int framed = 0;
      for (int x = current.left() + 2; x < current.right() - 2; ++x)
        framed += image.pixelColor(x, current.top()) == frame;
      EXPECT_GE(framed, (current.width() - 4) / 3);
      b.close();
    });
  }
}

// Ctrl+click marks and unmarks a row, Shift+click marks the rows from the
// current one; ticks and a tint show the marks; a plain click keeps them;
// they follow their rows and go when cleared or when the rows are read
// again. Off, Ctrl+click marks nothing.
TEST(DataGrid, MarkingRows) {
  Browser b;
  for (const char* name : {"Wiśniewski", "Wójcik", "Kamiński"}) b.model.AddRow("X", name, 1, "Łódź");
  DataGrid* grid = b.grid;
  auto click = [&](int row, Qt::KeyboardModifiers mods) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, grid->visualRect(grid->model()->index(row, 0)).center());
  };
  auto tick = [&](int row) { return grid->model()->headerData(row, Qt::Vertical).toString(); };
  testing::RunModal(b, [&] {
    click(1, Qt::ControlModifier);
    EXPECT_TRUE(grid->MarkedRows().empty());
    EXPECT_FALSE(grid->verticalHeader()->isVisible());

    grid->SetMarking(true);
    click(1, Qt::ControlModifier);
    click(4, Qt::ShiftModifier);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(grid->MarkedRows(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(grid->CurrentRow(), 2);
    click(5, Qt::NoModifier);
    EXPECT_EQ(grid->MarkedRows(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(grid->CurrentRow(), 5);
    EXPECT_TRUE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(tick(3), QStringLiteral("✓"));
    EXPECT_EQ(tick(2), QString());

    QApplication::processEvents();
    QDir().mkpath(DIDUR_SCREENSHOT_DIR);
    b.grab().save(DIDUR_SCREENSHOT_DIR "/data_grid_marked.png");
    const QImage image = grid->viewport()->grab().toImage();
    auto corner = [&](int row) {
      const QRect cell = grid->visualRect(grid->model()->index(row, 0));
      return image.pixelColor(cell.left() + 2, cell.top() + 2);
    };
    EXPECT_NE(corner(3), corner(2));
    EXPECT_EQ(corner(3), corner(4));

    // A Shift+click runs from the current row, here upwards.
    click(0, Qt::ShiftModifier);
    EXPECT_EQ(grid->MarkedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    b.model.removeRow(1);
    EXPECT_EQ(grid->MarkedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    grid->ClearMarks();
    EXPECT_TRUE(grid->MarkedRows().empty());
    click(2, Qt::ControlModifier);
    b.model.setRowCount(0);
    EXPECT_TRUE(grid->MarkedRows().empty());
    b.close();
  });
}

TEST(HeaderBar, SectionsAndFunctionKeysRunTheSameActions) {
  ScriptedPrompts prompts;
  prompts.Expect("Cannot delete").Expect("Cannot delete");
  Browser b;
  std::vector<int> clicked;
  QObject::connect(b.bar, &HeaderBar::sectionClicked, [&](int s) { clicked.push_back(s); });
  testing::RunModal(b, [&] {
    b.grid->setFocus();
    QTest::keyClick(b.grid, Qt::Key_F2);        // focus in the grid
    QTest::mouseClick(b.bar->Section(0), Qt::LeftButton);
    QTest::mouseClick(b.bar->Section(1), Qt::LeftButton);  // throws: reported
    QTest::keyClick(b.grid, Qt::Key_F3);                    // throws again
    QTest::mouseClick(b.bar->Section(3), Qt::LeftButton);   // empty section: nothing
    QTest::keyClick(b.grid, Qt::Key_Escape);                // a browser ignores Esc
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), b.grid);         // sections take no focus
    b.close();
  });
  EXPECT_EQ(b.adds, 2);
  EXPECT_EQ(clicked, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(b.bar->SectionCount(), 5);
  EXPECT_EQ(b.bar->Section(0)->text(), "- Dodaj");
  EXPECT_TRUE(b.bar->Section(4)->text().isEmpty());
}

}  // namespace
}  // namespace didur
