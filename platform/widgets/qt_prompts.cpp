#include "platform/widgets/qt_prompts.h"

#include <QApplication>
#include <QBackingStore>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTranslator>

namespace didur {

const char* DefaultPromptCaption(PromptKind kind) {
  switch (kind) {
    case PromptKind::Information: return "Informacja";
    case PromptKind::Warning: return "Ostrzeżenie";
    case PromptKind::Error: return "Błąd";
    case PromptKind::Confirmation: return "Potwierdzenie";
  }
  return "";
}

QtPrompts::QtPrompts() = default;
QtPrompts::~QtPrompts() = default;

namespace {

// The notice is shown from inside an engine call that waits: running the
// event loop here would let a timer or a queued call of the program reach
// the engine in the middle of that call. So the notice is painted straight
// into its window, and every event waits for the program's own loop. A
// window the screen has not yet taken is painted again at the next pause.
void PaintNow(QWidget& notice) {
  QBackingStore* store = notice.backingStore();
  if (!store || !notice.windowHandle()) return;
  const QRect all(QPoint(), notice.size());
  if (store->size() != notice.size()) store->resize(notice.size());
  store->beginPaint(all);
  {
    QPainter painter(store->paintDevice());
    notice.render(&painter);
  }
  store->endPaint();
  store->flush(all, notice.windowHandle());
}

}  // namespace

void QtPrompts::Notice(const std::string& text) {
  if (text.empty()) {
    if (notice_ && notice_->isVisible()) notice_->hide();
    return;
  }
  if (!notice_) {
    // Not a splash screen: showing one before the event loop runs processes
    // events. A window of this kind is on top and is put on the screen at
    // once, without the window manager, so its first painting shows.
    auto* frame = new QFrame(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint);
    frame->setObjectName(QStringLiteral("NoticeBox"));
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(14);
    auto* icon = new QLabel(frame);
    const int side = frame->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(frame->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    layout->addWidget(icon);
    auto* label = new QLabel(frame);
    label->setObjectName(QStringLiteral("NoticeText"));
    layout->addWidget(label);
    notice_.reset(frame);
  }
  auto* label = notice_->findChild<QLabel*>(QStringLiteral("NoticeText"));
  const QString shown = QString::fromStdString(text);
  if (label->text() != shown || !notice_->isVisible()) {
    label->setText(shown);
    notice_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      notice_->move(screen->availableGeometry().center() - notice_->rect().center());
    notice_->show();
    notice_->raise();
  }
  PaintNow(*notice_);
}

PromptAnswer QtPrompts::Ask(PromptKind kind, const std::string& caption, const std::string& text,
                            PromptButtons buttons) {
  // A question of the wait stands alone; the notice comes back if the
  // wait goes on after it.
  if (notice_) notice_->hide();
  QMessageBox box(QApplication::activeWindow());
  box.setObjectName("PromptBox");
  box.setWindowTitle(QString::fromStdString(caption.empty() ? DefaultPromptCaption(kind) : caption));
  box.setText(QString::fromStdString(text));
  switch (kind) {
    case PromptKind::Information: box.setIcon(QMessageBox::Information); break;
    case PromptKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptKind::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptKind::Confirmation: box.setIcon(QMessageBox::Question); break;
  }
  QAbstractButton* all = nullptr;
  switch (buttons) {
    case PromptButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case PromptButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
    case PromptButtons::OkCancel:
    case PromptButtons::OkCancelDefaultCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case PromptButtons::OkAll:
      box.setStandardButtons(QMessageBox::Ok);
      // Qt has no standard "All" button.
      all = box.addButton(QStringLiteral("&Wszystkie"), QMessageBox::AcceptRole);
      all->setObjectName("AllButton");
      box.setEscapeButton(QMessageBox::Ok);
      break;
  }
  switch (DefaultAnswer(buttons)) {
    case PromptAnswer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
    case PromptAnswer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
    default: box.setDefaultButton(QMessageBox::Ok); break;
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (all && clicked == all) return PromptAnswer::All;
  switch (box.standardButton(clicked)) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: break;
  }
  return CautiousAnswer(buttons);  // closed without a button
}

bool InstallPolishTranslations() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  auto* translator = new QTranslator(app);
  if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace didur
