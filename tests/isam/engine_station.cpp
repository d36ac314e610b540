// A second (third, ...) station for the engine's cross-process tests: a
// program of its own, driven line by line through its standard input, that
// answers each command with one line on its standard output.
//
//   init NETMODE PAGES          -> code
//   countlocks                  -> ok; from now on lock tries are counted and
//                                  the pause between them does not sleep
//   tries                       -> lock tries since the last "tries"
//   attach NAME RO ALLRO NET    -> code      (the station's handle)
//   attachmany N NAME           -> code attached   (network handles)
//   lock | unlock | detach      -> code
//   read RECNO                  -> code text
//   add TEXT                    -> code recno
//   write RECNO TEXT            -> code
//   insert K KEY RECNO          -> code
//   find K KEY                  -> code recno
//   count                       -> code records-in-use
//   saves K MS PAUSE            -> for MS milliseconds, a change every PAUSE
//                                  ms (a key of index K moved under the
//                                  lock): code saves longest-lock-wait-ms
//                                  saves-that-waited-a-pause
//   change                      -> lock, add a record with a key, then
//                                  answer "changing" and wait to be killed
//   stress ID SECONDS LOG       -> runs the stress loop (see RunStress)
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "isam/engine.h"
#include "isam/file_layer.h"
#include "isam/os_env.h"

namespace {

using namespace didur;

class CountingEnv : public OsEnv {
 public:
  int tries = 0;
  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    if (type != LockType::Unlock && start != kShareLockOffset) ++tries;
    return OsEnv::Lock(fd, type, start, length);
  }
  void SleepMs(int) override {}
};

int Code() { return Engine.EngineOk ? 0 : Engine.EngineError; }

constexpr int kRecordLength = 64;

struct Record {
  char bytes[kRecordLength] = {};
  void Set(const std::string& text) {
    std::memset(bytes, 0, sizeof bytes);
    std::memcpy(bytes + 4, text.data(), std::min<std::size_t>(text.size(), kRecordLength - 5));
  }
  std::string Text() const { return std::string(bytes + 4); }
};

