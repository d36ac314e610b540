/*
 * Asks for a month, year and list symbol and prints that payroll list. "Twórz" runs BitBtn1Click,
 * which checks the fields in turn and stops at the first one refused. Only then does it reset the
 * global Payroll.ListPrint, let GatherListPrintParams fill it and call PrintPayrollList, which
 * takes its parameters from that global alone.
 */
#include "payroll/ui/param_druk_listy.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/date_text.h"
#include "data/text_utils.h"
#include "payroll/payroll_globals.h"
#include "payroll/payroll_list.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "shell/view_form.h"

namespace didur {

// An empty name means there is no file to show, so the viewer stays closed.
void PrintPayrollList() {
  const std::string name = WritePayrollList(Payroll.ListPrint);
  if (!name.empty()) ShowFile(name);
}

TParamDrukListy::TParamDrukListy(QWidget* parent) : ModalForm(QStringLiteral("ParamDrukListy"), parent) {
  setWindowTitle(QStringLiteral("Parametry wydruku listy"));
}

void TParamDrukListy::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(QStringLiteral(" Za okres "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);

  // A label with its field and what stands beside the field, in one row.
  auto row = [grid](int r, const QString& caption, PictureField* field, std::initializer_list<QWidget*> beside) {
    // The label is created without a parent; adding it to the grid gives it to the group box,
    // which then owns it.
    auto* label = new QLabel(caption);
    label->setObjectName(field->objectName() + QStringLiteral("Label"));
    label->setBuddy(field);
    grid->addWidget(label, r, 0);
    auto* cell = new QHBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(field);
    for (QWidget* w : beside) cell->addWidget(w);
    cell->addStretch(1);
    grid->addLayout(cell, r, 1);
  };
  auto attached = [](const char* name) {
    auto* button = new QPushButton(QStringLiteral("F1"));
    button->setObjectName(QString::fromLatin1(name));
    // Without focus the button stays out of the Tab path, which goes from the month through the
    // year and symbol to "Twórz".
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("F1")) + 16);
    return button;
  };

  Emiesiac = PictureField::Date(QStringLiteral("Emiesiac"), QStringLiteral("mm"));
  Emiesiac->SetCaretToEnd(true);
  EZaRok = PictureField::Date(QStringLiteral("EZaRok"), QStringLiteral("yyyy"));
  EZaRok->SetCaretToEnd(true);
  row(0, QStringLiteral("Lista za miesiąc"), Emiesiac, {EZaRok});

  ESymbolListy = PictureField::Text(QStringLiteral("ESymbolListy"), 4);
  OvcAttachedButton1 = attached("OvcAttachedButton1");
  AbtnSymbolListy = attached("AbtnSymbolListy");
  row(1, QStringLiteral("Symbol listy"), ESymbolListy, {OvcAttachedButton1, AbtnSymbolListy});

  LNazwalisty = new QLabel(QStringLiteral("LNazwalisty"));
  LNazwalisty->setObjectName(QStringLiteral("LNazwalisty"));
  grid->addWidget(LNazwalisty, 2, 1);
  grid->setColumnStretch(1, 1);
  layout->addWidget(GroupBox1);
  layout->addStretch(1);

  const OkCancelRow closing = AddOkCancelRow(layout, QStringLiteral("Twórz"), [this] { BitBtn1Click(); });
  BitBtn1 = closing.ok;
  BitBtn2 = closing.cancel;

  setTabOrder(Emiesiac, EZaRok);
  setTabOrder(EZaRok, ESymbolListy);
  setTabOrder(ESymbolListy, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  resize(658, 423);
}

void TParamDrukListy::FormShow() {
  EZaRok->SetText(QString::fromStdString(CurrentFullYear()));
  Emiesiac->setFocus();
}

// This only reports and holds the window; the caller must return right after it, or it would go on
// to print.
void TParamDrukListy::Refuse(PictureField* field, const std::string& message) {
  CurrentPrompts().Warn(message);
  field->setFocus();
  SetModalResult(ModalResult::None);
}

void TParamDrukListy::BitBtn1Click() {
  // toInt answers 0 for text that is no number, and the flag tells that apart. "7" and "07" both
  // pass as 7, while an empty field and "13" are refused.
  bool number = false;
  const int month = Emiesiac->Text().trimmed().toInt(&number);
  if (!number || month < 1 || month > 12) {
    Refuse(Emiesiac, "Podaj miesiąc od 1 do 12.");
    return;
  }
  const QString year = EZaRok->Text();
  // The length has to be tested as well, since all_of is true for an empty text.
  if (year.size() != 4 || !std::all_of(year.begin(), year.end(), [](QChar c) { return c.isDigit(); })) {
    Refuse(EZaRok, "Podaj rok czterema cyframi.");
    return;
  }
  // The payroll cards are the fiscal year's files: another year would print
  // them under a year they are not of.
  if (year.toStdString() != CurrentFullYear()) {
    Refuse(EZaRok, OtherYearRefusal());
    return;
  }
  if (ESymbolListy->Text().trimmed().isEmpty()) {
    Refuse(ESymbolListy, "Podaj symbol listy.");
    return;
  }
  // Starts from the defaults, so a parameter that the gathering does not set can't linger from the
  // previous printout.
  Payroll.ListPrint = ListPrintParams{};
  GatherListPrintParams();
  PrintPayrollList();
}

// Converts without checking, so it relies on BitBtn1Click having passed the fields first.
void TParamDrukListy::GatherListPrintParams() {
  ListPrintParams& p = Payroll.ListPrint;
  // The cut is made on the QString, before the conversion to bytes, so it can't split a Polish
  // letter's UTF-8 sequence.
  p.symbol = Utf8ToMazovia(ESymbolListy->Text().left(4).toStdString());
  // The month is padded to two digits: "7" becomes "07".
  p.month = QStringLiteral("%1").arg(Emiesiac->Text().trimmed().toInt(), 2, 10, QChar(u'0')).toStdString();
  p.year = EZaRok->Text().left(4).toStdString();
  p.kind = "P";
  p.width = "S";
}

}  // namespace didur
