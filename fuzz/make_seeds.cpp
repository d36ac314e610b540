// Writes the fuzz targets' seed corpora into FOLDER/<target>/:
//
//   fuzz_seeds FOLDER
//
// The fileblocks, schema files and records come from a small data set of the
// test fixtures' builder; the rest are typical inputs of each target. The
// document templates are the program's own files (scripts/make-fuzz-seeds
// copies them).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/layouts.h"
#include "data/schema_files.h"
#include "isam/engine.h"
#include "isam/variable_records.h"
#include "tests/fixtures/data_set_builder.h"

namespace fs = std::filesystem;
using namespace didur;

namespace {

// Must be an absolute path: main moves into a temporary folder before the first seed is written.
fs::path out_root;

// Creates the target's folder on first use; a second seed of the same name replaces the first.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path folder = out_root / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lowest byte first, the order in which the fuzz targets' Input::U32 reads it back: 300 (0x12C)
// becomes 2C 01 00 00.
std::string U32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
  return s;
}

// flags, DAT length, IX length, DAT, IX, DIA: the fileblock target's input.
std::string PackFileblock(std::uint8_t flags, const std::string& dat, const std::string& ix, const std::string& dia) {
  // The two lengths tell the target where the data and index files end. The DIA part carries no
  // length because the target takes whatever is left.
  return std::string(1, char(flags)) + U32(std::uint32_t(dat.size())) + U32(std::uint32_t(ix.size())) + dat + ix + dia;
}

// Reads the data files of the working folder, so the data set must be built and the engine running
// before this is called.
void FileblockSeeds() {
  int written = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.path().extension() != ".DAT") continue;
    fs::path ix = entry.path();
    ix.replace_extension(".IX");
    // The limit of 12000 bytes is for both files together; a data file without an index is passed
    // over too.
    if (!fs::exists(ix) || fs::file_size(entry.path()) + fs::file_size(ix) > 12000) continue;
    const std::string base = entry.path().stem().string();
    const std::string dat_bytes = ReadAll(entry.path()), ix_bytes = ReadAll(ix);
    // The same bytes go out under flags 0, 1, 8 and 9: attached alone, also with Net, counted, and
    // both.
    Seed("fileblock", base, PackFileblock(0, dat_bytes, ix_bytes, ""));
    Seed("fileblock", base + "-net", PackFileblock(1, dat_bytes, ix_bytes, ""));
    Seed("fileblock", base + "-counted", PackFileblock(8, dat_bytes, ix_bytes, ""));
    Seed("fileblock", base + "-net-counted", PackFileblock(9, dat_bytes, ix_bytes, ""));
    // Counts packed pairs, not files looked at, so at most six pairs give 24 seeds. Directory
    // order is unspecified, so which six are taken may vary.
    if (++written == 6) break;
  }
  // Records in chains of sections, of lengths across a section's bounds.
  NewFileblock("NOTES", 40, 0, IsamIndDescr{});
  FileblockHandle h;
  AttachFileblock(h, "NOTES", false, false, false, false);
  for (int length : {1, 34, 35, 36, 200, 700}) {
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(length));
    // The letters repeat after 26 bytes: byte 25 is 'z' and byte 26 is 'a' again.
    for (int i = 0; i < length; ++i) rec[std::size_t(i)] = std::uint8_t('a' + i % 26);
    std::int32_t recno = 0;
    AddVariableRecord(h, recno, rec.data(), length);
  }
  // Detached before its files are read back below as plain bytes.
  DetachFileblock(h);
  Seed("fileblock", "NOTES-var", PackFileblock(4, ReadAll("NOTES.DAT"), ReadAll("NOTES.IX"), ""));
  // Flags 6 is 2 + 4: variable records in save mode, here with an empty DIA file.
  Seed("fileblock", "NOTES-var-save", PackFileblock(6, ReadAll("NOTES.DAT"), ReadAll("NOTES.IX"), ""));
}

void SchemaSeeds() {
  int written = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    std::string ext = entry.path().extension().string();
    // The cast matters: toupper is undefined for a negative char.
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ext != ".SCH") continue;
    Seed("schema", entry.path().filename().string(), ReadAll(entry.path()));
    if (++written == 12) break;
  }
}

