#pragma once
// Printer control sequences, the columns and rule lines of the text
// printouts and the error boxes shared by every subsystem.
#include <cstddef>
#include <string>
#include <string_view>

namespace didur {

// Sent as they are to the printer by the text printouts.
inline constexpr std::string_view PrnPica = "\x1B" "P";
inline constexpr std::string_view PrnElite = "\x1B" "M";
inline constexpr std::string_view PrnCondensedOn = "\x0F";
inline constexpr std::string_view PrnCondensedOff = "\x12";
inline constexpr std::string_view PrnBoldOn = "\x1B" "E";
inline constexpr std::string_view PrnBoldOff = "\x1B" "F";
inline constexpr std::string_view PrnPcl = "";

// A line of a text printout put together column by column, each column at
// the place the printout's layout gives it (the columns' widths added up).
// No column runs into the one before it: an amount that would fill its
// column and touch its neighbour is written without its thousands
// separators, and only one still too wide pushes the rest of the line to
// the right, the later columns going back to their places as soon as they
// leave room. A text column is pushed the same way when its first
// character would touch the last one of the line. Blanks and bars keep
// columns apart; a "*" marks the value before it. Amounts never print as
// asterisks.
class ReportLine {
 public:
  // A column as wide as text, the text as it stands (FitStr it first).
  ReportLine& Text(std::string_view text);
  ReportLine& Blanks(int count);
  // An amount right-aligned in its picture's width (FormatAmount).
  ReportLine& Amount(std::string_view picture, double value);
  // Blanks below 0.01, as FormatAmountOrBlank; else Amount.
  ReportLine& AmountOrBlank(std::string_view picture, double value);
  // The line, never shorter than the layout's columns.
  std::string Str() const;

 private:
  std::size_t Earliest(std::string_view core) const;
  void Put(std::string_view core, std::size_t at);

  std::string line_;
  std::size_t planned_ = 0;  // where the layout's next column begins
};

// One line of width "=" ("-") characters to Data.ReportFile.
void WriteDoubleRule(int width);
void WriteSingleRule(int width);
// count "_" characters to Data.ReportFile, then the end of the line.
void WriteUnderscoreLine(int count);

// An error box with OK. text is UTF-8 (convert stored texts first).
void ShowError(const std::string& text);
// "Blad nr : " and the engine error code, right-aligned in 4 characters;
// a full disk or read-only medium is told in words instead, naming the
// file's set when one is given, once in an operation
// (data/medium_refusals.h).
void ShowEngineError(int code, std::string_view set_name = {});
// The words for a full disk or a read-only folder or file (IsMediumError)
// that refused to open the file, or to take a write of it; naming the
// file's set when one is given.
std::string MediumErrorText(int code, std::string_view set_name = {});
std::string MediumWriteText(int code, std::string_view set_name = {});

// Called after a line to the standard text output; it has nothing to do.
inline void Pause() {}

}  // namespace didur
