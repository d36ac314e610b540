/*
 * Drives one TDMDidur1 against real files in the working folder and checks what reaches the disk
 * as well as what the tables report. The helpers create a file, fill a record through the table's
 * fields and read it back through the engine, so a wrong offset or key shows even where the table
 * agrees with itself. Later tests cover keys built from bare records, details following their
 * masters, text shown to the clerk, and openings that meet a missing, defective or unwritable
 * file. Engine, Data, the prompts and the file-system layer are shared by the whole process, so
 * the fixture resets them around each test and the order of setup and teardown matters.
 */
#include "data/data_module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/file_names.h"
#include "isam/os_env.h"
#include "isam/real48.h"
#include "tests/support/refusing_medium.h"
#include "tests/support/reset_layers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

namespace L = layouts;
using testing::ScriptedPrompts;

void ResetAll() { testing::ResetLayers(); }

class DataModule : public ::testing::Test {
 protected:
  // The engine must run before the module's tables are used. The assertions stop the setup at the
  // first failed step, so no test body runs on a half-built fixture.
  void SetUp() override {
    ResetAll();
    ASSERT_GT(InitEngine(2, 30), 0);
    ASSERT_TRUE(WriteMissingSchemaFiles());
    dm = std::make_unique<TDMDidur1>();
  }
  // The file-system layer is put back first, because a test that leaves early may have installed
  // one living on its own stack. The module goes next, while the layers its tables use still
  // stand, and the layers are reset last.
  void TearDown() override {
    SetOsEnv(nullptr);
    dm.reset();
    ResetAll();
  }

  // The table opened as the windows open it: the data-file layer's file
  // (created empty) lent to the table.
  void OpenWithBrowser(TBtTable& table, FileSet set) {
    // A failed ASSERT leaves only this helper, not the calling test, so a caller that depends on
    // the open table has to check Active() itself.
    ASSERT_TRUE(CreateFileSet(set)) << Engine.EngineError;
    ASSERT_TRUE(OpenFileSet(set)) << Engine.EngineError;
    // The handle has to be in place before Open(), since the table is to work on the file the
    // data-file layer already holds open.
    table.WithBrowser = true;
    table.Fileblock = HandleOf(set);
    table.Open();
  }

  // DaneDod has no routine of the data-file layer: its two tables attach it
  // by their own names.
  static void CreateDaneDod() {
    IsamIndDescr iid{};
    // Key 1 is 23 characters long: 14 for the person's index, 1 for the kind and 8 for the date,
    // as in "P7", twelve blanks, "1" and "90-01-02".
    iid.keys[0] = {23, true};
    NewFileblock("DaneDod", L::Dzieci.RecordLength(), 1, iid);
    ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  }

  std::unique_ptr<TDMDidur1> dm;
};

// Values a test gives field number i of a layout: text with Polish
// letters (Mazovia), one-character flags, amounts of both signs.
std::string TextFor(int i, int size) {
  // The uncut text has at least 356 bytes, more than a string with a one-byte length can hold, so
  // the cut fills each field to its last byte. Field 12 of size 5 gets "Źół12". The conversion to
  // Mazovia comes before the cut; cutting UTF-8 could split a Polish letter in two.
  return (Utf8ToMazovia("Źół") + std::to_string(i) + "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ" +
          std::string(300, 'q'))
      .substr(0, static_cast<std::size_t>(size));
}
// Field 0 gets 0.37, field 1 gets -1234.87 and field 2 gets 2469.37. The fraction keeps field 0
// from being zero, which an unwritten field could also hold.
double AmountFor(int i) { return (i % 2 ? -1 : 1) * (i * 1234.5 + 0.37); }

// The values depend only on the field's number and size, so ExpectStoredBytes can work them out
// again without being handed anything. A change to a value here needs the same change there.
void FillThroughFields(TBtTable& table, const RecordLayout& layout) {
  for (int i = 0; i < layout.FieldCount(); ++i) {
    const FieldRef f = layout.At(i);
    TField& field = table.FieldByName(std::string(f.name));
    switch (f.type) {
      case SchemaType::String: field.SetAsString(TextFor(i, f.size)); break;
      case SchemaType::Real: field.SetAsFloat(AmountFor(i)); break;
      case SchemaType::Boolean: field.SetAsBoolean(true); break;
      // Gives 200 to 249, which fits a byte but not a signed one, so a sign error on the way to
      // the file would show.
      case SchemaType::Byte: field.SetAsInteger(200 + i % 50); break;
      case SchemaType::Word: field.SetAsInteger(12); break;
      default: FAIL() << "no test value for " << f.name;
    }
  }
}

