#include "platform/widgets/modal_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

#include "platform/widgets/error_report.h"

namespace didur {

namespace {

// Asks for its whole content's size (a plain scroll area asks for a small
// part of it); the window limits that to its screen.
class ContentScrollArea : public QScrollArea {
 public:
  explicit ContentScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // No stop of its own between the window's fields.
    setFocusPolicy(Qt::NoFocus);
    // Enter, Tab and the program move the focus alike. The whole control
    // comes into view, not only its caret.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (!now || !widget() || !widget()->isAncestorOf(now)) return;
      const QRect at(now->mapTo(widget(), QPoint(0, 0)), now->size());
      ensureVisible(at.center().x(), at.center().y(), at.width() / 2 + 4, at.height() / 2 + 4);
    });
  }

  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return (widget() ? widget()->sizeHint() : QSize()) + QSize(frame, frame);
  }
};

constexpr char kCancelsWindow[] = "didurCancelsWindow";
constexpr char kFocusReturnName[] = "FocusReturn";

// Hands the keyboard back when a modal window closes: the window that was
// active when it opened is activated again and its control that had the
// focus gets it back. Where no window manager does it (a bare X server),
// nothing would have the focus after a preview, a message or the text
// viewer, and the opener's Esc and function keys would go nowhere. It sees
// every modal window, the platform's dialogs and message boxes included.
class FocusReturn : public QObject {
 public:
  explicit FocusReturn(QObject* parent) : QObject(parent) { setObjectName(kFocusReturnName); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() != QEvent::Show && e->type() != QEvent::Hide) || e->spontaneous() || !o->isWidgetType())
      return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow()) return false;
    if (e->type() == QEvent::Show) {
      if (!w->isModal()) return false;
      // The Show event comes before the new window is active or modal.
      QWidget* opener = QApplication::activeWindow();
      if (!opener) opener = QApplication::activeModalWidget();
      if (opener && opener != w) openers_.push_back({w, opener, opener->focusWidget()});
      return false;
    }
    std::optional<Opener> closed;
    for (auto it = openers_.begin(); it != openers_.end();) {
      if (it->modal && it->modal != w) {
        ++it;
        continue;
      }
      if (it->modal) closed = *it;
      it = openers_.erase(it);
    }
    if (closed) Return(*closed);
    return false;
  }

 private:
  struct Opener {
    QPointer<QWidget> modal;
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
  };

  static void Return(const Opener& o) {
    if (!o.window || !o.window->isVisible()) return;
    // Another modal window above the opener keeps the keyboard.
    if (QWidget* top = QApplication::activeModalWidget(); top && top != o.window) return;
    if (o.focus && o.focus->window() == o.window && o.focus->isVisible() && o.focus->isEnabled())
      o.focus->setFocus(Qt::ActiveWindowFocusReason);
    o.window->activateWindow();
  }

  std::vector<Opener> openers_;
};

}  // namespace

bool CancelsWindow(const QWidget* w) { return w && w->property(kCancelsWindow).toBool(); }

ModalForm::ModalForm(const QString& objectName, QWidget* parent) : QDialog(parent) {
  setObjectName(objectName);
  if (qApp && !qApp->findChild<QObject*>(kFocusReturnName, Qt::FindDirectChildrenOnly))
    qApp->installEventFilter(new FocusReturn(qApp));
}

void ModalForm::EnsureBuilt() {
  if (built_) return;
  built_ = true;
  BuildForm();
}

void ModalForm::setVisible(bool visible) {
  if (visible) {
    EnsureBuilt();
    // Once: afterwards the window keeps the size the user gave it.
    if (scroll_ && !testAttribute(Qt::WA_Resized)) {
      const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
      if (on) FitToScreenSize(on->availableGeometry().size());
    }
  }
  QDialog::setVisible(visible);
}

QVBoxLayout* ModalForm::AddScrolledContent(QBoxLayout* layout) {
  scroll_ = new ContentScrollArea(this);
  auto* content = new QWidget(scroll_);
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidget(content);
  layout->addWidget(scroll_, 1);
  return inner;
}

void ModalForm::FitToScreenSize(const QSize& screen) {
  ensurePolished();
  if (QLayout* l = this->layout()) l->activate();
  const QSize room(screen.width(), screen.height() - kWindowDecoration);
  QSize size = sizeHint();
  if (scroll_) {
    // A scroll bar takes room from the other direction.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    if (size.height() > room.height()) size.rwidth() += bar;
    if (size.width() > room.width()) size.rheight() += bar;
  }
  resize(size.boundedTo(room));
}

ModalResult ModalForm::ShowModal() {
  bool can_show = false;
  if (!RunGuarded([&] { can_show = FormCanShow(); }) || !can_show) {
    modal_result_ = ModalResult::Cancel;
    return modal_result_;
  }
  modal_result_ = ModalResult::None;
  in_modal_loop_ = true;
  exec();
  in_modal_loop_ = false;
  if (modal_result_ == ModalResult::None) modal_result_ = ModalResult::Cancel;
  return modal_result_;
}

