// The contract browsers reached as the clerk reaches them: the program
// started on the data set, "Zlecenia" and "Dzieło" chosen in the main menu,
// a contract opened in its editor from the browser's grid.
#include "app/program_start.h"
// Before Qt, whose "slots" keyword would break it.
#include "isam/engine_internal.h"
#include "tests/app/end_program.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "payroll/ui/brow_udzielo.h"
#include "payroll/ui/brow_zlecenia.h"
#include "payroll/ui/contract_editor.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/main_menu.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/scripted_prompts.h"

namespace didur::testing {
namespace {

TEST(ContractMenu, ZleceniaAndDzieloOpenTheBrowsersOverTheYearsContracts) {
  fixtures::CopySharedDataSet();
  EndProgram();
  std::string error;
  ASSERT_TRUE(StartUnits({}, &error)) << error;
  RegisterSystemWindows(Windows());
  Windows().CreateAll();
  TFMenu* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  ScriptedPrompts prompts;

  struct Command {
    const char* item;
    const char* browser;
    const char* caption;
    const char* shot;
  };
  for (const Command& c : {Command{"Zlecenia2", "BrowZlecenia", "Zlecenia", "menu_contract_browser"},
                           Command{"Dzielo", "BrowUdzielo", "Umowy o dzieło", "menu_work_browser"}}) {
    SCOPED_TRACE(c.item);
    bool shown = false;
    OnNextModal<ContractBrowser>([&](ContractBrowser& b) {
      shown = true;
      EXPECT_EQ(b.objectName(), c.browser);
      EXPECT_EQ(b.windowTitle(), QString::fromUtf8(c.caption));
      ASSERT_TRUE(b.Table().Active());
      EXPECT_GT(b.Table().RecordCount(), 0);
      const QString dir = QStringLiteral(DIDUR_SCREENSHOT_DIR);
      QDir().mkpath(dir);
      b.grab().save(dir + "/" + c.shot + ".png");
      // Enter on a row: its contract in the editor; cancelled.
      const std::string index = b.Table().FieldByName("IndeksOsob").AsString();
      OnNextModal<ContractEditor>([&](ContractEditor& e) {
        EXPECT_EQ(e.Control("IndeksOsob")->Text().toStdString(), index);
        e.reject();
      });
      QTest::keyClick(b.XDBGrid1, Qt::Key_Return);
    });
    menu->findChild<QAction*>(c.item)->trigger();
    EXPECT_TRUE(shown);
  }
  prompts.Verify();
  EndProgram();
}

}  // namespace
}  // namespace didur::testing
