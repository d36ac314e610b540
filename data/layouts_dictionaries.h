#pragma once
// Layouts of the dictionaries: codes (category prefix and code in
// IndeksKodu), payroll-component codes, tax offices and health funds.
#include "data/record_layout.h"

namespace didur::layouts {

namespace detail {
using S = SchemaType;

inline constexpr LayoutField kKodyFields[] = {
    {"IndeksKodu", S::String, 8},
    {"OpisKodu", S::String, 30},
    {"Real1", S::Real},
    {"Real2", S::Real},
    {"Byte1", S::Byte},
    {"Byte2", S::Byte},
    {"Exten", S::String, 100},
};

inline constexpr LayoutField kKodSkladFields[] = {
    {"IndeksKodu", S::String, 8},
    {"OpisKodu", S::String, 30},
    {"Real1", S::Real},
    {"Byte2", S::Byte},
    {"Exten", S::String, 30},
};

inline constexpr LayoutField kUrzadSkaFields[] = {
    {"IndeksUrzad", S::String, 14},
    {"NazwaUrzad", S::String, 30},
    {"KodPUrzad", S::String, 6},
    {"MiastUrzad", S::String, 30},
    {"UlicUrzad", S::String, 30},
    {"NrDomUrzad", S::String, 4},
    {"KontoUrzad", S::String, 16},
    {"BankUrzad", S::String, 30},
    {"ExStr", S::String, 25},
};

inline constexpr LayoutField kKasaChorFields[] = {
    {"IndeksKasy", S::String, 14},
    {"NazwaKasy", S::String, 30},
    {"ExtStr", S::String, 68},
};

}  // namespace detail

// KODY.
inline constexpr RecordLayout Kody{"Kody", 159, detail::kKodyFields};
// KODSKLAD.
inline constexpr RecordLayout KodSklad{"KodSklad", 82, detail::kKodSkladFields};
// URZADSKA.
inline constexpr RecordLayout UrzadSka{"UrzadSka", 198, detail::kUrzadSkaFields};
// kasaChor, a read-only dictionary that comes with the data.
inline constexpr RecordLayout KasaChor{"kasaChor", 119, detail::kKasaChorFields};

}  // namespace didur::layouts
