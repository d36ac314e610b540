/*
 * Runs a window around one TextFileViewer: menus, status line, search, clipboard, fonts, drag and
 * drop, and printing. Each way of opening a file meets in OpenAndCaption, which builds the widgets
 * if needed, loads the text and refreshes the menu states. The viewer's status signal then keeps
 * the panels and the copy items current. Printing goes from MeasureText through a font, an area
 * and possibly a landscape page to Paginate, whose pages are painted one line at a time. The find
 * dialog and the viewer form itself are looked up by name in the window registry, so both must be
 * registered before they are used.
 */
#include "shell/view_form.h"

#include <algorithm>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTransform>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/print/print_dialog.h"
#include "platform/widgets/window_registry.h"
#include "shell/find_dialog.h"
#include "shell/input_query.h"

namespace didur {

namespace {

const QString kCaptionPrefix = QStringLiteral("Przeglądany plik - ");

}  // namespace

// Sets up the window alone; the child widgets come from BuildForm, so Viewer1 and the menu members
// stay null until the form has been built.
TViewForm::TViewForm(QWidget* parent)
    : ModalForm(QStringLiteral("ViewForm"), parent) {
  setWindowTitle(QStringLiteral("Text View"));
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  SetEnterMovesFocus(false);
  setAcceptDrops(true);
  resize(884, 523);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Needs the size set just above. For 884 by 523 the window's own centre is (441, 261), so on a
    // free area of 1920 by 1040 at the origin the window moves to (518, 258).
    move(screen->availableGeometry().center() - rect().center());
  }
}

