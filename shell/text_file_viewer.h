#pragma once
// The read-only text-file view of the text viewer window: the whole file in
// memory as lines, a caret, a selection, a top line, tab expansion, a fixed
// font, and two key-command tables (the default one and WordStar's).
#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QKeySequence>
#include <QStringList>

#include "shell/text_pages.h"

namespace didur {

struct TextSearchOptions {
  bool backward = false;
  bool match_case = false;
  // Starts at the first line (the last one when backward), not at the caret.
  bool global = false;
};

class TextFileViewer : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TextFileViewer(QWidget* parent = nullptr);

  // Reads the named file from the disk, replacing the one shown. On failure
  // throws TextFileError and keeps showing what it showed.
  void Open(const QString& file_name);
  bool IsOpen() const { return open_; }
  const QString& FileName() const { return file_name_; }

  int LineCount() const { return int(lines_.size()); }
  QString LineText(int line) const;
  const QStringList& Lines() const { return lines_; }
  qint64 ByteCount() const { return byte_count_; }
  // The file asks the printer for condensed print.
  bool CondensedPrint() const { return condensed_; }

  TextPos Caret() const { return caret_; }
  // Clamped into the text; drops the selection and scrolls the caret into view.
  void SetCaret(int line, int col);
  int TopLine() const;

  bool HasSelection() const { return anchor_ != caret_; }
  // First and last position of the selection (the last one exclusive).
  TextPos SelectionStart() const { return std::min(anchor_, caret_); }
  TextPos SelectionEnd() const { return std::max(anchor_, caret_); }
  QString SelectedText() const;
  void SelectAll();

  // Selects the match and answers whether there was one; an empty text is
  // never found. Searches within lines.
  bool Search(const QString& text, const TextSearchOptions& options);

  bool TabExpansion() const { return tab_expansion_; }
  void SetTabExpansion(bool on);
  int TabSize() const { return tab_size_; }
  // Sizes outside 1..kMaxTabSize are refused (false).
  bool SetTabSize(int size);
  static constexpr int kMaxTabSize = 64;

  const QFont& FixedFont() const { return font_; }
  void SetFixedFont(const QFont& font);

  // The WordStar table works beside the default one.
  bool WordStarCommands() const { return wordstar_; }
  void SetWordStarCommands(bool on);

 signals:
  // The caret, the top line or the file changed.
  void StatusChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum class Command {
    Left, Right, Up, Down, WordLeft, WordRight, LineStart, LineEnd, PageUp, PageDown,
    TextStart, TextEnd, WindowTop, WindowBottom, ScrollUp, ScrollDown, WordStarQuick,
  };
  struct Step {
    Command command;
    bool extend;  // moves the caret keeping the anchor
  };

  void Move(Command command, bool extend);
  void PlaceCaret(TextPos pos, bool extend);
  TextPos Clamp(TextPos pos) const;
  void EnsureCaretVisible();
  void UpdateScrollBars();
  int VisibleLines() const;
  qreal CharWidth() const;
  int LineHeight() const;
  int DisplayColumn(const QString& line, int col) const;
  QString DisplayText(const QString& line) const;
  TextPos PositionAt(const QPoint& point) const;
  void Changed();

  QStringList lines_;
  QString file_name_;
  qint64 byte_count_ = 0;
  bool condensed_ = false;
  bool open_ = false;
  TextPos caret_;
  TextPos anchor_;
  bool tab_expansion_ = true;
  int tab_size_ = 8;
  QFont font_;
  bool wordstar_ = false;
  bool quick_prefix_ = false;  // WordStar's ^Q waits for its second key
  int widest_line_ = 0;
  QHash<int, Step> default_keys_;
  QHash<int, Step> wordstar_keys_;
  QHash<int, Command> wordstar_quick_keys_;
};

}  // namespace didur
