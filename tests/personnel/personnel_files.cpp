/*
 * Builds the personnel files that tests work on: it makes up a repeatable list of persons, turns
 * each into a record and stores that with its index keys. SetUp resets the layers, starts the
 * engine, creates the empty files and opens the one that Store writes to through the global
 * handle, so Store must come after it. OpenModule then lays the data module over the same files.
 * Failures show in the global Engine state, which is checked after each step of storing.
 */
#include "tests/personnel/personnel_files.h"

#include <cstdio>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_layout.h"
#include "data/record_routines.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "tests/support/reset_layers.h"

namespace didur::testing {
namespace {

void ResetAll() { ResetLayers(); }

}  // namespace

std::vector<Person> PolishPersons(int count) {
  static const char* const kNames[] = {"Kowalski", "Źrebiec", "Żak",   "Łoś",     "Lis",   "Kąkol",  "Kot",
                                       "Ślusarz",  "Sowa",    "Nowak", "żmuda",   "Zając", "Ćwik",   "Cis",
                                       "Ąbek",     "Abacki",  "Ostój", "Ołówek",  "Óbuch", "Nałęcz", "Kuna"};
  static const char* const kFirst[] = {"Anna",  "anna",   "Lucyna", "Łukasz", "Żaneta", "Źrebiec", "Zenon",
                                       "Ewa",   "Ęmil",   "Ścibor", "Sabina", "Celina", "Ćwirek",  "Krystyna"};
  std::vector<Person> out;
  // The seed is fixed, so each call starts the same sequence and a short list is the beginning of
  // a longer one. The unsigned arithmetic simply wraps round.
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low eight bits are dropped because in a generator of this kind they repeat after very
    // few steps. What remains is 0 to 65535.
    return (seed >> 8) & 0xFFFF;
  };
  for (int i = 0; i < count; ++i) {
    Person p;
    char index[16];
    // Four digits with leading zeros make the order of the indexes the order of the list, up to
    // P9999.
    std::snprintf(index, sizeof index, "P%04d", i + 1);
    p.index = index;
    p.name = kNames[next() % std::size(kNames)];
    p.first = kFirst[next() % std::size(kFirst)];
    char born[16];
    // Years run from 50 to 89 and days stop at 28, so the date exists in any month.
    std::snprintf(born, sizeof born, "%02u-%02u-%02u", 50 + next() % 40, 1 + next() % 12, 1 + next() % 28);
    p.born = born;
    if (next() % 3 == 0) p.maiden = kNames[next() % std::size(kNames)];
    // Gives 1000.00 to 4999.99, with the last part supplying the hundredths.
    p.pay = 1000 + next() % 4000 + (next() % 100) / 100.0;
    p.liable = next() % 4 == 0;
    p.children = static_cast<int>(next() % 4);
    out.push_back(p);
  }
  return out;
}

Record PersonRecord(const Person& p) {
  Record r(layouts::Osoby);
  r.SetStr("IndeksOsob", Utf8ToMazovia(p.index));
  r.SetStr("NazwaOsob", Utf8ToMazovia(p.name));
  r.SetStr("Imie1", Utf8ToMazovia(p.first));
  r.SetStr("DataUr", p.born);
  r.SetStr("NazwaPan", Utf8ToMazovia(p.maiden));
  r.SetReal("PlacStZasadn", p.pay);
  r.SetBool("ZatrOdpowMat", p.liable);
  r.SetInt("IloscDzieci", p.children);
  return r;
}

void PersonnelFilesTest::SetUp() {
  ResetAll();
  ASSERT_GT(InitEngine(2, 30), 0);
  ASSERT_TRUE(WriteMissingSchemaFiles());
  ASSERT_TRUE(CreateBazaOsob());
  ASSERT_TRUE(CreateZusOsob());
  ASSERT_TRUE(OpenBazaOsob());
}

void PersonnelFilesTest::TearDown() {
  module.reset();
  ResetAll();
}

std::vector<std::int32_t> PersonnelFilesTest::Store(const std::vector<Person>& persons) {
  std::vector<std::int32_t> recnos;
  // A single lock spans the whole batch, so records and keys become visible to other stations
  // together.
  LockWholeFileblock(Files.BazaOsobHandle);
  for (const Person& p : persons) {
    Record r = PersonRecord(p);
    std::int32_t recno = 0;
    AddDataRecord(Files.BazaOsobHandle, recno, r.Span());
    EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
    // The number of indexes comes from the file's own description. A record missing from one of
    // them could not be found by that key.
    for (int k = 1; k <= FileSetOf(FileSet::BazaOsob).num_keys; ++k) {
      std::string key;
      BazaOsobKey(r.Data(), k, key);
      InsertKey(Files.BazaOsobHandle, k, recno, key);
      EXPECT_TRUE(Engine.EngineOk) << p.index << " key " << k << ": " << Engine.EngineError;
    }
    recnos.push_back(recno);
  }
  UnlockWholeFileblock(Files.BazaOsobHandle);
  EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
  return recnos;
}

void PersonnelFilesTest::OpenModule() {
  module = std::make_unique<TDMDidur1>();
  module->OpenStartupTables();
}

}  // namespace didur::testing
