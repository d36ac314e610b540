#pragma once
// The test double of Prompts. A test scripts the exact texts it expects, in
// order, with the answer to give; the prompter installs itself for its
// lifetime (restoring the prompter it replaced), answers, and keeps a
// transcript of everything asked.
//
//   ScriptedPrompts prompts;
//   prompts.Expect("Zbior nie istnieje. Czy go utworzyc ?", PromptAnswer::Yes);
//   ... code under test ...
//   prompts.Verify();   // or let the destructor check
//
// A question that is not the next expected one fails the test and gets the
// cautious answer (No, Cancel, or Ok where that is the only button), so the
// code under test never hangs; expectations left unanswered at the end fail
// the test too.
//
// Passive notices (Prompts::Notice) are no questions: they are recorded
// apart, each change once, and never fail the test.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace didur::testing {

// A prompter in force for its lifetime; the one it replaced comes back
// after it. Tests' own prompters derive from it.
class InstalledPrompts : public Prompts {
 public:
  InstalledPrompts() : previous_(&CurrentPrompts()) { SetPrompts(this); }
  ~InstalledPrompts() override { SetPrompts(previous_); }
  InstalledPrompts(const InstalledPrompts&) = delete;
  InstalledPrompts& operator=(const InstalledPrompts&) = delete;

 private:
  Prompts* previous_;
};

class ScriptedPrompts : public InstalledPrompts {
 public:
  struct Entry {
    PromptKind kind;
    std::string caption;
    std::string text;
    PromptButtons buttons;
    PromptAnswer answer;
    bool expected;  // false when the question was not scripted
    std::string notice;  // the notice on the screen when it was asked
  };

  ~ScriptedPrompts() override;

  // The next question must have exactly this text; it gets this answer.
  ScriptedPrompts& Expect(std::string text, PromptAnswer answer = PromptAnswer::Ok);
  ScriptedPrompts& ExpectYes(std::string text) { return Expect(std::move(text), PromptAnswer::Yes); }
  ScriptedPrompts& ExpectNo(std::string text) { return Expect(std::move(text), PromptAnswer::No); }
  // The next question is answered by Enter: its default button.
  ScriptedPrompts& ExpectEnter(std::string text);

  PromptAnswer Ask(PromptKind kind, const std::string& caption, const std::string& text,
                   PromptButtons buttons) override;
  void Notice(const std::string& text) override;

  // Fails the test for every expectation not yet met, then forgets them.
  void Verify();

  const std::vector<Entry>& transcript() const { return transcript_; }
  // The texts asked so far, in order.
  std::vector<std::string> texts() const;
  std::size_t pending() const { return expected_.size(); }
  // Each change of the notice in order: its text when shown, "" when taken
  // away; and the notice's text now.
  const std::vector<std::string>& notices() const { return notices_; }
  const std::string& notice() const { return notice_; }
  // Told of each change of the notice (a test lets another station go).
  std::function<void(const std::string&)> on_notice;

 private:
  struct Expectation {
    std::string text;
    PromptAnswer answer;
    bool enter = false;
  };
  std::deque<Expectation> expected_;
  std::vector<Entry> transcript_;
  std::vector<std::string> notices_;
  std::string notice_;
};

}  // namespace didur::testing
