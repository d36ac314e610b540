/*
 * Runs the window in which one employee's personnel record, ZUS card and tax card are shown,
 * changed, added or used for a search. The kFields table drives it: BuildGroups makes a control
 * per row, ShowRecord fills them, CheckChanges tests what was altered and ReadRecord writes it
 * back. Bound fields remember the text they were shown with, so a value left alone is taken from
 * the record. EditEmployee sets the order: flow_, display and the edited index, then the modal
 * loop. Children, previous jobs, photo and notes are stored from their own pages, apart from the
 * save button.
 */
#include "personnel/ui/dane_osobowe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "data/data_module.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/row_fields.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "data/window_files.h"
#include "personnel/employee_checks.h"
#include "personnel/employee_record.h"
#include "personnel/employee_notes.h"
#include "personnel/employee_photo.h"
#include "personnel/employee_store.h"
#include "personnel/family_entries.h"
#include "personnel/personnel_globals.h"
#include "personnel/zus_codes.h"
#include "personnel/ui/edit_dzieci1.h"
#include "personnel/ui/edit_pop_praca1.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kod_niezdoln.h"
#include "personnel/ui/frm_kody_zus.h"
#include "personnel/ui/frm_kodysklad.h"
#include "personnel/ui/frm_kody.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "platform/codepages.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"

