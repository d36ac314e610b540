#pragma once
// A text printout's line read back as a clerk reads it: its words are what
// blanks and bars keep apart, and a word holding a "," must be one amount.
#include <regex>
#include <string>
#include <vector>

namespace didur::testing {

inline std::vector<std::string> ReportWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line + " ") {
    if (c != ' ' && c != '|') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Digits with "." between thousands, or without; "," and two digits; a "*"
// may mark it.
inline bool IsPrintedAmount(const std::string& word) {
  static const std::regex kAmount(R"(-?(\d{1,3}(\.\d{3})*|\d+),\d\d\*?)");
  return std::regex_match(word, kAmount);
}

// The words of the line that hold a "," and are not one amount: two columns
// run together, or a value cut to asterisks.
inline std::vector<std::string> RunTogether(const std::string& line) {
  std::vector<std::string> bad;
  for (const std::string& word : ReportWords(line))
    if (word.find(',') != std::string::npos && !IsPrintedAmount(word)) bad.push_back(word);
  return bad;
}

// The largest amount a 6-byte real holds, 2^127 - 2^87, as printed whole.
inline const std::string kLargestAmountText = "170141183460314489226776631181521715200,00";

}  // namespace didur::testing
