/*
 * Shows the tax offices in a grid, lets the clerk pick or maintain them, and answers lookups by
 * code for other windows. Picking, by double click, Enter or after a stored edit, goes through
 * PickCurrent, which checks the length of the code before it ends the window with OK.
 * WybierzUrzadSk then reads the code and town from the record the table stands on. The static
 * lookups use the table of the registered window, whether or not that window was ever shown.
 */
#include "personnel/ui/frm_urzedy_sk.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "personnel/dictionaries.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/urzad_skarb.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TFRMUrzedySk* FRMUrzedySk() { return Windows().Get<TFRMUrzedySk>("FRMUrzedySk"); }

TFRMUrzedySk::TFRMUrzedySk(QWidget* parent) : ModalForm(QStringLiteral("FRMUrzedySk"), parent) {
  setWindowTitle(QStringLiteral("FRMUrzedySk"));
  resize(1180, 440);
  SetUpUrzadSkaTable(KoIzbaSkarb);
  // The table is opened here and not in BuildForm, so that LookupUrzadSk and UrzadExists work
  // before the window is first shown.
  OpenDictionaryAtStart(KoIzbaSkarb, FileSet::UrzadSkarb);
}

// Defined here because the header only declares DataSetGridModel, and unique_ptr needs the
// complete type to delete it.
TFRMUrzedySk::~TFRMUrzedySk() = default;

void TFRMUrzedySk::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  XDBGrid1 = new DataGrid(QStringLiteral("XDBGrid1"), this);
  // The model keeps a pointer to the table. KoIzbaSkarb is declared before model_, so it is
  // destroyed after it.
  model_ = std::make_unique<DataSetGridModel>(&KoIzbaSkarb);
  // The table holds Mazovia text, which the grid gets converted to Windows-1250.
  model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGrid1->setModel(model_.get());
  std::vector<GridColumn> columns;
  for (const auto& [field, width] : {std::pair{"IndeksUrzad", 12}, {"NazwaUrzad", 30}, {"KodPUrzad", 9},
                                     {"MiastUrzad", 18}, {"UlicUrzad", 18}, {"NrDomUrzad", 10},
                                     {"KontoUrzad", 18}, {"BankUrzad", 24}})
    columns.push_back({QString::fromLatin1(field), {}, {}, width});
  XDBGrid1->SetColumns(std::move(columns));
  // Rows are deleted through BtnUsun, not from the grid.
  XDBGrid1->SetDeleteAllowed(false);
  layout->addWidget(XDBGrid1);

  auto* row = new QHBoxLayout;
  BtnDodaj = AddRowButton(row, "BtnDodaj", QStringLiteral("Dodaj"));
  BtnPopraw = AddRowButton(row, "BtnPopraw", QStringLiteral("Popraw"));
  BtnUsun = AddRowButton(row, "BtnUsun", QStringLiteral("Usuń"));
  BtnOdtwarzanie = AddRowButton(row, "BtnOdtwarzanie", QStringLiteral("Odtwarzanie"));
  BtnAnuluj = AddRowButton(row, "BtnAnuluj", QStringLiteral("Anuluj"));
  layout->addLayout(row);

  OnClick(BtnDodaj, [this] { Edit(false); });
  OnClick(BtnPopraw, [this] { Edit(true); });
  OnClick(BtnUsun, [this] { UsunClick(); });
  OnClick(BtnOdtwarzanie, [this] { RebuildUrzadSka(); });
  BindButton(BtnAnuluj, ModalResult::Cancel);
  // Enter picks as a double click does.
  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { PickCurrent(); }));
  connect(XDBGrid1, &DataGrid::rowEntered, this, Guarded([this] { PickCurrent(); }));
}

bool TFRMUrzedySk::HasCurrent() { return KoIzbaSkarb.Active() && !KoIzbaSkarb.IsEmpty(); }

void TFRMUrzedySk::PickCurrent() {
  // Up to 14 characters are read so that a code of 11 shows up as too long. Cutting it to 10 would
  // hand out a code that no longer names this office.
  if (StoredText(KoIzbaSkarb, "IndeksUrzad", 14).size() > static_cast<std::size_t>(kSelKodUrzadWidth)) {
    CurrentPrompts().Warn("Kod urzędu ma więcej niż 10 znaków");
    return;
  }
  SetModalResult(ModalResult::Ok);
}

bool TFRMUrzedySk::WybierzUrzadSk(std::string& indeks, std::string& miasto) {
  // Left closed at the start: opened again, or the clerk is told why.
  if (!KoIzbaSkarb.Active() && !OpenDictionaryAtStart(KoIzbaSkarb, FileSet::UrzadSkarb)) return false;
  // HasCurrent covers OK on an empty list, where there is no record to read.
  if (ShowModal() != ModalResult::Ok || !HasCurrent()) return false;
  indeks = StoredText(KoIzbaSkarb, "IndeksUrzad", kSelKodUrzadWidth);
  miasto = ShownText(KoIzbaSkarb, "MiastUrzad", kSelOpisWidth);
  return true;
}

void TFRMUrzedySk::LookupUrzadSk(std::string_view code, std::string& miasto) {
  miasto.clear();
  if (TFRMUrzedySk* form = FRMUrzedySk())
    miasto = LookupText(form->KoIzbaSkarb, FitStr(UpperPl(code), 14), "MiastUrzad");
}

bool TFRMUrzedySk::UrzadExists(std::string_view code) {
  TFRMUrzedySk* form = FRMUrzedySk();
  if (!form || !form->KoIzbaSkarb.Active()) return false;
  const bool found = form->KoIzbaSkarb.KeyExists(FitStr(UpperPl(code), 14));
  Engine.reset();
  return found;
}

bool TFRMUrzedySk::RebuildUrzadSka() { return RebuildDictionary(KoIzbaSkarb, FileSet::UrzadSkarb); }

void TFRMUrzedySk::Edit(bool correcting) {
  if (correcting && !HasCurrent()) return;
  TUrzadSkarb* dialog = Windows().Get<TUrzadSkarb>("UrzadSkarb");
  if (!dialog) return;
  Record rec(layouts::UrzadSka);
  // A correction starts from the stored bytes of every field in the layout; a new office starts
  // from an empty record.
  if (correcting) {
    for (const LayoutField& f : layouts::UrzadSka.Fields())
      rec.SetStr(f.name, StoredText(KoIzbaSkarb, f.name, f.size));
  }
  const bool stored = dialog->EditUrzadExecute(rec, [&](const RecordView& typed) {
    // StoreTaxOffice returns the reason for a refusal, or an empty text once the office is stored.
    // The false result tells the dialog that nothing was saved.
    const std::string refusal = StoreTaxOffice(KoIzbaSkarb, correcting, typed, TUrzadSkarb::FieldCaption);
    if (!refusal.empty()) CurrentPrompts().Warn(refusal);
    return refusal.empty();
  });
  // A stored office is picked at once. If its code is longer than 10 characters, PickCurrent warns
  // and the window stays open.
  if (stored) PickCurrent();
}

void TFRMUrzedySk::UsunClick() {
  if (!HasCurrent()) return;
  const std::string index = StoredText(KoIzbaSkarb, "IndeksUrzad", 10);
  if (!CurrentPrompts().YesNo("Czy usunąć pozycję " + MazoviaToUtf8(index))) return;
  RunSave([&] {
    KoIzbaSkarb.Delete();
    return true;
  });
}

}  // namespace didur
