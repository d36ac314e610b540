/*
 * Writes the RCA report by giving RunKeduExport three callbacks, for the document's head, for a
 * card and for the foot. For a card, ProcessPerson reads the personnel record and the month's
 * entry, then tries the kinds of block in a fixed order. The flags in RcaPerson remember which
 * blocks were written, and later steps use them to decide which amounts still have to be reported.
 * Each kind of block only gathers a title, twelve amounts and six allowances; WriteBlock alone
 * sets the order and form of the lines.
 */
#include "zus/kedu_rca.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/amounts.h"
#include "data/globals.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "platform/prompts.h"
#include "zus/kedu_writer.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace didur {

namespace {

namespace L = layouts;

// Fields resolved when compiling: a person's blocks read dozens of them and
// a lookup by name walks the whole layout.
constexpr const RecordLayout& kEntry = L::SkKZus;
constexpr const RecordLayout& kCard = L::KarZus;
constexpr const RecordLayout& kOsoba = L::Osoby;

constexpr int kAllowanceWidths[6] = {2, 7, 7, 2, 7, 8};

// What one person's blocks are chosen from.
struct RcaPerson {
  const Record& osoba;
  const Record& card;
  const Record& e;
  bool from_may_2004;
  bool employee = false;   // EmployeeBlockWritten
  bool combined = false;   // CombinedBlockWritten
  bool maternity = false;  // MaternityBlockWritten

