// Before any Qt header, whose "slots" keyword the engine's tables use as a name.
#include "tests/data/record_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "data/data_module.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/dane_osobowe.h"
#include "personnel/ui/e_infor_do_umowy.h"
#include "personnel/ui/e_swiad_pracy.h"
#include "personnel/ui/e_umowy_pracy.h"
#include "personnel/ui/qr_infor_do_umowy.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "shell/main_menu.h"
#include "tests/fixtures/data_set_builder.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

using testing::OnNextModal;

// The clerk's way to the three documents: the main menu's "Kartoteka", the
// employee browser, its documents menu.
class DocumentsMenuTest : public testing::RecordFilesTest {
 protected:
  int NetMode() const override { return 2; }

  void SetUp() override {
    fixtures::DataSetSummary summary;
    // The data files have to exist before the base fixture and the windows work with them. A
    // failure here ends SetUp, and the test body is skipped.
    ASSERT_TRUE(fixtures::BuildDataSet({}, &summary)) << summary.error;
    RecordFilesTest::SetUp();
    Windows().Register<TBrowKartOsob>("BrowKartOsob");
    Windows().Register<TDaneOsobowe>("DaneOsobowe");
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TEUmowyPracy>("EUmowyPracy");
    Windows().Register<TEInforDoUmowy>("EInforDoUmowy");
    Windows().Register<TQRInforDoUmowy>("QRInforDoUmowy");
    Windows().Register<TESwiadPracy>("ESwiadPracy");
    // The data module needs more than its constructor: the factory opens its startup tables first,
    // so it is handed over ready for use.
    Windows().Register<TDMDidur1>("DMDidur1", [] {
      auto module = std::make_unique<TDMDidur1>();
      module->OpenStartupTables();
      return module;
    });
    // Nothing is expected of the clerk while the windows are created; this object lives to the end
    // of SetUp, and the test then sets up its own.
    testing::ScriptedPrompts none;
    Windows().CreateAll();
  }
  void TearDown() override {
    // The windows go before the base fixture tidies up the files they work with.
    Windows().reset();
    RecordFilesTest::TearDown();
  }
};

TEST_F(DocumentsMenuTest, EachItemOpensItsWindowForTheCurrentEmployee) {
  testing::ScriptedPrompts prompts;
  // The data set has its (empty) notes file: the browser opens without asking.
  TFMenu menu;
  menu.show();
  std::vector<std::string> opened;
  std::string contract_name;
  // Armed before the menu action at the end, which opens the browser.
  OnNextModal<TBrowKartOsob>([&](TBrowKartOsob& browser) {
    for (const char* item : {"Umowaoprac1", "InforDoUmowyPracy", "Swiadectwopracy1"}) {
      SCOPED_TRACE(item);
      // The common base class lets one handler take whichever document opens; its object name then
      // tells which one came.
      OnNextModal<ModalForm>([&](ModalForm& document) {
        opened.push_back(document.objectName().toStdString());
        if (auto* contract = qobject_cast<TEUmowyPracy*>(&document))
          contract_name = contract->Field("EImieNazwisko")->Text().trimmed().toStdString();
        // Escape closes the document, so that trigger() below returns and the loop can go on to
        // the next item.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      });
      QAction* action = browser.findChild<QAction*>(item);
      // Inside the lambda this ASSERT leaves just the handler; the missing names in opened then
      // fail the test as well.
      ASSERT_NE(action, nullptr);
      action->trigger();
    }
  });
  menu.findChild<QAction*>("Kartoteka1")->trigger();
  // The order matters too: it ties each menu item to its own window.
  EXPECT_EQ(opened, (std::vector<std::string>{"EUmowyPracy", "EInforDoUmowy", "ESwiadPracy"}));
  // A name in the contract's window shows that the browser passed on its current employee and did
  // not open an empty form.
  EXPECT_FALSE(contract_name.empty());
  prompts.Verify();
}

}  // namespace
}  // namespace didur
