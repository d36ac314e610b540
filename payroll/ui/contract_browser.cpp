/*
 * Lists the contracts of one kind and lets the clerk add, edit, delete and print them. The kind
 * given at construction picks the table, the file, the date field, the editor and the documents
 * window, so both kinds share one flow. FormShow must attach the table to its open file first;
 * each command then leaves at once when the table is not active. A contract travels through
 * contract_ to the editor, which hands it back by a callback that inserts a row or merges the
 * changes into the stored one.
 */
#include "payroll/ui/contract_browser.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/record_merge.h"
#include "data/row_fields.h"
#include "data/text_utils.h"
#include "data/window_files.h"
#include "isam/dataset/bt_error.h"
#include "isam/engine.h"
#include "payroll/contract_rows.h"
#include "payroll/ui/contract_documents_form.h"
#include "payroll/ui/contract_editor.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "platform/codepages.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/print/list_report.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/window_registry.h"

namespace didur {

namespace {

constexpr char kGoneMessage[] = "Umowa została usunięta na innym stanowisku.";

// The editor computes from the contractor's personnel record and tax card,
// the year's parameters and his rate set.
constexpr FileSet kEditorFiles[] = {FileSet::DaneCfg, FileSet::KartPod, FileSet::BazaOsob};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Stored Mazovia text as the messages show it.
std::string Shown(const std::string& stored) { return ToQString(MazoviaToWin1250(stored)).toStdString(); }

}  // namespace

// The record's layout is fixed here with the kind; BuildForm takes its columns from it, so it must
// match the table that Table() answers.
ContractBrowser::ContractBrowser(ContractKind kind, const QString& objectName, QWidget* parent)
    : ModalForm(objectName, parent),
      kind_(kind),
      contract_(kind == ContractKind::Mandate ? layouts::Zlecenia : layouts::UDzielo) {
  setWindowTitle(kind == ContractKind::Mandate ? QStringLiteral("Zlecenia") : U("Umowy o dzieło"));
}

ContractBrowser::~ContractBrowser() = default;

// The table belongs to the data module, not to this window: its position and index are shared with
// whatever else uses it.
TBtTable& ContractBrowser::Table() const {
  return kind_ == ContractKind::Mandate ? DMDidur1->KoZlecenia : DMDidur1->KoUDzielo;
}

FileSet ContractBrowser::File() const {
  return kind_ == ContractKind::Mandate ? FileSet::Zlecenia : FileSet::UDzielo;
}

// The name must exist both in the table and in the record's layout: the grid looks up its type,
// while the delete question and the report read it from the table.
const char* ContractBrowser::DateField() const {
  return kind_ == ContractKind::Mandate ? "DataZlecenia" : "DataUDzielo";
}

// Null when the registry has no such window or it is not a ContractEditor; callers test for it
// before use.
ContractEditor* ContractBrowser::Editor() const {
  return qobject_cast<ContractEditor*>(
      Windows().Object(kind_ == ContractKind::Mandate ? "DaneZlecenie" : "DaneUDzielo"));
}

ContractDocuments* ContractBrowser::Documents() const {
  return qobject_cast<ContractDocuments*>(
      Windows().Object(kind_ == ContractKind::Mandate ? "DokZlecenia" : "DokUdzielo"));
}

void ContractBrowser::BuildForm() {
  SetEnterMovesFocus(false);
  SetEscCancels(false);
  auto* layout = new QVBoxLayout(this);
  XDBGrid1 = new DataGrid(QStringLiteral("XDBGrid1"), this);
  model_ = std::make_unique<DataSetGridModel>(&Table());
  XDBGrid1->setModel(model_.get());
  // The first ten columns titled, then every other field in record order.
  const std::pair<const char*, const char*> first[] = {
      {"IndeksOsob", "Indeks Osob"}, {"Zleceniobiorca1", "Zleceniobiorca"}, {"Zleceniobiorca2", ""},
      {DateField(), ""},             {"NumerUmowy", ""},                   {"DataOd", "Data od"},
      {"DataDo", "Data do"},         {"Miejsce", ""},                      {"Wynagrodz", "Wynagrodzenie"},
      {"PracaZlec1", "Opis zlecenia"}};
  const RecordLayout& layout_of = contract_.Layout();
  // Amounts to the grosz, with thousands separators.
  auto format = [&layout_of](std::string_view field) {
    return layout_of.Field(field).type == SchemaType::Real ? QStringLiteral("###,##0.00") : QString();
  };
  std::vector<GridColumn> columns;
  for (const auto& [field, title] : first)
    columns.push_back({QString::fromLatin1(field), U(title), format(field), 0});
  for (const LayoutField& f : layout_of.Fields()) {
    // A field already among the first ten is skipped, so none appears twice: for a mandate
    // DataZlecenia stands fourth and is left out here.
    bool listed = false;
    for (const auto& [field, title] : first) listed = listed || SameFieldName(f.name, field);
    if (!listed)
      columns.push_back({QString::fromLatin1(f.name.data(), static_cast<int>(f.name.size())), {}, format(f.name), 0});
  }
  XDBGrid1->SetColumns(std::move(columns));
  connect(XDBGrid1, &DataGrid::rowEntered, this, Guarded([this] { EditCurrentContract(); }));
  connect(XDBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { EditCurrentContract(); }));
  layout->addWidget(XDBGrid1, 1);

