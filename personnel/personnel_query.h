#pragma once
// The employee browser's query over the personnel file: the SQL "select *"
// / "from BOsoba", the alias BOsoba bound to the personnel table (read
// through a handle of the query's own), and one persistent field per
// personnel-record field in record order. The listed text fields and the
// amount PlacDodFunkc show their stored text through MazoviaToWin1250; SQL
// sees every text in UTF-8.
#include <string>
#include <vector>

#include "isam/dataset/bt_table.h"
#include "platform/sql_query.h"

namespace didur {

inline constexpr const char* kPersonnelAlias = "BOsoba";

// Sets up the query over the personnel table ko_osoba, which knows its
// layout (it has been opened). Opens nothing.
void SetUpPersonnelQuery(TSqlQuery& query, const TBtTable& ko_osoba);

// Runs new SQL on the query (TSqlQuery::ChangeSql); SQL that is refused is
// shown as "Błędne zapytanie: " with the reason, the query staying as it
// was. True when the new SQL runs.
bool ChangePersonnelSql(TSqlQuery& query, const std::vector<std::string>& lines);

}  // namespace didur
