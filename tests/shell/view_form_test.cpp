#include "shell/view_form.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "platform/widgets/window_registry.h"
#include "shell/find_dialog.h"
#include "shell/input_query.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/pdf_text.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::OnNextModal;
using testing::ScriptedPrompts;
using testing::WriteFileBytes;

// A payroll list of two pages as the printout writes it: Windows-1250 text,
// CR LF, a line holding only a form feed between the pages.
const char kPayrollList[] =
    " LISTA P\xA3" "AC AB   - za miesi\xB9" "c Styczen\r\n"
    "Kowalski Jan\t1200,00\r\n"
    "Nowak Anna\t1500,00\r\n"
    "\f\r\n"
    " LISTA P\xA3" "AC AB   - strona 2\r\n"
    "razem lista\t2700,00\r\n"
    "\f\r\n";

class ViewFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Windows().Register<TViewForm>("ViewForm");
    Windows().Register<TFindDlg>("FindDlg");
    Windows().CreateAll();
    form = Windows().Get<TViewForm>("ViewForm");
    find = Windows().Get<TFindDlg>("FindDlg");
    form->EnsureBuilt();  // the tests look at its menu before any file is shown
    WriteFileBytes("xlista1.txt", kPayrollList);
  }
  void TearDown() override { Windows().reset(); }

  // Shows the file as a printout does and runs body inside the window.
  void Show(const QString& name, const std::function<void()>& body) {
    OnNextModal<TViewForm>([&](TViewForm&) { body(); });
    form->ShowFile(name);
  }

  // Runs the search dialog with the given text and options, answering OK.
  void Search(const QString& text, bool backward = false, bool match_case = false, bool global = false) {
    OnNextModal<TFindDlg>([&](TFindDlg& dlg) {
      dlg.Edit1->setText(text);
      (backward ? dlg.RadioButton2 : dlg.RadioButton1)->setChecked(true);
      dlg.CheckBox1->setChecked(match_case);
      dlg.CheckBox2->setChecked(global);
      dlg.BitBtn1->click();
    });
    form->Find1->trigger();
  }

  // Answers the next input box, checking its caption and prompt.
  void Answer(const QString& caption, const QString& prompt, const QString& answer, bool ok = true) {
    OnNextModal<InputQueryForm>([=](InputQueryForm& box) {
      EXPECT_EQ(box.windowTitle(), caption);
      EXPECT_EQ(box.Prompt->text(), prompt);
      box.Answer->setText(answer);
      (ok ? box.OkButton : box.CancelButton)->click();
    });
  }

  // A key pressed in the viewer while the window is active, as the clerk
  // presses it after a dialog has closed.
  void Activate() {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Activate();
    QTest::keyClick(form->Viewer1, key, mods);
  }

  ScriptedPrompts prompts;
  TViewForm* form = nullptr;
  TFindDlg* find = nullptr;
};

TEST_F(ViewFormTest, ShowsTheFileWithItsCaptionStatusAndMenus) {
  EXPECT_EQ(form->windowTitle(), "Text View");
  EXPECT_FALSE(form->Print1->isEnabled());
  EXPECT_FALSE(form->Find1->isEnabled());
  EXPECT_TRUE(form->TabExpansion1->isChecked());
  EXPECT_FALSE(form->WordStarCommands1->isChecked());
  EXPECT_FALSE(form->Copy2->isVisible());

  bool shown = false;
  Show("xlista1.txt", [&] {
    shown = true;
    EXPECT_EQ(form->windowTitle(), "Przeglądany plik - xlista1.txt");
    EXPECT_EQ(form->StatusPanelText(0), "");
    EXPECT_EQ(form->StatusPanelText(1), "1:1");
    EXPECT_EQ(form->StatusPanelText(2), "Wszystkich lini : 7");
    EXPECT_EQ(form->StatusPanelText(3), "Linia górna : 1");
    EXPECT_EQ(form->StatusPanelText(4), "Bajtów : " + QString::number(sizeof kPayrollList - 1));
    EXPECT_EQ(form->Viewer1->LineText(0), " LISTA PŁAC AB   - za miesiąc Styczen");
    EXPECT_TRUE(form->Find1->isEnabled());
    EXPECT_TRUE(form->GotoLine1->isEnabled());
    EXPECT_FALSE(form->FindNext1->isEnabled());  // nothing searched yet
    EXPECT_TRUE(form->SelectAll1->isEnabled());
    EXPECT_FALSE(form->Copy1->isEnabled());
    form->File1Click();
    EXPECT_TRUE(form->Print1->isEnabled());

    form->Viewer1->SetCaret(2, 4);
    EXPECT_EQ(form->StatusPanelText(1), "3:5");
  });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(ViewFormTest, AFileThatCannotBeOpenedIsNeverShown) {
  EXPECT_THROW(form->ShowFile("brak.txt"), TextFileError);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "Text View");
}

