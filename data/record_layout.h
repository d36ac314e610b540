#pragma once
// Fixed record layouts of the data files and typed access to their bytes.
//
// A layout is declared once, as a list of fields in record order (name,
// schema type, declared size); offsets are computed from it: the record
// starts with the engine's 4-byte header and the fields follow without
// padding. Bytes each field takes:
//    STRING[n] n + 1 (length byte, then up to n characters)   BYTE, CHAR,
//    BOOLEAN 1   SMALLINT, WORD, OPRODATE2 2   LONGINT, SINGLE, OPRODATE4,
//    OPROTIME 4   REAL 6 (isam/real48.h)   DOUBLE, DATETIME, CURRENCY 8
//    EXTENDED 10   BLOB[n] n
// All numbers are little-endian. Stored text is bytes in the code page of
// the file (Mazovia in the data files); the accessors never convert it.
//
// The same declaration gives the dataset schema (AddLayoutFields) and the
// record accessors (RecordView, Record), so no offset is written twice.
// A field reference is resolved at compile time with layout["Name"] (an
// unknown name does not compile) or at run time with layout.Field(name);
// names match in any letter case, as the dataset matches field names.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace didur {

// Schema type codes, as TBtTable.AddField and the schema files know them.
enum class SchemaType : std::uint8_t {
  String = 1,
  Byte = 2,
  SmallInt = 3,
  LongInt = 4,
  Word = 5,
  Real = 6,
  Single = 7,
  Double = 8,
  Char = 9,
  Boolean = 10,
  OproDate2 = 11,
  OproDate4 = 12,
  OproTime = 13,
  Blob = 14,
  DateTime = 15,
  Extended = 16,
  Currency = 17,
};

inline constexpr int kRecordHeaderBytes = 4;

// Bytes a field of the type takes; size: characters of a STRING, bytes of a
// BLOB, ignored otherwise.
constexpr int SchemaTypeBytes(SchemaType type, int size) {
  switch (type) {
    case SchemaType::String: return size + 1;
    case SchemaType::Blob: return size;
    case SchemaType::Byte:
    case SchemaType::Char:
    case SchemaType::Boolean: return 1;
    case SchemaType::SmallInt:
    case SchemaType::Word:
    case SchemaType::OproDate2: return 2;
    case SchemaType::LongInt:
    case SchemaType::Single:
    case SchemaType::OproDate4:
    case SchemaType::OproTime: return 4;
    case SchemaType::Real: return 6;
    case SchemaType::Double:
    case SchemaType::DateTime:
    case SchemaType::Currency: return 8;
    case SchemaType::Extended: return 10;
  }
  return 0;
}

// The schema file's keyword of a field type: "STRING[20]", "REAL", "BLOB[8]".
std::string SchemaKeyword(SchemaType type, int size);

// One declared field.
struct LayoutField {
  std::string_view name;
  SchemaType type;
  std::uint16_t size = 0;  // characters of a STRING, bytes of a BLOB, else 0

  constexpr int Bytes() const { return SchemaTypeBytes(type, size); }
};

class RecordLayout;

// A resolved field: where it lies in the record and what it holds.
struct FieldRef {
  const RecordLayout* layout = nullptr;
  std::string_view name;
  SchemaType type = SchemaType::String;
  std::uint16_t size = 0;    // as declared
  std::uint16_t offset = 0;  // from the start of the record, header included
  std::uint16_t bytes = 0;   // taken in the record
};

constexpr bool SameFieldName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

class RecordLayout {
 public:
  // name: the layout's name (the table or record it describes);
  // record_length: the stored record length of its file.
  template <std::size_t N>
  constexpr RecordLayout(std::string_view name, int record_length, const LayoutField (&fields)[N])
      : name_(name), record_length_(record_length), fields_(fields, N) {}
  template <std::size_t N>
  constexpr RecordLayout(std::string_view name, int record_length, const std::array<LayoutField, N>& fields)
      : name_(name), record_length_(record_length), fields_(fields) {}

  constexpr std::string_view Name() const { return name_; }
  constexpr int RecordLength() const { return record_length_; }
  constexpr std::span<const LayoutField> Fields() const { return fields_; }
  constexpr int FieldCount() const { return static_cast<int>(fields_.size()); }

  // The header and the fields: what the layout describes.
  constexpr int DataLength() const {
    int length = kRecordHeaderBytes;
    for (const LayoutField& f : fields_) length += f.Bytes();
    return length;
  }

  // Field i (from 0), resolved.
  constexpr FieldRef At(int index) const {
    int offset = kRecordHeaderBytes;
    for (int i = 0; i < index; ++i) offset += fields_[static_cast<std::size_t>(i)].Bytes();
    const LayoutField& f = fields_[static_cast<std::size_t>(index)];
    return FieldRef{this,
                    f.name,
                    f.type,
                    f.size,
                    static_cast<std::uint16_t>(offset),
                    static_cast<std::uint16_t>(f.Bytes())};
  }

