// Every window the program makes at start-up, shown on the data set with
// each of its tabs in turn, checked as a clerk's screen shows it: every
// control inside its window, no two controls of one parent over each other,
// every caption and every grid column's title whole, and the window within
// a 1536×864 screen (1920×1080 at 125 %) or its content scrolling with the
// closing row in view.
#include "app/program_start.h"
// Before Qt, whose "slots" keyword would break it.
#include "isam/engine_internal.h"
#include "tests/app/end_program.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "platform/widgets/modal_form.h"
#include "payroll/ui/brow_kart_plac1.h"
#include "payroll/ui/contract_browser.h"
#include "personnel/ui/brow_kart_osob.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"
#include "tax/ui/brow_kart_pod.h"
#include "tests/shell/modal_driver.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/zus_transfer.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/support/scripted_prompts.h"

namespace didur::testing {
namespace {

// The screen of a 1920×1080 display at 125 %, less a title bar.
constexpr int kScreenWidth = 1536;
// Comes to 832. FitFaults compares it with QWidget::size(), which leaves the window frame out, so
// the title bar's height is taken off here. A window exactly 1536×832 still fits.
constexpr int kScreenHeight = 864 - 32;

// Controls the windows place over another on purpose: window, the two
// object names (either order) and why.
struct Exception {
  // Object name of the window the exception holds for. A null here marks a row that Excepted
  // passes over.
  const char* window;
  const char* a;
  const char* b;
  // For the reader of the table only: no code reads it, and it does not reach a fault's text.
  const char* why;
};
// C++ allows no array of length zero, so a row of nulls stands in while there are no exceptions.
// With this row alone, every overlap that Walk finds is reported.
constexpr Exception kExceptions[] = {
    {nullptr, nullptr, nullptr, nullptr},
};

// True when the table names this pair for this window. The pair matches in either order, since
// Walk meets siblings in the order of their creation.
bool Excepted(const QString& window, const QWidget* a, const QWidget* b) {
  for (const Exception& e : kExceptions) {
    // The null test has to come first. A null QLatin1String equals an empty QString, so without it
    // an unnamed window would match the row of nulls, and two unnamed controls in it would count
    // as excepted.
    if (!e.window || window != QLatin1String(e.window)) continue;
    const QString x = a->objectName(), y = b->objectName();
    if ((x == QLatin1String(e.a) && y == QLatin1String(e.b)) || (x == QLatin1String(e.b) && y == QLatin1String(e.a)))
      return true;
  }
  return false;
}

// A control whose inside is Qt's own: checked as a whole, not entered.
bool IsLeaf(const QWidget* w) {
  // Walk still measures a leaf's bounds, caption and column titles, and only leaves out its
  // children. Group boxes, tab widgets, stacked widgets and scroll areas are not listed, so their
  // contents are walked.
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QProgressBar*>(w) || qobject_cast<const QScrollBar*>(w) ||
         qobject_cast<const QTabBar*>(w);
}

// Names a control in a fault: its object name, or its class when it has none, then its caption in
// quotes. TheCheckFindsEachKindOfFault looks for texts of this form, such as: A "A" overlaps B
// "B".
QString Name(const QWidget* w) {
  QString n = w->objectName();
  if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
  if (const auto* l = qobject_cast<const QLabel*>(w)) n += " \"" + l->text().left(40) + "\"";
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) n += " \"" + b->text() + "\"";
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) n += " \"" + g->title() + "\"";
  return n;
}

// Drops the ampersands that mark a shortcut key and take no room on the screen. An ampersand
// followed by another stays, so "&Drukuj" gives "Drukuj" and "A && B" gives "A & B".
QString Plain(QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return text;
}

