#pragma once
// The dictionaries of codes (KODY), payroll components (KODSKLAD), tax
// offices (URZADSKA) and health funds (kasaChor): their tables as the
// dictionary windows keep them, the lookups that label coded fields, the
// storing of what the clerk confirms in a dictionary's dialog, and the
// rebuild of a dictionary file.
//
// Keys are the data layer's (data/file_set.h): a code's key is its category
// prefix and code upper-cased and filled to 8; a tax office's key 1 is its
// code filled to 14, key 2 the first 10 characters of its town. Stored text
// is Mazovia; lookups and pickers hand out Windows-1250.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/file_set.h"
#include "data/record_layout.h"
#include "data/record_merge.h"
#include "isam/dataset/bt_table.h"

namespace didur {

// The tables' stored properties: file, schema file, keys, several stations.
void SetUpKodyTable(TBtTable& table);
void SetUpKodSkladTable(TBtTable& table);
void SetUpUrzadSkaTable(TBtTable& table);
void SetUpKasaChorTable(TBtTable& table);

// The start-up opening of a dictionary table, made again by its picker
// when the table was left closed: the engine started when no table has
// started it, the shipped schema files written where missing, the file
// opened by the data-file layer with its recovery questions (a missing file
// is offered for creation) and then attached by the table itself. False,
// the table closed and the clerk told why (OpenStartTable), when the file
// stays unopened.
bool OpenDictionaryAtStart(TBtTable& table, FileSet set);
// kasaChor, which no data-file routine knows: a missing file is offered for
// creation; on No, or an error told, the table stays closed and false.
bool OpenKasaChorAtStart(TBtTable& table);
inline constexpr const char* kKasaChorCreateQuestion = "Zbior danych kasaChor nie istnieje. Czy utworzyc nowy";

// Exact search of key on the table's current index; the cursor moves to the
// record found. The field's text in Windows-1250, at most 30 characters;
// empty when nothing is found or the table is closed.
std::string LookupText(TBtTable& table, const std::string& key, std::string_view field);
// The current record's text field: as stored, or in Windows-1250, cut to
// width.
std::string StoredText(TBtTable& table, std::string_view field, int width);
std::string ShownText(TBtTable& table, std::string_view field, int width);

// The key of a code: FitStr(UpperPl(first 8 characters of prefix + code), 8).
std::string CodeKey(std::string_view prefix, std::string_view code);

// What the clerk typed into a dictionary dialog, checked before anything is
// written: the message naming the field, or empty when it may be stored.
std::string CheckCode(std::string_view code_win, std::string_view label);
std::string CheckRequired(std::string_view text_win, std::string_view label);
std::string CheckPostCode(std::string_view text);

// Stores a code: prefix + code under its key with its description
// (Windows-1250, converted to Mazovia). correcting: writes what the clerk
// changed onto the current record as stored now (its key moves with a
// changed code; the other fields stay, another station's changes too; a
// conflict is asked naming the fields by `caption`), otherwise adds one.
// Returns the refusal ("Taki kod już istnieje", or "Pozycja została
// usunięta na innym stanowisku." when the corrected record is gone) or empty
// once the record is written; the cursor then stands on it. Engine failures
// raise EBTreeError with nothing written.
std::string StoreCode(TBtTable& table, bool correcting, std::string_view prefix, std::string_view code_win,
                      std::string_view description_win, const FieldCaption& caption);

// Stores a tax office from a record in the URZADSKA layout (texts in
// Windows-1250, converted to Mazovia): the code, name, postal code, town,
// street, house number and bank; the account and the spare field of a
// corrected record stay. As StoreCode otherwise.
std::string StoreTaxOffice(TBtTable& table, bool correcting, const RecordView& typed, const FieldCaption& caption);

// Rebuilds a dictionary's file: every handle of the file in this program
// (the table's and the data-file layer's) let go first, then records copied
// and the index built anew under the progress window ("Anuluj" stops it);
// afterwards, completed or not, the file is opened again through the
// data-file layer (which offers to finish what was stopped) and the table
// reattached. A full disk or read-only medium that refuses the rebuild is
// told once and nothing more is offered. True when the rebuild completed.
bool RebuildDictionary(TBtTable& table, FileSet set);

}  // namespace didur
