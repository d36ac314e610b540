#pragma once
// What the clerk types into the person picker, and how it narrows the list
// of persons: the text before a "*" (or before the first blank) limits the
// key range of OSOBY key 1, the upper-cased person index; the text after a
// "*" must begin the index in any letter case; the word after the first
// blank must begin the index's second word.
//
// The typed text is kept in Windows-1250 as shown; the key prefix and the
// patterns are in the stored code page (Mazovia), Polish letters
// upper-cased, so that typed Polish letters meet the stored keys.
#include <string>
#include <string_view>

namespace didur {

class PersonSearch {
 public:
  static constexpr std::size_t kMaxTyped = 60;

  // A typed character (Windows-1250): upper-cased and appended while the
  // text has fewer than 60 characters.
  void Type(char c);
  void Backspace();
  void Clear();
  void SetTyped(std::string_view typed_win);

  const std::string& Typed() const { return typed_; }
  // The key range's prefix, the pattern after "*", the second word.
  const std::string& KeyPrefix() const { return prefix_; }
  const std::string& TailPattern() const { return tail_; }
  const std::string& SecondWord() const { return second_; }

  // The record filter on a stored person index (Mazovia).
  bool Accepts(std::string_view indeks) const;

 private:
  void Split();

  std::string typed_;
  std::string prefix_;
  std::string tail_;
  std::string second_;
};

}  // namespace didur
