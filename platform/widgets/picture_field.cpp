/*
 * Keeps a line edit's text in step with a picture: the mask decides what each place may hold, and
 * the field turns keys, pastes and program-set values into text that fits it. Free text and
 * numbers are edited by QLineEdit under a validator, while a template's keys are intercepted and
 * rewrite the whole string in place. Template typing rests on two pieces of state, the current run
 * of keys and whether typing took the caret to the end; the cursorPositionChanged handler drops
 * both unless typing_ is set. When focus leaves, a number is reformatted before the exit handler
 * runs.
 */
#include "platform/widgets/picture_field.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QValidator>

#include "platform/widgets/error_report.h"
#include "platform/widgets/modal_form.h"

namespace didur {

namespace {

// Refuses every change that breaks the picture, whatever its source (typing
// is handled by the field; this covers paste, drop and input methods).
class PictureValidator : public QValidator {
 public:
  PictureValidator(const PictureMask& mask, QObject* parent) : QValidator(parent), mask_(mask) {}

  State validate(QString& input, int&) const override {
    switch (mask_.kind()) {
      case PictureKind::Template: return mask_.Conforms(input) ? Acceptable : Invalid;
      case PictureKind::FreeText:
        if (input.size() > mask_.length()) return Invalid;
        for (int i = 0; i < input.size(); ++i)
          if (!mask_.AcceptsFree(i, input[i])) return Invalid;
        return Acceptable;
      case PictureKind::Number: return ValidateNumber(input);
    }
    return Invalid;
  }

 private:
  // Counts digits on each side of the point; spaces and no-break spaces are skipped as group
  // separators, but only before the point. "-1 234,5" gives integer 4 and decimals 1, which are
  // then held against the picture's limits.
  State ValidateNumber(const QString& input) const {
    int integer = 0;
    int decimals = 0;
    bool point = false;
    bool digits = false;
    for (int i = 0; i < input.size(); ++i) {
      const QChar c = input[i];
      if (c == u'-' && i == 0) continue;
      if (c == u' ' || c == QChar(0xA0)) {
        if (point) return Invalid;
        continue;
      }
      if (c == u',' || c == u'.') {
        if (point || mask_.Decimals() == 0) return Invalid;
        point = true;
        continue;
      }
      if (c < u'0' || c > u'9') return Invalid;
      digits = true;
      if (point) ++decimals;
      else ++integer;
    }
    if (integer > mask_.IntegerDigits() || decimals > mask_.Decimals()) return Invalid;
    // A lone "-" has no digits yet, so it is Intermediate: the line edit lets it stand while the
    // number is being typed.
    return digits || input.isEmpty() ? Acceptable : Intermediate;
  }

  // A reference to the field's own mask, not a copy, so the validator must not be used beyond the
  // field that owns it.
  const PictureMask& mask_;
};

}  // namespace

PictureField::PictureField(const QString& objectName, const QString& picture, QWidget* parent)
    : QLineEdit(parent), mask_(picture) {
  setObjectName(objectName);
  setValidator(new PictureValidator(mask_, this));
  switch (mask_.kind()) {
    case PictureKind::FreeText: setMaxLength(mask_.length()); break;
    case PictureKind::Template:
      setMaxLength(mask_.length());
      ReplaceTemplateText(mask_.Blank(), 0);
      // The menu's commands and text dragging would use QLineEdit's own insert and delete, which
      // shift characters along instead of keeping each at its place.
      setContextMenuPolicy(Qt::NoContextMenu);
      setDragEnabled(false);
      // A caret moved by anything but TypeTemplate means the next key starts afresh, so both
      // typing states are dropped.
      connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (typing_) return;
        typed_to_end_ = false;
        EndRun();
      });
      break;
    case PictureKind::Number:
      // No maxLength: a stored value wider than the picture is shown whole
      // rather than cut; typing is limited by the validator.
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setText(mask_.FormatNumber(0));
      break;
  }
}

PictureField* PictureField::Text(const QString& objectName, int length, QWidget* parent) {
  return new PictureField(objectName, QString(length, u'X'), parent);
}

PictureField* PictureField::Date(const QString& objectName, const QString& picture, int epoch,
                                 QWidget* parent) {
  auto* f = new PictureField(objectName, picture, parent);
  f->SetEpoch(epoch);
  return f;
}

void PictureField::SetText(const QString& t) {
  // TypeTemplate rebuilds the text from run_base_, so a run carried past this point would throw
  // away the text set here.
  EndRun();
  switch (mask_.kind()) {
    case PictureKind::Template: ReplaceTemplateText(mask_.Normalize(t), 0); break;
    case PictureKind::FreeText: setText(t.left(mask_.length())); break;
    case PictureKind::Number: setText(t); break;
  }
}

