/*
 * Runs a narrow form of SELECT in an in-memory SQLite database whose virtual tables read from
 * table sources, and serves the rows found as a dataset. Compile turns the SQL into a statement
 * that yields row ids, Fetch steps it and appends each id to the Result, and GetRecord reads the
 * row itself from the source by that id. Cursor moves, bookmarks and both locate methods share the
 * Result's list and pos_. An exception from a source is parked in the connection while SQLite
 * unwinds, then rethrown by Fetch. Statements have to be finalized before the connection closes.
 */
#include "platform/sql_query.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <utility>

namespace didur {
namespace {

// ---------------------------------------------------------------------------
// Polish letters: the collation PL and the letter case of LIKE

// The letters in the order of the Polish alphabet.
constexpr char32_t kLower[] = U"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";
// Each capital stands at the index of its small letter in kLower; Fold depends on that pairing, so
// both arrays and kLetters change together.
constexpr char32_t kUpper[] = U"AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻ";
constexpr int kLetters = 35;

// The alphabet's order.
int AlphabetRank(char32_t lower) {
  for (int i = 0; i < kLetters; ++i)
    if (kLower[i] == lower) return i;
  return -1;
}

struct Letter {
  char32_t lower;
  bool upper;
};

Letter Fold(char32_t c) {
  if (c < 0x80) {
    if (c >= 'A' && c <= 'Z') return {c - 'A' + 'a', true};
    return {c, false};
  }
  for (int i = 0; i < kLetters; ++i) {
    if (kUpper[i] == c) return {kLower[i], true};
  }
  // Anything outside the two tables folds to itself and counts as not upper case, so "É" and "é"
  // stay different characters.
  return {c, false};
}

// The next code point of UTF-8 text; a byte that starts no sequence stands
// for itself.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many continuation bytes follow. For "ą", bytes C4 85, more is 1 and c
  // starts as 4; the loop then gives 4 * 64 + 5 = 0x105. A sequence cut short ends at the first
  // byte that does not continue it. The caller must ensure i is inside the text; i moves on by at
  // least one byte.
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = more == 3 ? (b & 0x07) : more == 2 ? (b & 0x0F) : more == 1 ? (b & 0x1F) : b;
  while (more-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return c;
}

// Letters after every other character; other characters by their code.
std::uint32_t Primary(char32_t lower) {
  const int rank = AlphabetRank(lower);
  // 0x110000 is one past the highest Unicode code point, so a letter's rank cannot collide with
  // another character's code: "ą" becomes 0x110001 and "b" 0x110002.
  return rank >= 0 ? 0x110000u + static_cast<std::uint32_t>(rank) : static_cast<std::uint32_t>(lower);
}

std::u32string Decode(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) out.push_back(NextCodePoint(s, i));
  return out;
}

// ---------------------------------------------------------------------------
// LIKE: "%" any run, "_" one character, an optional escape character;
// letter case folded for the Latin and Polish letters.

bool Like(const std::u32string& p, std::size_t pi, const std::u32string& s, std::size_t si, char32_t escape) {
  // Everything before pi has already been matched against the text before si. Both indexes count
  // code points, so "_" takes a whole Polish letter.
  while (pi < p.size()) {
    const char32_t c = p[pi];
    if (c == escape && escape != 0) {
      // The character after the escape is compared literally, even if it is "%" or "_"; an escape
      // that ends the pattern matches nothing.
      if (++pi >= p.size()) return false;
      if (si >= s.size() || Fold(p[pi]).lower != Fold(s[si]).lower) return false;
      ++pi;
      ++si;
    } else if (c == U'%') {
      while (pi < p.size() && p[pi] == U'%') ++pi;
      if (pi == p.size()) return true;
      // The rest of the pattern is tried at each later start, since the first fit may end too
      // early. For "a%c" on "abcc" the "c" at index 2 leaves a character over, and the one at
      // index 3 succeeds.
      for (std::size_t k = si; k <= s.size(); ++k)
        if (Like(p, pi, s, k, escape)) return true;
      return false;
    } else if (c == U'_') {
      if (si >= s.size()) return false;
      ++pi;
      ++si;
    } else {
      if (si >= s.size() || Fold(c).lower != Fold(s[si]).lower) return false;
      ++pi;
      ++si;
    }
  }
  return si == s.size();
}

// SQLite hands "x LIKE y" over as like(y, x), which is why the pattern is the first argument and
// the text the second.
void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  const auto* pattern = sqlite3_value_text(argv[0]);
  const auto* text = sqlite3_value_text(argv[1]);
  // NULL on either side gives NULL, which a "where" does not accept as true.
  if (pattern == nullptr || text == nullptr) return sqlite3_result_null(context);
  char32_t escape = 0;
  if (argc == 3) {
    const auto* e = sqlite3_value_text(argv[2]);
    const std::u32string es = e != nullptr ? Decode(reinterpret_cast<const char*>(e)) : std::u32string();
    // Counted in code points after decoding, so a Polish letter of two bytes is still a single
    // character.
    if (es.size() != 1) return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
    escape = es[0];
  }
  const std::u32string p = Decode(reinterpret_cast<const char*>(pattern));
  const std::u32string s = Decode(reinterpret_cast<const char*>(text));
  sqlite3_result_int(context, Like(p, 0, s, 0, escape) ? 1 : 0);
}

