/*
 * Parses the whole text once, in the constructor, into sections_ in file order with duplicates
 * kept. Both reads then scan that list from the front, ReadInteger by way of ReadString, and never
 * return to the file.
 */
#include "isam/dataset/ini_file.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "isam/os_env.h"
#include "platform/fields.h"

namespace didur {
namespace {

std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

}  // namespace

IniFile::IniFile(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return;
  std::istringstream in(text);
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      const auto close = t.find(']');
      // For "[Net]" close is 4, so 3 characters are taken; without a "]" the rest of the line is
      // the name.
      const std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      sections_.push_back(Section{name, {}});
      // Taken anew after each push_back, which may move the sections.
      current = &sections_.back();
      continue;
    }
    const auto eq = t.find('=');
    if (current == nullptr || eq == std::string::npos) continue;
    std::string value = Trim(t.substr(eq + 1));
    // The size test keeps a lone quote from matching itself; blanks inside the quotes survive, as
    // trimming came first.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    current->entries.push_back(Entry{Trim(t.substr(0, eq)), value});
  }
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  for (const auto& s : sections_) {
    if (!SameText(s.name, section)) continue;
    for (const auto& e : s.entries)
      if (SameText(e.key, key)) return e.value;
    // A later section of the same name is not searched.
    return fallback;
  }
  return fallback;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  const std::string text = ReadString(section, key, "");
  if (text.empty()) return fallback;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.c_str() + (hex ? 2 : 0);
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it.
  errno = 0;
  const long long v = std::strtoll(begin, &end, hex ? 16 : 10);
  // Rejects "12a" by its leftover text and "0xFFFFFFFF" (4294967295) as beyond int.
  if (end == begin || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return fallback;
  return static_cast<int>(v);
}

}  // namespace didur