namespace didur {

// The kind decides how a field is shown and stored and which picker its button opens; the check is
// chosen apart from it. PESEL, NIP, year and index are all Text fields, yet each has its own test
// in CheckChanges.
enum class EditorFieldKind { Text, Date, Code, TaxOffice, Count, Identity, NoAction, Amount, Title, Incapacity, Fund, RateSet };
enum class EditorCheck { None, Date, Code, TaxOffice, Pesel, Nip, Year, Index, Days, Amount, Title, Incapacity, Fund, RateSet };

// One row describes a bound field completely: its place, how it is typed, the record field behind
// it and its test. A new row is enough to have it built, shown, checked and read back. Control
// names have to stay unique, since Find and BoundField stop at the first match.
struct EditorField {
  int tab;
  const char* group;
  const char* caption;
  const char* control;
  const char* picture;  // nullptr: a free text of length characters
  int length;
  const char* field;    // of the personnel record
  // How many bytes ReadRecord lets through to the record. Counts and amounts are stored as numbers
  // and do not use it, hence the 0 of the amounts. The pickers of the fund and the rate set also
  // measure the chosen code against it.
  int kept;
  // True where the record holds Mazovia text. It is shown in Windows-1250, and ReadRecord leaves
  // it in Windows-1250 even where the clerk changed nothing, so such a field leaves the editor in
  // another code page than it came in.
  bool conv;
  EditorFieldKind kind;
  const char* button;   // its object name; nullptr: none
  // Index into KodyPrefix and the number given to the KODY lookups; 0 in the rows of other kinds.
  int category;         // of a code button
  const char* label;    // description label
  EditorCheck check;
  int record;           // 0 personnel record, 1 ZUS card, 2 tax card
};

namespace {

using K = EditorFieldKind;
using C = EditorCheck;

constexpr const char* kDate = "yy-mm-dd";
constexpr const char* kDateSlash = "yy/mm/dd";

constexpr const char* kBasic = "Dane podstawowe";
constexpr const char* kAddress = " Adres stały";
constexpr const char* kDocuments = " Dokumenty ";
constexpr const char* kPesel = " Pesel/NIP ";
constexpr const char* kOffice = " Urząd skarbowy  ";
constexpr const char* kEmployment = " Zatrudnienie ";
constexpr const char* kLeave = " Urlopy ";
constexpr const char* kMedical = " Badania lekarskie";
constexpr const char* kAccount = " Konto osobiste  ";
constexpr const char* kEducation = " Wykształcenie ";
constexpr const char* kWorkTime = "Warunki zatrudnienia";
constexpr const char* kRates = "Stawki płacowe";
// A leading tilde marks a group without a title: BuildGroups gives its box an empty caption. The
// rest of the text only keeps the group apart from the others.
constexpr const char* kZusTitle = "~title";
constexpr const char* kInsured = "Podlega ubezpieczeniu ";
constexpr const char* kOther = "~other";
constexpr const char* kTaxAmounts = "~amounts";
constexpr const char* kAmount = "###,###.##";
constexpr const char* kLongDate = "dd-mm-yyyy";

// The bound fields of the tabs, in entry order. "EPlec", "EMStaleWoj" and
// the check box have controls of their own, placed before the row named.
constexpr EditorField kFields[] = {
    {0, kBasic, " Indeks :", "EIndeks", "XXXXXX", 0, "IndeksOsob", 6, true, K::Text, nullptr, 0, nullptr, C::Index, 0},
    {0, kBasic, " Nazwisko :", "ENazwaOsob", nullptr, 20, "NazwaOsob", 20, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kBasic, " Imię 1 :", "EImie1", nullptr, 15, "Imie1", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kBasic, " Imię 2 :", "EImie2", nullptr, 15, "Imie2", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kBasic, "Nazwisko panieńskie :", "ENazwaPan", nullptr, 20, "NazwaPan", 20, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kBasic, " Imię ojca :", "EImieO", nullptr, 15, "IOjca", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kBasic, " Imię matki :", "EImieM", nullptr, 15, "IMatki", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kBasic, " N.rodowe matki :", "ENazwaPanMatki", nullptr, 16, "NazwaPanMatki", 16, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kBasic, "Data Urodzenia :", "EDataUr", kDate, 0, "DataUr", 20, false, K::Date, "ABtn", 0, nullptr, C::Date, 0},
    {0, kBasic, " Miejsce urodzenia :", "EMiejscUr", nullptr, 20, "MiejscUr", 20, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Kod pocztowy :", "EMStaleKod", "XX-XXX", 0, "MStaleKod", 6, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Miasto :", "EMStaleMiasto", nullptr, 15, "MStaleMiasto", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Ulica :", "EMstaleUlica", nullptr, 15, "MStaleUlica", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Numer domu :", "EMStaleNRDom", "XXXXXX", 0, "MStaleNrDom", 6, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Numer lokalu :", "EMStaleNrLok", "XXXXXX", 0, "MStaleNrLok", 6, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Gmina :", "EMStalePoczta", nullptr, 15, "MStalePoczta", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Poczta :", "EMStalePocztaP", nullptr, 15, "MStalePocztaP", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Powiat :", "EMStalePowiat", nullptr, 15, "MStalePowiat", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kAddress, "Telefon :", "EMStaleTelefon", nullptr, 8, "MStaleTelefon", 8, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kDocuments, "Numer Dowodu :", "EDokDNr", nullptr, 15, "DokDNr", 15, true, K::Identity, nullptr, 0, nullptr, C::None, 0},
    {0, kDocuments, "Data wydania :", "EDokDDataWyd", kDate, 0, "DokDDataWyd", 20, false, K::Date, "ABtn2", 0, nullptr, C::Date, 0},
    {0, kDocuments, "Wydany przez :", "EDokDWydany", nullptr, 15, "DokDWydany", 15, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {0, kDocuments, "Numer paszportu :", "EDokPNr", nullptr, 15, "DokPNr", 15, true, K::Identity, nullptr, 0, nullptr, C::None, 0},
    {0, kDocuments, "Data ważności :", "EDokPDataWazn", kDate, 0, "DokPDataWazn", 20, false, K::Date, "ABtn3", 0, nullptr, C::Date, 0},
    {0, kPesel, "Pesel :", "EDokPesel", nullptr, 11, "DokPesel", 11, false, K::Text, nullptr, 0, nullptr, C::Pesel, 0},
    {0, kPesel, "NIP :", "EDokNIP", nullptr, 13, "DokNIP", 13, false, K::Text, nullptr, 0, nullptr, C::Nip, 0},
    {0, kOffice, "Urząd skarbowy :", "EUrzadSkarb", nullptr, 14, "UrzadSkarb", 14, false, K::TaxOffice, "ABtnUrzadSkarb", 0, "LUrzadSkarb", C::TaxOffice, 0},

    {1, kEmployment, "Data zatrudnienia :", "EZatrDataPrzyj", kDate, 0, "ZatrDataPrzyj", 20, false, K::Date, "ABtn4", 0, nullptr, C::Date, 0},
    {1, kEmployment, "Zatrud.czasowe do : ", "EZatrDoDaty", kDate, 0, "ZatrDoDaty", 20, false, K::Date, "ABtn5", 0, nullptr, C::Date, 0},
    {1, kEmployment, "Rodzaj umowy :", "EZatrRodzUm", "XXXX", 0, "ZatrRodzUm", 4, true, K::Code, "ATBnRodzZatr", 6, "LRodzUmowy", C::Code, 0},
    {1, kEmployment, "Forma zatrudnienia :", "EZatrForma", "XXXX", 0, "ZatrForma", 4, true, K::Code, "ABtnFormaZatrud", 7, "LForma", C::Code, 0},
    {1, kEmployment, "Stanowisko :", "EZatrStanowisko", "XXXX", 0, "ZatrStanowisko", 4, true, K::Code, "ABTnStanowisko", 8, "LStanowisko", C::Code, 0},
    {1, kEmployment, "Data objęcia :", "EZatrDataObj", kDateSlash, 0, "ZatrDataObj", 20, false, K::Date, "ABTNDataObj", 0, nullptr, C::Date, 0},
    {1, kEmployment, "K. organizacyjna :", "EZatrKomOrg", "XXXX", 0, "ZatrKomOrg", 4, true, K::Code, "ABTnKomOrg", 9, "LKomOrg", C::Code, 0},
    {1, kEmployment, "Grupa pracown. :", "EZatrGRPrac", "XXXX", 0, "ZatrGrPrac", 4, true, K::Code, "ABTnGrPrac", 15, "LGrPrac", C::Code, 0},
    {1, kEmployment, "Rodzaj pracy :", "EZatrRodzPracy", "XXXX", 0, "ZatrRodzPracy", 4, true, K::Code, "ABTnRodzPracy", 12, "LRodzPracy", C::Code, 0},
    {1, kEmployment, "Numer umowy :", "EzatrNrUmowy", "XXXXXX", 0, "ZatrNrUmowy", 6, true, K::Text, nullptr, 0, nullptr, C::None, 0},
    {1, kEmployment, "Data zwolnienia :", "EZatrDataZwoln", kDateSlash, 0, "ZatrDataZwoln", 20, false, K::Date, "ABtnDataZwoln", 0, nullptr, C::Date, 0},
    {1, kEmployment, "Sposób zwolnienia :", "EZatrSposZwoln", "XXXX", 0, "ZatrSposZwol", 4, true, K::Code, "OvcAttachedButton1", 14, "LSposZwoln", C::Code, 0},
    {1, kLeave, "Roczny wymiar urlopu :", "EZatrUrlopRokB", "999", 0, "ZatrUrlopRokB", 3, false, K::Count, nullptr, 0, nullptr, C::Days, 0},
    {1, kLeave, "zaległy :", "EZatrUrlopPop", "999", 0, "ZatrUrlopPop", 3, false, K::Count, nullptr, 0, nullptr, C::Days, 0},
    {1, kLeave, "Zdrowotny :", "EZatrUrlopZdrow", "999", 0, "ZatrUrlopZdrow", 3, false, K::Count, nullptr, 0, nullptr, C::Days, 0},
    {1, kMedical, "Aktualne badanie :", "EZatrDataBad", kDateSlash, 0, "ZatrDataBad", 20, false, K::Date, "ABtnDataBad", 0, nullptr, C::Date, 0},
    {1, kMedical, "Badanie następne :", "EZatrDataBadNast", kDateSlash, 0, "ZatrDataBadNas", 20, false, K::Date, "ABTNDataBadNast", 0, nullptr, C::Date, 0},
    {1, kMedical, "Badania psychotechniczne :", "EZatrDataBadP", kDateSlash, 0, "ZatrDataBadP", 20, false, K::Date, "ABtnDataBadP", 0, nullptr, C::Date, 0},
    {1, kAccount, "", "EKontoOsoby", nullptr, 25, "KontoOsoby", 25, false, K::NoAction, "ABTnKontoOsoby", 0, nullptr, C::None, 0},
    {1, kEducation, "Poziom wykształcenia :", "EWykPoz", "XXXX", 0, "WykPoz", 4, false, K::Code, "OvcAttachedButton10", 3, nullptr, C::Code, 0},
    {1, kEducation, "Staż za wykształcenie :", "EWykStaz", "9", 0, "WykStaz", 1, false, K::Text, nullptr, 0, nullptr, C::None, 0},
    {1, kEducation, " Nazwa szkoły : ", "EWykSzkola", nullptr, 25, "WykSzkola", 25, true, K::NoAction, "OvcAttachedButton4", 0, nullptr, C::None, 0},
    {1, kEducation, "Rok ukończenia :", "EWykRokUkon", "9999", 0, "WykRokUkon", 4, false, K::Text, nullptr, 0, nullptr, C::Year, 0},

    {4, kWorkTime, " Wymiar czasu pracy :", "EPlacwymPracy", "XXXX", 0, "PlacWymPracy", 4, false, K::Code, "OvcAttachedButton5", 10, "LWymPracy", C::Code, 0},
    {4, kWorkTime, " System czsu pracy :", "EPlacsystPrac", "XXXX", 0, "PlacSystPrac", 4, false, K::Code, "OvcAttachedButton9", 11, "LSystPrac", C::Code, 0},
    {4, kRates, "", "EPLacStZasadn", kAmount, 0, "PlacStZasadn", 0, false, K::Amount, nullptr, 0, "PI1", C::Amount, 0},
    {4, kRates, "", "EPlacSTAkord1", kAmount, 0, "PlacStAkord1", 0, false, K::Amount, nullptr, 0, "PI2", C::Amount, 0},
    {4, kRates, "", "EPLacStAkord2", kAmount, 0, "PlacStAkord2", 0, false, K::Amount, nullptr, 0, "PI3", C::Amount, 0},
    {4, kRates, "", "EPlacPremiaProc", kAmount, 0, "PlacPremiaProc", 0, false, K::Amount, nullptr, 0, "PI4", C::Amount, 0},
    {4, kRates, "", "EPlacDodFunkc", kAmount, 0, "PlacDodFunkc", 0, false, K::Amount, nullptr, 0, "PI5", C::Amount, 0},
    {4, kRates, "", "EPlacDodStaly", kAmount, 0, "PlacDodStaly", 0, false, K::Amount, nullptr, 0, "PI6", C::Amount, 0},
    {4, kRates, "", "EPlacR1", kAmount, 0, "PlacR1", 0, false, K::Amount, nullptr, 0, "PR1", C::Amount, 0},
    {4, kRates, "", "EPlacR2", kAmount, 0, "PlacR2", 0, false, K::Amount, nullptr, 0, "PR2", C::Amount, 0},
    {4, kRates, "", "EPlacR3", kAmount, 0, "PlacR3", 0, false, K::Amount, nullptr, 0, "PR3", C::Amount, 0},
    {4, kRates, "", "EPlacR4", kAmount, 0, "PlacR4", 0, false, K::Amount, nullptr, 0, "PR4", C::Amount, 0},
    {4, kRates, "", "EPlacR5", kAmount, 0, "PlacR5", 0, false, K::Amount, nullptr, 0, "PR5", C::Amount, 0},
    {4, kRates, "", "EPlacE1", kAmount, 0, "E1", 0, false, K::Amount, nullptr, 0, "PE1", C::Amount, 0},
    {4, kRates, "", "EPlacE2", kAmount, 0, "E2", 0, false, K::Amount, nullptr, 0, "PE2", C::Amount, 0},
    {4, kRates, "", "EPlacE3", kAmount, 0, "E3", 0, false, K::Amount, nullptr, 0, "PE3", C::Amount, 0},
    {4, kRates, "", "EPlacE4", kAmount, 0, "E4", 0, false, K::Amount, nullptr, 0, "PE4", C::Amount, 0},

    {5, kZusTitle, " Kod tytułu ubezpieczenia :", "EKodTUbezp", "XXXXXX", 0, "KodTUbezp", 6, false, K::Title, "BTNKodUbezpiecz", 0, nullptr, C::Title, 1},
    {5, kZusTitle, "Okres niepełnosprawności  od :", "EOkresNiepSprawP", kLongDate, 0, "OkresNiepSprawP", 10, false, K::Date, "BTnOkrenNiepP", 0, nullptr, C::Date, 1},
    {5, kZusTitle, "do :", "EOkresNiepSprawK", kLongDate, 0, "OkresNiepSprawK", 10, false, K::Date, "BTnOkrenNiepK", 0, nullptr, C::Date, 1},
    {5, kZusTitle, "Kod kasy Chorych :", "EKodKasyChor", "XXX", 0, "KodKasyChor", 3, false, K::Fund, "OvcAttachedButton2", 0, "LKasaChor", C::Fund, 1},
    {5, kZusTitle, "Data przystąpienia do kasy :", "EDataZawUmKasy", kLongDate, 0, "DataZawUmKasy", 10, false, K::Date, "ABtnPrzystDoKasy", 0, nullptr, C::Date, 1},
    {5, kInsured, "Data powstania obowiązku  ", "EDataObowUbezpS", kLongDate, 0, "DataObowUbezpS", 10, false, K::Date, "AbtnDObowUbezpS", 0, nullptr, C::Date, 1},
    {5, kInsured, "Data powstania obowiązku ", "EDataObowUbezpZ", kLongDate, 0, "DataObowUbezpZ", 10, false, K::Date, "ABtnDObowUbezpZ", 0, nullptr, C::Date, 1},
    {5, kOther, "Pokrewieństwo z pracodawcą :", "EStPokrew", "XX", 0, "StPokrew", 2, false, K::NoAction, "OvcAttachedButton6", 0, nullptr, C::None, 1},
    {5, kOther, "Kod zawodu :", "EKodzawodu", "XXXXXXX", 0, "Kodzawodu", 7, false, K::NoAction, "OvcAttachedButton7", 0, nullptr, C::None, 1},
    {5, kOther, "Kod niezdolności :", "EKodNiezdDoPrac", "XX", 0, "KodNiezdDoPrac", 2, false, K::Incapacity, "OvcAttachedButton8", 0, nullptr, C::Incapacity, 1},
    {5, kOther, "Okres niezdolności od :", "EOkresNiezdolP", kLongDate, 0, "OkresNiezdolP", 10, false, K::Date, "AbtnOkresNiezdolP", 0, nullptr, C::Date, 1},
    {5, kOther, "do :", "EOkresNiezdolK", kLongDate, 0, "OkresNiezdolK", 10, false, K::Date, "AbtnOkresNiezdolK", 0, nullptr, C::Date, 1},
    {5, kOther, "Kod ubezp. przy zleceniach :", "EKodTUbezpZlec", "XXXXXX", 0, "KodTUbezpZlec", 6, false, K::Title, "AbtnKodTUbezpZ", 0, nullptr, C::Title, 1},
    {5, kOther, "Podstawowa stawka naliczania Zus :  ", "ENaliczZus", "X", 0, "NaliczacZus", 1, false, K::RateSet, "ABTNNaliczzus", 0, "LOpisStZusPodstawy", C::RateSet, 2},
    {5, kOther, "Stawka Zus dla zleceń :", "EZusZlec", "X", 0, "ZusZlec", 1, false, K::RateSet, "OvcAttachedButton3", 0, "LOpisStZusZlec", C::RateSet, 2},

    {6, kTaxAmounts, "Ulga mieszkaniowa całkowita :", "EUlgaMieszC", kAmount, 0, "UlgaMieszC", 0, false, K::Amount, nullptr, 0, nullptr, C::Amount, 2},
    {6, kTaxAmounts, "Zrealizowana (zmniejszono zaliczki):", "EUlgaMieszZ", kAmount, 0, "UlgaMieszZ", 0, false, K::Amount, nullptr, 0, nullptr, C::Amount, 2},
    {6, kTaxAmounts, "Potrącenie z dochodu na marzec :", "EPotrDNaMarzec", kAmount, 0, "PotrDNaMarzec", 0, false, K::Amount, nullptr, 0, nullptr, C::Amount, 2},
    {6, kTaxAmounts, "Zlealizowano  z dochodu na marzec :", "EZPotrDNaMarzec", kAmount, 0, "ZPotrDNaMarzec", 0, false, K::Amount, nullptr, 0, nullptr, C::Amount, 2},
    {6, kTaxAmounts, "Potrącenie z dochodu na kwiecień  :", "EPotrDNaKwiecien", kAmount, 0, "PotrDNaKwiecien", 0, false, K::Amount, nullptr, 0, nullptr, C::Amount, 2},
    {6, kTaxAmounts, "Zrealizowano  z dochodu na kwiecień :", "EZPotrDNaKwiecien", kAmount, 0, "ZPotrDNaKwiecien", 0, false, K::Amount, nullptr, 0, nullptr, C::Amount, 2},
    {6, kTaxAmounts, "Nadplata na marzec :", "ENadplataNaMarzec", kAmount, 0, "NadplataNaMarzec", 0, false, K::Amount, nullptr, 0, nullptr, C::Amount, 2},
    {6, kTaxAmounts, "Zlealizowana nadplata za marzec :", "EZNadplataNaMarzec", kAmount, 0, "ZNadplataNaMarzec", 0, false, K::Amount, nullptr, 0, nullptr, C::Amount, 2},
};

// Where each group stands on its tab: column, in order of appearance.
int GroupColumn(const char* group) {
  // Groups are compared by address and not letter by letter, so the rows of kFields have to use
  // the named constants. A literal typed into a row could end up in the left column whatever it
  // says.
  for (const char* right : {kAddress, kPesel, kOffice, kLeave, kMedical, kAccount, kEducation, kOther})
    if (group == right) return 1;
  return 0;
}

// Check boxes of the cards' flags, and the fixed labels among them, placed
// before the row of the control named.
struct FlagRow {
  // The control of kFields before which the row is placed; rows that name the same control appear
  // in their order here.
  const char* before;
  const char* control;  // nullptr: a fixed label
  const char* caption;
  int record;           // 1 ZUS card ("X" for yes), 2 tax card ("1")
  const char* field;
};

// The two headings name no control and no field. BuildGroups makes plain labels of them and adds
// nothing to flags_, so ShowRecord and ReadRecord do not meet their null field name.
constexpr FlagRow kFlags[] = {
    {"EDataObowUbezpS", nullptr, "ubezpieczeń społecznych :", 1, nullptr},
    {"EDataObowUbezpS", "EUbezpEmeryt", "   emerytalnemu :", 1, "UbezpEmeryt"},
    {"EDataObowUbezpS", "EUbezpRent", "       rentowemu :", 1, "UbezpRent"},
    {"EDataObowUbezpS", "EUbezpChor", "  chorobowemu :", 1, "UbezpChor"},
    {"EDataObowUbezpS", "EUbezpWypad", "wypadlkowemu :", 1, "UbezpWypad"},
    {"EDataObowUbezpZ", nullptr, "ubezpieczeń zdrowotnych :", 1, nullptr},
    {"EDataObowUbezpZ", "EUbezpZdrow", "Podlega obowiązkowemu ubezp. zdrowotnemu :", 1, "UbezpZdrow"},
    {"EKodzawodu", "EWspolneGosp", "Wspólne gospodarstwo ", 1, "WspolGosp"},
};

// The choices of the tax card: the item's stored code, by item.
constexpr const char* kCostItems[] = {"brak kosztów", "koszty normalne - jeden zakład",
                                      "koszty zwiększone - jeden zakład ",
                                      "koszty normalne - więcej niż jeden zakład",
                                      "koszy zwiększone - więcej niż jeden zakład"};
// Parallel to kCostItems and not in numeric order: the third item stores "3" and the fourth "2".
// Display and reading both go through this list, so an item and its code may only be moved
// together.
constexpr const char* kCostCodes[] = {"0", "1", "3", "2", "4"};
constexpr const char* kContractCostItems[] = {"brak kosztów", "podstawowe", "inne wg.zestawienia"};
constexpr const char* kContractCostCodes[] = {"0", "1", "2"};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
std::string Bytes(const QString& s) { return FromQString(s); }

// "Data Urodzenia :" -> "Data Urodzenia": how a message names a field.
std::string Named(const QString& caption) {
  QString t = caption.trimmed();
  if (t.endsWith(':')) t.chop(1);
  return t.trimmed().toStdString();
}

FieldRef OsobaField(const char* name) { return layouts::Osoby.Field(name); }

}  // namespace

// Maps a control's name to the layout field it edits, choosing the layout by the record number of
// its row. Check boxes, combo boxes and radio buttons have no row in kFields, so they give
// nullopt, as an unknown name does.
std::optional<FieldRef> TDaneOsobowe::BoundField(const QString& control) {
  for (const EditorField& s : kFields) {
    if (control != QLatin1String(s.control)) continue;
    const RecordLayout& layout = s.record == 0 ? layouts::Osoby : s.record == 1 ? layouts::KarZus : layouts::KarPod;
    return layout.Field(s.field);
  }
  return std::nullopt;
}

TDaneOsobowe::TDaneOsobowe(QWidget* parent) : ModalForm(QStringLiteral("DaneOsobowe"), parent) {
  setWindowTitle(QStringLiteral("Dane Pracownika"));
}

TDaneOsobowe::~TDaneOsobowe() = default;

QWidget* TDaneOsobowe::AddTab(const char* name, const char* caption) {
  auto* tab = new QWidget;
  // BuildForm's page handler recognises the family and extras pages by this name. Under another
  // name they would come up without their data being loaded.
  tab->setObjectName(QString::fromLatin1(name));
  DaneOdsobowe->addTab(tab, U(caption));
  return tab;
}

void TDaneOsobowe::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  DaneOdsobowe = new QTabWidget(this);
  DaneOdsobowe->setObjectName(QStringLiteral("DaneOdsobowe"));
  layout->addWidget(DaneOdsobowe);
  // The number given to BuildGroups is the one in the tab column of kFields and also the page's
  // position. Pages 2 and 3 are built by hand, because they hold tables, a picture and notes
  // instead of bound fields.
  BuildGroups(AddTab("TDStr1", "Didur I"), 0);
  BuildGroups(AddTab("TDStr2", "Didur II"), 1);
  BuildFamilyTab(AddTab("TabSheet1", "Didur III"));
  BuildExtrasTab(AddTab("TDDodatkowe", "Didur IV"));
  BuildGroups(AddTab("TDPlac", "Dane płacowe"), 4);
  BuildGroups(AddTab("TDZus", "Dane Zus"), 5);
  BuildGroups(AddTab("TabDPOdatki", "Dane Podatkowe"), 6);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* buttons = new QHBoxLayout(Panel1);
  BitBtn1 = new QPushButton(QStringLiteral("Zapisz"), Panel1);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), Panel1);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // In a Qt dialog Enter presses an auto-default button. With that switched off, Enter in a field
  // cannot save or close the window.
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addWidget(Panel1);
  // The handler can take the OK back: ZapiszClick sets the result to None when a check refuses,
  // and the window stays open with everything the clerk typed.
  BindButton(BitBtn1, ModalResult::Ok, [this] { ZapiszClick(); });
  BindButton(BitBtn2, ModalResult::Cancel);
  // Connected after all pages are added, because QTabWidget reports a current page as soon as the
  // first one goes in. Family tables, photo and notes are thus read when their page is opened and
  // not for every employee shown.
  connect(DaneOdsobowe, &QTabWidget::currentChanged, this, Guarded([this] {
            const QString shown = DaneOdsobowe->currentWidget()->objectName();
            if (shown == QLatin1String("TabSheet1")) TabSheet1Show();
            if (shown == QLatin1String("TDDodatkowe")) TDDodatkoweShow();
          }));
}

