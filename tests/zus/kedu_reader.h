#pragma once
// A reader of KEDU 1.0 files written from the format alone: the header,
// documents in their envelopes, blocks of one tag line, value lines and a
// closing tag line, the footer; lines ending CR LF, bytes ASCII or the
// Polish capitals of ISO 8859-2. It checks what it knows of each block
// (value count and widths, dates, amounts) and reports the faults.
#include <string>
#include <vector>

namespace didur::testing {

struct KeduBlock {
  std::string tag;  // "DIPL", "DDORCA", ...
  std::vector<std::string> values;
};

struct KeduDocument {
  std::string kind;  // "RCA", "ZUA", ...
  std::vector<KeduBlock> blocks;
};

struct KeduRead {
  std::vector<std::string> faults;
  std::vector<KeduDocument> documents;
  bool ok() const { return faults.empty(); }
  std::string FirstFault() const { return faults.empty() ? std::string() : faults.front(); }
};

KeduRead ReadKeduFile(const std::string& path);

// The values of the document's first block of the tag. A missing block fails
// the test and reads as blank values, so that what follows can still index it.
std::vector<std::string> BlockValues(const KeduDocument& d, const std::string& tag);

// A value of hundredths as the file writes it, in złoty.
double KeduMoney(const std::string& digits);

}  // namespace didur::testing