  double V(FieldRef field) const { return e.Real(field); }
  std::string Title(std::size_t from, std::size_t count) const {
    const std::string code = card.Str(kCard["KodTUbezp"]);
    // substr throws when it starts past the end, so a title code shorter than from gives an empty
    // text instead.
    return from < code.size() ? code.substr(from, count) : std::string();
  }
};

using Bases = std::array<double, 12>;  // lines 8 to 19
using Allowances = std::array<std::string, 6>;  // lines 20 to 25, empty: blanks

bool Begins(const std::string& code, const char* prefix) { return code.rfind(prefix, 0) == 0; }

Allowances Blank() { return {}; }

// Lines 20, 21, 23 and 24 from the family and care counts.
void Counts(const RcaPerson& p, Allowances& a) {
  // An amount is written only together with a count of at least 1. Otherwise both entries stay
  // empty and WriteBlock fills them with blanks, even if the amount is not zero.
  if (p.e.Int(kEntry["LOsobRodz"]) >= 1) {
    a[0] = FormatAmount("@#", static_cast<double>(p.e.Int(kEntry["LOsobRodz"])));
    a[1] = KeduAmount7(p.V(kEntry["KwotaRodz"]));
  }
  if (p.e.Int(kEntry["LOsobPieleg"]) >= 1) {
    a[3] = FormatAmount("@#", static_cast<double>(p.e.Int(kEntry["LOsobPieleg"])));
    a[4] = KeduAmount7(p.V(kEntry["KwotaPieleg"]));
  }
}

void WriteBlock(const RcaPerson& p, const std::string& title, bool contract, const Bases& amounts,
                const Allowances& allowances) {
  KeduLine("<DDORCA>");
  KeduLine(KeduText(p.card.Str(kCard["Nazwaosob"]), 31));
  KeduLine(KeduText(p.card.Str(kCard["Imie1"]), 22));
  KeduLine("P");
  KeduLine(FitStr(p.osoba.Str(kOsoba["DokPesel"]), 11));
  KeduLine(KeduTitle(title));
  KeduLine(FitStr(p.card.Str(kCard["PrzekroczPodstR"]), 1));
  // A contract block has no working time: six blanks take the place of WymCzasPracy.
  KeduLine(contract ? std::string(6, ' ') : FitStr(p.card.Str(kCard["WymCzasPracy"]), 6));
  for (int i = 0; i < 12; ++i) {
    // The first three amounts (the bases) and the last (the total) use the wider form, the eight
    // between them the narrower one. The order of values in Bases therefore decides the form as
    // well as the line.
    const bool eight = i < 3 || i == 11;
    KeduLine(eight ? KeduAmount8(amounts[static_cast<std::size_t>(i)]) : KeduAmount7(amounts[static_cast<std::size_t>(i)]));
  }
  for (int i = 0; i < 6; ++i) {
    const std::string& v = allowances[static_cast<std::size_t>(i)];
    KeduLine(v.empty() ? std::string(static_cast<std::size_t>(kAllowanceWidths[i]), ' ') : v);
  }
  KeduLine("0000000000000000");
  KeduLine("0000000000000000");
  KeduLine("00");
  KeduLine("</DDORCA>");
}

// Total of the contract amounts, used as the last amount of a contract block and added to
// RazemSklad in a combined one. A contribution added to the contract block has to be added here
// too, or the total no longer matches its lines.
double ContractSum(const RcaPerson& p) {
  return p.V(kEntry["SkEmerytOsZ"]) + p.V(kEntry["SkRentOsZ"]) + p.V(kEntry["SkChorOsZ"]) + p.V(kEntry["SkZdrowOsZ"]) +
         p.V(kEntry["SkEmerytZZ"]) + p.V(kEntry["SkRentZZ"]) + p.V(kEntry["SkWypadZZ"]);
}

Allowances EmployeeAllowances(const RcaPerson& p, bool additional_follows) {
  Allowances a = Blank();
  Counts(p, a);
  // When an additional family block follows, that block reports KwotaDodRodz. It is then left out
  // here, both from its own line and from the total below, so that it is not counted twice.
  if (Above(p.V(kEntry["KwotaDodRodz"])) && !additional_follows) a[2] = KeduAmount7(p.V(kEntry["KwotaDodRodz"]));
  a[5] = KeduAmount8(p.V(kEntry["KwotaRodz"]) + p.V(kEntry["KwotaPieleg"]) +
                     (additional_follows ? 0 : p.V(kEntry["KwotaDodRodz"])));
  return a;
}

void WriteEmployeeBlock(const RcaPerson& p, bool additional_follows) {
  const Bases b = {p.V(kEntry["PodstSkEmRent"]), p.V(kEntry["PodstSkChWyp"]), p.V(kEntry["PodstSkZdrow"]),
                   p.V(kEntry["SkEmerytOs"]),    p.V(kEntry["SkRentOs"]),     p.V(kEntry["SkChorOs"]),
                   p.V(kEntry["SkZdrowOs"]),     p.V(kEntry["SkEmerytZ"]),    p.V(kEntry["SkRentZ"]),
                   p.V(kEntry["SkWypadZ"]),      p.V(kEntry["ObnizPodstaw"]), p.V(kEntry["RazemSklad"])};
  WriteBlock(p, p.card.Str(kCard["KodTUbezp"]), false, b, EmployeeAllowances(p, additional_follows));
}

// Adds the contract amounts to the employee's, line by line, under the main title. PodstSkEmRentZ
// goes into both of the first two bases, just as WriteContractBlock uses it for both. ObnizPodstaw
// is one value for the person and is not doubled.
void WriteCombinedBlock(const RcaPerson& p, bool additional_follows) {
  const Bases b = {p.V(kEntry["PodstSkEmRent"]) + p.V(kEntry["PodstSkEmRentZ"]),
                   p.V(kEntry["PodstSkChWyp"]) + p.V(kEntry["PodstSkEmRentZ"]),
                   p.V(kEntry["PodstSkZdrow"]) + p.V(kEntry["PodstSkZdrowZ"]),
                   p.V(kEntry["SkEmerytOs"]) + p.V(kEntry["SkEmerytOsZ"]),
                   p.V(kEntry["SkRentOs"]) + p.V(kEntry["SkRentOsZ"]),
                   p.V(kEntry["SkChorOs"]) + p.V(kEntry["SkChorOsZ"]),
                   p.V(kEntry["SkZdrowOs"]) + p.V(kEntry["SkZdrowOsZ"]),
                   p.V(kEntry["SkEmerytZ"]) + p.V(kEntry["SkEmerytZZ"]),
                   p.V(kEntry["SkRentZ"]) + p.V(kEntry["SkRentZZ"]),
                   p.V(kEntry["SkWypadZ"]) + p.V(kEntry["SkWypadZZ"]),
                   p.V(kEntry["ObnizPodstaw"]),
                   p.V(kEntry["RazemSklad"]) + ContractSum(p)};
  WriteBlock(p, p.card.Str(kCard["KodTUbezp"]), false, b, EmployeeAllowances(p, additional_follows));
}

void WriteAdditionalFamilyBlock(const RcaPerson& p) {
  Allowances a = Blank();
  if (Above(p.V(kEntry["KwotaDodRodz"]))) a[2] = KeduAmount7(p.V(kEntry["KwotaDodRodz"]));
  a[5] = KeduAmount8(p.V(kEntry["KwotaDodRodz"]));
  // The last two characters of the person's own title are kept: "011012" gives "500012". Bases{}
  // makes all twelve amounts zero.
  WriteBlock(p, "5000" + p.Title(4, 2), false, Bases{}, a);
}

void WriteMaternityBlock(const RcaPerson& p) {
  Allowances a = Blank();
  // The family and care amounts belong here only before May 2004, and only if no employee block
  // was written, as that block already carries them.
  if (!p.from_may_2004 && !p.employee) {
    Counts(p, a);
    const double sum = p.V(kEntry["KwotaRodz"]) + p.V(kEntry["KwotaPieleg"]);
    // A sum of zero leaves the total blank, unlike in the employee block, where a zero total is
    // written as an amount.
    if (Above(sum)) a[5] = KeduAmount8(sum);
  }
  Bases b{};
  b[0] = p.V(kEntry["KwotaMacierz"]);
  b[7] = p.V(kEntry["MacierzSkEmeryt"]);
  b[8] = p.V(kEntry["MacierzSkRent"]);
  b[10] = p.V(kEntry["ObnizPodstaw"]);
  b[11] = p.V(kEntry["MacierzSkEmeryt"]) + p.V(kEntry["MacierzSkRent"]);
  const std::string code = p.e.Str(kEntry["MacierzKod"]);
  // The first four characters come from MacierzKod and the last two from the card's title:
  // "124000" with "011012" gives "124012".
  WriteBlock(p, code.substr(0, 4) + p.Title(4, 2), false, b, a);
}

void WriteBenefitBlock(const RcaPerson& p) {
  Allowances a = Blank();
  // An employee block has already reported the counts, so they are added only without one.
  if (!p.employee) Counts(p, a);
  if (Above(p.V(kEntry["KwotaDodRodz"]))) a[2] = KeduAmount7(p.V(kEntry["KwotaDodRodz"]));
  const double sum = p.V(kEntry["KwotaRodz"]) + p.V(kEntry["KwotaPieleg"]) + p.V(kEntry["KwotaDodRodz"]);
  if (!p.employee && Above(sum)) a[5] = KeduAmount8(sum);
  WriteBlock(p, "011000", false, Bases{}, a);
}

void WriteUpbringingBlock(const RcaPerson& p) {
  Allowances a = Blank();
  // After an employee or maternity block the total is KwotaWych alone and is written even when
  // zero. Without one, this block also carries the family and care amounts, and a zero sum stays
  // blank.
  if (p.employee || p.maternity) {
    a[5] = KeduAmount8(p.V(kEntry["KwotaWych"]));
  } else {
    Counts(p, a);
    const double sum = p.V(kEntry["KwotaRodz"]) + p.V(kEntry["KwotaWych"]) + p.V(kEntry["KwotaPieleg"]);
    if (Above(sum)) a[5] = KeduAmount8(sum);
  }
  Bases b{};
  b[0] = p.V(kEntry["WychPodstSkSpol"]);
  b[2] = p.V(kEntry["KwotaWych"]);
  b[6] = p.V(kEntry["WychSkZdrow"]);
  b[7] = p.V(kEntry["WychSkEmeryt"]);
  b[8] = p.V(kEntry["WychSkRent"]);
  b[10] = p.V(kEntry["ObnizPodstaw"]);
  b[11] = p.V(kEntry["WychSkEmeryt"]) + p.V(kEntry["WychSkRent"]) + p.V(kEntry["WychSkZdrow"]);
  const std::string code = p.e.Str(kEntry["WychKod"]);
  WriteBlock(p, code.substr(0, 4) + p.Title(4, 2), false, b, a);
}

// Reports the contract amounts on their own, under the contract's title code and without
// allowances. One base serves both of the first two lines, because the entry keeps a single
// PodstSkEmRentZ for them.
void WriteContractBlock(const RcaPerson& p) {
  const Bases b = {p.V(kEntry["PodstSkEmRentZ"]), p.V(kEntry["PodstSkEmRentZ"]), p.V(kEntry["PodstSkZdrowZ"]),
                   p.V(kEntry["SkEmerytOsZ"]),    p.V(kEntry["SkRentOsZ"]),      p.V(kEntry["SkChorOsZ"]),
                   p.V(kEntry["SkZdrowOsZ"]),     p.V(kEntry["SkEmerytZZ"]),     p.V(kEntry["SkRentZZ"]),
                   p.V(kEntry["SkWypadZZ"]),      p.V(kEntry["ObnizPodstaw"]),   ContractSum(p)};
  WriteBlock(p, p.card.Str(kCard["KodTUbezpZlec"]), true, b, Blank());
}

// Whether a zero declaration is due for the person in the period.
bool ZeroDeclarationDue(const RcaPerson& p, const std::string& period) {
  const std::string title = p.card.Str(kCard["KodTUbezp"]);
  const std::string contract = p.card.Str(kCard["KodTUbezpZlec"]);
  // The main title has to be present and differ from the contract's, and at least one of the two
  // has to begin with "01". Two equal codes rule the declaration out.
  if (title.empty() || title == contract || !(Begins(title, "01") || Begins(contract, "01"))) return false;
  std::string zatr = p.osoba.Str(kOsoba["Zatr"]);
  while (!zatr.empty() && zatr.back() == ' ') zatr.pop_back();
  if (zatr.empty()) {
    // The ten zero characters keep both substr calls within the text when the date is short or
    // empty; they are removed again below. "15.03.2004" gives "200403", due for period "200405".
    // An empty date gives an empty text, which is not after any period, so the declaration is due.
    const std::string from = p.card.Str(kCard["DataObowUbezpS"]) + std::string(10, '\0');
    std::string ym = from.substr(6, 4) + from.substr(3, 2);
    ym.erase(std::remove(ym.begin(), ym.end(), '\0'), ym.end());
    return ym <= period;
  }
  if (zatr != "Zw." || Begins(title, "04") || Begins(contract, "04")) return false;
  const std::string date = p.osoba.Str(kOsoba["ZatrDataZwoln"]);
  const std::string yy = date.substr(0, std::min<std::size_t>(2, date.size()));
  // This date starts with a two-digit year and has the month from its fourth character. Years "81"
  // to "99" count as 19xx, the others as 20xx, so "04.06.30" gives "200406".
  const std::string dismissed = (yy > "80" ? "19" : "20") + yy + (date.size() > 3 ? date.substr(3, 2) : std::string());
  // The month of dismissal itself still counts. An empty date leaves just "20", which sorts before
  // a period such as "200405", so nothing is due.
  return period <= dismissed;
}

// osoba and entry: buffers kept for the whole walk.
void ProcessPerson(const Record& card, int month, bool from_may_2004, const std::string& period, Record& osoba,
                   Record& entry) {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  // A missing personnel record or entry skips only this person, with a warning; the walk goes on
  // to the next card.
  if (!ReadKeduOsoba(card.Str(kCard["Indeksosob"]), osoba)) {
    CurrentPrompts().Warn("Brak danych kadrowych ");
    return;
  }
  if (!ReadKeduSkladZus(card.Str(kCard["Indeksosob"]), month, entry)) {
    CurrentPrompts().Warn("Brak skwładników ZUS ");
    return;
  }
  // p refers to the caller's buffers, so both records have to be read before its values are used.
  // Its flags change as blocks are written and steer the blocks after them.
  RcaPerson p{osoba, card, entry, from_may_2004};
  const std::string title = card.Str(kCard["KodTUbezp"]);
  const std::string contract = card.Str(kCard["KodTUbezpZlec"]);
  const bool contract_paid =
      Above(p.V(kEntry["SkEmerytOsZ"])) || Above(p.V(kEntry["SkChorOsZ"])) || Above(p.V(kEntry["SkZdrowOsZ"]));
  bool written = false;
  // One contribution above zero is enough for an employee block.
  if (Above(p.V(kEntry["SkEmerytOs"])) || Above(p.V(kEntry["SkRentOs"])) || Above(p.V(kEntry["SkChorOs"])) ||
      Above(p.V(kEntry["SkZdrowOs"]))) {
    p.employee = written = true;
    const bool follows = from_may_2004 && Above(p.V(kEntry["KwotaDodRodz"])) && Begins(title, "13");
    if (contract_paid) {
      // The combined block already contains the contract amounts; the flag set below stops the
      // contract block at the end from reporting them again.
      WriteCombinedBlock(p, follows);
      p.combined = true;
    } else {
      WriteEmployeeBlock(p, follows);
    }
    if (follows) WriteAdditionalFamilyBlock(p);
  }
  // A code beginning with "1240" brings the block even when the amount is zero.
  if (Above(p.V(kEntry["KwotaMacierz"])) || Begins(p.e.Str(kEntry["MacierzKod"]), "1240")) {
    p.maternity = written = true;
    WriteMaternityBlock(p);
    if (from_may_2004 && Above(p.V(kEntry["KwotaDodRodz"]))) WriteBenefitBlock(p);
  }
  if (Above(p.V(kEntry["KwotaWych"])) || Above(p.V(kEntry["WychPodstSkSpol"]))) {
    written = true;
    WriteUpbringingBlock(p);
  }
  // With no block so far, family amounts alone still need one to carry them. KwotaDodRodz by
  // itself counts only if neither title begins with "04".
  if (!written && (Above(p.V(kEntry["KwotaRodz"])) || Above(p.V(kEntry["KwotaPieleg"])) ||
                   (Above(p.V(kEntry["KwotaDodRodz"])) && !Begins(title, "04") && !Begins(contract, "04")))) {
    written = true;
    WriteEmployeeBlock(p, false);
  }
  // Comes after the blocks above because a zero declaration is due only when none of them was
  // written.
  if (!written && params.DeklZerowe && ZeroDeclarationDue(p, period)) WriteEmployeeBlock(p, false);
  // Contract amounts that were not merged get their own block from May 2004 on. This does not
  // depend on written, so it can follow a maternity or upbringing block.
  if (contract_paid && !p.combined && from_may_2004) {
    const bool follows = Above(p.V(kEntry["KwotaDodRodz"])) && Begins(title, "04");
    WriteContractBlock(p);
    if (follows) WriteAdditionalFamilyBlock(p);
  }
}

}  // namespace

std::string ExportKeduRca() {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  const int month = std::atoi(params.ZaMies.c_str());
  // The month is padded to two digits so that periods compare as text in time order: "200405"
  // comes before "200412".
  const std::string period = params.ZaRok + (month < 10 ? "0" : "") + std::to_string(month);
  // In 2004 only months 5 to 12 qualify, in later years every month. The text comparison relies on
  // a four-digit ZaRok.
  const bool from_may_2004 = (month >= 5 && params.ZaRok == "2004") || params.ZaRok > "2004";
  Record osoba(L::Osoby), entry(L::SkKZus);
  return RunKeduExport(
      "ZUSRCA.KDU",
      [&] {
        OpenKeduDocument("RCA");
        for (const std::string& line :
             {std::string("<DORCA>"), KeduReportId(params), std::string("00001"), std::string("000000000"),
              std::string("000000000"), std::string("</DORCA>")})
          KeduLine(line);
        WriteDipl(false);
      },
      [&](const Record& card) { ProcessPerson(card, month, from_may_2004, period, osoba, entry); },
      [] { WriteKeduReportFoot("RCA"); });
}

}  // namespace didur
