/*
 * Checks that text keeps its letters on the way between Unicode and the two Polish 8-bit code
 * pages, through the std::string functions and the QString ones, which work in Windows-1250.
 */
#include <gtest/gtest.h>

#include "platform/codepages.h"

namespace didur {
namespace {

TEST(CodePages, PolishLettersBothWays) {
  // ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ
  const std::u16string letters = u"\u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C"
                                 u"\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B";
  // The pages differ here in six letters: ą, ś, ź and their capitals. ą is B9 in win but B1 in
  // iso, so mixing up the pages fails.
  const std::string win = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
  const std::string iso = "\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBC\xBF\xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAC\xAF";
  EXPECT_EQ(ToUnicode(win, UnicodeCodePage::Win1250), letters);
  EXPECT_EQ(ToUnicode(iso, UnicodeCodePage::Iso8859_2), letters);
  EXPECT_EQ(FromUnicode(letters, UnicodeCodePage::Win1250), win);
  EXPECT_EQ(FromUnicode(letters, UnicodeCodePage::Iso8859_2), iso);
  EXPECT_EQ(ToQString(win), QString::fromStdU16String(letters));
  EXPECT_EQ(FromQString(QString::fromStdU16String(letters)), win);
}

TEST(CodePages, EveryWin1250ByteSurvivesTheRoundTrip) {
  std::string all;
  // Starts at zero, so a conversion that stops at a NUL byte fails too.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(FromQString(ToQString(all)), all);
  EXPECT_EQ(FromUnicode(ToUnicode(all, UnicodeCodePage::Iso8859_2), UnicodeCodePage::Iso8859_2), all);
}

TEST(CodePages, MissingCharactersBecomeTheReplacement) {
  EXPECT_EQ(FromUnicode(u"a\u4E2Db", UnicodeCodePage::Win1250), "a?b");
  // The euro sign exists in Windows-1250 but not in ISO 8859-2.
  EXPECT_EQ(FromUnicode(u"\u20AC", UnicodeCodePage::Iso8859_2, '_'), "_");
}

}  // namespace
}  // namespace didur
