#pragma once
// The data layer's shared globals: the settings of the start-up step, the
// code pages of text output, the report file and the data files' names.
// The member initialisers are the values after a start-up without
// parameters; reset() restores them (tests).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/report_file.h"

namespace didur {

struct DataGlobals {
  std::string YearSuffix = "06";        // two-digit fiscal year of the yearly files
  bool ReadNoLock = true;               // last argument of every record read and rewrite
  bool OpenReadOnly = false;
  bool OpenAllReadOnly = false;
  bool OpenSaveMode = false;
  bool OpenNet = true;                  // fileblocks are opened for several stations
  std::uint8_t OutputCodePage = 0;      // see data/text_utils.h
  std::uint8_t SourceCodePage = 0;
  std::string CurrencyWord;             // written by AmountInWords after the units
  TextFile ReportFile;
  std::string ReportFileNo;             // number part of a text printout's name
  bool NewRecordMode = false;           // a browser opens its editor to add (true) or edit
  std::uint8_t KodyKategoria = 0;       // index into KodyPrefix for the codes picker
  bool RetryAfterLock = false;

  // The program's parameters (without its name), kept for a second reading.
  std::vector<std::string> ProgramParameters;

  // Base names of the data files (no folder, no extension), from the table
  // of data files (data/file_set.h); the yearly ones carry the YearSuffix of
  // the start-up step. KALEND and KALOBE are named by their users before
  // each open.
  std::string BazaOsobFileName;
  std::string DaneCfgFileName;
  std::string KartPodFileName;
  std::string SkladKartPodFileName;
  std::string ZusOsobFileName;
  std::string ZleceniaFileName;
  std::string SkladZusOsobFileName;
  std::string ZmianZusOsobFileName;
  std::string UDzieloFileName;
  std::string PlacOsobFileName;
  std::string SkladPlacOsobFileName;
  std::string ListPlacOsFileName;
  std::string SkladListPlacOsFileName;
  std::string ListPlacDefFileName;
  std::string SkladListPlacDefFileName;
  std::string DefDrukListPFileName;
  std::string DefSklFileName;
  std::string LiczListPlacFileName;
  std::string UrzadSkarbFileName;
  std::string BazaUmowyFileName;
  std::string BazaSwiadPracyFileName;
  std::string BazaKodyFileName;
  std::string BazaKalendarzFileName;
  std::string BazaKalObecFileName;
  std::string BazaKodyskladFileName;

  DataGlobals() { BuildFileNames(); }
  void reset();
  // Names the data files; the yearly ones take the current YearSuffix.
  void BuildFileNames();
};

extern DataGlobals Data;

inline constexpr std::string_view KalendBaseName = "KALEND";
inline constexpr std::string_view KalObecBaseName = "KALOBE";

// Category prefixes of the KODY dictionary, by category 1..29 (0 unused); a
// KODY key is the prefix and the code, 8 characters.
inline constexpr std::array<std::string_view, 30> KodyPrefix = {
    "",     "POS-", "STC-", "POW-", "ZNJ-", "KON-", "RZU-", "FOZ-", "STA-", "KOO-",
    "WCP-", "SCP-", "ROP-", "RON-", "SPZ-", "GRP-", "SDW-", "STW-", "STP-", "RZP-",
    "ROS-", "DOS-", "RNA-", "RKA-", "RDN-", "RSK-", "RSP-", "SPL-", "RFP-", "PIT-"};

// Category prefixes of the KODSKLAD dictionary, by category 1..6 (0 unused).
inline constexpr std::array<std::string_view, 7> KodSkladPrefix = {
    "", "RSK-", "RSP-", "PIT-", "SPL-", "RFU-", "RSN-"};

// Key prefixes of the DANECFG record kinds, by the record's kind byte.
inline constexpr std::array<std::string_view, 38> DaneCfgPrefix = {
    "HSL-", "ODS-", "FAK-", "WZ -", "DFA-", "DVA-", "DKR-", "DKV-", "DPZ-", "DRW-",
    "DWZ-", "DMM-", "DMP-", "DSK-", "DRA-", "MAT-", "POL-", "NGL-", "FIR-", "BAN-",
    "BRM-", "U01",  "U02",  "U03",  "XXX-", "PZU-", "ZAS-", "KOS-", "ULG-", "PRO-",
    "US1-", "PLA-", "USK-", "PLK-", "BAP-", "ZUS-", "PLZ-", "STR-"};

// Reads the program's parameters (program name excluded), upper-cased:
// "-R" with two digits sets YearSuffix; "-D", "-U", "-PD" and "-PE" with a
// value are accepted without effect; anything else is ignored. A year that is
// not exactly two digits is refused: false, with the message for the user in
// *error, and nothing changed.
bool ParseCommandLine(const std::vector<std::string>& parameters, std::string* error);
// The same on Data.ProgramParameters (the second reading of the tax side).
bool ParseCommandLine(std::string* error);

// The start-up step, before any window exists: defaults, the command line,
// the data files' names, and waits for other stations' locks made shown.
// False with the message in *error when the command line is refused.
bool InitDataLayer(const std::vector<std::string>& parameters, std::string* error);
// The same from main's arguments; a refused command line is reported on
// standard error and gives false (the program then exits with a failure).
bool InitDataLayer(int argc, char** argv);

}  // namespace didur