  OvcButtonHeader1 = new HeaderBar(QStringLiteral("OvcButtonHeader1"), this);
  // Sections count from 0 in this order, and the handlers below go by number: 0 is "- Dodaj", 1 "-
  // Kasuj", 5 "Wydruki dokumentów". Moving a caption means renumbering its handler and key.
  for (const char* caption :
       {"- Dodaj", "- Kasuj", "- szukaj", "- zmiana klucza", "- zestawienie", "Wydruki dokumentów", "", ""})
    OvcButtonHeader1->AddSection(U(caption));
  OvcButtonHeader1->SetHandler(0, [this] { AddContract(); });
  OvcButtonHeader1->SetHandler(1, [this] { DeleteContract(); });
  OvcButtonHeader1->SetHandler(5, [this] { PrintContractDocuments(); });
  OvcButtonHeader1->BindKey(*this, Qt::Key_F2, 0);
  OvcButtonHeader1->BindKey(*this, Qt::Key_F3, 1);
  // For mandates F8 stays unbound here, and the documents are reached through the header section.
  if (kind_ == ContractKind::SpecificWork) OvcButtonHeader1->BindKey(*this, Qt::Key_F8, 5);
  AddFunctionKey(Qt::Key_F5, [] {});
  layout->addWidget(OvcButtonHeader1);

  Qreport = new QPushButton(QStringLiteral("Qreport"), this);
  Qreport->setObjectName(QStringLiteral("Qreport"));
  // An auto-default button in a Qt dialog can be pressed by Enter, the key that opens a contract
  // from the grid.
  Qreport->setAutoDefault(false);
  OnClick(Qreport, [this] { ShowListReport(); });
  layout->addWidget(Qreport, 0, Qt::AlignLeft);
  resize(900, 600);
}

// Without its contracts the window has nothing to show: it is not shown,
// the clerk told why by the file's open routine.
bool ContractBrowser::FormCanShow() { return OpenMainFile(File()); }

