#include "shell/calendar_popup.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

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
    auto* layout = new QVBoxLayout(&editor);
    field = new QLineEdit(&editor);
    button = new QPushButton("D", &editor);
    button->setFixedSize(24, 20);
    layout->addWidget(field);
    layout->addWidget(button);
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
        // Days of the month shown: the first row holds no day above 14 of it.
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
  QLineEdit* field = nullptr;
  QPushButton* button = nullptr;
  TfrmCalendarPopup* popup = nullptr;
};

TEST_F(CalendarPopupTest, OpensUnderItsButtonWithTheRightEdgesLinedUp) {
  QPoint at;
  OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& p) {
    at = p.pos();
    EXPECT_EQ(p.size(), QSize(232, 182));
    p.BitBtn2->click();
  });
  PickDateForField(field, button, 1950);
  const QPoint bottom_right = button->mapToGlobal(QPoint(button->width(), button->height()));
  EXPECT_EQ(at, QPoint(bottom_right.x() - 232, bottom_right.y()));
  EXPECT_EQ(popup->BitBtn2->text(), "Anuluj");
}

TEST_F(CalendarPopupTest, CancelOnAnEmptyFieldLeavesTodaysDate) {
  field->setText("  -  -  ");
  OnNextModal<TfrmCalendarPopup>([](TfrmCalendarPopup& p) {
    EXPECT_EQ(p.Date(), QDate::currentDate());
    p.BitBtn2->click();
  });
  EXPECT_FALSE(PickDateForField(field, button, 1950));
  EXPECT_EQ(field->text(), QDate::currentDate().toString("yy-MM-dd"));
}

TEST_F(CalendarPopupTest, StartsAtTheFieldsDateAndADoubleClickConfirmsTheDayClicked) {
  field->setText("06-03-05");
  OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& p) {
    EXPECT_EQ(p.Date(), QDate(2006, 3, 5));
    DoubleClickDay(17);
  });
  EXPECT_TRUE(PickDateForField(field, button, 1950));
  EXPECT_EQ(field->text(), "06-03-17");
}

TEST_F(CalendarPopupTest, OkWritesTheChosenDateAndTheFieldReadsItsOwnCentury) {
  field->setText("49-12-31");
  OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& p) {
    EXPECT_EQ(p.Date(), QDate(2049, 12, 31));  // epoch 1950: 49 is 2049
    p.SetDate(QDate(2050, 1, 2));
    p.BitBtn1->click();
  });
  EXPECT_TRUE(PickDateForField(field, button, 1950));
  EXPECT_EQ(field->text(), "50-01-02");

  EXPECT_EQ(ParseFieldDate("49-12-31", 1900), QDate(1949, 12, 31));
  EXPECT_EQ(ParseFieldDate("2006-03-05", 1950), QDate(2006, 3, 5));
  EXPECT_EQ(ParseFieldDate("06-02-30", 1950), std::nullopt);
}

}  // namespace
}  // namespace didur
