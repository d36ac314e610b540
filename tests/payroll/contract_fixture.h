#pragma once
// The contract windows over a copy of the builder's data set (fiscal year
// 2006): the data module, the pickers and the calendar created as at
// start-up, DANECFG lent to the rate sets' picker, KARPOD open, and the
// scripted prompter installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/file_set.h"
#include "data/record_layout.h"
#include "tests/support/scripted_prompts.h"

namespace didur::testing {

// Persons of the data set: a contractor of mandate (insured by the rate set
// "2"), one for specific work (uninsured), and an employee.
inline constexpr const char* kMandatePerson = "000004";
inline constexpr const char* kWorkPerson = "000008";

class ContractTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers the windows the test needs besides the shared ones, before
  // they are created (SetUp calls it).
  virtual void RegisterWindows() {}

  // A person without a tax card, added to OSOBY.
  static void AddPerson(const std::string& index_mazovia, const std::string& surname_utf8);
  // Stores rec with every key of the set, through a handle of its own (as
  // another station would).
  static void Put(FileSet set, const Record& rec);
  // Removes the first record under key 1 with the set's own handle.
  static void RemoveFirst(FileSet set, const std::string& key1);
  // Changes one rate of a rate set of 2006 in DANECFG.
  static void ChangeRate(const char* code, const char* field, double value);

  std::unique_ptr<ScriptedPrompts> prompts;
};

}  // namespace didur::testing