ModalResult ModalForm::ShowModal(std::function<bool()> commit) {
  commit_ = std::move(commit);
  const ModalResult r = ShowModal();
  commit_ = nullptr;
  return r;
}

bool ModalForm::MayClose(ModalResult r) {
  if (r != ModalResult::Ok || !commit_) return true;
  bool committed = false;
  RunGuarded([this, &committed] { committed = commit_(); });
  return committed;
}

void ModalForm::SetModalResult(ModalResult r) {
  modal_result_ = r;
  if (r == ModalResult::None || in_button_) return;
  if (!MayClose(r)) {
    modal_result_ = ModalResult::None;
    return;
  }
  QDialog::done(static_cast<int>(r));
}

void ModalForm::done(int r) {
  // QDialog's own Accepted/Rejected arrive here from accept(), reject() and
  // the close button: map them onto the platform's results.
  if (r == QDialog::Rejected) r = static_cast<int>(ModalResult::Cancel);
  if (!MayClose(static_cast<ModalResult>(r))) return;
  modal_result_ = static_cast<ModalResult>(r);
  QDialog::done(r);
}

void ModalForm::accept() { SetModalResult(ModalResult::Ok); }
void ModalForm::reject() { SetModalResult(ModalResult::Cancel); }

void ModalForm::RunButton(ModalResult r, const std::function<void()>& handler) {
  modal_result_ = r;
  in_button_ = true;
  const bool ok = !handler || RunGuarded(handler);
  in_button_ = false;
  if (!ok || !MayClose(modal_result_)) modal_result_ = ModalResult::None;
  if (modal_result_ != ModalResult::None) QDialog::done(static_cast<int>(modal_result_));
}

void ModalForm::BindButton(QAbstractButton* button, ModalResult r, std::function<void()> handler) {
  if (r == ModalResult::Cancel || r == ModalResult::Abort) button->setProperty(kCancelsWindow, true);
  connect(button, &QAbstractButton::clicked, this,
          [this, r, handler = std::move(handler)] { RunButton(r, handler); });
}

void ModalForm::OnClick(QAbstractButton* button, std::function<void()> handler) {
  connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] {
    RunButton(ModalResult::None, handler);
  });
}

void ModalForm::OnRowEnter(QAbstractItemView* view, std::function<void()> handler) {
  // The view's own Enter only activates the row and lets the key go on to
  // the window, whose default button or focus move would take it.
  class RowEnter : public QObject {
   public:
    RowEnter(QAbstractItemView* view, ModalForm* form, std::function<void()> handler)
        : QObject(view), view_(view), form_(form), handler_(std::move(handler)) {}

   protected:
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::KeyPress) return false;
      auto* k = static_cast<QKeyEvent*>(e);
      const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
      if (!plain || (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)) return false;
      if (!view_->currentIndex().isValid()) return false;
      form_->RunButton(ModalResult::None, handler_);
      return true;
    }

   private:
    QAbstractItemView* view_;
    ModalForm* form_;
    std::function<void()> handler_;
  };
  view->installEventFilter(new RowEnter(view, this, std::move(handler)));
}

QPushButton* ModalForm::AddRowButton(QBoxLayout* row, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

ModalForm::OkCancelRow ModalForm::AddOkCancelRow(QBoxLayout* layout, const QString& ok_caption,
                                                 std::function<void()> on_ok) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkCancelRow row{AddRowButton(buttons, "BitBtn1", ok_caption),
                  AddRowButton(buttons, "BitBtn2", QStringLiteral("Anuluj"))};
  layout->addLayout(buttons);
  BindButton(row.ok, ModalResult::Ok, std::move(on_ok));
  BindButton(row.cancel, ModalResult::Cancel);
  return row;
}

void ModalForm::AddFunctionKey(const QKeySequence& key, std::function<void()> handler) {
  auto* shortcut = new QShortcut(key, this);
  shortcut->setContext(Qt::WindowShortcut);
  shortcut->setAutoRepeat(false);
  connect(shortcut, &QShortcut::activated, this, [this, handler = std::move(handler)] {
    RunButton(ModalResult::None, handler);
  });
}

void ModalForm::keyPressEvent(QKeyEvent* e) {
  // Only keys the focused control left alone arrive here.
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && enter_moves_focus_) {
    focusNextChild();
    e->accept();
    return;
  }
  if (plain && e->key() == Qt::Key_Escape) {
    if (esc_cancels_) reject();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void ModalForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only when the program shows the window, not when the desktop restores it.
  if (!e->spontaneous()) RunGuarded([this] { FormShow(); });
}

bool ModalForm::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  if (e->type() == QEvent::WindowActivate) RunGuarded([this] { FormActivate(); });
  return handled;
}

}  // namespace didur
