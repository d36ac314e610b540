/*
 * Prints the payroll list of one month to a text file and returns the file's name.
 * WritePayrollList checks the month, has PayrollListSource read the column and net-pay definition,
 * and lets ListPrinter walk the members while the source follows the list's keys. Each printable
 * member is written, added to the unit's sums and, when the unit changes, passed on with them to
 * the list's sums. A clerk who aborts at a lock question during the definition or the walk ends
 * the run with an empty name. The report file and its settings live in the shared Data, so one
 * list is written at a time.
 */
#include "payroll/payroll_list.h"

#include <algorithm>
#include <array>
#include <set>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "platform/prompts.h"

namespace didur {

PayrollGlobals Payroll;

namespace {

// --- keys and reads ---------------------------------------------------------

std::string KeyOf(FileSet set, const Record& rec, int key_nr = 1) {
  std::string key;
  FileSetOf(set).key_builder(rec.Data(), key_nr, key);
  return key;
}

// Failed means the engine reported an error and a walk can go on to the next record; Aborted means
// the clerk gave up at a lock question and the walk has to stop.
enum class ReadResult { Read, Failed, Aborted };

// Reads record recno of the set into rec (cleared first).
ReadResult ReadInto(FileSet set, std::int32_t recno, Record& rec) {
  rec.Clear();
  if (!CallWithLockQuestions([&] { ReadDataRecord(HandleOf(set), recno, rec.Span(), Data.ReadNoLock); }))
    return ReadResult::Aborted;
  return Engine.EngineOk ? ReadResult::Read : ReadResult::Failed;
}

// The record whose key 1 is exactly key.
bool ReadExact(FileSet set, const std::string& key, Record& rec) {
  rec.Clear();
  std::int32_t recno = 0;
  if (!FindKeyWithPrefix(HandleOf(set), key, key.size(), recno)) return false;
  return ReadInto(set, recno, rec) == ReadResult::Read;
}

// Reads, in key order, the records of the set whose key 1 begins with
// prefix; read gets each one. False when the clerk aborted.
template <class Visit>
bool ReadWithPrefix(FileSet set, const std::string& prefix, Record& rec, Visit&& read) {
  const FileblockHandle handle = HandleOf(set);
  IsamKeyStr key;
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] {
        // The search replaces key with the one it found, so the prefix is set inside the call and
        // each run of it starts from the prefix again.
        key = prefix;
        FindKeyAtOrAfter(handle, 1, recno, key);
      }))
    return false;
  // Keys come in ascending order, so the first one that differs from the prefix ends the records
  // wanted. A record that fails to read is passed over and the walk steps on from key and recno.
  while (Engine.EngineOk && key.compare(0, prefix.size(), prefix) == 0) {
    const ReadResult result = ReadInto(set, recno, rec);
    if (result == ReadResult::Aborted) return false;
    if (result == ReadResult::Read) read();
    if (!CallWithLockQuestions([&] { StepToNextKey(handle, 1, recno, key); })) return false;
  }
  return true;
}

// The person index of a member key, or empty when it is longer than the
// six characters the personnel and payroll files keep (no such person).
std::string PersonIndex(std::string_view index) {
  std::string s(index);
  // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased. The trim has to precede the length test: "123456" padded to 14 characters is kept,
  // while an index of seven characters gives an empty string.
  s.erase(s.find_last_not_of(' ') + 1);
  return s.size() > 6 ? std::string() : s;
}

void Report(const std::string& utf8) { CurrentPrompts().Error(utf8); }

std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

bool ReadPayrollResult(std::string_view index, std::string_view symbol, std::string_view month,
                       Record& rec) {
  // Cleared before the index is tested, so a false return leaves no earlier person's card in rec.
  rec.Clear();
  const std::string person = PersonIndex(index);
  if (person.empty()) return false;
  Record probe(layouts::PlacOsob);
  probe.SetStr("Indeksosob", person);
  probe.SetStr("SymbolListy", symbol);
  probe.SetStr("Miesiac", month);
  return ReadExact(FileSet::PlacOsob, KeyOf(FileSet::PlacOsob, probe), rec);
}

bool ReadPersonRecord(std::string_view index, Record& rec) {
  rec.Clear();
  const std::string person = PersonIndex(index);
  if (person.empty()) return false;
  Record probe(layouts::Osoby);
  probe.SetStr("Indeksosob", person);
  return ReadExact(FileSet::BazaOsob, KeyOf(FileSet::BazaOsob, probe), rec);
}

