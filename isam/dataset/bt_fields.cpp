/*
 * Works out where each field of a packed record lies and converts field values between their
 * stored bytes and the form the dataset holds. AddField, called directly or once per field section
 * by ReadSchemaFile, moves a running offset that starts after the record header and ends as the
 * data length. The bookmark and the calculated fields are placed from that same offset, so the
 * layout must be complete before a record buffer is sized or used. Reading and writing find the
 * field by number and branch on its type code, so a change to one side needs its match in the
 * other.
 */
#include "isam/dataset/bt_fields.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "isam/dataset/bt_error.h"
#include "isam/dataset/ini_file.h"
#include "isam/file_layer.h"
#include "isam/file_names.h"
#include "isam/real48.h"

namespace didur {
namespace {

struct TypeInfo {
  const char* keyword;
  int bytes;  // -1: from the declared size
  FieldType type;
};

// Indexed by type code.
constexpr TypeInfo kTypes[18] = {
    {"", 0, FieldType::Unknown},
    {"STRING", -1, FieldType::String},
    {"BYTE", 1, FieldType::Smallint},
    {"SMALLINT", 2, FieldType::Smallint},
    {"LONGINT", 4, FieldType::Integer},
    {"WORD", 2, FieldType::Word},
    {"REAL", 6, FieldType::Float},
    {"SINGLE", 4, FieldType::Float},
    {"DOUBLE", 8, FieldType::Float},
    {"CHAR", 1, FieldType::String},
    {"BOOLEAN", 1, FieldType::Boolean},
    {"OPRODATE2", 2, FieldType::Word},
    {"OPRODATE4", 4, FieldType::Integer},
    {"OPROTIME", 4, FieldType::Integer},
    {"BLOB", -1, FieldType::Blob},
    {"DATETIME", 8, FieldType::DateTime},
    {"EXTENDED", 10, FieldType::Float},
    {"CURRENCY", 8, FieldType::Currency},
};

// These codes must equal the row numbers of kTypes. A code without a constant here is copied byte
// for byte by the default cases below.
constexpr std::uint8_t kString = 1;
constexpr std::uint8_t kByte = 2;
constexpr std::uint8_t kReal = 6;
constexpr std::uint8_t kSingle = 7;
constexpr std::uint8_t kChar = 9;
constexpr std::uint8_t kBoolean = 10;
constexpr std::uint8_t kBlob = 14;
constexpr std::uint8_t kExtended = 16;

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// An empty string counts as blank too.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string Numbered(const char* before, int n, const std::string& name) {
  return std::string(before) + std::to_string(n) + " description in schema file for " + name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Declaring the layout

void TBtLayout::Reset() {
  fields_.Clear();
  defs_->Clear();
  offset_ = kRecordHeaderLength;
  counter_ = 0;
}

// The checks come before the first change, so a refused field leaves the layout as it was.
// STRING[10] as the first field takes 11 bytes at offset 4, and the next field starts at 15.
void TBtLayout::AddField(const std::string& name, std::uint8_t type_code, std::uint16_t size) {
  const bool sized = type_code == kString || type_code == kBlob;
  if (sized && size == 0) throw EBTreeError("Field length must not be zero");
  if (!sized && size != 0) throw EBTreeError("Field length must be zero");
  // The length byte holds at most 255.
  if (type_code == kString && size > kMaxStringLength) throw EBTreeError("Field length must not exceed 255");
  // An unknown code uses row 0: no bytes, but still an item and a number, so that later field
  // numbers keep matching their items.
  const bool known = type_code >= 1 && type_code <= 17;
  const TypeInfo& info = kTypes[known ? type_code : 0];
  const int bytes = type_code == kString ? size + 1 : type_code == kBlob ? size : info.bytes;
  // offset_ already counts the 4 header bytes, leaving 65531 for fields. DataLength narrows the
  // offset to 16 bits and relies on this limit.
  if (offset_ + bytes > kMaxDataLength) throw EBTreeError("Record length must not exceed 65535 bytes");

  ++counter_;
  fields_.Add(TBTFField{name, type_code, static_cast<std::uint16_t>(bytes), static_cast<std::uint16_t>(offset_)});
  offset_ += bytes;
  // The definition gets the characters of a STRING without its length byte, unlike the record size
  // above.
  const int def_size = type_code == kChar ? 1 : sized ? size : 0;
  defs_->Add(name, info.type, def_size, false, counter_);
}

// Fields are appended, so Reset must come first for a new layout. index_defs is cleared only after
// every field was accepted; when a field fails it is untouched, but the fields added before the
// failure stay in the layout.
void TBtLayout::ReadSchemaFile(const std::string& schema_file, const std::string& file_name,
                               TIndexDefs* index_defs) {
  const std::string found = FindExistingFile(schema_file);
  if (found.empty()) throw EBTreeError("OnGetSchema not assigned. and no schema file for " + schema_file);
  const IniFile ini(found);

  const int n = ini.ReadInteger("General", "Fields", 0);
  for (int i = 1; i <= n; ++i) {
    const std::string section = "Field" + std::to_string(i);
    const std::string name = ini.ReadString(section, "Name", "");
    const std::string type = Upper(ini.ReadString(section, "Type", "String"));
    if (Blank(name) || Blank(type)) throw EBTreeError(Numbered("Incorect field no ", i, file_name));
    std::uint8_t code = 0;
    int number = 0;
    if (type.compare(0, 7, "STRING[") == 0) {
      code = kString;
      // For STRING[20], 10 characters long, this takes 2 characters from position 7, "20",
      // dropping the closing bracket. Empty brackets pass an empty string, which is no number.
      number = StrToInt(type.size() > 8 ? type.substr(7, type.size() - 8) : std::string());
    } else if (type.compare(0, 5, "BLOB[") == 0) {
      code = kBlob;
      number = StrToInt(type.size() > 6 ? type.substr(5, type.size() - 6) : std::string());
    } else {
      for (std::uint8_t c = 2; c <= 17; ++c)
        if (c != kBlob && type == kTypes[c].keyword) code = c;
      if (code == 0) throw EBTreeError("Invalid field type '" + type + "'");
    }
    // The size is a 16-bit number, as the declaration takes it.
    AddField(name, code, static_cast<std::uint16_t>(number));
  }

  index_defs->Clear();
  const int m = ini.ReadInteger("General", "NumIndex", 0);
  for (int j = 1; j <= m; ++j) {
    const std::string section = "Index" + std::to_string(j);
    const std::string name = ini.ReadString(section, "Name", "");
    if (Blank(name)) throw EBTreeError(Numbered("Incorect index no ", j, file_name));
    index_defs->Add(name, ini.ReadString(section, "Pole", ""), 0);
  }
}

std::string SchemaFileName(const std::string& file_name_sch, const std::string& table_name) {
  std::string name = file_name_sch;
  // ORDERS_2024 gives ORDERS.SCH; a name without "_" is used whole, as find then returns npos.
  if (name.empty()) name = NameWithExtension(table_name.substr(0, table_name.find('_')), "SCH");
  std::error_code ec;
  const auto full = std::filesystem::absolute(std::filesystem::path(name), ec);
  // The path is tidied as text only, so the file need not exist. If the current folder can't be
  // obtained, the name is returned as it stands.
  return ec ? name : full.lexically_normal().string();
}

// ---------------------------------------------------------------------------
// The record buffer

std::int32_t TBtLayout::Bookmark(const std::uint8_t* buffer) const {
  std::int32_t n = 0;
  // Copied bytewise because the fields before it can end at any offset, such as 15, where a direct
  // 32-bit access would be misaligned.
  std::memcpy(&n, buffer + offset_, 4);
  return n;
}

void TBtLayout::SetBookmark(std::uint8_t* buffer, std::int32_t record_number) const {
  std::memcpy(buffer + offset_, &record_number, 4);
}

void TBtLayout::ClearCalcFields(std::uint8_t* buffer, int calc_fields_size) const {
  // Zeroing the area clears each field's flag byte, which makes ReadField report no value until
  // WriteField sets one.
  std::memset(buffer + CalcFieldsStart(), 0, static_cast<std::size_t>(calc_fields_size));
}

bool ReadStoredField(const TBTFField& f, int data_size, const std::uint8_t* record, void* buffer) {
  const auto size = static_cast<std::size_t>(data_size);
  const std::uint8_t* at = record + f.Offset;
  auto* out = static_cast<std::uint8_t*>(buffer);
  switch (f.TypeCode) {
    case kString: {
      std::size_t length = at[0];
      // The smallest of three limits wins: with a length byte of 200, a Size of 11 and a data_size
      // of 11, 10 characters are copied and the terminating zero still fits.
      length = std::min({length, static_cast<std::size_t>(f.Size - 1), size - 1});
      std::memcpy(out, at + 1, length);
      out[length] = 0;
      return length > 0;
    }
    case kChar:
      out[0] = at[0];
      if (size > 1) out[1] = 0;
      return true;
    case kByte: {
      // Widened without a sign: a stored 200 is read as 200, not -56.
      const std::int16_t v = at[0];
      std::memcpy(out, &v, 2);
      return true;
    }
    case kReal: {
      const double v = Real48ToDouble(at);
      std::memcpy(out, &v, 8);
      return true;
    }
    case kSingle: {
      float s = 0;
      std::memcpy(&s, at, 4);
      const double v = s;
      std::memcpy(out, &v, 8);
      return true;
    }
    case kExtended: {
      const double v = ExtendedToDouble(at);
      std::memcpy(out, &v, 8);
      return true;
    }
    case kBoolean: {
      const std::uint16_t v = at[0] != 0 ? 1 : 0;
      std::memcpy(out, &v, 2);
      return true;
    }
    default:
      std::memcpy(out, at, std::min<std::size_t>(size, f.Size));
      return true;
  }
}

// The pointer refers into the layout's own list, so it must not be kept across AddField or Reset.
const TBTFField* TBtLayout::StoredField(const TField& field) const {
  const int n = field.FieldNo();
  return (n >= 1 && n <= fields_.Count()) ? &fields_[n - 1] : nullptr;
}

bool TBtLayout::ReadField(const TField& field, const std::uint8_t* record, void* buffer) const {
  const auto size = static_cast<std::size_t>(field.DataSize());
  if (field.Calculated()) {
    const std::uint8_t* at = record + CalcFieldsStart() + field.Offset();
    if (at[0] == 0) return false;
    std::memcpy(buffer, at + 1, size);
    return true;
  }
  const TBTFField* f = StoredField(field);
  return f != nullptr && ReadStoredField(*f, field.DataSize(), record, buffer);
}

void TBtLayout::WriteField(const TField& field, std::uint8_t* record, const void* buffer) const {
  const auto size = static_cast<std::size_t>(field.DataSize());
  if (field.Calculated()) {
    std::uint8_t* at = record + CalcFieldsStart() + field.Offset();
    at[0] = buffer != nullptr ? 1 : 0;
    if (buffer != nullptr) std::memcpy(at + 1, buffer, size);
    return;
  }
  const TBTFField* f = StoredField(field);
  if (f == nullptr) return;
  std::uint8_t* at = record + f->Offset;
  if (buffer == nullptr) {
    std::memset(at, 0, f->Size);
    return;
  }
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  switch (f->TypeCode) {
    case kString: {
      // Stops at the first zero byte or at the limit. Bytes after the kept characters keep their
      // old contents, which reading ignores because of the length byte.
      const std::size_t kept = strnlen(reinterpret_cast<const char*>(in), std::min<std::size_t>(size, f->Size - 1));
      std::memcpy(at + 1, in, kept);
      at[0] = static_cast<std::uint8_t>(kept);
      return;
    }
    case kChar: at[0] = in[0]; return;
    case kByte: {
      std::int16_t v = 0;
      std::memcpy(&v, in, 2);
      at[0] = static_cast<std::uint8_t>(v & 0xFF);
      return;
    }
    case kReal: {
      double v = 0;
      std::memcpy(&v, in, 8);
      // Converted into a local first, so that on overflow the record keeps its old value.
      std::uint8_t r[6];
      if (!DoubleToReal48(v, r)) throw EOverflow();
      std::memcpy(at, r, 6);
      return;
    }
    case kSingle: {
      double v = 0;
      std::memcpy(&v, in, 8);
      // Infinities and NaN pass through; only a finite value beyond the single range is refused.
      if (std::isfinite(v) && std::fabs(v) > FLT_MAX) throw EOverflow();
      const float s = static_cast<float>(v);
      std::memcpy(at, &s, 4);
      return;
    }
    case kExtended: {
      double v = 0;
      std::memcpy(&v, in, 8);
      DoubleToExtended(v, at);
      return;
    }
    case kBoolean: {
      std::uint16_t v = 0;
      std::memcpy(&v, in, 2);
      at[0] = v != 0 ? 1 : 0;
      return;
    }
    default: std::memcpy(at, in, std::min<std::size_t>(size, f->Size)); return;
  }
}

// ---------------------------------------------------------------------------
// 80-bit extended: 64-bit mantissa with an explicit integer bit, then 15 bits
// of exponent biased by 16383 and the sign.

double ExtendedToDouble(const std::uint8_t in[10]) {
  std::uint64_t mant = 0;
  std::memcpy(&mant, in, 8);
  const int se = in[8] | (in[9] << 8);
  const bool negative = (se & 0x8000) != 0;
  const int exp = se & 0x7FFF;
  double v = 0;
  if (exp == 0x7FFF)
    v = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
  else if (exp != 0 || mant != 0)
    v = std::ldexp(static_cast<double>(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
  return negative ? -v : v;
}

void DoubleToExtended(double value, std::uint8_t out[10]) {
  std::uint64_t mant = 0;
  int exp = 0;
  if (std::isnan(value)) {
    // Integer bit plus the top fraction bit, the form of a quiet NaN.
    mant = std::uint64_t{3} << 62;
    exp = 0x7FFF;
  } else if (std::isinf(value)) {
    mant = std::uint64_t{1} << 63;
    exp = 0x7FFF;
  } else if (value != 0) {
    int k = 0;
    const double f = std::frexp(std::fabs(value), &k);  // |value| = f × 2^k, f in [0.5, 1)
    // f in [0.5, 1) lands in [2^63, 2^64), so the integer bit is set and the 53 significant bits
    // fit without rounding. For 1.0, f is 0.5 and k is 1: mantissa 2^63, exponent 16383.
    mant = static_cast<std::uint64_t>(std::ldexp(f, 64));
    exp = k - 1 + 16383;
  }
  // signbit, unlike a comparison with 0, also keeps the sign of -0.0.
  if (std::signbit(value)) exp |= 0x8000;
  std::memcpy(out, &mant, 8);
  out[8] = static_cast<std::uint8_t>(exp & 0xFF);
  out[9] = static_cast<std::uint8_t>(exp >> 8);
}

}  // namespace didur
