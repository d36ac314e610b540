// The data files' key builders read the fields where the layout table puts
// them: a record filled through the layout gives the keys of its file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/file_set.h"
#include "data/layouts.h"
#include "data/text_utils.h"

namespace didur {
namespace {

// Names are typed in UTF-8 here but stored in Mazovia, where a Polish letter takes one byte, so a
// cut at ten bytes is a cut at ten letters.
std::string M(const char* utf8) { return Utf8ToMazovia(utf8); }
std::string Fit(const std::string& s, int n) { return FitStr(s, n); }

// One file set with a record filled by field name and the keys that record must give.
struct Case {
  FileSet set;
  const RecordLayout* layout;
  std::function<void(Record&)> fill;
  std::vector<std::string> keys;  // key 1 onward
};

// Fields are written through the layout, but the key builder gets only the record's bytes. A field
// whose offset or width differs between the two therefore shows up as a wrong key.
TEST(LayoutKeys, KeyBuildersReadTheLayoutsFields) {
  const std::string ab1 = Fit("AB1", 14);
  const std::vector<Case> cases = {
      {FileSet::BazaOsob,
       &layouts::Osoby,
       [](Record& r) {
         r.SetStr("Indeksosob", "ab1");
         // Fifteen letters against a key of ten: the key is cut to ŁUKASZEWIC, and ł has to be
         // raised to Ł as well.
         r.SetStr("Nazwaosob", M("łukaszewiczówna"));
       },
       {ab1, M("ŁUKASZEWIC")}},
      {FileSet::KartPod,
       &layouts::KarPod,
       [](Record& r) {
         r.SetStr("Indeksosob", "ab1");
         r.SetStr("Nazwaosob", M("żak"));
       },
       {ab1, Fit(M("ŻAK"), 10)}},
      {FileSet::ZusOsob,
       &layouts::KarZus,
       [](Record& r) {
         r.SetStr("Indeksosob", "abcdefgh");
         r.SetStr("Nazwaosob", M("źrebiec-ćwikliński"));
       },
       {Fit("ABCDEFGH", 14), M("ŹREBIEC-ĆW")}},
      {FileSet::DaneCfg,
       &layouts::DaneCfgZus,
       [](Record& r) {
         // The key is ZUS- (4), the index (14) and the year (4), 22 characters in all.
         r.SetStr("Indeks", "zus1");
         r.SetStr("Rok", "2008");
         r.SetInt("X", layouts::kDaneCfgZusRates);
       },
       {"ZUS-" + Fit("ZUS1", 14) + "2008"}},
      {FileSet::SkladKartPod,
       &layouts::SkKaPo,
       [](Record& r) {
         r.SetStr("Indeksosob", "ab1");
         r.SetStr("Miesiac", "03");
       },
       {ab1 + "03"}},
      {FileSet::SkladZusOsob,
       &layouts::SkKZus,
       [](Record& r) {
         r.SetStr("Indeksosob", "ab1");
         // A one-digit month stays at the left and is filled with a blank, "3 ", not turned into
         // "03".
         r.SetStr("Miesiac", "3");
       },
       {ab1 + "3 "}},
      {FileSet::Zlecenia,
       &layouts::Zlecenia,
       [](Record& r) {
         // The contract number stands at the right of its four places, so as text "   7" sorts
         // before "  12". In key 1 the person's index takes only six places, followed by the
         // date's eight.
         r.SetStr("NumerUmowy", "7");
         r.SetStr("IndeksOsob", "ab1");
         r.SetStr("DataZlecenia", "08-03-15");
       },
       {"AB1   08-03-15", "   7", "08-03-15"}},
      {FileSet::UDzielo,
       &layouts::UDzielo,
       [](Record& r) {
         r.SetStr("NumerUmowy", "12");
         r.SetStr("IndeksOsob", "ab1");
         r.SetStr("DataUDzielo", "08-04-01");
       },
       {"AB1   08-04-01", "  12", "08-04-01"}},
      {FileSet::ZmianZusOsob,
       &layouts::ZmianZus,
       [](Record& r) {
         r.SetStr("IndeksOsob", "123");
         // The day-first date is turned year first in the key, 05-03-2006 into 2006-03-05, so that
         // text order is date order.
         r.SetStr("DataZmiany", "05-03-2006");
       },
       {Fit("123", 14) + "2006-03-05"}},
      {FileSet::PlacOsob,
       &layouts::PlacOsob,
       [](Record& r) {
         r.SetStr("Indeksosob", "ab1");
         r.SetStr("Nazwaosob", "kowalski");
         r.SetStr("SymbolListy", "li");
         r.SetStr("Miesiac", "03");
         r.SetStr("DataWyplaty", "08-03-31");
         r.SetStr("KomOrg", "ko");
       },
       {"LI  03" + ab1, ab1 + "08-03-31", Fit("KOWALSKI", 20), "LI  KO  03"}},
      {FileSet::SkladPlacOsob,
       &layouts::SkladPlacOsob,
       [](Record& r) {
         r.SetStr("Indeksosob", "ab1");
         r.SetStr("SymbolListy", "li");
         r.SetStr("Miesiac", "03");
         // Keys 1 and 2 hold the same four fields and differ in where the list symbol stands:
         // before the month and component, or after them.
         r.SetStr("Indeksskladnika", "0101");
         r.SetStr("IndeksDoPit", "p1");
       },
       {ab1 + "LI  030101", ab1 + "030101LI  ", ab1 + "03p1  "}},
      {FileSet::ListPlacOs,
       &layouts::ListPlacOs,
       [](Record& r) {
         r.SetStr("Miesiac", "03");
         r.SetStr("SymbolListy", "li");
       },
       {"03LI  "}},
      {FileSet::SkladListPlacOs,
       &layouts::SkladListPlacOs,
       [](Record& r) {
         r.SetStr("Miesiac", "03");
         r.SetStr("SymbolListy", "li");
         // Only the list symbol is raised to capitals in this key; the unit and the person's index
         // keep their case, unlike in PlacOsob.
         r.SetStr("KomOrg", "ko");
         r.SetStr("Indeksosob", "ab1");
       },
       {"03LI  ko  " + Fit("ab1", 14)}},
      {FileSet::ListPlacDef,
       &layouts::ListPlacDef,
       [](Record& r) { r.SetStr("SymbolListy", "li"); },
       {"LI  "}},
      {FileSet::SkladListPlacDef,
       &layouts::SkladListPlacDef,
       [](Record& r) {
         r.SetStr("SymbolListy", "li");
         // Filled to show that it stays out of the key, which is the list symbol alone.
         r.SetStr("IndeksSkladnika", "0101");
       },
       {"LI  "}},
      {FileSet::DefDrukListP,
       &layouts::DefDrukListP,
       [](Record& r) {
         r.SetStr("SymbolListy", "li");
         // This number is filled with a zero, 7 into "07", so it sorts before "10".
         r.SetInt("NrKolejny", 7);
       },
       {"LI  07"}},
      {FileSet::DefSkl, &layouts::DefSkl, [](Record& r) { r.SetStr("IndeksSkladnika", "ab"); }, {"AB  "}},
      {FileSet::LiczListPlac,
       &layouts::LiczListPlac,
       [](Record& r) {
         r.SetInt("Numer", 1234);
         r.SetStr("Kod1", "ab");
         r.SetStr("Kod2", "cd");
       },
       {"AB  CD  ", "AB  " + Fit("1234", 16)}},
      {FileSet::UrzadSkarb,
       &layouts::UrzadSka,
       [](Record& r) {
         r.SetStr("IndeksUrzad", "us1");
         r.SetStr("MiastUrzad", M("łódź-śródmieście"));
       },
       {Fit("US1", 14), M("ŁÓDŹ-ŚRÓDM")}},
      {FileSet::BazaUmowy, &layouts::UmowyP, [](Record& r) { r.SetStr("IndeksOsob", "ab1"); }, {ab1}},
      {FileSet::BazaSwiadPracy, &layouts::SwPrac03, [](Record& r) { r.SetStr("IndeksOsob", "ab1"); }, {ab1}},
      {FileSet::BazaKody, &layouts::Kody, [](Record& r) { r.SetStr("IndeksKodu", "sta-ab"); }, {"STA-AB  "}},
      {FileSet::BazaKodysklad,
       &layouts::KodSklad,
       [](Record& r) { r.SetStr("IndeksKodu", "rsk-0101"); },
       {"RSK-0101"}},
      {FileSet::BazaKalendarz, &layouts::Kalend, [](Record& r) { r.SetInt("Miesiac", 7); }, {"7 "}},
      {FileSet::BazaKalObec,
       &layouts::KalObe,
       [](Record& r) {
         // The index keeps its small letters in this key.
         r.SetStr("IndeksOsob", "ab1");
         r.SetInt("Miesiac", 11);
       },
       {Fit("ab1", 14) + "11"}},
  };
  // A set added to the table without a case here fails at this count.
  EXPECT_EQ(cases.size(), static_cast<std::size_t>(kFileSetCount));
  for (const Case& c : cases) {
    const FileSetInfo& info = FileSetOf(c.set);
    SCOPED_TRACE(std::string(info.set_name));
    EXPECT_EQ(info.record_length, c.layout->RecordLength());
    // Fatal, since the loop below indexes the expected keys by the table's count and would run
    // past their end.
    ASSERT_EQ(static_cast<std::size_t>(info.num_keys), c.keys.size());
    Record rec(*c.layout);
    c.fill(rec);
    for (int k = 1; k <= info.num_keys; ++k) {
      std::string key;
      info.key_builder(rec.Data(), k, key);
      // Keys are numbered from 1, the vectors from 0.
      EXPECT_EQ(key, c.keys[static_cast<std::size_t>(k - 1)]) << "key " << k;
      // The length declared in the table is a separate source: the builder could give the expected
      // text and still disagree with it.
      EXPECT_EQ(key.size(), info.keys[static_cast<std::size_t>(k - 1)].length) << "key " << k;
    }
  }
}

}  // namespace
}  // namespace didur