bool ReadZusCard(std::string_view index, Record& rec) {
  rec.Clear();
  Record probe(layouts::KarZus);
  probe.SetStr("Indeksosob", index);
  IsamKeyStr key = KeyOf(FileSet::ZusOsob, probe);
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] { FindKeyAtOrAfter(HandleOf(FileSet::ZusOsob), 1, recno, key); })) return false;
  if (!Engine.EngineOk) return false;
  return ReadInto(FileSet::ZusOsob, recno, rec) == ReadResult::Read;
}

bool ReadListHeader(std::string_view symbol, std::string_view month, Record& rec) {
  Record probe(layouts::ListPlacOs);
  probe.SetStr("Miesiac", month);
  probe.SetStr("SymbolListy", symbol);
  return ReadExact(FileSet::ListPlacOs, KeyOf(FileSet::ListPlacOs, probe), rec);
}

bool ReadComponentDef(std::string_view code, Record& rec) {
  Record probe(layouts::DefSkl);
  probe.SetStr("IndeksSkladnika", code);
  return ReadExact(FileSet::DefSkl, KeyOf(FileSet::DefSkl, probe), rec);
}

std::string ReadOrgUnitName(std::string_view unit) {
  Record probe(layouts::Kody);
  // The unit is looked up among the codes under KodyPrefix[9] followed by its own code fitted to
  // four characters. A unit without a record gives an empty name, not an error.
  probe.SetStr("IndeksKodu", std::string(KodyPrefix[9]) + FitStr(unit, 4));
  Record rec(layouts::Kody);
  if (!ReadExact(FileSet::BazaKody, KeyOf(FileSet::BazaKody, probe), rec)) return {};
  return MazoviaToOutput(rec.Str("OpisKodu")).substr(0, 30);
}

// --- the reads of one run ---------------------------------------------------

PayrollListSource::PayrollListSource(std::string_view symbol, std::string_view month)
    : symbol_(symbol), month_(MonthWithoutZero(month)) {
  Record probe(layouts::SkladListPlacOs);
  probe.SetStr("Miesiac", month_);
  probe.SetStr("SymbolListy", symbol_);
  // The first six characters of the key are the list and month that its members share. Characters
  // 6 to 9 are the unit and 10 to 23 the person, which Unit and ReadMember take straight from the
  // current key.
  prefix_ = KeyOf(FileSet::SkladListPlacOs, probe).substr(0, 6);
}

std::string PayrollListSource::PaymentDate() {
  Record header(layouts::ListPlacOs);
  // The result is not tested: without a header the record stays cleared, and the list is printed
  // with no payment date.
  ReadListHeader(symbol_, month_, header);
  return FitStr(header.Str("DataWyplaty"), 8);
}

bool PayrollListSource::ReadDefinition(ListDefinition& definition) {
  definition = ListDefinition{};
  struct Entry {
    std::string code;
    bool totalled;
  };
  std::vector<Entry> printed, net;

  Record probe(layouts::DefDrukListP);
  probe.SetStr("SymbolListy", symbol_);
  Record rec(layouts::DefDrukListP);
  if (!ReadWithPrefix(FileSet::DefDrukListP, KeyOf(FileSet::DefDrukListP, probe).substr(0, 4), rec, [&] {
        const std::string flag = rec.Str("Sumowac");
        printed.push_back({rec.Str("IndeksSkladnika"), flag == "T" || flag == "t"});
      }))
    return false;

  Record netprobe(layouts::SkladListPlacDef);
  netprobe.SetStr("SymbolListy", symbol_);
  Record netrec(layouts::SkladListPlacDef);
  if (!ReadWithPrefix(FileSet::SkladListPlacDef, KeyOf(FileSet::SkladListPlacDef, netprobe), netrec,
                      [&] { net.push_back({netrec.Str("IndeksSkladnika"), false}); }))
    return false;

  // Each code's definition once, in the order the codes are met.
  struct Known {
    std::string code;
    int slot;  // -1 without a definition
    std::string short_name;
    char sign;
  };
  // Slots are numbered as codes are first met: printed codes A and B with net codes B and C give A
  // 0, B 1 and C 2, so B is read once for a member and serves both uses. The reference that lookup
  // returns holds until the next push_back, so each loop finishes with it before looking up
  // another code.
  std::vector<Known> known;
  auto lookup = [&](const std::string& code) -> const Known& {
    for (const Known& k : known)
      if (k.code == code) return k;
    Record def(layouts::DefSkl);
    Known k{code, -1, {}, 0};
    if (ReadComponentDef(code, def)) {
      k.slot = static_cast<int>(definition.codes.size());
      definition.codes.push_back(code);
      k.short_name = def.Str("NazwaSkr");
      const std::string sign = def.Str("ZnakNetto");
      k.sign = sign.empty() ? 0 : sign[0];
    } else {
      Report("Brak definicji składnika " + MazoviaToUtf8(code));
    }
    // A code without a definition is remembered too, with slot -1, so its message appears once
    // however often the code is met.
    known.push_back(k);
    return known.back();
  };
  for (const Entry& e : printed) {
    const Known& k = lookup(e.code);
    // A column with slot -1 keeps its place and prints blank, so the columns after it do not
    // shift. A net part without a slot is left out below, as it has no value to add.
    definition.columns.push_back({e.code, k.short_name, e.totalled, k.slot});
  }
  for (const Entry& e : net) {
    const Known& k = lookup(e.code);
    if (k.slot >= 0) definition.net_parts.push_back({k.slot, k.sign});
  }
  return true;
}

