// Another copy of the program at work on the same folder, for the tests of
// the windows' saves: a process of its own that changes records of the data
// files as another clerk's window or a transfer would, driven one line at a
// time through its standard input, each command answered with one line.
//
//   record_station [-RYY]          fiscal year as on the program's command line
//
//   set SET RECNO FIELD VALUE      -> 0 | code   rewrites a field of record RECNO
//                                    of the set's file under the file's lock
//                                    (VALUE: the rest of the line, UTF-8; a
//                                    number for an amount field)
//   get SET RECNO FIELD            -> 0 VALUE | code
//   delete SET RECNO               -> 0 | code   the record and all its keys
//   zus YYYY MM                    -> 0 | 1      the month's ZUS transfer
//   tax YYYY MM                    -> 0 | 1      the month's tax transfer
//   notes INDEX TEXT               -> 0 | code   stores the person's notes:
//                                    one line, the rest of the line (UTF-8)
//   nonotes INDEX                  -> 0 | code   deletes the person's notes
//
// SET is a data file's set name ("ZusOsob", "KartPod", "BazaOsob", "Pit4R", ...),
// for a file of several record kinds followed by "/" and the kind's layout
// ("DaneCfg/DaneCfgZUS"), whose fields FIELD then names.
// Every question the transfers would ask gets its cautious answer.
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_layout.h"
#include "data/text_utils.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine.h"
#include "personnel/employee_notes.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"
#include "zus/zus_transfer.h"

namespace didur {
namespace {

const FileSetInfo* SetNamed(const std::string& name) {
  for (const FileSetInfo& info : AllDataFiles())
    if (SameFieldName(info.set_name, name)) return &info;
  return nullptr;
}

// The files that only a table opens (the PIT declarations), each on a
// handle of the station's own.
std::map<FileSet, FileblockHandle> table_files;

// The set's file as this station has it open.
bool Open(const FileSetInfo& info, FileblockHandle& h) {
  if (InFileSet(info.set)) {
    if (!OpenFileSet(info.set)) return false;
    h = HandleOf(info.set);
    return true;
  }
  FileblockHandle& handle = table_files[info.set];
  if (!FileblockIsOpen(handle)) AttachFileblock(handle, DataFileName(info.set), false, false, false, true);
  h = handle;
  return FileblockIsOpen(handle);
}

// Record recno of the file, read under the lock that the caller holds.
bool Read(FileblockHandle h, std::int32_t recno, Record& rec) {
  ReadDataRecord(h, recno, rec.Span(), true);
  return Engine.EngineOk;
}

std::string Set(FileblockHandle h, const RecordLayout& layout, std::int32_t recno, const std::string& field,
                const std::string& value) {
  Record rec(layout);
  const FieldRef f = layout.Field(field);
  LockWholeFileblock(h);
  if (!Engine.EngineOk) return std::to_string(Engine.EngineError);
  int code = 0;
  if (!Read(h, recno, rec)) {
    code = Engine.EngineError;
  } else {
    if (f.type == SchemaType::String || f.type == SchemaType::Char)
      rec.SetStr(f, Utf8ToMazovia(value));
    else
      rec.SetReal(f, std::stod(value));
    WriteDataRecord(h, recno, rec.Span(), true);
    if (!Engine.EngineOk) code = Engine.EngineError;
  }
  UnlockWholeFileblock(h);
  if (code == 0 && !Engine.EngineOk) code = Engine.EngineError;
  return std::to_string(code);
}

std::string Get(FileblockHandle h, const RecordLayout& layout, std::int32_t recno, const std::string& field) {
  Record rec(layout);
  ReadDataRecord(h, recno, rec.Span(), false);
  if (!Engine.EngineOk) return std::to_string(Engine.EngineError);
  const FieldRef f = layout.Field(field);
  if (f.type == SchemaType::String || f.type == SchemaType::Char) return "0 " + MazoviaToUtf8(rec.Str(f));
  std::ostringstream out;
  out << "0 " << rec.Real(f);
  return out.str();
}

std::string Delete(const FileSetInfo& info, FileblockHandle h, std::int32_t recno) {
  Record rec(*info.layout);
  LockWholeFileblock(h);
  if (!Engine.EngineOk) return std::to_string(Engine.EngineError);
  int code = 0;
  if (!Read(h, recno, rec)) code = Engine.EngineError;
  for (int k = 1; code == 0 && k <= info.num_keys; ++k) {
    std::string key;
    info.key_builder(rec.Data(), k, key);
    RemoveKey(h, k, recno, key);
    if (!Engine.EngineOk) code = Engine.EngineError;
  }
  if (code == 0) {
    FreeDataRecord(h, recno);
    if (!Engine.EngineOk) code = Engine.EngineError;
  }
  UnlockWholeFileblock(h);
  return std::to_string(code);
}

// The notes file, as the employee browser opens it.
TBtTable& NotesTable() {
  static TBtTable table;
  if (!table.Active()) {
    SetUpNotesTable(table);
    table.Open();
  }
  return table;
}

std::string Notes(const std::string& cmd, const std::string& index, const std::string& text) {
  try {
    TBtTable& notes = NotesTable();
    if (cmd == "notes") return WriteNotes(notes, index, {Utf8ToWin1250(text)}).empty() ? "0" : "1";
    const std::string key = UpperPl(FitStr(index, 14));
    if (notes.KeyExists(key) && notes.Locate({}, key, {})) notes.Delete();
    return "0";
  } catch (const EBTreeError& e) {
    return std::to_string(e.ErrorCode());
  }
}

std::string Command(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "notes" || cmd == "nonotes") {
    std::string index, text;
    in >> index;
    std::getline(in >> std::ws, text);
    return Notes(cmd, Utf8ToMazovia(index), text);
  }
  if (cmd == "zus" || cmd == "tax") {
    std::string year, month;
    in >> year >> month;
    // What the card browsers open before a transfer; a file that is not
    // there stays so (its question gets the cautious answer).
    for (const FileSetInfo& info : AllFileSets())
      if (!info.named_by_user) OpenFileSet(info.set);
    if (cmd == "zus") return TransferToZusOsob(year, month).empty() ? "1" : "0";
    Tax.TransferMode = "01";
    Tax.TransferParams.Rok = year;
    Tax.TransferParams.Miesiac = month;
    return TransferToKartPod().empty() ? "1" : "0";
  }
  std::string set_name;
  std::int32_t recno = 0;
  in >> set_name >> recno;
  const std::size_t slash = set_name.find('/');
  const FileSetInfo* info = SetNamed(set_name.substr(0, slash));
  FileblockHandle h;
  if (info == nullptr || !Open(*info, h)) return "unknown set";
  const RecordLayout* layout = slash == std::string::npos ? info->layout : FindLayout(set_name.substr(slash + 1));
  if (layout == nullptr) return "unknown layout";
  if (cmd == "delete") return Delete(*info, h, recno);
  std::string field;
  in >> field;
  if (cmd == "get") return Get(h, *layout, recno, field);
  if (cmd == "set") {
    std::string value;
    std::getline(in >> std::ws, value);
    return Set(h, *layout, recno, field, value);
  }
  return "unknown";
}

}  // namespace
}  // namespace didur

int main(int argc, char** argv) {
  using namespace didur;
  if (!InitDataLayer(argc, argv) || InitEngine(2, 64) <= 0) return 2;
  for (std::string line; std::getline(std::cin, line);) std::cout << Command(line) << std::endl;
  ExitEngine();
  return 0;
}
