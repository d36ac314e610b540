#pragma once
// The payroll cards as the payroll-card browser handles them: its four
// orders (the four keys of PLACPR), the copy of a card's row into the
// viewer's record, the delete question, and the components (SKPLAC) of one
// card, which the browser may delete with the card.
#include <string>
#include <string_view>

#include "data/record_layout.h"
#include "platform/dataset.h"

namespace didur {

// An order of the browser: its caption and the grid column that carries the
// ascending sort arrow.
struct PayrollCardOrder {
  const char* caption;
  const char* sort_field;
};

inline constexpr PayrollCardOrder kPayrollCardOrders[] = {
    {"Kartoteki płacowe wg. Symbol Listy miesiąc indeks Osoby", "SymbolListy"},
    {"Kartoteki płacowe wg. Indeks osoby Data wypłaty", "IndeksOsob"},
    {"Kartoteki płacowe wg. nazwy osoby", "NazwaOsob"},
    {"Kartoteki płacowe wg. Symbol Listy komórka org. miesiąc", "SymbolListy"},
};
inline constexpr int kPayrollCardOrderCount = 4;

// 1 -> 2 -> 3 -> 4 -> 1.
constexpr int NextPayrollCardOrder(int order) { return order % kPayrollCardOrderCount + 1; }
const PayrollCardOrder& PayrollCardOrderOf(int order);

// Copies the current payroll-card row into rec (zeroed first): the person,
// name, list, month, the two tax kinds and the payment date converted to
// Windows-1250 and cut to their widths; the unit, year and settlement kind
// as stored; the amounts as 6-byte reals. The family and nursing fields,
// ExtStr and ZuseExt stay zero.
void RowToPlacOsob(const TDataSet& row, Record& rec);

// "Czy usunąć PlacOsob dla " + index + " z datą  " + date, in UTF-8, from
// the card's stored texts.
std::string DeletePlacOsobQuestion(std::string_view index, std::string_view date);
inline constexpr const char* kDeleteComponentsQuestion = "Usunąć także składniki tej karty płacowej?";

// The components of one card (same person, list and month, as the card
// stores them) in the open SKPLAC of the data-file layer.
class PayrollCardComponents {
 public:
  PayrollCardComponents(std::string_view index, std::string_view symbol, std::string_view month);
  // The card's person, list and month from its row.
  static PayrollCardComponents OfRow(const TDataSet& card);

  int Count() const;
  // Deletes every one of them with its keys; an error is raised (the table's
  // EBTreeError) and leaves those not yet deleted.
  void DeleteAll() const;

 private:
  std::string prefix_;  // of SKPLAC's first key: person, list, month
};

}  // namespace didur
