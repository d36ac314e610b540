/*
 * Lets the user pick a date for a field from a month calendar. AttachCalendar ties a button, and
 * on request F1, to PickDateForField, which turns the field into an optional date and a write
 * callback for PickDateUnder. That function places the one shared popup taken from the registry,
 * sets its date, runs it modally and writes the choice back on OK. The popup's controls do not
 * exist until BuildForm has run, so SetDate forces the build first and Date copes with a missing
 * Calendar.
 */
#include "shell/calendar_popup.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/widgets/error_report.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TfrmCalendarPopup::TfrmCalendarPopup(QWidget* parent)
    : ModalForm(QStringLiteral("frmCalendarPopup"), parent) {
  // Replaces the whole set of flags; Qt::Dialog keeps the popup a window of its own even when it
  // has a parent.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  SetEnterMovesFocus(false);  // Enter confirms the day
  // The size is fixed here and not in BuildForm because PickDateUnder uses width() to place the
  // popup before SetDate builds the controls.
  setFixedSize(kWidth, kHeight);
}

void TfrmCalendarPopup::BuildForm() {
  Calendar = new QCalendarWidget(this);
  Calendar->setObjectName(QStringLiteral("Calendar"));
  Calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
  Calendar->setFirstDayOfWeek(Qt::Monday);
  Calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  Calendar->setGridVisible(false);

  QTextCharFormat day_names;
  day_names.setForeground(QColor(128, 0, 0));  // maroon
  Calendar->setHeaderTextFormat(day_names);
  QTextCharFormat weekend;
  weekend.setForeground(Qt::red);
  Calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
  Calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
  QPalette pal = Calendar->palette();
  pal.setColor(QPalette::Highlight, Qt::red);  // the chosen day
  pal.setColor(QPalette::HighlightedText, Qt::white);
  // Text is set group by group: a single call without a group would also overwrite the Disabled
  // colour and hide the difference between this month's days and the neighbouring ones.
  pal.setColor(QPalette::Active, QPalette::Text, Qt::black);
  pal.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
  pal.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);  // neighbouring months' days
  Calendar->setPalette(pal);
  // The month and year in blue on the window's colour, not on the red of
  // the chosen day.
  Calendar->setStyleSheet(QStringLiteral(
      "QWidget#qt_calendar_navigationbar { background-color: palette(window); }"
      "QToolButton#qt_calendar_monthbutton, QToolButton#qt_calendar_yearbutton,"
      "QSpinBox#qt_calendar_yearedit { color: blue; }"
      "QTableView { selection-background-color: red; selection-color: white; }"));
  QTextCharFormat today;
  today.setFontWeight(QFont::Bold);
  today.setFontUnderline(true);
  // The format sets no foreground, so today keeps the weekend red when it falls on a Saturday or
  // Sunday.
  Calendar->setDateTextFormat(QDate::currentDate(), today);
  // Qt sends activated for Enter on a day as well as for a double click, so both confirm through
  // the same slot.
  connect(Calendar, &QCalendarWidget::activated, this, &TfrmCalendarPopup::CalendarDblClick);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BindButton(BitBtn1, ModalResult::Ok);
  BindButton(BitBtn2, ModalResult::Cancel);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 2, 4, 4);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Calendar, 1);
  layout->addLayout(buttons);
}

// The fitting follows the base call because it measures the table's column widths.
void TfrmCalendarPopup::showEvent(QShowEvent* event) {
  ModalForm::showEvent(event);
  FitDayHeadings();
}

