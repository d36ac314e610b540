/*
 * Saves an edited record over a stored one that another station may have changed since it was
 * read. RecordMerge compares three images field by field (as read, as edited, as stored now) and
 * picks the fields to write or to ask about. Two of the save routines go through a dataset's post,
 * the other two read and write the data record through engine calls; all of them write only if key
 * 1 of the stored record still equals that of the record read. Where the clerk has to be asked,
 * the post is cancelled or the lock released first, and the loop then reads and compares again.
 */
#include "data/record_merge.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/report_helpers.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine.h"
#include "isam/fileblock.h"
#include "isam/real48.h"
#include "platform/prompts.h"

namespace didur {

namespace {

std::span<const std::uint8_t> FieldBytes(const FieldRef& f, std::span<const std::uint8_t> rec) {
  // The span does not check its bounds, so rec must cover the layout; RecordMerge makes sure of it
  // with CheckCovers.
  return rec.subspan(f.offset, f.bytes);
}

// A text's characters: its length byte, cut to the declared length as the
// accessors read a damaged one.
std::string_view Characters(const FieldRef& f, std::span<const std::uint8_t> bytes) {
  if (f.type == SchemaType::Char) return {reinterpret_cast<const char*>(bytes.data()), 1};
  const std::size_t length = std::min<std::size_t>(bytes[0], f.size);
  return {reinterpret_cast<const char*>(bytes.data() + 1), length};
}

// Any type but REAL is taken as an 8-byte double, so call it only for the types that
// SameFieldValue lists with REAL.
double RealValue(const FieldRef& f, std::span<const std::uint8_t> bytes) {
  if (f.type == SchemaType::Real) return Real48ToDouble(bytes.data());
  double value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

// Thrown by the post's merge handler: the clerk must be asked first.
struct MergeConflict {};
// Thrown by it when the cursor stands on another record than the window's.
struct NotTheRecord {};

// OnMergeStored for one post; the table's own handler comes back after it.
class MergeHandler {
 public:
  MergeHandler(TBtTable& table, TBtTable::MergeStoredEvent handler)
      : table_(table), kept_(std::move(table.OnMergeStored)) {
    // Put back by the destructor, so the table regains its own handler also when an exception
    // leaves the post.
    table_.OnMergeStored = std::move(handler);
  }
  ~MergeHandler() { table_.OnMergeStored = std::move(kept_); }
  // A copy would restore the handler a second time, from an already emptied value.
  MergeHandler(const MergeHandler&) = delete;
  MergeHandler& operator=(const MergeHandler&) = delete;

 private:
  TBtTable& table_;
  TBtTable::MergeStoredEvent kept_;
};

void CheckCovers(const RecordLayout& layout, std::size_t length) {
  if (length < static_cast<std::size_t>(layout.DataLength()))
    throw std::logic_error("Record of " + std::string(layout.Name()) + " shorter than its layout");
}

// Posts the table's record with `merge_stored` run on it under the post's
// lock. Returns true when posted, false when the record was gone or the
// cursor stood on another record than the one read as `as_read` (its key 1
// tells them apart: whatever shares a name with it is not written over); a
// MergeConflict from the handler comes back as nullopt.
std::optional<bool> PostWith(TBtTable& table, std::span<const std::uint8_t> as_read,
                             TBtTable::MergeStoredEvent merge_stored) {
  // The key test runs before merge_stored, so a conflict is never reported against a different
  // record. The lambda refers to the parameters, which is sound because the handler is removed
  // before this function returns.
  MergeHandler handler(table, [&](TBtTable& t, const std::uint8_t* stored, std::uint8_t* record, std::size_t length) {
    if (t.KeyOf(stored, 1) != t.KeyOf(as_read.data(), 1)) throw NotTheRecord{};
    merge_stored(t, stored, record, length);
  });
  table.Edit();
  try {
    table.Post();
    return true;
  } catch (const MergeConflict&) {
    table.Cancel();
    return std::nullopt;
  } catch (const NotTheRecord&) {
    table.Cancel();
    return false;
  } catch (const EBTreeError& e) {
    // Cancelled before the error is sorted, so the edit is ended whether the error becomes false
    // or goes on to the caller.
    table.Cancel();
    if (RecordGone(e)) return false;
    throw;
  }
}

}  // namespace

bool RecordGone(const EBTreeError& e) {
  // Either sign is enough: the exception's type, or code 10270 on any EBTreeError.
  return dynamic_cast<const ERecordGone*>(&e) != nullptr || e.ErrorCode() == 10270;
}

bool SameFieldValue(const FieldRef& f, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const auto x = FieldBytes(f, a);
  const auto y = FieldBytes(f, b);
  switch (f.type) {
    case SchemaType::String:
    // Only the characters count: two texts with different leftovers after their length are the
    // same value.
    case SchemaType::Char: return Characters(f, x) == Characters(f, y);
    case SchemaType::Real:
    case SchemaType::Double:
    case SchemaType::DateTime:
    case SchemaType::Currency: {
      // Equal bytes settle it first, since a NaN does not equal itself as a number. The comparison
      // by value then lets 0.0 and -0.0 match although their bytes differ.
      if (std::equal(x.begin(), x.end(), y.begin())) return true;
      return RealValue(f, x) == RealValue(f, y);
    }
    // Any two non-zero bytes are both true, so 1 and 255 do not count as a change.
    case SchemaType::Boolean: return (x[0] != 0) == (y[0] != 0);
    default: return std::equal(x.begin(), x.end(), y.begin());
  }
}

// Both images are copied, so the caller may reuse its buffers. The flags start as the fields whose
// value differs between them.
RecordMerge::RecordMerge(const RecordLayout& layout, std::span<const std::uint8_t> as_read,
                         std::span<const std::uint8_t> edited)
    : layout_(&layout),
      as_read_(as_read.begin(), as_read.end()),
      edited_(edited.begin(), edited.end()),
      changed_(static_cast<std::size_t>(layout.FieldCount())) {
  CheckCovers(layout, as_read.size());
  CheckCovers(layout, edited.size());
  for (int i = 0; i < layout.FieldCount(); ++i)
    changed_[static_cast<std::size_t>(i)] = !SameFieldValue(layout.At(i), as_read_, edited_);
}

void RecordMerge::SetChanged(std::string_view field, bool changed) {
  // Field raises an exception for an unknown name; IndexOf alone would give -1, which is no index
  // into the flags.
  changed_[static_cast<std::size_t>(layout_->IndexOf(layout_->Field(field).name))] = changed;
}

// Sets every flag anew, so SetChanged calls made earlier are lost. The images that MergeInto
// compares and copies from stay the same.
void RecordMerge::SetChangedBetween(std::span<const std::uint8_t> shown, std::span<const std::uint8_t> left) {
  CheckCovers(*layout_, shown.size());
  CheckCovers(*layout_, left.size());
  for (int i = 0; i < layout_->FieldCount(); ++i)
    changed_[static_cast<std::size_t>(i)] = !SameFieldValue(layout_->At(i), shown, left);
}

bool RecordMerge::Changed(std::string_view field) const {
  return changed_[static_cast<std::size_t>(layout_->IndexOf(layout_->Field(field).name))];
}

bool RecordMerge::AnyChange() const { return std::find(changed_.begin(), changed_.end(), true) != changed_.end(); }

const RecordMerge::Answer* RecordMerge::AnswerFor(int field) const {
  // Decide keeps at most one answer per field, so the first match is the current one.
  for (const Answer& a : answers_)
    if (a.field == field) return &a;
  return nullptr;
}

// Suppose a field was read as 5 and edited to 7. If 5 is still stored, 7 is written; if 7 is
// stored, nothing is needed; if 9 is stored, it is a conflict unless the clerk has answered for
// that 9. A non-empty result means that stored was left untouched.
std::vector<FieldRef> RecordMerge::MergeInto(std::span<std::uint8_t> stored) const {
  CheckCovers(*layout_, stored.size());
  std::vector<FieldRef> conflicts;
  std::vector<FieldRef> mine;
  for (int i = 0; i < layout_->FieldCount(); ++i) {
    // A field the clerk did not change keeps its stored value, so another station's change to it
    // survives.
    if (!changed_[static_cast<std::size_t>(i)]) continue;
    const FieldRef f = layout_->At(i);
    if (SameFieldValue(f, stored, edited_)) continue;  // the same change made there too
    if (SameFieldValue(f, stored, as_read_)) {
      mine.push_back(f);
      continue;
    }
    const Answer* answer = AnswerFor(i);
    // An answer holds only for the exact bytes it was given for. If 9 was asked about and 11 is
    // stored now, the field is a conflict again. An answer of no puts the field in neither list,
    // so the stored value stays.
    const bool answered = answer != nullptr && std::equal(answer->seen.begin(), answer->seen.end(),
                                                          stored.begin() + f.offset, stored.begin() + f.offset + f.bytes);
    if (!answered)
      conflicts.push_back(f);
    else if (answer->keep_mine)
      mine.push_back(f);
  }
  // Copying waits until no conflict is left, so a record is never half merged.
  if (!conflicts.empty()) return conflicts;
  for (const FieldRef& f : mine)
    std::copy_n(edited_.begin() + f.offset, f.bytes, stored.begin() + f.offset);
  return {};
}

// One answer covers all the fields of a question. Pass the same stored image that MergeInto
// reported them for, because its bytes are what the answer is tied to.
void RecordMerge::Decide(std::span<const std::uint8_t> stored, const std::vector<FieldRef>& fields, bool keep_mine) {
  for (const FieldRef& f : fields) {
    const int i = layout_->IndexOf(f.name);
    // The older answer must go, as AnswerFor would otherwise find it first.
    std::erase_if(answers_, [i](const Answer& a) { return a.field == i; });
    const auto seen = FieldBytes(f, stored);
    answers_.push_back({i, {seen.begin(), seen.end()}, keep_mine});
  }
}

// Captions "Nazwa" and "ul." are listed as "Nazwa, ul." with no second full stop. Without a
// caption function the field names themselves are shown.
std::string ConflictQuestion(const std::vector<FieldRef>& fields, const FieldCaption& caption) {
  std::string names;
  for (const FieldRef& f : fields) {
    if (!names.empty()) names += ", ";
    names += caption ? caption(f.name) : std::string(f.name);
  }
  // A caption that ends in an abbreviation's full stop ends the sentence.
  if (names.empty() || names.back() != '.') names += '.';
  return "Inne stanowisko zmieniło w międzyczasie: " + names + " Zapisać Twoje zmiany?";
}

bool SaveMergedRow(TBtTable& table, RecordMerge& merge, const std::function<bool()>& place,
                   const FieldCaption& caption) {
  for (;;) {
    // Run again in each round, since the record may have gone while the question was open.
    if (!place()) return false;
    std::vector<FieldRef> conflicts;
    std::vector<std::uint8_t> seen;
    const auto posted = PostWith(
        table, merge.AsRead(), [&](TBtTable&, const std::uint8_t* stored, std::uint8_t* record, std::size_t length) {
          // Merged in a copy that starts from the stored bytes, so whatever no layout field covers
          // keeps its stored value.
          std::vector<std::uint8_t> merged(stored, stored + length);
          conflicts = merge.MergeInto(merged);
          if (!conflicts.empty()) {
            seen = std::move(merged);
            throw MergeConflict{};
          }
          std::copy(merged.begin(), merged.end(), record);
        });
    // Tests whether there is a result, not whether it is true: a false for a missing record is
    // returned here too. Only a conflict goes on to the question.
    if (posted) return *posted;
    // Asked with no lock held; the record is read and merged again after.
    merge.Decide(seen, conflicts, CurrentPrompts().YesNo(ConflictQuestion(conflicts, caption)));
  }
}

// Unlike SaveMergedRow, this replaces the record as a whole and uses neither the change flags nor
// the answers kept in merge.
WholeSave SaveWholeRow(TBtTable& table, RecordMerge& merge, const std::function<bool()>& place,
                       const std::string& question) {
  // What the clerk accepted to replace: the record as stored when asked.
  std::vector<std::uint8_t> accepted(merge.AsRead().begin(), merge.AsRead().end());
  for (;;) {
    if (!place()) return WholeSave::Gone;
    bool changed = false;
    const auto posted = PostWith(
        table, merge.AsRead(), [&](TBtTable&, const std::uint8_t* stored, std::uint8_t* record, std::size_t length) {
          const std::span<const std::uint8_t> now(stored, length);
          const RecordLayout& layout = merge.Layout();
          // The first round compares with the record as read, later ones with the record the clerk
          // agreed to replace, so only a further change asks again. Differences outside the
          // layout's fields raise no question.
          for (int i = 0; i < layout.FieldCount() && !changed; ++i)
            changed = !SameFieldValue(layout.At(i), now, accepted);
          if (changed) {
            accepted.assign(stored, stored + length);
            throw MergeConflict{};
          }
          // The clerk's record whole, over what no layout field covers too.
          const std::size_t n = std::min(length, merge.Edited().size());
          // If the edited image is shorter than the record, the rest of record stays as the post
          // supplied it.
          std::copy_n(merge.Edited().begin(), n, record);
        });
    if (posted) return *posted ? WholeSave::Saved : WholeSave::Gone;
    if (!CurrentPrompts().YesNo(question)) return WholeSave::Kept;
  }
}

// The file block stays locked from the read to the write, so the merge is made against the same
// bytes that it replaces.
MergedRewrite RewriteMerged(FileSet set, std::int32_t recno, RecordMerge& merge, const FieldCaption& caption) {
  const FileSetInfo& info = FileSetOf(set);
  const FileblockHandle handle = HandleOf(set);
  std::string key;
  // Taken from the record as read, not as edited: an edited key field would make the clerk's own
  // record look like another one.
  info.key_builder(merge.AsRead().data(), 1, key);
  for (;;) {
    if (!LockWithRetry(handle)) {
      // A refusal of class kLockedClass ends without a message from here; other errors are shown.
      if (ErrorClass() != kLockedClass) ShowEngineError(Engine.EngineError, info.set_name);
      return MergedRewrite::Failed;
    }
    // Sized for both users: the engine transfers record_length bytes, while MergeInto refuses a
    // buffer shorter than the layout.
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(std::max(info.record_length, info.layout->DataLength())));
    bool ok = CallWithLockQuestions([&] {
      ReadDataRecord(handle, recno, RecordBuffer(stored.data(), static_cast<std::size_t>(info.record_length)),
                     Data.ReadNoLock);
    });
    if (ok && !Engine.EngineOk) {
      // Kept before unlocking, which is an engine call with a result of its own. Engine.fail then
      // sets the code again for the caller.
      const int code = Engine.EngineError;
      UnlockWholeFileblock(handle);
      ShowEngineError(code, info.set_name);
      Engine.fail(code);
      return MergedRewrite::Failed;
    }
    std::string stored_key;
    // For a record not in use the key stays empty, so it does not match and the result is Gone.
    if (ok && RecordInUse(stored.data())) info.key_builder(stored.data(), 1, stored_key);
    if (!ok || stored_key != key) {
      UnlockWholeFileblock(handle);
      return ok ? MergedRewrite::Gone : MergedRewrite::Failed;
    }
    const std::vector<FieldRef> conflicts = merge.MergeInto(stored);
    if (conflicts.empty()) {
      ok = CallWithLockQuestions([&] {
        WriteDataRecord(handle, recno, RecordBuffer(stored.data(), static_cast<std::size_t>(info.record_length)),
                        Data.ReadNoLock);
      });
      // The write's error is saved before the unlock and takes precedence. After a good write the
      // state is tested again below, so a failed unlock also counts as Failed.
      const int code = Engine.EngineOk ? 0 : Engine.EngineError;
      UnlockWholeFileblock(handle);
      if (!ok) return MergedRewrite::Failed;
      if (code != 0 || !Engine.EngineOk) {
        const int shown = code != 0 ? code : Engine.EngineError;
        ShowEngineError(shown, info.set_name);
        Engine.fail(shown);
        return MergedRewrite::Failed;
      }
      return MergedRewrite::Written;
    }
    // Released before asking, so other stations are not held up while the clerk decides; the next
    // round locks and reads afresh.
    UnlockWholeFileblock(handle);
    merge.Decide(stored, conflicts, CurrentPrompts().YesNo(ConflictQuestion(conflicts, caption)));
  }
}

// Asks nothing about changed fields: put works on the record as stored now, so what it leaves
// alone keeps its stored value. No file block lock is taken here; one that must span the read and
// the write has to be held by the caller.
MergedRewrite PutOntoStored(FileSet set, std::int32_t recno, std::span<const std::uint8_t> as_read,
                            const std::function<void(const RecordView& stored)>& put) {
  const FileSetInfo& info = FileSetOf(set);
  const FileblockHandle handle = HandleOf(set);
  CheckCovers(*info.layout, as_read.size());
  std::string key;
  info.key_builder(as_read.data(), 1, key);
  Record stored(*info.layout);
  // The code is read before the message is shown and set again afterwards, so the caller finds the
  // original error in Engine.
  const auto failed = [&info] {
    const int code = Engine.EngineError;
    ShowEngineError(code, info.set_name);
    Engine.fail(code);
    return MergedRewrite::Failed;
  };
  if (!CallWithLockQuestions([&] { ReadDataRecord(handle, recno, stored.Span(), Data.ReadNoLock); }))
    return MergedRewrite::Failed;
  if (!Engine.EngineOk) return failed();
  std::string stored_key;
  if (RecordInUse(stored.Data())) info.key_builder(stored.Data(), 1, stored_key);
  // Tested before put runs, so put never sees a deleted record or one with another key.
  if (stored_key != key) return MergedRewrite::Gone;
  put(stored);
  if (!CallWithLockQuestions([&] { WriteDataRecord(handle, recno, stored.Span(), Data.ReadNoLock); }))
    return MergedRewrite::Failed;
  if (!Engine.EngineOk) return failed();
  return MergedRewrite::Written;
}

}  // namespace didur
