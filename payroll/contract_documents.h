#pragma once
// The one-row scratch tables XZlecenia and XUdzielo from which the contract
// documents print: the contract, the contractor and the employer in the
// form the templates read (dates "yyyy-mm-dd", text in Windows-1250,
// amounts as doubles and as "###.###,##" texts, the amounts in full words).
#include "data/record_layout.h"
#include "payroll/contract_calculation.h"

namespace didur {

class TBtTable;

namespace layouts {
namespace detail {
using S = SchemaType;

inline constexpr LayoutField kXZleceniaFields[] = {
    {"NumerUmowy", S::String, 4},       {"IndeksOsob", S::String, 6},       {"DataZlecenia", S::String, 10},
    {"Miejsce", S::String, 30},         {"KZleceniodawca1", S::String, 50}, {"KMiasto", S::String, 25},
    {"KUlica", S::String, 24},          {"KPrzedstawic", S::String, 50},    {"Zleceniobiorca1", S::String, 20},
    {"Zleceniobiorca2", S::String, 20}, {"AdresZlec", S::String, 40},       {"PracaZlec1", S::String, 40},
    {"PracaZlec2", S::String, 40},      {"DataOd", S::String, 10},          {"DataDo", S::String, 10},
    {"IloscDni", S::String, 4},         {"Ubezpiecz", S::String, 1},        {"CzasUmowy", S::String, 1},
    {"Wynagrodz", S::Double},           {"WynagrodzStr", S::String, 40},    {"InnePost", S::String, 40},
    {"RachNr", S::String, 4},           {"DataRach", S::String, 10},        {"PrzychBrutto", S::Double},
    {"PrzychKoszt", S::Double},         {"SkladkaZus", S::Double},          {"PrzychNetto", S::Double},
    {"POdatek", S::Double},             {"KwotaPotrac", S::Double},         {"RazemPotrac", S::Double},
    {"DoWyplaty", S::Double},           {"ZdrowOs03", S::Double},           {"RentZak", S::Double},
    {"EmerytZak", S::Double},           {"Str1Exte", S::String, 22},        {"DataUr", S::String, 10},
    {"MiejsceUr", S::String, 20},       {"imieMatki", S::String, 15},       {"imieOjca", S::String, 15},
    {"NIP", S::String, 13},             {"Pesel", S::String, 11},           {"kod", S::String, 6},
    {"Miasto", S::String, 15},          {"Ulica", S::String, 15},           {"NrDom", S::String, 6},
    {"NrLok", S::String, 6},            {"Poczta", S::String, 15},          {"DoWyplatyStr", S::String, 50},
    {"StrExt", S::String, 1},           {"WypadZak", S::Double},            {"PodstawaZlec", S::Double},
    {"Zdrowos", S::Double},             {"EmerytOs", S::Double},            {"RentOs", S::Double},
    {"ChorobOs", S::Double},            {"PrzychBruttoS", S::String, 12},   {"PrzychKosztS", S::String, 12},
    {"SkladkaZusS", S::String, 12},     {"PrzychNettoS", S::String, 12},    {"PodatekS", S::String, 12},
    {"KwotaPotracS", S::String, 12},    {"RazemPotracS", S::String, 12},    {"DoWyplatyS", S::String, 12},
    {"ZdrowosS", S::String, 12},        {"RentZakS", S::String, 12},        {"EmerytZakS", S::String, 12},
    {"WypadZakS", S::String, 12},       {"PodstawaZlecS", S::String, 12},   {"ZdrowOs03S", S::String, 12},
    {"EmerytOsS", S::String, 12},       {"RentOsS", S::String, 12},         {"ChorobOsS", S::String, 12},
    {"InneS", S::String, 12},           {"WynagrodzSlownie", S::String, 160},
    {"DoWyplatySlownie", S::String, 160},
    // The employer's second name line, which the documents print after the first.
    {"KZleceniodawca2", S::String, 50},
};

inline constexpr auto kXUdzieloFields = RenameField(kXZleceniaFields, "DataZlecenia", "DataUDzielo");
}  // namespace detail

inline constexpr RecordLayout XZlecenia{"XZlecenia", 1491, detail::kXZleceniaFields};
inline constexpr RecordLayout XUdzielo{"XUdzielo", 1491, detail::kXUdzieloFields};
}  // namespace layouts

const RecordLayout& ContractScratchLayout(ContractKind kind);

// Names the table ("XZlecenia" or "XUdzielo") and gives it its fields and
// its one key: the person index fitted to 6 and the date fitted to 10, upper
// case, duplicates allowed (index "Wg_IndeksuDZlec").
void SetUpContractScratch(TBtTable& table, ContractKind kind);

// Fills the table's row being inserted from the contract (memory form:
// Windows-1250 text, personal data in Mazovia) and the employer's kind-33
// record (Mazovia).
void FillContractScratch(TBtTable& table, ContractKind kind, const RecordView& contract, const RecordView& employer);

}  // namespace didur