// Takes the record as the engine read it and compares it at the layout's offsets with the values
// FillThroughFields gave. The buffer must be at least as long as the layout, since the bytes are
// indexed without a check.
void ExpectStoredBytes(const RecordLayout& layout, std::vector<std::uint8_t>& raw) {
  const RecordView view(layout, raw.data(), raw.size());
  for (int i = 0; i < layout.FieldCount(); ++i) {
    const FieldRef f = layout.At(i);
    SCOPED_TRACE(std::string(f.name));
    switch (f.type) {
      case SchemaType::String: {
        const std::string text = TextFor(i, f.size);
        // A string field is a length byte followed by its text, so the characters start at offset
        // + 1. The length is asserted first because the next line reads that many bytes.
        ASSERT_EQ(raw[f.offset], text.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&raw[f.offset + 1u]), text.size()), text);
        break;
      }
      case SchemaType::Real: {
        // Amounts are compared as their six stored bytes, with no tolerance: the expected value
        // goes through the same conversion to Real48, so both sides are rounded alike.
        std::uint8_t expected[6];
        ASSERT_TRUE(DoubleToReal48(AmountFor(i), expected));
        EXPECT_EQ(std::vector<std::uint8_t>(raw.begin() + f.offset, raw.begin() + f.offset + 6),
                  std::vector<std::uint8_t>(expected, expected + 6));
        break;
      }
      case SchemaType::Boolean: EXPECT_EQ(raw[f.offset], 1); break;
      case SchemaType::Byte: EXPECT_EQ(raw[f.offset], 200 + i % 50); break;
      case SchemaType::Word: EXPECT_EQ(view.Int(f), 12); break;
      // Another type has already failed the test in FillThroughFields, which has no value for it.
      default: break;
    }
  }
}

// Every key of the stored record is in its index, under the bytes the
// table's key handler gives for the record.
void ExpectKeys(TBtTable& table, const std::vector<std::uint8_t>& raw, std::int32_t recno, int num_keys) {
  // Holds only for a file with a single record: each index must then contain exactly one key, and
  // that key must lead back to recno.
  for (int k = 1; k <= num_keys; ++k) {
    IsamKeyStr key;
    table.OnGenerateKey(table, raw.data(), k, key);
    // A handler answers a key number it doesn't know with an empty key, so this catches a num_keys
    // larger than the table supports.
    ASSERT_FALSE(key.empty()) << "key " << k;
    std::int32_t found = 0;
    FindExactKey(table.Fileblock, k, found, key);
    EXPECT_TRUE(Engine.EngineOk) << "key " << k << " '" << key << "': " << Engine.EngineError;
    EXPECT_EQ(found, recno) << "key " << k;
    EXPECT_EQ(KeyCount(table.Fileblock, k), 1) << "key " << k;
  }
}

