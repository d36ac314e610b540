// The program started on the data set with one of its files gone (or the
// folder turned read-only) and the clerk declining what is offered: each
// window that needs the file says so once, is not shown without the file it
// shows, and otherwise stays with the commands that need the file refused
// by its name; the rest of the program works on.
#include "app/program_start.h"
// Before Qt, whose "slots" keyword would break it.
#include "isam/engine_internal.h"
#include "tests/app/end_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "data/open_files.h"
#include "data/window_files.h"
#include "isam/file_names.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/dane_osobowe.h"
#include "platform/widgets/modal_form.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/main_menu.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/refusing_medium.h"
#include "tests/support/scripted_prompts.h"

namespace didur::testing {
namespace {

const std::string kZusCreate = "Zbior danych ZusOsob nie istnieje. Czy utworzyc nowy";
const std::string kKartPodCreate = "Zbior danych KartPod nie istnieje. Czy utworzyc nowy";
const std::string kKodyCreate = "Zbior danych BazaKody nie istnieje. Czy utworzyc nowy";

class MissingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    EndProgram();
    fixtures::CopySharedDataSet();
    // The set was built with an engine of its own.
    EndProgram();
    prompts = std::make_unique<ScriptedPrompts>();
  }
  void TearDown() override {
    prompts.reset();
    EndProgram();
  }

  static void Remove(const char* base) {
    for (const char* ext : {".DAT", ".IX"}) ASSERT_EQ(std::remove((std::string(base) + ext).c_str()), 0) << base;
  }

  // The program's start as RunProgram makes it, up to its main window.
  void Start() {
    std::string error;
    ASSERT_TRUE(StartUnits({}, &error)) << error;
    CreateSystemWindows();
    prompts->Verify();
    menu = Windows().Get<TFMenu>("FMenu");
    ASSERT_NE(menu, nullptr);
    menu->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  }

  // Chooses the menu item; drive runs in the window it shows, which is then
  // closed. False when no window was shown.
  bool Choose(const char* item, const std::function<void(ModalForm&)>& drive = {}) {
    auto shown = std::make_shared<bool>(false);
    auto over = std::make_shared<bool>(false);
    QTimer::singleShot(0, [shown, over, drive] {
      auto* window = qobject_cast<ModalForm*>(QApplication::activeModalWidget());
      if (*over || window == nullptr) return;
      *shown = true;
      window->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window));
      if (drive) drive(*window);
      window->reject();
    });
    auto* action = menu->findChild<QAction*>(item);
    EXPECT_NE(action, nullptr) << item;
    if (action) action->trigger();
    *over = true;
    return *shown;
  }

  // A message shown over the window and closed: the window is activated
  // again, as after every box the clerk answers.
  static void MessageOver(QWidget& window) {
    QDialog box(&window);
    QTimer::singleShot(0, &box, &QDialog::accept);
    box.exec();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  static void Click(QWidget& window, const char* button) {
    auto* b = window.findChild<QToolButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }

  std::unique_ptr<ScriptedPrompts> prompts;
  TFMenu* menu = nullptr;
};

// The employee browser shows the persons without their ZUS cards: asked
// once when opened, not after each message, and every command on an
// employee refused by the file's name; the ZUS browser, whose file it is,
// is not shown; the tax browser works.
TEST_F(MissingFiles, ZusCardsDeclinedAreAskedOncePerWindowAndTheirCommandsRefused) {
  Remove("KARZUS06");
  prompts->ExpectNo(kZusCreate);
  Start();

  const std::string refused = FileNotOpenText("ZusOsob");
  prompts->ExpectNo(kZusCreate);
  EXPECT_TRUE(Choose("Kartoteka1", [&](ModalForm& w) {
    prompts->Verify();
    MessageOver(w);
    MessageOver(w);
    for (const char* button : {"TBAddOsob", "TBszukajOsob", "TBDelOsob"}) {
      prompts->Expect(refused);
      Click(w, button);
      prompts->Verify();
    }
    prompts->Expect(refused);
    static_cast<TBrowKartOsob&>(w).DBGrid1DblClick();
    prompts->Verify();
    EXPECT_TRUE(w.isVisible());
  }));
  prompts->Verify();

  prompts->ExpectNo(kZusCreate);
  EXPECT_FALSE(Choose("Zus1"));
  prompts->Verify();

  EXPECT_TRUE(Choose("Podatki1"));
  prompts->Verify();
  EXPECT_FALSE(FileNameExists("KARZUS06.DAT"));
}

