/*
 * Describes the data files in one constant table, kFiles, and answers from it for their names, key
 * lengths, key texts and the questions put to the clerk. Each entry joins a record layout, the
 * keys as lists of parts, and the question texts, all fixed at compile time. FileSetOf picks an
 * entry by the number of its FileSet value, so the table must keep the order of that enum. For a
 * key, BuildKey walks the parts of the chosen key and PutPart appends each to a KeyText, reading
 * the raw record at the layout's offsets. An index on disk holds the texts made this way, so a
 * changed width, form or order of parts no longer matches it until it is rebuilt. The year suffix,
 * current file names and code page come from the shared Data.
 */
#include "data/file_set.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstring>

#include "data/amounts.h"
#include "data/layouts.h"
#include "data/text_utils.h"

namespace didur {

namespace {

namespace L = layouts;

// The open routines' questions: interrupted copy, create, index, locked,
// other error and its closing text.
constexpr OpenQuestions kBazaOsobQuestions = {
    "Znaleziony tylko zbior tymczasowy Bazaosob. Czy odtworzyc zbior danych",
    "Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy BazaOsob. Czy go odtworzyc",
    "Zbior Bazaosob zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  Bazaosob ",
    ". Czy odtworzyc zbiory",
    true,
    false};
// The last flag marks these texts as Mazovia text, which sends them through the conversions in
// Shown. They are the ones here that keep their Polish letters throughout, so the clerk may see
// them with plain letters instead.
constexpr OpenQuestions kDaneCfgQuestions = {
    "Znalezioy tylko zbiór tymczasowy Dane Cfg. Czy go odtworzyć",
    "Zbiór Dane Cfg nie istnieje. Czy utworzyć nowy",
    "Błędny zbiór Dane Cfg. Czy go odtworzyć",
    "Zbiór Dane Cfg zablokowany. Czy ponowić próbę otwarcia",
    "Błąd Dane Cfg Danych ",
    ". Czy odtworzyć zbiory",
    true,
    true};
// The interrupted-copy text names no file, so NameInQuestion finds only its own stock words in it
// and answers with the set name, KartPod.
constexpr OpenQuestions kKartPodQuestions = {
    "Znaleziony tylko zbior tymczasowy. Czy odtworzyc zbior danych",
    "Zbior danych KartPod nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy KartPod. Czy go odtworzyc",
    "Zbior KartPod zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  KartPod ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kSkladKartPodQuestions = {
    "Znaleziony tylko zbior tymczasowy SkladKartPod. Czy odtworzyc zbior danych",
    "Zbior danych SkladKartPod nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy SkladKartPod. Czy go odtworzyc",
    "Zbior SkladKartPod zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  SkladKartPod ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kZusOsobQuestions = {
    "Znaleziony tylko zbior tymczasowy. Czy odtworzyc zbior danych",
    "Zbior danych ZusOsob nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy ZusOsob. Czy go odtworzyc",
    "Zbior ZusOsob zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  ZusOsob ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kZleceniaQuestions = {
    "Znaleziony tylko zbior tymczasowy Zlecenia. Czy odtworzyc zbior danych",
    "Zbior danych Zlecenia nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy Zlecenia. Czy go odtworzyc",
    "Zbior Zlecenia zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  Zlecenia ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kSkladZusOsobQuestions = {
    "Znaleziony tylko zbior tymczasowy SkladZusOsob. Czy odtworzyc zbior danych",
    "Zbior danych SkladZusOsob nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy SkladZusOsob. Czy go odtworzyc",
    "Zbior SkladZusOsob zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  SkladZusOsob ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kZmianZusOsobQuestions = {
    "Znaleziony tylko zbior tymczasowy ZmianZusOsob. Czy odtworzyc zbior danych",
    "Zbior danych ZmianZusOsob nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy ZmianZusOsob. Czy go odtworzyc",
    "Zbior ZmianZusOsob zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  ZmianZusOsob ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kUDzieloQuestions = {
    "Znaleziony tylko zbior tymczasowy UDzielo. Czy odtworzyc zbior danych",
    "Zbior danych UDzielo nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy UDzielo. Czy go odtworzyc",
    "Zbior UDzielo zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  UDzielo ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kPlacOsobQuestions = {
    "Znaleziony tylko zbior tymczasowy. Czy odtworzyc zbior danych",
    "Zbior danych PlacOsob nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy Placos. Czy go odtworzyc",
    "Zbior Placosob zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  Placosob ",
    ". Czy odtworzyc zbiory",
    true,
    false};
// Neither the interrupted-copy text nor the index text names the file. For both of them
// NameInQuestion falls back to the set name, SkladPlacOsob.
constexpr OpenQuestions kSkladPlacOsobQuestions = {
    "Znaleziony tylko zbior tymczasowy. Czy odtworzyc zbior danych",
    "Zbior danych nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy. Czy go odtworzyc",
    "Zbior SkladPlacosob zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  SkladPlacosob ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kListPlacOsQuestions = {
    "Znaleziony tylko zbior tymczasowy ListPlacos. Czy odtworzyc zbior danych",
    "Zbior danych ListPlacos nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy ListPlacos. Czy go odtworzyc",
    "Zbior ListPlacos zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  ListPlacos ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kSkladListPlacOsQuestions = {
    "Znaleziony tylko zbior tymczasowy SkladListPlacOs. Czy go odtworzyc",
    "Zbior danych SkladListPlacOsnie istnieje. Czy utworzyc nowy",
    "Bledny zbior SkladListPlacOs. Czy go odtworzyc",
    "Zbior SkladListPlacos zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  SkladListPlacos ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kListPlacDefQuestions = {
    "Znaleziony tylko zbior tymczasowy ListPlacDef. Czy go odtworzyc ",
    "Zbior danych ListPlacDef nie istnieje. Czy utworzyc nowy",
    "Bledny zbior ListPlacDef Indeksowy. Czy go odtworzyc",
    "Zbior ListPlacdef zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  ListPlacDef ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kSkladListPlacDefQuestions = {
    "Znaleziony tylko zbior tymczasowy SkladListPlacDef. Czy go odtworzyc ",
    "Zbior SkladListPlacDefnie istnieje. Czy utworzyc nowy",
    "Bledny zbior SkladListPlacDef. Czy go odtworzyc",
    "Zbior SkladlistPlac zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych SkladListPlac ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kDefDrukListPQuestions = {
    "Znaleziony tylko zbior tymczasowy DefDrukListP. Czy odtworzyc zbior danych",
    "Zbior danych nie istnieje DefDrukListP. Czy utworzyc nowy",
    "Bledny zbior Indeksowy DefDrukListP. Czy go odtworzyc",
    "Zbior Def DrukListP zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych DefDrukListP ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kLiczListPlacQuestions = {
    "Znaleziony tylko zbior tymczasowy. Czy odtworzyc zbior danych",
    "Zbior danych nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy. Czy go odtworzyc",
    "Zbior LiczListPlac zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  LiczListPlac ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kUrzadSkarbQuestions = {
    "Znaleziony tylko zbior tymczasowy UrzadSkarb. Czy odtworzyc zbior danych",
    "Zbior danych UrzadSkarb nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy Urzadow skarbowych. Czy go odtworzyc",
    "Zbior UrzadSkarb zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  UrzadSkarb ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kBazaUmowyQuestions = {
    "Znaleziony tylko zbior tymczasowy BazaUmowy. Czy odtworzyc zbior danych",
    "Zbior danych BazaUmowy nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy Umowy. Czy go odtworzyc",
    "Zbior BazaUmowy zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  BazaUmowy ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kBazaSwiadPracyQuestions = {
    "Znaleziony tylko zbior tymczasowy BazaSwiadPracy. Czy odtworzyc zbior danych",
    "Zbior danych BazaSwiadPracy nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy SwiadPracy. Czy go odtworzyc",
    "Zbior BazaSwiadPracy zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  BazaSwiadPracy ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kBazaKodyQuestions = {
    "Znaleziony tylko zbior tymczasowy BazaKody. Czy odtworzyc zbior danych",
    "Zbior danych BazaKody nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy Kody. Czy go odtworzyc",
    "Zbior BazaKody zablokowany. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  BazaKody ",
    ". Czy odtworzyc zbiory",
    true,
    false};
// The first flag is false here, so OtherErrorQuestion returns the fifth text as it stands, without
// the engine's code. That text therefore carries its own closing question, and the closing text is
// empty.
constexpr OpenQuestions kBazaKalendarzQuestions = {
    "Znaleziony tylko zbior tymczasowy BazaKalend. Czy odtworzyc zbior danych",
    "Zbior danych Baza Kalendarz nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy BazaKalnda. Czy go odtworzyc",
    "Zbior danych Baza Kalenda jest zablokowany czy ponowic probe otwarcia",
    "Zbior danych Baza Kalendarz Czy odtworzyc zbioór",
    "",
    false,
    false};
constexpr OpenQuestions kBazaKalObecQuestions = {
    "Znaleziony tylko zbior tymczasowy BazaKalObec. Czy odtworzyc zbior danych",
    "Zbior danych BazakalObec nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy BazaKalObec. Czy go odtworzyc",
    "Zbior BazaKalObec zablokowana. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  BazaKalObec ",
    ". Czy odtworzyc zbiory",
    true,
    false};
constexpr OpenQuestions kBazaKodyskladQuestions = {
    "Znaleziony tylko zbior tymczasowy BazaDidurSklad. Czy odtworzyc zbior danych",
    "Zbior danych BazaKodysklad nie istnieje. Czy utworzyc nowy",
    "Bledny zbior Indeksowy BazaKodysklad. Czy go odtworzyc",
    "Zbior BazaKadySklad zablokowana. Czy ponowic probe otwarcia zbioru",
    "Blad Danych  BazaKodysklad ",
    ". Czy odtworzyc zbiory",
    true,
    false};

// --- Keys ------------------------------------------------------------------

constexpr KeyPart Up(FieldRef f, int width, int take = 0) {
  // A take of 0 leaves the field's text whole; otherwise only its first take characters go on to
  // be fitted to the width. Both numbers are stored in a byte, so neither may exceed 255.
  return {f, KeyForm::Upper, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(take)};
}
// Cuts or blank-fills like Up but keeps the letters as stored, so a search text for such a part
// must match the record's own case.
constexpr KeyPart Fit(FieldRef f, int width) { return {f, KeyForm::Text, static_cast<std::uint8_t>(width), 0}; }
// Blanks go in front, so numbers of different length line up on the right: in width 4, "9" becomes
// "   9" and "12" becomes "  12", and their text order is their number order.
constexpr KeyPart Left(FieldRef f, int width) { return {f, KeyForm::PadLeft, static_cast<std::uint8_t>(width), 0}; }
constexpr KeyPart Decimal(FieldRef f, int width) {
  // The digits stand on the left with blanks after them: in width 2, 3 becomes "3 " and 12 stays
  // "12".
  return {f, KeyForm::Decimal, static_cast<std::uint8_t>(width), 0};
}
// Width and take stay 0 because PutPart does not read them for the forms built here: the kind
// prefix, the turned date, the two digits and the first digit.
constexpr KeyPart Form(FieldRef f, KeyForm form) { return {f, form, 0, 0}; }

constexpr FileSetKey U(std::uint8_t length, std::span<const KeyPart> parts, std::string_view index_name = {},
                       std::string_view index_fields = {}) {
  // A key without duplicates: two records may not give the same text. The length should be the sum
  // of the widths of its parts, because it is what IndexDescriptorOf hands to the engine.
  return {length, false, parts, index_name, index_fields};
}
constexpr FileSetKey D(std::uint8_t length, std::span<const KeyPart> parts, std::string_view index_name = {},
                       std::string_view index_fields = {}) {
  // The same with duplicates allowed, for keys that several records may share, such as a name or a
  // date. The index name and field list are descriptive only as far as key building goes: BuildKey
  // reads nothing but the parts.
  return {length, true, parts, index_name, index_fields};
}

// The person and the name: OSOBY, KARPOD and KARZUS.
template <const RecordLayout& Layout>
struct PersonKeys {
  // The field is looked up by name while compiling, so building a key later costs no search. Each
  // layout the template is used with must have both fields under these names.
  static constexpr KeyPart index[] = {Up(Layout["Indeksosob"], 14)};
  // Only the first ten characters of the name take part. Two names alike that far give one key
  // text, which is why this key allows duplicates; a search by it finds the first of a group, and
  // the record's full name must decide.
  static constexpr KeyPart name[] = {Up(Layout["Nazwaosob"], 10, 10)};
  static constexpr FileSetKey keys[] = {U(14, index, "Wg_Indeksu", "IndeksOsob"),
                                        D(10, name, "Wg_Nazwy", "NazwaOsob")};
};

constexpr KeyPart kDaneCfg1[] = {Form(L::DaneCfg["X"], KeyForm::KindPrefix), Up(L::DaneCfg["Indeks"], 14),
                                 Fit(L::DaneCfg["Rok"], 4)};
// The 22 characters are the index (14), Rok (4) and four left for the prefix from DaneCfgPrefix.
// The prefix comes first, so records of one kind stand together in the index.
constexpr FileSetKey kDaneCfgKeys[] = {U(22, kDaneCfg1)};

// A monthly entry of a card: the person and the month.
template <const RecordLayout& Layout>
struct MonthEntryKeys {
  // The person's index is filled to its full 14 characters before the month follows, so the month
  // always starts at the same place: "AB1" in month "03" gives "AB1", eleven blanks and "03".
  static constexpr KeyPart parts[] = {Up(Layout["Indeksosob"], 14), Fit(Layout["Miesiac"], 2)};
};
// Being unique at 14 + 2 = 16 characters, the key admits one entry for a person in a month. A
// second entry must change the existing record or take another month.
constexpr FileSetKey kSkladKartPodKeys[] = {
    U(16, MonthEntryKeys<L::SkKaPo>::parts, "Wg_IndOsob,Mies", "Indeksos,Mesiac")};
constexpr FileSetKey kSkladZusOsobKeys[] = {
    U(16, MonthEntryKeys<L::SkKZus>::parts, "Wg_IdIsibMies", "Indeksos,Mesiac")};

// Contracts of mandate and for specific work: the person and the date, the
// number, the date.
template <const RecordLayout& Layout, const std::string_view& Date>
struct ContractKeys {
  // Here the person's index contributes six characters, not the 14 used by most other person keys,
  // and 6 + 8 gives the length of 14. Indexes such as "ABCDEF1" and "ABCDEF2" give the same text
  // for one date, so whoever searches by this key has to compare the index in the record too.
  static constexpr KeyPart person[] = {Up(Layout["IndeksOsob"], 6), Up(Layout[Date], 8)};
  // Aligned on the right so that contract 9 comes before contract 12. A search text needs the same
  // blanks in front.
  static constexpr KeyPart number[] = {Left(Layout["NumerUmowy"], 4)};
  static constexpr KeyPart date[] = {Up(Layout[Date], 8)};
};
// The field names stand as named constants because a string literal cannot be a template argument,
// and a reference parameter needs an object with static storage to refer to.
constexpr std::string_view kDataZlecenia = "DataZlecenia";
constexpr std::string_view kDataUDzielo = "DataUDzielo";
using ZleceniaParts = ContractKeys<L::Zlecenia, kDataZlecenia>;
using UDzieloParts = ContractKeys<L::UDzielo, kDataUDzielo>;
// All three keys allow duplicates, so neither a contract number nor a person with a date
// identifies one record to the index. The numbering of the keys, from 1, follows their order in
// this list, and callers pass that number to BuildKey.
constexpr FileSetKey kZleceniaKeys[] = {D(14, ZleceniaParts::person, "Wg_IndeksuDZlec", "IndeksOsob,DataZlecenia"),
                                        D(4, ZleceniaParts::number, "Wg_NrUmowy", "NumerUmowy"),
                                        D(8, ZleceniaParts::date, "Wg_DataZlecenia", "DataZlecenia")};
constexpr FileSetKey kUDzieloKeys[] = {D(14, UDzieloParts::person, "Wg_IndeksuDZlec", "IndeksOsob,DataUDzielo"),
                                       D(4, UDzieloParts::number, "Wg_NrUmowy", "NumerUmowy"),
                                       D(8, UDzieloParts::date, "Wg_DataUdzielo", "DataUDzielo")};

// DateYmd writes the date year first in ten characters, so the changes of one person sort by time
// as plain text. With the index that makes 14 + 10 = 24.
constexpr KeyPart kZmianZus1[] = {Up(L::ZmianZus["IndeksOsob"], 14), Form(L::ZmianZus["DataZmiany"], KeyForm::DateYmd)};
constexpr FileSetKey kZmianZusKeys[] = {D(24, kZmianZus1)};

constexpr KeyPart kPlacOsob1[] = {Up(L::PlacOsob["SymbolListy"], 4), Fit(L::PlacOsob["Miesiac"], 2),
                                  Up(L::PlacOsob["Indeksosob"], 14)};
// The person comes first and the payment date after, which keeps one person's payments together.
// Fit takes the date in the order it is stored in.
constexpr KeyPart kPlacOsob2[] = {Up(L::PlacOsob["Indeksosob"], 14), Fit(L::PlacOsob["DataWyplaty"], 8)};
constexpr KeyPart kPlacOsob3[] = {Up(L::PlacOsob["Nazwaosob"], 20)};
constexpr KeyPart kPlacOsob4[] = {Up(L::PlacOsob["SymbolListy"], 4), Up(L::PlacOsob["KomOrg"], 4),
                                  Fit(L::PlacOsob["Miesiac"], 2)};
// The first key is the only unique one: list, month and person identify a record (4 + 2 + 14 =
// 20). The other three reach the same records by person and date, by name, and by list, KomOrg and
// month, where several records may meet.
constexpr FileSetKey kPlacOsobKeys[] = {U(20, kPlacOsob1, "Wg_SListyMIndOs", "SymbolListy,Miesiac,IndeksOsob"),
                                        D(22, kPlacOsob2, "Wg_IndeksOsDWyplaty", "Indeksosob,DataWyplaty"),
                                        D(20, kPlacOsob3, "Wg_NazwaOsob", "NazwaOsob"),
                                        D(10, kPlacOsob4, "Wg_SListyKomMies", "SymbolListy,KomOrg,Miesiac")};

constexpr KeyPart kSkladPlac1[] = {Up(L::SkladPlacOsob["Indeksosob"], 14), Up(L::SkladPlacOsob["SymbolListy"], 4),
                                   Fit(L::SkladPlacOsob["Miesiac"], 2), Fit(L::SkladPlacOsob["Indeksskladnika"], 4)};
// The same four fields as the first key in another order: there a person's records are grouped by
// list first, here by month first. Four parts is also the most a key may have (kMaxKeyParts).
constexpr KeyPart kSkladPlac2[] = {Up(L::SkladPlacOsob["Indeksosob"], 14), Fit(L::SkladPlacOsob["Miesiac"], 2),
                                   Fit(L::SkladPlacOsob["Indeksskladnika"], 4), Up(L::SkladPlacOsob["SymbolListy"], 4)};
constexpr KeyPart kSkladPlac3[] = {Up(L::SkladPlacOsob["Indeksosob"], 14), Fit(L::SkladPlacOsob["Miesiac"], 2),
                                   Fit(L::SkladPlacOsob["IndeksDoPit"], 4)};
// Both orders of the four fields are unique, so a record refused by one would be refused by the
// other. IndeksDoPit may repeat within a person's month, hence the duplicates in the third key.
constexpr FileSetKey kSkladPlacOsobKeys[] = {
    U(24, kSkladPlac1, "Wg_IndeksOsSymbolLMiesIndeksSklad", "Indeksosob,SymbolListy,Miesiac,IndeksSkladnika"),
    U(24, kSkladPlac2, "Wg_IndeksOsMiesiacIndSkladSymbolL", "Indeksosob,Miesiac,IndeksSkladnika,SymbolListy"),
    D(20, kSkladPlac3, "Wg_IndeksosMiesIndeksDoPit", "IndeksOsob,Miesiac,IndeksDoPit")};

// The month leads, so the lists of one month lie side by side and can be read in sequence from the
// month alone.
constexpr KeyPart kListPlacOs1[] = {Fit(L::ListPlacOs["Miesiac"], 2), Up(L::ListPlacOs["SymbolListy"], 4)};
constexpr FileSetKey kListPlacOsKeys[] = {D(6, kListPlacOs1, "Wg_MSLst", "Miesiac;SymbolLsty")};

// KomOrg and the person's index go in as stored, although PlacOsob's keys put the same fields in
// capitals. A text made for one file's key therefore need not find the matching record in the
// other.
constexpr KeyPart kSkladListPlacOs1[] = {Fit(L::SkladListPlacOs["Miesiac"], 2), Up(L::SkladListPlacOs["SymbolListy"], 4),
                                         Fit(L::SkladListPlacOs["KomOrg"], 4), Fit(L::SkladListPlacOs["Indeksosob"], 14)};
constexpr FileSetKey kSkladListPlacOsKeys[] = {
    U(24, kSkladListPlacOs1, "Wg_MSLstKomInd", "Miesiac;SymbolLsty;KomOrg;Indeksosob")};

// A file keyed by one code: Up(code) fit width.
template <const RecordLayout& Layout, const std::string_view& Field, int Width>
struct CodeKey {
  // Field is passed by reference for the same reason as ContractKeys' date. Width has to equal the
  // length given to U or D where the template is used.
  static constexpr KeyPart parts[] = {Up(Layout[Field], Width)};
};
constexpr std::string_view kSymbolListy = "SymbolListy";
constexpr std::string_view kIndeksSkladnika = "IndeksSkladnika";
constexpr std::string_view kIndeksOsob = "IndeksOsob";
constexpr std::string_view kIndeksKodu = "IndeksKodu";
constexpr std::string_view kIndeksUrzad = "IndeksUrzad";
constexpr std::string_view kIndeksKasy = "IndeksKasy";

constexpr FileSetKey kListPlacDefKeys[] = {U(4, CodeKey<L::ListPlacDef, kSymbolListy, 4>::parts)};
// The same symbol as in ListPlacDef, but with duplicates, so that many records can belong to one
// list definition.
constexpr FileSetKey kSkladListPlacDefKeys[] = {D(4, CodeKey<L::SkladListPlacDef, kSymbolListy, 4>::parts)};

// NrKolejny follows the symbol, so the records of one list come in the order of that number. The
// key's six characters leave two for it after the symbol's four.
constexpr KeyPart kDefDrukListP1[] = {Up(L::DefDrukListP["SymbolListy"], 4),
                                      Form(L::DefDrukListP["NrKolejny"], KeyForm::TwoDigits)};
constexpr FileSetKey kDefDrukListPKeys[] = {U(6, kDefDrukListP1)};

constexpr FileSetKey kDefSklKeys[] = {U(4, CodeKey<L::DefSkl, kIndeksSkladnika, 4>::parts)};

constexpr KeyPart kLiczListPlac1[] = {Up(L::LiczListPlac["Kod1"], 4), Up(L::LiczListPlac["Kod2"], 4)};
constexpr KeyPart kLiczListPlac2[] = {Up(L::LiczListPlac["Kod1"], 4), Decimal(L::LiczListPlac["Numer"], 16)};
// Two unique rules for one file: Kod1 with Kod2 may occur once, and so may Kod1 with Numer. The
// number is blank-filled to 16, so 12 goes in as "12" and fourteen blanks.
constexpr FileSetKey kLiczListPlacKeys[] = {U(8, kLiczListPlac1), U(20, kLiczListPlac2)};

constexpr KeyPart kUrzadSkarb2[] = {Up(L::UrzadSka["MiastUrzad"], 10, 10)};
// The first key identifies an office by its code; the second lists offices by the first ten
// characters of MiastUrzad, which several may share.
constexpr FileSetKey kUrzadSkarbKeys[] = {
    U(14, CodeKey<L::UrzadSka, kIndeksUrzad, 14>::parts, "Wg_IndeksUrzad", "IndeksUrzad"),
    D(10, kUrzadSkarb2, "Wg_MiastUrzad", "MiastUrzad")};

constexpr FileSetKey kBazaUmowyKeys[] = {U(14, CodeKey<L::UmowyP, kIndeksOsob, 14>::parts)};
constexpr FileSetKey kBazaSwiadPracyKeys[] = {U(14, CodeKey<L::SwPrac03, kIndeksOsob, 14>::parts)};
constexpr FileSetKey kBazaKodyKeys[] = {U(8, CodeKey<L::Kody, kIndeksKodu, 8>::parts, "Wg_Indeksu", "IndeksKodu")};
constexpr FileSetKey kBazaKodyskladKeys[] = {
    U(8, CodeKey<L::KodSklad, kIndeksKodu, 8>::parts, "Wg_Indeksu", "IndeksKodu")};

constexpr KeyPart kKalend1[] = {Decimal(L::Kalend["Miesiac"], 2)};
// The month alone is unique, so this file can hold at most one record for each month number.
constexpr FileSetKey kKalendKeys[] = {U(2, kKalend1)};
// The person index is not upper-cased here.
constexpr KeyPart kKalObe1[] = {Fit(L::KalObe["IndeksOsob"], 14), Decimal(L::KalObe["Miesiac"], 2)};
constexpr FileSetKey kKalObeKeys[] = {U(16, kKalObe1)};

// Children and previous employment share one frame; the kind contributes
// the first character of its decimal text.
constexpr KeyPart kDaneDod1[] = {Up(L::Dzieci["IndeksOsob"], 14), Form(L::Dzieci["TypDanej"], KeyForm::FirstDigit),
                                 Fit(L::Dzieci["Data"], 8)};
// The length of 23 is 14 for the person, 1 for the kind and 8 for the date. The kind stands before
// the date, so a person's records of one kind lie together, in the text order of their dates.
constexpr FileSetKey kDaneDodKeys[] = {D(23, kDaneDod1, "Wg_Indeksu", "IndeksOsob")};

constexpr KeyPart kPit4R1[] = {Fit(L::Pit4R["Rok"], 4)};
// The year is the whole key because this file is not a yearly one: its name has no suffix and its
// records for different years stand in the same file, one for each.
constexpr FileSetKey kPit4RKeys[] = {U(4, kPit4R1)};
// The person index is not upper-cased here.
constexpr KeyPart kPit401[] = {Fit(L::Pit40["IndeksOsob"], 14)};
// The year is absent from the key because the file itself belongs to one year (its table entry is
// yearly). Within that file a person has one record.
constexpr FileSetKey kPit40Keys[] = {U(14, kPit401)};

constexpr KeyPart kOpisOsob1[] = {Up(L::OsobExt["IndeksOsob"], 14)};
constexpr FileSetKey kOpisOsobKeys[] = {U(14, kOpisOsob1, "Wg_Indeksu", "IndeksOsob")};

constexpr FileSetKey kKasaChorKeys[] = {
    U(14, CodeKey<L::KasaChor, kIndeksKasy, 14>::parts, "Wg_IndeksKasy", "IndeksKasy")};

using G = DataGlobals;

constexpr FileSetInfo File(FileSet set, std::string_view set_name, std::string_view base_name, bool yearly,
                           std::string G::*file_name, const RecordLayout& layout, std::span<const FileSetKey> keys,
                           SetKeyBuilder key_builder, const OpenQuestions& questions = {}) {
  // The record length and the number of keys are derived from the layout and the key list, so they
  // cannot drift from them. Only the address of the layout is kept, so it must outlive the table,
  // as the namespace-level layouts do. A file entered without questions gets the empty defaults.
  return {set,
          set_name,
          base_name,
          yearly,
          false,
          file_name,
          &layout,
          layout.RecordLength(),
          static_cast<int>(keys.size()),
          keys,
          key_builder,
          questions};
}
constexpr FileSetInfo NamedByUser(FileSetInfo info) {
  // Works on its own copy of the entry, so the flag can be added around File without another
  // parameter there.
  info.named_by_user = true;
  return info;
}

// clang-format off
constexpr std::array<FileSetInfo, kDataFileCount> kFiles = {{
    File(FileSet::BazaOsob, "BazaOsob", "OSOBY", false, &G::BazaOsobFileName, L::Osoby,
         PersonKeys<L::Osoby>::keys, BazaOsobKey, kBazaOsobQuestions),
    File(FileSet::DaneCfg, "DaneCfg", "DANECFG", false, &G::DaneCfgFileName, L::DaneCfg,
         kDaneCfgKeys, DaneCfgKey, kDaneCfgQuestions),
    File(FileSet::KartPod, "KartPod", "KARPOD", true, &G::KartPodFileName, L::KarPod,
         PersonKeys<L::KarPod>::keys, KartPodKey, kKartPodQuestions),
    File(FileSet::SkladKartPod, "SkladKartPod", "SKKAPO", true, &G::SkladKartPodFileName, L::SkKaPo,
         kSkladKartPodKeys, SkladKartPodKey, kSkladKartPodQuestions),
    File(FileSet::ZusOsob, "ZusOsob", "KARZUS", true, &G::ZusOsobFileName, L::KarZus,
         PersonKeys<L::KarZus>::keys, ZusOsobKey, kZusOsobQuestions),
    File(FileSet::Zlecenia, "Zlecenia", "ZLECEN", true, &G::ZleceniaFileName, L::Zlecenia,
         kZleceniaKeys, ZleceniaKey, kZleceniaQuestions),
    File(FileSet::SkladZusOsob, "SkladZusOsob", "SKKZUS", true, &G::SkladZusOsobFileName, L::SkKZus,
         kSkladZusOsobKeys, SkladZusOsobKey, kSkladZusOsobQuestions),
    File(FileSet::ZmianZusOsob, "ZmianZusOsob", "ZMIANZUS", false, &G::ZmianZusOsobFileName, L::ZmianZus,
         kZmianZusKeys, ZmianZusOsobKey, kZmianZusOsobQuestions),
    File(FileSet::UDzielo, "UDzielo", "UDZIEL", true, &G::UDzieloFileName, L::UDzielo,
         kUDzieloKeys, UDzieloKey, kUDzieloQuestions),
    File(FileSet::PlacOsob, "PlacOsob", "PLACPR", true, &G::PlacOsobFileName, L::PlacOsob,
         kPlacOsobKeys, PlacOsobKey, kPlacOsobQuestions),
    File(FileSet::SkladPlacOsob, "SkladPlacOsob", "SKPLAC", true, &G::SkladPlacOsobFileName, L::SkladPlacOsob,
         kSkladPlacOsobKeys, SkladPlacOsobKey, kSkladPlacOsobQuestions),
    File(FileSet::ListPlacOs, "ListPlacOs", "LIPLOS", true, &G::ListPlacOsFileName, L::ListPlacOs,
         kListPlacOsKeys, ListPlacOsKey, kListPlacOsQuestions),
    File(FileSet::SkladListPlacOs, "SkladListPlacOs", "SLIPLO", true, &G::SkladListPlacOsFileName, L::SkladListPlacOs,
         kSkladListPlacOsKeys, SkladListPlacOsKey, kSkladListPlacOsQuestions),
    File(FileSet::ListPlacDef, "ListPlacDef", "LISDEF", false, &G::ListPlacDefFileName, L::ListPlacDef,
         kListPlacDefKeys, ListPlacDefKey, kListPlacDefQuestions),
    File(FileSet::SkladListPlacDef, "SkladListPlacDef", "SKLLIS", false, &G::SkladListPlacDefFileName, L::SkladListPlacDef,
         kSkladListPlacDefKeys, SkladListPlacDefKey, kSkladListPlacDefQuestions),
    File(FileSet::DefDrukListP, "DefDrukListP", "DEFDRL", false, &G::DefDrukListPFileName, L::DefDrukListP,
         kDefDrukListPKeys, DefDrukListPKey, kDefDrukListPQuestions),
    // DefSkl asks the questions that name SkladKartPod.
    File(FileSet::DefSkl, "DefSkl", "DEFSKL", false, &G::DefSklFileName, L::DefSkl,
         kDefSklKeys, DefSklKey, kSkladKartPodQuestions),
    File(FileSet::LiczListPlac, "LiczListPlac", "LICZLIST", false, &G::LiczListPlacFileName, L::LiczListPlac,
         kLiczListPlacKeys, LiczListPlacKey, kLiczListPlacQuestions),
    File(FileSet::UrzadSkarb, "UrzadSkarb", "URZADSKA", false, &G::UrzadSkarbFileName, L::UrzadSka,
         kUrzadSkarbKeys, UrzadSkarbKey, kUrzadSkarbQuestions),
    File(FileSet::BazaUmowy, "BazaUmowy", "UMOWYP", false, &G::BazaUmowyFileName, L::UmowyP,
         kBazaUmowyKeys, BazaUmowyKey, kBazaUmowyQuestions),
    File(FileSet::BazaSwiadPracy, "BazaSwiadPracy", "SWPRAC03", false, &G::BazaSwiadPracyFileName, L::SwPrac03,
         kBazaSwiadPracyKeys, BazaSwiadPracyKey, kBazaSwiadPracyQuestions),
    File(FileSet::BazaKody, "BazaKody", "KODY", false, &G::BazaKodyFileName, L::Kody,
         kBazaKodyKeys, BazaKodyKey, kBazaKodyQuestions),
    NamedByUser(File(FileSet::BazaKalendarz, "BazaKalendarz", KalendBaseName, false, &G::BazaKalendarzFileName, L::Kalend,
         kKalendKeys, BazaKalendarzKey, kBazaKalendarzQuestions)),
    NamedByUser(File(FileSet::BazaKalObec, "BazaKalObec", KalObecBaseName, false, &G::BazaKalObecFileName, L::KalObe,
         kKalObeKeys, BazaKalObecKey, kBazaKalObecQuestions)),
    File(FileSet::BazaKodysklad, "BazaKodysklad", "KODSKLAD", false, &G::BazaKodyskladFileName, L::KodSklad,
         kBazaKodyskladKeys, BazaKodyskladKey, kBazaKodyskladQuestions),
    File(FileSet::DaneDod, "DaneDod", "DaneDod", false, nullptr, L::Dzieci, kDaneDodKeys, DaneDodKey),
    File(FileSet::Pit4R, "Pit4R", "PIT4R", false, nullptr, L::Pit4R, kPit4RKeys, Pit4RKey),
    File(FileSet::Pit40, "Pit40", "Pit40", true, nullptr, L::Pit40, kPit40Keys, Pit40Key),
    File(FileSet::KasaChor, "KasaChor", "kasaChor", false, nullptr, L::KasaChor, kKasaChorKeys, KasaChorKey),
    File(FileSet::OpisOsob, "OpisOsob", "OpisOsob", false, nullptr, L::OsobExt, kOpisOsobKeys, OpisOsobKey),
}};
// clang-format on

// --- Reading the key fields -------------------------------------------------------

// A STRING field's text; a length byte beyond the field (a damaged record)
// is read as the field's size.
std::string_view FieldText(const std::uint8_t* rec, const FieldRef& f) {
  const std::uint8_t* p = rec + f.offset;
  // Byte 0 holds the length and the text begins at byte 1. The view points into the record and
  // copies nothing, so it has to be used before the record changes.
  return {reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], f.size)};
}

