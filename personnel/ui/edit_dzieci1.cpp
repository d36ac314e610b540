/*
 * Supplies the title, the group text and the four rows of the child dialog, while
 * FamilyEntryDialog, given kRows by the constructor, runs the entry.
 */
#include "personnel/ui/edit_dzieci1.h"

#include "platform/widgets/window_registry.h"

namespace didur {

namespace {

using Check = FamilyEntryDialog::Check;

// The 18 in the last row is the category TEditKody::CategoryTitle titles "Stopień pokrewieństwa",
// so the two must stay in step.
constexpr FamilyEntryDialog::Row kRows[] = {
    {"Imię :", "EImie", nullptr, "Imie", 13, nullptr, 0, Check::Required},
    {"Data urodzenia :", "EData", "yy-mm-dd", "Data", 8, "ABtnDataUr", 0, Check::Date},
    {"Pesel :", "EInne", "99999999999", "Inne", 11, nullptr, 0, Check::Pesel},
    {"Stopień pokrewieństwa", "EStopPokr", "XXXX", "StopPokr", 4, "OvcAttachedButton2", 18, Check::Code},
};

}  // namespace

TEditDzieci1* EditDzieci1() { return Windows().Get<TEditDzieci1>("EditDzieci1"); }

TEditDzieci1::TEditDzieci1(QWidget* parent)
    : FamilyEntryDialog(QStringLiteral("EditDzieci1"), QStringLiteral("Wprowadz dane dzieci"),
                        QStringLiteral("Dane dziecka"), kRows, parent) {}

}  // namespace didur
