#pragma once
// Layouts of the payroll files: payroll cards and their components, the
// payroll-list headers and their members. RPodstawy and RPodatku hold "D"
// or another letter and choose the D or the Z set of tax amounts.
#include "data/record_layout.h"

namespace didur::layouts {

namespace detail {
using S = SchemaType;

inline constexpr LayoutField kPlacOsobFields[] = {
    {"Indeksosob", S::String, 6},
    {"Nazwaosob", S::String, 20},
    {"SymbolListy", S::String, 4},
    {"Miesiac", S::String, 2},
    {"Wyplata", S::Real},
    {"SumaWyplat", S::Real},
    {"RPodstawy", S::String, 1},
    {"PodstPod", S::Real},
    {"PodstPOdSuma", S::Real},
    {"RPodatku", S::String, 1},
    {"Podatek", S::Real},
    {"PodatekSuma", S::Real},
    {"Koszt", S::Real},
    {"SumaKoszt", S::Real},
    {"PodstZ", S::Real},
    {"PodZ", S::Real},
    {"KosztZ", S::Real},
    {"SPodstZ", S::Real},
    {"SPodZ", S::Real},
    {"SKosztZ", S::Real},
    {"PodstawaChor", S::Real},
    {"PodstawaOpieki", S::Real},
    {"DataWyplaty", S::String, 8},
    {"PodstawaZusu", S::Real},
    {"UlgaPod", S::Real},
    {"SumaUlgPod", S::Real},
    {"UlgaMiesz", S::Real},
    {"KomOrg", S::String, 4},
    {"ZaRok", S::String, 4},
    {"NadplataPod", S::Real},
    {"RodzajNad", S::String, 1},
    {"ExtStr", S::String, 2},
    {"PodstEmRent", S::Real},
    {"PodstChWyp", S::Real},
    {"PodstZdrow", S::Real},
    {"SEmerytOs", S::Real},
    {"SRentOs", S::Real},
    {"SChorobOs", S::Real},
    {"SZdrowOs", S::Real},
    {"SEmerytZak", S::Real},
    {"SRentZak", S::Real},
    {"SWypadZak", S::Real},
    {"ObnizSklad", S::Real},
    {"SumaZusOs", S::Real},
    {"SumaZusZak", S::Real},
    {"SumaZusAll", S::Real},
    {"IRodz", S::Byte},
    {"ZRodz", S::Real},
    {"ZWych", S::Real},
    {"IPiel", S::Byte},
    {"ZPiel", S::Real},
    {"SumaZus", S::Real},
    {"SZdrowOs03", S::Real},
    {"SZdrowOsPocz", S::Real},
    {"SZdrowOs03Konc", S::Real},
    {"ZuseExt", S::String, 7},
};

inline constexpr LayoutField kListPlacOsFields[] = {
    {"Miesiac", S::String, 2},
    {"DataWyplaty", S::String, 8},
    {"SymbolListy", S::String, 4},
    {"NazwaListy", S::String, 25},
    {"KomOrg", S::String, 4},
    {"ZaRok", S::String, 4},
    {"DataWyplatyK", S::String, 8},
    {"DrukOsoby", S::String, 1},
    {"Ext20", S::String, 4},
};

inline constexpr LayoutField kSkladPlacOsobFields[] = {
    {"Indeksosob", S::String, 6},
    {"SymbolListy", S::String, 4},
    {"Miesiac", S::String, 2},
    {"Indeksskladnika", S::String, 4},
    {"Wartosc", S::Real},
    {"Ext1", S::Byte},
    {"Edycja", S::String, 1},
    {"IndeksDoPit", S::String, 4},
    {"ZaRok", S::String, 1},
};

inline constexpr LayoutField kSkladListPlacOsFields[] = {
    {"Miesiac", S::String, 2},
    {"SymbolListy", S::String, 4},
    {"NazwaListy", S::String, 25},
    {"Indeksosob", S::String, 14},
    {"NazwaOsob", S::String, 20},
    {"GrPrac", S::String, 4},
    {"KomOrg", S::String, 4},
    {"Ext10", S::String, 5},
};

// Payroll-list definitions; bytes whose use is not known are reserve fields.
inline constexpr LayoutField kListPlacDefFields[] = {
    {"SymbolListy", S::String, 4},
    {"Rezerwa1", S::Blob, 155},
};

// Components that make up a list's net pay.
inline constexpr LayoutField kSkladListPlacDefFields[] = {
    {"SymbolListy", S::String, 4},
    {"IndeksSkladnika", S::String, 4},
    {"Rezerwa1", S::Blob, 38},
};

// Printed columns of a list: order number, and "T" or "t" for a totalled one.
inline constexpr LayoutField kDefDrukListPFields[] = {
    {"SymbolListy", S::String, 4},
    {"IndeksSkladnika", S::String, 4},
    {"Rezerwa1", S::Blob, 26},
    {"NrKolejny", S::Byte},
    {"Sumowac", S::String, 1},
    {"Rezerwa2", S::Blob, 9},
};

// Component definition. ZnakNetto: "1" adds the component to the net pay,
// "2" subtracts it. PodatekKod, ZdrowKod, SpolKod: "1" when the component
// bears income tax, the health and the social contributions; InnaWyplata 1
// for an other payment.
inline constexpr LayoutField kDefSklFields[] = {
    {"IndeksSkladnika", S::String, 4},
    {"Rezerwa1", S::Blob, 26},
    {"NazwaSkr", S::String, 10},
    {"Rezerwa2", S::Blob, 77},
    {"ZnakNetto", S::String, 1},
    {"Rezerwa3", S::Blob, 9},
    {"PodatekKod", S::String, 4},
    {"ZdrowKod", S::String, 4},
    {"SpolKod", S::String, 4},
    {"Rezerwa4", S::Blob, 60},
    {"InnaWyplata", S::Byte},
    {"Rezerwa5", S::Blob, 25},
};

inline constexpr LayoutField kLiczListPlacFields[] = {
    {"Numer", S::LongInt},
    {"Kod1", S::String, 4},
    {"Kod2", S::String, 4},
    {"Rezerwa1", S::Blob, 111},
};

}  // namespace detail

// Payroll card: one payment of one person on one list (PLACPR + yy).
inline constexpr RecordLayout PlacOsob{"PlacOsob", 330, detail::kPlacOsobFields};
// Payroll-list header: one list symbol in one month (LIPLOS + yy).
inline constexpr RecordLayout ListPlacOs{"ListPlacOs", 73, detail::kListPlacOsFields};
// One component of a payroll card (SKPLAC + yy).
inline constexpr RecordLayout SkladPlacOsob{"SkladPlacOsob", 40, detail::kSkladPlacOsobFields};
// One person of a payroll list in a month (SLIPLO + yy).
inline constexpr RecordLayout SkladListPlacOs{"SkladListPlacOs", 90, detail::kSkladListPlacOsFields};

// LISDEF.
inline constexpr RecordLayout ListPlacDef{"ListPlacDef", 164, detail::kListPlacDefFields};
// SKLLIS.
inline constexpr RecordLayout SkladListPlacDef{"SkladListPlacDef", 52, detail::kSkladListPlacDefFields};
// DEFDRL.
inline constexpr RecordLayout DefDrukListP{"DefDrukListP", 52, detail::kDefDrukListPFields};
// DEFSKL.
inline constexpr RecordLayout DefSkl{"DefSkl", 235, detail::kDefSklFields};
// LICZLIST.
inline constexpr RecordLayout LiczListPlac{"LiczListPlac", 129, detail::kLiczListPlacFields};

}  // namespace didur::layouts
