/*
 * Takes a text report from start to end on the one shared Data.ReportFile: it is opened, written
 * by the caller, and then either closed for its name or abandoned.
 */
#include "tax/text_report.h"

#include "data/globals.h"

namespace didur {

std::string TextReportName(std::string_view file_no) {
  return "x" + std::string(file_no) + ".txt";
}

bool OpenTextReport(std::string_view file_no) {
  Data.ReportFileNo = std::string(file_no);
  Data.ReportFile.Assign(TextReportName(file_no));
  return Data.ReportFile.Rewrite();
}

std::string CloseTextReport() {
  // Without an open report the result is empty, the same as after a failed close.
  if (!Data.ReportFile.IsOpen()) return {};
  return Data.ReportFile.Close() ? Data.ReportFile.Name() : std::string();
}

void AbandonTextReport() { Data.ReportFile.Abandon(); }

}  // namespace didur
