/*
 * Supplies the shared registration window with its ZUA texts and ExportKeduZua.
 */
#include "zus/ui/parametry_zua.h"

#include "zus/kedu_zua.h"

namespace didur {

namespace {

// In the order of the RegistrationTexts fields; the base form keeps a reference, so the object
// must outlive every window.
constexpr RegistrationTexts kTexts = {"Parametry zgłoszenia ZUA",
                                      "Zgłoszenie ZUA",
                                      "Data zgłoszenia :",
                                      "Zgłoszenie do umowy o pracę :",
                                      "do um. zlecenia:",
                                      "Początkowa data zmiany kodu do zgłoszenia:",
                                      "Początkowa data zatrudnienia do zgłoszenia:"};

}  // namespace

// With false no code list is built, and KodWyrej is gathered empty.
TParametryZUA::TParametryZUA(QWidget* parent)
    : TRegistrationParamsForm(QStringLiteral("ParametryZUA"), kTexts, false, ExportKeduZua, parent) {}

}  // namespace didur
