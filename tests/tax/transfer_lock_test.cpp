// The transfer and the statement when another station holds the locks of
// one of their files: the clerk's answers and how each run ends.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/tax/tax_fixture.h"

#include <cerrno>
#include <fstream>
#include <functional>

#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "isam/file_layer.h"
#include "isam/os_env.h"
#include "platform/prompts.h"
#include "tests/support/open_file_name.h"
#include "tests/support/scripted_prompts.h"
#include "tax/statement.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Another station holding every lock of one file (by its name) while
// blocking; pauses take no time.
class StationHoldingFile : public OsEnv {
 public:
  explicit StationHoldingFile(std::string name) : name_(UpperPl(name)) {}
  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    if (type != LockType::Unlock && blocking && start != kShareLockOffset && Holds(fd)) return -EAGAIN;
    return OsEnv::Lock(fd, type, start, length);
  }
  void SleepMs(int ms) override { now += ms; }
  std::int64_t NowMs() override { return now; }

  bool blocking = true;
  std::int64_t now = 1'000'000;

 private:
  bool Holds(int fd) const { return OpenFileName(fd).find(name_) != std::string::npos; }
  std::string name_;
};

// Answers every question the same way and counts them; waiting lets the
// other station go.
class ClerkAnswering : public InstalledPrompts {
 public:
  ClerkAnswering(StationHoldingFile& station, PromptAnswer answer) : station_(station), answer_(answer) {}
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons) override {
    asked.push_back(text);
    if (answer_ == PromptAnswer::No) station_.blocking = false;
    return answer_;
  }
  std::vector<std::string> asked;

 private:
  StationHoldingFile& station_;
  PromptAnswer answer_;
};

class TransferLocks : public TaxTest {
 protected:
  void SetUp() override {
    TaxTest::SetUp();
    OpenTransferFiles();
    cards = All(FileSet::KartPod, L::KarPod).size();
  }
  void TearDown() override {
    SetOsEnv(nullptr);
    TaxTest::TearDown();
  }
  std::size_t Entries() { return All(FileSet::SkladKartPod, L::SkKaPo).size(); }

  std::size_t cards = 0;
};

TEST_F(TransferLocks, PayrollCardsHeldByAnotherStation) {
  StationHoldingFile station(FileNameOf(FileSet::PlacOsob));
  SetOsEnv(&station);
  {
    // Giving up at each person's first card: no entry stored, the walk goes
    // on, and the report is still completed and shown.
    ClerkAnswering clerk(station, PromptAnswer::Yes);
    EXPECT_EQ(TransferToKartPod(), "x1 .txt");
    EXPECT_EQ(clerk.asked, std::vector<std::string>(cards, "Cannot get a lock.  Abort?"));
  }
  station.blocking = false;
  EXPECT_EQ(Entries(), 0u);
  station.blocking = true;
  {
    // Waiting: the other station lets go and every card gets its entry.
    ClerkAnswering clerk(station, PromptAnswer::No);
    EXPECT_EQ(TransferToKartPod(), "x1 .txt");
    EXPECT_EQ(clerk.asked, std::vector<std::string>{"Cannot get a lock.  Abort?"});
  }
  EXPECT_EQ(Entries(), cards);
}

TEST_F(TransferLocks, EntriesHeldByAnotherStation) {
  StationHoldingFile station(FileNameOf(FileSet::SkladKartPod));
  SetOsEnv(&station);
  {
    // Giving up: each entry is neither found nor added; the report ends.
    ClerkAnswering clerk(station, PromptAnswer::Yes);
    EXPECT_EQ(TransferToKartPod(), "x1 .txt");
    ASSERT_EQ(clerk.asked.size(), 2 * cards);
    EXPECT_EQ(clerk.asked[0], "Cannot get a lock.  Abort?");
    EXPECT_EQ(clerk.asked[1], "Zbior jest zablokowany. Czy przerwac ?");
  }
  station.blocking = false;
  EXPECT_EQ(Entries(), 0u);
  station.blocking = true;
  {
    ClerkAnswering clerk(station, PromptAnswer::No);
    EXPECT_EQ(TransferToKartPod(), "x1 .txt");
    EXPECT_EQ(clerk.asked.size(), 1u);
  }
  EXPECT_EQ(Entries(), cards);

  // The statement stopped at the lock shows nothing and leaves the earlier
  // listing.
  Tax.StatementParams = StatementParamsRec{"01", "12", false, false, false, 0};
  ASSERT_EQ(ListAdvancesAndContributions(), "x1.txt");
  std::ifstream earlier("x1.txt", std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(earlier)), {});
  station.blocking = true;
  {
    ClerkAnswering clerk(station, PromptAnswer::Yes);
    EXPECT_EQ(ListAdvancesAndContributions(), "");
  }
  station.blocking = false;
  std::ifstream after("x1.txt", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
}

}  // namespace
}  // namespace didur::testing