TEST_F(DataModule, EveryTableStoresItsFieldsAtTheLayoutsOffsetsWithItsKeys) {
  ScriptedPrompts prompts;
  // The two answers are listed in the order the questions come: KoPit4R stands before KoPit40 in
  // the cases below.
  prompts.ExpectYes("Zbiór Pit4R nie istnieje. Czy go utworzyć");
  prompts.ExpectYes("Zbiór Pit40 nie istnieje. Czy go utworzyć");
  struct Case {
    TBtTable* table;
    const RecordLayout* layout;
    int set;  // FileSet, or -1: the table opens itself
    int num_keys;
  };
  // KopopPraca and KoDzieci share the DaneDod file, and CreateDaneDod runs anew for each.
  // ExpectKeys relies on that fresh file, because a record left by the first table would make the
  // key count 2.
  const Case cases[] = {
      {&dm->KoOsoba, &L::Osoby, int(FileSet::BazaOsob), 2},
      {&dm->KoZusOsob, &L::KarZus, int(FileSet::ZusOsob), 2},
      {&dm->KoKartPod, &L::KarPod, int(FileSet::KartPod), 2},
      {&dm->KoPlacOsob, &L::PlacOsob, int(FileSet::PlacOsob), 4},
      {&dm->KoListPlacos, &L::ListPlacOs, int(FileSet::ListPlacOs), 1},
      {&dm->KoSkladListPlacOs, &L::SkladListPlacOs, int(FileSet::SkladListPlacOs), 1},
      {&dm->KoSkladZusOsob, &L::SkKZus, int(FileSet::SkladZusOsob), 1},
      {&dm->KopopPraca, &L::PopPraca, -1, 1},
      {&dm->KoSkladKartPod, &L::SkKaPo, int(FileSet::SkladKartPod), 1},
      {&dm->KoZlecenia, &L::Zlecenia, int(FileSet::Zlecenia), 3},
      {&dm->KoUDzielo, &L::UDzielo, int(FileSet::UDzielo), 3},
      {&dm->KoPit4R, &L::Pit4R, -1, 1},
      {&dm->KoPit40, &L::Pit40, -1, 1},
      {&dm->KoSkladPlacOsob, &L::SkladPlacOsob, int(FileSet::SkladPlacOsob), 3},
      // Last: the same file as KopopPraca, closed by now.
      {&dm->KoDzieci, &L::Dzieci, -1, 1},
  };
  for (const Case& c : cases) {
    TBtTable& t = *c.table;
    SCOPED_TRACE(c.layout->Name());
    if (c.set >= 0) {
      OpenWithBrowser(t, FileSet(c.set));
    } else if (&t == &dm->KoPit4R) {
      ASSERT_TRUE(dm->OpenPit4RTable());
    } else if (&t == &dm->KoPit40) {
      ASSERT_TRUE(dm->OpenPit40Table());
    } else {
      CreateDaneDod();
      t.Open();
    }
    ASSERT_TRUE(t.Active());
    // The buffer below is sized by the file's record length, so each field of the layout lies
    // inside it only if this holds.
    EXPECT_LE(c.layout->DataLength(), DataRecordLength(t.Fileblock));
    t.Append();
    FillThroughFields(t, *c.layout);
    t.Post();
    const std::int32_t recno = t.CurRecNo();
    ASSERT_GT(recno, 0);

    std::vector<std::uint8_t> raw(static_cast<std::size_t>(DataRecordLength(t.Fileblock)));
    // Reading through the engine by record number goes round the table's own record buffer, so the
    // comparison sees what Post() wrote.
    ReadDataRecord(t.Fileblock, recno, raw, true);
    ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
    ExpectStoredBytes(*c.layout, raw);
    ExpectKeys(t, raw, recno, c.num_keys);
    t.Close();
  }
  prompts.Verify();
}

