/*
 * Checks QtPrompts against real message boxes and a real notice window. Ask does not return until
 * its box is answered, so the tests queue a zero-delay timer before calling it; the callback then
 * runs inside the modal loop, reads the box and closes it. What it read comes back through a Seen
 * or a local that outlives the call. The notice is not modal, so the last test inspects it
 * directly between calls.
 */
#include "platform/widgets/qt_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

namespace didur {
namespace {

struct Seen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Reading stops at the button that is pressed, so this is the full list only when the box was
  // dismissed without a press.
  QStringList buttons;
};

// Asks through QtPrompts while a timer answers the box: click names the
// button to press by its text, or is empty to close the box with Esc.
PromptAnswer AskAndAnswer(PromptKind kind, PromptButtons buttons, const QString& click, Seen* seen,
                          const std::string& caption = {}) {
  // Has to be queued before Ask, which blocks. The captures are copies, and seen points at an
  // object of the caller that is still alive when the callback runs.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    for (QAbstractButton* b : box->buttons()) {
      // Button texts can carry a mnemonic mark: "&Tak" has to become "Tak" before it can match the
      // table.
      seen->buttons << b->text().remove('&');
      if (!click.isEmpty() && b->text().remove('&') == click) {
        b->click();
        return;
      }
    }
    // Ends the box with no button pressed, so Ask itself has to turn the dismissal into an answer.
    if (click.isEmpty()) box->reject();
  });
  QtPrompts prompts;
  return prompts.Ask(kind, caption, "Czy usunąć zlecenie dla JAN", buttons);
}

TEST(QtPrompts, ButtonsInPolishAndTheirAnswers) {
  // The button texts and titles below are Polish, so the translations have to be in place before
  // the first box is built.
  ASSERT_TRUE(InstallPolishTranslations());
  struct Case {
    PromptKind kind;
    PromptButtons buttons;
    QString click;
    PromptAnswer answer;
    QMessageBox::Icon icon;
    QString title;
  };
  // Icon and title go with the kind, the answer with the button set and the way of closing.
  // Dismissing gives No for YesNo, Cancel for OkCancel and Ok for a single OK.
  const Case cases[] = {
      {PromptKind::Confirmation, PromptButtons::YesNo, "Tak", PromptAnswer::Yes,
       QMessageBox::Question, "Potwierdzenie"},
      {PromptKind::Confirmation, PromptButtons::YesNo, "Nie", PromptAnswer::No,
       QMessageBox::Question, "Potwierdzenie"},
      {PromptKind::Information, PromptButtons::YesNo, "", PromptAnswer::No,
       QMessageBox::Information, "Informacja"},
      {PromptKind::Confirmation, PromptButtons::OkCancel, "OK", PromptAnswer::Ok,
       QMessageBox::Question, "Potwierdzenie"},
      {PromptKind::Confirmation, PromptButtons::OkCancel, "Anuluj", PromptAnswer::Cancel,
       QMessageBox::Question, "Potwierdzenie"},
      {PromptKind::Confirmation, PromptButtons::OkCancel, "", PromptAnswer::Cancel,
       QMessageBox::Question, "Potwierdzenie"},
      {PromptKind::Information, PromptButtons::OkAll, "Wszystkie", PromptAnswer::All,
       QMessageBox::Information, "Informacja"},
      {PromptKind::Information, PromptButtons::OkAll, "OK", PromptAnswer::Ok,
       QMessageBox::Information, "Informacja"},
      {PromptKind::Error, PromptButtons::Ok, "", PromptAnswer::Ok, QMessageBox::Critical, "Błąd"},
      {PromptKind::Warning, PromptButtons::Ok, "OK", PromptAnswer::Ok, QMessageBox::Warning,
       "Ostrzeżenie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click.toStdString() + " / " + c.title.toStdString());
    // Fresh for each row, because button texts are appended and would pile up from row to row.
    Seen seen;
    EXPECT_EQ(AskAndAnswer(c.kind, c.buttons, c.click, &seen), c.answer);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text, "Czy usunąć zlecenie dla JAN");
    if (!c.click.isEmpty()) {
      EXPECT_TRUE(seen.buttons.contains(c.click)) << seen.buttons.join(",").toStdString();
    }
  }
}

