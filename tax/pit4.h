#pragma once
// PIT-4, the payer's monthly declaration of the advances, and PIT-4R, the
// yearly one: their sums over every monthly tax-card entry of the fiscal
// year, the boxes and rows derived from the others, and the PIT-4R table.
// PIT-4 is never stored; PIT-4R is kept per year.
#include <string>
#include <string_view>

#include "data/layouts.h"
#include "data/record_layout.h"

namespace didur {

namespace layouts {
namespace detail {
using S = SchemaType;
// Rows 1-8: count of taxpayers, sum paid, health contributions collected
// and deducted (row 1 only), advances; boxes named after the form.
inline constexpr LayoutField kPit4Fields[] = {
    {"Miesiac", S::String, 2}, {"Rok", S::String, 2},
    {"E19", S::Real}, {"E20", S::Real}, {"ZdrowPob1", S::Real}, {"ZdrowOdl1", S::Real}, {"E21", S::Real},
    {"E22", S::Real}, {"E23", S::Real}, {"ZdrowPob2", S::Real}, {"ZdrowOdl2", S::Real}, {"E24", S::Real},
    {"E25", S::Real}, {"E26", S::Real}, {"ZdrowPob3", S::Real}, {"ZdrowOdl3", S::Real}, {"E27", S::Real},
    {"E28", S::Real}, {"E29", S::Real}, {"ZdrowPob4", S::Real}, {"ZdrowOdl4", S::Real}, {"E30", S::Real},
    {"E31", S::Real}, {"E32", S::Real}, {"ZdrowPob5", S::Real}, {"ZdrowOdl5", S::Real}, {"E33", S::Real},
    {"E34", S::Real}, {"E35", S::Real}, {"ZdrowPob6", S::Real}, {"ZdrowOdl6", S::Real}, {"E36", S::Real},
    {"E37", S::Real}, {"E38", S::Real}, {"ZdrowPob7", S::Real}, {"ZdrowOdl7", S::Real}, {"E39", S::Real},
    {"E40", S::Real}, {"E41", S::Real}, {"ZdrowPob8", S::Real}, {"ZdrowOdl8", S::Real}, {"E42", S::Real},
    {"E43", S::Real}, {"E44", S::Real}, {"E45", S::Real}, {"E46", S::Real}, {"E47", S::Real},
    {"E48", S::Real}, {"E49", S::Real}, {"E50", S::Real}, {"E51", S::Real}, {"E52", S::Real},
    {"E54_1", S::String, 70}, {"E54_2", S::String, 70}, {"E53", S::Real},
};
}  // namespace detail
inline constexpr RecordLayout Pit4{"Pit4", 1, detail::kPit4Fields};
}  // namespace layouts

// "E" + box number.
std::string Pit4Box(int n);

class Pit4Rec : public Record {
 public:
  Pit4Rec() : Record(layouts::Pit4) {}
  double Box(int n) const { return Real(Pit4Box(n)); }
  void SetBox(int n, double v) const { SetReal(Pit4Box(n), v); }
};

// Adds the month's entries of every tax card into rec: row 1 (employment),
// row 8 (other income) and box 50 (contracts). "Nie znaleziono pozycji"
// when the file holds no entry at all.
void SumKartPodPit4(std::string_view month, Pit4Rec& rec);

// Box 43 the sum of the rows' advances; box 51 what is due, not below 0;
// box 52, with the remuneration, 0.3 % of box 51; box 53 box 51 less box
// 52, not below 0, in whole złoty.
void Pit4BoxArithmetic(Pit4Rec& rec, bool remuneration);

// PIT-4R (the PIT4R table's record).
class Pit4RRec : public Record {
 public:
  Pit4RRec() : Record(layouts::Pit4R) {}
};

// The field of a row (1-13) and month (1-12); row 1 gives the advances.
// Empty where the form has no box (row 6 after April).
std::string Pit4RField(int row, int month);
// Row 1's count of taxpayers of the month.
std::string Pit4RCountField(int month);

// Adds every monthly tax-card entry of the fiscal year into rec's rows 1
// and 10; "Nie znaleziono pozycji" when there is none.
void SumKartPodPit4R(Pit4RRec& rec);

// Rows 3, 11, 12 (only with the remuneration) and 13 of every month from
// the others.
void SumPit4RMonths(Pit4RRec& rec, bool remuneration);

// The current row of the data module's PIT4R table into rec, and rec into
// it (the caller puts the table into Insert or Edit and posts).
void ReadPit4RTable(Pit4RRec& rec);
void WritePit4RTable(const Pit4RRec& rec);

}  // namespace didur
