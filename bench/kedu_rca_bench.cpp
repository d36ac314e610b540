// The RCA declaration of every person against a pass that makes the same
// reads and writes the same bytes, in one run.
//
//   kedu_rca_bench [PERSONS]      (default 10000)
//
// A data set of PERSONS persons is built in a temporary folder, March 2006
// transferred into the ZUS cards and RCA written once; then the pass (the
// cards walked, each person's personnel record and monthly entry read, the
// file's lines written) and the export are timed once each.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "bench/data_set_bench.h"
#include "isam/engine.h"
#include "isam/engine_status.h"
#include "zus/kedu_rca.h"
#include "zus/kedu_writer.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace {

using namespace didur;
namespace L = layouts;

using bench::Timed;

std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The export's reads, and its file written from the lines it wrote.
int ReadsAndWrites(const std::vector<std::string>& lines) {
  Record card(L::KarZus), osoba(L::Osoby), entry(L::SkKZus);
  DaneCfgRec payer;
  payer.SetX(L::kDaneCfgZusPayer);
  std::int32_t recno = 0;
  FindDaneCfg(payer, recno);
  Data.ReportFile.Assign("PEER.KDU");
  Data.ReportFile.Rewrite();
  ResetKeyPosition(Files.ZusOsobHandle, 1);
  IsamKeyStr key;
  int persons = 0;
  while (ReadNextRecord(Files.ZusOsobHandle, card, 1, recno, key) && Engine.EngineOk) {
    ReadKeduOsoba(card.Str("Indeksosob"), osoba);
    ReadKeduSkladZus(card.Str("Indeksosob"), 3, entry);
    ++persons;
  }
  for (const std::string& line : lines) Data.ReportFile.WriteLn(line);
  Data.ReportFile.Close();
  return persons;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::DataSetFolder data_set(argc, argv, "kedu_rca_bench",
                                      {FileSet::ZusOsob, FileSet::SkladZusOsob, FileSet::PlacOsob, FileSet::SkladPlacOsob,
                                      FileSet::KartPod, FileSet::DaneCfg, FileSet::BazaKodysklad, FileSet::BazaOsob});
  int status = data_set.Status();
  if (status == 0 && TransferToZusOsob("2006", "03").empty()) status = 1;
  ZusDeclParamsRec& p = Zus.ZusDeclParams;
  p.DataZest = "15-04-2006";
  p.IndeksPocz = "0";
  p.IndeksEnd = "999999";
  p.NumerZest = "01";
  p.ZaMies = "03";
  p.ZaRok = "2006";
  p.DeklZerowe = true;
  if (status == 0 && ExportKeduRca().empty()) status = 1;
  if (status == 0) {
    const std::vector<std::string> lines = Lines("ZUSRCA.KDU");
    int persons = 0;
    const double reads = Timed([&] { persons = ReadsAndWrites(lines); });
    std::string file;
    const double rca = Timed([&] { file = ExportKeduRca(); });
    std::printf("RCA of March 2006 for %d ZUS cards, %zu lines\n", persons, lines.size());
    std::printf("  reads and writes  %8.3f s processor time\n", reads);
    std::printf("  RCA export        %8.3f s processor time\n", rca);
    std::printf("  ratio export/reads %.2f (target at most 2)\n", rca / reads);
    if (file.empty()) status = 1;
  }
  return status;
}