// The lengths are in bytes and the texts need not end in a zero byte, so they are passed on as
// views.
int CollatePl(void*, int n1, const void* p1, int n2, const void* p2) {
  return ComparePolish(std::string_view(static_cast<const char*>(p1), static_cast<std::size_t>(n1)),
                       std::string_view(static_cast<const char*>(p2), static_cast<std::size_t>(n2)));
}

// ---------------------------------------------------------------------------
// The virtual table over a table source: eponymous, named by its alias.

struct SourceVtab {
  // Has to stay the first member: SQLite keeps a pointer to base, and the callbacks cast it back
  // to the whole struct. The same holds for the cursor struct below.
  sqlite3_vtab base;
  TableSource* source;
  std::exception_ptr* failure;
};

struct SourceVtabCursor {
  sqlite3_vtab_cursor base;
  std::unique_ptr<TableCursor> cursor;
  bool eof;
};

// What VtabConnect gets as its aux pointer. SQLite keeps the bare pointer, so the object must live
// as long as the connection; Connection::modules owns it.
struct ModuleAux {
  TableSource* source;
  std::exception_ptr* failure;
};

// Makes an SQL identifier, doubling quotes inside the name: a"b becomes "a""b".
std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Must be called from inside a catch block, because std::current_exception is empty elsewhere. It
// keeps the exception for Fetch and gives SQLite an error code, as a C++ exception must not travel
// through SQLite's C code. The message is allocated with sqlite3_mprintf because SQLite releases
// it with sqlite3_free.
int Failed(sqlite3_vtab* vtab, const std::exception& e) {
  auto* v = reinterpret_cast<SourceVtab*>(vtab);
  *v->failure = std::current_exception();
  sqlite3_free(vtab->zErrMsg);
  vtab->zErrMsg = sqlite3_mprintf("%s", e.what());
  return SQLITE_ERROR;
}

// Declares the columns in the source's order, so the column number SQLite later passes to
// VtabColumn indexes the source directly. A text column NAME and a real column PRICE give CREATE
// TABLE x("NAME" TEXT COLLATE PL, "PRICE" REAL). The collation in the declaration is what makes
// comparisons and sorting on text columns follow the Polish alphabet.
int VtabConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** err) {
  const auto* a = static_cast<const ModuleAux*>(aux);
  std::string schema = "CREATE TABLE x(";
  bool first = true;
  for (const SourceColumn& c : a->source->Columns()) {
    schema += (first ? "" : ", ") + Quoted(c.name);
    first = false;
    switch (c.kind) {
      case ColumnKind::Text: schema += " TEXT COLLATE PL"; break;
      case ColumnKind::Real: schema += " REAL"; break;
      default: schema += " INTEGER"; break;
    }
  }
  schema += ")";
  const int rc = sqlite3_declare_vtab(db, schema.c_str());
  if (rc != SQLITE_OK) {
    *err = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return rc;
  }
  auto* v = new SourceVtab{};
  v->source = a->source;
  v->failure = a->failure;
  *out = &v->base;
  return SQLITE_OK;
}

