#include "personnel/ui/frm_dane_cfg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/record_merge.h"
#include "data/row_fields.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "personnel/dictionaries.h"
#include "personnel/personnel_globals.h"
#include "personnel/rate_sets.h"
#include "platform/codepages.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TFrmDaneCfg* FrmDaneCfg() { return Windows().Get<TFrmDaneCfg>("FrmDaneCfg"); }

namespace {

struct RateColumn {
  const char* field;
  const char* title;  // "\n" between the two lines; empty: the field name
  const char* format;
};

constexpr RateColumn kColumns[] = {
    {"Indeks", "", ""},
    {"Rok", "", ""},
    {"ZusNazwaSt", "Nazwa stawki zus", ""},
    {"StEmerytOs", "St.emerytalna\n pracownika", "##0.#0"},
    {"StEmerytP", "St. emerytalna\n pracodawcy", "##0.#0"},
    {"StRentOs", "St rentowa\npracownika", "##0.#0"},
    {"StRentP", "St. rentowa\npracodawcy", "##0.#0"},
    {"StChorobOs", "St.chorobowa\n pracownika", "##0.#0"},
    {"StWypadP", "St.wypadkowa\n pracodawcy", "##0.#0"},
    {"UbZdrow", "U. zdrowotne\n do odliczeń", "##0.#0"},
    {"ZdrowWPodatek", "   Zdrowotne\npowyżej podatku", ""},
    {"UbZdrow03", "Ub. zdrowotne\npełne do zus", "##0.#0"},
    {"FPracy", "Fundusz\n  Pracy", "##0.#0"},
    {"FGSPrac", "Fundusz Gwar.\nSwiadcz.Prac.", "##0.#0"},
    {"ProgEmRentR", "Próg emerytalno\n   rentowy", "###,###.#0"},
};

QString TitleOf(const RateColumn& c) {
  return *c.title ? QString::fromUtf8(c.title) : QString::fromLatin1(c.field);
}

}  // namespace

// The grid's cells edited in place: each value is checked before the
// record is written through the table, and a refused value leaves the cell
// as it was.
class RateSetGridModel : public DataSetGridModel {
 public:
  using DataSetGridModel::DataSetGridModel;

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return DataSetGridModel::flags(index) | Qt::ItemIsEditable;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const QVariant value = DataSetGridModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
    if (role == Qt::TextAlignmentRole && FieldName(index) == "ZdrowWPodatek") return Qt::AlignCenter;
    if (role != Qt::EditRole) return value;
    // Numbers edit as plain numbers, text as shown.
    const QVariant number = DataSetGridModel::data(index, Qt::EditRole);
    return number.typeId() == QMetaType::Double ? QVariant(QString::number(number.toDouble(), 'f', 2)) : value;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const std::string field = FieldName(index);
    QString title;
    for (const RateColumn& c : kColumns)
      if (SameFieldName(c.field, field)) title = TitleOf(c).replace('\n', ' ').simplified();
    QString typed = value.toString();
    std::string refusal = KeepTypedText(typed, title.toStdString());
    const std::string text = FromQString(typed);
    if (refusal.empty()) refusal = CheckRateSetValue(field, title.toStdString(), text);
    if (!refusal.empty()) {
      CurrentPrompts().Warn(refusal);
      return false;
    }
    bool written = false;
    bool refused = false;
    RunGuarded([&] {
      SetCurrentRow(index.row());
      refused = !RunSave([&] {
        written = SaveRateSetValue(field, text);
        return true;
      });
    });
    if (refused && on_refused) on_refused(index, value.toString());
    return written;
  }

  // A value a full disk or read-only medium refused (told already), so
  // that the cell opens again with it.
  std::function<void(const QModelIndex& index, const QString& typed)> on_refused;

 private:
  // Writes the one value onto the current set as stored now, so that what
  // another station changed in its other fields stays; a code and year
  // another set has already are refused. False when nothing was written.
  bool SaveRateSetValue(const std::string& field, const std::string& text) {
    auto& table = static_cast<TBtTable&>(*DataSet());
    Record as_read(layouts::DaneCfgZus);
    ReadRowFields(table, as_read);
    Record shown = as_read, edited = as_read;
    const FieldRef f = as_read.Layout().Field(field);
    if (f.type == SchemaType::Real) {
      edited.SetReal(f, StrToFloat(text.empty() ? "0" : text));
    } else {
      // Text compares as the grid shows it, so that a value typed as shown
      // keeps its stored bytes.
      shown.SetStr(f, MazoviaToWin1250(as_read.Str(f)));
      edited.SetStr(f, Win1250ToMazovia(text));
    }
    Record left = edited;
    if (f.type != SchemaType::Real) left.SetStr(f, text);
    RecordMerge merge(layouts::DaneCfgZus, as_read.Buffer(), edited.Buffer());
    merge.SetChangedBetween(shown.Buffer(), left.Buffer());
    if (!merge.AnyChange()) return true;
    std::string key, read_key;
    DaneCfgKey(edited.Data(), 1, key);
    DaneCfgKey(as_read.Data(), 1, read_key);
    if (key != read_key && table.KeyExists(key)) {
      CurrentPrompts().Warn("Taki zestaw stawek już istnieje");
      return false;
    }
    const auto caption_of = [](std::string_view name) {
      for (const RateColumn& c : kColumns)
        if (SameFieldName(c.field, name)) return TitleOf(c).replace('\n', ' ').simplified().toStdString();
      return std::string(name);
    };
    if (SaveMergedRow(table, merge, [&] { return table.Locate({}, read_key, {}); }, caption_of)) return true;
    CurrentPrompts().Warn("Zestaw stawek został usunięty na innym stanowisku.");
    return false;
  }

  std::string FieldName(const QModelIndex& index) const {
    return headerData(index.column(), Qt::Horizontal, kFieldNameRole).toString().toStdString();
  }
};