// Keys built from records made field by field.
TEST_F(DataModule, KeyHandlersCutFillAndUpperCase) {
  struct Case {
    const char* what;
    TBtTable* table;
    const RecordLayout* layout;
    std::vector<std::pair<std::string, std::string>> fields;  // name, UTF-8 text
    int key_nr;
    std::string key;  // UTF-8
  };
  // The cases fix the width and treatment of each key part. A person's index takes 14 characters,
  // but 6 in the contract keys, where "abcdefgh" becomes "ABCDEF". Names are cut to 10, or to 20
  // for payroll cards. List symbol and unit take 4 each and the month 2, so "ab", "xy", "3" give
  // "AB  XY  3 ". A contract number is aligned to the right, "7" becoming three blanks and "7".
  // Component codes and the PIT-40 person keep their lower case.
  const Case cases[] = {
      {"short person index", &dm->KoOsoba, &L::Osoby, {{"Indeksosob", "ab"}}, 1, "AB            "},
      {"25-letter surname", &dm->KoOsoba, &L::Osoby, {{"Nazwaosob", "żółtkowskawiśniewskaabc"}}, 2, "ŻÓŁTKOWSKA"},
      {"ZUS card name", &dm->KoZusOsob, &L::KarZus, {{"Nazwaosob", "łęcka"}}, 2, "ŁĘCKA     "},
      {"payroll card name", &dm->KoPlacOsob, &L::PlacOsob, {{"Nazwaosob", "Kowalski Jan Świętosław"}}, 3,
       "KOWALSKI JAN ŚWIĘTOS"},
      {"payroll card list, unit, month", &dm->KoPlacOsob, &L::PlacOsob,
       {{"SymbolListy", "ab"}, {"KomOrg", "xy"}, {"Miesiac", "3"}}, 4, "AB  XY  3 "},
      {"payroll card by list", &dm->KoPlacOsob, &L::PlacOsob,
       {{"SymbolListy", "ab"}, {"Miesiac", "03"}, {"Indeksosob", "k1"}}, 1, "AB  03K1            "},
      {"payroll card by person and date", &dm->KoPlacOsob, &L::PlacOsob,
       {{"Indeksosob", "k1"}, {"DataWyplaty", "06-03-10"}}, 2, "K1            06-03-10"},
      {"kind 12 of an additional entry", &dm->KoDzieci, &L::Dzieci,
       {{"IndeksOsob", "p7"}, {"Data", "90-01-02"}}, 1, "P7            190-01-02"},
      {"one-digit contract number", &dm->KoZlecenia, &L::Zlecenia, {{"NumerUmowy", "7"}}, 2, "   7"},
      {"contract by person and date", &dm->KoUDzielo, &L::UDzielo,
       {{"IndeksOsob", "abcdefgh"}, {"DataUDzielo", "06-05-01"}}, 1, "ABCDEF06-05-01"},
      {"contract by date", &dm->KoZlecenia, &L::Zlecenia, {{"DataZlecenia", "06-05-01"}}, 3, "06-05-01"},
      {"list member", &dm->KoSkladListPlacOs, &L::SkladListPlacOs,
       {{"Miesiac", "04"}, {"SymbolListy", "ab"}, {"KomOrg", "kk"}, {"Indeksosob", "x1"}}, 1,
       "04AB  kk  x1            "},
      {"list header", &dm->KoListPlacos, &L::ListPlacOs, {{"Miesiac", "04"}, {"SymbolListy", "ab"}}, 1, "04AB  "},
      {"ZUS entry", &dm->KoSkladZusOsob, &L::SkKZus, {{"Indeksosob", "x1"}, {"Miesiac", "3"}}, 1,
       "X1            3 "},
      {"PIT-40 person, not upper-cased", &dm->KoPit40, &L::Pit40, {{"IndeksOsob", "x1"}}, 1, "x1            "},
      {"PIT-4R year", &dm->KoPit4R, &L::Pit4R, {{"Rok", "2006"}}, 1, "2006"},
      {"payroll component by PIT line", &dm->KoSkladPlacOsob, &L::SkladPlacOsob,
       {{"Indeksosob", "x1"}, {"Miesiac", "02"}, {"IndeksDoPit", "P1"}, {"SymbolListy", "ab"}}, 3,
       "X1            02P1  "},
      {"payroll component by month", &dm->KoSkladPlacOsob, &L::SkladPlacOsob,
       {{"Indeksosob", "x1"}, {"Miesiac", "02"}, {"Indeksskladnika", "s1"}, {"SymbolListy", "ab"}}, 2,
       "X1            02s1  AB  "},
      {"a key number the table lacks", &dm->KoOsoba, &L::Osoby, {{"Indeksosob", "ab"}}, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handler gets a bare record buffer and the table is never opened, so a key may depend on
    // nothing but the record's bytes.
    Record rec(*c.layout);
    for (const auto& [name, text] : c.fields) rec.SetStr(name, Utf8ToMazovia(text));
    // The kind is a number and can't be given among the text fields. Its key part is one character
    // wide, so 12 leaves only the "1" before the date.
    if (c.layout == &L::Dzieci) rec.SetInt("TypDanej", 12);
    IsamKeyStr key;
    c.table->OnGenerateKey(*c.table, rec.Buffer().data(), c.key_nr, key);
    EXPECT_EQ(key, Utf8ToMazovia(c.key));
  }
}

// Each detail shows the rows of its master's person only, also when
// another person's index begins with the same characters.
TEST_F(DataModule, DetailsFollowTheirMastersPerson) {
  struct Case {
    TBtTable* master;
    FileSet master_set;
    TBtTable* detail;
    FileSet detail_set;
  };
  const Case cases[] = {
      {&dm->KoZusOsob, FileSet::ZusOsob, &dm->KoSkladZusOsob, FileSet::SkladZusOsob},
      {&dm->KoKartPod, FileSet::KartPod, &dm->KoSkladKartPod, FileSet::SkladKartPod},
      {&dm->KoPlacOsob, FileSet::PlacOsob, &dm->KoSkladPlacOsob, FileSet::SkladPlacOsob},
  };
  // Each index is the beginning of another one. If the detail matched by prefix, master "12" would
  // also show the rows of "123", and master "1" would show all six rows instead of two.
  const std::vector<std::string> persons = {"12", "123", "1"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail->FileName);
    OpenWithBrowser(*c.master, c.master_set);
    for (const std::string& p : persons) {
      c.master->Append();
      c.master->FieldByName("Indeksosob").SetAsString(p);
      c.master->FieldByName("Nazwaosob").SetAsString("Nowak " + p);
      c.master->Post();
    }
    OpenWithBrowser(*c.detail, c.detail_set);
    // Rows of every person, written while the master shows the first.
    c.detail->SetMasterSource(nullptr);
    for (const std::string& p : persons) {
      for (const char* month : {"01", "02"}) {
        c.detail->Append();
        c.detail->FieldByName("Indeksosob").SetAsString(p);
        c.detail->FieldByName("Miesiac").SetAsString(month);
        if (c.detail == &dm->KoSkladPlacOsob) c.detail->FieldByName("Indeksskladnika").SetAsString("S1");
        c.detail->Post();
      }
    }
    // Linking the detail again must be enough to restrict it. It stays open, and from here on only
    // the master's current row decides which rows it walks through.
    c.detail->SetMasterSource(c.master == &dm->KoZusOsob   ? &dm->DSZusosob
                              : c.master == &dm->KoKartPod ? &dm->DSKartPod
                                                           : &dm->DSPlacOsob);
    for (c.master->First(); !c.master->Eof(); c.master->Next()) {
      const std::string person = c.master->FieldByName("Indeksosob").AsString();
      SCOPED_TRACE(person);
      std::vector<std::string> shown;
      for (c.detail->First(); !c.detail->Eof(); c.detail->Next())
        shown.push_back(c.detail->FieldByName("Indeksosob").AsString() + "/" +
                        c.detail->FieldByName("Miesiac").AsString());
      EXPECT_EQ(shown, (std::vector<std::string>{person + "/01", person + "/02"}));
    }
    c.detail->Close();
    c.master->Close();
  }
}

