/*
 * Feeds schema texts to the reader that turns them into record layouts and index definitions, and
 * checks field offsets, field types and the wording of errors. Read writes the text to zlecen.sch
 * in the current folder, clears the layout, reads the file and turns a raised error into a string,
 * so a test compares one string, empty on success. The last two tests call SchemaFileName and
 * ReadSchemaFile directly to check how a file is named and found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "isam/dataset/bt_error.h"
#include "isam/dataset/bt_fields.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

std::string Cwd() { return std::filesystem::current_path().string(); }

// Reads schema text as the dataset "ZLECEN08" would; "" when it reads, else
// the message raised.
std::string Read(const std::string& text, TIndexDefs* indexes, TBtLayout* layout) {
  testing::WriteFileBytes("zlecen.sch", text);
  layout->Reset();
  try {
    layout->ReadSchemaFile(SchemaFileName("zlecen.sch", ""), "ZLECEN08", indexes);
  } catch (const EBTreeError& e) {
    // Schema errors carry their text alone, with no engine code and no file name.
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_EQ(e.FileName(), "");
    return e.what();
  } catch (const EConvertError& e) {
    // The prefix keeps a failed number conversion apart from a schema error.
    return std::string("convert: ") + e.what();
  }
  return "";
}

TEST(SchemaFile, GoodFileGivesTheLayoutAndIndexes) {
  TFieldDefs defs;
  TIndexDefs indexes;
  TBtLayout layout(&defs);
  const std::string text =
      "; contract layout\r\n"
      "[General]\r\n"
      "Fields=5\r\n"
      "NumIndex=2\r\n"
      "[field1]\r\n"
      "Name=IndeksOsob\r\n"
      "Type=string[6]\r\n"
      "[FIELD2]\r\n"
      " name = \"Kwota\" \r\n"
      "TYPE=Real\r\n"
      "[Field3]\r\n"
      "Name=Flaga\r\n"
      "Type=char\r\n"
      "Type=Real\r\n"  // the first key of a name counts
      "[Field4]\r\n"
      "Name=Dane\r\n"
      "Type=Blob[3]\r\n"
      "[Field5]\r\n"
      "Name=Stara\r\n"
      "Type=STRING[20]\r\n"
      "[Index1]\r\n"
      "Name=Wg_IndeksuDZlec\r\n"
      "Pole=IndeksOsob,DataZlecenia\r\n"
      "[Index2]\r\n"
      "Name=Wg_NrUmowy\r\n";
  ASSERT_EQ(Read(text, &indexes, &layout), "");
  ASSERT_EQ(layout.Fields().Count(), 5);
  struct Expect {
    const char* name;
    int code;
    int size;
    int offset;
    FieldType type;
    int def_size;
  };
  // The fields start at byte 4. STRING[6] takes 7 bytes, one more than its text, so Kwota is at 4
  // + 7 = 11, and its 6 bytes put Flaga at 17. The field definition keeps the text length 6
  // instead of the 7 bytes, and 0 for a Real.
  const Expect expect[] = {
      {"IndeksOsob", 1, 7, 4, FieldType::String, 6}, {"Kwota", 6, 6, 11, FieldType::Float, 0},
      {"Flaga", 9, 1, 17, FieldType::String, 1},     {"Dane", 14, 3, 18, FieldType::Blob, 3},
      {"Stara", 1, 21, 21, FieldType::String, 20},
  };
  for (int i = 0; i < 5; ++i) {
    const auto& f = layout.Fields()[i];
    EXPECT_EQ(f.Name, expect[i].name);
    EXPECT_EQ(f.TypeCode, expect[i].code) << f.Name;
    EXPECT_EQ(f.Size, expect[i].size) << f.Name;
    EXPECT_EQ(f.Offset, expect[i].offset) << f.Name;
    EXPECT_EQ(defs[i].DataType, expect[i].type) << f.Name;
    EXPECT_EQ(defs[i].Size, expect[i].def_size) << f.Name;
    EXPECT_EQ(defs[i].FieldNo, i + 1);
  }
  EXPECT_EQ(layout.DataLength(), 42);
  ASSERT_EQ(indexes.Count(), 2);
  EXPECT_EQ(indexes[0].Name, "Wg_IndeksuDZlec");
  EXPECT_EQ(indexes[0].Fields, "IndeksOsob,DataZlecenia");
  // An index with no Pole key is accepted with an empty field list.
  EXPECT_EQ(indexes[1].Fields, "");
  EXPECT_EQ(indexes.IndexOf("wg_nrumowy"), 1);
}

TEST(SchemaFile, BadFilesAndTheirMessages) {
  const std::string ok1 = "[Field1]\nName=A\nType=Byte\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  // A missing Type key and an empty one differ: the missing one is taken as STRING, which is
  // refused without a length, while the empty one spoils the field description. Types are put in
  // capitals before they are read, so String[x] complains about X. The record case goes one over
  // the limit: 4 + 1 + 65531 = 65536.
  const Case cases[] = {
      {"no Type key", "[General]\nFields=3\n" + ok1 + "[Field2]\nName=B\nType=Word\n[Field3]\nName=C\n",
       "Invalid field type 'STRING'"},
      {"fewer sections than fields", "[General]\nFields=2\n" + ok1,
       "Incorect field no 2 description in schema file for ZLECEN08"},
      {"blank name", "[General]\nFields=1\n[Field1]\nName=  \nType=Byte\n",
       "Incorect field no 1 description in schema file for ZLECEN08"},
      {"blank type", "[General]\nFields=1\n[Field1]\nName=A\nType=\n",
       "Incorect field no 1 description in schema file for ZLECEN08"},
      {"unknown keyword", "[General]\nFields=1\n[Field1]\nName=A\nType=Strng[5]\n", "Invalid field type 'STRNG[5]'"},
      {"zero-length text", "[General]\nFields=1\n[Field1]\nName=A\nType=STRING[0]\n",
       "Field length must not be zero"},
      {"text over 255", "[General]\nFields=1\n[Field1]\nName=A\nType=string[256]\n",
       "Field length must not exceed 255"},
      {"size no number", "[General]\nFields=1\n[Field1]\nName=A\nType=String[x]\n",
       "convert: 'X' is not a valid integer value"},
      {"record over 65535", "[General]\nFields=2\n" + ok1 + "[Field2]\nName=B\nType=BLOB[65531]\n",
       "Record length must not exceed 65535 bytes"},
      {"blank index name", "[General]\nFields=1\nNumIndex=2\n" + ok1 + "[Index1]\nName=I\n[Index2]\nPole=A\n",
       "Incorect index no 2 description in schema file for ZLECEN08"},
  };
  for (const auto& c : cases) {
    TFieldDefs defs;
    TIndexDefs indexes;
    TBtLayout layout(&defs);
    EXPECT_EQ(Read(c.text, &indexes, &layout), c.message) << c.what;
  }
}

TEST(SchemaFile, EveryKeyword) {
  // The three tables run in parallel, in the order of the type codes 1 to 17: BLOB[16] is the 14th
  // and has code 14. A new keyword needs its place in all three and in the counts of 17.
  const char* keywords[] = {"STRING[10]", "byte",     "SmallInt",  "LONGINT",   "word",   "REAL",
                            "single",     "DOUBLE",   "CHAR",      "boolean",   "OPRODATE2", "oprodate4",
                            "OPROTIME",   "BLOB[16]", "DateTime",  "EXTENDED",  "Currency"};
  const int bytes[] = {11, 1, 2, 4, 2, 6, 4, 8, 1, 1, 2, 4, 4, 16, 8, 10, 8};
  const FieldType types[] = {FieldType::String,   FieldType::Smallint, FieldType::Smallint, FieldType::Integer,
                             FieldType::Word,     FieldType::Float,    FieldType::Float,    FieldType::Float,
                             FieldType::String,   FieldType::Boolean,  FieldType::Word,     FieldType::Integer,
                             FieldType::Integer,  FieldType::Blob,     FieldType::DateTime, FieldType::Float,
                             FieldType::Currency};
  std::string text = "[General]\nFields=17\n";
  for (int i = 0; i < 17; ++i)
    text += "[Field" + std::to_string(i + 1) + "]\nName=F" + std::to_string(i + 1) + "\nType=" + keywords[i] + "\n";
  TFieldDefs defs;
  TIndexDefs indexes;
  TBtLayout layout(&defs);
  ASSERT_EQ(Read(text, &indexes, &layout), "");
  // Each field must start where the one before it ends, with no gap for alignment; the total is 4
  // + 92 = 96.
  int offset = 4;
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(layout.Fields()[i].TypeCode, i + 1);
    EXPECT_EQ(layout.Fields()[i].Size, bytes[i]) << keywords[i];
    EXPECT_EQ(layout.Fields()[i].Offset, offset) << keywords[i];
    EXPECT_EQ(defs[i].DataType, types[i]) << keywords[i];
    offset += bytes[i];
  }
  EXPECT_EQ(layout.DataLength(), offset);
  EXPECT_EQ(indexes.Count(), 0);  // NumIndex missing: none
}

TEST(SchemaFile, NameComesFromTheTableNameOrTheSchemaName) {
  // With an empty first name the second one serves, cut before the underscore or the extension:
  // Tab.old_1 becomes Tab. A first name keeps its own spelling and extension and the second is
  // then ignored. Relative paths are completed from the current folder.
  EXPECT_EQ(SchemaFileName("", "SKKaPo_08"), Cwd() + "/SKKaPo.SCH");
  EXPECT_EQ(SchemaFileName("", "OSOBY"), Cwd() + "/OSOBY.SCH");
  EXPECT_EQ(SchemaFileName("", "Tab.old_1"), Cwd() + "/Tab.SCH");
  EXPECT_EQ(SchemaFileName("osoby.sch", "KARZUS"), Cwd() + "/osoby.sch");
  EXPECT_EQ(SchemaFileName("sub/../Dzieci.sch", ""), Cwd() + "/Dzieci.sch");
  EXPECT_EQ(SchemaFileName("/tmp/x.sch", ""), "/tmp/x.sch");
}

TEST(SchemaFile, IsFoundWithoutRegardToCaseAndAMissingOneIsNamed) {
  TFieldDefs defs;
  TIndexDefs indexes;
  TBtLayout layout(&defs);
  const std::string name = SchemaFileName("", "SKKaPo_08");
  try {
    layout.ReadSchemaFile(name, "SKKaPo08.dat", &indexes);
    FAIL();
  } catch (const EBTreeError& e) {
    EXPECT_EQ(std::string(e.what()), "OnGetSchema not assigned. and no schema file for " + Cwd() + "/SKKaPo.SCH");
  }
  // The file is written in small letters while the name asked for has capitals; String[6] then
  // gives 4 + 7 = 11 bytes.
  testing::WriteFileBytes("skkapo.sch", "[General]\nFields=1\n[Field1]\nName=Indeksosob\nType=String[6]\n");
  layout.Reset();
  layout.ReadSchemaFile(name, "SKKaPo08.dat", &indexes);
  EXPECT_EQ(layout.DataLength(), 11);
}

}  // namespace
}  // namespace didur
