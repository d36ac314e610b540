/*
 * Describes the record of both contract files with a single field table. The second table is
 * derived from the first by renaming one field, so a change of order, type or length reaches both
 * layouts at once.
 */
#pragma once
// Layout of the civil contracts: contracts of mandate (ZLECEN + yy) and
// contracts for specific work (UDZIEL + yy) share one record, whose date
// of conclusion is named DataZlecenia in the one and DataUDzielo in the
// other. Dates are "yy-mm-dd".
#include "data/record_layout.h"

namespace didur::layouts {

namespace detail {
using S = SchemaType;

// The lengths must go on adding up to the 808 bytes declared below. Counting a string as its
// length plus one byte and a Real as six, the 36 strings take 696 bytes and the 18 Reals 108,
// which leaves 4 bytes outside the fields.
inline constexpr LayoutField kZlecenieFields[] = {
    {"NumerUmowy", S::String, 4},
    {"IndeksOsob", S::String, 6},
    {"DataZlecenia", S::String, 8},
    {"Miejsce", S::String, 30},
    {"Zleceniodawca", S::String, 40},
    {"Siedziba", S::String, 40},
    {"Reprezentant", S::String, 40},
    {"Zleceniobiorca1", S::String, 20},
    {"Zleceniobiorca2", S::String, 20},
    {"AdresZlec", S::String, 40},
    {"PracaZlec1", S::String, 40},
    {"PracaZlec2", S::String, 40},
    {"DataOd", S::String, 8},
    {"DataDo", S::String, 8},
    {"IloscDni", S::String, 4},
    {"Ubezpiecz", S::String, 1},
    {"CzasUmowy", S::String, 1},
    {"Wynagrodz", S::Real},
    {"WynagrodzStr", S::String, 40},
    {"InnePost", S::String, 40},
    {"RachNr", S::String, 4},
    {"DataRach", S::String, 8},
    {"PrzychBrutto", S::Real},
    {"PrzychKoszt", S::Real},
    {"SkladkaZus", S::Real},
    {"PrzychNetto", S::Real},
    {"POdatek", S::Real},
    {"KwotaPotrac", S::Real},
    {"RazemPotrac", S::Real},
    {"DoWyplaty", S::Real},
    {"ZdrowOs03", S::Real},
    {"RentZak", S::Real},
    {"EmerytZak", S::Real},
    {"Str1Exte", S::String, 22},
    {"DataUr", S::String, 8},
    {"MiejsceUr", S::String, 20},
    {"imieMatki", S::String, 15},
    {"imieOjca", S::String, 15},
    {"NIP", S::String, 13},
    {"Pesel", S::String, 11},
    {"kod", S::String, 6},
    {"Miasto", S::String, 15},
    {"Ulica", S::String, 15},
    {"NrDom", S::String, 6},
    {"NrLok", S::String, 6},
    {"Poczta", S::String, 15},
    {"DoWyplatyStr", S::String, 50},
    {"StrExt", S::String, 1},
    {"WypadZak", S::Real},
    {"PodstawaZlec", S::Real},
    {"Zdrowos", S::Real},
    {"EmerytOs", S::Real},
    {"RentOs", S::Real},
    {"ChorobOs", S::Real},
};

// The old name must match the entry above, so renaming DataZlecenia there means changing it here
// too.
inline constexpr auto kUDzieloFields = RenameField(kZlecenieFields, "DataZlecenia", "DataUDzielo");

}  // namespace detail

inline constexpr RecordLayout Zlecenia{"Zlecenia", 808, detail::kZlecenieFields};
// Code that handles both kinds of contract has to pick the date field's name by layout; the other
// names are the same.
inline constexpr RecordLayout UDzielo{"UDzielo", 808, detail::kUDzieloFields};

}  // namespace didur::layouts
