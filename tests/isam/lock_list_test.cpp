#include "isam/lock_list.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "isam/engine_status.h"
#include "isam/file_layer.h"
#include "isam/os_env.h"
#include "tests/isam/lock_holder_station.h"

namespace didur {
namespace {

// The real OS, but counting the region lock calls (the share lock of an open
// left aside), refusing them on request as another station's lock would,
// and counting pauses instead of sleeping.
class CountingEnv : public OsEnv {
 public:
  int refusals = 0;  // how many lock calls to refuse; -1: every one
  int locks = 0, unlocks = 0, sleeps = 0, slept_ms = 0;
  std::vector<std::int64_t> unlocked;

  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    if (start == kShareLockOffset) return OsEnv::Lock(fd, type, start, length);
    if (type == LockType::Unlock) {
      ++unlocks;
      unlocked.push_back(start);
    } else {
      ++locks;
      if (refusals != 0) {
        if (refusals > 0) --refusals;
        return -EAGAIN;
      }
    }
    return OsEnv::Lock(fd, type, start, length);
  }
  void SleepMs(int ms) override {
    ++sleeps;
    slept_ms += ms;
  }
};

// The regions of a "DIA" file with slots of SS bytes, S the own slot.
constexpr std::int64_t kSlotBytes = 2;
constexpr std::int64_t kSlotArea = 51 * kSlotBytes;
constexpr std::int64_t Presence(int slot) { return 2147483647 - slot; }
constexpr std::int64_t kExclusiveStart = 2147418113;
constexpr std::int64_t kExclusiveLength = 65535;

class LockListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Locks.reset();
    Engine.reset();
    IsamFile made;
    ASSERT_TRUE(FileCreate(made, "LOCK.DIA"));
    ASSERT_TRUE(FileClose(made));
    ASSERT_TRUE(FileOpen(file, "LOCK.DIA", FileAccess::ReadWrite, FileShare::Shared));
    SetOsEnv(&env);
  }
  void TearDown() override {
    if (file.is_open()) {
      EXPECT_TRUE(FileClose(file).ok());
    }
    SetOsEnv(nullptr);
    Locks.reset();
  }

  CountingEnv env;
  IsamFile file;
};

TEST_F(LockListTest, RegionHeldTwiceIsOneOsLock) {
  ASSERT_TRUE(Locks.ChooseStrategy(2));
  const int h = file.handle;
  ASSERT_TRUE(Locks.Lock(h, 3, kSlotArea, kLongLockTotalMs, kLockPauseMs));
  ASSERT_TRUE(Locks.Lock(h, 3, kSlotArea, kLongLockTotalMs, kLockPauseMs));
  EXPECT_EQ(env.locks, 1);
  EXPECT_EQ(Locks.Count(h, 3), 2);
  ASSERT_TRUE(Locks.Unlock(h, 3, kSlotArea));
  EXPECT_EQ(env.unlocks, 0);
  EXPECT_EQ(Locks.Count(h, 3), 1);
  ASSERT_TRUE(Locks.Unlock(h, 3, kSlotArea));
  EXPECT_EQ(env.unlocks, 1);
  EXPECT_EQ(Locks.Count(h, 3), 0);
  EXPECT_FALSE(Locks.Unlock(h, 3, kSlotArea));
  // The list leaves the engine's status to the caller.
  EXPECT_TRUE(Engine.EngineOk);
}

TEST_F(LockListTest, RequestsThatDoNotMatchAreRefusedWithoutTheOs) {
  ASSERT_TRUE(Locks.ChooseStrategy(2));
  const int h = file.handle;
  ASSERT_TRUE(Locks.Lock(h, 100, 10, 0, 0));
  ASSERT_TRUE(Locks.Lock(h, 300, 10, 0, 0));
  struct Case {
    const char* what;
    bool lock;
    int handle_offset;
    std::int64_t start, length;
  };
  const Case refused[] = {
      {"same start, other length", true, 0, 100, 5},
      {"overlapping the end", true, 0, 105, 10},
      {"overlapping the start", true, 0, 95, 10},
      {"covering a region", true, 0, 50, 500},
      {"negative length", true, 0, 200, -1},
      {"unlock with another length", false, 0, 100, 5},
      {"unlock of a region not held", false, 0, 200, 1},
      {"unlock on another handle", false, 1, 100, 10},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const int calls = env.locks + env.unlocks;
    bool done = c.lock ? Locks.Lock(h + c.handle_offset, c.start, c.length, 0, 0)
                       : Locks.Unlock(h + c.handle_offset, c.start, c.length);
    EXPECT_FALSE(done);
    EXPECT_EQ(env.locks + env.unlocks, calls);
  }
  EXPECT_EQ(Locks.Count(h, 100), 1);
  // Touching regions do not overlap.
  EXPECT_TRUE(Locks.Lock(h, 110, 190, 0, 0));
  EXPECT_TRUE(Locks.Lock(h, 90, 10, 0, 0));
}

