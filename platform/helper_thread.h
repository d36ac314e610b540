#pragma once
// Threads that help the program's start along.
#include <functional>
#include <thread>

namespace didur {

// Starts body on a thread kept off the caller's current processor when
// another one is allowed: Linux tends to queue a new thread behind its
// creator on the creator's processor for milliseconds, so a helper would
// take turns with the main thread instead of running beside it.
std::jthread StartHelperThread(std::function<void()> body);

}  // namespace didur
