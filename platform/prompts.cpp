/*
 * Holds the prompter in force, which is never null, and the fallback that prints to standard error
 * and answers at once with the cautious answer.
 */
#include "platform/prompts.h"

#include <cstdio>

namespace didur {

namespace {

class StderrPrompts : public Prompts {
 public:
  PromptAnswer Ask(PromptKind, const std::string& caption, const std::string& text,
                   PromptButtons buttons) override {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    return CautiousAnswer(buttons);
  }
  void Notice(const std::string& text) override {
    // A wait repeats the same text, which is printed once. The empty text that ends it is
    // remembered too, so the next wait prints its text again.
    if (text == notice_) return;
    notice_ = text;
    if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
  }

 private:
  std::string notice_;
};

StderrPrompts g_stderr_prompts;
Prompts* g_prompts = &g_stderr_prompts;

}  // namespace

PromptAnswer CautiousAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::OkCancelDefaultCancel: return PromptAnswer::Cancel;
    case PromptButtons::Ok:
    case PromptButtons::OkAll: return PromptAnswer::Ok;
  }
  // Reached only by a value outside the enumeration, for which Cancel is the cautious choice.
  return PromptAnswer::Cancel;
}

PromptAnswer DefaultAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::YesNo: return PromptAnswer::Yes;
    case PromptButtons::OkCancelDefaultCancel: return PromptAnswer::Cancel;
    case PromptButtons::Ok:
    case PromptButtons::OkCancel:
    case PromptButtons::OkAll: return PromptAnswer::Ok;
  }
  return PromptAnswer::Ok;
}

Prompts& CurrentPrompts() { return *g_prompts; }
void SetPrompts(Prompts* p) { g_prompts = p ? p : &g_stderr_prompts; }

}  // namespace didur
