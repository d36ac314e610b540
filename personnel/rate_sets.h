#pragma once
// The ZUS rate sets of DANECFG (records of kind 35, prefix "ZUS-") as the
// rate-set picker shows and edits them: the table's set-up, the keys of its
// searches and the checks of a value edited in its grid.
#include <string>
#include <string_view>

#include "isam/dataset/bt_table.h"

namespace didur {

// The picker's table: DANECFG's fields from the rate-set layout, one key of
// 22 (kind prefix, code upper-cased and filled to 14, year filled to 4).
void SetUpDaneCfgTable(TBtTable& table);

// Lends the data-file layer's DANECFG to the table, opened on key 1; what the
// browsers do before a rate set can be picked. False when DANECFG could not
// be opened.
bool AttachDaneCfgTable(TBtTable& table);

// The key of a rate set of a year, as the key handler builds it.
std::string RateSetKey(std::string_view prefix, std::string_view code, std::string_view year);

// Checks a value typed into a column of the rate grid: the message naming
// the column, or empty when it may be stored. Rates 0 to 100, the ceiling
// not negative, the year four digits, the code not empty.
std::string CheckRateSetValue(std::string_view field, std::string_view title, std::string_view text);

}  // namespace didur
