/*
 * Tests the progress window of an index rebuild. An existing TStatForm is what StatForm() returns,
 * and the engine side reaches it through RebuildStatus, which updates the labels and turns a
 * pressed "Anuluj" into an engine error. Each showing runs from Show to Close, and Show clears an
 * earlier request to stop. The last test runs the same path with a real rebuild.
 */
#include "data/ui/stat_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "data/open_files.h"
#include "data/rebuild_progress.h"
#include "isam/engine.h"

namespace didur {
namespace {

// Constructing the form member is enough to make it the progress window. The global Engine is
// reset around each test because a stopped rebuild leaves its error there.
class StatFormTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine.reset(); }
  void TearDown() override { Engine.reset(); }
  QString Label(const char* name) { return form.findChild<QLabel*>(name)->text(); }
  QPushButton* Button() { return form.findChild<QPushButton*>("BitBtn1"); }

  TStatForm form;
};

// A plain TEST, as the fixture would hold a form of its own. Once the form is gone StatForm()
// still answers: it asks for no stop, and Show can be called.
TEST(StatFormLife, IsTheProgressWindowWhileItExists) {
  {
    TStatForm form;
    EXPECT_EQ(&StatForm(), &form);
  }
  EXPECT_FALSE(StatForm().AbortRequested());
  StatForm().Show();
}

TEST_F(StatFormTest, Layout) {
  EXPECT_EQ(form.objectName(), "StatForm");
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Postęp reindeksacji "));
  EXPECT_EQ(form.size(), QSize(256, 177));
  EXPECT_EQ(form.findChild<QLabel*>("Label1")->geometry(), QRect(26, 24, 203, 16));
  EXPECT_EQ(form.findChild<QLabel*>("Label2")->geometry(), QRect(26, 52, 203, 16));
  EXPECT_EQ(form.findChild<QLabel*>("Label3")->geometry(), QRect(26, 80, 203, 16));
  ASSERT_NE(Button(), nullptr);
  EXPECT_EQ(Button()->text(), "Anuluj");
  EXPECT_EQ(Button()->geometry(), QRect(84, 128, 89, 33));
}

TEST_F(StatFormTest, LabelsFollowTheRecordsRead) {
  StatForm().Show();
  EXPECT_TRUE(form.isVisible());
  // The labels change only when the count read is a multiple of 50. Reads 1 to 49 leave the zeros,
  // 50 shows 49 written, and 101 to 120 leave 100 standing.
  for (int read = 0; read <= 49; ++read) RebuildStatus(0, read, read);
  EXPECT_EQ(Label("Label1"), "Key number: 0");
  EXPECT_EQ(Label("Label2"), "Records read: 0");
  EXPECT_EQ(Label("Label3"), "Records written: 0");
  for (int read = 50; read <= 99; ++read) RebuildStatus(1, read, read - 1);
  EXPECT_EQ(Label("Label1"), "Key number: 1");
  EXPECT_EQ(Label("Label2"), "Records read: 50");
  EXPECT_EQ(Label("Label3"), "Records written: 49");
  for (int read = 100; read <= 120; ++read) RebuildStatus(1, read, read);
  EXPECT_EQ(Label("Label2"), "Records read: 100");
  EXPECT_TRUE(Engine.EngineOk);
  StatForm().Close();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(StatFormTest, AnulujStopsOneRebuildOnly) {
  StatForm().Show();
  RebuildStatus(0, 0, 0);
  QTest::mouseClick(Button(), Qt::LeftButton);
  EXPECT_TRUE(StatForm().AbortRequested());
  // The click only records the request; the next RebuildStatus acts on it. That call comes at
  // record 1, so the stop does not wait for a multiple of 50.
  RebuildStatus(0, 1, 1);
  EXPECT_FALSE(Engine.EngineOk);
  StatForm().Close();

  // The next rebuild starts afresh and runs to its end.
  Engine.reset();
  StatForm().Show();
  EXPECT_FALSE(StatForm().AbortRequested());
  for (int read = 0; read <= 60; ++read) RebuildStatus(0, read, read);
  EXPECT_TRUE(Engine.EngineOk);
  StatForm().Close();
}

// While a rebuild shows its progress, a click on another window of the
// program would start other engine calls inside the rebuild's; only the
// progress window takes the clerk's input.
TEST_F(StatFormTest, OtherWindowsTakeNoInputWhileItIsShown) {
  QPushButton other(QStringLiteral("Kartoteka"));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  int clicked = 0;
  QObject::connect(&other, &QPushButton::clicked, [&] { ++clicked; });
  // Through the window system, as the clerk's click comes.
  const auto click = [&] { QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center()); };
  StatForm().Show();
  RebuildStatus(0, 0, 0);
  click();
  RebuildStatus(0, 1, 1);
  EXPECT_EQ(clicked, 0);
  EXPECT_TRUE(Engine.EngineOk);
  StatForm().Close();
  click();
  EXPECT_EQ(clicked, 1);
}

