/*
 * Shows a file's lines in fixed-width cells and turns keys and mouse positions into caret moves. A
 * key press is packed into one number, looked up in the command tables and passed to Move, which
 * works out a target; PlaceCaret then clamps it, scrolls it into view and emits StatusChanged.
 * caret_ and anchor_ count characters of the stored line, while painting, scrolling and mouse hits
 * work in cells, so DisplayColumn has to convert between them wherever tabs may occur.
 * widest_line_ is measured in cells and must be up to date before UpdateScrollBars runs.
 */
#include "shell/text_file_viewer.h"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

namespace didur {

namespace {

// The viewer's background and margin: Windows' "money green".
const QColor kMoneyGreen(192, 220, 192);
// The blank margin left of the text.
constexpr int kMargin = 4;

// Packs modifiers and key into the number the command tables use as hash key. Filling the tables
// and looking them up both go through here, so a combination matches only with exactly the same
// modifiers.
int Key(Qt::KeyboardModifiers mods, int key) { return QKeyCombination(mods, Qt::Key(key)).toCombined(); }

// Digits and the underscore count as part of a word, so a word move passes "rok_2" in one step.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

TextFileViewer::TextFileViewer(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  font_ = QFont(QStringLiteral("Liberation Mono"), 10);
  // If the named family is missing, the hint asks for another monospaced font; all column
  // arithmetic here assumes cells of equal width.
  font_.setStyleHint(QFont::Monospace);
  font_.setFixedPitch(true);
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Base, kMoneyGreen);
  pal.setColor(QPalette::Window, kMoneyGreen);
  viewport()->setPalette(pal);
  // paintEvent draws no background of its own, so the viewport has to be filled first or old text
  // would show through.
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);

  using C = Command;
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                              shift = Qt::ShiftModifier;
  const struct {
    int key;
    C command;
    bool with_ctrl;
  } defaults[] = {
      {Qt::Key_Left, C::Left, false},        {Qt::Key_Right, C::Right, false},
      {Qt::Key_Up, C::Up, false},            {Qt::Key_Down, C::Down, false},
      {Qt::Key_Home, C::LineStart, false},   {Qt::Key_End, C::LineEnd, false},
      {Qt::Key_PageUp, C::PageUp, false},    {Qt::Key_PageDown, C::PageDown, false},
      {Qt::Key_Left, C::WordLeft, true},     {Qt::Key_Right, C::WordRight, true},
      {Qt::Key_Home, C::TextStart, true},    {Qt::Key_End, C::TextEnd, true},
      {Qt::Key_PageUp, C::WindowTop, true},  {Qt::Key_PageDown, C::WindowBottom, true},
      {Qt::Key_Up, C::ScrollUp, true},       {Qt::Key_Down, C::ScrollDown, true},
  };
  // Each key goes in twice, plain and with Shift, the Shift entry keeping the anchor: Ctrl+Right
  // moves by a word, Ctrl+Shift+Right selects by a word.
  for (const auto& d : defaults) {
    const Qt::KeyboardModifiers base = d.with_ctrl ? ctrl : none;
    default_keys_.insert(Key(base, d.key), {d.command, false});
    default_keys_.insert(Key(base | shift, d.key), {d.command, true});
  }
  const struct {
    int key;
    C command;
  } wordstar[] = {
      {Qt::Key_S, C::Left},     {Qt::Key_D, C::Right},     {Qt::Key_E, C::Up},
      {Qt::Key_X, C::Down},     {Qt::Key_A, C::WordLeft},  {Qt::Key_F, C::WordRight},
      {Qt::Key_R, C::PageUp},   {Qt::Key_C, C::PageDown},  {Qt::Key_W, C::ScrollUp},
      {Qt::Key_Z, C::ScrollDown}, {Qt::Key_Q, C::WordStarQuick},
  };
  // These have no Shift entries, so a WordStar command drops the selection when it places the
  // caret.
  for (const auto& w : wordstar) wordstar_keys_.insert(Key(ctrl, w.key), {w.command, false});
  const struct {
    int key;
    C command;
  } quick[] = {
      {Qt::Key_R, C::TextStart}, {Qt::Key_C, C::TextEnd},   {Qt::Key_S, C::LineStart},
      {Qt::Key_D, C::LineEnd},   {Qt::Key_E, C::WindowTop}, {Qt::Key_X, C::WindowBottom},
  };
  // The key after ^Q counts with or without Ctrl still held: ^Q S and ^Q ^S both go to the line
  // start.
  for (const auto& q : quick) {
    wordstar_quick_keys_.insert(Key(none, q.key), q.command);
    wordstar_quick_keys_.insert(Key(ctrl, q.key), q.command);
  }

