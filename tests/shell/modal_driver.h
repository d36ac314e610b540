#pragma once
// Drives the modal window that the next call opens: drive runs inside its
// modal loop, and a window that drive leaves open is cancelled, so a failing
// test never hangs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

namespace didur::testing {

template <class Window>
void OnNextModal(std::function<void(Window&)> drive) {
  QTimer::singleShot(0, [drive = std::move(drive)] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* window = qobject_cast<Window*>(modal);
    EXPECT_NE(window, nullptr) << "no modal window of the expected kind";
    if (window) {
      // Window shortcuts (F3, F4, Ctrl+C) work only in the active window.
      window->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window));
      drive(*window);
    }
    if (modal && modal->isVisible()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    }
  });
}

// Runs call, which may show window modally: true when it did (the window is
// then closed). The guard goes with the call, so a window not shown leaves
// no timer behind for a later one.
inline bool ShownBy(QDialog& window, const std::function<void()>& call) {
  bool shown = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &window, [&] {
    if (!window.isVisible()) return;
    shown = true;
    window.reject();
  });
  guard.start(0);
  call();
  return shown;
}

}  // namespace didur::testing
