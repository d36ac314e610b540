#pragma once
// TBtTable: the dataset over one fileblock, shown through one of its indexes
// (the current index) in key order. Its layout comes from OnGetSchema or a
// schema file (bt_fields.h), its keys from the owner's OnGenerateKey. Inserts,
// posts and deletes run under the whole-fileblock lock and undo their key
// changes when a step fails. Every failure raises EBTreeError.
//
// The cursor: CurRecNo -1 before the first record of the key range, -2 after
// the last, else the record it stands on; CurKey is that record's key on the
// current index, handed to every engine step so that the engine can find its
// place again after other changes. The key range [LowKey, HighKey]: an empty
// LowKey has no lower bound; HighKey is kept filled with character 255 to 60
// characters, so that a range with equal bounds T shows every key beginning
// with T.
//
// WithBrowser: the fileblock is opened and closed by the data-file layer;
// the owner writes its handle into Fileblock before opening the table, and
// the table neither attaches nor detaches it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "isam/dataset/bt_error.h"
#include "isam/dataset/bt_fields.h"
#include "isam/engine.h"
#include "platform/data_source.h"
#include "platform/dataset.h"

namespace didur {

class TBtTable : public TDataSet {
 public:
  using GenerateKeyEvent = std::function<void(TBtTable& sender, const std::uint8_t* buffer, int key_nr, IsamKeyStr& key)>;
  using RecLenEvent = std::function<std::uint16_t(TBtTable& sender, const std::uint8_t* buffer)>;
  using RebuildRecEvent =
      std::function<bool(TBtTable& sender, const std::uint8_t* old_buffer, std::uint8_t* new_buffer, std::uint16_t len)>;
  using RebuildStatusEvent = std::function<void(TBtTable& sender, int key_nr, int records_read, int records_written,
                                                const void* buffer, std::uint16_t len)>;
  using GetIIDEvent = std::function<void(TBtTable& sender, IsamIndDescr& iid)>;
  using GetSchemaEvent = std::function<void(TBtTable& sender)>;
  // Called by the post of an edited fixed-length record under the change's
  // lock, once the record as stored now has been read: `stored` holds it and
  // `record` the record about to be written, `length` bytes each (the file's
  // record length). The handler may rewrite `record`, e.g. put the clerk's
  // changes onto what is stored now; an exception it raises ends the post
  // with nothing written and the lock given up.
  using MergeStoredEvent =
      std::function<void(TBtTable& sender, const std::uint8_t* stored, std::uint8_t* record, std::size_t length)>;

  TBtTable();
  ~TBtTable() override;

  // Stored properties that no setter guards.
  std::string FileName;
  std::string FileNameSch;
  std::string TableName;
  std::string DatabaseName;
  std::uint16_t RecordLength = 0;
  bool AddNullKey = true;
  int Mark = 0;
  std::uint16_t MaxDiffBytes = 0;
  std::uint16_t SectionLength = 0;
  int IndexCount = 1;
  bool WithBrowser = false;
  // The handle the table works on.
  FileblockHandle Fileblock;

  TIndexDefs& IndexDefs() { return index_defs_; }

  // Guarded properties: refused while the fileblock is attached.
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value);
  bool AllReadOnly() const { return all_read_only_; }
  void SetAllReadOnly(bool value);
  bool SaveMode() const { return save_mode_; }
  void SetSaveMode(bool value);
  bool Net() const { return net_; }
  void SetNet(bool value);
  bool VariableRec() const { return variable_rec_; }
  void SetVariableRec(bool value);
  int IsamPages() const { return isam_pages_; }
  void SetIsamPages(int value);
  // Taken only while the table is closed; ignored while it is open.
  void SetFiltered(bool value) override;
  void SetOnFilterRecord(FilterEvent handler) override;

  int CurIndex() const { return cur_index_; }
  void SetCurIndex(int value);
  const std::string& IndexName() const { return index_name_; }
  void SetIndexName(const std::string& value);

  // Master and detail: the master's first link field limits this table to
  // the keys that begin with its text.
  const std::string& MasterFields() const { return master_link_.FieldNames(); }
  void SetMasterFields(const std::string& names) { master_link_.SetFieldNames(names); }
  TDataSource* MasterSource() const { return master_link_.DataSource(); }
  void SetMasterSource(TDataSource* source) { master_link_.SetDataSource(source); }

  GenerateKeyEvent OnGenerateKey;
  RebuildRecEvent OnRebuildRec;
  RecLenEvent OnRecLen;
  RebuildStatusEvent OnRebuildStatus;
  GetIIDEvent OnGetIID;
  GetSchemaEvent OnGetSchema;
  MergeStoredEvent OnMergeStored;

  // Declares one field; only from OnGetSchema.
  void AddField(const std::string& name, std::uint8_t type_code, std::uint16_t size) {
    layout_.AddField(name, type_code, size);
  }
  const TBTFFields& BtFields() const { return layout_.Fields(); }
  std::uint16_t DataLength() const { return layout_.DataLength(); }

  void LimitToKeyRange(const IsamKeyStr& low_key, const IsamKeyStr& high_key);
  void ClearKeyRange() { LimitToKeyRange({}, {}); }
  // Exact search of key on the current index, or on index key_nr; the
  // cursor does not move and the engine status keeps the search's outcome.
  bool KeyExists(const std::string& key);
  bool KeyExists(int key_nr, const std::string& key);
  bool GetFieldBytes(const TField& field, void* buffer) { return GetFieldData(field, buffer); }
  void SetFieldBytes(TField& field, const void* buffer);
  void CreateDataFiles();
  // Restructures the fileblock (dropping freed records) and builds its
  // indexes again; an open table is closed for it and opened again.
  void RebuildTable();

