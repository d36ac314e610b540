/*
 * Shows one contract in read-only fields and prints, previews or redesigns one of four documents
 * made from it. ShowDocuments copies the contract and the employer record into the window, fills
 * the fields and runs it modally. The action buttons build a fresh DocumentRequest through
 * Request, whose fill callback writes the kept copies into the window's own scratch table. The
 * records therefore have to be loaded before a button acts, and the kind given at construction
 * fixes the layout, captions and document list.
 */
#include "payroll/ui/contract_documents_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/layouts.h"
#include "payroll/contract_documents.h"
#include "platform/codepages.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/rep_designer.h"
#include "platform/widgets/window_registry.h"

namespace didur {

namespace {

// One row ties a radio button's words to its template file, so the button's id serves as the index
// of both.
struct Document {
  const char* choice;
  const char* file;  // as the printer names it; found in any letter case
};

// The order is the order of the radio buttons. BuildForm reads exactly four rows from the table of
// either kind, so both tables must keep four.
constexpr Document kMandateDocuments[] = {
    {"Umowa zlecenie + rachunek", "ZleceniaX.QR2"},
    {"Umowa zlecenie (wzór1)", "ZlecWzor1X.QR2"},
    {"Umowa zlecenie (wzór2)", "ZlecWzor3X.QR2"},
    {"Rachunek do umowy zlecenia", "ZlecRachX.QR2"},
};
constexpr Document kWorkDocuments[] = {
    {"Umowa o dzieło + rachunek", "UDzieloX.QR2"},
    {"Umowa o dzieło (wzór1)", "UdzieloWzor1X.QR2"},
    {"Umowa o dzieło (wzór2)", "UDzieloWzor3X.QR2"},
    {"Rachunek do umowy o dzieło", "UdzieloRachX.QR2"},
};

// The array's length is lost in the returned pointer: callers have to keep the index within 0 to
// 3.
const Document* Documents(ContractKind kind) {
  return kind == ContractKind::Mandate ? kMandateDocuments : kWorkDocuments;
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The contract copy takes the layout of its kind, and its size later decides how many bytes
// ShowDocuments copies.
ContractDocuments::ContractDocuments(ContractKind kind, const QString& objectName, QWidget* parent)
    : ModalForm(objectName, parent),
      kind_(kind),
      contract_(kind == ContractKind::Mandate ? layouts::Zlecenia : layouts::UDzielo),
      employer_(layouts::DaneCfgPlk) {
  setWindowTitle(kind == ContractKind::Mandate ? U("Dokumenty do umowy zlecenia") : U("Dokumenty do umowy o dzieło"));
  SetUpContractScratch(Scratch, kind);
}

ContractDocuments::~ContractDocuments() = default;

void ContractDocuments::BuildForm() {
  const bool mandate = kind_ == ContractKind::Mandate;
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 1);

  GroupBox1 = new QGroupBox(mandate ? U("Dane umowy zlecenia") : U("Dane umowy o dzieło"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);
  int row = 0;
  // Keeps the made control in its member and puts it in the next grid row; row afterwards points
  // one past the field just placed.
  auto shown = [&](PictureField*& field, PictureField* made, const char* caption) {
    field = made;
    // What the window shows is never read back.
    field->setReadOnly(true);
    AttachField(grid, row++, U(caption), field);
  };
  shown(EIndeksOsob, PictureField::Text(QStringLiteral("EIndeksOsob"), 6), "Indeks osoby");
  shown(ENumerUmowy, PictureField::Text(QStringLiteral("ENumerUmowy"), 4), "Numer Umowy");
  shown(EZleceniobiorca1, PictureField::Text(QStringLiteral("EZleceniobiorca1"), 20), "Zleceniobiorca");
  EZleceniobiorca2 = PictureField::Text(QStringLiteral("EZleceniobiorca2"), 20);
  EZleceniobiorca2->setReadOnly(true);
  // The first name shares the surname's row. The surname took row 2 and left row at 3, so row - 1
  // finds its cell again, and position 1 puts this field right after the surname.
  qobject_cast<QHBoxLayout*>(grid->itemAtPosition(row - 1, 1)->layout())->insertWidget(1, EZleceniobiorca2);
  shown(EData, PictureField::Date(QStringLiteral("EData"), QStringLiteral("yy-mm-dd")),
        mandate ? "Data Zlecenia" : "Data Dzieła");
  shown(EPracaZlec1, PictureField::Text(QStringLiteral("EPracaZlec1"), 40), "Praca Zlecona1");
  shown(EPracaZlec2, PictureField::Text(QStringLiteral("EPracaZlec2"), 40), "Praca Zlecona2");
  shown(EWynagrodz, new PictureField(QStringLiteral("EWynagrodz"), QStringLiteral("##,###,###.##")),
        "Wynagrodzenie brutto");
  grid->setColumnStretch(1, 1);
  left->addWidget(GroupBox1);

  auto* choices = new QGroupBox(U("Wybór dokumentów "), this);
  choices->setObjectName(QStringLiteral("RadioGroup1"));
  auto* lines = new QVBoxLayout(choices);
  RadioGroup1 = new QButtonGroup(choices);
  // The button's id is its index in the document table, which Request relies on.
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(U(Documents(kind_)[i].choice));
    radio->setObjectName(QStringLiteral("Choice%1").arg(i + 1));
    RadioGroup1->addButton(radio, i);
    lines->addWidget(radio);
  }
  // The group is exclusive, so with one button checked from the start there is a choice at every
  // later click.
  RadioGroup1->button(0)->setChecked(true);
  left->addWidget(choices);

  auto* settings = new QGroupBox(QStringLiteral("Ustawienia"), this);
  settings->setObjectName(QStringLiteral("GroupBox2"));
  auto* settings_layout = new QVBoxLayout(settings);
  CheckBox1 = new QCheckBox(U("Druk na papierze firmowym "));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  settings_layout->addWidget(CheckBox1);
  left->addWidget(settings);
  left->addStretch(1);

  auto* buttons = new QVBoxLayout;
  auto button = [&](QPushButton*& b, const char* name, const char* caption) {
    b = AddRowButton(buttons, name, U(caption));
  };
  button(BtnPodglad, "BtnPodglad", "Podgląd ");
  button(BtnWydruk, "BtnWydruk", "Wydruk");
  button(BtnProjektuj, "BtnProjektuj", "Projektuj");
  // Made for mandate contracts alone; for specific work Button1 stays null, which is why it is
  // tested before its click is connected.
  if (mandate) button(Button1, "Button1", "Button1");
  buttons->addStretch(1);
  button(BtnZapisz, "BtnZapisz", "Zapisz dane ");
  button(BtnAnuluj, "BtnAnuluj", "Anuluj");
  layout->addLayout(buttons);

  // The request is built at the click, not here, so it takes the document and the check box as
  // they stand at that moment.
  OnClick(BtnPodglad, [this] { PrintDocument(Request(), DocumentAction::Preview, this); });
  OnClick(BtnWydruk, [this] { PrintDocument(Request(), DocumentAction::Print, this); });
  OnClick(BtnProjektuj, [this] { DesignDocument(Request(), this); });
  if (Button1) OnClick(Button1, [this] { ShowDesigner(); });
  BindButton(BtnZapisz, ModalResult::Ok);
  BindButton(BtnAnuluj, ModalResult::Cancel);
  resize(640, 420);
}

// The request points to this window's scratch table and its fill callback captures this, so it
// must not outlive the window. With no button checked, checkedId gives -1 and max turns it into 0,
// the first document.
DocumentRequest ContractDocuments::Request() {
  EnsureBuilt();
  const Document& d = Documents(kind_)[std::max(0, RadioGroup1->checkedId())];
  DocumentRequest r;
  r.scratch = &Scratch;
  r.record_length = static_cast<std::uint16_t>(ContractScratchLayout(kind_).RecordLength());
  // The template is named twice, by its bare file name and by the same name among the program's
  // built-in resources.
  r.document = {QString::fromLatin1(d.file), QStringLiteral(":/payroll/") + QString::fromLatin1(d.file)};
  r.fill = [this](TBtTable& t) { FillContractScratch(t, kind_, contract_, employer_); };
  // The letterhead check box reaches the template as the text "T" or "N".
  r.extra_values = {{QStringLiteral("DrukNaPapierzeFirmowym"), CheckBox1->isChecked() ? "T" : "N"}};
  r.title = U(d.choice);
  return r;
}

// The designer opens only when the registry supplies the window and the scratch values could be
// had; otherwise the click does nothing.
void ContractDocuments::ShowDesigner() {
  auto* designer = Windows().Get<TRepDesigner1>("RepDesigner1");
  const std::optional<RecordValues> values = ScratchValuesAsLeft(Request());
  if (designer && values) designer->ShowWithValues(*values);
}

// The fields are set before the window runs, so it has to be built first. Both views must use the
// window's own layouts and be at least as long as its records, because the raw bytes are copied by
// the size of the copies.
bool ContractDocuments::ShowDocuments(const RecordView& contract, const RecordView& employer) {
  EnsureBuilt();
  std::copy_n(contract.Data(), contract_.Size(), contract_.Data());
  std::copy_n(employer.Data(), employer_.Size(), employer_.Data());
  const char* date = kind_ == ContractKind::Mandate ? "DataZlecenia" : "DataUDzielo";
  // The texts come from the window's copy, so fields and printed document show the same data. Only
  // the date's field name depends on the kind.
  for (auto [field, name] : {std::pair{EIndeksOsob, "IndeksOsob"}, {ENumerUmowy, "NumerUmowy"},
                             {EZleceniobiorca1, "Zleceniobiorca1"}, {EZleceniobiorca2, "Zleceniobiorca2"},
                             {EData, date}, {EPracaZlec1, "PracaZlec1"}, {EPracaZlec2, "PracaZlec2"}})
    field->SetText(ToQString(contract_.Str(name)));
  EWynagrodz->SetValue(contract_.Real("Wynagrodz"));
  return ShowModal() == ModalResult::Ok;
}

}  // namespace didur