// A caption may hold line breaks, and the width it needs is that of its longest line, not of the
// whole text. An empty text gives 0.
int WidestLine(const QFontMetrics& fm, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

// Why the control's caption does not fit, or empty.
QString CaptionCut(const QWidget* w) {
  // Measured with the control's own font, since a window may set another one for some of its
  // controls. The order of the casts matters: check boxes and radio buttons are QAbstractButtons
  // too and have to be caught before the general button branch.
  const QFontMetrics fm = w->fontMetrics();
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    // Rich text is left out because its tags would be measured as if they were shown, and a label
    // with a picture because it shows no text.
    if (l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull()) return {};
    const QString text = Plain(l->text());
    // The room left for text is the contents rectangle less the label's own margin on all four
    // sides.
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap()) {
      // A wrapped label can take as many lines as it likes, so its width says nothing. It is cut
      // only when the lines it breaks into at its present width need more height than it has.
      const int needed = l->heightForWidth(l->width());
      return needed > l->height() ? QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(l->height())
                                  : QString();
    }
    const int needed = WidestLine(fm, text);
    const int lines = static_cast<int>(text.count('\n')) + 1;
    if (needed > room.width()) return QStringLiteral("needs %1 px, has %2").arg(needed).arg(room.width());
    // The last line needs no leading below it, and one pixel of shortage is let pass. With a line
    // spacing of 18 and a leading of 2, two lines need 2 × 18 - 2 = 34 px: a room of 33 passes, 32
    // is a fault.
    if (lines * fm.lineSpacing() - fm.leading() > room.height() + 1)
      return QStringLiteral("needs %1 lines, has %2 px").arg(lines).arg(room.height());
    return {};
  }
  if (const auto* c = qobject_cast<const QCheckBox*>(w)) {
    if (c->text().isEmpty()) return {};
    // The size hint counts the indicator and its gap as well as the text, which the text's width
    // alone would miss.
    return c->sizeHint().width() > c->width()
               ? QStringLiteral("needs %1 px, has %2").arg(c->sizeHint().width()).arg(c->width())
               : QString();
  }
  if (const auto* r = qobject_cast<const QRadioButton*>(w)) {
    if (r->text().isEmpty()) return {};
    return r->sizeHint().width() > r->width()
               ? QStringLiteral("needs %1 px, has %2").arg(r->sizeHint().width()).arg(r->width())
               : QString();
  }
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
    if (b->text().isEmpty()) return {};
    // Only the text, the icon and the frame are asked for, not the style's full size hint, so a
    // button with little padding passes. A text of 50 px with a 16 px icon and a frame of 2 needs
    // 50 + 20 + 4 = 74 px.
    const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    const int needed = WidestLine(fm, Plain(b->text())) + icon + 2 * frame;
    return needed > b->width() ? QStringLiteral("needs %1 px, has %2").arg(needed).arg(b->width()) : QString();
  }
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
    if (g->title().isEmpty()) return {};
    // QGroupBox keeps its initStyleOption protected, so the option is filled by hand with what the
    // style needs to place the title. The style then tells where the title begins, and the text's
    // width is added to that.
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The indicator of a checkable box stands before its title. Without this flag the style would
    // place the title as if there were none, and the needed width would come out too small.
    if (g->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    const int needed = label.left() + fm.horizontalAdvance(Plain(g->title()));
    return needed > g->width() ? QStringLiteral("needs %1 px, has %2").arg(needed).arg(g->width()) : QString();
  }
  return {};
}

// The titles of a grid's (or a list's) columns that its columns cut, each
// measured with the header's font against its column's width.
QStringList GridTitlesCut(const QWidget* w) {
  // Stays empty for a control that is neither a table nor a tree, so Walk can call this for all
  // controls alike.
  QStringList cut;
  const QHeaderView* header = nullptr;
  if (const auto* table = qobject_cast<const QTableView*>(w)) header = table->horizontalHeader();
  if (const auto* tree = qobject_cast<const QTreeView*>(w)) header = tree->header();
  // A hidden header shows no titles, and one without a model has none to ask for, so neither can
  // be cut.
  if (!header || header->isHidden() || !header->model()) return cut;
  const QFontMetrics fm = header->fontMetrics();
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // The loop runs over logical indexes, which headerData and sectionSize both expect, so columns
  // moved by the user do not mix up titles and widths. count() includes hidden columns, hence the
  // skip.
  for (int logical = 0; logical < header->count(); ++logical) {
    if (header->isSectionHidden(logical)) continue;
    const QString title = header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    if (title.isEmpty()) continue;
    // The style keeps its header margin on both sides of the title, so a title of 60 px with a
    // margin of 4 needs 68 px.
    const int needed = WidestLine(fm, title) + 2 * margin;
    const int width = header->sectionSize(logical);
    if (needed > width)
      cut << QStringLiteral("column title \"%1\" needs %2 px, has %3").arg(title).arg(needed).arg(width);
    // Width and height are judged apart, so one column can give two faults. The height rule is the
    // one for labels, but without the pixel of grace.
    const int lines = static_cast<int>(title.count('\n')) + 1;
    if (lines * fm.lineSpacing() - fm.leading() > header->height())
      cut << QStringLiteral("column title \"%1\" needs %2 lines, has %3 px")
                 .arg(title)
                 .arg(lines)
                 .arg(header->height());
  }
  return cut;
}

