#pragma once
// An employee's notes: one variable-length record of the notes file
// OpisOsob (sections of 128 bytes) per person index, keyed by
// UpperPl(FitStr(index, 14)). The text is kept as typed (Windows-1250):
// each line followed by the bytes 13 10, then the closing byte 26; LenOpis
// counts them all, and a record is written LenOpis + 127 bytes long.
#include <string>
#include <string_view>
#include <vector>

#include "data/record_merge.h"
#include "isam/dataset/bt_table.h"

namespace didur {

// The notes table's stored properties (file and table "OpisOsob", schema
// file "OsobExt.Sch", variable records, several stations, its key).
void SetUpNotesTable(TBtTable& table);

// Opens the table; a missing file is offered for creation first, a file
// that a station left in the middle of a change or in which a broken chain
// of sections was found (10010, 10170) for a rebuild. False, the table
// closed, when the clerk declines, or when a full disk or read-only medium
// refuses the opening, the creation or the rebuild (told once, in words;
// the rebuild is offered again at an opening once the medium takes writes).
bool OpenNotesTable(TBtTable& table);
inline constexpr const char* kNotesCreateQuestion = "Zbior danych OpisOsob nie istnieje. Czy utworzyc nowy";
inline constexpr const char* kNotesIndexQuestion = "Bledny zbior Indeksowy OpisOsob. Czy go odtworzyc";
// Told after a rebuild that left out records whose chain was broken.
std::string NotesDroppedMessage(int dropped);

// The most the record holds of the text, line ends and closing byte
// included: 841 characters of the clerk's, each line's end counting 2.
inline constexpr int kNotesBytesMax = 842;
inline constexpr const char* kNotesTooLong =
    "Notatki są za długie (najwyżej 841 znaków, koniec każdego wiersza liczy się za 2 znaki).";

// The person's notes as stored: whether he has a record, and the bytes of
// its text in use (LenOpis of them, the closing byte included).
struct StoredNotes {
  bool present = false;
  std::string bytes;
  bool operator==(const StoredNotes&) const = default;
};

// Here and in the writes below a broken chain of sections (10170) is
// offered for the rebuild, and the work is done again after it; a declined
// rebuild reads nothing, and fails the write with the error; a rebuild the
// medium refused (told) reads nothing and writes nothing.
StoredNotes ReadStoredNotes(TBtTable& table, std::string_view index);
// The lines of the notes (as stored, Windows-1250); text after the last
// line end is not a line.
std::vector<std::string> NotesLines(const StoredNotes& notes);
// The person's lines; none when he has no notes.
std::vector<std::string> ReadNotes(TBtTable& table, std::string_view index);

// The bytes stored for the lines.
std::string NotesBytes(const std::vector<std::string>& lines);

// Stores the lines under the person index, replacing his notes: the
// refusal (kNotesTooLong) with nothing written, or empty.
std::string WriteNotes(TBtTable& table, std::string_view index, const std::vector<std::string>& lines);

// The clerk's save of the notes that a window read (as_read). Under the
// notes file's lock the notes stored now are compared with them: unchanged
// there, the clerk's lines are written; changed there to other notes than
// the clerk's, the clerk is asked first, with no lock held, the question of
// the editors' saves naming the notes by their caption ("Opis"): Tak writes
// his lines (asked again only when they changed there once more), Nie
// keeps the stored ones. Notes deleted there (with their person) are not
// written again. Lines the clerk left as read write nothing. as_read
// becomes the notes stored after the save.
enum class NotesSave {
  Written,    // the clerk's lines are stored
  Unchanged,  // the clerk changed nothing: nothing written
  Kept,       // the other station's notes stay
  Gone,       // deleted there: nothing written
  TooLong,    // kNotesTooLong: nothing written
  Stopped,    // a rebuild the medium refused (told): nothing written
};
NotesSave SaveNotes(TBtTable& table, std::string_view index, StoredNotes& as_read,
                    const std::vector<std::string>& lines, const FieldCaption& caption);

}  // namespace didur
