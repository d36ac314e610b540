#pragma once
// The ZUS cards (KARZUS) and their monthly entries (SKKZUS) between the
// data module's tables and the record images the windows and the
// declarations work on, and the checks of a card's values.
#include <string>
#include <string_view>

#include "data/file_set.h"
#include "data/record_layout.h"

namespace didur {

class TBtTable;
class TDataSet;

// Width of a card's person index as the clerk may type it: the payroll
// cards, the tax cards and the transfer know persons by 6 characters.
inline constexpr int kZusIndexWidth = 6;

// Key 1 of KARZUS and the person part of key 1 of SKKZUS.
std::string ZusCardKey(std::string_view index);

// The current row into the record image: every text field by name, cut to
// its width, every amount and count by value. The record is cleared first.
// The monthly entry's spare text SKext is not copied.
void RowToZusOsob(const TDataSet& table, RecordView& rec);
void RowToSkladZusOsob(const TDataSet& table, RecordView& rec);

// The record image into the current row (Insert or Edit state), but for
// the person index (the caller sets it) and the fields the card editor
// neither shows nor reads, which keep what the row holds.
void ZusOsobToRow(const RecordView& rec, TDataSet& table);

// Attaches a data module table to the file that the data-file layer opened
// (opening it first, with its recovery questions), on key key_nr; a table
// already on that handle only changes its key. False when the file could
// not be opened.
bool AttachWithBrowser(TBtTable& table, FileSet set, int key_nr);

// After a read that failed: true when the clerk gave up a lock (only an
// abort leaves a lock error behind) rather than the record being missing.
bool LockGivenUp();

// A compulsory or voluntary insurance branch flag: "X" in any case, or
// the "1" that the employee editor of the personnel side may have written.
bool BranchFlagSet(std::string_view flag);

// An insurance title is six digits, an incapacity code two; empty is
// allowed for both.
bool TitleCodeFormatValid(std::string_view code);
bool IncapacityCodeFormatValid(std::string_view code);

}  // namespace didur
