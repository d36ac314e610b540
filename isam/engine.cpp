#include "isam/engine.h"

#include <algorithm>
#include <cstring>

#include "isam/btree.h"
#include "isam/engine_internal.h"
#include "isam/file_names.h"
#include "isam/lock_list.h"
#include "isam/network.h"
#include "isam/os_env.h"

namespace didur {

EngineState Isam;

namespace {

std::string_view Cut(const IsamKeyStr& key) {
  return std::string_view(key).substr(0, std::min(key.size(), kMaxKeyStr));
}
void CutInPlace(IsamKeyStr& key) {
  if (key.size() > kMaxKeyStr) key.resize(kMaxKeyStr);
}

// The "DIA" file is opened for reading and writing even by a read-only
// station: a write lock needs a descriptor open for writing, and read locks
// would not keep two stations' presence apart.
Status OpenDia(IsamFile& dia, const std::string& name, bool read_only, FileShare share) {
  const Status opened = FileOpen(dia, name, FileAccess::ReadWrite, share);
  const bool refused = opened.code() == 10140 || opened.code() == kReadOnlyFileError ||
                       opened.code() == kReadOnlyFolderError;
  if (opened || !read_only || !refused) return opened;
  return FileOpen(dia, name, FileAccess::ReadOnly, share);
}

Status DetachSlot(std::uint32_t slot) {
  OpenFileblock& of = *Isam.slots[slot - 1].of;
  Status status;
  if (of.net && of.net->locked && !UnlockWhole(of)) status = Fail(10322);
  // Until changes in save mode are written at their end by the journal,
  // detach writes them like any other.
  if (!of.network && !of.read_only) status = FirstFailure(status, FlushFileblock(*of.fb));
  bool released = true;
  if (of.network && of.net && !of.net->all_read_only && of.dia.is_open()) {
    released = static_cast<bool>(ReleasePresence(of.dia, *of.net));
  }
  if (of.dia.is_open()) released = FileClose(of.dia) && released;
  released = CloseFileblockFiles(*of.fb, true) && released;
  if (!released) status = FirstFailure(status, Fail(10160));
  Isam.slots[slot - 1].of.reset();
  Isam.open_order.erase(std::find(Isam.open_order.begin(), Isam.open_order.end(), slot));
  return status;
}

}  // namespace

bool DataFileInUse(const std::string& data_name) {
  const std::string path = FindExistingFile(data_name);
  if (path.empty()) return false;
  const int fd = Os().Open(path, OpenMode::ReadWrite);
  if (fd < 0) return false;
  const bool in_use = Os().Lock(fd, LockType::Write, kShareLockOffset, 1) != 0;
  Os().Close(fd);
  return in_use;
}

OpenFileblock* EngineState::Find(FileblockHandle h) {
  if (h.slot == 0 || h.slot > slots.size()) return nullptr;
  Slot& s = slots[h.slot - 1];
  return s.of && s.generation == h.generation ? s.of.get() : nullptr;
}

void EngineState::reset() {
  for (Slot& s : slots) {
    if (!s.of) continue;
    if (s.of->dia.is_open()) (void)FileClose(s.of->dia);
    (void)CloseFileblockFiles(*s.of->fb, true);
  }
  slots.clear();
  open_order.clear();
  counted.clear();
  cache.Allocate(0);
  Locks.reset();
  initialised = false;
  net_mode = 0;
  single_user = true;
  busy = false;
  Engine.reset();
}

// --- The entry check and the exit step ------------------------------------

EngineCall::EngineCall() {
  if (!Begin()) return;
  Isam.busy = set_busy_ = ok_ = true;
}

EngineCall::EngineCall(FileblockHandle handle, unsigned checks, int key_nr) {
  if (!Begin()) return;
  of_ = Isam.Find(handle);
  if (!of_) {
    status_ = Fail(10445);
    return;
  }
  NetState* ns = of_->net.get();
  if ((checks & kCheckWrite) && of_->read_only) {
    status_ = Fail(10065);
  } else if ((checks & kCheckLock) && ns && !ns->locked) {
    status_ = Fail(10398);
  } else if ((checks & kCheckKey) && (key_nr < 1 || key_nr > of_->fb->num_keys())) {
    status_ = Fail(10164);
  } else if (ns && (checks & kCheckRead) && !ns->locked && !ns->all_read_only) {
    status_ = TakeReadLock(*of_);
    if (status_.code() == 10140) status_ = Fail(10399);
  }
  if (status_) Isam.busy = set_busy_ = ok_ = true;
}

bool EngineCall::Begin() {
  if (!Isam.initialised) {
    status_ = Fail(10455);
    return false;
  }
  // The busy flag stays with the call that set it: a call refused here must
  // not clear it under the call still running.
  if (Isam.busy) {
    status_ = Fail(10446);
    return false;
  }
  return true;
}

EngineCall::~EngineCall() {
  if (set_busy_) Isam.busy = false;
  if (of_ && ok_) {
    if (status_.code() == 10140 && (of_->read_only || of_->net)) status_ = Fail(10397);
    if (of_->net && of_->net->read_locked && !ReleaseReadLock(*of_)) status_ = Fail(10341);
  }
  Engine.set(status_);
}

void EngineCall::ForgetFileblock() { of_ = nullptr; }

void SetRecordHook(FileblockHandle handle, RecordHook hook, std::intptr_t user) {
  if (OpenFileblock* of = Isam.Find(handle)) {
    of->hook = hook;
    of->hook_user = user;
  }
}

// --- Engine operations ----------------------------------------------------

int InitEngine(int net_mode, int page_count) {
  if (Isam.initialised) {
    Engine.fail(10450);
    return 0;
  }
  if (page_count < kMinPageCount) {
    Engine.fail(10451);
    return 0;
  }
  Isam.reset();
  if (!Locks.ChooseStrategy(net_mode)) {
    Engine.fail(10310);
    return 0;
  }
  Isam.net_mode = net_mode;
  Isam.single_user = net_mode == 0;
  const int got = Isam.cache.Allocate(page_count);
  if (got < kMinPageCount) {
    Isam.cache.Allocate(0);
    Locks.Exit();
    Engine.fail(10000);
    return 0;
  }
  Isam.initialised = true;
  return got;
}

bool EngineInitialized() { return Isam.initialised; }

void ExitEngine() {
  if (!Isam.initialised) return;
  const std::vector<std::uint32_t> open = Isam.open_order;
  for (std::uint32_t slot : open) (void)DetachSlot(slot);
  Engine.reset();
}

// --- Fileblock operations -------------------------------------------------

void NewFileblock(const std::string& name, std::int32_t record_length, int num_keys, const IsamIndDescr& iid) {
  EngineCall call;
  if (!call.ok()) return;
  FileblockFiles names;
  if (!call.Finish(FileblockFileNames(name, &names))) return;
  if (DataFileInUse(names.data)) {
    call.Finish(Fail(10355));
    return;
  }
  call.Finish(CreateFileblockFiles(name, record_length, num_keys, iid));
}

namespace {

// The steps of an attach; on failure the caller undoes what was done.
struct Attaching {
  std::unique_ptr<OpenFileblock> of = std::make_unique<OpenFileblock>();
  FileblockFiles names;
  bool dia_existed = false;
  bool dia_created = false;
  bool dia_shared = false;  // opened to other stations
};

Status Attach(Attaching& a, const std::string& name, bool read_only, bool all_read_only, bool save_mode,
              bool net, bool count_entries, KeyOfRecord key_of) {
  OpenFileblock& of = *a.of;
  const bool network = net && Isam.net_mode == 2;
  const bool dia_needed = net ? !all_read_only : save_mode;
  const FileShare share = network ? FileShare::Shared : FileShare::Exclusive;
  of.read_only = read_only;
  of.save_mode = save_mode;
  of.network = network;

  // The "DIA" file, created when it is needed and missing.
  const Status dia_opened = OpenDia(of.dia, a.names.dia, read_only, share);
  if (dia_opened) {
    a.dia_existed = true;
  } else if (dia_opened.code() != 9903) {
    return dia_opened;
  } else if (dia_needed) {
    if (read_only) return Fail(10440);
    // A fileblock without its data file gets no DIA file either: a shared
    // one made here would stay behind.
    DIDUR_TRY(FileMustExist(a.names.data));
    // Kept open from its creation on: closed and opened again, it could be
    // taken, emptied or removed by another station in between.
    DIDUR_TRY(FileCreate(of.dia, a.names.dia));
    a.dia_created = true;
    const std::uint8_t first = 0;
    DIDUR_TRY(FileWriteAt(of.dia, 0, &first, 1));
    if (share == FileShare::Shared) {
      DIDUR_TRY(FileChangeShare(of.dia, share));
      a.dia_shared = true;
    }
  }

  // No writer may change the headers while they are read.
  const bool shared = network && !all_read_only;
  if (shared) DIDUR_TRY(TakeOpenLock(of.dia));

  FileblockOpenOptions options;
  options.read_only = read_only;
  options.share = share;
  DIDUR_TRY(OpenFileblockFiles(name, options, Isam.cache, &of.fb));
  const int num_keys = of.fb->num_keys();

  DiaState state = DiaState::Fresh;
  int slots = 0;
  bool initialise = a.dia_created;
  if (a.dia_existed) {
    DIDUR_TRY(ExamineDia(of.dia, num_keys, network, &state, &slots));
    const bool repair = state == DiaState::Damaged;
    const bool fresh = state == DiaState::Fresh && dia_needed;
    if (read_only && (repair || fresh)) return Fail(10440);
    if ((repair || fresh) && shared && !NoOtherStation(of.dia)) return Fail(10360);
    initialise = repair || fresh;
    // A change that stopped half-way left its journal: undo it.
    if (repair) DIDUR_TRY(ReplayJournal(*of.fb, of.dia));
  }
  of.fb->unrefreshed = net && all_read_only;
  DIDUR_TRY(CheckIndexRoots(*of.fb));

  of.fb->key_of = key_of;
  // The trees are counted at every open alone on the fileblock and once a
  // run with other stations attached. Files no other station can open are
  // counted here; a shared fileblock once the open lock is released, but
  // not by a station that opens it read-only: it cannot clear its own
  // slot's mark of others' changes, so every try would seem overtaken, nor
  // mark the file on a verdict.
  const bool count_shared = count_entries && shared && !read_only &&
                            (NoOtherStation(of.dia) || !Isam.counted.contains(a.names.data));
  if (count_entries && !network) {
    if (const Status verdict = CountIndexEntries(*of.fb, key_of); !verdict) {
      return verdict.code() == 10010 ? Damaged(*of.fb) : verdict;
    }
    Isam.counted.insert(a.names.data);
  }

  if (net) {
    try {
      of.net = std::make_unique<NetState>();
    } catch (const std::bad_alloc&) {
      return Fail(10356);
    }
    NetState& ns = *of.net;
    ns.all_read_only = all_read_only;
    ns.slot_bytes = SlotBytes(num_keys);
    ns.highest_slot = state == DiaState::Valid ? slots - 1 : Locks.strategy().slots;
    if (!network) ns.highest_slot = 0;
    if (shared) DIDUR_TRY(ChooseSlot(of.dia, ns));
    if (initialise && !read_only) DIDUR_TRY(InitialiseSlotArea(of.dia, ns, num_keys));
  }

  if (save_mode && !network) {
    of.journal = std::make_unique<Journal>();
    of.journal->dia = &of.dia;
    of.fb->journal = of.journal.get();
  }

  if (shared) DIDUR_TRY(ReleaseOpenLock(of.dia));
  if (!dia_needed && of.dia.is_open()) {
    DIDUR_TRY(FileClose(of.dia));
    if (a.dia_existed && !read_only) DIDUR_TRY(FileDelete(a.names.dia));
  }
  if (count_shared) {
    bool counted = false;
    DIDUR_TRY(CountShared(of, key_of, &counted));
    if (counted) Isam.counted.insert(a.names.data);
  }
  return kOk;
}

}  // namespace

namespace {

void AttachWith(FileblockHandle& handle, const std::string& name, bool read_only, bool all_read_only,
                bool save_mode, bool net, bool count_entries, KeyOfRecord key_of) {
  EngineCall call;
  if (!call.ok()) return;
  if (all_read_only) read_only = true;
  if (read_only) save_mode = false;
  Attaching a;
  if (!call.Finish(FileblockFileNames(name, &a.names))) return;
  if (const Status attached = Attach(a, name, read_only, all_read_only, save_mode, net, count_entries, key_of);
      !attached) {
    // Every step done is undone; a file error of a shared attach means that
    // another station's lock stood in the way.
    if (a.of->fb) (void)CloseFileblockFiles(*a.of->fb, true);
    // A shared DIA file is not removed: once made, other stations may have
    // opened it, and one removed under them would leave them locking a file
    // that no later station sees. Left as made, it is what every shared
    // attach leaves, and the next attach prepares it. One still held
    // exclusively (its first byte could not be written: the disk is full)
    // no other station holds, and it goes while still held.
    if (a.dia_created && !a.dia_shared) (void)FileDelete(a.names.dia);
    if (a.of->dia.is_open()) (void)FileClose(a.of->dia);
    call.Finish(attached.code() == 10140 && net ? Fail(10355) : attached);
    return;
  }

  std::uint32_t slot = 0;
  for (std::size_t i = 0; i < Isam.slots.size() && slot == 0; ++i) {
    if (!Isam.slots[i].of) slot = static_cast<std::uint32_t>(i + 1);
  }
  if (slot == 0) {
    Isam.slots.emplace_back();
    slot = static_cast<std::uint32_t>(Isam.slots.size());
  }
  EngineState::Slot& s = Isam.slots[slot - 1];
  s.generation = ++Isam.last_generation;
  s.of = std::move(a.of);
  Isam.open_order.push_back(slot);
  handle = FileblockHandle{slot, s.generation};
}

}  // namespace

void AttachFileblock(FileblockHandle& handle, const std::string& name, bool read_only, bool all_read_only,
                     bool save_mode, bool net) {
  AttachWith(handle, name, read_only, all_read_only, save_mode, net, false, nullptr);
}

void AttachFileblockCounted(FileblockHandle& handle, const std::string& name, bool read_only, bool all_read_only,
                            bool save_mode, bool net, KeyOfRecord key_of) {
  AttachWith(handle, name, read_only, all_read_only, save_mode, net, true, key_of);
}

void DetachFileblock(FileblockHandle& handle) {
  EngineCall call(handle, kCheckNone);
  if (!call.ok()) return;
  call.ForgetFileblock();
  call.Finish(DetachSlot(handle.slot));
  handle = FileblockHandle{};
}

void DeleteFileblock(const std::string& name) {
  EngineCall call;
  if (!call.ok()) return;
  FileblockFiles names;
  if (!call.Finish(FileblockFileNames(name, &names))) return;
  if (DataFileInUse(names.data)) {
    call.Finish(Fail(10355));
    return;
  }
  (void)FileDelete(names.index);
  (void)FileDelete(names.dia);
  call.Finish(FileDelete(names.data));
}

bool FileblockIsOpen(FileblockHandle handle) {
  EngineCall call;
  return call.ok() && Isam.Find(handle) != nullptr;
}

// In save mode without the network protocol the lock brackets a change of
// several calls, which the update flag then protects (see Fileblock::grouped).
void LockWholeFileblock(FileblockHandle handle) {
  EngineCall call(handle, kCheckNone);
  if (!call.ok()) return;
  if (call.of().net) {
    call.Finish(LockWhole(call.of()));
  } else if (call.of().journal) {
    call.fb().grouped = true;
  }
}

void UnlockWholeFileblock(FileblockHandle handle) {
  EngineCall call(handle, kCheckNone);
  if (!call.ok()) return;
  if (call.of().net) {
    call.Finish(UnlockWhole(call.of()));
  } else if (call.of().journal && call.fb().grouped) {
    call.Finish(EndGroup(call.fb()));
  }
}

// --- Records --------------------------------------------------------------

namespace {

// The record read does not give the key that led to it. Another station's
// change since the key was found clears the key that led there when it is
// taken in (at the read lock of this read, or at the write lock), so that
// is damage, but for a read past the lock, which takes in nothing: there
// it is damage only when the read lock, taken now, finds no change since.
// The read lock not had, nothing is told.
Status ConfirmKeyDiffers(OpenFileblock& of) {
  NetState* ns = of.net.get();
  if (of.network && ns && !ns->locked && !ns->all_read_only && !ns->read_locked) {
    bool changed = false;
    if (const Status locked = TakeReadLock(of, &changed); !locked) return locked.code() == 10140 ? kOk : locked;
    const Status verdict = changed ? kOk : Damaged(*of.fb);
    return FirstFailure(verdict, ReleaseReadLock(of));
  }
  return Damaged(*of.fb);
}

// A change of this station's own: the key that led to a record no longer
// tells what the record must give.
void ForgetLedKey(Fileblock& fb) { fb.led.pending = false; }

// The buffer must hold a whole record of the file.
Status CheckBuffer(const Fileblock& fb, const RecordBuffer& rec) {
  return rec.size() < static_cast<std::size_t>(fb.header.record_length) ? Fail(10040) : kOk;
}

}  // namespace

void ReadDataRecord(FileblockHandle handle, std::int32_t recno, RecordBuffer buffer, bool no_lock) {
  EngineCall call(handle, no_lock ? kCheckNone : kCheckRead);
  if (!call.ok() || !call.Finish(CheckBuffer(call.fb(), buffer))) return;
  void* rec = buffer.data();
  // Unlocked, another station's change is not taken in: the file has the
  // record as it stands, the cache perhaps an older one.
  const bool unrefreshed = no_lock && call.of().net && !call.of().net->locked && !call.of().net->all_read_only;
  call.fb().reads_past_cache = unrefreshed;
  const Status read = unrefreshed ? ReadRecordUncached(call.fb(), recno, rec) : ReadRecord(call.fb(), recno, rec);
  if (!call.Finish(read)) {
    ForgetLedKey(call.fb());
    return;
  }
  bool differs = false;
  CompareLedKey(call.fb(), recno, rec, &differs);
  if (differs && !call.Finish(ConfirmKeyDiffers(call.of()))) return;
  call.of().CallHook(rec, call.fb().header.record_length, 1);
}

void WriteDataRecord(FileblockHandle handle, std::int32_t recno, RecordBuffer buffer, bool no_lock) {
  EngineCall call(handle, kCheckWrite | (no_lock ? kCheckNone : kCheckLock));
  if (!call.ok()) return;
  ForgetLedKey(call.fb());
  Fileblock& fb = call.fb();
  void* rec = buffer.data();
  if (recno == 0) {
    call.Finish(Fail(10130));
    return;
  }
  if (recno < 1 || recno > fb.header.record_count) {
    call.Finish(Fail(10135));
    return;
  }
  if (!call.Finish(CheckBuffer(fb, buffer))) return;
  call.of().CallHook(rec, fb.header.record_length, 0);
  std::memset(rec, 0, 4);
  if (!call.Finish(WriteRecord(fb, recno, rec))) return;
  if (call.of().save_mode && !call.of().network) call.Finish(FileFlush(fb.data));
}

void AddDataRecord(FileblockHandle handle, std::int32_t& recno, RecordBuffer buffer) {
  EngineCall call(handle, kCheckWrite | kCheckLock);
  if (!call.ok() || !call.Finish(CheckBuffer(call.fb(), buffer))) return;
  ForgetLedKey(call.fb());
  void* rec = buffer.data();
  call.of().CallHook(rec, call.fb().header.record_length, 0);
  std::memset(rec, 0, 4);
  std::int32_t got = 0;
  JournalBegin(call.fb());
  if (call.Finish(JournalEnd(call.fb(), AddRecord(call.fb(), rec, &got), 10001))) recno = got;
}

void FreeDataRecord(FileblockHandle handle, std::int32_t recno) {
  EngineCall call(handle, kCheckWrite | kCheckLock);
  if (!call.ok()) return;
  ForgetLedKey(call.fb());
  Fileblock& fb = call.fb();
  // A free record's link is not zero: freeing it again would loop the chain.
  if (!call.Finish(CheckRecordInUse(fb, recno))) return;
  JournalBegin(fb);
  call.Finish(JournalEnd(fb, FreeRecord(fb, recno), 10002));
}

std::int32_t RecordsInUse(FileblockHandle handle) {
  EngineCall call(handle, kCheckRead);
  return call.ok() ? RecordsInUse(call.fb()) : 0;
}

std::int32_t FileRecordCount(FileblockHandle handle) {
  EngineCall call(handle, kCheckRead);
  return call.ok() ? FileRecordCount(call.fb()) : 0;
}

std::int32_t DataRecordLength(FileblockHandle handle) {
  EngineCall call(handle, kCheckNone);
  return call.ok() ? call.fb().header.record_length : 0;
}

std::int32_t* RecordCountField(FileblockHandle handle) {
  EngineCall call(handle, kCheckNone);
  return call.ok() ? &call.fb().header.record_count : nullptr;
}

bool RecordIsLocked(FileblockHandle handle, std::int32_t) {
  EngineCall call(handle, kCheckNone);
  return false;
}

// --- Keys -----------------------------------------------------------------

std::int32_t KeyCount(FileblockHandle handle, int key_nr) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  return call.ok() ? IndexEntryCount(call.fb(), key_nr) : 0;
}

