#pragma once
// An employee's working copies as the employee editor edits them: the
// personnel record (OSOBY layout), the ZUS card's fields that the editor
// shows (a record of its own, ZusOsobEdit) and the tax card (KarPod).
//
// The editor hands the personnel record's converted fields back in the
// clerk's letters (Windows-1250); StoreEditedOsoba turns them into the
// stored code page once, when the record is stored.
#include <span>
#include <string>
#include <string_view>

#include "data/layouts.h"
#include "data/record_layout.h"

namespace didur {

namespace layouts {

namespace detail {
inline constexpr LayoutField kZusOsobEditFields[] = {
    {"KodTUbezp", SchemaType::String, 6},       {"OkresNiepSprawP", SchemaType::String, 10},
    {"OkresNiepSprawK", SchemaType::String, 10}, {"DataObowUbezpS", SchemaType::String, 10},
    {"UbezpEmeryt", SchemaType::String, 1},     {"UbezpRent", SchemaType::String, 1},
    {"UbezpChor", SchemaType::String, 1},       {"UbezpWypad", SchemaType::String, 1},
    {"UbezpZdrow", SchemaType::String, 1},      {"DataObowUbezpZ", SchemaType::String, 10},
    {"StPokrew", SchemaType::String, 2},        {"WspolGosp", SchemaType::String, 1},
    {"KodNiezdDoPrac", SchemaType::String, 2},  {"OkresNiezdolP", SchemaType::String, 10},
    {"OkresNiezdolK", SchemaType::String, 10},  {"Kodzawodu", SchemaType::String, 7},
    {"KodTUbezpZlec", SchemaType::String, 6},   {"KodKasyChor", SchemaType::String, 3},
    {"DataZawUmKasy", SchemaType::String, 10},
};
constexpr int LengthOf(std::span<const LayoutField> fields) {
  int length = kRecordHeaderBytes;
  for (const LayoutField& f : fields) length += f.Bytes();
  return length;
}
}  // namespace detail

// The nineteen ZUS-card fields the browser moves, with KarZus's widths.
inline constexpr RecordLayout ZusOsobEdit{"ZusOsobEdit", detail::LengthOf(detail::kZusOsobEditFields),
                                          detail::kZusOsobEditFields};

}  // namespace layouts

// The personnel fields the editor shows converted from the stored code page
// and hands back in Windows-1250.
std::span<const std::string_view> EditorConvertedFields();

// Converts those fields of an edited personnel record back into the stored
// code page (what the browser does before it writes the record).
void StoreEditedOsoba(RecordView& osoba);

// True when OSOBY holds a person under this index (stored code page), in
// any letter case.
bool PersonIndexTaken(std::string_view index);

}  // namespace didur
