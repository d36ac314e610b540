// The engine against SQLite and against an in-memory ordered map on the
// same workloads, in one run.
//
//   isam_bench [RECORDS]      (default 1000000)
//
// Records of 300 bytes with four keys: a unique 14-byte key, a 20-byte name
// with duplicates, a 10-byte date with duplicates and a unique 8-byte
// number. Workloads: adds in key order and in random order, point lookups by
// the unique key and by the name, a full scan in name order, updates that
// change the name, deletes. Every record read is checked against the key
// it was found by, the engine's as SQLite's and the map's; the engine, attached
// as the data layer attaches its files (counted, with the key builder),
// compares each record read through a key with that key as well.
//
// Each workload runs with the data layer's pattern (one whole-fileblock lock
// per change, reads under their own read lock; SQLite one transaction per
// statement) and with one lock (one transaction) per 1,000 operations, on
// the engine in mode 0 and in mode 2. A timed section of changes ends with
// the changes on their way to disk: the engine's detach (mode 0 writes its
// pages there, mode 2 at each unlock), SQLite's commit. Both get page caches
// of the same size in bytes, first of 100 engine pages, then of as many as
// hold every index. Printed: operations per second of processor time and of
// wall time, and the ratios engine/SQLite.
//
// Maintenance, on the same records with two keys (the unique key and the
// name), every tenth deleted: the engine's restructure against an equal
// rebuild of the table (CREATE TABLE ... AS SELECT, the old table dropped),
// its re-index against CREATE INDEX of the same two indexes, and both.
//
// The engine alone (isam_bench engine [RECORDS], default 200000): mode 0 and
// mode 2 in the data layer's pattern, every index cached, the syncs counted
// but not made, so that a run measures the processor's work and two builds
// can be set side by side; operations per second of processor time.
//
// Synced writes (also alone: isam_bench synced [CHANGES], default 1000): the
// data layer's pattern (one lock per change) in network mode, each change on
// disk when its unlock returns, against SQLite in WAL mode with
// synchronous=FULL, every statement its own transaction; changes per second
// of wall time, since both wait for the disk.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/os_env.h"
#include "isam/reorganise.h"

namespace {

using namespace didur;

constexpr int kRecordLength = 300;
constexpr int kBatch = 1000;
// Field offsets in the record (after the 4 bytes the engine keeps).
constexpr int kKey1 = 4, kName = 4 + 15, kDate = kName + 21, kNumber = kDate + 11, kRest = kNumber + 9;

struct Row {
  std::string key1, name, date, number;
};

// Deterministic data: row i has a unique key in the order of i.
Row MakeRow(std::int64_t i, std::uint32_t name_salt = 0) {
  char buf[32];
  Row r;
  std::snprintf(buf, sizeof buf, "%014lld", static_cast<long long>(i));
  r.key1 = buf;
  const std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u + name_salt * 40503u;
  std::snprintf(buf, sizeof buf, "NAZWISKO%06u    ", (h >> 8) % 100000u);
  r.name = std::string(buf).substr(0, 20);
  std::snprintf(buf, sizeof buf, "2007-%02u-%02u", (h >> 3) % 12u + 1u, (h >> 12) % 28u + 1u);
  r.date = buf;
  std::snprintf(buf, sizeof buf, "%08x", static_cast<std::uint32_t>(i) * 0x9E3779B1u);
  r.number = buf;
  return r;
}

void Fill(const Row& r, char* rec) {
  std::memset(rec, 0, kRecordLength);
  auto put = [rec](int at, const std::string& s) {
    rec[at] = static_cast<char>(s.size());
    std::memcpy(rec + at + 1, s.data(), s.size());
  };
  put(kKey1, r.key1);
  put(kName, r.name);
  put(kDate, r.date);
  put(kNumber, r.number);
  std::memset(rec + kRest, 'x', kRecordLength - kRest);
}

std::string Field(const char* rec, int at) { return std::string(rec + at + 1, static_cast<unsigned char>(rec[at])); }

// The keys a record gives, as a data file's key builder gives them: the
// engine compares each record read through a key with it.
void KeyOf(const void* rec, int key_nr, std::string& key) {
  static constexpr int kAt[] = {kKey1, kName, kDate, kNumber};
  if (key_nr < 1 || key_nr > 4) return;
  const char* field = static_cast<const char*>(rec) + kAt[key_nr - 1];
  key.assign(field + 1, static_cast<unsigned char>(field[0]));
}

// The engine's calls on the operating system, counted as they pass its seam:
// what bounds an operation that finds everything in its cache.
struct Calls {
  std::int64_t locks = 0, reads = 0, writes = 0, syncs = 0, other = 0;
  std::int64_t total() const { return locks + reads + writes + syncs + other; }
};

class CountingEnv : public OsEnv {
 public:
  Calls calls;
  std::int64_t PRead(int fd, void* buf, std::size_t n, std::int64_t offset) override {
    ++calls.reads;
    return OsEnv::PRead(fd, buf, n, offset);
  }
  std::int64_t PWrite(int fd, const void* buf, std::size_t n, std::int64_t offset) override {
    ++calls.writes;
    return OsEnv::PWrite(fd, buf, n, offset);
  }
  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    ++calls.locks;
    return OsEnv::Lock(fd, type, start, length);
  }
  bool skip_syncs = false;
  int Sync(int fd) override {
    ++calls.syncs;
    return skip_syncs ? 0 : OsEnv::Sync(fd);
  }
  int SyncFolder(const std::string& folder) override {
    ++calls.syncs;
    return OsEnv::SyncFolder(folder);
  }
  std::int64_t Size(int fd) override {
    ++calls.other;
    return OsEnv::Size(fd);
  }
  int Truncate(int fd, std::int64_t length) override {
    ++calls.other;
    return OsEnv::Truncate(fd, length);
  }
  int Open(const std::string& path, OpenMode mode) override {
    ++calls.other;
    return OsEnv::Open(path, mode);
  }
  int Close(int fd) override {
    ++calls.other;
    return OsEnv::Close(fd);
  }
};
CountingEnv Counted;

