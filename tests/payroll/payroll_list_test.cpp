/*
 * Checks WritePayrollList by printing from small record files and comparing the output line by
 * line with a layout computed separately in memory. A test stores definitions, units, headers and
 * members, announces the messages it expects, prints, and then replays the same members into
 * ExpectedList. That class keeps running sums and a count of lines on the page, so it must be
 * called in printing order: the members of a unit, the unit's totals, and the list's totals last.
 * One test also compares the page lengths with figures counted by hand, so that paging does not
 * rest on the computed layout alone.
 */
#include "payroll/payroll_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Before any Qt header, whose "slots" keyword the engine's tables use as a name.
#include "tests/data/record_fixture.h"

#include "data/layouts.h"
#include "data/text_utils.h"
#include "shell/text_pages.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::ScriptedPrompts;

// --- the expected printout, built from the rules of the list ----------------

std::string Win(const std::string& utf8) { return Utf8ToWin1250(utf8); }
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
// Pads or cuts to exactly n bytes. Text with Polish letters must be in a one-byte code page by
// then, or the columns shift.
std::string Fit(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
// Never cuts: text longer than n comes back whole and makes its line longer.
std::string Right(const std::string& s, std::size_t n) { return s.size() >= n ? s : Blanks(n - s.size()) + s; }

// An amount as the list writes it: "." between thousands, "," before the
// grosze, right-aligned in width; blank below a grosz where blank_zero.
std::string Amount(double v, std::size_t width, bool blank_zero = true) {
  // Works in whole grosze, so rounding happens once and the zero test is exact. The sign is put
  // back at the end.
  const long long cents = std::llround(std::fabs(v) * 100);
  if (blank_zero && cents == 0) return Blanks(width);
  const std::string digits = std::to_string(cents / 100);
  std::string grouped;
  // A dot goes in where the digits still to come are a multiple of three: "1234567" gets one
  // before the 2 (six left) and one before the 5 (three left), giving "1.234.567".
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  // The minus needs at least one grosz, so -0.004 with blank_zero off is "0,00". The extra zero
  // keeps two decimals: 5 grosze give "0,05".
  const std::string text = (v < 0 && cents ? "-" : "") + grouped + "," + (cents % 100 < 10 ? "0" : "") +
                           std::to_string(cents % 100);
  return Right(text, width);
}
std::string A10(double v) { return Amount(v, 10); }
std::string A12(double v) { return Amount(v, 12); }

// One printed column of the list's definition.
struct Column {
  std::string code;
  std::string short_name;  // UTF-8; empty: DEFSKL lacks the code
  // Left at 0, the column is printed but takes no part in the net pay.
  char sign = 0;           // '1' or '2' puts it in the net pay
  // When false, the members' rows still show the value, while the unit and list totals stay blank
  // in that column.
  bool totalled = true;
};

// A member of the list and its card.
struct Member {
  std::string index, unit;
  std::string name;  // UTF-8
  // False leaves out the personnel record, and with it the bank and account.
  bool person = true;
  std::string bank, account;
  bool zus_card = true;
  bool payroll_card = true;
  // "D" or another kind; it picks the pair of stored amounts that holds taxable and tax, and the
  // way the gross is found.
  std::string tax_kind = "D";
  // By component code. A defined column without an entry here counts as zero.
  std::map<std::string, double> components;
  // These amounts are stored as they stand and nothing checks that they agree, so a test may
  // change one alone.
  double taxable = 0, tax = 0, zus_base = 0, pension = 0, disability = 0, sickness = 0;
  double health_base = 0, health = 0, health_paid = 0, social = 0, overpaid = 0;
  // "1" adds overpaid to the net pay, "2" and "3" take it off, and any other value leaves it out
  // and prints no settlement line.
  std::string settlement;
};

// The rules of the printout, applied to the test's members: widths,
// pictures, blocks and pages.
class ExpectedList {
 public:
  ExpectedList(std::vector<Column> columns, std::string symbol, std::string month_name, std::string date)
      : columns_(std::move(columns)), symbol_(std::move(symbol)), month_name_(std::move(month_name)),
        date_(std::move(date)) {
    // A list without columns is still laid out as if it had one. The first row takes at most 17
    // columns, and more than that opens a second row.
    count_ = std::max<std::size_t>(1, columns_.size());
    n_ = std::min<std::size_t>(count_, 17);
    second_ = count_ > 17;
    // Three columns give a width of 73, so the rules keep their minimum of 150; with 17 or more in
    // the first row both are 227.
    width_ = 11 * n_ + 40;
    rule_ = std::max<std::size_t>(width_, 150);
    // Slot 0 stays unused: column i of the definition, counted from zero, adds to slot i + 1.
    unit_cols_.assign(49, 0);
    list_cols_.assign(49, 0);
    // The first page has its header even if no member follows. The column headings wait for the
    // first member.
    Header();
  }

  std::vector<std::string> lines;

  // Plain letters of a stored name at output code page 0.
  static std::string Plain(const std::string& utf8) { return MazoviaToOutputPage(Utf8ToMazovia(utf8), 0); }

  void Print(const Member& m) {
    std::vector<std::optional<double>> values;
    for (const Column& c : columns_) {
      std::optional<double> v;
      // An undefined code yields no value even when the card has one: C12 in the twenty-column
      // test holds 120.25 on the first card, yet it prints blank and stays out of the net and the
      // totals.
      if (!c.short_name.empty()) v = m.components.count(c.code) ? m.components.at(c.code) : 0.0;
      values.push_back(v);
    }
    double sum = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (!values[i]) continue;
      if (columns_[i].sign == '1') sum += *values[i];
      if (columns_[i].sign == '2') sum -= *values[i];
    }
    const bool d = m.tax_kind == "D";
    const double tax = m.tax;  // Podatek or PodZ, as RPodatku says
    // Rounded to the grosz before the settlement is applied. Member A1 has 3000 + 450, less 561.30
    // social, 176 tax and 207.29 health, which is 2505.41; settlement "1" then adds 900, making
    // 3405.41.
    double net = std::round((sum - m.social - tax - m.health_paid) * 100) / 100;
    if (m.settlement == "1") net += m.overpaid;
    if (m.settlement == "2" || m.settlement == "3") net -= m.overpaid;
    // For kind D the gross is rebuilt from the taxable amount and the three contributions, 2438.70
    // + 561.30 = 3000 for A1, so the premium of 450 is not in it.
    const double gross = d ? m.taxable + m.pension + m.disability + m.sickness : m.zus_base;
    // The order is that of the printed cells and of the headings above them.
    const double fixed_values[10] = {gross, m.zus_base, m.pension, m.disability, m.sickness,
                                     m.taxable, tax, m.health_base, m.health, m.health_paid};

    std::string row1, row2;
    // Each cell takes eleven characters, a blank and ten for the amount. Columns 1 to 17 fill the
    // first row and 18 to 34 the second.
    for (std::size_t i = 0; i < columns_.size() && i < 34; ++i)
      (i < 17 ? row1 : row2) += " " + (values[i] ? A10(*values[i]) : Blanks(10));
    // 110 characters are the room of the ten fixed cells, so a list with few columns still gets a
    // first row as wide as the fixed one.
    row1 = Fit(row1, std::max<std::size_t>(row1.size(), 110));
    std::string fixed = Blanks(19) + "|";
    for (double v : fixed_values) fixed += " " + A10(v);

    std::string settlement;
    // The wording depends on whether the overpayment exceeds the tax: 900 against 176 for A1 takes
    // the first text, 40 against 131 for A3 the second.
    if (m.settlement == "1")
      settlement = m.overpaid > m.tax ? "Zmniejszono zaliczkę + nadpłata - rozliczenie roczne - "
                                      : "Zmniejszono zaliczkę - rozliczenie roczne - ";
    if (m.settlement == "2" || m.settlement == "3") settlement = "Potrącono z dochodu  - rozliczenie roczne - ";
    const bool account = !m.account.empty();
    // Counts the lines this member will write, the flags adding one each: three for the first row,
    // the fixed row and the rule, then the second row, the account and the settlement. It must
    // agree with the Add calls below, or the pages break in the wrong place.
    const std::size_t block = 3 + second_ + account + !settlement.empty();
    if (!headings_shown_) {
      // The first member needs room for the headings too, which take four lines, or five with a
      // second row. Break does not write them, so they are added once in either case.
      if (!Fits(block + 4 + second_)) Break();
      Headings();
    } else {
      Room(block);
    }

    const std::string name = Fit(Plain(m.name), 19);
    // With an account the net pay moves to a line of its own and counts as a transfer; without one
    // it stands at the end of the first row.
    if (account) {
      const std::string first = name + "|" + row1 + "|";
      Add(first);
      if (second_) Add(Blanks(19) + "|" + Fit(row2, first.size() - 20) + "|");
      Add(Fit(fixed, first.size()) + "|");
      // Both branches end 21 characters before the end of the rule, as 129 is 150 - 21. A net of
      // zero is written out here, not left blank.
      Add(Right("Na konto - " + Fit(m.bank, 4) + " " + Fit(m.account, 26) + " - " + Amount(net, 10, false),
                width_ < 150 ? 129 : width_ - 21));
      transfers_ += net;
    } else {
      const std::string first = name + "|" + row1 + "| " + A10(net);
      Add(Right(first, width_ - 35));
      // The first row ends with a bar, a blank and ten characters of net, so its length less 12 is
      // the place of the bar. With 17 cells it has 219 characters, and the bars of all three rows
      // stand at offset 207.
      if (second_) Add(Blanks(19) + "|" + Fit(row2, first.size() - 32) + "|");
      Add(Fit(fixed + " ", std::max(fixed.size() + 1, first.size() - 12)) + "|");
    }
    // The text is converted before it is aligned, so that each letter counts as one byte.
    if (!settlement.empty()) Add(Right(Win(settlement) + A12(m.overpaid), width_ - 34));
    Add(std::string(rule_, '_'));

    unit_.net += net;
    for (int k = 0; k < 10; ++k) unit_.fixed[k] += fixed_values[k];
    // These two sums run over the whole list and are not cleared between units.
    if (m.settlement == "1") advance_ += m.overpaid;
    if (m.settlement == "2" || m.settlement == "3") deduction_ += m.overpaid;
    ++unit_.count;
    for (std::size_t i = 0; i < columns_.size(); ++i)
      if (values[i] && columns_[i].totalled) unit_cols_[i + 1] += *values[i];
  }

  // Call it after the last member of each unit. It writes exactly the eight lines it makes room
  // for, then moves the unit's sums into the list's.
  void UnitTotals(const std::string& unit, const std::string& unit_name) {
    Room(8);
    Add(Win("PODSUMY DLA KOMÓRKI...") + Fit(unit, 4) + " " + Fit(Plain(unit_name), 30));
    Add(Blanks(19) + "| " + Cells(unit_cols_, 1, n_, true));
    Add(Blanks(19) + "| " + (second_ ? Cells(unit_cols_, n_ + 1, 2 * n_, true) : ""));
    Add(FixedTotals(unit_, 19, 12));
    Add(std::string(rule_, '_'));
    Add("");
    Add(CountLine(unit_.count, A12(unit_.net)));
    Add(std::string(rule_, '_'));
    // The list's totals are fed only from here, so members whose unit was never closed would be
    // absent from them.
    list_.net += unit_.net;
    list_.count += unit_.count;
    for (int k = 0; k < 10; ++k) list_.fixed[k] += unit_.fixed[k];
    for (std::size_t c = 0; c < 49; ++c) list_cols_[c] += unit_cols_[c];
    // Cleared for the next unit, which would otherwise start with this one's amounts.
    unit_ = Sums{};
    unit_cols_.assign(49, 0);
  }

  void ListTotals() {
    // A sum below one grosz counts as none and drops its two lines. In the one-unit test both
    // appear, with 900 + 40 = 940 and 120.50 + 15 = 135.50, so the block has 13 lines.
    const bool advance = advance_ >= 0.01, deduction = deduction_ >= 0.01;
    Room(9 + 2 * advance + 2 * deduction);
    Add(Win("PODSUMY DLA CAŁEJ LISTY..."));
    Add(Blanks(19) + "| " + Cells(list_cols_, 1, n_, true));
    // Unlike the unit's row, this one keeps the blank after its last cell.
    Add(Blanks(19) + "| " + (second_ ? Cells(list_cols_, n_ + 1, 2 * n_, false) : ""));
    // Indent and width add up to 31 in both kinds of totals, so the amounts end in the same
    // column; the unit's gross only has two more places.
    Add(FixedTotals(list_, 21, 10));
    Add(std::string(rule_, '_'));
    Add("");
    Add(CountLine(list_.count, Amount(list_.net, 12, false)));
    Add(Right(Win("  W tym na konta ") + Amount(transfers_, 12, false), width_ < 150 ? 143 : width_ - 7));
    if (advance) {
      Add(std::string(rule_, '_'));
      Add(Right(Win(" Suma na zmniejszenie zaliczek ") + A12(advance_), width_ - 32));
    }
    if (deduction) {
      Add(std::string(rule_, '_'));
      Add(Right(Win(" Suma potrącenia dochodu ") + A12(deduction_), width_ - 33));
    }
    Add(std::string(rule_, '_'));
    Footer();
  }

 private:
  struct Sums {
    double net = 0;
    double fixed[10] = {};
    int count = 0;
  };

  void Add(const std::string& line) {
    // Lines must be added through here, as the page breaks depend on the count kept beside them.
    lines.push_back(line);
    ++on_page_;
  }
  bool Fits(std::size_t block) const { return on_page_ + block + 4 <= 61; }
  // A block is never split. If it does not fit, it moves whole to a new page, which opens with six
  // lines, or seven when there is a second row.
  void Room(std::size_t block) {
    if (Fits(block)) return;
    Break();
    Headings();
  }

  void Header() {
    // The first page shows the list number alone, 0 in these tests; the second shows "1/06" and
    // the third "2/06".
    const std::string number = page_ == 1 ? "0" : std::to_string(page_ - 1) + "/06";
    Add(Win(" LISTA PŁAC ") + Fit(symbol_, 4) + " - " + Blanks(20) + Win(" za miesiąc ") + month_name_ + "    " +
        Blanks(30) + Win("    Data wypłaty ") + Fit(date_, 8) + Blanks(10) + " Numer listy : " + Fit(number, 10));
  }
  void Footer() {
    Add("");
    Add(Blanks(7) + Win("Sporządził") + Blanks(20) + Win("Sprawdził") + Blanks(79) + Win("Zatwierdził") +
        Blanks(3));
    Add(" " + std::string(20, '.') + Blanks(12) + std::string(20, '.') + Blanks(71) + std::string(17, '.'));
    // The form feed is a line of its own and the last of the four that Fits keeps free.
    Add("\f");
  }
  void Break() {
    Footer();
    on_page_ = 0;
    ++page_;
    Header();
    Add("");
  }
  void Headings() {
    std::string names1, names2;
    for (std::size_t i = 0; i < columns_.size() && i < 34; ++i)
      (i < 17 ? names1 : names2) += " " + Fit(Plain(columns_[i].short_name), 10);
    // The names get at least 111 characters, one more than the cells of a member's row.
    names1 = Fit(names1, std::max<std::size_t>(names1.size(), 111));
    const std::string first = Win("  Imię i nazwisko  |") + names1 + "|" + Win("Do wypłaty Podpis");
    std::string fixed = Blanks(19) + "| " +
                        Win("Pł.Brutto  Podst.ZUS  Skł.Emeryt Skł.Rent.  Skł.Chorob.Przych.pod.Podatek    "
                            "Podst.Zdr. Skł.Zdrow. Zdrow.Zus  ");
    // The first heading is 38 characters longer than its names, so it passes 149 from eleven
    // columns on. The fixed heading is then padded up to the bar before the last 18 characters.
    if (first.size() > 149) fixed = Fit(fixed, first.size() - 18);
    Add(std::string(rule_, '='));
    Add(first);
    if (second_) Add(Blanks(19) + "|" + Fit(names2, std::max(names2.size(), first.size() - 38)) + "|");
    Add(fixed + "|        pracownika");
    Add(std::string(rule_, '='));
    // Set once and never cleared; from then on Room repeats the headings after a page break.
    headings_shown_ = true;
  }

  // Slots count from 1 and both ends are included. The second row reads 18 to 34, where slots past
  // the last column are still zero and print blank.
  std::string Cells(const std::vector<double>& totals, std::size_t from, std::size_t to, bool drop_last) const {
    std::string s;
    for (std::size_t c = from; c <= to; ++c) s += A10(totals[c]) + " ";
    if (drop_last) s.pop_back();
    return s;
  }
  std::string FixedTotals(const Sums& s, std::size_t indent, std::size_t gross_width) const {
    std::string line = Blanks(indent) + Amount(s.fixed[0], gross_width);
    for (int k = 1; k < 10; ++k) line += " " + A10(s.fixed[k]);
    return line;
  }
  std::string CountLine(int count, const std::string& amount) const {
    return Right(Win("Ilość pracowników ") + std::to_string(count) + Blanks(19) + Win("  DO WYPŁATY  ") + amount,
                 width_ < 150 ? 143 : width_ - 7);
  }

  std::vector<Column> columns_;
  std::string symbol_, month_name_, date_;
  std::size_t count_, n_, width_, rule_;
  bool second_;
  bool headings_shown_ = false;
  std::size_t on_page_ = 0;
  int page_ = 1;
  Sums unit_, list_;
  std::vector<double> unit_cols_, list_cols_;
  double transfers_ = 0, advance_ = 0, deduction_ = 0;
};

