/*
 * Takes a range of months and a few options from the user and makes a statement from them.
 * BuildForm creates the controls, FormShow presets the months, and the OK button leads to
 * BitBtn1Click. There ReadF6Params copies the controls into the shared Tax.StatementParams, the
 * months are checked, and the statement is made only if they pass. The block has to be filled
 * first, because ListAdvancesAndContributions takes no arguments.
 */
#include "tax/ui/parametry_f6.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "shell/view_form.h"
#include "tax/statement.h"
#include "tax/tax_globals.h"

namespace didur {

TParametryF6::TParametryF6(QWidget* parent)
    : TParametryF6(QStringLiteral("ParametryF6"), QStringLiteral("Parametry do zestawienia kart.podatkowych"),
                   parent) {}

// Lets a derived window build the same controls under its own name and caption; the public
// constructor delegates here with this window's own pair.
TParametryF6::TParametryF6(const QString& name, const QString& caption, QWidget* parent) : ModalForm(name, parent) {
  setWindowTitle(caption);
}

void TParametryF6::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto named = [](auto* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };

  EZestIndywidualne = named(new QGroupBox(QStringLiteral(" Wykonaj zestawienie dla:"), this), "EZestIndywidualne");
  auto* persons = new QVBoxLayout(EZestIndywidualne);
  EZestWszyscy = named(new QRadioButton(QStringLiteral("- wszystkich ")), "EZestWszyscy");
  EZestAktualny = named(new QRadioButton(QStringLiteral("- aktualnego pracwnika")), "EZestAktualny");
  persons->addWidget(EZestWszyscy);
  persons->addWidget(EZestAktualny);
  EZestAktualny->setChecked(true);
  layout->addWidget(EZestIndywidualne);

  GroupBox1 = named(new QGroupBox(QStringLiteral(" Za okres "), this), "GroupBox1");
  auto* period = new QGridLayout(GroupBox1);
  EMiesPocz = PictureField::Date(QStringLiteral("EMiesPocz"), QStringLiteral("mm"));
  AttachField(period, 0, QStringLiteral("Okres przychodów od (mm):"), EMiesPocz);
  EMiesKonc = PictureField::Date(QStringLiteral("EMiesKonc"), QStringLiteral("mm"));
  AttachField(period, 1, QStringLiteral(" do : "), EMiesKonc);
  period->setColumnStretch(3, 1);
  layout->addWidget(GroupBox1);

  GroupBox2 = named(new QGroupBox(this), "GroupBox2");
  auto* options = new QVBoxLayout(GroupBox2);
  EpaskiIndywidualne =
      named(new QCheckBox(QStringLiteral("Paski indywidualne (z nagłówkiem) ")), "EpaskiIndywidualne");
  EpomijajSkZer = named(new QCheckBox(QStringLiteral("Pomijaj składki zerowe")), "EpomijajSkZer");
  EpaskiIndywidualne->setChecked(true);
  EpomijajSkZer->setChecked(true);
  options->addWidget(EpaskiIndywidualne);
  options->addWidget(EpomijajSkZer);
  // Print and preview exclude each other through this group, so ReadF6Params needs to look at only
  // one of the two buttons.
  auto* output = new QButtonGroup(this);
  EWydrukZest = named(new QRadioButton(QStringLiteral("Drukuj zestawienie")), "EWydrukZest");
  EpodgladZest = named(new QRadioButton(QStringLiteral("Pokaż zest .na monitor")), "EpodgladZest");
  output->addButton(EWydrukZest);
  output->addButton(EpodgladZest);
  EpodgladZest->setChecked(true);
  options->addWidget(EWydrukZest);
  options->addWidget(EpodgladZest);
  layout->addWidget(GroupBox2);

  // The lambda calls BitBtn1Click virtually, so a derived window's override runs from the same
  // button.
  const OkCancelRow closing = AddOkCancelRow(layout, QStringLiteral("Twórz"), [this] { BitBtn1Click(); });
  BitBtn1 = closing.ok;
  BitBtn2 = closing.cancel;

  // Each widget is chained to the one before it, so the order of this array is the order of the
  // Tab key.
  QWidget* order[] = {EZestWszyscy,  EZestAktualny, EMiesPocz,   EMiesKonc,    EpaskiIndywidualne,
                      EpomijajSkZer, EWydrukZest,   EpodgladZest, BitBtn1,     BitBtn2};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Sets the range back to the whole year, 01 to 12, on show; the options are left as they stand.
void TParametryF6::FormShow() {
  EMiesPocz->SetText(QStringLiteral("01"));
  EMiesKonc->SetText(QStringLiteral("12"));
  EMiesPocz->setFocus();
}

void TParametryF6::ReadF6Params() {
  StatementParamsRec& p = Tax.StatementParams;
  p.MiesPocz = EMiesPocz->Text().left(2).toStdString();
  p.MiesKonc = EMiesKonc->Text().left(2).toStdString();
  // The two person buttons share a group box and exclude each other, so false here means the
  // statement covers everybody.
  p.Indywidualne = EZestAktualny->isChecked();
  p.PaskiIndywidualne = EpaskiIndywidualne->isChecked();
  p.PomijajZerowe = EpomijajSkZer->isChecked();
  p.Drukuj = EWydrukZest->isChecked() ? 1 : 0;
}

void TParametryF6::BitBtn1Click() {
  // Starts from a default block so that a field ReadF6Params does not set cannot keep a value from
  // an earlier run.
  Tax.StatementParams = StatementParamsRec{};
  ReadF6Params();
  // An empty text means the months are accepted; otherwise it is the message to show, and clearing
  // the modal result keeps the window open for a correction.
  if (const std::string refusal = CheckStatementMonths(Tax.StatementParams); !refusal.empty()) {
    CurrentPrompts().Warn(refusal);
    EMiesPocz->setFocus();
    SetModalResult(ModalResult::None);
    return;
  }
  if (const std::string report = ListAdvancesAndContributions(); !report.empty()) ShowFile(report);
}

}  // namespace didur
