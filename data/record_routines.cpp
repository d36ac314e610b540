/*
 * Finds, reads, adds and rewrites records of the data files by their keys. The named routines
 * choose a file set, a key and a place for the record number, then hand the work to a few shared
 * helpers: a lookup turns a key into a record number and, where the record is wanted, a second
 * call reads it. A false from CallWithLockQuestions means the clerk aborted, while Engine.EngineOk
 * tells whether the call itself worked, so lookups and writes test both. Adds take and release the
 * file's lock themselves; rewrites and key changes take none.
 */
#include "data/record_routines.h"

#include <stdexcept>

#include "data/globals.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"

namespace didur {

RecordGlobals Records;

namespace {

constexpr int kNoNextKey = 10250;

// A buffer shorter than the file's records would be overrun by a read.
void CheckBuffer(const Record& rec, std::int32_t record_length) {
  if (rec.Size() < static_cast<std::size_t>(record_length))
    throw std::logic_error("Record " + std::string(rec.Layout().Name()) + " is shorter than the file's records");
}

void CheckBuffer(const Record& rec, FileSet set) { CheckBuffer(rec, FileSetOf(set).record_length); }

// The set's own key builder makes the key, so finding a record and adding it use the same key.
std::string KeyOf(FileSet set, const Record& rec, int key_nr) {
  std::string key;
  FileSetOf(set).key_builder(rec.Data(), key_nr, key);
  return key;
}

// Reads record recno into rec; rec changes only when the read succeeded.
bool ReadRecordInto(FileblockHandle handle, std::int32_t recno, Record& rec) {
  Record read(rec.Layout());
  if (!CallWithLockQuestions([&] { ReadDataRecord(handle, recno, read.Span(), Data.ReadNoLock); }))
    return false;
  if (!Engine.EngineOk) return false;
  rec.Assign(read.Buffer());
  return true;
}

// Sets recno only on a hit. A missing key, an engine failure and an abort all give false, without
// a message.
bool FindExact(FileblockHandle handle, const std::string& key, std::int32_t& recno) {
  std::int32_t at = 0;
  if (!CallWithLockQuestions([&] { FindExactKey(handle, 1, at, key); })) return false;
  if (!Engine.EngineOk) return false;
  recno = at;
  return true;
}

// Shows the error of a failed call once and keeps it in Engine for the
// caller, whatever the calls after it (freeing, unlocking) report.
class Failure {
 public:
  explicit Failure(FileSet set) : set_(set) {}
  // Must run before the next engine call, which may replace the code. With show false the code is
  // kept but the clerk sees nothing.
  void Note(bool show) {
    code_ = Engine.EngineError;
    if (show) ShowEngineError(code_, FileSetOf(set_).set_name);
  }
  bool Failed() const { return code_ != 0; }
  void Restore() const {
    if (code_ != 0) Engine.fail(code_);
  }

