#pragma once
// A record of a data file built field by field, as the stored layout has it.
#include <cstdint>
#include <string>
#include <string_view>

namespace didur::testing {

class RecordBytes {
 public:
  explicit RecordBytes(int length) : bytes_(static_cast<std::size_t>(length), '\0') {}

  // A short string: length byte, then the characters (bytes, any code page).
  RecordBytes& Str(int offset, std::string_view text) {
    bytes_[static_cast<std::size_t>(offset)] = static_cast<char>(text.size());
    bytes_.replace(static_cast<std::size_t>(offset) + 1, text.size(), text);
    return *this;
  }
  RecordBytes& Byte(int offset, std::uint8_t value) {
    bytes_[static_cast<std::size_t>(offset)] = static_cast<char>(value);
    return *this;
  }
  RecordBytes& Int16(int offset, std::int16_t value) {
    Byte(offset, static_cast<std::uint8_t>(value & 0xFF));
    return Byte(offset + 1, static_cast<std::uint8_t>((value >> 8) & 0xFF));
  }
  RecordBytes& Int32(int offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
      Byte(offset + i,
           static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    return *this;
  }
  RecordBytes& Fill(std::uint8_t value) {
    bytes_.assign(bytes_.size(), static_cast<char>(value));
    return *this;
  }

  const void* data() const { return bytes_.data(); }
  void* data() { return bytes_.data(); }
  int size() const { return static_cast<int>(bytes_.size()); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace didur::testing
