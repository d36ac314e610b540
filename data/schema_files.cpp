/*
 * Builds the text of schema files from the compiled layouts and writes those the working folder
 * lacks. A table of file name, layout and data file drives it: the layout gives the fields, and
 * the data file's named keys give the indexes.
 */
#include "data/schema_files.h"

#include <array>

#include "data/layouts.h"
#include "isam/file_names.h"
#include "isam/os_env.h"

namespace didur {

namespace {

constexpr std::array kShipped{
    SchemaFile{"SLiPlo04.sch", &layouts::SkladListPlacOs, FileSet::SkladListPlacOs},
    SchemaFile{"Dzieci.sch", &layouts::Dzieci, FileSet::DaneDod},
    SchemaFile{"popPraca.sch", &layouts::PopPraca, FileSet::DaneDod},
    SchemaFile{"Kody.sch", &layouts::Kody, FileSet::BazaKody},
    SchemaFile{"KodySklad.sch", &layouts::KodSklad, FileSet::BazaKodysklad},
    SchemaFile{"Urzedy.sch", &layouts::UrzadSka, FileSet::UrzadSkarb},
    SchemaFile{"kasaChor.sch", &layouts::KasaChor, FileSet::KasaChor},
    SchemaFile{"OsobExt.Sch", &layouts::OsobExt, FileSet::OpisOsob},
};

}  // namespace

std::span<const SchemaFile> ShippedSchemaFiles() { return kShipped; }

std::vector<SchemaIndex> NamedIndexesOf(FileSet file) {
  std::vector<SchemaIndex> indexes;
  for (const FileSetKey& key : FileSetOf(file).keys) {
    // Unnamed keys are dropped here, so NumIndex and the [Index] numbers run without gaps even
    // when such a key stands between named ones.
    if (!key.index_name.empty()) indexes.push_back({key.index_name, key.index_fields});
  }
  return indexes;
}

std::string SchemaFileText(const SchemaFile& schema) {
  return SchemaFileText(*schema.layout, NamedIndexesOf(schema.file));
}

std::string SchemaFileText(const RecordLayout& layout, std::span<const SchemaIndex> indexes) {
  std::string text = "[General]\r\nFields=" + std::to_string(layout.FieldCount()) +
                     "\r\nNumIndex=" + std::to_string(indexes.size()) + "\r\n";
  // Raised before use, so sections count from 1; it starts again for the indexes.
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
    // Presence alone counts: an existing file is kept even if its fields differ from the layout.
    if (FileNameExists(name)) continue;
    // A failure is remembered and the loop goes on, so the other files still get written.
    if (!ReplaceWholeFile(name, SchemaFileText(schema))) ok = false;
  }
  return ok;
}

}  // namespace didur
