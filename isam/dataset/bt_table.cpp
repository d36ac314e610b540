/*
 * Presents an indexed ISAM fileblock as a dataset, turning the base class's calls to open, move,
 * read and change into key searches and record reads. The cursor is a record number with its key
 * on the current index, while -1 stands before the first entry and -2 after the last. The engine
 * keeps a sequential position of its own, so a search made beside the cursor has to put it back
 * before the next step. Outcomes pass through the global engine status, which is turned into an
 * exception, folded into the start and end flags, or reset. Adds, posts and deletes run under a
 * lock on the whole fileblock and log their key changes, so that a failure can be undone.
 */
#include "isam/dataset/bt_table.h"

#include <algorithm>
#include <cstring>

#include "isam/reorganise.h"
#include "isam/variable_records.h"
#include "platform/prompts.h"

namespace didur {
namespace {

// Longer names are cut, not refused. Open, create and rebuild cut alike, so the three address the
// same file.
constexpr std::size_t kMaxFileNameChars = 255;

IsamKeyStr Cut(const std::string& s) { return s.substr(0, std::min(s.size(), kMaxKeyStr)); }

bool EditMode(DataSetState s) { return s == DataSetState::Edit || s == DataSetState::Insert; }

// Releases the whole-fileblock lock when a change ends, whatever happened;
// the change's own outcome stays in the engine status.
class WholeLock {
 public:
  // Takes no lock itself: LockForChange must have succeeded first. If that call throws, no guard
  // exists yet and nothing is unlocked that was not locked.
  explicit WholeLock(FileblockHandle h) : h_(h) {}
  ~WholeLock() {
    const EngineStatus kept = Engine;
    UnlockWholeFileblock(h_);
    // After a successful change the unlock's own failure stays in the status, and the CheckEngine
    // that follows the guarded block reports it. After a failed change the earlier error wins.
    if (!kept.EngineOk) Engine = kept;
  }
  WholeLock(const WholeLock&) = delete;
  WholeLock& operator=(const WholeLock&) = delete;

