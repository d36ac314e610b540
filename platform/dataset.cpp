#include "platform/dataset.h"

#include <algorithm>
#include <cstring>

#include "platform/data_source.h"

namespace didur {
namespace {

constexpr int kMaxBufferCount = 1024;

bool EditMode(DataSetState s) { return s == DataSetState::Edit || s == DataSetState::Insert; }

std::string Quoted(const char* before, const std::string& name, const char* after) {
  return std::string(before) + "'" + name + "'" + after;
}

}  // namespace

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // The descendant has closed the dataset in its own destructor: its
  // record operations are gone by now.
  state_ = DataSetState::Inactive;
  cursor_open_ = false;
  const auto sources = data_sources_;
  for (TDataSource* s : sources) s->SetDataSet(nullptr);
}

// ---------------------------------------------------------------------------
// Opening and closing

void TDataSet::SetActive(bool value) {
  if (value == Active()) return;
  if (value) {
    Fire(BeforeOpen);
    try {
      OpenCursor();
    } catch (...) {
      CloseCursor();
      throw;
    }
    SetState(DataSetState::Browse);
    Fire(AfterOpen);
    if (!IsEmpty()) Fire(AfterScroll);
  } else {
    Fire(BeforeClose);
    SetState(DataSetState::Inactive);
    CloseCursor();
    Fire(AfterClose);
  }
}

void TDataSet::OpenCursor() {
  default_fields_ = fields_.empty();
  InternalOpen();
  cursor_open_ = true;
  buffers_.clear();
  buffer_count_ = 0;
  ClearBuffers();
  int wanted = 1;
  for (TDataSource* s : data_sources_)
    for (TDataLink* l : s->links_) wanted = std::max(wanted, l->buffer_count_);
  SetBufferCount(wanted, false);
  bof_ = true;
}

void TDataSet::CloseCursor() {
  ClearBuffers();
  buffers_.clear();
  buffer_count_ = 0;
  calc_buffer_ = nullptr;
  if (cursor_open_) {
    cursor_open_ = false;
    InternalClose();
  }
  DestroyDefaultFields();
}