struct Time {
  double cpu = 0, wall = 0;
  Calls calls;
};

double Now(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor time of this process (user and system) beside wall time: on a
// machine shared with other work wall time measures the neighbours too,
// while processor time leaves out the waits for the disk.
Time Timed(const std::function<void()>& run) {
  const Calls c0 = Counted.calls;
  const double cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID), wall0 = Now(CLOCK_MONOTONIC);
  run();
  Time t{Now(CLOCK_PROCESS_CPUTIME_ID) - cpu0, Now(CLOCK_MONOTONIC) - wall0, Counted.calls};
  t.calls.locks -= c0.locks;
  t.calls.reads -= c0.reads;
  t.calls.writes -= c0.writes;
  t.calls.syncs -= c0.syncs;
  t.calls.other -= c0.other;
  return t;
}

struct Rate {
  double cpu = 0, wall = 0;  // operations per second
  Calls calls;               // the engine's, in all
  std::int64_t ops = 0;
};
Rate PerSecond(std::int64_t ops, Time t) {
  return {static_cast<double>(ops) / t.cpu, static_cast<double>(ops) / t.wall, t.calls, ops};
}

[[noreturn]] void Die(const char* what, long long detail) {
  std::fprintf(stderr, "%s failed (%lld)\n", what, detail);
  std::exit(1);
}
void Check(bool ok, const char* what) {
  if (!ok) Die(what, Engine.EngineError);
}

struct Plan {
  std::int64_t records;
  std::int64_t probes;                  // lookups, updates, deletes
  std::vector<std::int64_t> shuffled;   // random order of 0..records-1
  std::vector<std::int64_t> probe_rows; // rows probed, distinct
};

enum Workload { kAddOrdered, kAddRandom, kFindUnique, kFindName, kScanName, kUpdateName, kDelete, kWorkloads };
const char* const kNames[kWorkloads] = {"add in key order", "add in random order", "find by unique key",
                                        "find by name",     "scan in name order",  "update the name",
                                        "delete"};

using Rates = std::vector<Rate>;  // per workload

// Operations grouped as the caller locks them: `batch` operations per lock.
class Batches {
 public:
  Batches(int batch, std::function<void()> begin, std::function<void()> end)
      : batch_(batch), begin_(std::move(begin)), end_(std::move(end)) {}
  void Before() {
    if (n_++ % batch_ == 0) begin_();
  }
  void After() {
    if (n_ % batch_ == 0) end_();
  }
  void Close() {
    if (n_ % batch_ != 0) end_();
  }

 private:
  int batch_;
  std::int64_t n_ = 0;
  std::function<void()> begin_, end_;
};

// --- The engine --------------------------------------------------------------

class EngineRun {
 public:
  // batch 1 is the data layer's pattern: a lock per change, reads under
  // their own read lock.
  EngineRun(int net_mode, int pages, int batch) : net_(net_mode == 2), batch_(batch) {
    Isam.reset();
    Check(InitEngine(net_mode, pages) > 0, "InitEngine");
  }
  ~EngineRun() { Isam.reset(); }

