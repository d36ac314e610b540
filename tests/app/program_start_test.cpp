#include "app/program_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "data/globals.h"
#include "data/ui/stat_form.h"
#include "platform/widgets/modal_form.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "shell/find_dialog.h"
#include "shell/fiscal_year_form.h"
#include "shell/login_form.h"
#include "shell/main_menu.h"
#include "shell/view_form.h"

namespace didur {
namespace {

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override { Data.reset(); }
  void TearDown() override {
    Windows().reset();
    Data.reset();
  }

  // The start as the program makes it, without the message loop; returns
  // the object names in the order the instances were made.
  std::vector<std::string> Start(const std::vector<std::string>& parameters) {
    std::string error;
    EXPECT_TRUE(StartUnits(parameters, &error)) << error;
    std::vector<std::string> created;
    RegisterSystemWindows(Windows(), [&](const char* name) { created.emplace_back(name); });
    Windows().CreateAll();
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
  for (const char* browser : {"BrowKartOsob", "BrowKartPlac1", "BrowZlecenia", "BrowUdzielo",
                              "BrowKartPod", "BrowZusOsob"})
    EXPECT_EQ(Windows().State(browser), WindowState::NotYetBuilt) << browser;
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
    Windows().reset();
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

TEST_F(ProgramStart, ARefusedYearStopsTheStartBeforeAnyWindow) {
  std::string error;
  EXPECT_FALSE(StartUnits({"-R7"}, &error));
  EXPECT_NE(error.find("-R7"), std::string::npos) << error;
  EXPECT_EQ(Data.YearSuffix, "06");
}

}  // namespace
}  // namespace didur
