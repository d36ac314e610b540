/*
 * Runs saves and table upkeep so that a refusal by the disk or folder becomes a message and a
 * false result instead of an exception. The Run functions open a MediumOperation around the
 * caller's work, and the Tell functions consult the shared state so that one operation shows one
 * message. Other engine errors pass through to the caller.
 */
#include "data/medium_refusals.h"

#include <algorithm>

#include "data/open_files.h"
#include "data/report_helpers.h"
#include "isam/dataset/bt_error.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine_status.h"
#include "isam/file_names.h"

namespace didur {

MediumOperationState MediumOperations;

void TellMediumRefusal(int code, std::string_view set_name) {
  TellMediumRefusalAs(code, MediumErrorText(code, set_name));
}

void TellWriteRefusal(int code, std::string_view set_name) {
  TellMediumRefusalAs(code, MediumWriteText(code, set_name));
}

void TellMediumRefusalAs(int code, const std::string& text) {
  // At the start a full disk or a read-only folder stands for every file
  // there: told for the first only.
  if (Files.StartingUp && code != kReadOnlyFileError) {
    if (Files.StartMediumTold) return;
    Files.StartMediumTold = true;
  }
  if (MediumOperations.depth > 0) {
    // A later refusal in the same operation stays silent; the first code is kept.
    if (MediumOperations.refused != 0) return;
    MediumOperations.refused = code;
  }
  ShowError(text);
}

bool RunSave(const std::function<bool()>& save) {
  MediumOperation writes;
  int refused = 0;
  std::string file;
  try {
    const bool saved = save();
    // The work may have met a refusal that was told without throwing; its own result is then
    // dropped and false returned, with no second message.
    if (!writes.Refused()) return saved;
  } catch (const EBTreeError& e) {
    if (!IsMediumError(e.ErrorCode())) throw;
    refused = e.ErrorCode();
    file = e.FileName();
  }
  if (refused != 0) TellWriteRefusal(refused, SetNameOfFile(file));
  return false;
}

bool SaveEditedRecord(const RecordView& rec, const Record& filled, const std::function<void(Record&)>& read_back,
                      const std::function<void(const RecordView&)>& save) {
  return RunSave([&] {
    // The edit is made on a copy, so rec keeps its old contents if read_back or save throws.
    Record left = filled;
    read_back(left);
    if (save) save(left);
    std::copy(left.Buffer().begin(), left.Buffer().end(), rec.Data());
    return true;
  });
}

namespace {

// The rebuild's log ("MSG") could not be created (9505) or written (9500 +
// another I/O result): the engine keeps the I/O result only, not why.
constexpr bool IsLogFailure(int code) { return code >= 9500 && code <= 9899; }

}  // namespace

bool RunTableUpkeep(TBtTable& table, std::string_view set_name, const std::function<bool()>& work) {
  MediumOperation writes;
  int refused = 0;
  try {
    const bool done = work();
    if (!writes.Refused()) return done;
  } catch (const EBTreeError& e) {
    // Log failures count as refusals here, unlike in RunSave.
    if (!IsMediumError(e.ErrorCode()) && !IsLogFailure(e.ErrorCode())) throw;
    refused = e.ErrorCode();
  }
  // Reached after any refusal, thrown or already told, so a caller that gets false from one finds
  // the table closed; a rethrown error skips this.
  table.Close();
  if (IsLogFailure(refused)) {
    const std::string log = NameWithExtension(table.FileName, "MSG");
    // 9505 reports that the log cannot be created, while for example 9520 reports that it cannot
    // be written.
    TellMediumRefusalAs(refused, std::string(refused == 9505 ? "Nie można utworzyć" : "Nie można zapisać") +
                                     " pliku \"" + log + "\".");
  } else if (refused != 0) {
    TellMediumRefusal(refused, set_name);
  }
  return false;
}

}  // namespace didur