  Rates Run(const Plan& p) {
    Rates rates(kWorkloads);
    FileblockHandle h = Create("BENCHA");
    rates[kAddOrdered] = PerSecond(p.records, Timed([&] {
      Add(h, p, nullptr);
      Detach(h);
    }));
    FileblockHandle r = Create("BENCHB");
    rates[kAddRandom] = PerSecond(p.records, Timed([&] {
      Add(r, p, &p.shuffled);
      Detach(r);
    }));

    h = Attach("BENCHA");
    char rec[kRecordLength];
    rates[kFindUnique] = PerSecond(p.probes, Timed([&] {
      Batches b = ReadLocking(h, batch_);
      for (std::int64_t i : p.probe_rows) {
        b.Before();
        const std::string key = MakeRow(i).key1;
        std::int32_t recno = 0;
        FindExactKey(h, 1, recno, key);
        Check(Engine.EngineOk, "FindExactKey");
        Read(h, recno, rec, kKey1, key);
        b.After();
      }
      b.Close();
    }));
    rates[kFindName] = PerSecond(p.probes, Timed([&] {
      Batches b = ReadLocking(h, batch_);
      for (std::int64_t i : p.probe_rows) {
        b.Before();
        const std::string key = MakeRow(i).name;
        std::int32_t recno = 0;
        FindExactKey(h, 2, recno, key);
        Check(Engine.EngineOk, "FindExactKey");
        Read(h, recno, rec, kName, key);
        b.After();
      }
      b.Close();
    }));
    std::int64_t scanned = 0;
    const Time scan = Timed([&] {
      Batches b = ReadLocking(h, batch_);
      b.Before();
      ResetKeyPosition(h, 2);
      b.After();
      std::int32_t recno = 0;
      std::string key;
      for (;;) {
        b.Before();
        StepToNextKey(h, 2, recno, key);
        const bool stepped = Engine.EngineOk;
        if (stepped) Read(h, recno, rec, kName, key);
        b.After();
        if (!stepped) break;
        ++scanned;
      }
      b.Close();
    });
    Check(scanned == p.records, "scan");
    rates[kScanName] = PerSecond(scanned, scan);
    rates[kUpdateName] = PerSecond(p.probes, Timed([&] {
      Batches b = Locking(h, batch_);
      for (std::int64_t i : p.probe_rows) {
        b.Before();
        std::int32_t recno = 0;
        const Row row = MakeRow(i);
        FindExactKey(h, 1, recno, row.key1);
        Check(Engine.EngineOk, "FindExactKey");
        Read(h, recno, rec, kKey1, row.key1);
        const std::string old_name = Field(rec, kName);
        Row changed = row;
        changed.name = MakeRow(i, 7).name;
        Fill(changed, rec);
        WriteDataRecord(h, recno, rec, false);
        Check(Engine.EngineOk, "WriteDataRecord");
        RemoveKey(h, 2, recno, old_name);
        Check(Engine.EngineOk, "RemoveKey");
        InsertKey(h, 2, recno, changed.name);
        Check(Engine.EngineOk, "InsertKey");
        b.After();
      }
      b.Close();
      Detach(h);
    }));
    h = Attach("BENCHA");
    rates[kDelete] = PerSecond(p.probes, Timed([&] {
      Batches b = Locking(h, batch_);
      for (std::int64_t i : p.probe_rows) {
        b.Before();
        const std::string key = MakeRow(i).key1;
        std::int32_t recno = 0;
        FindExactKey(h, 1, recno, key);
        Check(Engine.EngineOk, "FindExactKey");
        Read(h, recno, rec, kKey1, key);
        RemoveKey(h, 1, recno, Field(rec, kKey1));
        RemoveKey(h, 2, recno, Field(rec, kName));
        RemoveKey(h, 3, recno, Field(rec, kDate));
        RemoveKey(h, 4, recno, Field(rec, kNumber));
        FreeDataRecord(h, recno);
        Check(Engine.EngineOk, "delete");
        b.After();
      }
      b.Close();
      Detach(h);
    }));
    return rates;
  }

 private:
  FileblockHandle Create(const std::string& name) {
    IsamIndDescr iid;
    iid.keys[0] = {14, false};
    iid.keys[1] = {20, true};
    iid.keys[2] = {10, true};
    iid.keys[3] = {8, false};
    NewFileblock(name, kRecordLength, 4, iid);
    Check(Engine.EngineOk, "NewFileblock");
    return Attach(name);
  }
  FileblockHandle Attach(const std::string& name) {
    FileblockHandle h;
    AttachFileblockCounted(h, name, false, false, false, net_, KeyOf);
    Check(Engine.EngineOk, "AttachFileblock");
    return h;
  }
  void Detach(FileblockHandle& h) {
    DetachFileblock(h);
    Check(Engine.EngineOk, "DetachFileblock");
  }
  // Reads in the data layer's pattern take their own read lock.
  static Batches ReadLocking(FileblockHandle h, int batch) {
    return batch == 1 ? Batches(1, [] {}, [] {}) : Locking(h, batch);
  }
  static Batches Locking(FileblockHandle h, int batch) {
    return Batches(
        batch,
        [h] {
          LockWholeFileblock(h);
          Check(Engine.EngineOk, "LockWholeFileblock");
        },
        [h] {
          UnlockWholeFileblock(h);
          Check(Engine.EngineOk, "UnlockWholeFileblock");
        });
  }
  // A record read, checked as SQLite's rows are: there, and the one sought.
  static void Read(FileblockHandle h, std::int32_t recno, char* rec, int field, const std::string& key) {
    ReadDataRecord(h, recno, RecordBuffer(rec, kRecordLength), false);
    Check(Engine.EngineOk, "ReadDataRecord");
    if (Field(rec, field) != key) Die("record read", recno);
  }
  void Add(FileblockHandle h, const Plan& p, const std::vector<std::int64_t>* order) {
    char rec[kRecordLength];
    Batches b = Locking(h, batch_);
    for (std::int64_t n = 0; n < p.records; ++n) {
      b.Before();
      const Row row = MakeRow(order ? (*order)[static_cast<std::size_t>(n)] : n);
      Fill(row, rec);
      std::int32_t recno = 0;
      AddDataRecord(h, recno, rec);
      InsertKey(h, 1, recno, row.key1);
      InsertKey(h, 2, recno, row.name);
      InsertKey(h, 3, recno, row.date);
      InsertKey(h, 4, recno, row.number);
      Check(Engine.EngineOk, "add");
      b.After();
    }
    b.Close();
  }

