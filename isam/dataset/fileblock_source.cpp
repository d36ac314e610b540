#include "isam/dataset/fileblock_source.h"

#include <algorithm>
#include <cstring>

#include "isam/dataset/bt_error.h"
#include "isam/dataset/bt_table.h"

namespace didur {
namespace {

constexpr int kEndOfIndex = 10250;
constexpr int kPastLastRecord = 10070;

ColumnKind KindOf(FieldType type) {
  switch (type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word: return ColumnKind::Integer;
    case FieldType::Boolean: return ColumnKind::Boolean;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: return ColumnKind::Real;
    default: return ColumnKind::Text;
  }
}

bool InUse(const std::uint8_t* record) {
  return record[0] == 0 && record[1] == 0 && record[2] == 0 && record[3] == 0;
}

}  // namespace

class FileblockTableSource::Cursor : public TableCursor {
 public:
  explicit Cursor(FileblockTableSource& source) : source_(source) {}

  bool First() override {
    ResetKeyPosition(source_.Handle(), 1);
    if (!Engine.EngineOk) throw EBTreeError(source_.file_name_, Engine.EngineError);
    batch_.clear();
    at_ = 0;
    failure_ = 0;
    return Next();
  }

  // The record itself is read when a column is asked for: a statement that
  // needs no column of the rows it steps over (the search of a row, no
  // condition, no order) reads their keys alone. A record freed after its
  // key was read gives no values, and the query passes its row over.
  bool Next() override {
    if (at_ + 1 < batch_.size()) {
      ++at_;
      return true;
    }
    if (failure_ == 0) {
      // From the entry returned last, which finds the place again should
      // another station have changed the index meanwhile.
      std::int32_t recno = batch_.empty() ? 0 : batch_.back().recno;
      IsamKeyStr key = batch_.empty() ? IsamKeyStr() : batch_.back().key;
      StepToNextKeys(source_.Handle(), 1, recno, key, batch_, kKeysPerLock);
      failure_ = Engine.EngineOk ? 0 : Engine.EngineError;
      at_ = 0;
      for (const KeyEntry& e : batch_) {
        std::vector<IsamKeyStr>& keys = source_.led_[e.recno];
        if (std::find(keys.begin(), keys.end(), e.key) == keys.end()) keys.push_back(e.key);
      }
      if (!batch_.empty()) return true;
    }
    // A failing step is told after the entries stepped before it.
    batch_.clear();
    if (failure_ == kEndOfIndex) return false;
    throw EBTreeError(source_.file_name_, failure_);
  }

  std::int64_t RowId() const override { return batch_[at_].recno; }

  ColumnValue Column(int column) const override {
    const std::int32_t recno = batch_[at_].recno;
    if (source_.cached_recno_ != recno && !source_.Load(recno)) return {};
    return source_.Value(column, source_.cached_.data());
  }

 private:
  // About a leaf page of keys: the read lock is held for microseconds, so
  // another station's writer hardly waits for it.
  static constexpr int kKeysPerLock = 64;