void ResetKeyPosition(FileblockHandle handle, int key_nr) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (call.ok()) IndexResetPosition(call.fb(), key_nr);
}

namespace {

// A key found leads to a record in use within the record count: one that
// leads elsewhere is damage, told before the caller reads or reuses what
// it points at.
void FinishAtRecord(EngineCall& call, Status found, int key_nr, std::int32_t recno, std::string_view key) {
  if (!found) ForgetLedKey(call.fb());
  call.Finish(found ? CheckKeyedRecord(call.fb(), key_nr, recno, key) : found);
}

}  // namespace

void StepToNextKey(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok()) return;
  CutInPlace(key);
  const Status found = IndexNext(call.fb(), key_nr, &key, &recno);
  FinishAtRecord(call, found, key_nr, recno, key);
}

void StepToPrevKey(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok()) return;
  CutInPlace(key);
  const Status found = IndexPrev(call.fb(), key_nr, &key, &recno);
  FinishAtRecord(call, found, key_nr, recno, key);
}

void FindExactKey(FileblockHandle handle, int key_nr, std::int32_t& recno, const IsamKeyStr& key) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok()) return;
  const std::string_view sought = Cut(key);
  const Status found = IndexFindExact(call.fb(), key_nr, sought, &recno);
  FinishAtRecord(call, found, key_nr, recno, sought);
}

