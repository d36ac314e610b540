/*
 * Checks the conversions of Polish text between Mazovia, Windows-1250, CP852, UTF-8, plain letters
 * and overstrikes, then upper casing, padding and wrapping. One table with a row per letter gives
 * the expected values in both directions, and the bytes absent from a column make up the text that
 * must pass unchanged. Conversions called without page numbers take them from the global Data, so
 * the fixture resets it around the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/globals.h"
#include "data/text_utils.h"
#include "platform/codepages.h"

namespace didur {
namespace {

// Page numbers set by one test stay in Data, so it is reset before and after; otherwise the next
// test would convert with them.
class TextUtils : public ::testing::Test {
 protected:
  void SetUp() override { Data.reset(); }
  void TearDown() override { Data.reset(); }
};

// One Polish letter in its several forms. They are strings because the lengths differ: utf8 takes
// two bytes and overstrike three, the base letter, a backspace and the mark printed over it.
// iso_capital holds the capital's byte for both cases, so ą and Ą share A1.
struct Letter {
  const char* utf8;
  const char* mazovia;
  const char* win1250;
  const char* cp852;
  const char* iso_capital;
  const char* plain;
  const char* overstrike;
};

// Nine letters in two cases, in rising order of the Mazovia byte. No byte repeats within the
// mazovia, win1250 or cp852 column, which is what lets those conversions be tested backwards.
const Letter kLetters[] = {
    {"ą", "\x86", "\xB9", "\xA5", "\xA1", "a", "a\b,"},
    {"ć", "\x8D", "\xE6", "\x86", "\xC6", "c", "c\b'"},
    {"Ą", "\x8F", "\xA5", "\xA4", "\xA1", "A", "A\b,"},
    {"Ę", "\x90", "\xCA", "\xA8", "\xCA", "E", "E\b,"},
    {"ę", "\x91", "\xEA", "\xA9", "\xCA", "e", "e\b,"},
    {"ł", "\x92", "\xB3", "\x88", "\xA3", "l", "l\b/"},
    {"Ć", "\x95", "\xC6", "\x8F", "\xC6", "C", "C\b'"},
    {"Ś", "\x98", "\x8C", "\x97", "\xA6", "S", "S\b'"},
    {"Ł", "\x9C", "\xA3", "\x9D", "\xA3", "L", "L\b/"},
    {"ś", "\x9E", "\x9C", "\x98", "\xA6", "s", "s\b'"},
    {"Ź", "\xA0", "\x8F", "\x8D", "\xAC", "Z", "Z\b'"},
    {"Ż", "\xA1", "\xAF", "\xBD", "\xAF", "Z", "Z\b-"},
    {"ó", "\xA2", "\xF3", "\xA2", "\xD3", "o", "o\b'"},
    {"Ó", "\xA3", "\xD3", "\xE0", "\xD3", "O", "O\b'"},
    {"ń", "\xA4", "\xF1", "\xE4", "\xD1", "n", "n\b'"},
    {"Ń", "\xA5", "\xD1", "\xE3", "\xD1", "N", "N\b'"},
    {"ź", "\xA6", "\x9F", "\xAB", "\xAC", "z", "z\b'"},
    {"ż", "\xA7", "\xBF", "\xBE", "\xAF", "z", "z\b-"},
};

TEST_F(TextUtils, PolishLettersThroughEveryCodePage) {
  for (const Letter& l : kLetters) {
    SCOPED_TRACE(l.utf8);
    EXPECT_EQ(MazoviaToWin1250(l.mazovia), l.win1250);
    EXPECT_EQ(Win1250ToMazovia(l.win1250), l.mazovia);
    // As source, 1 is Mazovia and 2 is CP852. As output, 0 gives plain letters, 1 Mazovia, 2 CP852
    // and 3 overstrikes; the form with capitals alone is 5 from Mazovia but 4 from CP852.
    EXPECT_EQ(ConvertCodePage(l.mazovia, 1, 0), l.plain);
    EXPECT_EQ(ConvertCodePage(l.mazovia, 1, 2), l.cp852);
    EXPECT_EQ(ConvertCodePage(l.mazovia, 1, 3), l.overstrike);
    EXPECT_EQ(ConvertCodePage(l.mazovia, 1, 5), l.iso_capital);
    EXPECT_EQ(ConvertCodePage(l.cp852, 2, 0), l.plain);
    EXPECT_EQ(ConvertCodePage(l.cp852, 2, 1), l.mazovia);
    EXPECT_EQ(ConvertCodePage(l.cp852, 2, 4), l.iso_capital);
    EXPECT_EQ(MazoviaToOutputPage(l.mazovia, 0), l.plain);
    EXPECT_EQ(MazoviaToOutputPage(l.mazovia, 2), l.cp852);
    EXPECT_EQ(MazoviaToOutputPage(l.mazovia, 3), l.overstrike);
    EXPECT_EQ(MazoviaToUtf8(l.mazovia), l.utf8);
    EXPECT_EQ(Utf8ToMazovia(l.utf8), l.mazovia);
    EXPECT_EQ(Win1250ToUtf8(l.win1250), l.utf8);
    EXPECT_EQ(Utf8ToWin1250(l.utf8), l.win1250);
  }
}

// Every byte that is not a Polish letter of the source page passes unchanged.
std::string AllBytesBut(const char* Letter::*column) {
  std::string s;
  for (int b = 0; b < 256; ++b) {
    bool letter = false;
    // The cast matters where char is signed: 86 would be -122 there and never equal b = 134, so
    // the letter would stay in the text.
    for (const Letter& l : kLetters) letter |= static_cast<unsigned char>((l.*column)[0]) == b;
    if (!letter) s.push_back(static_cast<char>(b));
  }
  // 238 of the 256 bytes remain, byte 0 first, so a conversion that stopped at a zero byte would
  // fail the comparison.
  return s;
}

TEST_F(TextUtils, OtherBytesPassUnchanged) {
  const std::string maz = AllBytesBut(&Letter::mazovia);
  const std::string win = AllBytesBut(&Letter::win1250);
  const std::string cp852 = AllBytesBut(&Letter::cp852);
  EXPECT_EQ(MazoviaToWin1250(maz), maz);
  EXPECT_EQ(Win1250ToMazovia(win), win);
  for (int out : {0, 2, 3, 5}) EXPECT_EQ(ConvertCodePage(maz, 1, out), maz) << out;
  for (int out : {0, 1, 4}) EXPECT_EQ(ConvertCodePage(cp852, 2, out), cp852) << out;
}

TEST_F(TextUtils, PairsWithoutAConversionLeaveTheTextAlone) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Output 4 belongs to CP852 and 5 to Mazovia, so {1, 4} and {2, 5} convert nothing, like a page
  // paired with itself. The letters' bytes are in the text too, so a stray conversion would show.
  const std::pair<int, int> pairs[] = {{1, 1}, {1, 4}, {1, 6}, {2, 2}, {2, 3}, {2, 5}};
  for (auto [src, out] : pairs) EXPECT_EQ(ConvertCodePage(all, src, out), all) << src << "->" << out;
}

TEST_F(TextUtils, StoredTextNeverReachesAPrintoutUnconverted) {
  const std::string maz = Utf8ToMazovia("Zażółć gęślą jaźń");
  // Pages without a conversion of their own give the printouts' Windows-1250.
  for (int out : {1, 4, 5, 6}) EXPECT_EQ(MazoviaToOutputPage(maz, out), MazoviaToWin1250(maz)) << out;
  // With no source page chosen the text is stored Mazovia text.
  for (int src : {0, 3, 4, 5}) {
    for (int out = 0; out <= 6; ++out) {
      // Source 0 with output 4 gives Windows-1250 here, while source 1 with output 4 returns the
      // text as it came.
      EXPECT_EQ(ConvertCodePage(maz, src, out), MazoviaToOutputPage(maz, out)) << src << "->" << out;
    }
  }
  EXPECT_EQ(ConvertCodePage(maz, 0, 0), "Zazolc gesla jazn");
}

TEST_F(TextUtils, EachByteIsConvertedOnce) {
  // Mazovia Ń (A5) is Windows-1250 Ą; CP852 ą (A5) is Mazovia Ń, CP852 ć (86)
  // is Mazovia ą: a second pass would change them again.
  EXPECT_EQ(MazoviaToWin1250("\xA5\xD1"), "\xD1\xD1");
  // Ą becomes 8F, which Windows-1250 reads as Ź; a second pass would make A0 of it.
  EXPECT_EQ(Win1250ToMazovia("\xA5\x8F"), "\x8F\xA0");
  EXPECT_EQ(ConvertCodePage("\xA5\x86", 2, 1), "\x86\x8D");
  // The round trip holds because the bytes above 7F here are Polish letters. Another sign would
  // not survive it: A7 passes into Mazovia unchanged and comes back as BF, ż.
  EXPECT_EQ(MazoviaToWin1250(Win1250ToMazovia("Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1")),
            "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1");
}

TEST_F(TextUtils, GlobalCodePagesSelectTheConversion) {
  const std::string maz = "\x8F\xA7 x";  // "Ąż x"
  struct Case {
    int source, output;
    std::string output_text, convert_text, plain_or_852;
  };
  // MazoviaToOutput follows the output page alone, ConvertCodePage follows both, and
  // MazoviaToPlainOrCp852 follows the source: 0 gives plain letters, 1 the text itself, 2 CP852.
  // In the last row A7 is no letter of CP852, so it stays while 8F becomes 95.
  const Case cases[] = {
      {0, 0, "Az x", "Az x", "Az x"},
      {1, 5, "\xA5\xBF x", "\xA1\xAF x", maz},
      {1, 3, "A\b,z\b- x", "A\b,z\b- x", maz},
      {2, 2, "\xA4\xBE x", maz, "\xA4\xBE x"},
      {2, 1, "\xA5\xBF x", "\x95\xA7 x", "\xA4\xBE x"},  // read as CP852, 8F is Ć
  };
  for (const Case& c : cases) {
    Data.SourceCodePage = static_cast<std::uint8_t>(c.source);
    Data.OutputCodePage = static_cast<std::uint8_t>(c.output);
    SCOPED_TRACE(std::to_string(c.source) + "->" + std::to_string(c.output));
    EXPECT_EQ(MazoviaToOutput(maz), c.output_text);
    EXPECT_EQ(ConvertCodePage(maz), c.convert_text);
    EXPECT_EQ(MazoviaToPlainOrCp852(maz), c.plain_or_852);
  }
}

// Of the signs of Windows-1250, stored Mazovia cannot keep as themselves
// exactly those whose byte is a Polish letter's there; text stored as typed
// keeps them all. Signs Windows-1250 lacks are kept by neither.
TEST_F(TextUtils, TheSignsStoredTextCannotKeep) {
  std::u16string unkept;
  for (int b = 32; b < 256; ++b) {
    const std::u16string sign = ToUnicode(std::string(1, static_cast<char>(b)));
    // With false the text is stored as typed, and 0 means that nothing would be lost; with true it
    // is stored as Mazovia.
    EXPECT_EQ(UnkeptSign(sign, false), 0u) << b;
    if (UnkeptSign(sign, true)) unkept += sign;
  }
  // Of the 18 Mazovia letter bytes, 8F, 9C, A3 and A5 are Polish letters in Windows-1250 too and
  // get converted. The other 14 would be read back as letters, and they stand here in byte order.
  EXPECT_EQ(unkept, u"\u2020\u0164\u0090\u2018\u2019\u2022\u0098\u017E\u00A0\u02C7\u02D8\u00A4\u00A6\u00A7");
  for (const char16_t* text : {u"a\u2192b", u"\u0416", u"\U0001F600"}) {
    EXPECT_NE(UnkeptSign(text, false), 0u);
    EXPECT_NE(UnkeptSign(text, true), 0u);
  }
  // The result is the whole code point, put together from the surrogate pair, not its first half.
  EXPECT_EQ(UnkeptSign(u"\U0001F600", true), 0x1F600u);
  EXPECT_EQ(PlainSigns(u"\u2018a\u2019 \u201Ab\u201C \u201Ec\u201D 1\u20132\u20143\u00A0"), u"'a' 'b\" \"c\" 1-2-3 ");
}

TEST_F(TextUtils, UpperPlOnMazoviaBytes) {
  const std::string from =
      "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x91\x92\x93\x94\x96\x97\x9E\xA2\xA4\xA6\xA7";
  // The two strings pair up by position. Some capitals serve several small letters, as 82 and 91
  // both give 90, so the change cannot be undone.
  const std::string to =
      "\x9A\x90\x41\x8E\x41\x8F\x80\x45\x45\x45\x49\x49\x95\x90\x9C\x4F\x99\x55\x55\x98\xA3\xA5\xA0\xA1";
  EXPECT_EQ(UpperPl(from), to);
  EXPECT_EQ(UpperPl("kowalski-Nowak 12 ab"), "KOWALSKI-NOWAK 12 AB");
  // Capitals and the bytes outside a..z and the table stay.
  std::string same;
  for (int b = 0; b < 256; ++b) {
    if ((b >= 'a' && b <= 'z') || from.find(static_cast<char>(b)) != std::string::npos) continue;
    same.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(UpperPl(same), same);
  EXPECT_EQ(UpperPl(Utf8ToMazovia("żółć źdźbło")), Utf8ToMazovia("ŻÓŁĆ ŹDŹBŁO"));
}

TEST_F(TextUtils, StartsWithPl) {
  struct Case {
    std::string prefix, text;
    bool result;
  };
  // Case is ignored on both sides, an empty prefix fits any text, and a prefix longer than the
  // text fails even when the whole text matches.
  const Case cases[] = {
      {"", "", true},
      {"", "Kowal", true},
      {"kow", "KOWALSKI", true},
      {"KOW", "kowalski", true},
      {Utf8ToMazovia("żó"), Utf8ToMazovia("ŻÓŁW"), true},
      {"kowalskii", "Kowalski", false},
      {"now", "Kowalski", false},
      {"x", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StartsWithPl(c.prefix, c.text), c.result) << c.prefix;
}

TEST_F(TextUtils, FittingPaddingAndCentring) {
  EXPECT_EQ(FitStr("AB", 4), "AB  ");
  // FitStr cuts what is too long, while the padding and centring calls below return it whole.
  EXPECT_EQ(FitStr("ABCDEF", 4), "ABCD");
  EXPECT_EQ(FitStr("ABCD", 4), "ABCD");
  EXPECT_EQ(FitStr("ABC", 0), "");
  EXPECT_EQ(FitStr("", 3), "   ");
  EXPECT_EQ(PadWithChar("7", '0', 3), "700");
  EXPECT_EQ(PadWithChar("1234", '0', 3), "1234");
  EXPECT_EQ(PadWithChar("", '=', 5), "=====");
  // The width is held to 255, so 300 does not give 300 characters.
  EXPECT_EQ(PadWithChar("", '=', 300).size(), 255u);
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadLeftWithChar("7", '0', 3), "007");
  EXPECT_EQ(PadLeft("12", 4), "  12");
  EXPECT_EQ(PadLeft("12345", 4), "12345");
  EXPECT_EQ(CenterStr("AB", 6), "  AB  ");
  EXPECT_EQ(CenterStr("AB", 7), "  AB   ");  // the odd blank goes right
  EXPECT_EQ(CenterStr("ABC", 4), "ABC ");
  EXPECT_EQ(CenterStr("ABCDE", 4), "ABCDE");
  EXPECT_EQ(CenterStr("", 3), "   ");
}

TEST_F(TextUtils, WrapInThreeLines) {
  struct Case {
    std::string text;
    int width;
    std::string l1, l2, l3;
  };
  const std::string ten(10, ' ');
  const Case cases[] = {
      {"", 20, "", "", ""},
      {"exactly twenty chars", 20, "exactly twenty chars", "", ""},
      {"aaaa bbbb cccc ddddd eeee", 20, "aaaa bbbb cccc ", ten + "ddddd eeee", ""},
      {"aaaa bbbb cccc ddddd eeee ffff gggg", 20, "aaaa bbbb cccc ", ten + "ddddd ",
       ten + "eeee ffff gggg"},
      // The chunk ends with a blank: it stays on line 1.
      {"aaaa bbbb cccc dddd eeee", 20, "aaaa bbbb cccc dddd ", ten + "eeee", ""},
      // No blank to break at: the word is cut at the width.
      {"abcdefghijklmnopqrstuvwxyz", 20, "abcdefghijklmnopqrst", ten + "uvwxyz", ""},
      {"abcd efghijklmnopqrstuvwxyz0123", 15, "abcd ", ten + "efghi", ten + "jklmnopqrstuvwxyz0123"},
  };
  for (const Case& c : cases) {
    // The lines start filled so that one left unused must be emptied by the call to pass.
    std::string l1 = "x", l2 = "x", l3 = "x";
    WrapInThreeLines(c.text, c.width, l1, l2, l3);
    EXPECT_EQ(l1, c.l1) << c.text;
    EXPECT_EQ(l2, c.l2) << c.text;
    EXPECT_EQ(l3, c.l3) << c.text;
  }
}

}  // namespace
}  // namespace didur