std::int64_t FieldInt(const std::uint8_t* rec, const FieldRef& f) {
  const std::uint8_t* p = rec + f.offset;
  // The value is put together byte by byte, lowest first, so the field may lie at any offset. The
  // casts decide the sign: bytes FF FF are -1 as SmallInt and 65535 as Word. A field of another
  // type reads as 0.
  switch (f.type) {
    case SchemaType::Byte: return p[0];
    case SchemaType::SmallInt: return static_cast<std::int16_t>(p[0] | p[1] << 8);
    case SchemaType::Word: return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    case SchemaType::LongInt:
      // The bytes are widened to unsigned first, so that shifting the top one by 24 does not run
      // into the sign of an int.
      return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                       std::uint32_t{p[3]} << 24);
    default: return 0;
  }
}

// The bytes of a text part as they go into its key.
constexpr std::array<std::uint8_t, 256> kSameBytes = [] {
  std::array<std::uint8_t, 256> t{};
  // Every byte maps to itself, which lets KeyText::Fit use one loop for stored and upper-cased
  // text. The counter is an int because an eight-bit one could never reach 256 and end the loop.
  for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
  return t;
}();

// A key as it is built, in room of its own: a count builds one for every
// record it reads, and none of them allocates. A part is never longer than
// 255 (a byte-counted text, a width), and a key has at most four parts.
constexpr std::size_t kMaxKeyParts = 4;
class KeyText {
  // Four parts of at most 255 characters make 1020, so the 1024 here hold the longest possible
  // key.
  static constexpr std::size_t kRoom = kMaxKeyParts * 256;

