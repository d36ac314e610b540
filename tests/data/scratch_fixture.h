#pragma once
// A small one-record scratch table as the document windows keep them:
// Indeksosob STRING[6], ImieNazwisko STRING[40], Opis STRING[200],
// Wynagrodz DOUBLE; key 1 FitStr(UpperPl(Indeksosob), 6), unique.
#include <memory>
#include <string>

#include "data/text_utils.h"
#include "isam/dataset/bt_table.h"

namespace didur::testing {

inline constexpr std::uint16_t kXTestLength = 4 + 7 + 41 + 201 + 8;

inline std::unique_ptr<TBtTable> XTestTable() {
  auto t = std::make_unique<TBtTable>();
  t->FileName = "XTest";
  t->TableName = "XTest";
  t->OnGetSchema = [](TBtTable& s) {
    s.AddField("Indeksosob", 1, 6);
    s.AddField("ImieNazwisko", 1, 40);
    s.AddField("Opis", 1, 200);
    s.AddField("Wynagrodz", 8, 0);
  };
  t->OnGetIID = [](TBtTable&, IsamIndDescr& iid) { iid.keys[0] = {6, false}; };
  t->OnGenerateKey = [](TBtTable&, const std::uint8_t* rec, int, IsamKeyStr& key) {
    key = FitStr(UpperPl(std::string(reinterpret_cast<const char*>(rec + 5), std::min<int>(rec[4], 6))), 6);
  };
  return t;
}

// Fills the record; texts in Windows-1250.
inline void FillXTest(TBtTable& t, const std::string& indeks, const std::string& name, const std::string& opis,
                      double amount) {
  t.FieldByName("IndeksOsob").SetAsString(indeks);
  t.FieldByName("imienazwisko").SetAsString(name);
  t.FieldByName("Opis").SetAsString(opis);
  t.FieldByName("Wynagrodz").SetAsFloat(amount);
}

}  // namespace didur::testing
