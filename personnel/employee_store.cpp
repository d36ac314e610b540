#include "personnel/employee_store.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "data/data_module.h"
#include "data/date_text.h"
#include "data/file_set.h"
#include "data/open_files.h"
#include "data/row_fields.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "personnel/employee_photo.h"
#include "personnel/employee_record.h"
#include "platform/prompts.h"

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

// The keys of the index that begin with prefix, counted up to most.
int KeysWithPrefix(FileSet set, int key_nr, const std::string& prefix, int most = INT_MAX) {
  if (!FileNameExists(NameWithExtension(DataFileName(set), "DAT"))) return 0;
  if (!OpenFileSet(set)) return 0;
  int count = 0;
  std::int32_t recno = 0;
  std::string key = prefix;
  FindKeyAtOrAfter(HandleOf(set), key_nr, recno, key);
  while (count < most && Engine.EngineOk && key.compare(0, prefix.size(), prefix) == 0) {
    ++count;
    if (count < most) StepToNextKey(HandleOf(set), key_nr, recno, key);
  }
  Engine.reset();
  return count;
}

// Some key of the index begins with prefix.
bool KeyWithPrefix(FileSet set, int key_nr, const std::string& prefix) {
  return KeysWithPrefix(set, key_nr, prefix, 1) > 0;
}

// "a", "a i b", "a, b i c"; last joins the last item (" oraz " after items
// that hold an "i" of their own).
std::string Listed(const std::vector<std::string>& items, const char* last = " i ") {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? last : ", ";
    out += items[i];
  }
  return out;
}

// The card's own copy of the person's index, name and first name: each
// personnel field with the card's field.
std::array<std::pair<const char*, const char*>, 3> CardNames(const char* first_name_field) {
  return {{{"IndeksOsob", "Indeksosob"}, {"NazwaOsob", "NazwaOsob"}, {"Imie1", first_name_field}}};
}

void SetNames(TBtTable& card, const RecordView& stored_osoba, const char* first_name_field) {
  for (const auto& [from, to] : CardNames(first_name_field)) card.FieldByName(to).SetAsString(stored_osoba.Str(from));
}

// The fields of the names, by name, from one record into another whose
// fields of those names are as wide.
template <std::size_t N>
void CopyFields(const RecordView& from, const RecordView& to, const std::string_view (&names)[N]) {
  for (std::string_view name : names) {
    const FieldRef a = from.Layout().Field(name);
    const FieldRef b = to.Layout().Field(name);
    std::copy_n(from.Data() + a.offset, std::min(a.bytes, b.bytes), to.Data() + b.offset);
  }
}

// The personnel record as the clerk left it, in the stored code page, over
// the record as read: a converted text he left as it was shown keeps its
// stored bytes, whatever the code pages make of them.
Record EditedOsoba(const RecordView& as_read, const RecordView& edited) {
  Record result(layouts::Osoby);
  std::copy_n(as_read.Data(), result.Size(), result.Data());
  CopyFields(edited, result, kOsobaFields);
  for (std::string_view name : EditorConvertedFields()) {
    const std::string text = edited.Str(name);
    result.SetStr(name, text == MazoviaToWin1250(as_read.Str(name)) ? as_read.Str(name) : Win1250ToMazovia(text));
  }
  return result;
}

// What the clerk changed of a card: the fields the editor edits, and the
// names he changed in the personnel record.
template <std::size_t N>
RecordMerge CardMerge(const Record& as_read, const RecordView& edited_copy, const std::string_view (&names)[N],
                      const char* first_name_field, const RecordView& osoba_as_read, const RecordView& osoba_edited) {
  Record edited = as_read;
  CopyFields(edited_copy, edited, names);
  for (const auto& [from, to] : CardNames(first_name_field))
    if (!SameFieldValue(layouts::Osoby.Field(from), osoba_as_read.Span(), osoba_edited.Span()))
      edited.SetStr(to, osoba_edited.Str(from));
  return RecordMerge(as_read.Layout(), as_read.Buffer(), edited.Buffer());
}

// One of the employee's records with the clerk's changes of it.
struct RecordSave {
  TBtTable* table;
  RecordMerge* merge;
};

