#include "platform/widgets/header_bar.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "platform/widgets/error_report.h"
#include "platform/widgets/modal_form.h"

namespace didur {

HeaderBar::HeaderBar(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int HeaderBar::AddSection(const QString& caption, const QIcon& icon) {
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
  form.AddFunctionKey(key, [this, section] {
    if (const auto& h = sections_.at(section).handler) h();
  });
}

void HeaderBar::Trigger(int section) {
  RunGuarded([&] {
    emit sectionClicked(section);
    if (const auto& h = sections_.at(section).handler) h();
  });
}

}  // namespace didur
