#pragma once
// A full disk or a read-only medium refuses every write alike, and neither
// waiting nor rebuilding mends it. An operation of many writes (a transfer,
// an export, a re-index, a window's save) therefore stops at its first
// refused write and tells it once, in words; what it wrote before stays.
//
// An operation is marked by a MediumOperation for as long as it runs; one
// begun inside another is part of it. Within it the first refusal is told
// and the others are not, and LockWithRetry takes no lock for a further
// change (data/open_files.h), so that a walk of changes stops at its next
// change as it stops at a lock the clerk gave up. Outside an operation each
// refusal is told.
#include <functional>
#include <string>
#include <string_view>

#include "data/record_layout.h"

namespace didur {

class TBtTable;

// The operation under way, program-wide like the engine's status.
struct MediumOperationState {
  int depth = 0;    // operations begun and not ended
  int refused = 0;  // the code of the refusal told in it; 0 while none

  void reset() { *this = MediumOperationState{}; }
};

extern MediumOperationState MediumOperations;

class MediumOperation {
 public:
  MediumOperation() { ++MediumOperations.depth; }
  ~MediumOperation() {
    if (--MediumOperations.depth == 0) MediumOperations.refused = 0;
  }
  MediumOperation(const MediumOperation&) = delete;
  MediumOperation& operator=(const MediumOperation&) = delete;

  // A write of the operation was refused, and told.
  bool Refused() const { return MediumOperations.refused != 0; }
};

// Tells a refusal (a code of IsMediumError) in the data layer's words
// (MediumErrorText, naming the set when given), or in the caller's own text:
// once within an operation, each time outside one.
void TellMediumRefusal(int code, std::string_view set_name = {});
void TellMediumRefusalAs(int code, const std::string& text);
// The same for a write the medium refused (MediumWriteText).
void TellWriteRefusal(int code, std::string_view set_name);

// Runs a window's save as one operation. A full disk or read-only medium
// that refuses a write of it, whether a record routine told it or the
// dataset raised it, is told once in words naming the file and gives false:
// the window stays open with the clerk's values, for a save once the medium
// is back. Otherwise the save's own result; every other error passes on as
// before.
bool RunSave(const std::function<bool()>& save);

// RunSave of an editor of one record: the clerk's values read back onto a
// copy of the record as the window was filled with it, that copy handed to
// save (when given), and only once saved put into rec, which a refused
// save leaves as it was.
bool SaveEditedRecord(const RecordView& rec, const Record& filled, const std::function<void(Record&)>& read_back,
                      const std::function<void(const RecordView&)>& save);

// Runs, as one operation, the opening, creation or rebuild of a table that
// opens its own file. A full disk or read-only medium that refuses it is
// told once in words, naming the set, and so is a rebuild's log that could
// not be written (naming the file), and gives false with the table closed:
// neither creating nor rebuilding the file mends that, and once the medium
// takes writes the next opening finds the file as the refused write left
// it (a rebuild cut short is offered again). Otherwise the work's own
// result; every other error passes on as before.
bool RunTableUpkeep(TBtTable& table, std::string_view set_name, const std::function<bool()>& work);

}  // namespace didur
