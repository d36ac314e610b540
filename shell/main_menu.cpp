/*
 * Runs the program's main window: menu, tool bar band, picture and status bar. The picture is
 * decoded on a helper thread, begun early by StartMenuPicture or else by the constructor, and its
 * future passes to the PictureView when the controls are built. The first setVisible(true) builds
 * the controls, and each showing by the program then runs FormShow, which reports a decoding error
 * and refreshes the status panels. Menu clicks open windows by their registry name through
 * ShowModalWindow.
 */
#include "shell/main_menu.h"

#include <future>
#include <memory>
#include <string>
#include <utility>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResource>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionToolBar>
#include <QVBoxLayout>

#include "data/globals.h"
#include "platform/helper_thread.h"
#include "platform/prompts.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/modal_form.h"
#include "platform/widgets/window_registry.h"
#include "shell/jpeg_picture.h"
#include "shell/picture_view.h"

namespace didur {
namespace {

// Widths in pixels of the status bar's panels, from left to right.
constexpr int kPanelWidths[3] = {200, 200, 50};

// The window's tool bar holds no buttons: a band drawn as the style draws a
// main window's only tool bar. A QToolBar would make its overflow button's
// icon at start-up and with it load every image-format plugin.
class ToolBarBand : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOptionToolBar opt;
    opt.initFrom(this);
    opt.state |= QStyle::State_Horizontal;
    opt.lineWidth = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    opt.features = QStyleOptionToolBar::None;
    opt.toolBarArea = Qt::TopToolBarArea;
    opt.positionOfLine = QStyleOptionToolBar::OnlyOne;
    opt.positionWithinLine = QStyleOptionToolBar::OnlyOne;
    QPainter painter(this);
    // No widget: styles draw the main window's tool bar look only for a
    // child of the main window itself.
    style()->drawControl(QStyle::CE_ToolBar, &opt, &painter, nullptr);
  }
};

// Runs on a thread of its own; *error is for the window to report.
QImage MenuPicture(std::string* error) {
  const QResource resource(QStringLiteral(":/shell/menu_picture.jpg"));
  // A missing resource gives a null image and no error text; only a picture that fails to decode
  // is reported.
  if (!resource.isValid()) return {};
  std::string reason;
  QImage image = DecodeJpeg(resource.uncompressedData(), &reason);
  if (image.isNull()) *error = "Nie można wyświetlić obrazu okna głównego: " + reason;
  return image;
}

// The thread is declared last so that it is destroyed first: a jthread joins in its destructor,
// before the other members go. The error text is shared, so it lives as long as either the worker
// or the window needs it.
struct PendingPicture {
  std::future<QImage> image;
  std::shared_ptr<std::string> error = std::make_shared<std::string>();
  std::jthread thread;
};

PendingPicture DecodeMenuPicture() {
  PendingPicture p;
  // A packaged_task can only be moved; holding it by shared_ptr lets the thread's lambda be
  // copied. An exception in the decoding is stored in the future and comes out where the result is
  // fetched.
  auto task = std::make_shared<std::packaged_task<QImage()>>(
      [error = p.error] { return MenuPicture(error.get()); });
  p.image = task->get_future();
  p.thread = StartHelperThread([task] { (*task)(); });
  return p;
}

// The decoding StartMenuPicture began, until the window takes it.
PendingPicture& EarlyPicture() {
  // Made on the first call and empty until StartMenuPicture fills it; an empty one is known by its
  // invalid future.
  static PendingPicture picture;
  return picture;
}

}  // namespace

void StartMenuPicture() { EarlyPicture() = DecodeMenuPicture(); }
// If no window took the picture, replacing the entry joins its thread here, instead of when static
// objects are destroyed. After the window has taken it, there is nothing left to wait for.
void EndMenuPicture() { EarlyPicture() = {}; }

// Returns false when the registry has no such instance or it is not a ModalForm; qobject_cast
// passes a null pointer through as null. The result of the modal run is dropped.
bool ShowModalWindow(const char* object_name) {
  auto* form = qobject_cast<ModalForm*>(Windows().Object(object_name));
  if (!form) return false;
  form->ShowModal();
  return true;
}

