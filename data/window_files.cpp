/*
 * Guards windows and their commands against data files that are not open. WindowFiles remembers
 * the sets whose opening failed until Begin clears them, and FilesOpen tells the first closed file
 * through ShowError. A NeededFile takes the open state when it is built, so the list must be made
 * when the command runs.
 */
#include "data/window_files.h"

#include "data/open_files.h"
#include "data/report_helpers.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine.h"

namespace didur {

bool OpenMainFile(FileSet set) {
  if (!EngineInitialized()) InitEngine(2, 30);
  // Checked again because InitEngine may have failed; the set's file is then not tried.
  return EngineInitialized() && OpenFileSet(set);
}

bool WindowFiles::Open(FileSet set) {
  return Open(set, [set] { return OpenFileSet(set); });
}

bool WindowFiles::Open(FileSet set, const std::function<bool()>& open) {
  if (failed_.contains(set)) return false;
  // Only failures are remembered, so a set that opened runs its routine again at the next call.
  if (open()) return true;
  failed_.insert(set);
  return false;
}

NeededFile::NeededFile(FileSet set) : name(FileSetOf(set).set_name), open(FileblockIsOpen(HandleOf(set))) {}

NeededFile::NeededFile(FileSet set, const TBtTable& table) : name(FileSetOf(set).set_name), open(table.Active()) {}

std::string FileNotOpenText(std::string_view set_name) {
  return "Zbiór " + std::string(set_name) + " nie jest otwarty; tej czynności nie można wykonać.";
}

std::string CodeNotCheckedText(FileSet set, std::string_view caption) {
  return "Zbiór " + std::string(FileSetOf(set).set_name) + " nie jest otwarty; nie można sprawdzić kodu: " +
         std::string(caption);
}

bool FilesOpen(std::initializer_list<NeededFile> files) {
  for (const NeededFile& file : files) {
    if (file.open) continue;
    ShowError(FileNotOpenText(file.name));
    return false;
  }
  return true;
}

bool FilesOpen(std::span<const FileSet> sets) {
  for (FileSet set : sets)
    if (!FilesOpen({set})) return false;
  return true;
}

}  // namespace didur