// One save asks once: the fields of all his records that the clerk changed
// and another station changed meanwhile, named together, read here with no
// lock held; each record's save then asks again only for a field changed
// once more. False when his personnel record, the first, is gone.
bool AskConflictsOnce(const std::vector<RecordSave>& saves, const std::string& key, const FieldCaption& caption) {
  struct Conflict {
    RecordMerge* merge;
    std::vector<std::uint8_t> stored;
    std::vector<FieldRef> fields;
  };
  std::vector<Conflict> conflicts;
  std::vector<FieldRef> named;
  std::vector<std::string> captions;
  for (const RecordSave& save : saves) {
    if (!save.table->LocateByKey(1, key)) {
      if (&save == &saves.front()) return false;
      continue;
    }
    Record now(save.merge->Layout());
    ReadRowFields(*save.table, now);
    std::vector<std::uint8_t> stored(now.Buffer().begin(), now.Buffer().end());
    std::vector<FieldRef> fields = save.merge->MergeInto(stored);
    if (fields.empty()) continue;
    // A name the cards keep too is named once.
    for (const FieldRef& f : fields) {
      const std::string shown = caption ? caption(f.name) : std::string(f.name);
      if (std::find(captions.begin(), captions.end(), shown) != captions.end()) continue;
      captions.push_back(shown);
      named.push_back(f);
    }
    conflicts.push_back({save.merge, std::move(stored), std::move(fields)});
  }
  if (conflicts.empty()) return true;
  const bool keep_mine = CurrentPrompts().YesNo(ConflictQuestion(named, caption));
  for (Conflict& c : conflicts) c.merge->Decide(c.stored, c.fields, keep_mine);
  return true;
}

}  // namespace

std::string PersonKey(std::string_view stored_index) { return FitStr(UpperPl(stored_index), 14); }

void QueryToOsobaRecord(const TDataSet& query, RecordView& osoba) { RowToRecord(query, osoba, kOsobaFields); }

StoredEmployee ReadStoredEmployee(const TDataSet& row) {
  TDMDidur1& dm = *DMDidur1;
  StoredEmployee employee;
  const std::string key = PersonKey(row.FieldByName("IndeksOsob").AsString());
  ReadRowFields(dm.KoOsoba.LocateByKey(1, key) ? static_cast<const TDataSet&>(dm.KoOsoba) : row, employee.osoba);
  auto card = [&](TBtTable& cards, const RecordLayout& layout, std::optional<Record>& copy) {
    if (!cards.LocateByKey(1, key)) return;
    copy.emplace(layout);
    ReadRowFields(cards, *copy);
  };
  card(dm.KoZusOsob, layouts::KarZus, employee.zus);
  card(dm.KoKartPod, layouts::KarPod, employee.kartpod);
  return employee;
}

void ToWorkingCopies(const StoredEmployee& employee, RecordView& osoba, RecordView& zus, RecordView& kartpod) {
  CopyFields(employee.osoba, osoba, kOsobaFields);
  if (employee.zus) CopyFields(*employee.zus, zus, kZusFields);
  if (employee.kartpod) CopyFields(*employee.kartpod, kartpod, kKartPodFields);
}

void OsobaRecordToTable(const RecordView& osoba, TBtTable& table) {
  RecordToRow(EditedOsoba(Record(layouts::Osoby), osoba), table, kOsobaFields);
}

void ZusOsobRecordToTable(const RecordView& zus, TBtTable& table) { RecordToRow(zus, table, kZusFields); }

void KartPodRecordToTable(const RecordView& kartpod, TBtTable& table) {
  RecordToRow(kartpod, table, kKartPodFields);
}

std::string StoredIndexOf(const RecordView& edited_osoba) { return Win1250ToMazovia(edited_osoba.Str("IndeksOsob")); }

Leftovers LeftoversUnder(std::string_view stored_index) {
  const std::string key = PersonKey(stored_index);
  TDMDidur1& dm = *DMDidur1;
  if (dm.KoZusOsob.KeyExists(1, key) || dm.KoKartPod.KeyExists(1, key)) return Leftovers::Card;
  const bool data = KeyWithPrefix(FileSet::SkladKartPod, 1, key) || KeyWithPrefix(FileSet::SkladZusOsob, 1, key) ||
                    KeyWithPrefix(FileSet::PlacOsob, 2, key) || KeyWithPrefix(FileSet::BazaUmowy, 1, key) ||
                    KeyWithPrefix(FileSet::BazaSwiadPracy, 1, key);
  return data ? Leftovers::Data : Leftovers::None;
}

void StoreNewEmployee(const RecordView& osoba, const RecordView& zus, const RecordView& kartpod) {
  TDMDidur1& dm = *DMDidur1;
  const Record stored = EditedOsoba(Record(layouts::Osoby), osoba);
  std::vector<TBtTable*> posted;
  const auto post = [&](TBtTable& table, const std::function<void()>& fill) {
    table.InsertPosted(fill);
    posted.push_back(&table);
  };
  try {
    post(dm.KoOsoba, [&] { OsobaRecordToTable(osoba, dm.KoOsoba); });
    post(dm.KoZusOsob, [&] {
      ZusOsobRecordToTable(zus, dm.KoZusOsob);
      SetNames(dm.KoZusOsob, stored, "Imie1");
    });
    post(dm.KoKartPod, [&] {
      KartPodRecordToTable(kartpod, dm.KoKartPod);
      SetNames(dm.KoKartPod, stored, "Imie");
    });
  } catch (...) {
    // Stored whole or not at all: a personnel record left without its cards
    // would refuse the clerk's next "Zapisz" (a full disk, say, refused a
    // card). Removing frees room and grows nothing.
    const std::string key = PersonKey(StoredIndexOf(osoba));
    for (TBtTable* table : posted) {
      try {
        if (table->LocateByKey(1, key)) table->Delete();
      } catch (...) {
        // The first failure is the one told.
      }
    }
    throw;
  }
}