  // The top line is part of the reported status, so vertical scrolling emits the signal even when
  // the caret stays; horizontal scrolling only repaints.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    viewport()->update();
    emit StatusChanged();
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
  UpdateScrollBars();
}

void TextFileViewer::Open(const QString& file_name) {
  // Loading comes before any member changes, so an exception leaves the shown file, caret and
  // scroll position as they were.
  TextFileContents contents = LoadTextFile(file_name);
  lines_ = std::move(contents.lines);
  byte_count_ = contents.byte_count;
  condensed_ = contents.condensed;
  file_name_ = file_name;
  open_ = true;
  // Set before the scroll bars are touched: their changes can already emit StatusChanged, and a
  // listener must not see the old file's caret with the new lines.
  caret_ = anchor_ = TextPos{};
  widest_line_ = 0;
  for (const QString& line : lines_) widest_line_ = std::max(widest_line_, DisplayColumn(line, line.size()));
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  Changed();
}

QString TextFileViewer::LineText(int line) const {
  if (line < 0 || line >= lines_.size()) return {};
  return lines_[line];
}

void TextFileViewer::SetCaret(int line, int col) { PlaceCaret(TextPos{line, col}, false); }

int TextFileViewer::TopLine() const { return verticalScrollBar()->value(); }

QString TextFileViewer::SelectedText() const {
  if (!HasSelection()) return {};
  const TextPos first = SelectionStart(), last = SelectionEnd();
  QStringList parts;
  for (int i = first.line; i <= last.line && i < lines_.size(); ++i) {
    const QString& line = lines_[i];
    const int from = i == first.line ? first.col : 0;
    const int to = i == last.line ? last.col : int(line.size());
    parts.append(line.mid(from, std::max(0, to - from)));
  }
  return parts.join(QLatin1Char('\n'));
}

void TextFileViewer::SelectAll() {
  if (lines_.isEmpty()) return;
  anchor_ = TextPos{};
  // The caret takes the far end, so the view scrolls to the last line.
  caret_ = TextPos{int(lines_.size()) - 1, int(lines_.back().size())};
  EnsureCaretVisible();
  Changed();
}

// Starts at the edge of the selection, so repeating a search steps on from the last match instead
// of finding it again. There is no wrapping round: at the end of the text it answers false and
// leaves caret and selection alone.
bool TextFileViewer::Search(const QString& text, const TextSearchOptions& options) {
  if (text.isEmpty() || lines_.isEmpty()) return false;
  const Qt::CaseSensitivity cs = options.match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int count = int(lines_.size());
  if (!options.backward) {
    TextPos from = options.global ? TextPos{} : SelectionEnd();
    for (int line = from.line; line < count; ++line) {
      // The start column holds for the first line only; later lines are searched from column 0.
      const qsizetype at = lines_[line].indexOf(text, line == from.line ? from.col : 0, cs);
      if (at >= 0) {
        anchor_ = TextPos{line, int(at)};
        caret_ = TextPos{line, int(at + text.size())};
        EnsureCaretVisible();
        Changed();
        return true;
      }
    }
    return false;
  }
  // Backward: a match that starts before the start point.
  TextPos from = options.global ? TextPos{count - 1, int(lines_.back().size())} : SelectionStart();
  // The caret goes to the front of the match and the anchor behind it. The next match must start
  // before that front but may overlap the old one: in "aaaa" with 2 to 4 selected, "aa" is next
  // found at 1.
  for (int line = from.line; line >= 0; --line) {
    qsizetype at = -1;
    // For lastIndexOf, -1 means the last character. That suits whole lines, but at column 0 of the
    // start line col - 1 would also be -1 and search the entire line, hence the test for from.col
    // > 0.
    if (line != from.line) {
      at = lines_[line].lastIndexOf(text, -1, cs);
    } else if (from.col > 0) {
      at = lines_[line].lastIndexOf(text, from.col - 1, cs);
    }
    if (at >= 0) {
      anchor_ = TextPos{line, int(at + text.size())};
      caret_ = TextPos{line, int(at)};
      EnsureCaretVisible();
      Changed();
      return true;
    }
  }
  return false;
}

// Tabs change the width of lines in cells, so the widest one is measured again before the scroll
// ranges. The caret needs no change because it counts characters.
void TextFileViewer::SetTabExpansion(bool on) {
  tab_expansion_ = on;
  widest_line_ = 0;
  for (const QString& line : lines_) widest_line_ = std::max(widest_line_, DisplayColumn(line, line.size()));
  UpdateScrollBars();
  viewport()->update();
}

