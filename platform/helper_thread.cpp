#include "platform/helper_thread.h"

#include <pthread.h>
#include <sched.h>

#include <utility>

namespace didur {

std::jthread StartHelperThread(std::function<void()> body) {
  std::jthread thread(std::move(body));
  cpu_set_t others;
  const int current = sched_getcpu();
  if (current >= 0 && sched_getaffinity(0, sizeof others, &others) == 0) {
    CPU_CLR(current, &others);
    // A hint only: on failure the thread runs where the kernel put it.
    if (CPU_COUNT(&others) > 0) pthread_setaffinity_np(thread.native_handle(), sizeof others, &others);
  }
  return thread;
}

}  // namespace didur
