#include "data/data_module.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"
#include "isam/reorganise.h"
#include "platform/prompts.h"

namespace didur {

TDMDidur1* DMDidur1 = nullptr;

namespace {

namespace L = layouts;

// Reads the fields of a record buffer through a layout.
class Rec {
 public:
  Rec(const RecordLayout& layout, const std::uint8_t* buffer)
      : view_(layout, const_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(layout.DataLength())) {}
  std::string Str(FieldRef f) const { return view_.Str(f); }
  // Fit(x, n) and Fit(Up(x), n).
  std::string Fit(FieldRef f, int n) const { return FitStr(view_.Str(f), n); }
  std::string UpFit(FieldRef f, int n) const { return FitStr(UpperPl(view_.Str(f)), n); }
  // Fit(Up(first 10 characters of x), 10).
  std::string Name10(FieldRef f) const { return FitStr(UpperPl(view_.Str(f).substr(0, 10)), 10); }
  std::int64_t Int(FieldRef f) const { return view_.Int(f); }

 private:
  RecordView view_;
};

struct KeyDescr {
  std::uint8_t length;
  bool duplicates;
};

TBtTable::GetIIDEvent Descriptors(std::initializer_list<KeyDescr> keys) {
  std::vector<KeyDescr> list(keys);
  return [list](TBtTable&, IsamIndDescr& iid) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      iid.keys[i].length = list[i].length;
      iid.keys[i].allow_duplicates = list[i].duplicates;
    }
  };
}

TBtTable::GetSchemaEvent Schema(const RecordLayout& layout) {
  return [&layout](TBtTable& table) { AddLayoutFields(table, layout); };
}

// ---------------------------------------------------------------------------
// Key handlers

void PersonKeys(const RecordLayout& layout, const std::uint8_t* buffer, int key_nr, IsamKeyStr& key) {
  const Rec r(layout, buffer);
  if (key_nr == 1) key = r.UpFit(layout.Field("Indeksosob"), 14);
  if (key_nr == 2) key = r.Name10(layout.Field("Nazwaosob"));
}

void KoOsobaGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  PersonKeys(L::Osoby, b, key_nr, key);
}

void KoKartPodGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  PersonKeys(L::KarPod, b, key_nr, key);
}

void KoZusOsobGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  PersonKeys(L::KarZus, b, key_nr, key);
}

void KoPlacOsobGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  constexpr const RecordLayout& l = L::PlacOsob;
  const Rec r(l, b);
  if (key_nr == 1) key = r.UpFit(l["SymbolListy"], 4) + r.Fit(l["Miesiac"], 2) + r.UpFit(l["Indeksosob"], 14);
  if (key_nr == 2) key = r.UpFit(l["Indeksosob"], 14) + r.Fit(l["DataWyplaty"], 8);
  if (key_nr == 3) key = r.UpFit(l["Nazwaosob"], 20);
  if (key_nr == 4) key = r.UpFit(l["SymbolListy"], 4) + r.UpFit(l["KomOrg"], 4) + r.Fit(l["Miesiac"], 2);
}

void KoListPlacosGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  constexpr const RecordLayout& l = L::ListPlacOs;
  const Rec r(l, b);
  if (key_nr == 1) key = r.Fit(l["Miesiac"], 2) + r.UpFit(l["SymbolListy"], 4);
}

void KoSkladListPlacOsGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  constexpr const RecordLayout& l = L::SkladListPlacOs;
  const Rec r(l, b);
  if (key_nr == 1)
    key = r.Fit(l["Miesiac"], 2) + r.UpFit(l["SymbolListy"], 4) + r.Fit(l["KomOrg"], 4) +
          r.Fit(l["Indeksosob"], 14);
}

// A monthly entry of a card: the person and the month.
void MonthEntryKey(const RecordLayout& layout, const std::uint8_t* buffer, int key_nr, IsamKeyStr& key) {
  const Rec r(layout, buffer);
  if (key_nr == 1) key = r.UpFit(layout.Field("Indeksosob"), 14) + r.Fit(layout.Field("Miesiac"), 2);
}

void KoSkladZusOsobGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  MonthEntryKey(L::SkKZus, b, key_nr, key);
}

void KoSkladKartPodGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  MonthEntryKey(L::SkKaPo, b, key_nr, key);
}

