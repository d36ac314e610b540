#include "personnel/employee_store.h"

#include <QFile>


#include "data/data_module.h"
#include "data/file_set.h"
#include "data/open_files.h"
#include "data/row_fields.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "personnel/employee_photo.h"
#include "personnel/employee_record.h"

namespace didur {
namespace {

// The personnel fields the browser moves between the query, the editor's
// copy and the table, by name.
constexpr std::string_view kOsobaFields[] = {
    "IndeksOsob",   "NazwaOsob",    "Imie1",          "Imie2",          "NazwaPan",      "Plec",
    "IOjca",        "IMatki",       "NazwaPanMatki",  "PochSpol",       "DataUr",        "MiejscUr",
    "MStaleWoj",    "MStaleKod",    "MStaleMiasto",   "MStaleUlica",    "MStaleNrDom",   "MStaleNrLok",
    "MStalePoczta", "MStalePocztaP", "MStalePowiat",  "MStaleTelefon",  "DokDNr1",       "DokDWydany",
    "DokDDataWyd",  "DokPNr1",      "DokPDataWazn",   "DokPesel",       "DokNIP",        "WykPoz",
    "WykSzkola",    "WykRokUkon",   "WykStaz",        "ZatrDataPrzyj",  "ZatrRodzUm",    "ZatrDoDaty",
    "ZatrForma",    "ZatrStanowisko", "ZatrDataObj",  "ZatrKomOrg",     "ZatrGrPrac",    "ZatrRodzPracy",
    "ZatrNrUmowy",  "ZatrDataBad",  "ZatrDataBadNas", "ZatrDataZwoln",  "ZatrSposZwol",  "PlacWymPracy",
    "PlacSystPrac", "PlacStZasadn", "PlacStAkord1",   "PlacStAkord2",   "PlacPremiaProc", "PlacDodFunkc",
    "PlacDodStaly", "PlacR1",       "PlacR2",         "PlacR3",         "PlacR4",        "PlacR5",
    "E1",           "E2",           "E3",             "E4",             "UrzadSkarb",
    // What the editor edits beyond those: its fields of these names.
    "DokDNr",       "DokPNr",       "KontoOsoby",     "ZatrDataBadP",   "ZatrOdpowMat",  "ZatrUrlopRokB",
    "ZatrUrlopPop", "ZatrUrlopZdrow",
};

constexpr std::string_view kZusFields[] = {
    "KodTUbezp",  "OkresNiepSprawP", "OkresNiepSprawK", "DataObowUbezpS", "UbezpEmeryt", "UbezpRent",
    "UbezpChor",  "UbezpWypad",      "UbezpZdrow",      "DataObowUbezpZ", "StPokrew",    "WspolGosp",
    "KodNiezdDoPrac", "OkresNiezdolP", "OkresNiezdolK", "Kodzawodu",      "KodTUbezpZlec", "KodKasyChor",
    "DataZawUmKasy",
};

constexpr std::string_view kKartPodFields[] = {
    "NaliczPodatek",   "StosujUlge",       "OdliczKosztWl",   "StosNizszaStope", "NaliczacZus",  "PracownikWlasny",
    "PotrDNaMarzec",   "ZPotrDNaMarzec",   "PotrDNaKwiecien", "ZPotrDNaKwiecien", "NadplataNaMarzec",
    "ZNadplataNaMarzec", "UlgaMieszZ",     "ULGAMieszC",      "ZusZlec",         "KOSZTZlec",
};

template <std::size_t N>
void RowToRecord(const TDataSet& row, const RecordView& rec, const std::string_view (&names)[N]) {
  for (std::string_view name : names) FieldToRecord(row.FieldByName(std::string(name)), rec, name);
}

template <std::size_t N>
void RecordToRow(const RecordView& rec, TDataSet& row, const std::string_view (&names)[N]) {
  for (std::string_view name : names) RecordToField(rec, name, row.FieldByName(std::string(name)));
}

// Locates the key on index 1 of an open table; false when absent.
bool LocateKey(TBtTable& table, const std::string& key) {
  table.SetCurIndex(1);
  table.ClearKeyRange();
  return table.Locate("", key, {});
}

// Some key of the index begins with prefix.
bool KeyWithPrefix(FileSet set, int key_nr, const std::string& prefix) {
  if (!FileNameExists(NameWithExtension(DataFileName(set), "DAT"))) return false;
  if (!OpenFileSet(set)) return false;
  std::int32_t recno = 0;
  std::string key = prefix;
  FindKeyAtOrAfter(HandleOf(set), key_nr, recno, key);
  const bool found = Engine.EngineOk && key.compare(0, prefix.size(), prefix) == 0;
  Engine.reset();
  return found;
}

// The card's own copy of the person's name, first name and index.
void SetNames(TBtTable& card, const RecordView& stored_osoba, const char* first_name_field) {
  card.FieldByName("Indeksosob").SetAsString(stored_osoba.Str("IndeksOsob"));
  card.FieldByName("NazwaOsob").SetAsString(stored_osoba.Str("NazwaOsob"));
  card.FieldByName(first_name_field).SetAsString(stored_osoba.Str("Imie1"));
}

Record Stored(const RecordView& edited_osoba) {
  Record stored(layouts::Osoby);
  std::copy(edited_osoba.Data(), edited_osoba.Data() + stored.Size(), stored.Data());
  StoreEditedOsoba(stored);
  return stored;
}

}  // namespace

std::string PersonKey(std::string_view stored_index) { return FitStr(UpperPl(stored_index), 14); }

void QueryToOsobaRecord(const TDataSet& query, RecordView& osoba) { RowToRecord(query, osoba, kOsobaFields); }

void QueryToZusOsobRecord(std::string_view stored_index, RecordView& zus) {
  TBtTable& cards = DMDidur1->KoZusOsob;
  if (LocateKey(cards, PersonKey(stored_index))) RowToRecord(cards, zus, kZusFields);
}

void QueryToKartPodRecord(std::string_view stored_index, RecordView& kartpod) {
  TBtTable& cards = DMDidur1->KoKartPod;
  if (LocateKey(cards, PersonKey(stored_index))) RowToRecord(cards, kartpod, kKartPodFields);
}

void OsobaRecordToTable(const RecordView& osoba, TBtTable& table) {
  RecordToRow(Stored(osoba), table, kOsobaFields);
}

void ZusOsobRecordToTable(const RecordView& zus, TBtTable& table) { RecordToRow(zus, table, kZusFields); }

void KartPodRecordToTable(const RecordView& kartpod, TBtTable& table) {
  RecordToRow(kartpod, table, kKartPodFields);
}

std::string StoredIndexOf(const RecordView& edited_osoba) { return Win1250ToMazovia(edited_osoba.Str("IndeksOsob")); }

Leftovers LeftoversUnder(std::string_view stored_index) {
  const std::string key = PersonKey(stored_index);
  TDMDidur1& dm = *DMDidur1;
  if (dm.KoZusOsob.KeyExists(key) || dm.KoKartPod.KeyExists(key)) return Leftovers::Card;
  const bool data = KeyWithPrefix(FileSet::SkladKartPod, 1, key) || KeyWithPrefix(FileSet::SkladZusOsob, 1, key) ||
                    KeyWithPrefix(FileSet::PlacOsob, 2, key) || KeyWithPrefix(FileSet::BazaUmowy, 1, key) ||
                    KeyWithPrefix(FileSet::BazaSwiadPracy, 1, key);
  return data ? Leftovers::Data : Leftovers::None;
}

void StoreNewEmployee(const RecordView& osoba, const RecordView& zus, const RecordView& kartpod) {
  TDMDidur1& dm = *DMDidur1;
  const Record stored = Stored(osoba);
  dm.KoOsoba.Insert();
  RecordToRow(stored, dm.KoOsoba, kOsobaFields);
  dm.KoOsoba.Post();
  dm.KoZusOsob.Insert();
  ZusOsobRecordToTable(zus, dm.KoZusOsob);
  SetNames(dm.KoZusOsob, stored, "Imie1");
  dm.KoZusOsob.Post();
  dm.KoKartPod.Insert();
  KartPodRecordToTable(kartpod, dm.KoKartPod);
  SetNames(dm.KoKartPod, stored, "Imie");
  dm.KoKartPod.Post();
}

bool StoreChangedEmployee(std::string_view stored_index, const RecordView& osoba, const RecordView& zus,
                          const RecordView& kartpod) {
  TDMDidur1& dm = *DMDidur1;
  const std::string key = PersonKey(stored_index);
  if (!LocateKey(dm.KoOsoba, key)) return false;
  const Record stored = Stored(osoba);
  dm.KoOsoba.Edit();
  RecordToRow(stored, dm.KoOsoba, kOsobaFields);
  dm.KoOsoba.Post();
  if (LocateKey(dm.KoZusOsob, key)) {
    dm.KoZusOsob.Edit();
    ZusOsobRecordToTable(zus, dm.KoZusOsob);
    SetNames(dm.KoZusOsob, stored, "Imie1");
    dm.KoZusOsob.Post();
  }
  if (LocateKey(dm.KoKartPod, key)) {
    dm.KoKartPod.Edit();
    KartPodRecordToTable(kartpod, dm.KoKartPod);
    SetNames(dm.KoKartPod, stored, "Imie");
    dm.KoKartPod.Post();
  }
  return true;
}

void DeleteEmployee(std::string_view stored_index, TBtTable& notes) {
  TDMDidur1& dm = *DMDidur1;
  const std::string key = PersonKey(stored_index);
  for (TBtTable* table : {&dm.KoOsoba, &dm.KoZusOsob, &dm.KoKartPod})
    if (LocateKey(*table, key)) table->Delete();
  // Children and previous employment share one file under the index.
  TBtTable& extra = dm.KoDzieci;
  if (extra.Active() || FileNameExists(NameWithExtension(extra.FileName, "DAT"))) {
    const bool was_open = extra.Active();
    extra.Open();
    extra.LimitToKeyRange(key, key);
    extra.First();
    while (!extra.Eof()) extra.Delete();
    extra.ClearKeyRange();
    if (!was_open) extra.Close();
  }
  if (notes.Active() && LocateKey(notes, key)) notes.Delete();
  if (const auto photo = PhotoPath(stored_index)) QFile::remove(*photo);
}

}  // namespace didur
