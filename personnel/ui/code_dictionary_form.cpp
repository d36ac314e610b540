/*
 * Shows one category of a code dictionary in a grid over the table handed in at construction,
 * where the clerk picks, deletes or has the dictionary rebuilt. A pick runs through WybierzKody,
 * which limits the table to the category's keys, shows the window modally and then reads the code
 * from the table's current row. Range and position live in the table itself, so a deletion acts on
 * the same list. Adding and changing are left to the derived windows.
 */
#include "personnel/ui/code_dictionary_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/medium_refusals.h"
#include "data/text_utils.h"
#include "personnel/dictionaries.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"

namespace didur {

CodeDictionaryForm::CodeDictionaryForm(const QString& objectName, const QString& caption, FileSet set,
                                       TBtTable& table, QWidget* parent)
    : ModalForm(objectName, parent), set_(set), table_(table) {
  setWindowTitle(caption);
  resize(520, 420);
}

CodeDictionaryForm::~CodeDictionaryForm() = default;

void CodeDictionaryForm::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  XDBGrid1 = new DataGrid(QStringLiteral("XDBGrid1"), this);
  model_ = std::make_unique<DataSetGridModel>(&table_);
  // The dictionary keeps its texts in Mazovia; they are converted for display only, so the rows
  // stay as stored.
  model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGrid1->setModel(model_.get());
  XDBGrid1->SetColumns({{QStringLiteral("IndeksKodu"), {}, {}, 10}, {QStringLiteral("OpisKodu"), {}, {}, 32}});
  XDBGrid1->SetDeleteAllowed(false);
  layout->addWidget(XDBGrid1);

  auto* row = new QHBoxLayout;
  BtnDodaj = AddRowButton(row, "BtnDodaj", QStringLiteral("Dodaj"));
  BtnPopraw = AddRowButton(row, "BtnPopraw", QStringLiteral("Popraw"));
  BtnUsun = AddRowButton(row, "BtnUsun", QStringLiteral("Usuń"));
  BtnOdtw = AddRowButton(row, "BtnOdtw", QStringLiteral("Odtw."));
  BtnAnuluj = AddRowButton(row, "BtnAnuluj", QStringLiteral("Anuluj"));
  layout->addLayout(row);

  OnClick(BtnDodaj, [this] { DodajClick(); });
  OnClick(BtnPopraw, [this] { PoprawClick(); });
  OnClick(BtnUsun, [this] { UsunClick(); });
  OnClick(BtnOdtw, [this] { OdtwClick(); });
  BindButton(BtnAnuluj, ModalResult::Cancel);
  // Enter picks as a double click does.
  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { SetModalResult(ModalResult::Ok); }));
  connect(XDBGrid1, &DataGrid::rowEntered, this, Guarded([this] { SetModalResult(ModalResult::Ok); }));
}

bool CodeDictionaryForm::HasCurrent() { return table_.Active() && !table_.IsEmpty(); }

bool CodeDictionaryForm::WybierzKody(std::string_view prefix, std::string& code, std::string& opis) {
  // Left closed at the start: opened again, or the clerk is told why.
  if (!table_.Active() && !OpenDictionaryAtStart(table_, set_)) return false;
  // The same four characters are both ends of the range; a shorter prefix is taken whole, because
  // substr stops at its end.
  const std::string range(prefix.substr(0, 4));
  if (table_.Active()) table_.LimitToKeyRange(range, range);
  if (ShowModal() != ModalResult::Ok || !HasCurrent()) return false;
  const std::string index = StoredText(table_, "IndeksKodu", 8);
  // An index of eight characters such as 0006UM01 gives UM01; one that holds nothing after the
  // prefix gives an empty code.
  code = index.size() > 4 ? index.substr(4) : std::string();
  opis = ShownText(table_, "OpisKodu", 30);
  return true;
}

void CodeDictionaryForm::UsunClick() {
  if (!HasCurrent()) return;
  const std::string index = StoredText(table_, "IndeksKodu", 10);
  if (!CurrentPrompts().YesNo("Czy usunąć pozycję " + MazoviaToUtf8(index))) return;
  // Delete has no result to pass on, so the lambda answers true once it has returned.
  RunSave([&] {
    table_.Delete();
    return true;
  });
}

void CodeDictionaryForm::OdtwClick() { RebuildDictionary(table_, set_); }

}  // namespace didur
