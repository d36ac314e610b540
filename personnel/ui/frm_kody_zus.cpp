/*
 * Composes an insurance code from three choices: a title in a tree, a pension right and a degree
 * of disability. Each click handler works out the next text of LSelKod from the text it shows, and
 * the two list handlers also set a flag. OkClick checks that all three choices are made and then
 * writes the final code from the chosen rows. WybierzKodZus resets the flags and stores the
 * caller's code in opened_on_, FormShow presets the choices from it, and the result is read back
 * from LSelKod.
 */
#include "personnel/ui/frm_kody_zus.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/text_utils.h"
#include "personnel/zus_codes.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/error_report.h"

namespace didur {

namespace {

// A string_view need not end in a null character, so the length is passed along.
QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())); }

QLabel* MakeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

std::string Bytes(const QString& s) { return FromQString(s); }

}  // namespace

TFRMKodyZus::TFRMKodyZus(QWidget* parent) : ModalForm(QStringLiteral("FRMKodyZus"), parent) {
  setWindowTitle(QString::fromUtf8("Kody tytułu ubezpieczenia"));
  resize(900, 640);
}

void TFRMKodyZus::BuildForm() {
  // Enter chooses rows here and AfterEnter decides where the focus goes, so the form's own
  // handling of Enter is switched off.
  SetEnterMovesFocus(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("Podmiot podstawowy wraz z rozszerzeniem "), this));
  TVKodyZus1 = new QTreeWidget(this);
  TVKodyZus1->setObjectName(QStringLiteral("TVKodyZus1"));
  TVKodyZus1->setHeaderHidden(true);
  std::vector<QTreeWidgetItem*> groups;
  for (std::string_view name : InsuranceTitleGroups()) {
    auto* group = new QTreeWidgetItem(TVKodyZus1, QStringList{Text(name)});
    // Enabled but not selectable: a group can be clicked and opened, but it never becomes the
    // selected title.
    group->setFlags(Qt::ItemIsEnabled);
    groups.push_back(group);
  }
  for (const TitleEntry& e : InsuranceTitles()) {
    // e.group is an index into groups, so the groups have to be created first and in the order
    // InsuranceTitleGroups() gives them.
    auto* entry = new QTreeWidgetItem(groups[static_cast<std::size_t>(e.group)], QStringList{Text(e.text)});
    entry->setToolTip(0, Text(e.text));
  }
  layout->addWidget(TVKodyZus1, 3);

  auto* code_row = new QHBoxLayout;
  code_row->addWidget(new QLabel(QString::fromUtf8("Wybrany kod tytułu ubezpieczenia "), this));
  LSelKod = MakeLabel(this, "LSelKod");
  QFont bold = LSelKod->font();
  bold.setBold(true);
  LSelKod->setFont(bold);
  code_row->addWidget(LSelKod);
  code_row->addStretch();
  layout->addLayout(code_row);
  LSelKodOpis1 = MakeLabel(this, "LSelKodOpis1");
  LSelKodOpis2 = MakeLabel(this, "LSelKodOpis2");
  LSelKodOpis3 = MakeLabel(this, "LSelKodOpis3");
  for (QLabel* l : {LSelKodOpis1, LSelKodOpis2, LSelKodOpis3}) layout->addWidget(l);

  layout->addWidget(new QLabel(QStringLiteral("Ustalone prawo do emerytury lub renty :"), this));
  LVEmRent = new QListWidget(this);
  LVEmRent->setObjectName(QStringLiteral("LVEmRent"));
  for (std::string_view e : PensionRights()) LVEmRent->addItem(Text(e));
  LVEmRent->setMaximumHeight(70);
  layout->addWidget(LVEmRent);
  layout->addWidget(new QLabel(QString::fromUtf8("Stopień niepełnosprawności :"), this));
  LVStNiepSpraw = new QListWidget(this);
  LVStNiepSpraw->setObjectName(QStringLiteral("LVStNiepSpraw"));
  for (std::string_view e : Disabilities()) LVStNiepSpraw->addItem(Text(e));
  LVStNiepSpraw->setMaximumHeight(110);
  layout->addWidget(LVStNiepSpraw);

  auto* buttons = new QHBoxLayout;
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  BTnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  BTnAnuluj->setObjectName(QStringLiteral("BTnAnuluj"));
  buttons->addStretch();
  buttons->addWidget(BtnOk);
  buttons->addWidget(BTnAnuluj);
  layout->addLayout(buttons);

  connect(TVKodyZus1, &QTreeWidget::itemClicked, this, Guarded([this](QTreeWidgetItem* item, int) { TreeClick(item); }));
  connect(LVEmRent, &QListWidget::itemClicked, this, Guarded([this](QListWidgetItem* item) { PensionClick(item); }));
  connect(LVStNiepSpraw, &QListWidget::itemClicked, this,
          Guarded([this](QListWidgetItem* item) { DisabilityClick(item); }));
  // OkClick runs with the button and sets the result to None when a choice is missing, which keeps
  // the window open.
  BindButton(BtnOk, ModalResult::Ok, [this] { OkClick(); });
  BindButton(BTnAnuluj, ModalResult::Cancel);

  // Enter chooses the row as a click does (the keyboard's moves are no
  // clicks); a group opens or closes.
  OnRowEnter(TVKodyZus1, [this] {
    QTreeWidgetItem* item = TVKodyZus1->currentItem();
    // An item without a parent is a group. AfterEnter then finds no selected title and leaves the
    // focus in the tree, so the clerk can move on into the opened group.
    if (!item->parent()) item->setExpanded(!item->isExpanded());
    TreeClick(item);
    AfterEnter();
  });
  OnRowEnter(LVEmRent, [this] {
    LVEmRent->currentItem()->setSelected(true);
    PensionClick(LVEmRent->currentItem());
    AfterEnter();
  });
  OnRowEnter(LVStNiepSpraw, [this] {
    LVStNiepSpraw->currentItem()->setSelected(true);
    DisabilityClick(LVStNiepSpraw->currentItem());
    AfterEnter();
  });
}