 private:
  FileblockHandle h_;
};

}  // namespace

TBtTable::TBtTable() : layout_(&FieldDefs()), master_link_(this) {
  // A move in the master narrows this table's key range to the master's value; a disabled link
  // lifts the range again.
  master_link_.OnMasterChange = [this] { MasterChanged(true); };
  master_link_.OnMasterDisable = [this] { ClearKeyRange(); };
}

TBtTable::~TBtTable() {
  try {
    Close();
  } catch (...) {
    // A destructor reports nothing; the engine status keeps the failure.
  }
}

// ---------------------------------------------------------------------------
// Engine status and properties

void TBtTable::CheckEngine() const {
  if (!Engine.EngineOk) throw EBTreeError(FileName, Engine.EngineError);
}

void TBtTable::EnsureEngine() const {
  // The page count takes effect at the first initialisation only, which is why SetIsamPages
  // refuses a change once the engine is running.
  if (EngineInitialized()) return;
  InitEngine(2, isam_pages_);
  CheckEngine();
}

// Guards the properties that are handed over when the fileblock is attached, or that pick the
// record calls, as VariableRec does. A change while open would leave the property and the attached
// fileblock disagreeing. Setting the value already held passes even then.
void TBtTable::CheckClosed(bool changed, const char* property) const {
  if (changed && IsCursorOpen())
    throw EBTreeError(std::string("You cannot set ") + property + " when the database is open");
}

void TBtTable::SetReadOnly(bool value) {
  CheckClosed(value != read_only_, "ReadOnly");
  read_only_ = value;
}

void TBtTable::SetAllReadOnly(bool value) {
  CheckClosed(value != all_read_only_, "AllReadOnly");
  all_read_only_ = value;
}

void TBtTable::SetSaveMode(bool value) {
  CheckClosed(value != save_mode_, "SaveMode");
  save_mode_ = value;
}

void TBtTable::SetNet(bool value) {
  CheckClosed(value != net_, "Net");
  net_ = value;
}

void TBtTable::SetVariableRec(bool value) {
  CheckClosed(value != variable_rec_, "VariableRec");
  variable_rec_ = value;
}

void TBtTable::SetIsamPages(int value) {
  if (value == isam_pages_) return;
  if (EngineInitialized())
    throw EBTreeError("You cannot set the number of ISAM pages after the ISAM engine has been initialized.");
  isam_pages_ = value;
}

void TBtTable::SetFiltered(bool value) {
  // Ignored while the table is active, without an exception, unlike the setters that go through
  // CheckClosed.
  if (!Active()) TDataSet::SetFiltered(value);
}

void TBtTable::SetOnFilterRecord(FilterEvent handler) {
  if (!Active()) TDataSet::SetOnFilterRecord(std::move(handler));
}

void TBtTable::SetCurIndex(int value) {
  if (value == cur_index_ || value > IndexCount) return;
  // The bounds are keys of the old index and mean nothing on the new one, so a range must be set
  // again after switching. Numbers above IndexCount return before this point and leave the range
  // alone.
  low_key_.clear();
  high_key_.clear();
  at_start_ = at_end_ = false;
  cur_index_ = value;
  if (!Active() || IsEmpty()) return;
  cur_key_ = KeyOf(ActiveBuffer(), value);
  if (State() == DataSetState::Browse && GetBookmarkFlag(ActiveBuffer()) == BookmarkFlag::Current) {
    // The active record's own entry: records that share its key on the new
    // index (a surname) must not take its place. A record without an entry
    // there gives the next entry.
    std::int32_t recno = layout_.Bookmark(ActiveBuffer());
    FindKeyWithRecNo(Fileblock, value, recno, cur_key_, 1);
    if (Engine.EngineOk) cur_recno_ = recno;
  } else {
    FindKeyAtOrAfter(Fileblock, value, cur_recno_, cur_key_);
  }
  CheckEngine();
  Resync();
}

void TBtTable::SetIndexName(const std::string& value) {
  if (value == index_name_) return;
  // Before the index definitions are loaded the name cannot be resolved, so it is kept as given
  // and InternalOpen looks it up. Later an unknown name is ignored. Definitions count from 0 and
  // engine indexes from 1, so the definition at position 0 selects index 1.
  if (index_defs_.Count() == 0) {
    index_name_ = value;
    return;
  }
  const int i = index_defs_.IndexOf(value);
  if (i < 0) return;
  SetCurIndex(i + 1);
  index_name_ = value;
}

// ---------------------------------------------------------------------------
// Event dispatchers

void TBtTable::DoGenerateKey(const std::uint8_t* buffer, int key_nr, IsamKeyStr& key) {
  if (OnGenerateKey) OnGenerateKey(*this, buffer, key_nr, key);
}

std::uint16_t TBtTable::DoRecLen(const std::uint8_t* buffer) {
  // The length of a variable record is known to the application alone, so a missing handler is an
  // error, while the other handlers may be left unassigned.
  if (!OnRecLen) throw EBTreeError("OnRecLen must be assigned");
  return OnRecLen(*this, buffer);
}

void TBtTable::DoGetIID(IsamIndDescr& iid) {
  if (OnGetIID) OnGetIID(*this, iid);
}

void TBtTable::DoGetSchema() {
  if (OnGetSchema)
    OnGetSchema(*this);
  else
    layout_.ReadSchemaFile(SchemaFileName(FileNameSch, TableName), FileName, &index_defs_);
}

IsamKeyStr TBtTable::KeyOf(const std::uint8_t* buffer, int key_nr) {
  IsamKeyStr key;
  DoGenerateKey(buffer, key_nr, key);
  return key;
}

// ---------------------------------------------------------------------------
// Opening and closing

void TBtTable::InternalInitFieldDefs() {
  layout_.Reset();
  // Only a schema read from the file sets IndexCount from its definitions. With an OnGetSchema
  // handler the count stays whatever the application has set.
  const bool from_file = !OnGetSchema;
  DoGetSchema();
  if (from_file) IndexCount = index_defs_.Count();
}

void TBtTable::InternalOpen() {
  // With WithBrowser set, the Fileblock handle is used as it stands: it is not attached here and
  // not detached on close or after a failed open.
  if (!WithBrowser) {
    EnsureEngine();
    AttachFileblock(Fileblock, FileName.substr(0, std::min(FileName.size(), kMaxFileNameChars)), read_only_,
                    all_read_only_, save_mode_, net_);
    CheckEngine();
  }
  cur_recno_ = -1;
  at_start_ = true;
  at_end_ = false;
  // A bookmark is the 32-bit record number, hence four bytes. GetBookmarkData and
  // InternalGotoBookmark copy exactly that.
  SetBookmarkSize(4);
  try {
    InitFieldsForOpen();
    // The engine reads whole stored records into the record buffers;
    // variable records are read with the layout's length as their limit.
    const std::int32_t stored = variable_rec_ ? 0 : DataRecordLength(Fileblock);
    CheckEngine();
    // The engine writes the whole stored record into the buffer. If 300 bytes were stored and the
    // layout allowed 256, each read would run 44 bytes past the end. Variable records give 0 here
    // and pass, because their reads carry a limit.
    if (stored > GetRecordSize())
      throw EBTreeError(FileName, 0,
                        "Records of " + FileName + " (" + std::to_string(stored) +
                            " bytes) are longer than the record layout allows (" +
                            std::to_string(GetRecordSize()) + " bytes)");
  } catch (...) {
    // A failed open must not leave the fileblock attached, since the dataset will not count as
    // open and no close would follow.
    if (!WithBrowser) DetachFileblock(Fileblock);
    throw;
  }
  scratch_.assign(static_cast<std::size_t>(GetRecordSize()), 0);

  // A name found in the definitions overrides the index number set earlier; a name that is not
  // found leaves that number in force.
  if (!index_name_.empty() && index_defs_.Count() > 0) {
    const int i = index_defs_.IndexOf(index_name_);
    if (i >= 0) cur_index_ = i + 1;
  } else {
    index_name_.clear();
  }
  // The master's range has to be in place before InternalFirst, which positions by the lower
  // bound.
  MasterChanged(true);
  InternalFirst();
}

void TBtTable::InternalClose() {
  if (!WithBrowser) DetachFileblock(Fileblock);
  scratch_.clear();
  cur_recno_ = -1;
  lost_recno_ = 0;
}

// Must be called from within a catch block: it rethrows the exception in flight to learn its type,
// and with none in flight the program would terminate.
void TBtTable::InternalHandleException() {
  try {
    throw;
  } catch (const std::exception& e) {
    CurrentPrompts().Error(e.what());
  } catch (...) {
    CurrentPrompts().Error("Unknown error");
  }
}

// ---------------------------------------------------------------------------
// Key range and master

void TBtTable::LimitToKeyRange(const IsamKeyStr& low_key, const IsamKeyStr& high_key) {
  low_key_ = Cut(low_key);
  high_key_ = Cut(high_key);
  // Filling the upper bound with 0xFF to full key length lets in every key that begins with it.
  // With "10" as both bounds, "10A" lies inside the range and "11" outside. An empty high key
  // becomes a run of 0xFF and so cuts off nothing in practice.
  high_key_.resize(kMaxKeyStr, '\xFF');
  if (!Active()) return;
  InternalFirst();
  Resync();
}

void TBtTable::MasterChanged(bool pad) {
  // Without an active link the current range stays as it is. Only the first master field takes
  // part in the range.
  if (!master_link_.Active() || master_link_.Fields().empty()) return;
  std::string text = master_link_.Fields()[0]->AsString();
  // The blanks work together with the 0xFF filling in LimitToKeyRange. For a detail field of size
  // 4, "1" becomes "1" and three blanks, followed by 0xFF in the upper bound. The key "10" then
  // lies above it, because '0' sorts after a blank at the second character.
  if (pad) {
    // "1" must not reach the details of "10".
    if (const TField* own = FindField(MasterFields()); own != nullptr && own->Size() > static_cast<int>(text.size()))
      text.resize(static_cast<std::size_t>(own->Size()), ' ');
  }
  LimitToKeyRange(text, text);
}

// The detail fields come from the definition of the index in use, the name taking precedence over
// the number. If no definition fits, the master list is filled and the detail list stays empty.
void TBtTable::GetDetailLinkFields(std::vector<TField*>& master, std::vector<TField*>& detail) {
  master.clear();
  detail.clear();
  TDataSource* source = MasterSource();
  if (source == nullptr || source->DataSet() == nullptr || MasterFields().empty()) return;
  master = source->DataSet()->GetFieldList(MasterFields());
  int i = -1;
  if (!index_name_.empty())
    i = index_defs_.IndexOf(index_name_);
  else if (cur_index_ >= 1 && cur_index_ <= index_defs_.Count())
    i = cur_index_ - 1;
  if (i < 0) return;
  std::string names = index_defs_[i].Fields;
  std::replace(names.begin(), names.end(), ',', ';');
  detail = GetFieldList(names);
}

// ---------------------------------------------------------------------------
// Navigation

bool TBtTable::StepNextInRange() {
  std::int32_t recno = cur_recno_;
  IsamKeyStr key = cur_key_;
  StepToNextKey(Fileblock, cur_index_, recno, key);
  if (!Engine.EngineOk) return false;
  if (!high_key_.empty() && key > high_key_) {
    Engine.fail(10250);
    return false;
  }
  cur_recno_ = recno;
  cur_key_ = key;
  return true;
}

bool TBtTable::StepPrevInRange() {
  std::int32_t recno = cur_recno_;
  IsamKeyStr key = cur_key_;
  StepToPrevKey(Fileblock, cur_index_, recno, key);
  if (!Engine.EngineOk) return false;
  // No test for an empty bound is needed here, as no key sorts below an empty string. The upper
  // bound does need one, because an empty string there would shut out nearly every key.
  if (key < low_key_) {
    Engine.fail(10260);
    return false;
  }
  cur_recno_ = recno;
  cur_key_ = key;
  return true;
}

void TBtTable::InternalFirst() {
  bool empty_range = false;
  if (!low_key_.empty()) {
    std::int32_t recno = 0;
    IsamKeyStr key = low_key_;
    FindKeyAtOrAfter(Fileblock, cur_index_, recno, key);
    if (Engine.EngineOk) {
      // One step back, so that the next step forward returns the key found.
      cur_key_ = key;
      cur_recno_ = recno;
      StepToPrevKey(Fileblock, cur_index_, recno, key);
      if (Engine.EngineOk) {
        cur_key_ = key;
      } else {
        cur_key_.clear();
      }
    } else {
      empty_range = true;
    }
  } else {
    ResetKeyPosition(Fileblock, cur_index_);
    cur_key_.clear();
  }
  // A search that finds nothing is an expected outcome here and is expressed through the flags.
  // With both flags set for an empty range, GetRecord answers Eof to Next and Bof to Prior without
  // touching the engine.
  Engine.reset();
  cur_recno_ = -1;
  at_start_ = true;
  // No key at or after the lower bound: nothing lies in the range.
  at_end_ = empty_range;
}

// The mirror of InternalFirst: the search for the upper bound places the engine just past the
// range, so that the next step back returns the range's last entry. The key and record number it
// finds are dropped, since the cursor stands after the end and not on a record.
void TBtTable::InternalLast() {
  if (!high_key_.empty()) {
    std::int32_t recno = 0;
    IsamKeyStr key = high_key_;
    FindKeyWithRecNo(Fileblock, cur_index_, recno, key, 1);
    cur_key_ = high_key_;
  } else {
    ResetKeyPosition(Fileblock, cur_index_);
    cur_key_.clear();
  }
  Engine.reset();
  cur_recno_ = -2;
  at_start_ = false;
  at_end_ = true;
}

// Leaves the outcome in the engine status for callers that must judge a failure themselves, such
// as ReadRecordToChange and Lookup. ReadRecord is the variant that throws.
void TBtTable::ReadStored(std::int32_t recno, std::uint8_t* buffer) {
  if (variable_rec_)
    ReadVariableRecord(Fileblock, recno, buffer, var_rec_length_, DataLength());
  else
    ReadDataRecord(Fileblock, recno, RecordBuffer(buffer, RecordBufferSize()), false);
}

void TBtTable::ReadRecord(std::int32_t recno, std::uint8_t* buffer) {
  ReadStored(recno, buffer);
  CheckEngine();
}

// The temporary Filter state makes GetFieldData read from filter_buffer_, so the handler sees the
// candidate and not the active record. Both ways out restore the state. If the handler throws, the
// error is shown and accept is returned as it then stands, which is true unless the handler had
// already changed it.
bool TBtTable::Accepts(std::uint8_t* buffer) {
  if (buffer == nullptr) return false;
  if (!Filtered() || !OnFilterRecord()) return true;
  bool accept = true;
  const DataSetState old = SetTempState(DataSetState::Filter);
  filter_buffer_ = buffer;
  try {
    OnFilterRecord()(*this, accept);
  } catch (...) {
    RestoreState(old);
    filter_buffer_ = nullptr;
    InternalHandleException();
    return accept;
  }
  RestoreState(old);
  filter_buffer_ = nullptr;
  return accept;
}

// Repeats a Next or Prior step until the filter accepts a record or the range ends. If the keys
// lead to records 5, 8 and 9 and the filter rejects 8, Next from 5 reads 8, goes round again and
// returns 9. Current cannot repeat, as it does not move.
GetResult TBtTable::GetRecord(std::uint8_t* buffer, GetMode mode, bool do_check) {
  for (;;) {
    GetResult result = GetResult::Ok;
    switch (mode) {
      case GetMode::Current:
        if (cur_recno_ < 0) result = GetResult::Error;
        break;
      case GetMode::Next:
        if (at_end_ || cur_recno_ == -2) {
          result = GetResult::Eof;
        } else if (StepNextInRange()) {
          at_start_ = at_end_ = false;
        } else {
          at_end_ = true;
          cur_recno_ = -2;
          ResetKeyPosition(Fileblock, cur_index_);
          result = GetResult::Eof;
        }
        break;
      case GetMode::Prior:
        if (at_start_ || cur_recno_ == -1) {
          result = GetResult::Bof;
        } else if (StepPrevInRange()) {
          at_start_ = at_end_ = false;
        } else {
          at_start_ = true;
          cur_recno_ = -1;
          ResetKeyPosition(Fileblock, cur_index_);
          result = GetResult::Bof;
        }
        break;
    }
    if (result == GetResult::Ok) {
      ReadRecord(cur_recno_, buffer);
      // The key is built from the record just read and replaces the one the step delivered.
      // ReadRecordToChange later compares the stored record with this key to see whether it is
      // still the same record.
      cur_key_ = KeyOf(buffer, cur_index_);
      layout_.SetBookmark(buffer, cur_recno_);
      layout_.SetBookmarkFlagByte(buffer, static_cast<std::uint8_t>(BookmarkFlag::Current));
      // Calculated fields are filled before the filter runs, so a filter handler can use them.
      ClearCalcFields(buffer);
      GetCalcFields(buffer);
    } else if (result == GetResult::Error && do_check) {
      throw EBTreeError("No records");
    }
    if (result != GetResult::Ok || !Filtered() || Accepts(buffer)) return result;
    // A rejected current record is no record; repeating would read it again.
    if (mode == GetMode::Current) return GetResult::Error;
  }
}

// Searches with copies because the search writes its result into its arguments. It brings the
// engine's position onto the cursor's entry and throws if that fails.
void TBtTable::FindCursorEntry() {
  IsamKeyStr key = cur_key_;
  std::int32_t recno = cur_recno_;
  FindKeyWithRecNo(Fileblock, cur_index_, recno, key, 0);
  CheckEngine();
}

// Chooses by state how far the buffer is believed. A record already found lost is restored without
// any engine call, Browse builds the key from the buffer, Insert accepts that the record may have
// gone, and other states read the record again through InternalGotoBookmark.
void TBtTable::InternalSetToRecord(std::uint8_t* buffer) {
  TBookmark bm;
  GetBookmarkData(buffer, bm);
  std::int32_t recno = 0;
  std::memcpy(&recno, bm.data(), std::min<std::size_t>(bm.size(), 4));
  if (lost_recno_ != 0 && recno == lost_recno_) {
    // Its entry is gone; a post tried again raises as the first one did.
    cur_recno_ = lost_recno_;
    cur_key_ = lost_key_;
    at_start_ = at_end_ = false;
    return;
  }
  if (State() == DataSetState::Browse) {
    // The buffer holds the record as it was read: position on its own
    // entry, not on whatever another station has since stored at its number.
    cur_recno_ = recno;
    cur_key_ = KeyOf(buffer, cur_index_);
    at_start_ = at_end_ = false;
    IsamKeyStr key = cur_key_;
    FindKeyWithRecNo(Fileblock, cur_index_, recno, key, 0);
    if (!Engine.EngineOk && Engine.EngineError == 10270) RaiseRecordGone();
    CheckEngine();
    return;
  }
  if (State() == DataSetState::Insert) {
    // A new record's buffer names the record the cursor stood on, which
    // another station may have removed since: the cursor goes to the entry
    // next to its place, so that the insert's cancel still ends it.
    const IsamKeyStr stood_on = cur_key_;
    try {
      InternalGotoBookmark(bm);
    } catch (const EBTreeError& e) {
      // A read held up by another station's lock does not show that the record is gone, so that
      // error goes on to the caller instead of moving the cursor.
      if (ErrorClassOf(e.ErrorCode()) == kLockedClass) throw;
      Engine.reset();
      cur_recno_ = recno;
      cur_key_ = stood_on;
      MoveOffLostRecord();
    }
    return;
  }
  InternalGotoBookmark(bm);
}

void TBtTable::InternalGotoBookmark(const TBookmark& bookmark) {
  std::int32_t recno = 0;
  std::memcpy(&recno, bookmark.data(), std::min<std::size_t>(bookmark.size(), 4));
  cur_recno_ = recno;
  at_start_ = at_end_ = false;
  // A bookmark holds no key, so the record is read to build one. This overwrites scratch_, whose
  // contents must not be relied on across a cursor move.
  ReadRecord(cur_recno_, scratch_.data());
  cur_key_ = KeyOf(scratch_.data(), cur_index_);
  FindCursorEntry();
}

// Puts the engine's sequential position back on the cursor after a search
// that moved it, keeping the search's outcome in the engine status.
void TBtTable::RestoreEnginePosition() {
  if (!Active()) return;
  const EngineStatus kept = Engine;
  // InternalFirst and InternalLast set the start and end flags, but this method may move only the
  // engine. The flags are therefore saved around those calls and put back.
  if (cur_recno_ > 0) {
    IsamKeyStr key = cur_key_;
    std::int32_t recno = cur_recno_;
    FindKeyWithRecNo(Fileblock, cur_index_, recno, key, 0);
  } else if (cur_recno_ == -1) {
    const bool start = at_start_, end = at_end_;
    InternalFirst();
    at_start_ = start;
    at_end_ = end;
  } else {
    const bool start = at_start_, end = at_end_;
    InternalLast();
    at_start_ = start;
    at_end_ = end;
  }
  Engine = kept;
}

// ---------------------------------------------------------------------------
// Bookmarks and counting

void TBtTable::GetBookmarkData(const std::uint8_t* buffer, TBookmark& data) const {
  data.resize(4);
  const std::int32_t recno = layout_.Bookmark(buffer);
  std::memcpy(data.data(), &recno, 4);
}

void TBtTable::SetBookmarkData(std::uint8_t* buffer, const TBookmark& data) {
  std::int32_t recno = 0;
  std::memcpy(&recno, data.data(), std::min<std::size_t>(data.size(), 4));
  layout_.SetBookmark(buffer, recno);
}

BookmarkFlag TBtTable::GetBookmarkFlag(const std::uint8_t* buffer) const {
  return static_cast<BookmarkFlag>(layout_.BookmarkFlagByte(buffer));
}

void TBtTable::SetBookmarkFlag(std::uint8_t* buffer, BookmarkFlag flag) {
  layout_.SetBookmarkFlagByte(buffer, static_cast<std::uint8_t>(flag));
}

// Compares record numbers, not places in the index: 0 means the same record, while 1 or -1 does
// not tell which one comes first in key order.
int TBtTable::CompareBookmarks(const TBookmark& b1, const TBookmark& b2) {
  if (b1.size() < 4 || b2.size() < 4) return -1;
  std::int32_t r1 = 0, r2 = 0;
  std::memcpy(&r1, b1.data(), 4);
  std::memcpy(&r2, b2.data(), 4);
  return r1 > r2 ? 1 : r1 < r2 ? -1 : 0;
}

// Counts the entries of the current index. The key range and the filter are kept in this class and
// are not passed on, so the count does not shrink with them.
int TBtTable::GetRecordCount() { return KeyCount(Fileblock, cur_index_); }

int TBtTable::GetRecNo() {
  UpdateCursorPos();
  const std::int32_t count = GetRecordCount();
  if (cur_recno_ == -1) return count > 0 ? 1 : 0;
  std::int32_t pos = 0;
  // The entry count serves as the scale here and in SetRecNo, so a position read from one can be
  // handed to the other.
  GetKeyPosition(Fileblock, cur_index_, pos, count, cur_key_, cur_recno_);
  return pos;
}

void TBtTable::SetRecNo(int value) {
  CheckBrowseMode();
  const std::int32_t count = GetRecordCount();
  if (value < 0 || value > count) return;
  IsamKeyStr key = cur_key_;
  std::int32_t recno = cur_recno_;
  SetKeyPosition(Fileblock, cur_index_, value, count, key, recno);
  if (Engine.EngineOk) {
    cur_key_ = key;
    cur_recno_ = recno;
    // The sequential position follows, so that the next step continues here.
    FindKeyWithRecNo(Fileblock, cur_index_, recno, key, 0);
  }
  at_start_ = at_end_ = false;
  Resync();
}

bool TBtTable::GetCurrentRecord(std::uint8_t* buffer) {
  if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != BookmarkFlag::Current) return false;
  UpdateCursorPos();
  ReadRecord(layout_.Bookmark(ActiveBuffer()), buffer);
  return Engine.EngineOk;
}