// --- the files the printout reads -------------------------------------------

class PayrollListTest : public testing::RecordFilesTest {
 protected:
  void SetUp() override {
    RecordFilesTest::SetUp();
    Payroll.reset();
    for (FileSet set : kPayrollListFiles) Open(set);
  }

  static std::string M(const std::string& utf8) { return Utf8ToMazovia(utf8); }

  // Stores the columns in the order given, which also gives them their numbers. An undefined
  // column keeps its number and its place in the list.
  void Define(const std::string& symbol, const std::vector<Column>& columns) {
    int order = 0;
    for (const Column& c : columns) {
      // Definitions are shared between lists, so defined_ keeps a code from being stored twice
      // when Define is called again.
      if (!c.short_name.empty() && !defined_.count(c.code)) {
        Record d(layouts::DefSkl);
        d.SetStr("IndeksSkladnika", c.code);
        d.SetStr("NazwaSkr", M(c.short_name));
        d.SetStr("ZnakNetto", std::string(1, c.sign ? c.sign : '0'));
        Put(FileSet::DefSkl, d);
        defined_.insert(c.code);
      }
      Record p(layouts::DefDrukListP);
      p.SetStr("SymbolListy", symbol);
      p.SetStr("IndeksSkladnika", c.code);
      p.SetInt("NrKolejny", ++order);
      // Odd columns get a capital letter and even ones a small one, so the printout has to accept
      // both as totalled.
      p.SetStr("Sumowac", c.totalled ? (order % 2 ? "T" : "t") : "N");
      Put(FileSet::DefDrukListP, p);
      // Only columns with a sign are entered among the components of the net pay.
      if (c.sign) {
        Record s(layouts::SkladListPlacDef);
        s.SetStr("SymbolListy", symbol);
        s.SetStr("IndeksSkladnika", c.code);
        Put(FileSet::SkladListPlacDef, s);
      }
    }
  }

