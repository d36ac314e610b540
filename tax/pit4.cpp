/*
 * Adds up the monthly tax-card entries for the monthly PIT-4 and the yearly PIT-4R, and derives
 * the remaining boxes from those sums. Both sums walk the file through ForEachEntry and add to
 * whatever the record already holds, so its amounts must be zero beforehand. The derived figures
 * come afterwards, from Pit4BoxArithmetic and SumPit4RMonths. Fields are reached by names built at
 * run time, and the last two functions carry a PIT-4R record between memory and its table.
 */
#include "tax/pit4.h"

#include <algorithm>

#include "data/amounts.h"
#include "data/data_module.h"
#include "data/date_text.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/row_fields.h"
#include "isam/real48.h"
#include "platform/prompts.h"
#include "tax/pit11.h"

namespace didur {

std::string Pit4Box(int n) { return "E" + std::to_string(n); }

namespace {

void Add(const RecordView& rec, const std::string& field, double v) {
  rec.SetReal(field, rec.Real(field) + v);
}

// Calls fn on every monthly tax-card entry in key order; false, after the
// message, when the file holds none.
template <class Fn>
bool ForEachEntry(Fn&& fn) {
  FileblockHandle& handle = Files.SkladKartPodHandle;
  std::int32_t in_use = 0;
  // True means only that the file was not found empty: a reading given up over a lock returns true
  // as well.
  if (!CallWithLockQuestions([&] { in_use = RecordsInUse(handle); })) return true;
  if (in_use == 0) {
    CurrentPrompts().Error("Nie znaleziono pozycji");
    return false;
  }
  if (!CallWithLockQuestions([&] { ResetKeyPosition(handle, 1); })) return true;
  if (!Engine.EngineOk) return true;
  // One record serves for all entries, so fn must take what it needs before it returns.
  Record entry(layouts::SkKaPo);
  std::int32_t recno = 0;
  IsamKeyStr key;
  while (ReadNextRecord(handle, entry, 1, recno, key) && Engine.EngineOk) fn(entry);
  return true;
}

// A contract's advance counts unless it is the 20 % of income less costs
// (within 0.01) on a contract that bore contributions.
bool ContractAdvanceCounts(const Record& e) {
  // With income 1000, costs 200 and advance 100, d is 160 - 100 = 60 and the advance counts. With
  // advance 160, d is 0 and it counts only if both contributions are zero.
  const double d = (e.Real("UmZlecB") - e.Real("UmZlecK")) * 0.2 - e.Real("UmZlecZ");
  return d > 0.01 || (e.Real("PracSumaZusOsZ") == 0 && e.Real("SkZdrowPobZ") == 0);
}

}  // namespace

void SumKartPodPit4(std::string_view month, Pit4Rec& rec) {
  const int wanted = MonthNumber(month);
  ForEachEntry([&](const Record& e) {
    if (MonthNumber(e.Str("Miesiac")) != wanted) return;
    if (e.Real("StosPracyB") > 0.01) {
      Add(rec, "E19", 1);
      Add(rec, "E20", e.Real("StosPracyB"));
      Add(rec, "E21", e.Real("StosPracyZ"));
      Add(rec, "ZdrowPob1", e.Real("SkZdrowPob"));
      Add(rec, "ZdrowOdl1", e.Real("SkZdrowOdl"));
    }
    if (e.Real("InneB") > 0.01) {
      Add(rec, "E40", 1);
      Add(rec, "E41", e.Real("InneB"));
      Add(rec, "E42", e.Real("InneZ"));
    }
    if (ContractAdvanceCounts(e)) Add(rec, "E50", e.Real("UmZlecZ"));
  });
}

void Pit4BoxArithmetic(Pit4Rec& rec, bool remuneration) {
  double advances = 0;
  for (int r = 0; r < 8; ++r) advances += rec.Box(21 + 3 * r);
  // The order matters: box 51 needs box 43, and boxes 52 and 53 need box 51.
  rec.SetBox(43, advances);
  const double due = rec.Box(43) + rec.Box(45) + rec.Box(46) + rec.Box(50) - rec.Box(44) - rec.Box(47) -
                     rec.Box(48) - rec.Box(49);
  rec.SetBox(51, std::max(0.0, due));
  // Box 51 of 1000 gives 3 here and 997 in box 53. Without the remuneration box 52 keeps its
  // figure, which box 53 still subtracts.
  if (remuneration) rec.SetBox(52, rec.Box(51) != 0 ? RoundToStep(true, rec.Box(51) * 0.003, 0.01) : 0);
  rec.SetBox(53, std::max(0.0, RoundToStep(true, rec.Box(51) - rec.Box(52), 1)));
}

std::string Pit4RField(int row, int month) {
  auto name = [](int r, int box) { return "C" + std::to_string(r) + "_" + std::to_string(box); };
  if (month < 1 || month > 12) return {};
  switch (row) {
    // The boxes run 25-30 for January to June and 37-42 for July to December; the counts of
    // taxpayers take 19-24 and 31-36.
    case 1: return name(1, month <= 6 ? 24 + month : 30 + month);
    case 6: return month <= 4 ? name(6, 90 + month) : std::string();
    case 7:
      // March already has C7_95 and April C7_96, so the suffix keeps the first two months apart
      // from them.
      if (month == 1) return "C7_95n";
      if (month == 2) return "C7_96n";
      return name(7, 92 + month);
    default: break;
  }
  static constexpr int kFirst[14] = {0, 0, 43, 55, 67, 79, 0, 0, 105, 117, 129, 141, 153, 165};
  if (row < 2 || row > 13) return {};
  return name(row, kFirst[row] + month - 1);
}

std::string Pit4RCountField(int month) {
  // The month is not checked here; the caller must pass 1 to 12.
  return "C1_" + std::to_string(month <= 6 ? 18 + month : 24 + month);
}

void SumKartPodPit4R(Pit4RRec& rec) {
  ForEachEntry([&](const Record& e) {
    const int m = MonthNumber(e.Str("Miesiac"));
    if (m < 1 || m > 12) return;
    if (e.Real("StosPracyB") > 0.01 || e.Real("InneZ") > 0.01) {
      Add(rec, Pit4RCountField(m), 1);
      Add(rec, Pit4RField(1, m), e.Real("StosPracyZ") + e.Real("InneZ"));
    }
    if (ContractAdvanceCounts(e)) Add(rec, Pit4RField(10, m), e.Real("UmZlecZ"));
  });
}

void SumPit4RMonths(Pit4RRec& rec, bool remuneration) {
  auto v = [&](int row, int m) {
    // Row 6 has no field after April and counts as zero in those months.
    const std::string f = Pit4RField(row, m);
    return f.empty() ? 0.0 : rec.Real(f);
  };
  auto set = [&](int row, int m, double x) { rec.SetReal(Pit4RField(row, m), x); };
  // Row 3 must be complete before row 11, and row 11 before rows 12 and 13, because each reads the
  // one before.
  for (int m = 1; m <= 12; ++m) set(3, m, v(1, m) + v(2, m));
  for (int m = 1; m <= 12; ++m)
    set(11, m, std::max(0.0, v(3, m) + v(5, m) + v(6, m) + v(9, m) + v(10, m) - (v(4, m) + v(7, m) + v(8, m))));
  if (remuneration)
    for (int m = 1; m <= 12; ++m)
      set(12, m, v(11, m) == 0 ? 0 : RoundToStep(true, ThroughReal48(v(11, m) * 0.003), 1));
  for (int m = 1; m <= 12; ++m) set(13, m, std::max(0.0, v(11, m) - v(12, m)));
}

namespace {

// Columns nothing fills.
bool UnusedPit4RColumn(std::string_view name) {
  return name == "D177_2" || name == "D177_3" || (name.size() == 3 && name.substr(0, 2) == "R_");
}

}  // namespace

void ReadPit4RTable(Pit4RRec& rec) { ReadRowFields(DMDidur1->KoPit4R, rec, UnusedPit4RColumn); }

void WritePit4RTable(const Pit4RRec& rec) { WriteRowFields(rec, DMDidur1->KoPit4R, UnusedPit4RColumn); }

}  // namespace didur
