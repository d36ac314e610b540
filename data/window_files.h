#pragma once
// The data files a window opens when it is shown besides the one it shows
// (without that one the window is not shown at all), and the files each of
// its commands needs.
//
// A file that would not open (the clerk declined to create it, another
// station holds it, the medium refuses it) has been told by its open
// routine, once. It is not tried again until the window is shown again, so
// a window that opens its files at each activation does not ask after every
// message it shows; and a command that needs it is refused in one message
// naming it before anything is read or written.
#include <functional>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "data/file_set.h"

namespace didur {

class TBtTable;

// A browse window's main file, without which it shows nothing: the engine
// started when nothing has started it, then the set's file opened with its
// routine's questions. False when the window is not to be shown.
bool OpenMainFile(FileSet set);

class WindowFiles {
 public:
  // A new showing: every file may be tried again.
  void Begin() { failed_.clear(); }
  // The set's file through its open routine; true when it is open. One
  // that failed in this showing is not tried again.
  bool Open(FileSet set);
  // The same for a file that opens by a routine of its own (a table over
  // its own handle); open gives true when the file is open.
  bool Open(FileSet set, const std::function<bool()>& open);

 private:
  std::set<FileSet> failed_;
};

// A file a command needs: the file of a member of the file set as the
// data-file layer holds it, or a table over a set's file.
struct NeededFile {
  // Implicit, so that a list of files reads as the sets it names.
  NeededFile(FileSet set);
  NeededFile(FileSet set, const TBtTable& table);

  std::string_view name;
  bool open;
};

// "Zbiór ZusOsob nie jest otwarty; tej czynności nie można wykonać."
std::string FileNotOpenText(std::string_view set_name);

// Whether a window's table is open; a window not made yet has none open.
template <class Window>
bool TableOpen(const Window* window, TBtTable Window::*table) {
  return window && (window->*table).Active();
}

// "Zbiór BazaKody nie jest otwarty; nie można sprawdzić kodu: <caption>" —
// a dictionary that is not open cannot tell a code from a wrong one.
std::string CodeNotCheckedText(FileSet set, std::string_view caption);

// True when every file is open; otherwise the first that is not is told
// (FileNotOpenText) and false.
bool FilesOpen(std::initializer_list<NeededFile> files);
bool FilesOpen(std::span<const FileSet> sets);

}  // namespace didur
