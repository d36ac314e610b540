#include "data/schema_files.h"

#include <QSaveFile>
#include <QString>
#include <array>

#include "data/layouts.h"
#include "isam/file_names.h"

namespace didur {

namespace {

constexpr SchemaIndex kSkladListPlacOsIndexes[] = {
    {"Wg_MSLstKomInd", "Miesiac;SymbolLsty;KomOrg;Indeksosob"}};
constexpr SchemaIndex kDaneDodIndexes[] = {{"Wg_Indeksu", "IndeksOsob"}};
constexpr SchemaIndex kKodyIndexes[] = {{"Wg_Indeksu", "IndeksKodu"}};
// The tax-office file has two keys; a table that adds records keeps both.
constexpr SchemaIndex kUrzadSkaIndexes[] = {{"Wg_IndeksUrzad", "IndeksUrzad"},
                                            {"Wg_MiastUrzad", "MiastUrzad"}};
constexpr SchemaIndex kKasaChorIndexes[] = {{"Wg_IndeksKasy", "IndeksKasy"}};

constexpr std::array kShipped{
    SchemaFile{"SLiPlo04.sch", &layouts::SkladListPlacOs, kSkladListPlacOsIndexes},
    SchemaFile{"Dzieci.sch", &layouts::Dzieci, kDaneDodIndexes},
    SchemaFile{"popPraca.sch", &layouts::PopPraca, kDaneDodIndexes},
    SchemaFile{"Kody.sch", &layouts::Kody, kKodyIndexes},
    SchemaFile{"KodySklad.sch", &layouts::KodSklad, kKodyIndexes},
    SchemaFile{"Urzedy.sch", &layouts::UrzadSka, kUrzadSkaIndexes},
    SchemaFile{"kasaChor.sch", &layouts::KasaChor, kKasaChorIndexes},
};

}  // namespace

std::span<const SchemaFile> ShippedSchemaFiles() { return kShipped; }

std::string SchemaFileText(const RecordLayout& layout, std::span<const SchemaIndex> indexes) {
  std::string text = "[General]\r\nFields=" + std::to_string(layout.FieldCount()) +
                     "\r\nNumIndex=" + std::to_string(indexes.size()) + "\r\n";
  int n = 0;
  for (const LayoutField& f : layout.Fields()) {
    text += "\r\n[Field" + std::to_string(++n) + "]\r\nName=" + std::string(f.name) +
            "\r\nType=" + SchemaKeyword(f.type, f.size) + "\r\n";
  }
  n = 0;
  for (const SchemaIndex& index : indexes) {
    text += "\r\n[Index" + std::to_string(++n) + "]\r\nName=" + std::string(index.name) +
            "\r\nPole=" + std::string(index.fields) + "\r\n";
  }
  return text;
}

bool WriteMissingSchemaFiles() {
  bool ok = true;
  for (const SchemaFile& schema : kShipped) {
    const std::string name(schema.file_name);
    if (FileNameExists(name)) continue;
    const std::string text = SchemaFileText(*schema.layout, schema.indexes);
    QSaveFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit())
      ok = false;
  }
  return ok;
}

}  // namespace didur