void FindKeyAtOrAfter(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok()) return;
  CutInPlace(key);
  const Status found = IndexFindAtOrAfter(call.fb(), key_nr, &key, &recno);
  FinishAtRecord(call, found, key_nr, recno, key);
}

void FindKeyWithRecNo(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key, int direction) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok()) return;
  CutInPlace(key);
  const Status found = IndexFindWithRecNo(call.fb(), key_nr, &key, &recno, direction);
  FinishAtRecord(call, found, key_nr, recno, key);
}

void InsertKey(FileblockHandle handle, int key_nr, std::int32_t recno, const IsamKeyStr& key) {
  EngineCall call(handle, kCheckWrite | kCheckLock | kCheckKey, key_nr);
  if (!call.ok()) return;
  ForgetLedKey(call.fb());
  JournalBegin(call.fb());
  call.Finish(JournalEnd(call.fb(), IndexInsert(call.fb(), key_nr, Cut(key), recno), 10003));
}

void RemoveKey(FileblockHandle handle, int key_nr, std::int32_t recno, const IsamKeyStr& key) {
  EngineCall call(handle, kCheckWrite | kCheckLock | kCheckKey, key_nr);
  if (!call.ok()) return;
  ForgetLedKey(call.fb());
  JournalBegin(call.fb());
  call.Finish(JournalEnd(call.fb(), IndexRemove(call.fb(), key_nr, Cut(key), recno), 10004));
}

