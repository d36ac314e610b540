#pragma once
// The tax side's windows over a copy of the builder's data set (50 persons,
// fiscal year 2006), with the scripted prompter installed; the engine runs
// for several stations, as the program does.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "data/file_set.h"
#include "data/record_layout.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_dir.h"

class QWidget;

namespace didur {
class PictureField;
class PreviewForm;
}  // namespace didur

namespace didur::testing {

// A month's entry of a person's tax card with what the yearly forms sum.
struct CardEntry {
  const char* index;
  const char* month;
  double stos_b, stos_k, stos_z, zus, zdrow;            // employment
  double zlec_b, zlec_k, zlec_z, zlec_zus, zlec_zdrow;  // contracts
  double inne_b, inne_z, inne_sk, inne_zdrow;           // other sources
};

class TaxTest : public ::testing::Test {
 public:
  // Saves a picture of the widget under the build's screenshots folder.
  static QString Screenshot(QWidget* widget, const QString& name);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates every window of the program, as start-up does; stand_ins may
  // register windows of its own over the program's before they are made.
  void CreateWindows(const std::function<void()>& stand_ins = {});

  // Stores rec with every key of the set, through a handle of its own.
  static std::int32_t Put(FileSet set, const Record& rec);
  // The stored record under the key of index key_nr; false when absent.
  static bool Find(FileSet set, const std::string& key, Record& rec, int key_nr = 1);
  // Every record in use, in the order of key 1.
  static std::vector<Record> All(FileSet set, const RecordLayout& layout);
  // The data and index files' bytes, to show that nothing was written.
  static std::string FileBytes(FileSet set);
  // The lines of a text report, each ended by CR LF.
  static std::vector<std::string> ReportLines(const std::string& name);
  // Opens what the transfer of a month into the tax cards reads and writes,
  // for March 2006.
  static void OpenTransferFiles();
  // Stores the entries into SKKAPO and opens it and the configuration.
  static void StoreCardEntries(const std::vector<CardEntry>& entries);
  // Rewrites the monthly tax relief in the year's ("yyyy") parameters.
  static void SetMonthlyTaxRelief(const std::string& year, double monthly);

  // Types the amount into the field and leaves it.
  static void Type(PictureField* field, double value);
  // Saves the previewed pages as pdf (unless empty) and closes the preview.
  static void SaveAndClosePreview(PreviewForm& preview, const QString& pdf);

  std::unique_ptr<ScriptedPrompts> prompts;
};

}  // namespace didur::testing
