#pragma once
// A small fileblock table for the dataset tests and their second station:
// Indeks STRING[6], Nazwa STRING[20], Kwota REAL, Kod STRING[4]. Key 1 is
// Indeks filled with blanks to 6 (unique), key 2 Nazwa (duplicates), key 3
// Kod (unique).
#include <cstring>
#include <memory>
#include <string>

#include "isam/dataset/bt_table.h"

namespace didur::testing {

inline constexpr int kIndeksAt = 4;
inline constexpr int kNazwaAt = 11;
inline constexpr int kKodAt = 38;
inline constexpr int kPeopleRecordLength = 43;

inline std::string StoredText(const std::uint8_t* rec, int at, int max) {
  const int n = std::min<int>(rec[at], max);
  return std::string(reinterpret_cast<const char*>(rec + at + 1), static_cast<std::size_t>(n));
}

inline std::string PeopleKey(const std::uint8_t* rec, int key_nr) {
  switch (key_nr) {
    case 1: {
      std::string k = StoredText(rec, kIndeksAt, 6);
      k.resize(6, ' ');
      return k;
    }
    case 2: return StoredText(rec, kNazwaAt, 20);
    default: return StoredText(rec, kKodAt, 4);
  }
}

// A table over fileblock `name`, not yet open.
inline std::unique_ptr<TBtTable> PeopleTable(const std::string& name = "PEOPLE") {
  auto t = std::make_unique<TBtTable>();
  t->FileName = name;
  t->IndexCount = 3;
  t->RecordLength = kPeopleRecordLength;
  t->OnGetSchema = [](TBtTable& s) {
    s.AddField("Indeks", 1, 6);
    s.AddField("Nazwa", 1, 20);
    s.AddField("Kwota", 6, 0);
    s.AddField("Kod", 1, 4);
  };
  t->OnGetIID = [](TBtTable&, IsamIndDescr& iid) {
    iid.keys[0] = {6, false};
    iid.keys[1] = {20, true};
    iid.keys[2] = {4, false};
  };
  t->OnGenerateKey = [](TBtTable&, const std::uint8_t* rec, int key_nr, IsamKeyStr& key) {
    key = PeopleKey(rec, key_nr);
  };
  return t;
}

// Inserts one record through the table.
inline void AddPerson(TBtTable& t, const std::string& indeks, const std::string& nazwa, const std::string& kod,
                      double kwota = 0) {
  t.Insert();
  t.FieldByName("Indeks").SetAsString(indeks);
  t.FieldByName("Nazwa").SetAsString(nazwa);
  t.FieldByName("Kod").SetAsString(kod);
  t.FieldByName("Kwota").SetAsFloat(kwota);
  t.Post();
}

}  // namespace didur::testing
