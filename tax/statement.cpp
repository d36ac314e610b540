/*
 * Prints the statement as a single pass over the monthly entries in key order, keeping sums at two
 * levels: the current person and the whole statement. The entry point opens the shared report
 * file, lets a walker object write into it, and then closes or abandons the file depending on
 * whether the walk reached its end. The walker reads one entry ahead, so that while handling an
 * entry it already knows whether the person ends there. Month lines feed the person's sums; the
 * person's block rolls these into the grand sums and clears them. A line counter kept alongside
 * decides where a new page starts.
 */
#include "tax/statement.h"

#include <initializer_list>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "platform/prompts.h"
#include "tax/tax_globals.h"
#include "tax/text_report.h"

namespace didur {

namespace {

namespace L = layouts;

constexpr std::string_view kAmount = "###.###,##";
constexpr std::string_view kWide = "##.###.###,##";
constexpr int kPageLines = 61;

// Strips blanks at both ends. An all-blank string has to return early, because substr from npos
// would throw.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string W(std::string_view utf8) { return Utf8ToWin1250(utf8); }

// Amounts of the statement's picture after the line so far, a blank
// between them.
ReportLine& Amounts(ReportLine& line, std::initializer_list<double> values) {
  for (const double* v = values.begin(); v != values.end(); ++v) {
    if (v != values.begin()) line.Blanks(1);
    line.Amount(kAmount, *v);
  }
  return line;
}

// Sums of one group (employment or contracts): base, tax, health deducted,
// health collected, social contributions.
struct Sums {
  double base = 0, tax = 0, health_deducted = 0, health_collected = 0, social = 0;
  void operator+=(const Sums& o) {
    base += o.base;
    tax += o.tax;
    health_deducted += o.health_deducted;
    health_collected += o.health_collected;
    social += o.social;
  }
};

// The walk over the entries, its sums and its page.
class Statement {
 public:
  Statement(const StatementParamsRec& params, const Record& current)
      : params_(params), current_(current), from_(MonthNumber(params.MiesPocz)), to_(MonthNumber(params.MiesKonc)),
        span_(to_ - from_) {}

  // False when the statement was stopped before its end.
  bool Write() {
    WriteTitle();
    Record entry(L::SkKaPo);
    bool any = false;
    // A current person without entries leaves any false: the statement then consists of the title
    // and zero grand totals, and still counts as complete.
    if (!FirstEntry(entry, any)) return false;
    if (any && !Walk(entry)) return false;
    out().WriteLn();
    out().WriteLn(GrandLine("               RAZEM SUMY       ", grand_employment_));
    out().WriteLn(GrandLine("               RAZEM SUMY(Zlec.)", grand_contracts_));
    return true;
  }

 private:
  // The report file is shared state, so OpenTextReport must have started it before Write runs.
  TextFile& out() { return Data.ReportFile; }

  void WriteTitle() {
    out().WriteLn(W("Zaliczki i skladki społ.i zdrow.pracowników za miesiące od: ") + Trimmed(params_.MiesPocz) +
                  " do: " + Trimmed(params_.MiesKonc));
    lines_ += 3;
  }

  void WriteHeads() {
    out().WriteLn(W("Indeks  Miesiąc         Imię        Podstawa     Koszty   Zaliczka    Składka  Zdrowotna    "
                    "Składki   Przychód"));
    out().WriteLn(W(" Nazwisko Imię                        Podatku                         Odliczona   Pobrana  "
                    "Społeczne     Brutto"));
    WriteSingleRule(119);
    out().WriteLn();
    lines_ += 4;
  }

  // The heads before a person's first line, on a new page when the rest of
  // this one cannot hold the person's months.
  void HeadsWhenDue() {
    if (!params_.PaskiIndywidualne || !heads_due_) return;
    // Room is needed for the range's months plus heads and block. For months 1 to 12 span_ is 11
    // and 61 - 20 = 41, so a person who would start at line count 41 or later goes to a new page;
    // for a single month the limit is 52.
    if (kPageLines - (span_ + 9) <= lines_) {
      out().WriteLn("\f");
      lines_ = 0;
      WriteTitle();
    }
    WriteHeads();
    heads_due_ = false;
  }

