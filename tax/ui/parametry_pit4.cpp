/*
 * Takes one month of the fiscal year for PIT-4 and hands over to the data window. Leaving the
 * period field checks the month alone, while BitBtn1Click checks month and year through
 * CheckPit4Period. An accepted period is stored in Tax.Pit4Period before GatherPit4 is called, as
 * that call is given no arguments. Remuneration and EditFirst report the two check boxes to other
 * code.
 */
#include "tax/ui/parametry_pit4.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/date_text.h"
#include "data/globals.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/e_dane_pit4.h"
#include "tax/ui/pit_windows.h"

namespace didur {

TParametryPIT4* ParametryPIT4() { return Windows().Get<TParametryPIT4>("ParametryPIT4"); }

// Shows its own message, so a caller only has to keep its window open. The month is tested first,
// so a period wrong in both parts brings the month message alone. For "2008-05" the parts are "05"
// and "2008"; a blank month sorts before "01" and is refused.
bool CheckPit4Period(const QString& period, const char* month_message) {
  const QString month = period.mid(5, 2);
  if (month < QStringLiteral("01") || month > QStringLiteral("12")) {
    CurrentPrompts().Error(month_message);
    return false;
  }
  if (period.left(4).toStdString() != CurrentFullYear()) {
    CurrentPrompts().Error(OtherYearRefusal());
    return false;
  }
  return true;
}

TParametryPIT4::TParametryPIT4(QWidget* parent) : TPitParamsForm(QStringLiteral("ParametryPIT4"), parent) {
  setWindowTitle(QStringLiteral("Parametry do PIT4"));
}

void TParametryPIT4::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* period = new QGroupBox(QStringLiteral(" Za okres "), this);
  auto* period_grid = new QGridLayout(period);
  EPrzychodPit4 = new PictureField(QStringLiteral("EPrzychodPit4"), QStringLiteral("9999-99"));
  AttachField(period_grid, 0, QStringLiteral("Okres (RRRR-MM) -"), EPrzychodPit4);
  period_grid->setColumnStretch(3, 1);
  EPrzychodPit4->SetOnExit([this] { EPrzychodPit4Exit(); });
  layout->addWidget(period);

  EEditDanePit4 = new QCheckBox(QStringLiteral("edytuj (pokaż) dane do pit4"), this);
  EEditDanePit4->setObjectName(QStringLiteral("EEditDanePit4"));
  EEditDanePit4->setChecked(true);
  layout->addWidget(EEditDanePit4);

  AddPurposeGroup(layout, this, CelZlozenie, CelKorekta);
  AddResponsibleGroup(layout, this, ImiePlatnika, NazwiskoPlatnika);

  ELiczTerminWplata = new QCheckBox(QStringLiteral(" wylicz kwotę za terminową wpłatę"), this);
  ELiczTerminWplata->setObjectName(QStringLiteral("ELiczTerminWplata"));
  layout->addWidget(ELiczTerminWplata);

  const PitButtons buttons = AddPitButtons(layout, this, "BitBtn2", false);
  BitBtn1 = buttons.create;
  BitBtn2 = buttons.cancel;
  BindButton(BitBtn1, ModalResult::Ok, [this] { BitBtn1Click(); });
  BindButton(BitBtn2, ModalResult::Cancel);
}

// The year comes from the data in use and the month from today's date, padded to two digits:
// suffix "08" in May gives "2008-05".
void TParametryPIT4::FormShow() {
  // The month from the calendar, whatever the locale's date format.
  EPrzychodPit4->SetText(QStringLiteral("20") + QString::fromStdString(Data.YearSuffix) +
                         QStringLiteral("-%1").arg(QDate::currentDate().month(), 2, 10, QLatin1Char('0')));
  EPrzychodPit4->setFocus();
}

// Sends the user back to the field for a bad month. A year outside the fiscal year is not reported
// until the button is pressed.
void TParametryPIT4::EPrzychodPit4Exit() {
  const QString month = EPrzychodPit4->Text().mid(5, 2);
  if (month < QStringLiteral("01") || month > QStringLiteral("12")) {
    CurrentPrompts().Error("Wstaw poprawny miesiac");
    EPrzychodPit4->setFocus();
  }
}

void TParametryPIT4::BitBtn1Click() {
  if (!CheckPit4Period(EPrzychodPit4->Text(), "Wstaw poprawny miesiac")) {
    // Cancels the OK that the button is bound to, so the window stays open with the typed period.
    SetModalResult(ModalResult::None);
    EPrzychodPit4->setFocus();
    return;
  }
  // Keeps just the "yyyy-mm" part, seven characters.
  Tax.Pit4Period = EPrzychodPit4->Text().left(7).toStdString();
  if (TEDanePit4* data = EDanePit4()) data->GatherPit4();
}

// Both getters answer false while their check box has not been built yet.
bool TParametryPIT4::Remuneration() const { return ELiczTerminWplata && ELiczTerminWplata->isChecked(); }
bool TParametryPIT4::EditFirst() const { return EEditDanePit4 && EEditDanePit4->isChecked(); }

}  // namespace didur
