#include "shell/calendar_popup.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tests/shell/modal_driver.h"

namespace didur {
namespace {

using testing::OnNextModal;

// A date field with its "D" button, as the editors have them.
class CalendarPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().CreateAll();
    popup = Windows().Get<TfrmCalendarPopup>("frmCalendarPopup");
    auto* grid = new QGridLayout(&editor);
    const AttachedField attached = AttachField(
        grid, 0, "Data urodzenia :", PictureField::Date("EData", "yy/mm/dd", 1950), "D", "ABtnDataUr");
    field = attached.field;
    button = attached.button;
    AttachCalendar(field, button, /*f1_opens_too=*/true);
    editor.move(300, 200);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  }
  void TearDown() override { Windows().reset(); }

  // Double-clicks the cell of day in the month shown.
  void DoubleClickDay(int day) {
    auto* view = popup->Calendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    for (int r = 1; r < model->rowCount(); ++r) {
      for (int c = 0; c < model->columnCount(); ++c) {
        const QModelIndex index = model->index(r, c);
        // Days of the month shown: the first rows hold no day above 14 of
        // it, the last rows none below 15.
        if (model->data(index).toInt() == day && (r > 2 || day < 15) && (r < 5 || day > 14)) {
          // A double click as the mouse makes it: press, release, double click.
          const QPoint at = view->visualRect(index).center();
          QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
          QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
          return;
        }
      }
    }
    FAIL() << "no cell for day " << day;
  }

  QWidget editor;
  PictureField* field = nullptr;
  QPushButton* button = nullptr;
  TfrmCalendarPopup* popup = nullptr;
};

TEST_F(CalendarPopupTest, OpensUnderItsButtonWithTheRightEdgesLinedUp) {
  QPoint at;
  OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& p) {
    at = p.pos();
    EXPECT_EQ(p.size(), QSize(232, 182));
    EXPECT_EQ(p.BitBtn2->text(), "Anuluj");
    p.BitBtn2->click();
  });
  button->click();
  const QPoint bottom_right = button->mapToGlobal(QPoint(button->width(), button->height()));
  EXPECT_EQ(at, QPoint(bottom_right.x() - 232, bottom_right.y()));
}

// The day headings, Monday first and in Polish, each whole in its cell at
// the popup's own size.
TEST_F(CalendarPopupTest, TheSevenDayHeadingsAreShownWhole) {
  OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& p) {
    auto* view = p.Calendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    const int first = model->columnCount() - 7;  // a week-number column would come first
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QStringList headings;
    for (int c = first; c < model->columnCount(); ++c) {
      const QString text = model->data(model->index(0, c)).toString();
      const QFont font = model->data(model->index(0, c), Qt::FontRole).value<QFont>();
      headings << text;
      // A text exactly as wide as the room left in its cell is still cut.
      EXPECT_LT(QFontMetricsF(font).horizontalAdvance(text) + 2 * margin, view->columnWidth(c))
          << text.toStdString() << " in " << font.toString().toStdString();
    }
    EXPECT_EQ(headings.join(' '), "pon. wt. śr. czw. pt. sob. niedz.");
    QDir().mkpath(DIDUR_SCREENSHOT_DIR);
    EXPECT_TRUE(p.grab().save(DIDUR_SCREENSHOT_DIR "/calendar_popup.png"));
    p.BitBtn2->click();
  });
  button->click();
}

TEST_F(CalendarPopupTest, CancelOnAnEmptyFieldLeavesTodaysDate) {
  ASSERT_EQ(field->Text(), "  -  -  ");
  OnNextModal<TfrmCalendarPopup>([](TfrmCalendarPopup& p) {
    EXPECT_EQ(p.Date(), QDate::currentDate());
    p.BitBtn2->click();
  });
  button->click();
  EXPECT_EQ(field->Text(), QDate::currentDate().toString("yy-MM-dd"));
}

TEST_F(CalendarPopupTest, StartsAtTheFieldsDateAndADoubleClickConfirmsTheDayClicked) {
  field->SetText("06-03-05");
  OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& p) {
    EXPECT_EQ(p.Date(), QDate(2006, 3, 5));
    DoubleClickDay(17);
  });
  button->click();
  EXPECT_EQ(field->Text(), "06-03-17");
}

TEST_F(CalendarPopupTest, F1InTheFieldOpensItAndOkWritesTheDateByTheFieldsCentury) {
  field->SetText("49-12-31");
  field->setFocus();
  OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& p) {
    EXPECT_EQ(p.Date(), QDate(2049, 12, 31));  // epoch 1950: 49 is 2049
    p.SetDate(QDate(1950, 1, 2));
    p.BitBtn1->click();
  });
  QTest::keyClick(field, Qt::Key_F1);
  EXPECT_EQ(field->Text(), "50-01-02");
}

}  // namespace
}  // namespace didur