// Builds both lists with one lambda, which fills the member pointers through its reference
// parameters. The grids get no model here: the tables belong to the data module, which may be
// absent or have them closed at this point. TabSheet1Show joins grid and table later.
void TDaneOsobowe::BuildFamilyTab(QWidget* tab) {
  auto* layout = new QVBoxLayout(tab);
  QWidget* panel = StoredOnlyPanel(tab, layout);
  auto* groups = new QVBoxLayout(panel);
  groups->setContentsMargins(0, 0, 0, 0);
  auto group = [&](const char* title, DataGrid*& grid, const char* grid_name, std::vector<GridColumn> columns,
                   QPushButton*& add, const char* add_name, const char* add_caption, QPushButton*& del,
                   const char* del_name) {
    auto* box = new QGroupBox(U(title), panel);
    auto* row = new QHBoxLayout(box);
    grid = new DataGrid(QString::fromLatin1(grid_name), box);
    // Rows are deleted through the F3 buttons, whose handlers ask the clerk first.
    grid->SetDeleteAllowed(false);
    row->addWidget(grid, 1);
    auto* buttons = new QVBoxLayout;
    add = new QPushButton(U(add_caption), box);
    add->setObjectName(QString::fromLatin1(add_name));
    add->setToolTip(U("Dodaj pozycję"));
    del = new QPushButton(QStringLiteral("F3"), box);
    del->setObjectName(QString::fromLatin1(del_name));
    del->setToolTip(U("Kasuj pozycję"));
    for (QPushButton* b : {add, del}) {
      b->setAutoDefault(false);
      buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    groups->addWidget(box, 1);
    // The columns wait here until TabSheet1Show has a model to set them on. It takes entry 0 for
    // the children and entry 1 for the previous jobs, so the order of the two group calls below
    // matters.
    family_columns_.push_back(std::move(columns));
  };
  group(" Dzieci ", XDBGrid1, "XDBGrid1",
        {{QStringLiteral("Imie"), {}, {}, 13},
         {QStringLiteral("Data"), U("Data urodzenia"), {}, 10},
         {QStringLiteral("Inne"), QStringLiteral("Pesel"), {}, 11},
         {QStringLiteral("StopPokr"), U("pokrewieństwo"), {}, 8}},
        BTnDodajDzieci, "BTnDodajDzieci", "F2 ", BTNKasujD, "BTNKasujD");
  group(" Poprzednia praca ", XDBGrid2, "XDBGrid2",
        {{QStringLiteral("NazwaZak"), U("Zakład"), {}, 20},
         {QStringLiteral("Data"), QStringLiteral("Zatrudnienie"), {}, 10},
         {QStringLiteral("DataZwoln"), QStringLiteral("Zwolnienie"), {}, 10},
         {QStringLiteral("SposobZwoln"), QStringLiteral("Sposob Zwoln."), {}, 8}},
        AbtnDodajPrac, "AbtnDodajPrac", "F2", AbtnKasujPrac, "AbtnKasujPrac");
  groups->addWidget(new QGroupBox(U(" Inne osoby z rodziny"), panel));
  OnClick(BTnDodajDzieci, [this] { BTnDodajDzieciClick(); });
  OnClick(BTNKasujD, [this] { BTNKasujDClick(); });
  OnClick(AbtnDodajPrac, [this] { AbtnDodajPracClick(); });
  OnClick(AbtnKasujPrac, [this] { AbtnKasujPracClick(); });
  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, [this] { XDBGrid1DblClick(); });
  connect(XDBGrid2, &DataGrid::rowDoubleClicked, this, [this] { XDBGrid2DblClick(); });
}

// Puts a note and a panel on the page and registers both, so that ShowStoredOnlyTabs can show one
// and hide the other. The caller fills the panel it gets back.
QWidget* TDaneOsobowe::StoredOnlyPanel(QWidget* tab, QVBoxLayout* layout) {
  auto* closed = new QLabel(U("Dostępne po zapisaniu pracownika"), tab);
  layout->addWidget(closed);
  stored_only_notes_.push_back(closed);
  auto* panel = new QWidget(tab);
  layout->addWidget(panel, 1);
  stored_only_.push_back(panel);
  return panel;
}