bool StoreChangedEmployee(const StoredEmployee& as_read, const RecordView& osoba, const RecordView& zus,
                          const RecordView& kartpod, const FieldCaption& caption) {
  TDMDidur1& dm = *DMDidur1;
  const std::string key = PersonKey(as_read.osoba.Str("IndeksOsob"));
  const Record edited = EditedOsoba(as_read.osoba, osoba);
  RecordMerge osoba_merge(layouts::Osoby, as_read.osoba.Buffer(), edited.Buffer());
  std::optional<RecordMerge> zus_merge, kartpod_merge;
  std::vector<RecordSave> saves{{&dm.KoOsoba, &osoba_merge}};
  if (as_read.zus) {
    zus_merge.emplace(CardMerge(*as_read.zus, zus, kZusFields, "Imie1", as_read.osoba, edited));
    saves.push_back({&dm.KoZusOsob, &*zus_merge});
  }
  if (as_read.kartpod) {
    kartpod_merge.emplace(CardMerge(*as_read.kartpod, kartpod, kKartPodFields, "Imie", as_read.osoba, edited));
    saves.push_back({&dm.KoKartPod, &*kartpod_merge});
  }
  if (!AskConflictsOnce(saves, key, caption)) return false;
  for (const RecordSave& save : saves) {
    const bool saved =
        SaveMergedRow(*save.table, *save.merge, [&] { return save.table->LocateByKey(1, key); }, caption);
    // Gone meanwhile: without his personnel record nothing more is written;
    // a card stays gone.
    if (!saved && save.table == &dm.KoOsoba) return false;
  }
  return true;
}

std::string EmployeeGoneMessage(std::string_view stored_index) {
  return "Nie znaleziono danych pracownika " + MazoviaToUtf8(stored_index) + ". Zmian nie zapisano.";
}

std::string DeleteEmployeeQuestion(const std::string& shown, std::string_view stored_index) {
  TDMDidur1& dm = *DMDidur1;
  const std::string key = PersonKey(stored_index);
  const std::string year = CurrentFullYear();
  std::vector<std::string> cards, entries;
  // A card's name, its name in "wpisy miesięczne ...", its entries' file and
  // where the entries still count.
  auto card = [&](TBtTable& table, const char* name, const char* of, FileSet set, const char* counted) {
    if (!table.Active() || !table.KeyExists(1, key)) return;
    cards.push_back(name);
    if (const int n = KeysWithPrefix(set, 1, key))
      entries.push_back(std::string(of) + " (" + std::to_string(n) + counted + ")");
  };
  // The tax entries are summed wherever the whole file is, card or not.
  card(dm.KoKartPod, "kartoteka podatkowa", "kartoteki podatkowej", FileSet::SkladKartPod,
       "; liczą się w PIT-4, PIT-4R i w sumach zestawienia");
  card(dm.KoZusOsob, "kartoteka ZUS", "kartoteki ZUS", FileSet::SkladZusOsob, "");
  std::vector<std::string> goes;
  if (!cards.empty()) goes.push_back(Listed(cards) + " za rok " + year);
  for (const char* item : {"dzieci", "poprzednie zatrudnienie", "notatki", "zdjęcie"}) goes.push_back(item);
  std::vector<std::string> stays;
  if (!entries.empty()) stays.push_back("wpisy miesięczne " + Listed(entries));
  if (KeyWithPrefix(FileSet::PlacOsob, 2, key)) stays.push_back("karty płacowe za rok " + year);
  if (KeyWithPrefix(FileSet::BazaUmowy, 1, key)) stays.push_back("umowa o pracę");
  if (KeyWithPrefix(FileSet::BazaSwiadPracy, 1, key)) stays.push_back("świadectwo pracy");
  std::string question = "Czy usunąc dane pracownika " + shown + "\nUsunięte zostaną też: " + Listed(goes) + ".";
  if (!stays.empty()) question += "\nPozostają: " + Listed(stays, " oraz ") + ".";
  return question;
}

void DeleteEmployee(std::string_view stored_index, TBtTable& notes) {
  TDMDidur1& dm = *DMDidur1;
  const std::string key = PersonKey(stored_index);
  for (TBtTable* table : {&dm.KoOsoba, &dm.KoZusOsob, &dm.KoKartPod})
    if (table->LocateByKey(1, key)) table->Delete();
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
  if (notes.Active() && notes.LocateByKey(1, key)) notes.Delete();
  if (const auto photo = PhotoPath(stored_index)) QFile::remove(*photo);
}

}  // namespace didur
