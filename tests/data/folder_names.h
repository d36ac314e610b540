#pragma once
// The files a test leaves in its working folder.
#include <algorithm>
#include <string>
#include <vector>

#include "isam/os_env.h"

namespace didur::testing {

// The names in the working folder, sorted, as the file layer lists them.
inline std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  Os().ListFolder(".", &names);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace didur::testing