// Zero must be refused because the tab arithmetic divides by the size. Calling SetTabExpansion
// with the present setting is what measures the lines again.
bool TextFileViewer::SetTabSize(int size) {
  if (size < 1 || size > kMaxTabSize) return false;
  tab_size_ = size;
  SetTabExpansion(tab_expansion_);
  return true;
}

void TextFileViewer::SetFixedFont(const QFont& font) {
  font_ = font;
  // The new cell size changes the scroll ranges, and these must be set first, since a scroll bar
  // cuts any value to its range when the caret is brought into view.
  UpdateScrollBars();
  EnsureCaretVisible();
  viewport()->update();
}

void TextFileViewer::SetWordStarCommands(bool on) {
  wordstar_ = on;
  // Otherwise a ^Q typed before the table was switched off would still claim the first key after
  // it is switched on again.
  quick_prefix_ = false;
}

// The font's own advance, fractional as it lays text out: a whole-pixel
// width would place the selection and the caret off the text they mark.
qreal TextFileViewer::CharWidth() const {
  // PositionAt divides by this, so it may not fall to zero.
  return std::max<qreal>(1, QFontMetricsF(font_).horizontalAdvance(QLatin1Char('M')));
}

int TextFileViewer::LineHeight() const { return std::max(1, QFontMetrics(font_).lineSpacing()); }

// Counts whole lines only: a viewport of 100 pixels with 16-pixel lines gives 6. The minimum of 1
// keeps page moves working in a tiny window.
int TextFileViewer::VisibleLines() const { return std::max(1, viewport()->height() / LineHeight()); }

// Turns a character index into a cell. With tabs of 8, index 3 in "ab" tab "c" is cell 8, because
// the tab runs from cell 2 to the next stop. An index past the end gives the end of the line.
int TextFileViewer::DisplayColumn(const QString& line, int col) const {
  if (!tab_expansion_) return std::min<int>(col, line.size());
  int display = 0;
  for (int i = 0; i < col && i < line.size(); ++i) {
    display = line[i] == QLatin1Char('\t') ? (display / tab_size_ + 1) * tab_size_ : display + 1;
  }
  return display;
}

// Must produce exactly as many cells as DisplayColumn counts, or the selection and caret would be
// drawn away from their text. With expansion off, a tab falls through to the control branch and
// takes one cell.
QString TextFileViewer::DisplayText(const QString& line) const {
  QString out;
  out.reserve(line.size());
  for (const QChar c : line) {
    if (c == QLatin1Char('\t') && tab_expansion_) {
      // With 2 cells written and tabs of 8 this adds 6 blanks; exactly on a stop it adds a full 8.
      out.append(QString(tab_size_ - out.size() % tab_size_, QLatin1Char(' ')));
    } else if (c.unicode() < 0x20) {
      out.append(QLatin1Char(' '));  // controls such as the form feed take one blank cell
    } else {
      out.append(c);
    }
  }
  return out;
}

// The line is clamped first because the column limit depends on it. The column may equal the
// line's length, the place after its last character. Moving from column 40 down to a line of 10
// characters gives column 10, and the old column is not remembered.
TextPos TextFileViewer::Clamp(TextPos pos) const {
  if (lines_.isEmpty()) return {};
  pos.line = std::clamp(pos.line, 0, int(lines_.size()) - 1);
  pos.col = std::clamp(pos.col, 0, int(lines_[pos.line].size()));
  return pos;
}

// Takes positions outside the text, as Move and SetCaret may pass them. Without extend the anchor
// follows the caret, which empties the selection.
void TextFileViewer::PlaceCaret(TextPos pos, bool extend) {
  caret_ = Clamp(pos);
  if (!extend) anchor_ = caret_;
  EnsureCaretVisible();
  Changed();
}

void TextFileViewer::EnsureCaretVisible() {
  const int visible = VisibleLines();
  QScrollBar* v = verticalScrollBar();
  if (caret_.line < v->value()) v->setValue(caret_.line);
  else if (caret_.line >= v->value() + visible) v->setValue(caret_.line - visible + 1);
  QScrollBar* h = horizontalScrollBar();
  const int x = qRound(DisplayColumn(LineText(caret_.line), caret_.col) * CharWidth());
  const int width = viewport()->width();
  if (x < h->value()) h->setValue(x);
  else if (x >= h->value() + width) h->setValue(x - width + qCeil(CharWidth()));
}

