#pragma once
// Fields of a dataset: the definitions a dataset publishes (name, type,
// size), index definitions, and the field objects through which callers read
// and write the values of the active record.
//
// A field reads and writes through its dataset's GetFieldData/SetFieldData in
// the field-data form of its type:
//   String               Size + 1 bytes, text bytes ending in a zero byte
//   Smallint             int16          Integer   int32
//   Word                 uint16         Boolean   uint16, 0 false, else true
//   Float, Currency      double         DateTime  double, days since 1899-12-30
//   Blob                 Size raw bytes
// Text stays in the code page it is stored in: AsString gives the bytes.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace didur {

class TDataSet;

// The platform's database error: misuse of a dataset or field.
class EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The platform's conversion error: text that is not a number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The platform's floating-point overflow error.
class EOverflow : public std::runtime_error {
 public:
  EOverflow() : std::runtime_error("Floating point overflow") {}
};

enum class FieldType { Unknown, String, Smallint, Integer, Word, Boolean, Float, Currency, DateTime, Blob };
enum class FieldKind { Data, Calculated };

// Bytes of the field-data form of a type (see the top of this file).
int FieldDataSize(FieldType type, int size);
const char* FieldTypeName(FieldType type);
// The types that hold numbers (not Boolean, not DateTime).
bool IsNumberType(FieldType type);

// ASCII case-insensitive equality, as field and index names are matched.
bool SameText(const std::string& a, const std::string& b);

struct TFieldDef {
  std::string Name;
  FieldType DataType = FieldType::Unknown;
  int Size = 0;
  bool Required = false;
  int FieldNo = 0;  // from 1, in record order
};

class TFieldDefs {
 public:
  void Clear() { defs_.clear(); }
  TFieldDef& Add(const std::string& name, FieldType type, int size, bool required, int field_no);
  int Count() const { return static_cast<int>(defs_.size()); }
  const TFieldDef& operator[](int i) const { return defs_.at(static_cast<std::size_t>(i)); }
  // The definition with that name (any letter case); nullptr when none.
  const TFieldDef* Find(const std::string& name) const;

 private:
  std::vector<TFieldDef> defs_;
};

struct TIndexDef {
  std::string Name;
  std::string Fields;  // field names separated by ";" or ","
  int Options = 0;
};

class TIndexDefs {
 public:
  void Clear() { defs_.clear(); }
  TIndexDef& Add(const std::string& name, const std::string& fields, int options = 0);
  int Count() const { return static_cast<int>(defs_.size()); }
  const TIndexDef& operator[](int i) const { return defs_.at(static_cast<std::size_t>(i)); }
  // Position from 0 of the first definition with that name (any letter
  // case); -1 when none.
  int IndexOf(const std::string& name) const;

 private:
  std::vector<TIndexDef> defs_;
};

class TField {
 public:
  TField(FieldType type, const std::string& name, int size = 0, FieldKind kind = FieldKind::Data);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  int Size() const { return size_; }
  FieldKind Kind() const { return kind_; }
  bool Calculated() const { return kind_ == FieldKind::Calculated; }
  int FieldNo() const { return field_no_; }
  int DataSize() const { return FieldDataSize(type_, size_); }
  TDataSet* DataSet() const { return dataset_; }
  // Offset of a calculated field within the calculated-fields area: its
  // flag byte there, its data after it.
  int Offset() const { return offset_; }

  // Presentation, as grids and data-aware controls show the field.
  std::string DisplayLabel;  // empty: the field name
  int DisplayWidth = 0;      // characters; 0: from the type
  std::string DisplayFormat; // Float and Currency fields only
  // Gives the field's text: DisplayText true for showing, false for editing.
  std::function<void(TField& sender, std::string& text, bool display_text)> OnGetText;

  // The field's value in the active record (or the record the dataset's
  // state selects); false when the field has no value. Buffer may be null.
  bool GetData(void* buffer) const;
  // Writes the value; null clears it. The dataset must be in a state that
  // lets the field be written (edit or insert; calculated fields also while
  // they are being calculated).
  void SetData(const void* buffer);
  bool IsNull() const { return !GetData(nullptr); }
  void Clear() { SetData(nullptr); }

  std::string AsString() const;
  void SetAsString(const std::string& value);
  double AsFloat() const;
  void SetAsFloat(double value);
  int AsInteger() const;
  void SetAsInteger(int value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  double AsDateTime() const;
  void SetAsDateTime(double value);

  std::string DisplayText() const;
  std::string Text() const;
  std::string DisplayName() const { return DisplayLabel.empty() ? name_ : DisplayLabel; }

 private:
  friend class TDataSet;
  std::vector<std::uint8_t> Read(bool* has_value) const;
  int IntegerValue(bool* has_value) const;
  [[noreturn]] void AccessError(const char* as_type) const;
  void CheckRange(double value, double min, double max) const;
  std::string FormatText(bool display) const;

  FieldType type_;
  std::string name_;
  int size_;
  FieldKind kind_;
  int field_no_ = 0;
  int offset_ = 0;
  TDataSet* dataset_ = nullptr;
};

// Text of a floating-point value: up to 15 significant digits, decimal comma.
std::string FloatToStr(double value);
// Parses a decimal number (decimal comma or point, surrounding blanks
// allowed); raises EConvertError.
double StrToFloat(const std::string& text);
// Parses a decimal integer (surrounding blanks allowed); raises EConvertError.
int StrToInt(const std::string& text);
// Formats with a picture of "#", "0", "," (thousands grouping) and "." (the
// decimal point), as the display formats of amounts are written
// ("###,##0.00"): the grouping character is a no-break space (Windows-1250
// 0xA0) and the decimal point a comma.
std::string FormatFloat(const std::string& format, double value);

}  // namespace didur