TEST_F(ViewFormTest, SearchFindsReportsMissesAndSearchesAgain) {
  Show("xlista1.txt", [&] {
    Search("lista");
    EXPECT_EQ(form->Viewer1->SelectionStart(), (TextPos{0, 1}));
    EXPECT_TRUE(form->FindNext1->isEnabled());
    EXPECT_TRUE(form->Copy1->isEnabled());

    // F3 continues from the caret, never globally.
    Press(Qt::Key_F3);
    EXPECT_EQ(form->Viewer1->SelectionStart(), (TextPos{4, 1}));
    Press(Qt::Key_F3);
    EXPECT_EQ(form->Viewer1->SelectionStart(), (TextPos{5, 6}));
    prompts.Expect("Poszukiwany ciąg znaków 'lista' nie znaleziony");
    Press(Qt::Key_F3);
    prompts.Verify();

    // Global with backward finds the last occurrence wherever the caret is.
    form->Viewer1->SetCaret(0, 0);
    Search("lista", /*backward=*/true, false, /*global=*/true);
    EXPECT_EQ(form->Viewer1->SelectionStart(), (TextPos{5, 6}));

    // Match case: "LISTA" only in the headings; backward from line 5.
    Search("LISTA", true, true);
    EXPECT_EQ(form->Viewer1->SelectionStart(), (TextPos{4, 1}));
    prompts.Expect("Poszukiwany ciąg znaków 'Razem' nie znaleziony");
    Search("Razem", false, true, true);
    prompts.Expect("Poszukiwany ciąg znaków '' nie znaleziony");
    Search("");
    prompts.Verify();
    EXPECT_FALSE(form->FindNext1->isEnabled());  // refreshed with an empty text
  });
}

TEST_F(ViewFormTest, TheSearchDialogKeepsItsTextAndOptionsAndCancelDoesNothing) {
  Show("xlista1.txt", [&] {
    Search("Nowak", false, true, false);
    const TextPos found = form->Viewer1->SelectionStart();
    OnNextModal<TFindDlg>([&](TFindDlg& dlg) {
      EXPECT_EQ(dlg.Edit1->text(), "Nowak");
      EXPECT_TRUE(dlg.CheckBox1->isChecked());
      dlg.Edit1->setText("Kowalski");
      dlg.BitBtn2->click();
    });
    form->Find1->trigger();
    EXPECT_EQ(form->Viewer1->SelectionStart(), found);
  });
}

TEST_F(ViewFormTest, GoToLineTakesAWholeNumberAndIgnoresTheRest) {
  Show("xlista1.txt", [&] {
    const QString caption = "Przejdź do linii ", prompt = "Wprowadź numer linii (1 to 7)";
    struct Case {
      const char* answer;
      bool ok;
      int line;  // the caret's line afterwards
    } cases[] = {
        {"3", true, 2}, {"abc", true, 2}, {"", true, 2}, {"5", false, 2},
        {"99", true, 6}, {"0", true, 0}, {" 2 ", true, 1},
    };
    for (const Case& c : cases) {
      // The window is made active first: waiting for that runs the event
      // loop, which must not answer the box before F4 opens it.
      Activate();
      Answer(caption, prompt, c.answer, c.ok);
      QTest::keyClick(form->Viewer1, Qt::Key_F4);
      EXPECT_EQ(form->Viewer1->Caret(), (TextPos{c.line, 0})) << c.answer;
    }
  });
  EXPECT_TRUE(prompts.transcript().empty());  // never a message
}