// Another file that does not open was told by its routine; the rest are
// opened all the same, and each command that needs a file not open is
// refused by its name. The editor reads the contractor's personnel record,
// which the start opened or could not.
void ContractBrowser::FormShow() {
  if (!OpenMainFile(File())) return;
  TBtTable& table = Table();
  // Closed first, since an earlier showing may have left it open; the index and file handle are
  // set before Open, and the grid follows once there is a current record.
  table.Close();
  table.WithBrowser = true;
  table.SetCurIndex(1);
  table.Fileblock = HandleOf(File());
  table.Open();
  FollowTable();
  // OpenDaneCfg stands first in the condition, so the file is opened even when the picker is null;
  // the employer is read from it too.
  if (TFrmDaneCfg* picker = FrmDaneCfg(); OpenDaneCfg() && picker) AttachDaneCfgTable(picker->KoDaneCfg);
  for (bool (*open)() : {OpenKartPod, OpenUrzadSkarb, OpenBazaOsob}) open();
  XDBGrid1->setFocus();
}

// Commands act on the table's current record, not on the grid's selection, so the two must be
// brought together after each reopening or save.
void ContractBrowser::FollowTable() { XDBGrid1->SetCurrentRow(model_->RowOfActiveRecord()); }

// One record is both search key and result, hence the clearing before the key is set. DaneCfg must
// be open; both callers ask FilesOpen for it first.
void ContractBrowser::ReadEmployer() {
  employer_.Clear();
  employer_.SetX(layouts::kDaneCfgEmployer);
  std::int32_t recno = 0;
  FindDaneCfg(employer_, recno);
}

// A new contract starts with the employer's name, town and representative filled in.
void ContractBrowser::AddContract() {
  TBtTable& table = Table();
  if (!table.Active() || !FilesOpen(kEditorFiles)) return;
  contract_.Clear();
  ReadEmployer();
  const RecordView employer = employer_.As(layouts::DaneCfgPlk);
  auto principal = [&](const char* to, const char* from) {
    // Capitals are made on the stored text, then it is converted, and the cut comes last:
    // Windows-1250 has one byte per letter, so a name of 45 letters keeps its first 40 and no
    // letter is split.
    contract_.SetStr(to, MazoviaToWin1250(UpperPl(employer.Str(from))).substr(0, 40));
  };
  principal("Zleceniodawca", "KNazwa1");
  principal("Siedziba", "KMiasto");
  principal("Reprezentant", "KPrzedstawic");
  Data.NewRecordMode = true;
  ContractEditor* editor = Editor();
  if (!editor) return;
  bool stored = false;
  // The callback holds references to locals, so it has to run before EditContract returns. The
  // flag is set after the insert, so a failed insert leaves the grid where it was.
  editor->EditContract(contract_, true, [&](const RecordView& contract) {
    table.InsertPosted([&] { ContractToRow(contract, table); });
    stored = true;
  });
  if (stored) FollowTable();
}

// Keeps three images of the contract besides the editor's own: "shown" as the editor received it,
// "as_read" as the row held it, and "edited" as it would be stored. The merge is built from them,
// so they must be taken before the editor opens.
void ContractBrowser::EditCurrentContract() {
  TBtTable& table = Table();
  if (!table.Active() || table.IsEmpty() || !FilesOpen(kEditorFiles)) return;
  contract_.Clear();
  RowToContract(table, contract_);
  const Record shown = contract_;
  Record as_read(contract_.Layout());
  ReadRowFields(table, as_read);
  // The row the clerk chose, whatever other contracts share its key.
  const TBookmark chosen = table.GetBookmark();
  Data.NewRecordMode = false;
  ContractEditor* editor = Editor();
  if (!editor) return;
  bool saved = false;
  editor->EditContract(contract_, false, [&](const RecordView& contract) {
    const char* question = kind_ == ContractKind::Mandate ? "Czy zmienić dane zlecenie u pracownika  "
                                                           : "Czy zmienić dane UDzielo u pracownika  ";
    // A "no" leaves the row untouched and the saved flag false.
    if (!CurrentPrompts().YesNo(question)) return;
    // Only what the clerk changed goes onto the contract as stored now;
    // another station's edit of other fields stays.
    Record edited = as_read;
    // The copy starts from as_read, so a field that ContractToStored does not write is equal in
    // both images.
    ContractToStored(contract, edited);
    RecordMerge merge(contract_.Layout(), as_read.Buffer(), edited.Buffer());
    // Changes are judged between the editor's two images, so a difference made merely by
    // converting a stored value does not count as an edit. If the clerk alters Miejsce alone, that
    // field is marked, and a Wynagrodz saved meanwhile at another station is kept.
    merge.SetChangedBetween(shown.Buffer(), contract.Span());
    const auto place = [&] {
      try {
        table.GotoBookmark(chosen);
        return true;
      } catch (const EBTreeError& e) {
        // A vanished record is the one error turned into an answer; others go on to the caller.
        if (!RecordGone(e)) throw;
        return false;
      }
    };
    if (!SaveMergedRow(table, merge, place, ContractEditor::FieldCaption)) CurrentPrompts().Warn(kGoneMessage);
    // Set after the warning as well, so the grid follows the table whether the row was saved or
    // found gone.
    saved = true;
  });
  if (saved) FollowTable();
}

