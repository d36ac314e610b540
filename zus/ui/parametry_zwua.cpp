/*
 * Supplies the shared registration window with its ZWUA texts and ExportKeduZwua.
 */
#include "zus/ui/parametry_zwua.h"

#include "zus/kedu_zwua.h"

namespace didur {

namespace {

// In the order of the RegistrationTexts fields; the base form keeps a reference, so the object
// must outlive every window.
constexpr RegistrationTexts kTexts = {"Parametry wyrejestrowania ZWUA",
                                      "Wyrejestrowanie ZWUA",
                                      "Data wyrejestrowania :",
                                      "Wyrejestrowanie z umowy o pracę :",
                                      "z um. zlecenia:",
                                      "Początkowa data zmiany kodu do wyrejestrowania :",
                                      "Początkowa data zwolnienia do wyrejestrowania :"};

}  // namespace

// With true the code list is built, and CheckParams refuses until a code is selected.
TParametryZWUA::TParametryZWUA(QWidget* parent)
    : TRegistrationParamsForm(QStringLiteral("ParametryZWUA"), kTexts, true, ExportKeduZwua, parent) {}

}  // namespace didur
