// The employee browser's opening against a plain read of 64 personnel
// records, in one run.
//
//   browser_bench [PERSONS]      (default 100000)
//
// A data set of PERSONS persons is built in a temporary folder. Measured in
// processor time: reading the first 64 records of OSOBY through the
// personnel table, every field (best of three); and the browser shown
// offscreen until its grid holds its first rows (its first opening, as the
// clerk's first "Kartoteka" of the day), with the records its query read.
// Targets: at most 64 records read, at most twice the time of the plain read.
// The query alone under a grid model is measured too: the browser's opening
// also shows the window and opens the files its activation opens.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>

#include "bench/dataset_timing.h"
#include "data/data_module.h"
#include "data/schema_files.h"
#include "isam/engine.h"
#include "personnel/personnel_query.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/dane_osobowe.h"
#include "platform/grid_model.h"
#include "platform/sql_query.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/window_registry.h"
#include "tests/fixtures/data_set_builder.h"

namespace {

using namespace didur;

using bench::ProcessSeconds;
using bench::ReadRows;

}  // namespace

int main(int argc, char** argv) {
  fixtures::DataSetOptions options;
  options.persons = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (options.persons < 1) {
    std::fprintf(stderr, "usage: browser_bench [PERSONS]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  char folder[] = "/tmp/didur-browser-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    std::perror("browser_bench");
    return 1;
  }
  int status = 0;
  InitEngine(2, 100);
  fixtures::DataSetSummary summary;
  if (!fixtures::BuildDataSet(options, &summary)) {
    std::fprintf(stderr, "browser_bench: %s\n", summary.error.c_str());
    status = 1;
  }
  if (status == 0) {
    WriteMissingSchemaFiles();
    Windows().Register<TBrowKartOsob>("BrowKartOsob");
    Windows().Register<TDaneOsobowe>("DaneOsobowe");
    Windows().Register<TDMDidur1>("DMDidur1", [] {
      auto module = std::make_unique<TDMDidur1>();
      module->OpenStartupTables();
      return module;
    });
    Windows().CreateAll();

    TBtTable& osoby = DMDidur1->KoOsoba;
    double plain = 1e30;
    for (int run = 0; run < 3; ++run) {
      const double start = ProcessSeconds();
      ReadRows(osoby, 64);
      plain = std::min(plain, ProcessSeconds() - start);
    }

    // The query alone under a grid model, as the browser opens it.
    double query_only = 1e30;
    for (int run = 0; run < 3; ++run) {
      TSqlQuery query;
      const double query_start = ProcessSeconds();
      SetUpPersonnelQuery(query, osoby);
      DataSetGridModel model(&query);
      query.Open();
      while (model.rowCount() < DataSetGridModel::kWindowRows && model.canFetchMore({})) model.fetchMore({});
      query_only = std::min(query_only, ProcessSeconds() - query_start);
    }

    TBrowKartOsob* browser = BrowKartOsob();
    // The window's controls, made on its first showing, measured apart.
    const double build_start = ProcessSeconds();
    browser->EnsureBuilt();
    const double built = ProcessSeconds() - build_start;
    const double start = ProcessSeconds();
    browser->show();
    browser->activateWindow();
    while (!browser->QuOsoba.Active() || browser->DBGrid1->model()->rowCount() == 0) QApplication::processEvents();
    const double opened = ProcessSeconds() - start;
    const std::int64_t read = browser->QuOsoba.Table("BOsoba")->RowsRead();
    std::printf("%d persons\n", options.persons);
    std::printf("  plain read of 64 OSOBY records   %9.5f s\n", plain);
    std::printf("  the query alone, first grid window %9.5f s  ratio %.2f\n", query_only, query_only / plain);
    std::printf("  browser's controls made           %9.5f s\n", built);
    std::printf("  browser until its first rows      %9.5f s  ratio %.2f (target at most 2)\n", opened,
                opened / plain);
    std::printf("  records read by the query         %9lld (target at most 64)\n", static_cast<long long>(read));
    browser->hide();
  }
  Windows().reset();
  ExitEngine();
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(folder, ec);
  return status;
}