PayrollListSource::Step PayrollListSource::First() {
  const FileblockHandle handle = HandleOf(FileSet::SkladListPlacOs);
  if (!CallWithLockQuestions([&] {
        key_ = prefix_;
        FindKeyAtOrAfter(handle, 1, recno_, key_);
      }))
    return Step::Aborted;
  // An engine error ends the walk just as a key past the list does. Unit and ReadMember cut the
  // current key_, so they are meant for use after First or Next has returned Member.
  if (!Engine.EngineOk || key_.compare(0, prefix_.size(), prefix_) != 0) return Step::End;
  return Step::Member;
}

PayrollListSource::Step PayrollListSource::Next() {
  const FileblockHandle handle = HandleOf(FileSet::SkladListPlacOs);
  if (!CallWithLockQuestions([&] { StepToNextKey(handle, 1, recno_, key_); })) return Step::Aborted;
  if (!Engine.EngineOk || key_.compare(0, prefix_.size(), prefix_) != 0) return Step::End;
  return Step::Member;
}

std::string PayrollListSource::Unit() const { return FitStr(key_.size() > 6 ? key_.substr(6, 4) : "", 4); }

void PayrollListSource::ReadMember(const ListDefinition& definition, ListMember& member) {
  member.unit = Unit();
  member.index = FitStr(key_.size() > 10 ? key_.substr(10, 14) : "", 14);
  // The walk uses one ListMember for the whole list, so the previous person's bank and account
  // have to go. Without a personnel record they stay empty and the member is printed as paid
  // without a transfer.
  member.bank.clear();
  member.account.clear();
  if (ReadPersonRecord(member.index, person_)) {
    member.bank = person_.Str("KodBanku");
    member.account = person_.Str("KontoOsoby");
  }
  if (!ReadZusCard(member.index, zus_)) {
    member.state = MemberState::NoZusCard;
    return;
  }
  if (!ReadPayrollResult(member.index, symbol_, month_, member.card)) {
    member.state = MemberState::NoPayrollCard;
    return;
  }
  member.state = MemberState::Printable;
  // Values stand in slot order, one for each code of the definition. A component the person does
  // not have keeps its 0, so net pay and the sums need no test for it.
  member.values.assign(definition.codes.size(), 0.0);
  Record probe(layouts::SkladPlacOsob);
  probe.SetStr("Indeksosob", PersonIndex(member.index));
  probe.SetStr("SymbolListy", symbol_);
  probe.SetStr("Miesiac", month_);
  Record component(layouts::SkladPlacOsob);
  for (std::size_t slot = 0; slot < definition.codes.size(); ++slot) {
    probe.SetStr("Indeksskladnika", definition.codes[slot]);
    if (ReadExact(FileSet::SkladPlacOsob, KeyOf(FileSet::SkladPlacOsob, probe), component))
      member.values[slot] = component.Real("Wartosc");
  }
}

// --- the printout -----------------------------------------------------------

