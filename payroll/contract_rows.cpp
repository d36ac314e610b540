/*
 * Moves a contract between a dataset row, a record in memory and a record in stored form. The
 * memory record's layout drives every direction: amounts pass as numbers, the texts listed in
 * kConverted change between Mazovia and Windows-1250, and other texts pass unchanged. Both ways
 * out share EachStoredValue, so a row and a stored record get the same values.
 */
#include "payroll/contract_rows.h"

#include <algorithm>
#include <string_view>

#include "data/text_utils.h"
#include "platform/dataset.h"
#include "platform/fields.h"

namespace didur {

namespace {

// Fields skipped in every direction: the target keeps what it held, so a caller needing them must
// fill them separately.
constexpr std::string_view kKept[] = {"IloscDni", "Ubezpiecz", "CzasUmowy", "Str1Exte", "StrExt"};

// The texts kept in Mazovia in the file and in the clerk's letters in memory.
constexpr std::string_view kConverted[] = {
    "NumerUmowy", "IndeksOsob", "Miejsce",    "Zleceniodawca", "Siedziba",     "Reprezentant", "Zleceniobiorca1",
    "Zleceniobiorca2", "AdresZlec", "PracaZlec1", "PracaZlec2", "WynagrodzStr", "InnePost", "RachNr", "DoWyplatyStr"};

bool In(std::string_view name, const auto& names) {
  return std::any_of(std::begin(names), std::end(names), [name](std::string_view n) { return SameFieldName(n, name); });
}

}  // namespace

void RowToContract(TDataSet& row, const RecordView& rec) {
  for (int i = 0; i < rec.Layout().FieldCount(); ++i) {
    const FieldRef f = rec.Layout().At(i);
    if (In(f.name, kKept)) continue;
    TField& field = row.FieldByName(std::string(f.name));
    if (f.type == SchemaType::Real) {
      rec.SetReal(f, field.AsFloat());
      continue;
    }
    const std::string stored = field.AsString();
    const std::string text = In(f.name, kConverted) ? MazoviaToWin1250(stored) : stored;
    // The text is cut to the field size after conversion, so an overlong row value is shortened,
    // not refused.
    rec.SetStr(f, text.substr(0, f.size));
  }
}

namespace {

// Each field that a change writes, with its value as stored: a text in the
// file's letters, or an amount.
template <class Put>
void EachStoredValue(const RecordView& rec, Put&& put) {
  for (int i = 0; i < rec.Layout().FieldCount(); ++i) {
    const FieldRef f = rec.Layout().At(i);
    if (In(f.name, kKept)) continue;
    if (f.type == SchemaType::Real) {
      // Only one of the two values counts; the receiver picks it by the field's type and ignores
      // the empty text or the 0.0.
      put(f, std::string(), rec.Real(f));
      continue;
    }
    const std::string text = rec.Str(f);
    put(f, In(f.name, kConverted) ? Win1250ToMazovia(text) : text, 0.0);
  }
}

}  // namespace

void ContractToRow(const RecordView& rec, TDataSet& row) {
  EachStoredValue(rec, [&](const FieldRef& f, const std::string& text, double amount) {
    TField& field = row.FieldByName(std::string(f.name));
    if (f.type == SchemaType::Real)
      field.SetAsFloat(amount);
    else
      field.SetAsString(text);
  });
}

void ContractToStored(const RecordView& rec, const RecordView& stored) {
  // Field references from rec's layout are used on stored directly, so both records must share
  // that layout.
  EachStoredValue(rec, [&](const FieldRef& f, const std::string& text, double amount) {
    if (f.type == SchemaType::Real)
      stored.SetReal(f, amount);
    else
      stored.SetStr(f, text.substr(0, f.size));
  });
}

}  // namespace didur
