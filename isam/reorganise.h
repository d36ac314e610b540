#pragma once
// Maintenance of a whole fileblock outside the record operations; no station
// may have it attached (10355 otherwise, nothing changed).
//
// RestructureFileblock copies every record through a save copy "SAV" into a
// new data file, letting a change routine convert or drop each record. The
// data file is renamed to the save copy, the new data file is built under
// the extension "NEW", flushed, and only when complete renamed into place;
// the save copy is deleted last. A restructure that stops half-way leaves
// the save copy and no half-built data file; the next restructure finds the
// copy and works from it. The new data file has no keys and no index file:
// a re-index follows.
//
// RebuildFileblockIndex builds a new index file from the data file. Keys
// that cannot be added (duplicates in an index without them) are logged in
// the text file "MSG", one line per key, CR LF:
//   Key:<key> KeyNr: k Ref: recno not added
// and, when the rejected records are deleted, then
//   Data record deleted - Dump follows
//   <the record's bytes>
//   (an empty line)
// A restructure logs there the chains of sections it cannot follow:
//   Ref: recno chain of sections damaged, not copied
#include <cstdint>
#include <functional>
#include <string>

#include "isam/engine.h"

namespace didur {

// Progress of both passes after every record: key number (0 while
// restructuring), records read and written so far in this pass, the record
// just read. Clearing Engine.EngineOk in it stops the work with 10460.
using ReorgStatusProc = std::function<void(int key_nr, std::int32_t records_read, std::int32_t records_written,
                                           const void* buffer, std::int32_t len)>;

struct ReorgGlobals {
  ReorgStatusProc ReorgStatusCallback;
  // Records whose chain of sections the last restructure could not follow
  // and so left out (logged in "MSG"), for the caller to tell.
  std::int32_t ChainsDropped = 0;
  void reset() {
    ReorgStatusCallback = nullptr;
    ChainsDropped = 0;
  }
};
extern ReorgGlobals Reorg;

// Converts a record read (len bytes) into new_rec; true to write it. It may
// change len for variable records. Clearing Engine.EngineOk stops the
// restructure with 10475.
using ChangeRoutine = std::function<bool(void* old_rec, void* new_rec, std::int32_t& len)>;
// Drops a free record (first four bytes not zero), copies the others.
bool CopyUsedRecord(void* old_rec, void* new_rec, std::int32_t& len);

// A record's key for index key_nr (cut to 60). rec holds at least the
// record length's bytes (a section's for variable records, zeros after the
// end of a shorter one). Clearing Engine.EngineOk stops the re-index with
// 10470.
using KeyBuilder = std::function<IsamKeyStr(const void* rec, int key_nr)>;

// Name: data name D, optionally ";" index name and ";" save copy name S
// (default D). For variable records the lengths are section lengths and
// SizeDelta sizes the new record's buffer: Len + SizeDelta, or -SizeDelta
// when negative. Errors: 10412 a length above 65535 (65520 for variable
// records), 10020 below 21, 10465 S.SAV and D.DAT both exist, 10410 no data
// file, 10399 the data file cannot be moved, 10475 the change routine
// stopped it, 10460 the status callback did; file errors. On failure the
// data file is restored from the save copy (unless the copy was a left-over
// of an earlier run) and the index file is left as it was.
void RestructureFileblock(const std::string& name, std::int32_t new_rec_len, std::int32_t old_rec_len,
                          bool var_rec, std::int32_t size_delta, const ChangeRoutine& change, RecordHook hook,
                          std::intptr_t hook_user);

// Builds num_keys indexes from the data file. 10215 the data file is
// inconsistent, 10412 its record length too large, 10470 the key builder
// stopped it, 10460 the status callback did, 9500 + n the log could not be
// written. With delete_rejected a rejected record loses the keys it already
// got and is freed. Without add_null_key an empty key is left out of the
// index. A failed re-index leaves the data file apart from its header (and
// the freed records) as it was and can be run again.
void RebuildFileblockIndex(const std::string& name, int num_keys, const IsamIndDescr& iid, bool var_rec,
                           const KeyBuilder& key_builder, bool delete_rejected, bool& log_written, RecordHook hook,
                           std::intptr_t hook_user, bool add_null_key = true);

// Restructure with CopyUsedRecord, then (when it succeeded and there are
// keys) re-index, deleting rejected records when asked.
void Reorganise(const std::string& name, std::int32_t rec_len, bool var_rec, int num_keys, const IsamIndDescr& iid,
                const KeyBuilder& key_builder, bool delete_rejected, bool add_null_key = true);
// Reorganise deleting rejected records.
void ReorganiseFixed(const std::string& name, std::int32_t rec_len, int num_keys, const IsamIndDescr& iid,
                     const KeyBuilder& key_builder, bool add_null_key = true);
void ReorganiseVariable(const std::string& name, std::int32_t rec_len, int num_keys, const IsamIndDescr& iid,
                        const KeyBuilder& key_builder, bool add_null_key = true);

}  // namespace didur
