#pragma once
// The lock holder (tests/isam/lock_holder.cpp) run as a second station, in a
// process of its own (open-file-description locks are shared across a bare
// fork, so it is exec'd): it answers "held" once it holds its locks, and
// releases them and ends when its input is closed.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace didur::testing {

class LockHolderStation {
 public:
  LockHolderStation(const char* program, const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      std::vector<char*> argv{const_cast<char*>(program)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    char buf[16] = {};
    const ssize_t n = read(from_, buf, sizeof buf - 1);
    answer_ = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
  }
  ~LockHolderStation() { Stop(); }
  LockHolderStation(const LockHolderStation&) = delete;
  LockHolderStation& operator=(const LockHolderStation&) = delete;

  const std::string& answer() const { return answer_; }
  // Closes its input: it releases its locks and ends. Its exit code, or -1.
  int Stop() {
    if (pid_ <= 0) return -1;
    close(to_);
    close(from_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string answer_;
};

}  // namespace didur::testing