TEST_F(LockListTest, CloseReleasesEveryLockOfTheFileLastFirst) {
  ASSERT_TRUE(Locks.ChooseStrategy(2));
  const int h = file.handle;
  ASSERT_TRUE(Locks.Lock(h, Presence(7), 1, 0, 0));
  ASSERT_TRUE(Locks.Lock(h, 3, 1, 0, 0));
  ASSERT_TRUE(Locks.Lock(h, 3 + 7 * kSlotBytes, kSlotBytes, 0, 0));
  ASSERT_TRUE(Locks.Lock(h, 3 + 7 * kSlotBytes, kSlotBytes, 0, 0));
  IsamFile other;
  ASSERT_TRUE(FileOpen(other, "LOCK.DIA", FileAccess::ReadWrite, FileShare::Shared));
  EXPECT_FALSE(Locks.Lock(other.handle, 3, 1, 0, 0));  // held through the first open
  ASSERT_TRUE(Locks.Lock(other.handle, Presence(8), 1, 0, 0));

  ASSERT_TRUE(FileClose(file));
  EXPECT_EQ(env.unlocked, (std::vector<std::int64_t>{Presence(7), 3 + 7 * kSlotBytes, 3}));
  EXPECT_EQ(Locks.HandleCount(), 1u);
  EXPECT_EQ(Locks.Count(other.handle, Presence(8)), 1);
  // The regions are free for the other open now, and a new open that gets
  // the old handle number starts with nothing held.
  EXPECT_TRUE(Locks.Lock(other.handle, 3, 1, 0, 0));
  ASSERT_TRUE(FileOpen(file, "LOCK.DIA", FileAccess::ReadWrite, FileShare::Shared));
  EXPECT_EQ(Locks.Count(file.handle, Presence(7)), 0);
  ASSERT_TRUE(FileClose(other));
  EXPECT_EQ(Locks.HandleCount(), 0u);
}

TEST_F(LockListTest, SingleStationStrategyNeverCallsTheOs) {
  env.refusals = -1;
  const int h = file.handle;
  EXPECT_EQ(Locks.strategy().slots, 0);
  EXPECT_TRUE(Locks.Lock(h, 3, kSlotArea, kLongLockTotalMs, kLockPauseMs));
  EXPECT_TRUE(Locks.Lock(h, Presence(0), 1, 0, 0));
  EXPECT_TRUE(Locks.Lock(h, 3, kSlotArea, kShortLockTotalMs, kLockPauseMs));
  EXPECT_TRUE(Locks.Unlock(h, 3, kSlotArea));
  EXPECT_TRUE(Locks.Unlock(h, 3, kSlotArea));
  EXPECT_TRUE(Locks.Lock(h, kExclusiveStart - 10, 5, 0, 0));
  ASSERT_TRUE(FileClose(file));
  EXPECT_EQ(env.locks + env.unlocks + env.sleeps, 0);
}

TEST_F(LockListTest, StrategyByNetMode) {
  EXPECT_TRUE(Locks.ChooseStrategy(2));
  EXPECT_EQ(Locks.strategy().slots, 50);
  EXPECT_FALSE(Locks.ChooseStrategy(1));
  EXPECT_EQ(Locks.strategy().slots, 50);
  EXPECT_TRUE(Locks.ChooseStrategy(0));
  EXPECT_EQ(Locks.strategy().slots, 0);
}