int VtabDisconnect(sqlite3_vtab* vtab) {
  delete reinterpret_cast<SourceVtab*>(vtab);
  return SQLITE_OK;
}

// Claims no constraint and no ordering, so SQLite tests the conditions itself and sorts for an
// "order by". Sorting on a column means the first step of the statement scans the whole source
// before it returns a row.
int VtabBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  // Every plan is a scan in the source's order.
  info->estimatedCost = 1e6;
  info->estimatedRows = 1000000;
  return SQLITE_OK;
}

int VtabOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new SourceVtabCursor{};
  // There is no source cursor until VtabFilter opens one, so the new cursor reports its end.
  c->eof = true;
  *out = &c->base;
  return SQLITE_OK;
}

int VtabClose(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<SourceVtabCursor*>(cursor);
  return SQLITE_OK;
}

int VtabFilter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
  auto* c = reinterpret_cast<SourceVtabCursor*>(cursor);
  try {
    auto* v = reinterpret_cast<SourceVtab*>(cursor->pVtab);
    // SQLite may filter the same cursor again to restart a scan; a new source cursor replaces the
    // old one and begins at the first row.
    c->cursor = v->source->OpenCursor();
    c->eof = !c->cursor->First();
  } catch (const std::exception& e) {
    // Marks the end as well as failing, so the cursor does not claim a row it could not reach.
    c->eof = true;
    return Failed(cursor->pVtab, e);
  }
  return SQLITE_OK;
}

int VtabNext(sqlite3_vtab_cursor* cursor) {
  auto* c = reinterpret_cast<SourceVtabCursor*>(cursor);
  try {
    c->eof = !c->cursor->Next();
  } catch (const std::exception& e) {
    c->eof = true;
    return Failed(cursor->pVtab, e);
  }
  return SQLITE_OK;
}

int VtabEof(sqlite3_vtab_cursor* cursor) { return reinterpret_cast<SourceVtabCursor*>(cursor)->eof ? 1 : 0; }

int VtabColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
  auto* c = reinterpret_cast<SourceVtabCursor*>(cursor);
  try {
    const ColumnValue v = c->cursor->Column(column);
    switch (v.kind) {
      case ColumnKind::Text:
        // SQLITE_TRANSIENT makes SQLite copy the text at once; v is destroyed when the block ends.
        sqlite3_result_text(context, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        break;
      case ColumnKind::Real: sqlite3_result_double(context, v.real); break;
      case ColumnKind::Integer:
      case ColumnKind::Boolean: sqlite3_result_int64(context, v.integer); break;
    }
  } catch (const std::exception& e) {
    return Failed(cursor->pVtab, e);
  }
  return SQLITE_OK;
}

// This id is what the compiled statement selects, and so what Fetch stores and ReadRow is later
// given.
int VtabRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
  *rowid = reinterpret_cast<SourceVtabCursor*>(cursor)->cursor->RowId();
  return SQLITE_OK;
}

sqlite3_module MakeModule() {
  // Callbacks not set below stay null; without xUpdate SQLite treats the tables as read-only.
  sqlite3_module m{};
  m.iVersion = 1;
  m.xCreate = nullptr;  // eponymous only: the alias is the table
  m.xConnect = VtabConnect;
  m.xBestIndex = VtabBestIndex;
  m.xDisconnect = VtabDisconnect;
  m.xDestroy = VtabDisconnect;
  m.xOpen = VtabOpen;
  m.xClose = VtabClose;
  m.xFilter = VtabFilter;
  m.xNext = VtabNext;
  m.xEof = VtabEof;
  m.xColumn = VtabColumn;
  m.xRowid = VtabRowid;
  return m;
}