  void Unit(const std::string& code, const std::string& name) {
    Record k(layouts::Kody);
    k.SetStr("IndeksKodu", "KOO-" + code);
    k.SetStr("OpisKodu", M(name));
    Put(FileSet::BazaKody, k);
  }

  void Header(const std::string& symbol, const std::string& month, const std::string& date) {
    Record h(layouts::ListPlacOs);
    // Tests store the month without a leading zero ("3") and print with "03", so the match between
    // the two forms is exercised as well.
    h.SetStr("Miesiac", month);
    h.SetStr("SymbolListy", symbol);
    h.SetStr("DataWyplaty", date);
    Put(FileSet::ListPlacOs, h);
  }

  void Add(const std::string& symbol, const std::string& month, const Member& m) {
    // The membership record is written for everyone, so a card left out by a flag below is one
    // that the printout looks for and misses.
    Record s(layouts::SkladListPlacOs);
    s.SetStr("Miesiac", month);
    s.SetStr("SymbolListy", symbol);
    s.SetStr("Indeksosob", m.index);
    s.SetStr("KomOrg", m.unit);
    Put(FileSet::SkladListPlacOs, s);
    if (m.person) {
      Record o(layouts::Osoby);
      o.SetStr("Indeksosob", m.index);
      o.SetStr("KodBanku", m.bank);
      o.SetStr("KontoOsoby", m.account);
      Put(FileSet::BazaOsob, o);
    }
    if (m.zus_card) {
      Record z(layouts::KarZus);
      z.SetStr("Indeksosob", m.index);
      Put(FileSet::ZusOsob, z);
    }
    // The components belong to the payroll card, so they are left out with it.
    if (!m.payroll_card) return;
    Record c(layouts::PlacOsob);
    c.SetStr("Indeksosob", m.index);
    c.SetStr("Nazwaosob", M(m.name));
    c.SetStr("SymbolListy", symbol);
    c.SetStr("Miesiac", month);
    c.SetStr("RPodatku", m.tax_kind);
    // The D and Z amounts stand apart; the list prints the set RPodatku names.
    c.SetReal(m.tax_kind == "D" ? "PodstPod" : "PodstZ", m.taxable);
    c.SetReal(m.tax_kind == "D" ? "Podatek" : "PodZ", m.tax);
    // The pair that RPodatku does not name gets amounts found nowhere else in the tests, so
    // reading the wrong pair shows up at once.
    c.SetReal(m.tax_kind == "D" ? "PodstZ" : "PodstPod", 11111.11);
    c.SetReal(m.tax_kind == "D" ? "PodZ" : "Podatek", 2222.22);
    // Set to the opposite letter on purpose: a printout choosing its amounts by this field would
    // take the wrong pair.
    c.SetStr("RPodstawy", m.tax_kind == "D" ? "Z" : "D");
    c.SetReal("PodstawaZusu", m.zus_base);
    c.SetReal("SEmerytOs", m.pension);
    c.SetReal("SRentOs", m.disability);
    c.SetReal("SChorobOs", m.sickness);
    c.SetReal("PodstZdrow", m.health_base);
    c.SetReal("SZdrowOs", m.health);
    c.SetReal("SZdrowOs03Konc", m.health_paid);
    c.SetReal("SumaZusOs", m.social);
    c.SetReal("NadplataPod", m.overpaid);
    c.SetStr("RodzajNad", m.settlement);
    Put(FileSet::PlacOsob, c);
    for (const auto& [code, value] : m.components) {
      Record k(layouts::SkladPlacOsob);
      k.SetStr("Indeksosob", m.index);
      k.SetStr("SymbolListy", symbol);
      k.SetStr("Miesiac", month);
      k.SetStr("Indeksskladnika", code);
      k.SetReal("Wartosc", value);
      Put(FileSet::SkladPlacOsob, k);
    }
  }