void TDataSet::SetState(DataSetState state) {
  if (state_ == state) return;
  state_ = state;
  modified_ = false;
  DataEvent(DataEventKind::UpdateState);
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

// ---------------------------------------------------------------------------
// Fields

TField* TDataSet::FindField(const std::string& name) const {
  for (const auto& f : fields_)
    if (SameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
  TField* f = FindField(name);
  if (f == nullptr) throw EDatabaseError(Quoted("Field ", name, " not found"));
  return *f;
}

std::vector<TField*> TDataSet::GetFieldList(const std::string& names) const {
  std::vector<TField*> out;
  std::size_t pos = 0;
  while (pos <= names.size()) {
    std::size_t end = names.find(';', pos);
    if (end == std::string::npos) end = names.size();
    std::string name = names.substr(pos, end - pos);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) out.push_back(&FieldByName(name));
    pos = end + 1;
  }
  return out;
}

TField& TDataSet::AddPersistentField(FieldType type, const std::string& name, int size, FieldKind kind) {
  if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
  if (FindField(name) != nullptr) throw EDatabaseError(Quoted("Duplicate field name ", name, ""));
  auto field = std::make_unique<TField>(type, name, size, kind);
  field->dataset_ = this;
  fields_.push_back(std::move(field));
  return *fields_.back();
}

void TDataSet::InitFieldsForOpen() {
  field_defs_.Clear();
  InternalInitFieldDefs();
  if (default_fields_) {
    for (int i = 0; i < field_defs_.Count(); ++i) {
      const TFieldDef& d = field_defs_[i];
      if (d.DataType == FieldType::Unknown) {
        DestroyDefaultFields();
        throw EDatabaseError(Quoted("Field ", d.Name, " is of an unknown type"));
      }
      auto field = std::make_unique<TField>(d.DataType, d.Name, d.Size);
      field->dataset_ = this;
      fields_.push_back(std::move(field));
    }
  }
  BindFields(true);
}

void TDataSet::BindFields(bool binding) {
  calc_fields_size_ = 0;
  for (auto& f : fields_) {
    if (!binding) {
      f->field_no_ = 0;
      continue;
    }
    if (f->Calculated()) {
      f->offset_ = calc_fields_size_;
      f->field_no_ = 0;
      calc_fields_size_ += f->DataSize() + 1;
      continue;
    }
    const TFieldDef* d = field_defs_.Find(f->FieldName());
    if (d == nullptr) throw EDatabaseError(Quoted("Field ", f->FieldName(), " not found"));
    if (d->DataType != f->DataType())
      throw EDatabaseError(Quoted("Type mismatch for field ", f->FieldName(), ", expecting: ") +
                           FieldTypeName(f->DataType()) + " actual: " + FieldTypeName(d->DataType));
    f->field_no_ = d->FieldNo;
  }
}

void TDataSet::DestroyDefaultFields() {
  if (!default_fields_) return;
  fields_.clear();
  default_fields_ = false;
}

// ---------------------------------------------------------------------------
// The buffer window

std::uint8_t* TDataSet::ActiveBuffer() const {
  if (buffers_.empty()) return nullptr;
  return const_cast<std::uint8_t*>(buffers_[static_cast<std::size_t>(active_record_)].data());
}

void TDataSet::ClearBuffers() {
  record_count_ = 0;
  active_record_ = 0;
  current_record_ = -1;
  bof_ = true;
  eof_ = true;
}

void TDataSet::ActivateBuffers() {
  record_count_ = 1;
  active_record_ = 0;
  current_record_ = 0;
  bof_ = false;
  eof_ = false;
}

void TDataSet::MoveBuffer(int from, int to) {
  if (from == to) return;
  auto b = buffers_.begin();
  if (from < to)
    std::rotate(b + from, b + from + 1, b + to + 1);
  else
    std::rotate(b + to, b + from, b + from + 1);
}

void TDataSet::SetCurrentRecord(int index) {
  if (current_record_ == index) return;
  std::uint8_t* b = buffers_[static_cast<std::size_t>(index)].data();
  switch (GetBookmarkFlag(b)) {
    case BookmarkFlag::Current:
    case BookmarkFlag::Inserted: InternalSetToRecord(b); break;
    case BookmarkFlag::Bof: InternalFirst(); break;
    case BookmarkFlag::Eof: InternalLast(); break;
  }
  current_record_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (record_count_ > 0) SetCurrentRecord(active_record_);
}

bool TDataSet::GetNextRecord() {
  GetMode mode = GetMode::Next;
  if (record_count_ > 0) {
    SetCurrentRecord(record_count_ - 1);
    // The cursor stands on the record an insert pushed down: it comes next.
    if (state_ == DataSetState::Insert && current_record_ == active_record_ &&
        GetBookmarkFlag(ActiveBuffer()) == BookmarkFlag::Inserted)
      mode = GetMode::Current;
  }
  const bool ok = GetRecord(buffers_[static_cast<std::size_t>(record_count_)].data(), mode, true) == GetResult::Ok;
  if (ok) {
    if (record_count_ == 0) {
      ActivateBuffers();
    } else if (record_count_ < buffer_count_) {
      ++record_count_;
    } else {
      MoveBuffer(0, record_count_);
      if (active_record_ > 0) --active_record_;
    }
    current_record_ = record_count_ - 1;
  } else {
    CursorPosChanged();
  }
  return ok;
}

bool TDataSet::GetPriorRecord() {
  if (record_count_ > 0) SetCurrentRecord(0);
  const bool ok =
      GetRecord(buffers_[static_cast<std::size_t>(record_count_)].data(), GetMode::Prior, true) == GetResult::Ok;
  if (ok) {
    if (record_count_ == 0) {
      ActivateBuffers();
    } else {
      MoveBuffer(record_count_, 0);
      if (record_count_ < buffer_count_) {
        ++record_count_;
        ++active_record_;
      } else if (active_record_ < record_count_ - 1) {
        ++active_record_;
      }
    }
    current_record_ = 0;
  } else {
    CursorPosChanged();
  }
  return ok;
}

int TDataSet::GetNextRecords() {
  int n = 0;
  while (record_count_ < buffer_count_ && GetNextRecord()) ++n;
  return n;
}

int TDataSet::GetPriorRecords() {
  int n = 0;
  while (record_count_ < buffer_count_ && GetPriorRecord()) ++n;
  return n;
}

void TDataSet::SetBufferCount(int value, bool fetch_prior) {
  value = std::clamp(value, 1, kMaxBufferCount);
  if (value == buffer_count_) return;
  if (value < record_count_) {
    // Keep the active record inside the smaller window.
    const int drop = std::max(0, active_record_ - (value - 1));
    if (drop > 0) {
      auto b = buffers_.begin();
      std::rotate(b, b + drop, b + record_count_);
      active_record_ -= drop;
      record_count_ -= drop;
      current_record_ = current_record_ >= drop ? current_record_ - drop : -1;
      AdjustLinkFirstRecords(-drop);
    }
    if (record_count_ > value) {
      record_count_ = value;
      if (current_record_ >= value) CursorPosChanged();
    }
  }
  buffers_.resize(static_cast<std::size_t>(value) + 1,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(GetRecordSize()), 0));
  buffer_count_ = value;
  if (!cursor_open_) return;
  GetNextRecords();
  const int added = (fetch_prior && record_count_ > 0 && record_count_ < buffer_count_) ? GetPriorRecords() : 0;
  AdjustLinkFirstRecords(added);
}