TEST_F(StatFormTest, EscDoesNotCloseIt) {
  StatForm().Show();
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(StatForm().AbortRequested());
  StatForm().Close();
}

// "Anuluj" pressed while a real rebuild runs stops it; the next one runs to
// its end with the window shown again.
TEST_F(StatFormTest, AnulujDuringARebuild) {
  Files.reset();
  if (!EngineInitialized()) {
    ASSERT_GT(InitEngine(2, 30), 0);
  }
  ASSERT_TRUE(CreateUrzadSkarb());
  ASSERT_TRUE(OpenUrzadSkarb());
  ASSERT_TRUE(LockWithRetry(Files.UrzadSkarbHandle));
  for (int i = 0; i < 60; ++i) {
    // A record has 198 bytes with the code as a counted string: its length in byte 4, its
    // characters from byte 5. The codes US0 to US59 differ, so the keys do too.
    std::string rec(198, '\0');
    const std::string code = "US" + std::to_string(i);
    rec[4] = static_cast<char>(code.size());
    rec.replace(5, code.size(), code);
    std::int32_t recno = 0;
    AddDataRecord(Files.UrzadSkarbHandle, recno, rec);
    std::string key;
    UrzadSkarbKey(rec.data(), 1, key);
    // The key needs the record number that AddDataRecord has just set. Only key 1 is entered here;
    // the rebuild makes key 2, as the counts at the end show.
    InsertKey(Files.UrzadSkarbHandle, 1, recno, key);
    ASSERT_TRUE(Engine.EngineOk);
  }
  UnlockWholeFileblock(Files.UrzadSkarbHandle);
  // The fileblock is unlocked and closed before RebuildUrzadSkarb is called, and has to be opened
  // again afterwards to count the keys.
  DetachFileblock(Files.UrzadSkarbHandle);

  // The queued click waits until events are processed, which happens first inside the rebuild, so
  // it arrives while that is running.
  QMetaObject::invokeMethod(Button(), "click", Qt::QueuedConnection);
  EXPECT_FALSE(RebuildUrzadSkarb());
  EXPECT_EQ(Engine.EngineError, 10460);
  EXPECT_FALSE(form.isVisible());

  // No reset is needed after the stopped run. With 60 records the last multiple of 50 is 50, so
  // the label ends there, and key 2 is the last one reported.
  EXPECT_TRUE(RebuildUrzadSkarb());
  EXPECT_EQ(Label("Label1"), "Key number: 2");
  EXPECT_EQ(Label("Label2"), "Records read: 50");
  ASSERT_TRUE(OpenUrzadSkarb());
  EXPECT_EQ(KeyCount(Files.UrzadSkarbHandle, 1), 60);
  EXPECT_EQ(KeyCount(Files.UrzadSkarbHandle, 2), 60);
  ExitEngine();
  Files.reset();
}

}  // namespace
}  // namespace didur
