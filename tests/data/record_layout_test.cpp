// The layout table against the stored record lengths and key offsets of the
// data files, and the record accessors against the exact stored bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/layouts.h"
#include "data/text_utils.h"
#include "platform/fields.h"

namespace didur {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies n stored bytes starting at offset, counted from the start of the record. The range is not
// checked, so offset + n must stay within the record's length.
Bytes At(const Record& rec, int offset, int n) {
  return Bytes(rec.Buffer().begin() + offset, rec.Buffer().begin() + offset + n);
}

// Stored record length of each file; every record kind of a file has the
// file's length.
TEST(LayoutTable, LengthsEqualStoredRecordLengths) {
  const std::vector<std::pair<const RecordLayout*, int>> cases = {
      {&layouts::Osoby, 1119},         {&layouts::KarZus, 614},         {&layouts::KarPod, 262},
      {&layouts::SkKaPo, 247},         {&layouts::SkKZus, 384},         {&layouts::Dzieci, 87},
      {&layouts::PopPraca, 87},        {&layouts::UmowyP, 628},         {&layouts::SwPrac03, 1528},
      {&layouts::PlacOsob, 330},       {&layouts::ListPlacOs, 73},      {&layouts::SkladPlacOsob, 40},
      {&layouts::SkladListPlacOs, 90}, {&layouts::ListPlacDef, 164},    {&layouts::SkladListPlacDef, 52},
      {&layouts::DefDrukListP, 52},    {&layouts::DefSkl, 235},         {&layouts::LiczListPlac, 129},
      {&layouts::Zlecenia, 808},       {&layouts::UDzielo, 808},        {&layouts::Pit4R, 1255},
      {&layouts::Pit40, 623},          {&layouts::DaneCfg, 508},        {&layouts::DaneCfgPro, 508},
      {&layouts::DaneCfgPla, 508},     {&layouts::DaneCfgPlk, 508},     {&layouts::DaneCfgZus, 508},
      {&layouts::DaneCfgPlz, 508},     {&layouts::DaneCfgStr, 508},     {&layouts::ZmianZus, 91},
      {&layouts::Kalend, 101},         {&layouts::KalObe, 326},         {&layouts::Kody, 159},
      {&layouts::KodSklad, 82},        {&layouts::UrzadSka, 198},       {&layouts::KasaChor, 119},
      {&layouts::XUmowa, 988},         {&layouts::XSwiadPracy, 1785},
  };
  // The counts must agree, so a layout added to AllLayouts without a row here fails the test
  // instead of going unmeasured.
  EXPECT_EQ(cases.size(), AllLayouts().size());
  for (const auto& [layout, length] : cases) {
    SCOPED_TRACE(std::string(layout->Name()));
    EXPECT_EQ(layout->RecordLength(), length);
    // DataLength must reach the same figure as RecordLength, so the fields fill the record with no
    // unused tail. kNumbers below shows the sum: four leading bytes and fields of 2, 4, 2, 1 and 8
    // bytes make 21.
    EXPECT_EQ(layout->DataLength(), length);
  }
}

// The fields that keys are built from, and the fields other code reads by
// offset, lie where they are read.
TEST(LayoutTable, FieldsLieWhereTheyAreRead) {
  using S = SchemaType;
  // One expected field position. The offset counts from the start of the record, including the
  // four bytes ahead of the first field. For a String, size is the declared number of characters,
  // without the length byte; for the other types it is 0, as their width follows from the type.
  struct Case {
    const RecordLayout* layout;
    const char* field;
    int offset;
    SchemaType type;
    int size;
  };
  // Neighbouring rows can be checked against each other, since a String takes its size plus one
  // byte. In PlacOsob, Indeksosob at 4 with 6 characters ends before 11, Nazwaosob at 11 with 20
  // ends before 32, and SymbolListy at 32 with 4 ends before 37, where Miesiac starts. A Real
  // takes 6 bytes, as from StPodZlec at 79 to StKosztZlec at 85.
  const std::vector<Case> cases = {
      // Keys of the data files.
      {&layouts::Osoby, "Indeksosob", 4, S::String, 6},
      {&layouts::Osoby, "Nazwaosob", 11, S::String, 20},
      {&layouts::KarPod, "Indeksosob", 4, S::String, 6},
      {&layouts::KarPod, "Nazwaosob", 11, S::String, 20},
      {&layouts::SkKaPo, "Indeksosob", 4, S::String, 6},
      {&layouts::SkKaPo, "Miesiac", 32, S::String, 2},
      {&layouts::KarZus, "Indeksosob", 4, S::String, 14},
      {&layouts::KarZus, "Nazwaosob", 19, S::String, 31},
      {&layouts::SkKZus, "Indeksosob", 4, S::String, 14},
      {&layouts::SkKZus, "Miesiac", 19, S::String, 2},
      {&layouts::PlacOsob, "Indeksosob", 4, S::String, 6},
      {&layouts::PlacOsob, "Nazwaosob", 11, S::String, 20},
      {&layouts::PlacOsob, "SymbolListy", 32, S::String, 4},
      {&layouts::PlacOsob, "Miesiac", 37, S::String, 2},
      {&layouts::PlacOsob, "DataWyplaty", 140, S::String, 8},
      {&layouts::PlacOsob, "KomOrg", 173, S::String, 4},
      {&layouts::SkladPlacOsob, "Indeksosob", 4, S::String, 6},
      {&layouts::SkladPlacOsob, "SymbolListy", 11, S::String, 4},
      {&layouts::SkladPlacOsob, "Miesiac", 16, S::String, 2},
      {&layouts::SkladPlacOsob, "Indeksskladnika", 19, S::String, 4},
      {&layouts::SkladPlacOsob, "IndeksDoPit", 33, S::String, 4},
      {&layouts::ListPlacOs, "Miesiac", 4, S::String, 2},
      {&layouts::ListPlacOs, "SymbolListy", 16, S::String, 4},
      {&layouts::SkladListPlacOs, "Miesiac", 4, S::String, 2},
      {&layouts::SkladListPlacOs, "SymbolListy", 7, S::String, 4},
      {&layouts::SkladListPlacOs, "KomOrg", 79, S::String, 4},
      {&layouts::SkladListPlacOs, "Indeksosob", 38, S::String, 14},
      {&layouts::Pit4R, "Rok", 4, S::String, 4},
      {&layouts::Pit40, "IndeksOsob", 4, S::String, 14},
      {&layouts::Dzieci, "IndeksOsob", 4, S::String, 6},
      {&layouts::Dzieci, "Data", 11, S::String, 8},
      {&layouts::Dzieci, "TypDanej", 32, S::Word, 0},
      {&layouts::PopPraca, "TypDanej", 32, S::Word, 0},
      {&layouts::UmowyP, "IndeksOsob", 4, S::String, 6},
      {&layouts::SwPrac03, "IndeksOsob", 4, S::String, 6},
      {&layouts::Zlecenia, "NumerUmowy", 4, S::String, 4},
      {&layouts::Zlecenia, "IndeksOsob", 9, S::String, 6},
      {&layouts::Zlecenia, "DataZlecenia", 16, S::String, 8},
      {&layouts::UDzielo, "DataUDzielo", 16, S::String, 8},
      {&layouts::ListPlacDef, "SymbolListy", 4, S::String, 4},
      {&layouts::SkladListPlacDef, "SymbolListy", 4, S::String, 4},
      {&layouts::DefDrukListP, "SymbolListy", 4, S::String, 4},
      {&layouts::DefDrukListP, "NrKolejny", 40, S::Byte, 0},
      {&layouts::DefSkl, "IndeksSkladnika", 4, S::String, 4},
      {&layouts::LiczListPlac, "Numer", 4, S::LongInt, 0},
      {&layouts::LiczListPlac, "Kod1", 8, S::String, 4},
      {&layouts::LiczListPlac, "Kod2", 13, S::String, 4},
      {&layouts::UrzadSka, "IndeksUrzad", 4, S::String, 14},
      {&layouts::UrzadSka, "MiastUrzad", 57, S::String, 30},
      {&layouts::Kody, "IndeksKodu", 4, S::String, 8},
      {&layouts::KodSklad, "IndeksKodu", 4, S::String, 8},
      {&layouts::KasaChor, "IndeksKasy", 4, S::String, 14},
      {&layouts::ZmianZus, "IndeksOsob", 4, S::String, 14},
      {&layouts::ZmianZus, "DataZmiany", 19, S::String, 10},
      {&layouts::Kalend, "Miesiac", 4, S::SmallInt, 0},
      {&layouts::KalObe, "IndeksOsob", 4, S::String, 6},
      {&layouts::KalObe, "Miesiac", 11, S::SmallInt, 0},
      // The frame of every configuration record.
      {&layouts::DaneCfg, "Indeks", 4, S::String, 14},
      {&layouts::DaneCfgPro, "Rok", 19, S::String, 4},
      {&layouts::DaneCfgPla, "X", 24, S::Byte, 0},
      {&layouts::DaneCfgPlk, "X", 24, S::Byte, 0},
      {&layouts::DaneCfgZus, "X", 24, S::Byte, 0},
      {&layouts::DaneCfgPlz, "Rok", 19, S::String, 4},
      {&layouts::DaneCfgStr, "Indeks", 4, S::String, 14},
      // Fields read by offset.
      {&layouts::DaneCfgPro, "TaxScaleLimit1", 49, S::Real, 0},
      {&layouts::DaneCfgPro, "MonthlyTaxRelief", 67, S::Real, 0},
      {&layouts::DaneCfgPro, "StPodZlec", 79, S::Real, 0},
      {&layouts::DaneCfgPro, "StKosztZlec", 85, S::Real, 0},
      {&layouts::DaneCfgPro, "ProgZlec", 97, S::Real, 0},
      {&layouts::DaneCfgPro, "StKosztZlec2", 115, S::Real, 0},
      {&layouts::DaneCfgPro, "ZaokrPodZlec", 139, S::Real, 0},
      {&layouts::DaneCfgPla, "PayerPostCode", 87, S::String, 6},
      {&layouts::DaneCfgPla, "PayerCounty", 257, S::String, 58},
      {&layouts::DaneCfgPla, "PayerTaxOfficeCode", 316, S::String, 14},
      {&layouts::DaneCfgPla, "PayerNIP", 331, S::String, 35},
      {&layouts::DaneCfgPla, "PayerKind", 367, S::String, 1},
      {&layouts::DaneCfgPlk, "KNazwa2", 76, S::String, 50},
      {&layouts::DaneCfgPlk, "KPrzedstawic", 127, S::String, 50},
      {&layouts::DaneCfgPlk, "KMiasto", 178, S::String, 25},
      {&layouts::DaneCfgPlk, "KUlica", 204, S::String, 24},
      {&layouts::DaneCfgPlk, "KNIP", 292, S::String, 13},
      {&layouts::DaneCfgPlk, "KRegon", 306, S::String, 9},
      {&layouts::DaneCfgPlk, "KEKD", 337, S::String, 10},
      {&layouts::DaneCfgZus, "StEmerytOs", 25, S::Real, 0},
      {&layouts::DaneCfgZus, "StWypadP", 55, S::Real, 0},
      {&layouts::DaneCfgZus, "UbZdrow", 61, S::Real, 0},
      {&layouts::DaneCfgZus, "ProgEmRentR", 79, S::Real, 0},
      {&layouts::DaneCfgZus, "ZusNazwaSt", 106, S::String, 25},
      {&layouts::DaneCfgZus, "UbZdrow03", 132, S::Real, 0},
      {&layouts::DaneCfgPlz, "Nip", 25, S::String, 10},
      {&layouts::DaneCfgPlz, "SeriaNrDok", 65, S::String, 9},
      {&layouts::DaneCfgPlz, "DataUr", 162, S::String, 10},
      {&layouts::DaneCfgStr, "Data", 30, S::String, 10},
      {&layouts::DaneCfgStr, "FamilyAmount1", 41, S::Real, 0},
      {&layouts::DaneCfgStr, "FamilyAmount3", 53, S::Real, 0},
      {&layouts::ZmianZus, "KodTUbezpPrzed", 30, S::String, 6},
      {&layouts::ZmianZus, "KodTUbezp", 40, S::String, 6},
      {&layouts::ZmianZus, "KodNiezdDoPrac", 47, S::String, 2},
      {&layouts::DefSkl, "NazwaSkr", 35, S::String, 10},
      {&layouts::DefSkl, "ZnakNetto", 123, S::String, 1},
      {&layouts::DefSkl, "PodatekKod", 134, S::String, 4},
      {&layouts::DefSkl, "ZdrowKod", 139, S::String, 4},
      {&layouts::DefSkl, "SpolKod", 144, S::String, 4},
      {&layouts::DefSkl, "InnaWyplata", 209, S::Byte, 0},
      {&layouts::DefDrukListP, "IndeksSkladnika", 9, S::String, 4},
      {&layouts::DefDrukListP, "Sumowac", 41, S::String, 1},
      {&layouts::SkladListPlacDef, "IndeksSkladnika", 9, S::String, 4},
      {&layouts::Kalend, "OstatniDzien", 6, S::SmallInt, 0},
      {&layouts::Kalend, "Dzien1", 8, S::SmallInt, 0},
      {&layouts::Kalend, "RodzajDnia31", 100, S::Byte, 0},
      {&layouts::KalObe, "Dzien1", 13, S::Word, 0},
      {&layouts::KalObe, "KodNieob1", 15, S::String, 4},
      {&layouts::KalObe, "Dzien31", 253, S::Word, 0},
      {&layouts::KalObe, "Znak31", 260, S::Byte, 0},
      {&layouts::KodSklad, "Real1", 44, S::Real, 0},
      {&layouts::UrzadSka, "UlicUrzad", 88, S::String, 30},
      {&layouts::UrzadSka, "NrDomUrzad", 119, S::String, 4},
      {&layouts::Dzieci, "StopPokr", 50, S::String, 4},
      {&layouts::PopPraca, "SposobZwoln", 76, S::String, 4},
      {&layouts::SwPrac03, "ZatrudOd", 278, S::String, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout->Name()) + "." + c.field);
    const FieldRef f = c.layout->Field(c.field);
    EXPECT_EQ(f.offset, c.offset);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.size, c.size);
  }
}

