// The text reports' file: its name, line ends, rule lines, and a report
// abandoned before its end.
#include <gtest/gtest.h>

#include "data/globals.h"
#include "data/report_helpers.h"
#include "tax/text_report.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::ReadFileBytes;

TEST(TextReport, NamesTheFileByItsNumberAndWritesRulesWithCrLf) {
  struct Case {
    const char* number;
    const char* name;
  } cases[] = {{"1 ", "x1 .txt"}, {"1", "x1.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Data.reset();
    ASSERT_TRUE(OpenTextReport(c.number));
    EXPECT_EQ(Data.ReportFileNo, c.number);
    WriteSingleRule(118);
    WriteDoubleRule(119);
    Data.ReportFile.WriteLn("koniec");
    EXPECT_EQ(CloseTextReport(), c.name);
    EXPECT_EQ(ReadFileBytes(c.name), std::string(118, '-') + "\r\n" + std::string(119, '=') + "\r\nkoniec\r\n");
  }
  // Two files: the blank before the dot keeps the transfer's report apart.
  EXPECT_NE(ReadFileBytes("x1 .txt"), "");
  EXPECT_NE(ReadFileBytes("x1.txt"), "");
}

TEST(TextReport, AnAbandonedReportLeavesTheEarlierFile) {
  Data.reset();
  ASSERT_TRUE(OpenTextReport("1"));
  Data.ReportFile.WriteLn("pierwszy");
  ASSERT_EQ(CloseTextReport(), "x1.txt");

  ASSERT_TRUE(OpenTextReport("1"));
  Data.ReportFile.WriteLn("drugi, przerwany");
  AbandonTextReport();
  EXPECT_EQ(CloseTextReport(), "");
  EXPECT_EQ(ReadFileBytes("x1.txt"), "pierwszy\r\n");
}

}  // namespace
}  // namespace didur
