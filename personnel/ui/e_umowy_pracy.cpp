/*
 * Describes the employment contract window as data and leaves the work to EmploymentDocumentForm.
 * kFields lists the entry fields in the order they are laid out and tabbed, and kContract joins
 * them with the two record layouts, the questions, the print template and the functions that build
 * records from a browser row. A click on the browser's item fetches the registered window, whose
 * EditFor reads or starts the contract and shows it. A caller that already holds a contract goes
 * through EditContract instead.
 */
#include "personnel/ui/e_umowy_pracy.h"

#include "personnel/employment_documents.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TEUmowyPracy* EUmowyPracy() { return Windows().Get<TEUmowyPracy>("EUmowyPracy"); }

namespace {

// clang-format off
constexpr DocumentField kFields[] = {
    {"Data :",                                    "EData1",          nullptr,          "EData1",         0,  false},
    {"Data zawarcia umowy :",                     "EDataU",          "DataU",          "DataU",          0,  false},
    {"Miasto :",                                  "EMiejscowosc",    "Miejscowosc",    "Miejscowosc",    20, false},
    {"Znak umowy :",                              "EZnakU",          "ZnakU",          "ZnakU",          9,  true},
    {"Imię i nazwisko pracownika :",              "EImieNazwisko",   "ImieNazwisko",   "ImieNazwisko",   40, true},
    {"Miejsce zamieszkania :",                    "EPracadres",      "PracAdres",      "PracAdres",      50, true},
    {"Rodzaj umowy :",                            "EWarunkiZ",       "WarunkiZ",       "WarunkiZ",       30, true},
    {"                                         komórka:", "ERodzajZ", "RodzajZ",       "RodzajZ",        30, true},
    {"1) Rodzaj umówionej pracy (stanowisko):",   "EObowiazki",      "Obowiazki",      "Obowiazki",      30, true},
    {"2) Miejsce wykonywania  pracy :",           "EMiejsceZ1",      "MiejsceZ1",      "MiejsceZ1",      30, true},
    {"3) Wymiar czasu pracy :",                   "EWymiarZ",        "WymiarZ",        "WymiarZ",        30, true},
    {"4) Wynagrodzenie  zasadnicze :",            "EWynagrodz1",     "Wynagrodz1",     "Wynagrodz1",     50, true},
    {"składniki dodatkowe : ",                    "EWynagrodz2",     "Wynagrodz2",     "Wynagrodz2",     50, true},
    {"",                                          "EWynagrodz3",     "Wynagrodz3",     "Wynagrodz3",     30, true, "składniki dodatkowe, wiersz 2"},
    {nullptr,                                     "EWynagrodz4",     "Wynagrodz4",     "Wynagrodz4",     30, true, "składniki dodatkowe, wiersz 3"},
    {"5) Inne warunki zatrudnienia :",            "EwarunkiZatr1",   "WarunkiZatr1",   "WarunkiZatr1",   50, true},
    {"",                                          "EWarunkiZatr2",   "WarunkiZatr2",   "WarunkiZatr2",   50, true, "5) Inne warunki zatrudnienia, wiersz 2"},
    {"6) Dopuszczalna ilość godzin ...",          "EWarunkiUmowy",   "WarunkiUmowy",   "WarunkiUmowy",   30, true},
    {"Termin rozpoczęcia pracy :",                "EDataZglDoPracy", "DataZglDoPracy", "dataZglDoPracy", 0,  false},
};
// clang-format on

constexpr DocumentKind kContract = {
    "EUmowyPracy",  "Dane Umowy o pracę ", FileSet::BazaUmowy,  &layouts::UmowyP,
    &layouts::XUmowa, "czy zmienić umowę ?", "czy zapisać umowę ?",
    "Umowa została usunięta na innym stanowisku.", "UmowaX.QR2",
    ":/personnel/UmowaX.QR2", "Druk na papierze firmowym ", kFields, NewContractFrom, ContractPerson,
};

}  // namespace

// The base form keeps a reference to kContract, not a copy, so the description must live as long
// as the window; at namespace scope it does.
TEUmowyPracy::TEUmowyPracy(QWidget* parent) : EmploymentDocumentForm(kContract, parent) {}

// EData1 is the one row of kFields with no record field, so RecordToWindow skips it; without this
// the date typed at the last use would still show.
void TEUmowyPracy::ShowUnstored(const Record&) { Field("EData1")->SetText(QString()); }

bool EditContract(TEUmowyPracy& dialog, const Record& contract, const Record& person, bool is_new,
                  std::int32_t recno) {
  // recno is used only when a stored contract is rewritten; with is_new true the first save adds a
  // record and takes the number from reading it back.
  return dialog.Edit(contract, person, is_new, recno);
}

void Umowaoprac1Click(const RecordView& row) {
  // With no window the click does nothing. No result comes back, since the saving is done inside
  // the window.
  if (TEUmowyPracy* window = EUmowyPracy()) window->EditFor(row);
}

}  // namespace didur
