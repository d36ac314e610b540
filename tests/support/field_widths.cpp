/*
 * Checks that the entry fields of a window match the sizes of the record fields they edit.
 * NamedAfterFields builds the lookup from a control's name to its layout field;
 * ExpectFieldsTakeTheirLayoutWidths asks it for each PictureField under the window and compares
 * mask length with stored size.
 */
#include "tests/support/field_widths.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "platform/widgets/picture_field.h"

namespace didur::testing {

BoundFieldOf NamedAfterFields(const RecordLayout& layout,
                              std::initializer_list<std::pair<const char*, const char*>> named) {
  std::vector<std::pair<QString, const char*>> pairs;
  for (const auto& [control, field] : named) pairs.emplace_back(QString::fromLatin1(control), field);
  // The layout is captured by reference and must outlive the returned function; the pairs are
  // copied, as the caller's initializer list does not last.
  return [&layout, pairs](const QString& control) -> std::optional<FieldRef> {
    std::string field = control.startsWith(u'E') ? control.mid(1).toStdString() : std::string();
    // A pair overrides the name without its "E", and a null field clears it, which gives nullopt
    // below.
    for (const auto& [name, paired] : pairs)
      if (name == control) field = paired ? paired : "";
    if (field.empty() || !layout.Has(field)) return std::nullopt;
    return layout.Field(field);
  };
}

void ExpectFieldsTakeTheirLayoutWidths(const QWidget& window, const BoundFieldOf& field_of) {
  int measured = 0;
  for (const PictureField* entry : window.findChildren<PictureField*>()) {
    const std::optional<FieldRef> field = field_of(entry->objectName());
    if (!field || (field->type != SchemaType::String && field->type != SchemaType::Char)) continue;
    ++measured;
    const int takes = entry->mask().length();
    const int holds = field->type == SchemaType::Char ? 1 : field->size;
    const std::string where = entry->objectName().toStdString() + " (" + std::string(field->name) + ")";
    if (entry->mask().kind() == PictureKind::FreeText)
      EXPECT_GE(takes, holds) << where << " takes " << takes << " characters of the " << holds << " stored";
    else
      EXPECT_LE(takes, holds) << where << " shows " << takes << " characters, " << holds << " are stored";
  }
  // Without this, a lookup that matches no control would pass with nothing compared.
  EXPECT_GT(measured, 0) << "no text field of " << window.objectName().toStdString() << " is bound";
}

}  // namespace didur::testing