// Text is stored in Mazovia but shown in Windows-1250, so the fields have to convert on the way
// out, both for display and for editing.
TEST_F(DataModule, NamesAndAmountsShowForTheClerk) {
  CreateDaneDod();
  OpenWithBrowser(dm->KoZlecenia, FileSet::Zlecenia);
  OpenWithBrowser(dm->KoUDzielo, FileSet::UDzielo);
  OpenWithBrowser(dm->KoZusOsob, FileSet::ZusOsob);
  OpenWithBrowser(dm->KoPlacOsob, FileSet::PlacOsob);
  struct Case {
    TBtTable* table;
    const char* field;
    const char* text;  // UTF-8
  };
  const Case cases[] = {
      {&dm->KoZlecenia, "Miejsce", "Łódź"},
      {&dm->KoZlecenia, "Zleceniobiorca1", "Żak"},
      {&dm->KoUDzielo, "Miejsce", "Kraśnik"},
      {&dm->KoZusOsob, "NazwaOsob", "Wąsowicz"},
      {&dm->KoPlacOsob, "NazwaOsob", "Ćwik"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    c.table->Append();
    c.table->FieldByName(c.field).SetAsString(Utf8ToMazovia(c.text));
    EXPECT_EQ(c.table->FieldByName(c.field).DisplayText(), Utf8ToWin1250(c.text));
    EXPECT_EQ(c.table->FieldByName(c.field).Text(), Utf8ToWin1250(c.text));
    // Dropping the new record leaves the file empty and lets the next case on the same table start
    // with a fresh one.
    c.table->Cancel();
  }

  dm->KoPlacOsob.Append();
  dm->KoPlacOsob.FieldByName("Wyplata").SetAsFloat(1234567.5);
  dm->KoPlacOsob.FieldByName("PodZ").SetAsFloat(1234567.5);
  // The byte A0 is the no-break space between the digit groups. The literal is split because a hex
  // escape takes in every hex digit that follows, so "\xA0234" would be read as one oversized
  // character. Wyplata shows groups and two decimals, while PodZ, given the same amount, shows the
  // plain number.
  EXPECT_EQ(dm->KoPlacOsob.FieldByName("Wyplata").DisplayText(), "1\xA0" "234\xA0" "567,50");
  EXPECT_EQ(dm->KoPlacOsob.FieldByName("PodZ").DisplayText(), "1234567,5");
  dm->KoPlacOsob.Cancel();
  EXPECT_EQ(dm->KoSkladPlacOsob.FieldByName("IndeksDoPit").DisplayWidth, 21);
  EXPECT_EQ(dm->KoSkladKartPod.Fields(0).Size(), 14);
  EXPECT_EQ(dm->KoSkladKartPod.Fields(dm->KoSkladKartPod.FieldCount() - 1).FieldName(), "InneZdrow");
}

TEST_F(DataModule, PitTablesAskBeforeTheyCreate) {
  // The suffix goes into the PIT-40 file's name, Pit4006.DAT; the PIT-4R file has the same name in
  // every year.
  Data.YearSuffix = "06";
  struct Case {
    bool pit4r;
    const char* question;
    const char* file;
  };
  for (const Case& c : {Case{true, "Zbiór Pit4R nie istnieje. Czy go utworzyć", "PIT4R.DAT"},
                        Case{false, "Zbiór Pit40 nie istnieje. Czy go utworzyć", "Pit4006.DAT"}}) {
    SCOPED_TRACE(c.file);
    TBtTable& table = c.pit4r ? dm->KoPit4R : dm->KoPit40;
    auto open = [&] { return c.pit4r ? dm->OpenPit4RTable() : dm->OpenPit40Table(); };
    {
      ScriptedPrompts prompts;
      prompts.ExpectNo(c.question);
      try {
        // Answering No has to end in the exception, so the line after this call is reached only
        // when the opening wrongly succeeds. The checks after the catch make sure that the refusal
        // left neither an open table nor a file.
        open();
        ADD_FAILURE() << "opened without the file";
      } catch (const EBTreeError& e) {
        EXPECT_EQ(e.ErrorCode(), 9903);
      }
      EXPECT_FALSE(table.Active());
      EXPECT_FALSE(FileNameExists(c.file));
    }
    {
      ScriptedPrompts prompts;
      prompts.ExpectYes(c.question);
      EXPECT_TRUE(open());
      EXPECT_TRUE(table.Active());
      EXPECT_TRUE(FileNameExists(c.file));
      EXPECT_EQ(DataRecordLength(table.Fileblock), c.pit4r ? 1255 : 623);
    }
    // Present now: no question.
    table.Close();
    // This script expects nothing, so it stands for an opening that asks no question.
    ScriptedPrompts silent;
    EXPECT_TRUE(open());
    table.Close();
  }
}

// Overwrites four bytes of a file with -1.
void Spoil(const std::string& file, std::size_t offset) {
  std::string bytes = testing::ReadFileBytes(file);
  ASSERT_GE(bytes.size(), offset + 4);
  bytes.replace(offset, 4, std::string(4, '\xFF'));
  testing::WriteFileBytes(file, bytes);
}

// The PIT-4R index reads as defective whenever a table attaches it (an
// attach opens the DIA file first, a rebuild never does), so the rebuild
// itself succeeds and only the attach keeps failing.
class SpoiledIndexEnv : public OsEnv {
 public:
  int Open(const std::string& path, OpenMode mode) override {
    const int fd = OsEnv::Open(path, mode);
    // The flag follows the order in which files are opened: the DIA file announces an attach, the
    // SAV file a rebuild. An index opened in between is marked by its handle, so the handles the
    // rebuild opens for itself read true.
    if (EndsWith(path, "PIT4R.DIA")) attaching_ = true;
    if (EndsWith(path, "PIT4R.SAV")) attaching_ = false;
    if (fd >= 0 && attaching_ && EndsWith(path, "PIT4R.IX")) spoiled_.insert(fd);
    return fd;
  }
  int Close(int fd) override {
    // The system hands out closed handle numbers again; a number left in the set would spoil
    // whatever file got it next.
    spoiled_.erase(fd);
    return OsEnv::Close(fd);
  }
  std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset) override {
    const std::int64_t got = OsEnv::PRead(fd, buf, n, offset);
    // Only a read that covers all of bytes 16 to 19 is altered. A read from 0 is changed at buf +
    // 16, a read from 16 at buf + 0, and one starting at 17 not at all. A failed read returns -1,
    // which makes the sum at most 15, so the buffer is left alone.
    if (spoiled_.count(fd) && offset <= 16 && offset + got >= 20)
      std::memset(static_cast<char*>(buf) + (16 - offset), 0xFF, 4);
    return got;
  }

 private:
  static bool EndsWith(const std::string& path, const std::string& name) {
    // The length is compared first because the subtraction is unsigned and would wrap round for a
    // path shorter than the name.
    return path.size() >= name.size() && SameText(path.substr(path.size() - name.size()), name);
  }
  bool attaching_ = false;
  std::set<int> spoiled_;
};

