/*
 * Answers questions from a queue of scripted expectations and logs each one. Ask compares a
 * question with the front of the queue only: a match uses that expectation up, while a mismatch
 * leaves the queue untouched, so one surprise question does not shift the answers to later ones.
 * Failures are reported with ADD_FAILURE, which does not stop the test, so Ask still returns an
 * answer.
 */
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace didur::testing {

namespace {

const char* AnswerName(PromptAnswer a) {
  switch (a) {
    case PromptAnswer::Ok: return "Ok";
    case PromptAnswer::Cancel: return "Cancel";
    case PromptAnswer::Yes: return "Yes";
    case PromptAnswer::No: return "No";
    case PromptAnswer::All: return "All";
  }
  return "?";
}

bool Offers(PromptButtons buttons, PromptAnswer a) {
  switch (buttons) {
    case PromptButtons::Ok: return a == PromptAnswer::Ok;
    case PromptButtons::YesNo: return a == PromptAnswer::Yes || a == PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::OkCancelDefaultCancel: return a == PromptAnswer::Ok || a == PromptAnswer::Cancel;
    case PromptButtons::OkAll: return a == PromptAnswer::Ok || a == PromptAnswer::All;
  }
  return false;
}


}  // namespace

ScriptedPrompts::~ScriptedPrompts() { Verify(); }

ScriptedPrompts& ScriptedPrompts::Expect(std::string text, PromptAnswer answer) {
  expected_.push_back({std::move(text), answer});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectEnter(std::string text) {
  // The Ok here is only a filler: the buttons are not known until the question comes, so Ask takes
  // their default instead.
  expected_.push_back({std::move(text), PromptAnswer::Ok, true});
  return *this;
}

PromptAnswer ScriptedPrompts::Ask(PromptKind kind, const std::string& caption,
                                  const std::string& text, PromptButtons buttons) {
  if (!expected_.empty() && expected_.front().text == text) {
    PromptAnswer answer = expected_.front().enter ? DefaultAnswer(buttons) : expected_.front().answer;
    expected_.pop_front();
    // The expectation is already used up here. Yes scripted for an OkCancel question, say, fails
    // the test and is replaced, yet the entry still counts as expected.
    if (!Offers(buttons, answer)) {
      ADD_FAILURE() << "Scripted answer " << AnswerName(answer)
                    << " is not one of the buttons of \"" << text << "\"";
      answer = CautiousAnswer(buttons);
    }
    transcript_.push_back({kind, caption, text, buttons, answer, true, notice_});
    return answer;
  }
  const PromptAnswer answer = CautiousAnswer(buttons);
  if (expected_.empty()) {
    ADD_FAILURE() << "Unexpected question \"" << text << "\"";
  } else {
    ADD_FAILURE() << "Unexpected question \"" << text << "\"; expected \""
                  << expected_.front().text << "\"";
  }
  transcript_.push_back({kind, caption, text, buttons, answer, false, notice_});
  return answer;
}

void ScriptedPrompts::Notice(const std::string& text) {
  // The notice starts empty, so a first "" is dropped; "A", "A", "" records "A", "".
  if (text == notice_) return;
  notice_ = text;
  notices_.push_back(text);
  // Called last, so the callback already sees the new notice.
  if (on_notice) on_notice(text);
}

void ScriptedPrompts::Verify() {
  for (const Expectation& e : expected_) ADD_FAILURE() << "Question never asked: \"" << e.text << "\"";
  // Keeps the destructor from reporting the same questions again after an explicit Verify.
  expected_.clear();
}

std::vector<std::string> ScriptedPrompts::texts() const {
  std::vector<std::string> out;
  out.reserve(transcript_.size());
  for (const Entry& e : transcript_) out.push_back(e.text);
  return out;
}

}  // namespace didur::testing
