/*
 * Lays out report lines in columns, writes rules to the report file and words the error messages.
 * A ReportLine keeps the text so far in line_ and the column the layout has reached in planned_. A
 * value too wide for its place pushes later ones right, but planned_ does not follow, so the
 * columns fall back into line once there is room.
 */
#include "data/report_helpers.h"

#include <algorithm>
#include <cstdio>

#include "data/amounts.h"
#include "data/globals.h"
#include "data/medium_refusals.h"
#include "data/text_utils.h"
#include "isam/engine_status.h"
#include "platform/prompts.h"

namespace didur {

namespace {

// Blanks and bars stand between values; a "*" marks the value before it.
bool KeepsApart(char c) { return c == ' ' || c == '|' || c == '*'; }

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

ReportLine& ReportLine::Text(std::string_view text) {
  const std::string_view core = Trimmed(text);
  // With planned_ at 10, "  Suma  " puts "Suma" at column 12 and moves planned_ to 18. Outer
  // blanks are only planned, so an overlong earlier value can use them up.
  if (!core.empty()) Put(core, planned_ + static_cast<std::size_t>(core.data() - text.data()));
  planned_ += text.size();
  return *this;
}

ReportLine& ReportLine::Blanks(int count) {
  planned_ += static_cast<std::size_t>(count > 0 ? count : 0);
  return *this;
}

ReportLine& ReportLine::Amount(std::string_view picture, double value) {
  const std::size_t end = planned_ + picture.size();
  std::string shown = FormatAmount(picture, value);
  std::string_view core = Trimmed(shown);
  // The picture's format is given up when it yields only asterisks or when the value, set flush
  // right, would run into the text before it. The size test comes first because the subtraction is
  // unsigned.
  if (shown == std::string(picture.size(), '*') || core.size() > end || end - core.size() < Earliest(core)) {
    shown = FormatPlainAmount(picture, value);
    core = Trimmed(shown);
  }
  // Flush right: with end at 30, a value of 6 characters starts at 24. One wider than end asks for
  // 0, and Put moves it to the first free column.
  Put(core, core.size() < end ? end - core.size() : 0);
  planned_ = end;
  return *this;
}

ReportLine& ReportLine::AmountOrBlank(std::string_view picture, double value) {
  // A blank amount still takes the picture's full width, so the columns after it stay put.
  if (Trimmed(FormatAmountOrBlank(picture, value)).empty()) return Blanks(static_cast<int>(picture.size()));
  return Amount(picture, value);
}

std::string ReportLine::Str() const {
  std::string line = line_;
  if (line.size() < planned_) line.resize(planned_, ' ');
  return line;
}

std::size_t ReportLine::Earliest(std::string_view core) const {
  // One blank is forced between two values that would otherwise read as one, but none beside a
  // blank, a bar or an asterisk.
  const bool touches = !line_.empty() && !core.empty() && !KeepsApart(line_.back()) && !KeepsApart(core.front());
  return line_.size() + (touches ? 1 : 0);
}

void ReportLine::Put(std::string_view core, std::size_t at) {
  // Earliest is at least the present length, so this only pads and never cuts text.
  line_.resize(std::max(at, Earliest(core)), ' ');
  line_ += core;
}

void WriteDoubleRule(int width) { Data.ReportFile.WriteLn(PadWithChar("", '=', width)); }

void WriteSingleRule(int width) { Data.ReportFile.WriteLn(PadWithChar("", '-', width)); }

void WriteUnderscoreLine(int count) {
  Data.ReportFile.WriteLn(std::string(static_cast<std::size_t>(count > 0 ? count : 0), '_'));
}

void ShowError(const std::string& text) { CurrentPrompts().Error(text); }

namespace {

// The words for a medium's refusal; a full disk says what could not be done
// with the named file.
std::string MediumText(int code, std::string_view set_name, const char* refused) {
  const std::string named = set_name.empty() ? "" : " " + std::string(set_name);
  if (code == kDiskFullError) {
    return set_name.empty() ? "Brak miejsca na dysku."
                            : "Brak miejsca na dysku: zbioru" + named + " nie można " + refused + ".";
  }
  // Every code but the two tested is worded as a read-only folder, so only medium codes belong
  // here.
  const char* why = code == kReadOnlyFileError ? "brak prawa zapisu do zbioru" : "brak prawa zapisu w folderze danych";
  return "Zbiór" + named + " jest tylko do odczytu (" + why + ").";
}

}  // namespace

std::string MediumErrorText(int code, std::string_view set_name) { return MediumText(code, set_name, "otworzyć"); }

std::string MediumWriteText(int code, std::string_view set_name) { return MediumText(code, set_name, "zapisać"); }

void ShowEngineError(int code, std::string_view set_name) {
  if (IsMediumError(code)) {
    TellWriteRefusal(code, set_name);
    return;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%4d", code);
  ShowError(std::string("Blad nr : ") + number);
}

}  // namespace didur