// A record of every layout: the first record of a data file of its length.
void RecordSeeds() {
  std::map<std::int32_t, std::string> by_length;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.path().extension() != ".DAT") continue;
    FileblockHandle h;
    AttachFileblock(h, entry.path().stem().string(), true, false, false, false);
    if (!Engine.EngineOk) continue;
    const std::int32_t length = DataRecordLength(h);
    // Record 1 is read only when the count is above 1. The first file that yields a record of a
    // given length supplies it for that length.
    if (FileRecordCount(h) > 1 && length > 0 && !by_length.count(length)) {
      std::string rec(std::size_t(length), '\0');
      ReadDataRecord(h, 1, rec, true);
      // After a failed read the length stays free, so a later file of the same length can still
      // fill it.
      if (Engine.EngineOk) by_length[length] = rec;
    }
    DetachFileblock(h);
  }
  const auto layouts = AllLayouts();
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const auto found = by_length.find(layouts[i]->RecordLength());
    // A layout whose length no file supplied gets no seed; layouts of equal length share one
    // record.
    if (found == by_length.end()) continue;
    const std::string picture = "###,###,##0.00";
    // Three single bytes lead: the layout's index, that index modulo 4, and the picture's length.
    // Layout 5 starts with 5, 1, 14, then come the 14 characters of the picture and the record.
    Seed("record_view", std::string(layouts[i]->Name()),
         std::string(1, char(i)) + std::string(1, char(i % 4)) + std::string(1, char(picture.size())) + picture +
             found->second);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  out_root = fs::absolute(argv[1]);
  // The process id keeps runs going on at the same time in separate folders.
  const fs::path work = fs::temp_directory_path() / ("didur_seeds_" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::current_path(work);
  fixtures::DataSetOptions options;
  options.persons = 4;
  fixtures::DataSetSummary summary;
  if (!fixtures::BuildDataSet(options, &summary) || !WriteMissingSchemaFiles()) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", summary.error.c_str());
    return 1;
  }
  // The seed functions below call the engine; one that is already running is kept.
  if (!EngineInitialized()) InitEngine(0, 64);
  FileblockSeeds();
  SchemaSeeds();
  RecordSeeds();
  ExitEngine();

  // The printouts as the viewer meets them: form feeds, tabs, CR LF, Polish
  // letters in Windows-1250; and a KEDU file in ISO 8859-2.
  Seed("text_viewer", "payroll-list",
       std::string("\x00\x50\x3c\x00\x00\x01\x0a", 7) +
           " LISTA P\xA3" "AC AB   - za miesi\xB9" "c Stycze\xF1\r\nKowalski Jan\t1200,00\r\n\f\r\n strona 2\r\n"
           "razem lista\t2700,00\r\n\f\r\n");
  // The count of 7 keeps the zero bytes; without it the string would end after the third byte. The
  // literal is split after \xF3 because the following d would be read as another hex digit.
  Seed("text_viewer", "kedu", std::string("\x01\x78\x3c\x00\x00\x00\x05", 7) +
                                  "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n<KEDU>\r\n<p1>\xA3\xF3" "d\xBC</p1>\r\n</KEDU>\r\n");
  Seed("text_viewer", "long-line", std::string("\x00\x10\x05\x00\x03\x00\x20", 7) + std::string(3000, 'x') + "\n\t\t\f\f");

  // Dates, amounts and codes typed as a clerk types them (key index, modifiers).
  auto keys = [](std::uint8_t field, std::initializer_list<std::uint8_t> seq) {
    // Each key is followed by a zero modifier byte: field 4 with keys 8 and 11 gives 4, 8, 0, 11,
    // 0.
    std::string s(1, char(field));
    for (std::uint8_t k : seq) s += std::string{char(k), '\0'};
    return s;
  };
  Seed("picture_field", "date", keys(4, {8, 11, 9, 9, 8, 9, 4, 4, 0, 5}));
  Seed("picture_field", "amount", keys(6, {9, 10, 11, 15, 10, 4, 8}));
  Seed("picture_field", "postal", keys(2, {10, 8, 14, 11, 11, 9, 2, 5, 3, 4}));
  Seed("picture_field", "text", keys(0, {12, 13, 18, 19, 7, 2, 6, 12, 3, 4}));
  // Leaves the temporary folder before deleting it, so that the working folder is not the one
  // being removed.
  fs::current_path(out_root);
  fs::remove_all(work);
  return 0;
}
