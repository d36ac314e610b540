#pragma once
// The program's 25 data files: per file its set name, base name, record
// length, keys and key builder, and the questions its open routine asks.
//
// Records are the bytes of the stored layout, the engine's 4-byte record
// header included, so the first field lies at offset 4. A short string of
// room N takes N + 1 bytes: a length byte and the characters.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/globals.h"
#include "isam/fileblock.h"

namespace didur {

// Writes key key_nr of the record into key; any other key number leaves key
// untouched. The same builder serves inserts, searches and the re-index.
using SetKeyBuilder = void (*)(const void* rec, int key_nr, std::string& key);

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
};
inline constexpr int kFileSetCount = 25;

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

struct FileSetKey {
  std::uint8_t length = 0;
  bool allow_duplicates = false;
};

struct FileSetInfo {
  FileSet set;
  std::string_view set_name;   // "BazaOsob"
  std::string_view base_name;  // "OSOBY"; yearly files add two year digits
  bool yearly;                 // base name followed by YearSuffix
  bool named_by_user;          // KALEND and KALOBE: their users set the name
  std::string DataGlobals::*file_name;
  int record_length;
  int num_keys;
  std::array<FileSetKey, 4> keys;
  SetKeyBuilder key_builder;
  OpenQuestions questions;
};

const FileSetInfo& FileSetOf(FileSet set);
std::span<const FileSetInfo, kFileSetCount> AllFileSets();

// The file-name global of the set (base name without extension).
std::string& FileNameOf(FileSet set);
// The descriptor given to create and rebuild: the set's keys in order, every
// further entry zero.
IsamIndDescr IndexDescriptorOf(FileSet set);

// The open routine's question texts as the clerk sees them (UTF-8).
std::string InterruptedCopyQuestion(FileSet set);
std::string CreateQuestion(FileSet set);
std::string IndexQuestion(FileSet set);
std::string LockedQuestion(FileSet set);
std::string OtherErrorQuestion(FileSet set, int engine_error);

// The key builders of the sets. UDzielo's keys are Zlecenia's; KARZUS's
// builder is ZusOsobKey.
void BazaOsobKey(const void* rec, int key_nr, std::string& key);
void DaneCfgKey(const void* rec, int key_nr, std::string& key);
void KartPodKey(const void* rec, int key_nr, std::string& key);
void SkladKartPodKey(const void* rec, int key_nr, std::string& key);
void ZusOsobKey(const void* rec, int key_nr, std::string& key);
void ZleceniaKey(const void* rec, int key_nr, std::string& key);
void SkladZusOsobKey(const void* rec, int key_nr, std::string& key);
void ZmianZusOsobKey(const void* rec, int key_nr, std::string& key);
void UDzieloKey(const void* rec, int key_nr, std::string& key);
void PlacOsobKey(const void* rec, int key_nr, std::string& key);
void SkladPlacOsobKey(const void* rec, int key_nr, std::string& key);
void ListPlacOsKey(const void* rec, int key_nr, std::string& key);
void SkladListPlacOsKey(const void* rec, int key_nr, std::string& key);
void ListPlacDefKey(const void* rec, int key_nr, std::string& key);
void SkladListPlacDefKey(const void* rec, int key_nr, std::string& key);
void DefDrukListPKey(const void* rec, int key_nr, std::string& key);
void DefSklKey(const void* rec, int key_nr, std::string& key);
void LiczListPlacKey(const void* rec, int key_nr, std::string& key);
void UrzadSkarbKey(const void* rec, int key_nr, std::string& key);
void BazaUmowyKey(const void* rec, int key_nr, std::string& key);
void BazaSwiadPracyKey(const void* rec, int key_nr, std::string& key);
void BazaKodyKey(const void* rec, int key_nr, std::string& key);
void BazaKalendarzKey(const void* rec, int key_nr, std::string& key);
void BazaKalObecKey(const void* rec, int key_nr, std::string& key);
void BazaKodyskladKey(const void* rec, int key_nr, std::string& key);

}  // namespace didur
