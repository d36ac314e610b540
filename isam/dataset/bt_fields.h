#pragma once
// The record layout of a fileblock dataset: typed fields packed after the
// engine's four-byte record header, declared by a handler or by a schema
// file, and the record buffer built around a record.
//
// Field types (code, schema keyword, bytes in the record, dataset type):
//    1 STRING[n]  n + 1  length byte, then up to n characters   String, n
//    2 BYTE       1      unsigned                               Smallint
//    3 SMALLINT   2      signed 16-bit                          Smallint
//    4 LONGINT    4      signed 32-bit                          Integer
//    5 WORD       2      unsigned 16-bit                        Word
//    6 REAL       6      6-byte real (isam/real48.h)            Float
//    7 SINGLE     4      IEEE single                            Float
//    8 DOUBLE     8      IEEE double                            Float
//    9 CHAR       1      one character                          String, 1
//   10 BOOLEAN    1      0 false, any other value true          Boolean
//   11 OPRODATE2  2      unsigned 16-bit, passed through        Word
//   12 OPRODATE4  4      signed 32-bit, passed through          Integer
//   13 OPROTIME   4      signed 32-bit, passed through          Integer
//   14 BLOB[n]    n      raw bytes                              Blob, n
//   15 DATETIME   8      IEEE double, days since 1899-12-30     DateTime
//   16 EXTENDED   10     80-bit extended real                   Float
//   17 CURRENCY   8      the double the dataset holds           Currency
// Any other code gives a field definition of unknown type that takes no
// bytes. All numbers are little-endian.
//
// Record buffer (one per buffered record):
//   0            DataLength bytes: the record as stored, engine bytes included
//   DataLength   bookmark: the record number, 4 bytes
//   DataLength+4 bookmark flag, 1 byte
//   DataLength+5 calculated fields: per field, at its offset in this area, a
//                flag byte (non-zero: has a value) and the field's data
//
// Schema file (INI): [General] Fields=n, NumIndex=m; [Field1]..[Fieldn]
// Name=, Type= (a keyword above, any letter case; missing: String);
// [Index1]..[Indexm] Name=, Pole= (the index's field list).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace didur {

// One field of the layout.
struct TBTFField {
  std::string Name;
  std::uint8_t TypeCode = 0;
  std::uint16_t Size = 0;    // bytes in the record
  std::uint16_t Offset = 0;  // from the start of the record, engine bytes included
};

// The layout, in record order: field number n (from 1) is item n - 1.
class TBTFFields {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TBTFField& operator[](int i) const { return items_.at(static_cast<std::size_t>(i)); }
  void Clear() { items_.clear(); }
  void Add(const TBTFField& field) { items_.push_back(field); }

 private:
  std::vector<TBTFField> items_;
};

inline constexpr int kRecordHeaderLength = 4;
inline constexpr int kMaxStringLength = 255;
inline constexpr int kMaxDataLength = 65535;

class TBtLayout {
 public:
  // The field definitions the layout fills (the dataset's own).
  explicit TBtLayout(TFieldDefs* field_defs) : defs_(field_defs) {}

  // Starts a new layout: no fields, no definitions, the running offset 4.
  void Reset();
  // Appends a field: Size is the number of characters of a STRING, the bytes
  // of a BLOB and 0 for every other type. Raises EBTreeError.
  void AddField(const std::string& name, std::uint8_t type_code, std::uint16_t size);
  // Declares the layout and fills index_defs from a schema file. file_name
  // (the dataset's) names the dataset in the messages. Raises EBTreeError,
  // and EConvertError for a bracketed size that is no number.
  void ReadSchemaFile(const std::string& schema_file, const std::string& file_name, TIndexDefs* index_defs);

  const TBTFFields& Fields() const { return fields_; }
  std::uint16_t DataLength() const { return static_cast<std::uint16_t>(offset_); }

  // Record buffer geometry.
  int RecordSize(int calc_fields_size) const { return offset_ + 5 + calc_fields_size; }
  int CalcFieldsStart() const { return offset_ + 5; }
  std::int32_t Bookmark(const std::uint8_t* buffer) const;
  void SetBookmark(std::uint8_t* buffer, std::int32_t record_number) const;
  std::uint8_t BookmarkFlagByte(const std::uint8_t* buffer) const { return buffer[offset_ + 4]; }
  void SetBookmarkFlagByte(std::uint8_t* buffer, std::uint8_t flag) const { buffer[offset_ + 4] = flag; }
  void ClearCalcFields(std::uint8_t* buffer, int calc_fields_size) const;

  // A field's value in record buffer `record`, in the field-data form of
  // platform/fields.h; false when it has none (an empty STRING, a calculated
  // field not set). A STRING's length byte is trusted only up to its
  // declared length.
  bool ReadField(const TField& field, const std::uint8_t* record, void* buffer) const;
  // Writes a field's value into record buffer `record`; a null buffer clears
  // the field (a stored field gets its zero value: an empty STRING, 0). A
  // STRING keeps at most its declared length; a REAL or SINGLE too large for
  // its form raises EOverflow. The caller notifies the dataset.
  void WriteField(const TField& field, std::uint8_t* record, const void* buffer) const;

 private:
  const TBTFField* StoredField(const TField& field) const;

  TFieldDefs* defs_;
  TBTFFields fields_;
  int offset_ = kRecordHeaderLength;
  int counter_ = 0;
};

// A stored field's value in record `record`, in the field-data form of its
// dataset type, data_size bytes at most (TField::DataSize); false when it
// has none. What TBtLayout::ReadField does for a stored field.
bool ReadStoredField(const TBTFField& field, int data_size, const std::uint8_t* record, void* buffer);

// The schema file of a dataset: FileNameSch when given, else TableName up to
// its first "_" with the extension ".SCH"; relative names are taken from the
// current folder, and the result is a full path.
std::string SchemaFileName(const std::string& file_name_sch, const std::string& table_name);

// The 80-bit extended real of the EXTENDED type.
double ExtendedToDouble(const std::uint8_t in[10]);
void DoubleToExtended(double value, std::uint8_t out[10]);

}  // namespace didur
