// The text viewer's loader and paginator over fuzzed bytes. Input: a flags
// byte (1: a KEDU file, read as ISO 8859-2), the page's columns and lines,
// four bytes of selection, then the file. Checks what the printout relies on:
// no page longer than its lines, no printed line wider than its columns.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "shell/text_pages.h"

using namespace didur;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterScratchFolder();
  fuzz::Input in(data, size);
  const bool kedu = in.Byte() & 1;
  PageGeometry geometry;
  geometry.columns = 1 + in.Byte() % 200;
  geometry.lines = 1 + in.Byte() % 120;
  const TextPos first{in.Byte() % 40, in.Byte() % 200};
  const TextPos last{in.Byte() % 40, in.Byte() % 200};
  const char* name = kedu ? "F.KDU" : "F.TXT";
  fuzz::WriteFile(name, in.Rest());

  TextFileContents contents;
  try {
    contents = LoadTextFile(QString::fromLatin1(name));
  } catch (const TextFileError&) {
    return 0;
  }
  for (const QString& line : contents.lines)
    if (line.size() > kMaxViewerLineLength) std::abort();
  for (const QStringList& lines : {contents.lines, SelectionLines(contents.lines, first, last)}) {
    for (const TextPage& page : Paginate(lines, geometry)) {
      if (page.size() > geometry.lines) std::abort();
      for (const QString& line : page)
        if (line.size() > geometry.columns) std::abort();
    }
  }
  return 0;
}
