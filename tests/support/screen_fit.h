#pragma once
// Whether a window and its controls fit the smallest screen the clerks use:
// 1920x1080 at 125 %, 1536x864 logical pixels.
#include <QAbstractScrollArea>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace didur::testing {

inline constexpr QSize kSmallScreen{1536, 864};

// Whether w lies wholly in the visible part of its window: inside the
// window and inside the viewport of every scroll area it is in.
inline bool InView(const QWidget* w) {
  const QWidget* window = w->window();
  const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
  if (!window->rect().contains(at)) return false;
  for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
    if (area == nullptr) continue;
    const QWidget* viewport = area->viewport();
    if (!viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()))) return false;
  }
  return true;
}

// Whether the window, with the desktop's frame, fits the small screen.
inline bool FitsSmallScreen(const QWidget* window) {
  return window->frameGeometry().width() <= kSmallScreen.width() &&
         window->frameGeometry().height() <= kSmallScreen.height();
}

}  // namespace didur::testing
