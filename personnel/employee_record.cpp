/*
 * Converts the texts of an edited employee record to the stored code page and looks up whether a
 * person index is in use. One list of field names serves both the conversion and the callers of
 * EditorConvertedFields.
 */
#include "personnel/employee_record.h"

#include "data/file_set.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "isam/engine.h"

namespace didur {

namespace {

constexpr std::string_view kConverted[] = {
    "IndeksOsob",     "NazwaOsob",     "Imie1",         "Imie2",         "NazwaPan",      "IOjca",
    "IMatki",         "NazwaPanMatki", "MiejscUr",      "MStaleWoj",     "MStaleKod",     "MStaleMiasto",
    "MStaleUlica",    "MStaleNrDom",   "MStaleNrLok",   "MStalePoczta",  "MStalePocztaP", "MStalePowiat",
    "MStaleTelefon",  "DokDNr1",       "DokDWydany",    "DokPNr1",       "DokDNr",        "DokPNr",
    "WykSzkola",      "ZatrNrUmowy",   "ZatrRodzUm",    "ZatrForma",     "ZatrStanowisko", "ZatrKomOrg",
    "ZatrGrPrac",     "ZatrRodzPracy", "ZatrSposZwol",
};

}  // namespace

std::span<const std::string_view> EditorConvertedFields() { return kConverted; }

void StoreEditedOsoba(RecordView& osoba) {
  // Converts in place, so it must run once per edited record: a second pass would take Mazovia
  // bytes for Windows-1250.
  for (std::string_view name : kConverted) osoba.SetStr(name, Win1250ToMazovia(osoba.Str(name)));
}

bool PersonIndexTaken(std::string_view index) {
  if (!OpenBazaOsob()) return false;
  std::int32_t recno = 0;
  FindExactKey(Files.BazaOsobHandle, 1, recno, FitStr(UpperPl(index), 14));
  const bool found = Engine.EngineOk;
  // A failed search leaves its error in the shared Engine status, so the answer is taken first and
  // the status then cleared for later engine calls.
  Engine.reset();
  return found;
}

}  // namespace didur
