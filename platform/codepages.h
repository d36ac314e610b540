#pragma once
// The window layer's text boundary: Windows-1250 (displayed text, text
// printouts) and ISO 8859-2 (KEDU files) to and from Unicode, through our own
// 256-entry tables (Qt 6 has no such codecs). Mazovia is converted to
// Windows-1250 by the data layer first.
#include <string>
#include <string_view>

#include <QString>

namespace didur {

enum class UnicodeCodePage { Win1250, Iso8859_2 };

std::u16string ToUnicode(std::string_view bytes, UnicodeCodePage cp = UnicodeCodePage::Win1250);
// Characters the code page lacks become replacement.
std::string FromUnicode(std::u16string_view text, UnicodeCodePage cp = UnicodeCodePage::Win1250,
                        char replacement = '?');

QString ToQString(std::string_view bytes, UnicodeCodePage cp = UnicodeCodePage::Win1250);
std::string FromQString(const QString& text, UnicodeCodePage cp = UnicodeCodePage::Win1250,
                        char replacement = '?');

}  // namespace didur
