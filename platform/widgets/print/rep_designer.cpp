/*
 * Edits report templates as plain text, with line numbers, a list of the table's fields, a list of
 * errors and a preview sheet. Run lends the designer a set of values for one modal showing; the
 * checks and the preview use them while it lasts. Edits restart a timer that leads to Check, and
 * switching to the second sheet parses the text afresh and merges it into pages. The file name,
 * the bytes last read or written, the text and its modified flag belong together: Load sets them,
 * Current collects them and WriteTo brings them up to date after saving.
 */
#include "platform/widgets/print/rep_designer.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/print/preview_form.h"

namespace didur {
namespace {

// The text of a new template. PageSettings also takes its first line as the header when the editor
// is blank.
constexpr char kSkeleton[] =
    "DIDUR-TEMPLATE 1\n"
    "page A4 portrait margins 20 15 20 15\n"
    "font default \"Arial\" 10\n";
constexpr char kFilter[] = "Wzory (*.QR2);;Wszystkie pliki (*)";
constexpr int kCheckDelayMs = 300;
constexpr char kBom[] = "\xEF\xBB\xBF";

// The strip beside the text. It only forwards to the editor, because the block geometry needed for
// the numbers is protected in QPlainTextEdit.
class NumberArea : public QWidget {
 public:
  explicit NumberArea(TemplateEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return {editor_->NumberAreaWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* e) override { editor_->PaintNumbers(e); }

 private:
  TemplateEditor* editor_;
};

// Values for a template shown without a table: none.
class NoValues : public TemplateValues {
 public:
  bool Has(const QString&) const override { return false; }
  QString Text(const QString&, const QString&) const override { return {}; }
  QStringList Fields() const override { return {}; }
};

// The text as the file keeps it: its line endings and its byte-order mark.
QByteArray Encode(const QString& text, const QByteArray& original) {
  QByteArray bytes = text.toUtf8();
  // The editor holds plain "\n" breaks. One "\r\n" in the original is enough to turn all of them
  // into "\r\n", so a file with mixed endings comes out uniform once edited. A new template has no
  // original bytes and gets "\n" without a mark.
  if (original.contains("\r\n")) bytes.replace("\n", "\r\n");
  // The mark is added last and only if the original had one; Decode took it off so that it does
  // not become part of the text.
  if (original.startsWith(kBom)) bytes.prepend(kBom);
  return bytes;
}

QString Decode(const QByteArray& bytes) {
  return QString::fromUtf8(bytes.startsWith(kBom) ? bytes.mid(3) : bytes);
}

}  // namespace

TemplateEditor::TemplateEditor(QWidget* parent) : QPlainTextEdit(parent), numbers_(new NumberArea(this)) {
  setObjectName(QStringLiteral("TemplateText"));
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSize(10);
  setFont(mono);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(NumberAreaWidth(), 0, 0, 0); });
  // Keeps the strip in step with the text: a vertical scroll moves the painted numbers by the same
  // distance, and other updates repaint just the rows concerned.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
    if (dy) {
      numbers_->scroll(0, dy);
    } else {
      numbers_->update(0, r.y(), numbers_->width(), r.height());
    }
  });
  setViewportMargins(NumberAreaWidth(), 0, 0, 0);
}

