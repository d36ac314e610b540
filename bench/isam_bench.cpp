// The engine against SQLite on the same workloads, in one run.
//
//   isam_bench [RECORDS]      (default 1000000)
//
// Records of 300 bytes with four keys: a unique 14-byte key, a 20-byte name
// with duplicates, a 10-byte date with duplicates and a unique 8-byte
// number. Workloads: adds in key order and in random order, point lookups by
// the unique key and by the name, a full scan in name order, updates that
// change the name, deletes. The engine takes one whole-fileblock lock per
// 1,000 changes, SQLite one transaction; both get page caches of the same
// size in bytes, first of 100 engine pages, then of as many as hold every
// index. Printed: operations per second of processor time of each and the
// ratio engine/SQLite.
//
// Maintenance, on the same records with two keys (the unique key and the
// name), every tenth deleted: the engine's restructure against SQLite's
// VACUUM, and its re-index against CREATE INDEX of the same two indexes.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "isam/engine.h"
#include "isam/engine_internal.h"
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

// Processor time of this process (user and system): on a machine shared
// with other work, wall time would measure the neighbours too.
double CpuNow() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const std::function<void()>& run) {
  const double t0 = CpuNow();
  run();
  return CpuNow() - t0;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed: engine %d\n", what, Engine.EngineError);
    std::exit(1);
  }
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

using Rates = std::vector<double>;  // operations per second per workload

// --- The engine --------------------------------------------------------------

class EngineRun {
 public:
  EngineRun(int net_mode, int pages) : net_(net_mode == 2) {
    Isam.reset();
    Check(InitEngine(net_mode, pages) > 0, "InitEngine");
  }
  ~EngineRun() { Isam.reset(); }

  Rates Run(const Plan& p) {
    Rates rates(kWorkloads, 0);
    FileblockHandle h = Create("BENCHA");
    rates[kAddOrdered] = p.records / Seconds([&] { Add(h, p, nullptr); });
    FileblockHandle r = Create("BENCHB");
    rates[kAddRandom] = p.records / Seconds([&] { Add(r, p, &p.shuffled); });
    Detach(r);

    char rec[kRecordLength];
    rates[kFindUnique] = p.probes / Seconds([&] {
      for (std::int64_t i : p.probe_rows) {
        std::int32_t recno = 0;
        FindExactKey(h, 1, recno, MakeRow(i).key1);
        Check(Engine.EngineOk, "FindExactKey");
        ReadDataRecord(h, recno, rec, false);
        Check(Engine.EngineOk, "ReadDataRecord");
      }
    });
    rates[kFindName] = p.probes / Seconds([&] {
      for (std::int64_t i : p.probe_rows) {
        std::int32_t recno = 0;
        FindExactKey(h, 2, recno, MakeRow(i).name);
        Check(Engine.EngineOk, "FindExactKey");
        ReadDataRecord(h, recno, rec, false);
      }
    });
    std::int64_t scanned = 0;
    const double scan = Seconds([&] {
      ResetKeyPosition(h, 2);
      std::int32_t recno = 0;
      std::string key;
      for (;;) {
        StepToNextKey(h, 2, recno, key);
        if (!Engine.EngineOk) break;
        ReadDataRecord(h, recno, rec, false);
        ++scanned;
      }
    });
    Check(scanned == p.records, "scan");
    rates[kScanName] = scanned / scan;
    rates[kUpdateName] = p.probes / Seconds([&] {
      std::int64_t n = 0;
      for (std::int64_t i : p.probe_rows) {
        if (n++ % kBatch == 0) Lock(h);
        std::int32_t recno = 0;
        const Row row = MakeRow(i);
        FindExactKey(h, 1, recno, row.key1);
        ReadDataRecord(h, recno, rec, false);
        const std::string old_name = Field(rec, kName);
        Row changed = row;
        changed.name = MakeRow(i, 7).name;
        Fill(changed, rec);
        WriteDataRecord(h, recno, rec, false);
        RemoveKey(h, 2, recno, old_name);
        Check(Engine.EngineOk, "RemoveKey");
        InsertKey(h, 2, recno, changed.name);
        Check(Engine.EngineOk, "InsertKey");
        if (n % kBatch == 0) Unlock(h);
      }
      Unlock(h);
    });
    rates[kDelete] = p.probes / Seconds([&] {
      std::int64_t n = 0;
      for (std::int64_t i : p.probe_rows) {
        if (n++ % kBatch == 0) Lock(h);
        std::int32_t recno = 0;
        FindExactKey(h, 1, recno, MakeRow(i).key1);
        Check(Engine.EngineOk, "FindExactKey");
        ReadDataRecord(h, recno, rec, false);
        RemoveKey(h, 1, recno, Field(rec, kKey1));
        RemoveKey(h, 2, recno, Field(rec, kName));
        RemoveKey(h, 3, recno, Field(rec, kDate));
        RemoveKey(h, 4, recno, Field(rec, kNumber));
        FreeDataRecord(h, recno);
        Check(Engine.EngineOk, "delete");
        if (n % kBatch == 0) Unlock(h);
      }
      Unlock(h);
    });
    Detach(h);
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
    FileblockHandle h;
    AttachFileblock(h, name, false, false, false, net_);
    Check(Engine.EngineOk, "AttachFileblock");
    return h;
  }
  void Detach(FileblockHandle& h) {
    DetachFileblock(h);
    Check(Engine.EngineOk, "DetachFileblock");
  }
  void Lock(FileblockHandle h) {
    LockWholeFileblock(h);
    Check(Engine.EngineOk, "LockWholeFileblock");
  }
  void Unlock(FileblockHandle h) {
    UnlockWholeFileblock(h);
    Check(Engine.EngineOk, "UnlockWholeFileblock");
  }
  void Add(FileblockHandle h, const Plan& p, const std::vector<std::int64_t>* order) {
    char rec[kRecordLength];
    for (std::int64_t n = 0; n < p.records; ++n) {
      if (n % kBatch == 0) Lock(h);
      const Row row = MakeRow(order ? (*order)[static_cast<std::size_t>(n)] : n);
      Fill(row, rec);
      std::int32_t recno = 0;
      AddDataRecord(h, recno, rec);
      InsertKey(h, 1, recno, row.key1);
      InsertKey(h, 2, recno, row.name);
      InsertKey(h, 3, recno, row.date);
      InsertKey(h, 4, recno, row.number);
      Check(Engine.EngineOk, "add");
      if ((n + 1) % kBatch == 0) Unlock(h);
    }
    Unlock(h);
  }