// ---------------------------------------------------------------------------
// Field access

bool TBtTable::GetFieldData(const TField& field, void* buffer) {
  const std::uint8_t* rec = nullptr;
  switch (State()) {
    case DataSetState::Browse: rec = IsEmpty() ? nullptr : ActiveBuffer(); break;
    case DataSetState::Edit:
    case DataSetState::Insert: rec = ActiveBuffer(); break;
    // While Lookup reads its result fields, lookup_buffer_ takes precedence over the calculation
    // buffer, so the fields come from the record looked up.
    case DataSetState::CalcFields: rec = lookup_buffer_ != nullptr ? lookup_buffer_ : CalcBuffer(); break;
    case DataSetState::Filter: rec = filter_buffer_; break;
    default: break;
  }
  if (rec == nullptr) return false;
  if (buffer != nullptr) return layout_.ReadField(field, rec, buffer);
  // A null buffer asks only whether the field has a value. The data goes into a throwaway buffer,
  // whose extra byte keeps it from being empty for a field of size 0.
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(field.DataSize()) + 1, 0);
  return layout_.ReadField(field, rec, scratch.data());
}

void TBtTable::SetFieldData(TField& field, const void* buffer) {
  std::uint8_t* rec = State() == DataSetState::CalcFields ? CalcBuffer() : ActiveBuffer();
  if (rec == nullptr) return;
  layout_.WriteField(field, rec, buffer);
  DataEvent(DataEventKind::FieldChange, &field);
}