// With 120 lines there are 3 digits, so at 8 pixels a digit the strip is 10 + 24 = 34 pixels wide.
int TemplateEditor::NumberAreaWidth() const {
  const int digits = static_cast<int>(QString::number(std::max(1, blockCount())).size());
  return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void TemplateEditor::resizeEvent(QResizeEvent* e) {
  QPlainTextEdit::resizeEvent(e);
  const QRect cr = contentsRect();
  // Places the strip in the left margin that setViewportMargins keeps free of text.
  numbers_->setGeometry(cr.left(), cr.top(), NumberAreaWidth(), cr.height());
}

// Called from NumberArea's paint event, the time when a painter may be opened on that widget. It
// walks down from the first visible block and stops below the exposed area, so the cost depends on
// what is on screen and not on the template's length.
void TemplateEditor::PaintNumbers(QPaintEvent* e) {
  QPainter painter(numbers_);
  painter.fillRect(e->rect(), QColor(236, 236, 236));
  painter.setPen(QColor(110, 110, 110));
  QTextBlock block = firstVisibleBlock();
  double top = blockBoundingGeometry(block).translated(contentOffset()).top();
  double bottom = top + blockBoundingRect(block).height();
  while (block.isValid() && top <= e->rect().bottom()) {
    if (block.isVisible() && bottom >= e->rect().top()) {
      painter.drawText(0, static_cast<int>(top), numbers_->width() - 5, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top = bottom;
    bottom = top + blockBoundingRect(block).height();
  }
}

TRepDesigner1::TRepDesigner1() : ModalForm(QStringLiteral("RepDesigner1")) {
  setWindowTitle(QStringLiteral("RepDesigner1"));
  SetEnterMovesFocus(false);
}

TRepDesigner1::~TRepDesigner1() = default;

QAction* TRepDesigner1::AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& key) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QLatin1String(name));
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

// Creates the widgets before connecting the signals between them. The members set here are null
// until it has run, which is why the entry points call EnsureBuilt first and TemplateText and
// Modified test editor_.
void TRepDesigner1::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("MainMenu1"));
  layout->setMenuBar(bar);

  editor_ = new TemplateEditor(this);
  // Qt does not support exceptions leaving a slot, so menu actions run through RunGuarded, as do
  // the delayed check and the preview below. A new menu action should be added the same way.
  auto guarded = [this](QAction* a, std::function<void()> fn) {
    connect(a, &QAction::triggered, this, [fn = std::move(fn)] { RunGuarded(fn); });
  };
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  guarded(AddAction(file, "FileNew", QStringLiteral("New...")), [this] { NewTemplate(true); });
  guarded(AddAction(file, "FileNewReport", QStringLiteral("New Report")), [this] { NewTemplate(false); });
  guarded(AddAction(file, "FileOpen", QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O)),
          [this] { Open(); });
  guarded(AddAction(file, "FileSave", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S)),
          [this] { Save(); });
  guarded(AddAction(file, "FileSaveAs", QStringLiteral("Save as...")), [this] { SaveAs(); });
  guarded(AddAction(file, "FilePreview", QStringLiteral("Preview"), QKeySequence(Qt::Key_F9)),
          [this] { ShowPreviewSheet(); });
  guarded(AddAction(file, "FilePageSettings", QStringLiteral("Page settings...")), [this] { PageSettings(); });
  file->addSeparator();
  guarded(AddAction(file, "FileExit", QStringLiteral("Exit")), [this] { Exit(); });

  QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
  guarded(AddAction(edit, "EditUndo", QStringLiteral("Undo")), [this] { editor_->undo(); });
  guarded(AddAction(edit, "EditRedo", QStringLiteral("Redo")), [this] { editor_->redo(); });
  edit->addSeparator();
  guarded(AddAction(edit, "EditCut", QStringLiteral("Cut")), [this] { editor_->cut(); });
  guarded(AddAction(edit, "EditCopy", QStringLiteral("Copy")), [this] { editor_->copy(); });
  guarded(AddAction(edit, "EditPaste", QStringLiteral("Paste")), [this] { editor_->paste(); });
  guarded(AddAction(edit, "EditDelete", QStringLiteral("Delete")), [this] {
    QTextCursor c = editor_->textCursor();
    // Without a selection this takes the character after the cursor, as the Delete key does; at
    // the end of the text there is none and nothing is removed.
    if (!c.hasSelection()) c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  });
  guarded(AddAction(edit, "EditSelectAll", QStringLiteral("Select All")), [this] { editor_->selectAll(); });
  edit->addSeparator();
  guarded(AddAction(edit, "EditFind", QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F)),
          [this] { Find(true); });
  guarded(AddAction(edit, "EditReplace", QStringLiteral("Replace"), QKeySequence(Qt::CTRL | Qt::Key_H)),
          [this] { Replace(); });
  guarded(AddAction(edit, "EditFindNext", QStringLiteral("Find Next"), QKeySequence(Qt::Key_F3)),
          [this] { Find(false); });

  sheets_ = new QTabWidget(this);
  sheets_->setObjectName(QStringLiteral("PageControl1"));
  auto* design = new QSplitter(Qt::Horizontal);
  design->setObjectName(QStringLiteral("TabDesigner"));
  design->addWidget(editor_);
  auto* side = new QWidget;
  auto* side_layout = new QVBoxLayout(side);
  side_layout->setContentsMargins(4, 0, 0, 0);
  side_layout->addWidget(new QLabel(QStringLiteral("Pola tabeli (dwuklik wstawia):")));
  fields_ = new QListWidget;
  fields_->setObjectName(QStringLiteral("Fields"));
  side_layout->addWidget(fields_, 3);
  side_layout->addWidget(new QLabel(QStringLiteral("Błędy wzoru:")));
  errors_list_ = new QListWidget;
  errors_list_->setObjectName(QStringLiteral("Errors"));
  side_layout->addWidget(errors_list_, 2);
  design->addWidget(side);
  design->setStretchFactor(0, 3);
  design->setStretchFactor(1, 1);
  // The sheets are addressed by position elsewhere: 0 is the editor and 1 the preview. Adding or
  // moving a tab means changing those numbers too.
  sheets_->addTab(design, QStringLiteral("Designer"));
  preview_ = new PagesPanel;
  preview_->setObjectName(QStringLiteral("PreviewPages"));
  sheets_->addTab(preview_, QStringLiteral("Preview"));
  layout->addWidget(sheets_);

  check_timer_ = new QTimer(this);
  check_timer_->setSingleShot(true);
  check_timer_->setInterval(kCheckDelayMs);
  connect(check_timer_, &QTimer::timeout, this, [this] { RunGuarded([this] { Check(); }); });
  // Each change restarts the single-shot timer, so the check waits for a pause: edits at 0, 100
  // and 200 ms lead to one check at about 500 ms.
  connect(editor_, &QPlainTextEdit::textChanged, check_timer_, qOverload<>(&QTimer::start));
  connect(editor_->document(), &QTextDocument::modificationChanged, this, [this] { UpdateTitle(); });
  connect(sheets_, &QTabWidget::currentChanged, this, [this](int i) {
    // The preview is rendered on entering its sheet, not while the user types.
    if (i == 1) RunGuarded([this] { RenderPreview(); });
  });
  connect(fields_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { InsertField(item->text()); });
  connect(errors_list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int line = item->data(Qt::UserRole).toInt();
    if (line < 1) return;
    sheets_->setCurrentIndex(0);
    editor_->setTextCursor(QTextCursor(editor_->document()->findBlockByNumber(line - 1)));
    editor_->setFocus();
  });
  resize(1000, 700);
}

