/*
 * Checks two independent mappings of the engine's error codes: the text shown to users and the
 * coarse class a caller can branch on. The text is looked up from a code passed as an argument,
 * while the class is read from the engine's global state, so a code must be set with fail before
 * ErrorClass is asked. Both tests walk a table and go on after a mismatch, so one run reports
 * every wrong entry.
 */
#include <gtest/gtest.h>

#include "isam/engine_status.h"

namespace didur {
namespace {

// Pairs a code with its full text. Texts are not unique: 10001, 10005 and 10009 share one, so a
// text cannot be turned back into its code. An empty text means the code has no message, as for 0
// or for gaps such as 10011.
struct TextCase {
  int code;
  const char* text;
};

// The messages as the users see them, spelling kept.
const TextCase kTexts[] = {
    {9900, "Invalid path name"},
    {9901, "Too many open files"},
    {9903, "File not found"},
    {9904, "Invalid handle"},
    {9908, "Invalid access code"},
    {10000, "Page buffer is smaller than MaxHeight"},
    {10001, "Serious I/O error occurred while in save mode"},
    {10005, "Serious I/O error occurred while in save mode"},
    {10009, "Serious I/O error occurred while in save mode"},
    {10010, "File defect, that can be corrected by reindexing"},
    {10020, "Record length less than 22 or more than 2147483647 bytes"},
    {10030, "Insufficient memory"},
    {10040, "Insufficient memory"},
    {10050, "Invalid number of keys specified"},
    {10055, "Key too long"},
    {10060, "Too many keys, or file read error"},
    {10065, "Attempt to write to read only Fileblock"},
    {10070, "File read error"},
    {10075, "File write error"},
    {10080, "Fileblock not open"},
    {10090, "Insufficient memory to allocate Fileblock"},
    {10100, "Insufficient memory to allocate Fileblock"},
    {10110, "Drive not ready"},
    {10120, "PageSize incompatible with Fileblock"},
    {10121, "MaxKeyLen too small"},
    {10122, "MaxPageSize too small"},
    {10125, "Key too long"},
    {10130, "Record 0 must not be accessed"},
    {10135, "Record 0 must not be accessed"},
    {10140, "Access not possible, undefined error"},
    {10150, "Insufficient handles for flush of network Fileblock"},
    {10160, "Fileblock not correctly closed"},
    {10164, "Invalid key number"},
    {10170, "Consistency of Fileblock endangered"},
    {10180, "Attempt to repair Fileblock failed"},
    {10190, "Extend handle function requires DOS 3.3 or later"},
    {10191, "Insufficient memory for new file handle table"},
    {10192, "Unable to initialize new file handle table"},
    {10200, "No matching key found"},
    {10205, "Data record is currently locked"},
    {10210, "No key found and no larger keys available"},
    {10215, "Reindex failed, the data file is inconsistent"},
    {10220, "Key to delete was not found"},
    {10230, "Cannot add duplicate key"},
    {10240, "No larger key found"},
    {10245, "No smaller key found"},
    {10250, "No larger key found"},
    {10255, "Sequential access not allowed"},
    {10260, "No smaller key found"},
    {10265, "Sequential access not allowed"},
    {10270, "No matching key and record number found"},
    {10275, "No matching reference found"},
    {10280, "Index empty"},
    {10285, "Index empty"},
    {10306, "Too many Fileblock accesses"},
    {10310, "Network initialization error"},
    {10315, "Network exit error"},
    {10322, "Close of Fileblock not possible because of a non-removeable lock"},
    {10323, "Close of Fileblock not possible because of a non-removeable lock"},
    {10330, "Fileblock lock attempt failed"},
    {10332, "Fileblock readlock attempt failed"},
    {10335, "Record lock attempt failed"},
    {10337, "Record lock attempt failed because of insufficient memory"},
    {10340, "Fileblock unlock attempt failed"},
    {10341, "Fileblock unlock attempt failed"},
    {10342, "Fileblock unlock attempt failed"},
    {10345, "Record unlock attempt failed"},
    {10355, "A lock prevents the operation"},
    {10356, "Insufficient memory to allocate Fileblock"},
    {10360, "No repair during open, because theFileblock is not exclusively used"},
    {10390, "A lock prevents the operation"},
    {10397, "A lock prevents the operation"},
    {10398, "Fileblock must be locked"},
    {10399, "A lock prevents the operation"},
    {10410, "Data file not found"},
    {10411, "Insufficient heap space for work buffers"},
    {10412, "Record section length exceeds 64K"},
    {10415, "Too much records"},
    {10420, "Relative position or scale invalid"},
    {10425, "Relative position or scale invalid"},
    {10430, "No repair in read only mode"},
    {10435, "Tree page greater than 16k"},
    {10440, "No creating of dialog file in read only mode"},
    {10445, "Invalid Fileblock"},
    {10446, "Recursive call of B-Tree Isam"},
    {10450, "Initialization already done"},
    {10455, "Initialization not yet done"},
    {10460, "Reorganization aborted"},
    {10465, "Data and save file exist simultaneously"},
    {10470, "Error while building a key"},
    {10475, "Error while restructing the data record"},
    {10480, "Fileblock cannot be opened in net mode"},
    // DOS error codes carry the I/O result.
    {9500, "DOS error code <0>"},
    {9503, "DOS error code <3>"},
    {9899, "DOS error code <399>"},
    // Codes without a text.
    {0, ""},
    {-1, ""},
    {9499, ""},
    {9902, ""},
    {10011, ""},
    {10343, ""},
    {10451, ""},
    {10481, ""},
    {12345, ""},
};

// Texts must match to the letter, including odd spellings such as "theFileblock" in 10360, so
// tidying a message breaks this test. Codes from 9500 to 9899 have their number worked out: 9503 -
// 9500 gives "DOS error code <3>" and 9899 gives <399>. Just outside, 9499 has no text and 9900
// has a fixed one of its own.
TEST(EngineErrors, EveryCodeHasItsExactText) {
  for (const TextCase& c : kTexts) EXPECT_EQ(EngineErrorText(c.code), c.text) << "code " << c.code;
}

// Class 4 is what remains when no other class claims a code, as for -5 and 99999. Classes 1 and 3
// include whole ranges, so the codes on both sides of each edge are tried: 10200 and 10299 are 1
// while 10199 and 10300 are 4, and 10001 and 10009 are 3 while 10000 and 10010 are 4. Class 2 is
// picked out code by code: 10330 and 10332 belong to it, 10331 between them does not.
TEST(EngineErrors, ErrorClassAtEveryBoundary) {
  struct ClassCase {
    int code;
    int cls;
  };
  const ClassCase cases[] = {
      {0, 0},
      {9902, 4}, {9903, 1}, {9904, 4},
      {10199, 4}, {10200, 1}, {10215, 1}, {10299, 1}, {10300, 4},
      {10409, 4}, {10410, 1}, {10411, 4},
      {9899, 4}, {9900, 2}, {9901, 4},
      {10064, 4}, {10065, 2}, {10066, 4},
      {10110, 2}, {10306, 2}, {10330, 2}, {10331, 4}, {10332, 2}, {10335, 2},
      {10355, 2}, {10360, 2}, {10390, 2}, {10397, 2}, {10398, 4}, {10399, 2},
      {10000, 4}, {10001, 3}, {10002, 3}, {10009, 3}, {10010, 4},
      {10160, 4}, {-5, 4}, {99999, 4},
  };
  for (const ClassCase& c : cases) {
    // There is no reset between rows, so each call must replace the code of the row before. A
    // first error that stuck would give the wrong class from the next row with another class on.
    Engine.fail(c.code);
    EXPECT_EQ(ErrorClass(), c.cls) << "code " << c.code;
  }
  // The last row leaves 99999 behind, which is class 4, so the 0 expected next can come only from
  // the reset. It also keeps that code from reaching later tests in the same process.
  Engine.reset();
  EXPECT_EQ(ErrorClass(), 0);
}

}  // namespace
}  // namespace didur