namespace {

// Literal texts of the printout, Windows-1250.
std::string W(std::string_view utf8) { return Utf8ToWin1250(utf8); }

constexpr int kPageLines = 61;
// Equals the lines Footer writes: a blank one, the captions, the dots and the form feed. The two
// have to change together.
constexpr int kFooterLines = 4;
constexpr int kColumnsPerRow = 17;
constexpr int kPrintedColumns = 34;  // two rows
constexpr int kTotalledColumns = 48;
constexpr std::string_view kAmount = "###.###,##";
constexpr std::string_view kWideAmount = "#.###.###,##";

const std::array<const char*, 12> kMonthNames = {"Styczen", "Luty",     "Marzec",   "Kwiecien",
                                                 "Maj",     "Czerwiec", "Lipiec",   "Sierpien",
                                                 "Wrzesien", "Pazdziernik", "Listopad", "Grudzien"};

const std::string kBar19 = std::string(19, ' ');

// The sums of a unit or of the whole list.
struct Sums {
  double net = 0, gross = 0, zus_base = 0, pension = 0, disability = 0, sickness = 0;
  double taxable = 0, tax = 0, health_base = 0, health = 0, health_paid = 0;
  double advance_reduction = 0, income_deduction = 0;
  int count = 0;
  std::array<double, kTotalledColumns + 1> columns{};  // by column number, from 1

  void Add(const Sums& o) {
    net += o.net;
    gross += o.gross;
    zus_base += o.zus_base;
    pension += o.pension;
    disability += o.disability;
    sickness += o.sickness;
    taxable += o.taxable;
    tax += o.tax;
    health_base += o.health_base;
    health += o.health;
    health_paid += o.health_paid;
    advance_reduction += o.advance_reduction;
    income_deduction += o.income_deduction;
    count += o.count;
    for (std::size_t c = 0; c < columns.size(); ++c) columns[c] += o.columns[c];
  }
};

// The ten fixed columns of a card: gross, ZUS base, pension, disability,
// sickness, taxable income, tax, health base, health, health paid to ZUS.
std::array<double, 10> FixedValues(const Record& card) {
  // Tax kind "D" takes PodstPod and Podatek, any other kind PodstZ and PodZ. Gross for "D" is
  // built up again from the taxable income: 800 + 100 + 60 + 20 = 980; otherwise it is
  // PodstawaZusu. NetPay chooses the tax by the same test, so a change here belongs there too.
  const bool d = card.Str("RPodatku") == "D";
  const double pension = card.Real("SEmerytOs"), disability = card.Real("SRentOs"),
               sickness = card.Real("SChorobOs");
  const double taxable = d ? card.Real("PodstPod") : card.Real("PodstZ");
  return {d ? taxable + pension + disability + sickness : card.Real("PodstawaZusu"),
          card.Real("PodstawaZusu"),
          pension,
          disability,
          sickness,
          taxable,
          d ? card.Real("Podatek") : card.Real("PodZ"),
          card.Real("PodstZdrow"),
          card.Real("SZdrowOs"),
          card.Real("SZdrowOs03Konc")};
}

class ListPrinter {
 public:
  ListPrinter(const ListPrintParams& params, PayrollListSource& source, const ListDefinition& definition,
              std::string payment_date)
      : params_(params), source_(source), def_(definition), payment_date_(std::move(payment_date)),
        list_number_(params.first_list_number) {
    // An empty definition counts as one column, so the widths stay usable. A column takes 11
    // characters, a blank and a ten-character amount: 20 columns give n_ 17, a second row and a
    // width of 11 * 17 + 40 = 227, while 5 columns give 95 and rules of 150.
    count_ = std::max<int>(1, static_cast<int>(def_.columns.size()));
    n_ = std::min(count_, kColumnsPerRow);
    second_row_ = count_ > kColumnsPerRow;
    width_ = 11 * n_ + 40;
    rule_ = std::max(width_, 150);
    BuildHeadings();
  }

  // The whole file; false when the clerk aborted while the members were walked.
  bool Print(bool has_members) {
    WriteHeader();
    if (has_members && !WalkMembers()) return false;
    ListTotals();
    Footer();
    return true;
  }

 private:
  TextFile& out() { return Data.ReportFile; }
  void Line(std::string_view text) {
    // Page breaks rest on lines_, so a line for the report goes through here or, like the two
    // rules below, adds to the count itself.
    out().WriteLn(text);
    ++lines_;
  }
  void DoubleRule() {
    WriteDoubleRule(rule_);
    ++lines_;
  }
  void Underscores() {
    WriteUnderscoreLine(rule_);
    ++lines_;
  }
  // Room for the footer is kept free: after 50 lines a block of 7 still fits, as 50 + 7 + 4 = 61,
  // and a block of 8 does not.
  bool Fits(int block) const { return lines_ + block + kFooterLines <= kPageLines; }
  int HeadingLines() const { return second_row_ ? 5 : 4; }