// Walks the visible controls of a shown window and gathers its faults. The window is only pointed
// to and has to outlive the check. Faults add up in faults_ and are not cleared, so CheckWindow
// makes a new object for each page.
class LayoutCheck {
 public:
  LayoutCheck(QWidget* window, QString where) : window_(window), where_(std::move(where)) {}

  void Run() { Walk(window_); }
  const QStringList& Faults() const { return faults_; }

 private:
  void Fault(const QString& text) { faults_ << where_ + ": " + text; }

  // Inside a scrolled content nothing is held to its window's bounds.
  static bool Scrolled(const QWidget* w) {
    // The search begins at the parent, so a scroll area itself is still held to its own parent's
    // bounds and only what lies within it is let off.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (qobject_cast<const QScrollArea*>(p)) return true;
    return false;
  }

  // Collects the visible children first, then checks them singly, then in pairs, and last goes
  // down into those that are not leaves. Only siblings are compared, since their geometries share
  // one coordinate system.
  void Walk(QWidget* parent) {
    std::vector<QWidget*> shown;
    for (QObject* o : parent->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      // Dialogs and popups owned by the parent are windows of their own and lie where they like.
      // Invisible controls include the pages behind the current tab, which is why EachPage turns
      // the tabs.
      if (!w || w->isWindow() || !w->isVisible()) continue;
      // Qt names its inner helpers with "qt_", and these are passed over with two exceptions. The
      // stacked widget holds a tab widget's pages, and the children of a scroll area include the
      // viewport that holds its content: skipping these would leave those controls unchecked.
      if (w->objectName().startsWith(QLatin1String("qt_")) && !qobject_cast<QStackedWidget*>(w) &&
          !qobject_cast<QScrollArea*>(parent))
        continue;
      shown.push_back(w);
    }
    for (QWidget* w : shown) {
      // geometry() is given in the parent's coordinates, so it is compared with the parent's
      // rect(), not its geometry().
      if (!Scrolled(w) && !qobject_cast<QAbstractScrollArea*>(parent) && !parent->rect().contains(w->geometry()))
        Fault(Name(w) + " lies outside " + Name(parent));
      if (const QString cut = CaptionCut(w); !cut.isEmpty()) Fault(Name(w) + " caption cut: " + cut);
      for (const QString& cut : GridTitlesCut(w)) Fault(Name(w) + " " + cut);
    }
    // Starting j after i takes each pair once and no control with itself. Controls that merely
    // touch have an empty intersection: one at x 10 with a width of 60 ends at 69, and a neighbour
    // at 70 is no overlap.
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        const QRect common = shown[i]->geometry().intersected(shown[j]->geometry());
        if (!common.isEmpty() && !Excepted(window_->objectName(), shown[i], shown[j]))
          Fault(Name(shown[i]) + " overlaps " + Name(shown[j]));
      }
    for (QWidget* w : shown)
      if (!IsLeaf(w)) Walk(w);
  }

  QWidget* window_;
  QString where_;
  QStringList faults_;
};