  // Prints the list and returns the file's lines (CR LF taken off).
  static std::vector<std::string> Print(const std::string& symbol, const std::string& month) {
    ListPrintParams params;
    params.symbol = symbol;
    params.month = month;
    params.year = "2006";
    params.kind = "P";
    params.width = "S";
    const std::string name = WritePayrollList(params);
    // The name is checked before the file is read, as it is also the result that tells success
    // from refusal.
    EXPECT_EQ(name, "xlista1.txt");
    return Lines(testing::ReadFileBytes(name));
  }

  static std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "a line without CR LF";
      // The expectation above only records a failure and does not leave the loop, so the break is
      // needed: going on from npos would wrap the position round.
      if (end == std::string::npos) break;
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  static void ExpectLines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
      const std::string g = i < got.size() ? got[i] : "<none>";
      const std::string w = i < want.size() ? want[i] : "<none>";
      EXPECT_EQ(g, w) << "line " << i + 1;
      if (g != w) return;
    }
  }

  // A card of an employee: the amounts follow the gross.
  static Member Employee(const std::string& index, const std::string& unit, const std::string& name, double gross) {
    Member m;
    m.index = index;
    m.unit = unit;
    m.name = name;
    m.bank = "1020";
    // The index is padded to 21 places, which gives 25 characters in all and a different account
    // for each index.
    m.account = "1020" + std::string(21 - index.size(), '0') + index;
    // Gross times a percentage is already in grosze, so it is rounded there and divided by 100.
    // For 3000 this gives 292.80, 195.00 and 73.50, leaving 2438.70 taxable.
    m.pension = std::round(gross * 9.76) / 100;
    m.disability = std::round(gross * 6.5) / 100;
    m.sickness = std::round(gross * 2.45) / 100;
    m.social = m.pension + m.disability + m.sickness;
    m.zus_base = gross;
    m.taxable = gross - m.social;
    m.health_base = m.taxable;
    m.health_paid = std::round(m.health_base * 8.5) / 100;
    m.health = std::round(m.health_base * 7.75) / 100;
    // Only the 7.75% part of the health contribution lowers the tax: 463.35 - 98 - 189.00 rounds
    // to 176. Nothing holds the result above zero, and a gross of 1000 gives -7, so a test with a
    // small card sets its own tax.
    m.tax = std::round(m.taxable * 0.19 - 98.0 - m.health);
    m.components = {{"WYN", gross}};
    return m;
  }

  ScriptedPrompts prompts;
  std::set<std::string> defined_;
};

