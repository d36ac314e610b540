// The declaration parameter windows, reached from the ZUS-card browser's
// menu: their presets, the refusals of "Twórz", the person picker and the
// calendar, and a declaration written and shown; the browser's transfer
// (F8) and statement (F6) windows.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/zus/zus_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "isam/dataset/bt_table.h"
#include "personnel/ui/frm_dane_osob1.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "shell/view_form.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_f8.h"
#include "tests/shell/modal_driver.h"
#include "tests/zus/kedu_reader.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/ui/parametry_f6zus.h"
#include "zus/ui/parametry_rca.h"
#include "zus/ui/parametry_rsa.h"
#include "zus/ui/parametry_rza.h"
#include "zus/ui/parametry_zua.h"
#include "zus/ui/parametry_zwua.h"
#include "zus/ui/decl_params_form.h"
#include "zus/ui/registration_params_form.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace didur::testing {
namespace {

// Base of the tests below. The browser is already shown, so its card files are open before a menu
// action or function key is used. Each test queues a handler with OnNextModal and only then
// triggers the action, because the window runs inside that call. The checks within a handler are
// skipped silently if the window never appears, which is why each test also asserts a flag set by
// the handler.
class DeclarationWindows : public ZusWindowsTest {
 protected:
  void SetUp() override {
    ZusWindowsTest::SetUp();
    ShowBrowser();
  }
  // Opens the RCA window from the browser's menu and lets drive work in it.
  void ThroughRca(const std::function<void(TParametryRCA&)>& drive) {
    Activate();
    bool shown = false;
    // Queued before the trigger, since trigger returns only when the window is done. The handler
    // captures locals by reference, which holds because it runs while this function is still on
    // the stack.
    OnNextModal<TParametryRCA>([&](TParametryRCA& w) {
      shown = true;
      drive(w);
    });
    browser->PopupMenuPIT->findChild<QAction*>("ZUS_RCA")->trigger();
    EXPECT_TRUE(shown);
  }
  // Works for the three monthly windows (RCA, RZA, RSA), which share these fields. It leaves the
  // declaration date and the zero switch alone, so whatever the window preset there stays in force
  // unless a test changes it.
  static void Fill(TDeclParamsForm& w, const char* from, const char* to, const char* number, const char* month,
                   const char* year) {
    w.EIndeksPocz->SetText(QString::fromLatin1(from));
    w.EIndeksEnd->SetText(QString::fromLatin1(to));
    w.ENumerZest->SetText(QString::fromLatin1(number));
    w.EZaMies->SetText(QString::fromLatin1(month));
    w.EZaRok->SetText(QString::fromLatin1(year));
  }
};

TEST_F(DeclarationWindows, RcaPresetsItsFieldsAndRefusesWhatCannotBeDeclared) {
  struct Case {
    const char* from;
    const char* to;
    const char* number;
    const char* month;
    const char* year;
    const char* date;
    const char* message;
    const char* focused;
  };
  // Each row breaks one thing in an otherwise complete set. An empty index, number "00" and month
  // "00" count as missing and send the focus to the date field, whichever of them is at fault.
  // Month "13" and year "1980" are filled in, so they pass that test and meet the range refusal,
  // which focuses the number. A null date keeps today's.
  const Case cases[] = {
      {"", "000005", "01", "03", "2006", nullptr, "Brak pełnych parametrów do zestawinia- uzupełnij", "EDataZest"},
      {"000001", "000005", "00", "03", "2006", nullptr, "Brak pełnych parametrów do zestawinia- uzupełnij", "EDataZest"},
      {"000001", "000005", "01", "00", "2006", nullptr, "Brak pełnych parametrów do zestawinia- uzupełnij", "EDataZest"},
      {"000001", "000005", "01", "03", "2006", "31-02-2006", "Niepoprawna data: Data deklaracji", "EDataZest"},
      {"000005", "000001", "01", "03", "2006", nullptr, "Indeks końcowy przed początkowym", "EIndeksEnd"},
      {"000001", "000005", "01", "13", "2006", nullptr, "Niepoprawny numer, miesiąc lub rok deklaracji", "ENumerZest"},
      {"000001", "000005", "01", "03", "1980", nullptr, "Niepoprawny numer, miesiąc lub rok deklaracji", "ENumerZest"},
  };
  ThroughRca([&](TParametryRCA& w) {
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Parametry deklracji RCA"));
    EXPECT_EQ(w.EDataZest->DateValue(), QDate::currentDate());
    EXPECT_EQ(w.ENumerZest->Text(), "01");
    EXPECT_EQ(w.EZaRok->Text(), "2006");
    EXPECT_TRUE(w.EZestZer->isChecked());
    EXPECT_TRUE(w.EDataZest->hasFocus());
    Screenshot(&w, "zus_rca_parameters");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      Fill(w, c.from, c.to, c.number, c.month, c.year);
      if (c.date) w.EDataZest->SetText(QString::fromLatin1(c.date));
      // The expected message has to be announced before the click, because the prompt is raised
      // and answered while the click is being handled. Verify then settles this row before the
      // next one starts.
      prompts->Expect(c.message);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
      prompts->Verify();
      EXPECT_TRUE(w.isVisible());
      EXPECT_TRUE(w.findChild<PictureField*>(c.focused)->hasFocus());
      // The rows share one open window. Without this the 31-02-2006 of the fourth row would still
      // be there for the later rows and hide the refusals they are meant to reach.
      w.EDataZest->SetDate(QDate::currentDate());
    }
    // F1 in an index field opens the person picker; its Cancel leaves the field.
    w.EIndeksPocz->SetText(QStringLiteral("000002"));
    w.EIndeksPocz->setFocus();
    // A handler queued from inside another one: the picker opens above the RCA window while that
    // window is still modal.
    OnNextModal<TFrmDaneosob1>([](TFrmDaneosob1& picker) { picker.reject(); });
    QTest::keyClick(w.EIndeksPocz, Qt::Key_F1);
    EXPECT_EQ(w.EIndeksPocz->Text().trimmed(), "000002");
    QTest::keyClick(w.EIndeksPocz, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  });
  // Neither the refused attempts nor leaving with Escape may store anything. The fixture resets
  // these global parameters before the test, so an empty start index shows that the window never
  // wrote them.
  EXPECT_TRUE(Zus.ZusDeclParams.IndeksPocz.empty());
}

TEST_F(DeclarationWindows, RcaWritesTheTransferredMonthAndShowsIt) {
  // The declaration is built from monthly entries, so March must be carried into the ZUS cards
  // first. The transfer returns the name of its report when it runs to the end and an empty string
  // when it is stopped, hence the assertion on "x1.txt".
  ASSERT_EQ(TransferToZusOsob("2006", "03"), "x1.txt");
  bool viewed = false;
  ThroughRca([&](TParametryRCA& w) {
    Fill(w, "000001", "000010", "01", "03", "2006");
    OnNextModal<TViewForm>([&](TViewForm&) { viewed = true; });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_TRUE(viewed);
  EXPECT_EQ(Zus.ZusDeclParams.ZaMies, "03");
  // Fill does not touch the zero switch, so this is the window's checked preset arriving in the
  // parameters.
  EXPECT_TRUE(Zus.ZusDeclParams.DeklZerowe);
  const KeduRead r = ReadKeduFile("ZUSRCA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  ASSERT_EQ(r.documents.size(), 1u);
  int persons = 0;
  // The comparison adds one for every block tagged DDORCA, giving the number of person blocks. The
  // check is a lower bound, not an exact count for the range 000001 to 000010.
  for (const KeduBlock& b : r.documents[0].blocks) persons += b.tag == "DDORCA";
  EXPECT_GE(persons, 8);
}

TEST_F(DeclarationWindows, RsaHasNoZeroSwitchAndNeverAsksForZeroDeclarations) {
  ASSERT_EQ(TransferToZusOsob("2006", "03"), "x1.txt");
  // Set against the expected result: the RSA window has no switch to read, so it must clear the
  // flag itself. Starting from false, the check at the end would pass even if the window left the
  // flag alone.
  Zus.ZusDeclParams.DeklZerowe = true;
  Activate();
  bool shown = false;
  OnNextModal<TParametryRSA>([&](TParametryRSA& w) {
    shown = true;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Parametry deklracji RSA"));
    EXPECT_EQ(w.EZestZer, nullptr);
    Fill(w, "000001", "000050", "01", "03", "2006");
    OnNextModal<TViewForm>([](TViewForm&) {});
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  // The action's name speaks of PIT4, but it is the one that opens the RSA window.
  browser->PopupMenuPIT->findChild<QAction*>("PIT4pop1")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(Zus.ZusDeclParams.DeklZerowe);
  const KeduRead r = ReadKeduFile("ZUSRSA.KDU");
  EXPECT_TRUE(r.ok()) << r.FirstFault();
}

TEST_F(DeclarationWindows, RzaIsReachedFromTheMenuAndWritesItsFile) {
  ASSERT_EQ(TransferToZusOsob("2006", "03"), "x1.txt");
  Activate();
  bool shown = false, viewed = false;
  OnNextModal<TParametryRZA>([&](TParametryRZA& w) {
    shown = true;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Parametry deklracji RZA"));
    EXPECT_NE(w.EZestZer, nullptr);
    Fill(w, "000001", "000050", "02", "03", "2006");
    OnNextModal<TViewForm>([&](TViewForm&) { viewed = true; });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  browser->PopupMenuPIT->findChild<QAction*>("RZAdeklaracjazdrowotne1")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(viewed);
  const KeduRead r = ReadKeduFile("ZUSRZA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  // The first value of the first block joins number, month and year without separators: "02", "03"
  // and "2006" give "02032006". The number 02 differs from the preset 01, so the value must come
  // from the field.
  EXPECT_EQ(r.documents.at(0).blocks.at(0).values.at(0), "02032006");
}

TEST_F(DeclarationWindows, ZwuaPresetsItsDatesShowsTheCodeAndRefusesBeforeItWrites) {
  Activate();
  bool shown = false;
  OnNextModal<TParametryZWUA>([&](TParametryZWUA& w) {
    shown = true;
    for (PictureField* f : {w.EDataZest, w.EDataZmianyKodu, w.EDataZwoln}) EXPECT_EQ(f->DateValue(), QDate::currentDate());
    EXPECT_TRUE(w.EUmowaP->isChecked());
    EXPECT_FALSE(w.CheckBox1->isEnabled());
    EXPECT_EQ(w.EKodWyrej->topLevelItemCount(), 3);
    struct Case {
      std::function<void()> set;
      const char* message;
      PictureField* focused;
    };
    // A valid range from the start, so that the first case below is refused for the unselected
    // deregistration code alone.
    w.EIndeksPocz->SetText(QStringLiteral("000001"));
    w.EIndeksEnd->SetText(QStringLiteral("000050"));
    // The cases build on each other and must stay in this order. The first changes nothing and
    // lacks a code. The second selects one and gets as far as the impossible 30 February. The
    // third clears that date, which is accepted when empty, and so reaches the range check, where
    // 000000 lies before 000001.
    const Case cases[] = {
        {[] {}, "Brak pełnych parametrów do zestawinia- uzupełnij", w.EDataZest},
        {[&] {
           w.EKodWyrej->setCurrentItem(w.EKodWyrej->topLevelItem(1));
           w.EDataZwoln->SetText(QStringLiteral("30-02-2006"));
         },
         "Niepoprawna data: Początkowa data zwolnienia do wyrejestrowania", w.EDataZwoln},
        {[&] {
           w.EDataZwoln->SetText(QString());
           w.EIndeksEnd->SetText(QStringLiteral("000000"));
         },
         "Indeks końcowy przed początkowym", w.EIndeksEnd},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      c.set();
      prompts->Expect(c.message);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
      prompts->Verify();
      EXPECT_TRUE(w.isVisible());
      EXPECT_TRUE(c.focused->hasFocus());
    }
    const QTreeWidgetItem* item = w.EKodWyrej->topLevelItem(2);
    // Emitting the signal runs the window's handler, which copies the code's text to the label,
    // but it does not move the tree's current item. That is why the item is selected separately
    // before the window is accepted.
    emit w.EKodWyrej->itemClicked(w.EKodWyrej->topLevelItem(2), 0);
    EXPECT_EQ(w.LKodwyrej->text(), item->text(0));
    Screenshot(&w, "zus_zwua_parameters");
    // Repairs the range that the last refused case left at 000000.
    w.EIndeksEnd->SetText(QStringLiteral("000050"));
    w.EKodWyrej->setCurrentItem(w.EKodWyrej->topLevelItem(2));
    // Without a first dismissal date every dismissed person is deregistered.
    OnNextModal<TViewForm>([](TViewForm&) {});
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  });
  browser->PopupMenuPIT->findChild<QAction*>("ZWUAwyrejestrowanie1")->trigger();
  EXPECT_TRUE(shown);
  // The third item of the list stands for code "600". The agreement type is "1" because the preset
  // radio button was left alone; the ZUA test selects the other button and gets "2".
  EXPECT_EQ(Zus.ZusDeclParams.KodWyrej, "600");
  EXPECT_EQ(Zus.ZusDeclParams.RodzajUmowy, "1");
  // A cleared date is kept as the blank date picture, two dashes among spaces, and not as an empty
  // string. Code that tests for "no date" has to expect this form.
  EXPECT_EQ(Zus.ZusDeclParams.DataZwoln, "  -  -    ");
  const KeduRead r = ReadKeduFile("ZUSZWUA.KDU");
  EXPECT_TRUE(r.ok()) << r.FirstFault();
}

TEST_F(DeclarationWindows, ZuaIsReachedFromTheMenuRefusesAnEmptyRangeAndWritesItsFile) {
  Activate();
  bool shown = false, viewed = false;
  OnNextModal<TParametryZUA>([&](TParametryZUA& w) {
    shown = true;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Parametry zgłoszenia ZUA"));
    EXPECT_EQ(w.EKodWyrej, nullptr);
    EXPECT_EQ(w.EDataZwoln->DateValue(), QDate::currentDate());
    w.EIndeksPocz->SetText(QString());
    prompts->Expect("Brak pełnych parametrów do zestawinia- uzupełnij");
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    prompts->Verify();
    EXPECT_TRUE(w.isVisible());
    Screenshot(&w, "zus_zua_parameters");
    // The set's first contractor of mandate, whatever his hire date.
    w.EIndeksPocz->SetText(QStringLiteral("000004"));
    // Both ends equal select exactly one person, since the range includes its ends. The single
    // document asserted below depends on that.
    w.EIndeksEnd->SetText(QStringLiteral("000004"));
    w.EDataZwoln->SetText(QString());
    w.EUmowaZ->setChecked(true);
    OnNextModal<TViewForm>([&](TViewForm&) { viewed = true; });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  browser->PopupMenuPIT->findChild<QAction*>("ZUS_ZUA")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(viewed);
  EXPECT_EQ(Zus.ZusDeclParams.RodzajUmowy, "2");
  const KeduRead r = ReadKeduFile("ZUSZUA.KDU");
  ASSERT_TRUE(r.ok()) << r.FirstFault();
  ASSERT_EQ(r.documents.size(), 1u);
  EXPECT_EQ(BlockValues(r.documents[0], "TYUB")[0], "041100");
}

// Whether act opens a modal window above the active one; one that opens is
// cancelled.
bool OpensAModal(const std::function<void()>& act) {
  // Remembers the window that is already modal, because the caller may itself be running inside
  // one. Only a different modal window counts as opened by act.
  QWidget* before = QApplication::activeModalWidget();
  bool opened = false;
  QTimer watch;
  watch.setSingleShot(true);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == before) return;
    opened = true;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  // The timer can fire only while events are processed. If act opens a dialog, act blocks in the
  // dialog's own loop, the timer fires there, rejects the dialog and lets act return. If act opens
  // nothing and runs no loop, the timer is still pending when stop is called and the answer stays
  // false.
  watch.start(0);
  act();
  watch.stop();
  return opened;
}

// Each declaration window twice from the browser's menu. F1 in a date field
// opens the calendar under the field's button, a cleared field getting
// today's date first; F1 in the number, month and year does nothing. A new
// showing puts today into the dates, "01" into the number and the fiscal
// year into the year; everything else the clerk set stays.
TEST_F(DeclarationWindows, DateFieldsTakeF1AndEachShowingResetsOnlyTheDatesNumberAndYear) {
  struct Window {
    const char* action;
    std::vector<const char*> dates;
  };
  // The three monthly windows have one date each, the two registration windows three. The fields
  // are found by object name, so one handler can serve all five windows.
  const Window windows[] = {
      {"ZUS_RCA", {"EDataZest"}},
      {"RZAdeklaracjazdrowotne1", {"EDataZest"}},
      {"PIT4pop1", {"EDataZest"}},
      {"ZUS_ZUA", {"EDataZest", "EDataZmianyKodu", "EDataZwoln"}},
      {"ZWUAwyrejestrowanie1", {"EDataZest", "EDataZmianyKodu", "EDataZwoln"}},
  };
  // A fixed date in the past, so the second showing can tell a date reset to today from one that
  // was merely left as picked.
  const QDate picked(2007, 3, 15);
  for (const Window& win : windows) {
    SCOPED_TRACE(win.action);
    // The first showing changes the fields, the second checks what became of them. Both end with
    // Escape, so the values that stay are kept by the window itself and do not come from accepted
    // parameters.
    for (int showing = 1; showing <= 2; ++showing) {
      SCOPED_TRACE(showing);
      Activate();
      bool shown = false;
      OnNextModal<ModalForm>([&](ModalForm& w) {
        shown = true;
        auto field = [&](const char* name) { return w.findChild<PictureField*>(name); };
        // The two families of windows have different fields. One of these pointers is null in each
        // pass, and the branches below rely on that to choose the fields to set and check.
        auto* monthly = qobject_cast<TDeclParamsForm*>(&w);
        auto* registration = qobject_cast<TRegistrationParamsForm*>(&w);
        ASSERT_TRUE(monthly || registration);
        for (const char* name : win.dates) EXPECT_EQ(field(name)->DateValue(), QDate::currentDate()) << name;
        if (showing == 1) {
          for (const char* name : win.dates) {
            SCOPED_TRACE(name);
            PictureField* date = field(name);
            // The button's name is the field's name with its leading E replaced by Btn: name + 1
            // skips one character, so "EDataZest" leads to "BtnDataZest".
            const QString button = QStringLiteral("Btn") + QString::fromLatin1(name + 1);
            auto* attached = w.findChild<QPushButton*>(button);
            ASSERT_NE(attached, nullptr);
            date->SetText(QString());
            date->setFocus();
            // Cancelled: the cleared field keeps today's date.
            OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& c) {
              const QPoint corner = attached->mapToGlobal(QPoint(attached->width(), attached->height()));
              // QRect::topRight gives the last column inside the rectangle, one less than its
              // right edge. For a button ending at x = 120 and a calendar covering x = 20 to 119,
              // topRight is 119, and the added 1 makes it meet the button's lower right corner.
              EXPECT_EQ(c.geometry().topRight() + QPoint(1, 0), corner);
              EXPECT_EQ(c.Date(), QDate::currentDate());
              c.reject();
            });
            QTest::keyClick(date, Qt::Key_F1);
            EXPECT_EQ(date->DateValue(), QDate::currentDate());
            OnNextModal<TfrmCalendarPopup>([&](TfrmCalendarPopup& c) {
              c.SetDate(picked);
              QTest::mouseClick(c.BitBtn1, Qt::LeftButton);
            });
            QTest::keyClick(date, Qt::Key_F1);
            EXPECT_EQ(date->DateValue(), picked);
          }
          field("EIndeksPocz")->SetText(QStringLiteral("000003"));
          field("EIndeksEnd")->SetText(QStringLiteral("000009"));
          if (monthly) {
            // Number and year are set away from their presets "01" and "2006" so that the second
            // showing can prove their reset. The month has no such reset and must come back as
            // "09".
            monthly->ENumerZest->SetText(QStringLiteral("07"));
            monthly->EZaMies->SetText(QStringLiteral("09"));
            monthly->EZaRok->SetText(QStringLiteral("2005"));
            for (PictureField* f : {monthly->ENumerZest, monthly->EZaMies, monthly->EZaRok}) {
              f->setFocus();
              EXPECT_FALSE(OpensAModal([f] { QTest::keyClick(f, Qt::Key_F1); })) << f->objectName().toStdString();
            }
            // The RSA window has no zero switch and the ZUA window no code list, so both pointers
            // are tested before use here and in the second showing.
            if (monthly->EZestZer) monthly->EZestZer->setChecked(false);
          } else {
            registration->EUmowaZ->setChecked(true);
            if (registration->EKodWyrej) registration->EKodWyrej->setCurrentItem(registration->EKodWyrej->topLevelItem(1));
          }
        } else {
          EXPECT_TRUE(field("EDataZest")->hasFocus());
          EXPECT_EQ(field("EIndeksPocz")->Text().trimmed(), "000003");
          EXPECT_EQ(field("EIndeksEnd")->Text().trimmed(), "000009");
          if (monthly) {
            EXPECT_EQ(monthly->ENumerZest->Text(), "01");
            EXPECT_EQ(monthly->EZaRok->Text(), "2006");
            EXPECT_EQ(monthly->EZaMies->Text(), "09");
            if (monthly->EZestZer) {
              EXPECT_FALSE(monthly->EZestZer->isChecked());
            }
          } else {
            EXPECT_TRUE(registration->EUmowaZ->isChecked());
            if (registration->EKodWyrej) {
              EXPECT_EQ(registration->EKodWyrej->currentItem(), registration->EKodWyrej->topLevelItem(1));
            }
          }
        }
        QTest::keyClick(&w, Qt::Key_Escape);
      });
      browser->PopupMenuPIT->findChild<QAction*>(win.action)->trigger();
      EXPECT_TRUE(shown);
    }
  }
  prompts->Verify();
}

TEST_F(DeclarationWindows, F8CarriesTheMonthIntoTheZusCardsAndShowsTheReport) {
  Cards().First();
  const std::string index = CurrentIndex();
  Record entry(layouts::SkKZus);
  // The key is the card's key followed by the month in two places, left-aligned, so March is "3 "
  // and not "03". The entry must be absent now; otherwise finding it after the transfer would
  // prove nothing.
  ASSERT_FALSE(Find(FileSet::SkladZusOsob, ZusCardKey(index) + "3 ", entry));
  // An old report in the folder would satisfy the checks at the end even if this transfer wrote
  // none.
  QFile::remove(QStringLiteral("x1.txt"));
  // The browser, not an earlier test, provides the ZUS transfer.
  Tax.TransferToZusOsob = nullptr;
  Activate();
  const int months_before = browser->XDBGridSkZusOsob->model()->rowCount();
  bool shown = false;
  QString viewed;
  OnNextModal<TParametryF8>([&](TParametryF8& w) {
    shown = true;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Parametry do przeniesienia kart.podatkowych"));
    w.ParamRokMies->SetText(QStringLiteral("2006-03"));
    OnNextModal<TViewForm>([&](TViewForm& v) { viewed = v.windowTitle(); });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  });
  QTest::keyClick(browser->XDBGrid1, Qt::Key_F8);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Tax.TransferMode, "02");
  EXPECT_TRUE(viewed.endsWith(QStringLiteral("x1.txt"))) << viewed.toStdString();
  ASSERT_TRUE(Find(FileSet::SkladZusOsob, ZusCardKey(index) + "3 ", entry));
  // The clerk sees the new month under the card at once.
  EXPECT_EQ(browser->XDBGridSkZusOsob->model()->rowCount(), months_before + 1);
  QFile report(QStringLiteral("x1.txt"));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  EXPECT_TRUE(report.readAll().contains("DANYCH DO KARTOTEK ZUS"));
  prompts->Verify();
}

// Once the report of the transfer is closed, the browser has the keyboard
// again: its next function key works without a click.
TEST_F(DeclarationWindows, AfterTheReportTheBrowsersKeysWorkAtOnce) {
  Tax.TransferToZusOsob = nullptr;
  Activate();
  // Gives the browser a definite focus widget, so there is one particular place for the keyboard
  // to return to.
  browser->XDBGrid1->setFocus();
  OnNextModal<TParametryF8>([&](TParametryF8& w) {
    w.ParamRokMies->SetText(QStringLiteral("2006-03"));
    OnNextModal<TViewForm>([&](TViewForm& v) { v.close(); });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  QTest::keyClick(browser->XDBGrid1, Qt::Key_F8);
  // The window system activates windows asynchronously, so the test waits before it looks at the
  // focus. F6 is then sent to whatever widget has the focus, as a real key press would be, and not
  // to the grid by name.
  EXPECT_TRUE(QTest::qWaitForWindowActive(browser));
  ASSERT_EQ(QApplication::focusWidget(), browser->XDBGrid1);
  QString opened;
  OnNextModal<ModalForm>([&](ModalForm& w) { opened = w.objectName(); });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(opened, "ParametryF6Zus");
  prompts->Verify();
}

TEST_F(DeclarationWindows, F6FillsTheStatementChoicesAndClosesWithoutAStatement) {
  Activate();
  // Every value here differs from what the window shows at opening. This proves two things at
  // once: the presets do not come from the stored choices, and Cancel does not write the presets
  // over them.
  Tax.StatementParams = StatementParamsRec{"05", "06", false, false, false, 1};
  bool shown = false;
  // Cancel leaves the choices as they were.
  OnNextModal<TParametryF6Zus>([&](TParametryF6Zus& w) {
    shown = true;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Parametry do zestawienia kart.Zus"));
    EXPECT_EQ(w.EMiesPocz->Text(), "01");
    EXPECT_EQ(w.EMiesKonc->Text(), "12");
    EXPECT_TRUE(w.EZestAktualny->isChecked());
    EXPECT_TRUE(w.EpaskiIndywidualne->isChecked());
    EXPECT_TRUE(w.EpomijajSkZer->isChecked());
    EXPECT_TRUE(w.EpodgladZest->isChecked());
    Screenshot(&w, "zus_statement_parameters");
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
  });
  QTest::keyClick(browser->XDBGrid1, Qt::Key_F6);
  ASSERT_TRUE(shown);
  EXPECT_EQ(Tax.StatementParams.MiesPocz, "05");
  EXPECT_EQ(Tax.StatementParams.Drukuj, 1);

  // Whatever the months, nothing is refused, written or shown.
  Activate();
  OnNextModal<TParametryF6Zus>([&](TParametryF6Zus& w) {
    EXPECT_TRUE(w.EpaskiIndywidualne->isChecked());
    // A range that ends before it begins. The declaration windows refuse that for indexes, but
    // this window takes the months as they are and closes.
    w.EMiesPocz->SetText(QStringLiteral("03"));
    w.EMiesKonc->SetText(QStringLiteral("02"));
    w.EZestWszyscy->setChecked(true);
    w.EpomijajSkZer->setChecked(false);
    w.EWydrukZest->setChecked(true);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  });
  QTest::keyClick(browser->XDBGrid1, Qt::Key_F6);
  const StatementParamsRec& p = Tax.StatementParams;
  EXPECT_EQ(p.MiesPocz, "03");
  EXPECT_EQ(p.MiesKonc, "02");
  EXPECT_FALSE(p.Indywidualne);
  EXPECT_TRUE(p.PaskiIndywidualne);
  EXPECT_FALSE(p.PomijajZerowe);
  EXPECT_EQ(p.Drukuj, 1);
  prompts->Verify();
  // The prompter's transcript covers both showings, so neither the cancelled nor the accepted one
  // raised a message.
  EXPECT_TRUE(prompts->transcript().empty());
}

}  // namespace
}  // namespace didur::testing
