/*
 * Copies a payroll-card row into a viewer's record, and counts or deletes the components that
 * belong to one card. The card's person, list and month become a 20-character key prefix, and
 * Count and DeleteAll each open a table of their own over the SKPLAC fileblock, limited to that
 * prefix. The fileblock is the shared one in Files, so the data files have to be open before
 * either is called.
 */
#include "payroll/payroll_cards.h"

#include <algorithm>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "isam/dataset/bt_table.h"

namespace didur {

namespace {

namespace L = layouts;

struct TextField {
  const char* name;
  int width;
};

// Shown in Windows-1250, cut to the width.
constexpr TextField kConverted[] = {{"IndeksOsob", 6}, {"NazwaOsob", 20},  {"SymbolListy", 4}, {"Miesiac", 2},
                                    {"RPodstawy", 1},  {"RPodatku", 1},    {"DataWyplaty", 8}};
// Codes and a year, copied as stored.
constexpr TextField kAsStored[] = {{"KomOrg", 4}, {"ZaRok", 4}, {"RodzajNad", 1}};

constexpr const char* kAmounts[] = {
    "Wyplata",     "SumaWyplat",   "PodstPod",    "PodstPodSuma", "Podatek",      "PodatekSuma",    "Koszt",
    "SumaKoszt",   "PodstZ",       "PodZ",        "KosztZ",       "SPodstZ",      "SPodZ",          "SKosztZ",
    "PodstawaChor", "PodstawaOpieki", "PodstawaZusu", "UlgaPod",   "SumaUlgPod",   "UlgaMiesz",      "NadplataPod",
    "PodstEmRent", "PodstChWyp",   "PodstZdrow",  "SEmerytOs",    "SRentOs",      "SChorobOs",      "SZdrowOs",
    "SEmerytZak",  "SRentZak",     "SWypadZak",   "ObnizSklad",   "SumaZusOs",    "SumaZusZak",     "SumaZusAll",
    "SumaZus",     "SZdrowOs03",   "SZdrowOsPocz", "SZdrowOs03Konc"};

// Texts within the width pass unchanged; a width of 4 turns "ABCDE" into "ABCD". Bytes are
// counted, so the text has to be in a one-byte code page.
std::string Cut(std::string s, int width) {
  if (static_cast<int>(s.size()) > width) s.resize(static_cast<std::size_t>(width));
  return s;
}

// SKPLAC's first key: person, list, month, component.
constexpr std::size_t kCardPrefixLength = 14 + 4 + 2;

}  // namespace

const PayrollCardOrder& PayrollCardOrderOf(int order) {
  // Orders count from 1 and the array from 0; an order of 0, 5 or below zero gives the first
  // entry.
  if (order < 1 || order > kPayrollCardOrderCount) order = 1;
  return kPayrollCardOrders[order - 1];
}

void RowToPlacOsob(const TDataSet& row, Record& rec) {
  std::fill(rec.Data(), rec.Data() + rec.Layout().RecordLength(), std::uint8_t{0});
  // The conversion comes before the cut, so the width applies to the text as the record will hold
  // it.
  for (const TextField& f : kConverted)
    rec.SetStr(f.name, Cut(MazoviaToWin1250(row.FieldByName(f.name).AsString()), f.width));
  for (const TextField& f : kAsStored) rec.SetStr(f.name, Cut(row.FieldByName(f.name).AsString(), f.width));
  for (const char* name : kAmounts) rec.SetReal(name, row.FieldByName(name).AsFloat());
}

std::string DeletePlacOsobQuestion(std::string_view index, std::string_view date) {
  return "Czy usunąć PlacOsob dla " + MazoviaToUtf8(index) + " z datą  " + MazoviaToUtf8(date);
}

PayrollCardComponents::PayrollCardComponents(std::string_view index, std::string_view symbol,
                                             std::string_view month) {
  Record component(L::SkladPlacOsob);
  component.SetStr("Indeksosob", index);
  component.SetStr("SymbolListy", symbol);
  component.SetStr("Miesiac", month);
  SkladPlacOsobKey(component.Data(), 1, prefix_);
  // Person 14, list 4 and month 2 make 20 characters. The component that follows them in the key
  // is dropped, so the prefix fits every component of the card; a shorter key is filled with
  // blanks.
  prefix_.resize(kCardPrefixLength, ' ');
}

PayrollCardComponents PayrollCardComponents::OfRow(const TDataSet& card) {
  return PayrollCardComponents(card.FieldByName("IndeksOsob").AsString(), card.FieldByName("SymbolListy").AsString(),
                               card.FieldByName("Miesiac").AsString());
}

namespace {

// A table over the data-file layer's SKPLAC limited to one card's keys.
void OpenCardComponents(TBtTable& table, const std::string& prefix) {
  table.FileName = Data.SkladPlacOsobFileName;
  table.SetNet(true);
  table.WithBrowser = true;
  table.Fileblock = Files.SkladPlacOsobHandle;
  table.IndexCount = FileSetOf(FileSet::SkladPlacOsob).num_keys;
  table.OnGetSchema = [](TBtTable& t) { AddLayoutFields(t, L::SkladPlacOsob); };
  table.OnGenerateKey = [](TBtTable&, const std::uint8_t* buffer, int key_nr, IsamKeyStr& key) {
    SkladPlacOsobKey(buffer, key_nr, key);
  };
  // The prefix is built from key 1, so the range has to be set under that key.
  table.SetCurIndex(1);
  table.LimitToKeyRange(prefix, prefix);
  table.Open();
}

}  // namespace

int PayrollCardComponents::Count() const {
  TBtTable table;
  OpenCardComponents(table, prefix_);
  int count = 0;
  for (table.First(); !table.Eof(); table.Next()) ++count;
  return count;
}

void PayrollCardComponents::DeleteAll() const {
  TBtTable table;
  // The range shrinks with each deletion, so the loop takes no step to a next record. It relies on
  // Delete either removing a record or raising an error.
  OpenCardComponents(table, prefix_);
  while (!table.IsEmpty()) table.Delete();
}

}  // namespace didur