bool PictureField::IsEmpty() const {
  switch (mask_.kind()) {
    case PictureKind::Template: return mask_.IsBlank(text());
    case PictureKind::FreeText: return text().isEmpty();
    case PictureKind::Number: return text().trimmed().isEmpty();
  }
  return true;
}

std::optional<QDate> PictureField::DateValue() const { return mask_.ParseDate(text(), epoch_); }

void PictureField::SetDate(const QDate& date) { setText(mask_.FormatDate(date)); }

double PictureField::Value() const { return PictureMask::ParseNumber(text()).value_or(0.0); }

void PictureField::SetValue(double value) { setText(mask_.FormatNumber(value)); }

QSize PictureField::sizeHint() const {
  QSize hint = QLineEdit::sizeHint();
  // The width follows the picture within 2 to 50 characters: a length of 1 is sized as 2, and 80
  // as 50.
  const int chars = std::min(std::max(mask_.length(), 2), 50);
  hint.setWidth(fontMetrics().horizontalAdvance(QString(chars, u'0')) +
                fontMetrics().averageCharWidth() * 2 + 8);
  return hint;
}

bool PictureField::event(QEvent* e) {
  // Accepting ShortcutOverride makes Qt deliver F1 to this field as a key press instead of firing
  // a window shortcut on the same key; keyPressEvent then runs the handler.
  if (e->type() == QEvent::ShortcutOverride && f1_handler_) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
      e->accept();
      return true;
    }
  }
  return QLineEdit::event(e);
}

// setText leaves the caret at the end and clears the modified flag, so the caret is placed
// afterwards and EditTemplateText sets the flag last.
void PictureField::ReplaceTemplateText(const QString& t, int cursor) {
  setText(t);
  setCursorPosition(cursor);
}

void PictureField::EditTemplateText(const QString& t, int cursor) {
  ReplaceTemplateText(t, cursor);
  // Typed by the clerk, as a plain line edit's typing marks its text.
  setModified(true);
}

// Blanks only the places, leaving literals and length alone. Where "-" is a literal, blanking 1 to
// 4 of "12-05-2024" gives "1 - 5-2024" with the caret at 1.
void PictureField::BlankRange(int from, int to) {
  QString t = text();
  for (int i = from; i < to && i < t.size(); ++i)
    if (mask_.IsSlot(i)) t[i] = u' ';
  EditTemplateText(t, from);
}

void PictureField::TypeTemplate(QChar c) {
  if (hasSelectedText()) {
    const int from = selectionStart();
    BlankRange(from, from + selectedText().size());
  }
  // Read after the selection is blanked, since that changes both the text and the caret.
  PictureMask::Edit edit{text(), cursorPosition(), typed_to_end_};
  // Keys typed in one go from the first place are read together, so that
  // a date typed with a four-digit year is known as one.
  const int start = edit.cursor >= mask_.length() && !typed_to_end_ ? 0 : edit.cursor;
  if (!in_run_ && start == mask_.NextSlot(0)) {
    in_run_ = true;
    run_base_ = edit.text;
    run_.clear();
  }
  if (in_run_) {
    run_ += c;
    // The whole run is replayed on the text it began on, so a later key can change how the earlier
    // ones were read.
    edit = mask_.TypeRun(run_base_, run_);
  } else if (mask_.Type(edit, c) == PictureMask::Typed::Refused) {
    return;
  }
  // Replacing the text moves the caret; without this guard the cursor handler would end the run
  // after each key. typed_to_end_ is stored once the moves are over.
  typing_ = true;
  EditTemplateText(edit.text, edit.cursor);
  typing_ = false;
  typed_to_end_ = edit.typed_to_end;
}

void PictureField::PasteTemplate(const QString& pasted) {
  if (const std::optional<QString> date = mask_.WholeDate(pasted)) {
    EndRun();
    EditTemplateText(*date, mask_.length());
    // Set after the edit, whose caret moves clear it; the next key then does not count as typed at
    // the first place.
    typed_to_end_ = true;
    return;
  }
  // Anything but a whole date goes in as if typed, so characters the mask refuses outside a run
  // are dropped and the rest still land.
  for (QChar c : pasted) TypeTemplate(c);
}

void PictureField::EndRun() {
  in_run_ = false;
  run_.clear();
  run_base_.clear();
}