TEST_F(ViewFormTest, TabSizeTakesAUsableWholeNumber) {
  const QString caption = "Wielkośc TAB", prompt = "Wprowadź ilość znaków dla klawisza TAB";
  Answer(caption, prompt, "4");
  form->TabSize1->trigger();
  EXPECT_EQ(form->Viewer1->TabSize(), 4);
  for (const char* bad : {"x", "0", "-3"}) {
    Answer(caption, prompt, bad);
    form->TabSize1->trigger();
    EXPECT_EQ(form->Viewer1->TabSize(), 4) << bad;
  }
  OnNextModal<InputQueryForm>([](InputQueryForm& box) { EXPECT_EQ(box.Answer->text(), "4"); });
  form->TabSize1->trigger();
}

TEST_F(ViewFormTest, OptionsFollowTheirTicks) {
  form->TabExpansion1->trigger();
  EXPECT_FALSE(form->TabExpansion1->isChecked());
  EXPECT_FALSE(form->Viewer1->TabExpansion());
  form->WordStarCommands1->trigger();
  EXPECT_TRUE(form->Viewer1->WordStarCommands());
  WriteFileBytes("long.txt", std::string(2000, '\n'));
  Show("long.txt", [&] {
    // With nothing selected Ctrl+C is WordStar's page down, not a copy.
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_GT(form->Viewer1->Caret().line, 10);
    EXPECT_GT(form->Viewer1->TopLine(), 0);
    EXPECT_EQ(form->StatusPanelText(3), QString("Linia górna : %1").arg(form->Viewer1->TopLine() + 1));
  });
}

TEST_F(ViewFormTest, OpenFromTheMenuShowsTheChosenFileAndCancelChangesNothing) {
  WriteFileBytes("ZUSRCA.KDU", "<KEDU>\r\n\xA3\xD3" "D\xAC\r\n");
  Show("xlista1.txt", [&] {
    OnNextModal<QFileDialog>([](QFileDialog& dlg) { dlg.reject(); });
    form->Open1->trigger();
    EXPECT_EQ(form->windowTitle(), "Przeglądany plik - xlista1.txt");

    const QString kdu = QDir::current().absoluteFilePath("ZUSRCA.KDU");
    OnNextModal<QFileDialog>([&](QFileDialog& dlg) {
      EXPECT_EQ(dlg.nameFilters(), QStringList({"Text Files (*.txt)", "Batch Files (*.bat)",
                                                "Ini Files (*.ini)", "All Files (*)"}));
      // The name typed into the dialog's name field.
      auto* name = dlg.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(kdu);
      static_cast<QDialog&>(dlg).accept();
    });
    form->Open1->trigger();
    EXPECT_EQ(form->windowTitle(), "Przeglądany plik - " + kdu);
    EXPECT_EQ(form->Viewer1->LineText(1), "ŁÓDŹ");  // ISO 8859-2
    EXPECT_EQ(form->StatusPanelText(2), "Wszystkich lini : 2");
  });
}

TEST_F(ViewFormTest, TheFontChosenBecomesTheViewersFont) {
  QFont chosen("Liberation Mono", 14);
  OnNextModal<QFontDialog>([&](QFontDialog& dlg) {
    EXPECT_EQ(dlg.currentFont().family(), form->Viewer1->FixedFont().family());
    dlg.setCurrentFont(chosen);
    dlg.accept();
  });
  form->Font1->trigger();
  EXPECT_EQ(form->Viewer1->FixedFont().pointSize(), 14);
  OnNextModal<QFontDialog>([&](QFontDialog& dlg) {
    dlg.setCurrentFont(QFont("Liberation Mono", 8));
    dlg.reject();
  });
  form->Font1->trigger();
  EXPECT_EQ(form->Viewer1->FixedFont().pointSize(), 14);
}

