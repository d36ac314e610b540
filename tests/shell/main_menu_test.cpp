/*
 * Tests the main window: its menu tree, tool bar, picture and status panels, and which windows its
 * commands open. The menu is read back into a tree of Items and compared with a literal one, so
 * order, names and captions are checked together. The command tests put stub browsers in the
 * global registry, trigger an item while a timer closes the modal form that appears, and collect
 * the names of the forms seen. Data and Windows() are shared by the whole program, which is why
 * the tests reset them.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "data/globals.h"
#include "platform/widgets/modal_form.h"
#include "platform/widgets/window_registry.h"
#include "shell/picture_view.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

// One menu entry with the entries below it. An action without a menu and one with an empty menu
// look the same here.
struct Item {
  std::string name;
  std::string caption;
  std::vector<Item> sub;
};

// Calls itself for each submenu and keeps the order of the actions. A separator is an action too
// and would come out as an item, so an unexpected one makes the comparison fail.
std::vector<Item> ItemsOf(const QList<QAction*>& actions) {
  std::vector<Item> items;
  for (QAction* a : actions) {
    Item item{a->objectName().toStdString(), a->text().toStdString(), {}};
    if (a->menu()) item.sub = ItemsOf(a->menu()->actions());
    items.push_back(item);
  }
  return items;
}

// Comparing sub comes back to this operator through std::vector, so the whole tree is compared, to
// any depth.
bool operator==(const Item& a, const Item& b) {
  return a.name == b.name && a.caption == b.caption && a.sub == b.sub;
}

// Found by gtest through the namespace of Item and used when a comparison fails, in place of a
// dump of raw bytes. An entry with one item below it prints as: Didur1 "    Didur   " { Kartoteka1
// "Kartoteka" }
void PrintTo(const Item& item, std::ostream* os) {
  *os << item.name << " \"" << item.caption << "\"";
  if (!item.sub.empty()) {
    *os << " {";
    for (const Item& s : item.sub) {
      *os << " ";
      PrintTo(s, os);
    }
    *os << " }";
  }
}

TEST(MainMenu, MenuItemsInOrderWithTheirExactCaptions) {
  TFMenu menu;
  menu.EnsureBuilt();
  // The spaces around some captions are part of the expected text. "Zlecenia" stands in two places
  // under different names: Zlecenia1 below Pace1, and Zlecenia2 on the bar itself.
  const std::vector<Item> expected = {
      {"Didur1", "    Didur   ",
       {{"Kartoteka1", "Kartoteka", {}},
        {"dokementykadrowe1", "Dokumenty kadrowe", {}},
        {"Czaspracy1", "Czas pracy", {}},
        {"Zestawienia1", "Zestawienia", {}}}},
      {"Pace1", "   Płace   ",
       {{"Kartotekapac1", "Kartoteka płac.", {}},
        {"Listy1", "Listy", {}},
        {"Zestawlist1", "Zestaw.list", {}},
        {"Definicjelist1", "Definicje list", {}},
        {"Definicjeskadnikw1", "Definicje składników", {}},
        {"Zlecenia1", "Zlecenia", {}},
        {"Umowyodzieo1", "Umowy o dzieło", {}},
        {"Przelewy1", "Przelewy", {}},
        {"ZestawieniaEmra1", "Zestawienia Emra", {}},
        {"Zestskadnikwpac1", "Zest.składników płac", {}},
        {"Kartotekapracownikamiesic1", "Kartoteka pracownika/miesiąc.", {}}}},
      {"Zlecenia2", "Zlecenia", {}},
      {"Dzielo", "Dzieło", {}},
      {"Podatki1", "   Podatki   ", {}},
      {"Zus1", "   Zus   ", {}},
      {"Operacjesystemowe1", "   Operacje systemowe   ",
       {{"Konfikuracja1", "Konfiguracja", {}},
        {"Zmianaroku1", "Zmiana roku", {}},
        {"Definicjekodwkadr1", "Definicje kodów kadrowych", {}},
        {"Kalendarzzakadowy1", "Kalendarz zakładowy", {}},
        {"Definicjanagwka1", "Definicja nagłówka", {}}}},
  };
  ASSERT_EQ(menu.menuBar()->objectName(), "MainMenu1");
  EXPECT_EQ(ItemsOf(menu.menuBar()->actions()), expected);
}

TEST(MainMenu, WindowToolBarPictureAndStatusPanels) {
  Data.reset();
  // Set before the window is built, and different from the default "06", so the panel is seen to
  // take the year from Data.
  Data.YearSuffix = "07";
  TFMenu menu;
  menu.EnsureBuilt();
  EXPECT_EQ(menu.objectName(), "FMenu");
  EXPECT_EQ(menu.windowTitle(), "FMenu");
  auto* tool_bar = menu.findChild<QWidget*>("ToolBar1");
  ASSERT_NE(tool_bar, nullptr);
  EXPECT_EQ(tool_bar->height(), 49);
  EXPECT_TRUE(tool_bar->children().isEmpty());

  auto* image = menu.findChild<PictureView*>("Image1");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Picture().size(), QSize(1000, 750));

  ASSERT_NE(menu.findChild<QStatusBar*>("StatusBar1"), nullptr);
  EXPECT_EQ(menu.PanelText(0), "System DIDUR");
  menu.show();
  // The widths and positions checked below are final only once the window has been laid out and
  // shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  EXPECT_EQ(menu.PanelText(0), "System DIDUR");
  EXPECT_EQ(menu.PanelText(1), "");
  EXPECT_EQ(menu.PanelText(2), "07");
  const int widths[3] = {200, 200, 50};
  for (int i = 0; i < 3; ++i) {
    auto* panel = menu.findChild<QLabel*>(QStringLiteral("StatusBar1Panel%1").arg(i));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), widths[i]) << i;
  }
  // The picture fills the client area between the tool bar and the status bar.
  EXPECT_GE(image->geometry().top(), tool_bar->geometry().bottom());
  EXPECT_EQ(image->width(), menu.width());
  Data.reset();
}

TEST(MainMenu, YearPanelShowsTheDefaultYear) {
  Data.reset();
  TFMenu menu;
  menu.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  EXPECT_EQ(menu.PanelText(2), "06");
}

// A browse window standing in for one not built here.
class StubBrowser : public ModalForm {
 public:
  explicit StubBrowser(const QString& name) : ModalForm(name) {}
};

class MenuCommands : public ::testing::Test {
 protected:
  // The registry outlives each test, so the stubs are destroyed here and not left to the next one.
  void TearDown() override { Windows().reset(); }

  // Triggers the item and returns the object names of the modal windows
  // that opened, closing each.
  std::vector<std::string> Choose(TFMenu& menu, const char* item) {
    std::vector<std::string> opened;
    // trigger() does not return while a form it opened runs modally, so the closing is done by a
    // timer that fires inside that form's loop. It repeats, so forms opened one after another are
    // each recorded. An item that opens nothing leaves the list empty.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (auto* form = qobject_cast<ModalForm*>(QApplication::activeModalWidget())) {
        // A tick that finds no form showing modally does nothing, and the next one looks again.
        if (form->IsShowingModal()) {
          // While a browser is open the main menu cannot be used.
          EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
          opened.push_back(form->objectName().toStdString());
          shown_.insert(form);
          form->reject();
        }
      }
    });
    closer.start();
    auto* action = menu.findChild<QAction*>(item);
    // gtest's ASSERT macros need a function returning void, so a missing item is reported here and
    // then passed over.
    EXPECT_NE(action, nullptr) << item;
    if (action) action->trigger();
    closer.stop();
    return opened;
  }

  // Holds pointers, so one instance shown twice counts once. The fixture is made anew for each
  // test, so the set starts empty.
  std::set<QObject*> shown_;
};

// The contract browsers are opened from the menu by the program's own test
// (tests/app) and the tax-card and ZUS-card browsers by their own, over a
// data set.
const std::map<std::string, std::string> kCommands = {
    {"Kartoteka1", "BrowKartOsob"},
};

// A stub in place of each command's browser, created as start-up creates windows.
void CreateStubBrowsers() {
  for (const auto& [item, window] : kCommands) {
    // A plain copy for the lambda, as C++17 does not let it capture the structured binding.
    const std::string name = window;
    Windows().Register<StubBrowser>(
        name, [name] { return std::make_unique<StubBrowser>(QString::fromStdString(name)); });
  }
  Windows().CreateAll();
}

TEST_F(MenuCommands, BrowseCommandsOpenTheirBrowsersModallyTheSameInstanceEachTime) {
  CreateStubBrowsers();
  TFMenu menu;
  menu.show();
  for (const auto& [item, window] : kCommands) {
    SCOPED_TRACE(item);
    EXPECT_EQ(Choose(menu, item.c_str()), std::vector<std::string>{window});
    EXPECT_EQ(Choose(menu, item.c_str()), std::vector<std::string>{window});
  }
  // One instance per browser, shown again on the second choice.
  EXPECT_EQ(shown_.size(), kCommands.size());
}

TEST_F(MenuCommands, OtherItemsAndUnbuiltBrowsersOpenNothingAndSayNothing) {
  CreateStubBrowsers();
  TFMenu menu;
  menu.EnsureBuilt();
  testing::ScriptedPrompts prompts;  // any message fails the test
  for (QAction* action : menu.findChildren<QAction*>()) {
    const std::string name = action->objectName().toStdString();
    // Passes over unnamed actions, the browse commands, and entries that only open a submenu.
    if (name.empty() || kCommands.count(name) || action->menu()) continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(Choose(menu, name.c_str()).empty());
  }
  EXPECT_TRUE(shown_.empty());

  // With the browsers not yet built their commands do nothing either.
  Windows().reset();
  // Nothing is registered again before this call, unlike in CreateStubBrowsers, so the commands
  // are expected to find no browser.
  Windows().CreateAll();
  for (const auto& [item, window] : kCommands) {
    SCOPED_TRACE(item);
    EXPECT_TRUE(Choose(menu, item.c_str()).empty());
  }
  prompts.Verify();
}

}  // namespace
}  // namespace didur
