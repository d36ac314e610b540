#include "isam/lock_wait.h"

#include "isam/os_env.h"

namespace didur {

namespace {

// The wait in progress: one at a time, since the engine serves one thread.
struct WaitState {
  LockWaitHook hook = nullptr;
  int depth = 0;  // LockWaits running, the outermost first
  std::int64_t began = 0;
  std::string file;
  bool told = false;
};

WaitState g_wait;

WaitState& State() { return g_wait; }

}  // namespace

void SetLockWaitHook(LockWaitHook hook) { State().hook = hook; }

LockWait::LockWait(std::string file) : file_(std::move(file)) { Begin(); }

void LockWait::Begin() {
  if (running_) return;
  running_ = true;
  WaitState& s = State();
  if (s.depth++ == 0) {
    s.began = Os().NowMs();
    s.file = file_;
    s.told = false;
  } else if (s.file.empty()) {
    s.file = file_;
  }
}

void LockWait::End() {
  if (!running_) return;
  running_ = false;
  WaitState& s = State();
  if (--s.depth > 0) return;
  if (s.told && s.hook) s.hook(s.file, kLockWaitOver);
  s.told = false;
  s.file.clear();
}

void LockWaitPaused() {
  WaitState& s = State();
  if (s.depth == 0 || !s.hook) return;
  s.told = true;
  s.hook(s.file, Os().NowMs() - s.began);
}

}  // namespace didur