  bool net_;
  int batch_;
};

// --- SQLite ------------------------------------------------------------------

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
  return s;
}
void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql.c_str(), err);
    std::exit(1);
  }
}
void Bind(sqlite3_stmt* s, int column, const std::string& text) {
  sqlite3_bind_text(s, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
void Done(sqlite3_stmt* s) {
  if (sqlite3_step(s) != SQLITE_DONE) Die("sqlite step", 0);
  sqlite3_reset(s);
}
// Every column read, as the engine reads the whole record, and the row
// checked to be the one sought.
void Touch(sqlite3_stmt* s, int column, const std::string& key) {
  for (int c = 0; c < 5; ++c) sqlite3_column_blob(s, c);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (key.compare(0, std::string::npos, text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) != 0) {
    Die("row read", column);
  }
}
void InsertRow(sqlite3_stmt* ins, const Row& row) {
  static const std::string rest(kRecordLength - kRest, 'x');
  int c = 1;
  for (const std::string* s : {&row.key1, &row.name, &row.date, &row.number}) Bind(ins, c++, *s);
  sqlite3_bind_blob(ins, 5, rest.data(), static_cast<int>(rest.size()), SQLITE_STATIC);
  Done(ins);
}

class SqliteRun {
 public:
  // batch 1: every statement its own transaction. synced: each commit on
  // disk (WAL, synchronous=FULL) instead of none.
  SqliteRun(std::int64_t cache_bytes, int batch, bool synced = false)
      : cache_kib_(cache_bytes / 1024), batch_(batch), synced_(synced) {}

  Rates Run(const Plan& p) {
    Rates rates(kWorkloads);
    sqlite3* db = Open("bench_a.db");
    rates[kAddOrdered] = PerSecond(p.records, Timed([&] { Add(db, p, nullptr); }));
    sqlite3* r = Open("bench_b.db");
    rates[kAddRandom] = PerSecond(p.records, Timed([&] { Add(r, p, &p.shuffled); }));
    sqlite3_close(r);

    sqlite3_stmt* by_key = Prepare(db, "SELECT k1, name, date, num, rest FROM t WHERE k1 = ?");
    sqlite3_stmt* by_name = Prepare(db, "SELECT k1, name, date, num, rest FROM t WHERE name = ? LIMIT 1");
    rates[kFindUnique] = PerSecond(p.probes, Timed([&] { Lookups(db, by_key, p, 0); }));
    rates[kFindName] = PerSecond(p.probes, Timed([&] { Lookups(db, by_name, p, 1); }));

    sqlite3_stmt* scan = Prepare(db, "SELECT k1, name, date, num, rest FROM t ORDER BY name");
    std::int64_t scanned = 0;
    const Time t = Timed([&] {
      // One statement: a transaction per row is not to be had.
      while (sqlite3_step(scan) == SQLITE_ROW) {
        for (int c = 0; c < 5; ++c) sqlite3_column_blob(scan, c);
        ++scanned;
      }
    });
    if (scanned != p.records) Die("sqlite scan", scanned);
    rates[kScanName] = PerSecond(scanned, t);

    sqlite3_stmt* update = Prepare(db, "UPDATE t SET name = ?, rest = ? WHERE k1 = ?");
    const std::string rest(kRecordLength - kRest, 'x');
    rates[kUpdateName] = PerSecond(p.probes, Timed([&] {
      Changes(db, p, [&](std::int64_t i) {
        Bind(update, 1, MakeRow(i, 7).name);
        sqlite3_bind_blob(update, 2, rest.data(), static_cast<int>(rest.size()), SQLITE_STATIC);
        Bind(update, 3, MakeRow(i).key1);
        Done(update);
        if (sqlite3_changes(db) != 1) Die("sqlite update", i);
      });
    }));
    sqlite3_stmt* del = Prepare(db, "DELETE FROM t WHERE k1 = ?");
    rates[kDelete] = PerSecond(p.probes, Timed([&] {
      Changes(db, p, [&](std::int64_t i) {
        Bind(del, 1, MakeRow(i).key1);
        Done(del);
        if (sqlite3_changes(db) != 1) Die("sqlite delete", i);
      });
    }));
    for (sqlite3_stmt* s : {by_key, by_name, scan, update, del}) sqlite3_finalize(s);
    sqlite3_close(db);
    return rates;
  }

 private:
  sqlite3* Open(const char* file) {
    unlink(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK) std::exit(1);
    Exec(db, synced_ ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=MEMORY");
    Exec(db, synced_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    Exec(db, "PRAGMA cache_size=-" + std::to_string(std::max<std::int64_t>(cache_kib_, 1)));
    Exec(db, "CREATE TABLE t(k1 TEXT, name TEXT, date TEXT, num TEXT, rest BLOB)");
    Exec(db, "CREATE UNIQUE INDEX t1 ON t(k1)");
    Exec(db, "CREATE INDEX t2 ON t(name)");
    Exec(db, "CREATE INDEX t3 ON t(date)");
    Exec(db, "CREATE UNIQUE INDEX t4 ON t(num)");
    return db;
  }
  Batches Transactions(sqlite3* db) const {
    if (batch_ == 1) return Batches(1, [] {}, [] {});
    return Batches(batch_, [db] { Exec(db, "BEGIN"); }, [db] { Exec(db, "COMMIT"); });
  }
  void Add(sqlite3* db, const Plan& p, const std::vector<std::int64_t>* order) {
    sqlite3_stmt* ins = Prepare(db, "INSERT INTO t(k1, name, date, num, rest) VALUES(?, ?, ?, ?, ?)");
    Batches b = Transactions(db);
    for (std::int64_t n = 0; n < p.records; ++n) {
      b.Before();
      InsertRow(ins, MakeRow(order ? (*order)[static_cast<std::size_t>(n)] : n));
      b.After();
    }
    b.Close();
    sqlite3_finalize(ins);
  }
  void Lookups(sqlite3* db, sqlite3_stmt* s, const Plan& p, int column) {
    Batches b = Transactions(db);
    for (std::int64_t i : p.probe_rows) {
      b.Before();
      const Row row = MakeRow(i);
      const std::string& key = column == 0 ? row.key1 : row.name;
      Bind(s, 1, key);
      if (sqlite3_step(s) != SQLITE_ROW) Die("sqlite lookup", i);
      Touch(s, column, key);
      sqlite3_reset(s);
      b.After();
    }
    b.Close();
  }
  void Changes(sqlite3* db, const Plan& p, const std::function<void(std::int64_t)>& change) {
    Batches b = Transactions(db);
    for (std::int64_t i : p.probe_rows) {
      b.Before();
      change(i);
      b.After();
    }
    b.Close();
  }

  std::int64_t cache_kib_;
  int batch_;
  bool synced_;
};

// --- The floor: an ordered map in memory ---------------------------------------

// The same records in a vector and the four keys in ordered maps, without
// files or locks: what the workloads cost when nothing is stored.
class MapRun {
 public:
  Rates Run(const Plan& p) {
    Rates rates(kWorkloads);
    rates[kAddOrdered] = PerSecond(p.records, Timed([&] { Add(p, nullptr); }));
    Clear();
    rates[kAddRandom] = PerSecond(p.records, Timed([&] { Add(p, &p.shuffled); }));
    Clear();
    Add(p, nullptr);
    rates[kFindUnique] = PerSecond(p.probes, Timed([&] {
      for (std::int64_t i : p.probe_rows) Read(Find(key1_, MakeRow(i).key1), kKey1, MakeRow(i).key1);
    }));
    rates[kFindName] = PerSecond(p.probes, Timed([&] {
      for (std::int64_t i : p.probe_rows) Read(Find(name_, MakeRow(i).name), kName, MakeRow(i).name);
    }));
    std::int64_t scanned = 0;
    rates[kScanName] = PerSecond(p.records, Timed([&] {
      for (const auto& [key, recno] : name_) {
        Read(recno, kName, key.first);
        ++scanned;
      }
    }));
    if (scanned != p.records) Die("map scan", scanned);
    rates[kUpdateName] = PerSecond(p.probes, Timed([&] {
      for (std::int64_t i : p.probe_rows) {
        const Row row = MakeRow(i);
        const std::int32_t recno = Find(key1_, row.key1);
        char* rec = Read(recno, kKey1, row.key1);
        name_.erase({Field(rec, kName), recno});
        Row changed = row;
        changed.name = MakeRow(i, 7).name;
        Fill(changed, rec);
        name_.emplace(std::make_pair(changed.name, recno), recno);
      }
    }));
    rates[kDelete] = PerSecond(p.probes, Timed([&] {
      for (std::int64_t i : p.probe_rows) {
        const std::string key = MakeRow(i).key1;
        const std::int32_t recno = Find(key1_, key);
        char* rec = Read(recno, kKey1, key);
        key1_.erase({Field(rec, kKey1), 0});
        name_.erase({Field(rec, kName), recno});
        date_.erase({Field(rec, kDate), recno});
        number_.erase({Field(rec, kNumber), 0});
        free_.push_back(recno);
      }
    }));
    return rates;
  }

 private:
  // Keys with duplicates are ordered by record number, as the engine's.
  using Index = std::map<std::pair<std::string, std::int32_t>, std::int32_t>;

  static std::int32_t Find(const Index& ix, const std::string& key) {
    const auto it = ix.lower_bound({key, 0});
    if (it == ix.end() || it->first.first != key) Die("map find", 0);
    return it->second;
  }
  char* Read(std::int32_t recno, int field, const std::string& key) {
    char* rec = records_[static_cast<std::size_t>(recno)].data();
    if (Field(rec, field) != key) Die("map read", recno);
    return rec;
  }
  void Add(const Plan& p, const std::vector<std::int64_t>* order) {
    for (std::int64_t n = 0; n < p.records; ++n) {
      const Row row = MakeRow(order ? (*order)[static_cast<std::size_t>(n)] : n);
      std::int32_t recno;
      if (free_.empty()) {
        recno = static_cast<std::int32_t>(records_.size());
        records_.emplace_back();
      } else {
        recno = free_.back();
        free_.pop_back();
      }
      Fill(row, records_[static_cast<std::size_t>(recno)].data());
      if (!key1_.emplace(std::make_pair(row.key1, 0), recno).second) Die("map add", n);
      name_.emplace(std::make_pair(row.name, recno), recno);
      date_.emplace(std::make_pair(row.date, recno), recno);
      if (!number_.emplace(std::make_pair(row.number, 0), recno).second) Die("map add", n);
    }
  }
  void Clear() {
    records_.clear();
    free_.clear();
    for (Index* ix : {&key1_, &name_, &date_, &number_}) ix->clear();
  }

  std::vector<std::array<char, kRecordLength>> records_;
  std::vector<std::int32_t> free_;
  Index key1_, name_, date_, number_;
};

// --- Maintenance ---------------------------------------------------------------

// Restructure and re-index against an equal rebuild of the SQLite table and
// CREATE INDEX: records per second of each and the ratios.
void Maintenance(const Plan& p, int pages) {
  const std::int64_t bytes = static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(sizeof(PageBuffer));
  IsamIndDescr iid;
  iid.keys[0] = {14, false};
  iid.keys[1] = {20, true};
  auto keys = [](const void* rec, int key_nr) -> IsamKeyStr {
    return Field(static_cast<const char*>(rec), key_nr == 1 ? kKey1 : kName);
  };
  Time restructure, reindex;
  {
    EngineRun e(0, pages, 1);
    NewFileblock("BENCHR", kRecordLength, 2, iid);
    Check(Engine.EngineOk, "NewFileblock");
    FileblockHandle h;
    AttachFileblock(h, "BENCHR", false, false, false, false);
    Check(Engine.EngineOk, "AttachFileblock");
    char rec[kRecordLength];
    for (std::int64_t n = 0; n < p.records; ++n) {
      Fill(MakeRow(n), rec);
      std::int32_t recno = 0;
      AddDataRecord(h, recno, rec);
      Check(Engine.EngineOk, "AddDataRecord");
      if (n % 10 == 9) FreeDataRecord(h, recno);
    }
    DetachFileblock(h);
    restructure = Timed([&] {
      RestructureFileblock("BENCHR", kRecordLength, kRecordLength, false, 0, CopyUsedRecord, nullptr, 0);
      Check(Engine.EngineOk, "RestructureFileblock");
    });
    reindex = Timed([&] {
      bool log_written = false;
      RebuildFileblockIndex("BENCHR", 2, iid, false, keys, true, log_written, nullptr, 0);
      Check(Engine.EngineOk, "RebuildFileblockIndex");
    });
  }
  Time rebuild, create_index;
  {
    const char* file = "bench_r.db";
    unlink(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK) std::exit(1);
    Exec(db, "PRAGMA synchronous=OFF");
    Exec(db, "PRAGMA journal_mode=MEMORY");
    Exec(db, "PRAGMA cache_size=-" + std::to_string(std::max<std::int64_t>(bytes / 1024, 1)));
    Exec(db, "CREATE TABLE t(k1 TEXT, name TEXT, date TEXT, num TEXT, rest BLOB)");
    sqlite3_stmt* ins = Prepare(db, "INSERT INTO t(k1, name, date, num, rest) VALUES(?, ?, ?, ?, ?)");
    Exec(db, "BEGIN");
    for (std::int64_t n = 0; n < p.records; ++n) InsertRow(ins, MakeRow(n));
    sqlite3_finalize(ins);
    Exec(db, "DELETE FROM t WHERE rowid % 10 = 0");
    Exec(db, "COMMIT");
    // The table copied without its deleted rows and put in the old one's
    // place, as the restructure does with the data file.
    rebuild = Timed([&] {
      Exec(db, "BEGIN");
      Exec(db, "CREATE TABLE t2 AS SELECT * FROM t");
      Exec(db, "DROP TABLE t");
      Exec(db, "ALTER TABLE t2 RENAME TO t");
      Exec(db, "COMMIT");
    });
    create_index = Timed([&] {
      Exec(db, "CREATE UNIQUE INDEX t1 ON t(k1)");
      Exec(db, "CREATE INDEX t2 ON t(name)");
    });
    sqlite3_close(db);
  }
  const double n = static_cast<double>(p.records);
  std::printf("\nMaintenance, 2 keys, every tenth record deleted (PageCount %d)\n", pages);
  std::printf("%-40s %12s %12s %7s %12s %12s %7s\n", "records/s", "engine cpu", "SQLite cpu", "ratio", "engine wall",
              "SQLite wall", "ratio");
  auto line = [n](const char* what, Time e, Time s) {
    std::printf("%-40s %12.0f %12.0f %7.2f %12.0f %12.0f %7.2f\n", what, n / e.cpu, n / s.cpu, s.cpu / e.cpu,
                n / e.wall, n / s.wall, s.wall / e.wall);
  };
  line("restructure / CREATE TABLE AS SELECT", restructure, rebuild);
  line("re-index / CREATE INDEX (2)", reindex, create_index);
  line("both / both", {restructure.cpu + reindex.cpu, restructure.wall + reindex.wall, {}},
       {rebuild.cpu + create_index.cpu, rebuild.wall + create_index.wall, {}});
  std::fflush(stdout);
}

// The engine's system calls per operation: locks, reads, writes, syncs
// and the rest (opens, closes, sizes).
void PrintCalls(const Rates (&net0)[2], const Rates (&net2)[2]) {
  std::printf("\nengine system calls per operation: locks + reads + writes + syncs + other\n");
  std::printf("%-20s %-9s %32s %32s\n", "workload", "locks", "engine 0", "engine 2");
  auto cell = [](const Rate& r) {
    const double n = static_cast<double>(r.ops);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f+%.2f+%.2f+%.2f+%.2f=%.2f", r.calls.locks / n, r.calls.reads / n,
                  r.calls.writes / n, r.calls.syncs / n, r.calls.other / n, r.calls.total() / n);
    return std::string(buf);
  };
  for (int w = 0; w < kWorkloads; ++w) {
    for (int b = 0; b < 2; ++b) {
      std::printf("%-20s %-9s %32s %32s\n", b == 0 ? kNames[w] : "", b == 0 ? "each" : "per 1000",
                  cell(net0[b][w]).c_str(), cell(net2[b][w]).c_str());
    }
  }
}

// One table per clock: operations per second of each and the ratios.
void PrintTable(const char* clock, const Rates& map, const Rates (&sql)[2], const Rates (&net0)[2],
                const Rates (&net2)[2], double Rate::*of) {
  std::printf("\nops/s of %s\n", clock);
  std::printf("%-20s %-9s %11s %11s %11s %11s %8s %8s %9s\n", "workload", "locks", "map", "SQLite", "engine 0",
              "engine 2", "0/SQL", "2/SQL", "0/map");
  for (int w = 0; w < kWorkloads; ++w) {
    for (int b = 0; b < 2; ++b) {
      std::printf("%-20s %-9s %11.0f %11.0f %11.0f %11.0f %8.2f %8.2f %9.2f\n", b == 0 ? kNames[w] : "",
                  b == 0 ? "each" : "per 1000", map[w].*of, sql[b][w].*of, net0[b][w].*of, net2[b][w].*of,
                  net0[b][w].*of / (sql[b][w].*of), net2[b][w].*of / (sql[b][w].*of), net0[b][w].*of / (map[w].*of));
    }
  }
}

// A plan of n rows, every other one probed.
Plan MakePlan(std::int64_t records) {
  Plan p;
  p.records = records;
  p.probes = std::min<std::int64_t>(p.records / 2, 200000);
  std::mt19937_64 random(2007);
  p.shuffled.resize(static_cast<std::size_t>(p.records));
  std::iota(p.shuffled.begin(), p.shuffled.end(), 0);
  std::shuffle(p.shuffled.begin(), p.shuffled.end(), random);
  p.probe_rows.assign(p.shuffled.rbegin(), p.shuffled.rbegin() + p.probes);
  return p;
}

// The changes of the data layer's pattern with each on disk at its unlock or
// commit: adds, then name updates and deletes of half of the rows.
void SyncedWrites(std::int64_t changes) {
  const Plan p = MakePlan(changes);
  const int pages = 256;
  const Rates engine = EngineRun(2, pages, 1).Run(p);
  const Rates sql = SqliteRun(std::int64_t{pages} * std::int64_t(sizeof(PageBuffer)), 1, true).Run(p);
  std::printf("\nSynced writes: %lld adds, %lld updates and deletes, one lock / transaction each\n",
              static_cast<long long>(p.records), static_cast<long long>(p.probes));
  std::printf("%-24s %14s %14s %9s\n", "changes/wall s", "engine 2", "SQLite FULL", "ratio");
  for (int w : {kAddOrdered, kAddRandom, kUpdateName, kDelete}) {
    std::printf("%-24s %14.0f %14.0f %9.2f\n", kNames[w], engine[w].wall, sql[w].wall, engine[w].wall / sql[w].wall);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "synced") {
    const std::string folder = "isam_bench.tmp";
    mkdir(folder.c_str(), 0777);
    if (chdir(folder.c_str()) != 0) return 1;
    SyncedWrites(argc > 2 ? std::max(2LL, std::atoll(argv[2])) : 1000);
    for (const char* f : {"BENCHA.DAT", "BENCHA.IX", "BENCHA.DIA", "BENCHB.DAT", "BENCHB.IX", "BENCHB.DIA",
                          "bench_a.db", "bench_a.db-wal", "bench_a.db-shm", "bench_b.db", "bench_b.db-wal",
                          "bench_b.db-shm"}) {
      unlink(f);
    }
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "engine") {
    const Plan p = MakePlan(std::max<std::int64_t>(argc > 2 ? std::atoll(argv[2]) : 200000, kBatch));
    Counted.skip_syncs = true;
    SetOsEnv(&Counted);
    const std::string folder = "isam_bench.tmp";
    mkdir(folder.c_str(), 0777);
    if (chdir(folder.c_str()) != 0) return 1;
    const int whole = static_cast<int>(4 * (p.records / 31 + 2) + 64);
    const Rates mode0 = EngineRun(0, whole, 1).Run(p);
    const Rates mode2 = EngineRun(2, whole, 1).Run(p);
    std::printf("%lld records, operations per second of processor time\n", static_cast<long long>(p.records));
    for (int w = 0; w < kWorkloads; ++w) {
      std::printf("%-22s mode0 %12.0f   mode2 %12.0f\n", kNames[w], mode0[w].cpu, mode2[w].cpu);
    }
    for (const char* f : {"BENCHA.DAT", "BENCHA.IX", "BENCHA.DIA", "BENCHB.DAT", "BENCHB.IX", "BENCHB.DIA"}) {
      unlink(f);
    }
    return 0;
  }
  const Plan p = MakePlan(std::max<std::int64_t>(argc > 1 ? std::atoll(argv[1]) : 1000000, kBatch));

  SetOsEnv(&Counted);
  const std::string folder = "isam_bench.tmp";
  mkdir(folder.c_str(), 0777);
  if (chdir(folder.c_str()) != 0) return 1;

  // Every index fits: each page but a root holds at least 31 entries.
  const int whole = static_cast<int>(4 * (p.records / 31 + 2) + 64);
  std::printf("%lld records of %d bytes, 4 keys; %lld lookups, updates and deletes\n",
              static_cast<long long>(p.records), kRecordLength, static_cast<long long>(p.probes));
  const Rates map = MapRun().Run(p);
  for (int pages : {100, whole}) {
    const std::int64_t bytes = static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(sizeof(PageBuffer));
    std::printf("\nPageCount %d (page cache %.1f MB for both)\n", pages, bytes / 1048576.0);
    Rates sql[2], net0[2], net2[2];
    for (int b = 0; b < 2; ++b) {
      const int batch = b == 0 ? 1 : kBatch;
      net0[b] = EngineRun(0, pages, batch).Run(p);
      net2[b] = EngineRun(2, pages, batch).Run(p);
      sql[b] = SqliteRun(bytes, batch).Run(p);
    }
    PrintTable("processor time", map, sql, net0, net2, &Rate::cpu);
    PrintTable("wall time", map, sql, net0, net2, &Rate::wall);
    PrintCalls(net0, net2);
    std::fflush(stdout);
  }
  Maintenance(p, whole);
  SyncedWrites(1000);
  for (const char* f : {"BENCHA.DAT", "BENCHA.IX", "BENCHA.DIA", "BENCHB.DAT", "BENCHB.IX", "BENCHB.DIA",
                        "BENCHR.DAT", "BENCHR.IX", "bench_a.db", "bench_b.db", "bench_r.db"}) {
    unlink(f);
  }
  return 0;
}
