#pragma once
// Variable-length records: a record stored as a chain of the fileblock's
// fixed-length data records, called sections. SL is the record length.
//
// First section (its number is the record's number):
//   0 .. SL-7   the record's first SL-6 bytes, beginning with its four zero
//               bytes (in use)
//   SL-6 Word   number of these bytes used
//   SL-4 LongInt next section, 0 when none
// Continuation section:
//   0           1 (so that passes looking for records in use skip it)
//   1 .. SL-7   up to SL-7 further bytes of the record
//   SL-6 Word   number of record bytes used here (byte 0 not counted)
//   SL-4 LongInt next section, 0 when none
// A record is at most 65520 bytes. Every walk of a chain is bounded by the
// record count, so that a damaged chain is reported (10170), never followed
// for ever; the file is then marked (its update flag stays set), so that
// the next attach asks for the rebuild (10010), which leaves broken chains
// out (Reorg.ChainsDropped counts them).
#include <cstdint>
#include <vector>

#include "isam/engine.h"

namespace didur {

inline constexpr std::int32_t kMaxVariableRecord = 65520;

// Makes sure the engine's work buffer holds at least Size bytes (10040).
bool SetVarRecBuffer(std::int32_t size);

// Stores the record as a new chain; RecNo receives its first section.
// 10412 Len outside 1..65520.
void AddVariableRecord(FileblockHandle handle, std::int32_t& recno, void* rec, std::int32_t len);
// Replaces record RecNo. The first section is rewritten before the old
// continuation chain is freed, so the record never points at sections that
// another record may take.
void WriteVariableRecord(FileblockHandle handle, std::int32_t recno, void* rec, std::int32_t len);
// Reads the chain starting at RecNo into Rec, which holds Capacity bytes;
// Len receives the record's length. A record longer than Capacity fails with
// 10040 and copies nothing.
void ReadVariableRecord(FileblockHandle handle, std::int32_t recno, void* rec, std::int32_t& len,
                        std::int32_t capacity = kMaxVariableRecord);
// Frees every section of the chain.
// Every operation on RecNo refuses with 10135 a number outside 1..record
// count and a section that is not the first of a record in use.
void DeleteVariableRecord(FileblockHandle handle, std::int32_t recno);

// --- For the engine's maintenance passes --------------------------------

// The sections of a record of len bytes, SL bytes each, first section
// first, links not yet set (0).
std::vector<std::uint8_t> BuildSections(const std::uint8_t* rec, std::int32_t len, std::int32_t sl);
// Sets the link of section i (0-based) of a buffer built above.
void SetSectionLink(std::vector<std::uint8_t>& sections, std::int32_t sl, std::size_t i, std::int32_t link);

enum class ChainResult { Ok, Damaged, IoError };
// Follows the chain that starts at first through read(recno, section),
// gathering the record's bytes into *out (and the section numbers into
// *numbers when given). A chain is damaged when a link leaves 1..last, a
// link leads to anything but a continuation section, a used length is out
// of range, the record exceeds 65520 bytes or the chain is longer than
// last sections.
template <typename Read>
ChainResult ReadChain(Read read, std::int32_t first, std::int32_t last, std::int32_t sl,
                      std::vector<std::uint8_t>* out, std::vector<std::int32_t>* numbers = nullptr);

}  // namespace didur

#include "isam/variable_records_chain.h"
