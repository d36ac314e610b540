#include "data/layouts.h"

#include <array>

namespace didur {

namespace {

constexpr std::array kAllLayouts{
    &layouts::Osoby,    &layouts::KarZus,        &layouts::KarPod,          &layouts::SkKaPo,
    &layouts::SkKZus,   &layouts::PlacOsob,      &layouts::ListPlacOs,      &layouts::SkladPlacOsob,
    &layouts::SkladListPlacOs, &layouts::Pit4R,  &layouts::Pit40,
};

}  // namespace

std::span<const RecordLayout* const> AllLayouts() { return kAllLayouts; }

const RecordLayout* FindLayout(std::string_view name) {
  for (const RecordLayout* layout : kAllLayouts)
    if (SameFieldName(layout->Name(), name)) return layout;
  return nullptr;
}

}  // namespace didur