void TDaneOsobowe::BuildExtrasTab(QWidget* tab) {
  auto* layout = new QVBoxLayout(tab);
  QWidget* panel = StoredOnlyPanel(tab, layout);
  auto* row = new QHBoxLayout(panel);
  auto* photo = new QWidget(panel);
  photo->setObjectName(QStringLiteral("Panel2"));
  auto* photo_column = new QVBoxLayout(photo);
  Image1 = new QLabel(photo);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(130, 170);
  Image1->setScaledContents(true);
  BTnCzytaj = new QPushButton(U("Wczytaj zdjęcie "), photo);
  BTnCzytaj->setObjectName(QStringLiteral("BTnCzytaj"));
  BTnZapisz = new QPushButton(U("Zapisz zmiany"), photo);
  BTnZapisz->setObjectName(QStringLiteral("BTnZapisz"));
  // The picture sits in a frame of its own fixed size. When Image1 is hidden for want of a photo,
  // the frame still takes its 130 by 170 pixels in the layout, and the buttons below do not move.
  auto* frame = new QWidget(photo);
  frame->setFixedSize(130, 170);
  Image1->setParent(frame);
  photo_column->addWidget(frame);
  photo_column->addWidget(BTnCzytaj);
  photo_column->addWidget(BTnZapisz);
  photo_column->addStretch();
  row->addWidget(photo, 0, Qt::AlignTop);
  auto* notes = new QWidget(panel);
  notes->setObjectName(QStringLiteral("Panel3"));
  auto* notes_column = new QVBoxLayout(notes);
  MemoOsob2 = new QPlainTextEdit(notes);
  MemoOsob2->setObjectName(QStringLiteral("MemoOsob2"));
  // Sends the memo's events through eventFilter below before the memo itself sees them.
  MemoOsob2->installEventFilter(this);
  BTnZapiszOpis = new QPushButton(U("Zapisz notes"), notes);
  BTnZapiszOpis->setObjectName(QStringLiteral("BTnZapiszOpis"));
  notes_column->addWidget(MemoOsob2, 1);
  notes_column->addWidget(BTnZapiszOpis, 0, Qt::AlignRight);
  row->addWidget(notes, 1);
  for (QPushButton* b : {BTnCzytaj, BTnZapisz, BTnZapiszOpis}) b->setAutoDefault(false);
  OnClick(BTnCzytaj, [this] { BTnCzytajClick(); });
  OnClick(BTnZapisz, [this] { BTnZapiszClick(); });
  OnClick(BTnZapiszOpis, [this] { BTnZapiszOpisClick(); });
}

bool TDaneOsobowe::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the notes moves on, as in every field; lines come from stored
  // or pasted text.
  if (watched == MemoOsob2 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number block carries the keypad modifier, which is masked out so that both
    // Enter keys act alike. Together with Shift, Ctrl or Alt the key is not taken here and goes on
    // to the base class.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      focusNextChild();
      // Reporting the event as handled keeps the memo from adding a line break as well.
      return true;
    }
  }
  return ModalForm::eventFilter(watched, event);
}

// Reads photo and notes afresh at each visit of the page, which also resets their change marks. In
// the other flows there is no stored employee to read for, and the page shows only its note.
void TDaneOsobowe::TDDodatkoweShow() {
  if (flow_ != EmployeeFlow::Edit) return;
  LoadPhoto();
  LoadNotes();
}

void TDaneOsobowe::LoadPhoto() {
  PhotoChanged = false;
  picture_file_.clear();
  const std::optional<QString> path = PhotoPath(Personnel.EditedIndeksOsob);
  // Read past the pixmap cache, whose key is blind to a photo replaced
  // within the same second.
  QImage picture;
  // A photo is shown when there is a path, the file exists and it can be loaded. Otherwise the
  // picture stays null, the label is hidden and the button offers to load a photo instead of
  // changing one.
  const bool shown = path && QFileInfo::exists(*path) && picture.load(*path);
  Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->setVisible(shown);
  BTnCzytaj->setText(shown ? U("Zmień zdjęcie") : U("Wczytaj zdjęcie "));
}

void TDaneOsobowe::LoadNotes() {
  // These are also the notes that SaveNotes is given later as the state the clerk started from. A
  // missing or closed notes table counts as no notes.
  notes_as_read_ = KoOsobExt && KoOsobExt->Active() ? ReadStoredNotes(*KoOsobExt, Personnel.EditedIndeksOsob)
                                                    : StoredNotes{};
  ShowNotes();
}

void TDaneOsobowe::ShowNotes() {
  QStringList lines;
  for (const std::string& line : NotesLines(notes_as_read_)) lines << ToQString(line);
  MemoOsob2->setPlainText(lines.join(QLatin1Char('\n')));
  // BTnZapiszOpisClick stores only a modified document, so filling the memo must not count as
  // typing.
  MemoOsob2->document()->setModified(false);
}

void TDaneOsobowe::BTnCzytajClick() {
  const QString file = OpenPictureDialog1 ? OpenPictureDialog1()
                                          : QFileDialog::getOpenFileName(this, U("Wczytaj zdjęcie"), QString(),
                                                                         U("Bitmapy (*.bmp);;Wszystkie pliki (*)"));
  if (file.isEmpty()) return;
  QPixmap picture;
  picture.load(file);
  Image1->setPixmap(picture);
  Image1->setVisible(true);
  // Choosing a file only previews it. The path and the mark wait for BTnZapiszClick, which hands
  // the file to SavePhoto; LoadPhoto and ShowStoredOnlyTabs forget both again.
  picture_file_ = file;
  PhotoChanged = true;
}

void TDaneOsobowe::BTnZapiszClick() {
  if (!PhotoChanged || flow_ != EmployeeFlow::Edit) return;
  // SavePhoto answers with the reason for a refusal, and an empty text means that there is nothing
  // to tell the clerk.
  const std::string refusal = SavePhoto(Personnel.EditedIndeksOsob, picture_file_);
  if (!refusal.empty()) CurrentPrompts().Warn(refusal);
}

void TDaneOsobowe::BTnZapiszOpisClick() {
  // A click does nothing unless the clerk changed the memo, the employee is a stored one and the
  // notes table is open.
  if (!MemoOsob2->document()->isModified() || flow_ != EmployeeFlow::Edit || !KoOsobExt || !KoOsobExt->Active())
    return;
  const QString text = MemoOsob2->toPlainText();
  std::vector<std::string> lines;
  // Splitting an empty text would give one empty line. Leaving the loop out hands SaveNotes no
  // lines at all, so cleared notes differ from notes with a single blank line.
  if (!text.isEmpty()) {
    for (QString line : text.split(QLatin1Char('\n'))) {
      // Notes keep their text as typed, in Windows-1250.
      const std::string refusal = KeepTypedText(line, FieldCaption("Opis"), StoredAs::Typed);
      if (!refusal.empty()) {
        CurrentPrompts().Warn(refusal);
        return;
      }
      lines.push_back(Bytes(line));
    }
  }
  // RunSave tells only success or failure, so the exact outcome leaves the lambda through this
  // variable. Stopped counts as a failure and ends the method with no further message from here.
  NotesSave outcome = NotesSave::Unchanged;
  // A medium that refuses the notes is told in words; the memo keeps them.
  if (!RunSave([&] {
        outcome = SaveNotes(*KoOsobExt, Personnel.EditedIndeksOsob, notes_as_read_, lines,
                            [this](std::string_view field) { return FieldCaption(field); });
        return outcome != NotesSave::Stopped;
      }))
    return;
  // After TooLong and Gone the typed text stays in the memo, still marked as modified, so the
  // clerk can shorten or copy it and try again. Kept puts the notes held in notes_as_read_ in
  // place of the typed lines. The remaining outcomes only clear the mark, since the memo needs no
  // refill.
  switch (outcome) {
    case NotesSave::TooLong: CurrentPrompts().Warn(kNotesTooLong); return;
    case NotesSave::Gone: CurrentPrompts().Error(EmployeeGoneMessage(Personnel.EditedIndeksOsob)); return;
    case NotesSave::Kept: ShowNotes(); return;
    default: MemoOsob2->document()->setModified(false); return;
  }
}

// Switches the family and extras pages between their panel and their note and wipes what the last
// employee left, as the same window serves one after another. It reads flow_, which therefore has
// to be set before.
void TDaneOsobowe::ShowStoredOnlyTabs() {
  const bool stored = flow_ == EmployeeFlow::Edit;
  // A new employee's editor shows nothing there: his index is not his yet.
  for (QWidget* w : stored_only_) {
    w->setEnabled(stored);
    w->setVisible(stored);
  }
  for (QLabel* l : stored_only_notes_) l->setVisible(!stored);
  // Nothing of the employee edited before stays; his own come when the tab
  // is shown.
  Image1->clear();
  Image1->hide();
  BTnCzytaj->setText(U("Wczytaj zdjęcie "));
  MemoOsob2->clear();
  notes_as_read_ = {};
  PhotoChanged = false;
  picture_file_.clear();
}

// Limits both family tables to the entries of the edited employee, with his prefix as lower and
// upper end of the key range. Personnel.EditedIndeksOsob must already be his. The method also runs
// after an entry was edited or deleted, because it refreshes the grids too. A closed table is
// skipped, and without a data module nothing happens.
void TDaneOsobowe::SetFamilyRanges() {
  if (!DMDidur1) return;
  for (FamilyKind kind : {FamilyKind::Child, FamilyKind::PreviousJob}) {
    TBtTable& table = kind == FamilyKind::Child ? DMDidur1->KoDzieci : DMDidur1->KopopPraca;
    if (!table.Active()) continue;
    const std::string prefix = FamilyRangePrefix(Personnel.EditedIndeksOsob, kind);
    table.LimitToKeyRange(prefix, prefix);
  }
  if (children_model_) children_model_->Refresh();
  if (jobs_model_) jobs_model_->Refresh();
}

void TDaneOsobowe::TabSheet1Show() {
  if (flow_ != EmployeeFlow::Edit || !DMDidur1) return;
  TDMDidur1& dm = *DMDidur1;
  // The two tables are opened together, so one of them being closed is enough to try again. If
  // that fails, the grids are left as they are.
  if (!dm.KoDzieci.Active() || !dm.KopopPraca.Active()) {
    if (!OpenDaneDod(dm.KoDzieci, dm.KopopPraca)) return;
  }
  // The grids follow the data module that is there now.
  auto show = [&](std::unique_ptr<DataSetGridModel>& model, TBtTable& table, DataGrid* grid,
                  const std::vector<GridColumn>& columns) {
    // The model points at a table inside the data module. While that is still the same table the
    // model is kept; a different address means another module, and the grid gets a new model
    // together with its columns.
    if (model && model->DataSet() == &table) return;
    model = std::make_unique<DataSetGridModel>(&table);
    grid->setModel(model.get());
    grid->SetColumns(columns);
  };
  show(children_model_, dm.KoDzieci, XDBGrid1, family_columns_[0]);
  show(jobs_model_, dm.KopopPraca, XDBGrid2, family_columns_[1]);
  SetFamilyRanges();
}

