#pragma once
// The base of the system's windows: a dialog shown modally that returns a
// ModalResult, with the keyboard of the editors (Enter moves to the next
// control, Esc cancels) and function keys that act whichever control has
// focus. Handlers attached through the form run guarded (error_report.h).
// When any modal window closes (a form, a preview, a message), the window
// that opened it is active again with the focus on the control that had it.
#include <functional>

#include <QDialog>
#include <QKeySequence>

class QAbstractButton;
class QAbstractItemView;
class QBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace didur {

// The values keep the platform's numbering (None 0, Ok 1, Cancel 2, ...).
enum class ModalResult { None = 0, Ok, Cancel, Abort, Retry, Ignore, Yes, No, All, Close };

// Whether w is a button that closes its window with Cancel or Abort: a
// field left for it is not checked, as the window is being abandoned.
bool CancelsWindow(const QWidget* w);

class ModalForm : public QDialog {
  Q_OBJECT

 public:
  // objectName is the form object's name ("ViewForm", "DaneZlecenie").
  explicit ModalForm(const QString& objectName, QWidget* parent = nullptr);

  // Shows the window modally and returns how it was closed; closing it from
  // the title bar or with Esc gives Cancel.
  ModalResult ShowModal();
  // The same for a window that saves what it shows: when it would close
  // with OK (after the handler of the button that closes it), commit runs
  // first, guarded, and the window closes only when commit gives true. A
  // save that failed keeps the window open with the clerk's values.
  ModalResult ShowModal(std::function<bool()> commit);
  bool IsShowingModal() const { return in_modal_loop_; }

  ModalResult modalResult() const { return modal_result_; }
  // Anything but None closes the window; inside a button handler the window
  // closes once the handler has finished, and the handler may set None again
  // to keep it open.
  void SetModalResult(ModalResult r);

  // A button that closes the window with r after its handler (if any) ran.
  // A handler that throws keeps the window open.
  void BindButton(QAbstractButton* button, ModalResult r, std::function<void()> handler = {});
  // Enter on a row of a list or tree runs handler (the row's pick) and is
  // consumed; without a current row Enter goes on as usual.
  void OnRowEnter(QAbstractItemView* view, std::function<void()> handler);
  // A button with a handler only.
  void OnClick(QAbstractButton* button, std::function<void()> handler);
  // A push button of the window, named and captioned, appended to a row of
  // buttons; never the default button, so that Enter keeps moving on.
  QPushButton* AddRowButton(QBoxLayout* row, const char* name, const QString& caption);
  // The closing row at the window's foot, on the right: "BitBtn1" with the
  // caption closes with OK after on_ok, "BitBtn2" "Anuluj" cancels.
  struct OkCancelRow {
    QPushButton* ok;
    QPushButton* cancel;
  };
  OkCancelRow AddOkCancelRow(QBoxLayout* layout, const QString& ok_caption, std::function<void()> on_ok = {});

  // Content that may not fit the screen: it goes into the returned layout,
  // inside a scroll area placed in layout; what is added to layout after it
  // (the closing row) stays outside, always in view. The window first shows
  // at the content's size as far as its screen has room, and the control
  // that takes the focus is scrolled into view.
  QVBoxLayout* AddScrolledContent(QBoxLayout* layout);
  QScrollArea* ScrolledContent() const { return scroll_; }
  // Sizes the window to its content, within a screen of that size less
  // what the desktop adds around a window (kWindowDecoration high).
  void FitToScreenSize(const QSize& screen);
  static constexpr int kWindowDecoration = 40;

  // A key that acts whichever control of the window has focus (F2, F3, ...).
  // A control that claims the key itself (a field's F1 hook) keeps it.
  void AddFunctionKey(const QKeySequence& key, std::function<void()> handler);

  // Enter moves to the next control unless the focused control uses Enter
  // itself (a button, a grid, a multi-line text). Off for the dialogs where
  // Enter presses the default button.
  void SetEnterMovesFocus(bool on) { enter_moves_focus_ = on; }
  bool EnterMovesFocus() const { return enter_moves_focus_; }
  // Esc cancels the window; off for the browse windows, which close only by
  // their close box.
  void SetEscCancels(bool on) { esc_cancels_ = on; }

  // Builds the window's controls once (BuildForm). Showing the window does
  // it; an operation that fills the controls before the window is shown
  // (an editor's Edit...) and a test that looks for a control call it first.
  void EnsureBuilt();
  bool IsBuilt() const { return built_; }

  void setVisible(bool visible) override;
  void done(int r) override;
  void accept() override;
  void reject() override;

 protected:
  // Where a window whose creation opens no table builds its controls: on
  // first use rather than at start-up, when every window is created.
  virtual void BuildForm() {}

  // Asked, guarded, before ShowModal shows the window: a window that cannot
  // work (a table it needs stays closed, the clerk told why) answers false
  // and is not shown; ShowModal then gives Cancel.
  virtual bool FormCanShow() { return true; }

  // Called, guarded, each time the window is shown and each time it becomes
  // the active window again.
  virtual void FormShow() {}
  virtual void FormActivate() {}

  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void RunButton(ModalResult r, const std::function<void()>& handler);
  // Whether the window may close with r: commit_ gives its word on OK.
  bool MayClose(ModalResult r);

  ModalResult modal_result_ = ModalResult::None;
  std::function<bool()> commit_;
  QScrollArea* scroll_ = nullptr;
  bool built_ = false;
  bool in_modal_loop_ = false;
  bool in_button_ = false;
  bool enter_moves_focus_ = true;
  bool esc_cancels_ = true;
};

}  // namespace didur