// Three columns keep the width below 150, so this list takes the narrow branch of the alignments.
const std::vector<Column> kThreeColumns = {
    {"WYN", "Wynagr.", '1'}, {"PRE", "Premia", '1'}, {"POT", "Potrącenie", '2'}};

// One unit: members with and without an account, each settlement kind, one
// without a payroll card and one without a ZUS card.
TEST_F(PayrollListTest, OneUnitWithEveryKindOfMember) {
  Define("AB", kThreeColumns);
  Unit("DZ1", "Dział płac");
  Header("AB", "3", "06-03-28");

  Member a = Employee("A1", "DZ1", "Żółć Łukasz", 3000);
  a.components["PRE"] = 450;
  a.settlement = "1";
  a.overpaid = 900;  // more than the tax: the overpayment line
  // No personnel record, indexed just before one with an account.
  Member b = Employee("A2", "DZ1", "Bąk Ewa", 1800);
  b.person = false;
  b.account.clear();
  b.settlement = "2";
  b.overpaid = 120.5;
  Member c = Employee("A3", "DZ1", "Cieślak Jan", 2500);
  c.components["POT"] = 35;
  c.settlement = "1";
  c.overpaid = 40;
  Member d = Employee("A4", "DZ1", "Dudek Anna", 2000);
  d.payroll_card = false;
  // A contract card: the Z amounts, kind 3; a person without an account.
  Member e = Employee("A5", "DZ1", "Ełk Zenon", 1000);
  e.account.clear();
  e.bank.clear();
  e.tax_kind = "Z";
  e.components = {{"WYN", 1000}};
  e.tax = 148;
  e.settlement = "3";
  e.overpaid = 15;
  Member f = Employee("A6", "DZ1", "Fąfara Iga", 2200);
  f.settlement = "7";  // no settlement line
  f.overpaid = 10;
  Member z = Employee("Z9", "DZ1", "Zawada Olaf", 1500);
  z.zus_card = false;  // and no card after it: left out silently
  for (const Member& m : {a, b, c, d, e, f, z}) Add("AB", "3", m);
  // The person after A2 has an account that A2 must not be given.
  ASSERT_FALSE(c.account.empty());

  // A4 is announced because its missing payroll card raises a message during printing; Z9 must
  // raise none.
  prompts.Expect("Brak danych płacowych dla A4");
  const std::vector<std::string> got = Print("AB", "03");

  ExpectedList want(kThreeColumns, "AB", "Marzec", "06-03-28");
  // A4 and Z9 are absent here, so they may add neither lines nor amounts, and the unit counts five
  // people.
  for (const Member& m : {a, b, c, e, f}) want.Print(m);
  want.UnitTotals("DZ1", "Dział płac");
  want.ListTotals();
  ExpectLines(got, want.lines);
}