// Names are folded with UpperPl before they go into a set, and insert reports false for a name
// already there. Lookup ignores letter case, so two names differing only in case could not be told
// apart by it.
TEST(LayoutTable, NamesAreUniqueInAnyLetterCase) {
  std::set<std::string> layout_names;
  for (const RecordLayout* layout : AllLayouts()) {
    EXPECT_TRUE(layout_names.insert(UpperPl(layout->Name())).second) << layout->Name();
    // Compares pointers: the lookup must return the very same layout object, not an equal one.
    EXPECT_EQ(FindLayout(UpperPl(layout->Name())), layout);
    std::set<std::string> names;
    for (const LayoutField& f : layout->Fields())
      EXPECT_TRUE(names.insert(UpperPl(f.name)).second) << layout->Name() << "." << f.name;
  }
  // An unknown layout name gives a null pointer, whereas an unknown field name throws, as the next
  // test shows.
  EXPECT_EQ(FindLayout("NoSuchTable"), nullptr);
}

// Checks that operator[] in a constant expression and Field() at run time find the same field,
// whatever the letter case of the name asked for.
TEST(LayoutTable, FieldsResolveAtCompileTimeAndRunTimeAlike) {
  // Being constexpr, this fails to compile if the name is missing or the lookup can no longer run
  // at compile time.
  constexpr FieldRef flag = layouts::Osoby["zatrodpowmat"];
  static_assert(flag.offset == 694 && flag.type == SchemaType::Boolean);
  static_assert(layouts::SkKZus["KwotaDodRodz"].offset == 378);
  const FieldRef same = layouts::Osoby.Field("ZATRODPOWMAT");
  EXPECT_EQ(same.offset, flag.offset);
  // The reference carries the layout's own spelling of the name, not the caller's.
  EXPECT_EQ(same.name, "ZatrOdpowMat");
  EXPECT_THROW(layouts::Osoby.Field("NoSuchField"), std::out_of_range);
  // The twin contract file names its date otherwise, and only there.
  EXPECT_TRUE(layouts::Zlecenia.Has("DataZlecenia"));
  EXPECT_FALSE(layouts::UDzielo.Has("DataZlecenia"));
}

