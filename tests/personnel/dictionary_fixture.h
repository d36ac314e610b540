#pragma once
// The dictionary windows over small files of a test's own: KODY, KODSKLAD,
// URZADSKA and kasaChor made and filled through the engine, then the
// windows created as the program creates them (tables open, engine shared
// by several stations), with the scripted prompter installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <QDir>
#include <QString>

#include "data/file_set.h"
#include "data/layouts.h"
#include "data/record_layout.h"
#include "isam/engine.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
class PictureField;
}

namespace didur::testing {

// Types text into a field key by key as the clerk would; Polish letters
// come as the text of a key event.
void Type(PictureField* field, const QString& text);

class DictionaryTest : public ::testing::Test {
 public:
  // Saves a picture of the widget under the build's screenshots folder.
  static QString Screenshot(QWidget* widget, const QString& name);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Stores rec with every key of the set, through a handle of its own.
  static void Put(FileSet set, const Record& rec);
  static void PutCode(std::string_view index, std::string_view description_utf8);
  static void PutOffice(std::string_view code, std::string_view name_utf8, std::string_view town_utf8);
  static void PutFund(std::string_view code, std::string_view name_utf8);
  // The stored record under key 1 of the set's file; false when absent.
  static bool Find(FileSet set, const std::string& key, Record& rec, int key_nr = 1);
  static int Count(FileSet set);

  // Creates the dictionary windows (and their tables) as at start-up.
  void CreateWindows();

  std::unique_ptr<ScriptedPrompts> prompts;
};

}  // namespace didur::testing