// Adds or changes a child or a previous job. The dialog is handed the entry and the store
// function, which writes to the table while the dialog is still open. Once it has closed, the
// ranges are set again whether or not anything was stored.
void TDaneOsobowe::EditFamilyEntry(FamilyKind kind, bool changing) {
  if (flow_ != EmployeeFlow::Edit || !DMDidur1) return;
  TBtTable& table = kind == FamilyKind::Child ? DMDidur1->KoDzieci : DMDidur1->KopopPraca;
  // Adding works on an empty list, while changing needs a current row.
  if (!FilesOpen({{FileSet::DaneDod, table}}) || (changing && table.IsEmpty())) return;
  Record entry(LayoutOf(kind));
  // The entry as the dialog opens on it: a change is put onto it as stored
  // then, field by field.
  Record as_read(LayoutOf(kind));
  // Two copies are read from the same row: as_read keeps the fields as they are in the table and
  // later tells ChangeFamilyEntry what the clerk started from, while entry is the one the dialog
  // works on.
  if (changing) {
    ReadRowFields(table, as_read);
    ReadFamilyEntry(table, kind, entry);
  }
  const std::string index = Personnel.EditedIndeksOsob;
  FamilyEntryDialog* dialog = kind == FamilyKind::Child ? static_cast<FamilyEntryDialog*>(EditDzieci1())
                                                        : static_cast<FamilyEntryDialog*>(EditPopPraca1());
  // Stored while the dialog is open, so that a refused write keeps what
  // the clerk typed.
  auto store = [&](const RecordView& edited) {
    // This test comes before either write, and its text goes back to the dialog as the reason why
    // nothing was stored. An entry that has disappeared meanwhile is told by a warning of its own,
    // and the answer is then empty, as after a successful write.
    if (FamilyEntryTaken(table, kind, index, edited, changing)) return std::string(kFamilyEntryTaken);
    if (!changing)
      AddFamilyEntry(table, kind, index, edited);
    else if (!ChangeFamilyEntry(table, kind, as_read, edited,
                                [dialog](std::string_view f) { return dialog->FieldCaption(f); }))
      CurrentPrompts().Warn(kFamilyEntryGone);
    return std::string();
  };
  if (kind == FamilyKind::Child)
    EditDzieci1()->EditDzieckoExecute(entry, store);
  else
    EditPopPraca1()->EditPopPracaExecute(entry, store);
  SetFamilyRanges();
}

void TDaneOsobowe::DeleteFamilyEntry(FamilyKind kind) {
  if (flow_ != EmployeeFlow::Edit || !DMDidur1) return;
  TBtTable& table = kind == FamilyKind::Child ? DMDidur1->KoDzieci : DMDidur1->KopopPraca;
  if (!FilesOpen({{FileSet::DaneDod, table}}) || table.IsEmpty()) return;
  const bool child = kind == FamilyKind::Child;
  // The question names the child or the workplace, cut to 13 or 20 characters, the same widths the
  // grid columns have.
  const std::string name = table.FieldByName(child ? "Imie" : "NazwaZak").AsString().substr(0, child ? 13 : 20);
  if (!CurrentPrompts().YesNo("Czy usunąć pozycję " + ToQString(name).toStdString())) return;
  RunSave([&] {
    table.Delete();
    return true;
  });
  SetFamilyRanges();
}

void TDaneOsobowe::BTnDodajDzieciClick() { EditFamilyEntry(FamilyKind::Child, false); }
void TDaneOsobowe::XDBGrid1DblClick() { EditFamilyEntry(FamilyKind::Child, true); }
void TDaneOsobowe::BTNKasujDClick() { DeleteFamilyEntry(FamilyKind::Child); }
void TDaneOsobowe::AbtnDodajPracClick() { EditFamilyEntry(FamilyKind::PreviousJob, false); }
void TDaneOsobowe::XDBGrid2DblClick() { EditFamilyEntry(FamilyKind::PreviousJob, true); }
void TDaneOsobowe::AbtnKasujPracClick() { DeleteFamilyEntry(FamilyKind::PreviousJob); }

// Builds the left column of the tax page, whose controls have no rows in kFields. The check boxes
// join flags_ as record 2 and so go through ShowRecord and ReadRecord; the radio groups and combo
// boxes are handled by ShowKartPodRecord and ReadKartPodRecord.
void TDaneOsobowe::BuildTaxParameters(QWidget* tab, QBoxLayout* column) {
  auto* box = new QGroupBox(U("Parametry naliczania podatku "), tab);
  auto* grid = new QGridLayout(box);
  int row = 0;
  auto flag = [&](const char* name, const char* caption, const char* field) {
    auto* check = new QCheckBox(U(caption));
    check->setObjectName(QString::fromLatin1(name));
    check->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(check, row++, 0, 1, 2, Qt::AlignLeft);
    // The tax card marks a yes with "1", where the flags of the ZUS card use "X".
    flags_.push_back({check, 2, field, "1", false});
  };
  flag("ENaliczPodatek", "Naliczać podatek :", "NaliczPodatek");
  // The order of the buttons carries meaning: ShowChoice and ReadChoice take the first for "1",
  // the second for "2" and the third for "0". A button moved in the list would store the code of
  // another choice.
  auto radios = [&](Choice& choice, std::initializer_list<std::pair<const char*, const char*>> buttons,
                    const char* field) {
    choice.group = new QButtonGroup(box);
    choice.field = field;
    auto* frame = new QGroupBox;
    auto* lines = new QVBoxLayout(frame);
    for (const auto& [name, caption] : buttons) {
      auto* radio = new QRadioButton(U(caption));
      radio->setObjectName(QString::fromLatin1(name));
      radio->setLayoutDirection(Qt::RightToLeft);
      choice.group->addButton(radio);
      lines->addWidget(radio, 0, Qt::AlignLeft);
    }
    grid->addWidget(frame, row++, 0, 1, 2);
  };
  radios(ulga_, {{"EStosujUlge1", "Ulga pojedyńcza :"}, {"EStosujUlge2", "           podwójna :"},
                 {"EStosujUlge0", "           brak ulgi    :"}},
         "StosujUlge");
  radios(stopa_, {{"EStosujNizszaStope", "stosuj niższą stopę "}, {"EStosujWyzszaStope", "stosuj wyższą stopę"},
                  {"EStosujPodPodstawowy", "stosuj podatek wg.skali podstawowej  "}},
         "StosNizszaStope");
  auto combo = [&](QComboBox*& box_out, const char* name, const char* caption, const char* const* items, int n) {
    box_out = new QComboBox;
    box_out->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < n; ++i) box_out->addItem(U(items[i]));
    auto* label = new QLabel(U(caption));
    grid->addWidget(label, row, 0);
    grid->addWidget(box_out, row++, 1, Qt::AlignLeft);
  };
  grid->addWidget(new QLabel(U("pracowniczych :")), row++, 0);
  combo(EOdliczKosztWl, "EOdliczKosztWl", "Rodzaj kosztów", kCostItems, 5);
  combo(EKosztZlec, "EKosztZlec", "Koszty zleceń :", kContractCostItems, 3);
  flag("EPracownikWlasny", "Pracownik własny :", "PracownikWlasny");
  column->addWidget(box);
}

// Walks kFields in order and builds the rows of one page. A new box begins wherever the group
// differs from that of the row before, so the rows of a group have to stay together in the table.
// Controls without a row of their own are slipped in next to the row they belong with.
void TDaneOsobowe::BuildGroups(QWidget* tab, int tab_number) {
  auto* columns = new QHBoxLayout(tab);
  QVBoxLayout* column_layout[2] = {new QVBoxLayout, new QVBoxLayout};
  columns->addLayout(column_layout[0]);
  columns->addLayout(column_layout[1]);
  if (tab_number == 6) BuildTaxParameters(tab, column_layout[0]);
  const char* current_group = nullptr;
  QGridLayout* grid = nullptr;
  int row = 0;
  auto add_row = [&](const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1, Qt::AlignLeft);
    ++row;
  };
  for (const EditorField& s : kFields) {
    if (s.tab != tab_number) continue;
    if (s.group != current_group) {
      // The finished grid gives its spare width to the description column; the last grid of the
      // page gets the same after the loop.
      if (grid) grid->setColumnStretch(2, 1);
      current_group = s.group;
      auto* box = new QGroupBox(s.group[0] == '~' ? QString() : U(s.group), tab);
      grid = new QGridLayout(box);
      row = 0;
      // The tax page sends its groups to the right column, because BuildTaxParameters has already
      // filled the left one.
      column_layout[tab_number == 6 ? 1 : GroupColumn(s.group)]->addWidget(box);
      if (s.group == kAddress) {
        EMStaleWoj = new QComboBox;
        EMStaleWoj->setObjectName(QStringLiteral("EMStaleWoj"));
        EMStaleWoj->setEditable(true);
        EMStaleWoj->addItems({U("Lubuskie"), U("Zachodnio-pomorskie"), U("Wielkopolskie")});
        EMStaleWoj->lineEdit()->setMaxLength(15);
        add_row(U("Województwo :"), EMStaleWoj);
      }
    }
    const std::string_view control(s.control);
    if (control == "EImieO") {
      EPlec = new QComboBox;
      EPlec->setObjectName(QStringLiteral("EPlec"));
      EPlec->addItems({U("Kobieta"), U("Mężczyzna")});
      add_row(U(" Płeć :"), EPlec);
    }
    if (control == "EzatrNrUmowy") {
      EZatrOdpwMat = new QCheckBox(U("Odpowiedzialność materialna :"));
      EZatrOdpwMat->setObjectName(QStringLiteral("EZatrOdpwMat"));
      EZatrOdpwMat->setLayoutDirection(Qt::RightToLeft);
      grid->addWidget(EZatrOdpwMat, row++, 0, 1, 2, Qt::AlignLeft);
    }
    for (const FlagRow& f : kFlags) {
      if (control != f.before) continue;
      if (!f.control) {
        grid->addWidget(new QLabel(U(f.caption)), row++, 0, 1, 2);
        continue;
      }
      auto* check = new QCheckBox(U(f.caption));
      check->setObjectName(QString::fromLatin1(f.control));
      check->setLayoutDirection(Qt::RightToLeft);
      grid->addWidget(check, row++, 0, 1, 2, Qt::AlignLeft);
      flags_.push_back({check, f.record, f.field, "X", false});
    }
    PictureField* field = nullptr;
    if (s.kind == K::Date) {
      field = PictureField::Date(QString::fromLatin1(s.control), U(s.picture));
    } else if (s.picture) {
      field = new PictureField(QString::fromLatin1(s.control), U(s.picture));
    } else {
      field = PictureField::Text(QString::fromLatin1(s.control), s.length);
    }
    const QString button_caption = !s.button ? QString() : s.kind == K::Date ? QStringLiteral("D") : QStringLiteral("F1...");
    const AttachedField attached =
        AttachField(grid, row++, U(s.caption), field, button_caption, QString::fromLatin1(s.button ? s.button : ""));
    QLabel* description = nullptr;
    if (s.label && s.kind == K::Amount) {
      // The pay rates' captions are the payroll components' names.
      description = attached.label;
      description->setObjectName(QString::fromLatin1(s.label));
    } else if (s.label) {
      description = new QLabel;
      description->setObjectName(QString::fromLatin1(s.label));
      description->setMinimumWidth(180);
      // AttachField has used the line and row was moved on with it, so row - 1 is the line of the
      // field itself.
      grid->addWidget(description, row - 1, 2);
    }
    // Keeping a pointer to the row is sound because kFields has static storage. The empty text at
    // the end is the value shown, which ShowRecord fills in.
    bound_.push_back({&s, field, description, QString()});
    // The click handlers keep the position and not a reference, so entries that later rows and
    // pages add to bound_ cannot leave them with the address of a moved element.
    const std::size_t index = bound_.size() - 1;
    switch (s.kind) {
      case K::Date: AttachCalendar(field, attached.button, false); break;
      case K::Code: OnClick(attached.button, [this, index] { PickCode(bound_[index]); }); break;
      case K::TaxOffice: OnClick(attached.button, [this, index] { PickTaxOffice(bound_[index]); }); break;
      case K::Title: OnClick(attached.button, [this, index] { PickTitle(bound_[index]); }); break;
      case K::Incapacity: OnClick(attached.button, [this, index] { PickIncapacity(bound_[index]); }); break;
      case K::Fund: OnClick(attached.button, [this, index] { PickFund(bound_[index]); }); break;
      case K::RateSet: OnClick(attached.button, [this, index] { PickRateSet(bound_[index]); }); break;
      // Leaving one of the three leave fields computes their total again.
      case K::Count: field->SetOnExit([this] { UpdateLeaveSum(); }); break;
      default: break;
    }
    if (control == "ENaliczZus") {
      // A second button of the same field and picker.
      auto* second = new QPushButton(QStringLiteral("F1..."));
      second->setObjectName(QStringLiteral("OvcAttachedButton11"));
      second->setFocusPolicy(Qt::NoFocus);
      second->setAutoDefault(false);
      second->setFixedSize(attached.button->size());
      grid->addWidget(second, row - 1, 3);
      // Uses the position of the same bound entry as the first button, so both open the picker on
      // one field and fill the same description.
      OnClick(second, [this, index] { PickRateSet(bound_[index]); });
    }
    if (control == "EZatrUrlopZdrow") {
      // For display only: the total has no row in kFields, so it is neither checked nor stored.
      // Four digits are enough for three fields of three digits, as 999 + 999 + 999 makes 2997.
      RazemUrlop = new PictureField(QStringLiteral("RazemUrlop"), QStringLiteral("9999"));
      RazemUrlop->setEnabled(false);
      AttachField(grid, row++, U("Razem Urlop :"), RazemUrlop);
    }
  }
  if (grid) grid->setColumnStretch(2, 1);
  column_layout[0]->addStretch();
  column_layout[1]->addStretch();
}

