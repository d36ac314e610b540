/*
 * Rows are kept as raw record bytes sorted by key, and the cursor is a row id with a place before,
 * on or after the rows, so it survives a new sort. GetRecord moves that cursor within the span of
 * the key range and copies the row into the caller's buffer. Field access works on such buffers,
 * chosen by dataset state, and InternalPost writes the active one back and sorts again. A change
 * of the master replaces the range and rewinds the cursor before Resync reads the rows anew.
 */
#include "tests/platform/mem_table.h"

#include <algorithm>
#include <cstring>

namespace didur::testing {

MemTable::MemTable(std::vector<Column> columns, int key_column)
    : columns_(std::move(columns)), key_column_(key_column) {
  int length = 0;
  for (const auto& c : columns_) {
    // A column starts where the previous ones end, with one flag byte before its data: data sizes
    // 4 and 8 give offsets 0 and 5 and a row length of 14.
    offsets_.push_back(length);
    length += 1 + FieldDataSize(c.type, c.size);
  }
  SetRowLength(length);
  master_link_.OnMasterChange = [this] { MasterChanged(); };
  // Without a master the empty range shows every row again. Range and cursor are set before
  // Resync, which fetches through them.
  master_link_.OnMasterDisable = [this] {
    range_.clear();
    InternalFirst();
    if (Active()) Resync();
  };
}

void MemTable::MasterChanged() {
  // Only the first link field counts, and there must be one. An empty value lifts the restriction.
  range_ = master_link_.Fields().front()->AsString();
  InternalFirst();
  // A closed table has nothing to refresh; InternalOpen takes the range from the link again.
  if (State() != DataSetState::Inactive) Resync();
}

void MemTable::AddRow(const std::vector<std::string>& values) {
  Append();
  // Values go to the columns by position. There may be fewer values than columns, but not more.
  for (std::size_t i = 0; i < values.size(); ++i) Fields(static_cast<int>(i)).SetAsString(values[i]);
  Post();
}

std::string MemTable::StoredKeys() const {
  std::string out;
  for (const auto& r : rows_) out += (out.empty() ? "" : ",") + KeyOf(r.data.data());
  return out;
}

// Reads the key as text, past its flag byte, up to the first zero byte or the end of the field. A
// null key has zeroed data, so it reads as empty and sorts first.
std::string MemTable::KeyOf(const std::uint8_t* data) const {
  const int off = offsets_[static_cast<std::size_t>(key_column_)] + 1;
  const auto* p = reinterpret_cast<const char*>(data + off);
  return std::string(p, strnlen(p, static_cast<std::size_t>(FieldDataSize(
                                      columns_[static_cast<std::size_t>(key_column_)].type,
                                      columns_[static_cast<std::size_t>(key_column_)].size))));
}

void MemTable::Sort() {
  std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) {
    const std::string ka = KeyOf(a.data.data());
    const std::string kb = KeyOf(b.data.data());
    // Rows with equal keys stay in the order they were added, since ids only grow.
    return ka != kb ? ka < kb : a.id < b.id;
  });
}

void MemTable::Span(int* lo, int* hi) const {
  *lo = 0;
  *hi = static_cast<int>(rows_.size());
  // An empty range means all rows. Otherwise the loops rely on the sort order, which keeps
  // matching keys together: range "B" over A1, B1, B2, C1 gives lo 1 and hi 3. No match gives lo
  // equal to hi.
  if (range_.empty()) return;
  while (*lo < *hi && KeyOf(rows_[static_cast<std::size_t>(*lo)].data.data()).compare(0, range_.size(), range_) < 0)
    ++*lo;
  int h = *lo;
  while (h < *hi && KeyOf(rows_[static_cast<std::size_t>(h)].data.data()).compare(0, range_.size(), range_) == 0) ++h;
  *hi = h;
}

// Searches one by one because rows_ is ordered by key, not by id. -1 means the row is no longer
// stored.
int MemTable::IndexOfId(std::int32_t id) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return -1;
}

void MemTable::InternalInitFieldDefs() {
  // Field numbers start at 1, so the field accessors look up offsets_ at FieldNo() - 1.
  for (std::size_t i = 0; i < columns_.size(); ++i)
    FieldDefs().Add(columns_[i].name, columns_[i].type, columns_[i].size, false, static_cast<int>(i) + 1);
}

void MemTable::InternalOpen() {
  InitFieldsForOpen();
  SetBookmarkSize(4);
  range_.clear();
  // Picks up the master's present value, so a detail opened after its master starts out
  // restricted.
  if (master_link_.Active() && !master_link_.Fields().empty()) range_ = master_link_.Fields().front()->AsString();
  open_ = true;
  InternalFirst();
}

