// A ".SCH" schema file of fuzzed bytes, read by the dataset's schema reader
// and then by a table opened on a fileblock of 20 records with it: every
// record walked and every field read as text and, where it is a number, as a
// number.
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "fuzz/fuzz_support.h"
#include "isam/dataset/bt_fields.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine.h"

namespace {

using namespace didur;

constexpr int kRecordLength = 120;

// The fileblock the tables open: two keys, records of varied bytes.
void CreateFileblock() {
  InitEngine(0, 32);
  IsamIndDescr iid;
  iid.keys[0] = {6, false};
  iid.keys[1] = {10, true};
  NewFileblock("ZLECEN08", kRecordLength, 2, iid);
  FileblockHandle h;
  AttachFileblock(h, "ZLECEN08", false, false, false, false);
  for (int i = 0; i < 20; ++i) {
    std::uint8_t rec[kRecordLength];
    for (int b = 0; b < kRecordLength; ++b) rec[b] = static_cast<std::uint8_t>(i * 37 + b * 11);
    rec[4] = static_cast<std::uint8_t>(i % 7);  // a string's length byte now and then in range
    std::int32_t recno = 0;
    AddDataRecord(h, recno, rec);
    InsertKey(h, 1, recno, std::string(reinterpret_cast<const char*>(rec + 4), 6));
    InsertKey(h, 2, recno, std::string(reinterpret_cast<const char*>(rec + 10), 10));
  }
  DetachFileblock(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::EnterScratchFolder();
    CreateFileblock();
    return true;
  }();
  (void)ready;
  fuzz::WriteFile("zlecen.sch", std::string_view(reinterpret_cast<const char*>(data), size));

  try {
    TFieldDefs defs;
    TIndexDefs indexes;
    TBtLayout layout(&defs);
    layout.ReadSchemaFile(SchemaFileName("zlecen.sch", ""), "ZLECEN08", &indexes);
  } catch (const std::exception&) {
  }

  TBtTable table;
  table.FileName = "ZLECEN08";
  table.FileNameSch = "zlecen.sch";
  table.TableName = "ZLECEN08";
  table.IndexCount = 2;
  table.RecordLength = kRecordLength;
  table.OnGenerateKey = [](TBtTable&, const std::uint8_t* rec, int key_nr, IsamKeyStr& key) {
    key.assign(reinterpret_cast<const char*>(rec) + (key_nr == 1 ? 4 : 10), key_nr == 1 ? 6 : 10);
  };
  try {
    table.Open();
    int rows = 0;
    for (table.First(); !table.Eof() && rows < 100; table.Next(), ++rows) {
      for (int f = 0; f < table.FieldCount(); ++f) {
        TField& field = table.Fields(f);
        try {
          (void)field.AsString();
          (void)field.AsFloat();
        } catch (const std::exception&) {
        }
      }
    }
  } catch (const std::exception&) {
  }
  try {
    table.Close();
  } catch (const std::exception&) {
  }
  return 0;
}
