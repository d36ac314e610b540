#pragma once
// Starts a test program as another station: a process of its own through
// fork and exec (open-file-description locks would be shared across a bare
// fork), its standard output read back through a pipe and, where the test
// drives it line by line, its standard input written through another.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace didur::testing {

struct SpawnedStation {
  pid_t pid = -1;
  int input = -1;  // the write end of its standard input; -1 when not asked for
  int output = -1;  // the read end of its standard output
};

inline SpawnedStation SpawnStation(const char* program, const std::vector<std::string>& args, bool with_input) {
  int to_child[2] = {-1, -1};
  int from_child[2];
  // Close-on-exec: a later station must not hold this one's pipes open.
  if ((with_input && pipe2(to_child, O_CLOEXEC) != 0) || pipe2(from_child, O_CLOEXEC) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    if (with_input) dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  if (with_input) close(to_child[0]);
  close(from_child[1]);
  return {pid, to_child[1], from_child[0]};
}

}  // namespace didur::testing
