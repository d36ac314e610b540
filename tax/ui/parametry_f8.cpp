/*
 * Asks for a year and month and starts one of two transfers, chosen by Tax.TransferMode, which
 * must be set before the button is pressed. Leaving the field only warns about a bad period; the
 * binding check is made in BitBtn1Click. An accepted period goes into Tax.TransferParams, and a
 * report, if there is one, is shown.
 */
#include "tax/ui/parametry_f8.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "shell/view_form.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"

namespace didur {

TParametryF8::TParametryF8(QWidget* parent) : ModalForm(QStringLiteral("ParametryF8"), parent) {
  setWindowTitle(QStringLiteral("Parametry do przeniesienia kart.podatkowych"));
}

void TParametryF8::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(QStringLiteral(" Za okres "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);
  ParamRokMies = new PictureField(QStringLiteral("ParamRokMies"), QStringLiteral("9999-99"));
  AttachField(grid, 0, QStringLiteral("Rok - miesiąc odczytu"), ParamRokMies);
  grid->setColumnStretch(3, 1);
  ParamRokMies->SetOnExit([this] { ParamRokMiesExit(); });
  layout->addWidget(GroupBox1);
  layout->addStretch(1);

  const OkCancelRow closing = AddOkCancelRow(layout, QStringLiteral("Twórz"), [this] { BitBtn1Click(); });
  BitBtn1 = closing.ok;
  BitBtn2 = closing.cancel;
  setTabOrder(ParamRokMies, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  resize(420, 180);
}

void TParametryF8::FormShow() {
  // With the suffix "08" the field shows "2008-  ": the year is filled in and the month left for
  // the user to type.
  ParamRokMies->SetText(QStringLiteral("20") + QString::fromStdString(Data.YearSuffix) + QStringLiteral("-  "));
  ParamRokMies->setFocus();
}

void TParametryF8::ParamRokMiesExit() {
  const QString text = ParamRokMies->Text();
  // The parts are compared as text, which works for zero-padded digits of equal width: "2008-13"
  // gives "13", above "12". A blank month sorts before "01" and also brings the warning.
  const QString year = text.left(4), month = text.mid(5, 2);
  if (year > QStringLiteral("2500") || year < QStringLiteral("1990") || month > QStringLiteral("12") ||
      month < QStringLiteral("01"))
    CurrentPrompts().Warn("Niepoprawny rok lub miesiąc dołączenia");
}

void TParametryF8::BitBtn1Click() {
  const QString text = ParamRokMies->Text();
  const TransferPeriod period{text.left(4).toStdString(), text.mid(5, 2).toStdString()};
  if (const std::string refusal = CheckTransferPeriod(Tax.TransferMode, period); !refusal.empty()) {
    CurrentPrompts().Warn(refusal);
    ParamRokMies->setFocus();
    SetModalResult(ModalResult::None);
    return;
  }
  std::string report;
  // Stored before the transfer starts, since neither transfer function is handed the period.
  Tax.TransferParams = period;
  // A mode other than these two, or "02" with no hook installed, leaves the report empty and
  // nothing is shown.
  if (Tax.TransferMode == "01") report = TransferToKartPod();
  else if (Tax.TransferMode == "02" && Tax.TransferToZusOsob) report = Tax.TransferToZusOsob();
  if (!report.empty()) ShowFile(report);
}

}  // namespace didur