// Gives nullptr for a name that is not bound, and for every name before the form is built.
// EditEmployee and TitleCodesConfirmed use the result without asking, so the names they pass have
// to remain in kFields.
TDaneOsobowe::Bound* TDaneOsobowe::Find(const char* control) {
  for (Bound& b : bound_)
    if (std::string_view(b.field_row->control) == control) return &b;
  return nullptr;
}

// Opens the KODY picker on the field's category. The code of a converted field goes to the picker
// in Mazovia and comes back into the field in Windows-1250. When the pick is cancelled, the field
// and its description stay as they were.
void TDaneOsobowe::PickCode(Bound& b) {
  const std::string typed = Bytes(b.field->Text());
  Personnel.SelKod = (b.field_row->conv ? Win1250ToMazovia(typed) : typed).substr(0, kSelKodWidth);
  // The category serves twice: as the number set in Data and as the index of the key prefix handed
  // to the picker. For EZatrStanowisko both are 8.
  Data.KodyKategoria = static_cast<std::uint8_t>(b.field_row->category);
  TFrmKody* kody = FrmKody();
  if (!kody || !kody->WybierzKody(KodyPrefix[static_cast<std::size_t>(b.field_row->category)], Personnel.SelKod,
                                  Personnel.SelOpis))
    return;
  b.field->SetText(ToQString(b.field_row->conv ? MazoviaToWin1250(Personnel.SelKod) : Personnel.SelKod));
  if (b.label) b.label->setText(ToQString(Personnel.SelOpis));
}

// Takes the same course as PickCode, but without a change of code page, because the office code is
// stored just as it is shown.
void TDaneOsobowe::PickTaxOffice(Bound& b) {
  Personnel.SelKodUrzad = Bytes(b.field->Text()).substr(0, kSelKodUrzadWidth);
  TFRMUrzedySk* offices = FRMUrzedySk();
  if (!offices || !offices->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis)) return;
  b.field->SetText(ToQString(Personnel.SelKodUrzad));
  if (b.label) b.label->setText(ToQString(Personnel.SelOpis));
}

void TDaneOsobowe::PickTitle(Bound& b) {
  auto* titles = Windows().Get<TFRMKodyZus>("FRMKodyZus");
  // The picker is given the code already in the field. There is no description to show, as the row
  // has no label for one.
  std::string code = Bytes(b.field->Text());
  if (titles && titles->WybierzKodZus(code)) b.field->SetText(ToQString(code));
}

void TDaneOsobowe::PickIncapacity(Bound& b) {
  auto* codes = Windows().Get<TFrmKodNiezdoln>("FrmKodNiezdoln");
  // Unlike in PickTitle the field's present code is not handed over; the picker gets an empty one.
  std::string code;
  if (codes && codes->WybierzKodNiezdoln(code)) b.field->SetText(ToQString(code));
}

void TDaneOsobowe::PickFund(Bound& b) {
  Personnel.SelKodKasy = Bytes(b.field->Text());
  // The name goes into a local first, so that a code refused below leaves the shared SelOpis as it
  // was.
  std::string name = Personnel.SelOpis;
  TFrmKasaChor* funds = FrmKasaChor();
  if (!funds || !funds->WybierzKase(Personnel.SelKodKasy, name)) return;
  // The card keeps 3 characters: a longer code would name another fund.
  if (Personnel.SelKodKasy.size() > static_cast<std::size_t>(b.field_row->kept)) {
    CurrentPrompts().Warn("Kod kasy chorych ma więcej niż 3 znaki");
    return;
  }
  Personnel.SelOpis = name;
  b.field->SetText(ToQString(Personnel.SelKodKasy));
  if (b.label) b.label->setText(ToQString(Personnel.SelOpis));
}

// Picks a rate set under the prefix for such sets, starting from the current year. The length is
// tested after the pick: with one character kept, "1" goes into the field, while "12" is refused
// and leaves field, description and SelOpis unchanged.
void TDaneOsobowe::PickRateSet(Bound& b) {
  Personnel.SelIndeksCfg = Bytes(b.field->Text()).substr(0, kSelIndeksCfgWidth);
  std::string year = CurrentFullYear();
  std::string name = Personnel.SelOpis;
  TFrmDaneCfg* sets = FrmDaneCfg();
  if (!sets || !sets->WybierzDaneCfg(DaneCfgPrefix[35], Personnel.SelIndeksCfg, year, name)) return;
  // The card keeps 1 character: a longer code would name another set.
  if (Personnel.SelIndeksCfg.size() > static_cast<std::size_t>(b.field_row->kept)) {
    CurrentPrompts().Warn("Kod stawki ZUS ma więcej niż 1 znak");
    return;
  }
  Personnel.SelOpis = name;
  b.field->SetText(ToQString(Personnel.SelIndeksCfg));
  if (b.label) b.label->setText(ToQString(Personnel.SelOpis));
}

void TDaneOsobowe::UpdateLeaveSum() {
  int sum = 0;
  // An empty field counts as 0, because toInt gives 0 for a text that is no number: 26, 5 and an
  // empty field make 31.
  for (const char* name : {"EZatrUrlopRokB", "EZatrUrlopPop", "EZatrUrlopZdrow"})
    if (Bound* b = Find(name)) sum += b->field->Text().trimmed().toInt();
  RazemUrlop->SetText(QString::number(sum));
}

// Fills the bound fields and check boxes of one record number, and the record passed in has to be
// the one that number stands for. What each control then shows is remembered beside it, which is
// how ReadRecord and CheckChanges recognise a change.
void TDaneOsobowe::ShowRecord(const RecordView& rec, int record) {
  EnsureBuilt();
  const RecordLayout& layout = rec.Layout();
  for (Bound& b : bound_) {
    const EditorField& s = *b.field_row;
    if (s.record != record) continue;
    if (s.kind == K::Count) {
      const std::int64_t n = rec.Int(layout.Field(s.field));
      // A count of 0 is shown as an empty field, and ReadRecord turns the empty field back into 0.
      b.field->SetText(n == 0 ? QString() : QString::number(n));
    } else if (s.kind == K::Amount) {
      b.field->SetValue(rec.Real(layout.Field(s.field)));
    } else {
      std::string stored = rec.Str(layout.Field(s.field));
      // The numbers of the documents: the whole number where it is kept.
      if (s.kind == K::Identity && stored.empty()) stored = rec.Str(layout.Field(s.control[4] == 'D' ? "DokDNr1" : "DokPNr1"));
      b.field->SetText(ToQString(s.conv ? MazoviaToWin1250(stored) : stored));
    }
    // Taken from the control and not from the record, because a picture can add signs of its own.
    // Compared with the stored text, an untouched field could look changed.
    b.shown = b.field->Text();
  }
  for (Flag& f : flags_) {
    if (f.record != record) continue;
    const std::string value = UpperPl(rec.Str(layout.Field(f.field)));
    // "1" counts as yes for every flag beside the flag's own sign, so a ZUS card that holds "1" is
    // ticked too. Since ReadRecord writes only a changed flag, saving alone does not turn that "1"
    // into "X".
    f.check->setChecked(value == "1" || value == f.yes);
    f.shown = f.check->isChecked();
  }
}