TFrmDaneCfg::TFrmDaneCfg(QWidget* parent) : ModalForm(QStringLiteral("FrmDaneCfg"), parent) {
  setWindowTitle(QStringLiteral("Stawki ZUS"));
  resize(1200, 420);
  SetUpDaneCfgTable(KoDaneCfg);
}

TFrmDaneCfg::~TFrmDaneCfg() = default;

void TFrmDaneCfg::BuildForm() {
  // Enter and Esc belong to the grid: they end the window, or the cell's
  // edit while one is open.
  SetEnterMovesFocus(false);
  auto* layout = new QVBoxLayout(this);
  XDBGrid1 = new DataGrid(QStringLiteral("XDBGrid1"), this);
  model_ = std::make_unique<RateSetGridModel>(&KoDaneCfg);
  model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  XDBGrid1->setModel(model_.get());
  std::vector<GridColumn> columns;
  for (const RateColumn& c : kColumns)
    columns.push_back({QString::fromLatin1(c.field), *c.title ? QString::fromUtf8(c.title) : QString(),
                       QString::fromLatin1(c.format), SameFieldName(c.field, "ZusNazwaSt") ? 26 : 0});
  XDBGrid1->SetColumns(std::move(columns));
  XDBGrid1->SetEditing(true);
  XDBGrid1->SetDeleteAllowed(false);
  // The refused value comes back into its cell, for another try once the
  // medium takes writes again; the edit that ended is gone by then.
  model_->on_refused = [this](const QModelIndex& refused, const QString& typed) {
    // By row and column, as the grid shows them: it reads its rows anew
    // after the failed post.
    QTimer::singleShot(0, XDBGrid1, [this, row = refused.row(), column = refused.column(), typed] {
      const QModelIndex index = XDBGrid1->model()->index(row, column);
      XDBGrid1->setCurrentIndex(index);
      XDBGrid1->edit(index);
      for (QLineEdit* editor : XDBGrid1->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) editor->setText(typed);
    });
  };
  layout->addWidget(XDBGrid1);
  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { SetModalResult(ModalResult::Ok); }));
  connect(XDBGrid1, &DataGrid::rowEntered, this, Guarded([this] { SetModalResult(ModalResult::Ok); }));
}

bool TFrmDaneCfg::WybierzDaneCfg(std::string_view prefix, std::string& indeks, std::string& rok,
                                 std::string& nazwa) {
  // Not prepared by a browser (DANECFG could not be opened then): opened
  // now, or the clerk is told why and the picker is not shown.
  if (!KoDaneCfg.Active() && !AttachDaneCfgTable(KoDaneCfg)) return false;
  const std::string range(prefix.substr(0, 4));
  KoDaneCfg.LimitToKeyRange(range, range);
  KoDaneCfg.Locate({}, RateSetKey(prefix, indeks, rok), LocateOptions{false, true});
  if (ShowModal() != ModalResult::Ok || !KoDaneCfg.Active() || KoDaneCfg.IsEmpty()) return false;
  indeks = StoredText(KoDaneCfg, "Indeks", kSelIndeksCfgWidth);
  nazwa = ShownText(KoDaneCfg, "ZusNazwaSt", kSelOpisWidth);
  rok = StoredText(KoDaneCfg, "Rok", 4);
  return true;
}

bool TFrmDaneCfg::LookupDaneCfg(std::string_view code, std::string_view year, std::string& name) {
  TFrmDaneCfg* form = FrmDaneCfg();
  if (!form || !form->KoDaneCfg.Active()) return false;
  if (!form->KoDaneCfg.Locate({}, RateSetKey(DaneCfgPrefix[35], code, year), {})) return false;
  name = ShownText(form->KoDaneCfg, "ZusNazwaSt", kSelOpisWidth);
  return true;
}

}  // namespace didur
