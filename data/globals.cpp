/*
 * Keeps the data layer's one shared settings object and fills it at start-up. InitDataLayer sets
 * the defaults, lets ParseCommandLine replace the year, and builds the file names last, because
 * the yearly names end in YearSuffix. A refused command line stops it before that step, so the
 * names stay as they were.
 */
#include "data/globals.h"

#include <cstdio>

#include "data/file_set.h"
#include "data/open_files.h"
#include "data/text_utils.h"

namespace didur {

DataGlobals Data;

void DataGlobals::reset() {
  ReportFile.Abandon();
  ReportFile.Assign({});
  YearSuffix = "06";
  ReadNoLock = true;
  OpenReadOnly = false;
  OpenAllReadOnly = false;
  OpenSaveMode = false;
  OpenNet = true;
  OutputCodePage = 0;
  SourceCodePage = 0;
  CurrencyWord.clear();
  ReportFileNo.clear();
  NewRecordMode = false;
  KodyKategoria = 0;
  RetryAfterLock = false;
  ProgramParameters.clear();
  // Must follow the reset of YearSuffix, or the yearly names would keep the former year.
  BuildFileNames();
  BazaKalendarzFileName.clear();
  BazaKalObecFileName.clear();
}

void DataGlobals::BuildFileNames() {
  for (const FileSetInfo& info : AllFileSets()) {
    // file_name points to a member of DataGlobals, so the table decides which field is filled;
    // with suffix 07 a yearly base PLACPR gives PLACPR07.
    if (!info.named_by_user) this->*info.file_name = std::string(info.base_name) + (info.yearly ? YearSuffix : "");
  }
}

namespace {

bool IsTwoDigits(std::string_view s) {
  return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& parameters, std::string* error) {
  std::string year;
  for (const std::string& raw : parameters) {
    // Parameters are short strings: what lies past 255 characters is not read.
    const std::string p = UpperPl(std::string_view(raw).substr(0, 255));
    if (p.size() < 2 || p[0] != '-') continue;
    if (p[1] == 'R') {
      const std::string_view value = std::string_view(p).substr(2);
      // "-R7", "-R2007" and a bare "-R" all fail here.
      if (!IsTwoDigits(value)) {
        if (error) {
          *error = "Błędny parametr \"" + raw +
                   "\": rok podaje się dwiema cyframi, np. -R07 dla roku 2007.";
        }
        return false;
      }
      // Held locally until every parameter has passed, so "-R07" followed by "-R7" changes
      // nothing; of several good years the last one wins.
      year = value;
    }
    // -D, -U, -PD and -PE carry values that change nothing; others are ignored.
  }
  if (!year.empty()) Data.YearSuffix = year;
  return true;
}

bool ParseCommandLine(std::string* error) { return ParseCommandLine(Data.ProgramParameters, error); }

bool InitDataLayer(const std::vector<std::string>& parameters, std::string* error) {
  Data.ReadNoLock = true;
  Data.OpenReadOnly = false;
  Data.OpenNet = true;
  Data.OpenAllReadOnly = false;
  Data.OpenSaveMode = false;
  Data.YearSuffix = "06";
  // Stored before parsing, since the one-argument ParseCommandLine reads this copy.
  Data.ProgramParameters = parameters;
  if (!ParseCommandLine(error)) return false;
  Data.BuildFileNames();
  Data.CurrencyWord.clear();
  ShowLockWaits();
  return true;
}

bool InitDataLayer(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  std::string error;
  if (InitDataLayer(parameters, &error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

}  // namespace didur
