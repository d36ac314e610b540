/*
 * Builds a row of tool buttons whose sections can be run by mouse or by a key of the window.
 * Clicks and keys hold a section's number and look its handler up when they fire, so SetHandler
 * may come before or after BindKey. Sections are only ever appended, which keeps the numbers
 * valid; an unknown number makes at() throw.
 */
#include "platform/widgets/header_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "platform/widgets/error_report.h"
#include "platform/widgets/modal_form.h"

namespace didur {

namespace {

// The picture of a section bound to a function key: the key's cap with its
// name, so that "- Dodaj" reads with the key that does it.
QIcon KeyCapIcon(const QKeySequence& key, const QFont& font) {
  const QString name = key.toString(QKeySequence::NativeText);
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int h = metrics.height() + 4;
  // At least as wide as high, so a short key name still gets a square cap.
  const int w = std::max(h, metrics.horizontalAdvance(name) + 8);
  QPixmap pixmap(w, h);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(96, 96, 96));
  p.setBrush(QColor(250, 250, 250));
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
  p.setFont(bold);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, name);
  // Painting must end before the pixmap is handed to the icon.
  p.end();
  return QIcon(pixmap);
}

}  // namespace

HeaderBar::HeaderBar(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int HeaderBar::AddSection(const QString& caption, const QIcon& icon) {
  // Taken before the entry is appended, so the first section gets 0.
  const int index = SectionCount();
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("Section%1").arg(index));
  button->setText(caption);
  button->setIcon(icon);
  button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setMinimumHeight(button->fontMetrics().height() + 12);
  connect(button, &QToolButton::clicked, this, [this, index] { Trigger(index); });
  static_cast<QHBoxLayout*>(layout())->addWidget(button);
  sections_.push_back({button, {}});
  return index;
}

void HeaderBar::SetHandler(int section, std::function<void()> handler) {
  sections_.at(section).handler = std::move(handler);
}

void HeaderBar::BindKey(ModalForm& form, const QKeySequence& key, int section) {
  QToolButton* button = sections_.at(section).button;
  // A section that has an icon of its own keeps it.
  if (button->icon().isNull()) {
    const QIcon cap = KeyCapIcon(key, button->font());
    button->setIcon(cap);
    // The icon is shown at the size it was drawn; the button's default size could shrink the key's
    // name.
    button->setIconSize(cap.availableSizes().value(0));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  // The key runs the handler alone; sectionClicked is emitted only by Trigger.
  form.AddFunctionKey(key, [this, section] {
    if (const auto& h = sections_.at(section).handler) h();
  });
}

void HeaderBar::Trigger(int section) {
  RunGuarded([&] {
    // The signal goes first, and an exception from one of its slots skips the handler.
    emit sectionClicked(section);
    if (const auto& h = sections_.at(section).handler) h();
  });
}

}  // namespace didur
