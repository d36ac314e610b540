/*
 * Sets up the dictionary tables for codes, component codes, tax offices and health funds, opens
 * them at start, looks texts up, checks and stores what the clerk typed, and rebuilds a damaged
 * file. A table must pass through its SetUp function before it is opened, since that gives it its
 * file names and key builder. Texts come from dialogs in Windows-1250 and are stored in Mazovia,
 * while keys are built from the upper-cased stored form. The checking and storing functions answer
 * with a message, empty when all went well.
 */
#include "personnel/dictionaries.h"

#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/record_merge.h"
#include "data/row_fields.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"
#include "platform/prompts.h"

namespace didur {

namespace {

// Adapts a plain key builder to the table's event. The key is cleared first, so a builder that
// writes nothing leaves an empty key, not the previous one.
TBtTable::GenerateKeyEvent KeysOf(SetKeyBuilder builder) {
  return [builder](TBtTable&, const std::uint8_t* buffer, int key_nr, IsamKeyStr& key) {
    key.clear();
    builder(buffer, key_nr, key);
  };
}

TBtTable::GetIIDEvent DescriptorOf(FileSet set) {
  return [set](TBtTable&, IsamIndDescr& iid) { iid = IndexDescriptorOf(set); };
}

void Stored(TBtTable& table, const char* file_name, const char* table_name, const char* schema) {
  table.FileName = file_name;
  table.TableName = table_name;
  table.FileNameSch = schema;
  table.WithBrowser = false;
  table.SetNet(true);
}

// The engine is started once: the first table to get here decides the page count, and later calls
// return at once. A failed start is seen from the engine's state and thrown under the table's file
// name.
void StartEngine(const TBtTable& table) {
  if (EngineInitialized()) return;
  InitEngine(2, table.IsamPages());
  if (!EngineInitialized()) throw EBTreeError(table.FileName, Engine.EngineError);
}

// Only spaces at the end are cut; a text of nothing but spaces becomes empty.
std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

void SetText(TBtTable& table, std::string_view field, std::string_view bytes) {
  table.FieldByName(std::string(field)).SetAsString(std::string(bytes));
}

// Adds a record through the table: posted whole or cancelled.
template <class Fill>
void Add(TBtTable& table, Fill&& fill) {
  // The exception is passed on after the cancel, so the caller learns of the failure and the table
  // is not left in the middle of an insert.
  table.Append();
  try {
    fill();
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
}

// A text of a corrected record: as the clerk left it in the dialog
// (Windows-1250) and as it is stored (Mazovia).
struct Corrected {
  std::string_view name;
  std::string left;
  std::string stored;
};

// Puts the clerk's corrections onto the current record as stored now, found
// again by its key 1 as read; a text left as the dialog showed it keeps its
// stored bytes, and what another station changed in the other fields stays.
// False, with nothing written, when the record is gone.
bool SaveCorrection(TBtTable& table, const RecordLayout& layout, const std::string& key,
                    std::initializer_list<Corrected> fields, const FieldCaption& caption) {
  // Four copies of the row are needed: as stored, as the dialog showed it, as the clerk left it,
  // and with the new stored bytes. Comparing the second with the third tells which texts were
  // changed; the fourth supplies their bytes. Comparing stored bytes directly could take a letter
  // altered by the code page conversion for a correction.
  Record as_read(layout);
  ReadRowFields(table, as_read);
  Record shown = as_read, left = as_read, edited = as_read;
  for (const Corrected& c : fields) {
    shown.SetStr(c.name, MazoviaToWin1250(as_read.Str(c.name)));
    left.SetStr(c.name, c.left);
    edited.SetStr(c.name, c.stored);
  }
  RecordMerge merge(layout, as_read.Buffer(), edited.Buffer());
  merge.SetChangedBetween(shown.Buffer(), left.Buffer());
  // The row is sought by its old key, because a changed code is not in the file yet.
  return SaveMergedRow(table, merge, [&] { return table.Locate({}, key, {}); }, caption);
}

// True when the key is taken by a record other than the one corrected.
bool KeyTaken(TBtTable& table, bool correcting, const std::string& key, const std::string& current_key) {
  // A corrected record would otherwise collide with itself. Changing "ab" to "AB" gives the same
  // upper-cased key and is let through.
  if (correcting && key == current_key) return false;
  return table.KeyExists(key);
}

// Each index should hold one key per record. With 120 records and 118 keys in index 2 the answer
// is true; an empty file with empty indexes gives false. Indexes are numbered from 1.
bool IndexShortOfKeys(FileblockHandle handle, int num_keys) {
  const std::int32_t records = RecordsInUse(handle);
  for (int k = 1; k <= num_keys; ++k)
    if (KeyCount(handle, k) != records) return true;
  return false;
}

constexpr const char* kDuplicateCode = "Taki kod już istnieje";
constexpr const char* kRecordGone = "Pozycja została usunięta na innym stanowisku.";

}  // namespace

void SetUpKodyTable(TBtTable& table) {
  Stored(table, "Kody", "Kody", "Kody.sch");
  table.OnGenerateKey = KeysOf(BazaKodyKey);
  table.OnGetIID = DescriptorOf(FileSet::BazaKody);
}

void SetUpKodSkladTable(TBtTable& table) {
  Stored(table, "KodSklad", "KodSklad", "KodySklad.sch");
  table.OnGenerateKey = KeysOf(BazaKodyskladKey);
  table.OnGetIID = DescriptorOf(FileSet::BazaKodysklad);
}

void SetUpUrzadSkaTable(TBtTable& table) {
  Stored(table, "UrzadSka.dat", "UrzadSka", "Urzedy.sch");
  // This dictionary sets its index count itself, as it has a second index.
  table.IndexCount = 2;
  table.OnGenerateKey = KeysOf(UrzadSkarbKey);
  table.OnGetIID = DescriptorOf(FileSet::UrzadSkarb);
}

void SetUpKasaChorTable(TBtTable& table) {
  Stored(table, "kasaChor.dat", "kasaChor", "kasaChor.sch");
  // The length is taken from the file set's description, so that a file created by
  // OpenKasaChorAtStart agrees with it.
  table.RecordLength = static_cast<std::uint16_t>(FileSetOf(FileSet::KasaChor).record_length);
  table.OnGenerateKey = KeysOf(KasaChorKey);
  table.OnGetIID = DescriptorOf(FileSet::KasaChor);
}

// The engine and the schema files must be ready before the table opens. When the file set does not
// open, the table is left closed and the false goes back to OpenStartTable.
bool OpenDictionaryAtStart(TBtTable& table, FileSet set) {
  StartEngine(table);
  WriteMissingSchemaFiles();
  return OpenStartTable(FileSetOf(set).set_name, [&] {
    if (!OpenFileSet(set)) return false;
    table.Open();
    return true;
  });
}

bool OpenKasaChorAtStart(TBtTable& table) {
  StartEngine(table);
  WriteMissingSchemaFiles();
  return OpenStartTable(FileSetOf(FileSet::KasaChor).set_name, [&] {
    // A missing data file is created only if the clerk agrees; a refusal leaves the table closed,
    // and LookupText then answers with empty texts.
    if (!FileNameExists(NameWithExtension("kasaChor", "DAT"))) {
      if (!CurrentPrompts().YesNo(kKasaChorCreateQuestion)) return false;
      table.CreateDataFiles();
    }
    table.Open();
    return true;
  });
}

// A closed table or an unknown key gives an empty text. A successful lookup moves the table to the
// record found, so a caller that needs its current row must not rely on it afterwards.
std::string LookupText(TBtTable& table, const std::string& key, std::string_view field) {
  if (!table.Active()) return {};
  if (!table.Locate({}, key, {})) return {};
  return ShownText(table, field, 30);
}

std::string StoredText(TBtTable& table, std::string_view field, int width) {
  if (!table.Active() || table.IsEmpty()) return {};
  return table.FieldByName(std::string(field)).AsString().substr(0, static_cast<std::size_t>(width));
}

std::string ShownText(TBtTable& table, std::string_view field, int width) {
  // Converts up to 255 stored bytes first and cuts to the width last, so the width counts what is
  // shown.
  return MazoviaToWin1250(StoredText(table, field, 255)).substr(0, static_cast<std::size_t>(width));
}

// The prefix uses up part of the 8 characters: with a prefix of two, only six of the code count.
// StoreCode builds its key by the same steps, and the two must stay alike or lookups would miss
// stored codes.
std::string CodeKey(std::string_view prefix, std::string_view code) {
  const std::string joined = (std::string(prefix) + std::string(code)).substr(0, 8);
  return FitStr(UpperPl(joined), 8);
}

// Spaces at the end are forgiven, others are not: "AB " passes, while "A B" and " AB" are refused.
std::string CheckCode(std::string_view code_win, std::string_view label) {
  const std::string code = TrimRight(code_win);
  if (code.empty()) return "Pole nie może być puste: " + std::string(label);
  if (code.find(' ') != std::string::npos) return "Kod nie może zawierać spacji: " + std::string(label);
  return {};
}

std::string CheckRequired(std::string_view text_win, std::string_view label) {
  if (TrimRight(text_win).empty()) return "Pole nie może być puste: " + std::string(label);
  return {};
}

// Dashes are skipped and the other places counted. "00-950" has 5 digits in 5 places and passes; a
// text with no digit passes as not filled in; "00-95 " has 4 digits in 5 places and is refused.
std::string CheckPostCode(std::string_view text) {
  int digits = 0;
  int places = 0;
  for (char c : text) {
    if (c == '-') continue;
    ++places;
    if (c >= '0' && c <= '9') ++digits;
  }
  if (digits == 0 || (digits == 5 && places == 5)) return {};
  return "Niepełny kod pocztowy: Kod pocztowy";
}

std::string StoreCode(TBtTable& table, bool correcting, std::string_view prefix, std::string_view code_win,
                      std::string_view description_win, const FieldCaption& caption) {
  const std::string code = Win1250ToMazovia(TrimRight(code_win));
  const std::string index = (std::string(prefix) + code).substr(0, 8);
  const std::string key = FitStr(UpperPl(index), 8);
  // The old key is read from the table's current row, so when correcting, the caller must have
  // that row current.
  const std::string current = correcting ? FitStr(UpperPl(StoredText(table, "IndeksKodu", 8)), 8) : std::string();
  if (KeyTaken(table, correcting, key, current)) return kDuplicateCode;
  const std::string description = Win1250ToMazovia(description_win).substr(0, 30);
  if (correcting) {
    const bool saved = SaveCorrection(
        table, layouts::Kody, current,
        {{"IndeksKodu", MazoviaToWin1250(prefix) + std::string(code_win), index},
         {"OpisKodu", std::string(description_win), description}},
        caption);
    return saved ? std::string() : kRecordGone;
  }
  Add(table, [&] {
    SetText(table, "IndeksKodu", index);
    SetText(table, "OpisKodu", description);
  });
  return {};
}

// Works as StoreCode does, but the code has no prefix and its key is 14 characters long. The typed
// record is in Windows-1250, and each text is converted as it is stored.
std::string StoreTaxOffice(TBtTable& table, bool correcting, const RecordView& typed, const FieldCaption& caption) {
  namespace L = layouts;
  const std::string code = Win1250ToMazovia(TrimRight(typed.Str(L::UrzadSka["IndeksUrzad"])));
  const std::string key = FitStr(UpperPl(code), 14);
  const std::string current =
      correcting ? FitStr(UpperPl(StoredText(table, "IndeksUrzad", 14)), 14) : std::string();
  if (KeyTaken(table, correcting, key, current)) return kDuplicateCode;
  auto stored = [&](std::string_view name) { return Win1250ToMazovia(typed.Str(name)); };
  if (correcting) {
    const bool saved = SaveCorrection(table, L::UrzadSka, current,
                                      {{"IndeksUrzad", typed.Str("IndeksUrzad"), code},
                                       {"NazwaUrzad", typed.Str("NazwaUrzad"), stored("NazwaUrzad")},
                                       {"KodPUrzad", typed.Str("KodPUrzad"), stored("KodPUrzad")},
                                       {"MiastUrzad", typed.Str("MiastUrzad"), stored("MiastUrzad")},
                                       {"UlicUrzad", typed.Str("UlicUrzad"), stored("UlicUrzad")},
                                       {"NrDomUrzad", typed.Str("NrDomUrzad"), stored("NrDomUrzad")},
                                       {"BankUrzad", typed.Str("BankUrzad"), stored("BankUrzad")}},
                                      caption);
    return saved ? std::string() : kRecordGone;
  }
  Add(table, [&] {
    SetText(table, "IndeksUrzad", code);
    for (std::string_view name : {"NazwaUrzad", "KodPUrzad", "MiastUrzad", "UlicUrzad", "NrDomUrzad", "BankUrzad"})
      SetText(table, name, stored(name));
  });
  return {};
}

bool RebuildDictionary(TBtTable& table, FileSet set) {
  // Declared before the first write and kept to the end, because the loop below asks it whether
  // the medium refused.
  const MediumOperation writes;
  // The rebuild needs the file free of every station, this program's two
  // handles included.
  table.Close();
  FileblockHandle& handle = HandleOf(set);
  if (FileblockIsOpen(handle)) DetachFileblock(handle);
  bool completed = RebuildFileSet(set);
  if (!completed && IsMediumError(Engine.EngineError)) TellWriteRefusal(Engine.EngineError, FileSetOf(set).set_name);
  if (!completed) ToldRebuildBlocked(Engine.EngineError, FileSetOf(set).set_name);
  // The file is opened again even after a failed rebuild, so that the dictionary can still be used
  // where possible.
  bool open = OpenFileSet(set);
  // A re-index stopped part-way leaves a sound index short of keys, which
  // the open cannot tell from a whole one: the clerk is offered to finish,
  // unless the medium refused the rebuild (it would refuse it again).
  while (open && !completed && !writes.Refused() && IndexShortOfKeys(handle, FileSetOf(set).num_keys)) {
    // A "no" ends the loop with the file open but its index still short of keys.
    if (!AskYesNo(IndexQuestion(set))) break;
    DetachFileblock(handle);
    completed = RebuildFileSet(set);
    open = OpenFileSet(set);
  }
  // The answer tells whether the rebuild was completed, not whether the table is open: the file
  // may fail to open after a full rebuild.
  if (open) table.Open();
  return completed;
}

}  // namespace didur
