#pragma once
// The one table of record layouts of the data files: every layout of the
// system is declared in one of the headers below and listed by AllLayouts.
#include <span>
#include <string_view>

#include "data/layouts_config.h"
#include "data/layouts_contracts.h"
#include "data/layouts_dictionaries.h"
#include "data/layouts_payroll.h"
#include "data/layouts_personnel.h"
#include "data/layouts_pit.h"
#include "data/record_layout.h"

namespace didur {

// Every layout, for generic checks and for writing schema files.
std::span<const RecordLayout* const> AllLayouts();
// The layout of that name (any letter case); nullptr when none.
const RecordLayout* FindLayout(std::string_view name);

}  // namespace didur
