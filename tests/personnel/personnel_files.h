#pragma once
// Personnel files of a test's own: OSOBY and the year's ZUS cards created
// empty in the test's folder for several stations, persons stored with
// every key, then the data module opened as at start-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/record_layout.h"

namespace didur::testing {

// A person as a test writes him: texts in UTF-8, stored in Mazovia.
struct Person {
  std::string index;
  std::string name;
  std::string first;
  std::string born;    // "yy-mm-dd"
  std::string maiden;  // NazwaPan, may be empty
  double pay = 0;      // PlacStZasadn
  bool liable = false; // ZatrOdpowMat
  int children = 0;    // IloscDzieci
};

// Persons with Polish names, surnames and first names repeating, some in
// lower case, dates, pay and flags varying; the same list for a count.
std::vector<Person> PolishPersons(int count);
// The person's personnel record.
Record PersonRecord(const Person& p);

class PersonnelFilesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stores the persons in OSOBY (before OpenModule, or through a second
  // handle while the module is open); their record numbers.
  static std::vector<std::int32_t> Store(const std::vector<Person>& persons);
  // Creates the data module and opens its start-up tables.
  void OpenModule();

  std::unique_ptr<TDMDidur1> module;
};

}  // namespace didur::testing
