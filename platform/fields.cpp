/*
 * Converts field values between the raw bytes a dataset stores and C++ numbers, booleans and text,
 * with the number parsing and formatting that this needs. A field keeps no value of its own: a
 * typed getter goes through Read and GetData to the dataset on each call, and a setter builds the
 * byte form and hands it to SetData, which first checks the dataset's state. Conversions between
 * types build on one another, so a String field read as a number is fetched as text and then
 * parsed. A field must be attached to a dataset before its value can be read or written.
 */
#include "platform/fields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/dataset.h"

namespace didur {
namespace {

constexpr char kDecimalSeparator = ',';
// This is one byte, so it suits single-byte text only. StrToFloat does not accept it, so grouped
// text is for showing and not for reading back.
constexpr char kThousandSeparator = '\xA0';  // no-break space, Windows-1250

// Strips control characters as well as spaces. The unsigned casts matter: where char is signed,
// bytes from 0x80 up (accented letters) would compare as negative and be stripped too.
std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Bytes outside A to Z pass unchanged whatever the locale, so accented letters match only in the
// same case.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble.
// The buffer must hold at least sizeof(T) bytes.
template <typename T>
T Load(const std::vector<std::uint8_t>& b) {
  T v{};
  std::memcpy(&v, b.data(), sizeof v);
  return v;
}

// Replaces the first "%s" only and does not scan the inserted text, so a percent sign in user
// input stays literal.
std::string Format(const char* fmt, const std::string& a) {
  std::string out(fmt);
  const auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, a);
  return out;
}

}  // namespace

// Size counts for String and Blob only: a String of size 10 takes 11 bytes with its closing zero,
// while an Integer takes 4 whatever its size.
int FieldDataSize(FieldType type, int size) {
  switch (type) {
    case FieldType::String: return size + 1;
    case FieldType::Smallint:
    case FieldType::Word:
    case FieldType::Boolean: return 2;
    case FieldType::Integer: return 4;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: return 8;
    case FieldType::Blob: return size;
    case FieldType::Unknown: return 0;
  }
  return 0;
}

bool IsNumberType(FieldType type) {
  switch (type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency: return true;
    default: return false;
  }
}

const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::String: return "String";
    case FieldType::Smallint: return "Smallint";
    case FieldType::Integer: return "Integer";
    case FieldType::Word: return "Word";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Float: return "Float";
    case FieldType::Currency: return "Currency";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Blob: return "Blob";
    case FieldType::Unknown: return "Unknown";
  }
  return "Unknown";
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The returned reference lasts only until the next Add or Clear, because a growing vector moves
// its elements.
TFieldDef& TFieldDefs::Add(const std::string& name, FieldType type, int size, bool required, int field_no) {
  defs_.push_back(TFieldDef{name, type, size, required, field_no});
  return defs_.back();
}

// With duplicate names the first one added wins. The pointer leads into the vector, so a later Add
// or Clear can invalidate it.
const TFieldDef* TFieldDefs::Find(const std::string& name) const {
  for (const auto& d : defs_)
    if (SameText(d.Name, name)) return &d;
  return nullptr;
}

TIndexDef& TIndexDefs::Add(const std::string& name, const std::string& fields, int options) {
  defs_.push_back(TIndexDef{name, fields, options});
  return defs_.back();
}