void TFRMKodyZus::AfterEnter() {
  // The choices are asked for in the order of the code: title, pension right, disability. One that
  // is already made, by a click or from the code the window opened on, is passed over.
  if (!SelectedTitle()) {
    TVKodyZus1->setFocus();
  } else if (!pension_chosen_) {
    LVEmRent->setFocus();
  } else if (!disability_chosen_) {
    LVStNiepSpraw->setFocus();
  } else {
    // This comes before the window ends because it writes the composed code to LSelKod, where
    // WybierzKodZus reads it.
    OkClick();
    SetModalResult(ModalResult::Ok);
  }
}

void TFRMKodyZus::FormShow() {
  // The click handlers that OpenOn calls build on the text in LSelKod, so the text of an earlier
  // call has to go first.
  for (QLabel* l : {LSelKod, LSelKodOpis1, LSelKodOpis2, LSelKodOpis3}) l->clear();
  OpenOn(opened_on_);
}

// Presets the window from a code. With "011012" it looks for the title whose text begins with
// "0110", then chooses row 1 of the pension rights and row 2 of the disabilities, provided the
// lists have those rows. A code that stops early, such as "0110", presets the title alone.
void TFRMKodyZus::OpenOn(std::string_view code) {
  // No choice of an earlier call stays.
  TVKodyZus1->collapseAll();
  TVKodyZus1->clearSelection();
  TVKodyZus1->setCurrentItem(nullptr);
  for (QListWidget* list : {LVEmRent, LVStNiepSpraw}) {
    list->clearSelection();
    // OkClick reads the current row of each list, so clearing the selection alone would leave the
    // old row in place.
    list->setCurrentRow(-1);
  }
  TVKodyZus1->scrollToTop();
  TVKodyZus1->setFocus();
  // Fewer than four characters cannot name a title, so the window opens with nothing chosen.
  if (code.size() < 4) return;
  QTreeWidgetItem* title = nullptr;
  for (int g = 0; g < TVKodyZus1->topLevelItemCount() && !title; ++g) {
    QTreeWidgetItem* group = TVKodyZus1->topLevelItem(g);
    for (int i = 0; i < group->childCount() && !title; ++i)
      if (Bytes(group->child(i)->text(0).left(4)) == code.substr(0, 4)) title = group->child(i);
  }
  // With an unknown title the digits after it are not used either.
  if (!title) return;
  title->parent()->setExpanded(true);
  // This also selects the title in the tree's default selection mode; SelectedTitle asks for both
  // current and selected.
  TVKodyZus1->setCurrentItem(title);
  TVKodyZus1->scrollToItem(title, QAbstractItemView::PositionAtCenter);
  TreeClick(title);
  // A digit the list holds is chosen as a click on its row chooses it.
  const auto choose = [&](QListWidget* list, std::size_t at, void (TFRMKodyZus::*click)(QListWidgetItem*)) {
    // The digit serves as the row number, while OkClick takes the digit from the start of the
    // row's text. The two agree as long as row n of a list begins with the digit n. A missing
    // character, or a digit beyond the last row, chooses nothing.
    if (code.size() <= at || code[at] < '0' || code[at] - '0' >= list->count()) return false;
    list->setCurrentRow(code[at] - '0');
    (this->*click)(list->currentItem());
    return true;
  };
  // The disability is preset only after the pension right was, so a code is never taken up with a
  // gap in the middle.
  if (choose(LVEmRent, 4, &TFRMKodyZus::PensionClick)) choose(LVStNiepSpraw, 5, &TFRMKodyZus::DisabilityClick);
}

