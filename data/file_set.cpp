#include "data/file_set.h"

#include <cstring>

#include "data/amounts.h"
#include "data/text_utils.h"

namespace didur {

namespace {

const std::uint8_t* Bytes(const void* rec) { return static_cast<const std::uint8_t*>(rec); }

// A short string of room characters at offset; a length byte beyond the
// room (a damaged record) is read as the room.
std::string Str(const void* rec, int offset, int room) {
  const std::uint8_t* p = Bytes(rec) + offset;
  const int len = p[0] <= room ? p[0] : room;
  return std::string(reinterpret_cast<const char*>(p + 1), static_cast<std::size_t>(len));
}

std::int16_t Int16(const void* rec, int offset) {
  const std::uint8_t* p = Bytes(rec) + offset;
  return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

std::int32_t Int32(const void* rec, int offset) {
  const std::uint8_t* p = Bytes(rec) + offset;
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Up(field) fit width, the form of nearly every key part.
std::string UpFit(const void* rec, int offset, int room, int width) {
  return FitStr(UpperPl(Str(rec, offset, room)), width);
}

std::string Fit(const void* rec, int offset, int room, int width) {
  return FitStr(Str(rec, offset, room), width);
}

// Up(first 10 characters of a name) fit 10: the name keys.
std::string NameKey(const void* rec, int offset, int room) {
  return FitStr(UpperPl(Str(rec, offset, room).substr(0, 10)), 10);
}

// Person index and name: OSOBY and KARPOD.
void PersonKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 4, 6, 14);
  if (key_nr == 2) key = NameKey(rec, 11, 20);
}

// Contracts of mandate and for specific work.
void ContractKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 9, 6, 6) + UpFit(rec, 16, 8, 8);
  if (key_nr == 2) key = PadLeft(Str(rec, 4, 4), 4);
  if (key_nr == 3) key = UpFit(rec, 16, 8, 8);
}

// A one-key file keyed by a code: Up(code) fit width.
template <int Offset, int Room, int Width>
void CodeKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, Offset, Room, Width);
}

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
constexpr OpenQuestions kDaneCfgQuestions = {
    "Znalezioy tylko zbiór tymczasowy Dane Cfg. Czy go odtworzyć",
    "Zbiór Dane Cfg nie istnieje. Czy utworzyć nowy",
    "Błędny zbiór Dane Cfg. Czy go odtworzyć",
    "Zbiór Dane Cfg zablokowany. Czy ponowić próbę otwarcia",
    "Błąd Dane Cfg Danych ",
    ". Czy odtworzyć zbiory",
    true,
    true};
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

constexpr FileSetKey U(std::uint8_t length) { return {length, false}; }
constexpr FileSetKey D(std::uint8_t length) { return {length, true}; }

using G = DataGlobals;

