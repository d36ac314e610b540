#pragma once
// What the fuzz targets share: a private working folder, and a reader that
// takes typed pieces off the front of the fuzzed bytes (zeros once they run
// out, so every input means something).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace didur::fuzz {

// Makes a fresh temporary folder the working folder, once per process:
// targets that write files write them there.
void EnterScratchFolder();

// Writes bytes as the file name in the working folder.
void WriteFile(const std::string& name, std::string_view bytes);

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), left_(size) {}

  std::uint8_t Byte() { return left_ ? (--left_, *p_++) : 0; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{Byte()} << (8 * i);
    return v;
  }
  // At most n bytes.
  std::string_view Bytes(std::size_t n) {
    n = n < left_ ? n : left_;
    std::string_view v(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    left_ -= n;
    return v;
  }
  std::string_view Rest() { return Bytes(left_); }
  std::size_t Left() const { return left_; }

 private:
  const std::uint8_t* p_;
  std::size_t left_;
};

}  // namespace didur::fuzz