// SQLite keeps the address of the module, so it has static storage and outlives the connections
// that use it.
const sqlite3_module kModule = MakeModule();

// Works byte by byte, so unlike Fold it does not treat a Polish letter as one unit.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The accepted form: its alias and what follows the alias.
bool SplitSelect(const std::string& sql, std::string* alias, std::string* rest) {
  // For "select * from T where X > 5" the alias is "T" and the rest " where X > 5", with its
  // leading space kept for Compile to append. Just the first word of the rest is checked here; its
  // grammar is left to SQLite.
  std::size_t i = 0;
  auto skip = [&] {
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  };
  // Returns an empty string when the next character belongs to no word, which is how a quoted or
  // absent alias is refused.
  auto word = [&] {
    skip();
    const std::size_t from = i;
    while (i < sql.size() && IsWordChar(sql[i])) ++i;
    return sql.substr(from, i - from);
  };
  if (Upper(word()) != "SELECT") return false;
  skip();
  if (i >= sql.size() || sql[i] != '*') return false;
  ++i;
  if (Upper(word()) != "FROM") return false;
  *alias = word();
  if (alias->empty()) return false;
  *rest = sql.substr(i);
  std::size_t j = 0;
  while (j < rest->size() && std::isspace(static_cast<unsigned char>((*rest)[j]))) ++j;
  // A semicolon passes here; whatever follows it is judged by Compile from the tail SQLite leaves.
  if (j == rest->size() || (*rest)[j] == ';') return true;
  // Whitespace must end the alias before a clause.
  if (j == 0) return false;
  std::size_t k = j;
  while (k < rest->size() && IsWordChar((*rest)[k])) ++k;
  const std::string clause = Upper(rest->substr(j, k - j));
  return clause == "WHERE" || clause == "ORDER";
}

}  // namespace