void TextFileViewer::UpdateScrollBars() {
  const int visible = VisibleLines();
  QScrollBar* v = verticalScrollBar();
  // The value is the top line, so 100 lines with 30 visible end at 70 and the last page stays
  // full.
  v->setRange(0, std::max(0, int(lines_.size()) - visible));
  v->setPageStep(visible);
  v->setSingleStep(1);
  QScrollBar* h = horizontalScrollBar();
  // One cell is added past the widest line, where paintEvent marks a selected line break.
  h->setRange(0, std::max(0, qCeil((widest_line_ + 1) * CharWidth()) - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(qCeil(CharWidth()));
}

void TextFileViewer::Changed() {
  viewport()->update();
  emit StatusChanged();
}

// Works on a copy of the caret and may leave it outside the text, for instance on line -1 after Up
// on the first line; PlaceCaret brings it back. Commands that scroll do so first, so StatusChanged
// can fire while caret_ still has its old value.
void TextFileViewer::Move(Command command, bool extend) {
  TextPos pos = caret_;
  const int page = VisibleLines();
  const QString line = LineText(pos.line);
  QScrollBar* v = verticalScrollBar();
  switch (command) {
    case Command::Left:
      if (pos.col > 0) --pos.col;
      else if (pos.line > 0) pos = TextPos{pos.line - 1, int(LineText(pos.line - 1).size())};
      break;
    case Command::Right:
      if (pos.col < line.size()) ++pos.col;
      else if (pos.line + 1 < lines_.size()) pos = TextPos{pos.line + 1, 0};
      break;
    case Command::Up: --pos.line; break;
    case Command::Down: ++pos.line; break;
    case Command::WordLeft: {
      if (pos.col == 0) {
        if (pos.line > 0) pos = TextPos{pos.line - 1, int(LineText(pos.line - 1).size())};
        break;
      }
      // Skips back over the gap, then over the word: in "foo, bar" column 5 leads to column 0.
      int c = pos.col;
      while (c > 0 && !IsWordChar(line[c - 1])) --c;
      while (c > 0 && IsWordChar(line[c - 1])) --c;
      pos.col = c;
      break;
    }
    case Command::WordRight: {
      if (pos.col >= line.size()) {
        if (pos.line + 1 < lines_.size()) pos = TextPos{pos.line + 1, 0};
        break;
      }
      // Skips the rest of the word, then the gap, so in "foo, bar" column 1 leads to column 5.
      // After the last word it stops at the line end, and the next step goes to the following
      // line.
      int c = pos.col;
      while (c < line.size() && IsWordChar(line[c])) ++c;
      while (c < line.size() && !IsWordChar(line[c])) ++c;
      pos.col = c;
      break;
    }
    case Command::LineStart: pos.col = 0; break;
    case Command::LineEnd: pos.col = int(line.size()); break;
    // Window and caret move by the same amount, so the caret keeps its row: top 40 and caret 45
    // become 20 and 25 with 20 visible lines. Near the start only the caret goes on.
    case Command::PageUp:
      pos.line -= page;
      v->setValue(v->value() - page);
      break;
    case Command::PageDown:
      pos.line += page;
      v->setValue(v->value() + page);
      break;
    case Command::TextStart: pos = TextPos{}; break;
    case Command::TextEnd:
      pos = lines_.isEmpty() ? TextPos{} : TextPos{int(lines_.size()) - 1, int(lines_.back().size())};
      break;
    case Command::WindowTop: pos.line = TopLine(); break;
    case Command::WindowBottom: pos.line = TopLine() + page - 1; break;
    case Command::ScrollUp:
      v->setValue(v->value() - 1);
      pos.line = std::min(pos.line, TopLine() + page - 1);
      break;
    case Command::ScrollDown:
      v->setValue(v->value() + 1);
      pos.line = std::max(pos.line, TopLine());
      break;
    // Returns before PlaceCaret, so ^Q by itself keeps the selection.
    case Command::WordStarQuick:
      quick_prefix_ = true;
      return;
  }
  PlaceCaret(pos, extend);
}

// Tries a waiting ^Q first, then the WordStar table, then the default one, and hands what none of
// them knows to the base class.
void TextFileViewer::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
      // Pressing Ctrl for the second key of ^Q must not end the prefix.
      QAbstractScrollArea::keyPressEvent(event);
      return;
    default:
      break;
  }
  // Drops the other modifiers, such as the one Qt sets for keypad keys, so keypad arrows match
  // too. Alt is kept, so Alt combinations find no entry.
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int combo = Key(mods, event->key());
  if (wordstar_ && quick_prefix_) {
    // The prefix lasts for one key, known or not. An unknown second key goes on to the ordinary
    // tables: ^Q then Left just moves left, and a second ^Q starts the prefix anew.
    quick_prefix_ = false;
    if (auto it = wordstar_quick_keys_.constFind(combo); it != wordstar_quick_keys_.cend()) {
      Move(*it, false);
      event->accept();
      return;
    }
  }
  if (wordstar_) {
    if (auto it = wordstar_keys_.constFind(combo); it != wordstar_keys_.cend()) {
      Move(it->command, it->extend);
      event->accept();
      return;
    }
  }
  if (auto it = default_keys_.constFind(combo); it != default_keys_.cend()) {
    Move(it->command, it->extend);
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// Points outside the viewport are allowed: dragging more than a line above it gives a line before
// the top one, and PlaceCaret then scrolls there.
TextPos TextFileViewer::PositionAt(const QPoint& point) const {
  if (lines_.isEmpty()) return {};
  const int line = std::clamp(TopLine() + point.y() / LineHeight(), 0, int(lines_.size()) - 1);
  const QString& text = lines_[line];
  const int x = point.x() - kMargin + horizontalScrollBar()->value();
  // Rounds to the nearest cell edge: with cells 8 wide, x = 11 gives 1 and x = 13 gives 2. floor
  // also rounds correctly left of the text, where x is negative.
  const int target = static_cast<int>(std::floor((x + CharWidth() / 2) / CharWidth()));
  // Finds the last character edge not beyond the target cell, so a click at cell 5 of a leading
  // 8-cell tab lands before the tab.
  int col = 0;
  while (col < text.size() && DisplayColumn(text, col + 1) <= target) ++col;
  return TextPos{line, col};
}

void TextFileViewer::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // With Shift the anchor stays, so the click extends the selection up to the point.
    PlaceCaret(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  }
}

void TextFileViewer::mouseMoveEvent(QMouseEvent* event) {
  // A move event reports held buttons in buttons(); button() is empty there. The anchor stays
  // where the press put it.
  if (event->buttons() & Qt::LeftButton) PlaceCaret(PositionAt(event->position().toPoint()), true);
}

void TextFileViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Both scroll ranges depend on the viewport's size.
  UpdateScrollBars();
}

