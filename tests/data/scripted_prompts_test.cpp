#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "data/report_helpers.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

using testing::ScriptedPrompts;

TEST(ScriptedPrompts, AnswersInOrderAndKeepsATranscript) {
  ScriptedPrompts prompts;
  prompts.ExpectYes("Utworzyć?").Expect("Gotowe");
  EXPECT_TRUE(CurrentPrompts().YesNo("Utworzyć?"));
  CurrentPrompts().Inform("Gotowe");
  EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Utworzyć?", "Gotowe"}));
  EXPECT_EQ(prompts.transcript()[0].answer, PromptAnswer::Yes);
  EXPECT_EQ(prompts.pending(), 0u);
}

TEST(ScriptedPrompts, UnexpectedQuestionFailsAndGetsTheCautiousAnswer) {
  ScriptedPrompts prompts;
  bool answer = true;
  EXPECT_NONFATAL_FAILURE(answer = CurrentPrompts().YesNo("Przerwać?"), "Unexpected question");
  EXPECT_FALSE(answer);
  PromptAnswer cancel = PromptAnswer::Ok;
  // A question with another text does not use up the expectation. It stays pending, which is why
  // Verify then reports it as never asked.
  prompts.ExpectNo("Inne pytanie");
  EXPECT_NONFATAL_FAILURE(cancel = CurrentPrompts().Ask(PromptKind::Confirmation, "", "Dalej?",
                                                        PromptButtons::OkCancel),
                          "expected \"Inne pytanie\"");
  EXPECT_EQ(cancel, PromptAnswer::Cancel);
  EXPECT_NONFATAL_FAILURE(prompts.Verify(), "Question never asked: \"Inne pytanie\"");
  EXPECT_FALSE(prompts.transcript()[0].expected);
}

TEST(ScriptedPrompts, AnswerThatIsNotAButtonFails) {
  ScriptedPrompts prompts;
  // An engine error box has no Yes button, so the text matches but the scripted answer cannot be
  // given.
  prompts.ExpectYes("Blad nr : 10230");
  EXPECT_NONFATAL_FAILURE(ShowEngineError(10230), "not one of the buttons");
}

TEST(ScriptedPrompts, UnansweredExpectationFailsAtTheEnd) {
  // The inner block ends the object's life inside the macro, so the failure raised by its
  // destructor is caught there.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedPrompts prompts;
        prompts.Expect("Nigdy");
      },
      "Question never asked");
}

TEST(ScriptedPrompts, ErrorBoxes) {
  ScriptedPrompts prompts;
  // The number is padded to four places after the blank: 12 gets two more blanks, while 10230 is
  // longer and stands whole.
  prompts.Expect("Blad nr : 10230").Expect("Blad nr :   12").Expect("Brak danych");
  ShowEngineError(10230);
  ShowEngineError(12);
  ShowError("Brak danych");
  ASSERT_EQ(prompts.transcript().size(), 3u);
  EXPECT_EQ(prompts.transcript()[2].kind, PromptKind::Error);
  EXPECT_EQ(prompts.transcript()[2].buttons, PromptButtons::Ok);
}

}  // namespace
}  // namespace didur