// The dialog opens on the font in use, whatever its style, and OK without a
// change leaves it as it was.
TEST_F(ViewFormTest, TheFontDialogOpensOnTheViewersFontAndOkAloneChangesNothing) {
  auto same = [](const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.weight() == b.weight() && a.italic() == b.italic() &&
           a.pointSize() == b.pointSize();
  };
  auto describe = [](const QFont& f) {
    return QStringLiteral("%1 w%2 i%3 %4pt").arg(f.family()).arg(f.weight()).arg(f.italic()).arg(f.pointSize())
        .toStdString();
  };
  // DejaVu names its styles "Book" and "Oblique".
  const struct {
    const char* family;
    QFont::Weight weight;
    bool italic;
    int size;
  } cases[] = {{"Liberation Mono", QFont::Normal, false, 10}, {"Liberation Mono", QFont::Bold, false, 12},
               {"Liberation Mono", QFont::Normal, true, 9},   {"Liberation Mono", QFont::Bold, true, 11},
               {"DejaVu Sans Mono", QFont::Normal, false, 10}, {"DejaVu Sans Mono", QFont::Normal, true, 10}};
  for (const auto& c : cases) {
    QFont font(QString::fromLatin1(c.family), c.size, c.weight, c.italic);
    form->Viewer1->SetFixedFont(font);
    const QFont before = form->Viewer1->FixedFont();
    QFont shown;
    OnNextModal<QFontDialog>([&](QFontDialog& dlg) {
      shown = dlg.currentFont();
      dlg.accept();
    });
    form->Font1->trigger();
    EXPECT_TRUE(same(shown, before)) << describe(shown) << " shown for " << describe(before);
    EXPECT_TRUE(same(form->Viewer1->FixedFont(), before))
        << describe(form->Viewer1->FixedFont()) << " after OK on " << describe(before);
  }
}

TEST_F(ViewFormTest, CopyPutsTheSelectionOnTheClipboard) {
  Show("xlista1.txt", [&] {
    QApplication::clipboard()->clear();
    form->Viewer1->Search("Kowalski Jan", {});
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Kowalski Jan");
    form->SelectAll1->trigger();
    form->Copy1->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(" LISTA PŁAC AB"));
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith("\f"));
  });
}

// Drops the named files onto the window as a file manager does.
void DropFiles(QWidget* target, const QStringList& names) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& name : names) urls.append(QUrl::fromLocalFile(QDir::current().absoluteFilePath(name)));
  mime.setUrls(urls);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

