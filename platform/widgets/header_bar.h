#pragma once
// The header bar of the browse windows: a row of captioned sections along the
// bottom of the window, each doing what its function key does. Sections take
// no focus, so clicking one leaves the focus in the grid.
#include <functional>
#include <vector>

#include <QIcon>
#include <QKeySequence>
#include <QWidget>

class QToolButton;

namespace didur {

class ModalForm;

class HeaderBar : public QWidget {
  Q_OBJECT

 public:
  explicit HeaderBar(const QString& objectName, QWidget* parent = nullptr);

  // Appends a section (an empty caption gives an empty section) and returns
  // its number, counted from 0.
  int AddSection(const QString& caption, const QIcon& icon = QIcon());
  void SetHandler(int section, std::function<void()> handler);
  // Binds a function key of the window to the section: key and click run the
  // same handler.
  void BindKey(ModalForm& form, const QKeySequence& key, int section);

  int SectionCount() const { return static_cast<int>(sections_.size()); }
  QToolButton* Section(int section) const { return sections_.at(section).button; }
  // Runs the section's handler, as a click does (guarded).
  void Trigger(int section);

 signals:
  void sectionClicked(int section);

 private:
  struct SectionEntry {
    QToolButton* button;
    std::function<void()> handler;
  };
  std::vector<SectionEntry> sections_;
};

}  // namespace didur
