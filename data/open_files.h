#pragma once
// Creating and opening the data files, with the clerk's consent to every
// repair, and the questions of a locked file or record.
//
// Each file has its handle here and its name in Data (data/globals.h); the
// open routine attaches the file into its handle and, when that fails, talks
// the clerk through the remedy: create a missing file, wait for a file that
// another station holds (asking every 100th try whether to go on), and so
// on. No answer loses data: No ends the routine with false and leaves the
// files as they are.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/file_set.h"
#include "isam/engine.h"
#include "isam/fileblock.h"

namespace didur {

struct OpenFiles {
  FileblockHandle BazaOsobHandle;
  FileblockHandle DaneCfgHandle;
  FileblockHandle KartPodHandle;
  FileblockHandle SkladKartPodHandle;
  FileblockHandle ZusOsobHandle;
  FileblockHandle ZleceniaHandle;
  FileblockHandle SkladZusOsobHandle;
  FileblockHandle ZmianZusOsobHandle;
  FileblockHandle UDzieloHandle;
  FileblockHandle PlacOsobHandle;
  FileblockHandle SkladPlacOsobHandle;
  FileblockHandle ListPlacOsHandle;
  FileblockHandle SkladListPlacOsHandle;
  FileblockHandle ListPlacDefHandle;
  FileblockHandle SkladListPlacDefHandle;
  FileblockHandle DefDrukListPHandle;
  FileblockHandle DefSklHandle;
  FileblockHandle LiczListPlacHandle;
  FileblockHandle UrzadSkarbHandle;
  FileblockHandle BazaUmowyHandle;
  FileblockHandle BazaSwiadPracyHandle;
  FileblockHandle BazaKodyHandle;
  FileblockHandle BazaKalendarzHandle;
  FileblockHandle BazaKalObecHandle;
  FileblockHandle BazaKodyskladHandle;

  // Lock errors in a row, for CountLockError; lives for the whole run.
  std::int32_t LockErrorCount = 0;

  // While the program starts (StartingUp): a full disk or a read-only
  // folder has been told.
  bool StartingUp = false;
  bool StartMediumTold = false;

