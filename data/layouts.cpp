/*
 * Lists the record layouts in one fixed table and looks them up by name. Both functions hand out
 * pointers to the layout constants themselves, so the caller owns nothing and the pointers stay
 * valid for the whole run.
 */
#include "data/layouts.h"

#include <array>

namespace didur {

namespace {

// The array takes its size from this list, but a new layout has to be added by hand; until then
// FindLayout gives nullptr for its name.
constexpr std::array kAllLayouts{
    &layouts::Osoby,           &layouts::KarZus,      &layouts::KarPod,
    &layouts::SkKaPo,          &layouts::SkKZus,      &layouts::Dzieci,
    &layouts::PopPraca,        &layouts::UmowyP,      &layouts::SwPrac03,
    &layouts::PlacOsob,        &layouts::ListPlacOs,  &layouts::SkladPlacOsob,
    &layouts::SkladListPlacOs, &layouts::ListPlacDef, &layouts::SkladListPlacDef,
    &layouts::DefDrukListP,    &layouts::DefSkl,      &layouts::LiczListPlac,
    &layouts::Zlecenia,        &layouts::UDzielo,     &layouts::Pit4R,
    &layouts::Pit40,           &layouts::DaneCfg,     &layouts::DaneCfgPro,
    &layouts::DaneCfgPla,      &layouts::DaneCfgPlk,  &layouts::DaneCfgZus,
    &layouts::DaneCfgPlz,      &layouts::DaneCfgStr,  &layouts::ZmianZus,
    &layouts::Kalend,          &layouts::KalObe,      &layouts::Kody,
    &layouts::KodSklad,        &layouts::UrzadSka,    &layouts::KasaChor,
    &layouts::XUmowa,          &layouts::XSwiadPracy,
};

}  // namespace

std::span<const RecordLayout* const> AllLayouts() { return kAllLayouts; }

const RecordLayout* FindLayout(std::string_view name) {
  // A linear search in table order: the first match wins.
  for (const RecordLayout* layout : kAllLayouts)
    if (SameFieldName(layout->Name(), name)) return layout;
  return nullptr;
}

}  // namespace didur