// Every tab widget's pages, one after the other, so that each page is seen.
void EachPage(QWidget* window, const std::function<void(const QString&)>& check) {
  // The window is checked first as it stands, under an empty page name. That covers the current
  // page of its tab widgets, so the loop below skips it: with three tabs and the second open, the
  // order is 2, 1, 3.
  check({});
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!tabs->isVisible()) continue;
    const int kept = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (i == kept) continue;
      tabs->setCurrentIndex(i);
      // Lets Qt show the new page and lay it out; measured earlier, its controls could still have
      // their old sizes.
      QApplication::processEvents();
      check(QStringLiteral(" page \"%1\"").arg(tabs->tabText(i)));
    }
    // Puts the first page back, so the next tab widget is turned with the others as they were.
    tabs->setCurrentIndex(kept);
  }
}

// The window's size, and its closing row in view once it is made to fit.
QStringList FitFaults(QWidget* window) {
  // A window within the screen is left alone. A larger one is resized for good, and since
  // CheckWindow calls this first, the layout check then sees the window at the size the clerk
  // would have.
  QStringList faults;
  const QSize size = window->size();
  if (size.width() <= kScreenWidth && size.height() <= kScreenHeight) return faults;
  // The larger of the layout's minimum and the one set by hand, taken for width and height apart,
  // is the least size the window can have.
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
  if (least.width() > kScreenWidth || least.height() > kScreenHeight) {
    faults << QStringLiteral("is %1×%2 and cannot be made smaller than %3×%4")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(least.width())
                  .arg(least.height());
    return faults;
  }
  // boundedTo only shrinks: a window of 1600×800 becomes 1536×800.
  window->resize(size.boundedTo(QSize(kScreenWidth, kScreenHeight)));
  QApplication::processEvents();
  // All visible push buttons are looked at, whichever row they are in. A button inside a scroll
  // area may be out of view, since the clerk can scroll to it.
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (!b->isVisible() || b->window() != window) continue;
    bool scrolled = false;
    for (const QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
      scrolled = scrolled || qobject_cast<const QScrollArea*>(p);
    if (scrolled) continue;
    // A button may lie several parents deep, so its place is brought into window coordinates
    // first. mapTo needs the window to be an ancestor, which the window() test above ensures.
    const QRect at(b->mapTo(window, QPoint(0, 0)), b->size());
    if (!window->rect().contains(at)) faults << Name(b) + " out of view once the window fits the screen";
  }
  return faults;
}

// Every fault of the window on each of its pages; a picture of each page
// for a person to look at.
QStringList CheckWindow(QWidget* window, const QString& name, const QString& shots) {
  QStringList faults;
  for (const QString& f : FitFaults(window)) faults << name + " " + f;
  EachPage(window, [&](const QString& page) {
    LayoutCheck check(window, name + page);
    check.Run();
    faults << check.Faults();
    // Only ASCII letters and digits go into the file name, so spaces, quotes and Polish letters
    // drop out: BrowKartPod page "Dane 1" is saved as BrowKartPodpageDane1.png. A picture that
    // cannot be saved is not a fault.
    window->grab().save(shots + "/" + QString(name + page).remove(QRegularExpression("[^A-Za-z0-9]")) + ".png");
  });
  return faults;
}

// Moves the cards' cursor to the first card that has monthly entries.
void OnACardWithEntries(TBtTable& cards, TBtTable& entries) {
  // The condition does the work: it relies on the entries table showing those of the card under
  // the cursor, and stops before moving past a card that has some. If no card has any, the cards
  // end at Eof.
  for (cards.First(); !cards.Eof() && entries.IsEmpty(); cards.Next()) {
  }
}

// Answers every question as the clerk who goes on would: Yes, OK.
class GoingOn : public InstalledPrompts {
 public:
  // Only the set of buttons decides the answer: Yes where it is Yes or No, Ok for all the rest.
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons buttons) override {
    asked.push_back(text);
    switch (buttons) {
      case PromptButtons::YesNo: return PromptAnswer::Yes;
      case PromptButtons::OkCancel: return PromptAnswer::Ok;
      default: return PromptAnswer::Ok;
    }
  }
  std::vector<std::string> asked;
};

