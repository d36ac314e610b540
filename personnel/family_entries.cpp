/*
 * Keeps an employee's children and previous jobs in one file, DaneDod, where a digit for the kind
 * separates them within the key. OpenDaneDod comes first; an entry is then read into a record,
 * edited there, and added or merged back. Neither adding nor changing looks for a duplicate
 * itself, so FamilyEntryTaken has to be asked before them.
 */
#include "personnel/family_entries.h"

#include <algorithm>

#include "data/file_set.h"
#include "data/layouts.h"
#include "data/record_layout.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "isam/engine_status.h"
#include "platform/prompts.h"

namespace didur {

namespace {

// These lists drive reading, adding and changing alike, so each name must exist in both the kind's
// layout and its table.
constexpr FamilyField kChildFields[] = {{"Imie", 13}, {"Data", 8}, {"Inne", 11}, {"StopPokr", 4}};
constexpr FamilyField kJobFields[] = {{"NazwaZak", 20}, {"Data", 8}, {"DataZwoln", 20}, {"SposobZwoln", 4}};

std::string Digit(FamilyKind kind) { return std::to_string(static_cast<int>(kind)); }

std::string Cut(const std::string& text, int width) { return text.substr(0, static_cast<std::size_t>(width)); }

}  // namespace

const RecordLayout& LayoutOf(FamilyKind kind) {
  return kind == FamilyKind::Child ? layouts::Dzieci : layouts::PopPraca;
}

std::span<const FamilyField> FamilyFields(FamilyKind kind) {
  if (kind == FamilyKind::Child) return kChildFields;
  return kJobFields;
}

std::string FamilyRangePrefix(std::string_view index, FamilyKind kind) {
  return FitStr(UpperPl(index), 14) + Digit(kind);
}

// The index takes 14 characters, the kind follows and the date takes 8, so one person's entries of
// a kind lie together, ordered by the date's text. Two of them with the same date share a key.
std::string FamilyKey(std::string_view index, FamilyKind kind, std::string_view date) {
  return FamilyRangePrefix(index, kind) + FitStr(date, 8);
}

bool OpenDaneDod(TBtTable& children, TBtTable& jobs) {
  WriteMissingSchemaFiles();
  const std::string name = DataFileName(FileSet::DaneDod);
  if (!FileNameExists(NameWithExtension(name, "DAT"))) {
    // Declining returns false before either table is opened, while a failed creation throws.
    if (!CurrentPrompts().YesNo(kDaneDodCreateQuestion)) return false;
    const FileSetInfo& info = FileSetOf(FileSet::DaneDod);
    NewFileblock(name, info.record_length, info.num_keys, IndexDescriptorOf(FileSet::DaneDod));
    if (!Engine.EngineOk) throw EBTreeError(name, Engine.EngineError);
  }
  if (!children.Active()) children.Open();
  if (!jobs.Active()) jobs.Open();
  return true;
}

void ReadFamilyEntry(TBtTable& table, FamilyKind kind, RecordView& entry) {
  for (const FamilyField& f : FamilyFields(kind))
    entry.SetStr(f.name, Cut(table.FieldByName(f.name).AsString(), f.width));
}

bool FamilyEntryTaken(TBtTable& table, FamilyKind kind, std::string_view index, const RecordView& entry,
                      bool changing) {
  const std::string key = FamilyKey(index, kind, entry.Str("Data"));
  // An entry that keeps its own key would otherwise find itself and count as taken. The table must
  // therefore stand on the entry being changed; if its date was altered, the keys differ and the
  // lookup below decides.
  if (changing && !table.IsEmpty() &&
      key == FamilyKey(table.FieldByName("IndeksOsob").AsString(), kind, table.FieldByName("Data").AsString()))
    return false;
  return table.KeyExists(key);
}

void AddFamilyEntry(TBtTable& table, FamilyKind kind, std::string_view index, const RecordView& entry) {
  table.InsertPosted([&] {
    table.FieldByName("IndeksOsob").SetAsString(std::string(index));
    for (const FamilyField& f : FamilyFields(kind))
      table.FieldByName(f.name).SetAsString(Cut(entry.Str(f.name), f.width));
    // The same number as the digit in the key, so the row belongs to the range FamilyRangePrefix
    // describes.
    table.FieldByName("TypDanej").SetAsInteger(static_cast<int>(kind));
  });
}

bool ChangeFamilyEntry(TBtTable& table, FamilyKind kind, const RecordView& as_read, const RecordView& entry,
                       const FieldCaption& caption) {
  Record edited(LayoutOf(kind));
  // Starting from the record as read leaves the fields outside the list equal on both sides, so
  // the merge sees only the edited ones as changed. The source must have this kind's layout, since
  // the full length is copied.
  std::copy_n(as_read.Data(), edited.Size(), edited.Data());
  for (const FamilyField& f : FamilyFields(kind)) edited.SetStr(f.name, Cut(entry.Str(f.name), f.width));
  RecordMerge merge(LayoutOf(kind), as_read.Span(), edited.Span());
  // Built from the values as read: the clerk may have changed the date, but the stored row still
  // stands under the old one.
  const std::string key = FamilyKey(as_read.Str("IndeksOsob"), kind, as_read.Str("Data"));
  return SaveMergedRow(table, merge, [&] { return table.Locate({}, key, {}); }, caption);
}

}  // namespace didur
