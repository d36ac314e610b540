#pragma once
// The text reports of the tax and ZUS cards (transfer reports, statement):
// the file "x" + ReportFileNo + ".txt" in the working folder, written through
// Data.ReportFile with CR LF and shown in the text viewer once complete.
// A report stopped before its end is abandoned: the previous complete file
// stays and nothing is shown.
#include <string>
#include <string_view>

namespace didur {

// "x" + file_no + ".txt"; the tax transfer's "1 " gives "x1 .txt".
std::string TextReportName(std::string_view file_no);

// Sets Data.ReportFileNo and starts the report's file anew (a report left
// open is abandoned first). False when the file cannot be started (the
// reason was shown).
bool OpenTextReport(std::string_view file_no);
// Puts the finished report in place: its name, for the viewer, or empty
// when it could not be written.
std::string CloseTextReport();
// Drops the report being written.
void AbandonTextReport();

}  // namespace didur