bool MemTable::Accept(std::uint8_t* buffer) {
  if (!Filtered() || !OnFilterRecord()) return true;
  bool accept = true;
  // In the Filter state RecordFor returns filter_buffer_, so the handler's field reads see the
  // candidate row and not the active record.
  const DataSetState old = SetTempState(DataSetState::Filter);
  filter_buffer_ = buffer;
  try {
    OnFilterRecord()(*this, accept);
  } catch (...) {
    // The state must also be restored when the handler throws, or later field reads would still go
    // to the filter buffer.
    RestoreState(old);
    throw;
  }
  RestoreState(old);
  return accept;
}

GetResult MemTable::GetRecord(std::uint8_t* buffer, GetMode mode, bool do_check) {
  // Each pass tries one row. A rejected row has already become the cursor row, so the next pass
  // goes on from it until a row is accepted or the span ends.
  for (;;) {
    int lo = 0;
    int hi = 0;
    Span(&lo, &hi);
    GetResult result = GetResult::Ok;
    if (mode == GetMode::Current) {
      if (where_ != Where::On || IndexOfId(cur_id_) < 0) result = GetResult::Error;
    } else if (mode == GetMode::Next) {
      const int at = where_ == Where::Bof ? lo : where_ == Where::On ? IndexOfId(cur_id_) + 1 : hi;
      if (where_ == Where::Eof || at >= hi) {
        where_ = Where::Eof;
        result = GetResult::Eof;
      } else {
        // A cursor row below the span, or one no longer stored, enters at lo: with at 0 and lo 3,
        // row 3 is next. The backward move limits at to hi - 1 in the same way.
        cur_id_ = rows_[static_cast<std::size_t>(std::max(at, lo))].id;
        where_ = Where::On;
      }
    } else {
      const int at = where_ == Where::Eof ? hi - 1 : where_ == Where::On ? IndexOfId(cur_id_) - 1 : lo - 1;
      if (where_ == Where::Bof || at < lo) {
        where_ = Where::Bof;
        result = GetResult::Bof;
      } else {
        cur_id_ = rows_[static_cast<std::size_t>(std::min(at, hi - 1))].id;
        where_ = Where::On;
      }
    }
    if (result == GetResult::Error && do_check) throw EDatabaseError("No records");
    if (result != GetResult::Ok) return result;
    // Counts rows that the filter then rejects as well.
    ++reads;
    const Row& row = rows_[static_cast<std::size_t>(IndexOfId(cur_id_))];
    std::memcpy(buffer, row.data.data(), static_cast<std::size_t>(RowLength()));
    // The row id in the buffer lets InternalSetToRecord find the row again. Calculated fields
    // follow once the row data is in place, and the filter comes last.
    SetRowId(buffer, row.id);
    SetBookmarkFlag(buffer, BookmarkFlag::Current);
    GetCalcFields(buffer);
    if (Accept(buffer)) return GetResult::Ok;
    // A rejected current record is no record; the moves go on to the next.
    if (mode == GetMode::Current) return GetResult::Error;
  }
}

// The append flag is ignored because the key decides where the row goes.
void MemTable::InternalAddRecord(std::uint8_t* buffer, bool) {
  Row row{next_id_++, std::vector<std::uint8_t>(buffer, buffer + RowLength())};
  cur_id_ = row.id;
  rows_.push_back(std::move(row));
  Sort();
  where_ = Where::On;
}

void MemTable::InternalPost() {
  if (State() != DataSetState::Edit) return InternalAddRecord(ActiveBuffer(), true);
  const int i = IndexOfId(cur_id_);
  if (i < 0) throw EDatabaseError("Record not found");
  std::memcpy(rows_[static_cast<std::size_t>(i)].data.data(), ActiveBuffer(), static_cast<std::size_t>(RowLength()));
  // The edit may have changed the key and so the row's place; cur_id_ still points to it.
  Sort();
}

void MemTable::InternalDelete() {
  const int i = IndexOfId(cur_id_);
  if (i < 0) throw EDatabaseError("Record not found");
  rows_.erase(rows_.begin() + i);
  int lo = 0;
  int hi = 0;
  Span(&lo, &hi);
  // After the erase, index i holds the row that followed. If that lies outside the span, the
  // deleted row was its last and the cursor goes to the end.
  if (i < hi && i >= lo) {
    cur_id_ = rows_[static_cast<std::size_t>(i)].id;
    where_ = Where::On;
  } else {
    where_ = Where::Eof;
  }
}

// Does not check that the row is still stored; a later GetRecord for the current row reports an
// error if it is not.
void MemTable::InternalSetToRecord(std::uint8_t* buffer) {
  cur_id_ = RowIdOf(buffer);
  where_ = Where::On;
}

