#include "data/report_helpers.h"

#include <cstdio>

#include "data/globals.h"
#include "data/text_utils.h"
#include "platform/prompts.h"

namespace didur {

void WriteDoubleRule(int width) { Data.ReportFile.WriteLn(PadWithChar("", '=', width)); }

void WriteSingleRule(int width) { Data.ReportFile.WriteLn(PadWithChar("", '-', width)); }

void WriteUnderscoreLine(int count) {
  Data.ReportFile.WriteLn(std::string(static_cast<std::size_t>(count > 0 ? count : 0), '_'));
}

void ShowError(const std::string& text) { CurrentPrompts().Error(text); }

void ShowEngineError(int code) {
  char number[16];
  std::snprintf(number, sizeof number, "%4d", code);
  ShowError(std::string("Blad nr : ") + number);
}

}  // namespace didur
