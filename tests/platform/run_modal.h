#pragma once
// Drives a modal window in tests: shows it, waits until it is active (focus
// and window shortcuts need that), runs drive inside its modal loop and
// returns its result. A window that drive leaves open is cancelled, so a
// failing test never hangs.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/widgets/modal_form.h"

namespace didur::testing {

inline ModalResult RunModal(ModalForm& form, std::function<void()> drive) {
  QTimer::singleShot(0, &form, [&form, drive = std::move(drive)] {
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    drive();
    if (form.isVisible()) form.reject();
  });
  return form.ShowModal();
}

}  // namespace didur::testing
