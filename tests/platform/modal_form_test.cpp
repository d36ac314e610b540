/*
 * Drives modal windows with simulated clicks and keys and checks the results they close with.
 * RunModal shows a form, runs the given steps while it is open and returns its modal result; steps
 * that leave the window open end in Cancel. What holds only while the window is open, such as
 * focus or visibility, is checked inside the steps or copied out for checks afterwards. Small
 * sample forms supply the controls, and ScriptedPrompts stands in for the error messages a test
 * expects.
 */
#include "platform/widgets/modal_form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "tests/support/scripted_prompts.h"
#include "tests/platform/run_modal.h"
#include "tests/support/screen_fit.h"

namespace didur {
namespace {

using testing::ScriptedPrompts;
using testing::InView;
using testing::RunModal;

// A small editor: two fields, a memo, OK and Cancel buttons.
class SampleEditor : public ModalForm {
 public:
  SampleEditor() : ModalForm("SampleEditor") {
    auto* layout = new QVBoxLayout(this);
    // The order of creation is also Qt's default tab order, which the Enter test follows from
    // first to second to memo.
    first = new QLineEdit(this);
    first->setObjectName("first");
    second = new QLineEdit(this);
    second->setObjectName("second");
    memo = new QPlainTextEdit(this);
    memo->setObjectName("memo");
    ok = new QPushButton("OK", this);
    cancel = new QPushButton("Anuluj", this);
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                       static_cast<QWidget*>(memo), static_cast<QWidget*>(ok),
                       static_cast<QWidget*>(cancel)})
      layout->addWidget(w);
    // The click is counted before the throw, so a failing click counts too.
    BindButton(ok, ModalResult::Ok, [this] { ++ok_clicks; if (ok_throws) throw std::runtime_error("Key violation"); });
    BindButton(cancel, ModalResult::Cancel);
  }
  void FormShow() override { ++shows; }
  void FormActivate() override { ++activations; }

  // The form is the parent of these controls and deletes them.
  QLineEdit* first;
  QLineEdit* second;
  QPlainTextEdit* memo;
  QPushButton* ok;
  QPushButton* cancel;
  int shows = 0;
  int activations = 0;
  int ok_clicks = 0;
  // Set by a test to make the OK handler fail, and reset to let the window close.
  bool ok_throws = false;
};

TEST(ModalForm, ButtonsAndEscGiveTheirResults) {
  SampleEditor form;
  EXPECT_EQ(RunModal(form, [&] { QTest::mouseClick(form.ok, Qt::LeftButton); }), ModalResult::Ok);
  EXPECT_EQ(RunModal(form, [&] { QTest::mouseClick(form.cancel, Qt::LeftButton); }),
            ModalResult::Cancel);
  EXPECT_EQ(RunModal(form, [&] { QTest::keyClick(form.first, Qt::Key_Escape); }),
            ModalResult::Cancel);
  // Closing the window itself counts as Cancel.
  EXPECT_EQ(RunModal(form, [&] { form.close(); }), ModalResult::Cancel);
  // One form is shown four times, and FormShow runs once for each. The window system may activate
  // a window more often than that, so activations have only a lower bound.
  EXPECT_EQ(form.shows, 4);
  EXPECT_GE(form.activations, 4);
}

TEST(ModalForm, EnterMovesToTheNextControlButNotOutOfAMemo) {
  SampleEditor form;
  // Focus means something only while the window is open, so the steps record it here for the
  // checks after RunModal.
  QWidget* after_first = nullptr;
  QWidget* after_second = nullptr;
  QString memo_text;
  RunModal(form, [&] {
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Return);
    after_first = QApplication::focusWidget();
    // Qt reports the keypad's Enter as a key of its own, so it is tried apart from Return.
    QTest::keyClick(form.second, Qt::Key_Enter, Qt::KeypadModifier);
    after_second = QApplication::focusWidget();
    QTest::keyClicks(form.memo, "a");
    // A memo needs Return for its line breaks, so here the key adds a line and does not move on.
    QTest::keyClick(form.memo, Qt::Key_Return);
    memo_text = form.memo->toPlainText();
  });
  EXPECT_EQ(after_first, form.second);
  EXPECT_EQ(after_second, form.memo);
  EXPECT_EQ(memo_text, "a\n");
}

TEST(ModalForm, BrowserIgnoresEscAndClosesByItsCloseBox) {
  SampleEditor form;
  // Esc no longer closes the window, but close() still does and still gives Cancel.
  form.SetEscCancels(false);
  bool open_after_esc = false;
  ModalResult r = RunModal(form, [&] {
    QTest::keyClick(form.first, Qt::Key_Escape);
    open_after_esc = form.isVisible();
    form.close();
  });
  EXPECT_TRUE(open_after_esc);
  EXPECT_EQ(r, ModalResult::Cancel);
}