// clang-format off
const std::array<FileSetInfo, kFileSetCount> kSets = {{
    // set, name, base name, yearly, named by its user, name global, record length,
    // number of keys, keys (U unique, D with duplicates), key builder, questions
    {FileSet::BazaOsob, "BazaOsob", "OSOBY", false, false, &G::BazaOsobFileName, 1119, 2, {U(14), D(10)},
     BazaOsobKey, kBazaOsobQuestions},
    {FileSet::DaneCfg, "DaneCfg", "DANECFG", false, false, &G::DaneCfgFileName, 508, 1, {U(22)},
     DaneCfgKey, kDaneCfgQuestions},
    {FileSet::KartPod, "KartPod", "KARPOD", true, false, &G::KartPodFileName, 262, 2, {U(14), D(10)},
     KartPodKey, kKartPodQuestions},
    {FileSet::SkladKartPod, "SkladKartPod", "SKKAPO", true, false, &G::SkladKartPodFileName, 247, 1, {U(16)},
     SkladKartPodKey, kSkladKartPodQuestions},
    {FileSet::ZusOsob, "ZusOsob", "KARZUS", true, false, &G::ZusOsobFileName, 614, 2, {U(14), D(10)},
     ZusOsobKey, kZusOsobQuestions},
    {FileSet::Zlecenia, "Zlecenia", "ZLECEN", true, false, &G::ZleceniaFileName, 808, 3, {D(14), D(4), D(8)},
     ZleceniaKey, kZleceniaQuestions},
    {FileSet::SkladZusOsob, "SkladZusOsob", "SKKZUS", true, false, &G::SkladZusOsobFileName, 384, 1, {U(16)},
     SkladZusOsobKey, kSkladZusOsobQuestions},
    {FileSet::ZmianZusOsob, "ZmianZusOsob", "ZMIANZUS", false, false, &G::ZmianZusOsobFileName, 91, 1, {D(24)},
     ZmianZusOsobKey, kZmianZusOsobQuestions},
    {FileSet::UDzielo, "UDzielo", "UDZIEL", true, false, &G::UDzieloFileName, 808, 3, {D(14), D(4), D(8)},
     UDzieloKey, kUDzieloQuestions},
    {FileSet::PlacOsob, "PlacOsob", "PLACPR", true, false, &G::PlacOsobFileName, 330, 4, {U(20), D(22), D(20), D(10)},
     PlacOsobKey, kPlacOsobQuestions},
    {FileSet::SkladPlacOsob, "SkladPlacOsob", "SKPLAC", true, false, &G::SkladPlacOsobFileName, 40, 3, {U(24), U(24), D(20)},
     SkladPlacOsobKey, kSkladPlacOsobQuestions},
    {FileSet::ListPlacOs, "ListPlacOs", "LIPLOS", true, false, &G::ListPlacOsFileName, 73, 1, {D(6)},
     ListPlacOsKey, kListPlacOsQuestions},
    {FileSet::SkladListPlacOs, "SkladListPlacOs", "SLIPLO", true, false, &G::SkladListPlacOsFileName, 90, 1, {U(24)},
     SkladListPlacOsKey, kSkladListPlacOsQuestions},
    {FileSet::ListPlacDef, "ListPlacDef", "LISDEF", false, false, &G::ListPlacDefFileName, 164, 1, {U(4)},
     ListPlacDefKey, kListPlacDefQuestions},
    {FileSet::SkladListPlacDef, "SkladListPlacDef", "SKLLIS", false, false, &G::SkladListPlacDefFileName, 52, 1, {D(4)},
     SkladListPlacDefKey, kSkladListPlacDefQuestions},
    {FileSet::DefDrukListP, "DefDrukListP", "DEFDRL", false, false, &G::DefDrukListPFileName, 52, 1, {U(6)},
     DefDrukListPKey, kDefDrukListPQuestions},
    // DefSkl asks the questions that name SkladKartPod.
    {FileSet::DefSkl, "DefSkl", "DEFSKL", false, false, &G::DefSklFileName, 235, 1, {U(4)},
     DefSklKey, kSkladKartPodQuestions},
    {FileSet::LiczListPlac, "LiczListPlac", "LICZLIST", false, false, &G::LiczListPlacFileName, 129, 2, {U(8), U(20)},
     LiczListPlacKey, kLiczListPlacQuestions},
    {FileSet::UrzadSkarb, "UrzadSkarb", "URZADSKA", false, false, &G::UrzadSkarbFileName, 198, 2, {U(14), D(10)},
     UrzadSkarbKey, kUrzadSkarbQuestions},
    {FileSet::BazaUmowy, "BazaUmowy", "UMOWYP", false, false, &G::BazaUmowyFileName, 628, 1, {U(14)},
     BazaUmowyKey, kBazaUmowyQuestions},
    {FileSet::BazaSwiadPracy, "BazaSwiadPracy", "SWPRAC03", false, false, &G::BazaSwiadPracyFileName, 1528, 1, {U(14)},
     BazaSwiadPracyKey, kBazaSwiadPracyQuestions},
    {FileSet::BazaKody, "BazaKody", "KODY", false, false, &G::BazaKodyFileName, 159, 1, {U(8)},
     BazaKodyKey, kBazaKodyQuestions},
    {FileSet::BazaKalendarz, "BazaKalendarz", "KALEND", false, true, &G::BazaKalendarzFileName, 101, 1, {U(2)},
     BazaKalendarzKey, kBazaKalendarzQuestions},
    {FileSet::BazaKalObec, "BazaKalObec", "KALOBE", false, true, &G::BazaKalObecFileName, 326, 1, {U(16)},
     BazaKalObecKey, kBazaKalObecQuestions},
    {FileSet::BazaKodysklad, "BazaKodysklad", "KODSKLAD", false, false, &G::BazaKodyskladFileName, 82, 1, {U(8)},
     BazaKodyskladKey, kBazaKodyskladQuestions},
}};
// clang-format on

// A question as the clerk sees it: DaneCfg's texts are Mazovia text shown
// through MazoviaToPlainOrCp852 (plain letters at the start-up code page).
std::string Shown(const OpenQuestions& q, std::string_view text) {
  if (!q.stored_in_mazovia) return std::string(text);
  std::string shown = MazoviaToPlainOrCp852(Utf8ToMazovia(text));
  if (Data.SourceCodePage == kCodePageCp852)
    shown = ConvertCodePage(shown, kCodePageCp852, kCodePageMazovia);
  return MazoviaToUtf8(shown);
}

}  // namespace

const FileSetInfo& FileSetOf(FileSet set) { return kSets[static_cast<std::size_t>(set)]; }

std::span<const FileSetInfo, kFileSetCount> AllFileSets() { return kSets; }

std::string& FileNameOf(FileSet set) { return Data.*(FileSetOf(set).file_name); }

IsamIndDescr IndexDescriptorOf(FileSet set) {
  const FileSetInfo& info = FileSetOf(set);
  IsamIndDescr d{};
  for (int k = 0; k < info.num_keys; ++k) {
    d.keys[k].length = info.keys[static_cast<std::size_t>(k)].length;
    d.keys[k].allow_duplicates = info.keys[static_cast<std::size_t>(k)].allow_duplicates;
  }
  return d;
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
  return Shown(
      q, std::string(q.other_error) + std::to_string(engine_error) + std::string(q.other_closing));
}