// Children and previous employment share one frame; the kind contributes
// the first character of its decimal text.
void DaneDodGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  constexpr const RecordLayout& l = L::Dzieci;
  if (key_nr != 1) return;
  const Rec r(l, b);
  const std::string kind = std::to_string(static_cast<std::int16_t>(r.Int(l["TypDanej"])));
  key = r.UpFit(l["IndeksOsob"], 14) + kind.substr(0, 1) + r.Fit(l["Data"], 8);
}

void ContractKeys(const RecordLayout& l, FieldRef date, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  const Rec r(l, b);
  if (key_nr == 1) key = r.UpFit(l.Field("IndeksOsob"), 6) + r.UpFit(date, 8);
  if (key_nr == 2) key = PadLeft(r.Str(l.Field("NumerUmowy")), 4);
  if (key_nr == 3) key = r.UpFit(date, 8);
}

void KoZleceniaGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  ContractKeys(L::Zlecenia, L::Zlecenia["DataZlecenia"], b, key_nr, key);
}

void KoUDzieloGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  ContractKeys(L::UDzielo, L::UDzielo["DataUDzielo"], b, key_nr, key);
}

void KoPit4RGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  if (key_nr == 1) key = Rec(L::Pit4R, b).Fit(L::Pit4R["Rok"], 4);
}

void KoPit40GenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  if (key_nr == 1) key = Rec(L::Pit40, b).Fit(L::Pit40["IndeksOsob"], 14);
}

void KoSkladPlacOsobGenerateKey(TBtTable&, const std::uint8_t* b, int key_nr, IsamKeyStr& key) {
  constexpr const RecordLayout& l = L::SkladPlacOsob;
  const Rec r(l, b);
  const std::string person = r.UpFit(l["Indeksosob"], 14);
  if (key_nr == 1)
    key = person + r.UpFit(l["SymbolListy"], 4) + r.Fit(l["Miesiac"], 2) + r.Fit(l["Indeksskladnika"], 4);
  if (key_nr == 2)
    key = person + r.Fit(l["Miesiac"], 2) + r.Fit(l["Indeksskladnika"], 4) + r.UpFit(l["SymbolListy"], 4);
  if (key_nr == 3) key = person + r.Fit(l["Miesiac"], 2) + r.Fit(l["IndeksDoPit"], 4);
}

// ---------------------------------------------------------------------------
// Persistent fields

FieldType FieldTypeOf(SchemaType type) {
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

int FieldSizeOf(const LayoutField& f) {
  if (f.type == SchemaType::Char) return 1;
  return f.type == SchemaType::String || f.type == SchemaType::Blob ? f.size : 0;
}

TField& AddField(TBtTable& table, const RecordLayout& layout, std::string_view name, int size = -1) {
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
void MazoviaGetText(TField& sender, std::string& text, bool) { text = MazoviaToWin1250(sender.AsString()); }

void ConvertFields(TBtTable& table, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) table.FieldByName(std::string(name)).OnGetText = MazoviaGetText;
}

void Stored(TBtTable& table, const std::string& file_name, const char* table_name, const char* file_name_sch) {
  table.FileName = file_name;
  table.TableName = table_name;
  table.FileNameSch = file_name_sch;
  table.WithBrowser = false;
  table.Mark = 0;
  table.MaxDiffBytes = 0;
  table.SetNet(true);
}

void Indexes(TBtTable& table, std::initializer_list<std::pair<const char*, const char*>> defs) {
  for (const auto& [name, fields] : defs) table.IndexDefs().Add(name, fields);
}

[[noreturn]] void RaiseEngineError(const TBtTable& table) { throw EBTreeError(table.FileName, Engine.EngineError); }

}  // namespace