// Resumes what the previous call left, including the file name and unsaved edits, and stores the
// state again afterwards. EditFile does not touch button1_, so editing a file in between loses
// nothing here.
ModalResult TRepDesigner1::ShowWithValues(const TemplateValues& values) {
  EnsureBuilt();
  on_file_ = false;
  Load(button1_);
  const ModalResult r = Run(values);
  button1_ = Current();
  return r;
}

ModalResult TRepDesigner1::EditFile(const QString& file_name, const TemplateValues& values) {
  EnsureBuilt();
  on_file_ = true;
  QFile f(file_name);
  QByteArray bytes;
  // A file that does not exist yet opens as empty text under its name, and saving creates it.
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  Load(Held{file_name, bytes, Decode(bytes), false});
  return Run(values);
}

ModalResult TRepDesigner1::Run(const TemplateValues& values) {
  // The values are borrowed: the pointer is set only for the modal showing, and the caller's
  // object must live that long.
  values_ = &values;
  QStringList names = values.Fields();
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  fields_->clear();
  fields_->addItems(names);
  sheets_->setCurrentIndex(0);
  // Load has already checked the text, but with values_ still null, so the field names were not
  // compared with the table. This second pass does that.
  Check();
  const ModalResult r = ShowModal();
  // A check still pending from the last edit must not run after the values are gone.
  check_timer_->stop();
  values_ = nullptr;
  return r;
}

void TRepDesigner1::Load(const Held& held) {
  // Set before the text because changing the modified flag can trigger UpdateTitle, which reads
  // file_.
  file_ = held.file;
  original_ = held.original;
  editor_->setPlainText(held.text);
  // Has to follow setPlainText, which resets the flag along with the undo history.
  editor_->document()->setModified(held.modified);
  // Replacing the text has started the delayed check; it is dropped because Check runs directly.
  check_timer_->stop();
  Check();
  UpdateTitle();
}

TRepDesigner1::Held TRepDesigner1::Current() const { return Held{file_, original_, TemplateText(), Modified()}; }

QString TRepDesigner1::TemplateText() const { return editor_ ? editor_->toPlainText() : QString(); }

bool TRepDesigner1::Modified() const { return editor_ && editor_->document()->isModified(); }

// Rebuilds the error list from the current text. Syntax errors come from the parser; unless
// values_ is null, errors about fields are added to them.
void TRepDesigner1::Check() {
  const TemplateParse parse = ParseTemplate(TemplateText().toUtf8());
  errors_ = parse.errors;
  if (values_) {
    for (TemplateError& e : CheckTemplateFields(parse.doc, *values_)) errors_.push_back(std::move(e));
  }
  // The stable sort orders by line and keeps a line's syntax errors ahead of its field errors.
  std::stable_sort(errors_.begin(), errors_.end(),
                   [](const TemplateError& a, const TemplateError& b) { return a.line < b.line; });
  errors_list_->clear();
  for (const TemplateError& e : errors_) {
    auto* item = new QListWidgetItem(e.Text(), errors_list_);
    item->setData(Qt::UserRole, e.line);
    item->setForeground(QColor(170, 0, 0));
  }
  if (errors_.empty()) {
    auto* item = new QListWidgetItem(QStringLiteral("Brak błędów"), errors_list_);
    item->setForeground(QColor(0, 120, 0));
  }
}

