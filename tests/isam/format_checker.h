#pragma once
// An independent referee for fileblock files: it reads the data and index
// files with plain C++ and its own reading of their layout, never through the
// engine, so an engine fault cannot hide itself by being read back by the same
// faulty code.
#include <string>
#include <vector>

namespace didur::testing {

struct FormatCheck {
  std::vector<std::string> faults;          // empty when the files are sound
  bool ok() const { return faults.empty(); }
  std::vector<int> index_height;            // per index 1..n, 0 for an empty index
  std::vector<long> index_entries;          // per index, entries counted in the tree
  long records_in_use = 0;
};

// Reads the fileblock's files itself (not through the engine) and checks them.
FormatCheck CheckFileblockFiles(const std::string& fileblock_name);

// Canonical text of the significant content (headers, data records, each
// index's entries in tree order with their page structure, free chains),
// leaving out unused page tails: equal for two fileblocks identical in every
// significant byte.
std::string SignificantContent(const std::string& fileblock_name);

}  // namespace didur::testing
