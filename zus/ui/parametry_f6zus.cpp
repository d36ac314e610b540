/*
 * Empties the shared statement parameters before reading the window's choices, so nothing from an
 * earlier statement stays in them.
 */
#include "zus/ui/parametry_f6zus.h"

#include "tax/tax_globals.h"

namespace didur {

TParametryF6Zus::TParametryF6Zus(QWidget* parent)
    : TParametryF6(QStringLiteral("ParametryF6Zus"), QStringLiteral("Parametry do zestawienia kart.Zus"), parent) {}

void TParametryF6Zus::BitBtn1Click() {
  Tax.StatementParams = StatementParamsRec{};
  ReadF6Params();
}

}  // namespace didur