// Twenty printed columns: seventeen in the first row, three in the second;
// one not totalled, one missing on the first member's card, one whose code
// has no definition (reported once, printed blank).
TEST_F(PayrollListTest, TwentyColumnsInTwoRows) {
  // With 17 columns in the first row the width is 227, which takes the wide branch of the
  // alignments. Columns 19 and 20 are subtracted from the net pay.
  std::vector<Column> columns;
  for (int i = 1; i <= 20; ++i) {
    const std::string code = "C" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    columns.push_back({code, "Skł." + code, i <= 18 ? '1' : '2'});
  }
  columns[0] = {"WYN", "Wynagr.", '1'};
  // The vector counts from zero, so this is column C05 and the next one changed is C12.
  columns[4].totalled = false;
  columns[11].short_name.clear();  // DEFSKL lacks it
  Define("XY", columns);
  Unit("K1", "Księgowość");
  Header("XY", "11", "06-11-30");

  Member a = Employee("P1", "K1", "Śliwa Paweł", 4000);
  Member b = Employee("P2", "K1", "Nowak Ewa", 3500);
  b.account.clear();
  for (int i = 2; i <= 20; ++i) {
    const std::string& code = columns[static_cast<std::size_t>(i - 1)].code;
    // C07 is left off the first card only, so a defined column without a value meets one that has
    // it.
    if (i != 7) a.components[code] = 10.0 * i + 0.25;
    b.components[code] = 100.0 * i;
  }
  Add("XY", "11", a);
  Add("XY", "11", b);

  // Expected once although both members have C12 on their cards, so the message must not be
  // repeated for each member.
  prompts.Expect("Brak definicji składnika C12");
  const std::vector<std::string> got = Print("XY", "11");

  ExpectedList want(columns, "XY", "Listopad", "06-11-30");
  want.Print(a);
  want.Print(b);
  want.UnitTotals("K1", "Księgowość");
  want.ListTotals();
  ExpectLines(got, want.lines);
}

