#pragma once
// What the data grid asks of a grid model beyond Qt's own model interface:
// the field shown in a column, as headerData(section, Qt::Horizontal,
// kFieldNameRole), so that windows name their columns by field. Deleting the
// current row goes through the model's removeRows.
#include <Qt>

namespace didur {

inline constexpr int kFieldNameRole = Qt::UserRole + 1;

}  // namespace didur