// A defective index is rebuilt once, keeping the records; a defect the
// rebuild does not cure ends the routine with the error.
TEST_F(DataModule, PitTableWithADefectIsRebuiltOnce) {
  {
    ScriptedPrompts prompts;
    prompts.ExpectYes("Zbiór Pit4R nie istnieje. Czy go utworzyć");
    ASSERT_TRUE(dm->OpenPit4RTable());
  }
  for (const char* year : {"2006", "2007"}) {
    dm->KoPit4R.Append();
    dm->KoPit4R.FieldByName("Rok").SetAsString(year);
    dm->KoPit4R.FieldByName("C1_19").SetAsFloat(100.5);
    dm->KoPit4R.Post();
  }
  dm->KoPit4R.Close();

  Spoil("PIT4R.IX", 16);  // the root of the index
  // The rebuild must also go on without asking: the damage is repaired while no question is
  // expected.
  ScriptedPrompts silent;
  ASSERT_TRUE(dm->OpenPit4RTable());
  EXPECT_EQ(dm->KoPit4R.RecordCount(), 2);
  EXPECT_TRUE(dm->KoPit4R.KeyExists("2007"));
  dm->KoPit4R.Close();

  // An index that reads as defective whatever is written.
  SpoiledIndexEnv env;
  // The index on disk is sound again by now; from here the defect exists only in what an attach
  // reads, so no rebuild can remove it. The opening has to give up with the error instead of
  // rebuilding over and over.
  SetOsEnv(&env);
  try {
    dm->OpenPit4RTable();
    ADD_FAILURE() << "opened a defective index";
  } catch (const EBTreeError& e) {
    EXPECT_EQ(e.ErrorCode(), 10010);
  }
  // The layer lives on this test's stack and must be taken out before it goes out of scope.
  SetOsEnv(nullptr);
  EXPECT_FALSE(dm->KoPit4R.Active());
}