// The order matters: the viewer comes first because the Options menu takes its tab setting from
// it, and the actions and panels must exist before Viewer1ShowStatus runs at the end.
void TViewForm::BuildForm() {
  Viewer1 = new TextFileViewer(this);
  Viewer1->setObjectName(QStringLiteral("Viewer1"));
  Viewer1->setAcceptDrops(false);  // drops go to the window

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  auto add_menu = [this](const char* name, const QString& caption, void (TViewForm::*refresh)()) {
    QMenu* menu = MainMenu1->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // Enabled states are worked out again just before a menu opens. A menu passed with a null
    // refresh gets no connection.
    if (refresh) connect(menu, &QMenu::aboutToShow, this, Guarded([this, refresh] { (this->*refresh)(); }));
    return menu;
  };
  File1 = add_menu("File1", QStringLiteral("&Plik"), &TViewForm::File1Click);
  Open1 = AddItem(File1, "Open1", QStringLiteral("&Otwórz..."), {}, &TViewForm::Open1Click);
  File1->addSeparator();
  Print1 = AddItem(File1, "Print1", QStringLiteral("&Drukuj..."), {}, &TViewForm::Print1Click);
  PrintSetup1 = AddItem(File1, "PrintSetup1", QStringLiteral("&Ustawienia wydruku..."), {},
                        &TViewForm::PrintSetup1Click);
  File1->addSeparator();
  Exit1 = AddItem(File1, "Exit1", QStringLiteral("&Koniec"), QKeySequence(Qt::ALT | Qt::Key_F4),
                  &TViewForm::Exit1Click);

  Clipboard1 = add_menu("Clipboard1", QStringLiteral("&Schowek"), &TViewForm::Clipboard1Click);
  Copy1 = AddItem(Clipboard1, "Copy1", QStringLiteral("&Kopiuj"), QKeySequence(Qt::CTRL | Qt::Key_C),
                  &TViewForm::CopyClick);
  Copy2 = AddItem(Clipboard1, "Copy2", QStringLiteral("K&opiuj"),
                  QKeySequence(Qt::CTRL | Qt::Key_Insert), &TViewForm::CopyClick);
  Copy2->setVisible(false);
  SelectAll1 = AddItem(Clipboard1, "SelectAll1", QStringLiteral("&Wybierz wszystko"), {},
                       &TViewForm::SelectAll1Click);

  Search1 = add_menu("Search1", QStringLiteral("&Szukaj"), &TViewForm::Search1Click);
  Find1 = AddItem(Search1, "Find1", QStringLiteral("&Szukaj..."), {}, &TViewForm::Find1Click);
  FindNext1 = AddItem(Search1, "FindNext1", QStringLiteral("Szukaj &ponownie"), QKeySequence(Qt::Key_F3),
                      &TViewForm::FindNext1Click);
  Search1->addSeparator();
  GotoLine1 = AddItem(Search1, "GotoLine1", QStringLiteral("&Przejdź do linii..."),
                      QKeySequence(Qt::Key_F4), &TViewForm::GotoLine1Click);

  Options1 = add_menu("Options1", QStringLiteral("&Opcje"), nullptr);
  TabExpansion1 = AddItem(Options1, "TabExpansion1", QStringLiteral("&Rozszerzenie znaku TAB"), {},
                          &TViewForm::TabExpansion1Click);
  TabExpansion1->setCheckable(true);
  TabExpansion1->setChecked(Viewer1->TabExpansion());
  WordStarCommands1 = AddItem(Options1, "WordStarCommands1", QStringLiteral("Komendy &Word Stara"), {},
                              &TViewForm::WordStarCommands1Click);
  WordStarCommands1->setCheckable(true);
  Options1->addSeparator();
  TabSize1 = AddItem(Options1, "TabSize1", QStringLiteral("Ilość znaków dla klawisza &Tab"), {},
                     &TViewForm::TabSize1Click);
  Options1->addSeparator();
  Font1 = AddItem(Options1, "Font1", QStringLiteral("&Czcionka..."), {}, &TViewForm::Font1Click);

  // These need a text, so they start disabled. The refresh handlers enable them once the viewer
  // has lines, a selection or a search text, as each requires.
  for (QAction* a : {Print1, Copy1, Copy2, SelectAll1, Find1, FindNext1, GotoLine1}) a->setEnabled(false);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  // Pixel widths are fixed, so a number that grows does not push the neighbouring panels aside.
  const int widths[5] = {100, 150, 150, 150, 100};
  for (int i = 0; i < 5; ++i) {
    panels_[i] = new QLabel(StatusBar1);
    panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panels_[i]->setFixedWidth(widths[i]);
    StatusBar1->addWidget(panels_[i]);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(MainMenu1);
  layout->addWidget(Viewer1, 1);
  layout->addWidget(StatusBar1);

  connect(Viewer1, &TextFileViewer::StatusChanged, this, Guarded([this] { Viewer1ShowStatus(); }));
  // No signal has arrived yet, so the panels get their first text from this direct call.
  Viewer1ShowStatus();
}

TViewForm::~TViewForm() = default;

// Adds the action to the menu and, when it has a shortcut, to the window as well. The handler is a
// member pointer called on this form, so menu choice and key press take the same path.
QAction* TViewForm::AddItem(QMenu* menu, const char* name, const QString& caption,
                            const QKeySequence& shortcut, void (TViewForm::*handler)()) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);  // the key works whichever control has focus
  }
  connect(action, &QAction::triggered, this, Guarded([this, handler] { (this->*handler)(); }));
  return action;
}

// Looks the dialog up at each call instead of keeping a pointer. A dialog that is not registered
// is a program error, reported as logic_error and not as a message about the file.
TFindDlg& TViewForm::FindDialog() const {
  TFindDlg* dlg = Windows().Get<TFindDlg>("FindDlg");
  if (!dlg) throw std::logic_error("FindDlg has not been created");
  return *dlg;
}

// The viewer loads before the title changes, so when Open throws, the title still names the
// earlier file. The two refresh calls are needed because F3, F4 and Ctrl+C work without their menu
// being opened, and would otherwise keep the states of the previous text.
void TViewForm::OpenAndCaption(const QString& file_name) {
  EnsureBuilt();
  Viewer1->Open(file_name);
  setWindowTitle(kCaptionPrefix + file_name);
  Search1Click();
  Clipboard1Click();
}

void TViewForm::ShowFile(const QString& file_name) {
  OpenAndCaption(file_name);
  ShowModal();
}

// Gives an empty string for a panel outside 0 to 4, and also before the form is built, when the
// labels do not exist.
QString TViewForm::StatusPanelText(int panel) const {
  return IsBuilt() && panel >= 0 && panel < 5 ? panels_[panel]->text() : QString();
}