// Writes the controls of one record number back into the record, which has to come in with its
// stored values: untouched texts are taken from it. Converted fields change from Mazovia to
// Windows-1250 on the way, so running this twice over the same record would convert them twice.
void TDaneOsobowe::ReadRecord(RecordView& rec, int record) {
  const RecordLayout& layout = rec.Layout();
  for (Bound& b : bound_) {
    const EditorField& s = *b.field_row;
    if (s.record != record) continue;
    const bool changed = b.field->Text() != b.shown;
    const std::size_t kept = static_cast<std::size_t>(s.kept);
    const FieldRef ref = layout.Field(s.field);
    if (s.kind == K::Count) {
      // Counts are written whether changed or not; an empty field gives 0, the value it stands for
      // in ShowRecord.
      rec.SetInt(ref, b.field->Text().trimmed().toInt());
      continue;
    }
    if (s.kind == K::Amount) {
      // Only a changed amount is written, so a stored value that the two-decimal picture cannot
      // show in full is not replaced by what was displayed.
      if (changed) rec.SetReal(ref, b.field->Value());
      continue;
    }
    if (s.kind == K::Identity) {
      const FieldRef short_field = layout.Field(s.control[4] == 'D' ? "DokDNr1" : "DokPNr1");
      if (changed) {
        const std::string typed = Bytes(b.field->Text());
        // The number is stored twice, up to 15 characters in the long field and the first 8 in the
        // short one: ABC1234567 goes in as ABC1234567 and as ABC12345. Both have to be written
        // together, because ShowRecord falls back on the short one when the long one is empty.
        rec.SetStr(ref, typed.substr(0, kept));
        rec.SetStr(short_field, typed.substr(0, 8));
      } else {
        // Left alone: both as read, in the clerk's letters as every
        // converted field.
        rec.SetStr(ref, MazoviaToWin1250(rec.Str(ref)));
        rec.SetStr(short_field, MazoviaToWin1250(rec.Str(short_field)));
      }
      continue;
    }
    std::string text;
    if (changed) {
      // A field with nothing typed in it can still carry the fixed signs of its picture, such as
      // the dashes of a date. Emptiness is therefore asked of the field, and an empty text is
      // stored.
      text = b.field->IsEmpty() ? std::string() : Bytes(b.field->Text());
    } else {
      // Left alone: the stored value, not the picture's blanks.
      const std::string stored = rec.Str(ref);
      text = s.conv ? MazoviaToWin1250(stored) : stored;
    }
    // The cut counts bytes, which is the same as letters here, since Windows-1250 uses one byte
    // for each.
    rec.SetStr(ref, text.substr(0, kept));
  }
  for (Flag& f : flags_) {
    if (f.record != record || f.check->isChecked() == f.shown) continue;
    // Unticking stores an empty text and not "0"; a flag left alone keeps whatever the card had.
    rec.SetStr(layout.Field(f.field), f.check->isChecked() ? f.yes : "");
  }
}

void TDaneOsobowe::ShowOsobaRecord(const RecordView& osoba) {
  ShowRecord(osoba, 0);
  const std::string plec = UpperPl(osoba.Str(OsobaField("Plec")));
  // A stored value other than K or M selects nothing. ReadOsobaRecord recognises that state and
  // leaves the value in the record.
  EPlec->setCurrentIndex(plec == "K" ? 0 : plec == "M" ? 1 : -1);
  EMStaleWoj->setEditText(ToQString(MazoviaToWin1250(osoba.Str(OsobaField("MStaleWoj")))));
  plec_shown_ = EPlec->currentIndex();
  woj_shown_ = EMStaleWoj->currentText();
  EZatrOdpwMat->setChecked(osoba.Bool(OsobaField("ZatrOdpowMat")));
  // Comes after ShowRecord, because the total is computed from the texts of the leave fields and
  // not from the record.
  UpdateLeaveSum();
}

void TDaneOsobowe::ReadOsobaRecord(RecordView& osoba) {
  ReadRecord(osoba, 0);
  const int plec = EPlec->currentIndex();
  // With no selection either at display or now, the field is not written, so a value that is
  // neither K nor M survives the save.
  if (plec != plec_shown_ || plec >= 0) osoba.SetStr(OsobaField("Plec"), plec == 0 ? "K" : plec == 1 ? "M" : "");
  // The province follows the rule of the converted fields: typed text is taken as it is, and an
  // untouched one comes from the record and is converted, so that it leaves in Windows-1250 either
  // way.
  const std::string woj = EMStaleWoj->currentText() != woj_shown_
                              ? Bytes(EMStaleWoj->currentText())
                              : MazoviaToWin1250(osoba.Str(OsobaField("MStaleWoj")));
  osoba.SetStr(OsobaField("MStaleWoj"), woj.substr(0, 15));
  osoba.SetBool(OsobaField("ZatrOdpowMat"), EZatrOdpwMat->isChecked());
}

void TDaneOsobowe::ShowZusOsobRecord(const RecordView& zus) { ShowRecord(zus, 1); }
void TDaneOsobowe::ReadZusOsobRecord(RecordView& zus) { ReadRecord(zus, 1); }

void TDaneOsobowe::ShowChoice(Choice& choice, const RecordView& kartpod) {
  const std::string value = kartpod.Str(choice.field);
  const int index = value == "1" ? 0 : value == "2" ? 1 : value == "0" ? 2 : -1;
  // No button of a value outside the group, whatever the last employee had.
  choice.group->setExclusive(false);
  for (QAbstractButton* button : choice.group->buttons()) button->setChecked(false);
  choice.group->setExclusive(true);
  if (index >= 0) choice.group->buttons().at(index)->setChecked(true);
}

void TDaneOsobowe::ReadChoice(Choice& choice, RecordView& kartpod) {
  // The reverse of the mapping in ShowChoice, by the button's position in the group. With no
  // button checked the index is -1 and the stored value stays as it is.
  constexpr const char* kValues[] = {"1", "2", "0"};
  const int index = choice.group->buttons().indexOf(choice.group->checkedButton());
  if (index >= 0) kartpod.SetStr(choice.field, kValues[index]);
}

void TDaneOsobowe::ShowKartPodRecord(const RecordView& kartpod) {
  ShowRecord(kartpod, 2);
  ShowChoice(ulga_, kartpod);
  ShowChoice(stopa_, kartpod);
  auto select = [](QComboBox* box, const std::string& value, const char* const* codes, int n) {
    // A code that is not in the list leaves -1, and the box shows nothing. For the employee's
    // costs "3" stands at position 2 of kCostCodes and selects the third item.
    int index = -1;
    for (int i = 0; i < n; ++i)
      if (value == codes[i]) index = i;
    box->setCurrentIndex(index);
  };
  select(EOdliczKosztWl, kartpod.Str("OdliczKosztWl"), kCostCodes, 5);
  select(EKosztZlec, kartpod.Str("KosztZlec"), kContractCostCodes, 3);
  cost_shown_ = EOdliczKosztWl->currentIndex();
  contract_cost_shown_ = EKosztZlec->currentIndex();
}

void TDaneOsobowe::ReadKartPodRecord(RecordView& kartpod) {
  ReadRecord(kartpod, 2);
  ReadChoice(ulga_, kartpod);
  ReadChoice(stopa_, kartpod);
  // No selection stores "0"; a stored card's empty choice left alone stays
  // empty.
  auto read = [&](QComboBox* box, int shown, const char* field, const char* const* codes) {
    const int index = box->currentIndex();
    // All four conditions have to hold for the empty value to stay. In a new employee's card the
    // last one fails, so a box without a choice stores "0" there.
    if (index < 0 && shown < 0 && kartpod.Str(field).empty() && flow_ != EmployeeFlow::Add) return;
    kartpod.SetStr(field, index < 0 ? "0" : codes[index]);
  };
  read(EOdliczKosztWl, cost_shown_, "OdliczKosztWl", kCostCodes);
  read(EKosztZlec, contract_cost_shown_, "KosztZlec", kContractCostCodes);
}

// Besides filling the descriptions this sets Personnel.EditedIndeksOsob, on which the family
// ranges, the photo and the notes depend, so EditEmployee has to call it before SetFamilyRanges.
// The records are expected in stored form, because codes are looked up just as they stand in them.
void TDaneOsobowe::ShowCodeDescriptions(const RecordView& osoba, const RecordView& zus, const RecordView& kartpod) {
  EnsureBuilt();
  Personnel.EditedIndeksOsob = osoba.Str(OsobaField("IndeksOsob")).substr(0, kEditedIndeksOsobWidth);
  const std::string year = CurrentFullYear();
  // Counts the labelled amounts only, so the order of the pay rates in kFields decides which
  // component names them: PI1 is looked up as 0001, PR1 as 0007 and PE4 as 0015. The tax amounts
  // have no label and are passed over.
  int component = 0;
  for (Bound& b : bound_) {
    if (!b.label) continue;
    const RecordView& rec = b.field_row->record == 0 ? osoba : b.field_row->record == 1 ? zus : kartpod;
    std::string description;
    const std::string code = b.field_row->kind == K::Amount ? std::string() : rec.Str(rec.Layout().Field(b.field_row->field));
    switch (b.field_row->kind) {
      case K::Code: TFrmKody::LookupKod(static_cast<std::uint8_t>(b.field_row->category), code, description); break;
      case K::TaxOffice: TFRMUrzedySk::LookupUrzadSk(code, description); break;
      case K::Fund: TFrmKasaChor::LookupKasa(code, description); break;
      case K::RateSet:
        if (!code.empty()) TFrmDaneCfg::LookupDaneCfg(code, year, description);
        break;
      case K::Amount: {
        char number[12];
        std::snprintf(number, sizeof number, "%04d", ++component);
        TFrmKodysklad::LookupKodSklad(1, number, description);
        break;
      }
      default: break;
    }
    // Set even when the lookup found nothing, so that a description left from the previous
    // employee disappears.
    b.label->setText(ToQString(description));
  }
}

// Opens or locks the controls for the flow. In a search the index is the one bound field open to
// typing, in an edit it is the one that is locked, and when adding all of them are open. The
// window is reused, so each control is set both ways and not just disabled.
void TDaneOsobowe::ApplyFlow() {
  const bool search = flow_ == EmployeeFlow::Search;
  for (Bound& b : bound_) {
    const bool index = std::string_view(b.field_row->control) == "EIndeks";
    b.field->setReadOnly(index ? flow_ == EmployeeFlow::Edit : search);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{EPlec, EMStaleWoj, EZatrOdpwMat, EOdliczKosztWl, EKosztZlec})
    w->setEnabled(!search);
  for (Flag& f : flags_) f.check->setEnabled(!search);
  for (QAbstractButton* b : ulga_.group->buttons()) b->setEnabled(!search);
  for (QAbstractButton* b : stopa_.group->buttons()) b->setEnabled(!search);
  // The search covers the tab widget only, so Zapisz and Anuluj on Panel1 stay usable in every
  // flow. A button enabled here inside a disabled stored-only panel remains out of use, because Qt
  // keeps children disabled along with their parent.
  for (QPushButton* button : DaneOdsobowe->findChildren<QPushButton*>()) button->setEnabled(!search);
}

std::string TDaneOsobowe::Caption(const Bound& b) const {
  const EditorField& s = *b.field_row;
  if (*s.caption) return Named(U(s.caption));
  // A pay rate is named by its payroll component, one that has none by its
  // place among the rates.
  if (b.label && !b.label->text().trimmed().isEmpty()) return Named(b.label->text());
  // Counts the amounts without a caption up to and including this one. EPlacR1 is the seventh, so
  // without a component name it is called "Stawka płacowa nr 7".
  int place = 0;
  for (const Bound& other : bound_) {
    if (other.field_row->kind == K::Amount && !*other.field_row->caption) ++place;
    if (&other == &b) break;
  }
  return "Stawka płacowa nr " + std::to_string(place);
}

