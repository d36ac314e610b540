#include "shell/calendar_popup.h"

#include <stdexcept>

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/widgets/window_registry.h"

namespace didur {

TfrmCalendarPopup::TfrmCalendarPopup(QWidget* parent)
    : ModalForm(QStringLiteral("frmCalendarPopup"), parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  SetEnterMovesFocus(false);  // Enter confirms the day
  setFixedSize(kWidth, kHeight);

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
  Calendar->setDateTextFormat(QDate::currentDate(), today);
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

QDate TfrmCalendarPopup::Date() const { return Calendar->selectedDate(); }

void TfrmCalendarPopup::SetDate(const QDate& date) {
  Calendar->setSelectedDate(date);
  Calendar->setCurrentPage(date.year(), date.month());
}

void TfrmCalendarPopup::CalendarDblClick(const QDate& date) {
  Calendar->setSelectedDate(date);
  SetModalResult(ModalResult::Ok);
}

bool PickDateUnder(QWidget* button, std::optional<QDate> current,
                   const std::function<void(const QDate&)>& write) {
  TfrmCalendarPopup* popup = Windows().Get<TfrmCalendarPopup>("frmCalendarPopup");
  if (!popup) throw std::logic_error("frmCalendarPopup has not been created");
  const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
  popup->move(corner.x() - popup->width(), corner.y());
  if (!current || !current->isValid()) {
    current = QDate::currentDate();
    write(*current);
  }
  popup->SetDate(*current);
  if (popup->ShowModal() != ModalResult::Ok) return false;
  write(popup->Date());
  return true;
}

std::optional<QDate> ParseFieldDate(const QString& text, int epoch) {
  const QStringList parts = text.trimmed().split(QLatin1Char('-'));
  if (parts.size() != 3) return std::nullopt;
  bool ok_y = false, ok_m = false, ok_d = false;
  int year = parts[0].trimmed().toInt(&ok_y);
  const int month = parts[1].trimmed().toInt(&ok_m);
  const int day = parts[2].trimmed().toInt(&ok_d);
  if (!ok_y || !ok_m || !ok_d) return std::nullopt;
  if (parts[0].trimmed().size() <= 2) {
    year += epoch / 100 * 100;
    if (year < epoch) year += 100;
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

bool PickDateForField(QLineEdit* field, QWidget* button, int epoch, bool four_digit_year) {
  const QString text = field->text();
  const QString format = four_digit_year ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yy-MM-dd");
  const bool empty = QString(text).remove(QLatin1Char('-')).trimmed().isEmpty();
  return PickDateUnder(button, empty ? std::nullopt : ParseFieldDate(text, epoch),
                       [&](const QDate& d) { field->setText(d.toString(format)); });
}

}  // namespace didur