TDMDidur1::TDMDidur1() {
  DMDidur1 = this;
  // The year's files follow the fiscal year (known before the module is
  // made), not the year their names were first written in.
  const std::string& Y = Data.YearSuffix;

  Stored(KoOsoba, "OSOBY.dat", "OSOBY", "osoby.sch");
  KoOsoba.IndexCount = 2;
  Indexes(KoOsoba, {{"Wg_Indeksu", "IndeksOsob"}, {"Wg_Nazwy", "NazwaOsob"}});
  KoOsoba.OnGetSchema = Schema(L::Osoby);
  KoOsoba.OnGetIID = Descriptors({{14, false}, {10, true}});
  KoOsoba.OnGenerateKey = KoOsobaGenerateKey;
  AddFields(KoOsoba, L::Osoby);
  ConvertFields(KoOsoba, {"NazwaOsob", "Imie1", "Imie2", "NazwaPan", "IOjca", "IMatki", "NazwaPanMatki", "MiejscUr",
                          "ImieWspol", "MStaleWoj", "MStaleMiasto", "MStaleUlica", "MStalePoczta", "MCzasWoj",
                          "MCzasMiasto", "MCzasUlica", "MCzasPoczta", "WykSzkola", "ZatrStanowisko", "MStalePowiat",
                          "MStalePocztaP", "UrzadSkarb"});

  Stored(KoZusOsob, "KarZus" + Y + ".dat", "KarZus", "KarZus.sch");
  KoZusOsob.IndexCount = 2;
  Indexes(KoZusOsob, {{"Wg_Indeksu", "IndeksOsob"}, {"Wg_Nazwy", "NazwaOsob"}});
  KoZusOsob.OnGetSchema = Schema(L::KarZus);
  KoZusOsob.OnGetIID = Descriptors({{14, false}, {10, true}});
  KoZusOsob.OnGenerateKey = KoZusOsobGenerateKey;
  AddFields(KoZusOsob, L::KarZus);
  ConvertFields(KoZusOsob, {"NazwaOsob"});

  Stored(KoKartPod, "KarPod" + Y + ".dat", "", "kartpod.sch");
  KoKartPod.IndexCount = 2;
  Indexes(KoKartPod, {{"Wg_Indeksu", "IndeksOsob"}, {"Wg_Nazwy", "NazwaOsob"}});
  KoKartPod.OnGetSchema = Schema(L::KarPod);
  KoKartPod.OnGetIID = Descriptors({{14, false}, {10, true}});
  KoKartPod.OnGenerateKey = KoKartPodGenerateKey;
  AddFields(KoKartPod, L::KarPod);
  ConvertFields(KoKartPod, {"NazwaOsob", "Imie"});

  Stored(KoPlacOsob, "placPr" + Y, "PlacOsob", "PlacOsob.sch");
  KoPlacOsob.IndexCount = 4;
  Indexes(KoPlacOsob, {{"Wg_SListyMIndOs", "SymbolListy,Miesiac,IndeksOsob"},
                       {"Wg_IndeksOsDWyplaty", "Indeksosob,DataWyplaty"},
                       {"Wg_NazwaOsob", "NazwaOsob"},
                       {"Wg_SListyKomMies", "SymbolListy,KomOrg,Miesiac"}});
  KoPlacOsob.OnGetSchema = Schema(L::PlacOsob);
  KoPlacOsob.OnGetIID = Descriptors({{20, false}, {22, true}, {20, true}, {10, true}});
  KoPlacOsob.OnGenerateKey = KoPlacOsobGenerateKey;
  AddFields(KoPlacOsob, L::PlacOsob, true, {"PodZ", "KosztZ", "SumaZusZak", "SumaZusAll"});
  ConvertFields(KoPlacOsob, {"NazwaOsob", "KomOrg"});

  Stored(KoListPlacos, "Liplos" + Y, "ListPlacOs", "liplos.sch");
  Indexes(KoListPlacos, {{"Wg_MSLst", "Miesiac;SymbolLsty"}});
  KoListPlacos.OnGetSchema = Schema(L::ListPlacOs);
  KoListPlacos.OnGetIID = Descriptors({{20, false}});
  KoListPlacos.OnGenerateKey = KoListPlacosGenerateKey;

  // Fields and indexes from its schema file.
  Stored(KoSkladListPlacOs, "SLiPlo" + Y, "SkladListPlacOs", "SLiPlo04.sch");
  KoSkladListPlacOs.OnGenerateKey = KoSkladListPlacOsGenerateKey;

  Stored(KoSkladZusOsob, "SkKZus" + Y + ".dat", "SKKZus", "SkkZus.sch");
  Indexes(KoSkladZusOsob, {{"Wg_IdIsibMies", "Indeksos,Mesiac"}});
  KoSkladZusOsob.OnGetSchema = Schema(L::SkKZus);
  KoSkladZusOsob.OnGetIID = Descriptors({{16, false}});
  KoSkladZusOsob.OnGenerateKey = KoSkladZusOsobGenerateKey;
  AddFields(KoSkladZusOsob, L::SkKZus, true, {"ObnizPodstaw"});

  Stored(KopopPraca, "danedod.dat", "", "popPraca.sch");
  KopopPraca.OnGenerateKey = DaneDodGenerateKey;
  AddFields(KopopPraca, L::PopPraca);

  Stored(KoDzieci, "DaneDod.dat", "", "Dzieci.sch");
  KoDzieci.OnGenerateKey = DaneDodGenerateKey;
  AddFields(KoDzieci, L::Dzieci);

  Stored(KoSkladKartPod, "SKKaPo" + Y + ".dat", "", "SKKAPO.SCH");
  Indexes(KoSkladKartPod, {{"Wg_IndOsob,Mies", "Indeksos,Mesiac"}});
  KoSkladKartPod.OnGetSchema = Schema(L::SkKaPo);
  KoSkladKartPod.OnGetIID = Descriptors({{16, false}});
  KoSkladKartPod.OnGenerateKey = KoSkladKartPodGenerateKey;
  // The person index is declared with the ZUS entry's 14 characters, so
  // that the master's index is filled to a whole key prefix.
  AddField(KoSkladKartPod, L::SkKaPo, "IndeksOsob", 14);
  for (std::string_view name :
       {"NazwaOsob", "Miesiac", "Rok", "MiesiacBrutto", "MiesiacKoszt", "MiesiacZaliczka", "StosPracyB",
        "StosPracyK", "StosPracyZ", "EmerytKrajB", "EmerytKrajZ", "EmerytZagrB", "EmerytZagrZ", "ZasilOrgRentB",
        "ZasilOrgRentZ", "ZasilOrgZatrB", "SkZdrowPobZ", "SkZdrowOdlZ", "ObowSpolZ", "OrganStanOsobPrawB",
        "OrganStanOsobPrawK", "OrganStanOsobPrawZ", "UmZlecB", "UmZlecK", "UmZlecZ", "NadplataNaMarzec",
        "PotrDNaMarzec", "PotrDNaKwiecien", "SkZdrowPob", "SkZdrowOdl", "UmZlecPodstSklad", "Ext", "PracSumaZusOs",
        "PracSumaZusOsZ", "InneB", "inneZ", "inneSk", "InneZdrow"}) {
    TField& field = AddField(KoSkladKartPod, L::SkKaPo, name);
    if (field.DataType() == FieldType::Float && !SameFieldName(name, "PracSumaZusOs") &&
        !SameFieldName(name, "PracSumaZusOsZ"))
      field.DisplayFormat = kAmountFormat;
  }

  Stored(KoZlecenia, "zlecen" + Y + ".dat", "", "zlecenia.sch");
  KoZlecenia.IndexCount = 3;
  KoZlecenia.AddNullKey = false;
  Indexes(KoZlecenia, {{"Wg_IndeksuDZlec", "IndeksOsob,DataZlecenia"},
                       {"Wg_NrUmowy", "NumerUmowy"},
                       {"Wg_DataZlecenia", "DataZlecenia"}});
  KoZlecenia.OnGetSchema = Schema(L::Zlecenia);
  KoZlecenia.OnGetIID = Descriptors({{14, true}, {4, true}, {8, true}});
  KoZlecenia.OnGenerateKey = KoZleceniaGenerateKey;
  AddFields(KoZlecenia, L::Zlecenia);
  ConvertFields(KoZlecenia, {"Miejsce", "Zleceniodawca", "Siedziba", "Reprezentant", "zleceniobiorca1",
                             "Zleceniobiorca2", "AdresZlec", "PracaZlec1", "PracaZlec2", "WynagrodzStr", "InnePost",
                             "ImieMatki", "ImieOjca", "MiejsceUr", "Miasto", "Ulica", "Poczta", "DoWyplatyStr"});

  Stored(KoUDzielo, "Udziel" + Y + ".dat", "", "Udziel.sch");
  KoUDzielo.IndexCount = 3;
  Indexes(KoUDzielo, {{"Wg_IndeksuDZlec", "IndeksOsob,DataUDzielo"},
                      {"Wg_NrUmowy", "NumerUmowy"},
                      {"Wg_DataUdzielo", "DataUDzielo"}});
  KoUDzielo.OnGetSchema = Schema(L::UDzielo);
  KoUDzielo.OnGetIID = Descriptors({{14, true}, {4, true}, {8, true}});
  KoUDzielo.OnGenerateKey = KoUDzieloGenerateKey;
  AddFields(KoUDzielo, L::UDzielo);
  ConvertFields(KoUDzielo, {"Miejsce", "Zleceniodawca", "Siedziba", "Reprezentant", "zleceniobiorca1",
                            "Zleceniobiorca2", "AdresZlec", "PracaZlec1", "PracaZlec2", "WynagrodzStr", "InnePost",
                            "ImieMatki", "ImieOjca", "MiejsceUr", "Miasto", "Ulica", "Poczta", "DoWyplatyStr"});

  Stored(KoPit4R, "PIT4R.dat", "", "");
  KoPit4R.OnGetSchema = Schema(L::Pit4R);
  KoPit4R.OnGetIID = Descriptors({{4, false}});
  KoPit4R.OnGenerateKey = KoPit4RGenerateKey;

  Stored(KoPit40, "Pit40" + Y + ".dat", "", "");
  KoPit40.OnGetSchema = Schema(L::Pit40);
  KoPit40.OnGetIID = Descriptors({{14, false}});
  KoPit40.OnGenerateKey = KoPit40GenerateKey;

  Stored(KoSkladPlacOsob, "SkPlac" + Y + ".dat", "", "SkladPlacOsob.sch");
  KoSkladPlacOsob.IndexCount = 3;
  Indexes(KoSkladPlacOsob,
          {{"Wg_IndeksOsSymbolLMiesIndeksSklad", "Indeksosob,SymbolListy,Miesiac,IndeksSkladnika"},
           {"Wg_IndeksOsMiesiacIndSkladSymbolL", "Indeksosob,Miesiac,IndeksSkladnika,SymbolListy"},
           {"Wg_IndeksosMiesIndeksDoPit", "IndeksOsob,Miesiac,IndeksDoPit"}});
  KoSkladPlacOsob.OnGetSchema = Schema(L::SkladPlacOsob);
  KoSkladPlacOsob.OnGetIID = Descriptors({{24, false}, {24, false}, {20, true}});
  KoSkladPlacOsob.OnGenerateKey = KoSkladPlacOsobGenerateKey;
  AddFields(KoSkladPlacOsob, L::SkladPlacOsob);
  for (const auto& [name, width] : std::initializer_list<std::pair<const char*, int>>{
           {"IndeksOsob", 9}, {"SymbolListy", 4}, {"Miesiac", 2}, {"IndeksSkladnika", 4}, {"Wartosc", 10},
           {"Ext1", 10}, {"Edycja", 7}, {"IndeksDoPit", 21}, {"Zarok", 41}})
    KoSkladPlacOsob.FieldByName(name).DisplayWidth = width;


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
  if (DMDidur1 == this) DMDidur1 = nullptr;
}