// A record of each shared table written through the accessors: the bytes
// at the layout's offsets are the stored forms (length byte and Mazovia
// characters, 6-byte reals, flag bytes).
TEST(RecordAccess, TextAndAmountsAreStoredBytes) {
  // "Żółć" in Mazovia.
  const std::string name = Utf8ToMazovia("Żółć");
  // Four letters must give four bytes, although each takes two in UTF-8. The expected length byte
  // below depends on this, so the test stops here if the conversion differs.
  ASSERT_EQ(name, "\xA1\xA2\x92\x8D");
  const Bytes name_bytes = {4, 0xA1, 0xA2, 0x92, 0x8D};
  // The first byte is the exponent plus 129, the last holds the sign in its top bit and the
  // highest fraction bits below it. 2000 is 1.953125 * 2^10, so 10 + 129 = 0x8B and 0.953125 * 128
  // = 122 = 0x7A. For -0.5 the exponent is -1, giving 0x80, the fraction is 0, and only the sign
  // bit 0x80 is left.
  const Bytes r2000 = {0x8B, 0, 0, 0, 0, 0x7A};  // 2000.00
  const Bytes rm05 = {0x80, 0, 0, 0, 0, 0x80};   // -0.5

  // A text field to fill and, unless amount is null, a Real field with it. The text field must
  // hold at least four characters, or the name would be cut and fail the comparison;
  // Indeksskladnika, with exactly four, is just long enough.
  struct Case {
    const RecordLayout* layout;
    const char* text;
    int text_offset;
    const char* amount;
    int amount_offset;
  };
  const std::vector<Case> cases = {
      {&layouts::Osoby, "Nazwaosob", 11, "PlacStZasadn", 822},
      {&layouts::KarZus, "NazwaKasyChor", 306, "SumPOdstSkZdrow", 565},
      {&layouts::KarPod, "Imie", 231, "RazemZaliczka", 150},
      {&layouts::SkKaPo, "Nazwaosob", 11, "InneSk", 238},
      {&layouts::SkKZus, "WychKod", 239, "KwotaDodRodz", 378},
      {&layouts::PlacOsob, "Nazwaosob", 11, "SZdrowOs03Konc", 316},
      {&layouts::ListPlacOs, "NazwaListy", 21, nullptr, 0},
      {&layouts::SkladPlacOsob, "Indeksskladnika", 19, "Wartosc", 24},
      {&layouts::SkladListPlacOs, "NazwaOsob", 53, nullptr, 0},
      {&layouts::Pit4R, "Nazwisko", 1234, "C13_176", 963},
      {&layouts::Pit40, "NazwaW", 436, "H2_UlgaNaDzieci", 463},
      {&layouts::Dzieci, "Imie", 34, nullptr, 0},
      {&layouts::Zlecenia, "Miejsce", 25, "DoWyplaty", 515},
      {&layouts::Kody, "OpisKodu", 13, "Real2", 50},
      {&layouts::DaneCfgZus, "ZusNazwaSt", 106, "UbZdrow03", 132},
      {&layouts::DaneCfgStr, "Data", 30, "FamilyAmount2", 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout->Name()));
    Record rec(*c.layout);
    EXPECT_EQ(rec.Size(), static_cast<std::size_t>(c.layout->RecordLength()));
    rec.SetStr(c.text, name);
    // Five bytes: the length byte and the four characters.
    EXPECT_EQ(At(rec, c.text_offset, 5), name_bytes);
    EXPECT_EQ(rec.Str(c.text), name);
    if (c.amount) {
      rec.SetReal(c.amount, 2000.0);
      EXPECT_EQ(At(rec, c.amount_offset, 6), r2000);
      EXPECT_EQ(rec.Real(c.amount), 2000.0);
      // Written over 2000.00, so the exponent and the last byte must both be replaced; a leftover
      // 0x7A would show up in the comparison.
      rec.SetReal(c.amount, -0.5);
      EXPECT_EQ(At(rec, c.amount_offset, 6), rm05);
    }
    // The first field of a layout starts at offset 4, so no setter may touch the four bytes before
    // it.
    EXPECT_EQ(At(rec, 0, 4), Bytes(4, 0));
  }
}