  // Forgets the handles (the engine's own reset detaches the files).
  void reset() { *this = OpenFiles{}; }
};

extern OpenFiles Files;

FileblockHandle& HandleOf(FileSet set);

// Tries of an open routine before the locked-file question, and of
// LockWithRetry before its question; lock errors in a row before
// CountLockError's question.
inline constexpr int kOpenTriesPerQuestion = 100;
inline constexpr int kLockTriesPerQuestion = 1001;
inline constexpr int kLockErrorsBeforeQuestion = 500;

// An information box with Yes and No; true on Yes.
bool AskYesNo(const std::string& text);

// Creates the set's file empty (replacing what is there); the result is
// Engine.EngineOk. Shows nothing.
bool CreateFileSet(FileSet set);

// Restructures the data file (records in use copied, free ones dropped,
// through the save copy "SAV") and then, when that succeeded, builds its
// index anew with the key builder, under the progress window; "Anuluj"
// stops it. A key that cannot be added goes to the engine's "MSG" log and
// its record stays in the data file. The result is Engine.EngineOk; shows no
// message. No station may have the file open.
bool RebuildDataFile(const std::string& name, int record_length, SetKeyBuilder key_builder,
                     const IsamIndDescr& descriptor, int num_keys);
// RebuildDataFile with the set's name, record length, keys and key builder.
bool RebuildFileSet(FileSet set);

// Opens the set's file into its handle, with the recovery questions; true
// when the file is open. Each rebuild it offers is asked first: a save copy
// of an interrupted rebuild, a damaged index, any error but a missing or
// locked file. A handle that already holds an attached fileblock
// is kept as it is (a window that opens its files each time it is shown
// would otherwise take a new station slot every time). *created, when
// given, tells whether the file was created during this call. A full disk
// or a read-only folder or file is told once and gives false, with no
// retry and no rebuild offered, however it shows; within an operation
// whose write the medium refused (data/medium_refusals.h) nothing but a
// locked file's wait is offered either.
bool OpenFileSet(FileSet set, bool* created = nullptr);

// A rebuild the clerk agreed to that could not run because another station
// has the file open, told before the question comes again: "Zbiór KartPod
// jest otwarty na innym stanowisku; odtworzenie będzie możliwe, gdy
// zostanie zamknięty." (the file named as the question named it).
std::string RebuildBlockedText(std::string_view name);
// After a rebuild that failed with the engine's code: true when another
// station's open file was why, told in those words naming the file as
// given.
bool ToldRebuildBlocked(int code, std::string_view name);

// The tables that the program's start opens (the dictionaries' and the data
// module's) are opened through this, at the start and again by a window
// that needs one left closed: open runs the data-file routine and the
// table's own attach. False when the table stays closed, the clerk told why
// once: by the routine's question or message (open gives false), or here in
// words for the EBTreeError the table raised. The start goes on without it.
bool OpenStartTable(std::string_view set_name, const std::function<bool()>& open);

// The program's start, from its making to its end: a full disk or a
// read-only folder that the start's files meet is told once for them all.
class StartingUp {
 public:
  StartingUp();
  ~StartingUp();
  StartingUp(const StartingUp&) = delete;
  StartingUp& operator=(const StartingUp&) = delete;
};

// After an engine call: the call's own outcome stands (Proceed), the clerk
// wants the call made again (Retry), or the operation ends as failed
// (Abort). Only a lock error asks: from the 501st in a row
// "Zbior tymczasowo zablokowany  - Czy przerwac ?" first, then
// "Cannot get a lock.  Abort?".
enum class LockOutcome { Proceed, Retry, Abort };
LockOutcome LockAborted();
// Counts lock errors in a row: false (and the count cleared) after any
// other outcome; true for a lock error; at the 501st in a row it asks
// whether to abort and, on Yes, gives false.
bool CountLockError();

// The name the clerk knows a file by (a table's file name, with or without
// its extension): its set's, where it has one; the name as given else.
std::string SetNameOfFile(const std::string& file);

// A wait for another station's lock (an open, the whole-file lock) that has
// lasted kLockWaitNoticeMs is shown as a passive notice naming the file
// (Prompts::Notice) until it ends; the questions of the waits stay as they
// are, the notice gone while one is asked. Installed by InitDataLayer.
inline constexpr std::int64_t kLockWaitNoticeMs = 2000;
void ShowLockWaits();
// "Zbiór ZusOsob jest zablokowany przez inne stanowisko. Czekam…"
std::string LockWaitNotice(std::string_view set_name);

// Takes the whole-fileblock lock, trying 1001 times with the engine's pause
// between tries, then asks "Zbior jest zablokowany. Czy przerwac ?": No
// tries again, Yes gives false. An error other than a lock error gives
// false at once (the code stays in Engine.EngineError): waiting would not
// mend it. Within an operation whose write a full disk or read-only medium
// refused it takes no lock and gives false with that refusal's code, so the
// operation stops at its next change (data/medium_refusals.h).
bool LockWithRetry(FileblockHandle handle);

// The routines of the sets by their own names.
inline bool CreateBazaOsob() { return CreateFileSet(FileSet::BazaOsob); }
inline bool CreateDaneCfg() { return CreateFileSet(FileSet::DaneCfg); }
inline bool CreateKartPod() { return CreateFileSet(FileSet::KartPod); }
inline bool CreateSkladKartPod() { return CreateFileSet(FileSet::SkladKartPod); }
inline bool CreateZusOsob() { return CreateFileSet(FileSet::ZusOsob); }
inline bool CreateZlecenia() { return CreateFileSet(FileSet::Zlecenia); }
inline bool CreateSkladZusOsob() { return CreateFileSet(FileSet::SkladZusOsob); }
inline bool CreateZmianZusOsob() { return CreateFileSet(FileSet::ZmianZusOsob); }
inline bool CreateUDzielo() { return CreateFileSet(FileSet::UDzielo); }
inline bool CreatePlacOsob() { return CreateFileSet(FileSet::PlacOsob); }
inline bool CreateSkladPlacOsob() { return CreateFileSet(FileSet::SkladPlacOsob); }
inline bool CreateListPlacOs() { return CreateFileSet(FileSet::ListPlacOs); }
inline bool CreateSkladListPlacOs() { return CreateFileSet(FileSet::SkladListPlacOs); }
inline bool CreateListPlacDef() { return CreateFileSet(FileSet::ListPlacDef); }
inline bool CreateSkladListPlacDef() { return CreateFileSet(FileSet::SkladListPlacDef); }
inline bool CreateDefDrukListP() { return CreateFileSet(FileSet::DefDrukListP); }
inline bool CreateDefSkl() { return CreateFileSet(FileSet::DefSkl); }
inline bool CreateLiczListPlac() { return CreateFileSet(FileSet::LiczListPlac); }
inline bool CreateUrzadSkarb() { return CreateFileSet(FileSet::UrzadSkarb); }
inline bool CreateBazaUmowy() { return CreateFileSet(FileSet::BazaUmowy); }
inline bool CreateBazaSwiadPracy() { return CreateFileSet(FileSet::BazaSwiadPracy); }
inline bool CreateBazaKody() { return CreateFileSet(FileSet::BazaKody); }
inline bool CreateBazaKalendarz() { return CreateFileSet(FileSet::BazaKalendarz); }
inline bool CreateBazaKalObec() { return CreateFileSet(FileSet::BazaKalObec); }
inline bool CreateBazaKodysklad() { return CreateFileSet(FileSet::BazaKodysklad); }

inline bool RebuildBazaOsob() { return RebuildFileSet(FileSet::BazaOsob); }
inline bool RebuildDaneCfg() { return RebuildFileSet(FileSet::DaneCfg); }
inline bool RebuildKartPod() { return RebuildFileSet(FileSet::KartPod); }
inline bool RebuildSkladKartPod() { return RebuildFileSet(FileSet::SkladKartPod); }
inline bool RebuildZusOsob() { return RebuildFileSet(FileSet::ZusOsob); }
inline bool RebuildZlecenia() { return RebuildFileSet(FileSet::Zlecenia); }
inline bool RebuildSkladZusOsob() { return RebuildFileSet(FileSet::SkladZusOsob); }
inline bool RebuildZmianZusOsob() { return RebuildFileSet(FileSet::ZmianZusOsob); }
inline bool RebuildUDzielo() { return RebuildFileSet(FileSet::UDzielo); }
inline bool RebuildPlacOsob() { return RebuildFileSet(FileSet::PlacOsob); }
inline bool RebuildSkladPlacOsob() { return RebuildFileSet(FileSet::SkladPlacOsob); }
inline bool RebuildListPlacOs() { return RebuildFileSet(FileSet::ListPlacOs); }
inline bool RebuildSkladListPlacOs() { return RebuildFileSet(FileSet::SkladListPlacOs); }
inline bool RebuildListPlacDef() { return RebuildFileSet(FileSet::ListPlacDef); }
inline bool RebuildSkladListPlacDef() { return RebuildFileSet(FileSet::SkladListPlacDef); }
inline bool RebuildDefDrukListP() { return RebuildFileSet(FileSet::DefDrukListP); }
inline bool RebuildDefSkl() { return RebuildFileSet(FileSet::DefSkl); }
inline bool RebuildLiczListPlac() { return RebuildFileSet(FileSet::LiczListPlac); }
inline bool RebuildUrzadSkarb() { return RebuildFileSet(FileSet::UrzadSkarb); }
inline bool RebuildBazaUmowy() { return RebuildFileSet(FileSet::BazaUmowy); }
inline bool RebuildBazaSwiadPracy() { return RebuildFileSet(FileSet::BazaSwiadPracy); }
inline bool RebuildBazaKody() { return RebuildFileSet(FileSet::BazaKody); }
inline bool RebuildBazaKalendarz() { return RebuildFileSet(FileSet::BazaKalendarz); }
inline bool RebuildBazaKalObec() { return RebuildFileSet(FileSet::BazaKalObec); }
inline bool RebuildBazaKodysklad() { return RebuildFileSet(FileSet::BazaKodysklad); }

inline bool OpenBazaOsob() { return OpenFileSet(FileSet::BazaOsob); }
inline bool OpenDaneCfg() { return OpenFileSet(FileSet::DaneCfg); }
inline bool OpenKartPod() { return OpenFileSet(FileSet::KartPod); }
inline bool OpenSkladKartPod() { return OpenFileSet(FileSet::SkladKartPod); }
inline bool OpenZusOsob() { return OpenFileSet(FileSet::ZusOsob); }
inline bool OpenZlecenia() { return OpenFileSet(FileSet::Zlecenia); }
inline bool OpenSkladZusOsob() { return OpenFileSet(FileSet::SkladZusOsob); }
inline bool OpenZmianZusOsob() { return OpenFileSet(FileSet::ZmianZusOsob); }
inline bool OpenUDzielo() { return OpenFileSet(FileSet::UDzielo); }
inline bool OpenPlacOsob() { return OpenFileSet(FileSet::PlacOsob); }
inline bool OpenSkladPlacOsob() { return OpenFileSet(FileSet::SkladPlacOsob); }
inline bool OpenListPlacOs() { return OpenFileSet(FileSet::ListPlacOs); }
inline bool OpenSkladListPlacOs() { return OpenFileSet(FileSet::SkladListPlacOs); }
inline bool OpenListPlacDef() { return OpenFileSet(FileSet::ListPlacDef); }
inline bool OpenSkladListPlacDef() { return OpenFileSet(FileSet::SkladListPlacDef); }
inline bool OpenDefDrukListP() { return OpenFileSet(FileSet::DefDrukListP); }
inline bool OpenDefSkl() { return OpenFileSet(FileSet::DefSkl); }
inline bool OpenLiczListPlac() { return OpenFileSet(FileSet::LiczListPlac); }
inline bool OpenUrzadSkarb() { return OpenFileSet(FileSet::UrzadSkarb); }
inline bool OpenBazaUmowy() { return OpenFileSet(FileSet::BazaUmowy); }
inline bool OpenBazaSwiadPracy() { return OpenFileSet(FileSet::BazaSwiadPracy); }
inline bool OpenBazaKody() { return OpenFileSet(FileSet::BazaKody); }
inline bool OpenBazaKalendarz(bool& created) {
  return OpenFileSet(FileSet::BazaKalendarz, &created);
}
inline bool OpenBazaKalObec() { return OpenFileSet(FileSet::BazaKalObec); }
inline bool OpenBazaKodysklad() { return OpenFileSet(FileSet::BazaKodysklad); }

}  // namespace didur
