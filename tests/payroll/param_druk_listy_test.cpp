// Before any Qt header, whose "slots" keyword the engine's tables use as a name.
#include "tests/data/record_fixture.h"

#include "payroll/ui/param_druk_listy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "data/layouts.h"
#include "data/text_utils.h"
#include "payroll/payroll_globals.h"
#include "payroll/payroll_list.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/qt_prompts.h"
#include "platform/widgets/window_registry.h"
#include "shell/find_dialog.h"
#include "shell/view_form.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/image_colours.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::OnNextModal;
using testing::RunModal;
using testing::ScriptedPrompts;

// Runs the real window over record files made for each test. The tests drive it inside RunModal,
// whose callback acts while the window is showing.
class ParamDrukListyTest : public testing::RecordFilesTest {
 protected:
  // The base class prepares the record files before they are opened here, and Payroll.reset()
  // drops print parameters left by an earlier test. EnsureBuilt makes the controls available to
  // tests that read them before the window is first shown.
  void SetUp() override {
    RecordFilesTest::SetUp();
    Payroll.reset();
    for (FileSet set : kPayrollListFiles) Open(set);
    Windows().Register<TViewForm>("ViewForm");
    Windows().Register<TFindDlg>("FindDlg");
    Windows().Register<TParamDrukListy>("ParamDrukListy");
    Windows().CreateAll();
    form = Windows().Get<TParamDrukListy>("ParamDrukListy");
    form->EnsureBuilt();
  }
  void TearDown() override {
    // The windows are destroyed while the files of the base class are still there.
    Windows().reset();
    RecordFilesTest::TearDown();
  }

  // One member of list "AB" in March.
  void OneMember() {
    // The three records are tied together by person index "1". The month is stored as "3",
    // although the window passes on "03", so the printout has to match the two forms.
    Record member(layouts::SkladListPlacOs);
    member.SetStr("Miesiac", "3");
    member.SetStr("SymbolListy", "AB");
    member.SetStr("Indeksosob", "1");
    member.SetStr("KomOrg", "K1");
    Put(FileSet::SkladListPlacOs, member);
    Record zus(layouts::KarZus);
    zus.SetStr("Indeksosob", "1");
    Put(FileSet::ZusOsob, zus);
    Record card(layouts::PlacOsob);
    card.SetStr("Indeksosob", "1");
    card.SetStr("Nazwaosob", Utf8ToMazovia("Łoś Jan"));
    card.SetStr("SymbolListy", "AB");
    card.SetStr("Miesiac", "3");
    card.SetStr("RPodatku", "D");
    card.SetReal("PodstPod", 1000);
    Put(FileSet::PlacOsob, card);
  }

  // Sets the texts directly instead of typing them, which lets a test put in values such as "20
  // 6".
  void Fill(const QString& month, const QString& year, const QString& symbol) {
    form->Emiesiac->SetText(month);
    form->EZaRok->SetText(year);
    form->ESymbolListy->SetText(symbol);
  }

  ScriptedPrompts prompts;
  // Belongs to the window registry and is valid until TearDown resets it.
  TParamDrukListy* form = nullptr;
};

TEST_F(ParamDrukListyTest, ControlsAndYearOfTheFiscalYear) {
  EXPECT_EQ(form->windowTitle(), "Parametry wydruku listy");
  EXPECT_EQ(form->GroupBox1->title(), " Za okres ");
  EXPECT_EQ(form->LNazwalisty->text(), "LNazwalisty");
  EXPECT_EQ(form->BitBtn1->text(), "Twórz");
  EXPECT_EQ(form->BitBtn2->text(), "Anuluj");
  EXPECT_EQ(form->OvcAttachedButton1->text(), "F1");
  EXPECT_EQ(form->AbtnSymbolListy->text(), "F1");
  EXPECT_EQ(form->findChild<QLabel*>("EmiesiacLabel")->text(), "Lista za miesiąc");
  EXPECT_EQ(form->findChild<QLabel*>("ESymbolListyLabel")->text(), "Symbol listy");

  // The suffix decides the century: "79" still gives 2079 while "85" gives 1985. It is changed
  // before each showing because the window takes the year when it opens.
  for (const auto& [suffix, year] : {std::pair{"06", "2006"}, {"25", "2025"}, {"79", "2079"}, {"85", "1985"}}) {
    Data.YearSuffix = suffix;
    RunModal(*form, [&] {
      EXPECT_EQ(form->EZaRok->Text(), year);
      EXPECT_EQ(QApplication::focusWidget(), form->Emiesiac);
      // Enter goes through the fields in their order.
      QTest::keyClick(form->Emiesiac, Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), form->EZaRok);
      QTest::keyClick(form->EZaRok, Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), form->ESymbolListy);
    });
  }
}

