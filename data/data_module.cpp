/*
 * Sets up the program's database tables in one module object and opens them on request. The
 * constructor walks a constant list to give the tables their file names and their key and schema
 * events, then adds display fields, data sources and master-detail links; it opens nothing itself.
 * OpenStartupTables must start the engine and write the schema files before it opens the first
 * tables. The PIT tables open by a path of their own, which may create or rebuild a file after an
 * error and remembers in pit_declined_ that the user refused.
 */
#include "data/data_module.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "data/globals.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"
#include "isam/reorganise.h"
#include "platform/prompts.h"

namespace didur {

// Set by the constructor and cleared by the destructor of the same object; null while no module
// exists.
TDMDidur1* DMDidur1 = nullptr;

namespace {

namespace L = layouts;

// The returned event holds the file by value and looks the descriptor up when it is called. It
// fills the file's num_keys entries and leaves the rest of iid as it was.
TBtTable::GetIIDEvent Descriptor(FileSet file) {
  return [file](TBtTable&, IsamIndDescr& iid) {
    const IsamIndDescr d = IndexDescriptorOf(file);
    for (int k = 0; k < FileSetOf(file).num_keys; ++k) iid.keys[k] = d.keys[k];
  };
}

// ---------------------------------------------------------------------------
// Persistent fields

FieldType FieldTypeOf(SchemaType type) {
  // Several stored types share one field type: a Byte needs a Smallint to hold 0 to 255, and the
  // stored dates and times appear as plain numbers, not as DateTime. The switch has no default, so
  // a value outside the list ends as Unknown.
  switch (type) {
    case SchemaType::String:
    case SchemaType::Char: return FieldType::String;
    case SchemaType::Byte:
    case SchemaType::SmallInt: return FieldType::Smallint;
    case SchemaType::LongInt:
    case SchemaType::OproDate4:
    case SchemaType::OproTime: return FieldType::Integer;
    case SchemaType::Word:
    case SchemaType::OproDate2: return FieldType::Word;
    case SchemaType::Real:
    case SchemaType::Single:
    case SchemaType::Double:
    case SchemaType::Extended: return FieldType::Float;
    case SchemaType::Boolean: return FieldType::Boolean;
    case SchemaType::Blob: return FieldType::Blob;
    case SchemaType::DateTime: return FieldType::DateTime;
    case SchemaType::Currency: return FieldType::Currency;
  }
  return FieldType::Unknown;
}

// Strings and blobs carry their declared size and a Char counts as a string of 1. The other types
// give 0, since their length follows from the type.
int FieldSizeOf(const LayoutField& f) {
  if (f.type == SchemaType::Char) return 1;
  return f.type == SchemaType::String || f.type == SchemaType::Blob ? f.size : 0;
}

// A negative size means the size from the layout; a caller passes its own to declare a field wider
// or narrower than it is stored. The field takes the layout's spelling of the name, not the
// caller's.
TField& AddField(TDataSet& table, const RecordLayout& layout, std::string_view name, int size = -1) {
  const int i = layout.IndexOf(name);
  if (i < 0) layout.Field(name);  // raises: the name is not in the layout
  const LayoutField& f = layout.Fields()[static_cast<std::size_t>(i)];
  return table.AddPersistentField(FieldTypeOf(f.type), std::string(f.name), size < 0 ? FieldSizeOf(f) : size);
}

constexpr const char* kAmountFormat = "###,##0.00";

// One field per layout field, in layout order; amounts not in
// plain_amounts show with the amount format when formatted is true.
void AddFields(TBtTable& table, const RecordLayout& layout, bool formatted = false,
               std::initializer_list<std::string_view> plain_amounts = {}) {
  // The format touches only fields of type Float, so integers, dates and strings stay as they are
  // even when formatted is true. A name in plain_amounts keeps its float without a format.
  for (const LayoutField& f : layout.Fields()) {
    TField& field = AddField(table, layout, f.name);
    if (!formatted || field.DataType() != FieldType::Float) continue;
    bool plain = false;
    for (std::string_view p : plain_amounts) plain = plain || SameFieldName(p, f.name);
    if (!plain) field.DisplayFormat = kAmountFormat;
  }
}

// Stored Mazovia text shown in Windows-1250; the editing text is converted
// the same way, so that an editor shows what the grid shows (the editor
// converts back before it stores).
void ConvertFields(TBtTable& table, std::initializer_list<std::string_view> names) {
  // The fields are looked up by name, so AddFields must have run for the table before this call.
  for (std::string_view name : names) table.FieldByName(std::string(name)).OnGetText = MazoviaGetText;
}

// The module's tables, each over a file of the table of data files: the
// names it stores, and whether it reads its fields and indexes from its
// schema file instead of taking them from the file's layout and keys.
struct TableRow {
  // A pointer to member rather than an address, so that the list can be a constant and be applied
  // to whichever module object is being built.
  TBtTable TDMDidur1::*table;
  FileSet file;
  // FileName as stored: stem, the fiscal year when yearly, extension.
  std::string_view stem;
  bool yearly;
  std::string_view extension;
  std::string_view table_name;
  std::string_view file_name_sch;
  // True makes SetUpTable leave out the schema and descriptor events and the index definitions, so
  // the table depends on its schema file being there when it opens.
  bool schema_file;
};

using T = TDMDidur1;
// clang-format off
constexpr TableRow kTables[] = {
    {&T::KoOsoba,           FileSet::BazaOsob,        "OSOBY",   false, ".dat", "OSOBY",           "osoby.sch",         false},
    {&T::KoZusOsob,         FileSet::ZusOsob,         "KarZus",  true,  ".dat", "KarZus",          "KarZus.sch",        false},
    {&T::KoKartPod,         FileSet::KartPod,         "KarPod",  true,  ".dat", "",                "kartpod.sch",       false},
    {&T::KoPlacOsob,        FileSet::PlacOsob,        "placPr",  true,  "",     "PlacOsob",        "PlacOsob.sch",      false},
    {&T::KoListPlacos,      FileSet::ListPlacOs,      "Liplos",  true,  "",     "ListPlacOs",      "liplos.sch",        false},
    {&T::KoSkladListPlacOs, FileSet::SkladListPlacOs, "SLiPlo",  true,  "",     "SkladListPlacOs", "SLiPlo04.sch",      true},
    {&T::KoSkladZusOsob,    FileSet::SkladZusOsob,    "SkKZus",  true,  ".dat", "SKKZus",          "SkkZus.sch",        false},
    {&T::KopopPraca,        FileSet::DaneDod,         "danedod", false, ".dat", "",                "popPraca.sch",      true},
    {&T::KoDzieci,          FileSet::DaneDod,         "DaneDod", false, ".dat", "",                "Dzieci.sch",        true},
    {&T::KoSkladKartPod,    FileSet::SkladKartPod,    "SKKaPo",  true,  ".dat", "",                "SKKAPO.SCH",        false},
    {&T::KoZlecenia,        FileSet::Zlecenia,        "zlecen",  true,  ".dat", "",                "zlecenia.sch",      false},
    {&T::KoUDzielo,         FileSet::UDzielo,         "Udziel",  true,  ".dat", "",                "Udziel.sch",        false},
    {&T::KoPit4R,           FileSet::Pit4R,           "PIT4R",   false, ".dat", "",                "",                  false},
    {&T::KoPit40,           FileSet::Pit40,           "Pit40",   true,  ".dat", "",                "",                  false},
    {&T::KoSkladPlacOsob,   FileSet::SkladPlacOsob,   "SkPlac",  true,  ".dat", "",                "SkladPlacOsob.sch", false},
};
// clang-format on

void SetUpTable(TBtTable& table, const TableRow& row) {
  // The key count, the layout and the index names come from the shared description of the file;
  // the row adds just the names and the choice of schema source.
  const FileSetInfo& file = FileSetOf(row.file);
  // The year's files follow the fiscal year (known before the module is
  // made), not the year their names were first written in.
  table.FileName = std::string(row.stem) + (row.yearly ? Data.YearSuffix : "") + std::string(row.extension);
  table.TableName = std::string(row.table_name);
  table.FileNameSch = std::string(row.file_name_sch);
  table.WithBrowser = false;
  table.Mark = 0;
  table.MaxDiffBytes = 0;
  table.SetNet(true);
  table.IndexCount = file.num_keys;
  // Keys are built by the routine for the file set, whichever way the table gets its schema. The
  // set is captured by value, so the event does not depend on row after this call.
  table.OnGenerateKey = [set = row.file](TBtTable&, const std::uint8_t* buffer, int key_nr, IsamKeyStr& key) {
    BuildKey(set, buffer, key_nr, key);
  };
  if (row.schema_file) return;
  table.OnGetSchema = [layout = file.layout](TBtTable& t) { AddLayoutFields(t, *layout); };
  table.OnGetIID = Descriptor(row.file);
  for (const FileSetKey& key : file.keys) {
    // A key without an index name gets no index definition, yet it is still counted in IndexCount
    // and described by the descriptor event.
    if (!key.index_name.empty())
      table.IndexDefs().Add(std::string(key.index_name), std::string(key.index_fields));
  }
}

// Takes the error from the engine's global status, so it must be called before another engine call
// can replace that status.
[[noreturn]] void RaiseEngineError(const TBtTable& table) { throw EBTreeError(table.FileName, Engine.EngineError); }

}  // namespace

// Has the signature of a field's text event; the flag that tells display from editing is ignored,
// because both take the same conversion.
void MazoviaGetText(TField& sender, std::string& text, bool) { text = MazoviaToWin1250(sender.AsString()); }

void AddLayoutPersistentFields(TDataSet& dataset, const RecordLayout& layout) {
  for (const LayoutField& f : layout.Fields()) AddField(dataset, layout, f.name);
}

TDMDidur1::TDMDidur1() {
  DMDidur1 = this;
  // Must come before the single-table changes below: the loop gives KoListPlacos the standard
  // descriptor event, which the next assignment replaces.
  for (const TableRow& row : kTables) SetUpTable(this->*row.table, row);
  // The list headers' table declares a descriptor of its own: it serves only
  // the table's create and rebuild, which the program never calls.
  KoListPlacos.OnGetIID = [](TBtTable&, IsamIndDescr& iid) { iid.keys[0] = {20, false}; };
  KoZlecenia.AddNullKey = false;

  AddFields(KoOsoba, L::Osoby);
  ConvertFields(KoOsoba, {"NazwaOsob", "Imie1", "Imie2", "NazwaPan", "IOjca", "IMatki", "NazwaPanMatki", "MiejscUr",
                          "ImieWspol", "MStaleWoj", "MStaleMiasto", "MStaleUlica", "MStalePoczta", "MCzasWoj",
                          "MCzasMiasto", "MCzasUlica", "MCzasPoczta", "WykSzkola", "ZatrStanowisko", "MStalePowiat",
                          "MStalePocztaP", "UrzadSkarb"});

  AddFields(KoZusOsob, L::KarZus);
  ConvertFields(KoZusOsob, {"NazwaOsob"});

  AddFields(KoKartPod, L::KarPod);
  ConvertFields(KoKartPod, {"NazwaOsob", "Imie"});

  // The four names listed are floats too, but show without the amount format.
  AddFields(KoPlacOsob, L::PlacOsob, true, {"PodZ", "KosztZ", "SumaZusZak", "SumaZusAll"});
  ConvertFields(KoPlacOsob, {"NazwaOsob", "KomOrg"});

  AddFields(KoSkladZusOsob, L::SkKZus, true, {"ObnizPodstaw"});

  AddFields(KopopPraca, L::PopPraca);
  AddFields(KoDzieci, L::Dzieci);

  // The person index is declared with the ZUS entry's 14 characters, so
  // that the master's index is filled to a whole key prefix.
  AddField(KoSkladKartPod, L::SkKaPo, "IndeksOsob", 14);
  // A chosen subset of the layout's fields, not all of them as AddFields would give. A name
  // missing from the layout raises here, while the module is being built.
  for (std::string_view name :
       {"NazwaOsob", "Miesiac", "Rok", "MiesiacBrutto", "MiesiacKoszt", "MiesiacZaliczka", "StosPracyB",
        "StosPracyK", "StosPracyZ", "EmerytKrajB", "EmerytKrajZ", "EmerytZagrB", "EmerytZagrZ", "ZasilOrgRentB",
        "ZasilOrgRentZ", "ZasilOrgZatrB", "SkZdrowPobZ", "SkZdrowOdlZ", "ObowSpolZ", "OrganStanOsobPrawB",
        "OrganStanOsobPrawK", "OrganStanOsobPrawZ", "UmZlecB", "UmZlecK", "UmZlecZ", "NadplataNaMarzec",
        "PotrDNaMarzec", "PotrDNaKwiecien", "SkZdrowPob", "SkZdrowOdl", "UmZlecPodstSklad", "Ext", "PracSumaZusOs",
        "PracSumaZusOsZ", "InneB", "inneZ", "inneSk", "InneZdrow"}) {
    // The two PracSumaZusOs sums are the floats of this list that stay unformatted; Miesiac and
    // the other fields are formatted or not by their type alone.
    TField& field = AddField(KoSkladKartPod, L::SkKaPo, name);
    if (field.DataType() == FieldType::Float && !SameFieldName(name, "PracSumaZusOs") &&
        !SameFieldName(name, "PracSumaZusOsZ"))
      field.DisplayFormat = kAmountFormat;
  }

  AddFields(KoZlecenia, L::Zlecenia);
  ConvertFields(KoZlecenia, {"Miejsce", "Zleceniodawca", "Siedziba", "Reprezentant", "zleceniobiorca1",
                             "Zleceniobiorca2", "AdresZlec", "PracaZlec1", "PracaZlec2", "WynagrodzStr", "InnePost",
                             "ImieMatki", "ImieOjca", "MiejsceUr", "Miasto", "Ulica", "Poczta", "DoWyplatyStr"});

  AddFields(KoUDzielo, L::UDzielo);
  ConvertFields(KoUDzielo, {"Miejsce", "Zleceniodawca", "Siedziba", "Reprezentant", "zleceniobiorca1",
                            "Zleceniobiorca2", "AdresZlec", "PracaZlec1", "PracaZlec2", "WynagrodzStr", "InnePost",
                            "ImieMatki", "ImieOjca", "MiejsceUr", "Miasto", "Ulica", "Poczta", "DoWyplatyStr"});

  AddFields(KoSkladPlacOsob, L::SkladPlacOsob);
  // Widths in characters for display; the size of the stored fields is not changed.
  for (const auto& [name, width] : std::initializer_list<std::pair<const char*, int>>{
           {"IndeksOsob", 9}, {"SymbolListy", 4}, {"Miesiac", 2}, {"IndeksSkladnika", 4}, {"Wartosc", 10},
           {"Ext1", 10}, {"Edycja", 7}, {"IndeksDoPit", 21}, {"Zarok", 41}})
    KoSkladPlacOsob.FieldByName(name).DisplayWidth = width;

  // The sources connect the tables to whatever shows them, and three of them also serve as masters
  // below.
  DSOsoba.SetDataSet(&KoOsoba);
  DSZusosob.SetDataSet(&KoZusOsob);
  DSKartPod.SetDataSet(&KoKartPod);
  DSPlacOsob.SetDataSet(&KoPlacOsob);
  DSListPlacos.SetDataSet(&KoListPlacos);
  DSSkladZusosob.SetDataSet(&KoSkladZusOsob);
  DSPopPraca.SetDataSet(&KopopPraca);
  DSDzieci.SetDataSet(&KoDzieci);
  DSSkladKartPod.SetDataSet(&KoSkladKartPod);
  DSZlecenia.SetDataSet(&KoZlecenia);
  DSUDzielo.SetDataSet(&KoUDzielo);
  DSSkladPlacOsob.SetDataSet(&KoSkladPlacOsob);

  // Three details follow their masters by person: the ZUS entries follow the ZUS card, the tax
  // card entries the tax card, and the payroll components the payroll. Moving the master selects
  // the detail's records.
  KoSkladZusOsob.SetMasterFields("IndeksOsob");
  KoSkladZusOsob.SetMasterSource(&DSZusosob);
  KoSkladKartPod.SetMasterFields("indeksOsob");
  KoSkladKartPod.SetMasterSource(&DSKartPod);
  KoSkladPlacOsob.SetMasterFields("IndeksOsob");
  KoSkladPlacOsob.SetMasterSource(&DSPlacOsob);
}

TDMDidur1::~TDMDidur1() {
  // The details let go of their masters before the sources go.
  KoSkladZusOsob.SetMasterSource(nullptr);
  KoSkladKartPod.SetMasterSource(nullptr);
  KoSkladPlacOsob.SetMasterSource(nullptr);
  // The global is cleared only if it still points here, so destroying an older module does not
  // take away a newer one.
  if (DMDidur1 == this) DMDidur1 = nullptr;
}

void TDMDidur1::OpenStartupTables() {
  // An engine that is already running is left alone. Otherwise it starts with the page count of
  // KoOsoba, and a failure is raised under that table's file name.
  if (!EngineInitialized()) {
    InitEngine(2, KoOsoba.IsamPages());
    if (!EngineInitialized()) RaiseEngineError(KoOsoba);
  }
  // A table that reads its schema must find it; a folder that cannot take
  // the files shows it when such a table opens.
  WriteMissingSchemaFiles();
  // The persons' table and the ZUS cards are the two opened at the start; the others wait for a
  // call of their own.
  OpenOsobaTable();
  OpenZusOsobTable();
}

// The shared file set opens first, and the table is not touched when that returns false. The work
// is passed as a function, so OpenStartTable wraps both steps under the set's name.
bool TDMDidur1::OpenOwnTable(TBtTable& table, FileSet set) {
  return OpenStartTable(FileSetOf(set).set_name, [&] {
    if (!OpenFileSet(set)) return false;
    table.Open();
    return true;
  });
}

bool TDMDidur1::OpenOsobaTable() { return OpenOwnTable(KoOsoba, FileSet::BazaOsob); }

bool TDMDidur1::OpenZusOsobTable() { return OpenOwnTable(KoZusOsob, FileSet::ZusOsob); }

bool TDMDidur1::OpenKartPodTable() { return OpenOwnTable(KoKartPod, FileSet::KartPod); }

// Tries the open again after a repair, each repair at most once, so there are at most three
// attempts. For example 9903 asks and creates the files, a following 10010 rebuilds the index, and
// a third failure of either kind is thrown on to the caller.
bool TDMDidur1::OpenPitTable(TBtTable& table, FileSet set, const std::string& question) {
  bool created = false;
  bool rebuilt = false;
  // Cleared on entry, as both PIT tables share the flag and a refusal for one must not be taken
  // for a refusal of the other.
  pit_declined_ = false;
  return RunTableUpkeep(table, FileSetOf(set).set_name, [&] {
    for (;;) {
      try {
        table.Open();
        return true;
      } catch (const EBTreeError& e) {
        // A file just made or an index just rebuilt that still fails is not
        // cured by doing it again.
        if (e.ErrorCode() == 9903 && !created) {
          // A refusal throws the original error again, with the flag set so that OpenPitForWindow
          // can tell it from a real failure.
          if (!CurrentPrompts().YesNo(question)) {
            pit_declined_ = true;
            throw;
          }
          table.CreateDataFiles();
          created = true;
        } else if (e.ErrorCode() == 10010 && !rebuilt) {
          table.RebuildTable();
          rebuilt = true;
        } else {
          throw;
        }
      }
    }
  });
}

bool TDMDidur1::OpenPit4RTable() {
  // The name and record length are set anew at each open, replacing the name from the constructor.
  // They must be in place before OpenPitTable, which may create the file in the same call.
  KoPit4R.FileName = DataFileName(FileSet::Pit4R);
  KoPit4R.TableName = "PIT4R";
  KoPit4R.RecordLength = static_cast<std::uint16_t>(FileSetOf(FileSet::Pit4R).record_length);
  return OpenPitTable(KoPit4R, FileSet::Pit4R, "Zbiór Pit4R nie istnieje. Czy go utworzyć");
}

bool TDMDidur1::OpenPit40Table() {
  KoPit40.FileName = DataFileName(FileSet::Pit40).substr(0, 7);
  KoPit40.TableName = "Pit40";
  KoPit40.RecordLength = static_cast<std::uint16_t>(FileSetOf(FileSet::Pit40).record_length);
  return OpenPitTable(KoPit40, FileSet::Pit40, "Zbiór Pit40 nie istnieje. Czy go utworzyć");
}

bool TDMDidur1::OpenPitForWindow(TBtTable& table, FileSet set, bool (TDMDidur1::*open)()) {
  // A table that is already open is used as it is, so a second window brings no question and no
  // reopening.
  if (table.Active()) return true;
  return OpenStartTable(FileSetOf(set).set_name, [&] {
    try {
      return (this->*open)();
    } catch (const EBTreeError& e) {
      // Both tests are needed: 9903 can also come back after the files were created, and then
      // nobody refused, so it is thrown on. A refusal just returns false, and the window can stay
      // closed without an error.
      if (e.ErrorCode() == 9903 && pit_declined_) return false;
      throw;
    }
  });
}

// The opening routine goes in as a pointer to member, so both PIT windows share one treatment of a
// refusal.
bool TDMDidur1::OpenPit4RForWindow() { return OpenPitForWindow(KoPit4R, FileSet::Pit4R, &TDMDidur1::OpenPit4RTable); }

bool TDMDidur1::OpenPit40ForWindow() { return OpenPitForWindow(KoPit40, FileSet::Pit40, &TDMDidur1::OpenPit40Table); }

}  // namespace didur