void TBtTable::SetFieldBytes(TField& field, const void* buffer) {
  // The check stands here and not in SetFieldData, which also has to write calculated fields
  // outside the edit states.
  if (!EditMode(State())) throw EBTreeError("Dataset is not in edit mode");
  SetFieldData(field, buffer);
}

// ---------------------------------------------------------------------------
// Changes

void TBtTable::RaiseWith(int code) {
  // The code goes into the status as well as the exception. WholeLock's destructor runs while the
  // exception unwinds and keeps a failed status over the unlock's own outcome.
  Engine.fail(code);
  throw EBTreeError(FileName, code);
}

void TBtTable::RaiseRecordGone() {
  throw ERecordGone(FileName, 0, "The record of " + FileName + " has been deleted or changed by another user");
}

void TBtTable::LockForChange() {
  LockWholeFileblock(Fileblock);
  CheckEngine();
}

// Reads the cursor's record as stored before it is changed, and its keys:
// another station may have deleted it, or deleted it and stored another in
// its place, since this one read it.
void TBtTable::ReadRecordToChange(std::vector<IsamKeyStr>& keys) {
  ReadStored(cur_recno_, scratch_.data());
  // A freed section is no first section of a variable record.
  const bool freed_variable = variable_rec_ && !Engine.EngineOk && Engine.EngineError == 10135;
  if (!freed_variable) CheckEngine();
  const bool gone = freed_variable || !RecordInUse(scratch_.data());
  if (!gone && !BuildKeys(scratch_.data(), keys)) RaiseWith(Engine.EngineError);
  // A record number may have been used again, so a record in use is not enough. If the cursor read
  // number 7 as "SMITH" and number 7 now yields "JONES" on the current index, the record counts as
  // gone. On success the keys handed back are those of the stored record, which are the ones to
  // remove from the indexes.
  if (gone || keys[static_cast<std::size_t>(cur_index_ - 1)] != cur_key_) {
    // Only an edit remembers the lost record: a repeated post then fails in the same way, and
    // InternalCancel knows where to move on from.
    if (State() == DataSetState::Edit) {
      lost_recno_ = cur_recno_;
      lost_key_ = cur_key_;
    }
    RaiseRecordGone();
  }
}

