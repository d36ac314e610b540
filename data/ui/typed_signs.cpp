#include "data/ui/typed_signs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "data/text_utils.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"

namespace didur {

namespace {

// "Data Urodzenia :" -> "Data Urodzenia".
std::string Named(QString caption) {
  caption.remove(u'&');
  caption = caption.trimmed();
  if (caption.endsWith(u':')) caption.chop(1);
  return caption.trimmed().toStdString();
}

// The field's label (a combo box's when the field edits one), else the
// title of the group that holds it.
std::string LabelOf(const QWidget* field, const QWidget* window) {
  const QWidget* named = field;
  if (auto* combo = qobject_cast<const QComboBox*>(field->parentWidget())) named = combo;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (label->buddy() != named) continue;
    if (std::string name = Named(label->text()); !name.empty()) return name;
  }
  for (const QWidget* w = named->parentWidget(); w && w != window; w = w->parentWidget()) {
    auto* group = qobject_cast<const QGroupBox*>(w);
    if (!group) continue;
    if (std::string name = Named(group->title()); !name.empty()) return name;
  }
  return named->objectName().toStdString();
}

// A grid's cell editor saves through its grid, not with the window.
bool InGrid(const QWidget* field, const QWidget* window) {
  for (const QWidget* w = field->parentWidget(); w && w != window; w = w->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(w)) return true;
  return false;
}

void BringForward(QWidget* field) {
  for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(w);
    if (!tabs) continue;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(field)) tabs->setCurrentIndex(i);
  }
}

// The text with its plain forms where the files keep Mazovia, and its first
// sign they cannot keep.
char32_t Kept(QString& text, StoredAs as) {
  const bool mazovia = as == StoredAs::Mazovia;
  if (mazovia) text = QString::fromStdU16String(PlainSigns(text.toStdU16String()));
  return UnkeptSign(text.toStdU16String(), mazovia);
}

}  // namespace

std::string UnkeptSignMessage(char32_t sign, std::string_view field) {
  const bool marked = QChar::isPrint(sign) && !QChar::isSpace(sign);
  const QString named = marked ? QStringLiteral("„") + QString::fromUcs4(&sign, 1) + QStringLiteral("”")
                               : QStringLiteral("U+") + QString::number(sign, 16).toUpper().rightJustified(4, u'0');
  return "Znaku " + named.toStdString() + " nie można zapisać w zbiorach danych: " + std::string(field);
}

std::string KeepTypedText(QString& text, std::string_view field, StoredAs as) {
  const char32_t sign = Kept(text, as);
  return sign ? UnkeptSignMessage(sign, field) : std::string();
}

bool TypedSignsKept(QWidget* window, StoredAs as, const FieldNamer& field_name) {
  for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    // Only what the clerk typed: a text shown as stored keeps its bytes.
    if (!edit->isModified() || edit->isReadOnly() || InGrid(edit, window)) continue;
    if (auto* picture = qobject_cast<PictureField*>(edit); picture && picture->mask().kind() == PictureKind::Number)
      continue;
    QString text = edit->text();
    const char32_t sign = Kept(text, as);
    if (text != edit->text()) {
      edit->setText(text);
      edit->setModified(true);
    }
    if (!sign) continue;
    std::string name = field_name ? field_name(edit) : std::string();
    if (name.empty()) name = LabelOf(edit, window);
    CurrentPrompts().Warn(UnkeptSignMessage(sign, name));
    BringForward(edit);
    edit->setFocus();
    return false;
  }
  return true;
}

}  // namespace didur
