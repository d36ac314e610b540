#pragma once
// The error report at the event-handler boundary: an exception that escapes a
// handler is shown through Prompts with its message and the program goes on.
// Exceptions must never cross Qt's event loop, so every handler that the form
// kit calls runs through RunGuarded.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace didur {

// Runs fn; an exception it throws is reported and swallowed. Returns false
// when fn threw.
bool RunGuarded(const std::function<void()>& fn);

// The message shown for the exception being handled (call inside a catch).
std::string CurrentExceptionMessage();

// Wraps a handler for QObject::connect: the slot runs guarded. The handler
// takes the signal's arguments or none.
template <class Fn>
auto Guarded(Fn fn) {
  return [fn = std::move(fn)](const auto&... args) mutable {
    RunGuarded([&] {
      if constexpr (std::is_invocable_v<Fn&, decltype(args)...>) {
        fn(args...);
      } else {
        fn();
      }
    });
  };
}

}  // namespace didur
