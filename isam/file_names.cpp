/*
 * Derives the names of a fileblock's three files from one string: split at semicolons, set
 * extensions, with lengths checked before and after.
 */
#include "isam/file_names.h"

#include "isam/engine_status.h"
#include "isam/file_layer.h"

namespace didur {

std::string NameWithExtension(const std::string& name, const std::string& ext) {
  auto dot = name.rfind('.');
  // A dot followed by a separator belongs to a folder: with DAT, "a.b/c" becomes "a.b/c.DAT", but
  // "c.old" becomes "c.DAT".
  if (dot != std::string::npos && name.find_first_of("\\/", dot) == std::string::npos) {
    return name.substr(0, dot + 1) + ext;
  }
  return name + "." + ext;
}

bool FileNameExists(const std::string& name) { return FileExists(name); }

Status FileblockFileNames(const std::string& fileblock, FileblockFiles* files) {
  if (static_cast<int>(fileblock.size()) > kMaxFileblockName) return Fail(9900);
  std::string data = fileblock;
  std::string index = fileblock;
  auto semi = fileblock.find(';');
  if (semi != std::string::npos) {
    data = fileblock.substr(0, semi);
    auto second = fileblock.find(';', semi + 1);
    // For "a;b;c", semi is 1 and second is 3, so one character, "b", is taken.
    index = fileblock.substr(semi + 1, second == std::string::npos ? std::string::npos : second - semi - 1);
  }
  files->data = NameWithExtension(data, "DAT");
  files->index = NameWithExtension(index, "IX");
  files->dia = NameWithExtension(data, "DIA");
  // Checked last because extensions can lengthen names; on failure *files already holds the
  // refused names.
  for (const std::string* n : {&files->data, &files->index, &files->dia}) {
    if (static_cast<int>(n->size()) > kMaxFileName) return Fail(9900);
  }
  return kOk;
}

}  // namespace didur