TEST(ModalForm, EnterOnAFocusedButtonPressesIt) {
  SampleEditor form;
  // Enter moves the focus in this form by default, yet on a button it acts as a click.
  EXPECT_EQ(RunModal(form, [&] {
              form.ok->setFocus();
              QTest::keyClick(form.ok, Qt::Key_Return);
            }),
            ModalResult::Ok);
}

TEST(ModalForm, ExceptionInAButtonHandlerIsReportedAndTheWindowStaysOpen) {
  ScriptedPrompts prompts;
  // The expected message is announced before the window runs, so the error is answered by the
  // script and does not wait for a user.
  prompts.Expect("Key violation");
  SampleEditor form;
  form.ok_throws = true;
  bool still_open = false;
  QString typed;
  ModalResult r = RunModal(form, [&] {
    // The handler throws, so the Ok bound to this button must not take effect.
    QTest::mouseClick(form.ok, Qt::LeftButton);
    still_open = form.isVisible();
    // The window still takes input and closes normally afterwards.
    QTest::keyClicks(form.first, "abc");
    typed = form.first->text();
    form.ok_throws = false;
    QTest::mouseClick(form.ok, Qt::LeftButton);
  });
  EXPECT_TRUE(still_open);
  EXPECT_EQ(typed, "abc");
  EXPECT_EQ(r, ModalResult::Ok);
  // Both the failing and the succeeding click reached the handler.
  EXPECT_EQ(form.ok_clicks, 2);
  // Ends the test before the index below if no prompt or more than one was shown.
  ASSERT_EQ(prompts.transcript().size(), 1u);
  EXPECT_EQ(prompts.transcript()[0].kind, PromptKind::Error);
}

TEST(ModalForm, FunctionKeysActWhicheverControlHasFocusAndMayClose) {
  ScriptedPrompts prompts;
  prompts.Expect("Record locked");
  SampleEditor form;
  int f2 = 0;
  form.AddFunctionKey(Qt::Key_F2, [&] { ++f2; });
  // A throwing key handler is reported like a throwing button, and the window stays open: the F8
  // sent afterwards still closes it.
  form.AddFunctionKey(Qt::Key_F3, [&] { throw std::runtime_error("Record locked"); });
  form.AddFunctionKey(Qt::Key_F8, [&] { form.SetModalResult(ModalResult::Ok); });
  ModalResult r = RunModal(form, [&] {
    // The three F2 presses go to a line edit, the memo and a button, and each must reach the
    // form's handler.
    QTest::keyClick(form.first, Qt::Key_F2);
    QTest::keyClick(form.memo, Qt::Key_F2);
    QTest::keyClick(form.ok, Qt::Key_F2);
    QTest::keyClick(form.second, Qt::Key_F3);
    QTest::keyClick(form.second, Qt::Key_F8);
  });
  EXPECT_EQ(f2, 3);
  EXPECT_EQ(r, ModalResult::Ok);
}

TEST(ModalForm, HandlerMayKeepTheWindowOpenBySettingNone) {
  SampleEditor form;
  // This button is added after the form was constructed and is in no layout, so the test calls
  // click() and does not aim the mouse at it.
  auto* check = new QPushButton("Sprawdź", &form);
  int tries = 0;
  form.BindButton(check, ModalResult::Ok, [&] {
    // The first click takes back the bound Ok from within the handler, so the window stays open.
    // The second leaves the result alone and closes it.
    if (++tries == 1) form.SetModalResult(ModalResult::None);
  });
  bool open_after_first = false;
  ModalResult r = RunModal(form, [&] {
    check->click();
    open_after_first = form.isVisible();
    check->click();
  });
  EXPECT_TRUE(open_after_first);
  EXPECT_EQ(r, ModalResult::Ok);
}

TEST(ModalForm, EnterPressesTheDefaultButtonWhenEnterDoesNotMoveFocus) {
  SampleEditor form;
  // With focus movement off, Return in a field falls through to the default button, so the test
  // has to make OK the default.
  form.SetEnterMovesFocus(false);
  form.ok->setDefault(true);
  EXPECT_EQ(RunModal(form, [&] {
              form.first->setFocus();
              QTest::keyClick(form.first, Qt::Key_Return);
            }),
            ModalResult::Ok);
}