TEST_F(ViewFormTest, ADropOfThreeFilesShowsTheFirst) {
  WriteFileBytes("a.txt", "first file\r\n");
  WriteFileBytes("b.txt", "second file\r\n");
  WriteFileBytes("c.txt", "third file\r\n");
  Show("xlista1.txt", [&] {
    form->showMinimized();
    DropFiles(form, {"a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(form->Viewer1->LineCount(), 1);
    EXPECT_EQ(form->Viewer1->LineText(0), "first file");
    EXPECT_FALSE(form->isMinimized());
    // The caption names the file now shown.
    EXPECT_EQ(form->windowTitle(), "Przeglądany plik - " + QDir::current().absoluteFilePath("a.txt"));
  });
}

TEST_F(ViewFormTest, ADroppedFileThatCannotBeReadIsReportedAndTheTextStays) {
  Show("xlista1.txt", [&] {
    const QString path = QDir::current().absoluteFilePath("brak.txt");
    prompts.Expect("Nie można otworzyć pliku \"" + path.toStdString() + "\": No such file or directory");
    DropFiles(form, {"brak.txt", "xlista1.txt"});
    prompts.Verify();
    EXPECT_EQ(form->Viewer1->LineCount(), 7);
    EXPECT_EQ(form->windowTitle(), "Przeglądany plik - xlista1.txt");
  });
}

// The text of a PDF file, pages split at form feeds.
QStringList PdfPages(const QString& pdf) {
  const QString txt = pdf + ".txt";
  const std::string cmd = "pdftotext -layout " + pdf.toStdString() + " " + txt.toStdString();
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  QFile f(txt);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList pages = QString::fromUtf8(f.readAll()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

void PdfPrinter(QPrinter& printer, const QString& name) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(name);
  printer.setPageSize(QPageSize(QPageSize::A4));
}

TEST_F(ViewFormTest, PrintsTheWholeTextPageByPageAtFormFeeds) {
  // Wider than a landscape page takes even in the smallest font.
  std::string wide(600, '#');
  wide.replace(550, 6, "KONIEC");
  WriteFileBytes("wide.txt", std::string(kPayrollList) + wide + "\r\n");
  Show("wide.txt", [&] {
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "whole.pdf");
    form->PrintTo(printer, false);
  });
  const QStringList pages = PdfPages("whole.pdf");
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(pages[0].contains(QRegularExpression("LISTA PŁAC AB +- za miesiąc Styczen")))
      << pages[0].toStdString();
  EXPECT_TRUE(pages[0].contains(QRegularExpression("Kowalski Jan +1200,00")));
  EXPECT_FALSE(pages[0].contains("strona 2"));
  EXPECT_TRUE(pages[1].contains("strona 2"));
  EXPECT_TRUE(pages[1].contains(QRegularExpression("razem lista +2700,00")));
  // The wide line wraps: its end is printed on a line of its own.
  EXPECT_TRUE(pages[2].contains(QRegularExpression("\n#+KONIEC#+")));
  EXPECT_FALSE(pages[2].contains(QString(550, '#')));
}

// A payroll list as wide as one can be (17 component columns, 227
// characters) over two pages of 61 lines: printed on landscape pages in a
// font that takes every row whole, a page per form feed; the printer keeps
// the clerk's orientation for the next print.
TEST_F(ViewFormTest, AWidePrintoutIsPrintedLandscapeWithEveryRowWhole) {
  std::string text;
  std::string body;
  for (int i = 0; i < 21; ++i) body += "  1.234,56";
  body += std::string(7, ' ');
  for (int page = 1; page <= 2; ++page) {
    for (int line = 1; line <= 61; ++line) {
      char id[8];
      std::snprintf(id, sizeof id, "%dr%02d", page, line);
      text += "p" + std::string(id) + body + "k" + id + "\r\n";
    }
    text += "\f\r\n";
  }
  ASSERT_EQ(text.find("\r\n"), 227u);
  WriteFileBytes("xlista1.txt", text);
  QPrinter printer(QPrinter::HighResolution);
  Show("xlista1.txt", [&] {
    PdfPrinter(printer, "wide.pdf");
    form->PrintTo(printer, false);
  });
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  for (const testing::PdfPageSize& size : testing::PdfPageSizes("wide.pdf")) EXPECT_GT(size.width, size.height);
  const QStringList pages = PdfPages("wide.pdf");
  ASSERT_EQ(pages.size(), 2);
  const QRegularExpression row(R"(^\s*p(\dr\d\d)( +1\.234,56){21} +k(\dr\d\d)$)");
  int whole = 0;
  for (const QString& page : pages) {
    for (const QString& line : page.split('\n')) {
      if (!line.contains(QRegularExpression("[pk]\\dr"))) continue;
      const QRegularExpressionMatch m = row.match(line);
      EXPECT_TRUE(m.hasMatch() && m.captured(1) == m.captured(3)) << line.toStdString();
      ++whole;
    }
  }
  EXPECT_EQ(whole, 122);
}

// The ZUS transfer report begins with bold off, elite and condensed print:
// the codes are drawn neither on the screen nor on paper, and the text asks
// for a landscape page.
TEST_F(ViewFormTest, PrinterCodesAreNeitherShownNorPrinted) {
  std::string text = "\x1B" "F" "\x1B" "M" "\x0F\r\n ZESTAWIENIE Z PRZENIESIENIA DANYCH DO KARTOTEK ZUS\r\n";
  for (int i = 1; i <= 5; ++i) text += "  " + std::to_string(i) + " Kowalski" + std::string(60, ' ') + "1.234,56\r\n";
  WriteFileBytes("x1.txt", text);
  Show("x1.txt", [&] {
    for (const QString& line : form->Viewer1->Lines()) {
      EXPECT_FALSE(line.contains(QRegularExpression("[\\x00-\\x1F]"))) << line.toStdString();
    }
    EXPECT_EQ(form->Viewer1->LineText(0), "");
    // The first row shows nothing but the background, the caret aside.
    form->Viewer1->clearFocus();
    const QImage shot = form->Viewer1->viewport()->grab().toImage();
    QDir().mkpath(DIDUR_SCREENSHOT_DIR);
    EXPECT_TRUE(form->grab().save(DIDUR_SCREENSHOT_DIR "/viewer_printer_codes.png"));
    const int row = QFontMetrics(form->Viewer1->FixedFont()).lineSpacing();
    int ink = 0;
    for (int y = 0; y < row; ++y) {
      for (int x = 0; x < shot.width(); ++x) ink += shot.pixelColor(x, y) != shot.pixelColor(0, 0);
    }
    EXPECT_EQ(ink, 0);
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "codes.pdf");
    form->PrintTo(printer, false);
  });
  for (const testing::PdfPageSize& size : testing::PdfPageSizes("codes.pdf")) EXPECT_GT(size.width, size.height);
  const QStringList pages = PdfPages("codes.pdf");
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains("ZESTAWIENIE"));
  EXPECT_FALSE(pages[0].contains(QRegularExpression("F\\s*M")));
  EXPECT_FALSE(pages[0].contains(QRegularExpression("[\\x00-\\x09\\x0B-\\x1F]")));
}

