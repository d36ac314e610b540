/*
 * Turns the typed text into a key prefix and at most one further pattern, and tests a person index
 * against that pattern. Each change of typed_ is followed by Split, which rebuilds the derived
 * strings from the whole text. Accepts does not look at the prefix; the key range has to apply it.
 */
#include "personnel/person_search.h"

#include "data/text_utils.h"

namespace didur {

namespace {

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// Typed text into the stored code page, upper-cased.
std::string Stored(std::string_view win) { return UpperPl(Win1250ToMazovia(win)); }

}  // namespace

void PersonSearch::Type(char c) {
  if (typed_.size() >= kMaxTyped) return;
  // Upper-casing is done in Mazovia, so the character goes there and back to keep typed_ in
  // Windows-1250.
  typed_ += MazoviaToWin1250(std::string(1, UpperPlChar(Win1250ToMazovia(std::string(1, c))[0])));
  Split();
}

void PersonSearch::Backspace() {
  if (!typed_.empty()) typed_.pop_back();
  Split();
}

void PersonSearch::Clear() {
  typed_.clear();
  Split();
}

void PersonSearch::SetTyped(std::string_view typed_win) {
  typed_ = std::string(typed_win.substr(0, kMaxTyped));
  Split();
}

void PersonSearch::Split() {
  tail_.clear();
  second_.clear();
  const std::size_t star = typed_.find('*');
  if (star != std::string::npos) {
    prefix_ = Stored(typed_.substr(0, star));
    tail_ = Stored(typed_.substr(star + 1));
    return;
  }
  // Trimmed first, so a leading blank cannot leave the prefix empty: " kow jan" gives "KOW" and
  // "JAN".
  const std::string trimmed = Trim(typed_);
  const std::size_t blank = trimmed.find(' ');
  if (blank == std::string::npos) {
    prefix_ = Stored(trimmed);
  } else {
    prefix_ = Stored(trimmed.substr(0, blank));
    second_ = Stored(trimmed.substr(blank + 1));
  }
}

bool PersonSearch::Accepts(std::string_view indeks) const {
  if (!tail_.empty()) return StartsWithPl(tail_, indeks);
  if (!second_.empty()) {
    const std::size_t blank = indeks.find(' ');
    // An index without a blank is compared from its beginning.
    const std::string_view rest = blank == std::string_view::npos ? indeks : indeks.substr(blank + 1);
    return rest.substr(0, second_.size()) == second_;
  }
  return true;
}

}  // namespace didur
