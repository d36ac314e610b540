#pragma once
// The lock holder (tests/isam/lock_holder.cpp) run as a second station: it
// answers "held" once it holds its locks, and releases them and ends when
// its input is closed.
#include <string>
#include <vector>

#include "station.h"

namespace didur::testing {

class LockHolderStation : public Station {
 public:
  LockHolderStation(const char* program, const std::vector<std::string>& args)
      : Station(program, args), answer_(Answer()) {}

  const std::string& answer() const { return answer_; }
  // Closes its input: it releases its locks and ends. Its exit code, or -1.
  int Stop() { return Wait(); }

 private:
  std::string answer_;
};

}  // namespace didur::testing