 private:
  FileSet set_;
  int code_ = 0;
};

// Adds rec and its key 1 under the file lock; a record whose key cannot be
// inserted is freed again.
bool AddWithKey(FileSet set, Record& rec, std::int32_t* last_recno) {
  CheckBuffer(rec, set);
  const FileblockHandle handle = HandleOf(set);
  // Built before the add, which clears the record's header in the buffer.
  const std::string key = KeyOf(set, rec, 1);
  if (!LockWithRetry(handle)) {
    // The clerk gave up waiting; any other refusal is news to the clerk.
    if (ErrorClass() != kLockedClass) ShowEngineError(Engine.EngineError, FileSetOf(set).set_name);
    return false;
  }
  Failure failure(set);
  std::int32_t recno = 0;
  // The lock is held from here on, so failures are noted and carried down to the unlock instead of
  // being returned at once.
  const bool added = CallWithLockQuestions([&] { AddDataRecord(handle, recno, rec.Span()); });
  if (added && !Engine.EngineOk) failure.Note(true);
  bool keyed = false;
  if (added && !failure.Failed()) {
    const bool inserted = CallWithLockQuestions([&] { InsertKey(handle, 1, recno, key); });
    keyed = inserted && Engine.EngineOk;
    if (inserted && !keyed) failure.Note(true);
    // Done before the unlock, and also when the clerk aborted the insert: without its key the
    // record could not be found through key 1.
    if (!keyed) FreeDataRecord(handle, recno);
  }
  UnlockWholeFileblock(handle);
  // An unlock error matters only if record and key both went in; otherwise the earlier outcome
  // stands.
  if (keyed && !Engine.EngineOk) {
    // Not published: the other stations would not see the record.
    failure.Note(true);
    keyed = false;
  }
  if (!keyed) {
    failure.Restore();
    return false;
  }
  // Reached only on full success, so after a failed add the number is still that of the previous
  // one.
  if (last_recno) *last_recno = recno;
  return true;
}

bool RewriteRecord(FileSet set, Record& rec, std::int32_t recno) {
  CheckBuffer(rec, set);
  const FileblockHandle handle = HandleOf(set);
  // Only the record is written, no index entry, so the key fields in rec must match those already
  // stored.
  if (!CallWithLockQuestions([&] { WriteDataRecord(handle, recno, rec.Span(), Data.ReadNoLock); }))
    return false;
  if (Engine.EngineOk) return true;
  ShowEngineError(Engine.EngineError, FileSetOf(set).set_name);
  return false;
}

// The record of the person index (cut to `room` characters) in a file whose
// key 1 is Up(index) fit 14.
bool ReadPersonRecord(FileSet set, std::string_view index, std::size_t room, Record& rec,
                      std::int32_t* recno) {
  CheckBuffer(rec, set);
  // With room 6, "abcdefgh" is cut to "abcdef", upper-cased and then fitted to 14 characters. The
  // key's full size goes in as the prefix below, which makes the comparison exact.
  const std::string key = FitStr(UpperPl(index.substr(0, room)), 14);
  std::int32_t at = 0;
  if (!FindKeyWithPrefix(HandleOf(set), key, key.size(), at)) return false;
  if (!ReadRecordInto(HandleOf(set), at, rec)) return false;
  if (recno) *recno = at;
  return true;
}

}  // namespace

bool FindKeyWithPrefix(FileblockHandle handle, const std::string& key, std::size_t prefix,
                       std::int32_t& recno) {
  IsamKeyStr found;
  std::int32_t at = 0;
  if (!CallWithLockQuestions([&] {
        // Set again on each attempt: the search puts the key it found into this same variable, and
        // a retry must start from the key sought.
        found = key;
        FindKeyAtOrAfter(handle, 1, at, found);
      }))
    return false;
  if (!Engine.EngineOk) return false;
  // The search may stop at a later key, so the hit is checked. A full-length prefix demands
  // equality; a shorter one, such as 14 for person plus date, lets the rest of the key differ.
  const bool match = prefix >= key.size() ? found == key
                                          : found.size() >= prefix && found.compare(0, prefix, key, 0, prefix) == 0;
  if (!match) return false;
  recno = at;
  return true;
}

bool ReadNextRecord(FileblockHandle& handle, Record& rec, int key_nr, std::int32_t& recno,
                    IsamKeyStr& key) {
  if (!CallWithLockQuestions([&] { StepToNextKey(handle, key_nr, recno, key); })) return false;
  bool result = true;
  // Only the end of the index wraps round. Any other error skips the read below and leaves result
  // true, so the caller must look at Engine.EngineOk as well.
  if (!Engine.EngineOk && Engine.EngineError == kNoNextKey) {
    // The position is reset: this step gives the first key again.
    if (!CallWithLockQuestions([&] { StepToNextKey(handle, key_nr, recno, key); })) return false;
    result = false;
  }
  if (Engine.EngineOk) {
    // There is no file set here, so the length comes from the open file. The read goes straight
    // into rec, without the temporary record that ReadRecordInto uses.
    CheckBuffer(rec, DataRecordLength(handle));
    CallWithLockQuestions([&] { ReadDataRecord(handle, recno, rec.Span(), Data.ReadNoLock); });
  }
  return result;
}

bool AddSkladKartPod(Record& rec) {
  return AddWithKey(FileSet::SkladKartPod, rec, &Records.LastSkladKartPodRecNo);
}

bool FindSkladKartPod(const Record& rec, std::int32_t& recno) {
  return FindExact(Files.SkladKartPodHandle, KeyOf(FileSet::SkladKartPod, rec, 1), recno);
}

bool UpdateSkladKartPod(Record& rec, std::int32_t recno) {
  return RewriteRecord(FileSet::SkladKartPod, rec, recno);
}

bool AddSkladZusOsob(Record& rec) {
  return AddWithKey(FileSet::SkladZusOsob, rec, &Records.LastSkladZusOsobRecNo);
}

bool FindSkladZusOsob(const Record& rec, std::int32_t& recno) {
  return FindExact(Files.SkladZusOsobHandle, KeyOf(FileSet::SkladZusOsob, rec, 1), recno);
}

bool UpdateSkladZusOsob(Record& rec, std::int32_t recno) {
  return RewriteRecord(FileSet::SkladZusOsob, rec, recno);
}

bool UpdateZusOsob(Record& rec, std::int32_t recno) { return RewriteRecord(FileSet::ZusOsob, rec, recno); }

bool ChangeZusOsobKey(const IsamKeyStr& old_key, const IsamKeyStr& new_key, std::int32_t recno,
                      int key_nr) {
  const FileblockHandle handle = Files.ZusOsobHandle;
  // The old entry goes first; if that is aborted or fails, nothing has changed and the card keeps
  // its old key.
  if (!CallWithLockQuestions([&] { RemoveKey(handle, key_nr, recno, old_key); })) return false;
  if (!Engine.EngineOk) {
    ShowEngineError(Engine.EngineError, FileSetOf(FileSet::ZusOsob).set_name);
    return false;
  }
  const bool inserted = CallWithLockQuestions([&] { InsertKey(handle, key_nr, recno, new_key); });
  if (inserted && Engine.EngineOk) return true;
  Failure failure(FileSet::ZusOsob);
  // The code is kept before the old key is put back, since that insert sets Engine anew. An
  // aborted insert is kept too but not shown.
  failure.Note(inserted);
  // The card must stay reachable by its old key.
  InsertKey(handle, key_nr, recno, old_key);
  failure.Restore();
  return false;
}

void FindZusOsobKey(const IsamKeyStr& key, std::int32_t& recno) {
  std::int32_t found = 0;
  // The number found is dropped; the caller learns only whether the key exists. A failed search
  // gives 0 as well.
  if (!FindExact(Files.ZusOsobHandle, key, found)) recno = 0;
}

bool ReadZmianZusOsob(std::string_view date, std::string_view index, Record& rec) {
  CheckBuffer(rec, FileSet::ZmianZusOsob);
  // Cleared before the search, so a false result leaves no earlier person's data in rec.
  rec.Clear();
  // The key builder's own order: person, then the date as "yyyy-mm-dd".
  Record sought(layouts::ZmianZus);
  sought.SetStr(layouts::ZmianZus["IndeksOsob"], index.substr(0, 14));
  sought.SetStr(layouts::ZmianZus["DataZmiany"], date.substr(0, 10));
  const std::string key = KeyOf(FileSet::ZmianZusOsob, sought, 1);
  const FileblockHandle handle = Files.ZmianZusOsobHandle;
  std::int32_t recno = 0;
  // Seeking 15-03-2024 stops at the person's entry for 2024-04-01 if none lies between. Comparing
  // 14 characters accepts the later date but refuses the next person.
  if (!FindKeyWithPrefix(handle, key, 14, recno)) return false;
  return ReadRecordInto(handle, recno, rec);
}

bool ReadUrzadSkarb(std::string_view code, Record& rec) {
  return ReadPersonRecord(FileSet::UrzadSkarb, code, 6, rec, nullptr);
}

bool AddBazaUmowy(Record& rec) { return AddWithKey(FileSet::BazaUmowy, rec, nullptr); }

bool ReadBazaUmowy(std::string_view index, Record& rec, std::int32_t& recno) {
  return ReadPersonRecord(FileSet::BazaUmowy, index, 6, rec, &recno);
}

bool UpdateBazaUmowy(Record& rec, std::int32_t recno) { return RewriteRecord(FileSet::BazaUmowy, rec, recno); }

bool AddBazaSwiadPracy(Record& rec) {
  return AddWithKey(FileSet::BazaSwiadPracy, rec, &Records.LastSwiadPracyRecNo);
}

bool ReadBazaSwiadPracy(std::string_view index, Record& rec, std::int32_t& recno) {
  return ReadPersonRecord(FileSet::BazaSwiadPracy, index, 6, rec, &recno);
}

bool UpdateBazaSwiadPracy(Record& rec, std::int32_t recno) {
  return RewriteRecord(FileSet::BazaSwiadPracy, rec, recno);
}

namespace {

bool ReadCode(FileSet set, std::string_view code, Record& rec) {
  CheckBuffer(rec, set);
  std::int32_t recno = 0;
  // The key is not fitted to a width: a code shorter than 8 characters is sought at its own length
  // and must equal the stored key.
  return FindExact(HandleOf(set), UpperPl(code.substr(0, 8)), recno) &&
         ReadRecordInto(HandleOf(set), recno, rec);
}

}  // namespace

bool ReadBazaKody(std::string_view code, Record& rec) { return ReadCode(FileSet::BazaKody, code, rec); }

bool ReadBazaKodysklad(std::string_view code, Record& rec) {
  return ReadCode(FileSet::BazaKodysklad, code, rec);
}

bool FindBazaOsob(Record& rec) {
  CheckBuffer(rec, FileSet::BazaOsob);
  std::int32_t recno = 0;
  // rec supplies the key and receives the record, so its key fields must be filled beforehand. On
  // a miss it keeps what it held.
  return FindExact(Files.BazaOsobHandle, KeyOf(FileSet::BazaOsob, rec, 1), recno) &&
         ReadRecordInto(Files.BazaOsobHandle, recno, rec);
}

bool ReadBazaOsob(std::string_view index, Record& rec) {
  return ReadPersonRecord(FileSet::BazaOsob, index, 14, rec, nullptr);
}

bool ReadKartPod(std::string_view index, Record& rec) {
  return ReadPersonRecord(FileSet::KartPod, index, 14, rec, nullptr);
}

void CountCalendarDays(std::string_view month, std::int16_t& kind0_days, std::int16_t& kind2_days,
                       std::int16_t& day_count) {
  kind0_days = kind2_days = day_count = 0;
  Record calendar(layouts::Kalend);
  std::int32_t recno = 0;
  // Both characters of the key must match, so a month that is not there does not take the calendar
  // of the one after it.
  if (!FindKeyWithPrefix(Files.BazaKalendarzHandle, FitStr(month.substr(0, 2), 2), 2, recno) ||
      !ReadRecordInto(Files.BazaKalendarzHandle, recno, calendar))
    return;
  const std::int64_t last_day = calendar.Int(layouts::Kalend["OstatniDzien"]);
  // The day is counted before the test for the last one, so that day is included: if entry 30
  // holds the last day, day_count ends at 30. If no entry matches, all 31 are counted. Kinds other
  // than 0 and 2 add to day_count only.
  for (int entry = 1; entry <= 31; ++entry) {
    const std::string n = std::to_string(entry);
    ++day_count;
    const std::int64_t kind = calendar.Int("RodzajDnia" + n);
    if (kind == 0) ++kind0_days;
    if (kind == 2) ++kind2_days;
    if (calendar.Int("Dzien" + n) == last_day) break;
  }
}

}  // namespace didur
