/*
 * Supplies the title and the four rows of the previous employment dialog, while FamilyEntryDialog,
 * given kRows by the constructor, runs the entry.
 */
#include "personnel/ui/edit_pop_praca1.h"

#include "platform/widgets/window_registry.h"

namespace didur {

namespace {

using Check = FamilyEntryDialog::Check;

// The dismissal date is checked as DateOrEmpty, unlike the hiring date. The 14 in the last row is
// the category TEditKody::CategoryTitle titles "Sposób zwolnienia".
constexpr FamilyEntryDialog::Row kRows[] = {
    {" Nazwa zakładu :", "ENazwazak", nullptr, "NazwaZak", 20, nullptr, 0, Check::Required},
    {" Data zatrudnienia :", "EData", "yy-mm-dd", "Data", 8, "ABTNdataZatr", 0, Check::Date},
    {"Data zwolnienia :", "EDataZwoln", "yy-mm-dd", "DataZwoln", 20, "ABTnDatazwoln", 0, Check::DateOrEmpty},
    {"Sposób zwolnienia :", "ESposZwoln", "XXXX", "SposobZwoln", 4, "OvcAttachedButton3", 14, Check::Code},
};

}  // namespace

TEditPopPraca1* EditPopPraca1() { return Windows().Get<TEditPopPraca1>("EditPopPraca1"); }

TEditPopPraca1::TEditPopPraca1(QWidget* parent)
    : FamilyEntryDialog(QStringLiteral("EditPopPraca1"), QStringLiteral("Edytuj poprzednie zatrudnienia"),
                        QString(), kRows, parent) {}

}  // namespace didur