  bool net_;
};

// --- SQLite ------------------------------------------------------------------

class SqliteRun {
 public:
  explicit SqliteRun(std::int64_t cache_bytes) : cache_kib_(cache_bytes / 1024) {}

  Rates Run(const Plan& p) {
    Rates rates(kWorkloads, 0);
    sqlite3* db = Open("bench_a.db");
    rates[kAddOrdered] = p.records / Seconds([&] { Add(db, p, nullptr); });
    sqlite3* r = Open("bench_b.db");
    rates[kAddRandom] = p.records / Seconds([&] { Add(r, p, &p.shuffled); });
    sqlite3_close(r);

    sqlite3_stmt* by_key = Prepare(db, "SELECT k1, name, date, num, rest FROM t WHERE k1 = ?");
    sqlite3_stmt* by_name = Prepare(db, "SELECT k1, name, date, num, rest FROM t WHERE name = ? LIMIT 1");
    rates[kFindUnique] = p.probes / Seconds([&] { Lookups(by_key, p, [](const Row& r) { return r.key1; }); });
    rates[kFindName] = p.probes / Seconds([&] { Lookups(by_name, p, [](const Row& r) { return r.name; }); });

    sqlite3_stmt* scan = Prepare(db, "SELECT k1, name, date, num, rest FROM t ORDER BY name");
    std::int64_t scanned = 0;
    const double t = Seconds([&] {
      while (sqlite3_step(scan) == SQLITE_ROW) {
        Touch(scan);
        ++scanned;
      }
    });
    if (scanned != p.records) std::exit(2);
    rates[kScanName] = scanned / t;

    sqlite3_stmt* update = Prepare(db, "UPDATE t SET name = ?, rest = ? WHERE k1 = ?");
    const std::string rest(kRecordLength - kRest, 'x');
    rates[kUpdateName] = p.probes / Seconds([&] {
      Changes(db, p, [&](std::int64_t i) {
        const Row row = MakeRow(i);
        const std::string name = MakeRow(i, 7).name;
        sqlite3_bind_text(update, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(update, 2, rest.data(), static_cast<int>(rest.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 3, row.key1.data(), static_cast<int>(row.key1.size()), SQLITE_TRANSIENT);
        Done(update);
      });
    });
    sqlite3_stmt* del = Prepare(db, "DELETE FROM t WHERE k1 = ?");
    rates[kDelete] = p.probes / Seconds([&] {
      Changes(db, p, [&](std::int64_t i) {
        const std::string k = MakeRow(i).key1;
        sqlite3_bind_text(del, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        Done(del);
      });
    });
    for (sqlite3_stmt* s : {by_key, by_name, scan, update, del}) sqlite3_finalize(s);
    sqlite3_close(db);
    return rates;
  }

 private:
  static void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s: %s\n", sql, err);
      std::exit(1);
    }
  }
  static sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s: %s\n", sql, sqlite3_errmsg(db));
      std::exit(1);
    }
    return s;
  }
  static void Done(sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) std::exit(3);
    sqlite3_reset(s);
  }
  // Reads every column as the engine reads the whole record.
  static void Touch(sqlite3_stmt* s) {
    for (int c = 0; c < 5; ++c) sqlite3_column_blob(s, c);
  }

  sqlite3* Open(const char* file) {
    unlink(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK) std::exit(1);
    Exec(db, "PRAGMA synchronous=OFF");
    Exec(db, "PRAGMA journal_mode=MEMORY");
    Exec(db, ("PRAGMA cache_size=-" + std::to_string(std::max<std::int64_t>(cache_kib_, 1))).c_str());
    Exec(db, "CREATE TABLE t(k1 TEXT, name TEXT, date TEXT, num TEXT, rest BLOB)");
    Exec(db, "CREATE UNIQUE INDEX t1 ON t(k1)");
    Exec(db, "CREATE INDEX t2 ON t(name)");
    Exec(db, "CREATE INDEX t3 ON t(date)");
    Exec(db, "CREATE UNIQUE INDEX t4 ON t(num)");
    return db;
  }
  void Add(sqlite3* db, const Plan& p, const std::vector<std::int64_t>* order) {
    sqlite3_stmt* ins = Prepare(db, "INSERT INTO t(k1, name, date, num, rest) VALUES(?, ?, ?, ?, ?)");
    const std::string rest(kRecordLength - kRest, 'x');
    for (std::int64_t n = 0; n < p.records; ++n) {
      if (n % kBatch == 0) Exec(db, "BEGIN");
      const Row row = MakeRow(order ? (*order)[static_cast<std::size_t>(n)] : n);
      int c = 1;
      for (const std::string* s : {&row.key1, &row.name, &row.date, &row.number}) {
        sqlite3_bind_text(ins, c++, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      }
      sqlite3_bind_blob(ins, 5, rest.data(), static_cast<int>(rest.size()), SQLITE_STATIC);
      Done(ins);
      if ((n + 1) % kBatch == 0) Exec(db, "COMMIT");
    }
    if (p.records % kBatch != 0) Exec(db, "COMMIT");
    sqlite3_finalize(ins);
  }
  void Lookups(sqlite3_stmt* s, const Plan& p, std::string (*key)(const Row&)) {
    for (std::int64_t i : p.probe_rows) {
      const std::string k = key(MakeRow(i));
      sqlite3_bind_text(s, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(s) != SQLITE_ROW) std::exit(4);
      Touch(s);
      sqlite3_reset(s);
    }
  }
  void Changes(sqlite3* db, const Plan& p, const std::function<void(std::int64_t)>& change) {
    std::int64_t n = 0;
    for (std::int64_t i : p.probe_rows) {
      if (n++ % kBatch == 0) Exec(db, "BEGIN");
      change(i);
      if (n % kBatch == 0) Exec(db, "COMMIT");
    }
    if (n % kBatch != 0) Exec(db, "COMMIT");
  }

  std::int64_t cache_kib_;
};

