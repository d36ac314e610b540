#pragma once
// A read-only INI file, read the way the platform's profile reader reads
// one: "[Section]" lines open sections, "Key=Value" lines give values, lines
// starting with ";" are comments; section and key names match without
// regard to letter case, blanks around names and values are dropped and one
// pair of quotes around a value is removed; the first section and the first
// key of a name count. Bytes are kept as they are.
#include <string>
#include <vector>

namespace didur {

class IniFile {
 public:
  // Reads the whole file; a file that cannot be read reads as empty.
  explicit IniFile(const std::string& path);

  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  // A value that is not a decimal (or "0x" hexadecimal) integer gives fallback.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  std::vector<Section> sections_;
};

}  // namespace didur
