#include "app/program_start.h"
// Before Qt, whose "slots" keyword would break it.
#include "isam/engine_internal.h"
#include "tests/app/end_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTest>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "isam/file_names.h"
#include "isam/os_env.h"
#include "data/ui/stat_form.h"
#include "platform/widgets/modal_form.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "shell/find_dialog.h"
#include "shell/fiscal_year_form.h"
#include "shell/login_form.h"
#include "shell/main_menu.h"
#include "shell/view_form.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kody.h"
#include "personnel/ui/frm_kodysklad.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "tests/isam/lock_holder_station.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::EndProgram;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override { EndProgram(); }
  void TearDown() override { EndProgram(); }

  // The start as the program makes it, without the message loop; returns
  // the object names in the order the instances were made. The files that
  // open at start-up are made first, unless the test is about their absence.
  std::vector<std::string> Start(const std::vector<std::string>& parameters, bool make_files = true) {
    std::string error;
    EXPECT_TRUE(StartUnits(parameters, &error)) << error;
    if (make_files) {
      InitEngine(2, 30);
      EXPECT_TRUE(CreateBazaOsob());
      EXPECT_TRUE(CreateBazaKody());
      EXPECT_TRUE(CreateUrzadSkarb());
      EXPECT_TRUE(CreateBazaKodysklad());
      IsamIndDescr iid{};
      iid.keys[0].length = 14;
      NewFileblock("kasaChor", 119, 1, iid);
      EXPECT_TRUE(CreateZusOsob());
    }
    std::vector<std::string> created;
    CreateSystemWindows([&](const char* name) { created.emplace_back(name); });
    return created;
  }
};

TEST_F(ProgramStart, WindowsThatExistAreMadeOnceInTheSystemsOrder) {
  const std::vector<std::string> created = Start({"-r07"});
  std::vector<std::string> in_order;
  for (const WindowSlot& slot : SystemWindowOrder())
    if (Windows().State(slot.object_name) == WindowState::Created) in_order.emplace_back(slot.object_name);
  EXPECT_EQ(created, in_order);
  ASSERT_FALSE(created.empty());
  EXPECT_EQ(created.front(), "FMenu");

  EXPECT_NE(Windows().Get<TFMenu>("FMenu"), nullptr);
  EXPECT_NE(Windows().Get<TForm2>("Form2"), nullptr);
  EXPECT_NE(Windows().Get<TForm3>("Form3"), nullptr);
  EXPECT_NE(Windows().Get<TfrmCalendarPopup>("frmCalendarPopup"), nullptr);
  EXPECT_NE(Windows().Get<TViewForm>("ViewForm"), nullptr);
  EXPECT_NE(Windows().Get<TFindDlg>("FindDlg"), nullptr);
  EXPECT_NE(Windows().Get<TStatForm>("StatForm"), nullptr);
  auto* module = Windows().Get<TDMDidur1>("DMDidur1");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module, DMDidur1);
  EXPECT_TRUE(module->KoOsoba.Active());
  EXPECT_TRUE(module->KoZusOsob.Active());
  EXPECT_FALSE(module->KoKartPod.Active());
  EXPECT_TRUE(Windows().Get<TFrmKody>("FrmKody")->KoKody.Active());
  EXPECT_TRUE(Windows().Get<TFRMUrzedySk>("FRMUrzedySk")->KoIzbaSkarb.Active());
  EXPECT_TRUE(Windows().Get<TFrmKasaChor>("FrmKasaChor")->KoKasaChor.Active());
  EXPECT_TRUE(Windows().Get<TFrmKodysklad>("FrmKodysklad")->KoKodySklad.Active());
  // The payroll-card browser opens its tables when shown, not when made.
  EXPECT_EQ(Windows().State("BrowKartPlac1"), WindowState::Created);
  EXPECT_EQ(Windows().State("DanePlacosob"), WindowState::Created);
  EXPECT_FALSE(module->KoPlacOsob.Active());
  // So do the contract browsers and the tax-card browser.
  for (const char* window : {"BrowZlecenia", "DaneZlecenie", "DokZlecenia", "BrowUdzielo", "DaneUDzielo", "DokUdzielo",
                             "BrowKartPod"})
    EXPECT_EQ(Windows().State(window), WindowState::Created) << window;
  EXPECT_FALSE(module->KoZlecenia.Active());
  EXPECT_FALSE(module->KoUDzielo.Active());
  // The employee browser opens its query and files at its activation.
  EXPECT_EQ(Windows().State("BrowKartOsob"), WindowState::Created);
}

