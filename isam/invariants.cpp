/*
 * Ends the process on a broken invariant, flushing stderr first because abort need not do so.
 */
#include "isam/invariants.h"

#include <cstdio>
#include <cstdlib>

namespace didur {

void InvariantFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: engine invariant failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace didur