void TDataSet::UpdateBufferCount() {
  if (!cursor_open_) return;
  int wanted = 1;
  for (TDataSource* s : data_sources_)
    for (TDataLink* l : s->links_) wanted = std::max(wanted, l->buffer_count_);
  SetBufferCount(wanted, true);
}

void TDataSet::AdjustLinkFirstRecords(int delta) {
  for (TDataSource* s : data_sources_)
    for (TDataLink* l : s->links_)
      if (l->active_) l->UpdateRange(delta);
}

bool TDataSet::IsEmpty() const { return active_record_ >= record_count_ && state_ != DataSetState::Insert; }

void TDataSet::Resync(bool exact, bool center) {
  CheckActive();
  std::uint8_t* spare = buffers_[static_cast<std::size_t>(record_count_)].data();
  if (exact) {
    CursorPosChanged();
    if (GetRecord(spare, GetMode::Current, true) != GetResult::Ok) throw EDatabaseError("Record not found");
  } else if (GetRecord(spare, GetMode::Current, false) != GetResult::Ok &&
             GetRecord(spare, GetMode::Next, false) != GetResult::Ok &&
             GetRecord(spare, GetMode::Prior, false) != GetResult::Ok) {
    ClearBuffers();
    DataEvent(DataEventKind::DataSetChange);
    return;
  }
  int count = center ? (buffer_count_ - 1) / 2 : active_record_;
  MoveBuffer(record_count_, 0);
  ActivateBuffers();
  try {
    while (count > 0 && GetPriorRecord()) --count;
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    DataEvent(DataEventKind::DataSetChange);
    throw;
  }
  DataEvent(DataEventKind::DataSetChange);
}

// ---------------------------------------------------------------------------
// Navigation

void TDataSet::First() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    bof_ = true;
    DataEvent(DataEventKind::DataSetChange);
    throw;
  }
  bof_ = true;
  DataEvent(DataEventKind::DataSetChange);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    eof_ = true;
    DataEvent(DataEventKind::DataSetChange);
    throw;
  }
  eof_ = true;
  DataEvent(DataEventKind::DataSetChange);
  Fire(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    Fire(BeforeScroll);
    bof_ = false;
    eof_ = false;
    const int old_record_count = record_count_;
    int scroll = 0;  // how far the buffered records moved within the window
    try {
      while (distance > 0) {
        if (active_record_ < record_count_ - 1) {
          ++active_record_;
        } else {
          const bool full = record_count_ == buffer_count_;
          if (!GetNextRecord()) {
            eof_ = true;
            break;
          }
          if (full) --scroll;
          active_record_ = record_count_ - 1;
        }
        --distance;
        ++moved;
      }
      while (distance < 0) {
        if (active_record_ > 0) {
          --active_record_;
        } else {
          const bool full = record_count_ == buffer_count_;
          if (!GetPriorRecord()) {
            bof_ = true;
            break;
          }
          if (full) ++scroll;
          active_record_ = 0;
        }
        ++distance;
        --moved;
      }
    } catch (...) {
      DataEvent(DataEventKind::DataSetChange);
      throw;
    }
    if (record_count_ != old_record_count)
      DataEvent(DataEventKind::DataSetChange);
    else
      DataEvent(DataEventKind::DataSetScroll, nullptr, scroll);
    Fire(AfterScroll);
  }
  return moved;
}

