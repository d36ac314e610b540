#include "personnel/employee_notes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "data/file_set.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/record_layout.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "isam/engine_status.h"
#include "isam/reorganise.h"
#include "platform/prompts.h"

namespace didur {

namespace {

constexpr int kSectionLength = layouts::kOsobExtSectionLength;
constexpr std::size_t kOpisBytes = 848;
// The update flag of a station that died in the middle of a change, or of
// a file in which a broken chain was found.
constexpr int kIndexDamaged = 10010;
// A chain of sections that cannot be followed (one that comes back on itself).
constexpr int kChainDamaged = 10170;

std::string NotesKey(std::string_view index) { return UpperPl(FitStr(index, 14)); }

enum class Rebuild { Done, Declined, Refused };

// With the clerk's consent, rebuilds the notes file: every record whose
// chain is whole is kept, the broken ones are left out and counted. A
// rebuild the medium refused is told, the table left closed.
Rebuild RebuildNotesWithConsent(TBtTable& table) {
  if (!CurrentPrompts().YesNo(kNotesIndexQuestion)) return Rebuild::Declined;
  try {
    if (!RunTableUpkeep(table, FileSetOf(FileSet::OpisOsob).set_name, [&] {
          table.RebuildTable();
          return true;
        }))
      return Rebuild::Refused;
  } catch (const EBTreeError& e) {
    // Another station has the file open: offered again at the next opening.
    if (!ToldRebuildBlocked(e.ErrorCode(), FileSetOf(FileSet::OpisOsob).set_name)) throw;
    table.Close();
    return Rebuild::Refused;
  }
  if (Reorg.ChainsDropped > 0) CurrentPrompts().Inform(NotesDroppedMessage(Reorg.ChainsDropped));
  return Rebuild::Done;
}

// Runs work; a broken chain met on the way is offered for the rebuild, after
// which the work runs once more. Declined, the error stands; a rebuild the
// medium refused (told) leaves the work undone: false.
template <typename Work>
bool RepairingBrokenChain(TBtTable& table, const Work& work) {
  try {
    work();
    return true;
  } catch (const EBTreeError& e) {
    if (e.ErrorCode() != kChainDamaged) throw;
    switch (RebuildNotesWithConsent(table)) {
      case Rebuild::Declined: throw;
      case Rebuild::Refused: return false;
      case Rebuild::Done: break;
    }
  }
  work();
  return true;
}

// The notes file's lock, taken as a post takes it, from the read of the
// stored notes to the write; the post gives it up itself.
class NotesLock {
 public:
  explicit NotesLock(TBtTable& table) : handle_(table.Fileblock) {
    LockWholeFileblock(handle_);
    if (!Engine.EngineOk) throw EBTreeError(table.FileName, Engine.EngineError);
  }
  ~NotesLock() {
    const EngineStatus kept = Engine;
    UnlockWholeFileblock(handle_);
    if (!kept.EngineOk) Engine = kept;
  }
  NotesLock(const NotesLock&) = delete;
  NotesLock& operator=(const NotesLock&) = delete;

