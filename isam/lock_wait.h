#pragma once
// A wait for a lock that another station holds, made known while it lasts.
//
// A wait begins when the outermost LockWait is made (or begun again) and
// ends when it goes or is ended; in between, each pause between two lock
// tries (LockPause) tells the hook which file waits and how long the wait
// has lasted. The engine waits inside a LockWait around an attach's open
// lock and LockWholeFileblock's write lock; the program puts one around its
// own loops of tries, so that the engine's waits inside it and the pauses
// between them count as one wait under the program's name for the file.
//
// The engine shows nothing: the program fills the hook.
#include <cstdint>
#include <string>

namespace didur {

// waited_ms: since the wait began; kLockWaitOver once it has ended (told
// only after the wait was told at least once).
using LockWaitHook = void (*)(const std::string& file, std::int64_t waited_ms);
inline constexpr std::int64_t kLockWaitOver = -1;

// nullptr: waits are told to no one.
void SetLockWaitHook(LockWaitHook hook);

class LockWait {
 public:
  // file names what waits; an outer wait without a name takes the name of
  // the first wait inside it that has one.
  explicit LockWait(std::string file);
  ~LockWait() { End(); }
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

  // A question to the clerk interrupts the wait: ended before it, begun
  // again (with a new clock) after it. Each does nothing when the wait is
  // already in that state.
  void End();
  void Begin();

 private:
  std::string file_;
  bool running_ = false;
};

// After each pause between two lock tries: tells the hook of the wait in
// progress, if any.
void LockWaitPaused();

}  // namespace didur
