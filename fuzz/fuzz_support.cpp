/*
 * Gives the fuzz targets a working folder of their own and writes files there by relative name, so
 * EnterScratchFolder must come before WriteFile.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace didur::fuzz {

void EnterScratchFolder() {
  static bool entered = false;
  if (entered) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "didur_fuzz_XXXXXX").string();
  // mkdtemp replaces the six X's in place, so chdir receives the real folder name.
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
    std::perror("didur fuzz: no scratch folder");
    std::abort();
  }
  entered = true;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace didur::fuzz
