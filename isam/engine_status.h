#pragma once
// The outcome of the last engine call. The engine never raises: every call
// sets these two, and the caller tests EngineOk after each call.
#include <string>

namespace didur {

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

}  // namespace didur
