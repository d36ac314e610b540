#pragma once
// The name of the file open as a descriptor, upper-cased and without its
// folder, for test seams that act on one file of the data folder; empty
// when the descriptor names no file.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace didur::testing {

inline std::string OpenFileName(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target);
  if (n <= 0) return {};
  std::string name(target, static_cast<std::size_t>(n));
  name = name.substr(name.find_last_of('/') + 1);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

}  // namespace didur::testing
