#pragma once
// The entry field of the system's windows: a line edit that follows its
// picture (picture_mask.h). Template pictures are typed over in place (the
// caret jumps the literals, a separator typed where the picture has one is
// taken as it, a date typed with a four-digit year keeps its last two digits,
// Backspace and Delete blank a place, and typing with the caret put at the
// end starts at the first place); pasting types the text, a whole date is
// taken as a date; free text is edited normally
// up to the picture's length; numbers take digits, a sign and "," or "." and
// show themselves formatted when the field is left.
// F1 with the focus in the field runs the field's F1 handler (the windows
// where F1 opens a picker or the calendar); without a handler F1 passes on.
// What the clerk types or pastes marks the field modified (isModified), a
// template's typing as a line edit's does; text the program sets does not.
#include <functional>
#include <optional>

#include <QDate>
#include <QLineEdit>

#include "platform/widgets/picture_mask.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace didur {

class PictureField : public QLineEdit {
  Q_OBJECT

 public:
  PictureField(const QString& objectName, const QString& picture, QWidget* parent = nullptr);

  // A text field of length characters, any character ("X" picture).
  static PictureField* Text(const QString& objectName, int length, QWidget* parent = nullptr);
  // A date field; two-digit years are read from epoch on.
  static PictureField* Date(const QString& objectName, const QString& picture, int epoch = 1950,
                            QWidget* parent = nullptr);

  const PictureMask& mask() const { return mask_; }

  // The exact text as the windows read it ("  -  -  " for an empty date).
  QString Text() const { return text(); }
  // Sets the text, fitted to the picture.
  void SetText(const QString& text);
  // True when no place of the field holds anything.
  bool IsEmpty() const;

  int Epoch() const { return epoch_; }
  void SetEpoch(int epoch) { epoch_ = epoch; }
  std::optional<QDate> DateValue() const;
  void SetDate(const QDate& date);

  // Number fields: the value typed (0 when empty or not a number).
  double Value() const;
  void SetValue(double value);

  // Puts the caret at the end of the text when the field is entered, by a
  // key or a click.
  void SetCaretToEnd(bool on) { caret_to_end_ = on; }

  // Runs, guarded, each time the focus leaves the field (the windows'
  // "leaving a field" actions).
  void SetOnExit(std::function<void()> handler) { exit_handler_ = std::move(handler); }

  void SetF1Handler(std::function<void()> handler) { f1_handler_ = std::move(handler); }
  bool HasF1Handler() const { return static_cast<bool>(f1_handler_); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void TypeTemplate(QChar c);
  void PasteTemplate(const QString& pasted);
  void EndRun();
  void BlankRange(int from, int to);
  void ReplaceTemplateText(const QString& text, int cursor);
  void EditTemplateText(const QString& text, int cursor);
  bool FreeTextAccepts(const QString& text) const;
  void PlaceCaretOnEntry();

  PictureMask mask_;
  int epoch_ = 1950;
  bool caret_to_end_ = false;
  bool entered_by_click_ = false;
  // Typing took the caret to the end of a template (see TypeTemplate);
  // any other move of the caret clears it.
  bool typed_to_end_ = false;
  bool typing_ = false;
  // The keys typed in one go from the first place and the text they began
  // on; any other key, a click or a change of the text ends the run.
  bool in_run_ = false;
  QString run_;
  QString run_base_;
  std::function<void()> f1_handler_;
  std::function<void()> exit_handler_;
};

// A field with its attached label and, when buttonCaption is given, its
// attached button ("D", "F1", "F1..", "F1..."), laid out in one row of a grid:
// label, field, button. The button takes no focus, so Enter never lands on it.
struct AttachedField {
  QLabel* label = nullptr;
  PictureField* field = nullptr;
  QPushButton* button = nullptr;
};
AttachedField AttachField(QGridLayout* grid, int row, const QString& caption, PictureField* field,
                          const QString& buttonCaption = QString(),
                          const QString& buttonName = QString());

}  // namespace didur