// The rebuild that a defective index gets at the opening, refused by a disk
// that fills in its copy or in its re-index, or by a read-only medium: told
// once in words, the table left closed; once the medium takes writes the
// next opening rebuilds it whole.
TEST_F(DataModule, APitTableRebuildTheMediumRefusesIsToldOnceAndWholeAtTheNextOpening) {
  using Fault = testing::RefusingMedium::Fault;
  Data.YearSuffix = "06";
  constexpr int kPersons = 300;
  {
    ScriptedPrompts prompts;
    prompts.ExpectYes("Zbiór Pit40 nie istnieje. Czy go utworzyć");
    ASSERT_TRUE(dm->OpenPit40Table());
  }
  TBtTable& table = dm->KoPit40;
  // The indexes run from P1000 to P1299, all different and of equal length, so 300 records must
  // give 300 distinct keys.
  for (int i = 0; i < kPersons; ++i) {
    table.Append();
    table.FieldByName("IndeksOsob").SetAsString("P" + std::to_string(1000 + i));
    table.Post();
  }
  table.Close();
  // Taken after the table is closed, so the two copies belong together. Each case starts from
  // them, because the opening at the end of the case before has repaired the files.
  const std::string data = testing::ReadFileBytes("Pit4006.DAT");
  const std::string index = testing::ReadFileBytes("Pit4006.IX");
  struct Case {
    const char* name;
    Fault fault;
    std::int64_t room;
    const char* told;
  };
  // Enough room for the whole copy of the data and half of the new index, so the disk fills during
  // the re-index. With no room at all, the copy itself fails.
  const std::int64_t copy_and_half_the_index =
      static_cast<std::int64_t>(data.size()) + static_cast<std::int64_t>(index.size()) / 2;
  const char* full = "Brak miejsca na dysku: zbioru Pit40 nie można otworzyć.";
  for (const Case& c : {Case{"in the copy", Fault::Full, 0, full},
                        Case{"in the index", Fault::Full, copy_and_half_the_index, full},
                        Case{"read-only", Fault::ReadOnly, 0,
                             "Zbiór Pit40 jest tylko do odczytu (brak prawa zapisu w folderze danych)."}}) {
    SCOPED_TRACE(c.name);
    testing::WriteFileBytes("Pit4006.DAT", data);
    testing::WriteFileBytes("Pit4006.IX", index);
    Spoil("Pit4006.IX", 16);  // the root of the index
    {
      // The medium refuses writes only within this block, so the second opening below finds the
      // disk writable again and has to work from whatever the refused rebuild left behind.
      testing::RefusingMedium medium;
      medium.fault = c.fault;
      medium.room = c.room;
      ScriptedPrompts prompts;
      prompts.Expect(c.told);
      // A refused medium is reported by a message and a false result, not by the exception that an
      // incurable defect raises.
      EXPECT_FALSE(dm->OpenPit40Table());
      prompts.Verify();
      // Guards the case itself: without a refused write, the opening would have failed for some
      // other reason.
      EXPECT_GT(medium.refused, 0) << "the medium never refused";
    }
    EXPECT_FALSE(table.Active());
    ScriptedPrompts silent;
    ASSERT_TRUE(dm->OpenPit40Table());
    // Keys and records are counted apart, as a rebuild could save the data and still leave the
    // index short, or the reverse. The loop then looks up each person, padded to the key's 14
    // characters.
    EXPECT_EQ(KeyCount(table.Fileblock, 1), kPersons);
    EXPECT_EQ(RecordsInUse(table.Fileblock), kPersons);
    for (int i = 0; i < kPersons; ++i)
      EXPECT_TRUE(table.KeyExists(FitStr("P" + std::to_string(1000 + i), 14))) << i;
    table.Close();
  }
}