 public:
  void Put(std::string_view text) {
    // Takes only what the room still holds. Every method that adds text limits it this way, so n_
    // never passes kRoom and the subtraction cannot wrap round.
    text = text.substr(0, kRoom - n_);
    if (text.empty()) return;  // an empty view may have no data to copy from
    std::memcpy(buf_ + n_, text.data(), text.size());
    n_ += text.size();
  }
  void Blanks(std::size_t count) {
    count = std::min(count, kRoom - n_);
    // Eight at a time into the room's spare bytes: what lands past the end
    // is never read, and a call would cost more than the blanks.
    for (std::size_t i = 0; i < count; i += 8) std::memcpy(buf_ + n_ + i, "        ", 8);
    // Counts only the blanks asked for. With a count of 10 the loop writes 16 bytes, and the six
    // extra ones are overwritten by the next part or left outside the view.
    n_ += count;
  }
  // The text through the table (a byte each, no call: the parts are
  // short), cut to width or filled with blanks up to it (FitStr); as long
  // as the text when width is 0.
  void Fit(std::string_view text, std::size_t width, const std::array<std::uint8_t, 256>& table) {
    const std::size_t w = width > 0 ? width : text.size();
    const std::size_t n = std::min({text.size(), w, kRoom - n_});
    // The cast through an unsigned byte matters: where char is signed, a national letter above 127
    // would otherwise give a negative index.
    for (std::size_t i = 0; i < n; ++i) buf_[n_ + i] = static_cast<char>(table[static_cast<std::uint8_t>(text[i])]);
    n_ += n;
    // Nothing is added when the text was cut or the width was 0. "ab" fitted to width 4 through
    // the upper-case table gives "AB" and two blanks.
    Blanks(w - n);
  }
  // The view refers to this object's own buffer, so the text must be copied out before the object
  // goes.
  std::string_view view() const { return {buf_, n_}; }