// ---------------------------------------------------------------------------
// Changes

void TDataSet::InternalInitRecord(std::uint8_t* buffer) {
  std::memset(buffer, 0, static_cast<std::size_t>(GetRecordSize()));
}

void TDataSet::InitRecord(std::uint8_t* buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, BookmarkFlag::Inserted);
}

void TDataSet::DoOnNewRecord() { Fire(OnNewRecord); }

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  Fire(BeforeInsert);
  Fire(BeforeScroll);
}

void TDataSet::EndInsertAppend() {
  SetState(DataSetState::Insert);
  try {
    DoOnNewRecord();
  } catch (...) {
    UpdateCursorPos();
    SetState(DataSetState::Browse);
    Resync();
    throw;
  }
  modified_ = false;
  DataEvent(DataEventKind::DataSetChange);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::Insert() {
  BeginInsertAppend();
  TBookmark old;
  if (record_count_ > 0 && GetBookmarkFlag(ActiveBuffer()) == BookmarkFlag::Current) {
    old.resize(static_cast<std::size_t>(bookmark_size_));
    GetBookmarkData(ActiveBuffer(), old);
  }
  MoveBuffer(record_count_, active_record_);
  std::uint8_t* b = ActiveBuffer();
  InitRecord(b);
  if (record_count_ == 0)
    SetBookmarkFlag(b, BookmarkFlag::Bof);
  else
    SetBookmarkData(b, old);
  if (record_count_ < buffer_count_) ++record_count_;
  // The buffers moved under the cursor: find it again through the bookmarks.
  CursorPosChanged();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  std::uint8_t* b = buffers_[0].data();
  InitRecord(b);
  SetBookmarkFlag(b, BookmarkFlag::Eof);
  record_count_ = 1;
  bof_ = false;
  GetPriorRecords();
  InternalLast();
  CursorPosChanged();
  EndInsertAppend();
}

void TDataSet::Edit() {
  if (EditMode(state_)) return;
  CheckActive();
  if (record_count_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  Fire(BeforeEdit);
  UpdateCursorPos();
  InternalEdit();
  GetCalcFields(ActiveBuffer());
  SetState(DataSetState::Edit);
  DataEvent(DataEventKind::RecordChange);
  Fire(AfterEdit);
}

void TDataSet::UpdateRecord() {
  if (!EditMode(state_)) throw EDatabaseError("Dataset not in edit or insert mode");
  DataEvent(DataEventKind::UpdateRecord);
}

// After a change that is done: a re-read that fails now (another station
// holding the file past the lock's tries) is no failure of the change. The
// window's rows are read afresh at the next move.
void TDataSet::ResyncAfterChange() {
  try {
    Resync();
  } catch (const std::exception&) {
    DataEvent(DataEventKind::DataSetChange);
  }
}

void TDataSet::Post() {
  CheckActive();
  UpdateRecord();
  DataEvent(DataEventKind::CheckBrowseMode);
  Fire(BeforePost);
  if (state_ == DataSetState::Edit) UpdateCursorPos();
  InternalPost();
  SetState(DataSetState::Browse);
  // The record is stored: a failed re-read must not report the post as
  // failed, or the caller makes the change again.
  ResyncAfterChange();
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (!EditMode(state_)) return;
  DataEvent(DataEventKind::CheckBrowseMode);
  Fire(BeforeCancel);
  UpdateCursorPos();
  InternalCancel();
  SetState(DataSetState::Browse);
  Resync();
  Fire(AfterCancel);
}

void TDataSet::InsertPosted(const std::function<void()>& fill) {
  Insert();
  try {
    if (fill) fill();
    Post();
  } catch (...) {
    try {
      Cancel();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (record_count_ == 0) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  DataEvent(DataEventKind::CheckBrowseMode);
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  UpdateCursorPos();
  InternalDelete();
  SetState(DataSetState::Browse);
  // Deleted: as after a post, a failed re-read must not report the delete
  // as failed, or the caller deletes again, the record after it.
  ResyncAfterChange();
  Fire(AfterDelete);
  Fire(AfterScroll);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(DataEventKind::CheckBrowseMode);
  if (EditMode(state_)) {
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

// ---------------------------------------------------------------------------
// Bookmarks, searching, calculated fields

TBookmark TDataSet::GetBookmark() const {
  TBookmark bm;
  const bool available = (state_ == DataSetState::Browse || EditMode(state_)) && record_count_ > 0 &&
                         active_record_ < record_count_ && GetBookmarkFlag(ActiveBuffer()) == BookmarkFlag::Current;
  if (available) {
    bm.resize(static_cast<std::size_t>(bookmark_size_));
    GetBookmarkData(ActiveBuffer(), bm);
  }
  return bm;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  Fire(BeforeScroll);
  InternalGotoBookmark(bookmark);
  Resync(true, true);
  Fire(AfterScroll);
}

int TDataSet::CompareBookmarks(const TBookmark&, const TBookmark&) { return 0; }

bool TDataSet::Locate(const std::string&, const std::string&, LocateOptions) { return false; }

std::optional<std::vector<std::string>> TDataSet::Lookup(const std::string&, const std::optional<std::string>&,
                                                         const std::string&) {
  return std::nullopt;
}

void TDataSet::GetDetailLinkFields(std::vector<TField*>& master, std::vector<TField*>& detail) {
  master.clear();
  detail.clear();
}

void TDataSet::InternalHandleException() { throw; }

DataSetState TDataSet::SetTempState(DataSetState state) {
  const DataSetState old = state_;
  state_ = state;
  return old;
}

void TDataSet::GetCalcFields(std::uint8_t* buffer) {
  if (calc_fields_size_ == 0) return;
  const DataSetState old = SetTempState(DataSetState::CalcFields);
  calc_buffer_ = buffer;
  try {
    ClearCalcFields(buffer);
    Fire(OnCalcFields);
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
}

// ---------------------------------------------------------------------------
// Notifications

void TDataSet::DataEvent(DataEventKind event, TField* field, int info) {
  if (event == DataEventKind::FieldChange) {
    // What a calculation or a filter writes is nobody's news.
    if (state_ == DataSetState::CalcFields || state_ == DataSetState::Filter) return;
    if (field != nullptr && !field->Calculated()) {
      modified_ = true;
      if (AutoCalcFields && EditMode(state_)) GetCalcFields(ActiveBuffer());
    }
  }
  if (disable_count_ > 0 && event != DataEventKind::UpdateState) {
    held_back_ = true;
    return;
  }
  const auto sources = data_sources_;
  for (TDataSource* s : sources) s->DataEvent(event, field, info);
}

void TDataSet::DisableControls() {
  if (disable_count_++ == 0) {
    held_back_ = false;
    disabled_at_ = GetBookmark();
  }
}

void TDataSet::EnableControls() {
  if (disable_count_ == 0 || --disable_count_ > 0) return;
  if (!held_back_ || !Active()) return;
  held_back_ = false;
  if (GetBookmark() != disabled_at_) {
    DataEvent(DataEventKind::DataSetChange);
  } else {
    // The links' windows follow the buffers, which the steps may have moved.
    AdjustLinkFirstRecords(0);
  }
}

void TDataSet::AddDataSource(TDataSource* source) {
  data_sources_.push_back(source);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  data_sources_.erase(std::remove(data_sources_.begin(), data_sources_.end(), source), data_sources_.end());
  UpdateBufferCount();
}

}  // namespace didur
