// The transfer of one month into the ZUS cards against a pass that reads
// every record the transfer needs once, by the cheapest walk or lookup, and
// makes the same writes through the same record routines, in one run.
//
//   zus_transfer_bench [PERSONS]      (default 10000)
//
// A data set of PERSONS persons is built in a temporary folder and March
// 2006 transferred once, so that both timed passes rewrite the entries
// already there; then the pass and the transfer are timed once each.

#include <cstdio>
#include <string>

#include "data/config_records.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "bench/data_set_bench.h"
#include "isam/engine.h"
#include "isam/engine_status.h"
#include "tax/transfer.h"
#include "zus/absence_periods.h"
#include "zus/zus_cards.h"
#include "zus/zus_transfer.h"

namespace {

using namespace didur;
namespace L = layouts;

using bench::Timed;

// Walks key nr of the set from key while the first prefix bytes match,
// reading each record once.
template <class Each>
void Walk(FileSet set, int key_nr, const std::string& key, std::size_t prefix, Record& rec, Each&& each) {
  FileblockHandle& h = HandleOf(set);
  std::int32_t recno = 0;
  IsamKeyStr found = key;
  FindKeyAtOrAfter(h, key_nr, recno, found);
  if (!Engine.EngineOk || found.compare(0, prefix, key, 0, prefix) != 0) return;
  ReadDataRecord(h, recno, rec.Span(), true);
  do {
    each(rec);
  } while (ReadNextRecord(h, rec, key_nr, recno, found) && Engine.EngineOk &&
           found.compare(0, prefix, key, 0, prefix) == 0);
}

// The reads of the transfer, each record once, and its writes.
int ReadsAndWrites() {
  DaneCfgRec rates, year;
  ReadZusRates("1", rates);
  ReadZusYearParams(year, "2006");
  Record card(L::KarZus), payroll(L::PlacOsob), component(L::SkladPlacOsob), entry(L::SkKZus),
      tax(L::KarPod), calendar(L::KalObe);
  ResetKeyPosition(Files.ZusOsobHandle, 1);
  std::int32_t recno = 0;
  IsamKeyStr key;
  int persons = 0;
  while (ReadNextRecord(Files.ZusOsobHandle, card, 1, recno, key) && Engine.EngineOk) {
    const std::string person = ZusCardKey(card.Str("Indeksosob"));
    ReadKartPod(card.Str("Indeksosob"), tax);
    Walk(FileSet::PlacOsob, 2, person, 14, payroll, [&](Record& p) {
      if (!PaidInMonth(p.Str("DataWyplaty"), "2006", 3)) return;
      const std::string card_key = person + FitStr(UpperPl(p.Str("SymbolListy")), 4) + FitStr(p.Str("Miesiac"), 2);
      Walk(FileSet::SkladPlacOsob, 1, card_key, card_key.size(), component, [](Record&) {});
    });
    std::int32_t at = 0;
    FindExactKey(Files.BazaKalObecHandle, 1, at, FitStr(card.Str("Indeksosob"), 14) + " 3");
    if (Engine.EngineOk) ReadDataRecord(Files.BazaKalObecHandle, at, calendar.Span(), true);
    entry.Clear();
    entry.SetStr("Indeksosob", card.Str("Indeksosob"));
    entry.SetStr("Miesiac", "3");
    std::int32_t found = 0;
    if (FindSkladZusOsob(entry, found)) {
      LockWithRetry(Files.SkladZusOsobHandle);
      UpdateSkladZusOsob(entry, found);
      UnlockWholeFileblock(Files.SkladZusOsobHandle);
    } else {
      AddSkladZusOsob(entry);
    }
    Record sums(L::SkKZus);
    Walk(FileSet::SkladZusOsob, 1, person, 14, sums, [](Record&) {});
    LockWithRetry(Files.ZusOsobHandle);
    UpdateZusOsob(card, recno);
    UnlockWholeFileblock(Files.ZusOsobHandle);
    ++persons;
  }
  return persons;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::DataSetFolder data_set(argc, argv, "zus_transfer_bench",
                                      {FileSet::ZusOsob, FileSet::SkladZusOsob, FileSet::PlacOsob, FileSet::SkladPlacOsob,
                                      FileSet::KartPod, FileSet::DaneCfg, FileSet::BazaKodysklad});
  int status = data_set.Status();
  if (status == 0 && TransferToZusOsob("2006", "03").empty()) status = 1;
  if (status == 0) {
    int persons = 0;
    const double reads = Timed([&] { persons = ReadsAndWrites(); });
    std::string report;
    const double transfer = Timed([&] { report = TransferToZusOsob("2006", "03"); });
    std::printf("transfer of March 2006 into %d ZUS cards\n", persons);
    std::printf("  reads and writes  %8.3f s processor time\n", reads);
    std::printf("  transfer          %8.3f s processor time\n", transfer);
    std::printf("  ratio transfer/reads %.2f (target at most 2)\n", transfer / reads);
    if (report.empty()) status = 1;
  }
  return status;
}
