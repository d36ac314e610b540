#pragma once
// A dataset whose record buffer is laid out as a fileblock table's: the
// row's data (RowLength() bytes), the row's id as its 4-byte bookmark, the
// bookmark flag byte, then the calculated fields.
#include <cstdint>

#include "platform/dataset.h"

namespace didur {

class TRowIdDataSet : public TDataSet {
 protected:
  int RowLength() const { return row_length_; }
  void SetRowLength(int length) { row_length_ = length; }

  std::int32_t RowIdOf(const std::uint8_t* buffer) const;
  // The row id a bookmark holds; 0 for a bookmark of another size.
  static std::int32_t BookmarkRowId(const TBookmark& bookmark);
  void SetRowId(std::uint8_t* buffer, std::int32_t id) const;
  // Where a calculated field's flag byte and data start in a record buffer.
  std::uint8_t* CalcFieldAt(std::uint8_t* buffer, const TField& field) const {
    return buffer + row_length_ + 5 + field.Offset();
  }

  int GetRecordSize() const override { return row_length_ + 5 + CalcFieldsSize(); }
  void GetBookmarkData(const std::uint8_t* buffer, TBookmark& data) const override;
  void SetBookmarkData(std::uint8_t* buffer, const TBookmark& data) override;
  BookmarkFlag GetBookmarkFlag(const std::uint8_t* buffer) const override;
  void SetBookmarkFlag(std::uint8_t* buffer, BookmarkFlag flag) override;
  void ClearCalcFields(std::uint8_t* buffer) override;

 private:
  int row_length_ = 0;
};

}  // namespace didur
