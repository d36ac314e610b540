// The payroll-list printout against a pass that makes the same reads
// through the same calls without formatting, in one run.
//
//   payroll_list_bench [PERSONS]      (default 10000)
//
// A data set of PERSONS persons is built in a temporary folder; the list
// "PL01" of June 2006 (every employee) is printed, and the same members,
// cards and components are read by the printout's own reader. Each side
// runs five times; the best processor time of each is printed, with the
// ratio printout/reads.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/dataset_timing.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "payroll/payroll_list.h"
#include "tests/fixtures/data_set_builder.h"

namespace {

using namespace didur;

using bench::Best;

// The reads of the printout, and nothing else.
int ReadOnly(const ListPrintParams& params) {
  PayrollListSource source(params.symbol, params.month);
  source.PaymentDate();
  ListDefinition definition;
  if (!source.ReadDefinition(definition)) return 0;
  int members = 0;
  ListMember member;
  for (auto step = source.First(); step == PayrollListSource::Step::Member; step = source.Next()) {
    source.ReadMember(definition, member);
    ReadOrgUnitName(member.unit);
    ++members;
  }
  return members;
}

}  // namespace

int main(int argc, char** argv) {
  fixtures::DataSetOptions options;
  options.persons = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (options.persons < 1) {
    std::fprintf(stderr, "usage: payroll_list_bench [PERSONS]\n");
    return 2;
  }
  char folder[] = "/tmp/didur-payroll-list-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    std::perror("payroll_list_bench");
    return 1;
  }

  int status = 0;
  fixtures::DataSetSummary summary;
  if (!fixtures::BuildDataSet(options, &summary)) {
    std::fprintf(stderr, "payroll_list_bench: %s\n", summary.error.c_str());
    status = 1;
  }
  for (FileSet set : kPayrollListFiles) {
    if (status == 0 && !OpenFileSet(set)) {
      std::fprintf(stderr, "payroll_list_bench: %s does not open: %d\n", FileSetOf(set).set_name.data(),
                   Engine.EngineError);
      status = 1;
    }
  }
  if (status == 0) {
    ListPrintParams params;
    params.symbol = "PL01";
    params.month = "06";
    int members = 0;
    const double reads = Best(5, [&] { members = ReadOnly(params); });
    std::string written;
    const double printout = Best(5, [&] { written = WritePayrollList(params); });
    const auto bytes = written.empty() ? 0 : std::filesystem::file_size(written);
    std::printf("payroll list of %d members, %ju bytes\n", members, static_cast<std::uintmax_t>(bytes));
    std::printf("  reads only     %8.3f s processor time\n", reads);
    std::printf("  printout       %8.3f s processor time\n", printout);
    std::printf("  ratio printout/reads %.2f (target at most 2)\n", printout / reads);
    if (written.empty()) status = 1;
  }
  ExitEngine();
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(folder, ec);
  return status;
}
