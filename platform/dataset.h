#pragma once
// The dataset: a cursor over records with a window of buffered records, the
// states browse, edit and insert, navigation, bookmarks, the Before/After
// events, calculated fields and a record filter. A descendant supplies the
// record-level operations (the protected virtuals); grids and data-aware
// controls see the dataset through data sources and data links
// (platform/data_source.h).
//
// The buffer window: BufferCount record buffers (the most any attached data
// link asks for, at least 1) plus one spare. RecordCount() of them hold
// records, in cursor order; the active record is the one fields read and
// write. The descendant's cursor stands on the record of buffer
// current_record_ (-1: unknown), and every operation that needs the cursor on
// the active record first moves it there through the buffer's bookmark.
//
// Each record buffer is GetRecordSize() bytes; what it holds is the
// descendant's business, but its bookmark and bookmark flag are reached
// through the four bookmark virtuals.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fields.h"

namespace didur {

class TDataSource;
class TDataLink;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };
enum class GetMode { Current, Next, Prior };
enum class GetResult { Ok, Bof, Eof, Error };
enum class BookmarkFlag : std::uint8_t { Current = 0, Bof = 1, Eof = 2, Inserted = 3 };
enum class DataEventKind {
  FieldChange,
  RecordChange,
  DataSetChange,
  DataSetScroll,
  LayoutChange,
  UpdateRecord,
  UpdateState,
  CheckBrowseMode,
};

// Bookmark: the descendant's bookmark bytes; empty means no bookmark.
using TBookmark = std::vector<std::uint8_t>;

struct LocateOptions {
  bool case_insensitive = false;
  bool partial_key = false;
};

