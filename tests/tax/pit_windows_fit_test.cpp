// The PIT-4, PIT-4R and PIT-40 windows on a 1920x1080 screen at 125 %
// (1536x864 logical pixels) and on the test platform's own screen: each
// fits with its title bar, the fields scroll where they are taller, the
// closing row stays in view outside them, and every wrapped caption is
// shown whole.
#include "tests/tax/tax_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "data/open_files.h"
#include "platform/widgets/modal_form.h"
#include "platform/widgets/picture_field.h"
#include "tax/tax_globals.h"
#include "tax/ui/e_dane_pit4.h"
#include "tax/ui/e_dane_pit40.h"
#include "tax/ui/e_dane_pit4r.h"
#include "tax/ui/parametry_pit4.h"
#include "tax/ui/parametry_pit40.h"
#include "tax/ui/parametry_pit4r.h"

namespace didur::testing {
namespace {

class PitWindowsFit : public TaxTest {
 protected:
  void SetUp() override {
    TaxTest::SetUp();
    CreateWindows();
    for (bool ok : {OpenSkladKartPod(), OpenDaneCfg(), OpenBazaOsob(), OpenUrzadSkarb()}) ASSERT_TRUE(ok);
  }

  // The window, its closing row's buttons and the bottom-most field.
  struct Case {
    ModalForm* window;
    const char* create;
    const char* cancel;
    const char* last_field;
  };

  std::vector<Case> Cases() const {
    return {
        {ParametryPIT4(), "BitBtn1", "BitBtn2", nullptr},
        {EDanePit4(), "BitBtn1", "BitBtn3", "E54_2"},
        {ParametryPIT4R(), "TworzPIT4R", "BitBtn2", nullptr},
        {EDanePit4R(), "BitBtn1", "BitBtn3", "C13_176"},
        {ParametryPIT40(), "BitBtn1", "BitBtn2", nullptr},
        {EDanePit40(), "BitBtn1", "BitBtn2", "EH3_Nadplata"},
        {EDanePit40w16(), "BitBtn1", "BitBtn2", "EH3_Nadplata"},
    };
  }

  // The window on a screen of that size: within it together with the title
  // bar; its closing row whole inside the window and outside what scrolls;
  // the last field brought into view when it takes the focus.
  static void ExpectFits(const Case& c, const QSize& screen) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
    ModalForm& w = *c.window;
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height() + ModalForm::kWindowDecoration, screen.height());
    for (const char* name : {c.create, c.cancel}) {
      auto* button = w.findChild<QAbstractButton*>(QLatin1String(name));
      ASSERT_TRUE(button) << name;
      const QRect at(button->mapTo(&w, QPoint(0, 0)), button->size());
      EXPECT_TRUE(w.rect().contains(at)) << name;
      EXPECT_FALSE(w.ScrolledContent() && w.ScrolledContent()->isAncestorOf(button)) << name;
    }
    if (c.last_field) {
      QScrollArea* scroll = w.ScrolledContent();
      ASSERT_TRUE(scroll);
      auto* field = w.findChild<QWidget*>(QLatin1String(c.last_field));
      ASSERT_TRUE(field);
      field->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      const QRect at(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
      EXPECT_TRUE(scroll->viewport()->rect().contains(at)) << c.last_field;
    }
  }

  // Every wrapped label as high as its lines need at its width.
  static void ExpectCaptionsWhole(ModalForm& w) {
    for (QLabel* label : w.findChildren<QLabel*>()) {
      if (!label->wordWrap() || !label->isVisibleTo(&w)) continue;
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
  }
};

TEST_F(PitWindowsFit, OnTheScreenOfAClerkAndOnTheTestScreen) {
  // The PIT-4 period as a summing of March leaves it: leaving the field
  // sums nothing again.
  Tax.Pit4Period = "2006-03";
  Tax.Pit4.SetStr("Miesiac", "03");
  EDanePit4()->EnsureBuilt();
  EDanePit4()->EDataPrzychod->SetText(QStringLiteral("2006-03"));
  for (const Case& c : Cases()) {
    ASSERT_TRUE(c.window);
    ModalForm& w = *c.window;
    SCOPED_TRACE(w.objectName().toStdString());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ExpectCaptionsWhole(w);
    // As shown: the platform's screen.
    ExpectFits(c, w.screen()->availableGeometry().size());
    // 1920x1080 at 125 %.
    const QSize clerk(1536, 864);
    w.FitToScreenSize(clerk);
    QCoreApplication::processEvents();
    // At least the window's least size: no field but scrolls.
    EXPECT_LE(w.minimumSizeHint().height() + ModalForm::kWindowDecoration, clerk.height());
    ExpectFits(c, clerk);
    ExpectCaptionsWhole(w);
    Screenshot(&w, w.objectName().toLower() + QStringLiteral("_1536x864"));
    w.hide();
  }
}

}  // namespace
}  // namespace didur::testing