// Adds, changes and deletes this station's own records under the write lock
// for a while, reading everyone's records between, and logs every change
// once it is published. Records: "ID-N VALUE"; key 1 "ID-N" (unique), key 2
// the value (duplicates).
int RunStress(FileblockHandle h, int id, int seconds, const std::string& log_name) {
  std::ofstream log(log_name);
  std::mt19937 random(static_cast<unsigned>(id) * 7919u + 17u);
  struct Own {
    std::int32_t recno;
    std::string value;
  };
  std::map<std::string, Own> own;
  int serial = 0, ops = 0, reads = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  auto fail = [&](const char* what) {
    std::printf("error %d %s\n", Code(), what);
    std::fflush(stdout);
    return 1;
  };
  while (std::chrono::steady_clock::now() < end) {
    // Outside the lock: a key of anyone's, and one of this station's own
    // records, which no one else changes, by its key.
    std::int32_t recno = 0;
    std::string key = std::to_string(random() % 8) + "-" + std::to_string(random() % (serial + 1));
    // A writer kept from running past the short wait makes a read give
    // way (10399), as a loaded machine may; the station tries again.
    FindKeyAtOrAfter(h, 1, recno, key);
    if (Engine.EngineError == 10399) continue;
    if (!Engine.EngineOk && Engine.EngineError != 10210) return fail("find");
    if (!own.empty()) {
      auto it = own.begin();
      std::advance(it, static_cast<long>(random() % own.size()));
      FindExactKey(h, 1, recno, it->first);
      if (Engine.EngineError == 10399) continue;
      if (!Engine.EngineOk) return fail("find own");
      Record r;
      ReadDataRecord(h, recno, r.bytes, false);
      if (Engine.EngineError == 10399) continue;
      if (!Engine.EngineOk) return fail("read own");
      if (recno != it->second.recno || r.Text() != it->first + " " + it->second.value) {
        return fail("own record changed");
      }
      ++reads;
    }

    LockWholeFileblock(h);
    if (Engine.EngineError == 10330) continue;
    if (!Engine.EngineOk) return fail("lock");
    const unsigned pick = random() % 4;
    std::ostringstream line;
    if (own.empty() || pick < 2) {
      const std::string k1 = std::to_string(id) + "-" + std::to_string(++serial);
      const std::string value = "V" + std::to_string(random() % 50);
      Record r;
      r.Set(k1 + " " + value);
      AddDataRecord(h, recno, r.bytes);
      if (!Engine.EngineOk) return fail("add");
      InsertKey(h, 1, recno, k1);
      if (!Engine.EngineOk) return fail("insert 1");
      InsertKey(h, 2, recno, value);
      if (!Engine.EngineOk) return fail("insert 2");
      own[k1] = {recno, value};
      line << "A " << k1 << " " << recno << " " << value;
    } else {
      auto it = own.begin();
      std::advance(it, static_cast<long>(random() % own.size()));
      const std::string k1 = it->first;
      Own& o = it->second;
      if (pick == 2) {
        const std::string value = "V" + std::to_string(random() % 50);
        Record r;
        r.Set(k1 + " " + value);
        WriteDataRecord(h, o.recno, r.bytes, false);
        if (!Engine.EngineOk) return fail("write");
        RemoveKey(h, 2, o.recno, o.value);
        if (!Engine.EngineOk) return fail("remove 2");
        InsertKey(h, 2, o.recno, value);
        if (!Engine.EngineOk) return fail("reinsert 2");
        o.value = value;
        line << "C " << k1 << " " << o.recno << " " << value;
      } else {
        RemoveKey(h, 1, o.recno, k1);
        if (!Engine.EngineOk) return fail("remove 1");
        RemoveKey(h, 2, o.recno, o.value);
        if (!Engine.EngineOk) return fail("remove 2");
        FreeDataRecord(h, o.recno);
        if (!Engine.EngineOk) return fail("free");
        line << "D " << k1 << " " << o.recno;
        own.erase(it);
      }
    }
    UnlockWholeFileblock(h);
    if (!Engine.EngineOk) return fail("unlock");
    log << line.str() << "\n" << std::flush;
    ++ops;
  }
  std::printf("done %d %d\n", ops, reads);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main() {
  CountingEnv counting;
  std::vector<FileblockHandle> handles;
  FileblockHandle h;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    std::ostringstream out;
    if (cmd == "init") {
      int mode = 0, pages = 0;
      in >> mode >> pages;
      InitEngine(mode, pages);
      out << Code();
    } else if (cmd == "countlocks") {
      SetOsEnv(&counting);
      out << "ok";
    } else if (cmd == "tries") {
      out << counting.tries;
      counting.tries = 0;
    } else if (cmd == "attach") {
      std::string name;
      int ro = 0, allro = 0, net = 0;
      in >> name >> ro >> allro >> net;
      AttachFileblock(h, name, ro != 0, allro != 0, false, net != 0);
      out << Code();
    } else if (cmd == "attachmany") {
      int n = 0;
      std::string name;
      in >> n >> name;
      int code = 0;
      for (int i = 0; i < n && code == 0; ++i) {
        FileblockHandle more;
        AttachFileblock(more, name, false, false, false, true);
        code = Code();
        if (code == 0) handles.push_back(more);
      }
      out << code << " " << handles.size();
    } else if (cmd == "lock") {
      LockWholeFileblock(h);
      out << Code();
    } else if (cmd == "unlock") {
      UnlockWholeFileblock(h);
      out << Code();
    } else if (cmd == "detach") {
      DetachFileblock(h);
      out << Code();
    } else if (cmd == "read") {
      std::int32_t recno = 0;
      in >> recno;
      Record r;
      ReadDataRecord(h, recno, r.bytes, false);
      out << Code() << " " << r.Text();
    } else if (cmd == "add") {
      std::string text;
      in >> text;
      Record r;
      r.Set(text);
      std::int32_t recno = 0;
      AddDataRecord(h, recno, r.bytes);
      out << Code() << " " << recno;
    } else if (cmd == "write") {
      std::int32_t recno = 0;
      std::string text;
      in >> recno >> text;
      Record r;
      r.Set(text);
      WriteDataRecord(h, recno, r.bytes, false);
      out << Code();
    } else if (cmd == "insert") {
      int k = 0;
      std::string key;
      std::int32_t recno = 0;
      in >> k >> key >> recno;
      InsertKey(h, k, recno, key);
      out << Code();
    } else if (cmd == "find") {
      int k = 0;
      std::string key;
      in >> k >> key;
      std::int32_t recno = 0;
      FindExactKey(h, k, recno, key);
      out << Code() << " " << recno;
    } else if (cmd == "count") {
      const std::int32_t n = RecordsInUse(h);
      out << Code() << " " << n;
    } else if (cmd == "saves") {
      int k = 0, ms = 0, pause = 0;
      in >> k >> ms >> pause;
      const std::int64_t end = Os().NowMs() + ms;
      std::int64_t longest = 0;
      int saves = 0;
      int waits = 0;
      // A record whose text is its key of index K; each save gives it the
      // other of two texts, a change that leaves every count as it was.
      std::string key = "SAVE-A";
      Record r;
      r.Set(key);
      std::int32_t recno = 0;
      LockWholeFileblock(h);
      if (Engine.EngineOk) AddDataRecord(h, recno, r.bytes);
      if (Engine.EngineOk) InsertKey(h, k, recno, key);
      int code = Code();
      UnlockWholeFileblock(h);
      if (code == 0) code = Code();
      for (; code == 0 && Os().NowMs() < end; ++saves) {
        const std::int64_t asked = Os().NowMs();
        LockWholeFileblock(h);
        const std::int64_t waited = Os().NowMs() - asked;
        longest = std::max(longest, waited);
        if (waited >= kLockPauseMs) ++waits;
        if (!Engine.EngineOk) {
          code = Code();
          break;
        }
        const std::string next = key == "SAVE-A" ? "SAVE-B" : "SAVE-A";
        r.Set(next);
        RemoveKey(h, k, recno, key);
        if (Engine.EngineOk) InsertKey(h, k, recno, next);
        if (Engine.EngineOk) WriteDataRecord(h, recno, r.bytes, false);
        key = next;
        code = Code();
        UnlockWholeFileblock(h);
        if (code == 0) code = Code();
        Os().SleepMs(pause);
      }
      out << code << " " << saves << " " << longest << " " << waits;
    } else if (cmd == "change") {
      LockWholeFileblock(h);
      Record r;
      r.Set("half");
      std::int32_t recno = 0;
      if (Engine.EngineOk) AddDataRecord(h, recno, r.bytes);
      if (Engine.EngineOk) InsertKey(h, 1, recno, "HALF");
      out << (Engine.EngineOk ? "changing" : "error");
    } else if (cmd == "stress") {
      int id = 0, seconds = 0;
      std::string log;
      in >> id >> seconds >> log;
      const int rc = RunStress(h, id, seconds, log);
      DetachFileblock(h);
      return rc;
    } else {
      out << "unknown";
    }
    std::printf("%s\n", out.str().c_str());
    std::fflush(stdout);
  }
  return 0;
}
