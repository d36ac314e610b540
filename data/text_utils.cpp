/*
 * Converts text between the Polish code pages and does the byte-wise padding, wrapping and
 * upper-casing of printouts. One table of eighteen letters yields the conversion tables at compile
 * time, and the public conversions mostly choose a table and run the text through it once.
 * Overstrike output is built separately, since there one letter becomes three bytes. UTF-8 goes
 * through UTF-16 and Windows-1250 before it reaches Mazovia. The overloads without code pages read
 * the choice from the global Data.
 */
#include "data/text_utils.h"

#include <algorithm>
#include <array>

#include <QString>

#include "data/globals.h"
#include "platform/codepages.h"

namespace didur {

namespace {

// The eighteen Polish letters in every code page the system writes.
struct PolishLetter {
  // The ISO column holds the capital's byte for both cases: ą and Ą both have 0xA1.
  std::uint8_t mazovia, win1250, cp852, iso_capital;
  char plain, accent;  // overstrike: plain, backspace, accent
};

constexpr PolishLetter kLetters[18] = {
    {0x86, 0xB9, 0xA5, 0xA1, 'a', ','},  // ą
    {0x8D, 0xE6, 0x86, 0xC6, 'c', '\''},  // ć
    {0x8F, 0xA5, 0xA4, 0xA1, 'A', ','},  // Ą
    {0x90, 0xCA, 0xA8, 0xCA, 'E', ','},  // Ę
    {0x91, 0xEA, 0xA9, 0xCA, 'e', ','},  // ę
    {0x92, 0xB3, 0x88, 0xA3, 'l', '/'},  // ł
    {0x95, 0xC6, 0x8F, 0xC6, 'C', '\''},  // Ć
    {0x98, 0x8C, 0x97, 0xA6, 'S', '\''},  // Ś
    {0x9C, 0xA3, 0x9D, 0xA3, 'L', '/'},  // Ł
    {0x9E, 0x9C, 0x98, 0xA6, 's', '\''},  // ś
    {0xA0, 0x8F, 0x8D, 0xAC, 'Z', '\''},  // Ź
    {0xA1, 0xAF, 0xBD, 0xAF, 'Z', '-'},  // Ż
    {0xA2, 0xF3, 0xA2, 0xD3, 'o', '\''},  // ó
    {0xA3, 0xD3, 0xE0, 0xD3, 'O', '\''},  // Ó
    {0xA4, 0xF1, 0xE4, 0xD1, 'n', '\''},  // ń
    {0xA5, 0xD1, 0xE3, 0xD1, 'N', '\''},  // Ń
    {0xA6, 0x9F, 0xAB, 0xAC, 'z', '\''},  // ź
    {0xA7, 0xBF, 0xBE, 0xAF, 'z', '-'},  // ż
};

using ByteTable = std::array<std::uint8_t, 256>;

// Starts from a table that leaves each byte as it is, then redirects the eighteen letters:
// kMazToWin[0x86] becomes 0xB9. The source column must hold a different byte for each letter, or a
// later row would overwrite an earlier one; the ISO column repeats its bytes and so can serve only
// as a target.
template <typename From, typename To>
constexpr ByteTable MakeTable(From from, To to) {
  ByteTable t{};
  for (int b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>(b);
  for (const PolishLetter& l : kLetters) t[from(l)] = static_cast<std::uint8_t>(to(l));
  return t;
}

constexpr auto kMaz = [](const PolishLetter& l) { return l.mazovia; };
constexpr auto kWin = [](const PolishLetter& l) { return l.win1250; };
constexpr auto kCp852 = [](const PolishLetter& l) { return l.cp852; };
constexpr auto kIso = [](const PolishLetter& l) { return l.iso_capital; };
constexpr auto kPlain = [](const PolishLetter& l) { return static_cast<std::uint8_t>(l.plain); };

constexpr ByteTable kMazToWin = MakeTable(kMaz, kWin);
constexpr ByteTable kWinToMaz = MakeTable(kWin, kMaz);
constexpr ByteTable kMazToPlain = MakeTable(kMaz, kPlain);
constexpr ByteTable kMazToCp852 = MakeTable(kMaz, kCp852);
constexpr ByteTable kMazToIso = MakeTable(kMaz, kIso);
constexpr ByteTable kCp852ToPlain = MakeTable(kCp852, kPlain);
constexpr ByteTable kCp852ToMaz = MakeTable(kCp852, kMaz);
constexpr ByteTable kCp852ToIso = MakeTable(kCp852, kIso);

constexpr ByteTable MakeUpperTable() {
  ByteTable t{};
  for (int b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>(b);
  for (int b = 'a'; b <= 'z'; ++b) t[b] = static_cast<std::uint8_t>(b - 'a' + 'A');
  // The accented small letters of the page; the rest of 81..A7 stays.
  constexpr std::uint8_t from[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
                                   0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x91, 0x92, 0x93,
                                   0x94, 0x96, 0x97, 0x9E, 0xA2, 0xA4, 0xA6, 0xA7};
  // Paired with from by position, so both arrays must change together: 0x86 at index 5 becomes
  // 0x8F. Some letters lose their accent, as 0x83 becomes 0x41, a plain A.
  constexpr std::uint8_t to[] = {0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45,
                                 0x45, 0x45, 0x49, 0x49, 0x95, 0x90, 0x9C, 0x4F,
                                 0x99, 0x55, 0x55, 0x98, 0xA3, 0xA5, 0xA0, 0xA1};
  for (std::size_t i = 0; i < sizeof from; ++i) t[from[i]] = to[i];
  return t;
}

constexpr ByteTable kUpper = MakeUpperTable();

std::string Translate(std::string_view s, const ByteTable& table) {
  std::string out(s);
  // The cast to unsigned matters: where char is signed, a byte from 0x80 up would give a negative
  // index.
  for (char& c : out) c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
  return out;
}

// Each Polish letter grows to three bytes, 0x86 becoming a, backspace, comma. The result's size
// therefore no longer equals its printed width, and columns must be padded before this conversion.
std::string MazoviaToOverstrike(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto b = static_cast<std::uint8_t>(c);
    const PolishLetter* letter = nullptr;
    for (const PolishLetter& l : kLetters) {
      if (l.mazovia == b) letter = &l;
    }
    if (letter) {
      out += letter->plain;
      out += '\b';
      out += letter->accent;
    } else {
      out += c;
    }
  }
  return out;
}

// Widths pass through here before the cast to size_t, where a negative one would turn into a huge
// number.
int NonNegative(int n) { return std::max(n, 0); }

std::u16string Utf8ToUtf16(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdU16String();
}

std::string Utf16ToUtf8(const std::u16string& s) {
  return QString::fromStdU16String(s).toStdString();
}

}  // namespace

// Width counts bytes, which equal characters only in single-byte code pages; a cut through UTF-8
// text could split a letter.
std::string FitStr(std::string_view s, int width) {
  const auto w = static_cast<std::size_t>(NonNegative(width));
  if (s.size() >= w) return std::string(s.substr(0, w));
  std::string out(s);
  out.append(w - s.size(), ' ');
  return out;
}

std::string PadWithChar(std::string_view text, char ch, int len) {
  const auto n = static_cast<std::size_t>(std::min(NonNegative(len), 255));
  std::string out(text);
  if (out.size() < n) out.append(n - out.size(), ch);
  return out;
}

std::string PadRight(std::string_view text, int len) { return PadWithChar(text, ' ', len); }

std::string PadLeftWithChar(std::string_view text, char ch, int len) {
  const auto n = static_cast<std::size_t>(std::min(NonNegative(len), 255));
  if (text.size() >= n) return std::string(text);
  return std::string(n - text.size(), ch) + std::string(text);
}

std::string PadLeft(std::string_view text, int len) { return PadLeftWithChar(text, ' ', len); }

std::string CenterStr(std::string_view s, int width) {
  const auto w = static_cast<std::size_t>(NonNegative(width));
  if (s.size() >= w) return std::string(s);
  // Integer division leaves the odd blank on the right: 2 characters in a width of 5 get 1 blank
  // before and 2 after.
  const std::size_t left = (w - s.size()) / 2;
  std::string out(w, ' ');
  out.replace(left, s.size(), s);
  return out;
}

char UpperPlChar(char c) { return static_cast<char>(kUpper[static_cast<std::uint8_t>(c)]); }

std::string UpperPl(std::string_view s) { return Translate(s, kUpper); }

const std::array<std::uint8_t, 256>& UpperPlTable() { return kUpper; }

// Comparing position by position is enough because the upper-case table turns one byte into
// exactly one byte.
bool StartsWithPl(std::string_view prefix, std::string_view s) {
  if (prefix.empty()) return true;
  if (prefix.size() > s.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (UpperPlChar(prefix[i]) != UpperPlChar(s[i])) return false;
  }
  return true;
}

// With width 20, "Jan Kowalski mieszka w Warszawie" gives "Jan Kowalski ", then "mieszka w " and
// "Warszawie" behind their indents. The word "mieszka" would end exactly at column 20 but moves
// on, because the blank after it lies outside the chunk. The outputs are written while text is
// still being read, so text must not be a view into any of them.
void WrapInThreeLines(std::string_view text, int width, std::string& line1, std::string& line2,
                      std::string& line3) {
  const std::string indent(10, ' ');
  // The chunk up to and including its last blank; the whole chunk when it
  // has none, so a long word is cut rather than lost.
  auto head = [](std::string_view chunk) {
    const std::size_t blank = chunk.rfind(' ');
    return blank == std::string_view::npos ? chunk : chunk.substr(0, blank + 1);
  };
  const auto w = static_cast<std::size_t>(NonNegative(width));
  line2.clear();
  line3.clear();
  if (text.size() <= w) {
    line1 = std::string(text);
    return;
  }
  const std::string_view first = head(text.substr(0, w));
  line1 = std::string(first);
  const std::string_view rest = text.substr(first.size());
  // The indent counts towards the width. At a width of 10 or less nothing is left for the second
  // line, which is then the bare indent, and the third takes the whole rest.
  const auto w2 = static_cast<std::size_t>(NonNegative(width - 10));
  if (rest.size() <= w2) {
    line2 = indent + std::string(rest);
    return;
  }
  const std::string_view second = head(rest.substr(0, w2));
  line2 = indent + std::string(second);
  line3 = indent + std::string(rest.substr(second.size()));
}

std::string MazoviaToWin1250(std::string_view s) { return Translate(s, kMazToWin); }
std::string Win1250ToMazovia(std::string_view s) { return Translate(s, kWinToMaz); }

std::string MazoviaToOutputPage(std::string_view s, std::uint8_t output_code_page) {
  switch (output_code_page) {
    case kCodePagePlain: return Translate(s, kMazToPlain);
    case kCodePageCp852: return Translate(s, kMazToCp852);
    case kCodePageOverstrike: return MazoviaToOverstrike(s);
    // Mazovia as the output page lands here too and gives Windows-1250.
    default: return Translate(s, kMazToWin);
  }
}

std::string ConvertCodePage(std::string_view s, std::uint8_t source_code_page,
                            std::uint8_t output_code_page) {
  if (source_code_page == kCodePageMazovia) {
    switch (output_code_page) {
      case kCodePagePlain: return Translate(s, kMazToPlain);
      case kCodePageCp852: return Translate(s, kMazToCp852);
      case kCodePageOverstrike: return MazoviaToOverstrike(s);
      case kCodePageIsoFromMazovia: return Translate(s, kMazToIso);
      default: break;
    }
  } else if (source_code_page == kCodePageCp852) {
    switch (output_code_page) {
      case kCodePagePlain: return Translate(s, kCp852ToPlain);
      case kCodePageMazovia: return Translate(s, kCp852ToMaz);
      case kCodePageIsoFromCp852: return Translate(s, kCp852ToIso);
      default: break;
    }
  } else {
    // Any source other than Mazovia or CP852 is taken as Mazovia text.
    return MazoviaToOutputPage(s, output_code_page);
  }
  // Reached by pairs without a table, among them a page converted to itself.
  return std::string(s);
}

std::string MazoviaToOutput(std::string_view s) {
  return MazoviaToOutputPage(s, Data.OutputCodePage);
}

std::string ConvertCodePage(std::string_view s) {
  return ConvertCodePage(s, Data.SourceCodePage, Data.OutputCodePage);
}

std::string MazoviaToPlainOrCp852(std::string_view s) {
  // The source page setting acts here as the target; the text itself is taken as Mazovia.
  switch (Data.SourceCodePage) {
    case kCodePagePlain: return Translate(s, kMazToPlain);
    case kCodePageCp852: return Translate(s, kMazToCp852);
    default: return std::string(s);
  }
}

std::u16string PlainSigns(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    // Each sign is replaced by exactly one other, so the length and the positions in the text stay
    // the same.
    switch (c) {
      case u'\u2018': case u'\u2019': case u'\u201A': c = u'\''; break;
      case u'\u201C': case u'\u201D': case u'\u201E': c = u'"'; break;
      case u'\u2013': case u'\u2014': c = u'-'; break;
      case u'\u00A0': c = u' '; break;
      default: break;
    }
  }
  return out;
}

char32_t UnkeptSign(std::u16string_view text, bool mazovia) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A surrogate pair is one character beyond the reach of a single-byte page, so it is reported
    // at once as its full code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    const std::string byte = FromUnicode(std::u16string_view(&c, 1));
    // The round trip exposes a replaced character: the "?" put in its place differs from the
    // original, while a typed "?" comes back as itself.
    if (ToUnicode(byte)[0] != c) return c;
    // The letter ż passes, going from 0xBF to 0xA7 and back. The sign § is 0xA7 in Windows-1250,
    // stays 0xA7 on the way to Mazovia and returns as 0xBF, so it is reported.
    if (mazovia && MazoviaToWin1250(Win1250ToMazovia(byte)) != byte) return c;
  }
  return 0;
}

std::string Win1250ToUtf8(std::string_view s) { return Utf16ToUtf8(ToUnicode(s)); }
std::string Utf8ToWin1250(std::string_view s) { return FromUnicode(Utf8ToUtf16(s)); }
std::string MazoviaToUtf8(std::string_view s) { return Win1250ToUtf8(MazoviaToWin1250(s)); }
// The reverse order of MazoviaToUtf8: ż becomes 0xBF in Windows-1250 first, then 0xA7.
std::string Utf8ToMazovia(std::string_view s) { return Win1250ToMazovia(Utf8ToWin1250(s)); }

}  // namespace didur