  // Reads the first entry; false when stopped. any: there is an entry to list.
  bool FirstEntry(Record& entry, bool& any) {
    FileblockHandle& h = Files.SkladKartPodHandle;
    std::int32_t recno = 0;
    IsamKeyStr key;
    if (params_.Indywidualne) {
      // Entries are keyed by the upper-cased index.
      const std::string person = FitStr(UpperPl(current_.Str("Indeksosob")), 14);
      if (!CallWithLockQuestions([&] {
            // Set inside the lambda because the search overwrites key: each run then starts from
            // the person's own key and not from what an earlier run left.
            key = person;
            FindKeyAtOrAfter(h, 1, recno, key);
          }))
        return false;
      // The search stops at the next higher key when the person has none, so the first 14
      // characters are compared. No match is not a failure: the result is true with any still
      // false.
      if (!Engine.EngineOk || key.compare(0, 14, person) != 0) return true;
      if (!CallWithLockQuestions([&] { ReadDataRecord(h, recno, entry.Span(), Data.ReadNoLock); }) ||
          !Engine.EngineOk) {
        CurrentPrompts().Warn("pozycja nie może byc przeczytana z dysku");
        return false;
      }
    } else {
      if (!CallWithLockQuestions([&] { ResetKeyPosition(h, 1); })) return false;
      // For everyone, a missing first entry stops the statement with a warning, unlike the single
      // person above.
      if (!ReadNextRecord(h, entry, 1, recno, key) || !Engine.EngineOk) {
        CurrentPrompts().Warn("pozycja nie może byc przeczytana z dysku");
        return false;
      }
    }
    any = true;
    return true;
  }

  // Handles entry while next already holds the one after it. With entries A1, A2, B1: A1 is listed
  // while A2 waits, A2 is listed and closes A's block because B1 differs, and B1 closes its own
  // block when the read finds nothing more.
  bool Walk(Record& entry) {
    FileblockHandle& h = Files.SkladKartPodHandle;
    std::string person = FitStr(UpperPl(entry.Str("Indeksosob")), 14);
    Record next(L::SkKaPo);
    for (;;) {
      std::int32_t recno = 0;
      IsamKeyStr key;
      const bool read = ReadNextRecord(h, next, 1, recno, key);
      // An aborted lock or a failed read stops the statement.
      if (!Engine.EngineOk) return false;
      const bool same = read && FitStr(UpperPl(next.Str("Indeksosob")), 14) == person;
      MonthWork(entry);
      if (!same) {
        PersonBlock(entry);
        // The file goes on with other people's entries, so a single person's statement ends at the
        // first change of index.
        if (params_.Indywidualne || !read) return true;
        person = FitStr(UpperPl(next.Str("Indeksosob")), 14);
      }
      entry = next;
    }
  }

  // Lists one entry and adds it to the person's sums. Months outside the range are skipped without
  // ending the walk, so a person may end with zero sums and no block.
  void MonthWork(const RecordView& e) {
    const int m = MonthNumber(e.Str("Miesiac"));
    if (m < from_ || m > to_) return;
    const bool employment = e.Real("StosPracyB") > 0.01 || e.Real("InneB") > 0.01;
    const bool contract = e.Real("UmZlecB") > 0.01;
    // The transfer stores the other payments apart from the employment amounts, and here they are
    // joined again: 1000 of which 200 were split off is stored as 800 and 200 and listed as 1000.
    const Sums job{e.Real("StosPracyB") + e.Real("InneB"), e.Real("StosPracyZ") + e.Real("InneZ"),
                   e.Real("SkZdrowOdl") + e.Real("InneZdrow"), e.Real("SkZdrowPob"),
                   e.Real("PracSumaZusOs") + e.Real("InneSk")};
    const Sums work{e.Real("UmZlecB"), e.Real("UmZlecZ"), e.Real("SkZdrowOdlZ"), e.Real("SkZdrowPobZ"),
                    e.Real("PracSumaZusOsZ")};
    if (employment) employment_ += job;
    if (contract) contracts_ += work;
    // Asked for once there is a line to write, so a person without amounts in the range gets no
    // heads.
    if (employment || contract) HeadsWhenDue();
    auto head = [&] {
      ReportLine line;
      line.Blanks(1).Text(FitStr(ConvertCodePage(e.Str("Indeksosob")), 8)).Blanks(1);
      line.Text(FitStr(e.Str("Miesiac"), 2));
      return line;
    };
    if (employment) {
      ReportLine line = head();
      // Costs are printed here but not summed. The last column is the gross, rebuilt as base plus
      // social contributions: 1000 and 200 give 1200.
      out().WriteLn(Amounts(line.Blanks(23), {job.base, e.Real("StosPracyK"), job.tax, job.health_deducted,
                                              job.health_collected, job.social, job.base + job.social})
                        .Str());
      ++lines_;
    }
    if (contract) {
      ReportLine line = head();
      out().WriteLn(Amounts(line.Text(" Zlec.                 "),
                            {work.base, e.Real("UmZlecK"), work.tax, work.health_deducted, work.health_collected,
                             work.social, work.base + work.social})
                        .Str());
      ++lines_;
    }
  }

