#pragma once
// The schema files of the tables that read their fields from one, written
// from the layout table: the program ships them and writes each one that
// the working folder lacks, so a table never fails for want of its schema.
//
// A schema file is an INI file (CR LF lines):
//   [General]  Fields=<n>  NumIndex=<m>
//   [Field1]..[Fieldn]  Name=<field>  Type=<keyword: STRING[20], REAL, ...>
//   [Index1]..[Indexm]  Name=<index>  Pole=<the index's field names>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_set.h"
#include "data/record_layout.h"

namespace didur {

struct SchemaIndex {
  std::string_view name;
  std::string_view fields;
};

// A schema file: the fields of a layout and the named indexes of its data
// file (data/file_set.h).
struct SchemaFile {
  std::string_view file_name;  // as the table names it
  const RecordLayout* layout;
  FileSet file;
};

// The indexes of a data file that the tables name, in key order.
std::vector<SchemaIndex> NamedIndexesOf(FileSet file);

// The schema files the program ships.
std::span<const SchemaFile> ShippedSchemaFiles();

std::string SchemaFileText(const RecordLayout& layout, std::span<const SchemaIndex> indexes);
std::string SchemaFileText(const SchemaFile& schema);

// Writes every shipped schema file missing from the working folder (an
// existing one, in any letter case, is kept). Each is written whole or not
// at all; false when one could not be written.
bool WriteMissingSchemaFiles();

}  // namespace didur
