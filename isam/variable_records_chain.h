/*
 * Rebuilds a record's bytes from its linked sections, reading each through the caller's function
 * into one reused buffer. The used length and the link sit in a section's last six bytes, low byte
 * first. After Damaged or IoError the outputs can hold the part gathered so far, so they count
 * only after Ok.
 */
#pragma once
// The chain walk of isam/variable_records.h, shared by the record
// operations (through the fileblock) and the maintenance passes (through a
// bare data file).
#include <cstdint>
#include <vector>

namespace didur {

inline std::int32_t SectionLink(const std::uint8_t* s, std::int32_t sl) {
  const std::uint8_t* p = s + sl - 4;
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                   std::uint32_t{p[3]} << 24);
}
inline std::int32_t SectionUsed(const std::uint8_t* s, std::int32_t sl) {
  return s[sl - 6] | s[sl - 5] << 8;
}

template <typename Read>
ChainResult ReadChain(Read read, std::int32_t first, std::int32_t last, std::int32_t sl,
                      std::vector<std::uint8_t>* out, std::vector<std::int32_t>* numbers) {
  std::vector<std::uint8_t> s(static_cast<std::size_t>(sl));
  out->clear();
  if (numbers) numbers->clear();
  if (first < 1 || first > last) return ChainResult::Damaged;
  if (!read(first, s.data())) return ChainResult::IoError;
  // Byte 0 of the first section is not tested here, so the caller must already know that first
  // starts a record.
  std::int32_t used = SectionUsed(s.data(), sl);
  if (used > sl - 6) return ChainResult::Damaged;
  out->insert(out->end(), s.begin(), s.begin() + used);
  if (numbers) numbers->push_back(first);
  std::int32_t link = SectionLink(s.data(), sl);
  // A continuation only follows a full first section.
  if (link != 0 && used != sl - 6) return ChainResult::Damaged;
  std::int32_t sections = 1;
  while (link != 0) {
    // Counting the sections ends a loop: with last 3, the chain 1, 2, 3, 2 brings the count to 4
    // and is damaged before a fourth read.
    if (link < 1 || link > last || ++sections > last) return ChainResult::Damaged;
    if (!read(link, s.data())) return ChainResult::IoError;
    used = SectionUsed(s.data(), sl);
    if (s[0] != 1 || used > sl - 7) return ChainResult::Damaged;
    if (out->size() + static_cast<std::size_t>(used) > 65520) return ChainResult::Damaged;
    out->insert(out->end(), s.begin() + 1, s.begin() + 1 + used);
    if (numbers) numbers->push_back(link);
    link = SectionLink(s.data(), sl);
  }
  return ChainResult::Ok;
}

}  // namespace didur
