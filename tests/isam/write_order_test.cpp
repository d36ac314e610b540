// The order in which a change reaches the disk, in every mode that changes
// a file: the update flag set and synced before any byte it protects, and
// every page, header and record synced before the flag is cleared again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/isam/engine_fixture.h"

namespace didur {
namespace {

using testing::Descr;
using testing::EngineTest;
using testing::LastCode;
using testing::Rec;

// Follows the writes and syncs of the data and index files and notes every
// step out of order.
class OrderEnv : public OsEnv {
 public:
  int Open(const std::string& path, OpenMode mode) override {
    const int fd = OsEnv::Open(path, mode);
    if (fd >= 0) kind_[fd] = path.size() > 3 && path.substr(path.size() - 3) == "DAT" ? 'D'
                             : path.size() > 2 && path.substr(path.size() - 2) == "IX" ? 'I'
                                                                                        : '-';
    return fd;
  }
  std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset) override {
    const char k = kind_[fd];
    const auto* b = static_cast<const std::uint8_t*>(buf);
    const bool flag = k == 'D' && offset <= 20 && offset + std::int64_t(n) > 20;
    const std::uint8_t value = flag ? b[20 - offset] : 0;
    if (flag && value == 1 && marked_ == Marked::No) {
      marked_ = Marked::Written;
      ++sets;
    } else if (flag && value == 0 && marked_ != Marked::No) {
      // Cleared: everything written under the flag must be on disk.
      if (unsynced_['D'] || unsynced_['I']) faults.push_back("flag cleared before the changes were synced");
      marked_ = Marked::No;
      ++clears;
      unsynced_['D'] = true;
    } else if (k == 'D' || k == 'I') {
      if (marked_ != Marked::Synced) faults.push_back(std::string("a change of ") + k + " before the flag was synced");
      unsynced_[k] = true;
    }
    return OsEnv::PWrite(fd, buf, n, offset);
  }
  int Sync(int fd) override {
    const char k = kind_[fd];
    unsynced_[k] = false;
    if (k == 'D' && marked_ == Marked::Written) marked_ = Marked::Synced;
    return OsEnv::Sync(fd);
  }

  std::vector<std::string> faults;
  int sets = 0, clears = 0;

 private:
  enum class Marked { No, Written, Synced };
  Marked marked_ = Marked::No;
  std::map<int, char> kind_;
  std::map<char, bool> unsynced_;
};

struct Mode {
  const char* name;
  int net_mode;
  bool net, save;
};

// Adds, changes a record and its keys and deletes one, under the lock as the
// table does, then detaches: in each mode the flag is set and cleared in
// order, at least once.
TEST_F(EngineTest, EveryModeSyncsTheFlagBeforeAndTheChangesAfter) {
  const Mode modes[] = {
      {"network", 2, true, false},
      {"one station", 0, false, false},
      {"save mode", 0, false, true},
      {"Net without network mode", 0, true, false},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    Isam.reset();
    Init(m.net_mode);
    Create();
    OrderEnv env;
    SetOsEnv(&env);
    FileblockHandle h;
    AttachFileblock(h, "T", false, false, m.save, m.net);
    ASSERT_EQ(LastCode(), 0);
    for (int i = 0; i < 70; ++i) {
      LockWholeFileblock(h);
      Add(h, "key" + std::to_string(100 + i), "dup");
      UnlockWholeFileblock(h);
    }
    LockWholeFileblock(h);
    Rec changed("key105");
    RemoveKey(h, 2, 6, "dup");
    InsertKey(h, 2, 6, "other");
    WriteDataRecord(h, 6, changed.bytes, false);
    RemoveKey(h, 1, 7, "key106");
    RemoveKey(h, 2, 7, "dup");
    FreeDataRecord(h, 7);
    ASSERT_EQ(LastCode(), 0);
    UnlockWholeFileblock(h);
    DetachFileblock(h);
    SetOsEnv(nullptr);
    EXPECT_TRUE(env.faults.empty()) << env.faults.front();
    EXPECT_GE(env.sets, 1);
    EXPECT_EQ(env.sets, env.clears);
  }
}

}  // namespace
}  // namespace didur