// After a post that found its record gone: the cursor moves to the next
// record of the range, else to the one before, else to the range's start.
void TBtTable::MoveOffLostRecord() {
  for (int direction : {1, -1}) {
    std::int32_t recno = cur_recno_;
    IsamKeyStr key = cur_key_;
    FindKeyWithRecNo(Fileblock, cur_index_, recno, key, direction);
    // Both bounds are tested in either direction. In a range for "B", losing "B5" with "C1" next
    // and "B3" before it refuses "C1" and settles on "B3".
    if (Engine.EngineOk && (high_key_.empty() || key <= high_key_) && key >= low_key_) {
      Engine.reset();
      cur_recno_ = recno;
      cur_key_ = key;
      at_start_ = at_end_ = false;
      return;
    }
  }
  InternalFirst();
}

void TBtTable::InternalCancel() {
  // Zero means that no record was lost, and the cursor then stays where it is. Otherwise the mark
  // is cleared before the move, so that it cannot catch a later InternalSetToRecord.
  if (lost_recno_ == 0) return;
  cur_recno_ = lost_recno_;
  cur_key_ = lost_key_;
  lost_recno_ = 0;
  MoveOffLostRecord();
}

void TBtTable::FreeStored(std::int32_t recno) {
  if (variable_rec_)
    DeleteVariableRecord(Fileblock, recno);
  else
    FreeDataRecord(Fileblock, recno);
}

