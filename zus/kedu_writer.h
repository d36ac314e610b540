#pragma once
// What the ZUS declaration exports share: the KEDU 1.0 file (ISO 8859-2,
// CR LF, one tag or one value per line), its header and footer, the
// document envelope, the payer block DIPL, the value forms, the walk over
// the ZUS cards of the chosen index range and the per-person reads.
//
// A file is written under a temporary name and put in place only when it
// is complete: a refused value, a lock given up in the walk or a write
// error leaves the previous file. Text from the data files is Mazovia and
// goes out with its Polish letters as ISO 8859-2 capitals; the program's
// own code pages are not touched.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/config_records.h"
#include "data/layouts.h"
#include "data/record_layout.h"
#include "zus/zus_globals.h"

namespace didur {

// An amount that the declaration cannot carry: below zero once rounded to
// the grosz, or more digits than its field has. It stops the export.
class KeduValueRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A lock the clerk gave up during the walk. It stops the export without a
// word: the clerk chose to.
class KeduWalkGivenUp : public std::exception {};
// After a read that failed: raises KeduWalkGivenUp when it was a lock the
// clerk gave up rather than a missing record.
void StopIfGivenUp();

// Value forms.
std::string KeduDate(std::string_view date);
std::string KeduPeriod(std::string_view from, std::string_view to);
std::string KeduPostCode(std::string_view code);
std::string StripDashes(std::string_view text);
std::string StripBlanks(std::string_view text);
std::string KeduReportId(const ZusDeclParamsRec& params);
// The amount in hundredths (a half hundredth away from zero), zero-filled
// to 8 or 7 digits; false when it is below zero or too long.
bool KeduAmount(double value, int digits, std::string& out);
// The same, raising KeduValueRefused with the person's index.
std::string KeduAmount8(double value);
std::string KeduAmount7(double value);
// A branch flag as the files carry it: the "1" of the personnel side's
// editor is the card's "X".
std::string KeduFlag(std::string_view flag);
// "dd-mm-yyyy" as "yyyy-mm-dd", and a personnel date stored "yy-mm-dd" or
// entered "yy/mm/dd" the same way, so that the two compare as text.
std::string YearFirstDate(std::string_view ddmmyyyy);
std::string PersonnelDateYearFirst(std::string_view ymd);
// A Mazovia text fitted to width and converted to the file's code page.
std::string KeduText(std::string_view mazovia, int width);
// An insurance title code as a block carries it. The insurer refuses a
// title that is not six digits: the person is noted, and the export then
// writes nothing and names everyone noted.
std::string KeduTitle(std::string_view code);
// ZUA and ZWUA declare the changes of title from a date; without one they
// would declare no one. False, the clerk told which field it is, when the
// date is missing.
bool KeduChangeDateGiven(const char* field_caption);

// One line of the file.
void KeduLine(std::string_view line);
void WriteKeduHeader();
void WriteKeduFooter();
void OpenKeduDocument(std::string_view kind);   // "ZUA", "RCA", ...
void CloseKeduDocument(std::string_view kind);
// The foot of a monthly report: the date of the declaration (OPLR) and the
// envelope's closing.
void WriteKeduReportFoot(std::string_view kind);
// DIPL from Records.ZusPayerRec; the document's series and number
// converted or as stored.
void WriteDipl(bool convert_document);

// The person's personnel record (OSOBY), monthly ZUS entry of the month and
// change record (ZMIANZUS) of the date or after it; false when there is
// none; a read given up raises KeduWalkGivenUp.
bool ReadKeduOsoba(std::string_view index, Record& rec);
bool ReadKeduSkladZus(std::string_view index, int month, Record& rec);
bool ReadKeduZmianZus(std::string_view date, std::string_view index, Record& rec);

// The skeleton of an export: the payer record (none: the message, no
// file), the file, the header, head(), every card of the range through
// person(card), foot(), the footer; the finished file's name for the
// viewer, or empty when the export stopped or a title was missing (the old
// file stays).
// person() may raise KeduValueRefused, named with the card's index, and
// KeduWalkGivenUp.
std::string RunKeduExport(const std::string& file_name, const std::function<void()>& head,
                          const std::function<void(const Record& card)>& person,
                          const std::function<void()>& foot);

}  // namespace didur