// Two units over three pages: no page longer than 61 lines from its header
// to its form feed; every page after the first with its number.
TEST_F(PayrollListTest, TwoUnitsOverThreePages) {
  Define("PL", kThreeColumns);
  Unit("AA", "Administracja");
  Unit("PR", "Produkcja");
  Header("PL", "12", "06-12-28");
  std::vector<Member> members;
  for (int i = 0; i < 30; ++i) {
    // Indexes run A00 to A13 and B14 to B29, so their order is also the order of the units.
    const std::string index = std::string(i < 14 ? "A" : "B") + (i < 10 ? "0" : "") + std::to_string(i);
    Member m = Employee(index, i < 14 ? "AA" : "PR", "Pracownik " + std::to_string(i), 1500 + 37.5 * i);
    if (i % 5 == 0) m.account.clear();
    if (i % 7 == 0) {
      m.settlement = "2";
      m.overpaid = 12.34;
    }
    members.push_back(m);
    Add("PL", "12", m);
  }
  const std::vector<std::string> got = Print("PL", "12");

  ExpectedList want(kThreeColumns, "PL", "Grudzien", "06-12-28");
  for (int i = 0; i < 30; ++i) {
    // The first unit closes just before member 14, the first of the second unit.
    if (i == 14) want.UnitTotals("AA", "Administracja");
    want.Print(members[static_cast<std::size_t>(i)]);
  }
  want.UnitTotals("PR", "Produkcja");
  want.ListTotals();
  ExpectLines(got, want.lines);

  // The pages counted by hand: a block goes on a page when it and the
  // 4-line footer still fit in 61 lines. Members write 4 lines (name, fixed
  // row, "Na konto", rule), 3 without an account, one more with a settlement
  // line (members 0, 7, 14, 21, 28; no account: 0, 5, 10, 15, 20, 25).
  // Page 1: header 1 + headings 4, members 0-12 = 51 lines, 56 + footer 4 = 60.
  // Page 2: header and blank 2 + headings 4, member 13, the unit's totals 8,
  // members 14-22 = 36: 54 + 4 = 58 (member 23 would end at 62).
  // Page 3: 6, members 23-29 = 28, unit totals 8, list totals 11 (with the
  // income deduction's two lines): 53 + 4 = 57.
  struct Page {
    // Counted from the header to the form feed, both included.
    int lines;
    const char* first_member;
  };
  const Page pages[] = {{60, "Pracownik 0"}, {58, "Pracownik 13"}, {57, "Pracownik 23"}};
  std::size_t at = 0;
  for (const Page& p : pages) {
    SCOPED_TRACE(p.first_member);
    // Stops the test here if the output is shorter than the pages so far, since the next line
    // reads got at that position.
    ASSERT_LT(at + static_cast<std::size_t>(p.lines) - 1, got.size());
    EXPECT_EQ(got[at + static_cast<std::size_t>(p.lines) - 1], "\f");
    std::size_t first = at;
    while (first < got.size() && got[first].rfind("Pracownik", 0) != 0) ++first;
    // The blank after the name is compared too, so "Pracownik 1" could not pass for "Pracownik
    // 13".
    EXPECT_EQ(got[first].substr(0, std::string(p.first_member).size() + 1), std::string(p.first_member) + " ");
    at += static_cast<std::size_t>(p.lines);
  }
  // The pages come to 60 + 58 + 57 = 175 lines, and nothing may follow the last form feed.
  EXPECT_EQ(at, got.size());
}