// A window that builds its controls on first use, as the windows that open
// no table do.
class LazyForm : public ModalForm {
 public:
  // Creates no controls; builds stays 0 until BuildForm runs.
  LazyForm() : ModalForm("LazyForm") {}
  int builds = 0;

 protected:
  void BuildForm() override {
    ++builds;
    auto* layout = new QVBoxLayout(this);
    auto* field = new QLineEdit(this);
    field->setObjectName("field");
    layout->addWidget(field);
  }
};

TEST(ModalForm, ControlsOfALazyWindowAreBuiltOnceOnFirstUse) {
  LazyForm form;
  EXPECT_FALSE(form.IsBuilt());
  EXPECT_EQ(form.findChild<QLineEdit*>("field"), nullptr);
  // Builds the controls without showing the window; the RunModal below must find them there and
  // not build a second set.
  form.EnsureBuilt();
  ASSERT_NE(form.findChild<QLineEdit*>("field"), nullptr);
  EXPECT_EQ(RunModal(form, [&] { QTest::keyClick(form.findChild<QLineEdit*>("field"), Qt::Key_Escape); }),
            ModalResult::Cancel);

  // The other way in: showing the window without EnsureBuilt must build the controls before the
  // steps run.
  LazyForm shown_first;
  EXPECT_EQ(RunModal(shown_first, [&] {
              // ASSERT inside the lambda leaves only the lambda; the test itself goes on.
              ASSERT_NE(shown_first.findChild<QLineEdit*>("field"), nullptr);
              EXPECT_TRUE(shown_first.findChild<QLineEdit*>("field")->isVisible());
            }),
            ModalResult::Cancel);
  // Showing the window a second time must not build again, so the count stays at 1.
  RunModal(shown_first, [] {});
  EXPECT_EQ(form.builds, 1);
  EXPECT_EQ(shown_first.builds, 1);
}

// Rows of fields in the scrolling content, the closing row below it.
class TallForm : public ModalForm {
 public:
  explicit TallForm(int rows) : ModalForm("TallForm") {
    auto* layout = new QVBoxLayout(this);
    // The fields go into the layout inside the scroll area, whose widget becomes their parent.
    auto* content = AddScrolledContent(layout);
    for (int i = 0; i < rows; ++i) {
      auto* field = new QLineEdit(this);
      field->setObjectName(QStringLiteral("field%1").arg(i));
      content->addWidget(field);
      fields.push_back(field);
    }
    // The row goes into the outer layout, not the scrolled one, so it stays put while the fields
    // scroll.
    ok = AddOkCancelRow(layout, QStringLiteral("OK")).ok;
  }
  QScrollArea* Scroll() const { return ScrolledContent(); }
  std::vector<QLineEdit*> fields;
  QPushButton* ok = nullptr;
};

TEST(ModalForm, ContentTallerThanTheScreenScrollsAndTheClosingRowStaysInView) {
  // Eighty fields are meant to need more height than the screen offers.
  TallForm form(80);
  RunModal(form, [&] {
    // The available geometry leaves out space taken by panels, and the frame geometry below
    // includes the title bar, so the whole window is measured against the usable screen.
    const QRect room = form.screen()->availableGeometry();
    EXPECT_LT(form.frameGeometry().height(), room.height());
    EXPECT_LE(form.width(), room.width());
    EXPECT_TRUE(InView(form.ok));
    // A scroll bar's maximum above 0 means some content is hidden; 0 means everything fits. Here
    // it must scroll down but not sideways.
    EXPECT_GT(form.Scroll()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(form.Scroll()->horizontalScrollBar()->maximum(), 0);
    // Enter walks the fields: each one taking the focus is in view.
    form.fields.front()->setFocus();
    for (QLineEdit* field : form.fields) {
      // Checks that Enter in the previous field moved the focus here; once that chain breaks, the
      // remaining steps would prove nothing.
      ASSERT_EQ(QApplication::focusWidget(), field);
      EXPECT_TRUE(InView(field)) << field->objectName().toStdString();
      QTest::keyClick(field, Qt::Key_Return);
    }
    // After the last field the content is scrolled to its end, and the button must still be
    // visible.
    EXPECT_TRUE(InView(form.ok));
  });
}

TEST(ModalForm, ContentThatFitsShowsWholeWithoutScrolling) {
  TallForm form(3);
  RunModal(form, [&] {
    // Three fields fit, so the scroll area must be tall enough to leave nothing to scroll.
    EXPECT_EQ(form.Scroll()->verticalScrollBar()->maximum(), 0);
    for (QLineEdit* field : form.fields) EXPECT_TRUE(InView(field));
    EXPECT_TRUE(InView(form.ok));
  });
}

}  // namespace
}  // namespace didur
