// The notice of a wait for another station's lock, as the program shows it:
// painted from inside the engine call that waits, where nothing else of the
// program may run, since the engine serves one call at a time.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "isam/lock_wait.h"
#include "isam/network.h"
#include "isam/os_env.h"
#include "platform/widgets/qt_prompts.h"

namespace didur::testing {
namespace {

// Another station holding the whole-file lock of every file; pauses between
// tries take no time.
class WriterHoldingTheFile : public OsEnv {
 public:
  WriterHoldingTheFile() { SetOsEnv(this); }
  ~WriterHoldingTheFile() override { SetOsEnv(nullptr); }
  WriterHoldingTheFile(const WriterHoldingTheFile&) = delete;
  WriterHoldingTheFile& operator=(const WriterHoldingTheFile&) = delete;

  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    if (type != LockType::Unlock && start == kDiaSlotArea && length > 1) return -EAGAIN;
    return OsEnv::Lock(fd, type, start, length);
  }
  void SleepMs(int ms) override { now_ += ms; }
  std::int64_t NowMs() override { return now_; }

 private:
  std::int64_t now_ = 1'000'000;
};

// The program's prompter, keeping the notices it is given.
class NoticesSeen : public QtPrompts {
 public:
  NoticesSeen() { SetPrompts(this); }
  ~NoticesSeen() override { SetPrompts(nullptr); }
  NoticesSeen(const NoticesSeen&) = delete;
  NoticesSeen& operator=(const NoticesSeen&) = delete;

  void Notice(const std::string& text) override {
    texts.push_back(text);
    QtPrompts::Notice(text);
  }
  std::vector<std::string> texts;
};

class LockWaitNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Isam.reset();
    Files.reset();
    Data.reset();
    ASSERT_GT(InitEngine(2, 30), 0);
    ShowLockWaits();
    ASSERT_TRUE(CreateFileSet(FileSet::BazaKody));
    ASSERT_TRUE(OpenFileSet(FileSet::BazaKody));
  }
  void TearDown() override {
    SetLockWaitHook(nullptr);
    ExitEngine();
    Isam.reset();
    Files.reset();
    Data.reset();
  }
};

// A call the program queued and a timer due before the wait: neither runs
// while the notice is painted inside the engine's wait, where it would meet
// the engine busy; both run once the program is back in its loop, and reach
// the engine then.
TEST_F(LockWaitNoticeTest, NothingOfTheProgramRunsInsideTheWaitAndAllRunsAfterIt) {
  struct Case {
    const char* name;
    std::function<void(QObject& owner, const std::function<void()>& work)> schedule;
  };
  const Case cases[] = {
      {"a queued call",
       [](QObject& owner, const std::function<void()>& work) {
         QMetaObject::invokeMethod(&owner, work, Qt::QueuedConnection);
       }},
      {"a timer",
       [](QObject& owner, const std::function<void()>& work) {
         auto* timer = new QTimer(&owner);
         timer->setSingleShot(true);
         QObject::connect(timer, &QTimer::timeout, &owner, work);
         timer->start(0);
       }},
  };
  const FileblockHandle h = Files.BazaKodyHandle;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QObject owner;
    bool waiting = false, ran = false, ran_inside = false;
    int code = -1;
    c.schedule(owner, [&] {
      ran = true;
      ran_inside = waiting;
      RecordsInUse(h);
      code = Engine.EngineOk ? 0 : Engine.EngineError;
    });
    NoticesSeen prompts;
    {
      WriterHoldingTheFile writer;
      waiting = true;
      LockWholeFileblock(h);
      waiting = false;
    }
    EXPECT_EQ(Engine.EngineError, 10330);
    ASSERT_FALSE(prompts.texts.empty()) << "no notice was shown";
    EXPECT_EQ(prompts.texts.back(), "");
    EXPECT_FALSE(ran_inside) << "ran inside the wait, the engine answering " << code;
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
  }
}

}  // namespace
}  // namespace didur::testing
