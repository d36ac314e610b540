#pragma once
// The engine's state and the bracket every public operation runs in, for
// the engine's own further operations (variable records, restructure) and
// for tests. Callers outside the engine use isam/engine.h.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "isam/engine.h"
#include "isam/file_layer.h"
#include "isam/fileblock.h"
#include "isam/journal.h"
#include "isam/page_cache.h"

namespace didur {

// Network state of a fileblock attached with Net (see isam/network.h).
struct NetState {
  bool locked = false;         // this station holds the write lock
  bool read_locked = false;    // a temporary read lock is held
  bool all_read_only = false;  // attached read-only for all: no locks at all
  bool refresh_all = false;    // take in every part at the next refresh
  bool publish_all = false;    // publish every part at the next unlock
  int slot_bytes = 1;          // SS
  int slot = 0;                // this station's slot
  int highest_slot = 0;        // NS - 1
  std::int64_t area_length() const { return std::int64_t{highest_slot + 1} * slot_bytes; }
};

struct OpenFileblock {
  std::unique_ptr<Fileblock> fb;
  IsamFile dia;  // open for the whole attach when needed
  bool read_only = false;
  bool save_mode = false;
  // Attached with Net in network mode: the region locks are real.
  bool network = false;
  std::unique_ptr<NetState> net;  // attached with Net
  std::unique_ptr<Journal> journal;  // save mode without the network protocol
  RecordHook hook = nullptr;
  std::intptr_t hook_user = 0;

  void CallHook(void* rec, std::int32_t length, int direction) {
    if (hook) hook(rec, length, direction, hook_user);
  }
};

struct EngineState {
  bool initialised = false;
  int net_mode = 0;
  bool single_user = true;
  bool busy = false;
  PageCache cache;
  struct Slot {
    std::uint32_t generation = 0;
    std::unique_ptr<OpenFileblock> of;
  };
  std::vector<Slot> slots;                // handle.slot - 1
  std::vector<std::uint32_t> open_order;  // slots in attach order
  // Data files whose indexes an attach counted in this run.
  std::set<std::string> counted;
  // Never reset: a stale handle must not match a later fileblock.
  std::uint32_t last_generation = 0;

  OpenFileblock* Find(FileblockHandle h);
  // Returns the engine to its state at program start: every fileblock's
  // files are closed without writing, every lock released.
  void reset();
};

extern EngineState Isam;

// What an operation needs of its fileblock.
enum EngineCheck : unsigned {
  kCheckNone = 0,
  kCheckWrite = 1,  // W: not attached read-only
  kCheckLock = 2,   // L: locked when attached with Net
  kCheckKey = 4,    // K: key number within the fileblock's keys
  kCheckRead = 8,   // R: a temporary read lock unless locked or all read-only
};

// The entry check and the exit step of one operation. Every public
// operation, and every further operation the engine gains, runs inside one;
// its exit step alone sets Engine.EngineOk and Engine.EngineError, from the
// entry check's refusal or the status the operation finished with.
class EngineCall {
 public:
  // An engine-level operation (no handle).
  EngineCall();
  // An operation on a fileblock; key_nr is tested with kCheckKey.
  EngineCall(FileblockHandle handle, unsigned checks, int key_nr = 0);
  ~EngineCall();
  EngineCall(const EngineCall&) = delete;
  EngineCall& operator=(const EngineCall&) = delete;

  // The entry check passed.
  bool ok() const { return ok_; }
  // The operation's outcome; true when it succeeded.
  bool Finish(Status status) {
    status_ = status;
    return status.ok();
  }
  // The operation has detached the fileblock: the exit step leaves it be.
  void ForgetFileblock();
  OpenFileblock& of() { return *of_; }
  Fileblock& fb() { return *of_->fb; }

 private:
  bool Begin();
  bool ok_ = false;
  bool set_busy_ = false;
  Status status_;
  OpenFileblock* of_ = nullptr;
};

// True when another open of the data file (another station, or another
// handle here) holds it: the share lock an open takes cannot be had.
bool DataFileInUse(const std::string& data_name);

// Installs a record hook (tests only: no operation of the system does).
void SetRecordHook(FileblockHandle handle, RecordHook hook, std::intptr_t user);

}  // namespace didur