  // --- pages ---

  void WriteHeader() {
    const int month = std::stoi(source_.Month());
    const std::string number =
        pages_ == 0 ? std::to_string(list_number_) : std::to_string(list_number_) + "/" + Data.YearSuffix;
    Line(W(" LISTA PŁAC ") + MazoviaToOutput(FitStr(params_.symbol, 4)) + " - " +
         MazoviaToOutput(FitStr(params_.list_name, 20)) + W(" za miesiąc ") + kMonthNames[month - 1] + "    " +
         MazoviaToOutput(FitStr(params_.note, 30)) + W("    Data wypłaty ") + MazoviaToOutput(payment_date_) +
         std::string(10, ' ') + " Numer listy : " + FitStr(number, 10));
  }

  void Footer() {
    Line("");
    Line(std::string(7, ' ') + W("Sporządził") + std::string(20, ' ') + W("Sprawdził") + std::string(79, ' ') +
         W("Zatwierdził") + std::string(3, ' '));
    Line(" " + std::string(20, '.') + std::string(12, ' ') + std::string(20, '.') + std::string(71, ' ') +
         std::string(17, '.'));
    Line("\f");
  }

  void PageBreak() {
    // The footer closes the old page before the count restarts, and the list number moves on
    // before the new header prints it. Column headings are left to the caller.
    Footer();
    lines_ = 0;
    ++pages_;
    ++list_number_;
    WriteHeader();
    Line("");
  }

  // A block of `block` lines that goes on a page with the column headings.
  void Room(int block) {
    if (Fits(block)) return;
    PageBreak();
    WriteHeadings();
  }

  // --- column headings ---

  void BuildHeadings() {
    std::string row1, row2;
    for (int c = 1; c <= static_cast<int>(def_.columns.size()) && c <= kPrintedColumns; ++c) {
      const std::string cell = " " + FitStr(def_.columns[c - 1].short_name, 10);
      (c <= kColumnsPerRow ? row1 : row2) += cell;
    }
    std::string fixed = kBar19 + "| ";
    for (const char* cell : {"Pł.Brutto", "Podst.ZUS", "Skł.Emeryt", "Skł.Rent.", "Skł.Chorob.", "Przych.pod.",
                             "Podatek", "Podst.Zdr.", "Skł.Zdrow.", "Zdrow.Zus"})
      fixed += FitStr(W(cell), 11);
    // Here fixed has 19 + 2 + 10 * 11 = 131 characters. Padding row1 to 111 puts its closing bar,
    // after the 20 characters in front of it, at the same position as the bar added to fixed at
    // the end.
    row1 = PadRight(row1, static_cast<int>(fixed.size()) - 20);
    heading1_ = W("  Imię i nazwisko  |") + MazoviaToOutput(row1) + "|" + W("Do wypłaty Podpis");
    // The 18 are the closing bar and the 17 characters of the caption behind it. With 17 columns
    // heading1_ has 20 + 187 + 18 = 225 characters, so fixed is widened to 207; row2 is padded to
    // 225 - 38 = 187 and, with 20 characters in front, ends at 207 as well.
    if (heading1_.size() > fixed.size() + 18) fixed = PadRight(fixed, static_cast<int>(heading1_.size()) - 18);
    if (second_row_) {
      row2 = PadRight(row2, static_cast<int>(heading1_.size()) - 38);
      heading2_ = kBar19 + "|" + MazoviaToOutput(row2) + "|";
    }
    heading_fixed_ = fixed + "|        pracownika";
  }

  void WriteHeadings() {
    DoubleRule();
    Line(heading1_);
    if (second_row_) Line(heading2_);
    Line(heading_fixed_);
    DoubleRule();
    headings_shown_ = true;
  }

  // --- members ---

