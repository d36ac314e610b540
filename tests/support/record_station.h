#pragma once
// The driver of the record station (tests/support/record_station.cpp):
// another copy of the program on the test's folder that changes records
// and runs transfers while a window of this one is open. A test program
// using it defines RECORD_STATION as the station's path.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "data/file_set.h"
#include "data/open_files.h"
#include "data/record_layout.h"
#include "isam/engine.h"
#include "tests/isam/station.h"

namespace didur::testing {

class RecordStation {
 public:
  explicit RecordStation(const std::string& year_switch = {})
      : station_(RECORD_STATION, year_switch.empty() ? std::vector<std::string>{} : std::vector<std::string>{year_switch}) {}

  // Rewrites one field of record recno (text in UTF-8, an amount as a number);
  // `kind` names the layout of a file of several record kinds.
  void Set(FileSet set, std::int32_t recno, std::string_view field, std::string_view value,
           const RecordLayout* kind = nullptr) {
    EXPECT_EQ(station_.Ask("set " + SetName(set, kind) + " " + std::to_string(recno) + " " + std::string(field) + " " +
                           std::string(value)),
              "0")
        << field;
  }
  void Set(FileSet set, std::int32_t recno, std::string_view field, double value, const RecordLayout* kind = nullptr) {
    Set(set, recno, field, std::to_string(value), kind);
  }
  // The field as that station reads it (text in UTF-8).
  std::string Get(FileSet set, std::int32_t recno, std::string_view field, const RecordLayout* kind = nullptr) {
    const std::string answer =
        station_.Ask("get " + SetName(set, kind) + " " + std::to_string(recno) + " " + std::string(field));
    EXPECT_EQ(answer.substr(0, 2), "0 ") << answer;
    return answer.size() > 2 ? answer.substr(2) : std::string();
  }
  // Deletes the record with all its keys.
  void Delete(FileSet set, std::int32_t recno) {
    EXPECT_EQ(station_.Ask("delete " + std::string(FileSetOf(set).set_name) + " " + std::to_string(recno)), "0");
  }
  // Stores the person's notes as one line (UTF-8), or deletes them.
  void Notes(std::string_view index, std::string_view line) {
    EXPECT_EQ(station_.Ask("notes " + std::string(index) + " " + std::string(line)), "0");
  }
  void DeleteNotes(std::string_view index) { EXPECT_EQ(station_.Ask("nonotes " + std::string(index)), "0"); }
  // The month's transfer ("yyyy", "mm") into the ZUS or the tax cards.
  void ZusTransfer(const std::string& year, const std::string& month) {
    EXPECT_EQ(station_.Ask("zus " + year + " " + month), "0");
  }
  void TaxTransfer(const std::string& year, const std::string& month) {
    EXPECT_EQ(station_.Ask("tax " + year + " " + month), "0");
  }

  // The record number of an exact key 1 of the set's file, as this station
  // has it open.
  // A file that only a table opens is looked up through a handle of its own.
  static std::int32_t RecnoOf(FileSet set, const std::string& key) {
    std::int32_t recno = 0;
    if (InFileSet(set)) {
      EXPECT_TRUE(OpenFileSet(set));
      FindExactKey(HandleOf(set), 1, recno, key);
      EXPECT_TRUE(Engine.EngineOk) << FileSetOf(set).set_name << " '" << key << "': " << Engine.EngineError;
      return recno;
    }
    FileblockHandle h;
    AttachFileblock(h, DataFileName(set), false, false, false, true);
    EXPECT_TRUE(Engine.EngineOk) << FileSetOf(set).set_name << ": " << Engine.EngineError;
    FindExactKey(h, 1, recno, key);
    EXPECT_TRUE(Engine.EngineOk) << FileSetOf(set).set_name << " '" << key << "': " << Engine.EngineError;
    DetachFileblock(h);
    return recno;
  }

 private:
  static std::string SetName(FileSet set, const RecordLayout* kind) {
    std::string name(FileSetOf(set).set_name);
    if (kind != nullptr) name += "/" + std::string(kind->Name());
    return name;
  }

  Station station_;
};

}  // namespace didur::testing
