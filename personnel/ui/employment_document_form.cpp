/*
 * Builds a document window from the field table of its DocumentKind and moves the texts between
 * the stored record, the window and the scratch table used for printing. opening_ holds the
 * document as last read or newly made, shown_ the texts it gave on screen, and working_ the
 * clerk's changes laid over opening_. Edit sets these before the window opens; SaveDocument
 * compares them, asks and writes, and Reread then renews all three from the file. Preview and
 * print save first, go on only if that gives true, and print what the window shows.
 */
#include "personnel/ui/employment_document_form.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/config_records.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/record_merge.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "data/ui/document_print.h"
#include "data/ui/typed_signs.h"
#include "personnel/employment_documents.h"
#include "personnel/hr_documents.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "shell/calendar_popup.h"

namespace didur {

namespace {

bool IsDate(const DocumentField& f) { return f.length == 0; }

// The printed text of a field: an empty date prints empty, not as its
// picture's blanks.
std::string PrintedText(const PictureField* field, bool date) {
  if (date && field->IsEmpty()) return {};
  return FromQString(field->Text());
}

// Any set other than BazaUmowy is taken for the certificates, so a third kind of document needs
// its own case here and in ReadStored.
bool Append(FileSet file, Record& rec) {
  return file == FileSet::BazaUmowy ? AddBazaUmowy(rec) : AddBazaSwiadPracy(rec);
}

bool ReadStored(FileSet file, std::string_view index, Record& rec, std::int32_t& recno) {
  return file == FileSet::BazaUmowy ? ReadBazaUmowy(index, rec, recno) : ReadBazaSwiadPracy(index, rec, recno);
}

}  // namespace

// kind is kept by reference and must outlive the form. Both copies of the document start empty in
// its record layout, and Edit replaces them.
EmploymentDocumentForm::EmploymentDocumentForm(const DocumentKind& kind, QWidget* parent)
    : ModalForm(QString::fromLatin1(kind.object_name), parent),
      kind_(kind),
      working_(*kind.record),
      opening_(*kind.record),
      person_(layouts::Osoby) {
  setWindowTitle(QString::fromUtf8(kind.caption));
  SetUpDocumentScratch(Scratch, *kind.scratch);
}

EmploymentDocumentForm::~EmploymentDocumentForm() = default;

void EmploymentDocumentForm::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* body = AddScrolledContent(layout);
  body->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(3);
  body->addLayout(grid);

  int row = -1;
  QHBoxLayout* cell = nullptr;
  QWidget* previous = nullptr;
  for (const DocumentField& f : kind_.fields) {
    // A field without a label joins the cell of the field before it, so the first field of a table
    // must have a label; until then cell is null.
    if (f.label != nullptr) {
      ++row;
      auto* label = new QLabel(QString::fromUtf8(f.label), this);
      grid->addWidget(label, row, 0);
      cell = new QHBoxLayout;
      cell->addStretch(1);
      grid->addLayout(cell, row, 1);
    }
    PictureField* field = IsDate(f) ? PictureField::Date(QString::fromLatin1(f.control), QStringLiteral("yy-mm-dd"))
                                    : PictureField::Text(QString::fromLatin1(f.control), f.length, this);
    field->setParent(this);
    // The cell ends with a stretch, and inserting just before it keeps the widgets at the left in
    // table order: field, its "D" button, then a second field of the same row.
    cell->insertWidget(cell->count() - 1, field);
    if (IsDate(f)) {
      auto* button = new QPushButton(QStringLiteral("D"), this);
      button->setObjectName(QStringLiteral("Btn") + QString::fromLatin1(f.control));
      // The button takes no focus, so Tab goes from field to field, and it is never made the
      // default button by itself, so Enter does not open a calendar.
      button->setFocusPolicy(Qt::NoFocus);
      button->setAutoDefault(false);
      button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("D")) + 16);
      cell->insertWidget(cell->count() - 1, button);
      AttachCalendar(field, button, false);
    }
    // Chains the fields in table order, whatever rows they share.
    if (previous != nullptr) setTabOrder(previous, field);
    previous = field;
  }
  grid->setColumnStretch(1, 1);

  GroupBoxUstawienia = new QGroupBox(QStringLiteral("Ustawienia"), this);
  GroupBoxUstawienia->setObjectName(QStringLiteral("GroupBoxUstawienia"));
  auto* settings = new QVBoxLayout(GroupBoxUstawienia);
  CBDrukNaPapierze = new QCheckBox(QString::fromUtf8(kind_.paper_caption), GroupBoxUstawienia);
  CBDrukNaPapierze->setObjectName(QStringLiteral("CBDrukNaPapierze"));
  settings->addWidget(CBDrukNaPapierze);
  auto* lower = new QHBoxLayout;
  lower->addWidget(GroupBoxUstawienia);
  lower->addStretch(1);
  body->addLayout(lower);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto button = [&](const char* name, const char* caption) {
    return AddRowButton(buttons, name, QString::fromUtf8(caption));
  };
  BitBtnPodglad = button("BitBtnPodglad", "Podgląd ");
  BTNDruk = button("BTNDruk", "Wydruk");
  BitBtnProjektuj = button("BitBtnProjektuj", "Projektuj");
  BitBtnZapisz = button("BitBtnZapisz", "Zapisz dane ");
  BitBtnAnuluj = button("BitBtnAnuluj", "Anuluj");
  layout->addLayout(buttons);
  OnClick(BitBtnPodglad, [this] { PodgladClick(); });
  OnClick(BTNDruk, [this] { DrukClick(); });
  OnClick(BitBtnProjektuj, [this] { ProjektujClick(); });
  BindButton(BitBtnZapisz, ModalResult::Ok, [this] {
    // A save that gives false cancels the button's OK, which keeps the window open with what was
    // typed.
    if (!RunSave([this] { return SaveDocument(); })) SetModalResult(ModalResult::None);
  });
  BindButton(BitBtnAnuluj, ModalResult::Cancel);
}

