/*
 * Describes the certificate of employment as data, a field table and a DocumentKind, and leaves
 * the editing to EmploymentDocumentForm, whose constructor receives that description. The code
 * here adds what is particular to this document: the employee's name and address shown from his
 * personal record, and the check of the dismissal field before the window opens. From the menu,
 * control goes through that check to EditFor; callers that already hold a certificate record go
 * through EditCertificate to Edit. Control names in the table and in the Field calls must match.
 */
#include "personnel/ui/e_swiad_pracy.h"

#include "personnel/employment_documents.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"

namespace didur {

// Fetches the window from the registry under the same name that kCertificate carries. The caller
// below tests the result for null before using it.
TESwiadPracy* ESwiadPracy() { return Windows().Get<TESwiadPracy>("ESwiadPracy"); }

namespace {

// clang-format off
constexpr DocumentField kFields[] = {
    {"Data :",                                 "EData1",            nullptr,            "EData1",           0,  false},
    {"Data świadectwa :",                      "EDataS",            "DataS",            "DataS",            0,  false},
    {"Miejscowość ",                           "EMiejscowosc",      "Miejscowosc",      "Miejscowosc",      20, true},
    {"Znak dokumentu :",                       "EZnakS",            "ZnakS",            "ZnakS",            9,  true},
    {"Imię i nazwisko pracownika :",           "EImieNazwisko",     nullptr,            "ImieNazwisko",     50, false},
    {"Miejsce zamieszkania :",                 "EPracadres",        nullptr,            "PracAdres",        50, false},
    {"Zatrudniony(a) od :",                    "EzatrudOd",         "ZatrudOd",         "ZatrudOd",         0,  false},
    {"do :",                                   "EzatrudDo",         "ZatrudDo",         "ZatrudDo",         0,  false, "Zatrudniony(a) do"},
    {"Wymiar czasu pracy",                     "EWymiarCzasu",      "WymiarCzasu",      "WymiarCzasu",      30, true},
    {"Zajmowane stanowiska ",                  "EStanowiska1",      "Stanowiska1",      "Stanowiska1",      50, true},
    {"lub pełnione funkcje",                   "EStanowiska2",      "Stanowiska2",      "Stanowiska2",      50, true},
    {"Tryb rozwizania umowy :",                "ETrybRozwUmA1",     "TrybRozwUmA1",     "TrybRozwUmA1",     50, true},
    {"cd.",                                    "ETrybRozwUmA2",     "TrybRozwUmA2",     "TrybRozwUmA2",     50, true, "Tryb rozwizania umowy, wiersz 2"},
    {"Szczególne przypadki rozwizania umowy",  "EtrybRozwUmB1",     "TrybRozwUmB1",     "TrybRozwUmB1",     50, true},
    {"Tryb wygaśnięcia umowy:",                "ETrybWygUmC1",      "TrybWygUmC1",      "TrybWygUmC1",      50, true},
    {"Wykorzystany urlop wypoczynkowy",        "EDniUWypocz",       "DniUWypocz",       "DniUWypocz",       30, true},
    {"w tym na żdanie (art.167)",              "EDniUWypNaZadanie", "DniUWypNaZadanie", "DniUWypNaZadanie", 30, true},
    {"Urlop bezpłatny:",                       "EDniUBezplat",      "DniUBezplat",      "DniUBezplat",      30, true},
    {"Urlop wychowawczy:",                     "EDniUWychow",       "DniUWychow",       "DniUWychow",       30, true},
    {"Dni niezdolności do pracy :",            "EDniNiezdoln",      "DniNiezdoln",      "DniNiezdoln",      30, true},
    {"Dni zwolnienia od pracy :",              "EDniZwolnienLek",   "DniZwolnienLek",   "DniZwolnienLek",   30, true},
    {"Skrócony okres wypowiedzenia :",         "ESkrocOkresWyp",    "SkrocOkresWyp",    "SkrocOkresWyp",    30, true},
    {"Służba wojskowa :",                      "EsluzbaWojskowa",   "SluzbaWojskowa",   "Sluzbawojskowa",   30, true},
    {"Okres pracy szczególnej:",               "ESzczegWarPracy",   "SzczegWarPracy",   "SzczegWarPracy",   50, true},
    {"Dodatkowy urlop lub inne :",             "EDodatkUrlInne1",   "DodatkUrlInne1",   "DodatkUrlInne1",   50, true},
    {nullptr,                                  "EDodatkUrlInne2",   "DodatkUrlInne2",   "DodatkUrlInne2",   50, true, "Dodatkowy urlop lub inne, wiersz 2"},
    {"Okresy nieskładkowe",                    "EOkresNiesklad1",   "OkresNiesklad1",   "OkresNiesklad1",   50, true},
    {nullptr,                                  "EOkresNiesklad2",   "OkresNiesklad2",   "OkresNiesklad2",   50, true, "Okresy nieskładkowe, wiersz 2"},
    {"w czasie zatrudnienia",                  "EOkresNiesklad3",   "OkresNiesklad3",   "OkresNiesklad3",   50, true, "Okresy nieskładkowe, wiersz 3"},
    {nullptr,                                  "EOkresNiesklad4",   "OkresNiesklad4",   "OkresNiesklad4",   50, true, "Okresy nieskładkowe, wiersz 4"},
    {"Dni bez prawa do wynagrodzenia :",       "EDniBezWynagrodz",  "DniBezWynagrodz",  "DniBezWynagrodz",  30, true},
    {"Zajęcia komornicze :",                   "EOznaczKom1",       "OznaczKom1",       "OznaczKom1",       50, true},
    {nullptr,                                  "EOznaczKom2",       "OznaczKom2",       "OznaczKom2",       50, true, "Zajęcia komornicze, wiersz 2"},
    {"Informacje uzupełniajce :",              "EInfUzup1",         "InfUzup1",         "InfUzup1",         50, true},
    {nullptr,                                  "EInfUzup2",         "InfUzup2",         "InfUzup2",         50, true, "Informacje uzupełniajce, wiersz 2"},
    {"Odwołanie do sadu pracy w :",            "EOdwolanie",        "Odwolanie",        "Odwolanie",        30, true},
};
// clang-format on

constexpr DocumentKind kCertificate = {
    "ESwiadPracy", "Dane swiadectwo Pracy", FileSet::BazaSwiadPracy, &layouts::SwPrac03,
    &layouts::XSwiadPracy, "czy zmienić Swiadectwo ?", "czy zapisać świadectwo ?",
    "Świadectwo zostało usunięte na innym stanowisku.", "SwiadPracyX.QR2",
    ":/personnel/SwiadPracyX.QR2", "Druk na papierze firmowym ", kFields, NewCertificateFrom, CertificatePerson,
};

}  // namespace

// Hands over kCertificate, which has static storage, so the description and the field table it
// refers to stay valid for the whole life of the window.
TESwiadPracy::TESwiadPracy(QWidget* parent) : EmploymentDocumentForm(kCertificate, parent) {}

// Fills two of the controls whose table rows have null as the record field, as the certificate
// record has no place for them. The texts are derived from the person's record instead. The third
// such row, "EData1", is not touched here.
void TESwiadPracy::ShowUnstored(const Record& person) {
  // The name must be spelled as in the control column of kFields; a control renamed there has to
  // be renamed here too.
  Field("EImieNazwisko")->SetText(ToQString(CertificateName(person)));
  // The control is "EPracadres" while its printout place is "PracAdres"; Field is given the
  // control's spelling.
  Field("EPracadres")->SetText(ToQString(CertificateAddress(person)));
}

// Opens the editor on records the caller already has, with no check of the dismissal field; that
// check belongs to Swiadectwopracy1Click. The result is whatever Edit returns.
bool EditCertificate(TESwiadPracy& dialog, const Record& certificate, const Record& person, bool is_new,
                     std::int32_t recno) {
  return dialog.Edit(certificate, person, is_new, recno);
}

// Starts from the employee's row. The check comes before the window is asked for, so a refused
// employee gets only the message and no editor.
void Swiadectwopracy1Click(const RecordView& row) {
  // The decision rests on the stored text of "ZatrDataZwoln" alone, passed on as it is to
  // CertificateAllowed.
  if (!CertificateAllowed(row.Str("ZatrDataZwoln"))) {
    CurrentPrompts().Inform(kCertificateRefusal);
    return;
  }
  // When the registry gives no window the click ends without a message; otherwise EditFor gets the
  // whole row, not just the field tested above.
  if (TESwiadPracy* window = ESwiadPracy()) window->EditFor(row);
}

}  // namespace didur
