#pragma once
// PIT-11: the yearly information on one employee's income, summed from the
// monthly tax-card entries; and what every PIT form reads of the payer, the
// person and the tax office. Nothing of a PIT-11 is stored.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/layouts.h"
#include "data/record_layout.h"

namespace didur {

class RebuildProgressView;

namespace layouts {
namespace detail {
using S = SchemaType;
// The amounts are named after the boxes of the form: row r holds income,
// costs (rows 1 and 6-11), social contributions N1_r, income after costs,
// health contributions N3_r and the advance.
inline constexpr LayoutField kPit11Fields[] = {
    {"IndeksOsob", S::String, 6}, {"OkresOd", S::String, 5}, {"OkresDo", S::String, 5},
    {"Rok", S::String, 4},        {"Koszty", S::String, 1},
    {"E36", S::Real}, {"E37", S::Real}, {"N1_1", S::Real}, {"E38", S::Real}, {"N3_1", S::Real},
    {"E39", S::Real}, {"E40", S::Real}, {"E41", S::Real},
    {"E42", S::Real}, {"N1_2", S::Real}, {"E43", S::Real}, {"N3_2", S::Real}, {"E44", S::Real},
    {"E45", S::Real}, {"N1_3", S::Real}, {"E46", S::Real}, {"N3_3", S::Real}, {"E47", S::Real},
    {"E48", S::Real}, {"N1_4", S::Real}, {"E49", S::Real}, {"N3_4", S::Real}, {"E50", S::Real},
    {"E51", S::Real}, {"N1_5", S::Real}, {"E52", S::Real}, {"N3_5", S::Real}, {"E53", S::Real},
    {"E54", S::Real}, {"E55", S::Real}, {"N1_6", S::Real}, {"E56", S::Real}, {"N3_6", S::Real}, {"E57", S::Real},
    {"E58", S::Real}, {"E59", S::Real}, {"N1_7", S::Real}, {"E60", S::Real}, {"N3_7", S::Real}, {"E61", S::Real},
    {"E62", S::Real}, {"E63", S::Real}, {"N1_8", S::Real}, {"E64", S::Real}, {"N3_8", S::Real}, {"E65", S::Real},
    {"E66", S::Real}, {"E67", S::Real}, {"N1_9", S::Real}, {"E68", S::Real}, {"N3_9", S::Real}, {"E69", S::Real},
    {"E70", S::Real}, {"E71", S::Real}, {"N1_10", S::Real}, {"E72", S::Real}, {"N3_10", S::Real}, {"E73", S::Real},
    {"E74", S::Real}, {"E75", S::Real}, {"N1_11", S::Real}, {"E76", S::Real}, {"N3_11", S::Real}, {"E77", S::Real},
    {"E78", S::Real}, {"N1_12", S::Real}, {"E79", S::Real}, {"N3_12", S::Real}, {"E80", S::Real},
    {"E81", S::Real}, {"E82", S::Real}, {"E83", S::Real}, {"E84", S::Real},
};
}  // namespace detail

// In memory only.
inline constexpr RecordLayout Pit11{"Pit11", 1, detail::kPit11Fields};
}  // namespace layouts

// One row of the form: the box numbers of its columns (0 where the row has
// no such column) and the fields of its contributions.
struct Pit11Row {
  int income, costs, after_costs, advance;
  const char* social;  // N1_r
  const char* health;  // N3_r
};
inline constexpr std::array<Pit11Row, 12> kPit11Rows = {{
    {36, 37, 38, 39, "N1_1", "N3_1"},    {42, 0, 43, 44, "N1_2", "N3_2"},
    {45, 0, 46, 47, "N1_3", "N3_3"},     {48, 0, 49, 50, "N1_4", "N3_4"},
    {51, 0, 52, 53, "N1_5", "N3_5"},     {54, 55, 56, 57, "N1_6", "N3_6"},
    {58, 59, 60, 61, "N1_7", "N3_7"},    {62, 63, 64, 65, "N1_8", "N3_8"},
    {66, 67, 68, 69, "N1_9", "N3_9"},    {70, 71, 72, 73, "N1_10", "N3_10"},
    {74, 75, 76, 77, "N1_11", "N3_11"},  {78, 0, 79, 80, "N1_12", "N3_12"},
}};

// "E" + the box number: the field of box n (36..84).
std::string Pit11Box(int n);

class Pit11Rec : public Record {
 public:
  Pit11Rec() : Record(layouts::Pit11) {}
  double Box(int n) const { return Real(Pit11Box(n)); }
  void SetBox(int n, double v) const { SetReal(Pit11Box(n), v); }
  // Every amount up to E80 to zero; the header and E81-E84 stay.
  void ClearRows() const;
};

// The parameter window's period ("yyyy-mm-dd" texts) and its check box.
struct Pit11ParamBlock {
  std::string PeriodFrom;
  std::string PeriodTo;
  bool EmploymentDatesFlag = false;
};

// Sums the person's monthly tax-card entries of months month_from..month_to
// into rec's rows 1, 6 and 12 (every other amount up to E80 zero). Reads
// SKKAPO through its open handle; a lock the clerk aborts ends the summing
// with what was added so far.
void SumKartPodPit11(std::string_view index, std::string_view month_from, std::string_view month_to,
                     Pit11Rec& rec);

// "dd-mm" of a "yyyy-mm-dd" text, empty for a shorter one; the month "mm"
// of a "dd-mm" text.
std::string DayMonthOf(std::string_view ymd);
std::string MonthOfDayMonth(std::string_view day_month);

// The data window's cost choice: its items give the form's codes "1",
// "3", "2" and "4"; a card's OdliczKosztWl "1".."4" chooses item 0..3 and
// any other value none (-1).
inline constexpr std::array<const char*, 4> kPit11CostCodes = {"1", "3", "2", "4"};
int Pit11CostItem(std::string_view card_cost);

// The period a PIT-11 is summed over ("dd-mm"): 1 January, or the hire date
// within the fiscal year yy, to 31 December, or for a person dismissed
// within it the day and month of period_to. shown_from is the period start
// the data window shows: "20" + the hire date for a person hired within the
// year, else period_from.
struct Pit11Start {
  std::string okres_od, okres_do, shown_from;
};
Pit11Start StartPit11Period(const Record& person, std::string_view yy, const std::string& period_from,
                            const std::string& period_to);
// The period printed, from the period fields ("yyyy-mm-dd"): the hire date
// when it lies within the year after from; the dismissal date when it lies
// within the year before a period end of 31 December; else from and to.
void SetPrintedPit11Period(const Record& person, std::string_view yy, const std::string& from,
                           const std::string& to, const Pit11Rec& rec);
// E81 and E82: the social and the health contributions of the twelve rows.
void SumPit11Contributions(const Pit11Rec& rec);

// One PIT-11 with what its pages print of the person and the tax office.
struct Pit11Made {
  Pit11Rec pit;
  Record person{layouts::Osoby};
  Record office{layouts::UrzadSka};
};
// The PIT-11 of a tax card as the parameter window makes it without the
// data window: summed over the period of params, the totals added, the
// period and cost code the form prints. False when the person has no
// personnel record. The person and the office are left in Records.CurOsoba
// and Records.CurUrzadSk as well.
bool MakePit11(const Record& card, const Pit11ParamBlock& params, Pit11Made& made);

// The texts of what a PIT page warns about in Records.CurOsoba (NIP, birth
// date, PESEL, in the order the page fills them) and in the payer record.
std::vector<std::string> MissingPersonData();
bool PayerNipMissing();

// Every tax card of the fiscal year in the order of index key_nr.
std::vector<Record> ReadKartPodCards(int key_nr);

// The PIT-11s of several cards, summed one after another while progress
// shows which; "Anuluj" there stops them (false). A person without a
// personnel record gets no PIT-11. missing lists, person by person, what
// their pages would warn about, naming each ("000003 Nowak Anna: ...").
bool MakePit11s(const std::vector<Record>& cards, const Pit11ParamBlock& params, RebuildProgressView& progress,
                std::vector<Pit11Made>& made, std::vector<std::string>& missing);

// "yy-mm-dd" to "yyyy-mm-dd": "20" before a year below "20", else "19".
std::string ExpandYear(std::string_view date);
// On "yy-mm-dd" texts: B empty, or A a date at or after B.
bool DateAtOrAfter(std::string_view a, std::string_view b);

// What every PIT form reads. Each clears its record first, so nothing of an
// earlier form or person is printed in place of what is missing.
// The payer of the PIT forms (kind 31) into Records.FirmaRec.
void ReadPitPayer();
// The personnel record of the index into Records.CurOsoba; false when the
// person has none (CurOsoba then holds only the index).
bool ReadPitPerson(std::string_view index);
// A month's contract income as the yearly forms take it: the amount alone
// when the contributions are percent % of it (within 0.2), which means the
// amount holds them, else the amount and the contributions.
double ContractIncome(double amount, double contributions, double percent);

// The tax office of the code into Records.CurUrzadSk; empty when the code
// is empty or unknown.
void ReadPitTaxOffice(std::string_view code);

}  // namespace didur