  // Searches the current index for the key text alone (key_fields plays no
  // part); a miss leaves the cursor where it was.
  bool Locate(const std::string& key_fields, const std::string& key_values, LocateOptions options) override;
  // Puts the cursor on the record whose key on index key_nr is exactly key
  // (a unique key finds the one record whatever order is shown), staying in
  // the current index's order; a miss leaves the cursor where it was.
  bool LocateByKey(int key_nr, const std::string& key);
  // The first key at or after the text that also begins with it.
  std::optional<std::vector<std::string>> Lookup(const std::string& key_fields,
                                                 const std::optional<std::string>& key_values,
                                                 const std::string& result_fields) override;
  int CompareBookmarks(const TBookmark& b1, const TBookmark& b2) override;
  bool BookmarkValid(const TBookmark& bookmark) override { return bookmark.size() == 4; }
  bool GetCurrentRecord(std::uint8_t* buffer) override;
  void SetRecNo(int value) override;
  bool GetFieldData(const TField& field, void* buffer) override;
  void SetFieldData(TField& field, const void* buffer) override;

  // The key of a record (its stored bytes) on index key_nr, as the owner
  // builds it.
  IsamKeyStr KeyOf(const std::uint8_t* record, int key_nr);

  // The cursor, for the owner's checks.
  std::int32_t CurRecNo() const { return cur_recno_; }
  const IsamKeyStr& CurKey() const { return cur_key_; }
  const IsamKeyStr& LowKey() const { return low_key_; }
  const IsamKeyStr& HighKey() const { return high_key_; }

 protected:
  int GetRecordSize() const override { return layout_.RecordSize(CalcFieldsSize()); }
  GetResult GetRecord(std::uint8_t* buffer, GetMode mode, bool do_check) override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FileblockIsOpen(Fileblock); }
  void InternalInitFieldDefs() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalAddRecord(std::uint8_t* buffer, bool append) override;
  void InternalDelete() override;
  void InternalPost() override;
  void InternalCancel() override;
  void InternalSetToRecord(std::uint8_t* buffer) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void GetBookmarkData(const std::uint8_t* buffer, TBookmark& data) const override;
  void SetBookmarkData(std::uint8_t* buffer, const TBookmark& data) override;
  BookmarkFlag GetBookmarkFlag(const std::uint8_t* buffer) const override;
  void SetBookmarkFlag(std::uint8_t* buffer, BookmarkFlag flag) override;
  void ClearCalcFields(std::uint8_t* buffer) override { layout_.ClearCalcFields(buffer, CalcFieldsSize()); }
  int GetRecordCount() override;
  int GetRecNo() override;
  bool IsSequenced() override { return false; }
  void GetDetailLinkFields(std::vector<TField*>& master, std::vector<TField*>& detail) override;
  void InternalHandleException() override;

  // Event dispatchers a descendant may replace.
  virtual void DoGenerateKey(const std::uint8_t* buffer, int key_nr, IsamKeyStr& key);
  virtual std::uint16_t DoRecLen(const std::uint8_t* buffer);
  virtual void DoGetIID(IsamIndDescr& iid);
  virtual void DoGetSchema();

 private:
  void CheckEngine() const;
  void EnsureEngine() const;
  void CheckClosed(bool changed, const char* property) const;
  bool StepNextInRange();
  bool StepPrevInRange();
  bool Accepts(std::uint8_t* buffer);
  // Reads a stored record, fixed or variable, into a record buffer.
  void ReadStored(std::int32_t recno, std::uint8_t* buffer);
  void ReadRecord(std::int32_t recno, std::uint8_t* buffer);
  void ReadRecordToChange(std::vector<IsamKeyStr>& keys);
  std::size_t RecordBufferSize() const { return static_cast<std::size_t>(GetRecordSize()); }
  // The record's keys, one per index (and the current index's), each built
  // once; false when the key builder failed.
  bool BuildKeys(const std::uint8_t* buffer, std::vector<IsamKeyStr>& keys);
  void MoveOffLostRecord();
  void FreeStored(std::int32_t recno);
  void FindCursorEntry();
  void RestoreEnginePosition();
  void LockForChange();
  [[noreturn]] void RaiseWith(int code);
  [[noreturn]] void RaiseRecordGone();
  void MasterChanged(bool pad);
  void CheckFound();

  TBtLayout layout_;
  TIndexDefs index_defs_;
  TMasterDataLink master_link_;
  bool read_only_ = false;
  bool all_read_only_ = false;
  bool save_mode_ = false;
  bool net_ = true;
  bool variable_rec_ = false;
  int isam_pages_ = 100;
  int cur_index_ = 1;
  std::string index_name_;

  std::int32_t cur_recno_ = -1;
  IsamKeyStr cur_key_;
  bool at_start_ = true;
  bool at_end_ = false;
  IsamKeyStr low_key_;
  IsamKeyStr high_key_;
  std::vector<std::uint8_t> scratch_;
  // The record a failed post found deleted or replaced by another station,
  // 0 when none: the edit can only be cancelled, and the cancel must not
  // read it again.
  std::int32_t lost_recno_ = 0;
  IsamKeyStr lost_key_;
  // Length of the last variable record read, added or written.
  std::int32_t var_rec_length_ = 0;
  std::uint8_t* filter_buffer_ = nullptr;
  std::uint8_t* lookup_buffer_ = nullptr;
};

}  // namespace didur