TEST_F(ProgramStart, MainWindowShowsTheYearOfTheCommandLine) {
  struct Case {
    std::vector<std::string> parameters;
    const char* year;
  };
  for (const Case& c : {Case{{"-r07"}, "07"}, Case{{}, "06"}, Case{{"-X", "R05", "-D5"}, "06"}}) {
    SCOPED_TRACE(c.year);
    Start(c.parameters);
    TFMenu* menu = Windows().Get<TFMenu>("FMenu");
    ASSERT_NE(menu, nullptr);
    menu->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->PanelText(0), "System DIDUR");
    EXPECT_EQ(menu->PanelText(1), "");
    EXPECT_EQ(menu->PanelText(2), c.year);
    EXPECT_EQ(Data.KartPodFileName, std::string("KARPOD") + c.year);
    EndProgram();
  }
}

TEST_F(ProgramStart, OnlyTheMainWindowShowsLogInAndFiscalYearNever) {
  Start({"-R07"});
  TFMenu* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::qWait(20);
  for (const WindowSlot& slot : SystemWindowOrder()) {
    auto* window = qobject_cast<QWidget*>(Windows().Object(slot.object_name));
    if (window && window != menu) {
      EXPECT_FALSE(window->isVisible()) << slot.object_name;
    }
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  auto* login = Windows().Get<TForm2>("Form2");
  auto* year = Windows().Get<TForm3>("Form3");
  ASSERT_NE(login, nullptr);
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(login->windowTitle(), "Logowanie -  Weryfikacja użytkownika");
  EXPECT_EQ(year->windowTitle(), "Zmiana roku obrotowego");
}

TEST_F(ProgramStart, InAnEmptyFolderTheMissingFilesAreOfferedForCreation) {
  {
    testing::ScriptedPrompts prompts;
    // In the order of the windows that open them.
    prompts.ExpectYes("Zbior danych BazaKody nie istnieje. Czy utworzyc nowy");
    prompts.ExpectYes("Zbior danych UrzadSkarb nie istnieje. Czy utworzyc nowy");
    prompts.ExpectYes("Zbior danych kasaChor nie istnieje. Czy utworzyc nowy");
    prompts.ExpectYes("Zbior danych BazaKodysklad nie istnieje. Czy utworzyc nowy");
    prompts.ExpectYes("Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy");
    prompts.ExpectYes("Zbior danych ZusOsob nie istnieje. Czy utworzyc nowy");
    Start({"-r07"}, false);
  }
  for (const char* file : {"KODY.DAT", "URZADSKA.DAT", "kasaChor.DAT", "KODSKLAD.DAT"})
    EXPECT_TRUE(FileNameExists(file)) << file;
  EXPECT_TRUE(FileNameExists("OSOBY.DAT"));
  EXPECT_TRUE(FileNameExists("KARZUS07.DAT"));
  TFMenu* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  EXPECT_EQ(menu->PanelText(2), "07");
  ASSERT_NE(DMDidur1, nullptr);
  EXPECT_TRUE(DMDidur1->KoZusOsob.Active());
  EndProgram();

  // Refused: the start goes on to the main window without the persons, and
  // the employee browser, which needs them, asks again when it is opened.
  testing::ScriptedPrompts prompts;
  prompts.ExpectNo("Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy");
  std::remove("OSOBY.DAT");
  std::remove("OSOBY.IX");
  Start({"-r07"}, false);
  prompts.Verify();
  ASSERT_NE(DMDidur1, nullptr);
  EXPECT_FALSE(DMDidur1->KoOsoba.Active());
  EXPECT_TRUE(DMDidur1->KoZusOsob.Active());
  menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  prompts.ExpectNo("Zbior danych Bazaosob nie istnieje. Czy utworzyc nowy");
  auto* item = menu->findChild<QAction*>("Kartoteka1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  prompts.Verify();
  EXPECT_FALSE(Windows().Get<TBrowKartOsob>("BrowKartOsob")->isVisible());
  EXPECT_FALSE(FileNameExists("OSOBY.DAT"));
}

// A repaired file system leaves the journals written meanwhile as zeros.
// Beside a file of the file set, beside kasaChor (which only a table opens)
// and beside the ZUS cards of the data module: no question, the start
// reaches its main window, every file opens and its journal is made anew.
TEST_F(ProgramStart, ZeroedJournalsAreNoDamage) {
  Start({"-r07"});
  EndProgram();
  const std::vector<std::string> journals = {"KODY.DIA", "kasaChor.DIA", "KARZUS07.DIA"};
  for (const std::string& dia : journals) {
    ASSERT_EQ(ReadFileBytes(dia).size(), 54u) << dia;
    WriteFileBytes(dia, std::string(54, '\0'));
  }
  {
    testing::ScriptedPrompts prompts;
    Start({"-r07"}, false);
  }
  TFMenu* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  EXPECT_TRUE(Windows().Get<TFrmKody>("FrmKody")->KoKody.Active());
  EXPECT_TRUE(Windows().Get<TFrmKasaChor>("FrmKasaChor")->KoKasaChor.Active());
  EXPECT_TRUE(DMDidur1->KoZusOsob.Active());
  for (const std::string& dia : journals) {
    const std::string bytes = ReadFileBytes(dia);
    ASSERT_GE(bytes.size(), 3u) << dia;
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]) | static_cast<unsigned char>(bytes[2]) << 8, 2000) << dia;
  }
}

