#pragma once
// The one table of the program's data files. Per file: its set name, base
// name (followed by YearSuffix when yearly), record layout and length, keys
// and index names, and the questions of its open routine. Everything else
// derives from it: the file names (data/globals.h), the create, open and
// rebuild routines (data/open_files.h), the key builders of the record
// routines, the data module's tables and the shipped schema files.
//
// A key is a list of parts, each made from one field of the layout: the
// field's text (upper-cased with UpperPl, cut to its first characters,
// filled or cut with FitStr, or filled on the left) or a number written in
// decimal. BuildKey is the one routine that makes a key, for every caller.
//
// The first kFileSetCount files are the data-file set: each has a file-name
// global, a handle and an open routine. The others are opened by the tables
// that show them, under the names those tables store.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/globals.h"
#include "data/record_layout.h"
#include "isam/fileblock.h"

namespace didur {

enum class FileSet {
  BazaOsob,
  DaneCfg,
  KartPod,
  SkladKartPod,
  ZusOsob,
  Zlecenia,
  SkladZusOsob,
  ZmianZusOsob,
  UDzielo,
  PlacOsob,
  SkladPlacOsob,
  ListPlacOs,
  SkladListPlacOs,
  ListPlacDef,
  SkladListPlacDef,
  DefDrukListP,
  DefSkl,
  LiczListPlac,
  UrzadSkarb,
  BazaUmowy,
  BazaSwiadPracy,
  BazaKody,
  BazaKalendarz,
  BazaKalObec,
  BazaKodysklad,
  // Opened by their tables only.
  DaneDod,   // children and previous employment
  Pit4R,
  Pit40,
  KasaChor,  // health funds
  OpisOsob,  // the employees' notes
};
inline constexpr int kFileSetCount = 25;
inline constexpr int kDataFileCount = 30;

// Writes key key_nr of the record into key; any other key number leaves key
// untouched. The same builder serves inserts, searches and the re-index.
using SetKeyBuilder = KeyOfRecord;

// The questions of a file's open routine, UTF-8, exact texts (their typos
// are the system's own). The other-error question is other_error, the
// engine's code in decimal and other_closing, or other_error alone when
// other_shows_code is false. DaneCfg keeps its texts in Mazovia and shows
// them through MazoviaToPlainOrCp852 (stored_in_mazovia).
struct OpenQuestions {
  std::string_view interrupted_copy;  // data file missing, save copy present
  std::string_view create;            // data file missing
  std::string_view index;             // index damaged or not matching
  std::string_view locked;            // file locked, at every 100th try
  std::string_view other_error;
  std::string_view other_closing;
  bool other_shows_code = true;
  bool stored_in_mazovia = false;
};

// How a key part is made from its field.
enum class KeyForm : std::uint8_t {
  Text,        // the text, fit width (FitStr) when width > 0
  Upper,       // the text upper-cased (UpperPl), fit width when width > 0
  PadLeft,     // the text filled on the left with blanks to width, never cut
  Decimal,     // an integer field in decimal, fit width
  FirstDigit,  // the first character of an integer field in decimal (signed 16 bits)
  TwoDigits,   // a byte as two digits, the first zero-filled
  KindPrefix,  // DaneCfgPrefix of the kind byte (none beyond the table)
  DateYmd,     // a "dd-mm-yyyy" date as "yyyy-mm-dd"
};

struct KeyPart {
  FieldRef field;
  KeyForm form = KeyForm::Text;
  std::uint8_t width = 0;
  std::uint8_t take = 0;  // Text and Upper: only the first `take` characters (0: all)
};

struct FileSetKey {
  std::uint8_t length = 0;
  bool allow_duplicates = false;
  std::span<const KeyPart> parts;
  // The index's name and field list, as the tables and schema files name
  // it (empty where nothing names it).
  std::string_view index_name;
  std::string_view index_fields;
};

struct FileSetInfo {
  FileSet set;
  std::string_view set_name;   // "BazaOsob"
  std::string_view base_name;  // "OSOBY"; yearly files add two year digits
  bool yearly;                 // base name followed by YearSuffix
  bool named_by_user;          // KALEND and KALOBE: their users set the name
  std::string DataGlobals::*file_name;  // nullptr for the files outside the set
  const RecordLayout* layout;  // the fields the keys are read from
  int record_length;
  int num_keys;
  std::span<const FileSetKey> keys;
  SetKeyBuilder key_builder;
  OpenQuestions questions;     // empty for the files outside the set
};

const FileSetInfo& FileSetOf(FileSet set);
// The data-file set: the files with open routines.
std::span<const FileSetInfo> AllFileSets();
// Every data file.
std::span<const FileSetInfo> AllDataFiles();
inline bool InFileSet(FileSet set) { return static_cast<int>(set) < kFileSetCount; }

// The file-name global of a set member (base name without extension).
std::string& FileNameOf(FileSet set);
// A file's base name as the start-up step names it: yearly ones with the
// current YearSuffix.
std::string DataFileName(FileSet set);
// The descriptor given to create and rebuild: the file's keys in order,
// every further entry zero.
IsamIndDescr IndexDescriptorOf(FileSet set);

// Builds key key_nr of a record of the file from the layout's fields; any
// other key number leaves key untouched.
void BuildKey(FileSet set, const void* rec, int key_nr, std::string& key);

// The open routine's question texts as the clerk sees them (UTF-8).
std::string InterruptedCopyQuestion(FileSet set);
std::string CreateQuestion(FileSet set);
std::string IndexQuestion(FileSet set);
std::string LockedQuestion(FileSet set);
std::string OtherErrorQuestion(FileSet set, int engine_error);
// The name one of those questions gives the file ("KartPod" in "Bledny
// zbior Indeksowy KartPod. Czy go odtworzyc"); the set's own name where the
// question names none.
std::string NameInQuestion(FileSet set, std::string_view question);

// The key builders of the files by their own names. KARZUS's builder is
// ZusOsobKey.
inline void BazaOsobKey(const void* r, int k, std::string& key) { BuildKey(FileSet::BazaOsob, r, k, key); }
inline void DaneCfgKey(const void* r, int k, std::string& key) { BuildKey(FileSet::DaneCfg, r, k, key); }
inline void KartPodKey(const void* r, int k, std::string& key) { BuildKey(FileSet::KartPod, r, k, key); }
inline void SkladKartPodKey(const void* r, int k, std::string& key) { BuildKey(FileSet::SkladKartPod, r, k, key); }
inline void ZusOsobKey(const void* r, int k, std::string& key) { BuildKey(FileSet::ZusOsob, r, k, key); }
inline void ZleceniaKey(const void* r, int k, std::string& key) { BuildKey(FileSet::Zlecenia, r, k, key); }
inline void SkladZusOsobKey(const void* r, int k, std::string& key) { BuildKey(FileSet::SkladZusOsob, r, k, key); }
inline void ZmianZusOsobKey(const void* r, int k, std::string& key) { BuildKey(FileSet::ZmianZusOsob, r, k, key); }
inline void UDzieloKey(const void* r, int k, std::string& key) { BuildKey(FileSet::UDzielo, r, k, key); }
inline void PlacOsobKey(const void* r, int k, std::string& key) { BuildKey(FileSet::PlacOsob, r, k, key); }
inline void SkladPlacOsobKey(const void* r, int k, std::string& key) { BuildKey(FileSet::SkladPlacOsob, r, k, key); }
inline void ListPlacOsKey(const void* r, int k, std::string& key) { BuildKey(FileSet::ListPlacOs, r, k, key); }
inline void SkladListPlacOsKey(const void* r, int k, std::string& key) {
  BuildKey(FileSet::SkladListPlacOs, r, k, key);
}
inline void ListPlacDefKey(const void* r, int k, std::string& key) { BuildKey(FileSet::ListPlacDef, r, k, key); }
inline void SkladListPlacDefKey(const void* r, int k, std::string& key) {
  BuildKey(FileSet::SkladListPlacDef, r, k, key);
}
inline void DefDrukListPKey(const void* r, int k, std::string& key) { BuildKey(FileSet::DefDrukListP, r, k, key); }
inline void DefSklKey(const void* r, int k, std::string& key) { BuildKey(FileSet::DefSkl, r, k, key); }
inline void LiczListPlacKey(const void* r, int k, std::string& key) { BuildKey(FileSet::LiczListPlac, r, k, key); }
inline void UrzadSkarbKey(const void* r, int k, std::string& key) { BuildKey(FileSet::UrzadSkarb, r, k, key); }
inline void BazaUmowyKey(const void* r, int k, std::string& key) { BuildKey(FileSet::BazaUmowy, r, k, key); }
inline void BazaSwiadPracyKey(const void* r, int k, std::string& key) { BuildKey(FileSet::BazaSwiadPracy, r, k, key); }
inline void BazaKodyKey(const void* r, int k, std::string& key) { BuildKey(FileSet::BazaKody, r, k, key); }
inline void BazaKalendarzKey(const void* r, int k, std::string& key) { BuildKey(FileSet::BazaKalendarz, r, k, key); }
inline void BazaKalObecKey(const void* r, int k, std::string& key) { BuildKey(FileSet::BazaKalObec, r, k, key); }
inline void BazaKodyskladKey(const void* r, int k, std::string& key) { BuildKey(FileSet::BazaKodysklad, r, k, key); }
inline void DaneDodKey(const void* r, int k, std::string& key) { BuildKey(FileSet::DaneDod, r, k, key); }
inline void Pit4RKey(const void* r, int k, std::string& key) { BuildKey(FileSet::Pit4R, r, k, key); }
inline void Pit40Key(const void* r, int k, std::string& key) { BuildKey(FileSet::Pit40, r, k, key); }
inline void KasaChorKey(const void* r, int k, std::string& key) { BuildKey(FileSet::KasaChor, r, k, key); }
inline void OpisOsobKey(const void* r, int k, std::string& key) { BuildKey(FileSet::OpisOsob, r, k, key); }

}  // namespace didur