// What "Twórz" refuses, each with its message, the window staying open and
// no file written.
TEST_F(ParamDrukListyTest, RefusesBadMonthYearAndSymbol) {
  // A printable list exists, so a refusal can only come from the parameters.
  OneMember();
  // Each case spoils one field and keeps the others valid, so the message shows which check
  // answered. "1906" ends in the same two digits as 2006, which makes the century count, and a
  // symbol of blanks is refused like an empty one.
  struct Case {
    QString month, year, symbol;
    const char* message;
  } cases[] = {
      {"", "2006", "AB", "Podaj miesiąc od 1 do 12."},
      {"13", "2006", "AB", "Podaj miesiąc od 1 do 12."},
      {"00", "2006", "AB", "Podaj miesiąc od 1 do 12."},
      {"03", "20 6", "AB", "Podaj rok czterema cyframi."},
      {"03", "", "AB", "Podaj rok czterema cyframi."},
      {"03", "2007", "AB", "Podaj rok 2006, rok danych programu."},
      {"03", "1906", "AB", "Podaj rok 2006, rok danych programu."},
      {"03", "2006", "", "Podaj symbol listy."},
      {"03", "2006", "  ", "Podaj symbol listy."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompts.Expect(c.message);
    // The click leaves the window open, so the Cancel result comes from its being closed after the
    // callback.
    const ModalResult result = RunModal(*form, [&] {
      Fill(c.month, c.year, c.symbol);
      QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(form->isVisible());
    });
    EXPECT_EQ(result, ModalResult::Cancel);
    // Verified inside the loop, so a message missing in one case cannot be made up for by the
    // next.
    prompts.Verify();
  }
  EXPECT_FALSE(QFile::exists("xlista1.txt"));
}

TEST_F(ParamDrukListyTest, SymbolTakesFourCharacters) {
  RunModal(*form, [&] {
    form->ESymbolListy->setFocus();
    // Real key strokes are needed here, because the limit is checked on typing: the fifth letter
    // is dropped.
    QTest::keyClicks(form->ESymbolListy, "ABCDE");
    EXPECT_EQ(form->ESymbolListy->Text(), "ABCD");
  });
}

TEST_F(ParamDrukListyTest, EscAndAnulujPrintNothing) {
  // The list could be printed and the fields are valid, so cancelling is the only thing that
  // prevents the file.
  OneMember();
  EXPECT_EQ(RunModal(*form, [&] {
              Fill("03", "2006", "AB");
              QTest::keyClick(form->ESymbolListy, Qt::Key_Escape);
            }),
            ModalResult::Cancel);
  EXPECT_EQ(RunModal(*form, [&] { QTest::mouseClick(form->BitBtn2, Qt::LeftButton); }), ModalResult::Cancel);
  EXPECT_FALSE(QFile::exists("xlista1.txt"));
  // SetUp emptied the parameters, so an empty symbol shows that a cancelled window stored nothing.
  EXPECT_EQ(Payroll.ListPrint.symbol, "");
}

// "Twórz" fills the parameters, prints the list and shows it; the month and
// symbol stay for the next showing.
TEST_F(ParamDrukListyTest, TworzPrintsAndShowsTheList) {
  OneMember();
  bool shown = false;
  // The records are under "AB" and the month is typed as one digit. The list is found all the
  // same, its header keeps the "ab" as typed, and the month reaches the parameters as "03".
  const ModalResult result = RunModal(*form, [&] {
    form->Emiesiac->setFocus();
    QTest::keyClicks(form->Emiesiac, "3");
    form->ESymbolListy->setFocus();
    QTest::keyClicks(form->ESymbolListy, "ab");
    // Must be arranged before the click, which does not return until the viewer has closed. The
    // shown flag proves that these checks ran at all.
    OnNextModal<TViewForm>([&](TViewForm& viewer) {
      shown = true;
      EXPECT_EQ(viewer.windowTitle(), "Przeglądany plik - xlista1.txt");
      ASSERT_GT(viewer.Viewer1->LineCount(), 10);
      EXPECT_TRUE(viewer.Viewer1->LineText(0).startsWith(" LISTA PŁAC ab   - "));
      EXPECT_TRUE(viewer.Viewer1->Lines().join("\n").contains("Los Jan"));
    });
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(result, ModalResult::Ok);
  const ListPrintParams& p = Payroll.ListPrint;
  EXPECT_EQ(p.symbol, "ab");
  EXPECT_EQ(p.month, "03");
  EXPECT_EQ(p.year, "2006");
  EXPECT_EQ(p.kind, "P");
  EXPECT_EQ(p.width, "S");
  EXPECT_EQ(p.list_name, "");
  EXPECT_EQ(p.note, "");
  EXPECT_EQ(p.first_list_number, 0);

  RunModal(*form, [&] {
    // The padding to "03" went into the parameters only; the field still holds the typed digit.
    EXPECT_EQ(form->Emiesiac->Text().trimmed(), "3");
    EXPECT_EQ(form->ESymbolListy->Text(), "ab");
  });
}

// The month and the year put their caret at the end, and still take what is
// typed after Tab or a click: blank or filled, the typing starts at the
// field's first place.
TEST_F(ParamDrukListyTest, MonthAndYearAreTypedAfterTabAndAfterAClick) {
  Data.YearSuffix = "06";
  // Clicks four pixels from the right edge, where a caret placed by the mouse would land after the
  // text.
  const auto click = [](PictureField* field) {
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
  };
  // The texts are gathered and compared in one go at the end, so a failure shows the whole
  // sequence.
  std::vector<std::string> typed;
  RunModal(*form, [&] {
    QTest::keyClicks(form->Emiesiac, "04");
    typed.push_back(form->Emiesiac->Text().toStdString());
    QTest::keyClick(form->Emiesiac, Qt::Key_Tab);
    QTest::keyClicks(form->EZaRok, "2007");
    typed.push_back(form->EZaRok->Text().toStdString());
    QTest::keyClick(form->EZaRok, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClicks(form->Emiesiac, "05");
    typed.push_back(form->Emiesiac->Text().toStdString());
    click(form->EZaRok);
    QTest::keyClicks(form->EZaRok, "2006");
    typed.push_back(form->EZaRok->Text().toStdString());
    // Focus is moved away first, so that the click on the month is what brings it back.
    form->ESymbolListy->setFocus();
    click(form->Emiesiac);
    QTest::keyClicks(form->Emiesiac, "11");
    typed.push_back(form->Emiesiac->Text().toStdString());
    QTest::keyClick(form->Emiesiac, Qt::Key_Escape);
  });
  EXPECT_EQ(typed, (std::vector<std::string>{"04", "2007", "05", "2006", "11"}));
}

TEST_F(ParamDrukListyTest, Screenshot) {
  InstallPolishTranslations();
  RunModal(*form, [&] {
    Fill("03", "2006", "PL01");
    const QImage image = form->grab().toImage();
    const testing::ColourSpread spread = testing::SampleColours(image);
    // More than five sampled colours means that the window was really painted and is not a blank
    // area.
    EXPECT_GT(spread.colours, 5);
    // QImage::save does not create folders, so the folder is made first.
    QDir().mkpath(DIDUR_SCREENSHOT_DIR);
    EXPECT_TRUE(image.save(DIDUR_SCREENSHOT_DIR "/param_druk_listy.png"));
  });
}

}  // namespace
}  // namespace didur
