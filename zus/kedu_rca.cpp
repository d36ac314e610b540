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

  double V(const char* field) const { return e.Real(field); }
  std::string Title(std::size_t from, std::size_t count) const {
    const std::string code = card.Str("KodTUbezp");
    return from < code.size() ? code.substr(from, count) : std::string();
  }
};

using Bases = std::array<double, 12>;  // lines 8 to 19
using Allowances = std::array<std::string, 6>;  // lines 20 to 25, empty: blanks

bool Begins(const std::string& code, const char* prefix) { return code.rfind(prefix, 0) == 0; }

Allowances Blank() { return {}; }

// Lines 20, 21, 23 and 24 from the family and care counts.
void Counts(const RcaPerson& p, Allowances& a) {
  if (p.e.Int("LOsobRodz") >= 1) {
    a[0] = FormatAmount("@#", static_cast<double>(p.e.Int("LOsobRodz")));
    a[1] = KeduAmount7(p.V("KwotaRodz"));
  }
  if (p.e.Int("LOsobPieleg") >= 1) {
    a[3] = FormatAmount("@#", static_cast<double>(p.e.Int("LOsobPieleg")));
    a[4] = KeduAmount7(p.V("KwotaPieleg"));
  }
}

void WriteBlock(const RcaPerson& p, const std::string& title, bool contract, const Bases& amounts,
                const Allowances& allowances) {
  KeduLine("<DDORCA>");
  KeduLine(KeduText(p.card.Str("Nazwaosob"), 31));
  KeduLine(KeduText(p.card.Str("Imie1"), 22));
  KeduLine("P");
  KeduLine(FitStr(p.osoba.Str("DokPesel"), 11));
  KeduLine(FitStr(title, 6));
  KeduLine(FitStr(p.card.Str("PrzekroczPodstR"), 1));
  KeduLine(contract ? std::string(6, ' ') : FitStr(p.card.Str("WymCzasPracy"), 6));
  for (int i = 0; i < 12; ++i) {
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

double ContractSum(const RcaPerson& p) {
  return p.V("SkEmerytOsZ") + p.V("SkRentOsZ") + p.V("SkChorOsZ") + p.V("SkZdrowOsZ") + p.V("SkEmerytZZ") +
         p.V("SkRentZZ") + p.V("SkWypadZZ");
}

Allowances EmployeeAllowances(const RcaPerson& p, bool additional_follows) {
  Allowances a = Blank();
  Counts(p, a);
  if (Above(p.V("KwotaDodRodz")) && !additional_follows) a[2] = KeduAmount7(p.V("KwotaDodRodz"));
  a[5] = KeduAmount8(p.V("KwotaRodz") + p.V("KwotaPieleg") + (additional_follows ? 0 : p.V("KwotaDodRodz")));
  return a;
}

void WriteEmployeeBlock(const RcaPerson& p, bool additional_follows) {
  const Bases b = {p.V("PodstSkEmRent"), p.V("PodstSkChWyp"), p.V("PodstSkZdrow"), p.V("SkEmerytOs"),
                   p.V("SkRentOs"),      p.V("SkChorOs"),     p.V("SkZdrowOs"),    p.V("SkEmerytZ"),
                   p.V("SkRentZ"),       p.V("SkWypadZ"),     p.V("ObnizPodstaw"), p.V("RazemSklad")};
  WriteBlock(p, p.card.Str("KodTUbezp"), false, b, EmployeeAllowances(p, additional_follows));
}

void WriteCombinedBlock(const RcaPerson& p, bool additional_follows) {
  const Bases b = {p.V("PodstSkEmRent") + p.V("PodstSkEmRentZ"), p.V("PodstSkChWyp") + p.V("PodstSkEmRentZ"),
                   p.V("PodstSkZdrow") + p.V("PodstSkZdrowZ"),   p.V("SkEmerytOs") + p.V("SkEmerytOsZ"),
                   p.V("SkRentOs") + p.V("SkRentOsZ"),           p.V("SkChorOs") + p.V("SkChorOsZ"),
                   p.V("SkZdrowOs") + p.V("SkZdrowOsZ"),         p.V("SkEmerytZ") + p.V("SkEmerytZZ"),
                   p.V("SkRentZ") + p.V("SkRentZZ"),             p.V("SkWypadZ") + p.V("SkWypadZZ"),
                   p.V("ObnizPodstaw"),                          p.V("RazemSklad") + ContractSum(p)};
  WriteBlock(p, p.card.Str("KodTUbezp"), false, b, EmployeeAllowances(p, additional_follows));
}

void WriteAdditionalFamilyBlock(const RcaPerson& p) {
  Allowances a = Blank();
  if (Above(p.V("KwotaDodRodz"))) a[2] = KeduAmount7(p.V("KwotaDodRodz"));
  a[5] = KeduAmount8(p.V("KwotaDodRodz"));
  WriteBlock(p, "5000" + p.Title(4, 2), false, Bases{}, a);
}

void WriteMaternityBlock(const RcaPerson& p) {
  Allowances a = Blank();
  if (!p.from_may_2004 && !p.employee) {
    Counts(p, a);
    const double sum = p.V("KwotaRodz") + p.V("KwotaPieleg");
    if (Above(sum)) a[5] = KeduAmount8(sum);
  }
  Bases b{};
  b[0] = p.V("KwotaMacierz");
  b[7] = p.V("MacierzSkEmeryt");
  b[8] = p.V("MacierzSkRent");
  b[10] = p.V("ObnizPodstaw");
  b[11] = p.V("MacierzSkEmeryt") + p.V("MacierzSkRent");
  const std::string code = p.e.Str("MacierzKod");
  WriteBlock(p, code.substr(0, 4) + p.Title(4, 2), false, b, a);
}

void WriteBenefitBlock(const RcaPerson& p) {
  Allowances a = Blank();
  if (!p.employee) Counts(p, a);
  if (Above(p.V("KwotaDodRodz"))) a[2] = KeduAmount7(p.V("KwotaDodRodz"));
  const double sum = p.V("KwotaRodz") + p.V("KwotaPieleg") + p.V("KwotaDodRodz");
  if (!p.employee && Above(sum)) a[5] = KeduAmount8(sum);
  WriteBlock(p, "011000", false, Bases{}, a);
}

void WriteUpbringingBlock(const RcaPerson& p) {
  Allowances a = Blank();
  if (p.employee || p.maternity) {
    a[5] = KeduAmount8(p.V("KwotaWych"));
  } else {
    Counts(p, a);
    const double sum = p.V("KwotaRodz") + p.V("KwotaWych") + p.V("KwotaPieleg");
    if (Above(sum)) a[5] = KeduAmount8(sum);
  }
  Bases b{};
  b[0] = p.V("WychPodstSkSpol");
  b[2] = p.V("KwotaWych");
  b[6] = p.V("WychSkZdrow");
  b[7] = p.V("WychSkEmeryt");
  b[8] = p.V("WychSkRent");
  b[10] = p.V("ObnizPodstaw");
  b[11] = p.V("WychSkEmeryt") + p.V("WychSkRent") + p.V("WychSkZdrow");
  const std::string code = p.e.Str("WychKod");
  WriteBlock(p, code.substr(0, 4) + p.Title(4, 2), false, b, a);
}

void WriteContractBlock(const RcaPerson& p) {
  const Bases b = {p.V("PodstSkEmRentZ"), p.V("PodstSkEmRentZ"), p.V("PodstSkZdrowZ"), p.V("SkEmerytOsZ"),
                   p.V("SkRentOsZ"),      p.V("SkChorOsZ"),      p.V("SkZdrowOsZ"),    p.V("SkEmerytZZ"),
                   p.V("SkRentZZ"),       p.V("SkWypadZZ"),      p.V("ObnizPodstaw"),  ContractSum(p)};
  WriteBlock(p, p.card.Str("KodTUbezpZlec"), true, b, Blank());
}

// Whether a zero declaration is due for the person in the period.
bool ZeroDeclarationDue(const RcaPerson& p, const std::string& period) {
  const std::string title = p.card.Str("KodTUbezp");
  const std::string contract = p.card.Str("KodTUbezpZlec");
  if (title.empty() || title == contract || !(Begins(title, "01") || Begins(contract, "01"))) return false;
  std::string zatr = p.osoba.Str("Zatr");
  while (!zatr.empty() && zatr.back() == ' ') zatr.pop_back();
  if (zatr.empty()) {
    const std::string from = p.card.Str("DataObowUbezpS") + std::string(10, '\0');
    std::string ym = from.substr(6, 4) + from.substr(3, 2);
    ym.erase(std::remove(ym.begin(), ym.end(), '\0'), ym.end());
    return ym <= period;
  }
  if (zatr != "Zw." || Begins(title, "04") || Begins(contract, "04")) return false;
  const std::string date = p.osoba.Str("ZatrDataZwoln");
  const std::string yy = date.substr(0, std::min<std::size_t>(2, date.size()));
  const std::string dismissed = (yy > "80" ? "19" : "20") + yy + (date.size() > 3 ? date.substr(3, 2) : std::string());
  return period <= dismissed;
}

void ProcessPerson(const Record& card, int month, bool from_may_2004, const std::string& period) {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  Record osoba(L::Osoby);
  if (!ReadKeduOsoba(card.Str("Indeksosob"), osoba)) {
    CurrentPrompts().Warn("Brak danych kadrowych ");
    return;
  }
  Record entry(L::SkKZus);
  if (!ReadKeduSkladZus(card.Str("Indeksosob"), month, entry)) {
    CurrentPrompts().Warn("Brak skwładników ZUS ");
    return;
  }
  RcaPerson p{osoba, card, entry, from_may_2004};
  const std::string title = card.Str("KodTUbezp");
  const std::string contract = card.Str("KodTUbezpZlec");
  const bool contract_paid = Above(p.V("SkEmerytOsZ")) || Above(p.V("SkChorOsZ")) || Above(p.V("SkZdrowOsZ"));
  bool written = false;
  if (Above(p.V("SkEmerytOs")) || Above(p.V("SkRentOs")) || Above(p.V("SkChorOs")) || Above(p.V("SkZdrowOs"))) {
    p.employee = written = true;
    const bool follows = from_may_2004 && Above(p.V("KwotaDodRodz")) && Begins(title, "13");
    if (contract_paid) {
      WriteCombinedBlock(p, follows);
      p.combined = true;
    } else {
      WriteEmployeeBlock(p, follows);
    }
    if (follows) WriteAdditionalFamilyBlock(p);
  }
  if (Above(p.V("KwotaMacierz")) || Begins(p.e.Str("MacierzKod"), "1240")) {
    p.maternity = written = true;
    WriteMaternityBlock(p);
    if (from_may_2004 && Above(p.V("KwotaDodRodz"))) WriteBenefitBlock(p);
  }
  if (Above(p.V("KwotaWych")) || Above(p.V("WychPodstSkSpol"))) {
    written = true;
    WriteUpbringingBlock(p);
  }
  if (!written && (Above(p.V("KwotaRodz")) || Above(p.V("KwotaPieleg")) ||
                   (Above(p.V("KwotaDodRodz")) && !Begins(title, "04") && !Begins(contract, "04")))) {
    written = true;
    WriteEmployeeBlock(p, false);
  }
  if (!written && params.DeklZerowe && ZeroDeclarationDue(p, period)) WriteEmployeeBlock(p, false);
  if (contract_paid && !p.combined && from_may_2004) {
    const bool follows = Above(p.V("KwotaDodRodz")) && Begins(title, "04");
    WriteContractBlock(p);
    if (follows) WriteAdditionalFamilyBlock(p);
  }
}

}  // namespace

std::string ExportKeduRca() {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  const int month = std::atoi(params.ZaMies.c_str());
  const std::string period = params.ZaRok + (month < 10 ? "0" : "") + std::to_string(month);
  const bool from_may_2004 = (month >= 5 && params.ZaRok == "2004") || params.ZaRok > "2004";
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
      [&](const Record& card) { ProcessPerson(card, month, from_may_2004, period); },
      [] { WriteKeduReportFoot("RCA"); });
}

}  // namespace didur