 private:
  // The eight spare bytes are for Blanks: its last step can start at position 1023 and then writes
  // up to 1030. The buffer starts unset, which does no harm since only the first n_ bytes are ever
  // shown.
  char buf_[kRoom + 8];
  std::size_t n_ = 0;
};

// Checked while compiling, over every key of every file: a key with a fifth part stops the build,
// where at run time KeyText would cut it silently.
constexpr bool KeysHaveFewParts() {
  for (const FileSetInfo& f : kFiles) {
    for (const FileSetKey& k : f.keys) {
      if (k.parts.size() > kMaxKeyParts) return false;
    }
  }
  return true;
}
static_assert(KeysHaveFewParts());

// Appends one part to the key. The parts carry no separators, so each form that can vary in length
// has to fill its width, or the parts after it would shift.
void PutPart(const std::uint8_t* rec, const KeyPart& part, KeyText& key) {
  const FieldRef& f = part.field;
  switch (part.form) {
    case KeyForm::Text:
    case KeyForm::Upper: {
      std::string_view text = FieldText(rec, f);
      // The cut comes before the fitting, so a field longer than take counts only with its
      // beginning, whatever the width.
      if (part.take > 0) text = text.substr(0, part.take);
      key.Fit(text, part.width, part.form == KeyForm::Upper ? UpperPlTable() : kSameBytes);
      return;
    }
    case KeyForm::PadLeft: {
      const std::string_view text = FieldText(rec, f);
      // Only a text shorter than the width gets blanks. A longer one goes in whole, since this
      // form does not cut as Fit does.
      if (text.size() < part.width) key.Blanks(part.width - text.size());
      key.Put(text);
      return;
    }
    case KeyForm::Decimal: {
      // FitStr's: a width of 0 gives nothing.
      char digits[24];
      // 24 characters hold any 64-bit number with its sign. No end mark is written, so the length
      // is taken from the returned pointer.
      const char* end = std::to_chars(digits, digits + sizeof digits, FieldInt(rec, f)).ptr;
      const std::string_view text(digits, static_cast<std::size_t>(end - digits));
      if (part.width > 0) key.Fit(text, part.width, kSameBytes);
      return;
    }
    case KeyForm::FirstDigit: {
      // Narrowing to 16 bits first bounds the text to six characters ("-32768"), which fits the
      // buffer. Only the first is used, so kinds 1 and 10 would give the same key character.
      char digits[8];
      (void)std::to_chars(digits, digits + sizeof digits, static_cast<std::int16_t>(FieldInt(rec, f)));
      key.Put(std::string_view(digits, 1));
      return;
    }
    case KeyForm::TwoDigits: key.Put(FormatAmount("@#", static_cast<double>(FieldInt(rec, f)))); return;
    case KeyForm::KindPrefix: {
      // A kind beyond the prefix table (a damaged record) gets no prefix.
      const std::int64_t kind = FieldInt(rec, f);
      if (kind < static_cast<std::int64_t>(DaneCfgPrefix.size())) key.Put(DaneCfgPrefix[kind]);
      return;
    }
    case KeyForm::DateYmd: {
      // A short date gives what it holds.
      const std::string_view date = FieldText(rec, f);
      // Tests the start first, because substr throws when it lies beyond the text. A date
      // "15-03-2004" comes out as "2004-03-15", and "15-03" alone as "-03-15".
      auto at = [&date](std::size_t from, std::size_t count) {
        return from < date.size() ? date.substr(from, count) : std::string_view();
      };
      key.Put(at(6, 4));
      key.Put("-");
      key.Put(at(3, 2));
      key.Put("-");
      key.Put(at(0, 2));
      return;
    }
  }
}

