/*
 * Turns the engine's numeric error codes into English messages and into the coarse classes a
 * caller can branch on, and defines the shared Engine object that holds the last outcome. Text and
 * class are found independently: the text by searching a table of ranges, the class by fixed tests
 * on the number. A code can therefore have a class but no text, and a new code needs a look at
 * both places. Only ErrorClass reads Engine; the other two functions depend on nothing but the
 * code passed in.
 */
#include <string>

#include "isam/engine_status.h"

namespace didur {

// Starts with EngineOk true and EngineError 0, so ErrorClass gives kNoErrorClass before any
// operation has run.
EngineStatus Engine;

namespace {

// Covers the codes from first to last, both included; a single code stands in both fields. The
// text is a string literal, so an entry owns nothing.
struct ErrorText {
  int first;
  int last;
  const char* text;
};

// Codes and ranges with their messages, spelling kept as the users know it.
constexpr ErrorText kTexts[] = {
    {9900, 9900, "Invalid path name"},
    {9901, 9901, "Too many open files"},
    {9903, 9903, "File not found"},
    {9904, 9904, "Invalid handle"},
    {9908, 9908, "Invalid access code"},
    {10000, 10000, "Page buffer is smaller than MaxHeight"},
    {10001, 10009, "Serious I/O error occurred while in save mode"},
    {10010, 10010, "File defect, that can be corrected by reindexing"},
    {10020, 10020, "Record length less than 22 or more than 2147483647 bytes"},
    {10030, 10030, "Insufficient memory"},
    {10040, 10040, "Insufficient memory"},
    {10050, 10050, "Invalid number of keys specified"},
    {10055, 10055, "Key too long"},
    {10060, 10060, "Too many keys, or file read error"},
    {10065, 10065, "Attempt to write to read only Fileblock"},
    {10070, 10070, "File read error"},
    {10075, 10075, "File write error"},
    {10080, 10080, "Fileblock not open"},
    {10090, 10090, "Insufficient memory to allocate Fileblock"},
    {10100, 10100, "Insufficient memory to allocate Fileblock"},
    {10110, 10110, "Drive not ready"},
    {10120, 10120, "PageSize incompatible with Fileblock"},
    {10121, 10121, "MaxKeyLen too small"},
    {10122, 10122, "MaxPageSize too small"},
    {10125, 10125, "Key too long"},
    {10130, 10130, "Record 0 must not be accessed"},
    {10135, 10135, "Record 0 must not be accessed"},
    {10140, 10140, "Access not possible, undefined error"},
    {10145, 10145, "Disk full or disk quota exceeded"},
    {10146, 10146, "No write permission in the folder, or the medium is read only"},
    {10147, 10147, "No write permission for the file"},
    {10150, 10150, "Insufficient handles for flush of network Fileblock"},
    {10160, 10160, "Fileblock not correctly closed"},
    {10164, 10164, "Invalid key number"},
    {10170, 10170, "Consistency of Fileblock endangered"},
    {10180, 10180, "Attempt to repair Fileblock failed"},
    {10190, 10190, "Extend handle function requires DOS 3.3 or later"},
    {10191, 10191, "Insufficient memory for new file handle table"},
    {10192, 10192, "Unable to initialize new file handle table"},
    {10200, 10200, "No matching key found"},
    {10205, 10205, "Data record is currently locked"},
    {10210, 10210, "No key found and no larger keys available"},
    {10215, 10215, "Reindex failed, the data file is inconsistent"},
    {10220, 10220, "Key to delete was not found"},
    {10230, 10230, "Cannot add duplicate key"},
    {10240, 10240, "No larger key found"},
    {10245, 10245, "No smaller key found"},
    {10250, 10250, "No larger key found"},
    {10255, 10255, "Sequential access not allowed"},
    {10260, 10260, "No smaller key found"},
    {10265, 10265, "Sequential access not allowed"},
    {10270, 10270, "No matching key and record number found"},
    {10275, 10275, "No matching reference found"},
    {10280, 10280, "Index empty"},
    {10285, 10285, "Index empty"},
    {10306, 10306, "Too many Fileblock accesses"},
    {10310, 10310, "Network initialization error"},
    {10315, 10315, "Network exit error"},
    {10322, 10322, "Close of Fileblock not possible because of a non-removeable lock"},
    {10323, 10323, "Close of Fileblock not possible because of a non-removeable lock"},
    {10330, 10330, "Fileblock lock attempt failed"},
    {10332, 10332, "Fileblock readlock attempt failed"},
    {10335, 10335, "Record lock attempt failed"},
    {10337, 10337, "Record lock attempt failed because of insufficient memory"},
    {10340, 10342, "Fileblock unlock attempt failed"},
    {10345, 10345, "Record unlock attempt failed"},
    {10355, 10355, "A lock prevents the operation"},
    {10356, 10356, "Insufficient memory to allocate Fileblock"},
    {10360, 10360, "No repair during open, because theFileblock is not exclusively used"},
    {10390, 10390, "A lock prevents the operation"},
    {10397, 10397, "A lock prevents the operation"},
    {10398, 10398, "Fileblock must be locked"},
    {10399, 10399, "A lock prevents the operation"},
    {10410, 10410, "Data file not found"},
    {10411, 10411, "Insufficient heap space for work buffers"},
    {10412, 10412, "Record section length exceeds 64K"},
    {10415, 10415, "Too much records"},
    {10420, 10420, "Relative position or scale invalid"},
    {10425, 10425, "Relative position or scale invalid"},
    {10430, 10430, "No repair in read only mode"},
    {10435, 10435, "Tree page greater than 16k"},
    {10440, 10440, "No creating of dialog file in read only mode"},
    {10445, 10445, "Invalid Fileblock"},
    {10446, 10446, "Recursive call of B-Tree Isam"},
    {10450, 10450, "Initialization already done"},
    {10455, 10455, "Initialization not yet done"},
    {10460, 10460, "Reorganization aborted"},
    {10465, 10465, "Data and save file exist simultaneously"},
    {10470, 10470, "Error while building a key"},
    {10475, 10475, "Error while restructing the data record"},
    {10480, 10480, "Fileblock cannot be opened in net mode"},
};

}  // namespace

// The first matching row wins. The rows do not overlap, so their order does not affect the result;
// keep it that way when adding a range.
std::string EngineErrorText(int code) {
  // These codes carry the DOS number as an offset from 9500: 9505 gives "DOS error code <5>". The
  // range ends at 9899, just below the table's first code, so no row is hidden by this test.
  if (code >= 9500 && code <= 9899) return "DOS error code <" + std::to_string(code - 9500) + ">";
  for (const ErrorText& e : kTexts) {
    // 10005 lies within 10001 to 10009 and gets the save mode message; 9902 fits no row and falls
    // through to the empty string.
    if (code >= e.first && code <= e.last) return e.text;
  }
  return {};
}

// Every code gets a class: what no test claims ends as kOtherErrorClass. The tested sets are
// disjoint, so the order of the tests does not matter.
int ErrorClassOf(int code) {
  if (code == 0) return kNoErrorClass;
  // The whole block 10200 to 10299 belongs here, so a code added inside it joins this class
  // without a change to this line.
  if (code == 9903 || (code >= 10200 && code <= 10299) || code == 10410) return kNotFoundClass;
  // These codes are scattered, so they are listed one by one. Close neighbours can differ: 10335
  // is a refused record lock, while 10337, the same attempt failing for lack of memory, goes on to
  // kOtherErrorClass.
  switch (code) {
    case 9900: case 10065: case 10110: case 10306: case 10330: case 10332:
    case 10335: case 10355: case 10360: case 10390: case 10397: case 10399:
      return kLockedClass;
    default:
      break;
  }
  if (code >= 10001 && code <= 10009) return kSaveModeIoClass;
  // The medium errors 10145 to 10147 end here as well; IsMediumError tells them apart.
  return kOtherErrorClass;
}

// Ask before the next engine operation, which replaces EngineError.
int ErrorClass() { return ErrorClassOf(Engine.EngineError); }

}  // namespace didur