TEST_F(DataModule, StartupTablesOfferToCreateMissingFiles) {
  // The module from SetUp is dropped before its layers are reset. The suffix has to be set before
  // BuildFileNames(), which puts it into the names, and the new module comes after both.
  dm.reset();
  ResetAll();
  Data.YearSuffix = "07";
  Data.BuildFileNames();
  dm = std::make_unique<TDMDidur1>();
  {
    ScriptedPrompts prompts;
    prompts.ExpectYes("Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy");
    prompts.ExpectYes(CreateQuestion(FileSet::ZusOsob));
    dm->OpenStartupTables();
  }
  EXPECT_TRUE(dm->KoOsoba.Active());
  EXPECT_TRUE(dm->KoZusOsob.Active());
  EXPECT_TRUE(FileNameExists("KARZUS07.DAT"));
  EXPECT_TRUE(FileNameExists("SLiPlo04.sch"));

  // Refused: the persons stay closed, told by the question alone, and the
  // ZUS cards open all the same; opened again for a window, the question
  // comes again.
  dm.reset();
  ResetAll();
  Data.YearSuffix = "08";
  Data.BuildFileNames();
  // The persons' file carries no year in its name, so the one created above would still be found
  // under suffix 08 and no question would come. The ZUS cards need no removal, since their name
  // changes with the year.
  std::remove("OSOBY.DAT");
  std::remove("OSOBY.IX");
  dm = std::make_unique<TDMDidur1>();
  ScriptedPrompts prompts;
  prompts.ExpectNo("Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy");
  prompts.ExpectYes(CreateQuestion(FileSet::ZusOsob));
  dm->OpenStartupTables();
  // Checked here, before another answer is added, so that both startup questions are known to have
  // come from OpenStartupTables().
  prompts.Verify();
  EXPECT_FALSE(dm->KoOsoba.Active());
  EXPECT_TRUE(dm->KoZusOsob.Active());
  prompts.ExpectNo("Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy");
  EXPECT_FALSE(dm->OpenOsobaTable());
  EXPECT_FALSE(FileNameExists("OSOBY.DAT"));
}

}  // namespace
}  // namespace didur