// Without the tax cards: the employee browser and the contract browser
// stay with their commands refused, the tax browser is not shown; the
// payroll browser works.
TEST_F(MissingFiles, TaxCardsDeclinedKeepTheOtherWindowsWithTheirCommandsRefused) {
  Remove("KARPOD06");
  Start();
  const std::string refused = FileNotOpenText("KartPod");

  prompts->ExpectNo(kKartPodCreate);
  EXPECT_TRUE(Choose("Kartoteka1", [&](ModalForm& w) {
    MessageOver(w);
    prompts->Expect(refused);
    Click(w, "TBAddOsob");
    prompts->Verify();
  }));
  prompts->Verify();

  prompts->ExpectNo(kKartPodCreate);
  EXPECT_FALSE(Choose("Podatki1"));
  prompts->Verify();

  prompts->ExpectNo(kKartPodCreate);
  EXPECT_TRUE(Choose("Zlecenia2", [&](ModalForm& w) {
    prompts->Expect(refused);
    QTest::keyClick(&w, Qt::Key_F2);
    prompts->Verify();
  }));
  prompts->Verify();

  prompts->ExpectNo(kKartPodCreate);
  EXPECT_TRUE(Choose("Kartotekapac1"));
  prompts->Verify();
}

// A dictionary declined at the start is asked about once per opening of a
// window that needs it, not at each activation; its commands are refused.
TEST_F(MissingFiles, TheCodesDeclinedAreAskedOncePerOpeningOfTheWindowThatNeedsThem) {
  Remove("KODY");
  prompts->ExpectNo(kKodyCreate);
  Start();
  const std::string refused = FileNotOpenText("BazaKody");

  for (int opening = 0; opening < 2; ++opening) {
    prompts->ExpectNo(kKodyCreate);
    EXPECT_TRUE(Choose("Kartoteka1", [&](ModalForm& w) {
      prompts->Verify();
      MessageOver(w);
      prompts->Expect(refused);
      w.findChild<QAction*>("Umowaoprac1")->trigger();
      prompts->Verify();
      MessageOver(w);
      // The employee himself is edited as ever; a code typed there cannot
      // be checked without the codes, and saying it does not exist would
      // be untrue.
      bool edited = false;
      OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& editor) {
        edited = true;
        if (opening > 0) return;
        auto* code = editor.findChild<PictureField*>("EZatrStanowisko");
        ASSERT_NE(code, nullptr);
        code->SetText(QStringLiteral("0001"));
        prompts->Expect(CodeNotCheckedText(FileSet::BazaKody, "Stanowisko"));
        QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
        prompts->Verify();
        EXPECT_TRUE(editor.isVisible());
      });
      static_cast<TBrowKartOsob&>(w).DBGrid1DblClick();
      EXPECT_TRUE(edited);
    }));
    prompts->Verify();
  }

  prompts->ExpectNo(kKodyCreate);
  EXPECT_TRUE(Choose("Kartotekapac1", [&](ModalForm& w) {
    prompts->Expect(refused);
    QTest::keyClick(&w, Qt::Key_F8);
    prompts->Verify();
  }));
  prompts->Verify();
  EXPECT_FALSE(FileNameExists("KODY.DAT"));
}

// On a folder that takes no writes no browser can open its file: each is
// told once, in words naming the file, and is not shown; once the medium
// takes writes again each opens.
TEST_F(MissingFiles, OnAReadOnlyFolderEachBrowserSaysSoOnceAndIsNotShown) {
  struct Browser {
    const char* item;
    const char* set;
  };
  const Browser browsers[] = {{"Kartoteka1", "BazaOsob"}, {"Kartotekapac1", "PlacOsob"}, {"Zlecenia2", "Zlecenia"},
                              {"Dzielo", "UDzielo"},       {"Podatki1", "KartPod"},      {"Zus1", "ZusOsob"}};
  {
    RefusingMedium medium;
    medium.fault = RefusingMedium::Fault::ReadOnly;
    prompts->Expect("Zbiór BazaKody jest tylko do odczytu (brak prawa zapisu w folderze danych).");
    Start();
    for (const Browser& b : browsers) {
      SCOPED_TRACE(b.item);
      prompts->Expect(std::string("Zbiór ") + b.set + " jest tylko do odczytu (brak prawa zapisu w folderze danych).");
      EXPECT_FALSE(Choose(b.item));
      prompts->Verify();
    }
  }
  for (const Browser& b : browsers) {
    SCOPED_TRACE(b.item);
    EXPECT_TRUE(Choose(b.item));
    prompts->Verify();
  }
}

}  // namespace
}  // namespace didur::testing