// A file the start cannot open is told once and the start goes on to the
// main window without it; the window that needs it says so when opened.
TEST_F(ProgramStart, AFileTheStartCannotOpenIsToldOnceAndTheStartGoesOn) {
  Start({"-r07"});
  EndProgram();
  // Left by a change that stopped half-way: its update flag.
  std::string funds = ReadFileBytes("kasaChor.DAT");
  funds[20] = 1;
  WriteFileBytes("kasaChor.DAT", funds);
  const std::string told = "Nie można otworzyć zbioru KasaChor (błąd 10010).";
  testing::ScriptedPrompts prompts;
  prompts.Expect(told);
  Start({"-r07"}, false);
  prompts.Verify();
  TFMenu* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  auto* picker = Windows().Get<TFrmKasaChor>("FrmKasaChor");
  EXPECT_FALSE(picker->KoKasaChor.Active());
  EXPECT_TRUE(Windows().Get<TFrmKody>("FrmKody")->KoKody.Active());
  EXPECT_TRUE(DMDidur1->KoOsoba.Active());

  prompts.Expect(told);
  std::string code = "X", name = "Y";
  EXPECT_FALSE(picker->WybierzKase(code, name));
  prompts.Verify();
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(code, "X");
  EXPECT_EQ(name, "Y");
}