// Two passes share one list of faults. The first shows the system's windows as they were made, the
// second opens editors and views from their browsers with records in them. Faults are reported
// together at the end, so one run tells them all.
TEST(WindowLayout, EveryWindowShowsWholeOnTheScreen) {
  fixtures::CopySharedDataSet();
  EndProgram();
  GoingOn prompts;
  std::string error;
  ASSERT_TRUE(StartUnits({}, &error)) << error;
  RegisterSystemWindows(Windows());
  Windows().CreateAll();
  const QString shots = QStringLiteral(DIDUR_SCREENSHOT_DIR) + "/windows";
  QDir().mkpath(shots);

  QStringList faults;
  int windows = 0;
  for (const WindowSlot& slot : SystemWindowOrder()) {
    auto* window = qobject_cast<QWidget*>(Windows().Object(slot.object_name));
    // A slot without an object, or whose object is no widget, is passed over here and not counted.
    if (!window) continue;
    if (auto* form = qobject_cast<ModalForm*>(window)) form->EnsureBuilt();
    window->show();
    // Sizes and visibility are settled only once the window is exposed. One that never gets there
    // is a fault itself and is not counted in windows.
    if (!QTest::qWaitForWindowExposed(window)) {
      faults << QString::fromLatin1(slot.object_name) + ": not shown";
      continue;
    }
    ++windows;
    faults << CheckWindow(window, QString::fromLatin1(slot.object_name), shots);
    window->hide();
    QApplication::processEvents();
  }
  // Slots can be skipped without a fault, so this floor keeps the test from passing when few or no
  // windows were made.
  EXPECT_GE(windows, 60);

  // The editors and views again as the clerk sees them: opened from their
  // browsers on the data set's first record, filled with it.
  struct Opening {
    const char* browser;
    // Expected to bring up one modal dialog. Each entry casts the browser without a check, so its
    // name and the class in its cast have to belong together.
    std::function<void(QWidget&)> open;
    // Run with the browser's files open, before it is shown again.
    std::function<void()> prepare = {};
  };
  // The monthly entries come from the month's transfer.
  const auto tax_transfer = [] {
    Tax.TransferMode = "01";
    Tax.TransferParams = {"2006", "03"};
    EXPECT_FALSE(TransferToKartPod().empty());
  };
  const auto zus_transfer = [] { EXPECT_FALSE(TransferToZusOsob("2006", "03").empty()); };
  // BrowKartPod and BrowZusOsob come twice: once for the card's editor, then for its monthly
  // entries, after the transfer has made some and the cursor stands on a card that has them.
  const Opening openings[] = {
      {"BrowKartOsob", [](QWidget& b) { static_cast<TBrowKartOsob&>(b).DBGrid1DblClick(); }},
      {"BrowKartPod", [](QWidget& b) { static_cast<TBrowKartPod&>(b).EditCurrentKartPod(); }},
      {"BrowKartPod",
       [](QWidget& b) {
         OnACardWithEntries(DMDidur1->KoKartPod, DMDidur1->KoSkladKartPod);
         static_cast<TBrowKartPod&>(b).ViewCurrentSkladKartPod();
       },
       tax_transfer},
      {"BrowZusOsob", [](QWidget& b) { static_cast<TBrowZusOsob&>(b).EditZusOsob(); }},
      {"BrowZusOsob",
       [](QWidget& b) {
         OnACardWithEntries(DMDidur1->KoZusOsob, DMDidur1->KoSkladZusOsob);
         static_cast<TBrowZusOsob&>(b).ShowMonth();
       },
       zus_transfer},
      {"BrowZlecenia", [](QWidget& b) { static_cast<ContractBrowser&>(b).EditCurrentContract(); }},
      {"BrowUdzielo", [](QWidget& b) { static_cast<ContractBrowser&>(b).EditCurrentContract(); }},
      {"BrowKartPlac1", [](QWidget& b) { static_cast<TBrowKartPlac1&>(b).ShowCurrentPlacOsob(); }},
  };
  int opened = 0;
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.browser);
    auto* browser = qobject_cast<QWidget*>(Windows().Object(o.browser));
    ASSERT_NE(browser, nullptr) << o.browser;
    browser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    if (o.prepare) {
      o.prepare();
      // Hidden and shown again so that the browser comes up anew after the transfer has run.
      browser->hide();
      browser->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    }
    // Set up before open() is called, because a modal dialog holds that call until it is closed;
    // the check has to run while the dialog is up.
    OnNextModal<QDialog>([&](QDialog& editor) {
      ++opened;
      faults << CheckWindow(&editor, editor.objectName() + " from " + o.browser, shots);
    });
    o.open(*browser);
    browser->hide();
    QApplication::processEvents();
  }
  // If an opening brings up no dialog, its check never runs and leaves no fault; only this count
  // shows it.
  EXPECT_EQ(opened, static_cast<int>(std::size(openings)));
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join('\n').toStdString();
  EndProgram();
}


