// The drawing of every page of the printed PIT forms, both versions of each:
// no check box, row of cells, value place or text cut by a border, and no
// line of a text broken by a gap where the form meant a new line.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>

#include "tax/ui/qr_pit11.h"
#include "tax/ui/qr_pit4.h"
#include "tax/ui/qr_pit40.h"
#include "tax/ui/qr_pit4r.h"
#include "tests/support/print_fit.h"

namespace didur::testing {
namespace {

std::vector<std::unique_ptr<TQRPitPage>> EveryPitPage() {
  std::vector<std::unique_ptr<TQRPitPage>> pages;
  pages.push_back(std::make_unique<TQRPit11_1>());
  pages.push_back(std::make_unique<TQRPit11_2>());
  pages.push_back(std::make_unique<TQRPit11_1w16>());
  pages.push_back(std::make_unique<TQRPit11_2w16>());
  pages.push_back(std::make_unique<TQRPit4_1>());
  pages.push_back(std::make_unique<TQRPit4_2>());
  pages.push_back(std::make_unique<TQRPit4R_1>());
  pages.push_back(std::make_unique<TQRPit4R_2>());
  pages.push_back(std::make_unique<TQRPit4R_3>());
  pages.push_back(std::make_unique<TQRPit4R_4>());
  pages.push_back(std::make_unique<TQRPit4R_1w2>());
  pages.push_back(std::make_unique<TQRPit4R_2w2>());
  pages.push_back(std::make_unique<TQRPit4R_3w2>());
  pages.push_back(std::make_unique<TQRPit4R_4w2>());
  pages.push_back(std::make_unique<TQRPit40_1>());
  pages.push_back(std::make_unique<TQRPit40_2>());
  pages.push_back(std::make_unique<TQRPit40_3>());
  pages.push_back(std::make_unique<TQRPit40_2w16>());
  pages.push_back(std::make_unique<TQRPit40_3w16>());
  return pages;
}

TEST(PitPagesLayout, NoBoxIsCutByABorderAndNoTitleLineReadsOutOfOrder) {
  const auto pages = EveryPitPage();
  ASSERT_EQ(pages.size(), 19u);
  QDir().mkpath(DIDUR_SCREENSHOT_DIR);
  for (const auto& p : pages) {
    const PrintPage& page = p->Page();
    SCOPED_TRACE(page.name().toStdString());
    for (const std::string& fault : FormLayoutFaults(page)) ADD_FAILURE() << fault;
    WritePdf({page}, DIDUR_SCREENSHOT_DIR "/form_" + page.name() + ".pdf");
  }
}

// The check itself, on a page drawn with one fault of each kind beside
// their sound twins.
TEST(PitPagesLayout, TheCheckFindsEachKindOfFault) {
  PrintPage page(PageOrientation::Portrait, QStringLiteral("Faulty"));
  PageBuilder b(page);
  b.Font("Arial", 8);
  // A section whose lower border runs through the last of its check boxes.
  b.Box(10, 10, 100, 14, 0.2);
  b.Check(QStringLiteral("Inside"), 14, 12, 3.6);
  b.Check(QStringLiteral("Cut"), 14, 22.5, 3.6);
  // A row of cells and a value place crossed by a rule.
  b.Grid(QStringLiteral("Cells"), 10, 40, 4, 4.5, 5.6);
  b.Label(QStringLiteral("Value"), 40, 40, 40, 5);
  b.Line(5, 42, 100, 42, 0.2);
  // A title whose break is a run of blanks, and one broken as meant.
  b.Font("Arial", 8.5, true);
  b.Wrapped(10, 60, 146, 10, QStringLiteral("DEKLARACJA NA PODATEK          OD WYPŁAT"));
  b.Wrapped(10, 75, 146, 10, QStringLiteral("DEKLARACJA NA PODATEK\nOD WYPŁAT"));

  std::vector<std::string> faults = FormLayoutFaults(page);
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  for (const char* expected : {"the check box Cut is cut by a border at y 24", "the row of cells Cells is cut",
                               "the value place Value is cut", "has a gap of blanks"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected << " not in:\n" << all;
  EXPECT_EQ(faults.size(), 4u) << all;
}

}  // namespace
}  // namespace didur::testing
