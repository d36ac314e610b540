#pragma once
// Layouts of the configuration file DANECFG and of the ZUS change and
// calendar files.
//
// DANECFG holds records of several kinds, all 508 bytes long: a frame of
// Indeks (the record's code within its kind), Rok (the year of yearly
// records) and the kind byte X, then the kind's own fields. Bytes whose use
// is not known are kept as reserve fields.
#include <cstdint>

#include "data/record_layout.h"

namespace didur::layouts {

// Kind bytes of the DANECFG records.
inline constexpr std::uint8_t kDaneCfgYearParams = 29;   // "PRO-"
inline constexpr std::uint8_t kDaneCfgTaxPayer = 31;     // "PLA-"
inline constexpr std::uint8_t kDaneCfgEmployer = 33;     // "PLK-"
inline constexpr std::uint8_t kDaneCfgZusRates = 35;     // "ZUS-"
inline constexpr std::uint8_t kDaneCfgZusPayer = 36;     // "PLZ-"
inline constexpr std::uint8_t kDaneCfgZusYear = 37;      // "STR-"

namespace detail {
using S = SchemaType;

inline constexpr LayoutField kDaneCfgFrame[] = {
    {"Indeks", S::String, 14},
    {"Rok", S::String, 4},
    {"X", S::Byte},
};

inline constexpr LayoutField kDaneCfgAnyOwn[] = {
    {"Dane", S::Blob, 483},
};

// Yearly tax parameters: twenty amounts; those whose use is known are named.
inline constexpr LayoutField kDaneCfgProOwn[] = {
    {"TaxScaleRate1", S::Real},
    {"TaxScaleRate2", S::Real},
    {"TaxScaleRate3", S::Real},
    {"V4", S::Real},
    {"TaxScaleLimit1", S::Real},
    {"TaxScaleLimit2", S::Real},
    {"V7", S::Real},
    {"MonthlyTaxRelief", S::Real},
    {"V9", S::Real},
    {"StPodZlec", S::Real},
    {"StKosztZlec", S::Real},
    {"V12", S::Real},
    {"ProgZlec", S::Real},
    {"V14", S::Real},
    {"V15", S::Real},
    {"StKosztZlec2", S::Real},
    {"V17", S::Real},
    {"V18", S::Real},
    {"V19", S::Real},
    {"ZaokrPodZlec", S::Real},
    {"Rezerwa1", S::Blob, 363},
};

// The payer of the PIT forms; each text runs up to the next one.
inline constexpr LayoutField kDaneCfgPlaOwn[] = {
    {"PayerName1", S::String, 30},
    {"PayerName2", S::String, 30},
    {"PayerPostCode", S::String, 6},
    {"PayerProvince", S::String, 30},
    {"PayerCommune", S::String, 30},
    {"PayerTown", S::String, 30},
    {"PayerPostOffice", S::String, 30},
    {"PayerStreet", S::String, 30},
    {"PayerHouseNo", S::String, 3},
    {"PayerFlatNo", S::String, 3},
    {"PayerCounty", S::String, 58},
    {"PayerTaxOfficeCode", S::String, 14},
    {"PayerNIP", S::String, 35},
    {"PayerKind", S::String, 1},
    {"Rezerwa1", S::Blob, 139},
};

// The employer printed on documents and lists.
inline constexpr LayoutField kDaneCfgPlkOwn[] = {
    {"KNazwa1", S::String, 50},
    {"KNazwa2", S::String, 50},
    {"KPrzedstawic", S::String, 50},
    {"KMiasto", S::String, 25},
    {"KUlica", S::String, 24},
    {"Rezerwa1", S::Blob, 63},
    {"KNIP", S::String, 13},
    {"KRegon", S::String, 9},
    {"Rezerwa2", S::Blob, 21},
    {"KEKD", S::String, 10},
    {"Rezerwa3", S::Blob, 160},
};

// A ZUS rate set of one code and year; rates in percent.
inline constexpr LayoutField kDaneCfgZusOwn[] = {
    {"StEmerytOs", S::Real},
    {"StEmerytP", S::Real},
    {"StRentOs", S::Real},
    {"StRentP", S::Real},
    {"StChorobOs", S::Real},
    {"StWypadP", S::Real},
    {"UbZdrow", S::Real},
    {"FPracy", S::Real},
    {"FGSPrac", S::Real},
    {"ProgEmRentR", S::Real},
    {"St4", S::Real},
    {"ZdrowWPodatek", S::String, 1},
    {"ZExt", S::String, 2},
    {"ZusGrPrac", S::String, 4},
    {"ZusRodzPracy", S::String, 4},
    {"ZusNazwaSt", S::String, 25},
    {"UbZdrow03", S::Real},
    {"xx", S::String, 199},
    // Cut to end with the 508-byte record.
    {"xxx", S::String, 169},
};

// The contribution payer of the KEDU files.
inline constexpr LayoutField kDaneCfgPlzOwn[] = {
    {"Nip", S::String, 10},
    {"Regon", S::String, 14},
    {"Pesel", S::String, 11},
    {"RodzajDok", S::String, 1},
    {"SeriaNrDok", S::String, 9},
    {"NazwaSkr", S::String, 31},
    {"Nazwisko", S::String, 31},
    {"Imie", S::String, 22},
    {"DataUr", S::String, 10},
    {"Rezerwa1", S::Blob, 335},
};

// Yearly ZUS parameters: a date "dd.mm.yyyy" and the family allowance per
// person for the first two persons, the third and each further one.
inline constexpr LayoutField kDaneCfgStrOwn[] = {
    {"Rezerwa1", S::Blob, 5},
    {"Data", S::String, 10},
    {"FamilyAmount1", S::Real},
    {"FamilyAmount2", S::Real},
    {"FamilyAmount3", S::Real},
    {"Rezerwa2", S::Blob, 449},
};

inline constexpr auto kDaneCfgFields = JoinFields(kDaneCfgFrame, kDaneCfgAnyOwn);
inline constexpr auto kDaneCfgProFields = JoinFields(kDaneCfgFrame, kDaneCfgProOwn);
inline constexpr auto kDaneCfgPlaFields = JoinFields(kDaneCfgFrame, kDaneCfgPlaOwn);
inline constexpr auto kDaneCfgPlkFields = JoinFields(kDaneCfgFrame, kDaneCfgPlkOwn);
inline constexpr auto kDaneCfgZusFields = JoinFields(kDaneCfgFrame, kDaneCfgZusOwn);
inline constexpr auto kDaneCfgPlzFields = JoinFields(kDaneCfgFrame, kDaneCfgPlzOwn);
inline constexpr auto kDaneCfgStrFields = JoinFields(kDaneCfgFrame, kDaneCfgStrOwn);

// A dated change of a person's ZUS data; dates "dd-mm-yyyy".
inline constexpr LayoutField kZmianZusFields[] = {
    {"IndeksOsob", S::String, 14},
    {"DataZmiany", S::String, 10},
    {"KodTUbezpPrzed", S::String, 6},
    {"Rezerwa1", S::Blob, 3},
    {"KodTUbezp", S::String, 6},
    {"KodNiezdDoPrac", S::String, 2},
    {"Rezerwa2", S::Blob, 41},
};

// The working calendar of a month: per day its number and kind.
inline constexpr LayoutField kKalendFields[] = {
    {"Miesiac", S::SmallInt},
    {"OstatniDzien", S::SmallInt},
    {"Dzien1", S::SmallInt},
    {"RodzajDnia1", S::Byte},
    {"Dzien2", S::SmallInt},
    {"RodzajDnia2", S::Byte},
    {"Dzien3", S::SmallInt},
    {"RodzajDnia3", S::Byte},
    {"Dzien4", S::SmallInt},
    {"RodzajDnia4", S::Byte},
    {"Dzien5", S::SmallInt},
    {"RodzajDnia5", S::Byte},
    {"Dzien6", S::SmallInt},
    {"RodzajDnia6", S::Byte},
    {"Dzien7", S::SmallInt},
    {"RodzajDnia7", S::Byte},
    {"Dzien8", S::SmallInt},
    {"RodzajDnia8", S::Byte},
    {"Dzien9", S::SmallInt},
    {"RodzajDnia9", S::Byte},
    {"Dzien10", S::SmallInt},
    {"RodzajDnia10", S::Byte},
    {"Dzien11", S::SmallInt},
    {"RodzajDnia11", S::Byte},
    {"Dzien12", S::SmallInt},
    {"RodzajDnia12", S::Byte},
    {"Dzien13", S::SmallInt},
    {"RodzajDnia13", S::Byte},
    {"Dzien14", S::SmallInt},
    {"RodzajDnia14", S::Byte},
    {"Dzien15", S::SmallInt},
    {"RodzajDnia15", S::Byte},
    {"Dzien16", S::SmallInt},
    {"RodzajDnia16", S::Byte},
    {"Dzien17", S::SmallInt},
    {"RodzajDnia17", S::Byte},
    {"Dzien18", S::SmallInt},
    {"RodzajDnia18", S::Byte},
    {"Dzien19", S::SmallInt},
    {"RodzajDnia19", S::Byte},
    {"Dzien20", S::SmallInt},
    {"RodzajDnia20", S::Byte},
    {"Dzien21", S::SmallInt},
    {"RodzajDnia21", S::Byte},
    {"Dzien22", S::SmallInt},
    {"RodzajDnia22", S::Byte},
    {"Dzien23", S::SmallInt},
    {"RodzajDnia23", S::Byte},
    {"Dzien24", S::SmallInt},
    {"RodzajDnia24", S::Byte},
    {"Dzien25", S::SmallInt},
    {"RodzajDnia25", S::Byte},
    {"Dzien26", S::SmallInt},
    {"RodzajDnia26", S::Byte},
    {"Dzien27", S::SmallInt},
    {"RodzajDnia27", S::Byte},
    {"Dzien28", S::SmallInt},
    {"RodzajDnia28", S::Byte},
    {"Dzien29", S::SmallInt},
    {"RodzajDnia29", S::Byte},
    {"Dzien30", S::SmallInt},
    {"RodzajDnia30", S::Byte},
    {"Dzien31", S::SmallInt},
    {"RodzajDnia31", S::Byte},
};

// A person's attendance in a month: per day its day number (days since
// 1900-01-01), absence code and one byte.
inline constexpr LayoutField kKalObeFields[] = {
    {"IndeksOsob", S::String, 6},
    {"Miesiac", S::SmallInt},
    {"Dzien1", S::Word},
    {"KodNieob1", S::String, 4},
    {"Znak1", S::Byte},
    {"Dzien2", S::Word},
    {"KodNieob2", S::String, 4},
    {"Znak2", S::Byte},
    {"Dzien3", S::Word},
    {"KodNieob3", S::String, 4},
    {"Znak3", S::Byte},
    {"Dzien4", S::Word},
    {"KodNieob4", S::String, 4},
    {"Znak4", S::Byte},
    {"Dzien5", S::Word},
    {"KodNieob5", S::String, 4},
    {"Znak5", S::Byte},
    {"Dzien6", S::Word},
    {"KodNieob6", S::String, 4},
    {"Znak6", S::Byte},
    {"Dzien7", S::Word},
    {"KodNieob7", S::String, 4},
    {"Znak7", S::Byte},
    {"Dzien8", S::Word},
    {"KodNieob8", S::String, 4},
    {"Znak8", S::Byte},
    {"Dzien9", S::Word},
    {"KodNieob9", S::String, 4},
    {"Znak9", S::Byte},
    {"Dzien10", S::Word},
    {"KodNieob10", S::String, 4},
    {"Znak10", S::Byte},
    {"Dzien11", S::Word},
    {"KodNieob11", S::String, 4},
    {"Znak11", S::Byte},
    {"Dzien12", S::Word},
    {"KodNieob12", S::String, 4},
    {"Znak12", S::Byte},
    {"Dzien13", S::Word},
    {"KodNieob13", S::String, 4},
    {"Znak13", S::Byte},
    {"Dzien14", S::Word},
    {"KodNieob14", S::String, 4},
    {"Znak14", S::Byte},
    {"Dzien15", S::Word},
    {"KodNieob15", S::String, 4},
    {"Znak15", S::Byte},
    {"Dzien16", S::Word},
    {"KodNieob16", S::String, 4},
    {"Znak16", S::Byte},
    {"Dzien17", S::Word},
    {"KodNieob17", S::String, 4},
    {"Znak17", S::Byte},
    {"Dzien18", S::Word},
    {"KodNieob18", S::String, 4},
    {"Znak18", S::Byte},
    {"Dzien19", S::Word},
    {"KodNieob19", S::String, 4},
    {"Znak19", S::Byte},
    {"Dzien20", S::Word},
    {"KodNieob20", S::String, 4},
    {"Znak20", S::Byte},
    {"Dzien21", S::Word},
    {"KodNieob21", S::String, 4},
    {"Znak21", S::Byte},
    {"Dzien22", S::Word},
    {"KodNieob22", S::String, 4},
    {"Znak22", S::Byte},
    {"Dzien23", S::Word},
    {"KodNieob23", S::String, 4},
    {"Znak23", S::Byte},
    {"Dzien24", S::Word},
    {"KodNieob24", S::String, 4},
    {"Znak24", S::Byte},
    {"Dzien25", S::Word},
    {"KodNieob25", S::String, 4},
    {"Znak25", S::Byte},
    {"Dzien26", S::Word},
    {"KodNieob26", S::String, 4},
    {"Znak26", S::Byte},
    {"Dzien27", S::Word},
    {"KodNieob27", S::String, 4},
    {"Znak27", S::Byte},
    {"Dzien28", S::Word},
    {"KodNieob28", S::String, 4},
    {"Znak28", S::Byte},
    {"Dzien29", S::Word},
    {"KodNieob29", S::String, 4},
    {"Znak29", S::Byte},
    {"Dzien30", S::Word},
    {"KodNieob30", S::String, 4},
    {"Znak30", S::Byte},
    {"Dzien31", S::Word},
    {"KodNieob31", S::String, 4},
    {"Znak31", S::Byte},
    {"Rezerwa1", S::Blob, 65},
};

}  // namespace detail

// Any DANECFG record: the frame and the kind's bytes.
inline constexpr RecordLayout DaneCfg{"DaneCfg", 508, detail::kDaneCfgFields};
inline constexpr RecordLayout DaneCfgPro{"DaneCfgPRO", 508, detail::kDaneCfgProFields};
inline constexpr RecordLayout DaneCfgPla{"DaneCfgPLA", 508, detail::kDaneCfgPlaFields};
inline constexpr RecordLayout DaneCfgPlk{"DaneCfgPLK", 508, detail::kDaneCfgPlkFields};
inline constexpr RecordLayout DaneCfgZus{"DaneCfgZUS", 508, detail::kDaneCfgZusFields};
inline constexpr RecordLayout DaneCfgPlz{"DaneCfgPLZ", 508, detail::kDaneCfgPlzFields};
inline constexpr RecordLayout DaneCfgStr{"DaneCfgSTR", 508, detail::kDaneCfgStrFields};

// ZMIANZUS, one file for all years.
inline constexpr RecordLayout ZmianZus{"ZmianZus", 91, detail::kZmianZusFields};
// KALEND + two year digits.
inline constexpr RecordLayout Kalend{"Kalend", 101, detail::kKalendFields};
// KALOBE + two year digits.
inline constexpr RecordLayout KalObe{"KalObe", 326, detail::kKalObeFields};

}  // namespace didur::layouts
