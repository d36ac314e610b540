#pragma once
// The payroll side's shared state, in one place so tests can reset it.
#include <cstdint>
#include <string>

#include "data/layouts.h"
#include "data/record_layout.h"

namespace didur {

// What the payroll-list printout prints. The parameter window clears it and
// fills the symbol, year, month, kind and width; texts are held as the files
// store them (Mazovia).
struct ListPrintParams {
  std::string symbol;     // list symbol, at most 4 characters
  std::string list_name;  // printed in each page header, at most 20
  std::string year;       // four digits; the printout does not read it
  std::string month;      // "01".."12"
  std::string kind;       // "P"
  std::string note;       // printed in each page header, at most 30
  std::string width;      // "S"
  std::uint16_t first_list_number = 0;  // list number of the first page
};

struct PayrollGlobals {
  ListPrintParams ListPrint;
  // The payroll card the browser hands its viewer (texts in Windows-1250).
  Record PlacOsobRec{layouts::PlacOsob};

  void reset() { *this = PayrollGlobals{}; }
};

extern PayrollGlobals Payroll;

}  // namespace didur