  constexpr int IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (SameFieldName(fields_[i].name, name)) return static_cast<int>(i);
    return -1;
  }

  // Compile-time lookup: a name the layout lacks stops the build.
  consteval FieldRef operator[](std::string_view name) const {
    const int i = IndexOf(name);
    if (i < 0) throw "no such field in the layout";
    return At(i);
  }

  // Run-time lookup; raises std::out_of_range for a name the layout lacks.
  FieldRef Field(std::string_view name) const;
  bool Has(std::string_view name) const { return IndexOf(name) >= 0; }

 private:
  std::string_view name_;
  int record_length_;
  std::span<const LayoutField> fields_;
};

// A shared frame followed by the fields of one record kind (files that hold
// several kinds of record of one length).
template <std::size_t A, std::size_t B>
constexpr std::array<LayoutField, A + B> JoinFields(const LayoutField (&frame)[A],
                                                    const LayoutField (&own)[B]) {
  std::array<LayoutField, A + B> out{};
  for (std::size_t i = 0; i < A; ++i) out[i] = frame[i];
  for (std::size_t i = 0; i < B; ++i) out[A + i] = own[i];
  return out;
}

// The same fields with one of them named otherwise (twin files).
template <std::size_t N>
constexpr std::array<LayoutField, N> RenameField(const LayoutField (&fields)[N], std::string_view from,
                                                 std::string_view to) {
  std::array<LayoutField, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = fields[i];
    if (fields[i].name == from) out[i].name = to;
  }
  return out;
}

// Declares a layout's fields on a dataset (anything with
// AddField(name, type code, size)), in record order.
template <class Table>
void AddLayoutFields(Table& table, const RecordLayout& layout) {
  for (const LayoutField& f : layout.Fields())
    table.AddField(std::string(f.name), static_cast<std::uint8_t>(f.type), f.size);
}

// Typed access to a record's bytes. Text goes in and out as the stored
// bytes; a STRING keeps at most its declared length, and a length byte
// beyond it (a damaged record) is read as the declared length. Using a field
// of another layout or of another type raises std::logic_error.
class RecordView {
 public:
  // The bytes must cover the layout: size of at least its DataLength.
  RecordView(const RecordLayout& layout, std::uint8_t* data, std::size_t size);

  const RecordLayout& Layout() const { return *layout_; }
  std::uint8_t* Data() const { return data_; }
  // The whole buffer, for the engine's record calls.
  std::span<std::uint8_t> Span() const { return {data_, size_}; }

  // STRING and CHAR.
  std::string Str(FieldRef f) const;
  void SetStr(FieldRef f, std::string_view bytes) const;
  // REAL, DOUBLE, DATETIME, CURRENCY (no layout holds the other float
  // types). A value too large for a REAL raises EOverflow and leaves the
  // bytes as they were.
  double Real(FieldRef f) const;
  void SetReal(FieldRef f, double value) const;
  // BYTE, SMALLINT, LONGINT, WORD, BOOLEAN and the OPRO types; a value is
  // stored in the field's width (its low bytes).
  std::int64_t Int(FieldRef f) const;
  void SetInt(FieldRef f, std::int64_t value) const;
  // BOOLEAN: any non-zero byte is true; true is stored as 1.
  bool Bool(FieldRef f) const;
  void SetBool(FieldRef f, bool value) const;
  // The field's bytes as stored (any type).
  std::span<std::uint8_t> Bytes(FieldRef f) const;

  // The same by name, resolved at run time.
  std::string Str(std::string_view name) const { return Str(layout_->Field(name)); }
  void SetStr(std::string_view name, std::string_view bytes) const { SetStr(layout_->Field(name), bytes); }
  double Real(std::string_view name) const { return Real(layout_->Field(name)); }
  void SetReal(std::string_view name, double value) const { SetReal(layout_->Field(name), value); }
  std::int64_t Int(std::string_view name) const { return Int(layout_->Field(name)); }
  void SetInt(std::string_view name, std::int64_t value) const { SetInt(layout_->Field(name), value); }
  bool Bool(std::string_view name) const { return Bool(layout_->Field(name)); }
  void SetBool(std::string_view name, bool value) const { SetBool(layout_->Field(name), value); }

 protected:
  RecordView() = default;
  void Rebind(const RecordLayout& layout, std::uint8_t* data, std::size_t size) {
    layout_ = &layout;
    data_ = data;
    size_ = size;
  }

 private:
  std::uint8_t* Check(const FieldRef& f) const;

  const RecordLayout* layout_ = nullptr;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// A record of its own: the stored record length (at least the layout's
// length), all zeros, as a new record starts.
class Record : public RecordView {
 public:
  explicit Record(const RecordLayout& layout);
  Record(const Record& other);
  Record& operator=(const Record& other);

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Buffer() const { return bytes_; }
  // Replaces the bytes with a stored record (cut or zero-filled to Size).
  void Assign(std::span<const std::uint8_t> stored);
  void Clear();

 private:
  std::vector<std::uint8_t> bytes_;
};

// A record of its own holding a copy of rec, in rec's layout.
Record CopyOf(const RecordView& rec);

}  // namespace didur