void TViewForm::Viewer1ShowStatus() {
  const TextPos caret = Viewer1->Caret();
  panels_[1]->setText(QStringLiteral("%1:%2").arg(caret.line + 1).arg(caret.col + 1));
  panels_[2]->setText(QStringLiteral("Wszystkich lini : %1").arg(Viewer1->LineCount()));
  panels_[3]->setText(QStringLiteral("Linia górna : %1").arg(Viewer1->TopLine() + 1));
  panels_[4]->setText(QStringLiteral("Bajtów : %1").arg(Viewer1->ByteCount()));
  // The copy shortcut can be pressed without opening the menu, so its state has to follow the
  // selection here too.
  Clipboard1Click();
}

// Print has no shortcut, so refreshing it when the menu opens is enough.
void TViewForm::File1Click() { Print1->setEnabled(Viewer1->LineCount() > 0); }

void TViewForm::Clipboard1Click() {
  SelectAll1->setEnabled(Viewer1->LineCount() > 0);
  Copy1->setEnabled(Viewer1->HasSelection());
  Copy2->setEnabled(Viewer1->HasSelection());
}

void TViewForm::Search1Click() {
  const bool has_lines = Viewer1->LineCount() > 0;
  Find1->setEnabled(has_lines);
  GotoLine1->setEnabled(has_lines);
  // Repeating a search needs a text from an earlier one. The dialog is asked only when there are
  // lines, so an empty viewer does not require it to be registered.
  FindNext1->setEnabled(has_lines && !FindDialog().SearchText().isEmpty());
}