int ComparePolish(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  int case_order = 0;
  while (i < a.size() && j < b.size()) {
    const Letter x = Fold(NextCodePoint(a, i));
    const Letter y = Fold(NextCodePoint(b, j));
    const std::uint32_t px = Primary(x.lower);
    const std::uint32_t py = Primary(y.lower);
    if (px != py) return px < py ? -1 : 1;
    // Notes the first difference in case but lets a later letter overrule it. "Ala" against "alb"
    // is decided by "a" before "b"; "Ala" against "ala" falls back to this, small letter first.
    if (case_order == 0 && x.upper != y.upper) case_order = x.upper ? 1 : -1;
  }
  // Length counts before case, so "Ala" comes before "alab".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  if (case_order != 0) return case_order;
  // Texts that decode alike can still differ in bytes; the last comparison returns 0 just for
  // identical bytes. With case also deciding above, "=" on a PL column tells "Ala" from "ala".
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The query

struct TSqlQuery::Connection {
  sqlite3* db = nullptr;
  std::vector<std::unique_ptr<ModuleAux>> modules;
  // The slot that the table callbacks fill through the pointers handed out in AddModule. Those
  // pointers need the Connection to stay at one address, hence no copying.
  std::exception_ptr failure;

  Connection() {
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      // The message belongs to the handle, so it is copied before the close. A failed open may
      // still leave a handle to close.
      const std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw ESqlError(reason);
    }
    sqlite3_create_collation(db, "PL", SQLITE_UTF8, nullptr, CollatePl);
    // Replaces SQLite's own function behind LIKE. The form with ESCAPE has three arguments and is
    // registered separately; without it that form would keep the built-in case rules.
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction, nullptr,
                            nullptr);
  }
  // sqlite3_close refuses while a statement is unfinalized. TSqlQuery declares its results after
  // connection_, so they are destroyed before it.
  ~Connection() { sqlite3_close(db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void AddModule(const std::string& alias, TableSource* source) {
    // Held by pointer, so growth of the vector does not move the object SQLite refers to.
    modules.push_back(std::make_unique<ModuleAux>(ModuleAux{source, &failure}));
    if (sqlite3_create_module_v2(db, alias.c_str(), &kModule, modules.back().get(), nullptr) != SQLITE_OK)
      throw ESqlError(sqlite3_errmsg(db));
  }
};

struct TSqlQuery::Result {
  sqlite3_stmt* stmt = nullptr;
  TableSource* source = nullptr;
  // The ids in statement order; position is the inverse. After ids 7 and 3 are stepped, position
  // maps 7 to 0 and 3 to 1.
  std::vector<std::int32_t> rows;
  std::unordered_map<std::int32_t, int> position;
  bool done = false;

  Result() = default;
  ~Result() { sqlite3_finalize(stmt); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
};

TSqlQuery::TSqlQuery() : connection_(std::make_unique<Connection>()) {}

TSqlQuery::~TSqlQuery() {
  // Closed here while this class's overrides still apply; in the base destructor virtual calls
  // would no longer reach them.
  Close();
  pending_.reset();
}

void TSqlQuery::AddTable(const std::string& alias, std::shared_ptr<TableSource> source) {
  if (Active()) throw EDatabaseError("Cannot add a table to an open query");
  const std::string key = Upper(alias);
  if (tables_.count(key) != 0) throw EDatabaseError("Duplicate table alias " + alias);
  // SQLite gets a bare pointer to the source, and tables_ holds the share that keeps it alive.
  // Being declared before connection_, tables_ is destroyed after it.
  connection_->AddModule(alias, source.get());
  tables_[key] = std::move(source);
}

TableSource* TSqlQuery::Table(const std::string& alias) const {
  const auto it = tables_.find(Upper(alias));
  return it == tables_.end() ? nullptr : it->second.get();
}

std::string TSqlQuery::SqlText() const {
  std::string text;
  // The line break keeps the last word of one line apart from the first word of the next.
  for (const std::string& line : SQL) text += line + "\n";
  return text;
}

std::unique_ptr<TSqlQuery::Result> TSqlQuery::Compile(const std::string& sql) {
  std::string alias;
  std::string rest;
  if (!SplitSelect(sql, &alias, &rest))
    throw ESqlError("only \"select * from\" a table, with \"where\" and \"order by\", is accepted");
  TableSource* source = Table(alias);
  if (source == nullptr) throw ESqlError("no such table: " + alias);
  auto result = std::make_unique<Result>();
  result->source = source;
  // With alias T and rest " where X > 5" this is SELECT rowid FROM "T" where X > 5. The statement
  // is owned by result at once, so the throws below finalize it.
  const std::string run = "SELECT rowid FROM " + Quoted(alias) + rest;
  const char* tail = nullptr;
  connection_->failure = nullptr;
  if (sqlite3_prepare_v2(connection_->db, run.c_str(), static_cast<int>(run.size()), &result->stmt, &tail) !=
      SQLITE_OK)
    throw ESqlError(sqlite3_errmsg(connection_->db));
  if (result->stmt == nullptr) throw ESqlError("empty query");
  while (tail != nullptr && *tail != 0 && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
  // SQLite compiles the first statement and points tail past it, so "select * from T;" passes
  // while a second statement after the semicolon is refused.
  if (tail != nullptr && *tail != 0) throw ESqlError("only one statement is accepted");
  return result;
}

bool TSqlQuery::Fetch(Result& result) {
  // Stepping a finished statement again would restart it and append the rows a second time.
  if (result.done) return false;
  connection_->failure = nullptr;
  const int rc = sqlite3_step(result.stmt);
  if (rc == SQLITE_ROW) {
    const auto id = static_cast<std::int32_t>(sqlite3_column_int64(result.stmt, 0));
    // Taken before the push, so it is the index the new id is about to get.
    result.position[id] = static_cast<int>(result.rows.size());
    result.rows.push_back(id);
    return true;
  }
  // Set for an error too: after a failure the rows read so far remain, and further calls return
  // false.
  result.done = true;
  if (rc == SQLITE_DONE) return false;
  // A failure of the source goes on as itself; SQLite's own with its reason.
  if (connection_->failure) std::rethrow_exception(std::exchange(connection_->failure, nullptr));
  throw ESqlError(sqlite3_errmsg(connection_->db));
}

void TSqlQuery::ChangeSql(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::unique_ptr<Result> next = Compile(text);
  // Brings out errors that appear when the statement runs, while the old result is still in place.
  // The row stepped stays in next's list, so GetRecord finds it there later.
  Fetch(*next);
  Close();
  SQL = lines;
  pending_ = std::move(next);
  Open();
}

int TSqlQuery::RowsFetched() const { return result_ != nullptr ? static_cast<int>(result_->rows.size()) : 0; }

void TSqlQuery::InternalOpen() {
  // Takes over what ChangeSql compiled, leaving pending_ empty so that a later plain open compiles
  // SQL afresh.
  std::unique_ptr<Result> result = pending_ != nullptr ? std::move(pending_) : Compile(SqlText());
  SetRowLength(result->source->RowLength());
  // Set before the fields are initialized because InternalInitFieldDefs takes its columns from
  // result_. If that fails it is reset, and IsCursorOpen reports closed again.
  result_ = std::move(result);
  pos_ = -1;
  try {
    InitFieldsForOpen();
  } catch (...) {
    result_.reset();
    throw;
  }
  SetBookmarkSize(4);
}

void TSqlQuery::InternalClose() {
  result_.reset();
  DestroyDefaultFields();
  pos_ = -1;
}

void TSqlQuery::InternalInitFieldDefs() {
  FieldDefs().Clear();
  const TableSource* source = result_ != nullptr ? result_->source : nullptr;
  if (source == nullptr) return;
  // Field numbers start at 1 in column order, so FieldNo() - 1 is the source's column elsewhere in
  // this class.
  int no = 0;
  for (const SourceColumn& c : source->Columns())
    FieldDefs().Add(c.name, c.field_type, c.field_type == FieldType::String ? c.size : 0, false, ++no);
}

// The row count is known just when the statement ends, so this reads all remaining ids, though not
// their rows. pos_ is then one past the last index, and a step back lands on the last row.
void TSqlQuery::InternalLast() {
  while (Fetch(*result_)) {
  }
  pos_ = static_cast<int>(result_->rows.size());
}

GetResult TSqlQuery::GetRecord(std::uint8_t* buffer, GetMode mode, bool do_check) {
  Result& r = *result_;
  for (;;) {
    int at = pos_;
    if (mode == GetMode::Current) {
      if (at < 0 || at >= static_cast<int>(r.rows.size())) {
        if (do_check) throw EDatabaseError("No current record");
        return GetResult::Error;
      }
    } else if (mode == GetMode::Next) {
      at = pos_ + 1;
      // Here at is at most one past the rows held unless the statement is done, so one successful
      // Fetch is enough to make it a valid index.
      if (at >= static_cast<int>(r.rows.size()) && !Fetch(r)) {
        pos_ = static_cast<int>(r.rows.size());
        return GetResult::Eof;
      }
      pos_ = at;
    } else {
      // From the position after the last of 3 rows this gives index 2; from -1 it gives a negative
      // index, reported as the beginning.
      at = std::min(pos_, static_cast<int>(r.rows.size())) - 1;
      if (at < 0) {
        pos_ = -1;
        return GetResult::Bof;
      }
      pos_ = at;
    }
    const std::int32_t id = r.rows[static_cast<std::size_t>(at)];
    if (!r.source->ReadRow(id, buffer)) {
      // A row deleted since the statement read it is passed over.
      if (mode == GetMode::Current) return GetResult::Error;
      // pos_ has already moved onto the skipped row, so the next turn goes on in the same
      // direction.
      continue;
    }
    SetRowId(buffer, id);
    SetBookmarkFlag(buffer, BookmarkFlag::Current);
    GetCalcFields(buffer);
    return GetResult::Ok;
  }
}

void TSqlQuery::InternalAddRecord(std::uint8_t*, bool) { throw EDatabaseError("Cannot modify a read-only dataset"); }
void TSqlQuery::InternalDelete() { throw EDatabaseError("Cannot modify a read-only dataset"); }
void TSqlQuery::InternalPost() { throw EDatabaseError("Cannot modify a read-only dataset"); }
void TSqlQuery::InternalEdit() { throw EDatabaseError("Cannot modify a read-only dataset"); }
void TSqlQuery::InternalInsert() { throw EDatabaseError("Cannot modify a read-only dataset"); }

// Knows just the rows stepped so far: a row the statement has yet to reach gives -1, the same as
// one outside the query.
int TSqlQuery::PositionOf(std::int32_t row_id) const {
  if (result_ == nullptr) return -1;
  const auto it = result_->position.find(row_id);
  return it == result_->position.end() ? -1 : it->second;
}

void TSqlQuery::InternalSetToRecord(std::uint8_t* buffer) {
  const int at = PositionOf(RowIdOf(buffer));
  if (at >= 0) pos_ = at;
}

void TSqlQuery::InternalGotoBookmark(const TBookmark& bookmark) {
  const int at = PositionOf(BookmarkRowId(bookmark));
  if (at < 0) throw EDatabaseError("Record not found");
  pos_ = at;
}

int TSqlQuery::GetRecNo() {
  UpdateCursorPos();
  return result_ != nullptr && pos_ >= 0 && pos_ < static_cast<int>(result_->rows.size()) ? pos_ + 1 : -1;
}

int TSqlQuery::CompareBookmarks(const TBookmark& b1, const TBookmark& b2) {
  // Bookmarks of other sizes hold no row id: equal sizes compare equal, and an empty one comes
  // first. Full ones compare by place in the result, not by id, so with ids 7 and 3 in that order,
  // 7 is the lesser.
  if (b1.size() != 4 || b2.size() != 4) return b1.size() == b2.size() ? 0 : b1.empty() ? -1 : 1;
  const int px = PositionOf(BookmarkRowId(b1));
  const int py = PositionOf(BookmarkRowId(b2));
  return px < py ? -1 : px > py ? 1 : 0;
}

bool TSqlQuery::BookmarkValid(const TBookmark& bookmark) {
  return bookmark.size() == 4 && PositionOf(BookmarkRowId(bookmark)) >= 0;
}

// Null means there is no record to read, which GetFieldData reports as a field without a value.
// Calculated fields have a record just in the Browse and CalcFields states.
std::uint8_t* TSqlQuery::RecordFor(const TField& field) const {
  switch (State()) {
    case DataSetState::Browse: return IsEmpty() ? nullptr : ActiveBuffer();
    case DataSetState::CalcFields: return CalcBuffer();
    default: return field.Calculated() ? nullptr : (IsEmpty() ? nullptr : ActiveBuffer());
  }
}

bool TSqlQuery::GetFieldData(const TField& field, void* buffer) {
  std::uint8_t* rec = RecordFor(field);
  if (rec == nullptr || result_ == nullptr) return false;
  if (field.Calculated()) {
    // The first byte says whether the field has a value, and the data follows it. A null buffer
    // asks only about that flag.
    const std::uint8_t* at = CalcFieldAt(rec, field);
    if (at[0] == 0) return false;
    if (buffer != nullptr) std::memcpy(buffer, at + 1, static_cast<std::size_t>(field.DataSize()));
    return true;
  }
  return result_->source->FieldData(field.FieldNo() - 1, rec, buffer);
}

void TSqlQuery::SetFieldData(TField& field, const void* buffer) {
  if (!field.Calculated() || State() != DataSetState::CalcFields)
    throw EDatabaseError("Cannot modify a read-only dataset");
  std::uint8_t* at = CalcFieldAt(CalcBuffer(), field);
  // A null buffer stores "no value": the flag goes to 0 and the old data is cleared.
  at[0] = buffer != nullptr ? 1 : 0;
  if (buffer != nullptr)
    std::memcpy(at + 1, buffer, static_cast<std::size_t>(field.DataSize()));
  else
    std::memset(at + 1, 0, static_cast<std::size_t>(field.DataSize()));
  DataEvent(DataEventKind::FieldChange, &field);
}

std::string TSqlQuery::FieldText(int column, const std::uint8_t* row) const {
  const SourceColumn& c = result_->source->Columns().at(static_cast<std::size_t>(column));
  // The extra zero byte ends a string that fills its whole field.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(FieldDataSize(c.field_type, c.size)) + 1, 0);
  // A field without a value reads as empty text, so Locate for an empty string stops at it too.
  if (!result_->source->FieldData(column, row, data.data())) return {};
  switch (c.field_type) {
    case FieldType::String: return std::string(reinterpret_cast<const char*>(data.data()));
    case FieldType::Smallint: {
      std::int16_t v = 0;
      std::memcpy(&v, data.data(), 2);
      return std::to_string(v);
    }
    case FieldType::Word:
    case FieldType::Boolean: {
      std::uint16_t v = 0;
      std::memcpy(&v, data.data(), 2);
      return std::to_string(v);
    }
    case FieldType::Integer: {
      std::int32_t v = 0;
      std::memcpy(&v, data.data(), 4);
      return std::to_string(v);
    }
    case FieldType::Float:
    case FieldType::Currency: {
      double v = 0;
      std::memcpy(&v, data.data(), 8);
      return FloatToStr(v);
    }
    default: return std::string(reinterpret_cast<const char*>(data.data()), data.size() - 1);
  }
}

bool TSqlQuery::LocateRow(std::int32_t row_id) {
  CheckActive();
  CheckBrowseMode();
  Result& r = *result_;
  if (r.position.find(row_id) == r.position.end()) {
    do {
      // Fetch appends one id, so the loop needs to compare just the last. Ids read on the way stay
      // in the result even when the row is not found.
      if (!Fetch(r)) return false;
    } while (r.rows.back() != row_id);
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(RowLength()));
  // Read before the cursor moves, so a row that can no longer be read is a miss and BeforeScroll
  // does not run for it.
  if (!r.source->ReadRow(row_id, row.data())) return false;
  if (BeforeScroll) BeforeScroll(*this);
  pos_ = r.position[row_id];
  Resync(true, true);
  if (AfterScroll) AfterScroll(*this);
  return true;
}

bool TSqlQuery::Locate(const std::string& key_fields, const std::string& key_values, LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  const int column = FieldByName(key_fields).FieldNo() - 1;
  // A field numbered 0 has no source column to compare, so it is a miss.
  if (column < 0) return false;
  auto same = [&](std::string text) {
    std::string wanted = key_values;
    if (options.case_insensitive) {
      text = Upper(text);
      wanted = Upper(wanted);
    }
    // With partial_key, "Kow" finds "Kowalski"; otherwise the whole text must be equal. This
    // compares bytes, without the PL collation.
    return options.partial_key ? text.compare(0, wanted.size(), wanted) == 0 : text == wanted;
  };
  Result& r = *result_;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(RowLength()));
  // The search starts at the first row whatever the current one is, and steps the statement when
  // it runs past the ids held. pos_ is left alone until a match.
  for (int at = 0;; ++at) {
    if (at >= static_cast<int>(r.rows.size()) && !Fetch(r)) return false;
    if (!r.source->ReadRow(r.rows[static_cast<std::size_t>(at)], row.data())) continue;
    if (!same(FieldText(column, row.data()))) continue;
    if (BeforeScroll) BeforeScroll(*this);
    pos_ = at;
    Resync(true, true);
    if (AfterScroll) AfterScroll(*this);
    return true;
  }
}

}  // namespace didur
