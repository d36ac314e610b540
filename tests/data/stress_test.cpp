// Eight stations on one folder at once: three change contracts through the
// contracts table (three keys with duplicates), three add and rewrite
// monthly tax-card entries through the typed record routines, two walk
// every index and read every record. Afterwards both files pass the format
// checker and hold exactly what the writers say they left, and no reader met
// a torn record or a key leading to a record it was not made from. Bounded
// by counts of operations; DIDUR_STRESS_OPS makes the long form.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_layout.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "tests/data/contract_changes.h"
#include "tests/data/crash_workload.h"
#include "tests/data/station_process.h"
#include "tests/data/stress_workload.h"
#include "tests/isam/format_checker.h"

namespace didur {
namespace {

using testing::StartLayers;

// Every record in use of the file, as the writers' lines print them.
std::multiset<std::string> Held(FileSet set, const RecordLayout& layout) {
  std::multiset<std::string> held;
  FileblockHandle h;
  AttachFileblock(h, FileNameOf(set), false, false, false, false);
  EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
  if (!Engine.EngineOk) return held;
  Record r(layout);
  for (std::int32_t n = 1; n < FileRecordCount(h); ++n) {
    ReadDataRecord(h, n, r.Span(), true);
    if (r.Data()[0] || r.Data()[1] || r.Data()[2] || r.Data()[3]) continue;
    if (set == FileSet::Zlecenia) {
      int id = 0, version = 0;
      std::sscanf(r.Str("Reprezentant").c_str(), "%d:%d", &id, &version);
      held.insert("C " + std::to_string(id) + " " + r.Str("IndeksOsob") + " " + r.Str("DataZlecenia") + " " +
                  std::to_string(version));
    } else {
      int version = -1;
      std::sscanf(r.Str("Nazwaosob").c_str(), "v=%d", &version);
      held.insert("E " + r.Str("Indeksosob") + " " + r.Str("Miesiac") + " " + std::to_string(version));
    }
  }
  DetachFileblock(h);
  return held;
}

// Every key of the file leads to a record built from it and every record
// has its keys: a key lost by a change, or left behind, shows here.
std::vector<std::string> KeyFaults(FileSet set) {
  FileblockHandle h;
  AttachFileblock(h, FileNameOf(set), false, false, false, false);
  if (!Engine.EngineOk) return {FileNameOf(set) + ": cannot attach, " + std::to_string(Engine.EngineError)};
  const std::size_t length = std::size_t(FileSetOf(set).record_length);
  std::vector<std::uint8_t> rec(length);
  long in_use = 0;
  for (std::int32_t n = 1; n < FileRecordCount(h); ++n) {
    ReadDataRecord(h, n, rec, true);
    if (!(rec[0] | rec[1] | rec[2] | rec[3])) ++in_use;
  }
  std::vector<std::string> faults;
  for (int k = 1; k <= FileSetOf(set).num_keys; ++k) {
    testing::CheckKeys(h, set, k, in_use, [&](std::int32_t recno, std::vector<std::uint8_t>& r) {
      r.resize(length);
      ReadDataRecord(h, recno, r, true);
    }, faults);
  }
  DetachFileblock(h);
  return faults;
}

TEST(Stress, EightStationsOnOneFolder) {
  const char* long_form = std::getenv("DIDUR_STRESS_OPS");
  const int ops = long_form ? std::atoi(long_form) : 400;
  StartLayers(2);
  ASSERT_TRUE(CreateZlecenia());
  ASSERT_TRUE(CreateSkladKartPod());
  ExitEngine();

  std::vector<testing::StationProcess> stations;
  std::vector<std::string> roles;
  for (int i = 0; i < testing::kStressStations; ++i) {
    roles.push_back(i >= testing::kStressWriters ? "reader" : i % 2 ? "entries" : "contracts");
    const int count = roles.back() == "reader" ? std::max(5, ops / 8) : ops;
    stations.emplace_back(STRESS_STATION, std::vector<std::string>{roles.back(), std::to_string(i), std::to_string(count)});
  }
  std::multiset<std::string> written;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    testing::StationProcess& s = stations[i];
    s.Finish();
    EXPECT_EQ(s.exit_code, 0) << roles[i] << " station failed";
    std::istringstream lines(s.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("R ", 0) == 0) {
        long reads = 0, torn = 0, wrong = 0;
        std::sscanf(line.c_str(), "R %ld %ld %ld", &reads, &torn, &wrong);
        std::printf("reader: %ld records read, %ld torn, %ld behind a wrong key\n", reads, torn, wrong);
        EXPECT_GT(reads, 0);
        EXPECT_EQ(torn, 0);
        EXPECT_EQ(wrong, 0);
      } else {
        written.insert(line);
      }
    }
    if (roles[i] != "reader") std::printf("%s writer: %d changes\n", roles[i].c_str(), ops);
  }

  StartLayers(0);
  for (const FileSet set : {FileSet::Zlecenia, FileSet::SkladKartPod}) {
    const testing::FormatCheck check = testing::CheckFileblockFiles(FileNameOf(set));
    EXPECT_TRUE(check.ok()) << FileNameOf(set) << ": " << check.faults.front();
    const std::vector<std::string> key_faults = KeyFaults(set);
    EXPECT_TRUE(key_faults.empty()) << ::testing::PrintToString(key_faults);
  }
  std::multiset<std::string> held = Held(FileSet::Zlecenia, layouts::Zlecenia);
  const std::multiset<std::string> entries = Held(FileSet::SkladKartPod, layouts::SkKaPo);
  held.insert(entries.begin(), entries.end());
  // Only the records that differ, so that a failure reads at a glance.
  std::vector<std::string> missing, extra;
  std::set_difference(written.begin(), written.end(), held.begin(), held.end(), std::back_inserter(missing));
  std::set_difference(held.begin(), held.end(), written.begin(), written.end(), std::back_inserter(extra));
  EXPECT_TRUE(missing.empty() && extra.empty())
      << "written, not held: " << ::testing::PrintToString(missing)
      << "\nheld, not written: " << ::testing::PrintToString(extra);
  ExitEngine();
}

}  // namespace
}  // namespace didur