void TViewForm::Open1Click() {
  QFileDialog dialog(this, QString(), QString(),
                     QStringLiteral("Text Files (*.txt);;Batch Files (*.bat);;Ini Files (*.ini);;"
                                    "All Files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Cancelling leaves the current file, title and menu states as they were.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenAndCaption(dialog.selectedFiles().constFirst());
}

void TViewForm::Exit1Click() { SetModalResult(ModalResult::Cancel); }

void TViewForm::CopyClick() {
  if (Viewer1->HasSelection()) QApplication::clipboard()->setText(Viewer1->SelectedText());
}

void TViewForm::SelectAll1Click() { Viewer1->SelectAll(); }

// Searches with the text and options of the dialog and tells the clerk when nothing matches.
// Closing the dialog other than with OK searches nothing.
void TViewForm::Find1Click() {
  TFindDlg& dlg = FindDialog();
  if (dlg.ShowModal() != ModalResult::Ok) return;
  const QString text = dlg.SearchText();
  if (!Viewer1->Search(text, dlg.Options())) {
    CurrentPrompts().Inform(("Poszukiwany ciąg znaków '" + text + "' nie znaleziony").toStdString());
  }
  // The dialog may now hold a search text, which is what lets F3 be enabled.
  Search1Click();
}

void TViewForm::FindNext1Click() {
  const TFindDlg& dlg = FindDialog();
  const QString text = dlg.SearchText();
  // A copy, so clearing global below leaves the choice in the dialog untouched for the next Find.
  TextSearchOptions options = dlg.Options();
  options.global = false;  // again continues from the caret
  if (!Viewer1->Search(text, options)) {
    CurrentPrompts().Inform(("Poszukiwany ciąg znaków '" + text + "' nie znaleziony").toStdString());
  }
}

void TViewForm::GotoLine1Click() {
  QString answer;
  if (!InputQuery(QStringLiteral("Przejdź do linii "),
                  QStringLiteral("Wprowadź numer linii (1 to %1)").arg(Viewer1->LineCount()), answer,
                  this)) {
    return;
  }
  bool ok = false;
  const int line = answer.trimmed().toInt(&ok);
  if (ok) Viewer1->SetCaret(line - 1, 0);
}

// The question starts with the current size filled in. An answer that does not read as an int
// changes nothing.
void TViewForm::TabSize1Click() {
  QString answer = QString::number(Viewer1->TabSize());
  if (!InputQuery(QStringLiteral("Wielkośc TAB"), QStringLiteral("Wprowadź ilość znaków dla klawisza TAB"),
                  answer, this)) {
    return;
  }
  bool ok = false;
  const int size = answer.trimmed().toInt(&ok);
  if (ok) Viewer1->SetTabSize(size);
}

// Qt toggles a checkable action before it emits triggered, so isChecked() is already the new state
// here and in the handler below.
void TViewForm::TabExpansion1Click() { Viewer1->SetTabExpansion(TabExpansion1->isChecked()); }

void TViewForm::WordStarCommands1Click() { Viewer1->SetWordStarCommands(WordStarCommands1->isChecked()); }

namespace {

// The font as the dialog can select it: the family and the style really
// used, by name. Without the name the dialog matches styles by a word of its
// own ("Normal") and, in a family that names them otherwise ("Book"), falls
// on whichever style its list starts with ("Bold Italic").
QFont FontForDialog(const QFont& font) {
  // QFontInfo reports the font the system really matched, which may belong to another family than
  // the one requested. The size and other attributes stay those of the requested font.
  const QFontInfo used(font);
  QFont named = font;
  named.setFamily(used.family());
  if (!used.styleName().isEmpty()) named.setStyleName(used.styleName());
  return named;
}

// Compares just family, weight, slant and point size. A style name that is set on one side only
// therefore does not count as a different font.
bool SameFont(const QFont& a, const QFont& b) {
  return a.family() == b.family() && a.weight() == b.weight() && a.italic() == b.italic() &&
         a.pointSize() == b.pointSize();
}

}  // namespace

void TViewForm::Font1Click() {
  // The answer is compared with this resolved font, not with the viewer's own. Pressing OK without
  // a change then does not write a substituted family back as the viewer's setting.
  const QFont current = FontForDialog(Viewer1->FixedFont());
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, current, this, QString(), QFontDialog::MonospacedFonts);
  if (ok && !SameFont(font, current)) Viewer1->SetFixedFont(font);
}

// Page setup and printing share this one object, so paper, margins and orientation chosen in the
// setup dialog are still in force when the text is printed.
QPrinter& TViewForm::Printer() {
  // Made on first use: setting up the printer system takes long and most
  // sessions print nothing from here.
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  return *printer_;
}

void TViewForm::PrintSetup1Click() {
  QPageSetupDialog dialog(&Printer(), this);
  dialog.exec();
}

void TViewForm::Print1Click() {
  WholeDocumentPrintDialog dialog(&Printer(), this, Viewer1->HasSelection());
  if (dialog.exec() != QDialog::Accepted) return;
  // The selection is printed only if the clerk picked that range and the viewer still has one;
  // otherwise the whole text goes out.
  PrintTo(Printer(), dialog.printRange() == QAbstractPrintDialog::Selection && Viewer1->HasSelection());
}

namespace {

// Text printouts keep this far from the sheet's edges.
constexpr double kPrintMarginMm = 15.0;
// A fitted text is printed no smaller than this; below it its characters
// are narrowed, at most as much as a printer's condensed print narrows pica
// (17 characters an inch for 10).
constexpr double kSmallestPoints = 6.0;
constexpr double kNarrowest = 10.0 / 17.0;

// The page orientation the clerk chose, given back after a fitted print.
class OrientationKept {
 public:
  // Notes the orientation on construction and puts it back in the destructor, so every way out of
  // PrintTo restores it, exceptions included. It holds a reference, so the printer must outlive
  // it.
  explicit OrientationKept(QPrinter& printer) : printer_(printer), kept_(printer.pageLayout().orientation()) {}
  ~OrientationKept() { printer_.setPageOrientation(kept_); }
  OrientationKept(const OrientationKept&) = delete;
  OrientationKept& operator=(const OrientationKept&) = delete;

 private:
  QPrinter& printer_;
  QPageLayout::Orientation kept_;
};

// A font on the printer and its character cell, in device pixels.
struct PrintFont {
  QFont font;
  // Applied as a scale of the painter, not in the font itself, so line and ascent keep their full
  // height.
  double narrowing = 1;  // the characters' horizontal scale
  double cell = 0;       // a character's width, narrowed
  double line = 0;
  double ascent = 0;
};

// Binds the font to the printer so that its metrics come in printer pixels; points of 0 or less
// keep the font's own size. The advance of one 'M' stands for each character's width, which holds
// for a fixed-pitch font.
PrintFont OnPrinter(const QFont& font, double points, QPrinter& printer) {
  PrintFont f{QFont(font, &printer)};
  if (points > 0) f.font.setPointSizeF(points);
  const QFontMetricsF fm(f.font, &printer);
  f.cell = fm.horizontalAdvance(QLatin1Char('M'));
  f.line = fm.lineSpacing();
  f.ascent = fm.ascent();
  return f;
}

// The viewer's font at the size at which the widest line fits the area's
// width and the longest page its height, never larger than the viewer's
// and no smaller than kSmallestPoints; a line still too wide narrows the
// characters.
PrintFont FitFont(const QFont& viewer_font, QPrinter& printer, const QSizeF& area, const TextExtent& extent) {
  PrintFont f = OnPrinter(viewer_font, 0, printer);
  // A font sized in pixels has no point size and reports -1, so the size is then taken from the
  // matched font.
  const double size = f.font.pointSizeF() > 0 ? f.font.pointSizeF() : QFontInfo(f.font).pointSizeF();
  // At least 1, so a text of empty lines does not cause a division by zero below.
  const double widest = std::max(1, extent.widest);
  auto fits = [&](const PrintFont& p) {
    return p.cell * widest <= area.width() && p.line * extent.tallest <= area.height();
  };
  // The scale that would make the widest line just fit. With an area of 1000 pixels, a cell of 10
  // and 125 characters it is 0.8, so 10 points become 8.
  double scale = area.width() / (f.cell * widest);
  // Without form feeds tallest is 0 and the height sets no limit, as the text simply runs on to
  // further pages.
  if (extent.tallest > 0) scale = std::min(scale, area.height() / (f.line * extent.tallest));
  // A viewer font already below 6 points is its own lower limit. This also keeps the bounds of the
  // clamp in order.
  const double smallest = std::min(size, kSmallestPoints);
  double points = std::clamp(size * scale, smallest, size);
  // Font metrics do not shrink quite in proportion: from there, step down
  // until the text fits.
  for (f = OnPrinter(viewer_font, points, printer); !fits(f) && points > smallest;
       f = OnPrinter(viewer_font, points, printer)) {
    // Stops exactly at the smallest size, where the loop ends whether or not the text fits.
    points = std::max(smallest, points - 0.1);
  }
  // Only the width can still be helped here. A page that is too tall at the smallest size
  // continues on the next sheet through Paginate.
  if (f.cell * widest > area.width()) {
    // The limit is about 0.588. If 200 characters of 10 pixels must go into 1000 pixels, 0.5 would
    // be needed; 0.588 is used instead, about 170 characters fit, and the rest of the line wraps.
    f.narrowing = std::max(kNarrowest, area.width() / (f.cell * widest));
    f.cell *= f.narrowing;
  }
  return f;
}

}  // namespace

// Intersects three rectangles measured from the paper's corner, so on each edge the largest margin
// wins. With 20 mm set on the left and less elsewhere, the text starts 20 mm from the left and 15
// mm from the other edges.
QRectF TViewForm::TextArea(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  const int dpi = printer.resolution();
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  // Millimetres to printer pixels: at 600 dpi, 15 mm is about 354.
  const double margin = kPrintMarginMm / 25.4 * dpi;
  QRectF area = paper.adjusted(margin, margin, -margin, -margin);
  // Never where the printer cannot print, nor outside the margins the clerk
  // set up.
  QPageLayout least = layout;
  // In full page mode the paint rectangle ignores margins, so this copy is switched to standard
  // mode before it gets the printer's minimum ones. The printer's own layout is not touched.
  least.setMode(QPageLayout::StandardMode);
  least.setMargins(layout.minimumMargins());
  area &= QRectF(least.paintRectPixels(dpi));
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  area &= page;
  // The painter's origin is the page's corner unless the printer paints the
  // full sheet.
  return printer.fullPage() ? area : area.translated(-page.topLeft());
}

// Measures the text, settles orientation and font, cuts the lines into pages and only then opens
// the painter. Layout has to be finished first, because both the area and the font depend on the
// orientation.
void TViewForm::PrintTo(QPrinter& printer, bool selection_only) {
  EnsureBuilt();
  const QStringList lines = selection_only
                                ? SelectionLines(Viewer1->Lines(), Viewer1->SelectionStart(),
                                                 Viewer1->SelectionEnd())
                                : Viewer1->Lines();
  const TextExtent extent = MeasureText(lines);
  // Declared before the painter, so the painter is destroyed first and the orientation is given
  // back only after painting has ended.
  const OrientationKept orientation(printer);
  PrintFont font = OnPrinter(Viewer1->FixedFont(), 0, printer);
  QRectF area = TextArea(printer);
  // A text that asks for condensed print, or is wider than the page, is
  // fitted to a landscape page.
  if (Viewer1->CondensedPrint() || font.cell * extent.widest > area.width()) {
    // Must come before TextArea is asked again, since turning the page swaps its width and height.
    printer.setPageOrientation(QPageLayout::Landscape);
    area = TextArea(printer);
    font = FitFont(Viewer1->FixedFont(), printer, area.size(), extent);
  }
  // Lines are broken for the area the text is painted in, so the printout
  // wraps the same on paper as in a PDF.
  constexpr double kRounding = 1e-6;
  PageGeometry geometry;
  // A fitted line can divide to 131.9999999 where 132 is meant, and plain truncation would then
  // wrap its last character; the small addition prevents that. At least one column and one line
  // remain even on a tiny area.
  geometry.columns = std::max(1, int(area.width() / font.cell + kRounding));
  geometry.lines = std::max(1, int(area.height() / font.line + kRounding));
  const std::vector<TextPage> pages = Paginate(lines, geometry);
  // A text with nothing to print returns before the painter begins, so no empty job reaches the
  // printer.
  if (pages.empty()) return;

  QPainter painter;
  if (!painter.begin(&printer)) throw TextFileError("Nie można rozpocząć wydruku na drukarce.");
  painter.setFont(font.font);
  for (size_t p = 0; p < pages.size(); ++p) {
    // Opening the painter already starts the first page, so a new one is requested only from the
    // second on.
    if (p > 0 && !printer.newPage()) {
      painter.end();
      throw TextFileError("Błąd drukarki: nie można rozpocząć nowej strony.");
    }
    // setTransform replaces the earlier scale instead of multiplying it, so repeating it on each
    // page does not narrow the text further.
    painter.setTransform(QTransform::fromScale(font.narrowing, 1));
    for (int i = 0; i < pages[p].size(); ++i) {
      // The painter's scale also applies to x, so the left edge is divided by it first: with a
      // scale of 0.8, 250 lands on pixel 200. drawText takes the baseline, hence the ascent added
      // to the top of the line.
      painter.drawText(QPointF(area.left() / font.narrowing, area.top() + i * font.line + font.ascent),
                       pages[p][i]);
    }
  }
  // A job can still fail while it is being finished, and that shows only in this result.
  if (!painter.end()) throw TextFileError("Błąd drukarki: wydruk nie został zakończony.");
}

void TViewForm::OpenDroppedFile(const QString& path) {
  // The whole path: a cut one would name another file, or none.
  OpenAndCaption(path);
  if (isMinimized()) {
    showNormal();
  } else {
    raise();
    activateWindow();
  }
}

void TViewForm::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only for a drag accepted here; one without URLs, such as plain text, is
  // left unaccepted.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TViewForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first URL counts, and it must be a local file. Otherwise the event is not accepted
  // and the current text stays.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.first().toLocalFile();
  // This event handler is not connected through Guarded as the menu handlers are, so the opening
  // is run through RunGuarded here.
  RunGuarded([&] { OpenDroppedFile(path); });
}

// Uses the one form registered as "ViewForm" and returns when its modal run ends. Calling it
// before that form exists is a program error, hence logic_error.
void ShowFile(const QString& file_name) {
  TViewForm* form = Windows().Get<TViewForm>("ViewForm");
  if (!form) throw std::logic_error("ViewForm has not been created");
  form->ShowFile(file_name);
}

void ShowFile(const std::string& file_name) { ShowFile(QString::fromStdString(file_name)); }

}  // namespace didur
