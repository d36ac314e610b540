#include "data/open_files.h"

#include <array>

#include "data/medium_refusals.h"
#include "data/rebuild_progress.h"
#include "data/report_helpers.h"
#include "isam/dataset/bt_error.h"
#include "isam/file_layer.h"
#include "isam/lock_wait.h"
#include "isam/reorganise.h"
#include "platform/fields.h"
#include "platform/prompts.h"

namespace didur {

OpenFiles Files;

namespace {

// Engine codes the open routine answers.
constexpr int kDataFileMissing = 9903;
constexpr int kIndexDamaged = 10010;
constexpr int kLockedAtOpen = 10355;

using F = OpenFiles;
constexpr std::array<FileblockHandle F::*, kFileSetCount> kHandles = {
    &F::BazaOsobHandle,        &F::DaneCfgHandle,       &F::KartPodHandle,
    &F::SkladKartPodHandle,    &F::ZusOsobHandle,       &F::ZleceniaHandle,
    &F::SkladZusOsobHandle,    &F::ZmianZusOsobHandle,  &F::UDzieloHandle,
    &F::PlacOsobHandle,        &F::SkladPlacOsobHandle, &F::ListPlacOsHandle,
    &F::SkladListPlacOsHandle, &F::ListPlacDefHandle,   &F::SkladListPlacDefHandle,
    &F::DefDrukListPHandle,    &F::DefSklHandle,        &F::LiczListPlacHandle,
    &F::UrzadSkarbHandle,      &F::BazaUmowyHandle,     &F::BazaSwiadPracyHandle,
    &F::BazaKodyHandle,        &F::BazaKalendarzHandle, &F::BazaKalObecHandle,
    &F::BazaKodyskladHandle,
};

}  // namespace

FileblockHandle& HandleOf(FileSet set) { return Files.*kHandles[static_cast<std::size_t>(set)]; }

bool AskYesNo(const std::string& text) {
  return CurrentPrompts().Ask(PromptKind::Information, {}, text, PromptButtons::YesNo) ==
         PromptAnswer::Yes;
}

bool CreateFileSet(FileSet set) {
  const FileSetInfo& info = FileSetOf(set);
  NewFileblock(FileNameOf(set), info.record_length, info.num_keys, IndexDescriptorOf(set));
  return Engine.EngineOk;
}

bool RebuildDataFile(const std::string& name, int record_length, SetKeyBuilder key_builder,
                     const IsamIndDescr& descriptor, int num_keys) {
  Reorg.ReorgStatusCallback = [](int key_nr, std::int32_t read, std::int32_t written, const void*,
                                 std::int32_t) { RebuildStatus(key_nr, read, written); };
  // A rebuild cut off after its new data file took the data file's name
  // leaves the save copy behind: the data file is whole then and the copy
  // stale, and while it stays every rebuild is refused (10465).
  const std::string save_copy = NameWithExtension(name, "SAV");
  if (FileNameExists(save_copy) && FileNameExists(NameWithExtension(name, "DAT"))) (void)FileDelete(save_copy);
  StatForm().Show();
  const KeyBuilder keys = [key_builder](const void* rec, int key_nr) {
    IsamKeyStr key;
    key_builder(rec, key_nr, key);
    return key;
  };
  Reorganise(name, record_length, false, num_keys, descriptor, keys, false);
  StatForm().Close();
  Reorg.ReorgStatusCallback = nullptr;
  return Engine.EngineOk;
}

namespace {

// A file whose records are not as long as its layout's is damaged or another
// program's: its records would not fit the record buffers. It stays closed,
// and nothing is offered that would rewrite it.
bool RecordLengthFits(FileSet set) {
  FileblockHandle& handle = HandleOf(set);
  const std::int32_t stored = DataRecordLength(handle);
  const std::int32_t expected = FileSetOf(set).record_length;
  if (stored == expected) return true;
  DetachFileblock(handle);
  ShowError("Zbiór " + FileNameOf(set) + " ma rekordy o długości " + std::to_string(stored) + " zamiast " +
            std::to_string(expected) + " bajtów. Zbiór nie zostanie otwarty.");
  return false;
}

}  // namespace

bool RebuildFileSet(FileSet set) {
  const FileSetInfo& info = FileSetOf(set);
  return RebuildDataFile(FileNameOf(set), info.record_length, info.key_builder,
                         IndexDescriptorOf(set), info.num_keys);
}

namespace {

// A rebuild cut off between its copy and its re-index leaves a data file
// that declares no indexes yet; attached, it would serve no key. The code
// the open goes on with: 0 when every index is there, kIndexDamaged, or the
// lock another station's change held past the read's tries (the file is
// busy, not damaged).
int IndexesPresent(FileSet set, FileblockHandle handle) {
  const int keys = FileSetOf(set).num_keys;
  if (keys == 0) return 0;
  KeyCount(handle, keys);
  const int code = Engine.EngineOk ? 0 : ErrorClass() == kLockedClass ? kLockedAtOpen : kIndexDamaged;
  Engine.reset();
  return code;
}

}  // namespace

namespace {

// A full disk or a read-only medium, told once: neither waiting for it nor
// rebuilding the file mends it. False when the last engine call had none.
bool ToldMediumRefusal(FileSet set) {
  if (Engine.EngineOk || !IsMediumError(Engine.EngineError)) return false;
  const int code = Engine.EngineError;
  TellMediumRefusal(code, FileSetOf(set).set_name);
  Engine.fail(code);
  return true;
}

// Runs the rebuild the clerk agreed to in answer to question: false when a
// full disk or read-only medium refused it (told once). One that another
// station's open file keeps from running is told, and the question comes
// again, for when that station has let go.
bool RebuildAsAgreed(FileSet set, const std::string& question) {
  if (RebuildFileSet(set)) return true;
  if (ToldMediumRefusal(set)) return false;
  ToldRebuildBlocked(Engine.EngineError, NameInQuestion(set, question));
  return true;
}

}  // namespace

std::string RebuildBlockedText(std::string_view name) {
  return "Zbiór " + std::string(name) +
         " jest otwarty na innym stanowisku; odtworzenie będzie możliwe, gdy zostanie zamknięty.";
}

bool ToldRebuildBlocked(int code, std::string_view name) {
  // The engine refuses to restructure or re-index a file in use elsewhere.
  if (code != kLockedAtOpen) return false;
  ShowError(RebuildBlockedText(name));
  return true;
}

bool OpenFileSet(FileSet set, bool* created) {
  if (created) *created = false;
  FileblockHandle& handle = HandleOf(set);
  if (FileblockIsOpen(handle)) return true;
  const std::string& name = FileNameOf(set);
  int tries = 0;
  // The tries while another station holds the file are one wait.
  LockWait waiting(std::string(FileSetOf(set).set_name));
  for (;;) {
    waiting.Begin();
    // Its indexes are counted against their headers and their keys' records
    // read and compared with the keys (at every open alone, once a run with
    // others attached): damage is rebuilt before anyone steps through it or
    // writes over it. Every record read through a key is compared as well.
    AttachFileblockCounted(handle, name, Data.OpenReadOnly, Data.OpenAllReadOnly, Data.OpenSaveMode,
                           Data.OpenNet, FileSetOf(set).key_builder);
    if (Engine.EngineOk || Engine.EngineError != kLockedAtOpen) waiting.End();
    if (Engine.EngineOk && !RecordLengthFits(set)) return false;
    const int code = Engine.EngineOk ? IndexesPresent(set, handle) : Engine.EngineError;
    if (code == 0) return true;
    if (ToldMediumRefusal(set)) return false;
    if (Engine.EngineOk) DetachFileblock(handle);
    // What a write the medium refused left (a rebuild cut short) is not
    // offered for repair while the medium still refuses: asked once more
    // at an open after the operation.
    if (MediumOperations.refused != 0 && code != kLockedAtOpen) {
      Engine.fail(code);
      return false;
    }
    if (code == kDataFileMissing && FileNameExists(NameWithExtension(name, "SAV"))) {
      const std::string question = InterruptedCopyQuestion(set);
      if (!AskYesNo(question) || !RebuildAsAgreed(set, question)) return false;
      continue;
    }
    if (code == kDataFileMissing) {
      if (!AskYesNo(CreateQuestion(set))) return false;
      if (!CreateFileSet(set)) {
        ToldMediumRefusal(set);
        return false;
      }
      if (created) *created = true;
      DetachFileblock(handle);
      continue;
    }
    if (code == kLockedAtOpen) {
      if (++tries < kOpenTriesPerQuestion) {
        LockPause(kLockPauseMs);
        continue;
      }
      tries = 0;
      waiting.End();
      if (!AskYesNo(LockedQuestion(set))) return false;
      continue;
    }
    // A rebuild that fails leaves the error, and the question comes again.
    const std::string question =
        code == kIndexDamaged ? IndexQuestion(set) : OtherErrorQuestion(set, code);
    if (!AskYesNo(question) || !RebuildAsAgreed(set, question)) return false;
  }
}

bool OpenStartTable(std::string_view set_name, const std::function<bool()>& open) {
  int code = 0;
  try {
    return open();
  } catch (const EBTreeError& e) {
    code = e.ErrorCode();
  }
  const std::string name(set_name);
  if (IsMediumError(code)) {
    TellMediumRefusal(code, set_name);
  } else if (ErrorClassOf(code) == kLockedClass) {
    ShowError("Zbiór " + name + " jest zablokowany przez inne stanowisko i nie został otwarty.");
  } else if (code != 0) {
    ShowError("Nie można otworzyć zbioru " + name + " (błąd " + std::to_string(code) + ").");
  } else {
    ShowError("Nie można otworzyć zbioru " + name + ".");
  }
  return false;
}

StartingUp::StartingUp() {
  Files.StartingUp = true;
  Files.StartMediumTold = false;
}

StartingUp::~StartingUp() { Files.StartingUp = false; }

bool CountLockError() {
  if (ErrorClass() != kLockedClass) {
    Files.LockErrorCount = 0;
    return false;
  }
  if (++Files.LockErrorCount <= kLockErrorsBeforeQuestion) return true;
  Files.LockErrorCount = 0;
  return !AskYesNo("Zbior tymczasowo zablokowany  - Czy przerwac ?");
}

LockOutcome LockAborted() {
  if (!CountLockError()) {
    // A lock error here means Yes to the question of the 501st.
    return ErrorClass() == kLockedClass ? LockOutcome::Abort : LockOutcome::Proceed;
  }
  return AskYesNo("Cannot get a lock.  Abort?") ? LockOutcome::Abort : LockOutcome::Retry;
}

namespace {

// The set whose file the handle holds; empty for a table's own handle (the
// engine's wait then names the file).
std::string SetNameOf(FileblockHandle handle) {
  for (const FileSetInfo& info : AllFileSets())
    if (HandleOf(info.set) == handle) return std::string(info.set_name);
  return {};
}

void ShowLockWait(const std::string& file, std::int64_t waited_ms) {
  if (waited_ms == kLockWaitOver) {
    CurrentPrompts().Notice({});
  } else if (waited_ms >= kLockWaitNoticeMs) {
    CurrentPrompts().Notice(LockWaitNotice(SetNameOfFile(file)));
  }
}

}  // namespace

void ShowLockWaits() { SetLockWaitHook(ShowLockWait); }

std::string SetNameOfFile(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  for (const FileSetInfo& info : AllDataFiles()) {
    const std::string stored = info.file_name ? Data.*info.file_name : DataFileName(info.set);
    if (SameText(base, std::string(info.set_name)) || SameText(base, stored)) return std::string(info.set_name);
  }
  return file;
}

std::string LockWaitNotice(std::string_view set_name) {
  return "Zbiór " + std::string(set_name) + " jest zablokowany przez inne stanowisko. Czekam…";
}

bool LockWithRetry(FileblockHandle handle) {
  // No further change of an operation whose write the medium refused.
  if (MediumOperations.refused != 0) {
    Engine.fail(MediumOperations.refused);
    return false;
  }
  LockWait waiting(SetNameOf(handle));
  for (;;) {
    waiting.Begin();
    for (int i = 0; i < kLockTriesPerQuestion; ++i) {
      if (i > 0) LockPause(kLockPauseMs);
      LockWholeFileblock(handle);
      if (Engine.EngineOk) return true;
      if (ErrorClass() != kLockedClass) return false;
    }
    waiting.End();
    if (AskYesNo("Zbior jest zablokowany. Czy przerwac ?")) return false;
  }
}

}  // namespace didur
