/*
 * Builds the contract and certificate records by copying personnel fields into fresh ones, cutting
 * the joined and looked-up texts to fixed widths and replacing codes with their descriptions from
 * KODY. Those records keep the stored code page; the certificate window's lines and the texts of
 * the scratch row are converted to Windows-1250 on the way out, after any cutting. The scratch
 * table has to be set up before it is opened, and its row filled from the person and the employer
 * while it can be edited.
 */
#include "personnel/employment_documents.h"

#include "data/amounts.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/text_utils.h"

namespace didur {

namespace {

namespace L = layouts;

std::string Cut(std::string s, std::size_t width) {
  if (s.size() > width) s.resize(width);
  return s;
}

std::string FullName(const RecordView& person, std::size_t width) {
  return Cut(person.Str("Imie1") + " " + person.Str("Nazwaosob"), width);
}

// The category numbers of the codes' dictionary the documents name.
constexpr int kKindOfContract = 6;
constexpr int kPost = 8;
constexpr int kUnit = 9;
constexpr int kWorkingTime = 10;
constexpr int kModeOfDismissal = 14;

Record PersonWith(const RecordView& person, std::initializer_list<const char*> fields) {
  Record out(L::Osoby);
  for (const char* f : fields) out.SetStr(f, person.Str(f));
  return out;
}

}  // namespace

// The category is a subscript into KodyPrefix and is not checked, so it must be one of the table's
// own. The lookup key is that prefix followed by the code fitted to 4 characters. A dictionary
// that does not open gives the same result as a code it lacks.
std::string CodeDescription(int category, std::string_view code) {
  Record rec(L::Kody);
  if (OpenBazaKody() &&
      ReadBazaKody(std::string(KodyPrefix[static_cast<std::size_t>(category)]) + FitStr(code, 4), rec))
    return rec.Str("OpisKodu");
  return std::string(code);
}

Record NewContractFrom(const RecordView& person) {
  Record c(L::UmowyP);
  c.SetStr("ImieNazwisko", FullName(person, 40));
  c.SetStr("DataU", person.Str("ZatrDataPrzyj"));
  c.SetStr("DataZglDoPracy", person.Str("ZatrDataObj"));
  // The separating spaces are added even around empty parts, so a person without a flat number
  // gets an address ending in a space. The parts come to more than 50 characters at times, and the
  // cut then takes the end, the flat number first.
  const std::string address = person.Str("MstaleKod") + " " + person.Str("MstaleMiasto") + " " +
                              person.Str("MstaleUlica") + " " + person.Str("MstaleNrDom") + " " +
                              person.Str("MstaleNrLok");
  c.SetStr("PracAdres", Cut(address, 50));
  c.SetStr("WarunkiZ", Cut(CodeDescription(kKindOfContract, person.Str("ZatrRodzUm")), 30));
  c.SetStr("Obowiazki", Cut(CodeDescription(kPost, person.Str("ZatrStanowisko")), 30));
  c.SetStr("RodzajZ", Cut(CodeDescription(kUnit, person.Str("ZatrKomOrg")), 30));
  c.SetStr("WymiarZ", Cut(CodeDescription(kWorkingTime, person.Str("PlacWymPracy")), 30));
  c.SetStr("Wynagrodz1", FormatAmount("########@.@@", person.Real("PlacStZasadn")));
  c.SetStr("IndeksOsob", Cut(person.Str("IndeksOsob"), 6));
  return c;
}

Record NewCertificateFrom(const RecordView& person) {
  Record c(L::SwPrac03);
  c.SetStr("ImieNazwisko", FullName(person, 50));
  c.SetStr("ZatrudOd", person.Str("ZatrDataPrzyj"));
  c.SetStr("ZatrudDo", person.Str("ZatrDataZwoln"));
  c.SetStr("WymiarCzasu", Cut(CodeDescription(kWorkingTime, person.Str("PlacWymPracy")), 30));
  c.SetStr("Stanowiska1", Cut(CodeDescription(kPost, person.Str("ZatrStanowisko")), 50));
  c.SetStr("TrybRozwUmA1", Cut(CodeDescription(kModeOfDismissal, person.Str("ZatrSposZwol")), 50));
  c.SetStr("IndeksOsob", Cut(person.Str("IndeksOsob"), 6));
  return c;
}

Record ContractPerson(const RecordView& person) {
  return PersonWith(person, {"IndeksOsob", "DokNIP", "DokPesel", "IOjca", "IMatki", "DataUr", "MiejscUr"});
}

Record CertificatePerson(const RecordView& person) {
  return PersonWith(person, {"NazwaOsob", "Imie1", "IndeksOsob", "DokNIP", "DokPesel", "IOjca", "IMatki", "DataUr",
                             "MiejscUr", "MStaleKod", "MStaleMiasto", "MStaleUlica", "MStaleNrDom", "MStaleNrLok"});
}

bool CertificateAllowed(std::string_view dismissal_date) {
  // The date begins with its two year digits; fitting to 2 turns an empty date into the two blanks
  // tested next.
  const std::string yy = FitStr(dismissal_date, 2);
  // A blank date is no dismissal: the employee may have a certificate.
  if (yy == "  ") return true;
  // Compared as text, which works because both sides have two characters: "15" passes, "02" and
  // "99" are refused.
  return !(yy > "80" || yy < "03");
}

std::string CertificateName(const RecordView& person) {
  return MazoviaToWin1250(Cut(person.Str("Imie1") + " " + person.Str("Nazwaosob"), 36));
}

std::string CertificateAddress(const RecordView& person) {
  // Each step cut as the address line always was.
  std::string s = Cut(person.Str("MstaleKod") + " ", 7);
  // The widths are running totals of the whole line, not widths of its parts. With a 6-character
  // postcode and its space filling 7, the town has 15 left up to 22, " ul. " reaches 27 and the
  // street 42. A short town leaves its room to the street: with 5 letters the line stands at 17
  // after " ul. ", so the street may take 25.
  s = Cut(s + person.Str("MstaleMiasto"), 22);
  s = Cut(s + " ul. ", 27);
  s = Cut(s + person.Str("MstaleUlica"), 42);
  s = Cut(s + " ", 43);
  s = Cut(s + person.Str("MstaleNrDom"), 49);
  s = Cut(s + " ", 50);
  s = Cut(s + person.Str("MstaleNrLok"), 56);
  return MazoviaToWin1250(s);
}

// The handlers keep a reference to the layout and run after this function returns, so the layout
// must outlive the table.
void SetUpDocumentScratch(TBtTable& table, const RecordLayout& layout) {
  table.FileName = std::string(layout.Name());
  table.FileNameSch = std::string(layout.Name());
  table.TableName = std::string(layout.Name());
  table.SetNet(true);
  table.IndexCount = 1;
  table.OnGetSchema = [&layout](TBtTable& t) { AddLayoutFields(t, layout); };
  table.OnGetIID = [](TBtTable&, IsamIndDescr& iid) {
    iid = IsamIndDescr{};
    // The 6 is the key's length and must agree with the width OnGenerateKey fits the index to.
    iid.keys[0] = {6, false};
  };
  table.OnGenerateKey = [&layout](TBtTable&, const std::uint8_t* buffer, int, IsamKeyStr& key) {
    // RecordView takes a writable pointer; the cast is only for that, and the row is just read
    // here.
    const RecordView row(layout, const_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(layout.RecordLength()));
    key = FitStr(UpperPl(row.Str("Indeksosob")), 6);
  };
  table.IndexDefs().Add("Wg_Indeksu", "IndeksOsob");
}

// Sets fields of the current row and posts nothing, so the caller puts the table in insert or edit
// first and posts afterwards. The same names are used on both sides: a field listed here must
// exist in the scratch layout and in its source record.
void FillScratchPersonAndEmployer(TBtTable& table, const RecordView& person, const RecordView& employer) {
  auto set = [&table](const char* field, const std::string& value) { table.FieldByName(field).SetAsString(value); };
  for (const char* f : {"IndeksOsob", "DataUr", "DokPesel", "DokNIP"}) set(f, person.Str(f));
  for (const char* f : {"IOjca", "IMatki", "MiejscUr"}) set(f, MazoviaToWin1250(person.Str(f)));
  for (const char* f : {"KNazwa1", "KNazwa2", "KPrzedstawic", "KMiasto", "KUlica", "KRegon", "KNIP", "KEKD"})
    set(f, MazoviaToWin1250(employer.Str(f)));
}

}  // namespace didur