void BazaOsobKey(const void* rec, int key_nr, std::string& key) { PersonKey(rec, key_nr, key); }

void DaneCfgKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr != 1) return;
  // A kind beyond the prefix table (a damaged record) gets no prefix.
  const std::uint8_t kind = Bytes(rec)[24];
  const std::string_view prefix = kind < DaneCfgPrefix.size() ? DaneCfgPrefix[kind] : "";
  key = std::string(prefix) + UpFit(rec, 4, 14, 14) + Fit(rec, 19, 4, 4);
}

void KartPodKey(const void* rec, int key_nr, std::string& key) { PersonKey(rec, key_nr, key); }

void SkladKartPodKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 4, 6, 14) + Fit(rec, 32, 2, 2);
}

void ZusOsobKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 4, 14, 14);
  if (key_nr == 2) key = NameKey(rec, 19, 31);
}

void ZleceniaKey(const void* rec, int key_nr, std::string& key) { ContractKey(rec, key_nr, key); }

void SkladZusOsobKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 4, 14, 14) + Fit(rec, 19, 2, 2);
}

void ZmianZusOsobKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr != 1) return;
  // "dd-mm-yyyy" becomes "yyyy-mm-dd"; a short date gives what it holds.
  const std::string date = Str(rec, 19, 10);
  auto part = [&date](std::size_t from, std::size_t count) {
    return from < date.size() ? date.substr(from, count) : std::string();
  };
  key = UpFit(rec, 4, 14, 14) + part(6, 4) + "-" + part(3, 2) + "-" + part(0, 2);
}

void UDzieloKey(const void* rec, int key_nr, std::string& key) { ContractKey(rec, key_nr, key); }

void PlacOsobKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 32, 4, 4) + Fit(rec, 37, 2, 2) + UpFit(rec, 4, 6, 14);
  if (key_nr == 2) key = UpFit(rec, 4, 6, 14) + Fit(rec, 140, 8, 8);
  if (key_nr == 3) key = UpFit(rec, 11, 20, 20);
  if (key_nr == 4) key = UpFit(rec, 32, 4, 4) + UpFit(rec, 173, 4, 4) + Fit(rec, 37, 2, 2);
}

void SkladPlacOsobKey(const void* rec, int key_nr, std::string& key) {
  const std::string person = UpFit(rec, 4, 6, 14);
  const std::string list = UpFit(rec, 11, 4, 4);
  const std::string month = Fit(rec, 16, 2, 2);
  const std::string component = Fit(rec, 19, 4, 4);
  if (key_nr == 1) key = person + list + month + component;
  if (key_nr == 2) key = person + month + component + list;
  if (key_nr == 3) key = person + month + Fit(rec, 33, 4, 4);
}

void ListPlacOsKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = Fit(rec, 4, 2, 2) + UpFit(rec, 16, 4, 4);
}

void SkladListPlacOsKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1)
    key = Fit(rec, 4, 2, 2) + UpFit(rec, 7, 4, 4) + Fit(rec, 79, 4, 4) + Fit(rec, 38, 14, 14);
}

void ListPlacDefKey(const void* rec, int key_nr, std::string& key) {
  CodeKey<4, 4, 4>(rec, key_nr, key);
}

void SkladListPlacDefKey(const void* rec, int key_nr, std::string& key) {
  CodeKey<4, 4, 4>(rec, key_nr, key);
}

void DefDrukListPKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 4, 4, 4) + FormatAmount("@#", Bytes(rec)[40]);
}

void DefSklKey(const void* rec, int key_nr, std::string& key) {
  CodeKey<4, 4, 4>(rec, key_nr, key);
}

void LiczListPlacKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 8, 4, 4) + UpFit(rec, 13, 4, 4);
  if (key_nr == 2) key = UpFit(rec, 8, 4, 4) + FitStr(std::to_string(Int32(rec, 4)), 16);
}

void UrzadSkarbKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = UpFit(rec, 4, 14, 14);
  if (key_nr == 2) key = NameKey(rec, 57, 30);
}

void BazaUmowyKey(const void* rec, int key_nr, std::string& key) {
  CodeKey<4, 6, 14>(rec, key_nr, key);
}

void BazaSwiadPracyKey(const void* rec, int key_nr, std::string& key) {
  CodeKey<4, 6, 14>(rec, key_nr, key);
}

void BazaKodyKey(const void* rec, int key_nr, std::string& key) {
  CodeKey<4, 8, 8>(rec, key_nr, key);
}

void BazaKalendarzKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = FitStr(std::to_string(Int16(rec, 4)), 2);
}

void BazaKalObecKey(const void* rec, int key_nr, std::string& key) {
  if (key_nr == 1) key = Fit(rec, 4, 6, 14) + FitStr(std::to_string(Int16(rec, 11)), 2);
}

void BazaKodyskladKey(const void* rec, int key_nr, std::string& key) {
  CodeKey<4, 8, 8>(rec, key_nr, key);
}

}  // namespace didur
