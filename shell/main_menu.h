#pragma once
// The main window: a launcher. Its menu opens the browse windows of the
// personnel, payroll, tax and ZUS records modally; the picture fills the
// client area and the status bar shows the system's name and fiscal year.
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <QImage>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

namespace didur {

class PictureView;

class TFMenu : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFMenu(QWidget* parent = nullptr);

  // Builds the window's controls once. Showing the window does it; a test
  // that looks for a control calls it first.
  void EnsureBuilt();
  void setVisible(bool visible) override;

  // Text of status-bar panel 0..2.
  QString PanelText(int panel) const;

  // The six commands; each shows its browse window modally when that
  // window exists and does nothing otherwise.
  void Kartoteka1Click();
  void Kartotekapac1Click();
  void Zlecenia2Click();
  void DzieloClick();
  void Podatki1Click();
  void Zus1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildForm();
  void BuildMenu();
  void BuildStatusBar();
  void FormShow();
  QMenu* AddSubMenu(const char* name, const QString& caption);
  QAction* AddItem(QWidget* owner, const char* name, const QString& caption,
                   void (TFMenu::*handler)() = nullptr);

  bool built_ = false;
  QLabel* panels_[3] = {};
  PictureView* picture_ = nullptr;
  std::future<QImage> picture_pending_;
  std::shared_ptr<std::string> picture_error_;
  std::jthread picture_thread_;  // decodes the picture; joined with the window
};

// Starts decoding the main window's picture on a thread of its own, for the
// window made later to take; the program calls it once the application
// object exists.
void StartMenuPicture();
// Waits for a decoding no window took: the program calls it before the
// application object, which the decoding uses, goes.
void EndMenuPicture();

// Shows the window named object_name modally when it exists and is a modal
// form; false when it does not (yet) exist.
bool ShowModalWindow(const char* object_name);

}  // namespace didur