 private:
  FileblockHandle handle_;
};

StoredNotes ReadStored(TBtTable& table, const std::string& key) {
  StoredNotes notes;
  if (!table.Active() || !table.KeyExists(key) || !table.Locate({}, key, {})) return notes;
  std::array<std::uint8_t, kOpisBytes> opis{};
  table.GetFieldBytes(table.FieldByName("Opis"), opis.data());
  // A length beyond the field is read as the field.
  const int stored_length = std::max(table.FieldByName("LenOpis").AsInteger(), 0);
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(stored_length), kOpisBytes);
  notes.present = true;
  notes.bytes.assign(reinterpret_cast<const char*>(opis.data()), length);
  return notes;
}

// Puts the bytes into the person's record, made when he has none.
void PostNotes(TBtTable& table, std::string_view index, const std::string& key, const std::string& bytes) {
  const bool stored = table.KeyExists(key) && table.Locate({}, key, {});
  if (stored) table.Edit();
  else table.Insert();
  try {
    std::array<std::uint8_t, kOpisBytes> opis{};
    std::copy(bytes.begin(), bytes.end(), opis.begin());
    table.FieldByName("IndeksOsob").SetAsString(std::string(index.substr(0, 14)));
    table.FieldByName("LenOpis").SetAsInteger(static_cast<int>(bytes.size()));
    table.SetFieldBytes(table.FieldByName("Opis"), opis.data());
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
}

}  // namespace

std::string NotesDroppedMessage(int dropped) {
  return "Zbiór OpisOsob został odtworzony. Notatki, których nie dało się odczytać, usunięto (liczba osób: " +
         std::to_string(dropped) + ").";
}

void SetUpNotesTable(TBtTable& table) {
  table.FileName = "OpisOsob";
  table.TableName = "OpisOsob";
  table.FileNameSch = "OsobExt.Sch";
  table.WithBrowser = false;
  table.SetNet(true);
  table.SetVariableRec(true);
  table.RecordLength = kSectionLength;
  table.SectionLength = kSectionLength;
  table.OnGetSchema = [](TBtTable& t) { AddLayoutFields(t, layouts::OsobExt); };
  table.OnGetIID = [](TBtTable&, IsamIndDescr& iid) { iid.keys[0] = IndexDescriptorOf(FileSet::OpisOsob).keys[0]; };
  table.OnGenerateKey = [](TBtTable&, const std::uint8_t* buffer, int key_nr, IsamKeyStr& key) {
    key.clear();
    if (key_nr == 1) BuildKey(FileSet::OpisOsob, buffer, key_nr, key);
  };
  table.OnRecLen = [](TBtTable&, const std::uint8_t* buffer) {
    const RecordView rec(layouts::OsobExt, const_cast<std::uint8_t*>(buffer), layouts::OsobExt.RecordLength());
    return static_cast<std::uint16_t>(rec.Int("LenOpis") + 127);
  };
}

bool OpenNotesTable(TBtTable& table) {
  if (table.Active()) return true;
  return RunTableUpkeep(table, FileSetOf(FileSet::OpisOsob).set_name, [&] {
    if (!FileNameExists(NameWithExtension(table.FileName, "DAT"))) {
      if (!CurrentPrompts().YesNo(kNotesCreateQuestion)) return false;
      table.CreateDataFiles();
    }
    try {
      table.Open();
    } catch (const EBTreeError& e) {
      // Without the rebuild the notes of every person would stay out of reach.
      if (e.ErrorCode() != kIndexDamaged && e.ErrorCode() != kChainDamaged) throw;
      if (RebuildNotesWithConsent(table) != Rebuild::Done) return false;
      table.Open();
    }
    return true;
  });
}

StoredNotes ReadStoredNotes(TBtTable& table, std::string_view index) {
  StoredNotes notes;
  try {
    RepairingBrokenChain(table, [&] { notes = ReadStored(table, NotesKey(index)); });
  } catch (const EBTreeError& e) {
    // Declined: the person's notes cannot be shown, and the file stays marked
    // for the rebuild at the next opening.
    if (e.ErrorCode() != kChainDamaged) throw;
  }
  return notes;
}

std::vector<std::string> NotesLines(const StoredNotes& notes) {
  std::vector<std::string> lines;
  // The closing byte is not text.
  const std::size_t length = notes.bytes.empty() ? 0 : notes.bytes.size() - 1;
  std::string line;
  for (std::size_t i = 0; i < length; ++i) {
    if (notes.bytes[i] == 13) {
      lines.push_back(line);
      line.clear();
      ++i;  // the 10 after it
    } else {
      line += notes.bytes[i];
    }
  }
  return lines;
}

std::vector<std::string> ReadNotes(TBtTable& table, std::string_view index) {
  return NotesLines(ReadStoredNotes(table, index));
}

std::string NotesBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  bytes += '\x1a';
  return bytes;
}

std::string WriteNotes(TBtTable& table, std::string_view index, const std::vector<std::string>& lines) {
  const std::string bytes = NotesBytes(lines);
  if (bytes.size() > static_cast<std::size_t>(kNotesBytesMax)) return kNotesTooLong;
  RepairingBrokenChain(table, [&] { PostNotes(table, index, NotesKey(index), bytes); });
  return {};
}

NotesSave SaveNotes(TBtTable& table, std::string_view index, StoredNotes& as_read,
                    const std::vector<std::string>& lines, const FieldCaption& caption) {
  if (lines == NotesLines(as_read)) return NotesSave::Unchanged;
  const std::string bytes = NotesBytes(lines);
  if (bytes.size() > static_cast<std::size_t>(kNotesBytesMax)) return NotesSave::TooLong;
  const std::string key = NotesKey(index);
  const StoredNotes mine{true, bytes};
  // What the clerk agreed to replace: the notes as stored when he was asked.
  StoredNotes accepted = as_read;
  for (;;) {
    std::optional<NotesSave> outcome;
    StoredNotes now;
    const bool done = RepairingBrokenChain(table, [&] {
      outcome.reset();
      const NotesLock lock(table);
      now = ReadStored(table, key);
      if (now == mine) {
        outcome = NotesSave::Written;  // the same notes stored there too
      } else if (as_read.present && !now.present) {
        outcome = NotesSave::Gone;
      } else if (now == accepted) {
        PostNotes(table, index, key, bytes);
        outcome = NotesSave::Written;
      }
    });
    if (!done) return NotesSave::Stopped;
    if (outcome == NotesSave::Written) as_read = mine;
    if (outcome) return *outcome;
    // Changed there meanwhile: asked with no lock held.
    if (!CurrentPrompts().YesNo(ConflictQuestion({layouts::OsobExt.Field("Opis")}, caption))) {
      as_read = now;
      return NotesSave::Kept;
    }
    accepted = now;
  }
}

}  // namespace didur
