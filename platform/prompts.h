#pragma once
// Every question and message of the system goes through one Prompts object:
// the Qt message boxes in the program, a scripted prompter in tests. Texts
// are UTF-8; callers convert from the stored code pages first.
#include <string>

namespace didur {

enum class PromptKind { Information, Warning, Error, Confirmation };
// OkCancelDefaultCancel: OK and Cancel where Enter means Cancel, for a
// question whose OK would throw away what the clerk kept.
enum class PromptButtons { Ok, YesNo, OkCancel, OkCancelDefaultCancel, OkAll };
enum class PromptAnswer { Ok, Cancel, Yes, No, All };

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Shows one message and returns the button chosen. Closing the window
  // without a button gives Cancel or No (whichever the buttons have), or Ok.
  virtual PromptAnswer Ask(PromptKind kind, const std::string& caption, const std::string& text,
                           PromptButtons buttons) = 0;

  void Inform(const std::string& text, const std::string& caption = {}) {
    Ask(PromptKind::Information, caption, text, PromptButtons::Ok);
  }
  void Warn(const std::string& text, const std::string& caption = {}) {
    Ask(PromptKind::Warning, caption, text, PromptButtons::Ok);
  }
  void Error(const std::string& text, const std::string& caption = {}) {
    Ask(PromptKind::Error, caption, text, PromptButtons::Ok);
  }
  bool YesNo(const std::string& text, const std::string& caption = {}) {
    return Ask(PromptKind::Confirmation, caption, text, PromptButtons::YesNo) == PromptAnswer::Yes;
  }
  bool OkCancel(const std::string& text, const std::string& caption = {}) {
    return Ask(PromptKind::Confirmation, caption, text, PromptButtons::OkCancel) == PromptAnswer::Ok;
  }

  // A passive notice without buttons, for as long as the program waits (a
  // file another station holds): shown with its text, taken away with an
  // empty one. Called again with the same text while the wait goes on, it
  // keeps the notice on the screen up to date; it never waits for the user.
  virtual void Notice(const std::string& text) { (void)text; }
};

// The answer of a message closed without a button: No or Cancel where the
// buttons have one, else Ok.
PromptAnswer CautiousAnswer(PromptButtons buttons);
// The answer of Enter: the default button.
PromptAnswer DefaultAnswer(PromptButtons buttons);

// The prompter in force. Until the program or a test installs one, messages
// go to standard error and every question gets its cautious answer (No or
// Cancel), so that code without a display never hangs.
Prompts& CurrentPrompts();
// Installs p (not owned); nullptr restores the standard-error prompter.
void SetPrompts(Prompts* p);

}  // namespace didur
