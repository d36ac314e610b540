#pragma once
// The checks of what the clerk typed into the employee editor: numbers with
// their check digits, dates, years and the person index.
#include <string_view>

namespace didur {

// 11 digits whose last is the check digit of the other ten.
bool PeselValid(std::string_view pesel);
// 10 digits, dashes allowed between them, whose last is the check digit.
bool NipValid(std::string_view nip);
// A real day in "yy-mm-dd" (two-digit years from 1950 on) or "dd-mm-yyyy".
bool DateTextValid(std::string_view text);
// Only blanks and the dashes of an untouched date picture.
bool DateTextEmpty(std::string_view text);
// A person index that can name the photo file and join the records: not
// empty, no leading blank, no "/" or "\", not "." or "..".
bool IndexUsable(std::string_view index);

}  // namespace didur