void TRepDesigner1::RenderPreview() {
  // Brings the error list up to date without waiting for the timer. Errors do not stop the
  // preview: whatever the parser made of the text is merged.
  Check();
  const TemplateParse parse = ParseTemplate(TemplateText().toUtf8());
  const NoValues none;
  preview_->SetPages(MergeTemplate(parse.doc, values_ ? *values_ : static_cast<const TemplateValues&>(none)));
}

// The change of sheet does the work, through the currentChanged handler that calls RenderPreview.
void TRepDesigner1::ShowPreviewSheet() { sheets_->setCurrentIndex(1); }

void TRepDesigner1::InsertField(const QString& name) {
  // Double-clicking the field Nazwa inserts "{Nazwa}" at the cursor, in place of any selected
  // text.
  editor_->insertPlainText("{" + name + "}");
  editor_->setFocus();
}

bool TRepDesigner1::WriteTo(const QString& file) {
  // An unchanged template saved under its own name is written back byte for byte, so mixed line
  // endings or bytes that are not valid UTF-8 survive. Otherwise the text is encoded in the style
  // of the original, even under a new name.
  const QByteArray bytes = (!Modified() && file == file_) ? original_ : Encode(TemplateText(), original_);
  QSaveFile out(file);
  // The file on disk is replaced only by commit. If a step fails, the old file and the designer's
  // state stay as they were, and the text still counts as modified.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    CurrentPrompts().Error(("Nie można zapisać wzoru " + file).toStdString());
    return false;
  }
  file_ = file;
  original_ = bytes;
  editor_->document()->setModified(false);
  // Needed for saving unchanged text under a new name, when the modified flag does not change and
  // sends no signal.
  UpdateTitle();
  return true;
}

bool TRepDesigner1::Save() { return file_.isEmpty() ? SaveAs() : WriteTo(file_); }

bool TRepDesigner1::SaveAs() {
  const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz wzór"), file_, kFilter);
  return !name.isEmpty() && WriteTo(name);
}

// True means the caller may go on: nothing was changed, the user declined to save, or the save
// worked. A failed save or a cancelled file dialog gives false, and the callers then leave the
// template open.
bool TRepDesigner1::AskToSave() {
  if (!Modified()) return true;
  if (!CurrentPrompts().YesNo("Zapisać zmiany we wzorze?")) return true;
  return Save();
}

void TRepDesigner1::Exit() {
  if (!AskToSave()) return;
  SetModalResult(ModalResult::Ok);
}

void TRepDesigner1::reject() {
  // Esc and the close box; "Exit" asks for itself.
  if (!AskToSave()) return;
  ModalForm::reject();
}

void TRepDesigner1::NewTemplate(bool ask_for_file) {
  if (!AskToSave()) return;
  QString file;
  if (ask_for_file) {
    file = QFileDialog::getSaveFileName(this, QStringLiteral("Nowy wzór"), QString(), kFilter);
    if (file.isEmpty()) return;
  }
  // Marked as modified from the start, so leaving asks to save it. Choosing a name writes nothing;
  // the file appears on the first save.
  Load(Held{file, {}, QString::fromUtf8(kSkeleton), true});
}

void TRepDesigner1::Open() {
  if (!AskToSave()) return;
  const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Otwórz wzór"), file_, kFilter);
  if (name.isEmpty()) return;
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) {
    CurrentPrompts().Error(("Nie można otworzyć wzoru " + name).toStdString());
    return;
  }
  // Loading comes after a successful open, so a cancelled dialog or a file that cannot be opened
  // leaves the current template in place.
  const QByteArray bytes = f.readAll();
  Load(Held{name, bytes, Decode(bytes), false});
}

