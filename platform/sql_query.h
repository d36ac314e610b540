#pragma once
// TSqlQuery: a read-only dataset over an SQL SELECT on tables that table
// sources supply (platform/table_source.h), run by SQLite. Each table is
// bound to an alias, the name the SQL uses; SQLite sees it as a virtual
// table with one column per source column (text as UTF-8 in the Polish
// collation PL, numbers as INTEGER or REAL, Boolean 0/1) and the row id.
//
// Accepted SQL: "select * from <alias>", optionally followed by "where ..."
// and "order by ...", in any letter case and line breaks. It runs as
// "select rowid from <alias> ...", so SQLite decodes only the columns its
// conditions and order name. Rows are stepped from the statement as the
// dataset's cursor asks for them; the row ids read so far are kept in order
// (bookmarks, Prior, Locate), and a field's value is read from the row
// itself: string fields hold the stored bytes.
//
// Collation PL: the Polish alphabet (a ą b c ć d e ę f ... l ł m n ń o ó ...
// s ś ... z ź ż), other characters before the letters by code, letter case
// breaking ties only. LIKE folds the letter case of Polish letters too.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/row_id_dataset.h"
#include "platform/table_source.h"

namespace didur {

// SQL that SQLite or the accepted form refuses; what() is the reason.
class ESqlError : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// Orders UTF-8 texts in the collation PL: negative, 0 or positive.
int ComparePolish(std::string_view a, std::string_view b);

class TSqlQuery : public TRowIdDataSet {
 public:
  TSqlQuery();
  ~TSqlQuery() override;

  // The SQL text, line by line; read at the next Open.
  std::vector<std::string> SQL;
  // Binds a table to an alias (any letter case); before the first Open.
  void AddTable(const std::string& alias, std::shared_ptr<TableSource> source);
  TableSource* Table(const std::string& alias) const;

  // Runs new SQL: it is compiled and its first row stepped before anything
  // changes, so SQL that is refused raises ESqlError and leaves the query
  // as it was (open or closed, its rows, its current row). Otherwise the
  // query closes, takes the lines and opens on them.
  void ChangeSql(const std::vector<std::string>& lines);

  // Locates the first row whose field key_fields (one field) has the value
  // key_values, as its text; reads further rows from the statement as
  // needed. A miss leaves the cursor where it was.
  bool Locate(const std::string& key_fields, const std::string& key_values, LocateOptions options) override;
  // Locates the row of the row id (a fileblock's record number): the
  // statement is stepped to it, the rows before it are not read. A miss
  // leaves the cursor where it was.
  bool LocateRow(std::int32_t row_id);
  int CompareBookmarks(const TBookmark& b1, const TBookmark& b2) override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  bool GetFieldData(const TField& field, void* buffer) override;
  void SetFieldData(TField& field, const void* buffer) override;

  // Rows read from the statement so far.
  int RowsFetched() const;

 protected:
  GetResult GetRecord(std::uint8_t* buffer, GetMode mode, bool do_check) override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return result_ != nullptr; }
  void InternalInitFieldDefs() override;
  void InternalFirst() override { pos_ = -1; }
  void InternalLast() override;
  void InternalAddRecord(std::uint8_t* buffer, bool append) override;
  void InternalDelete() override;
  void InternalPost() override;
  void InternalEdit() override;
  void InternalInsert() override;
  void InternalSetToRecord(std::uint8_t* buffer) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  int GetRecNo() override;

 private:
  struct Connection;
  struct Result;

  std::string SqlText() const;
  std::unique_ptr<Result> Compile(const std::string& sql);
  // Steps the statement once; false when it has no more rows.
  bool Fetch(Result& result);
  int PositionOf(std::int32_t row_id) const;
  std::uint8_t* RecordFor(const TField& field) const;
  std::string FieldText(int column, const std::uint8_t* row) const;

  std::map<std::string, std::shared_ptr<TableSource>> tables_;  // by upper-case alias
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Result> result_;
  std::unique_ptr<Result> pending_;  // compiled by ChangeSql, taken by the next open
  int pos_ = -1;  // in the rows read; their count: after the last
};

}  // namespace didur
