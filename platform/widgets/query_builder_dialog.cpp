/*
 * Lets the user assemble a query's conditions and sort order from picked fields and operators, and
 * shows the resulting SQL after each change. The constructor copies the dataset's fields,
 * BuildForm fills the combo boxes from that copy, and the add and remove handlers edit conditions_
 * and order_ together with the list boxes that display them. A combo box index is used directly as
 * an index into fields_ or kQueryOperators, and a list row as an index into its vector, so each
 * pair must keep the same order. Execute runs the dialog and returns the SQL built from those same
 * vectors.
 */
#include "platform/widgets/query_builder_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dataset.h"
#include "platform/prompts.h"

namespace didur {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TQueryBuilderDialog::TQueryBuilderDialog(const TDataSet& dataset, std::string alias, QWidget* parent)
    : ModalForm("QueryBuilder", parent), alias_(std::move(alias)) {
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    const TField& f = dataset.Fields(i);
    // The name and type are copied, so nothing here refers to the dataset after construction. A
    // calculated field is left out of both combo boxes, so no condition or order can name it.
    if (!f.Calculated()) fields_.push_back({f.FieldName(), f.DataType()});
  }
  setWindowTitle("Zapytanie");
  // Enter in the value adds the condition rather than leaving the field.
  SetEnterMovesFocus(false);
}

void TQueryBuilderDialog::BuildForm() {
  auto* layout = new QVBoxLayout(this);

  auto* where = new QGroupBox("Warunki", this);
  auto* wl = new QGridLayout(where);
  CBPole = new QComboBox(where);
  CBWarunek = new QComboBox(where);
  EWartosc = new QLineEdit(where);
  CBLacznik = new QComboBox(where);
  BDodajWarunek = new QPushButton("Dodaj warunek", where);
  BUsunWarunek = new QPushButton("Usuń warunek", where);
  LBWarunki = new QListWidget(where);
  for (const Offered& f : fields_) CBPole->addItem(Utf8(f.name));
  for (QueryOperator op : kQueryOperators) CBWarunek->addItem(Utf8(OperatorCaption(op)));
  // Index 0 is "i" and index 1 is "lub"; AddCondition tests for 1, so swapping these items would
  // swap AND and OR.
  CBLacznik->addItems({"i", "lub"});
  // The connector joins the condition added to those before it.
  wl->addWidget(new QLabel("Łącznik", where), 0, 0);
  wl->addWidget(new QLabel("Pole", where), 0, 1);
  wl->addWidget(new QLabel("Warunek", where), 0, 2);
  wl->addWidget(new QLabel("Wartość", where), 0, 3);
  wl->addWidget(CBLacznik, 1, 0);
  wl->addWidget(CBPole, 1, 1);
  wl->addWidget(CBWarunek, 1, 2);
  wl->addWidget(EWartosc, 1, 3);
  wl->addWidget(BDodajWarunek, 1, 4);
  wl->addWidget(LBWarunki, 2, 0, 1, 4);
  wl->addWidget(BUsunWarunek, 2, 4, Qt::AlignTop);
  layout->addWidget(where);

  auto* order = new QGroupBox("Porządek", this);
  auto* ol = new QGridLayout(order);
  CBPoleSort = new QComboBox(order);
  CBMalejaco = new QCheckBox("malejąco", order);
  BDodajSort = new QPushButton("Dodaj pole", order);
  BUsunSort = new QPushButton("Usuń pole", order);
  LBSort = new QListWidget(order);
  for (const Offered& f : fields_) CBPoleSort->addItem(Utf8(f.name));
  ol->addWidget(CBPoleSort, 0, 0);
  ol->addWidget(CBMalejaco, 0, 1);
  ol->addWidget(BDodajSort, 0, 2);
  ol->addWidget(LBSort, 1, 0, 1, 2);
  ol->addWidget(BUsunSort, 1, 2, Qt::AlignTop);
  layout->addWidget(order);

  layout->addWidget(new QLabel("SQL", this));
  MemoSQL = new QPlainTextEdit(this);
  MemoSQL->setReadOnly(true);
  layout->addWidget(MemoSQL);

  auto* buttons = new QHBoxLayout;
  BOK = new QPushButton("OK", this);
  BAnuluj = new QPushButton("Anuluj", this);
  buttons->addStretch();
  buttons->addWidget(BOK);
  buttons->addWidget(BAnuluj);
  layout->addLayout(buttons);

  CBPole->setObjectName("CBPole");
  CBWarunek->setObjectName("CBWarunek");
  EWartosc->setObjectName("EWartosc");
  CBLacznik->setObjectName("CBLacznik");
  BDodajWarunek->setObjectName("BDodajWarunek");
  BUsunWarunek->setObjectName("BUsunWarunek");
  LBWarunki->setObjectName("LBWarunki");
  CBPoleSort->setObjectName("CBPoleSort");
  CBMalejaco->setObjectName("CBMalejaco");
  BDodajSort->setObjectName("BDodajSort");
  BUsunSort->setObjectName("BUsunSort");
  LBSort->setObjectName("LBSort");
  MemoSQL->setObjectName("MemoSQL");
  BOK->setObjectName("BOK");
  BAnuluj->setObjectName("BAnuluj");

  OnClick(BDodajWarunek, [this] { AddCondition(); });
  OnClick(BUsunWarunek, [this] { RemoveCondition(); });
  OnClick(BDodajSort, [this] { AddOrder(); });
  OnClick(BUsunSort, [this] { RemoveOrder(); });
  connect(EWartosc, &QLineEdit::returnPressed, BDodajWarunek, &QPushButton::click);
  // The value means nothing to "jest puste".
  connect(CBWarunek, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The index is -1 when the box has no selection, and the test for it must come first to keep
    // it from indexing kQueryOperators.
    EWartosc->setEnabled(i < 0 || kQueryOperators[i] != QueryOperator::IsEmpty);
  });
  BindButton(BOK, ModalResult::Ok);
  BindButton(BAnuluj, ModalResult::Cancel);
  resize(640, 520);
  ShowSql();
}

