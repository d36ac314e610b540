#pragma once
// The ZUS side's windows over a copy of the shared data set: the program's
// windows created as at start-up, the scripted prompter installed, and the
// ZUS-card browser shown (not modally) so that its files are open.
#include "tests/personnel/dictionary_fixture.h"

#include <string>

#include "data/record_layout.h"

namespace didur {
class TBrowZusOsob;
class TDaneZusosob;
class TBtTable;
}  // namespace didur

namespace didur::testing {

class ZusWindowsTest : public DictionaryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Shows the browser as the menu does, without its modal loop.
  void ShowBrowser();

  // The stored card of the person (key 1 of KARZUS), read through a handle
  // of its own; false when there is none.
  static bool StoredCard(const std::string& index, Record& card);
  static bool StoredTaxCard(const std::string& index, Record& card);
  // Removes the card and its keys as a second station would.
  static void RemoveCardElsewhere(const std::string& index);

  TBtTable& Cards();
  // The browser active, so that its keys and the windows it opens work.
  void Activate();
  // Puts the browser's cursor on the card whatever the order.
  bool Locate(const std::string& index);
  // The index (as stored) of the card under the browser's cursor.
  std::string CurrentIndex();

  TBrowZusOsob* browser = nullptr;
  TDaneZusosob* editor = nullptr;
};

}  // namespace didur::testing