// Restructure and re-index against VACUUM and CREATE INDEX: records per
// second of each and the ratios.
void Maintenance(const Plan& p, int pages) {
  const std::int64_t bytes = static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(sizeof(PageBuffer));
  IsamIndDescr iid;
  iid.keys[0] = {14, false};
  iid.keys[1] = {20, true};
  auto keys = [](const void* rec, int key_nr) -> IsamKeyStr {
    return Field(static_cast<const char*>(rec), key_nr == 1 ? kKey1 : kName);
  };
  double restructure = 0, reindex = 0;
  {
    EngineRun e(0, pages);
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
    restructure = p.records / Seconds([&] {
      RestructureFileblock("BENCHR", kRecordLength, kRecordLength, false, 0, CopyUsedRecord, nullptr, 0);
      Check(Engine.EngineOk, "RestructureFileblock");
    });
    reindex = p.records / Seconds([&] {
      bool log_written = false;
      RebuildFileblockIndex("BENCHR", 2, iid, false, keys, true, log_written, nullptr, 0);
      Check(Engine.EngineOk, "RebuildFileblockIndex");
    });
  }
  double vacuum = 0, create_index = 0;
  {
    const char* file = "bench_r.db";
    unlink(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK) std::exit(1);
    auto exec = [db](const std::string& sql) {
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::exit(2);
    };
    exec("PRAGMA synchronous=OFF");
    exec("PRAGMA journal_mode=MEMORY");
    exec("PRAGMA cache_size=-" + std::to_string(std::max<std::int64_t>(bytes / 1024, 1)));
    exec("CREATE TABLE t(k1 TEXT, name TEXT, date TEXT, num TEXT, rest BLOB)");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(k1, name, date, num, rest) VALUES(?, ?, ?, ?, ?)", -1, &ins, nullptr);
    const std::string rest(kRecordLength - kRest, 'x');
    exec("BEGIN");
    for (std::int64_t n = 0; n < p.records; ++n) {
      const Row row = MakeRow(n);
      int c = 1;
      for (const std::string* f : {&row.key1, &row.name, &row.date, &row.number}) {
        sqlite3_bind_text(ins, c++, f->data(), static_cast<int>(f->size()), SQLITE_TRANSIENT);
      }
      sqlite3_bind_blob(ins, 5, rest.data(), static_cast<int>(rest.size()), SQLITE_STATIC);
      if (sqlite3_step(ins) != SQLITE_DONE) std::exit(3);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec("DELETE FROM t WHERE rowid % 10 = 0");
    exec("COMMIT");
    vacuum = p.records / Seconds([&] { exec("VACUUM"); });
    create_index = p.records / Seconds([&] {
      exec("CREATE UNIQUE INDEX t1 ON t(k1)");
      exec("CREATE INDEX t2 ON t(name)");
    });
    sqlite3_close(db);
  }
  std::printf("\nMaintenance, 2 keys, every tenth record deleted (PageCount %d)\n", pages);
  std::printf("%-34s %14s %14s %9s\n", "records/cpu s", "engine", "SQLite", "ratio");
  std::printf("%-34s %14.0f %14.0f %9.2f\n", "restructure / VACUUM", restructure, vacuum, restructure / vacuum);
  std::printf("%-34s %14.0f %14.0f %9.2f\n", "re-index / CREATE INDEX (2)", reindex, create_index,
              reindex / create_index);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Plan p;
  p.records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  if (p.records < kBatch) p.records = kBatch;
  p.probes = std::min<std::int64_t>(p.records / 2, 200000);
  std::mt19937_64 random(2007);
  p.shuffled.resize(static_cast<std::size_t>(p.records));
  std::iota(p.shuffled.begin(), p.shuffled.end(), 0);
  std::shuffle(p.shuffled.begin(), p.shuffled.end(), random);
  p.probe_rows.assign(p.shuffled.rbegin(), p.shuffled.rbegin() + p.probes);

  const std::string folder = "isam_bench.tmp";
  mkdir(folder.c_str(), 0777);
  if (chdir(folder.c_str()) != 0) return 1;

  // Every index fits: each page but a root holds at least 31 entries.
  const int whole = static_cast<int>(4 * (p.records / 31 + 2) + 64);
  std::printf("%lld records of %d bytes, 4 keys; %lld lookups, updates and deletes\n",
              static_cast<long long>(p.records), kRecordLength, static_cast<long long>(p.probes));
  for (int pages : {100, whole}) {
    const std::int64_t bytes = static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(sizeof(PageBuffer));
    std::printf("\nPageCount %d (page cache %.1f MB for both)\n", pages, bytes / 1048576.0);
    Rates net0, net2, sql;
    {
      EngineRun e(0, pages);
      net0 = e.Run(p);
    }
    {
      EngineRun e(2, pages);
      net2 = e.Run(p);
    }
    sql = SqliteRun(bytes).Run(p);
    std::printf("%-24s %14s %14s %14s %9s %9s\n", "workload (ops/cpu s)", "engine net 0", "engine net 2", "SQLite",
                "net0/SQL", "net2/SQL");
    for (int w = 0; w < kWorkloads; ++w) {
      std::printf("%-24s %14.0f %14.0f %14.0f %9.2f %9.2f\n", kNames[w], net0[w], net2[w], sql[w], net0[w] / sql[w],
                  net2[w] / sql[w]);
    }
    std::fflush(stdout);
  }
  Maintenance(p, whole);
  for (const char* f : {"BENCHA.DAT", "BENCHA.IX", "BENCHA.DIA", "BENCHB.DAT", "BENCHB.IX", "BENCHB.DIA",
                        "BENCHR.DAT", "BENCHR.IX", "bench_a.db", "bench_b.db", "bench_r.db"}) {
    unlink(f);
  }
  return 0;
}