TEST(RecordAccess, FlagsAndSmallNumbers) {
  Record osoba(layouts::Osoby);
  const FieldRef flag = layouts::Osoby["ZatrOdpowMat"];
  osoba.SetBool(flag, true);
  EXPECT_EQ(osoba.Buffer()[694], 1);
  // Puts 2 straight into the buffer, past SetBool, which writes 1. Reading must still give true,
  // so it cannot be a comparison with 1.
  osoba.Data()[694] = 2;
  EXPECT_TRUE(osoba.Bool(flag));
  osoba.SetInt("IloscDzieci", 3);
  EXPECT_EQ(osoba.Buffer()[1025], 3);
  EXPECT_EQ(osoba.Int("IloscDzieci"), 3);
  // A one-character flag is a STRING[1]: "1" for yes, empty for no.
  osoba.SetStr("Plec", "K");
  EXPECT_EQ(At(osoba, 85, 2), (Bytes{1, 'K'}));

  Record skladnik(layouts::SkladPlacOsob);
  // 0x1FF is 511 and does not fit one byte. SetInt keeps the low byte, 0xFF, and does not throw,
  // unlike SetReal with an amount too large.
  skladnik.SetInt("Ext1", 0x1FF);  // the low byte
  EXPECT_EQ(skladnik.Buffer()[30], 0xFF);
}