void TFRMKodyZus::ShowDescription(const QString& text) {
  std::string l1, l2, l3;
  WrapInThreeLines(Bytes(text), 105, l1, l2, l3);
  LSelKodOpis1->setText(ToQString(l1));
  LSelKodOpis2->setText(ToQString(l2));
  LSelKodOpis3->setText(ToQString(l3));
}

void TFRMKodyZus::TreeClick(QTreeWidgetItem* item) {
  if (!item) return;
  const std::string label = Bytes(LSelKod->text());
  if (item->parent()) {
    ShowDescription(item->text(0));
    LSelKod->setText(ToQString(CodeAfterTitle(label, Bytes(item->text(0)))));
  } else {
    // A group has no description of its own, so the one of the title clicked before is removed.
    for (QLabel* l : {LSelKodOpis1, LSelKodOpis2, LSelKodOpis3}) l->clear();
    LSelKod->setText(ToQString(CodeAfterGroup(label)));
  }
}

void TFRMKodyZus::PensionClick(QListWidgetItem* item) {
  if (!item) return;
  pension_chosen_ = true;
  LSelKod->setText(ToQString(CodeAfterPensionRight(Bytes(LSelKod->text()), Bytes(item->text()))));
}

void TFRMKodyZus::DisabilityClick(QListWidgetItem* item) {
  if (!item) return;
  disability_chosen_ = true;
  LSelKod->setText(ToQString(CodeAfterDisability(Bytes(LSelKod->text()), Bytes(item->text()))));
}

QTreeWidgetItem* TFRMKodyZus::SelectedTitle() const {
  QTreeWidgetItem* item = TVKodyZus1->currentItem();
  // A group can be the current item too, so the parent is checked. A title that is current but no
  // longer selected does not count.
  return item && item->parent() && item->isSelected() ? item : nullptr;
}

void TFRMKodyZus::OkClick() {
  QTreeWidgetItem* title = SelectedTitle();
  QListWidgetItem* pension = LVEmRent->currentItem();
  QListWidgetItem* disability = LVStNiepSpraw->currentItem();
  if (!title || !pension_chosen_ || !disability_chosen_ || !pension || !disability) {
    CurrentPrompts().Error("Wybierz pełny kod ubezpieczenia");
    SetModalResult(ModalResult::None);
    return;
  }
  ShowDescription(title->text(0));
  // The code is put together from the rows themselves, not from the label: a title beginning
  // "0110", a pension right beginning "1" and a disability beginning "2" give "011012".
  LSelKod->setText(title->text(0).left(4) + pension->text().left(1) + disability->text().left(1));
}

bool TFRMKodyZus::WybierzKodZus(std::string& code, const void*) {
  EnsureBuilt();
  // The window is reused between calls. The flags are cleared before ShowModal because OpenOn, run
  // from FormShow, sets them again for the choices the code gives.
  pension_chosen_ = false;
  disability_chosen_ = false;
  opened_on_ = code;
  if (ShowModal() != ModalResult::Ok) return false;
  code = Bytes(LSelKod->text()).substr(0, 14);
  return true;
}

}  // namespace didur
