#pragma once
// Saves that write back only what the clerk changed.
//
// A window keeps the record as it read it. When the clerk saves, the record
// is read again as stored now, under the file's lock, and only the fields
// whose values differ between the copy as read and the clerk's copy are put
// onto it: whatever else another station, a transfer or an export wrote
// meanwhile stays, and so do the bytes no window shows. Fields compare by
// value (a text by its characters, not the bytes beyond its length; a
// number by its value), so a record saved unchanged keeps every stored byte.
//
// A field the clerk changed that another station changed meanwhile to
// another value is a conflict. The question is never asked under the lock:
// the save gives the lock up, asks once naming the fields ("Tak" keeps the
// clerk's values, "Nie" the other station's), then reads and merges again,
// asking again only for a field that changed once more.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_set.h"
#include "data/record_layout.h"

namespace didur {

class EBTreeError;
class TBtTable;

// The two values of the field are the same (see above).
bool SameFieldValue(const FieldRef& field, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// A post, change or delete found its record deleted by another station, or
// another in its place (no entry any more, 10270); any other failure is told
// as itself.
bool RecordGone(const EBTreeError& e);

class RecordMerge {
 public:
  // as_read: the record as the window read it; edited: as the clerk left it.
  // Both hold at least the layout's bytes. The fields changed are those whose
  // values differ.
  RecordMerge(const RecordLayout& layout, std::span<const std::uint8_t> as_read,
              std::span<const std::uint8_t> edited);

  const RecordLayout& Layout() const { return *layout_; }
  std::span<const std::uint8_t> AsRead() const { return as_read_; }
  std::span<const std::uint8_t> Edited() const { return edited_; }

  // A window whose copy is converted for editing may say itself which fields
  // the clerk changed.
  void SetChanged(std::string_view field, bool changed);
  // Or by its two converted copies, as shown and as the clerk left them:
  // the fields changed are those whose values differ between them.
  void SetChangedBetween(std::span<const std::uint8_t> shown, std::span<const std::uint8_t> left);
  bool Changed(std::string_view field) const;
  bool AnyChange() const;

  // Puts the clerk's changes onto `stored`, the record as stored now (at
  // least the layout's bytes). A field changed here and meanwhile there, to
  // another value, with no answer yet for what it holds now, is a conflict:
  // the fields in conflict are returned and `stored` is left as it was.
  std::vector<FieldRef> MergeInto(std::span<std::uint8_t> stored) const;
  // The clerk's answer for the conflicts found in `stored`: keep_mine writes
  // the clerk's values, else the stored ones stay.
  void Decide(std::span<const std::uint8_t> stored, const std::vector<FieldRef>& fields, bool keep_mine);

 private:
  struct Answer {
    int field;
    std::vector<std::uint8_t> seen;  // the field's bytes when the clerk was asked
    bool keep_mine;
  };
  const Answer* AnswerFor(int field) const;

  const RecordLayout* layout_;
  std::vector<std::uint8_t> as_read_;
  std::vector<std::uint8_t> edited_;
  std::vector<bool> changed_;
  std::vector<Answer> answers_;
};

// The caption of a field as the window shows it, for the conflict question.
using FieldCaption = std::function<std::string(std::string_view field)>;

// The conflict question, naming the fields by their captions (UTF-8).
std::string ConflictQuestion(const std::vector<FieldRef>& fields, const FieldCaption& caption);

// Saves the clerk's changes into a table's record. `place` puts the table's
// cursor on the record and returns false when it is no longer there; the
// record is then gone (another station deleted it, or changed its key), and
// so it is when the post finds it deleted or replaced. Keys the clerk changed
// move with the record. Returns false, writing nothing, when the record is
// gone; raises what the table raises otherwise.
bool SaveMergedRow(TBtTable& table, RecordMerge& merge, const std::function<bool()>& place,
                   const FieldCaption& caption);

// Replaces a table's record whole with the clerk's copy (a computed whole,
// which is never mixed). When the record changed since the window read it,
// the clerk is asked `question` first, under no lock; No leaves it as
// stored. Returns false when nothing was written: the record is gone, or the
// clerk kept the stored one.
enum class WholeSave { Saved, Gone, Kept };
WholeSave SaveWholeRow(TBtTable& table, RecordMerge& merge, const std::function<bool()>& place,
                       const std::string& question);

// Saves the clerk's changes into record recno of a data-file set, through
// the record routines' lock questions. The record is gone when it is free or
// no longer the record of the copy's key 1. False when nothing was written:
// gone (the caller tells), or the engine failed (shown) or the clerk gave up
// waiting for the lock.
enum class MergedRewrite { Written, Gone, Failed };
MergedRewrite RewriteMerged(FileSet set, std::int32_t recno, RecordMerge& merge, const FieldCaption& caption);

// Puts what a computation owns onto record recno of a data-file set as
// stored now, for a writer that holds the file's whole lock: the record is
// read again under it and `put` sets on it only the fields the computation
// computes, so whatever an editor saved meanwhile in the others stays. The
// record is gone when it is free or no longer the record of key 1 of
// `as_read`, the copy the computation started from; nothing is written
// then. A failure of the engine is shown once; a lock question the clerk
// aborts is Failed too.
MergedRewrite PutOntoStored(FileSet set, std::int32_t recno, std::span<const std::uint8_t> as_read,
                            const std::function<void(const RecordView& stored)>& put);

}  // namespace didur
