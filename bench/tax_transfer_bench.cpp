// The transfer of a month of payroll into the tax cards against the engine
// work of its inputs and outputs, in one run.
//
//   tax_transfer_bench [PERSONS]      (default 10000)
//
// A data set of PERSONS persons is built in a temporary folder; March 2006
// is transferred twice (the first run adds every entry, the second rewrites
// them). The peer does the same engine work in a plain loop: walks the tax
// cards, finds and reads each person's payroll cards and their components,
// reads each definition once, and adds or rewrites each entry under the
// file's lock, as the data layer does. Processor times and their ratio are
// printed per run.

#include <cstdio>
#include <map>
#include <string>

#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "bench/data_set_bench.h"
#include "isam/engine.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"

namespace {

using namespace didur;
namespace L = layouts;

using bench::Timed;

// The transfer's reads and writes without its sums and report.
int PlainLoop() {
  std::map<std::string, Record> definitions;
  Record card(L::KarPod), pay(L::PlacOsob), component(L::SkladPlacOsob), entry(L::SkKaPo);
  int entries = 0;
  std::int32_t recno = 0;
  IsamKeyStr key;
  ResetKeyPosition(Files.KartPodHandle, 1);
  for (StepToNextKey(Files.KartPodHandle, 1, recno, key); Engine.EngineOk;
       StepToNextKey(Files.KartPodHandle, 1, recno, key)) {
    ReadDataRecord(Files.KartPodHandle, recno, card.Span(), true);
    const std::string person = FitStr(UpperPl(card.Str("Indeksosob")), 14);
    std::int32_t at = 0;
    IsamKeyStr found = person;
    FindKeyAtOrAfter(Files.PlacOsobHandle, 2, at, found);
    while (Engine.EngineOk && found.compare(0, 14, person) == 0) {
      ReadDataRecord(Files.PlacOsobHandle, at, pay.Span(), true);
      if (pay.Str("DataWyplaty").substr(3, 2) == "03") {
        const std::string prefix =
            person + FitStr(UpperPl(pay.Str("SymbolListy")), 4) + FitStr(pay.Str("Miesiac"), 2);
        std::int32_t c = 0;
        IsamKeyStr ckey = prefix;
        FindKeyAtOrAfter(Files.SkladPlacOsobHandle, 1, c, ckey);
        while (Engine.EngineOk && ckey.compare(0, prefix.size(), prefix) == 0) {
          ReadDataRecord(Files.SkladPlacOsobHandle, c, component.Span(), true);
          const std::string code = component.Str("IndeksSkladnika");
          if (!definitions.count(code)) {
            Record def(L::DefSkl);
            std::int32_t d = 0;
            FindExactKey(Files.DefSklHandle, 1, d, FitStr(UpperPl(code), 4));
            if (Engine.EngineOk) ReadDataRecord(Files.DefSklHandle, d, def.Span(), true);
            definitions.emplace(code, def);
          }
          StepToNextKey(Files.SkladPlacOsobHandle, 1, c, ckey);
        }
      }
      StepToNextKey(Files.PlacOsobHandle, 2, at, found);
    }
    entry.Clear();
    entry.SetStr("Indeksosob", card.Str("Indeksosob"));
    entry.SetStr("Miesiac", "3");
    const std::string entry_key = person + "3 ";
    std::int32_t e = 0;
    FindExactKey(Files.SkladKartPodHandle, 1, e, entry_key);
    const bool exists = Engine.EngineOk;
    LockWholeFileblock(Files.SkladKartPodHandle);
    if (exists) {
      WriteDataRecord(Files.SkladKartPodHandle, e, entry.Span(), true);
    } else {
      AddDataRecord(Files.SkladKartPodHandle, e, entry.Span());
      InsertKey(Files.SkladKartPodHandle, 1, e, entry_key);
    }
    UnlockWholeFileblock(Files.SkladKartPodHandle);
    ++entries;
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::DataSetFolder data_set(argc, argv, "tax_transfer_bench",
                                      {FileSet::KartPod, FileSet::SkladKartPod, FileSet::PlacOsob, FileSet::SkladPlacOsob, FileSet::DefSkl,
                                      FileSet::DaneCfg});
  int status = data_set.Status();
  if (status == 0) {
    Tax.TransferParams = {"2006", "03"};
    double transfer[2], plain[2];
    for (double& t : transfer) t = Timed([] { TransferToKartPod(); });
    // The plain loop starts from an empty entries file as the transfer did.
    DetachFileblock(Files.SkladKartPodHandle);
    if (!CreateFileSet(FileSet::SkladKartPod) || !OpenFileSet(FileSet::SkladKartPod)) status = 1;
    int entries = 0;
    for (double& t : plain) t = Timed([&] { entries = PlainLoop(); });
    std::printf("tax transfer of March 2006, %d tax cards\n", entries);
    const char* runs[] = {"adds", "rewrites"};
    for (int i = 0; i < 2; ++i)
      std::printf("  %-8s transfer %8.3f s, engine loop %8.3f s, ratio %.2f (target at most 2)\n", runs[i],
                  transfer[i], plain[i], transfer[i] / plain[i]);
  }
  return status;
}
