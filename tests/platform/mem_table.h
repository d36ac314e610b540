#pragma once
// An in-memory dataset for the dataset-layer tests: rows kept in the order of
// one key column, a key range that a master link sets (the detail shows the
// rows whose key begins with the master's link field), a record filter and
// calculated fields. Its record buffer is laid out as a fileblock table's:
// the row (per column one flag byte and the field data), the bookmark (row
// id, 4 bytes), the bookmark flag (1 byte), then the calculated fields.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_source.h"
#include "platform/row_id_dataset.h"

namespace didur::testing {

class MemTable : public TRowIdDataSet {
 public:
  struct Column {
    std::string name;
    FieldType type;
    int size = 0;
  };

  explicit MemTable(std::vector<Column> columns, int key_column = 0);
  ~MemTable() override { Close(); }

  // Master/detail on the key column.
  void SetMasterSource(TDataSource* source) { master_link_.SetDataSource(source); }
  void SetMasterFields(const std::string& names) { master_link_.SetFieldNames(names); }

  // Appends a row through the dataset (Append, AsString per column, Post).
  void AddRow(const std::vector<std::string>& values);
  // The key column of every stored row in key order, joined by ",".
  std::string StoredKeys() const;
  int StoredRows() const { return static_cast<int>(rows_.size()); }
  // How many rows GetRecord read from storage.
  int reads = 0;

  bool Locate(const std::string& key_fields, const std::string& key_values, LocateOptions options) override;
  int CompareBookmarks(const TBookmark& b1, const TBookmark& b2) override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  bool GetFieldData(const TField& field, void* buffer) override;
  void SetFieldData(TField& field, const void* buffer) override;

 protected:
  GetResult GetRecord(std::uint8_t* buffer, GetMode mode, bool do_check) override;
  void InternalOpen() override;
  void InternalClose() override { open_ = false; }
  bool IsCursorOpen() const override { return open_; }
  void InternalInitFieldDefs() override;
  void InternalFirst() override { where_ = Where::Bof; }
  void InternalLast() override { where_ = Where::Eof; }
  void InternalAddRecord(std::uint8_t* buffer, bool append) override;
  void InternalDelete() override;
  void InternalPost() override;
  void InternalSetToRecord(std::uint8_t* buffer) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  int GetRecordCount() override;
  int GetRecNo() override;

 private:
  enum class Where { Bof, On, Eof };
  struct Row {
    std::int32_t id;
    std::vector<std::uint8_t> data;
  };

  std::string KeyOf(const std::uint8_t* data) const;
  void Sort();
  // Rows of the key range: [lo, hi) in rows_.
  void Span(int* lo, int* hi) const;
  int IndexOfId(std::int32_t id) const;
  std::uint8_t* RecordFor(const TField& field) const;
  bool Accept(std::uint8_t* buffer);
  void MasterChanged();

  std::vector<Column> columns_;
  std::vector<int> offsets_;
  int key_column_;
  std::vector<Row> rows_;
  std::int32_t next_id_ = 1;
  bool open_ = false;
  Where where_ = Where::Bof;
  std::int32_t cur_id_ = 0;
  std::string range_;
  std::uint8_t* filter_buffer_ = nullptr;
  TMasterDataLink master_link_{this};
};

// Appends rows "000", "001", ... (three digits) in the first column, the
// others left empty, and puts the table on its first row.
void AddNumberedRows(MemTable& table, int rows);

}  // namespace didur::testing
