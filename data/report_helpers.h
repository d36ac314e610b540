#pragma once
// Printer control sequences, rule lines of the text printouts and the error
// boxes shared by every subsystem.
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

// One line of width "=" ("-") characters to Data.ReportFile.
void WriteDoubleRule(int width);
void WriteSingleRule(int width);
// count "_" characters to Data.ReportFile, then the end of the line.
void WriteUnderscoreLine(int count);

// An error box with OK. text is UTF-8 (convert stored texts first).
void ShowError(const std::string& text);
// "Blad nr : " and the engine error code, right-aligned in 4 characters.
void ShowEngineError(int code);

// Called after a line to the standard text output; it has nothing to do.
inline void Pause() {}

}  // namespace didur
