#pragma once
// Names of a fileblock's files. A fileblock name that contains ";" names the
// data file by the text before the first ";" and the index file by the text
// after it (up to a second ";"); otherwise both come from the one name. The
// extensions "DAT", "IX" and "DIA" (the latter from the data file's name)
// replace any extension the name has.
#include <string>

#include "isam/engine_status.h"

namespace didur {

struct FileblockFiles {
  std::string data;   // .DAT
  std::string index;  // .IX
  std::string dia;    // .DIA
};

// Name with its extension (text after its last dot that holds no folder
// separator) replaced by Ext, or "." + Ext appended when it has none.
// Nothing is cut: the file calls refuse names that are too long.
std::string NameWithExtension(const std::string& name, const std::string& ext);

// True when the file exists (found case-insensitively in its folder).
bool FileNameExists(const std::string& name);

// Splits and extends a fileblock name. A fileblock name over 192 characters
// or a file name over 64 is refused with 9900 (a cut name can address
// another file).
Status FileblockFileNames(const std::string& fileblock, FileblockFiles* files);

}  // namespace didur
