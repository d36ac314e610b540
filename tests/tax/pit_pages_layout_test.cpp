// The printed PIT forms, every page of both versions of each: no check box,
// row of cells, value place or text cut by a border, no line of a text
// broken by a gap where the form meant a new line, and every value at its
// widest inside its box.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>

#include "data/layouts.h"
#include "data/record_routines.h"
#include "tax/tax_globals.h"
#include "tax/ui/qr_pit11.h"
#include "tax/ui/qr_pit4.h"
#include "tax/ui/qr_pit40.h"
#include "tax/ui/qr_pit4r.h"
#include "tax/ui/pit_pages.h"
#include "tests/support/pdf_text.h"
#include "tests/support/print_fit.h"
#include "tests/support/scripted_prompts.h"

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

// Every text field of the record at its widest and every amount at its
// largest; the fields named (dates, identifiers, codes) get the value given.
void FillWidest(const RecordView& r, WideKind kind,
                std::initializer_list<std::pair<const char*, const char*>> fixed) {
  for (const LayoutField& f : r.Layout().Fields()) {
    if (f.type == SchemaType::Real) {
      r.SetReal(f.name, 999999.99);
    } else if (f.type == SchemaType::String) {
      r.SetStr(f.name, WideText(static_cast<int>(f.size), kind).toStdString());
    }
  }
  for (const auto& [field, value] : fixed) r.SetStr(field, value);
}

// Every page filled with every text at its widest, in words and unbroken,
// and every amount at its largest, read back from the PDF: each value whole
// inside its box.
TEST(PitPagesLayout, EveryValueAtItsWidestStaysInItsBox) {
  ScriptedPrompts prompts;
  const auto pages = EveryPitPage();
  for (const WideKind kind : kWideKinds) {
    SCOPED_TRACE(WideKindName(kind));
    FillWidest(Records.FirmaRec.As(layouts::DaneCfgPla), kind,
               {{"PayerNIP", "888-888-88-88"}, {"PayerKind", "1"}, {"PayerPostCode", "88-888"}});
    FillWidest(Records.CurOsoba, kind,
               {{"DokNIP", "888-888-88-88"}, {"DokPesel", "88888888888"}, {"Dataur", "85-03-07"},
                {"MstaleKod", "88-888"}});
    FillWidest(Records.CurUrzadSk, kind, {});
    FillWidest(Tax.Pit11, kind, {{"OkresOd", "01-01"}, {"OkresDo", "31-12"}, {"Rok", "2006"}, {"Koszty", "1"}});
    FillWidest(Tax.Pit4, kind, {{"Miesiac", "12"}, {"Rok", "06"}});
    FillWidest(Tax.Pit4RWork, kind, {{"Rok", "2006"}});
    FillWidest(Tax.Pit40PrintRec, kind, {{"Rok", "2006"}, {"KosztyUzyskE", "1"}});
    for (const auto& p : pages) {
      PrintPage page = p->Page();
      SCOPED_TRACE(page.name().toStdString());
      p->QuickRepBeforePrint(page);
      ASSERT_TRUE(WritePdf({page}, QStringLiteral("widest.pdf")));
      if (kind == WideKind::Unbroken)
        QFile::copy(QStringLiteral("widest.pdf"), DIDUR_SCREENSHOT_DIR "/widest_" + page.name() + ".pdf");
      const std::vector<PdfWord> words = PdfWords("widest.pdf");
      int values = 0;
      for (const PageElement& e : page.elements()) {
        const auto* label = std::get_if<TextElement>(&e);
        if (label == nullptr || !label->data || label->text.trimmed().isEmpty()) continue;
        ++values;
        const QRectF& box = label->box;
        std::string read;
        for (const PdfWord& w : words) {
          // The words over the box, also one that begins before it.
          if (w.y_mid() < box.top() || w.y_mid() > box.bottom() || w.x_max <= box.left() + 0.2 ||
              w.x_min > box.right())
            continue;
          read += w.text;
          EXPECT_LE(w.x_max, box.right() + 0.2) << label->name.toStdString() << " \"" << w.text << "\"";
        }
        // Whole; a static text printed against it ("PIT-40(" 16 ")") may join its word.
        const std::string value = label->text.simplified().remove(QLatin1Char(' ')).toStdString();
        EXPECT_NE(read.find(value), std::string::npos) << label->name.toStdString() << ": " << read;
      }
      EXPECT_GT(values, 0);
    }
  }
  prompts.Verify();
}

// An amount in a box of a form: the blanks between its thousands where the
// box has room for them; where it has not, the digits keep their width and
// the blanks go, and a box too narrow even for that condenses the digits
// rather than cutting one. Read back from the PDF, whole inside the box.
TEST(PitPagesLayout, AnAmountInANarrowBoxKeepsItsDigitsWhole) {
  struct Case {
    double width;  // mm; "999 999,99" in Arial 8.5 takes about 15.0
    const char* text;
  };
  const Case cases[] = {{16, "999 999,99"}, {14.6, "999999,99"}, {9, "999999,99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    PrintPage page(PageOrientation::Portrait, QStringLiteral("Narrow"));
    PageBuilder b(page);
    b.Font("Arial", 8.5);
    TextElement& label = b.Label(QStringLiteral("Kwota"), 50, 50, c.width, 4.6, TextAlign::Right);
    SetPageAmount(label, "###,###.##", 999999.99);
    EXPECT_EQ(label.text.toStdString(), c.text);
    ASSERT_TRUE(WritePdf({page}, QStringLiteral("narrow.pdf")));
    std::string read;
    for (const PdfWord& w : PdfWords("narrow.pdf")) {
      read += read.empty() ? w.text : " " + w.text;
      EXPECT_GE(w.x_min, 50 - 0.2);
      EXPECT_LE(w.x_max, 50 + c.width + 0.2);
    }
    EXPECT_EQ(read, c.text);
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
