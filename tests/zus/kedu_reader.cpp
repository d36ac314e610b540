/*
 * Loads the whole file, cuts it at CR LF and walks the lines with one index, noting problems as
 * texts in faults instead of throwing. Header and footer are compared line by line; the documents
 * between them are parsed until the first fault ends the loop. Blocks with a tag in the format
 * table are checked against it, others are kept as they are. A test looks at ok() first, since a
 * document broken off midway is missing from the result, then picks values with BlockValues and
 * turns amounts into numbers with KeduMoney.
 */
#include "tests/zus/kedu_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace didur::testing {

namespace {

// Value widths of the blocks the reader knows; amounts are the places
// that must be digits (or, where blank is allowed, all blanks).
struct BlockFormat {
  // One width per value line, in file order, so the length of this list is also the number of
  // values the block must have.
  std::vector<int> widths;
  std::vector<int> dates;           // value numbers (from 1) holding a date or blanks
  std::vector<int> amounts;         // all digits
  // A mix of both is refused: seven blanks pass and "0000150" passes, but "    150" does not.
  std::vector<int> blank_or_digits;
};

// Built on the first call and shared afterwards. The value numbers are used as indexes without a
// range check, so a new entry must keep them between 1 and the number of its widths.
const std::map<std::string, BlockFormat>& Formats() {
  static const std::map<std::string, BlockFormat> formats = {
      {"DIPL", {{10, 14, 11, 1, 9, 31, 31, 22, 8, 16, 16, 2}, {9}, {10, 11, 12}, {}}},
      {"DORCA", {{8, 5, 9, 9}, {}, {1, 2, 3, 4}, {}}},
      {"DOZUA", {{1, 1, 1, 8, 6}, {4}, {}, {}}},
      {"DEOZ", {{22, 31, 22, 1, 1, 1}, {}, {}, {}}},
      {"TYUB", {{6, 16}, {}, {}, {}}},
      {"DOWP", {{6, 8, 1, 1, 1, 1}, {2}, {}, {}}},
      {"DOOU", {{8}, {1}, {}, {}}},
      {"DOBU", {{1, 8, 1, 8, 1, 8}, {2, 4, 6}, {}, {}}},
      {"DODU", {{8, 9}, {1}, {}, {}}},
      {"IODZ", {{2, 1, 2, 16, 7, 6, 16, 2, 9, 16}, {}, {}, {}}},
      {"DOKC", {{3, 23, 8}, {3}, {}, {}}},
      {"AZMO", {{5, 26, 26, 30, 7, 7, 12, 12}, {}, {}, {}}},
      {"ADZA", {{5, 26, 26, 30, 7, 7, 12, 12}, {}, {}, {}}},
      {"ADKB", {{5, 26, 30, 7, 7, 5, 12, 12, 30}, {}, {}, {}}},
      {"DOZWUA", {{1, 1, 1, 1, 8, 6}, {5}, {}, {}}},
      {"DAU", {{11, 10, 1, 9, 31, 22, 8, 16, 16, 2}, {7}, {8, 9, 10}, {}}},
      {"WUBD", {{6, 1, 8, 3, 1, 8, 3, 1, 8, 3, 1, 8, 3, 1, 8, 3}, {3, 6, 9, 12, 15}, {}, {}}},
      {"WNOU", {{6, 8}, {}, {}, {}}},
      {"OPL1", {{8}, {1}, {}, {}}},
      {"DORSA", {{8, 3, 8, 8}, {}, {1, 2, 3, 4}, {}}},
      {"DDORSA", {{31, 22, 1, 11, 6, 3, 4, 4, 2, 2, 7, 16, 16, 2}, {}, {11, 12, 13, 14}, {}}},
      {"DORZA", {{8, 4, 8, 8}, {}, {1, 2, 3, 4}, {}}},
      {"DDORZA", {{31, 22, 1, 11, 6, 8, 7, 16, 16, 2}, {}, {6, 7, 8, 9, 10}, {}}},
      {"OPLR", {{8}, {1}, {}, {}}},
      {"DDORCA",
       {{31, 22, 1, 11, 6, 1, 6, 8, 8, 8, 7, 7, 7, 7, 7, 7, 7, 7, 8, 2, 7, 7, 2, 7, 8, 16, 16, 2},
        {},
        {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 26, 27, 28},
        {20, 21, 22, 23, 24, 25}}},
  };
  return formats;
}

bool AllDigits(const std::string& s) {
  // An empty value is not a number, whereas AllBlanks accepts it; without this line the loop would
  // let it through.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool AllBlanks(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Takes day, month and year as ddmmyyyy. "29022004" passes because 2004 is a leap year and
// February gets 28 + 1 days; "29021900" fails because 1900 divides by 100 but not by 400.
bool RealDate(const std::string& s) {
  if (!AllDigits(s) || s.size() != 8) return false;
  const int d = std::atoi(s.substr(0, 2).c_str()), m = std::atoi(s.substr(2, 2).c_str()),
            y = std::atoi(s.substr(4, 4).c_str());
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be checked before it indexes days below.
  if (m < 1 || m > 12 || d < 1 || y < 1900) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// ASCII text or the ISO 8859-2 capitals of the Polish letters.
bool AllowedByte(unsigned char c) {
  static const unsigned char polish[] = {0xA1, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0xA6, 0xAC, 0xAF};
  // A lone CR or LF left inside a line is below 0x20 and so counts as a fault.
  if (c >= 0x20 && c < 0x7F) return true;
  for (unsigned char p : polish)
    if (c == p) return true;
  return false;
}

}  // namespace

// The last two digits are the hundredths: "0012345" gives 123.45. Blanks give 0. The result is a
// double, so sums of it need a tolerance when compared.
double KeduMoney(const std::string& digits) { return std::atof(digits.c_str()) / 100; }

KeduRead ReadKeduFile(const std::string& path) {
  KeduRead r;
  // Binary mode keeps CR LF as written; a text mode that translates line ends would leave no
  // "\r\n" to find.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.faults.push_back("no file " + path);
    return r;
  }
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    // The unfinished tail is reported but not added to lines. A file that ends properly leaves the
    // loop with at equal to the size, without an extra empty line.
    if (end == std::string::npos) {
      r.faults.push_back("last line without CR LF");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (unsigned char c : lines[i])
      if (!AllowedByte(c)) {
        // The byte is given in decimal, and the break limits this to one fault per line.
        r.faults.push_back("line " + std::to_string(i + 1) + ": byte " + std::to_string(c));
        break;
      }
  const std::vector<std::string> header = {"<!DOCTYPE KEDU PUBLIC '-//ZUS//DTD KEDU 1.0//PL' [",
                                           "<!ENTITY wersja '001.000'>",
                                           "<!ENTITY strona.kodowa 'ISO 8859-2'>",
                                           "]>",
                                           "<KEDU>",
                                           "<naglowek.KEDU>",
                                           std::string(139, ' '),
                                           "</naglowek.KEDU>"};
  const std::vector<std::string> footer = {"<stopka.KEDU>", "</stopka.KEDU>", "</KEDU>"};
  // Fewer than 8 + 3 lines would make the unsigned subtractions below wrap round and index outside
  // the vector.
  if (lines.size() < header.size() + footer.size()) {
    r.faults.push_back("too short");
    return r;
  }
  for (std::size_t i = 0; i < header.size(); ++i)
    if (lines[i] != header[i]) r.faults.push_back("header line " + std::to_string(i + 1));
  for (std::size_t i = 0; i < footer.size(); ++i)
    if (lines[lines.size() - footer.size() + i] != footer[i]) r.faults.push_back("footer line " + std::to_string(i + 1));
  std::size_t i = header.size();
  const std::size_t end = lines.size() - footer.size();
  // Steps past the line if it matches; otherwise it leaves the index where it is and records the
  // fault. The index is shared with the loops below.
  auto expect = [&](const std::string& line) {
    if (i >= end || lines[i] != line) {
      r.faults.push_back("line " + std::to_string(i + 1) + ": expected " + line);
      return false;
    }
    ++i;
    return true;
  };
  // A bad byte or a wrong header or footer line already makes ok() false, so no document is parsed
  // then.
  while (i < end && r.ok()) {
    const std::string& open = lines[i];
    // Nine characters are the two fixed parts of four plus a kind of at least one. "<ZUSRCA.DP>"
    // has 11, so the kind is the 3 characters from position 4, "RCA".
    if (open.size() < 9 || open.rfind("<ZUS", 0) != 0 || open.substr(open.size() - 4) != ".DP>") {
      r.faults.push_back("line " + std::to_string(i + 1) + ": no document");
      break;
    }
    KeduDocument doc;
    doc.kind = open.substr(4, open.size() - 8);
    ++i;
    if (!expect("<naglowek.DP>") || !expect(std::string(245, ' ')) || !expect("</naglowek.DP>") ||
        !expect("<ZUS" + doc.kind + ">"))
      break;
    while (i < end && lines[i] != "</ZUS" + doc.kind + ">") {
      const std::string& tag = lines[i];
      if (tag.size() < 3 || tag[0] != '<' || tag[1] == '/' || tag.back() != '>') {
        r.faults.push_back("line " + std::to_string(i + 1) + ": no block");
        break;
      }
      KeduBlock block;
      block.tag = tag.substr(1, tag.size() - 2);
      // Lines up to the block's own closing tag are taken as values, even if they look like tags.
      // A missing closing tag therefore swallows the rest of the documents and is reported at
      // their end.
      ++i;
      while (i < end && lines[i] != "</" + block.tag + ">") block.values.push_back(lines[i++]);
      if (!expect("</" + block.tag + ">")) break;
      const auto known = Formats().find(block.tag);
      if (known != Formats().end()) {
        const BlockFormat& f = known->second;
        const std::string where = doc.kind + " " + block.tag + " " + std::to_string(doc.blocks.size() + 1);
        // With a wrong count the value numbers could point past the end, so the other checks are
        // skipped.
        if (block.values.size() != f.widths.size()) {
          r.faults.push_back(where + ": " + std::to_string(block.values.size()) + " values");
        } else {
          for (std::size_t v = 0; v < f.widths.size(); ++v)
            if (static_cast<int>(block.values[v].size()) != f.widths[v])
              r.faults.push_back(where + " value " + std::to_string(v + 1) + " width " +
                                 std::to_string(block.values[v].size()));
          for (int v : f.dates)
            if (!AllBlanks(block.values[v - 1]) && !RealDate(block.values[v - 1]))
              r.faults.push_back(where + " value " + std::to_string(v) + " not a date");
          for (int v : f.amounts)
            if (!AllDigits(block.values[v - 1])) r.faults.push_back(where + " value " + std::to_string(v) + " not digits");
          for (int v : f.blank_or_digits)
            if (!AllBlanks(block.values[v - 1]) && !AllDigits(block.values[v - 1]))
              r.faults.push_back(where + " value " + std::to_string(v) + " neither digits nor blank");
          // Added up only while there is no fault at all, which guarantees that the values used
          // here are digits.
          if (block.tag == "DDORCA" && r.ok()) {
            // The total of contributions is the sum of lines 11 to 17,
            // each rounded on its own.
            double sum = 0;
            for (int v = 11; v <= 17; ++v) sum += KeduMoney(block.values[v - 1]);
            const double total = KeduMoney(block.values[18]);
            // In whole hundredths, a difference of 0.07 either way still passes and 0.08 does not.
            if (total - sum > 0.075 || sum - total > 0.075)
              r.faults.push_back(where + ": line 19 is not the sum of lines 11 to 17");
          }
        }
      }
      doc.blocks.push_back(block);
    }
    if (!expect("</ZUS" + doc.kind + ">") || !expect("<stopka.DP>") || !expect("</stopka.DP>") ||
        !expect("</ZUS" + doc.kind + ".DP>"))
      break;
    // Reached once the closing lines have matched. A document with a wrong value is still added,
    // and the loop then stops.
    r.documents.push_back(doc);
  }
  return r;
}

std::vector<std::string> BlockValues(const KeduDocument& d, const std::string& tag) {
  for (const KeduBlock& b : d.blocks)
    if (b.tag == tag) return b.values;
  ADD_FAILURE() << "no block " << tag << " in " << d.kind;
  // The failure above does not stop the test. 32 empty strings cover the longest block in the
  // table, which has 28 values.
  return std::vector<std::string>(32);
}

}  // namespace didur::testing