// The check itself, on a window built to hold one fault of each kind.
TEST(WindowLayout, TheCheckFindsEachKindOfFault) {
  // There is no layout, so the geometries below stand exactly as set and the faults depend only on
  // them and the font.
  QWidget window;
  window.setObjectName(QStringLiteral("Faulty"));
  window.resize(400, 300);
  auto* cut = new QLabel(QStringLiteral("Data powstania obowiązku ubezpieczeń"), &window);
  cut->setObjectName(QStringLiteral("Cut"));
  cut->setGeometry(10, 10, 60, 20);
  auto* whole = new QLabel(QStringLiteral("Imię"), &window);
  whole->setObjectName(QStringLiteral("Whole"));
  whole->setGeometry(10, 40, 100, 20);
  auto* a = new QPushButton(QStringLiteral("A"), &window);
  a->setObjectName(QStringLiteral("A"));
  a->setGeometry(10, 70, 60, 24);
  // Shares x 50 to 69 and y 80 to 93 with A, an overlap of 20×14 px.
  auto* b = new QPushButton(QStringLiteral("B"), &window);
  b->setObjectName(QStringLiteral("B"));
  b->setGeometry(50, 80, 60, 24);
  auto* outside = new QLineEdit(&window);
  outside->setObjectName(QStringLiteral("Outside"));
  // Ends at 350 + 100 = 450, past the window's width of 400.
  outside->setGeometry(350, 120, 100, 22);
  auto* group = new QGroupBox(QStringLiteral("Adres do korespondencji - inny niż zamieszkania"), &window);
  group->setObjectName(QStringLiteral("Group"));
  group->setGeometry(10, 160, 120, 60);
  auto* grid = new QTableWidget(2, 2, &window);
  grid->setObjectName(QStringLiteral("Grid"));
  grid->setGeometry(150, 160, 240, 100);
  grid->setHorizontalHeaderLabels({QStringLiteral("Nazwisko panieńskie"), QStringLiteral("Imię")});
  // Too narrow for the first title, while the second column has room for its own: one column has
  // to be reported and the other not.
  grid->setColumnWidth(0, 40);
  grid->setColumnWidth(1, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  LayoutCheck check(&window, QStringLiteral("Faulty"));
  check.Run();
  const QString faults = check.Faults().join('\n');
  for (const char* expected : {"Cut \"Data powstania", "A \"A\" overlaps B \"B\"", "Outside lies outside",
                               "Group \"Adres do korespondencji", "Grid column title \"Nazwisko panieńskie\""})
    EXPECT_TRUE(faults.contains(QString::fromUtf8(expected))) << expected << " not in:\n" << faults.toStdString();
  EXPECT_FALSE(faults.contains(QStringLiteral("Whole"))) << faults.toStdString();
  // The word is both a label's text and a column's title, so this covers the two that fit.
  EXPECT_FALSE(faults.contains(QStringLiteral("Imię"))) << faults.toStdString();
  // One fault for each of the five planted, so a false alarm on any other control fails the test
  // too.
  EXPECT_EQ(check.Faults().size(), 5) << faults.toStdString();

  // With no layout and no minimum size, the window shrinks to 1536×832 and both buttons stay in
  // view.
  window.resize(1600, 900);
  EXPECT_TRUE(FitFaults(&window).isEmpty()) << "a window that can shrink to the screen fits";
  // Raising the minimum also grows the window back to 1600×900, so FitFaults does not return early
  // and reports the single fault that it cannot be made smaller.
  window.setMinimumSize(1600, 900);
  EXPECT_EQ(FitFaults(&window).size(), 1);
}

}  // namespace
}  // namespace didur::testing
