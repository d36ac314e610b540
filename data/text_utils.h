#pragma once
// Short-string helpers and code-page conversions of the data layer.
//
// Stored text is Mazovia (the Polish DOS code page), windows show
// Windows-1250, and text printouts go out in the output code page chosen at
// run time. Strings here are byte strings in whatever code page the name
// says. Every conversion makes one pass through a full 256-entry table, so a
// converted byte is never converted again.
//
// Code-page numbers of Data.OutputCodePage and Data.SourceCodePage:
//   0 plain letters (each Polish letter becomes its base Latin letter)
//   1 Mazovia
//   2 CP852
//   3 printer overstrike: base letter, backspace (8), accent character
//   4 ISO 8859-2 capitals, as the target of CP852 text
//   5 ISO 8859-2 capitals, as the target of Mazovia text
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace didur {

enum : std::uint8_t {
  kCodePagePlain = 0,
  kCodePageMazovia = 1,
  kCodePageCp852 = 2,
  kCodePageOverstrike = 3,
  kCodePageIsoFromCp852 = 4,
  kCodePageIsoFromMazovia = 5,
};

// S cut to width characters, or filled with blanks on the right to width.
std::string FitStr(std::string_view s, int width);
// text filled on the right (left) with ch to len characters, len at most
// 255; a text of len characters or more comes back unchanged.
std::string PadWithChar(std::string_view text, char ch, int len);
std::string PadRight(std::string_view text, int len);
std::string PadLeftWithChar(std::string_view text, char ch, int len);
std::string PadLeft(std::string_view text, int len);
// s in the middle of width blanks; an odd surplus blank goes to the right.
std::string CenterStr(std::string_view s, int width);

// Upper case in Mazovia: a..z and the accented small letters of the page.
std::string UpperPl(std::string_view s);
char UpperPlChar(char c);
// The byte UpperPl makes of each byte.
const std::array<std::uint8_t, 256>& UpperPlTable();
// True when prefix is empty or UpperPl(s) begins with UpperPl(prefix).
bool StartsWithPl(std::string_view prefix, std::string_view s);

// Breaks text at blanks into a first line of at most width characters and
// two more lines indented by ten blanks; the third line takes the rest.
void WrapInThreeLines(std::string_view text, int width, std::string& line1, std::string& line2,
                      std::string& line3);

std::string MazoviaToWin1250(std::string_view s);
std::string Win1250ToMazovia(std::string_view s);
// Stored (Mazovia) text for a text printout, by Data.OutputCodePage: 0 plain,
// 2 CP852, 3 overstrike; any other value gives Windows-1250, the printouts'
// own code page, so that no stored text reaches a printout unconverted.
std::string MazoviaToOutput(std::string_view s);
// From Data.SourceCodePage to Data.OutputCodePage: Mazovia (1) to 0, 2, 3 or
// 5, CP852 (2) to 0, 1 or 4; other pairs of these two sources leave the text
// unchanged. With no source page chosen (0, as at start, or any other value)
// the text is stored Mazovia text and goes out as MazoviaToOutput makes it.
std::string ConvertCodePage(std::string_view s);
// Mazovia text by Data.SourceCodePage: 0 plain, 2 CP852, else unchanged.
std::string MazoviaToPlainOrCp852(std::string_view s);

// The same conversions with the code pages given (the globals' values above).
std::string MazoviaToOutputPage(std::string_view s, std::uint8_t output_code_page);
std::string ConvertCodePage(std::string_view s, std::uint8_t source_code_page,
                            std::uint8_t output_code_page);

// Text a clerk typed (UTF-16, as a window holds it) on its way into the data
// files. PlainSigns gives the typographic signs their plain forms: ‘ ’ ‚
// become ', “ ” „ become ", – — become -, a no-break space a blank.
// UnkeptSign is the first sign the data files cannot keep as itself, 0 when
// there is none: one Windows-1250 lacks, or, for text stored in Mazovia, one
// whose Windows-1250 byte is there a Polish letter's, as § would come back
// as ż (mazovia false: text stored as typed, in Windows-1250).
std::u16string PlainSigns(std::u16string_view text);
char32_t UnkeptSign(std::u16string_view text, bool mazovia);

// UTF-8 (messages, literal texts in the sources) to and from the stored code
// pages; a character the page lacks becomes "?". Mazovia goes through
// Windows-1250, so of its upper half only the Polish letters are meaningful.
std::string Win1250ToUtf8(std::string_view s);
std::string Utf8ToWin1250(std::string_view s);
std::string MazoviaToUtf8(std::string_view s);
std::string Utf8ToMazovia(std::string_view s);

}  // namespace didur