int TIndexDefs::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < defs_.size(); ++i)
    if (SameText(defs_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// Number texts

std::string FloatToStr(double value) {
  // Handled apart because the printf spelling of these values differs between libraries.
  // StrToFloat rejects all three texts.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  // Fifteen digits hide binary noise, so 0.1 gives "0,1". %G turns to an exponent from 1E15 up and
  // below 0.0001.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s(buf);
  const auto e = s.find('E');
  if (e != std::string::npos) {
    // "1.5E+040" style exponents become "1,5E40".
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    // The sign is noted before it is erased: "1E-07" splits into "1" and "-07" and comes out as
    // "1E-7".
    bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  for (char& c : s)
    if (c == '.') c = kDecimalSeparator;
  return s;
}

double StrToFloat(const std::string& text) {
  std::string t = Trim(text);
  bool ok = !t.empty();
  // strtod alone would also take hexadecimal, "inf" and "nan"; this character check keeps them
  // out. Commas become points, so "1,234,5" turns into "1.234.5" and fails below, where strtod
  // stops at the second point.
  for (char& c : t) {
    if (c == ',') c = '.';
    else if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) ok = false;
  }
  double v = 0;
  if (ok) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old value has to
    // be cleared first.
    errno = 0;
    v = std::strtod(t.c_str(), &end);
    ok = end == t.c_str() + t.size() && errno != ERANGE;
  }
  if (!ok) throw EConvertError(Format("'%s' is not a valid floating point value", text));
  return v;
}

int StrToInt(const std::string& text) {
  const std::string t = Trim(text);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  // A lone sign leaves no digits and is refused, as is blank text.
  bool ok = i < t.size();
  for (std::size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') ok = false;
  long long v = 0;
  if (ok) {
    errno = 0;
    v = std::strtoll(t.c_str(), nullptr, 10);
    // The wider type lets an overflow be seen: "2147483648" fits a long long but is rejected here
    // instead of wrapping.
    ok = errno != ERANGE && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
  }
  if (!ok) throw EConvertError(Format("'%s' is not a valid integer value", text));
  return static_cast<int>(v);
}

// With "###,##0.00", 1234.5 is printed as "1234.50", split into "1234" and "50", grouped and
// joined as "1 234,50", the gap being the no-break space. Infinities and NaN bypass the picture.
std::string FormatFloat(const std::string& format, double value) {
  if (!std::isfinite(value)) return FloatToStr(value);
  // Only the section before the first semicolon is used; negative values get a minus sign instead
  // of a section of their own.
  const std::string picture = format.substr(0, format.find(';'));
  const auto point = picture.find('.');
  const std::string int_part = picture.substr(0, point);
  const std::string frac_part = point == std::string::npos ? std::string() : picture.substr(point + 1);
  int min_int = 0;
  bool grouping = false;
  for (char c : int_part) {
    if (c == '0') ++min_int;
    if (c == ',') grouping = true;
  }
  int decimals = 0;
  int min_decimals = 0;
  for (char c : frac_part) {
    if (c == '0' || c == '#') ++decimals;
    // The last "0" sets how many decimals must stay: "0.0#" gives one fixed and one optional,
    // while "0.#0" fixes both.
    if (c == '0') min_decimals = decimals;
  }
  // The cap keeps the text within buf: the largest double has 309 integer digits, which with the
  // point, 30 decimals and the closing zero makes 341 bytes.
  decimals = std::min(decimals, 30);
  min_decimals = std::min(min_decimals, decimals);
  char buf[400];
  // The sign is left out until the end so that padding and grouping deal with digits only.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
  std::string digits(buf);
  std::string ip = digits.substr(0, digits.find('.'));
  std::string fp = decimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();
  while (static_cast<int>(fp.size()) > min_decimals && fp.back() == '0') fp.pop_back();
  while (ip.size() > 1 && ip[0] == '0') ip.erase(0, 1);
  // Without a "0" before the point the lone zero is dropped: 0.5 in "#.##" gives ",5", and 0 gives
  // empty text.
  if (ip == "0" && min_int == 0) ip.clear();
  while (static_cast<int>(ip.size()) < min_int) ip.insert(0, "0");
  if (grouping)
    for (int at = static_cast<int>(ip.size()) - 3; at > 0; at -= 3)
      ip.insert(static_cast<std::size_t>(at), 1, kThousandSeparator);
  std::string out = ip;
  if (!fp.empty()) out += kDecimalSeparator + fp;
  // Looks at the rounded digits, not the value, so -0.004 in "0.00" shows "0,00" without a minus
  // sign.
  const bool all_zero = (ip + fp).find_first_of("123456789") == std::string::npos;
  if (value < 0 && !all_zero) out.insert(0, "-");
  return out;
}

// ---------------------------------------------------------------------------
// TField

TField::TField(FieldType type, const std::string& name, int size, FieldKind kind)
    : type_(type), name_(name), size_(size), kind_(kind) {}

bool TField::GetData(void* buffer) const {
  if (dataset_ == nullptr) throw EDatabaseError(Format("Field '%s' has no dataset", name_));
  return dataset_->GetFieldData(*this, buffer);
}

void TField::SetData(const void* buffer) {
  if (dataset_ == nullptr) throw EDatabaseError(Format("Field '%s' has no dataset", name_));
  const DataSetState st = dataset_->State();
  // While fields are being calculated only calculated fields may be written, which keeps the
  // stored ones unchanged. Clearing a field passes the same check.
  const bool writable = st == DataSetState::Edit || st == DataSetState::Insert ||
                        (kind_ == FieldKind::Calculated && st == DataSetState::CalcFields);
  if (!writable) throw EDatabaseError("Dataset not in edit or insert mode");
  dataset_->SetFieldData(*this, buffer);
}

std::vector<std::uint8_t> TField::Read(bool* has_value) const {
  // The extra byte means the vector is never empty, so data() cannot be the null pointer that asks
  // only whether there is a value. The zero fill also ends text.
  std::vector<std::uint8_t> b(static_cast<std::size_t>(DataSize()) + 1, 0);
  *has_value = GetData(b.data());
  return b;
}

void TField::AccessError(const char* as_type) const {
  std::string msg = Format("Cannot access field '%s' as type ", name_);
  throw EDatabaseError(msg + as_type);
}

// Both bounds are allowed. NaN fails both comparisons and so raises as well.
void TField::CheckRange(double value, double min, double max) const {
  if (value >= min && value <= max) return;
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.15g is not a valid value for field '%s'. The allowed range is %.15g to %.15g",
                value, name_.c_str(), min, max);
  throw EDatabaseError(buf);
}

// The width and sign follow the type: bytes FF FF are -1 in a Smallint and 65535 in a Word. A null
// value gives 0 with has false.
int TField::IntegerValue(bool* has) const {
  const auto b = Read(has);
  if (!*has) return 0;
  if (type_ == FieldType::Smallint) return Load<std::int16_t>(b);
  if (type_ == FieldType::Word) return Load<std::uint16_t>(b);
  return Load<std::int32_t>(b);
}

// A null value gives empty text, just as an empty string does; IsNull tells them apart.
std::string TField::AsString() const {
  bool has = false;
  switch (type_) {
    case FieldType::String: {
      const auto b = Read(&has);
      if (!has) return {};
      const auto* p = reinterpret_cast<const char*>(b.data());
      return std::string(p, strnlen(p, static_cast<std::size_t>(size_)));
    }
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word: {
      const int v = IntegerValue(&has);
      return has ? std::to_string(v) : std::string();
    }
    case FieldType::Boolean: {
      const auto b = Read(&has);
      if (!has) return {};
      return Load<std::uint16_t>(b) != 0 ? "True" : "False";
    }
    case FieldType::Float:
    case FieldType::Currency: {
      const auto b = Read(&has);
      return has ? FloatToStr(Load<double>(b)) : std::string();
    }
    case FieldType::DateTime: {
      const auto b = Read(&has);
      if (!has) return {};
      // Days since 1899-12-30, shown as yyyy-mm-dd and the time when there is one.
      const double dt = Load<double>(b);
      // Rounding down keeps the time fraction positive before the base date: -0.25 is day -1 plus
      // 0.75, shown as 1899-12-29 18:00:00.
      const long days = static_cast<long>(std::floor(dt));
      long z = days - 25569 + 719468;  // days since 1970-01-01, shifted to 0000-03-01
      // An era is 400 years, or 146097 days. The adjustment for negative z makes the division
      // round down instead of towards zero.
      const long era = (z >= 0 ? z : z - 146096) / 146097;
      const long doe = z - era * 146097;
      // Years here begin in March, which puts the leap day last. For 25569, z is 719468, era 4,
      // doe 135080, yoe 369 and doy 306; mp is then 10, which gives January 1, and the year goes
      // up by one to 1970.
      const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
      const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
      const long mp = (5 * doy + 2) / 153;
      const long d = doy - (153 * mp + 2) / 5 + 1;
      const long m = mp < 10 ? mp + 3 : mp - 9;
      const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", y, m, d);
      std::string out(buf);
      const long secs = std::lround((dt - static_cast<double>(days)) * 86400.0);
      // Midnight shows the date alone; a fraction of 0.5 is 43200 seconds and adds " 12:00:00".
      if (secs > 0 && secs < 86400) {
        std::snprintf(buf, sizeof buf, " %02ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
        out += buf;
      }
      return out;
    }
    case FieldType::Blob:
    case FieldType::Unknown: break;
  }
  AccessError("String");
}

void TField::SetAsString(const std::string& value) {
  switch (type_) {
    case FieldType::String: {
      std::vector<char> b(static_cast<std::size_t>(size_) + 1, 0);
      // Longer text is cut without an error, and the last byte stays zero: "abcd" in a field of
      // size 3 is stored as "abc".
      std::memcpy(b.data(), value.data(), std::min(value.size(), static_cast<std::size_t>(size_)));
      SetData(b.data());
      return;
    }
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
      // Blank input clears a number field, whereas a String field is given an empty string and not
      // null.
      if (Trim(value).empty()) return Clear();
      return SetAsInteger(StrToInt(value));
    case FieldType::Float:
    case FieldType::Currency:
      if (Trim(value).empty()) return Clear();
      return SetAsFloat(StrToFloat(value));
    case FieldType::Boolean: {
      // Must come before the prefix tests, since empty text is a prefix of "False" and would store
      // false.
      if (value.empty()) return Clear();
      // Accepts any beginning of the word in either case, such as "t" or "TRU", but nothing longer
      // than it. Blanks are not trimmed.
      const auto prefix_of = [&](const std::string& word) {
        return value.size() <= word.size() && SameText(value, word.substr(0, value.size()));
      };
      if (prefix_of("False")) return SetAsBoolean(false);
      if (prefix_of("True")) return SetAsBoolean(true);
      throw EDatabaseError("'" + value + "' is not a valid boolean value for field '" + name_ + "'");
    }
    // A DateTime field can be read as text but not set from it; SetAsDateTime and SetAsFloat write
    // it.
    case FieldType::DateTime:
    case FieldType::Blob:
    case FieldType::Unknown: break;
  }
  AccessError("String");
}

// A null number or date gives 0, but a null String becomes empty text, which StrToFloat refuses
// with EConvertError.
double TField::AsFloat() const {
  bool has = false;
  switch (type_) {
    case FieldType::String: return StrToFloat(AsString());
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word: return AsInteger();
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: {
      const auto b = Read(&has);
      return has ? Load<double>(b) : 0.0;
    }
    case FieldType::Boolean:
    case FieldType::Blob:
    case FieldType::Unknown: break;
  }
  AccessError("Float");
}

void TField::SetAsFloat(double value) {
  switch (type_) {
    case FieldType::String: return SetAsString(FloatToStr(value));
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
      // The check has to precede the cast, because converting an out-of-range double or NaN to int
      // is undefined.
      CheckRange(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      // Under the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
      // becomes 4.
      return SetAsInteger(static_cast<int>(std::nearbyint(value)));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: SetData(&value); return;
    case FieldType::Boolean:
    case FieldType::Blob:
    case FieldType::Unknown: break;
  }
  AccessError("Float");
}

int TField::AsInteger() const {
  bool has = false;
  switch (type_) {
    case FieldType::String: return StrToInt(AsString());
    case FieldType::Smallint:
    case FieldType::Word:
    case FieldType::Integer: return IntegerValue(&has);
    case FieldType::Float:
    case FieldType::Currency: {
      // Rounded before the range check, so 2147483647.3 still fits; SetAsFloat checks first and
      // would refuse it.
      const double v = std::nearbyint(AsFloat());
      CheckRange(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      return static_cast<int>(v);
    }
    case FieldType::Boolean:
    case FieldType::DateTime:
    case FieldType::Blob:
    case FieldType::Unknown: break;
  }
  AccessError("Integer");
}

void TField::SetAsInteger(int value) {
  switch (type_) {
    case FieldType::String: return SetAsString(std::to_string(value));
    case FieldType::Smallint: {
      // Without the check the narrowing below would wrap: 40000 would be stored as -25536.
      CheckRange(value, -32768, 32767);
      const auto v = static_cast<std::int16_t>(value);
      SetData(&v);
      return;
    }
    case FieldType::Word: {
      CheckRange(value, 0, 65535);
      const auto v = static_cast<std::uint16_t>(value);
      SetData(&v);
      return;
    }
    case FieldType::Integer: {
      const auto v = static_cast<std::int32_t>(value);
      SetData(&v);
      return;
    }
    case FieldType::Float:
    // This does not loop: SetAsFloat calls back into SetAsInteger only for the three integer
    // types.
    case FieldType::Currency: return SetAsFloat(value);
    case FieldType::Boolean:
    case FieldType::DateTime:
    case FieldType::Blob:
    case FieldType::Unknown: break;
  }
  AccessError("Integer");
}

bool TField::AsBoolean() const {
  bool has = false;
  switch (type_) {
    case FieldType::String: {
      const std::string s = AsString();
      // Only the first letter counts, so "Yes" is true while "1", empty and null are false. This
      // agrees with the "T" and "F" that SetAsBoolean writes.
      return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
    }
    case FieldType::Boolean: {
      const auto b = Read(&has);
      return has && Load<std::uint16_t>(b) != 0;
    }
    default: break;
  }
  AccessError("Boolean");
}

void TField::SetAsBoolean(bool value) {
  switch (type_) {
    case FieldType::String: return SetAsString(value ? "T" : "F");
    case FieldType::Boolean: {
      // The field-data form is two bytes wide, so the address of the bool itself must not be
      // passed.
      const std::uint16_t v = value ? 1 : 0;
      SetData(&v);
      return;
    }
    default: break;
  }
  AccessError("Boolean");
}

double TField::AsDateTime() const {
  // Stricter than AsFloat, which also reads numbers and text. A null date comes back as 0.
  if (type_ != FieldType::DateTime) AccessError("DateTime");
  return AsFloat();
}

void TField::SetAsDateTime(double value) {
  if (type_ != FieldType::DateTime) AccessError("DateTime");
  SetData(&value);
}

std::string TField::FormatText(bool display) const {
  if (display && !DisplayFormat.empty() && (type_ == FieldType::Float || type_ == FieldType::Currency)) {
    bool has = false;
    const auto b = Read(&has);
    return has ? FormatFloat(DisplayFormat, Load<double>(b)) : std::string();
  }
  // Answered before AsString is reached, since that raises for these two types; a grid can thus
  // show "(Blob)".
  if (type_ == FieldType::Blob || type_ == FieldType::Unknown) return "(" + std::string(FieldTypeName(type_)) + ")";
  return AsString();
}

// A handler replaces the standard text entirely, and one that leaves text alone shows nothing. It
// may call AsString, which does not use the handler, but calling DisplayText on the same field
// would recurse.
std::string TField::DisplayText() const {
  std::string text;
  if (OnGetText) {
    OnGetText(const_cast<TField&>(*this), text, true);
    return text;
  }
  return FormatText(true);
}

std::string TField::Text() const {
  std::string text;
  if (OnGetText) {
    OnGetText(const_cast<TField&>(*this), text, false);
    return text;
  }
  // Skips DisplayFormat, so the editing text of a number has no grouping and StrToFloat can read
  // it back.
  return FormatText(false);
}

}  // namespace didur