// Takes the current settings from the parsed text and writes the new ones back as a single "page"
// line, leaving the other lines alone.
void TRepDesigner1::PageSettings() {
  const TemplateParse parse = ParseTemplate(TemplateText().toUtf8());
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Ustawienia strony"));
  auto* form = new QFormLayout(&dialog);
  auto* orientation = new QComboBox(&dialog);
  orientation->addItems({QStringLiteral("pionowo"), QStringLiteral("poziomo")});
  orientation->setCurrentIndex(parse.doc.orientation == PageOrientation::Landscape ? 1 : 0);
  form->addRow(QStringLiteral("Strona A4:"), orientation);
  const QMarginsF m = parse.doc.margins;
  // The order left, top, right, bottom is shared by the labels, the spin boxes and the numbers in
  // the "page" line.
  const double values[] = {m.left(), m.top(), m.right(), m.bottom()};
  const QString labels[] = {QStringLiteral("Margines lewy (mm):"), QStringLiteral("Margines górny (mm):"),
                            QStringLiteral("Margines prawy (mm):"), QStringLiteral("Margines dolny (mm):")};
  QDoubleSpinBox* spins[4];
  for (int i = 0; i < 4; ++i) {
    spins[i] = new QDoubleSpinBox(&dialog);
    spins[i]->setRange(0, 100);
    spins[i]->setDecimals(1);
    spins[i]->setValue(values[i]);
    form->addRow(labels[i], spins[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return;

  // Landscape with margins 20, 15, 12.5 and 15 gives "page A4 landscape margins 20 15 12.5 15";
  // arg writes a decimal point whatever the locale.
  const QString line = QStringLiteral("page A4 %1 margins %2 %3 %4 %5")
                           .arg(orientation->currentIndex() == 1 ? "landscape" : "portrait")
                           .arg(spins[0]->value())
                           .arg(spins[1]->value())
                           .arg(spins[2]->value())
                           .arg(spins[3]->value());
  QTextDocument* doc = editor_->document();
  QTextCursor c(doc);
  // Groups the changes so that one Undo takes them all back.
  c.beginEditBlock();
  // A blank template first gets the header line, so that the page line can be placed under it.
  if (TemplateText().trimmed().isEmpty()) c.insertText(QString::fromUtf8(kSkeleton).section('\n', 0, 0) + "\n");
  QTextBlock target;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    // The first line starting with "page" is used, leading blanks ignored. It is replaced as a
    // whole, including its indentation.
    if (b.text().trimmed().startsWith(QLatin1String("page"))) {
      target = b;
      break;
    }
  }
  if (target.isValid()) {
    c.setPosition(target.position());
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(line);
  } else {
    // With no such line, the new one goes in after the first line, where the header stands.
    c.setPosition(doc->begin().position());
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText("\n" + line);
  }
  c.endEditBlock();
}

void TRepDesigner1::Find(bool ask) {
  // "Find Next" asks only when there is no earlier search text; "Find" asks each time and offers
  // the last one.
  if (ask || find_text_.isEmpty()) {
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Znajdź"), QStringLiteral("Szukany tekst:"),
                                               QLineEdit::Normal, find_text_, &ok);
    if (!ok || text.isEmpty()) return;
    find_text_ = text;
  }
  if (editor_->find(find_text_)) return;
  // The first search ran from the cursor to the end. The second starts at the top, and if that
  // fails too the cursor returns to where it was.
  const QTextCursor at = editor_->textCursor();
  editor_->moveCursor(QTextCursor::Start);
  if (!editor_->find(find_text_)) {
    editor_->setTextCursor(at);
    CurrentPrompts().Inform(("Nie znaleziono: " + find_text_).toStdString());
  }
}

void TRepDesigner1::Replace() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Zamień"));
  auto* form = new QFormLayout(&dialog);
  auto* what = new QLineEdit(find_text_, &dialog);
  auto* with = new QLineEdit(&dialog);
  form->addRow(QStringLiteral("Szukany tekst:"), what);
  form->addRow(QStringLiteral("Zamień na:"), with);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  buttons->addButton(QStringLiteral("Zamień wszystkie"), QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // An empty search text is refused, while an empty replacement is allowed and deletes the
  // matches.
  if (dialog.exec() != QDialog::Accepted || what->text().isEmpty()) return;
  find_text_ = what->text();
  QTextDocument* doc = editor_->document();
  QTextCursor edit(doc);
  edit.beginEditBlock();
  // Covers the whole document, wherever the cursor is, and ignores case, which is the default of
  // find. After insertText the cursor stands behind the new text and the search goes on from
  // there, so replacing "a" with "aa" still ends.
  for (QTextCursor found = doc->find(find_text_); !found.isNull(); found = doc->find(find_text_, found)) {
    found.insertText(with->text());
  }
  edit.endEditBlock();
}

// An edited file shows as "RepDesigner1 - wzor.QR2 *"; a template without a file has no name part.
void TRepDesigner1::UpdateTitle() {
  QString title = QStringLiteral("RepDesigner1");
  if (!file_.isEmpty()) title += " - " + file_;
  if (Modified()) title += " *";
  setWindowTitle(title);
}

}  // namespace didur