// Turns the name of a record field into the words the clerk sees on the screen, for messages made
// by the storing functions. Bound fields are searched first, then the check boxes, then the list
// of the rest. An unknown name comes back unchanged, so the message still points at something.
std::string TDaneOsobowe::FieldCaption(std::string_view field) const {
  for (const Bound& b : bound_)
    if (SameFieldName(b.field_row->field, field)) return Caption(b);
  for (const Flag& f : flags_)
    if (SameFieldName(f.field, field)) return Named(f.check->text());
  // The fields kept by controls of their own, or with another field.
  constexpr std::pair<std::string_view, const char*> kOthers[] = {
      {"Plec", "Płeć"},
      {"MStaleWoj", "Województwo"},
      {"ZatrOdpowMat", "Odpowiedzialność materialna"},
      {"DokDNr1", "Numer Dowodu"},
      {"DokPNr1", "Numer paszportu"},
      {"Imie", "Imię 1"},
      {"StosujUlge", "Ulga"},
      {"StosNizszaStope", "Stopa podatku"},
      {"OdliczKosztWl", "Rodzaj kosztów"},
      {"KosztZlec", "Koszty zleceń"},
      {"Opis", "Notes"},
  };
  for (const auto& [name, caption] : kOthers)
    if (SameFieldName(name, field)) return caption;
  return std::string(field);
}

bool TDaneOsobowe::Refuse(const std::string& message, QWidget* control) {
  CurrentPrompts().Warn(message);
  // The page that holds the control is brought forward first, since a control on a hidden page
  // cannot take the focus.
  for (int i = 0; i < DaneOdsobowe->count(); ++i)
    if (DaneOdsobowe->widget(i)->isAncestorOf(control)) DaneOdsobowe->setCurrentIndex(i);
  control->setFocus();
  return false;
}

// Tests the fields in the order of the table and stops at the first refusal, which is shown and
// returned; an empty text means that all passed. Untouched fields are skipped, so an old value
// that would fail its test does not keep the clerk from saving another change.
std::string TDaneOsobowe::CheckChanges() {
  for (Bound& b : bound_) {
    const EditorField& s = *b.field_row;
    // A new employee's index is checked whether typed or not: no record is
    // stored under an empty key.
    const bool new_key = s.check == C::Index && flow_ == EmployeeFlow::Add;
    if ((b.field->Text() == b.shown && !new_key) || s.check == C::None) continue;
    const std::string text = b.field->IsEmpty() ? std::string() : Bytes(b.field->Text());
    const std::string trimmed = QString::fromStdString(text).trimmed().toStdString();
    const std::string label = Caption(b);
    std::string refusal;
    switch (s.check) {
      case C::Date:
        if (!text.empty() && !DateTextValid(text)) refusal = "Niepoprawna data: " + label;
        break;
      case C::Code:
        if (trimmed.empty()) break;
        // A closed dictionary gets a message of its own; otherwise every code would be reported as
        // wrong. The code is looked up in the form the dictionary keeps, so a converted field goes
        // back to Mazovia first.
        if (!TableOpen(FrmKody(), &TFrmKody::KoKody)) refusal = CodeNotCheckedText(FileSet::BazaKody, label);
        else if (!TFrmKody::KodExists(static_cast<std::uint8_t>(s.category),
                                      s.conv ? Win1250ToMazovia(trimmed) : trimmed))
          refusal = "Nie ma takiego kodu: " + label;
        break;
      case C::TaxOffice:
        if (trimmed.empty()) break;
        if (!TableOpen(FRMUrzedySk(), &TFRMUrzedySk::KoIzbaSkarb)) refusal = CodeNotCheckedText(FileSet::UrzadSkarb, label);
        else if (!TFRMUrzedySk::UrzadExists(trimmed)) refusal = "Nie ma takiego kodu: " + label;
        break;
      case C::Title:
        if (!trimmed.empty() && !IsInsuranceCode(trimmed)) refusal = "Nie ma takiego kodu: " + label;
        break;
      case C::Incapacity:
        if (!trimmed.empty() && !IsIncapacityCode(trimmed)) refusal = "Nie ma takiego kodu: " + label;
        break;
      case C::Fund: {
        std::string name;
        if (trimmed.empty()) break;
        TFrmKasaChor::LookupKasa(trimmed, name);
        // Whether the table is open is asked before the name is judged, because an empty name says
        // nothing about the code while the table is closed.
        if (!TableOpen(FrmKasaChor(), &TFrmKasaChor::KoKasaChor)) refusal = CodeNotCheckedText(FileSet::KasaChor, label);
        else if (name.empty()) refusal = "Nie ma takiego kodu: " + label;
        break;
      }
      case C::RateSet: {
        std::string name;
        TFrmDaneCfg* sets = FrmDaneCfg();
        if (!trimmed.empty() && sets && sets->KoDaneCfg.Active() &&
            !TFrmDaneCfg::LookupDaneCfg(trimmed, CurrentFullYear(), name))
          refusal = "Nie ma takiego kodu: " + label;
        break;
      }
      case C::Amount: {
        // A text that is no number gives no value and has its own message, apart from the one for
        // a negative amount; 0 passes.
        const std::optional<double> value = PictureMask::ParseNumber(b.field->Text());
        if (!value) refusal = "Niepoprawna kwota: " + label;
        else if (*value < 0) refusal = "Kwota nie może być ujemna: " + label;
        break;
      }
      case C::Pesel:
        if (!trimmed.empty() && !PeselValid(trimmed)) refusal = "Niepoprawny PESEL: " + label;
        break;
      case C::Nip:
        if (!trimmed.empty() && !NipValid(trimmed)) refusal = "Niepoprawny NIP: " + label;
        break;
      case C::Year:
        // Comparing as text is enough because the length is tested first: of two texts with four
        // digits, 1899 sorts before 1900 and 2100 after 2099.
        if (!trimmed.empty() && (trimmed.size() != 4 || trimmed < "1900" || trimmed > "2099"))
          refusal = "Niepoprawny rok: " + label;
        break;
      case C::Days:
        // The picture lets three digits through, so 256 to 999 can be typed and are stopped here.
        if (b.field->Text().trimmed().toInt() > 255) refusal = "Niepoprawna liczba dni: " + label;
        break;
      case C::Index:
        if (flow_ == EmployeeFlow::Search) break;
        // A usable form is required first; then, for a new employee, the index must still be free,
        // which is looked up in its stored Mazovia form. In an edit the field is read-only and
        // still equals the text shown, so the loop has already passed it by.
        if (!IndexUsable(text)) {
          refusal = "Niepoprawny indeks: " + label;
        } else if (flow_ == EmployeeFlow::Add && PersonIndexTaken(Win1250ToMazovia(text))) {
          refusal = "Taki indeks już istnieje";
        }
        break;
      case C::None: break;
    }
    if (!refusal.empty()) {
      Refuse(refusal, b.field);
      return refusal;
    }
  }
  return {};
}

// Asks before saving when a title code seems to be missing. MissingTitleCode is told whether any
// insurance branch is ticked and whether a contract rate is set, together with both codes, and
// answers with the name of the field to fill or with an empty text. The clerk may still say yes
// and save without the code; on no, the field is shown and focused.
bool TDaneOsobowe::TitleCodesConfirmed() {
  // The search stores nothing.
  if (flow_ == EmployeeFlow::Search) return true;
  bool insured = false;
  // These names have to match the controls in kFlags: findChild gives a null pointer for a name it
  // does not find, and the result is used at once.
  for (const char* branch : {"EUbezpEmeryt", "EUbezpRent", "EUbezpChor", "EUbezpWypad", "EUbezpZdrow"})
    insured = insured || findChild<QCheckBox*>(QLatin1String(branch))->isChecked();
  const auto text = [this](const char* control) { return Find(control)->field->Text().trimmed().toStdString(); };
  const std::string_view missing =
      MissingTitleCode(insured, text("EKodTUbezp"), !text("EZusZlec").empty(), text("EKodTUbezpZlec"));
  if (missing.empty() || CurrentPrompts().YesNo(std::string(kNoTitleCodeQuestion))) return true;
  QWidget* field = Find(missing == "KodTUbezp" ? "EKodTUbezp" : "EKodTUbezpZlec")->field;
  for (int i = 0; i < DaneOdsobowe->count(); ++i)
    if (DaneOdsobowe->widget(i)->isAncestorOf(field)) DaneOdsobowe->setCurrentIndex(i);
  field->setFocus();
  return false;
}

void TDaneOsobowe::ZapiszClick() {
  // The tests run from left to right and stop at the first that fails, so the question about title
  // codes comes up only when no field is refused.
  if (!TypedSignsKept(this) || !CheckChanges().empty() || !TitleCodesConfirmed()) SetModalResult(ModalResult::None);
}

// Shows the three records and returns true when the window was left with OK. The caller's records
// then hold the clerk's values, with the converted fields in Windows-1250; after a cancel they are
// as they came in. The save callback runs while the window is still open, so a refused write can
// be tried again without typing anew.
bool TDaneOsobowe::EditEmployee(RecordView& osoba, RecordView& zus, RecordView& kartpod, EmployeeFlow flow,
                                const SaveEmployee& save) {
  EnsureBuilt();
  flow_ = flow;
  ShowOsobaRecord(osoba);
  ShowZusOsobRecord(zus);
  ShowKartPodRecord(kartpod);
  ShowCodeDescriptions(osoba, zus, kartpod);
  ApplyFlow();
  // Starting on the first page also makes the loading work: the family and extras pages read their
  // data when the page changes, and a window still standing on one of them from the last employee
  // would signal no change.
  DaneOdsobowe->setCurrentIndex(0);
  ShowStoredOnlyTabs();
  // Grids joined to their tables for an earlier employee are moved to this one here, which needs
  // the index set by ShowCodeDescriptions.
  SetFamilyRanges();
  Find("EIndeks")->field->setFocus();
  const Record filled_osoba = CopyOf(osoba), filled_zus = CopyOf(zus), filled_kartpod = CopyOf(kartpod);
  return ShowModal([&] {
    return RunSave([&] {
      // Every attempt starts again from the records as they were shown. Reading converts texts in
      // place, so a second attempt over records already read would convert them a second time.
      Record left_osoba = filled_osoba, left_zus = filled_zus, left_kartpod = filled_kartpod;
      ReadOsobaRecord(left_osoba);
      ReadZusOsobRecord(left_zus);
      ReadKartPodRecord(left_kartpod);
      // Without a callback nothing is stored here, and the records are simply handed back to the
      // caller.
      if (save) save(left_osoba, left_zus, left_kartpod);
      // Copied only after save has returned, so a save that throws leaves the caller's records
      // untouched. Whole buffers are copied, which relies on each copy having the size and layout
      // of the record it was made from.
      for (const auto& [from, to] : {std::pair<const Record*, RecordView*>{&left_osoba, &osoba},
                                     {&left_zus, &zus},
                                     {&left_kartpod, &kartpod}})
        std::copy(from->Buffer().begin(), from->Buffer().end(), to->Data());
      return true;
    });
  }) == ModalResult::Ok;
}

}  // namespace didur