// Shrinks the day headings until the widest short name fits the narrowest column. Each showing
// starts again from the calendar's own font, which is not changed here, so the shrinking does not
// add up.
void TfrmCalendarPopup::FitDayHeadings() {
  // The table is an inner child of QCalendarWidget; if none is found, the headings keep their
  // font.
  auto* view = Calendar->findChild<QTableView*>();
  if (!view) return;
  const QAbstractItemModel* model = view->model();
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  // The narrowest column decides. With a margin of 3, a 33 pixel column leaves 33 - 6 = 27, and a
  // name must then measure less than 26.
  int room = INT_MAX;
  for (int c = 0; c < model->columnCount(); ++c) room = std::min(room, view->columnWidth(c) - 2 * margin);
  QStringList names;
  for (int day = Qt::Monday; day <= Qt::Sunday; ++day) names << Calendar->locale().dayName(day, QLocale::ShortFormat);
  // The locale's short names ("niedz.") are wider than a day's cell in the
  // calendar's own font: the headings get a font in which all fit.
  QFont font = Calendar->font();
  // Captures font by reference and builds new metrics on each call, so the loop sees every
  // half-point step. The loop stops at 5 points or below; a font sized in pixels reports -1 points
  // and is left as it is.
  auto fits = [&] {
    // A text that takes all the room is still cut short.
    const QFontMetricsF fm(font);
    return std::all_of(names.begin(), names.end(),
                       [&](const QString& n) { return fm.horizontalAdvance(n) + 1 < room; });
  };
  while (!fits() && font.pointSizeF() > 5) font.setPointSizeF(font.pointSizeF() - 0.5);
  // Starts from the present format to keep the maroon set in BuildForm.
  QTextCharFormat headings = Calendar->headerTextFormat();
  headings.setFont(font);
  Calendar->setHeaderTextFormat(headings);
}

QDate TfrmCalendarPopup::Date() const { return Calendar ? Calendar->selectedDate() : QDate(); }

// The popup is kept between uses and may still show a month the user paged to. Selecting the day
// that is already selected would not turn the page back, so the page is set as well.
void TfrmCalendarPopup::SetDate(const QDate& date) {
  EnsureBuilt();
  Calendar->setSelectedDate(date);
  Calendar->setCurrentPage(date.year(), date.month());
}

// Ends the modal run with the same result as the OK button, so PickDateUnder needs no separate
// case.
void TfrmCalendarPopup::CalendarDblClick(const QDate& date) {
  Calendar->setSelectedDate(date);
  SetModalResult(ModalResult::Ok);
}

bool PickDateUnder(QWidget* button, std::optional<QDate> current,
                   const std::function<void(const QDate&)>& write) {
  TfrmCalendarPopup* popup = Windows().Get<TfrmCalendarPopup>("frmCalendarPopup");
  if (!popup) throw std::logic_error("frmCalendarPopup has not been created");
  const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
  // Right edges are aligned: a button corner at (500, 300) puts the 232 wide popup at x = 268, y =
  // 300.
  popup->move(corner.x() - popup->width(), corner.y());
  // Today's date is written before the calendar opens, so it stays in the field after Cancel; a
  // false result does not mean that the field is unchanged.
  if (!current || !current->isValid()) {
    current = QDate::currentDate();
    write(*current);
  }
  popup->SetDate(*current);
  if (popup->ShowModal() != ModalResult::Ok) return false;
  write(popup->Date());
  return true;
}

// An empty field is passed as nullopt, which makes PickDateUnder fill in today's date first.
bool PickDateForField(PictureField* field, QWidget* button) {
  return PickDateUnder(button, field->IsEmpty() ? std::nullopt : field->DateValue(),
                       [field](const QDate& d) { field->SetDate(d); });
}

void AttachCalendar(PictureField* field, QAbstractButton* button, bool f1_opens_too) {
  // The field is the connection's context object, so the connection ends with the field or the
  // button, whichever goes first. The F1 handler below has no such tie: the button must live as
  // long as the handler can be called.
  QObject::connect(button, &QAbstractButton::clicked, field,
                   Guarded([field, button] { PickDateForField(field, button); }));
  if (f1_opens_too) field->SetF1Handler([field, button] { PickDateForField(field, button); });
}

}  // namespace didur