void TQueryBuilderDialog::AddCondition() {
  const int f = CBPole->currentIndex();
  const int op = CBWarunek->currentIndex();
  // Both indexes are -1 on an empty box, for example when the dataset offered no fields; nothing
  // is added then.
  if (f < 0 || op < 0) return;
  QueryCondition c;
  c.field = fields_[static_cast<std::size_t>(f)].name;
  c.type = fields_[static_cast<std::size_t>(f)].type;
  c.op = kQueryOperators[op];
  // Text left in the disabled edit box is dropped for "jest puste", so it reaches neither the SQL
  // nor the list.
  c.value = c.op == QueryOperator::IsEmpty ? std::string() : EWartosc->text().toStdString();
  c.or_join = CBLacznik->currentIndex() == 1;
  std::string sql;
  try {
    // Building the SQL of this one condition tests its value before anything is stored. When the
    // conversion throws, the vector, the list and the typed text stay as they were, and the user
    // can correct the value.
    sql = ConditionSql(c);
  } catch (const EConvertError&) {
    CurrentPrompts().Error("Wartość pola " + c.field + " musi być liczbą: " + c.value);
    return;
  }
  // Taken before the push, while the vector still shows whether anything precedes this condition.
  // The first one is listed without a connector; a second one added with "lub" gets the prefix
  // "lub ".
  const bool first = conditions_.empty();
  conditions_.push_back(c);
  LBWarunki->addItem(Utf8((first ? "" : c.or_join ? "lub " : "i ") + c.field + " " + OperatorCaption(c.op) +
                          (c.op == QueryOperator::IsEmpty ? "" : " " + c.value)));
  EWartosc->clear();
  ShowSql();
}

void TQueryBuilderDialog::RemoveCondition() {
  const int row = LBWarunki->currentRow();
  // The current row is -1 when nothing is selected.
  if (row < 0 || row >= static_cast<int>(conditions_.size())) return;
  conditions_.erase(conditions_.begin() + row);
  // takeItem hands the item over to the caller, so it has to be deleted here. The vector element
  // and the row go together, otherwise later removals would hit the wrong condition.
  delete LBWarunki->takeItem(row);
  ShowSql();
}

void TQueryBuilderDialog::AddOrder() {
  const int f = CBPoleSort->currentIndex();
  if (f < 0) return;
  // The same field may be added more than once; no check for duplicates is made here.
  const QueryOrder o{fields_[static_cast<std::size_t>(f)].name, CBMalejaco->isChecked()};
  order_.push_back(o);
  LBSort->addItem(Utf8(o.field + (o.descending ? " malejąco" : " rosnąco")));
  ShowSql();
}

void TQueryBuilderDialog::RemoveOrder() {
  const int row = LBSort->currentRow();
  if (row < 0 || row >= static_cast<int>(order_.size())) return;
  order_.erase(order_.begin() + row);
  delete LBSort->takeItem(row);
  ShowSql();
}

// Rebuilds the whole text from the vectors, so every handler that changes them must end with this
// call to keep the memo in step.
void TQueryBuilderDialog::ShowSql() {
  QString text;
  for (const std::string& line : Sql()) text += Utf8(line) + "\n";
  MemoSQL->setPlainText(text);
}

std::optional<std::vector<std::string>> TQueryBuilderDialog::Execute() {
  EnsureBuilt();
  // The handlers write straight to the vectors, so conditions added before "Anuluj" remain for the
  // next run; cancelling withholds the result but does not undo the edits.
  if (ShowModal() != ModalResult::Ok) return std::nullopt;
  return Sql();
}

}  // namespace didur
