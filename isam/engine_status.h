#pragma once
// The outcome of the last engine call. The engine never raises: every call
// sets these two, and the caller tests EngineOk after each call.
#include <string>

namespace didur {

// The outcome of one of the engine's inner steps: 0 when it succeeded, else
// the engine code of its failure. Only the public operations turn it into
// Engine.EngineOk and Engine.EngineError, at their exit step.
class [[nodiscard]] Status {
 public:
  constexpr Status() = default;
  constexpr explicit Status(int code) : code_(code) {}
  constexpr bool ok() const { return code_ == 0; }
  constexpr explicit operator bool() const { return code_ == 0; }
  constexpr int code() const { return code_; }
  friend constexpr bool operator==(Status, Status) = default;

 private:
  int code_ = 0;
};

inline constexpr Status kOk{};
constexpr Status Fail(int code) { return Status(code); }
// The first failure of two steps that both ran.
constexpr Status FirstFailure(Status a, Status b) { return a.ok() ? b : a; }

// Returns the step's status from the calling step when it failed.
#define DIDUR_TRY(step)                                                    \
  do {                                                                     \
    if (const ::didur::Status didur_try_status = (step); !didur_try_status) \
      return didur_try_status;                                             \
  } while (0)

struct EngineStatus {
  bool EngineOk = true;
  int EngineError = 0;

  void reset() {
    EngineOk = true;
    EngineError = 0;
  }
  // Records a failure; the first failure of a call is the one reported.
  void fail(int code) {
    EngineOk = false;
    EngineError = code;
  }
  // The exit step of a public operation.
  void set(Status status) {
    EngineOk = status.ok();
    EngineError = status.code();
  }
};

extern EngineStatus Engine;

// The English message of an engine error code; empty for codes without one.
std::string EngineErrorText(int code);

// Class of the current Engine.EngineError.
enum EngineErrorClass : int {
  kNoErrorClass = 0,
  kNotFoundClass = 1,
  kLockedClass = 2,  // locked or access refused
  kSaveModeIoClass = 3,
  kOtherErrorClass = 4,
};
int ErrorClass();
int ErrorClassOf(int code);

// The medium refuses: no room left (ENOSPC, EDQUOT), or no write permission
// in the folder or for the file (EROFS, EACCES, EPERM on a write). None is a
// lock to wait for or damage to rebuild; each is told as what it is.
inline constexpr int kDiskFullError = 10145;
inline constexpr int kReadOnlyFolderError = 10146;
inline constexpr int kReadOnlyFileError = 10147;
constexpr bool IsMediumError(int code) {
  return code == kDiskFullError || code == kReadOnlyFolderError || code == kReadOnlyFileError;
}

}  // namespace didur
