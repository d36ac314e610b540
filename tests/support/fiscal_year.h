#pragma once
// The program as started for another fiscal year of the data set (-Ryy):
// the tables named are closed and every yearly file is detached, so that the
// windows open that year's files when they are next shown.
#include <initializer_list>
#include <string>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine.h"

namespace didur::testing {

inline void UseFiscalYear(const std::string& suffix, std::initializer_list<TBtTable*> tables) {
  for (TBtTable* table : tables) table->Close();
  for (const FileSetInfo& info : AllFileSets())
    if (info.yearly && FileblockIsOpen(HandleOf(info.set))) DetachFileblock(HandleOf(info.set));
  Data.YearSuffix = suffix;
  Data.BuildFileNames();
}

}  // namespace didur::testing