// Two pages of 61 lines, 80 columns wide, as the printouts lay them out: the
// printout keeps every character at least 15 mm from the sheet's edges and
// breaks the pages where the form feeds do.
TEST_F(ViewFormTest, PrintsInsideTheMarginsWithThePagesOfTheFormFeeds) {
  std::string text;
  for (int page = 1; page <= 2; ++page) {
    for (int line = 1; line <= 61; ++line) {
      char head[16];
      std::snprintf(head, sizeof head, "s%dl%02d", page, line);
      text += std::string(head) + std::string(70, '-') + "k" + head + "\r\n";
    }
    text += "\f\r\n";
  }
  WriteFileBytes("pages61.txt", text);
  Show("pages61.txt", [&] {
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "pages61.pdf");
    form->PrintTo(printer, false);
  });
  const std::vector<testing::PdfWord> words = testing::PdfWords("pages61.pdf");
  ASSERT_FALSE(words.empty());
  const double margin = 15 - 0.5;  // pdftotext's boxes are a little generous
  std::map<int, std::set<std::string>> heads;  // page -> first words of its lines
  for (const testing::PdfWord& w : words) {
    EXPECT_GE(w.x_min, margin) << w.text;
    EXPECT_LE(w.x_max, 210 - margin) << w.text;
    EXPECT_GE(w.y_min, margin) << w.text;
    EXPECT_LE(w.y_max, 297 - margin) << w.text;
    if (w.text.size() > 5 && w.text[0] == 's') heads[w.page].insert(w.text.substr(0, 5));
  }
  ASSERT_EQ(heads.size(), 2u);
  for (const auto& [page, lines] : heads) {
    EXPECT_EQ(lines.size(), 61u) << "page " << page;
    EXPECT_EQ(*lines.begin(), "s" + std::to_string(page) + "l01");
    EXPECT_EQ(*lines.rbegin(), "s" + std::to_string(page) + "l61");
  }
  // No line wrapped: every line is printed whole.
  EXPECT_EQ(std::count_if(words.begin(), words.end(),
                          [](const testing::PdfWord& w) {
                            return w.text.size() == 81 && w.text.substr(0, 5) == w.text.substr(76);
                          }),
            122);
}

