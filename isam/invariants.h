#pragma once
// Conditions that hold by construction of the engine's structures, checked
// where they must hold. A failure means a fault in the engine (or memory
// overwritten), not a damaged file: damaged files are reported as errors.
// Active in debug and sanitizer builds, compiled out of the release build,
// where the condition is not even evaluated.
namespace didur {

// Prints the condition and where it failed, then aborts.
[[noreturn]] void InvariantFailed(const char* condition, const char* file, int line);

}  // namespace didur

#ifdef DIDUR_CHECK_INVARIANTS
inline constexpr bool kCheckInvariants = true;
#define DIDUR_INVARIANT(condition) \
  ((condition) ? static_cast<void>(0) : ::didur::InvariantFailed(#condition, __FILE__, __LINE__))
#else
inline constexpr bool kCheckInvariants = false;
// Unevaluated, yet the names in the condition count as used.
#define DIDUR_INVARIANT(condition) static_cast<void>(sizeof(!(condition)))
#endif