namespace {

// The key changes of one add, post or delete, in the order applied. A
// change that fails is undone by replaying them backwards.
class KeyChangeLog {
 public:
  // One log serves one record number, and the whole-fileblock lock must be held for as long as it
  // may still be undone.
  KeyChangeLog(FileblockHandle fb, std::int32_t recno) : fb_(fb), recno_(recno) {}

  // False with the engine's error.
  bool Insert(int k, const IsamKeyStr& key) {
    InsertKey(fb_, k, recno_, key);
    if (!Engine.EngineOk) return false;
    // Logged after success only, so Undo does not try to reverse the step that failed.
    steps_.push_back({k, true, key});
    return true;
  }
  // An entry already absent is no failure: there is nothing to undo.
  bool Remove(int k, const IsamKeyStr& key) {
    RemoveKey(fb_, k, recno_, key);
    if (Engine.EngineOk) {
      steps_.push_back({k, false, key});
    } else if (Engine.EngineError != 10220) {
      return false;
    }
    Engine.reset();
    return true;
  }
  // The code to report for the failure in Engine: its own, or kUndoFailed
  // when the undo failed too.
  int Undo() {
    // Taken first, because the undo's own engine calls overwrite the status. If "A" was replaced
    // by "B" on index 1 and index 2 then fails, the undo removes "B" and puts "A" back. It stops
    // at the first step that fails.
    const int code = Engine.EngineError;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
      if (step->inserted) {
        RemoveKey(fb_, step->k, recno_, step->key);
      } else {
        InsertKey(fb_, step->k, recno_, step->key);
      }
      if (!Engine.EngineOk) return kUndoFailed;
    }
    return code;
  }

 private:
  struct Step {
    int k;
    bool inserted;
    IsamKeyStr key;
  };
  FileblockHandle fb_;
  std::int32_t recno_;
  std::vector<Step> steps_;
};

}  // namespace

bool TBtTable::BuildKeys(const std::uint8_t* buffer, std::vector<IsamKeyStr>& keys) {
  // Covers the current index even beyond IndexCount, because callers read the key at cur_index_ -
  // 1. With IndexCount 0 and index 1 current, one key is built, but the loops that store entries
  // run to IndexCount and skip it.
  const int count = std::max(IndexCount, cur_index_);
  keys.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (int k = 1; k <= count; ++k) {
    // The key builder reports a failure by clearing the engine's status.
    Engine.reset();
    keys[static_cast<std::size_t>(k - 1)] = KeyOf(buffer, k);
    if (!Engine.EngineOk) return false;
  }
  return true;
}

