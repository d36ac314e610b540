/*
 * Prepares the scratch table a contract prints from and fills its row. SetUpContractScratch
 * installs the handlers that supply the fields, the key description and the key itself;
 * FillContractScratch then expects a row being inserted and copies contract and employer into it,
 * bringing text to Windows-1250 and giving most amounts both as number and as text. Both kinds
 * share one code path, in which only the layout and the name of the date field differ.
 */
#include "payroll/contract_documents.h"

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/text_utils.h"
#include "isam/dataset/bt_table.h"

namespace didur {

namespace {

constexpr const char* kAmountPicture = "###.###,##";

// The name must match the layout chosen for the same kind, since XUdzielo is the XZlecenia field
// list with just this field renamed.
const char* DateField(ContractKind kind) { return kind == ContractKind::Mandate ? "DataZlecenia" : "DataUDzielo"; }

// An empty date stays empty rather than becoming a lone century.
std::string Date(const std::string& ymd) { return ymd.empty() ? std::string() : YmdToYyyyMmDd(ymd); }

}  // namespace

const RecordLayout& ContractScratchLayout(ContractKind kind) {
  return kind == ContractKind::Mandate ? layouts::XZlecenia : layouts::XUdzielo;
}

void SetUpContractScratch(TBtTable& table, ContractKind kind) {
  const RecordLayout& layout = ContractScratchLayout(kind);
  table.FileName = std::string(layout.Name());
  table.TableName = std::string(layout.Name());
  table.IndexCount = 1;
  // The handlers outlive this call, yet may hold the layout by reference because both layouts are
  // namespace-scope constants.
  table.OnGetSchema = [&layout](TBtTable& t) { AddLayoutFields(t, layout); };
  // 16 is the sum of the 6 and 10 characters that the key handler joins below; the widths must
  // change together.
  table.OnGetIID = [](TBtTable&, IsamIndDescr& iid) { iid.keys[0] = {16, true}; };
  table.OnGenerateKey = [&layout, kind](TBtTable&, const std::uint8_t* buffer, int, IsamKeyStr& key) {
    // The const_cast only satisfies RecordView, which takes a writable buffer; the handler just
    // reads from it.
    const RecordView row(layout, const_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(layout.RecordLength()));
    key = FitStr(UpperPl(row.Str("IndeksOsob")), 6) + FitStr(UpperPl(row.Str(DateField(kind))), 10);
  };
  table.IndexDefs().Add("Wg_IndeksuDZlec", std::string("IndeksOsob,") + DateField(kind));
}

void FillContractScratch(TBtTable& table, ContractKind kind, const RecordView& contract, const RecordView& employer) {
  auto text = [&table](const char* field, const std::string& value) {
    table.FieldByName(field).SetAsString(value);
  };
  auto as_is = [&](const char* field) { text(field, contract.Str(field)); };
  auto windows = [&](const char* field) { text(field, MazoviaToWin1250(contract.Str(field))); };
  auto date = [&](const char* field) { text(field, Date(contract.Str(field))); };

  // These texts are already in Windows-1250 in the contract's memory form, so converting them
  // again would spoil their Polish letters.
  for (const char* f : {"NumerUmowy", "IndeksOsob", "Miejsce", "Zleceniobiorca1", "Zleceniobiorca2", "AdresZlec",
                        "PracaZlec1", "PracaZlec2", "WynagrodzStr", "InnePost", "RachNr", "NIP", "Pesel", "kod",
                        "NrDom", "NrLok", "DoWyplatyStr"})
    as_is(f);
  for (const char* f : {DateField(kind), "DataOd", "DataDo", "DataRach", "DataUr"}) date(f);
  // Personal data stays in Mazovia even in memory and is converted only here, as are the
  // employer's texts below.
  for (const char* f : {"MiejsceUr", "imieMatki", "imieOjca", "Miasto", "Ulica", "Poczta"}) windows(f);
  text("KZleceniodawca1", MazoviaToWin1250(employer.Str("KNazwa1")));
  text("KZleceniodawca2", MazoviaToWin1250(employer.Str("KNazwa2")));
  text("KMiasto", MazoviaToWin1250(employer.Str("KMiasto")));
  text("KUlica", MazoviaToWin1250(employer.Str("KUlica")));
  text("KPrzedstawic", MazoviaToWin1250(employer.Str("KPrzedstawic")));

  // A replaced base goes only into the table, not back into the contract: net 862.90 less costs
  // 172.58 gives 690.32, which is rounded to a whole amount. A contract with no gross keeps its 0.
  double base = contract.Real("PodstawaZlec");
  // Contracts stored before the base was kept print the base of their own
  // amounts.
  if (base == 0 && contract.Real("PrzychBrutto") > 0)
    base = RoundToStep(true, contract.Real("PrzychNetto") - contract.Real("PrzychKoszt"), 1.0);

  struct Amount {
    const char* field;
    const char* shown;  // its "###.###,##" text, or nullptr
  };
  constexpr Amount kAmounts[] = {
      {"Wynagrodz", nullptr},         {"PrzychBrutto", "PrzychBruttoS"}, {"PrzychKoszt", "PrzychKosztS"},
      {"SkladkaZus", "SkladkaZusS"},  {"PrzychNetto", "PrzychNettoS"},   {"POdatek", "PodatekS"},
      {"KwotaPotrac", "KwotaPotracS"}, {"RazemPotrac", "RazemPotracS"},  {"DoWyplaty", "DoWyplatyS"},
      {"ZdrowOs03", "ZdrowOs03S"},    {"RentZak", "RentZakS"},           {"EmerytZak", "EmerytZakS"},
      {"WypadZak", "WypadZakS"},      {"PodstawaZlec", "PodstawaZlecS"}, {"Zdrowos", "ZdrowosS"},
      {"EmerytOs", "EmerytOsS"},      {"RentOs", "RentOsS"},             {"ChorobOs", "ChorobOsS"},
  };
  for (const Amount& a : kAmounts) {
    // The base is taken from the variable so that PodstawaZlec and its text both show the replaced
    // value. The string_view compares the characters, where comparing the pointers would not be
    // reliable.
    const double value = std::string_view(a.field) == "PodstawaZlec" ? base : contract.Real(a.field);
    table.FieldByName(a.field).SetAsFloat(value);
    if (a.shown) text(a.shown, FormatAmount(kAmountPicture, value));
  }
  // The templates' other amount is the contractor's sickness contribution.
  text("InneS", FormatAmount(kAmountPicture, contract.Real("ChorobOs")));
  // 160 is the size of both word fields in the layout, so these texts can run longer than the
  // stored WynagrodzStr and DoWyplatyStr.
  text("WynagrodzSlownie", ContractAmountWords(contract.Real("Wynagrodz"), 160));
  text("DoWyplatySlownie", ContractAmountWords(contract.Real("DoWyplaty"), 160));
}

}  // namespace didur