// Whole numbers are little-endian in their width; SMALLINT and LONGINT
// are signed, WORD is not; a CHAR is one byte; a DOUBLE its eight bytes.
constexpr LayoutField kNumberFields[] = {
    {"S", SchemaType::SmallInt}, {"L", SchemaType::LongInt}, {"W", SchemaType::Word},
    {"C", SchemaType::Char},     {"D", SchemaType::Double},
};
// A layout made up for this test, one field for each number type and a CHAR. After the four
// leading bytes S lies at 4, L at 6, W at 10, C at 12 and D at 13, which ends the record at 21.
constexpr RecordLayout kNumbers{"Numbers", 21, kNumberFields};

TEST(RecordAccess, NumbersInTheirWidths) {
  static_assert(kNumbers.DataLength() == 21);
  Record rec(kNumbers);
  rec.SetInt("S", -2);
  rec.SetInt("L", 0x01020304);
  // Stores the same two bytes, FE FF, as -2 does in S. Only the field's type decides whether they
  // read back as 65534 or as -2.
  rec.SetInt("W", 0xFFFE);
  rec.SetStr("C", "xyz");
  rec.SetReal("D", 1.0);
  // Eleven bytes from offset 4 cover S, L, W and C, and the two zeros at the end are already the
  // first bytes of D. Of "xyz" only the x is stored, and D follows right after it.
  EXPECT_EQ(At(rec, 4, 11), (Bytes{0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 'x', 0, 0}));
  // 1.0 as an IEEE 754 double is 3FF0000000000000 in hex, so with the low byte first the two bytes
  // that are not zero come last.
  EXPECT_EQ(At(rec, 13, 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(rec.Int("S"), -2);
  EXPECT_EQ(rec.Int("W"), 0xFFFE);
  // All four bytes become FF; reading them without the sign would give 4294967295.
  rec.SetInt("L", -1);
  EXPECT_EQ(rec.Int("L"), -1);
  EXPECT_EQ(rec.Str("C"), "x");
  EXPECT_EQ(rec.Real("D"), 1.0);
}

// Covers both directions: a setter cuts text to the declared length and clears the rest of the
// field, and a reader does not trust a length byte larger than the field.
TEST(RecordAccess, TextKeepsAtMostItsDeclaredLength) {
  Record osoba(layouts::Osoby);
  const std::string name21 = "Abcdefghijklmnopqrstu";
  osoba.SetStr("Nazwaosob", name21);
  EXPECT_EQ(osoba.Str("Nazwaosob"), name21.substr(0, 20));
  // The length byte holds the 20 characters kept, not the 21 given.
  EXPECT_EQ(osoba.Buffer()[11], 20);
  // Nazwaosob takes bytes 11 to 31: one for the length and 20 for characters. The 21st character
  // would have landed on 32, the length byte of the next field.
  EXPECT_EQ(osoba.Buffer()[32], 0) << "the next field is untouched";

  Record karta(layouts::KarZus);
  // The field of the same name holds 31 characters in KarZus and 20 in Osoby, so the limit comes
  // from the layout, not from the name.
  const std::string name31(31, 'x');
  karta.SetStr("Nazwaosob", name31);
  EXPECT_EQ(karta.Str("Nazwaosob"), name31);

  // A shorter text clears what a longer one left behind.
  karta.SetStr("Nazwaosob", "ab");
  // The fourth byte held an x from the longer name, so the 0 proves that the remainder was
  // cleared.
  EXPECT_EQ(At(karta, 19, 4), (Bytes{2, 'a', 'b', 0}));

  // A damaged length byte is read up to the declared length only.
  osoba.Data()[11] = 200;
  // With 200 taken at its word, the text would run on into the fields that follow.
  EXPECT_EQ(osoba.Str("Nazwaosob").size(), 20u);
}

// The PIT-40 record is 623 bytes: its last text keeps 72 characters.
TEST(RecordAccess, Pit40LastTextEndsWithTheRecord) {
  Record pit(layouts::Pit40);
  ASSERT_EQ(pit.Size(), 623u);
  const FieldRef last = layouts::Pit40["H_RodzInneOdlOdPOd"];
  // The field's bytes count includes the length byte: it starts at 550, and 550 + 1 + 72 = 623,
  // the size of the record.
  EXPECT_EQ(last.offset + last.bytes, 623);
  const std::string text72(72, 'q');
  pit.SetStr(last, text72);
  EXPECT_EQ(pit.Str(last), text72);
  // 80 characters are offered and the last 8 dropped. No field follows this one, so writing them
  // would run past the end of the record.
  pit.SetStr(last, text72 + "rstuvwxy");
  EXPECT_EQ(pit.Str(last), text72);
  EXPECT_EQ(pit.Buffer()[550], 72);
}

// Wrong use must end in an exception: a reference from another layout, an accessor that does not
// fit the field's type, an amount out of range, or a buffer that is too short.
TEST(RecordAccess, MisuseIsRefused) {
  Record karta(layouts::KarPod);
  // A FieldRef is valid only for the layout it came from. Here offset 32 was worked out for
  // SkKaPo, and in a KarPod record it would read whatever lies there.
  EXPECT_THROW(karta.Str(layouts::SkKaPo["Miesiac"]), std::logic_error);
  EXPECT_THROW(karta.Real("Nazwaosob"), std::logic_error);
  EXPECT_THROW(karta.SetStr("Zus", "1"), std::logic_error);
  EXPECT_THROW(karta.Bool("ZusZlec"), std::logic_error);

  karta.SetReal("Zus", 12.5);
  const Bytes before = At(karta, 72, 6);
  // The 6-byte real ends near 1.7e38, so 1e40 cannot be stored. The bytes of 12.5 must be
  // unchanged afterwards, which means the conversion has to succeed before anything is written to
  // the record.
  EXPECT_THROW(karta.SetReal("Zus", 1e40), EOverflow);
  EXPECT_EQ(At(karta, 72, 6), before);

  std::uint8_t shorter[100] = {};
  // A view works on memory given by the caller, so its length is compared with the layout when the
  // view is made. 100 bytes cannot hold the 262 of KarPod.
  EXPECT_THROW(RecordView(layouts::KarPod, shorter, sizeof shorter), std::invalid_argument);
}

// Copy construction, assignment and Assign must each copy the bytes. If two records shared a
// buffer, a change in one would show in the other.
TEST(RecordAccess, RecordCopiesOwnTheirBytes) {
  Record a(layouts::SkKZus);
  a.SetStr("Miesiac", "03");
  Record b = a;
  b.SetStr("Miesiac", "04");
  EXPECT_EQ(a.Str("Miesiac"), "03");
  EXPECT_EQ(b.Str("Miesiac"), "04");
  a = b;
  // Clearing b after the assignment shows that a holds its own "04".
  b.Clear();
  EXPECT_EQ(a.Str("Miesiac"), "04");
  // Takes over the cleared bytes of b; a length byte of 0 reads as empty text.
  a.Assign(b.Buffer());
  EXPECT_EQ(a.Str("Miesiac"), "");
}

// The dataset gets the fields in record order with their type codes.
TEST(LayoutTable, DatasetSchemaFollowsTheLayout) {
  // Stands in for the dataset: AddLayoutFields needs only an object with a matching AddField, and
  // the calls are kept in the order they arrive.
  struct Recorder {
    std::vector<std::tuple<std::string, int, int>> calls;
    void AddField(const std::string& name, std::uint8_t code, std::uint16_t size) {
      calls.emplace_back(name, code, size);
    }
  } table;
  AddLayoutFields(table, layouts::Osoby);
  ASSERT_EQ(table.calls.size(), static_cast<std::size_t>(layouts::Osoby.FieldCount()));
  // The size passed on is the declared 6 characters, without the length byte, although the field
  // takes 7 bytes in the record.
  EXPECT_EQ(table.calls[0], std::make_tuple(std::string("Indeksosob"), 1, 6));
  // The index is the field's place in the record, counted from 0, so a field inserted or moved
  // before it shifts these expectations. Code 10 goes with the Boolean flag, code 6 with the Real
  // amount below, and both pass a size of 0.
  EXPECT_EQ(table.calls[57], std::make_tuple(std::string("ZatrOdpowMat"), 10, 0));
  EXPECT_EQ(table.calls[63], std::make_tuple(std::string("ZatrUrlopPop"), 2, 0));
  EXPECT_EQ(table.calls[70], std::make_tuple(std::string("PlacStZasadn"), 6, 0));
}

}  // namespace
}  // namespace didur