void TextFileViewer::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The caret is drawn only while the view has the focus, so gaining or losing it needs a repaint.
  viewport()->update();
}

void TextFileViewer::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void TextFileViewer::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font_);
  const QFontMetrics fm(font_);
  const qreal cw = CharWidth();
  const int lh = LineHeight();
  const qreal x0 = kMargin - horizontalScrollBar()->value();
  const TextPos sel_first = SelectionStart(), sel_last = SelectionEnd();
  const QPalette& pal = palette();
  const int top = TopLine();
  // Goes beyond the whole lines to cover one cut off at the bottom edge. For an empty text this is
  // -1 and the loop does not run.
  const int last = std::min<int>(lines_.size() - 1, top + viewport()->height() / lh + 1);
  for (int i = top; i <= last; ++i) {
    const QString& line = lines_[i];
    const QString shown = DisplayText(line);
    const int y = (i - top) * lh;
    // The selected cells of this line, [from, to); a selected line break
    // shows as one selected cell after the text.
    int from = 0, to = 0;
    if (HasSelection() && i >= sel_first.line && i <= sel_last.line) {
      from = i == sel_first.line ? DisplayColumn(line, sel_first.col) : 0;
      to = i == sel_last.line ? DisplayColumn(line, sel_last.col) : int(shown.size()) + 1;
      painter.fillRect(QRectF(x0 + from * cw, y, (to - from) * cw, lh), pal.color(QPalette::Highlight));
    }
    // The line break's cell has no character behind it, so the text parts end at the text. Without
    // a selection a and b are both 0, and the second drawText draws the whole line.
    const int a = std::min<int>(from, shown.size()), b = std::min<int>(to, shown.size());
    painter.setPen(pal.color(QPalette::WindowText));
    // drawText takes the baseline as its y, hence the ascent added to the row's top.
    painter.drawText(QPointF(x0, y + fm.ascent()), shown.left(a));
    painter.drawText(QPointF(x0 + b * cw, y + fm.ascent()), shown.mid(b));
    painter.setPen(pal.color(QPalette::HighlightedText));
    painter.drawText(QPointF(x0 + a * cw, y + fm.ascent()), shown.mid(a, b - a));
  }
  if (hasFocus()) {
    const qreal x = x0 + DisplayColumn(LineText(caret_.line), caret_.col) * cw;
    const int y = (caret_.line - top) * lh;
    painter.fillRect(QRectF(x, y, 2, lh), pal.color(QPalette::WindowText));
  }
}

}  // namespace didur
