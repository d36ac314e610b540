#pragma once
// Typed record routines of the data files: read, find, add and rewrite
// records of particular files with the lock questions built in, and the one
// walk along an index.
//
// Records are the stored bytes (data/record_layout.h), held in a Record of
// the file's layout. After every engine call a routine asks LockAborted:
// when the clerk chooses to wait for a lock the call is made again, when
// the clerk aborts the routine returns false at once, without a message.
// Reads and finds never show a message; adds and rewrites show the engine
// error once ("Blad nr : " and the code) and return false.
//
// A routine that reads one person's or one document's record compares the
// whole key it sought with the key found: the next person's record is never
// handed out for a person that has none.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/config_records.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "isam/engine.h"

namespace didur {

// The buffers and record numbers that the routines and their callers share.
struct RecordGlobals {
  // The record numbers of the last successful add to SKKAPO, SKKZUS and
  // SWPRAC03; callers read them right after the add.
  std::int32_t LastSkladKartPodRecNo = 0;
  std::int32_t LastSkladZusOsobRecNo = 0;
  std::int32_t LastSwiadPracyRecNo = 0;

  // The tax office printed on the PIT forms (URZADSKA).
  Record CurUrzadSk{layouts::UrzadSka};
  // The person the PIT-11 and PIT-40 windows read (OSOBY).
  Record CurOsoba{layouts::Osoby};
  // The contribution payer of the KEDU files (kind 36).
  DaneCfgRec ZusPayerRec;
  // The payer of the PIT forms (kind 31) or the employer (kind 33).
  DaneCfgRec FirmaRec;

  void reset() { *this = RecordGlobals{}; }
};

extern RecordGlobals Records;

// Makes an engine call and asks LockAborted after it; the call is made
// again while the clerk chooses to wait for the lock. False when the clerk
// aborted; otherwise the call's own outcome is in Engine.
template <class Call>
bool CallWithLockQuestions(Call&& call) {
  for (;;) {
    call();
    const LockOutcome outcome = LockAborted();
    if (outcome == LockOutcome::Retry) continue;
    return outcome == LockOutcome::Proceed;
  }
}

// The first entry of key 1 at or after `key` whose first `prefix` bytes are
// those of `key` (the whole key when prefix is its length); false when there
// is none, the call failed or the clerk aborted.
bool FindKeyWithPrefix(FileblockHandle handle, const std::string& key, std::size_t prefix,
                       std::int32_t& recno);

// Steps to the next key of index key_nr and reads its record into rec; key
// and recno receive the entry. At the end of the index it steps once more,
// to the first key, reads that record and returns false. An abort gives
// false; any other engine error gives true with nothing read and
// Engine.EngineOk false, so a walk runs while the result and EngineOk are
// both true.
bool ReadNextRecord(FileblockHandle& handle, Record& rec, int key_nr, std::int32_t& recno,
                    IsamKeyStr& key);

// Monthly tax-card entries (SKKAPO): key person + month.
// Adds the record and its key under the file lock; its number goes to
// Records.LastSkladKartPodRecNo. A record whose key cannot be inserted is
// freed again.
bool AddSkladKartPod(Record& rec);
// True and recno set when the key of rec's own person and month exists;
// rec is not read.
bool FindSkladKartPod(const Record& rec, std::int32_t& recno);
// Rewrites record recno (keys unchanged); the caller holds the file lock.
bool UpdateSkladKartPod(Record& rec, std::int32_t recno);

// Monthly ZUS entries (SKKZUS), as those of SKKAPO.
bool AddSkladZusOsob(Record& rec);
bool FindSkladZusOsob(const Record& rec, std::int32_t& recno);
bool UpdateSkladZusOsob(Record& rec, std::int32_t recno);

// ZUS cards (KARZUS).
bool UpdateZusOsob(Record& rec, std::int32_t recno);
// Moves record recno's entry of index key_nr from old_key to new_key; when
// the new key cannot be inserted the old one is put back.
bool ChangeZusOsobKey(const IsamKeyStr& old_key, const IsamKeyStr& new_key, std::int32_t recno,
                      int key_nr);
// recno 0 when key is not in index 1 of KARZUS (or the search was
// aborted); left as passed when it is.
void FindZusOsobKey(const IsamKeyStr& key, std::int32_t& recno);

// The person's first ZUS change dated on or after date ("dd-mm-yyyy"); rec
// is cleared first. False when the person has none that late.
bool ReadZmianZusOsob(std::string_view date, std::string_view index, Record& rec);

// The tax office of the code (its first 6 characters count); rec unchanged
// when there is none.
bool ReadUrzadSkarb(std::string_view code, Record& rec);

// Employment contracts (UMOWYP) and work certificates (SWPRAC03), one per
// person. The reads give the person's record and its number.
bool AddBazaUmowy(Record& rec);
bool ReadBazaUmowy(std::string_view index, Record& rec, std::int32_t& recno);
bool UpdateBazaUmowy(Record& rec, std::int32_t recno);
// The add sets Records.LastSwiadPracyRecNo.
bool AddBazaSwiadPracy(Record& rec);
bool ReadBazaSwiadPracy(std::string_view index, Record& rec, std::int32_t& recno);
bool UpdateBazaSwiadPracy(Record& rec, std::int32_t recno);

// Dictionaries: the code is the full key (category prefix and code, 8
// characters), upper-cased.
bool ReadBazaKody(std::string_view code, Record& rec);
bool ReadBazaKodysklad(std::string_view code, Record& rec);

// The personnel record of rec's own Indeksosob, read into rec.
bool FindBazaOsob(Record& rec);
// The personnel record and the tax card of the person index.
bool ReadBazaOsob(std::string_view index, Record& rec);
bool ReadKartPod(std::string_view index, Record& rec);

// Counts the days of the month's working calendar (KALEND): every day up to
// the month's last day, those of kind 0 and those of kind 2. month is the
// number without a leading zero ("3", "11"); a month the calendar lacks
// gives zeros.
void CountCalendarDays(std::string_view month, std::int16_t& kind0_days, std::int16_t& kind2_days,
                       std::int16_t& day_count);

}  // namespace didur