class TDataSet {
 public:
  using Event = std::function<void(TDataSet&)>;
  using FilterEvent = std::function<void(TDataSet&, bool& accept)>;

  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // Opening and closing. Closing drops an unposted edit or insert.
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool value);
  DataSetState State() const { return state_; }

  // Navigation. Each first posts or cancels a pending edit (CheckBrowseMode).
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves by distance records; returns how many it moved (negative backward).
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const;
  // Rebuilds the buffer window around the cursor's record; exact: that
  // record must exist; center: it lands in the middle of the window.
  void Resync(bool exact = false, bool center = false);
  // Steps the data links need not follow (a grid reading its rows and
  // coming back where it was): while disabled, no notification but a state
  // change reaches the data sources. Enabling them again tells them once
  // (DataSetChange) when one was held back and the active record is no
  // longer the one it was. Calls nest.
  void DisableControls();
  void EnableControls();

  // Changes.
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  // Inserts a record, lets fill set its fields and posts it: stored whole or
  // not at all, the insert cancelled when fill or the post fails (the first
  // failure is the one that passes on).
  void InsertPosted(const std::function<void()>& fill);
  void Delete();
  // Posts a modified edit or insert, cancels an unmodified one.
  void CheckBrowseMode();
  // Asks data-aware controls to write their pending text into the fields.
  void UpdateRecord();
  bool Modified() const { return modified_; }

  // Bookmarks.
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  virtual bool BookmarkValid(const TBookmark&) { return false; }
  virtual int CompareBookmarks(const TBookmark& b1, const TBookmark& b2);

  // Counting: the descendant's record count and sequence number (-1 when it
  // has none).
  int RecordCount() { CheckActive(); return GetRecordCount(); }
  int RecNo() { CheckActive(); return GetRecNo(); }
  virtual void SetRecNo(int) {}

  // Searching; the descendant decides what a key means. Lookup gives the
  // values (as text) of result_fields, separated by ";", of the record found
  // without moving the cursor; nothing when none is found or key_values is
  // absent. The defaults find nothing.
  virtual bool Locate(const std::string& key_fields, const std::string& key_values, LocateOptions options);
  virtual std::optional<std::vector<std::string>> Lookup(const std::string& key_fields,
                                                         const std::optional<std::string>& key_values,
                                                         const std::string& result_fields);
  // Reads the active record afresh into buffer; false when there is none.
  virtual bool GetCurrentRecord(std::uint8_t*) { return false; }

  // Fields: persistent fields are added before the first open; without any,
  // every open creates one field per field definition (default fields).
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int i) const { return *fields_.at(static_cast<std::size_t>(i)); }
  TField* FindField(const std::string& name) const;
  TField& FieldByName(const std::string& name) const;
  // The fields named in a list separated by ";"; raises for a missing name.
  std::vector<TField*> GetFieldList(const std::string& names) const;
  TField& AddPersistentField(FieldType type, const std::string& name, int size = 0,
                             FieldKind kind = FieldKind::Data);
  TFieldDefs& FieldDefs() { return field_defs_; }
  const TFieldDefs& FieldDefs() const { return field_defs_; }

  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool value) { filtered_ = value; }
  const FilterEvent& OnFilterRecord() const { return on_filter_record_; }
  virtual void SetOnFilterRecord(FilterEvent handler) { on_filter_record_ = std::move(handler); }
  bool AutoCalcFields = true;

  // Events.
  Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
  Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  Event OnCalcFields, OnNewRecord;

  // Buffer window as data links see it.
  int BufferCount() const { return buffer_count_; }
  int BufferedRecords() const { return record_count_; }
  int ActiveRecord() const { return active_record_; }

  // The descendant raises through these, and the notifications go out
  // through this.
  void DataEvent(DataEventKind event, TField* field = nullptr, int info = 0);

 protected:
  // Record-level operations of the descendant.
  virtual int GetRecordSize() const = 0;
  virtual GetResult GetRecord(std::uint8_t* buffer, GetMode mode, bool do_check) = 0;
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalInitRecord(std::uint8_t* buffer);
  virtual void InternalAddRecord(std::uint8_t* buffer, bool append) = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalPost() = 0;
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalCancel() {}
  virtual void InternalSetToRecord(std::uint8_t* buffer) = 0;
  virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
  virtual void GetBookmarkData(const std::uint8_t* buffer, TBookmark& data) const = 0;
  virtual void SetBookmarkData(std::uint8_t* buffer, const TBookmark& data) = 0;
  virtual BookmarkFlag GetBookmarkFlag(const std::uint8_t* buffer) const = 0;
  virtual void SetBookmarkFlag(std::uint8_t* buffer, BookmarkFlag flag) = 0;
  virtual void ClearCalcFields(std::uint8_t*) {}
  virtual void DoOnNewRecord();
  virtual int GetRecordCount() { return -1; }
  virtual int GetRecNo() { return -1; }
  virtual bool IsSequenced() { return false; }
  // The master fields and this dataset's detail fields of a master link.
  virtual void GetDetailLinkFields(std::vector<TField*>& master, std::vector<TField*>& detail);
  // Called inside a catch block for an exception raised inside a fetch (a
  // record filter handler); the default hands it on.
  virtual void InternalHandleException();

 public:
  // Field access of the descendant, in the field-data form (fields.h).
  // GetFieldData with a null buffer only tells whether there is a value.
  virtual bool GetFieldData(const TField& field, void* buffer) = 0;
  virtual void SetFieldData(TField& field, const void* buffer) = 0;

 protected:
  // Helpers for the descendant.
  std::uint8_t* ActiveBuffer() const;
  std::uint8_t* CalcBuffer() const { return calc_buffer_; }
  int CalcFieldsSize() const { return calc_fields_size_; }
  int BookmarkSize() const { return bookmark_size_; }
  void SetBookmarkSize(int size) { bookmark_size_ = size; }
  bool DefaultFields() const { return default_fields_; }
  // Builds FieldDefs (InternalInitFieldDefs), creates the default fields
  // when there are no persistent ones and binds the fields: the descendant's
  // InternalOpen calls it.
  void InitFieldsForOpen();
  void DestroyDefaultFields();
  // Enters a temporary state (calculating fields, filtering) and back.
  DataSetState SetTempState(DataSetState state);
  void RestoreState(DataSetState state) { state_ = state; }
  // Clears and computes the calculated fields of a buffer.
  void GetCalcFields(std::uint8_t* buffer);
  void CheckActive() const;
  void CursorPosChanged() { current_record_ = -1; }
  void UpdateCursorPos();

 private:
  friend class TDataSource;
  friend class TDataLink;

  void SetState(DataSetState state);
  void ResyncAfterChange();
  void OpenCursor();
  void CloseCursor();
  void BindFields(bool binding);
  void ClearBuffers();
  void ActivateBuffers();
  void SetCurrentRecord(int index);
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  void MoveBuffer(int from, int to);
  void InitRecord(std::uint8_t* buffer);
  void BeginInsertAppend();
  void EndInsertAppend();
  void SetBufferCount(int value, bool fetch_prior);
  void UpdateBufferCount();
  void AdjustLinkFirstRecords(int delta);
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  void Fire(const Event& event) {
    if (event) event(*this);
  }

  DataSetState state_ = DataSetState::Inactive;
  std::vector<std::vector<std::uint8_t>> buffers_;
  int buffer_count_ = 0;
  int record_count_ = 0;
  int active_record_ = 0;
  int current_record_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool cursor_open_ = false;
  bool default_fields_ = false;
  int bookmark_size_ = 0;
  int calc_fields_size_ = 0;
  std::uint8_t* calc_buffer_ = nullptr;
  bool filtered_ = false;
  FilterEvent on_filter_record_;
  int disable_count_ = 0;
  bool held_back_ = false;
  TBookmark disabled_at_;
  TFieldDefs field_defs_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TDataSource*> data_sources_;
};

}  // namespace didur