PictureField* EmploymentDocumentForm::Field(const char* control) const {
  // The search goes through nested children too, so it finds fields inside the scrolled content.
  // It gives null for a name no field has; the loops over kind_.fields may skip that test because
  // BuildForm made a field for each entry.
  return findChild<PictureField*>(QString::fromLatin1(control));
}

bool EmploymentDocumentForm::Edit(const Record& doc, const Record& person, bool is_new, std::int32_t recno) {
  EnsureBuilt();
  working_ = doc;
  opening_ = doc;
  person_ = person;
  is_new_ = is_new;
  recno_ = recno;
  // Comes after opening_ is set, because it fills the window from that copy. ShowUnstored follows
  // for the fields this step skips.
  RecordToWindow();
  ShowUnstored(person_);
  if (QWidget* first = Field(kind_.fields.front().control)) first->setFocus();
  return ShowModal() == ModalResult::Ok;
}

void EmploymentDocumentForm::EditFor(const RecordView& row) {
  if (!OpenFileSet(kind_.file)) return;
  Record doc(*kind_.record);
  std::int32_t recno = 0;
  const bool stored = ReadStored(kind_.file, row.Str("IndeksOsob"), doc, recno);
  // A person without a stored document gets one made from the row; it is not in the file until the
  // clerk agrees to add it.
  if (!stored) doc = kind_.new_from(row);
  // The print request takes the employer's data from Records.FirmaRec, so the record is read
  // before the window opens.
  ReadEmployerRecord();
  Edit(doc, kind_.person_of(row), !stored, recno);
}

void EmploymentDocumentForm::RecordToWindow() {
  for (const DocumentField& f : kind_.fields) {
    if (f.record_field == nullptr) continue;
    const std::string stored = opening_.Str(f.record_field);
    Field(f.control)->SetText(ToQString(f.mazovia ? MazoviaToWin1250(stored) : stored));
  }
  // Taken back from the fields rather than from the record, since a field may show a value
  // differently from how it is stored. WindowToRecord can then tell a clerk's change from such a
  // difference.
  shown_ = ShownTexts();
}

std::vector<QString> EmploymentDocumentForm::ShownTexts() const {
  std::vector<QString> texts;
  // Unstored fields are included, so that positions in the result match those in kind_.fields.
  for (const DocumentField& f : kind_.fields) texts.push_back(Field(f.control)->Text());
  return texts;
}

void EmploymentDocumentForm::WindowToRecord() {
  // Starts from the opening copy each time, so a change the clerk has since undone does not linger
  // from an earlier save.
  working_ = opening_;
  for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
    const DocumentField& f = kind_.fields[i];
    const PictureField* field = Field(f.control);
    // A stored document's field left as shown keeps its stored bytes,
    // whatever the window's picture and code page made of them.
    if (f.record_field == nullptr || (!is_new_ && field->Text() == shown_[i])) continue;
    std::string text = FromQString(field->Text());
    if (f.mazovia) text = Win1250ToMazovia(text);
    const FieldRef ref = kind_.record->Field(f.record_field);
    // The length is checked after the conversion, in the bytes of the record field, and a longer
    // text loses its end.
    if (text.size() > ref.size) text.resize(ref.size);
    working_.SetStr(ref, text);
  }
}

bool EmploymentDocumentForm::DatesAccepted() {
  const char* label = nullptr;
  for (const DocumentField& f : kind_.fields) {
    // Remembers the last label passed, so a date that shares a row with a labelled field is
    // reported under that row's label.
    if (f.label != nullptr) label = f.label;
    if (!IsDate(f)) continue;
    PictureField* field = Field(f.control);
    // An empty date is accepted; only one that is filled in but is no valid date stops the save.
    if (field->IsEmpty() || field->DateValue()) continue;
    CurrentPrompts().Warn(std::string("Niepoprawna data: ") + label);
    field->setFocus();
    return false;
  }
  return true;
}