void GetKeyPosition(FileblockHandle handle, int key_nr, std::int32_t& pos, std::int32_t scale,
                    const IsamKeyStr& key, std::int32_t recno) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok()) return;
  std::int32_t got = 0;
  if (call.Finish(IndexGetKeyPosition(call.fb(), key_nr, Cut(key), recno, scale, &got))) pos = got;
}

void SetKeyPosition(FileblockHandle handle, int key_nr, std::int32_t pos, std::int32_t scale, IsamKeyStr& key,
                    std::int32_t& recno) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok()) return;
  const Status found = IndexSetKeyPosition(call.fb(), key_nr, pos, scale, &key, &recno);
  // Position 0 may stand before the first entry: no key, no record.
  if (found && recno == 0 && key.empty()) return;
  FinishAtRecord(call, found, key_nr, recno, key);
}

// --- Keys in batches ------------------------------------------------------

namespace {

// The record is free or does not give the key that led to it in a batch.
// Under the read lock the index and the records agree unless the file is
// damaged: the entry still standing is damage, an entry gone another
// station's change since the batch. The index's position is kept for the
// walk's next batch.
Status EntryStillStands(Fileblock& fb, int key_nr, const std::string& key, std::int32_t recno) {
  IndexState& ix = fb.ix(key_nr);
  const KeyPath position = ix.position;
  const bool position_valid = ix.position_valid;
  const std::int64_t walk_steps = ix.walk_steps;
  std::string sought(Cut(key));
  std::int32_t found = recno;
  // Without duplicates the key alone is the entry: it must lead to recno.
  const Status searched = ix.header.allow_duplicates != 0 ? IndexFindWithRecNo(fb, key_nr, &sought, &found, 0)
                                                          : IndexFindExact(fb, key_nr, sought, &found);
  ix.position = position;
  ix.position_valid = position_valid;
  ix.walk_steps = walk_steps;
  if (searched) return found == recno ? Damaged(fb) : kOk;
  return searched.code() == 10200 || searched.code() == 10270 ? kOk : searched;
}

// The most bytes of the data file read at once for a batch's marks.
constexpr std::size_t kMarkSpanBytes = 64 * 1024;

// Each entry leads to a record in use within the record count, as
// CheckKeyedRecord checks one key. The count is checked under the read
// lock the steps were made in. The marks are read straight from the data
// file, which holds every change, one read per run of nearby records, and
// on a shared file with that lock released, so that a long walk keeps no
// writer waiting; a record read as free is looked at again under the lock,
// where it is damage while its key still leads to it. *good: the entries,
// in index order, before the first that fails; its failure is returned.
Status CheckKeyedRecords(OpenFileblock& of, int key_nr, const std::vector<KeyEntry>& entries, std::size_t* good) {
  Fileblock& fb = *of.fb;
  *good = entries.size();
  if (fb.unrefreshed) return kOk;
  Status first;
  auto fail = [&](std::size_t i, Status status) {
    if (i >= *good) return;
    *good = i;
    first = status;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].recno < 1 || entries[i].recno > fb.header.record_count) {
      fail(i, Damaged(fb));
      break;
    }
  }
  const std::size_t checked = *good;
  NetState* ns = of.net.get();
  const bool relock = ns != nullptr && ns->read_locked;
  if (relock) {
    if (const Status released = ReleaseReadLock(of); !released) {
      fail(0, released);
      return first;
    }
  }

  std::vector<std::size_t> order(checked);
  for (std::size_t i = 0; i < checked; ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return entries[a].recno < entries[b].recno; });
  const auto rl = static_cast<std::size_t>(fb.header.record_length);
  auto offset = [&](std::int32_t from, std::int32_t recno) { return static_cast<std::size_t>(recno - from) * rl; };
  std::vector<bool> suspect(checked, false);
  bool any = false;
  std::vector<std::uint8_t> span;
  for (std::size_t a = 0; a < checked;) {
    const std::int32_t from = entries[order[a]].recno;
    std::size_t b = a + 1;
    while (b < checked && offset(from, entries[order[b]].recno) + 4 <= kMarkSpanBytes) ++b;
    span.resize(offset(from, entries[order[b - 1]].recno) + 4);
    // Unlocked, a read may meet a change half-written: it only raises a
    // suspicion, which the lock settles.
    const bool read = static_cast<bool>(FileReadAt(fb.data, std::int64_t{from} * fb.header.record_length,
                                                   span.data(), span.size()));
    for (std::size_t i = a; i < b; ++i) {
      if (!read || !RecordInUse(span.data() + offset(from, entries[order[i]].recno))) {
        suspect[order[i]] = true;
        any = true;
      }
    }
    a = b;
  }
  if (!any) return first;

  if (relock) {
    if (const Status locked = TakeReadLock(of); !locked) {
      const auto at = static_cast<std::size_t>(std::find(suspect.begin(), suspect.end(), true) - suspect.begin());
      fail(at, locked.code() == 10140 ? Fail(10399) : locked);
      return first;
    }
  }
  for (std::size_t i = 0; i < checked; ++i) {
    if (!suspect[i]) continue;
    std::uint8_t mark[4];
    Status verdict = FileReadAt(fb.data, std::int64_t{entries[i].recno} * fb.header.record_length, mark, 4);
    // In use now: taken again by another station since the steps.
    if (verdict && !RecordInUse(mark)) verdict = EntryStillStands(fb, key_nr, entries[i].key, entries[i].recno);
    if (!verdict) {
      fail(i, verdict);
      break;
    }
  }
  return first;
}

}  // namespace

