// The personnel query against a plain scan of the personnel file, in one
// run, on a data set from the test fixtures' builder.
//
//   query_bench [PERSONS]      (default 100000)
//
// Measured (processor time, best of three):
//   scan      OSOBY through the fileblock table, every field read
//   select    "select * from BOsoba" stepped to the end, every field read
//   like      "... where NazwaOsob like 'K%'" stepped to the end
//   order     "... order by NazwaOsob, Imie1" stepped to the end
//   window    opening the query under a grid model until its first window
//             of rows is filled, with the records read meanwhile
// and the ratios of each to the scan. Targets: select at most 1.25 times
// the scan; the first window after at most 64 records read.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/dataset_timing.h"
#include "data/data_module.h"
#include "data/schema_files.h"
#include "isam/engine.h"
#include "personnel/personnel_query.h"
#include "platform/grid_model.h"
#include "platform/sql_query.h"
#include "tests/fixtures/data_set_builder.h"

namespace {

using namespace didur;

using bench::Best;
using bench::ReadRows;

}  // namespace

int main(int argc, char** argv) {
  fixtures::DataSetOptions options;
  options.persons = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (options.persons < 1) {
    std::fprintf(stderr, "usage: query_bench [PERSONS]\n");
    return 2;
  }
  char folder[] = "/tmp/didur-query-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    std::perror("query_bench");
    return 1;
  }
  int status = 0;
  // Several stations, as the program runs.
  InitEngine(2, 100);
  fixtures::DataSetSummary summary;
  if (!fixtures::BuildDataSet(options, &summary)) {
    std::fprintf(stderr, "query_bench: %s\n", summary.error.c_str());
    status = 1;
  }
  if (status == 0) {
    WriteMissingSchemaFiles();
    auto module = std::make_unique<TDMDidur1>();
    module->OpenStartupTables();
    TBtTable& osoby = module->KoOsoba;
    TSqlQuery query;
    SetUpPersonnelQuery(query, osoby);
    TableSource& source = *query.Table(kPersonnelAlias);

    int rows = 0;
    const double scan = Best(3, [&] { rows = ReadRows(osoby); });
    std::printf("%d persons\n", rows);
    std::printf("  scan of OSOBY          %8.3f s\n", scan);
    const std::vector<std::pair<const char*, std::vector<std::string>>> runs = {
        {"select *", {"select *", "from BOsoba"}},
        {"where like 'K%'", {"select * from BOsoba", "where NazwaOsob like 'K%'"}},
        {"order by two fields", {"select * from BOsoba", "order by NazwaOsob, Imie1"}},
    };
    for (const auto& [name, sql] : runs) {
      int got = 0;
      const double t = Best(3, [&] {
        query.Close();
        query.SQL = sql;
        query.Open();
        got = ReadRows(query);
      });
      std::printf("  %-22s %8.3f s  %7d rows  ratio to the scan %.2f%s\n", name, t, got, t / scan,
                  sql.size() == 2 && sql[1] == "from BOsoba" ? " (target at most 1.25)" : "");
    }

    query.Close();
    query.SQL = {"select *", "from BOsoba"};
    std::int64_t read = 0;
    const double window = Best(3, [&] {
      query.Close();
      const std::int64_t before = source.RowsRead();
      DataSetGridModel model(&query);
      query.Open();
      while (model.rowCount() < DataSetGridModel::kWindowRows && model.canFetchMore({})) model.fetchMore({});
      read = source.RowsRead() - before;
    });
    std::printf("  first grid window      %8.5f s  %lld records read (target at most 64)\n", window,
                static_cast<long long>(read));
    query.Close();
  }
  ExitEngine();
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(folder, ec);
  return status;
}