// A question as the clerk sees it: DaneCfg's texts are Mazovia text shown
// through MazoviaToPlainOrCp852 (plain letters at the start-up code page).
std::string Shown(const OpenQuestions& q, std::string_view text) {
  if (!q.stored_in_mazovia) return std::string(text);
  // The texts are UTF-8 in this source, so they are brought to Mazovia first, the form the display
  // routine takes.
  std::string shown = MazoviaToPlainOrCp852(Utf8ToMazovia(text));
  // At this code page the display text is in CP852 and is turned back to Mazovia, because the last
  // step reads Mazovia. Leaving this out would garble the Polish letters.
  if (Data.SourceCodePage == kCodePageCp852)
    shown = ConvertCodePage(shown, kCodePageCp852, kCodePageMazovia);
  return MazoviaToUtf8(shown);
}

}  // namespace

// The position in kFiles is the enum's number, with no search and no check of the range. A new
// file needs its enum value and its table entry at the same place. The reference stays valid for
// the whole run.
const FileSetInfo& FileSetOf(FileSet set) { return kFiles[static_cast<std::size_t>(set)]; }

// Just the leading part of the table, kFileSetCount entries long, so an entry's place also decides
// whether it is listed here. AllDataFiles below gives the whole table.
std::span<const FileSetInfo> AllFileSets() { return std::span(kFiles).first(kFileSetCount); }

