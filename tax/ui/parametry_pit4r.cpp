/*
 * Takes the settings for a year's PIT-4R and hands that year's declaration to the data window.
 * Unlike a declaration kept per person, this one is looked up in DMDidur1->KoPit4R by the year
 * alone. The create button stores the year in Tax.Pit4RYear, refuses it if it is not four digits,
 * and then either loads the stored row into Tax.Pit4RSource or leaves that record empty. The data
 * window gathers from the record in both cases.
 */
#include "tax/ui/parametry_pit4r.h"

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

#include "data/data_module.h"
#include "data/globals.h"
#include "data/text_utils.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/e_dane_pit4r.h"
#include "tax/ui/pit_windows.h"

namespace didur {

TParametryPIT4R* ParametryPIT4R() { return Windows().Get<TParametryPIT4R>("ParametryPIT4R"); }

bool ValidYearText(const std::string& year) {
  // The length and the characters are both tested: "208" fails on its length and "20 8" on the
  // blank, while "2008" passes. No range of years is checked.
  return year.size() == 4 && year.find_first_not_of("0123456789") == std::string::npos;
}

TParametryPIT4R::TParametryPIT4R(QWidget* parent) : TPitParamsForm(QStringLiteral("ParametryPIT4R"), parent) {
  setWindowTitle(QStringLiteral("Parametry do PIT4R"));
}

void TParametryPIT4R::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* period = new QGroupBox(QStringLiteral("Okres przychodów "), this);
  auto* period_grid = new QGridLayout(period);
  EPrzychodRokPar = PictureField::Date(QStringLiteral("EPrzychodRokPar"), QStringLiteral("yyyy"), 1950);
  AttachField(period_grid, 0, QStringLiteral("za rok: "), EPrzychodRokPar);
  period_grid->setColumnStretch(3, 1);
  layout->addWidget(period);

  AddPurposeGroup(layout, this, CelZlozenie, CelKorekta);
  // What the PIT4R table keeps of the names.
  AddResponsibleGroup(layout, this, ImiePlatnika, NazwiskoPlatnika, 15, 20);

  auto* version = new QGroupBox(QStringLiteral(" wersja deklaracji "), this);
  auto* version_box = new QHBoxLayout(version);
  Ewer1 = PitRadio("Ewer1", QStringLiteral("wersja 1"), version);
  EWer2 = PitRadio("EWer2", QStringLiteral("wersja 2"), version);
  // The two buttons share a parent and so exclude each other; version 2 is the starting choice,
  // and Version1() is false until the clerk picks the other.
  EWer2->setChecked(true);
  version_box->addWidget(Ewer1);
  version_box->addWidget(EWer2);
  layout->addWidget(version);

  // Left unchecked, as Qt creates it, so Remuneration() answers false until the clerk ticks it.
  ELiczTerminWplata = new QCheckBox(QStringLiteral(" wylicz kwotę za terminową wpłatę"), this);
  ELiczTerminWplata->setObjectName(QStringLiteral("ELiczTerminWplata"));
  layout->addWidget(ELiczTerminWplata);
  // Shown as the clerk knows it; the data window always opens.
  EEditDanePit11 = new QCheckBox(QStringLiteral("edytuj (pokaż) dane do pit4R"), this);
  EEditDanePit11->setObjectName(QStringLiteral("EEditDanePit11"));
  EEditDanePit11->setChecked(true);
  layout->addWidget(EEditDanePit11);

  const PitButtons buttons = AddPitButtons(layout, this, "BitBtn2", false, QStringLiteral("Twórz PIT4R"), "TworzPIT4R");
  TworzPIT4R = buttons.create;
  BitBtn2 = buttons.cancel;
  // The handler is tied to an Ok button and has to take that result back itself when it refuses
  // the year; the cancel button gets no handler.
  BindButton(TworzPIT4R, ModalResult::Ok, [this] { TworzPIT4RClick(); });
  BindButton(BitBtn2, ModalResult::Cancel);
}

bool TParametryPIT4R::FormCanShow() { return DMDidur1->OpenPit4RForWindow(); }

void TParametryPIT4R::FormShow() {
  // The century is fixed: a suffix of "08" gives "2008". Only the first four characters are kept
  // if the suffix is longer than two.
  EPrzychodRokPar->SetText((QStringLiteral("20") + QString::fromStdString(Data.YearSuffix)).left(4));
  EPrzychodRokPar->setFocus();
}

void TParametryPIT4R::ReadPit4RParams() { Tax.Pit4RYear = EPrzychodRokPar->Text().left(4).toStdString(); }

void TParametryPIT4R::TworzPIT4RClick() {
  Tax.Pit4RYear.clear();
  ReadPit4RParams();
  // The test comes before the stored record is touched, so a refused year leaves Tax.Pit4RSource
  // as it was, although Tax.Pit4RYear already holds the refused text.
  if (!ValidYearText(Tax.Pit4RYear)) {
    CurrentPrompts().Error("Niepoprawny rok");
    SetModalResult(ModalResult::None);
    EPrzychodRokPar->setFocus();
    return;
  }
  // Cleared before the lookup, so that a year with no stored row does not show the declaration
  // read for another year.
  Tax.Pit4RSource.Clear();
  const std::string key = FitStr(Tax.Pit4RYear, 4);
  TBtTable& table = DMDidur1->KoPit4R;
  if (table.KeyExists(key)) {
    // The read that follows is given no year, so the table must be positioned on the row first.
    table.Locate("Rok", key, {});
    CurrentPrompts().Inform("Deklaracja za ten rok była już tworzona- zostanie odczytana");
    ReadPit4RTable(Tax.Pit4RSource);
  } else {
    CurrentPrompts().Inform("Deklaracja za ten rok nie była jeszcze tworzona");
  }
  // Runs after both messages: a year not stored yet opens with the empty record. A null window is
  // skipped.
  if (TEDanePit4R* data = EDanePit4R()) data->GatherPit4R(Tax.Pit4RSource);
}

// The null tests cover calls made before BuildForm has created the controls; the answer is then
// false.
bool TParametryPIT4R::Remuneration() const { return ELiczTerminWplata && ELiczTerminWplata->isChecked(); }
bool TParametryPIT4R::Version1() const { return Ewer1 && Ewer1->isChecked(); }

}  // namespace didur