void StepToNextKeys(FileblockHandle handle, int key_nr, std::int32_t& recno, IsamKeyStr& key,
                    std::vector<KeyEntry>& entries, int most) {
  entries.clear();
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok()) return;
  Fileblock& fb = call.fb();
  // Each record the batch led to is compared when read (ReadKeyedRecord).
  ForgetLedKey(fb);
  CutInPlace(key);
  std::string at = key;
  std::int32_t at_recno = recno;
  Status stepped;
  while (static_cast<int>(entries.size()) < most) {
    stepped = IndexNext(fb, key_nr, &at, &at_recno);
    if (!stepped) break;
    entries.push_back({at_recno, at});
  }
  std::size_t good = 0;
  const Status checked = CheckKeyedRecords(call.of(), key_nr, entries, &good);
  if (good < entries.size()) {
    entries.resize(good);
    stepped = checked;
    // The position stands beyond the entries returned: the next step
    // finds its place from the last of them.
    fb.ix(key_nr).position_valid = false;
  }
  if (!entries.empty()) {
    recno = entries.back().recno;
    key = entries.back().key;
  }
  call.Finish(stepped);
}

void ReadKeyedRecord(FileblockHandle handle, int key_nr, const IsamKeyStr& key, std::int32_t recno,
                     RecordBuffer buffer) {
  EngineCall call(handle, kCheckKey | kCheckRead, key_nr);
  if (!call.ok() || !call.Finish(CheckBuffer(call.fb(), buffer))) return;
  Fileblock& fb = call.fb();
  void* rec = buffer.data();
  fb.reads_past_cache = false;
  ForgetLedKey(fb);
  if (!call.Finish(ReadRecord(fb, recno, rec))) return;
  // A fileblock that takes in no other station's changes may read pages
  // older than its records: not compared, as its steps are not checked.
  if (!fb.unrefreshed) {
    // A record freed since the batch: damage too while the key stays.
    bool differs = !RecordInUse(rec);
    if (fb.key_of && !differs) {
      fb.led.Expect(key_nr, recno, Cut(key));
      CompareLedKey(fb, recno, rec, &differs);
    }
    if (differs && !call.Finish(EntryStillStands(fb, key_nr, key, recno))) return;
  }
  call.of().CallHook(rec, fb.header.record_length, 1);
}

}  // namespace didur
