/*
 * Turns a month's stored ZUS entry into sums held in ZusRun and into report text written to
 * Data.ReportFile. An entry is read as two rows of ten columns, one for employment and one for
 * contracts, and both the adding and the printing work from these rows. For a given person
 * AddToZusTotals has to run before WriteZusPersonLines, because it sets the health shortfall that
 * the person's line shows. WriteZusTotals comes last: it derives the grand total and the payer's
 * part from the gathered sums, and reads a rate set into ZusRatesBuffer on the way. Health-only
 * contracts stay in two sums of their own until that grand total.
 */
#include "zus/zus_transfer_report.h"

#include <string>
#include <string_view>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "zus/zus_transfer.h"

namespace didur {

namespace {

constexpr int kWidth = 155;

// Fields resolved when compiling (a lookup by name walks the layout).
constexpr const RecordLayout& kEntry = layouts::SkKZus;
constexpr const RecordLayout& kCard = layouts::KarZus;

// Indexed like ZusColumns, so a change of the column order there has to be made here too. The
// widths add up to 103 characters and follow a lead of 32 on a person's employment line.
constexpr const char* kPictures[10] = {"####.###,##", "###.###,##", "###.###,##", "###.###,##", "####.###,##",
                                       "###.###,##",  "####.###,##", "####.###,##", "###.###,##", "##.###,##"};
constexpr const char* kTotalPicture = "####.###,##";

// Literal texts are written in Windows-1250.
std::string W(std::string_view utf8) { return Utf8ToWin1250(utf8); }

// The order of the values is that of ZusColumns. Column 7, the insured's total, is taken as
// stored, while Contract has to add it up.
ZusColumns Employment(const RecordView& e) {
  return {e.Real(kEntry["PodstSkEmRent"]), e.Real(kEntry["SkEmerytOs"]),   e.Real(kEntry["SkRentOs"]),
          e.Real(kEntry["SkRentZ"]),       e.Real(kEntry["PodstSkChWyp"]), e.Real(kEntry["SkChorOs"]),
          e.Real(kEntry["RazemSkladOs"]),  e.Real(kEntry["PodstSkZdrow"]), e.Real(kEntry["SkZdrowOs"]),
          e.Real(kEntry["SkWypadZ"])};
}

// The entry's one contract base serves as both the pension base and the sickness base. Column 7 is
// the sum of the pension, disability and sickness contributions.
ZusColumns Contract(const RecordView& e) {
  return {e.Real(kEntry["PodstSkEmRentZ"]),
          e.Real(kEntry["SkEmerytOsZ"]),
          e.Real(kEntry["SkRentOsZ"]),
          e.Real(kEntry["SkRentZZ"]),
          e.Real(kEntry["PodstSkEmRentZ"]),
          e.Real(kEntry["SkChorOsZ"]),
          e.Real(kEntry["SkEmerytOsZ"]) + e.Real(kEntry["SkRentOsZ"]) + e.Real(kEntry["SkChorOsZ"]),
          e.Real(kEntry["PodstSkZdrowZ"]),
          e.Real(kEntry["SkZdrowOsZ"]),
          e.Real(kEntry["SkWypadZZ"])};
}

// Adds the columns: column 1 when first is set, the bases 5 and 8 only
// when their contributions 6 and 9 are above 0, the others always.
void AddColumns(ZusColumns& to, const ZusColumns& c, bool first) {
  // The tests look at the row being added, not at the sum. With a sickness base of 4.000,00 and a
  // sickness contribution of 0, column 5 stays as it was and the other columns still grow.
  for (int i = 0; i < 10; ++i) {
    if (i == 0 && !first) continue;
    if (i == 4 && !(c[5] > 0)) continue;
    if (i == 7 && !(c[8] > 0)) continue;
    to[static_cast<std::size_t>(i)] += c[static_cast<std::size_t>(i)];
  }
}

// The code's entry of a table: the first entry that is free (empty code)
// or has the code; a new one at the end when there is neither.
ZusCodeTotal& CodeEntry(std::vector<ZusCodeTotal>& table, const std::string& code, bool& is_new) {
  // The returned reference points into the vector and is lost when a later call appends an entry,
  // so callers use it at once. is_new tells them whether the code had no entry before.
  for (ZusCodeTotal& t : table) {
    if (t.code.empty()) {
      is_new = true;
      t = ZusCodeTotal{code, {}};
      return t;
    }
    if (t.code == code) {
      is_new = false;
      return t;
    }
  }
  is_new = true;
  table.push_back({code, {}});
  return table.back();
}

// True for an empty string as well as for one of blanks, since the search finds nothing in either.
bool Blank(std::string_view code) { return code.find_first_not_of(' ') == std::string_view::npos; }

// An empty title code has a code line of its own: a key of blanks, which
// no free entry has, printed as "brak".
constexpr std::string_view kNoTitle = "      ";

bool AnyAmount(const ZusColumns& c) {
  for (double v : c)
    if (v != 0) return true;
  return false;
}

// A person counted under an empty title code, for the lines after the
// totals: index, surname, first name and the kind of insurance.
void NameUntitled(const RecordView& card, std::string_view kind) {
  ReportLine line;
  line.Blanks(6).Text(FitStr(card.Str(kCard["Indeksosob"]), 6)).Blanks(1);
  line.Text(MazoviaToOutput(FitStr(card.Str(kCard["Nazwaosob"]), 15))).Blanks(1);
  line.Text(MazoviaToOutput(FitStr(card.Str(kCard["Imie1"]), 12))).Blanks(1).Text(W(kind));
  ZusRun.UntitledPersons.push_back(line.Str());
}

// The ten columns: a person's with their pictures, a code's totals all
// "####.###,##".
ReportLine& Columns(ReportLine& line, const ZusColumns& c, bool code_totals = false) {
  for (std::size_t i = 0; i < c.size(); ++i) line.Amount(code_totals ? kTotalPicture : kPictures[i], c[i]);
  return line;
}

// The report file must be open before the first call, as nothing here opens it.
void Line(const std::string& text) { Data.ReportFile.WriteLn(text); }

// A title code of a code line, six characters.
std::string Code(std::string_view code) { return FitStr(code == kNoTitle ? "brak" : code, 6); }

}  // namespace

void AddToZusTotals(const RecordView& e, const RecordView& card) {
  ZusTransferRun& r = ZusRun;
  const ZusColumns emp = Employment(e);
  bool is_new = false;
  // Employment takes its pension base only with a pension contribution.
  const bool pension = emp[1] > 0;
  const std::string title = card.Str(kCard["KodTUbezp"]);
  if (!Blank(title)) {
    // The key is the title code followed by KodNiezdDoPrac, so one title has a line for each such
    // suffix. Title "011010" with suffix "12" gives "01101012", which WriteZusTotals splits again
    // after six characters.
    AddColumns(CodeEntry(r.EmploymentCodeTotals, title + card.Str(kCard["KodNiezdDoPrac"]), is_new).columns, emp,
               pension);
  } else {
    // A trial sum shows whether the person would add anything to employment. Without it, someone
    // with contract amounts only would be listed as lacking an employment title.
    ZusColumns added{};
    AddColumns(added, emp, pension);
    if (AnyAmount(added)) {
      AddColumns(CodeEntry(r.EmploymentCodeTotals, std::string(kNoTitle) + card.Str(kCard["KodNiezdDoPrac"]), is_new)
                     .columns,
                 emp, pension);
      NameUntitled(card, "umowa o pracę");
    }
  }
  AddColumns(r.TotalsEmployment, emp, pension);
  // The sickness base serves as the base of both funds, and an exempt month adds to neither. The
  // contract part joins in WriteZusTotals.
  if (Above(emp[4]) && !r.FpExempt) {
    r.FpBase += emp[4];
    r.FgspBase += emp[4];
  }
  // Set when the computed health contribution exceeds the stored one by more than 0.01: 270,00
  // against 250,00 gives 20,00. Otherwise the field keeps its value, as this step does not clear
  // it.
  if (Above(r.ComputedHealth - e.Real(kEntry["SkZdrowOs"])))
    r.HealthShortfall = r.ComputedHealth - e.Real(kEntry["SkZdrowOs"]);
  r.ComputedHealthTotal += r.ComputedHealth;
  // These two titles are summed a second time. They are already in TotalsEmployment, from which
  // WriteZusTotals subtracts them to get the NS line.
  if (title == "011000" || title == "011010") AddColumns(r.TotalsEmploymentPs, emp, pension);

  const ZusColumns con = Contract(e);
  const std::string contract_title = card.Str(kCard["KodTUbezpZlec"]);
  if (!Blank(contract_title)) {
    ZusCodeTotal& contract_total = CodeEntry(r.ContractCodeTotals, contract_title, is_new);
    // CodeEntry has made the entry by now even if nothing gets added, so a table can hold codes
    // with zero columns, which WriteZusTotals skips. A new code needs a base above 0.01, a known
    // one any base above 0.
    if (is_new ? Above(con[0]) : con[0] > 0) AddColumns(contract_total.columns, con, true);
  } else if (Above(con[0])) {
    AddColumns(CodeEntry(r.ContractCodeTotals, std::string(kNoTitle), is_new).columns, con, true);
    NameUntitled(card, "zlecenia");
  }
  // Unlike the code lines, this sum takes the contributions even when the pension base is 0, so it
  // can be higher than the code lines together.
  AddColumns(r.TotalsContract, con, con[0] > 0);
  // Health-only contracts are kept out of TotalsContract and have a report line of their own.
  if (Above(e.Real(kEntry["SkZdrowZlec"]))) {
    r.HealthContractBase += e.Real(kEntry["PodstZdrowZlec"]);
    r.HealthContractContribution += e.Real(kEntry["SkZdrowZlec"]);
  }
  for (std::size_t i = 0; i < std::size(kZusBenefitFields); ++i) r.TotalsBenefits[i] += e.Real(kZusBenefitFields[i]);
}

void WriteZusTransferHeader() {
  Line(CenterStr(" ZESTAWIENIE Z PRZENIESIENIA DANYCH DO KARTOTEK ZUS  ", 150));
  Line("");
  WriteSingleRule(kWidth);
  Line(W(" Nr Nazwa Osob     Tytuł     Miesiąc Podst.sk.     Składka    Składka   Składka    Podst.sk.    Składka  "
         " Suma sk.  Podst.sk.   Składka  Składka  Zdowotne "));
  Line(W(" Nr Nazwa Osob   ubezpiecz.           Em.Rent.     Emeryt.    Rent.osoby Rent.zak. Ch.wypad.    chorobowa "
         " osoby    zdrowotnej  zdrowotna Wypadk. wyliczone"));
  WriteSingleRule(kWidth);
  Line("");
}

void WriteZusPersonLines(const RecordView& e, const RecordView& card) {
  ZusTransferRun& r = ZusRun;
  const bool employment = Above(e.Real(kEntry["PodstSkEmRent"])) || Above(e.Real(kEntry["SkZdrowOs"])) ||
                          Above(e.Real(kEntry["SkChorOs"])) || Above(e.Real(kEntry["PodstSkZdrow"]));
  const bool health_contract = Above(e.Real(kEntry["SkZdrowZlec"]));
  const bool contract = Above(e.Real(kEntry["SkEmerytOsZ"])) || Above(e.Real(kEntry["SkRentOsZ"])) ||
                        Above(e.Real(kEntry["SkChorOsZ"])) || Above(e.Real(kEntry["SkZdrowOsZ"]));
  // Leaving before the counter is raised keeps the printed numbers free of gaps.
  if (!employment && !health_contract && !Above(e.Real(kEntry["SkZdrowOsZ"]))) return;
  ++r.PrintedPersons;
  ReportLine line;
  line.Amount("###", r.PrintedPersons).Blanks(1);
  // The asterisk and its blank take two characters from the name, so the field stays 15 wide and
  // the columns after it do not move.
  line.Text(r.FpExempt ? MazoviaToOutput(FitStr(card.Str(kCard["Nazwaosob"]), 13)) + "* "
                       : MazoviaToOutput(FitStr(card.Str(kCard["Nazwaosob"]), 15)));
  if (employment) {
    line.Text(FitStr(card.Str(kCard["KodTUbezp"]), 6)).Blanks(1).Text(FitStr(card.Str(kCard["KodNiezdDoPrac"]), 2));
    Columns(line.Blanks(1).Text(FitStr(e.Str(kEntry["Miesiac"]), 2)).Blanks(1), Employment(e));
    // The computed contribution appears only for a shortfall, marked with an asterisk: 270,00
    // computed against 250,00 stored prints 270,00 and the mark.
    if (Above(r.HealthShortfall)) line.Amount("###.###,##", r.ComputedHealth).Text("*");
  } else {
    line.Blanks(7).Text(FitStr(e.Str(kEntry["Miesiac"]), 2));
  }
  Line(line.Str());
  // Builds a fresh head at each call, as both the health-only line and the contract line may start
  // with it.
  auto second = [&] {
    ReportLine head;
    head.Text(FitStr(card.Str(kCard["Indeksosob"]), 6)).Blanks(1);
    head.Text(MazoviaToOutput(FitStr(card.Str(kCard["Imie1"]), 12))).Blanks(1);
    head.Text(FitStr(card.Str(kCard["KodTUbezpZlec"]), 6)).Blanks(1);
    return head;
  };
  ReportLine contract_line = second();
  if (health_contract) {
    Line(second()
             .Blanks(59)
             .Text("Zlecenia zdrowotne")
             .Amount("####.###,##", e.Real(kEntry["PodstZdrowZlec"]))
             .Amount("###.###,##", e.Real(kEntry["SkZdrowZlec"]))
             .Str());
    // The head has gone out with the health-only line, so the next line starts empty. It is
    // written even when no contract amounts follow, as a blank line.
    contract_line = ReportLine();
  }
  if (contract) Columns(contract_line.Text("  Z  "), Contract(e));
  Line(contract_line.Str());
  WriteSingleRule(kWidth);
}

void WriteZusTotals() {
  ZusTransferRun& r = ZusRun;
  for (std::size_t i = 0; i < r.EmploymentCodeTotals.size(); ++i) {
    const ZusCodeTotal& t = r.EmploymentCodeTotals[i];
    // Columns start at 0 and change only by adding, so an exact comparison finds the codes that
    // gathered neither a pension base nor a health base.
    if (t.code.empty() || (t.columns[0] == 0 && t.columns[7] == 0)) continue;
    // The padding makes the string at least eight characters long. Without it, substr(6, 2) would
    // throw for a code shorter than six.
    const std::string code = t.code + "        ";
    ReportLine line;
    (i == 0 ? line.Text("      Razem  KOD   ") : line.Blanks(19)).Text(Code(code.substr(0, 6))).Blanks(2);
    Line(Columns(line.Text(FitStr(code.substr(6, 2), 2)).Blanks(3), t.columns, true).Str());
  }
  for (std::size_t i = 0; i < r.ContractCodeTotals.size(); ++i) {
    const ZusCodeTotal& t = r.ContractCodeTotals[i];
    if (t.code.empty() || (t.columns[0] == 0 && t.columns[7] == 0)) continue;
    ReportLine line;
    (i == 0 ? line.Text("           Razem  KOD   ") : line.Blanks(24)).Text(Code(t.code.substr(0, 6))).Blanks(7);
    Line(Columns(line, t.columns, true).Str());
  }
  WriteSingleRule(kWidth);
  // Labels are 32 characters wide once converted to Windows-1250, which puts the amounts under
  // those of the persons' employment lines. The line is returned so that a caller can append to
  // it.
  auto totals = [](std::string_view label, const ZusColumns& c) {
    ReportLine line;
    Columns(line.Text(label), c);
    return line;
  };
  Line(totals(W("      Razem  umowy o pracę      "), r.TotalsEmployment)
           .Amount("###.###,##", r.ComputedHealthTotal)
           .Str());
  Line(totals(W("      Razem  umowy o pracę PS   "), r.TotalsEmploymentPs).Str());
  ZusColumns ns{};
  for (std::size_t i = 0; i < ns.size(); ++i) ns[i] = r.TotalsEmployment[i] - r.TotalsEmploymentPs[i];
  Line(totals(W("      Razem  umowy o pracę NS   "), ns).Str());
  Line(totals("             zlecenia           ", r.TotalsContract).Str());
  if (Above(r.HealthContractBase))
    Line(ReportLine()
             .Blanks(18)
             .Text("zlecenia zdrowotne")
             .Blanks(73)
             .Amount("####.###,##", r.HealthContractBase)
             .Amount("###.###,##", r.HealthContractContribution)
             .Str());
  WriteSingleRule(kWidth);

  // Employment and contracts are added column by column, then the health-only contracts go into
  // the health base and health contribution alone.
  ZusColumns grand{};
  for (std::size_t i = 0; i < grand.size(); ++i) grand[i] = r.TotalsEmployment[i] + r.TotalsContract[i];
  grand[7] += r.HealthContractBase;
  grand[8] += r.HealthContractContribution;
  // Column 5 of the contracts holds the bases of those with a sickness contribution, as AddColumns
  // leaves out the others. Contracts without one therefore add nothing to either fund's base.
  const double fp_base = r.FpBase + r.TotalsContract[4];
  const double fgsp_base = r.FgspBase + r.TotalsContract[4];
  Line(totals("      Razem                     ", grand).Str());
  WriteSingleRule(kWidth);
  Line("               Rozbicie osoba/zaklad  Sklad.Emeryt  Sklad.Rent  Sklad.Chor. Sk.Wypad.SumaSklad Sk.F.Pracy "
       "Sk.F.G.S.P.");
  WriteSingleRule(kWidth);
  Line("");
  // The insured's sum is added up from the three contributions printed beside it, not taken from
  // column 7.
  Line(ReportLine()
           .Text("      Razem  osoba              ")
           .Amount("###.###,##", grand[1])
           .Amount("###.###,##", grand[2])
           .Amount("###.###,##", grand[5])
           .Blanks(12)
           .Amount("###.###,##", grand[1] + grand[2] + grand[5])
           .Str());
  // The payer's rates are those of the basic set "1"; without it the last
  // rates read stay.
  ReadDaneCfg(layouts::kDaneCfgZusRates, "1", CurrentFullYear(), r.ZusRatesBuffer);
  // Taken after the read above, so it shows the set just loaded. The rates are percentages: a rate
  // of 2 on a base of 10.000,00 gives 200,00.
  const RecordView rates = r.ZusRatesBuffer.As(layouts::DaneCfgZus);
  // The pension amount is the insured's again, since the payer's share is taken as equal to it.
  // Disability and accident come from the payer's own columns.
  Line(ReportLine()
           .Text("           Razem   zaklad       ")
           .Amount("###.###,##", grand[1])
           .Amount("####.###,##", grand[3])
           .Blanks(12)
           .Amount("##.###,##", grand[9])
           .Amount("####.###,##", grand[1] + grand[3] + grand[9])
           .Amount("###.###,##", rates.Real(layouts::DaneCfgZus["FPracy"]) / 100 * fp_base)
           .Amount("###.###,##", rates.Real(layouts::DaneCfgZus["FGSPrac"]) / 100 * fgsp_base)
           .Str());
  WriteSingleRule(kWidth);
  const auto& b = r.TotalsBenefits;
  // Looks a total up by field name, so the lines below do not depend on the order of
  // kZusBenefitFields. A name that is not in the list gives 0 without any error.
  auto benefit = [&](std::string_view field) {
    for (std::size_t i = 0; i < std::size(kZusBenefitFields); ++i)
      if (kZusBenefitFields[i] == field) return b[i];
    return 0.0;
  };
  Line(W("           Razem          Świadczenia   Sk.Emeryt     Sk.Rent    Sk.Zdrow"));
  Line(ReportLine().Text("           Rodzinne      ").Amount("#.###.###,##", benefit("KwotaRodz")).Str());
  Line(ReportLine().Text(W("           Pielęgnacyjne ")).Amount("#.###.###,##", benefit("KwotaPieleg")).Str());
  Line(ReportLine().Text("           dodatki rodz. ").Amount("#.###.###,##", benefit("KwotaDodRodz")).Str());
  // The family benefits above are printed even at zero, while this line and the next need an
  // amount above 0.
  if (benefit("KwotaWych") > 0 || benefit("WychSkEmeryt") > 0 || benefit("WychSkZdrow") > 0)
    Line(ReportLine()
             .Text("      Wychowawcze   ")
             .Amount("####.###,##", benefit("KwotaWych"))
             .Amount("###.###,##", benefit("WychSkEmeryt"))
             .Amount("###.###,##", benefit("WychSkRent"))
             .Amount("###.###,##", benefit("WychSkZdrow"))
             .Str());
  if (benefit("KwotaMacierz") > 0 || benefit("MacierzSkEmeryt") > 0)
    Line(ReportLine()
             .Text(W("      Macierzyńske  "))
             .Amount("####.###,##", benefit("KwotaMacierz"))
             .Amount("###.###,##", benefit("MacierzSkEmeryt"))
             .Amount("###.###,##", benefit("MacierzSkRent"))
             .Str());
  if (!r.UntitledPersons.empty()) {
    WriteSingleRule(kWidth);
    Line(W("      Bez kodu tytułu ubezpieczenia (ujęci w wierszach kodu „brak”):"));
    for (const std::string& person : r.UntitledPersons) Line(person);
  }
}

}  // namespace didur
