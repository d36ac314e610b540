#pragma once
// The payroll list ("LISTA PŁAC") of one list symbol and month: a text
// printout in the working folder, "xlista" + ReportFileNo + ".txt", which the
// text viewer shows and prints.
//
// The list's members are walked unit by unit in the order of the member
// file's key (month, symbol, unit, person). Each member gets a block: the
// name with the list's printed components, ten fixed contribution and tax
// columns, the amount to pay (with the bank account where the person has
// one) and the yearly settlement line; each unit and the whole list get
// their totals. A page holds at most 61 lines from its header to its form
// feed, the 4-line signature footer included; a block that would not fit
// starts a new page.
//
// Files read, all opened by the caller (the payroll-card browser opens them):
//   SLIPLO  the members, by key only         PLACPR  the member's payroll card
//   OSOBY   the member's bank account        SKPLAC  the card's components
//   KARZUS  a member whose index has no card at or after it is left out
//   LIPLOS  the payment date                 KODY    the units' names ("KOO-")
//   SKLLIS  the components of the net pay    DEFDRL  the printed components
//   DEFSKL  the components' short names and net-pay signs
//
// Text goes out as the printouts write it: literal texts in Windows-1250,
// stored texts through MazoviaToOutput at the output code page in force.
// Search keys come from the files' own key builders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_set.h"
#include "data/layouts.h"
#include "data/record_layout.h"
#include "payroll/payroll_globals.h"

namespace didur {

// The data files the printout reads; they must be open.
inline constexpr FileSet kPayrollListFiles[] = {
    FileSet::SkladListPlacOs, FileSet::BazaOsob,   FileSet::ZusOsob,          FileSet::PlacOsob,
    FileSet::SkladPlacOsob,   FileSet::ListPlacOs, FileSet::SkladListPlacDef, FileSet::DefDrukListP,
    FileSet::DefSkl,          FileSet::BazaKody};

// The readers of the printout. Each clears its record first and answers
// false when the record is absent or the clerk aborted at a lock question.
// The payroll card, by person, symbol and month ("3", not "03").
bool ReadPayrollResult(std::string_view index, std::string_view symbol, std::string_view month,
                       Record& rec);
// The person's own personnel record; never the next person's.
bool ReadPersonRecord(std::string_view index, Record& rec);
// Any ZUS card at or after the index: a member is left out only when the
// file holds no card from the index on.
bool ReadZusCard(std::string_view index, Record& rec);
// The header of this list and month.
bool ReadListHeader(std::string_view symbol, std::string_view month, Record& rec);
bool ReadComponentDef(std::string_view code, Record& rec);
// The unit's name from the codes dictionary, through MazoviaToOutput, cut
// to 30 characters; empty when the dictionary lacks the unit.
std::string ReadOrgUnitName(std::string_view unit);

// One printed component column, in the print definition's order.
struct ListColumn {
  std::string code;        // as stored
  std::string short_name;  // as DEFSKL stores it; empty without a definition
  bool totalled = false;   // flagged "T" or "t"
  int slot = -1;           // its value in ListMember::values; -1 without a definition
};

// A component of the net pay: added (sign '1') or subtracted ('2').
struct NetPart {
  int slot = -1;
  char sign = 0;
};

// What the list prints of each card, read once per run.
struct ListDefinition {
  std::vector<ListColumn> columns;
  std::vector<NetPart> net_parts;
  std::vector<std::string> codes;  // the defined components read from each card, by slot
};

enum class MemberState { Printable, NoZusCard, NoPayrollCard };

struct ListMember {
  std::string unit;   // 4 characters of the member's key
  std::string index;  // 14 characters of the member's key
  std::string bank;   // from the personnel record; both empty without one
  std::string account;
  MemberState state = MemberState::Printable;
  Record card{layouts::PlacOsob};
  std::vector<double> values;  // by slot; 0 where the card lacks the component
};

// The reads of one run, in the order the printout makes them.
class PayrollListSource {
 public:
  // month: "01".."12" or "1".."12".
  PayrollListSource(std::string_view symbol, std::string_view month);

  const std::string& Month() const { return month_; }  // without its zero
  // The header's payment date, 8 characters; blank without a header.
  std::string PaymentDate();
  // The net-pay and print definitions with their components' definitions;
  // a code that DEFSKL lacks is reported once ("Brak definicji składnika ").
  // False when the clerk aborted.
  bool ReadDefinition(ListDefinition& definition);

  enum class Step { Member, End, Aborted };
  // The first member's key, then the next ones, while they are this list's.
  Step First();
  Step Next();
  // The unit of the current member.
  std::string Unit() const;
  // Reads the current member: personnel record, ZUS card, payroll card and,
  // for a printable member, its components.
  void ReadMember(const ListDefinition& definition, ListMember& member);

 private:
  std::string symbol_;
  std::string month_;
  std::string prefix_;  // month and symbol as the member key begins
  std::string key_;
  std::int32_t recno_ = 0;
  Record person_{layouts::Osoby};
  Record zus_{layouts::KarZus};
};

// Writes the printout of params. Returns the file's name, or empty when
// nothing was written: a month not 1 to 12, an abort at a lock question
// before the file was begun or while walking the members, or a file that
// could not be written (already reported).
std::string WritePayrollList(const ListPrintParams& params);

}  // namespace didur