std::span<const FileSetInfo> AllDataFiles() { return kFiles; }

std::string& FileNameOf(FileSet set) {
  // The files at the end of the table have no name in Data (a null member pointer), so they must
  // not be asked for here; DataFileName serves them. The assert tells of it only in builds that
  // keep asserts.
  assert(InFileSet(set));
  // Returns the name itself, not a copy: assigning to the result changes Data for everyone who
  // reads it.
  return Data.*(FileSetOf(set).file_name);
}

std::string DataFileName(FileSet set) {
  const FileSetInfo& info = FileSetOf(set);
  // With the suffix "04", KartPod gives "KARPOD04", while BazaOsob stays "OSOBY" in any year. The
  // result follows Data.YearSuffix at the moment of the call, and named_by_user is not looked at.
  return std::string(info.base_name) + (info.yearly ? Data.YearSuffix : std::string());
}

IsamIndDescr IndexDescriptorOf(FileSet set) {
  const FileSetInfo& info = FileSetOf(set);
  // Starts with everything zero, so the places past the file's own keys stay empty. The places
  // count from 0 while key numbers count from 1: keys[0] describes the key that BuildKey calls 1.
  IsamIndDescr d{};
  for (int k = 0; k < info.num_keys; ++k) {
    d.keys[k].length = info.keys[static_cast<std::size_t>(k)].length;
    d.keys[k].allow_duplicates = info.keys[static_cast<std::size_t>(k)].allow_duplicates;
  }
  return d;
}