  bool WalkMembers() {
    ListMember member;
    std::string unit = source_.Unit();
    for (;;) {
      source_.ReadMember(def_, member);
      // A missing payroll card is reported to the clerk, while NoZusCard is passed over without a
      // message. Neither member is printed or added to the sums.
      if (member.state == MemberState::NoPayrollCard)
        Report("Brak danych płacowych dla " + TrimRight(MazoviaToUtf8(member.index)));
      if (member.state == MemberState::Printable) PrintMember(member);
      const PayrollListSource::Step step = source_.Next();
      if (step == PayrollListSource::Step::Aborted) return false;
      if (step == PayrollListSource::Step::End) break;
      // The unit follows the list and month in the key, so members of one unit stand together and
      // a change closes its sums. The member is printed before Next, which replaces the key that
      // Unit reads.
      if (source_.Unit() != unit) {
        UnitTotals(unit);
        unit = source_.Unit();
      }
    }
    // No change of unit follows the last member, so its unit is closed here. Without this call its
    // sums would be missing from the list's totals too.
    UnitTotals(unit);
    return true;
  }

  double NetPay(const ListMember& m) const {
    double sum = 0;
    for (const NetPart& p : def_.net_parts) {
      // Signs other than '1' and '2' leave the component out of net pay, though it may still be a
      // printed column.
      if (p.sign == '1') sum += m.values[static_cast<std::size_t>(p.slot)];
      if (p.sign == '2') sum -= m.values[static_cast<std::size_t>(p.slot)];
    }
    const Record& c = m.card;
    const double tax = c.Str("RPodatku") == "D" ? c.Real("Podatek") : c.Real("PodZ");
    // The yearly settlement is applied after the rounding. Components of 3000 added and 200
    // subtracted, with 400 for SumaZusOs, 150 tax and 100 health, leave 2150; a NadplataPod of 50
    // makes it 2200 for kind "1" and 2100 for kinds "2" and "3".
    double net = RoundToStep(true, sum - c.Real("SumaZusOs") - tax - c.Real("SZdrowOs03Konc"), 0.01);
    const std::string kind = c.Str("RodzajNad");
    if (kind == "1") net += c.Real("NadplataPod");
    if (kind == "2" || kind == "3") net -= c.Real("NadplataPod");
    return net;
  }

  // The member's value of column c (from 1); nullptr for a blank one.
  const double* ColumnValue(const ListMember& m, int c) const {
    const int slot = def_.columns[static_cast<std::size_t>(c - 1)].slot;
    return slot < 0 ? nullptr : &m.values[static_cast<std::size_t>(slot)];
  }

  std::string ValueCell(const ListMember& m, int c) const {
    const double* v = ColumnValue(m, c);
    return " " + (v ? FormatAmountOrBlank(kAmount, *v) : std::string(kAmount.size(), ' '));
  }