TFMenu::TFMenu(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FMenu"));
  setWindowTitle(QStringLiteral("FMenu"));
  // This size lasts only when there is no primary screen; otherwise the work area replaces it
  // below.
  resize(1032, 776);
  setContextMenuPolicy(Qt::NoContextMenu);
  // Decoded while the other windows are made, ready by the first paint.
  PendingPicture picture =
      EarlyPicture().image.valid() ? std::exchange(EarlyPicture(), {}) : DecodeMenuPicture();
  // The future is only parked here until BuildForm hands it to the PictureView. The error text and
  // the thread stay with the window.
  picture_pending_ = std::move(picture.image);
  picture_error_ = std::move(picture.error);
  picture_thread_ = std::move(picture.thread);

  // The window fills the screen's work area.
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
}

// The controls are made on first showing: the first text measured waits for
// the font database, which is filled while the other windows are made.
void TFMenu::BuildForm() {
  auto* client = new QWidget(this);
  auto* tool_bar = new ToolBarBand(client);
  tool_bar->setObjectName(QStringLiteral("ToolBar1"));
  tool_bar->setFixedHeight(49);

  picture_ = new PictureView(client);
  picture_->setObjectName(QStringLiteral("Image1"));
  // Moves the future away, so BuildForm may run only once; EnsureBuilt sees to that.
  picture_->SetPicture(std::move(picture_pending_));

  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tool_bar);
  // The stretch factor gives the picture all the height that the 49 pixel band leaves.
  layout->addWidget(picture_, 1);
  setCentralWidget(client);

  BuildMenu();
  BuildStatusBar();
}

void TFMenu::EnsureBuilt() {
  if (built_) return;
  // Set before building, so a nested call made during BuildForm returns at once and does not build
  // a second set of controls.
  built_ = true;
  BuildForm();
}

// show() and its variants come through this virtual method, so the controls exist before the base
// class sends the show event that leads to FormShow.
void TFMenu::setVisible(bool visible) {
  if (visible) EnsureBuilt();
  QMainWindow::setVisible(visible);
}

QMenu* TFMenu::AddSubMenu(const char* name, const QString& caption) {
  auto* menu = new QMenu(caption, menuBar());
  menu->setObjectName(QString::fromLatin1(name));
  // The menu and the action that stands for it in the bar carry the same name, so either can be
  // looked up by it.
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  menuBar()->addMenu(menu);
  return menu;
}

// Adds one entry to a menu or directly to the menu bar. Without a handler the entry is still shown
// and enabled, but a click does nothing.
QAction* TFMenu::AddItem(QWidget* owner, const char* name, const QString& caption,
                         void (TFMenu::*handler)()) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QString::fromLatin1(name));
  // Keeps Qt on macOS from moving an entry to the application menu because of its caption.
  action->setMenuRole(QAction::NoRole);
  owner->addAction(action);
  if (handler) connect(action, &QAction::triggered, this, Guarded([this, handler] { (this->*handler)(); }));
  return action;
}