  FileblockTableSource& source_;
  std::vector<KeyEntry> batch_;
  std::size_t at_ = 0;
  int failure_ = 0;  // of the step after the batch's last entry
};

FileblockTableSource::FileblockTableSource(const TBtTable& table, TextDecoder decoder, KeyOfRecord key_of)
    : file_name_(table.FileName),
      net_(table.Net()),
      fields_(table.BtFields()),
      decoder_(std::move(decoder)),
      key_of_(key_of) {
  if (fields_.Count() == 0) throw EBTreeError(file_name_, 0, "The table's layout is not known");
  const TFieldDefs& defs = table.FieldDefs();
  for (int i = 0; i < fields_.Count(); ++i) {
    const TFieldDef* def = defs.Find(fields_[i].Name);
    const FieldType type = def != nullptr ? def->DataType : FieldType::String;
    const int size = def != nullptr ? def->Size : 0;
    columns_.push_back({fields_[i].Name, KindOf(type), type, size});
    data_sizes_.push_back(FieldDataSize(type, size));
  }
}

FileblockTableSource::~FileblockTableSource() {
  if (!handle_.IsNil() && FileblockIsOpen(handle_)) DetachFileblock(handle_);
}

FileblockHandle FileblockTableSource::Handle() const {
  if (!handle_.IsNil() && FileblockIsOpen(handle_)) return handle_;
  FileblockHandle h;
  // Attached as the tables attach it, though never written: a read-only
  // station cannot clear its marks of other stations' changes, and would
  // take in the whole file again at every read. With the key builder, as
  // the data layer attaches it: counted at its first open in the run, and
  // every record read through a key compared with the key.
  if (key_of_ != nullptr) {
    AttachFileblockCounted(h, file_name_, false, false, false, net_, key_of_);
  } else {
    AttachFileblock(h, file_name_, false, false, false, net_);
  }
  if (!Engine.EngineOk) throw EBTreeError(file_name_, Engine.EngineError);
  handle_ = h;
  record_length_ = DataRecordLength(h);
  cached_.assign(static_cast<std::size_t>(record_length_), 0);
  cached_recno_ = 0;
  return h;
}

int FileblockTableSource::RowLength() const {
  Handle();
  return record_length_;
}

std::unique_ptr<TableCursor> FileblockTableSource::OpenCursor() {
  Handle();
  return std::make_unique<Cursor>(*this);
}

const std::vector<IsamKeyStr>* FileblockTableSource::LedTo(std::int32_t recno) const {
  const auto at = led_.find(recno);
  return at != led_.end() ? &at->second : nullptr;
}

bool FileblockTableSource::Load(std::int32_t recno) const {
  const FileblockHandle h = Handle();
  cached_recno_ = 0;
  if (const std::vector<IsamKeyStr>* led = LedTo(recno)) {
    for (const IsamKeyStr& key : *led) {
      ReadKeyedRecord(h, 1, key, recno, cached_);
      if (!Engine.EngineOk) break;
    }
  } else {
    ReadDataRecord(h, recno, cached_, false);
  }
  if (!Engine.EngineOk) {
    if (Engine.EngineError == kPastLastRecord) return false;
    throw EBTreeError(file_name_, Engine.EngineError);
  }
  ++rows_read_;
  if (!InUse(cached_.data())) return false;
  cached_recno_ = recno;
  return true;
}

bool FileblockTableSource::ReadRow(std::int64_t row_id, std::uint8_t* bytes) {
  if (row_id < 1 || row_id > INT32_MAX) return false;
  const auto recno = static_cast<std::int32_t>(row_id);
  if (cached_recno_ != recno && !Load(recno)) return false;
  std::memcpy(bytes, cached_.data(), cached_.size());
  return true;
}

bool FileblockTableSource::FieldData(int column, const std::uint8_t* bytes, void* buffer) const {
  const auto i = static_cast<std::size_t>(column);
  if (column < 0 || i >= data_sizes_.size()) return false;
  std::uint8_t scratch[kMaxStringLength + 2];
  const int size = std::min<int>(data_sizes_[i], static_cast<int>(sizeof scratch));
  return ReadStoredField(fields_[column], size, bytes, buffer != nullptr ? buffer : scratch);
}

ColumnValue FileblockTableSource::Value(int column, const std::uint8_t* bytes) const {
  const SourceColumn& c = columns_[static_cast<std::size_t>(column)];
  std::uint8_t data[kMaxStringLength + 2] = {};
  const bool has = FieldData(column, bytes, data);
  ColumnValue v;
  v.kind = c.kind;
  switch (c.field_type) {
    case FieldType::String:
      if (has) v.text = decoder_(std::string_view(reinterpret_cast<const char*>(data)));
      break;
    case FieldType::Smallint: {
      std::int16_t x = 0;
      std::memcpy(&x, data, 2);
      v.integer = x;
      break;
    }
    case FieldType::Word:
    case FieldType::Boolean: {
      std::uint16_t x = 0;
      std::memcpy(&x, data, 2);
      v.integer = x;
      break;
    }
    case FieldType::Integer: {
      std::int32_t x = 0;
      std::memcpy(&x, data, 4);
      v.integer = x;
      break;
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: std::memcpy(&v.real, data, 8); break;
    default:
      v.text.assign(reinterpret_cast<const char*>(data),
                    static_cast<std::size_t>(std::min<int>(data_sizes_[static_cast<std::size_t>(column)], 256)));
      break;
  }
  return v;
}

}  // namespace didur
