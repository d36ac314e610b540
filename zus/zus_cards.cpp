/*
 * Moves ZUS cards and monthly entries between table rows and record images, and checks single card
 * values. Both directions walk the record's layout and find the table's fields by name, so a
 * layout name must exist in the table. Reading starts from a zeroed image; writing back leaves the
 * kept fields of the row alone. AttachWithBrowser ties a table to a file opened by the data-file
 * layer.
 */
#include "zus/zus_cards.h"

#include <algorithm>
#include <cctype>

#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine_status.h"

namespace didur {

namespace {

// Fields of the card that its editor leaves alone: they keep their stored
// values when the editor's record is written back into the row.
constexpr std::string_view kKeptCardFields[] = {
    "Indeksosob",     "WymCzasPracy",  "KodZawodu",      "DataObowUEmerytZ", "DataObowURentZ",
    "KodWyksztalc",   "KodPracySzczeg", "DataObowUChorZ", "DataObowUWypZ",    "AKPoczta",
    "AKFax",          "StrExt",        "SumaKwotyMacierz", "DataObowUZdrowZ",
};

// Text is cut to the layout's width before it is stored. An empty skipped name leaves nothing out.
void RowToRecord(const TDataSet& table, RecordView& rec, std::string_view skipped) {
  for (int i = 0; i < rec.Layout().FieldCount(); ++i) {
    const FieldRef f = rec.Layout().At(i);
    if (!skipped.empty() && SameFieldName(f.name, skipped)) continue;
    const TField& field = table.FieldByName(std::string(f.name));
    switch (f.type) {
      case SchemaType::String: rec.SetStr(f, field.AsString().substr(0, f.size)); break;
      case SchemaType::Real: rec.SetReal(f, field.AsFloat()); break;
      default: rec.SetInt(f, field.AsInteger()); break;
    }
  }
}

bool IsKeptCardField(std::string_view name) {
  return std::any_of(std::begin(kKeptCardFields), std::end(kKeptCardFields),
                     [&](std::string_view kept) { return SameFieldName(kept, name); });
}

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Upper-cased and fitted to the 14 characters that the key walks compare.
std::string ZusCardKey(std::string_view index) { return FitStr(UpperPl(index), 14); }

void RowToZusOsob(const TDataSet& table, RecordView& rec) {
  std::fill_n(rec.Data(), rec.Layout().DataLength(), std::uint8_t{0});
  RowToRecord(table, rec, {});
}

// SKext is passed over, so it stays zero from the clearing.
void RowToSkladZusOsob(const TDataSet& table, RecordView& rec) {
  std::fill_n(rec.Data(), rec.Layout().DataLength(), std::uint8_t{0});
  RowToRecord(table, rec, "SKext");
}

// Needs a row in Insert or Edit state. Counts go over as floating values, like amounts.
void ZusOsobToRow(const RecordView& rec, TDataSet& table) {
  for (int i = 0; i < rec.Layout().FieldCount(); ++i) {
    const FieldRef f = rec.Layout().At(i);
    if (IsKeptCardField(f.name)) continue;
    TField& field = table.FieldByName(std::string(f.name));
    if (f.type == SchemaType::String) {
      field.SetAsString(rec.Str(f));
    } else {
      field.SetAsFloat(rec.Real(f));
    }
  }
}

// The order matters: the table is closed before its handle changes, and the key is set before it
// is opened again.
bool AttachWithBrowser(TBtTable& table, FileSet set, int key_nr) {
  if (!OpenFileSet(set)) return false;
  const FileblockHandle handle = HandleOf(set);
  if (!(table.Active() && table.WithBrowser && table.Fileblock == handle)) {
    table.Close();
    table.WithBrowser = true;
    table.Fileblock = handle;
  }
  table.SetCurIndex(key_nr);
  if (!table.Active()) table.Open();
  return true;
}

// The letter passes in either case, "x" or "X"; a "1" has to stand alone, without blanks.
bool BranchFlagSet(std::string_view flag) { return UpperPl(flag) == "X" || flag == "1"; }

bool TitleCodeFormatValid(std::string_view code) {
  return code.empty() || (code.size() == 6 && AllDigits(code));
}

bool IncapacityCodeFormatValid(std::string_view code) {
  return code.empty() || (code.size() == 2 && AllDigits(code));
}

// Reads the engine's last outcome, so ask before another engine call replaces it.
bool LockGivenUp() { return !Engine.EngineOk && ErrorClass() == kLockedClass; }

}  // namespace didur
