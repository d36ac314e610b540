#pragma once
// An employee's children and previous employment: the entries of DaneDod,
// which the data module shows as two tables over one file (KoDzieci,
// KopopPraca). An entry's key is FitStr(UpperPl(index), 14) + the kind's
// digit + FitStr(date, 8); the first 15 characters select one employee's
// entries of one kind. Entry text is kept as the clerk typed it
// (Windows-1250); the person index as the personnel record stores it.
#include <span>
#include <string>
#include <string_view>

#include "data/record_layout.h"
#include "data/record_merge.h"
#include "isam/dataset/bt_table.h"

namespace didur {

enum class FamilyKind { Child = 1, PreviousJob = 2 };

const RecordLayout& LayoutOf(FamilyKind kind);

std::string FamilyRangePrefix(std::string_view index, FamilyKind kind);
std::string FamilyKey(std::string_view index, FamilyKind kind, std::string_view date);

// Opens the two tables (the shipped schema files written where missing);
// a missing DaneDod is offered for creation first. False, both closed, when
// the clerk declines.
bool OpenDaneDod(TBtTable& children, TBtTable& jobs);
inline constexpr const char* kDaneDodCreateQuestion = "Zbior danych DaneDod nie istnieje. Czy utworzyc nowy";

inline constexpr const char* kFamilyEntryTaken = "Taka pozycja już istnieje (ta sama data)";

// The fields the dialogs edit, with their widths.
struct FamilyField {
  const char* name;
  int width;
};
std::span<const FamilyField> FamilyFields(FamilyKind kind);

// The current row's edited fields into an entry of the kind's layout.
void ReadFamilyEntry(TBtTable& table, FamilyKind kind, RecordView& entry);

// The key the entry would take is another entry's (changing: the current
// row's own key is no conflict).
bool FamilyEntryTaken(TBtTable& table, FamilyKind kind, std::string_view index, const RecordView& entry,
                      bool changing);

// Writes the entry under the index as a new row, stored whole or not at
// all.
void AddFamilyEntry(TBtTable& table, FamilyKind kind, std::string_view index, const RecordView& entry);

// Writes what the clerk changed of the entry read as `as_read` (the whole
// row when the dialog opened) field by field onto it as stored now: what
// another station changed meanwhile in the other fields stays, a field it
// changed too is asked about by its caption. False, nothing written, when
// the entry is gone.
bool ChangeFamilyEntry(TBtTable& table, FamilyKind kind, const RecordView& as_read, const RecordView& entry,
                       const FieldCaption& caption);

inline constexpr const char* kFamilyEntryGone = "Nie znaleziono pozycji - zmian nie zapisano.";

}  // namespace didur
