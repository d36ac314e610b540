/*
 * Feeds record counts to RebuildStatus and watches the result through a recording window and
 * Engine.EngineOk. Events are processed on each call, text is set only at some counts, and an
 * abort raised while events run turns EngineOk off within that same call. With no window
 * registered, EngineOk stays on. The window pointer and Engine are shared state, so the fixture
 * resets both around each test.
 */
#include "data/rebuild_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "isam/engine_status.h"

namespace didur {
namespace {

class RecordingView : public RebuildProgressView {
 public:
  void Show() override {}
  void Close() override {}
  void ProcessEvents() override {
    ++events;
    // The count rises before the comparison, so abort_at = 3 trips in the third call and the
    // default -1 never matches.
    if (events == abort_at) abort = true;
  }
  bool AbortRequested() const override { return abort; }
  void SetLines(const std::string& l1, const std::string& l2, const std::string& l3) override {
    lines.push_back(l1 + "|" + l2 + "|" + l3);
  }

  int events = 0;
  int abort_at = -1;
  bool abort = false;
  std::vector<std::string> lines;
};

class RebuildProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine.reset();
    SetStatForm(&view);
  }
  void TearDown() override {
    // Withdraws the pointer before view is destroyed with the fixture.
    SetStatForm(nullptr);
    Engine.reset();
  }
  RecordingView view;
};

TEST_F(RebuildProgressTest, LinesAtEveryFiftiethRecordRead) {
  for (int read = 0; read <= 120; ++read) RebuildStatus(2, read, read - read / 10);
  EXPECT_EQ(view.events, 121);
  EXPECT_EQ(view.lines, (std::vector<std::string>{
                            "Key number: 2|Records read: 0|Records written: 0",
                            "Key number: 2|Records read: 50|Records written: 45",
                            "Key number: 2|Records read: 100|Records written: 90",
                        }));
  EXPECT_TRUE(Engine.EngineOk);
}

TEST_F(RebuildProgressTest, AbortClearsEngineOk) {
  view.abort_at = 3;
  RebuildStatus(0, 1, 1);
  RebuildStatus(0, 2, 2);
  EXPECT_TRUE(Engine.EngineOk);
  RebuildStatus(0, 3, 3);
  EXPECT_FALSE(Engine.EngineOk);
}

TEST(RebuildProgressSilent, WithoutAWindowNothingAborts) {
  Engine.reset();
  for (int read = 0; read < 60; ++read) RebuildStatus(0, read, read);
  EXPECT_TRUE(Engine.EngineOk);
}

}  // namespace
}  // namespace didur
