#include "tax/pit11.h"

#include <cmath>

#include "data/config_records.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "isam/real48.h"

namespace didur {

std::string Pit11Box(int n) { return "E" + std::to_string(n); }

void Pit11Rec::ClearRows() const {
  const RecordLayout& l = layouts::Pit11;
  const int last = l.IndexOf("E80");
  for (int i = l.IndexOf("E36"); i <= last; ++i) SetReal(l.At(i), 0);
}

double ContractIncome(double amount, double contributions, double percent) {
  const double check = ThroughReal48(amount * percent / 100);
  return std::fabs(contributions - check) <= 0.2 ? amount : amount + contributions;
}

namespace {

void AddTo(const Pit11Rec& rec, std::string_view field, double v) { rec.SetReal(field, rec.Real(field) + v); }

void AddEntry(const Record& e, double threshold, Pit11Rec& rec) {
  const double zus = e.Real("PracSumaZusOs");
  AddTo(rec, "E36", e.Real("StosPracyB") + zus);
  AddTo(rec, "E37", e.Real("StosPracyK"));
  AddTo(rec, "N1_1", zus);
  rec.SetReal("E38", rec.Real("E36") - rec.Real("E37"));
  AddTo(rec, "N3_1", e.Real("SkZdrowOdl"));
  AddTo(rec, "E39", e.Real("StosPracyZ"));

  AddTo(rec, "E78", e.Real("InneB") + e.Real("InneSk"));
  AddTo(rec, "N1_12", e.Real("InneSk"));
  rec.SetReal("E79", rec.Real("E78"));
  AddTo(rec, "N3_12", e.Real("InneZdrow"));
  AddTo(rec, "E80", e.Real("InneZ"));

  const double contract = e.Real("UmZlecB");
  if (contract - threshold > 0.001) {
    const double zus_contract = e.Real("PracSumaZusOsZ");
    AddTo(rec, "E54", ContractIncome(contract, zus_contract, 18.71));
    AddTo(rec, "E55", e.Real("UmZlecK"));
    AddTo(rec, "N1_6", zus_contract);
    rec.SetReal("E56", rec.Real("E54") - rec.Real("E55"));
    AddTo(rec, "N3_6", e.Real("SkZdrowOdlZ"));
    AddTo(rec, "E57", e.Real("UmZlecZ"));
  }
}

}  // namespace

void SumKartPodPit11(std::string_view index, std::string_view month_from, std::string_view month_to,
                     Pit11Rec& rec) {
  rec.ClearRows();
  const int from = MonthNumber(month_from);
  const int to = MonthNumber(month_to);
  YearParams params;
  const double threshold = ReadYearParams(params, CurrentFullYear()) ? params.ContractThreshold() : 0;

  FileblockHandle& handle = Files.SkladKartPodHandle;
  const std::string person = FitStr(UpperPl(index), 14);
  IsamKeyStr key = person;
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] { FindKeyAtOrAfter(handle, 1, recno, key); })) return;
  if (!Engine.EngineOk || key.substr(0, 14) != person) return;

  rec.SetStr("IndeksOsob", index);
  Record entry(layouts::SkKaPo);
  if (!CallWithLockQuestions([&] { ReadDataRecord(handle, recno, entry.Span(), Data.ReadNoLock); })) return;
  if (!Engine.EngineOk) return;
  for (;;) {
    const int month = MonthNumber(entry.Str("Miesiac"));
    if (month >= from && month <= to) AddEntry(entry, threshold, rec);
    if (!ReadNextRecord(handle, entry, 1, recno, key) || !Engine.EngineOk) return;
    if (key.substr(0, 14) != person) return;
  }
}

std::string ExpandYear(std::string_view date) {
  return std::string(date.substr(0, 2) < "20" ? "20" : "19").append(date);
}

bool DateAtOrAfter(std::string_view a, std::string_view b) {
  if (b.empty()) return true;
  if (a.empty() || a == "  -  -  ") return false;
  return ExpandYear(a) >= ExpandYear(b);
}

void ReadPitPayer() {
  DaneCfgRec& firm = Records.FirmaRec;
  firm.Clear();
  firm.SetX(layouts::kDaneCfgTaxPayer);
  std::int32_t recno = 0;
  if (!FindDaneCfg(firm, recno)) {
    firm.Clear();
    firm.SetX(layouts::kDaneCfgTaxPayer);
  }
}

bool ReadPitPerson(std::string_view index) {
  Record& person = Records.CurOsoba;
  person.Clear();
  person.SetStr("Indeksosob", index);
  if (FindBazaOsob(person)) return true;
  person.Clear();
  person.SetStr("Indeksosob", index);
  return false;
}

void ReadPitTaxOffice(std::string_view code) {
  Record& office = Records.CurUrzadSk;
  office.Clear();
  if (code.find_first_not_of(' ') == std::string_view::npos) return;
  if (!ReadUrzadSkarb(FitStr(code, 14), office)) office.Clear();
}

}  // namespace didur
