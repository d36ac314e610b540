#pragma once
// A prompter for the form-kit tests: records every message and answers from
// a queue (Cancel/No when the queue is empty, so nothing waits).
#include <deque>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace didur::testing {

struct PromptRecord {
  PromptKind kind;
  std::string caption;
  std::string text;
  PromptButtons buttons;
};

class RecordingPrompts : public Prompts {
 public:
  RecordingPrompts() { SetPrompts(this); }
  ~RecordingPrompts() override { SetPrompts(nullptr); }

  PromptAnswer Ask(PromptKind kind, const std::string& caption, const std::string& text,
                   PromptButtons buttons) override {
    asked.push_back({kind, caption, text, buttons});
    if (!answers.empty()) {
      PromptAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    switch (buttons) {
      case PromptButtons::YesNo: return PromptAnswer::No;
      case PromptButtons::OkCancel: return PromptAnswer::Cancel;
      default: return PromptAnswer::Ok;
    }
  }

  std::deque<PromptAnswer> answers;
  std::vector<PromptRecord> asked;
};

}  // namespace didur::testing