void BuildKey(FileSet set, const void* rec, int key_nr, std::string& key) {
  const FileSetInfo& info = FileSetOf(set);
  // A key number the file does not have leaves the caller's text untouched, so an old key may
  // still be in it.
  if (key_nr < 1 || key_nr > info.num_keys) return;
  const auto* bytes = static_cast<const std::uint8_t*>(rec);
  KeyText built;
  // The order of the parts is the order in the key. For KartPod's key 1, a person's index "ab12"
  // gives "AB12" and ten blanks. The record must be as long as the layout says, since the parts
  // read it at fixed offsets.
  for (const KeyPart& part : info.keys[static_cast<std::size_t>(key_nr - 1)].parts) PutPart(bytes, part, built);
  // Assigning at the end lets a caller that passes the same string for many records reuse its
  // memory.
  key.assign(built.view());
}

std::string InterruptedCopyQuestion(FileSet set) {
  const OpenQuestions& q = FileSetOf(set).questions;
  return Shown(q, q.interrupted_copy);
}

std::string CreateQuestion(FileSet set) {
  const OpenQuestions& q = FileSetOf(set).questions;
  return Shown(q, q.create);
}

std::string IndexQuestion(FileSet set) {
  const OpenQuestions& q = FileSetOf(set).questions;
  return Shown(q, q.index);
}