// A list that has no members: the message, then the header, zero totals and
// the footer.
TEST_F(PayrollListTest, ListWithoutMembers) {
  Define("AB", kThreeColumns);
  // The same list has a member in April, so an empty March proves that members are picked by month
  // and not just by symbol.
  Add("AB", "4", Employee("A1", "DZ1", "Inny Miesiąc", 2000));
  prompts.Expect("Brak pracowników dla tej listy");
  const std::vector<std::string> got = Print("AB", "03");

  // No header record was stored, so the payment date is blank. With no member printed there are no
  // column headings and no unit totals either.
  ExpectedList want(kThreeColumns, "AB", "Marzec", "");
  want.ListTotals();
  ExpectLines(got, want.lines);
}

// The viewer reads the file as Windows-1250: the literal texts keep their
// Polish letters, stored names and headings come out in plain letters, and
// no byte of the file is a Mazovia letter.
TEST_F(PayrollListTest, ViewerReadsPolishLiteralsAndPlainStoredTexts) {
  Define("AB", {{"WYN", "Wynagr.ąś", '1'}, {"ZAS", "Zasiłek", '1'}});
  Unit("DZ1", "Dział Żywności");
  Add("AB", "3", Employee("A1", "DZ1", "Źrebięć Łucja", 2100));
  Print("AB", "03");

  const TextFileContents file = LoadTextFile("xlista1.txt");
  // The lines are joined so that each text can be looked for anywhere in the file, whatever its
  // position.
  const QString text = file.lines.join("\n");
  for (const char* literal : {"LISTA PŁAC", "za miesiąc Marzec", "Imię i nazwisko", "Do wypłaty Podpis",
                              "Pł.Brutto", "Skł.Chorob.", "PODSUMY DLA KOMÓRKI...DZ1  Dzial Zywnosci",
                              "PODSUMY DLA CAŁEJ LISTY", "Ilość pracowników 1", "DO WYPŁATY", "Sporządził",
                              "Sprawdził", "Zatwierdził", "Zrebiec Lucja", "Wynagr.as", "Zasilek"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(literal))) << literal;
  const QString polish = QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
  for (QChar ch : text) {
    // Plain ASCII passes unchecked; any other character must be one of the eighteen Polish
    // letters.
    if (ch.unicode() >= 0x80) {
      EXPECT_TRUE(polish.contains(ch)) << "character U+" << std::hex << int(ch.unicode());
    }
  }
}

TEST_F(PayrollListTest, AMonthOutsideTheYearWritesNothing) {
  ListPrintParams params;
  params.symbol = "AB";
  // An empty month, one below and one above the range, and one that only begins with a digit are
  // all refused with an empty file name.
  for (const char* month : {"", "0", "13", "1a"}) {
    params.month = month;
    EXPECT_EQ(WritePayrollList(params), "") << month;
  }
  EXPECT_EQ(testing::ReadFileBytes("xlista1.txt"), "");
}

}  // namespace
}  // namespace didur
