#pragma once
// The contracts workload's changes as a clerk makes them through the
// contracts table, and the contracts file read back with every fault found:
// shared by the crash campaign's station and checks and the power-cut
// simulation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/record_layout.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine.h"
#include "tests/data/crash_workload.h"

namespace didur::testing {

// An add, a change or a delete of a contract (the others are not the
// table's); model holds the contracts before it. Ends the process when the
// contract to change is not found.
inline void MakeContractChange(TBtTable& table, const CrashOp& op, const ContractFile& model) {
  auto set_fields = [&](int version) {
    table.FieldByName("IndeksOsob").SetAsString(op.person);
    table.FieldByName("DataZlecenia").SetAsString(op.date);
    table.FieldByName("Reprezentant").SetAsString(Representative(op.id, version));
  };
  if (op.kind != CrashOp::Add && !table.Locate("", ContractNumber(op.id), {})) {
    std::fprintf(stderr, "contract %d not found\n", op.id);
    std::exit(5);
  }
  switch (op.kind) {
    case CrashOp::Add:
      table.Insert();
      table.FieldByName("NumerUmowy").SetAsString(ContractNumber(op.id));
      table.FieldByName("Zleceniodawca").SetAsString("Zleceniodawca " + std::to_string(op.id));
      set_fields(0);
      table.Post();
      break;
    case CrashOp::Change:
      table.Edit();
      set_fields(model.at(op.id).version + 1);
      table.Post();
      break;
    case CrashOp::Delete:
      table.Delete();
      break;
    default:
      break;
  }
}

// Walks index k of the fileblock: every key must lead to a record in use
// built from it, and the index hold a key for each record.
template <class Read>
void CheckKeys(FileblockHandle h, FileSet set, int k, long in_use, Read read, std::vector<std::string>& key_faults) {
  ResetKeyPosition(h, k);
  IsamKeyStr key;
  std::int32_t recno = 0;
  long entries = 0;
  std::vector<std::uint8_t> rec;
  for (;;) {
    StepToNextKey(h, k, recno, key);
    if (!Engine.EngineOk) break;
    ++entries;
    read(recno, rec);
    std::string built;
    if (Engine.EngineOk && rec.size() >= 4) BuildKey(set, rec.data(), k, built);
    if (!Engine.EngineOk || rec.size() < 4 || rec[0] || rec[1] || rec[2] || rec[3] || built != key)
      key_faults.push_back(DataFileName(set) + " key " + std::to_string(k) + " \"" + key + "\" leads to record " +
                           std::to_string(recno) + ", not one of its own");
  }
  if (entries != in_use)
    key_faults.push_back(DataFileName(set) + " index " + std::to_string(k) + " holds " + std::to_string(entries) +
                         " keys for " + std::to_string(in_use) + " records");
}

// The contracts in the file, with every fault found on the way: a contract
// twice or a record that is not whole in faults; a key that leads to another
// record or to none, or a record without its keys, in key_faults.
inline ContractFile ReadContracts(std::vector<std::string>& faults, std::vector<std::string>& key_faults) {
  ContractFile file;
  FileblockHandle h;
  AttachFileblock(h, Data.ZleceniaFileName, false, false, false, false);
  if (!Engine.EngineOk) {
    faults.push_back("cannot attach: " + std::to_string(Engine.EngineError));
    return file;
  }
  const RecordLayout& layout = layouts::Zlecenia;
  std::vector<std::uint8_t> rec(std::size_t(layout.RecordLength()));
  long in_use = 0;
  for (std::int32_t r = 1; r < FileRecordCount(h); ++r) {
    ReadDataRecord(h, r, rec, true);
    if (rec[0] || rec[1] || rec[2] || rec[3]) continue;
    ++in_use;
    const RecordView v(layout, rec.data(), rec.size());
    int id = 0, version = 0;
    if (std::sscanf(v.Str("Reprezentant").c_str(), "%d:%d", &id, &version) != 2 ||
        v.Str("NumerUmowy") != ContractNumber(id) ||
        v.Str("Zleceniodawca") != "Zleceniodawca " + std::to_string(id)) {
      faults.push_back("record " + std::to_string(r) + " is not whole");
      continue;
    }
    if (file.count(id)) faults.push_back("contract " + std::to_string(id) + " twice");
    file[id] = {v.Str("IndeksOsob"), v.Str("DataZlecenia"), version};
  }
  for (int k = 1; k <= 3; ++k) {
    CheckKeys(h, FileSet::Zlecenia, k, in_use, [&](std::int32_t recno, std::vector<std::uint8_t>& r) {
      r.resize(rec.size());
      ReadDataRecord(h, recno, r, true);
    }, key_faults);
  }
  DetachFileblock(h);
  return file;
}

}  // namespace didur::testing