TEST_F(ViewFormTest, APrinterThatCannotBeOpenedIsAnError) {
  Show("xlista1.txt", [&] {
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "missing-folder/out.pdf");
    EXPECT_THROW(form->PrintTo(printer, false), TextFileError);
  });
}

TEST_F(ViewFormTest, PrintsTheSelectionKeepingItsColumns) {
  Show("xlista1.txt", [&] {
    form->Viewer1->SetCaret(1, 9);
    for (int i = 0; i < 15; ++i) QTest::keyClick(form->Viewer1, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(form->Viewer1->SelectionEnd(), (TextPos{2, 3}));
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, "sel.pdf");
    form->PrintTo(printer, true);
  });
  const QStringList pages = PdfPages("sel.pdf");
  ASSERT_EQ(pages.size(), 1);
  const QStringList lines = pages[0].split('\n');
  ASSERT_GE(lines.size(), 2);
  // Blanks stand for the nine characters before the selection.
  EXPECT_TRUE(lines[0].startsWith("      ")) << lines[0].toStdString();
  EXPECT_TRUE(QRegularExpression("^ +Jan +1200,00$").match(lines[0]).hasMatch()) << lines[0].toStdString();
  EXPECT_EQ(lines[1].trimmed(), "Now");
  EXPECT_FALSE(pages[0].contains("Kowalski"));
}

// The whole text, and the selection when there is one; no page range,
// whatever Qt's dialog would show.
TEST_F(ViewFormTest, ThePrintDialogOffersTheSelectionOnlyWhenTextIsSelectedAndNoPageRange) {
  Show("xlista1.txt", [&] {
    for (bool selected : {false, true}) {
      if (selected) form->Viewer1->Search("Nowak", {});
      form->File1Click();
      OnNextModal<QPrintDialog>([&](QPrintDialog& dlg) {
        EXPECT_EQ(dlg.testOption(QAbstractPrintDialog::PrintSelection), selected);
        EXPECT_FALSE(dlg.testOption(QAbstractPrintDialog::PrintPageRange));
        const QWidget* all = dlg.findChild<QWidget*>("printAll");
        ASSERT_NE(all, nullptr);
        QStringList offered;
        for (const QWidget* w : all->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          if (w->isVisibleTo(all->parentWidget())) offered.append(w->objectName());
        }
        EXPECT_EQ(offered, selected ? QStringList({"printAll", "printSelection"}) : QStringList({"printAll"}))
            << offered.join(' ').toStdString();
        dlg.reject();
      });
      form->Print1->trigger();
    }
    // Printing from the dialog to a file: the whole text, a page per form feed.
    const QString pdf = QDir::current().absoluteFilePath("dlg.pdf");
    form->Viewer1->SetCaret(0, 0);
    OnNextModal<QPrintDialog>([&](QPrintDialog& dlg) {
      // The PDF entry, whatever printers the machine has.
      for (QComboBox* box : dlg.findChildren<QComboBox*>()) {
        const int pdf_entry = box->findText("Print to File (PDF)");
        if (pdf_entry >= 0) box->setCurrentIndex(pdf_entry);
      }
      QLineEdit* output = nullptr;
      for (QLineEdit* edit : dlg.findChildren<QLineEdit*>()) {
        if (edit->isVisible() && edit->text().startsWith('/')) output = edit;
      }
      ASSERT_NE(output, nullptr);
      output->setText(pdf);
      dlg.accept();
    });
    form->Print1->trigger();
  });
  EXPECT_EQ(PdfPages("dlg.pdf").size(), 2);
}

}  // namespace
}  // namespace didur
