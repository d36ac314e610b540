#pragma once
// What the SQL query (platform/sql_query.h) needs of a table it reads: its
// columns, a cursor of its own walking the rows in the table's order, and a
// row read again by its id. A row is the table's record as stored; the
// source decodes a column of it only when asked, so a scan that filters on
// one column decodes that column alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace didur {

enum class ColumnKind { Text, Integer, Real, Boolean };

struct SourceColumn {
  std::string name;
  ColumnKind kind = ColumnKind::Text;
  FieldType field_type = FieldType::String;  // as a dataset field shows it
  int size = 0;                              // characters of a text column
};

// A column's value as SQL sees it: text in UTF-8.
struct ColumnValue {
  ColumnKind kind = ColumnKind::Text;
  std::string text;
  std::int64_t integer = 0;
  double real = 0;
};

class TableCursor {
 public:
  virtual ~TableCursor() = default;
  // Moves to the first row (First) or the next; false past the last.
  virtual bool First() = 0;
  virtual bool Next() = 0;
  virtual std::int64_t RowId() const = 0;
  virtual ColumnValue Column(int column) const = 0;
};

class TableSource {
 public:
  virtual ~TableSource() = default;
  virtual const std::vector<SourceColumn>& Columns() const = 0;
  // Bytes of a row as ReadRow gives it.
  virtual int RowLength() const = 0;
  virtual std::unique_ptr<TableCursor> OpenCursor() = 0;
  // The row's bytes; false when the row no longer exists.
  virtual bool ReadRow(std::int64_t row_id, std::uint8_t* bytes) = 0;
  // Column `column` of row bytes in the field-data form of its field type
  // (platform/fields.h); false when it holds no value.
  virtual bool FieldData(int column, const std::uint8_t* bytes, void* buffer) const = 0;
  // Rows read from storage so far, by cursors and ReadRow together.
  virtual std::int64_t RowsRead() const = 0;
};

}  // namespace didur