  void PrintMember(const ListMember& m) {
    const Record& card = m.card;
    const double net = NetPay(m);
    const std::array<double, 10> fixed_values = FixedValues(card);
    const int columns = std::min(static_cast<int>(def_.columns.size()), kPrintedColumns);
    std::string values1, values2;
    for (int c = 1; c <= columns; ++c) (c <= kColumnsPerRow ? values1 : values2) += ValueCell(m, c);
    std::string fixed = kBar19 + "|";
    for (double v : fixed_values) fixed += " " + FormatAmountOrBlank(kAmount, v);
    values1 = PadRight(values1, static_cast<int>(fixed.size()) - 20);

    const std::string kind = card.Str("RodzajNad");
    const int settlement = kind.empty() ? 0 : kind[0] - '0';
    const bool has_settlement = settlement >= 1 && settlement <= 3;
    const bool has_account = !m.account.empty();
    // The three lines are the column values, the fixed values and the underscores; a second row, a
    // transfer line and a settlement line add one each, so the largest block is 6. The number has
    // to match what is written below, or a page would overrun.
    const int block = 3 + (second_row_ ? 1 : 0) + (has_account ? 1 : 0) + (has_settlement ? 1 : 0);
    if (!headings_shown_) {
      // The first member needs the headings and its own block on the same page, and PageBreak
      // writes no headings. Later members go through Room, which repeats the headings on a new
      // page by itself.
      if (!Fits(HeadingLines() + block)) PageBreak();
      WriteHeadings();
    } else {
      Room(block);
    }

    const std::string name = FitStr(MazoviaToOutput(card.Str("Nazwaosob")), 19);
    if (has_account) {
      const std::string line = name + "|" + values1 + "|";
      Line(line);
      if (second_row_) Line(kBar19 + "|" + PadRight(values2, static_cast<int>(line.size()) - 20) + "|");
      Line(PadRight(fixed, static_cast<int>(line.size())) + "|");
      // The 129 is 150 - 21, so the transfer line ends 21 characters before the end of the rules
      // in both cases.
      Line(PadLeft("Na konto - " + MazoviaToOutput(FitStr(m.bank, 4)) + " " + MazoviaToOutput(FitStr(m.account, 26)) +
                       " - " + FormatAmount(kAmount, net),
                   width_ < 150 ? 129 : width_ - 21));
      transfers_ += net;
    } else {
      const std::string line = name + "|" + values1 + "|" + " " + FormatAmountOrBlank(kAmount, net);
      Line(PadLeft(line, width_ - 35));
      if (second_row_) Line(kBar19 + "|" + PadRight(values2, static_cast<int>(line.size()) - 32) + "|");
      Line(PadRight(fixed + " ", static_cast<int>(line.size()) - 12) + "|");
    }
    if (has_settlement) {
      // For kind 1 the wording depends on the tax: an overpayment of 300 against a Podatek of 200
      // gets the text with "nadpłata", one of 200 or less the shorter text. Kinds 2 and 3 share
      // one text.
      const double overpaid = card.Real("NadplataPod");
      std::string text;
      if (settlement == 1)
        text = overpaid > card.Real("Podatek") ? W("Zmniejszono zaliczkę + nadpłata - rozliczenie roczne - ")
                                               : W("Zmniejszono zaliczkę - rozliczenie roczne - ");
      else
        text = W("Potrącono z dochodu  - rozliczenie roczne - ");
      Line(PadLeft(text + FormatAmount(kWideAmount, overpaid), width_ - 34));
    }
    Underscores();

    unit_.net += net;
    unit_.gross += fixed_values[0];
    unit_.zus_base += fixed_values[1];
    unit_.pension += fixed_values[2];
    unit_.disability += fixed_values[3];
    unit_.sickness += fixed_values[4];
    unit_.taxable += fixed_values[5];
    unit_.tax += fixed_values[6];
    unit_.health_base += fixed_values[7];
    unit_.health += fixed_values[8];
    unit_.health_paid += fixed_values[9];
    if (kind == "1") unit_.advance_reduction += card.Real("NadplataPod");
    if (kind == "2" || kind == "3") unit_.income_deduction += card.Real("NadplataPod");
    ++unit_.count;
    for (int c = 1; c <= static_cast<int>(def_.columns.size()) && c <= kTotalledColumns; ++c) {
      const double* v = ColumnValue(m, c);
      // Columns not marked for totalling keep a sum of 0, and columns without a definition have no
      // value to add.
      if (v && def_.columns[static_cast<std::size_t>(c - 1)].totalled) unit_.columns[static_cast<std::size_t>(c)] += *v;
    }
  }

  // --- totals ---

  // "| " and columns from..to of the totals, a blank between them and, with
  // trailing_blank, after the last.
  std::string TotalCells(const Sums& s, int from, int to, bool trailing_blank = false) const {
    ReportLine line;
    line.Text(kBar19 + "| ");
    for (int c = from; c <= to; ++c) {
      if (c > from) line.Blanks(1);
      line.AmountOrBlank(kAmount, s.columns[static_cast<std::size_t>(c)]);
    }
    if (trailing_blank && from <= to) line.Blanks(1);
    return line.Str();
  }

  std::string FixedTotals(const Sums& s, int indent, std::string_view gross_picture) const {
    ReportLine line;
    // The indent and the picture of the gross amount belong together: units use 19 with the
    // 12-character picture and the list 21 with the 10-character one. Both end at 31, so the nine
    // amounts after it stand in the same columns.
    line.Blanks(indent).AmountOrBlank(gross_picture, s.gross);
    for (double v : {s.zus_base, s.pension, s.disability, s.sickness, s.taxable, s.tax, s.health_base, s.health,
                     s.health_paid})
      line.Blanks(1).AmountOrBlank(kAmount, v);
    return line.Str();
  }

  std::string CountLine(int count, const std::string& amount) const {
    return PadLeft(W("Ilość pracowników ") + std::to_string(count) + std::string(19, ' ') + W("  DO WYPŁATY  ") + amount,
                   width_ < 150 ? 143 : width_ - 7);
  }

