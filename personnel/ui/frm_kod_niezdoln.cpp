/*
 * Shows the incapacity codes as a list and hands the chosen one to the caller. A click or Enter on
 * a row goes through ItemClick, which shows the entry's text, writes its code to LSelKodNiezdol
 * and sets picked_. WybierzKodNiezdoln resets picked_ before the window opens and takes the code
 * from that label afterwards, so the label and the flag have to change together.
 */
#include "personnel/ui/frm_kod_niezdoln.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/text_utils.h"
#include "personnel/zus_codes.h"
#include "platform/codepages.h"
#include "platform/widgets/error_report.h"

namespace didur {

TFrmKodNiezdoln::TFrmKodNiezdoln(QWidget* parent) : ModalForm(QStringLiteral("FrmKodNiezdoln"), parent) {
  setWindowTitle(QString::fromUtf8("Wybierz kod niezdolności do pracy "));
  resize(760, 480);
}

void TFrmKodNiezdoln::BuildForm() {
  // Enter picks a row in this window, so it must not move the focus on instead.
  SetEnterMovesFocus(false);
  auto* layout = new QVBoxLayout(this);
  LVKodyNiezdol = new QListWidget(this);
  LVKodyNiezdol->setObjectName(QStringLiteral("LVKodyNiezdol"));
  for (std::string_view e : IncapacityCodes())
    LVKodyNiezdol->addItem(QString::fromUtf8(e.data(), static_cast<int>(e.size())));
  layout->addWidget(LVKodyNiezdol);
  auto* code_row = new QHBoxLayout;
  code_row->addWidget(new QLabel(QString::fromUtf8("Wybrany kod niezdolności : "), this));
  LSelKodNiezdol = new QLabel(this);
  LSelKodNiezdol->setObjectName(QStringLiteral("LSelKodNiezdol"));
  code_row->addWidget(LSelKodNiezdol);
  code_row->addStretch();
  layout->addLayout(code_row);
  LOpis1 = new QLabel(this);
  LOpis1->setObjectName(QStringLiteral("LOpis1"));
  LOpis2 = new QLabel(this);
  LOpis2->setObjectName(QStringLiteral("LOpis2"));
  layout->addWidget(LOpis1);
  layout->addWidget(LOpis2);

  auto* buttons = new QHBoxLayout;
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  BtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  BtnAnuluj->setObjectName(QStringLiteral("BtnAnuluj"));
  buttons->addStretch();
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnAnuluj);
  layout->addLayout(buttons);

  connect(LVKodyNiezdol, &QListWidget::itemClicked, this, Guarded([this](QListWidgetItem* item) { ItemClick(item); }));
  // Qt sends itemClicked for the first press of a double click, so ItemClick has already set the
  // code when this ends the window.
  connect(LVKodyNiezdol, &QListWidget::itemDoubleClicked, this,
          Guarded([this] { SetModalResult(ModalResult::Ok); }));
  // Enter picks the current row as a double click does (the keyboard's
  // moves to it are no clicks).
  OnRowEnter(LVKodyNiezdol, [this] {
    QListWidgetItem* item = LVKodyNiezdol->currentItem();
    // ItemClick turns down a row that is not selected, so the current row is selected before the
    // call.
    item->setSelected(true);
    ItemClick(item);
    SetModalResult(ModalResult::Ok);
  });
  BindButton(BtnOk, ModalResult::Ok);
  BindButton(BtnAnuluj, ModalResult::Abort);
}

void TFrmKodNiezdoln::ItemClick(QListWidgetItem* item) {
  if (!item || item != LVKodyNiezdol->currentItem() || !item->isSelected()) {
    LOpis1->clear();
    LOpis2->clear();
    return;
  }
  std::string l1, l2, l3;
  // The helper fills three lines of at most 100; the window has labels for the first two.
  WrapInThreeLines(FromQString(item->text()), 100, l1, l2, l3);
  LOpis1->setText(ToQString(l1));
  LOpis2->setText(ToQString(l2));
  // Each entry is taken to begin with its code, so the first two characters are the code.
  LSelKodNiezdol->setText(item->text().left(2));
  picked_ = true;
}

bool TFrmKodNiezdoln::WybierzKodNiezdoln(std::string& code, const void*) {
  EnsureBuilt();
  // The window is built once and LSelKodNiezdol keeps the code of an earlier call. The flag, not
  // the label, tells whether this call chose one: OK without a choice returns false and leaves
  // code as it was.
  picked_ = false;
  LOpis1->clear();
  LOpis2->clear();
  if (ShowModal() != ModalResult::Ok || !picked_) return false;
  code = FromQString(LSelKodNiezdol->text()).substr(0, 2);
  return true;
}

}  // namespace didur