bool EmploymentDocumentForm::SaveDocument() {
  const auto named = [this](const QWidget* field) {
    for (const DocumentField& f : kind_.fields)
      if (f.record_field != nullptr && field->objectName() == QLatin1String(f.control))
        return FieldCaption(f.record_field);
    return std::string();
  };
  // Both checks come before anything is copied or asked, so a refusal leaves the file and working_
  // as they were.
  if (!TypedSignsKept(this, StoredAs::Mazovia, named) || !DatesAccepted()) return false;
  WindowToRecord();
  const auto ask = [](const char* question) {
    return CurrentPrompts().Ask(PromptKind::Information, {}, question, PromptButtons::YesNo) == PromptAnswer::Yes;
  };
  if (!is_new_) {
    RecordMerge merge(*kind_.record, opening_.Buffer(), working_.Buffer());
    // Nothing changed means no question and no write: printing a stored document just opened goes
    // straight on.
    if (!merge.AnyChange()) return true;
    // A No still gives true, so a print goes on with the typed values. opening_ is unchanged, and
    // the next save asks again.
    if (!ask(kind_.change_question)) return true;
    // The merge carries the values before and after the clerk's edit, so only the changed fields
    // are put onto the record; the caption function names a field in the question about a
    // conflict.
    switch (RewriteMerged(kind_.file, recno_, merge, [this](std::string_view f) { return FieldCaption(f); })) {
      case MergedRewrite::Written:
        Reread();
        break;
      case MergedRewrite::Gone:
        CurrentPrompts().Warn(kind_.gone_message);
        break;
      case MergedRewrite::Failed:
        break;
    }
    return true;
  }
  if (!ask(kind_.add_question)) return true;
  // From now on the stored document: the next save rewrites it.
  if (Append(kind_.file, working_) && Reread()) is_new_ = false;
  return true;
}

bool EmploymentDocumentForm::Reread() {
  Record stored(*kind_.record);
  // Looks the document up by the person's index and renews recno_ as well. Reading into a local
  // record leaves opening_ and working_ untouched when the document is not found.
  if (!ReadStored(kind_.file, working_.Str("IndeksOsob"), stored, recno_)) return false;
  opening_ = stored;
  working_ = stored;
  // What another station wrote meanwhile, or kept on the clerk's "Nie", is
  // what the window shows from now on.
  RecordToWindow();
  return true;
}

std::string EmploymentDocumentForm::FieldCaption(std::string_view record_field) const {
  for (const DocumentField& f : kind_.fields) {
    if (f.record_field == nullptr || !SameFieldName(f.record_field, record_field)) continue;
    if (f.caption != nullptr) return f.caption;
    // Trimmed before and after the colon is dropped: "składniki dodatkowe : " becomes "składniki
    // dodatkowe". Fields labelled "" need a caption of their own, or the question would name
    // nothing.
    QString label = QString::fromUtf8(f.label != nullptr ? f.label : "").trimmed();
    if (label.endsWith(QLatin1Char(':'))) label = label.chopped(1).trimmed();
    return label.toStdString();
  }
  return std::string(record_field);
}

DocumentRequest EmploymentDocumentForm::Request() {
  DocumentRequest r;
  r.scratch = &Scratch;
  r.record_length = static_cast<std::uint16_t>(kind_.scratch->RecordLength());
  r.document = {QString::fromLatin1(kind_.template_file), QString::fromLatin1(kind_.template_resource)};
  // The function keeps a pointer to this form and reads the fields when it is called, not when the
  // request is built, so the request must not outlive the form. The check box below is read at
  // once.
  r.fill = [this](TBtTable& t) {
    FillScratchPersonAndEmployer(t, person_, Records.FirmaRec.As(layouts::DaneCfgPlk));
    for (const DocumentField& f : kind_.fields)
      t.FieldByName(f.scratch_field).SetAsString(PrintedText(Field(f.control), IsDate(f)));
  };
  r.extra_values = {{QStringLiteral("DrukNaPapierzeFirmowym"),
                     CBDrukNaPapierze->isChecked() ? QStringLiteral("T") : QStringLiteral("N")}};
  r.title = windowTitle();
  return r;
}

void EmploymentDocumentForm::PodgladClick() {
  // A refused save stops the preview too, so it does not appear over an invalid date.
  if (RunSave([this] { return SaveDocument(); })) PrintDocument(Request(), DocumentAction::Preview, this);
}

void EmploymentDocumentForm::DrukClick() {
  if (RunSave([this] { return SaveDocument(); })) PrintDocument(Request(), DocumentAction::Print, this);
}

// SaveDocument is not called here, so opening the designer neither checks the dates nor asks to
// save.
void EmploymentDocumentForm::ProjektujClick() { DesignDocument(Request(), this, DesignTable::AsLeft); }

}  // namespace didur