void PictureField::keyPressEvent(QKeyEvent* e) {
  // Tested before the picture's kind and the read-only state, so F1 works in every field that has
  // a handler.
  if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier && f1_handler_) {
    RunGuarded(f1_handler_);
    e->accept();
    return;
  }
  if (mask_.kind() != PictureKind::Template || isReadOnly()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (e == QKeySequence::Paste) {
    PasteTemplate(QApplication::clipboard()->text());
    e->accept();
    return;
  }
  if (e == QKeySequence::Cut) {
    if (hasSelectedText()) {
      QApplication::clipboard()->setText(selectedText());
      BlankRange(selectionStart(), selectionStart() + selectedText().size());
    }
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Backspace) {
    if (hasSelectedText()) {
      BlankRange(selectionStart(), selectionStart() + selectedText().size());
    } else {
      // The caret moves onto the blanked place, so repeated Backspace walks left; a negative p
      // means there is no place left before it.
      const int p = mask_.PrevSlot(cursorPosition());
      if (p >= 0) {
        QString t = text();
        t[p] = u' ';
        EditTemplateText(t, p);
      }
    }
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Delete && !(e->modifiers() & Qt::ControlModifier)) {
    if (hasSelectedText()) {
      BlankRange(selectionStart(), selectionStart() + selectedText().size());
    } else {
      const int cur = cursorPosition();
      const int p = mask_.NextSlot(cur);
      if (p < mask_.length()) {
        QString t = text();
        t[p] = u' ';
        // Unlike Backspace, Delete leaves the caret where it was.
        EditTemplateText(t, cur);
      }
    }
    e->accept();
    return;
  }
  const QString typed = e->text();
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plain && typed.size() == 1 && typed[0].isPrint()) {
    TypeTemplate(typed[0]);
    e->accept();
    return;
  }
  // Keys not handled above, such as the arrows, end the run even if the caret stays put. Enter and
  // Esc pass through QLineEdit unused and reach the form.
  EndRun();
  QLineEdit::keyPressEvent(e);
}

void PictureField::PlaceCaretOnEntry() {
  // Cleared by hand because entering the field need not move the caret, and then no cursor signal
  // comes.
  typed_to_end_ = false;
  EndRun();
  if (caret_to_end_) {
    deselect();
    setCursorPosition(text().size());
  } else if (mask_.kind() == PictureKind::Template && IsEmpty() && !hasSelectedText()) {
    // Typing into an empty picture starts at its first place, wherever the
    // click landed.
    setCursorPosition(0);
  }
}

void PictureField::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  PlaceCaretOnEntry();
  // The click that brings the focus places the caret after this.
  entered_by_click_ = e->reason() == Qt::MouseFocusReason;
}

void PictureField::mousePressEvent(QMouseEvent* e) {
  // Only the click that brought the focus repositions the caret; the flag is cleared so that later
  // clicks place it freely.
  const bool entering = entered_by_click_;
  entered_by_click_ = false;
  QLineEdit::mousePressEvent(e);
  if (entering) PlaceCaretOnEntry();
}

void PictureField::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (mask_.kind() == PictureKind::Number) {
    // Text that does not parse as a number is left as typed. Reformatting comes first, so the exit
    // handler reads the formatted text.
    if (auto v = PictureMask::ParseNumber(text())) SetValue(*v);
  }
  // Not when the whole window loses focus: the field has not been left.
  // Nor for a button that cancels the window: its field is not checked on
  // the way out of a window the clerk abandons.
  if (exit_handler_ && e->reason() != Qt::ActiveWindowFocusReason &&
      e->reason() != Qt::PopupFocusReason && !CancelsWindow(QApplication::focusWidget()))
    RunGuarded(exit_handler_);
}

AttachedField AttachField(QGridLayout* grid, int row, const QString& caption, PictureField* field,
                          const QString& buttonCaption, const QString& buttonName) {
  AttachedField a;
  a.field = field;
  a.label = new QLabel(caption);
  a.label->setObjectName(field->objectName() + QStringLiteral("Label"));
  a.label->setBuddy(field);
  grid->addWidget(a.label, row, 0);
  // Field and button side by side, as an attached button sits at its field.
  auto* cell = new QHBoxLayout;
  cell->setSpacing(2);
  cell->addWidget(field);
  // A null caption, the default argument, means no button, and a.button stays null for the caller
  // to check.
  if (!buttonCaption.isNull()) {
    a.button = new QPushButton(buttonCaption);
    a.button->setObjectName(buttonName);
    a.button->setFocusPolicy(Qt::NoFocus);
    a.button->setAutoDefault(false);
    const int w = a.button->fontMetrics().horizontalAdvance(buttonCaption) + 16;
    // At least 28 pixels wide: a caption 8 pixels wide gives 24 and is raised to 28, while one of
    // 20 gives 36.
    a.button->setFixedSize(std::max(w, 28), field->sizeHint().height());
    cell->addWidget(a.button);
  }
  cell->addStretch(1);
  grid->addLayout(cell, row, 1);
  return a;
}

}  // namespace didur
