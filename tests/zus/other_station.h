#pragma once
// A second station (the engine's test station, a process of its own) with
// one data file attached in network mode. It takes and lets go of that
// file's whole-file lock when the test says, typically from on_reach: this
// station is told of every lock it reaches for on a file's "DIA" before
// the try, so the other station can step in at a chosen point of a run.
// Pauses between lock tries take no time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/file_set.h"
#include "data/text_utils.h"
#include "isam/network.h"
#include "isam/os_env.h"
#include "platform/prompts.h"
#include "tests/support/open_file_name.h"
#include "tests/support/scripted_prompts.h"
#include "tests/isam/station.h"

namespace didur::testing {

// A lock this station reaches for: the write lock of a change, or the
// read lock of a read outside it.
enum class Reach { Write, Read };

class OtherStation : public OsEnv {
 public:
  explicit OtherStation(FileSet set) : process_(ENGINE_STATION, {}) {
    EXPECT_EQ(process_.Ask("init 2 64"), "0");
    EXPECT_EQ(process_.Ask("attach " + FileNameOf(set) + " 0 0 1"), "0");
    SetOsEnv(this);
  }
  ~OtherStation() override { SetOsEnv(nullptr); }
  OtherStation(const OtherStation&) = delete;
  OtherStation& operator=(const OtherStation&) = delete;

  void Take() {
    EXPECT_EQ(process_.Ask("lock"), "0");
    holding = true;
  }
  void Release() {
    EXPECT_EQ(process_.Ask("unlock"), "0");
    holding = false;
  }

  bool holding = false;
  // The file (its name upper-cased, no extension) and the lock reached for.
  std::function<void(const std::string& file, Reach reach)> on_reach;

  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    if (type != LockType::Unlock && on_reach) {
      const std::string file = DiaFile(fd);
      if (!file.empty() && start == kDiaSlotArea && length > 1) on_reach(file, Reach::Write);
      else if (!file.empty() && start > kDiaSlotArea && start < kExclusiveTestStart) on_reach(file, Reach::Read);
    }
    return OsEnv::Lock(fd, type, start, length);
  }
  void SleepMs(int ms) override { now_ += ms; }
  std::int64_t NowMs() override { return now_; }

 private:
  // The name of the "DIA" file open as fd, without its extension; empty for
  // any other file.
  static std::string DiaFile(int fd) {
    const std::string name = OpenFileName(fd);
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".DIA") != 0) return {};
    return name.substr(0, name.size() - 4);
  }

  Station process_;
  std::int64_t now_ = 1'000'000;
};

// The clerk at the lock questions: gives up every time, or waits and the
// other station lets go. Every text shown is kept.
class ClerkAtLocks : public InstalledPrompts {
 public:
  ClerkAtLocks(OtherStation& station, bool gives_up) : station_(station), gives_up_(gives_up) {}
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons buttons) override {
    texts.push_back(text);
    if (buttons != PromptButtons::YesNo) return PromptAnswer::Ok;
    if (gives_up_) return PromptAnswer::Yes;
    if (station_.holding) station_.Release();
    return PromptAnswer::No;
  }
  std::vector<std::string> texts;

 private:
  OtherStation& station_;
  bool gives_up_;
};

// The name on_reach gives the set's file.
inline std::string DiaName(FileSet set) {
  const std::string name = UpperPl(FileNameOf(set));
  return name.substr(name.find_last_of('/') + 1);
}

inline bool IsLockQuestion(const std::string& text) {
  return text == "Cannot get a lock.  Abort?" || text == "Zbior jest zablokowany. Czy przerwac ?" ||
         text == "Zbior tymczasowo zablokowany  - Czy przerwac ?";
}

}  // namespace didur::testing