void TFMenu::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  // Keeps the bar inside the window on platforms that would show it in a global menu.
  bar->setNativeMenuBar(false);

  QMenu* didur = AddSubMenu("Didur1", QStringLiteral("    Didur   "));
  AddItem(didur, "Kartoteka1", QStringLiteral("Kartoteka"), &TFMenu::Kartoteka1Click);
  AddItem(didur, "dokementykadrowe1", QStringLiteral("Dokumenty kadrowe"));
  AddItem(didur, "Czaspracy1", QStringLiteral("Czas pracy"));
  AddItem(didur, "Zestawienia1", QStringLiteral("Zestawienia"));

  QMenu* place = AddSubMenu("Pace1", QStringLiteral("   Płace   "));
  AddItem(place, "Kartotekapac1", QStringLiteral("Kartoteka płac."), &TFMenu::Kartotekapac1Click);
  AddItem(place, "Listy1", QStringLiteral("Listy"));
  AddItem(place, "Zestawlist1", QStringLiteral("Zestaw.list"));
  AddItem(place, "Definicjelist1", QStringLiteral("Definicje list"));
  AddItem(place, "Definicjeskadnikw1", QStringLiteral("Definicje składników"));
  AddItem(place, "Zlecenia1", QStringLiteral("Zlecenia"));
  AddItem(place, "Umowyodzieo1", QStringLiteral("Umowy o dzieło"));
  AddItem(place, "Przelewy1", QStringLiteral("Przelewy"));
  AddItem(place, "ZestawieniaEmra1", QStringLiteral("Zestawienia Emra"));
  AddItem(place, "Zestskadnikwpac1", QStringLiteral("Zest.składników płac"));
  AddItem(place, "Kartotekapracownikamiesic1", QStringLiteral("Kartoteka pracownika/miesiąc."));

  // These entries sit on the bar itself and act on a click without opening a menu. Zlecenia2 has
  // the same caption as Zlecenia1 above, but only this one has a handler.
  AddItem(bar, "Zlecenia2", QStringLiteral("Zlecenia"), &TFMenu::Zlecenia2Click);
  AddItem(bar, "Dzielo", QStringLiteral("Dzieło"), &TFMenu::DzieloClick);
  AddItem(bar, "Podatki1", QStringLiteral("   Podatki   "), &TFMenu::Podatki1Click);
  AddItem(bar, "Zus1", QStringLiteral("   Zus   "), &TFMenu::Zus1Click);

  QMenu* system = AddSubMenu("Operacjesystemowe1", QStringLiteral("   Operacje systemowe   "));
  AddItem(system, "Konfikuracja1", QStringLiteral("Konfiguracja"));
  AddItem(system, "Zmianaroku1", QStringLiteral("Zmiana roku"));
  AddItem(system, "Definicjekodwkadr1", QStringLiteral("Definicje kodów kadrowych"));
  AddItem(system, "Kalendarzzakadowy1", QStringLiteral("Kalendarz zakładowy"));
  AddItem(system, "Definicjanagwka1", QStringLiteral("Definicja nagłówka"));
}

// Adds the panels from the left at fixed widths, so a changed text does not shift its neighbours.
// Only the first text is set here; FormShow sets the others.
void TFMenu::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    panels_[i]->setFixedWidth(kPanelWidths[i]);
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(panels_[i]);
  }
  panels_[0]->setText(QStringLiteral("System DIDUR"));
}

QString TFMenu::PanelText(int panel) const {
  // built_ is tested first because the panel labels are made only in BuildStatusBar. Valid numbers
  // are 0 to 2; -1 or 3 gives an empty text.
  return built_ && panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void TFMenu::FormShow() {
  // Has to come before the error is looked at, because the worker writes that text while it
  // decodes.
  picture_->Picture();
  if (!picture_error_->empty()) {
    // Takes the text out and leaves it empty, so a failure is reported once and not at every
    // showing.
    const std::string error = std::exchange(*picture_error_, {});
    CurrentPrompts().Error(error);
  }
  panels_[1]->clear();
  // Read again at each showing, so the panel follows the current value of Data.YearSuffix.
  panels_[2]->setText(QString::fromStdString(Data.YearSuffix));
}

void TFMenu::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored; they must not run FormShow again.
  if (!e->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TFMenu::closeEvent(QCloseEvent* e) {
  // Closing the main window is the only way to end the program, whatever
  // other window is still about.
  QMainWindow::closeEvent(e);
  // A close that was refused leaves the event unaccepted, and the program goes on.
  if (e->isAccepted()) QCoreApplication::quit();
}

// The names in these handlers must match the registry's object names exactly. The result is
// ignored, so a click for a window that has not been created does nothing.
void TFMenu::Kartoteka1Click() { ShowModalWindow("BrowKartOsob"); }
void TFMenu::Kartotekapac1Click() { ShowModalWindow("BrowKartPlac1"); }
void TFMenu::Zlecenia2Click() { ShowModalWindow("BrowZlecenia"); }
void TFMenu::DzieloClick() { ShowModalWindow("BrowUdzielo"); }
void TFMenu::Podatki1Click() { ShowModalWindow("BrowKartPod"); }
void TFMenu::Zus1Click() { ShowModalWindow("BrowZusOsob"); }

}  // namespace didur
