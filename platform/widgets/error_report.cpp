#include "platform/widgets/error_report.h"

#include <exception>

#include "platform/prompts.h"

namespace didur {

std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

bool RunGuarded(const std::function<void()>& fn) {
  std::string message;
  try {
    fn();
    return true;
  } catch (...) {
    message = CurrentExceptionMessage();
  }
  // Shown outside the catch block: the prompter may run a nested event loop,
  // and a second exception reported there must not meet a live one.
  CurrentPrompts().Error(message);
  return false;
}

}  // namespace didur
