/*
 * Shows the list of KoKasaChor in a grid for picking and also answers name lookups by code. The
 * table belongs to the window and is opened in the constructor, so LookupKasa can use it without
 * the window ever being shown. WybierzKase tries the opening again if it failed then; LookupKasa
 * does not.
 */
#include "personnel/ui/frm_kasa_chor.h"

#include <QVBoxLayout>

#include "data/text_utils.h"
#include "personnel/dictionaries.h"
#include "personnel/personnel_globals.h"
#include "platform/grid_model.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TFrmKasaChor* FrmKasaChor() { return Windows().Get<TFrmKasaChor>("FrmKasaChor"); }

TFrmKasaChor::TFrmKasaChor(QWidget* parent) : ModalForm(QStringLiteral("FrmKasaChor"), parent) {
  setWindowTitle(QStringLiteral("Kasy Chorych"));
  resize(700, 420);
  // The table must be set up before it is opened. A failed opening does not stop the window from
  // being created.
  SetUpKasaChorTable(KoKasaChor);
  OpenKasaChorAtStart(KoKasaChor);
}

TFrmKasaChor::~TFrmKasaChor() = default;

void TFrmKasaChor::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  XDBGrid1 = new DataGrid(QStringLiteral("XDBGrid1"), this);
  model_ = std::make_unique<DataSetGridModel>(&KoKasaChor);
  model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGrid1->setModel(model_.get());
  XDBGrid1->SetColumns({{QStringLiteral("IndeksKasy"), {}, {}, 14},
                        {QStringLiteral("NazwaKasy"), {}, {}, 32},
                        {QStringLiteral("ExtStr"), {}, {}, 20}});
  XDBGrid1->SetDeleteAllowed(false);
  layout->addWidget(XDBGrid1);
  // Enter picks as a double click does.
  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { SetModalResult(ModalResult::Ok); }));
  connect(XDBGrid1, &DataGrid::rowEntered, this, Guarded([this] { SetModalResult(ModalResult::Ok); }));
}

bool TFrmKasaChor::WybierzKase(std::string& indeks, std::string& nazwa) {
  // Left closed at the start: opened again, or the clerk is told why.
  if (!KoKasaChor.Active() && !OpenKasaChorAtStart(KoKasaChor)) return false;
  // Cancel, or OK on an empty list, returns before either output is touched.
  if (ShowModal() != ModalResult::Ok || !KoKasaChor.Active() || KoKasaChor.IsEmpty()) return false;
  indeks = StoredText(KoKasaChor, "IndeksKasy", kSelKodKasyWidth);
  nazwa = ShownText(KoKasaChor, "NazwaKasy", kSelOpisWidth);
  return true;
}

// Clears nazwa first, so it ends up empty when there is no window. The code is put in upper case
// and fitted to 14 characters before the search.
void TFrmKasaChor::LookupKasa(std::string_view code, std::string& nazwa) {
  nazwa.clear();
  if (TFrmKasaChor* form = FrmKasaChor())
    nazwa = LookupText(form->KoKasaChor, FitStr(UpperPl(code), 14), "NazwaKasy");
}

}  // namespace didur