TEST_F(LockListTest, NetworkStrategyTriesUntilTheTotalWaitHasPassed) {
  ASSERT_TRUE(Locks.ChooseStrategy(2));
  struct Case {
    const char* what;
    int total, pause, refusals;
    bool taken;
    int tries;
  };
  const Case cases[] = {
      {"short wait", kShortLockTotalMs, kLockPauseMs, -1, false, 12},
      {"long wait", kLongLockTotalMs, kLockPauseMs, -1, false, 48},
      {"no wait", 0, 0, -1, false, 1},
      {"a wait without a pause", kShortLockTotalMs, 0, -1, false, 1},
      {"free at the fifth try", kShortLockTotalMs, kLockPauseMs, 4, true, 5},
      {"free at the last try", kLongLockTotalMs, kLockPauseMs, 47, true, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.locks = env.sleeps = env.slept_ms = 0;
    env.refusals = c.refusals;
    EXPECT_EQ(Locks.Lock(file.handle, 3, kSlotArea, c.total, c.pause), c.taken);
    EXPECT_EQ(env.locks, c.tries);
    EXPECT_EQ(env.sleeps, c.tries - 1);
    EXPECT_EQ(env.slept_ms, (c.tries - 1) * c.pause);
    EXPECT_EQ(Locks.Count(file.handle, 3), c.taken ? 1 : 0);
    if (c.taken) {
      ASSERT_TRUE(Locks.Unlock(file.handle, 3, kSlotArea));
    }
  }
}

// A station whose slot is the first or the last has nothing on that side of
// it to lock; a region of length 0 must not reach the OS, which would lock to
// the end of the file, nor clash with the slot held at its start.
TEST_F(LockListTest, EmptyRegionLocksNothing) {
  const int h = file.handle;
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(Locks.ChooseStrategy(mode));
    ASSERT_TRUE(Locks.Lock(h, 3, kSlotBytes, 0, 0));                   // the own slot 0
    EXPECT_TRUE(Locks.Lock(h, 3, 0, 0, 0));                            // nothing before it
    EXPECT_TRUE(Locks.Lock(h, 3 + kSlotBytes, kSlotArea - kSlotBytes, 0, 0));
    EXPECT_TRUE(Locks.Lock(h, 3 + kSlotArea, 0, 0, 0));                // nothing after slot 50
    EXPECT_TRUE(Locks.Unlock(h, 3, 0));
    EXPECT_EQ(Locks.Count(h, 3), 1);
    EXPECT_EQ(Locks.Count(h, 3 + kSlotArea), 0);
    ASSERT_TRUE(Locks.ReleaseAll(h));
  }
  EXPECT_EQ(env.locks, 2);
  EXPECT_EQ(env.unlocks, 2);
}

TEST_F(LockListTest, AtMost4000RegionsAndHandles) {
  ASSERT_TRUE(Locks.ChooseStrategy(2));
  for (int i = 0; i < 4000; ++i) ASSERT_TRUE(Locks.Lock(file.handle, 2 * i, 1, 0, 0)) << i;
  EXPECT_FALSE(Locks.Lock(file.handle, 8000, 1, 0, 0));
  // The refused request left no OS lock behind.
  EXPECT_EQ(env.locks, 4000);
  EXPECT_TRUE(Locks.Lock(file.handle, 0, 1, 0, 0));  // a held region still counts up
  ASSERT_TRUE(FileClose(file));
  EXPECT_EQ(env.unlocks, 4000);

  Locks.reset();
  for (int h = 0; h < 4000; ++h) ASSERT_TRUE(Locks.Lock(1000 + h, 3, 1, 0, 0)) << h;
  EXPECT_FALSE(Locks.Lock(999, 3, 1, 0, 0));
  EXPECT_EQ(Locks.HandleCount(), 4000u);
  Locks.Exit();
  EXPECT_EQ(Locks.HandleCount(), 0u);
}

// Runs the lock holder as a second station on LOCK.DIA.
class Station : public testing::LockHolderStation {
 public:
  explicit Station(const std::vector<std::string>& args) : LockHolderStation(LOCK_HOLDER, OnLockDia(args)) {}

 private:
  static std::vector<std::string> OnLockDia(std::vector<std::string> args) {
    args.insert(args.begin(), "LOCK.DIA");
    return args;
  }
};

TEST_F(LockListTest, RegionsHeldByAnotherStation) {
  SetOsEnv(nullptr);
  ASSERT_TRUE(Locks.ChooseStrategy(2));
  const int h = file.handle;
  {
    Station other({std::to_string(Presence(7)), "1", "3", std::to_string(kSlotArea)});
    ASSERT_EQ(other.answer(), "held");
    // Its presence shows in the exclusive test; the write lock keeps out
    // readers and writers.
    EXPECT_FALSE(Locks.Lock(h, kExclusiveStart, kExclusiveLength, 0, 0));
    EXPECT_FALSE(Locks.Lock(h, Presence(7), 1, 0, 0));
    EXPECT_FALSE(Locks.Lock(h, 3 + 8 * kSlotBytes, kSlotBytes, 0, 0));
    EXPECT_FALSE(Locks.Lock(h, 3, 1, 0, 0));
    EXPECT_TRUE(Locks.Lock(h, Presence(8), 1, 0, 0));
    EXPECT_EQ(Locks.HandleCount(), 1u);
    EXPECT_EQ(other.Stop(), 0);
  }
  EXPECT_TRUE(Locks.Lock(h, 3, kSlotArea, 0, 0));
  EXPECT_TRUE(Locks.Lock(h, Presence(7), 1, 0, 0));
  // Our own presence now keeps the other station's exclusive test out.
  Station tester({std::to_string(kExclusiveStart), std::to_string(kExclusiveLength)});
  EXPECT_EQ(tester.answer(), "refused");
  EXPECT_EQ(tester.Stop(), 0);
}

}  // namespace
}  // namespace didur