void TDMDidur1::OpenStartupTables() {
  if (!EngineInitialized()) {
    InitEngine(2, KoOsoba.IsamPages());
    if (!EngineInitialized()) RaiseEngineError(KoOsoba);
  }
  // A table that reads its schema must find it; a folder that cannot take
  // the files shows it when such a table opens.
  WriteMissingSchemaFiles();
  OpenBazaOsob();
  KoOsoba.Open();
  OpenZusOsob();
  KoZusOsob.Open();
}

bool TDMDidur1::OpenPitTable(TBtTable& table, const std::string& question) {
  bool created = false;
  bool rebuilt = false;
  for (;;) {
    try {
      table.Open();
      return true;
    } catch (const EBTreeError& e) {
      // A file just made or an index just rebuilt that still fails is not
      // cured by doing it again.
      if (e.ErrorCode() == 9903 && !created) {
        if (!CurrentPrompts().YesNo(question)) throw;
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
}

bool TDMDidur1::OpenPit4RTable() {
  KoPit4R.FileName = "PIT4R";
  KoPit4R.TableName = "PIT4R";
  KoPit4R.RecordLength = static_cast<std::uint16_t>(layouts::Pit4R.RecordLength());
  return OpenPitTable(KoPit4R, "Zbiór Pit4R nie istnieje. Czy go utworzyć");
}

bool TDMDidur1::OpenPit40Table() {
  KoPit40.FileName = ("Pit40" + Data.YearSuffix).substr(0, 7);
  KoPit40.TableName = "Pit40";
  KoPit40.RecordLength = static_cast<std::uint16_t>(layouts::Pit40.RecordLength());
  return OpenPitTable(KoPit40, "Zbiór Pit40 nie istnieje. Czy go utworzyć");
}

}  // namespace didur
