/*
 * Reads and writes the bytes that follow the row's data in a record buffer, finding them by
 * row_length_, so the length has to be set before a buffer is used. With a length of 20 the id
 * takes bytes 20 to 23, the flag byte 24, and calculated fields start at 25.
 */
#include "platform/row_id_dataset.h"

#include <algorithm>
#include <cstring>

namespace didur {

std::int32_t TRowIdDataSet::RowIdOf(const std::uint8_t* buffer) const {
  std::int32_t id = 0;
  std::memcpy(&id, buffer + row_length_, 4);
  return id;
}

std::int32_t TRowIdDataSet::BookmarkRowId(const TBookmark& bookmark) {
  std::int32_t id = 0;
  if (bookmark.size() == 4) std::memcpy(&id, bookmark.data(), 4);
  return id;
}

void TRowIdDataSet::SetRowId(std::uint8_t* buffer, std::int32_t id) const {
  std::memcpy(buffer + row_length_, &id, 4);
}

void TRowIdDataSet::GetBookmarkData(const std::uint8_t* buffer, TBookmark& data) const {
  data.assign(buffer + row_length_, buffer + row_length_ + 4);
}

void TRowIdDataSet::SetBookmarkData(std::uint8_t* buffer, const TBookmark& data) {
  // Zeroed first, so a bookmark shorter than 4 bytes leaves nothing of the old id behind.
  std::memset(buffer + row_length_, 0, 4);
  std::memcpy(buffer + row_length_, data.data(), std::min<std::size_t>(data.size(), 4));
}

BookmarkFlag TRowIdDataSet::GetBookmarkFlag(const std::uint8_t* buffer) const {
  return static_cast<BookmarkFlag>(buffer[row_length_ + 4]);
}

void TRowIdDataSet::SetBookmarkFlag(std::uint8_t* buffer, BookmarkFlag flag) {
  buffer[row_length_ + 4] = static_cast<std::uint8_t>(flag);
}

void TRowIdDataSet::ClearCalcFields(std::uint8_t* buffer) {
  std::memset(buffer + row_length_ + 5, 0, static_cast<std::size_t>(CalcFieldsSize()));
}

}  // namespace didur
