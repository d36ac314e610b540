#pragma once
// The configuration records of DANECFG and the routines that read them.
//
// Every record of DANECFG is 508 bytes: Indeks (the record's code within
// its kind), Rok (the year of yearly records) and the kind byte X, then the
// kind's own fields (data/layouts_config.h). The kind selects the key's
// prefix from DaneCfgPrefix, so each kind is a range of the one index:
//   key 1 = DaneCfgPrefix[X] + Up(Indeks) fit 14 + Rok fit 4   (22 bytes)
// The system only reads these records.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/layouts_config.h"
#include "data/record_layout.h"

namespace didur {

namespace layouts {
namespace detail {
// The twenty values of a kind-29 record in the order the tax and contract
// calculations use them; the first 17 bytes after the header belong to the
// caller. Values known only by their place are named P<place>.
inline constexpr LayoutField kYearParamsFields[] = {
    {"Rezerwa1", S::Blob, 17},
    {"TaxScaleRate1", S::Real},
    {"TaxScaleRate2", S::Real},
    {"TaxScaleRate3", S::Real},
    {"P4", S::Real},
    {"P5", S::Real},
    {"P6", S::Real},
    {"StKosztZlec2", S::Real},
    {"TaxScaleLimit1", S::Real},
    {"TaxScaleLimit2", S::Real},
    {"P10", S::Real},
    {"P11", S::Real},
    {"P12", S::Real},
    {"P13", S::Real},
    {"MonthlyTaxRelief", S::Real},
    {"P15", S::Real},
    {"StPodZlec", S::Real},
    {"StKosztZlec", S::Real},
    {"P18", S::Real},
    {"ProgZlec", S::Real},
    {"ZaokrPodZlec", S::Real},
};
}  // namespace detail

// In memory only, never stored.
inline constexpr RecordLayout YearParamValues{"YearParams", 141, detail::kYearParamsFields};
}  // namespace layouts

// A DANECFG record of any kind. The frame is read and written here; the
// kind's own fields through As(kind layout), a view of the same bytes.
class DaneCfgRec : public Record {
 public:
  DaneCfgRec() : Record(layouts::DaneCfg) {}

  std::string Indeks() const { return Str(layouts::DaneCfg["Indeks"]); }
  void SetIndeks(std::string_view code) const { SetStr(layouts::DaneCfg["Indeks"], code); }
  std::string Rok() const { return Str(layouts::DaneCfg["Rok"]); }
  void SetRok(std::string_view year) const { SetStr(layouts::DaneCfg["Rok"], year); }
  std::uint8_t X() const { return static_cast<std::uint8_t>(Int(layouts::DaneCfg["X"])); }
  void SetX(std::uint8_t kind) const { SetInt(layouts::DaneCfg["X"], kind); }

  // The record through a kind's layout (layouts::DaneCfgZus and the others).
  RecordView As(const RecordLayout& kind) const;
};

// The yearly tax parameters as ReadYearParams delivers them. Two of the
// contract names have a second name on the tax side.
class YearParams : public Record {
 public:
  YearParams() : Record(layouts::YearParamValues) {}

  double TaxScaleRate1() const { return Real(layouts::YearParamValues["TaxScaleRate1"]); }
  double TaxScaleRate2() const { return Real(layouts::YearParamValues["TaxScaleRate2"]); }
  double TaxScaleRate3() const { return Real(layouts::YearParamValues["TaxScaleRate3"]); }
  double TaxScaleLimit1() const { return Real(layouts::YearParamValues["TaxScaleLimit1"]); }
  double TaxScaleLimit2() const { return Real(layouts::YearParamValues["TaxScaleLimit2"]); }
  double MonthlyTaxRelief() const { return Real(layouts::YearParamValues["MonthlyTaxRelief"]); }
  double StKosztZlec2() const { return Real(layouts::YearParamValues["StKosztZlec2"]); }
  double StPodZlec() const { return Real(layouts::YearParamValues["StPodZlec"]); }
  double StKosztZlec() const { return Real(layouts::YearParamValues["StKosztZlec"]); }
  double ProgZlec() const { return Real(layouts::YearParamValues["ProgZlec"]); }
  double ContractThreshold() const { return ProgZlec(); }
  double ZaokrPodZlec() const { return Real(layouts::YearParamValues["ZaokrPodZlec"]); }
  double TaxRoundingStep() const { return ZaokrPodZlec(); }
  // Value P1..P20 by its place.
  double P(int place) const;
};

// The record of kind Kind, code Code (upper-cased, fit 14) and year Year
// (fit 4), read into rec only when one with exactly that key exists; false
// otherwise (absent, aborted at the lock question, or failed), rec unchanged.
bool ReadDaneCfg(std::uint8_t kind, std::string_view code, std::string_view year, DaneCfgRec& rec);

// The record whose key rec's own X, Indeks and Rok make: read into rec, and
// its number into recno, when it exists. An abort at the lock question
// writes "Lock1" (search) or "Lock2" (read) to the standard output.
bool FindDaneCfg(DaneCfgRec& rec, std::int32_t& recno);

// The kind-29 record of the year, its values placed in params; false and
// params unchanged when the year has none.
bool ReadYearParams(YearParams& params, std::string_view year);

// The ZUS rate set of the code for the fiscal year (CurrentFullYear).
bool ReadZusRates(std::string_view code, DaneCfgRec& rec);

}  // namespace didur