std::string LockedQuestion(FileSet set) {
  const OpenQuestions& q = FileSetOf(set).questions;
  return Shown(q, q.locked);
}

std::string OtherErrorQuestion(FileSet set, int engine_error) {
  const OpenQuestions& q = FileSetOf(set).questions;
  if (!q.other_shows_code) return Shown(q, q.other_error);
  // The code goes between the two texts before they are converted, so the clerk gets one sentence:
  // KartPod with error 123 gives "Blad Danych  KartPod 123. Czy odtworzyc zbiory".
  return Shown(
      q, std::string(q.other_error) + std::to_string(engine_error) + std::string(q.other_closing));
}

std::string NameInQuestion(FileSet set, std::string_view question) {
  // The words before the question proper, less the questions' own words and
  // an engine error's code.
  static constexpr std::string_view kQuestionWords[] = {
      "Bledny",    "Błędny", "Blad", "Błąd",  "Zbior",      "Zbiór",      "zbior", "zbiór",
      "Indeksowy", "danych", "Danych", "Znaleziony", "Znalezioy", "tylko", "tymczasowy"};
  // A mark that is not found counts as the largest position, so the earlier of the two found ends
  // the head, and with neither the whole text is taken. The calendar's text has no full stop and
  // ends at " Czy".
  const std::string_view head = question.substr(0, std::min(question.find('.'), question.find(" Czy")));
  std::string name;
  std::size_t at = 0;
  while (at < head.size()) {
    const std::size_t end = std::min(head.find(' ', at), head.size());
    const std::string_view word = head.substr(at, end - at);
    // Steps over the blank. After the last word this passes the end of the head and stops the
    // loop.
    at = end + 1;
    // A word of digits alone is an engine error's code. The empty word met between two blanks, as
    // in "Danych  KartPod", is dropped by the next test.
    const bool code = !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
    // The comparison is exact, so the list holds a word in each case and spelling it can appear
    // in: DaneCfg's texts may arrive with Polish or plain letters. "Bledny zbior Indeksowy
    // ZusOsob. Czy go odtworzyc" leaves "ZusOsob", and "Błędny zbiór Dane Cfg" leaves "Dane Cfg".
    // A new question with other stock words needs them added to the list.
    if (word.empty() || code || std::find(std::begin(kQuestionWords), std::end(kQuestionWords), word) !=
                                    std::end(kQuestionWords))
      continue;
    if (!name.empty()) name += ' ';
    name += word;
  }
  // When nothing is left, as with LiczListPlac's "Bledny zbior Indeksowy", the table's set name
  // stands in, so the result is not empty for a file that has one.
  return name.empty() ? std::string(FileSetOf(set).set_name) : name;
}

}  // namespace didur