// The medium refuses every write (a folder mounted read-only; tests run as
// root, so the refusal is made through the operating-system seam): the
// start tells it once, in Polish, and reaches its main window.
TEST_F(ProgramStart, AReadOnlyFolderIsToldOnceAtTheStart) {
  Start({"-r07"});
  EndProgram();
  class ReadOnlyMount : public OsEnv {
   public:
    int Open(const std::string& path, OpenMode mode) override {
      return mode == OpenMode::ReadOnly ? OsEnv::Open(path, mode) : -EROFS;
    }
    std::int64_t PWrite(int, const void*, std::size_t, std::int64_t) override { return -EROFS; }
    int Truncate(int, std::int64_t) override { return -EROFS; }
    int Unlink(const std::string&) override { return -EROFS; }
    int RenameNoReplace(const std::string&, const std::string&) override { return -EROFS; }
    int Rename(const std::string&, const std::string&) override { return -EROFS; }
  } env;
  SetOsEnv(&env);
  {
    testing::ScriptedPrompts prompts;
    prompts.Expect("Zbiór BazaKody jest tylko do odczytu (brak prawa zapisu w folderze danych).");
    Start({"-r07"}, false);
    prompts.Verify();
    EXPECT_EQ(prompts.transcript().size(), 1u);
  }
  SetOsEnv(nullptr);
  TFMenu* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
  EXPECT_FALSE(DMDidur1->KoOsoba.Active());
}

// Started while another station holds KARZUS07: the wait is shown before
// the main window, and goes once the station lets go; nothing is asked.
TEST_F(ProgramStart, AFileHeldByAnotherStationIsShownWaitingAtTheStart) {
  Start({"-r07"});
  EndProgram();
  // Its write lock: the slot area of a file of two keys.
  testing::LockHolderStation other(LOCK_HOLDER, {"KARZUS07.DIA", "3", "51"});
  ASSERT_EQ(other.answer(), "held");
  testing::ScriptedPrompts prompts;
  bool menu_visible = true;
  prompts.on_notice = [&](const std::string& text) {
    if (text.empty()) return;
    TFMenu* menu = Windows().Get<TFMenu>("FMenu");
    menu_visible = menu && menu->isVisible();
    EXPECT_EQ(other.Stop(), 0);
  };
  Start({"-r07"}, false);
  EXPECT_EQ(prompts.notices(), (std::vector<std::string>{LockWaitNotice("ZusOsob"), ""}));
  EXPECT_FALSE(menu_visible);
  EXPECT_TRUE(prompts.texts().empty());
  ASSERT_NE(DMDidur1, nullptr);
  EXPECT_TRUE(DMDidur1->KoZusOsob.Active());
}

TEST_F(ProgramStart, TheMenuOpensTheEmployeeBrowser) {
  Start({"-r07"});
  for (FileSet set : {FileSet::KartPod, FileSet::DaneCfg, FileSet::BazaUmowy, FileSet::BazaSwiadPracy})
    ASSERT_TRUE(CreateFileSet(set)) << Engine.EngineError;
  TFMenu* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  testing::ScriptedPrompts prompts;
  prompts.ExpectYes("Zbior danych OpisOsob nie istnieje. Czy utworzyc nowy");
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* browser = qobject_cast<TBrowKartOsob*>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    shown = true;
    browser->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(browser));
    EXPECT_EQ(browser->windowTitle(), "Kartoteki Osob");
    EXPECT_TRUE(browser->QuOsoba.Active());
    EXPECT_TRUE(browser->KoOsobExt.Active());
    EXPECT_TRUE(DMDidur1->KoKartPod.Active());
    const QString dir = QStringLiteral(DIDUR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(browser->grab().toImage().save(dir + "/employee_browser_from_menu.png"));
    browser->reject();
  });
  auto* item = menu->findChild<QAction*>("Kartoteka1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(shown);
  prompts.Verify();
  EndProgram();
}

TEST_F(ProgramStart, ARefusedYearStopsTheStartBeforeAnyWindow) {
  std::string error;
  EXPECT_FALSE(StartUnits({"-R7"}, &error));
  EXPECT_NE(error.find("-R7"), std::string::npos) << error;
  EXPECT_EQ(Data.YearSuffix, "06");
}

}  // namespace
}  // namespace didur
