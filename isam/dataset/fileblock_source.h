#pragma once
// The SQL query's view of a fileblock (platform/table_source.h): the layout
// and file of a fileblock table, read through a handle of the source's own,
// so that nothing done to the table (a search, an edit, a key range, a
// filter, closing it) moves the query. Cursors walk index 1 in batches of
// keys, one read lock each, and read a record when a column of it is asked
// for; a row's id is its record number. Given the file's key builder, a
// record read after a step met its key must give that key while the key
// stands. Text columns go to SQL through the owner's decoder (the stored
// code page into UTF-8).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "isam/dataset/bt_fields.h"
#include "isam/engine.h"
#include "platform/table_source.h"

namespace didur {

class TBtTable;

class FileblockTableSource : public TableSource {
 public:
  using TextDecoder = std::function<std::string(std::string_view stored)>;

  // The table's file name, network mode and layout (the table must know its
  // layout: it is open, or has been). The file is attached at first use,
  // with key_of as the data layer attaches it.
  FileblockTableSource(const TBtTable& table, TextDecoder decoder, KeyOfRecord key_of = nullptr);
  ~FileblockTableSource() override;

  const std::vector<SourceColumn>& Columns() const override { return columns_; }
  int RowLength() const override;
  std::unique_ptr<TableCursor> OpenCursor() override;
  bool ReadRow(std::int64_t row_id, std::uint8_t* bytes) override;
  bool FieldData(int column, const std::uint8_t* bytes, void* buffer) const override;
  std::int64_t RowsRead() const override { return rows_read_; }

 private:
  class Cursor;
  FileblockHandle Handle() const;
  // Reads record recno into the cache; false when it is not in use.
  bool Load(std::int32_t recno) const;
  // The keys of index 1 the cursors' steps met leading to recno.
  const std::vector<IsamKeyStr>* LedTo(std::int32_t recno) const;
  ColumnValue Value(int column, const std::uint8_t* bytes) const;

  std::string file_name_;
  bool net_;
  TBTFFields fields_;
  std::vector<int> data_sizes_;
  std::vector<SourceColumn> columns_;
  TextDecoder decoder_;
  KeyOfRecord key_of_;
  mutable FileblockHandle handle_;
  mutable std::int32_t record_length_ = 0;
  mutable std::int64_t rows_read_ = 0;
  // The record read last: the query reads the row a cursor stands on
  // without reading it twice.
  mutable std::int32_t cached_recno_ = 0;
  mutable std::vector<std::uint8_t> cached_;
  // Every record the cursors' steps met, with the keys that led to it: the
  // query reads rows by their ids, long after the step that met them. More
  // than one key is damage unless another station changed the file since.
  std::unordered_map<std::int32_t, std::vector<IsamKeyStr>> led_;
};

}  // namespace didur
