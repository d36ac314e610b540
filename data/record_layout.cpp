/*
 * Turns a resolved field into an address inside a record's bytes and converts between the stored
 * form and C++ values. The accessors pass through one check that ties the field to the view's
 * layout, then choose by schema type and raise std::logic_error for a type they do not handle. The
 * buffer's length is tested once, when a view is built, and later accesses rely on that. A view
 * only borrows its bytes, while a Record owns a vector and must point its base at that vector
 * after each construction or assignment.
 */
#include "data/record_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "isam/real48.h"
#include "platform/fields.h"

namespace didur {

namespace {

const char* Keyword(SchemaType type) {
  switch (type) {
    case SchemaType::String: return "STRING";
    case SchemaType::Byte: return "BYTE";
    case SchemaType::SmallInt: return "SMALLINT";
    case SchemaType::LongInt: return "LONGINT";
    case SchemaType::Word: return "WORD";
    case SchemaType::Real: return "REAL";
    case SchemaType::Single: return "SINGLE";
    case SchemaType::Double: return "DOUBLE";
    case SchemaType::Char: return "CHAR";
    case SchemaType::Boolean: return "BOOLEAN";
    case SchemaType::OproDate2: return "OPRODATE2";
    case SchemaType::OproDate4: return "OPRODATE4";
    case SchemaType::OproTime: return "OPROTIME";
    case SchemaType::Blob: return "BLOB";
    case SchemaType::DateTime: return "DATETIME";
    case SchemaType::Extended: return "EXTENDED";
    case SchemaType::Currency: return "CURRENCY";
  }
  return "";
}

// Builds the value from the highest byte down, so the host's byte order does not matter: bytes 34
// 12 give 0x1234. The result is never sign-extended; callers cast it to the signed width.
std::uint64_t LoadLe(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Keeps the low n bytes and drops the rest: 0x12345 in two bytes is stored as 45 23.
void StoreLe(std::uint8_t* p, int n, std::uint64_t v) {
  for (int i = 0; i < n; ++i) {
    p[i] = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

}  // namespace

std::string SchemaKeyword(SchemaType type, int size) {
  std::string keyword = Keyword(type);
  if (type == SchemaType::String || type == SchemaType::Blob) keyword += "[" + std::to_string(size) + "]";
  return keyword;
}

// The reference holds this layout's address, so the layout must outlive it.
FieldRef RecordLayout::Field(std::string_view name) const {
  const int i = IndexOf(name);
  if (i < 0) throw std::out_of_range("Field " + std::string(name) + " not in layout " + std::string(name_));
  return At(i);
}

RecordView::RecordView(const RecordLayout& layout, std::uint8_t* data, std::size_t size)
    : layout_(&layout), data_(data), size_(size) {
  // DataLength counts the 4-byte header, so a layout with a single LONGINT needs 8 bytes.
  if (size < static_cast<std::size_t>(layout.DataLength()))
    throw std::invalid_argument("Record of " + std::to_string(size) + " bytes is shorter than layout " +
                                std::string(layout.Name()));
}

std::uint8_t* RecordView::Check(const FieldRef& f) const {
  // Layouts are compared by address, not content: a reference from a twin layout with equal fields
  // is refused, and so is a default-made one, whose layout is null.
  if (f.layout != layout_)
    throw std::logic_error("Field " + std::string(f.name) + " does not belong to layout " +
                           std::string(layout_->Name()));
  return data_ + f.offset;
}

std::span<std::uint8_t> RecordView::Bytes(FieldRef f) const { return {Check(f), f.bytes}; }

std::string RecordView::Str(FieldRef f) const {
  const std::uint8_t* p = Check(f);
  // A CHAR gives one character even when its byte is 0, so a field set from empty text does not
  // read back as empty.
  if (f.type == SchemaType::Char) return std::string(1, static_cast<char>(p[0]));
  if (f.type != SchemaType::String) throw std::logic_error("Field " + std::string(f.name) + " is not a text");
  // In a STRING[20] a length byte of 200 reads as 20, which keeps the read out of the next field.
  const std::size_t length = std::min<std::size_t>(p[0], f.size);
  return std::string(reinterpret_cast<const char*>(p + 1), length);
}

void RecordView::SetStr(FieldRef f, std::string_view bytes) const {
  std::uint8_t* p = Check(f);
  if (f.type == SchemaType::Char) {
    p[0] = bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
    return;
  }
  if (f.type != SchemaType::String) throw std::logic_error("Field " + std::string(f.name) + " is not a text");
  // Longer text is cut without an error. The field is cleared before the copy, so bytes must not
  // point into it.
  const std::size_t length = std::min<std::size_t>(bytes.size(), f.size);
  // The bytes after the text are cleared so that equal records are equal bytes.
  std::memset(p, 0, f.bytes);
  p[0] = static_cast<std::uint8_t>(length);
  std::memcpy(p + 1, bytes.data(), length);
}

double RecordView::Real(FieldRef f) const {
  const std::uint8_t* p = Check(f);
  switch (f.type) {
    case SchemaType::Real: return Real48ToDouble(p);
    case SchemaType::Double:
    case SchemaType::DateTime:
    case SchemaType::Currency: {
      double v;
      // Copied rather than cast, since fields follow without padding and may lie at an unaligned
      // address.
      std::memcpy(&v, p, 8);
      return v;
    }
    default: throw std::logic_error("Field " + std::string(f.name) + " is not a number with a fraction");
  }
}

void RecordView::SetReal(FieldRef f, double value) const {
  std::uint8_t* p = Check(f);
  switch (f.type) {
    case SchemaType::Real: {
      // Converted aside first, so that a failed conversion has not touched the record.
      std::uint8_t out[6];
      if (!DoubleToReal48(value, out)) throw EOverflow();
      std::memcpy(p, out, 6);
      return;
    }
    case SchemaType::Double:
    case SchemaType::DateTime:
    case SchemaType::Currency: std::memcpy(p, &value, 8); return;
    default: throw std::logic_error("Field " + std::string(f.name) + " is not a number with a fraction");
  }
}

std::int64_t RecordView::Int(FieldRef f) const {
  const std::uint8_t* p = Check(f);
  switch (f.type) {
    case SchemaType::Byte:
    case SchemaType::Boolean: return p[0];
    case SchemaType::Word:
    // The cast decides the sign: bytes FF FF read as 65535 in a WORD but as -1 in a SMALLINT.
    case SchemaType::OproDate2: return static_cast<std::uint16_t>(LoadLe(p, 2));
    case SchemaType::SmallInt: return static_cast<std::int16_t>(LoadLe(p, 2));
    case SchemaType::LongInt:
    case SchemaType::OproDate4:
    case SchemaType::OproTime: return static_cast<std::int32_t>(LoadLe(p, 4));
    default: throw std::logic_error("Field " + std::string(f.name) + " is not a whole number");
  }
}

void RecordView::SetInt(FieldRef f, std::int64_t value) const {
  std::uint8_t* p = Check(f);
  switch (f.type) {
    case SchemaType::Byte:
    case SchemaType::Boolean:
    case SchemaType::Word:
    case SchemaType::OproDate2:
    case SchemaType::SmallInt:
    case SchemaType::LongInt:
    case SchemaType::OproDate4:
    // The range is not checked: 300 put in a BYTE is stored as 44. A BOOLEAN gets the raw low byte
    // here, so 256 reads back as false.
    case SchemaType::OproTime: StoreLe(p, f.bytes, static_cast<std::uint64_t>(value)); return;
    default: throw std::logic_error("Field " + std::string(f.name) + " is not a whole number");
  }
}

bool RecordView::Bool(FieldRef f) const {
  if (f.type != SchemaType::Boolean)
    throw std::logic_error("Field " + std::string(f.name) + " is not a flag");
  return Check(f)[0] != 0;
}

void RecordView::SetBool(FieldRef f, bool value) const {
  if (f.type != SchemaType::Boolean)
    throw std::logic_error("Field " + std::string(f.name) + " is not a flag");
  Check(f)[0] = value ? 1 : 0;
}

// The larger length is taken so that the fields fit even if the declared record length is smaller.
// The base starts empty because bytes_ does not exist until the base is built.
Record::Record(const RecordLayout& layout)
    : bytes_(static_cast<std::size_t>(std::max(layout.RecordLength(), layout.DataLength())), 0) {
  Rebind(layout, bytes_.data(), bytes_.size());
}

// Copying the base would leave this record pointing into the other's buffer. With only copies
// declared, a move copies too.
Record::Record(const Record& other) : RecordView(), bytes_(other.bytes_) {
  Rebind(other.Layout(), bytes_.data(), bytes_.size());
}

Record& Record::operator=(const Record& other) {
  if (this != &other) {
    bytes_ = other.bytes_;
    // Assigning the vector may move its storage, and the other record may have another layout, so
    // both are set again.
    Rebind(other.Layout(), bytes_.data(), bytes_.size());
  }
  return *this;
}

// The layout stays as it was. Ten bytes put into a 16-byte record leave its last six zero.
void Record::Assign(std::span<const std::uint8_t> stored) {
  const std::size_t n = std::min(stored.size(), bytes_.size());
  std::memcpy(bytes_.data(), stored.data(), n);
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.end(), 0);
}

void Record::Clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }

// The copy's size comes from the layout, so a view over a longer buffer loses the bytes beyond it.
Record CopyOf(const RecordView& rec) {
  Record copy(rec.Layout());
  copy.Assign(rec.Span());
  return copy;
}

}  // namespace didur
