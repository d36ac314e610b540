#pragma once
// The program's prompter: every question and message as a Qt message box,
// with the standard buttons in Polish once InstallPolishTranslations has run.
#include <memory>

#include "platform/prompts.h"

class QWidget;

namespace didur {

class QtPrompts : public Prompts {
 public:
  QtPrompts();
  ~QtPrompts() override;
  PromptAnswer Ask(PromptKind kind, const std::string& caption, const std::string& text,
                   PromptButtons buttons) override;
  // A small window without buttons in the middle of the screen ("NoticeBox"),
  // painted while the program waits, without running the event loop; a
  // question takes its place.
  void Notice(const std::string& text) override;

 private:
  std::unique_ptr<QWidget> notice_;
};

// Loads Qt's own Polish translations (standard buttons and dialogs) into the
// running QApplication; call once after creating it. False when the
// translation files are not installed (the texts then stay English).
bool InstallPolishTranslations();

// The caption a message box gets when its caller names none.
const char* DefaultPromptCaption(PromptKind kind);

}  // namespace didur
