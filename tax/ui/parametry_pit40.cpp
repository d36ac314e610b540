/*
 * Takes the settings for one person's PIT-40 and, once they are accepted, prepares the data window
 * of the chosen form version. The create button copies the entries into Tax.Pit40Params first and
 * tests the year afterwards, so the shared block is overwritten even when the year is refused. For
 * an accepted year the person's stored row is loaded from DMDidur1->KoPit40 into Tax.Pit40, or
 * that record stays cleared, and Tax.Pit40NewRow tells the two cases apart. The data window
 * gathers from the record last, when it is complete.
 */
#include "tax/ui/parametry_pit40.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/config_records.h"
#include "data/data_module.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/text_utils.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/e_dane_pit40.h"
#include "tax/ui/pit_windows.h"

namespace didur {

TParametryPIT40* ParametryPIT40() { return Windows().Get<TParametryPIT40>("ParametryPIT40"); }

TParametryPIT40::TParametryPIT40(QWidget* parent) : TPitPrintParamsForm(QStringLiteral("ParametryPIT40"), parent) {
  setWindowTitle(QStringLiteral("Parametry do PIT40"));
}

void TParametryPIT40::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* period = new QGroupBox(QStringLiteral(" Za okres "), this);
  auto* period_grid = new QGridLayout(period);
  EPrzychodRok = PictureField::Date(QStringLiteral("EPrzychodRok"), QStringLiteral("yyyy"), 1950);
  AttachField(period_grid, 0, QStringLiteral("Okres przychodów (rok)"), EPrzychodRok);
  ECzyDatyZatrZwoln = new QCheckBox(QStringLiteral("Uwzglednij na deklaracji daty zatrudnienia i zwolnienia"), period);
  ECzyDatyZatrZwoln->setObjectName(QStringLiteral("ECzyDatyZatrZwoln"));
  ECzyDatyZatrZwoln->setChecked(true);
  // The check box spans columns 0 to 3; the stretch then given to column 3 lets that column take
  // the spare width.
  period_grid->addWidget(ECzyDatyZatrZwoln, 1, 0, 1, 4);
  period_grid->setColumnStretch(3, 1);
  layout->addWidget(period);

  auto* versions = new QGroupBox(this);
  versions->setObjectName(QStringLiteral("Panel1"));
  auto* version_box = new QHBoxLayout(versions);
  EWersja15 = PitRadio("EWersja15", QStringLiteral("Wersja 15 (za 2007 rok)"), versions);
  EWersja16 = PitRadio("EWersja16", QStringLiteral("Wersja 16 (za 2008 rok)"), versions);
  // Both buttons have the same parent, so Qt makes them exclude each other: version 16 is the
  // starting choice, and Version15() answers false until the clerk changes it.
  EWersja16->setChecked(true);
  version_box->addWidget(EWersja15);
  version_box->addWidget(EWersja16);
  layout->addWidget(versions);

  auto* groups = new QHBoxLayout;
  AddPurposeGroup(groups, this, CelZlozenie, CelKorekta);
  AddWhoGroup(groups, this, "RadioGroup1");
  layout->addLayout(groups);
  AddResponsibleGroup(layout, this, ImiePlatnika, NazwiskoPlatnika);

  EEditDanePit40 = new QCheckBox(QStringLiteral("edytuj (pokaż) dane do pit40"), this);
  EEditDanePit40->setObjectName(QStringLiteral("EEditDanePit40"));
  EEditDanePit40->setChecked(true);
  layout->addWidget(EEditDanePit40);

  AddPrintRow(layout, this, QStringLiteral("40"), EWydrukPit, EpodgladPit, Edrukstron);

  const PitButtons buttons = AddPitButtons(layout, this, "BitBtn2", false);
  BitBtn1 = buttons.create;
  BitBtn2 = buttons.cancel;
  BindButton(BitBtn1, ModalResult::Ok, [this] { BitBtn1Click(); });
  BindButton(BitBtn2, ModalResult::Cancel);
}

bool TParametryPIT40::FormCanShow() { return DMDidur1->OpenPit40ForWindow(); }

void TParametryPIT40::FormShow() {
  // The year and the copy count start afresh at every showing; the version and the two check boxes
  // are not reset here.
  EPrzychodRok->SetText(QString::fromStdString(CurrentFullYear()));
  Edrukstron->SetValue(1);
  EPrzychodRok->setFocus();
}

void TParametryPIT40::ReadPit40Params() {
  // Cut to four characters but not validated here: the comparison in BitBtn1Click does that, so
  // "200" is refused when the current year is "2008".
  Tax.Pit40Params.Pit40Year = EPrzychodRok->Text().left(4).toStdString();
  Tax.Pit40Params.EmploymentDatesFlag = ECzyDatyZatrZwoln->isChecked();
}

void TParametryPIT40::BitBtn1Click() {
  // Starting from an empty block keeps values of an earlier declaration out of the fields that
  // ReadPit40Params does not set.
  Tax.Pit40Params = Pit40ParamBlock{};
  ReadPit40Params();
  Prompts& prompts = CurrentPrompts();
  // The tax cards and the scale are the fiscal year's.
  const std::string& year = Tax.Pit40Params.Pit40Year;
  YearParams params;
  // Another year is refused before its parameters are looked up. Here params only serves to show
  // that the year's parameters can be read; its values are not used further on.
  if (year != CurrentFullYear()) {
    prompts.Error(OtherYearRefusal());
  } else if (!ReadYearParams(params, year)) {
    prompts.Error("Brak parametrów podatkowych na rok " + year);
  } else {
    // The row counts as new until one is found. Clearing Tax.Pit40 first means that a person with
    // nothing stored gets an empty record, not the figures of the person before.
    Tax.Pit40NewRow = true;
    Tax.Pit40.Clear();
    const std::string key = FitStr(Tax.CurKartPod.Str("Indeksosob"), 14);
    TBtTable& table = DMDidur1->KoPit40;
    if (table.KeyExists(key)) {
      // ReadPit40Table is given no key, so the table has to stand on the person's row before the
      // call.
      table.Locate("IndeksOsob", key, {});
      prompts.Inform("Deklaracja dla tej osoby była już tworzona- zostanie odczytana");
      ReadPit40Table(Tax.Pit40);
      Tax.Pit40NewRow = false;
    } else {
      prompts.Inform("Deklaracja dla tej osoby nie była jeszcze tworzona");
    }
    // Each version has its own data window, but both gather from the same Tax.Pit40, whether it
    // was just read or is empty. A null window is skipped.
    if (EWersja15->isChecked()) {
      if (TEDanePit40* w = EDanePit40()) w->GatherPit40(Tax.Pit40);
    } else if (TEDanePit40w16* w = EDanePit40w16()) {
      w->GatherPit40(Tax.Pit40);
    }
    return;
  }
  // Only the two refusals get here, since the accepted path has returned. The Ok bound to the
  // button is taken back so that the clerk can correct the year.
  SetModalResult(ModalResult::None);
  EPrzychodRok->setFocus();
}

// The controls are null until BuildForm has run; before that both questions are answered with
// false.
bool TParametryPIT40::Version15() const { return EWersja15 && EWersja15->isChecked(); }
bool TParametryPIT40::EditFirst() const { return EEditDanePit40 && EEditDanePit40->isChecked(); }

}  // namespace didur