void MemTable::InternalGotoBookmark(const TBookmark& bookmark) {
  cur_id_ = BookmarkRowId(bookmark);
  where_ = Where::On;
}

// Counts the rows of the key range, without regard to the filter.
int MemTable::GetRecordCount() {
  int lo = 0;
  int hi = 0;
  Span(&lo, &hi);
  return hi - lo;
}

int MemTable::GetRecNo() {
  int lo = 0;
  int hi = 0;
  Span(&lo, &hi);
  // Brings the cursor to the active record first, since fetching rows ahead may have left it
  // elsewhere.
  UpdateCursorPos();
  return where_ == Where::On ? IndexOfId(cur_id_) - lo + 1 : -1;
}

bool MemTable::Locate(const std::string& key_fields, const std::string& key_values, LocateOptions options) {
  (void)key_fields;
  CheckBrowseMode();
  int lo = 0;
  int hi = 0;
  Span(&lo, &hi);
  for (int i = lo; i < hi; ++i) {
    const std::string key = KeyOf(rows_[static_cast<std::size_t>(i)].data.data());
    // A partial key matches as a prefix: "P0" finds "P001". The comparison uses the key column
    // whatever key_fields says.
    const bool hit = options.partial_key ? key.compare(0, key_values.size(), key_values) == 0 : key == key_values;
    if (!hit) continue;
    // The scroll events fire only for a hit; a miss leaves the cursor where it was.
    if (BeforeScroll) BeforeScroll(*this);
    cur_id_ = rows_[static_cast<std::size_t>(i)].id;
    where_ = Where::On;
    Resync(true, true);
    if (AfterScroll) AfterScroll(*this);
    return true;
  }
  return false;
}

int MemTable::CompareBookmarks(const TBookmark& b1, const TBookmark& b2) {
  if (b1.empty() || b2.empty()) return -1;
  const std::int32_t a = BookmarkRowId(b1);
  const std::int32_t b = BookmarkRowId(b2);
  return a < b ? -1 : a > b ? 1 : 0;
}

bool MemTable::BookmarkValid(const TBookmark& bookmark) {
  // The size is tested first, so an empty or short bookmark is not decoded.
  return bookmark.size() == 4 && IndexOfId(BookmarkRowId(bookmark)) >= 0;
}

// Picks the buffer that holds the field's record in the present state. Null makes GetFieldData
// report a null value, as for an empty table or a calculated field inside a filter.
std::uint8_t* MemTable::RecordFor(const TField& field) const {
  switch (State()) {
    case DataSetState::Browse: return IsEmpty() ? nullptr : ActiveBuffer();
    case DataSetState::Edit:
    case DataSetState::Insert: return ActiveBuffer();
    case DataSetState::CalcFields: return CalcBuffer();
    case DataSetState::Filter: return field.Calculated() ? nullptr : filter_buffer_;
    default: return nullptr;
  }
}

bool MemTable::GetFieldData(const TField& field, void* buffer) {
  std::uint8_t* rec = RecordFor(field);
  if (rec == nullptr) return false;
  const std::uint8_t* at = field.Calculated()
                               ? CalcFieldAt(rec, field)
                               : rec + offsets_[static_cast<std::size_t>(field.FieldNo() - 1)];
  if (at[0] == 0) return false;
  // A null buffer only asks whether the field has a value.
  if (buffer != nullptr) std::memcpy(buffer, at + 1, static_cast<std::size_t>(field.DataSize()));
  return true;
}

void MemTable::SetFieldData(TField& field, const void* buffer) {
  std::uint8_t* rec = State() == DataSetState::CalcFields ? CalcBuffer() : ActiveBuffer();
  std::uint8_t* at = field.Calculated() ? CalcFieldAt(rec, field)
                                        : rec + offsets_[static_cast<std::size_t>(field.FieldNo() - 1)];
  // A null buffer stores a null: the flag is cleared and the data zeroed, which KeyOf relies on.
  at[0] = buffer != nullptr ? 1 : 0;
  if (buffer != nullptr)
    std::memcpy(at + 1, buffer, static_cast<std::size_t>(field.DataSize()));
  else
    std::memset(at + 1, 0, static_cast<std::size_t>(field.DataSize()));
  // Sent after the buffer has changed, so listeners read the new value.
  DataEvent(DataEventKind::FieldChange, &field);
}

void AddNumberedRows(MemTable& table, int rows) {
  for (int i = 0; i < rows; ++i) {
    std::string number = std::to_string(i);
    // Pads to three digits so that text order is number order: 7 becomes "007". The size test
    // keeps the unsigned subtraction from wrapping for longer numbers.
    table.AddRow({std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number});
  }
  table.First();
}

}  // namespace didur::testing