// The record is stored first, since the index entries need its number. If a key fails, the entries
// already made are undone and the record is freed, so that no entry is left pointing to a freed
// record.
void TBtTable::InternalAddRecord(std::uint8_t* buffer, bool /*append*/) {
  LockForChange();
  std::int32_t recno = 0;
  std::vector<IsamKeyStr> keys;
  {
    WholeLock lock(Fileblock);
    if (variable_rec_) {
      var_rec_length_ = DoRecLen(buffer);
      AddVariableRecord(Fileblock, recno, buffer, var_rec_length_);
    } else {
      AddDataRecord(Fileblock, recno, RecordBuffer(buffer, RecordBufferSize()));
    }
    CheckEngine();
    KeyChangeLog log(Fileblock, recno);
    bool ok = BuildKeys(buffer, keys);
    for (int k = 1; ok && k <= IndexCount; ++k) {
      const IsamKeyStr& key = keys[static_cast<std::size_t>(k - 1)];
      // Unless AddNullKey is set, a record with an empty key gets no entry on that index and is
      // not met when moving along it.
      if (AddNullKey || !key.empty()) ok = log.Insert(k, key);
    }
    if (!ok) {
      int code = log.Undo();
      // Clears the key failure, so that the test after FreeStored sees the outcome of the freeing
      // alone.
      Engine.reset();
      FreeStored(recno);
      if (!Engine.EngineOk) code = kUndoFailed;
      RaiseWith(code);
    }
    // The cursor is placed while the change's lock is held: a read after the
    // unlock may wait for another station's lock in vain, and the stored
    // record would then be reported as not stored.
    cur_key_ = keys[static_cast<std::size_t>(cur_index_ - 1)];
    cur_recno_ = recno;
    FindCursorEntry();
  }
  CheckEngine();
  at_start_ = at_end_ = false;
}

void TBtTable::InternalPost() {
  if (State() != DataSetState::Edit) {
    InternalAddRecord(ActiveBuffer(), true);
    return;
  }
  std::uint8_t* active = ActiveBuffer();
  LockForChange();
  std::vector<IsamKeyStr> old_keys, new_keys;
  {
    WholeLock lock(Fileblock);
    // The old keys come from the stored record and not from the buffer, as the entries to remove
    // must match what the indexes hold.
    ReadRecordToChange(old_keys);
    lost_recno_ = 0;
    if (OnMergeStored && !variable_rec_) {
      // The handler gets the shorter of buffer and stored length, so it can stay within both.
      // Variable records are not merged.
      const std::size_t length =
          std::min(RecordBufferSize(), static_cast<std::size_t>(std::max(0, DataRecordLength(Fileblock))));
      OnMergeStored(*this, scratch_.data(), active, length);
    }
    KeyChangeLog log(Fileblock, cur_recno_);
    // The new keys are built after the merge, which may have changed fields in the active buffer
    // that belong to a key.
    bool ok = BuildKeys(active, new_keys);
    for (int k = 1; ok && k <= IndexCount; ++k) {
      const IsamKeyStr& old_key = old_keys[static_cast<std::size_t>(k - 1)];
      const IsamKeyStr& new_key = new_keys[static_cast<std::size_t>(k - 1)];
      // Unchanged keys are left alone, so a post that touches no key field writes just the record.
      if (new_key == old_key) continue;
      ok = log.Remove(k, old_key) && (!AddNullKey && new_key.empty() ? true : log.Insert(k, new_key));
    }
    // The data is written after all the key changes. A key the index refuses therefore leaves the
    // stored record untouched, and a failed write can still be undone through the log.
    if (ok) {
      if (variable_rec_) {
        var_rec_length_ = DoRecLen(active);
        WriteVariableRecord(Fileblock, cur_recno_, active, var_rec_length_);
      } else {
        WriteDataRecord(Fileblock, cur_recno_, RecordBuffer(active, RecordBufferSize()), false);
      }
      ok = Engine.EngineOk;
    }
    if (!ok) RaiseWith(log.Undo());
    // Placed under the change's lock, as after an add.
    cur_key_ = new_keys[static_cast<std::size_t>(cur_index_ - 1)];
    FindCursorEntry();
  }
  CheckEngine();
  at_start_ = at_end_ = false;
}

// Removes the entries, then frees the record, so a failure in either can be undone by putting the
// entries back. The cursor still holds the removed key and number, from which the step to the next
// entry starts. If none follows in the range, the cursor goes to the end.
void TBtTable::InternalDelete() {
  LockForChange();
  {
    WholeLock lock(Fileblock);
    std::vector<IsamKeyStr> keys;
    ReadRecordToChange(keys);
    KeyChangeLog log(Fileblock, cur_recno_);
    bool ok = true;
    // Remove accepts an entry that is already absent, so a record whose empty keys were not stored
    // can be deleted too.
    for (int k = 1; ok && k <= IndexCount; ++k) ok = log.Remove(k, keys[static_cast<std::size_t>(k - 1)]);
    if (ok) {
      FreeStored(cur_recno_);
      ok = Engine.EngineOk;
    }
    if (!ok) RaiseWith(log.Undo());
    // Stepped on under the change's lock, as after an add: after the unlock
    // another station's lock could send the cursor to the end.
    if (StepNextInRange())
      at_start_ = at_end_ = false;
    else
      InternalLast();
  }
  CheckEngine();
}

// The field names are not used: the text is searched on the current index. With case_insensitive
// only the search text is turned to capitals, and only for a to z, so the index's own keys must be
// in capitals to match.
bool TBtTable::Locate(const std::string&, const std::string& key_values, LocateOptions options) {
  CheckBrowseMode();
  std::string text = key_values.substr(0, std::min<std::size_t>(key_values.size(), 255));
  if (options.case_insensitive)
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  IsamKeyStr key = Cut(text);
  std::int32_t recno = 0;
  if (options.partial_key)
    FindKeyAtOrAfter(Fileblock, cur_index_, recno, key);
  else
    FindExactKey(Fileblock, cur_index_, recno, key);
  const bool found = Engine.EngineOk;
  if (found) {
    if (BeforeScroll) BeforeScroll(*this);
    cur_recno_ = recno;
    cur_key_ = key;
    at_start_ = at_end_ = false;
    Resync(true, true);
    if (AfterScroll) AfterScroll(*this);
  } else {
    // Puts the engine back on the cursor, which has not moved, and throws if a lock prevented the
    // search.
    CheckFound();
  }
  Engine.reset();
  return found;
}

