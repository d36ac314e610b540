#pragma once
// The system's one date picker: a borderless month calendar shown modally
// under a date field's button ("D" in the editors, "F1" in the parameter
// windows). A double click on a day confirms it.
#include <functional>
#include <optional>

#include <QDate>

#include "platform/widgets/modal_form.h"

class QCalendarWidget;
class QAbstractButton;
class QPushButton;

namespace didur {

class PictureField;

class TfrmCalendarPopup : public ModalForm {
  Q_OBJECT

 public:
  static constexpr int kWidth = 232;
  static constexpr int kHeight = 182;

  explicit TfrmCalendarPopup(QWidget* parent = nullptr);

  QDate Date() const;
  void SetDate(const QDate& date);

  // Built on first showing.
  QCalendarWidget* Calendar = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void showEvent(QShowEvent* event) override;

 private:
  void CalendarDblClick(const QDate& date);
  void FitDayHeadings();
};

// The calling protocol of every date field with a calendar: the popup's top
// right corner goes to the bottom right corner of button; an empty field
// (current is nullopt) first gets today's date through write; the calendar
// starts at the field's date; on OK the chosen day is written back. A field
// reads its own text (with its own century rule) into current. Returns true
// when a date was confirmed.
bool PickDateUnder(QWidget* button, std::optional<QDate> current,
                   const std::function<void(const QDate&)>& write);

// The protocol for a date field of the form kit: an empty field is the
// picture's blanks and literals ("  -  -  "), and the field reads its date
// with its own century rule (epoch).
bool PickDateForField(PictureField* field, QWidget* button);

// Wires a date field's button to the calendar and, in the windows where F1
// in the field does the same, the field's F1 key.
void AttachCalendar(PictureField* field, QAbstractButton* button, bool f1_opens_too);

}  // namespace didur
