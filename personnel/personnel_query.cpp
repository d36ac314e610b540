/*
 * Prepares the query over the personnel table and replaces its SQL on request. SetUpPersonnelQuery
 * has to come first, because it binds the alias that the SQL names and creates the fields the grid
 * shows. ChangePersonnelSql turns a refused statement into a message and a false result.
 */
#include "personnel/personnel_query.h"

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/layouts.h"
#include "data/text_utils.h"
#include "isam/dataset/fileblock_source.h"
#include "platform/prompts.h"

namespace didur {

void SetUpPersonnelQuery(TSqlQuery& query, const TBtTable& ko_osoba) {
  query.SQL = {"select *", "from BOsoba"};
  query.AddTable(kPersonnelAlias, std::make_shared<FileblockTableSource>(
                                      ko_osoba, [](std::string_view stored) { return MazoviaToUtf8(stored); },
                                      FileSetOf(FileSet::BazaOsob).key_builder));
  // The fields have to exist before the loop below looks them up by name to hook their display
  // text.
  AddLayoutPersistentFields(query, layouts::Osoby);
  for (const char* name :
       {"NazwaOsob",   "Imie1",        "Imie2",       "NazwaPan",       "IOjca",        "IMatki",
        "NazwaPanMatki", "PochSpol",   "MiejscUr",    "StanCywilny",    "ImieWspol",    "MStaleWoj",
        "MStaleMiasto", "MStaleUlica", "MStalePoczta", "MCzasWoj",      "MCzasMiasto",  "MCzasUlica",
        "MCzasPoczta", "DokDNr1",      "DokDWydany",  "WykPoz",         "WykSzkola",    "ZatrRodzUm",
        "ZatrForma",   "ZatrStanowisko", "ZatrKomOrg", "ZatrGrPrac",    "ZatrRodzPracy", "ZatrNrUmowy",
        "ZatrSposZwol", "PlacWymPracy", "WojskoStopien", "WojskoSpecj", "MStalePowiat", "MStalePocztaP",
        "DokDNr",      "WykKonSzkola", "PlacDodFunkc"})
    query.FieldByName(name).OnGetText = MazoviaGetText;
}

bool ChangePersonnelSql(TSqlQuery& query, const std::vector<std::string>& lines) {
  try {
    query.ChangeSql(lines);
  } catch (const ESqlError& e) {
    // Only ESqlError is reported here; an exception of another type passes on to the caller.
    CurrentPrompts().Error(std::string("Błędne zapytanie: ") + e.what());
    return false;
  }
  return true;
}

}  // namespace didur