  void UnitTotals(const std::string& unit) {
    // Eight lines follow, both rules and the blank line included, so a unit's totals are not split
    // between pages.
    Room(8);
    Line(W("PODSUMY DLA KOMÓRKI...") + MazoviaToOutput(FitStr(unit, 4)) + " " + FitStr(ReadOrgUnitName(unit), 30));
    Line(TotalCells(unit_, 1, n_));
    // A second row exists only when n_ is 17, so this prints columns 18 to 34, within the array of
    // sums; those past the definition's end hold 0.
    Line(second_row_ ? TotalCells(unit_, n_ + 1, 2 * n_) : kBar19 + "| ");
    Line(FixedTotals(unit_, 19, kWideAmount));
    Underscores();
    Line("");
    Line(CountLine(unit_.count, FormatTotalOrBlank(kWideAmount, unit_.net)));
    Underscores();
    // The list's sums grow here and nowhere else, so ListTotals has to come after the last unit is
    // closed. The unit's sums then start again from zero.
    list_.Add(unit_);
    unit_ = Sums{};
  }

  void ListTotals() {
    // The sum is rounded and then compared with a little under 0.01, so a 0.01 held slightly low
    // in binary still counts, while 0.004 rounds to 0 and prints no line.
    const bool advance = RoundToStep(true, list_.advance_reduction, 0.01) >= 0.0095;
    const bool deduction = RoundToStep(true, list_.income_deduction, 0.01) >= 0.0095;
    // Nine lines are written in any case, and each optional sum adds a rule and its own line.
    Room(9 + (advance ? 2 : 0) + (deduction ? 2 : 0));
    Line(W("PODSUMY DLA CAŁEJ LISTY..."));
    Line(TotalCells(list_, 1, n_));
    Line(second_row_ ? TotalCells(list_, n_ + 1, 2 * n_, true) : kBar19 + "| ");
    Line(FixedTotals(list_, 21, kAmount));
    Underscores();
    Line("");
    const int field = width_ < 150 ? 143 : width_ - 7;
    Line(CountLine(list_.count, FormatTotal(kWideAmount, list_.net)));
    Line(PadLeft(W("  W tym na konta ") + FormatTotal(kWideAmount, transfers_), field));
    if (advance) {
      Underscores();
      Line(PadLeft(W(" Suma na zmniejszenie zaliczek ") + FormatTotal(kWideAmount, list_.advance_reduction),
                   width_ - 32));
    }
    if (deduction) {
      Underscores();
      Line(PadLeft(W(" Suma potrącenia dochodu ") + FormatTotal(kWideAmount, list_.income_deduction), width_ - 33));
    }
    Underscores();
  }

  // These are references, so the parameters, the source and the definition have to outlive the
  // printer; WritePayrollList keeps them until it returns.
  const ListPrintParams& params_;
  PayrollListSource& source_;
  const ListDefinition& def_;
  std::string payment_date_;
  int count_ = 1;  // definition entries, at least 1
  int n_ = 1;      // columns per row
  bool second_row_ = false;
  int width_ = 51;
  int rule_ = 150;
  std::string heading1_, heading2_, heading_fixed_;
  bool headings_shown_ = false;
  int lines_ = 0;
  int pages_ = 0;
  int list_number_ = 0;
  Sums unit_, list_;
  double transfers_ = 0;
};

}  // namespace

std::string WritePayrollList(const ListPrintParams& params) {
  const int month = MonthNumber(params.month);
  // Checked first because the page header uses the month as an index into the twelve month names.
  if (month < 1 || month > 12) return {};
  PayrollListSource source(params.symbol, params.month);
  const std::string payment_date = source.PaymentDate();
  ListDefinition definition;
  // The definition and the first member's key are read before the report file is opened, so an
  // abort up to that point leaves an earlier list's file as it was.
  if (!source.ReadDefinition(definition)) return {};
  const PayrollListSource::Step first = source.First();
  if (first == PayrollListSource::Step::Aborted) return {};
  const bool has_members = first == PayrollListSource::Step::Member;
  // The message does not stop the run: a list without members still gets its header, totals and
  // footer.
  if (!has_members) Report("Brak pracowników dla tej listy");

  Data.ReportFileNo = "1";
  const std::string name = "xlista" + Data.ReportFileNo + ".txt";
  TextFile& file = Data.ReportFile;
  file.Assign(name);
  if (!file.Rewrite()) return {};
  ListPrinter printer(params, source, definition, payment_date);
  if (!printer.Print(has_members)) {
    // An abort during the walk leaves the list half written, so the file is abandoned instead of
    // closed and the empty name tells the caller there is nothing to show.
    file.Abandon();
    return {};
  }
  if (!file.Close()) return {};
  return name;
}

}  // namespace didur