void ContractBrowser::DeleteContract() {
  TBtTable& table = Table();
  if (!table.Active() || table.IsEmpty()) return;
  const std::string question =
      std::string(kind_ == ContractKind::Mandate ? "Czy usunąć zlecenie dla " : "Czy usunąć UDzielo dla ") +
      Shown(table.FieldByName("IndeksOsob").AsString()) + " z datą  " + table.FieldByName(DateField()).AsString();
  // Taken before the question, so that the delete returns to the row the question named even if
  // the table has moved while the clerk decides.
  const TBookmark chosen = table.GetBookmark();
  if (!CurrentPrompts().YesNo(question)) return;
  RunSave([&] {
    try {
      table.GotoBookmark(chosen);
      table.Delete();
    } catch (const EBTreeError& e) {
      // Handled inside RunSave, so a contract already deleted elsewhere ends in a warning, while
      // other errors are left to RunSave.
      if (!RecordGone(e)) throw;
      CurrentPrompts().Warn(kGoneMessage);
    }
    return true;
  });
  // The list again from its first row.
  table.Close();
  // Reached after a deletion and after the warning alike, so a row removed at another station also
  // leaves the list; a "no" returned earlier and kept the clerk's place.
  table.Open();
  FollowTable();
}

void ContractBrowser::PrintContractDocuments() {
  TBtTable& table = Table();
  // The documents name the employer.
  if (!table.Active() || table.IsEmpty() || !FilesOpen({FileSet::DaneCfg})) return;
  contract_.Clear();
  // The contract is read afresh from the current row at each call, so the documents do not show
  // what an earlier command left in contract_.
  RowToContract(table, contract_);
  ReadEmployer();
  if (ContractDocuments* documents = Documents()) documents->ShowDocuments(contract_, employer_.As(layouts::DaneCfgPlk));
}

// Both kinds get the same four columns; the titles, the sum's caption and the date field differ.
// The rows come from the live table, which must be active, as ShowListReport checks.
ListReport ContractBrowser::MakeListReport() {
  const bool mandate = kind_ == ContractKind::Mandate;
  ListReportSpec spec;
  spec.title = mandate ? U("Zestawienie zleceń ") : U("Zestawienie umów o dzieło");
  spec.columns = {{QStringLiteral("Indeks"), "IndeksOsob", 22},
                  {U("imię i nazwisko"), "Zleceniobiorca1", 60},
                  {QStringLiteral("Data umowy"), DateField(), 25},
                  {mandate ? U("Wartość zlecenia") : U("Wartość umowy"), "Wynagrodz", 40, TextAlign::Right, true, true}};
  spec.sum_caption = mandate ? U("Razem kwota zleceń") : U("Razem kwota umów");
  return LayOutListReport(Table(), spec);
}

void ContractBrowser::ShowListReport() {
  // An empty table is not refused here, unlike for the documents, which need a current contract.
  if (!Table().Active()) return;
  Printout printout = ListReportPrintout(MakeListReport());
  ShowPreview(printout, 1, this);
}

}  // namespace didur
