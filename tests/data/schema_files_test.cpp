// The layout table as the fileblock dataset sees it: declared field by
// field, and read back from the schema files written from it.
#include "data/schema_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/layouts.h"
#include "isam/dataset/bt_fields.h"
#include "platform/fields.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

// The ASSERT on the count comes first because the loop indexes both sides by the layout's count.
// It leaves only this helper, so a caller carries on after a failure.
void ExpectSameLayout(const TBtLayout& bt, const RecordLayout& layout) {
  ASSERT_EQ(bt.Fields().Count(), layout.FieldCount());
  for (int i = 0; i < layout.FieldCount(); ++i) {
    const FieldRef f = layout.At(i);
    SCOPED_TRACE(std::string(f.name));
    EXPECT_EQ(bt.Fields()[i].Name, f.name);
    EXPECT_EQ(bt.Fields()[i].TypeCode, static_cast<int>(f.type));
    EXPECT_EQ(bt.Fields()[i].Offset, f.offset);
    EXPECT_EQ(bt.Fields()[i].Size, f.bytes);
  }
  // The total is compared apart from the fields, since equal offsets and sizes do not by
  // themselves prove an equal record length.
  EXPECT_EQ(bt.DataLength(), layout.RecordLength());
}

// Every layout declared on the dataset gives the stored record length.
TEST(LayoutSchema, DatasetDeclarationCoversTheStoredRecord) {
  for (const RecordLayout* layout : AllLayouts()) {
    SCOPED_TRACE(std::string(layout->Name()));
    // The layout is built on defs, so one AddLayoutFields call fills both; the last check wants
    // one definition for each field.
    TFieldDefs defs;
    TBtLayout bt(&defs);
    bt.Reset();
    AddLayoutFields(bt, *layout);
    ExpectSameLayout(bt, *layout);
    EXPECT_EQ(defs.Count(), layout->FieldCount());
  }
}

TEST(LayoutSchema, SchemaFilesReadBackAsTheirLayouts) {
  // The files must be written first, as ReadSchemaFile below takes them from the folder. Their
  // indexes must come back in the same order as NamedIndexesOf gives them, because they are
  // compared by position.
  ASSERT_TRUE(WriteMissingSchemaFiles());
  for (const SchemaFile& schema : ShippedSchemaFiles()) {
    SCOPED_TRACE(std::string(schema.file_name));
    TFieldDefs defs;
    TIndexDefs indexes;
    TBtLayout bt(&defs);
    bt.Reset();
    bt.ReadSchemaFile(std::string(schema.file_name), "table", &indexes);
    ExpectSameLayout(bt, *schema.layout);
    const std::vector<SchemaIndex> named = NamedIndexesOf(schema.file);
    ASSERT_EQ(indexes.Count(), static_cast<int>(named.size()));
    for (int i = 0; i < indexes.Count(); ++i) {
      EXPECT_EQ(indexes[i].Name, named[static_cast<std::size_t>(i)].name);
      EXPECT_EQ(indexes[i].Fields, named[static_cast<std::size_t>(i)].fields);
    }
  }
}

TEST(LayoutSchema, TextOfASchemaFile) {
  const SchemaIndex index[] = {{"Wg_Indeksu", "IndeksOsob"}};
  const std::string text = SchemaFileText(layouts::PopPraca, index);
  // The start pins the header with its counts, the blank line between sections and the CR LF ends;
  // the finds below pick single sections, numbered from 1.
  EXPECT_TRUE(text.starts_with("[General]\r\nFields=8\r\nNumIndex=1\r\n\r\n[Field1]\r\nName=IndeksOsob\r\n"));
  EXPECT_NE(text.find("[Field4]\r\nName=TypDanej\r\nType=WORD\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Field6]\r\nName=DataZwoln\r\nType=STRING[20]\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Index1]\r\nName=Wg_Indeksu\r\nPole=IndeksOsob\r\n"), std::string::npos);
}

// A schema file already in the folder, whatever its letter case, is the
// user's and stays as it is.
TEST(LayoutSchema, ExistingSchemaFilesAreKept) {
  // The name differs from SLiPlo04.sch only in letter case. The empty read of that spelling shows
  // that no second file was made beside it, while Dzieci.sch, which was missing, is still written
  // in full.
  testing::WriteFileBytes("SLIPLO04.SCH", "[General]\r\nFields=0\r\n");
  ASSERT_TRUE(WriteMissingSchemaFiles());
  EXPECT_EQ(testing::ReadFileBytes("SLIPLO04.SCH"), "[General]\r\nFields=0\r\n");
  EXPECT_EQ(testing::ReadFileBytes("SLiPlo04.sch"), "");
  EXPECT_EQ(testing::ReadFileBytes("Dzieci.sch"),
            SchemaFileText(ShippedSchemaFiles()[1]));
}

}  // namespace
}  // namespace didur