  std::string BlockLine(const std::string& name, const Sums& s) {
    ReportLine line;
    // The 12 blanks stand where a month line has its costs: a picture of 10 characters with a
    // blank on each side.
    Amounts(line.Text(name), {s.base}).Blanks(12);
    return Amounts(line, {s.tax, s.health_deducted, s.health_collected, s.social, s.base + s.social}).Str();
  }

  void PersonBlock(const RecordView& last) {
    Record card(L::KarPod);
    // Only the person's own card names the block: a person whose card is
    // gone gets none, and still counts in the grand totals.
    if ((employment_.base > 0 || contracts_.base > 0) && ReadKartPod(last.Str("Indeksosob"), card)) {
      const std::string name =
          MazoviaToWin1250(FitStr(card.Str("Nazwaosob"), 15) + " " + FitStr(card.Str("Imie"), 10) + " ");
      if (employment_.base > 0.01) {
        out().WriteLn("RAZEM ");
        out().WriteLn(BlockLine(name, employment_));
        lines_ += 2;
      }
      if (contracts_.base > 0.01) {
        out().WriteLn("RAZEM Z.");
        out().WriteLn(BlockLine(name, contracts_));
        lines_ += 2;
      }
      WriteDoubleRule(119);
      ++lines_;
    }
    // Done after the block is printed, as BlockLine reads the person's sums. Clearing them starts
    // the next person from zero, and heads_due_ lets that person's first line ask for heads again.
    grand_employment_ += employment_;
    grand_contracts_ += contracts_;
    employment_ = contracts_ = Sums{};
    heads_due_ = true;
  }

  static std::string GrandLine(std::string_view label, const Sums& g) {
    ReportLine line;
    line.Text(label).Amount(kWide, g.base).Blanks(12);
    Amounts(line, {g.tax, g.health_deducted, g.health_collected, g.social});
    return line.Blanks(1).Amount(kWide, g.base + g.social).Str();
  }

  // Held by reference, so the caller's parameters must outlive the statement.
  const StatementParamsRec& params_;
  const Record current_;
  // The bounds are inclusive and span_ is one less than the number of months: 3 to 5 gives 2.
  // span_ is computed from the other two, which must stay declared before it.
  const int from_, to_, span_;
  int lines_ = 0;
  bool heads_due_ = true;
  Sums employment_, contracts_, grand_employment_, grand_contracts_;
};

}  // namespace

// Equal months are accepted and give a one-month statement; a range over the year's end, such as
// 11 to 02, is refused. The writing does not repeat this check, and page breaks rely on a span
// that is not negative.
std::string CheckStatementMonths(const StatementParamsRec& params) {
  const int from = MonthNumber(params.MiesPocz), to = MonthNumber(params.MiesKonc);
  if (from < 1 || from > 12 || to < 1 || to > 12 || from > to) return "Niepoprawny zakres miesięcy";
  return {};
}

std::string ListAdvancesAndContributions() {
  // A local copy, which the statement refers to until it is finished; changes to the shared
  // choices do not reach a running statement.
  const StatementParamsRec params = Tax.StatementParams;
  if (!OpenTextReport("1")) return {};
  Statement statement(params, Tax.CurKartPod);
  if (!statement.Write()) {
    AbandonTextReport();
    return {};
  }
  return CloseTextReport();
}

}  // namespace didur