std::optional<std::vector<std::string>> TBtTable::Lookup(const std::string&,
                                                         const std::optional<std::string>& key_values,
                                                         const std::string& result_fields) {
  if (!key_values) return std::nullopt;
  const IsamKeyStr text = Cut(*key_values);
  IsamKeyStr key = text;
  std::int32_t recno = 0;
  FindKeyAtOrAfter(Fileblock, cur_index_, recno, key);
  std::optional<std::vector<std::string>> result;
  // The first entry at or after the text matches if it begins with the text: "SM" matches "SMITH",
  // but if "TAYLOR" is the next key there is no match.
  if (Engine.EngineOk && key.compare(0, text.size(), text) == 0) {
    std::vector<std::uint8_t> temp(static_cast<std::size_t>(GetRecordSize()), 0);
    ReadStored(recno, temp.data());
    if (!Engine.EngineOk) {
      // Restoring the position keeps the status, so the CheckEngine after it still reports the
      // failed read.
      RestoreEnginePosition();
      CheckEngine();
    }
    const std::vector<TField*> fields = GetFieldList(result_fields);
    GetCalcFields(temp.data());
    const DataSetState old = SetTempState(DataSetState::CalcFields);
    // Together with the CalcFields state this makes AsString read from the temporary record. Both
    // must be undone on each way out, since the pointer would outlive the local buffer.
    lookup_buffer_ = temp.data();
    std::vector<std::string> values;
    try {
      for (TField* f : fields) values.push_back(f->AsString());
    } catch (...) {
      lookup_buffer_ = nullptr;
      RestoreState(old);
      throw;
    }
    lookup_buffer_ = nullptr;
    RestoreState(old);
    result = std::move(values);
  } else if (Engine.EngineOk) {
    // A key found past the text is no match.
    Engine.fail(10210);
  } else {
    CheckFound();
    return result;
  }
  RestoreEnginePosition();
  return result;
}

bool TBtTable::LocateByKey(int key_nr, const std::string& key) {
  CheckBrowseMode();
  std::int32_t recno = 0;
  FindExactKey(Fileblock, key_nr, recno, Cut(key));
  if (!Engine.EngineOk) {
    CheckFound();
    Engine.reset();
    return false;
  }
  // The key may belong to another index than the current one, so only the record number is carried
  // over. GotoBookmark then finds the record's place on the current index.
  TBookmark bookmark(4);
  std::memcpy(bookmark.data(), &recno, 4);
  GotoBookmark(bookmark);
  Engine.reset();
  return true;
}

bool TBtTable::KeyExists(const std::string& key) { return KeyExists(cur_index_, key); }

bool TBtTable::KeyExists(int key_nr, const std::string& key) {
  std::int32_t recno = 0;
  FindExactKey(Fileblock, key_nr, recno, key);
  const bool found = Engine.EngineOk;
  if (found)
    RestoreEnginePosition();
  else
    CheckFound();
  return found;
}

// A search that could not read for another station's lock is an error, not
// an answer of "absent": the caller would otherwise add a duplicate or
// report a record lost.
void TBtTable::CheckFound() {
  const int code = Engine.EngineError;
  RestoreEnginePosition();
  if (ErrorClassOf(code) == kLockedClass) throw EBTreeError(FileName, code);
}

// ---------------------------------------------------------------------------
// Creating the fileblock

void TBtTable::CreateDataFiles() {
  EnsureEngine();
  if (RecordLength == 0) throw EBTreeError("Record length is not set");
  if (variable_rec_ && SectionLength == 0) throw EBTreeError("Section length is not set");
  if (IsCursorOpen()) throw EBTreeError("You cannot create the database when it is open");
  // Starts zeroed, so whatever the OnGetIID handler leaves unset has a defined value.
  IsamIndDescr iid{};
  DoGetIID(iid);
  // For variable records the fileblock's unit is the section, so the section length takes the
  // place of the record length.
  NewFileblock(FileName.substr(0, std::min(FileName.size(), kMaxFileNameChars)),
               variable_rec_ ? SectionLength : RecordLength, IndexCount, iid);
  CheckEngine();
}


// ---------------------------------------------------------------------------
// Reorganising the fileblock

void TBtTable::RebuildTable() {
  EnsureEngine();
  if (RecordLength == 0) throw EBTreeError("Record length is not set");
  if (variable_rec_ && SectionLength == 0) throw EBTreeError("Section length is not set");
  const bool was_active = Active();
  // The engine's progress hook is lent to this table for the rebuild only.
  ReorgStatusProc lent = std::move(Reorg.ReorgStatusCallback);
  // Runs after success and after failure, but once only, as it moves the lent hook away. The hook
  // goes back before the table is reactivated, because opening may throw.
  auto give_back = [&] {
    Reorg.ReorgStatusCallback = std::move(lent);
    SetActive(was_active);
  };
  try {
    Close();
    Reorg.ReorgStatusCallback = [this](int key_nr, std::int32_t read, std::int32_t written, const void* buffer,
                                       std::int32_t len) {
      if (OnRebuildStatus) OnRebuildStatus(*this, key_nr, read, written, buffer, static_cast<std::uint16_t>(len));
    };
    IsamIndDescr iid{};
    DoGetIID(iid);
    // Uses the same key builder as adds and posts, so the rebuilt indexes hold the keys that later
    // changes will look for.
    const KeyBuilder keys = [this](const void* rec, int key_nr) {
      return KeyOf(static_cast<const std::uint8_t*>(rec), key_nr);
    };
    const std::string name = FileName.substr(0, std::min(FileName.size(), kMaxFileNameChars));
    if (variable_rec_)
      ReorganiseVariable(name, SectionLength, IndexCount, iid, keys, AddNullKey);
    else
      ReorganiseFixed(name, RecordLength, IndexCount, iid, keys, AddNullKey);
    CheckEngine();
  } catch (...) {
    try {
      give_back();
    } catch (...) {
      // The rebuild's own failure is the one to report.
    }
    throw;
  }
  give_back();
}

}  // namespace didur
