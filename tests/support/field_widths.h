#pragma once
// Every entry field of a window holds what its record stores: a free-text
// field ("X" or "9" picture) takes at least the characters of its layout
// field, and the text of a picture field (a date, a postal code) fits the
// field that keeps it. Amounts and counts are numbers, not text: their
// fields are not measured.
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include <QString>

#include "data/record_layout.h"

class QWidget;

namespace didur::testing {

// The layout field that the entry field of this object name edits; nullopt
// for a field that edits none (a sum shown, a search key).
using BoundFieldOf = std::function<std::optional<FieldRef>(const QString& control)>;

// The field of the layout named as the control without its leading "E"
// (any letter case), or as `named` pairs it with the control; `named` with
// no field marks a control that edits none of the layout's.
BoundFieldOf NamedAfterFields(const RecordLayout& layout,
                              std::initializer_list<std::pair<const char*, const char*>> named = {});

// Walks every entry field of the window and fails the calling test for
// each field that is narrower than its layout field, or whose picture
// shows more than its field keeps.
void ExpectFieldsTakeTheirLayoutWidths(const QWidget& window, const BoundFieldOf& field_of);

}  // namespace didur::testing