// Enter presses the default button: Yes, OK, or Cancel where the caller
// asks for it; the same answer the scripted prompter gives for Enter.
TEST(QtPrompts, EnterPressesTheDefaultButton) {
  // Enter and dismissal differ: YesNo gives Yes here but No when the box is closed without a
  // press.
  const struct {
    PromptButtons buttons;
    PromptAnswer answer;
  } cases[] = {{PromptButtons::YesNo, PromptAnswer::Yes},
               {PromptButtons::OkCancel, PromptAnswer::Ok},
               {PromptButtons::OkCancelDefaultCancel, PromptAnswer::Cancel},
               {PromptButtons::OkAll, PromptAnswer::Ok}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    QTimer::singleShot(0, [] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      // The key goes to the box, not to a chosen button, so the box's own default decides the
      // answer.
      QTest::keyClick(box, Qt::Key_Return);
    });
    QtPrompts prompts;
    EXPECT_EQ(prompts.Ask(PromptKind::Confirmation, {}, "czy odczytać ponownie dane z kartotek podatkowych", c.buttons),
              c.answer);
    EXPECT_EQ(DefaultAnswer(c.buttons), c.answer);
  }
}

TEST(QtPrompts, CallersCaptionWins) {
  Seen seen;
  // Without a caption an Error box is titled "Błąd", as the table above expects; a given caption
  // replaces that.
  AskAndAnswer(PromptKind::Error, PromptButtons::Ok, "OK", &seen, "Didur");
  EXPECT_EQ(seen.title, "Didur");
}

// The notice of a wait: a window without buttons that asks for nothing,
// on the screen as soon as it is given, without the event loop having run
// (it is given inside a wait of the engine); it stays while its text is
// given, gives way to a question and goes with an empty text.
TEST(QtPrompts, ANoticeStaysWithoutButtonsUntilTakenAway) {
  const std::string text = "Zbiór ZusOsob jest zablokowany przez inne stanowisko. Czekam…";
  QtPrompts prompts;
  prompts.Notice(text);
  QWidget* box = nullptr;
  // The pointer found here is used to the end of the test, which relies on later notices hiding
  // and showing this same widget.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "NoticeBox") box = w;
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  // grab() renders the widget anew while grabWindow() reads the screen, so equal pictures show
  // that the painting has already arrived there. Both are converted to RGB32 so that a difference
  // in pixel format cannot make them unequal.
  const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage on_screen = box->screen()->grabWindow(box->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(on_screen == drawn) << "the notice is not on the screen as drawn";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(box->findChildren<QAbstractButton*>().isEmpty());
  auto* label = box->findChild<QLabel*>("NoticeText");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), text);
  const QString dir = QStringLiteral(DIDUR_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  EXPECT_TRUE(box->grab().save(dir + "/lock_wait_notice.png"));

  prompts.Notice(text);
  EXPECT_TRUE(box->isVisible());
  // Starts as true so that a callback that never ran fails the check below.
  bool shown_at_question = true;
  QTimer::singleShot(0, [&] {
    shown_at_question = box->isVisible();
    // Closing the box lets Ask return; the visibility has to be read before that, while the
    // question is still open.
    QApplication::activeModalWidget()->close();
  });
  prompts.Ask(PromptKind::Confirmation, {}, "Zbior ZusOsob zablokowany. Czy ponowic probe otwarcia zbioru",
              PromptButtons::YesNo);
  EXPECT_FALSE(shown_at_question);
  prompts.Notice(text);
  EXPECT_TRUE(box->isVisible());
  prompts.Notice({});
  EXPECT_FALSE(box->isVisible());
}

}  // namespace
}  // namespace didur
