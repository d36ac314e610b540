/*
 * Pins down the date, amount and report-text helpers by running tables of inputs through them and
 * comparing the exact text or, for rounding, a number within a tolerance. The amount tests build
 * on each other: plain pictures first, then Polish order, blanks for tiny amounts, totals that may
 * outgrow their picture, and a report line that joins such columns. Amounts in words are produced
 * in Mazovia bytes and converted before they are compared. The helpers read the shared global
 * Data, so the fixture resets it around each test, and a test that needs a year or a currency word
 * sets it before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/report_helpers.h"
#include "data/text_utils.h"
#include "isam/real48.h"
#include "tests/support/report_words.h"

namespace didur {
namespace {

class DatesAmounts : public ::testing::Test {
 protected:
  // Resetting on both sides keeps YearSuffix and CurrencyWord, which some tests write, from
  // leaking into a neighbouring test in whatever order they run.
  void SetUp() override { Data.reset(); }
  void TearDown() override { Data.reset(); }
};

// Two-digit years up to 25 become 20xx and those from 26 on become 19xx, so 25-12-31 is in 2025
// and the next day, 26-01-01, reads as 1926. FullYear, tested below, turns over at a different
// year, so the two conversions are not interchangeable.
TEST_F(DatesAmounts, DateTextsAtTheCenturyPivot) {
  struct Case {
    std::string ymd, dd_mm_yyyy, yyyy_mm_dd, compact;
  };
  // The date is taken apart by position: 06/03/05 keeps its slashes in the year-first form, while
  // the day-first form writes dashes of its own. An empty date is not rejected. Its missing year
  // still gets the century, which leaves "20" with empty parts around it.
  const Case cases[] = {
      {"25-12-31", "31-12-2025", "2025-12-31", "31122025"},
      {"26-01-01", "01-01-1926", "1926-01-01", "01011926"},
      {"00-02-29", "29-02-2000", "2000-02-29", "29022000"},
      {"99-12-31", "31-12-1999", "1999-12-31", "31121999"},
      {"06/03/05", "05-03-2006", "2006/03/05", "05032006"},
      {"", "--20", "20", "20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YmdToDdMmYyyy(c.ymd), c.dd_mm_yyyy) << c.ymd;
    EXPECT_EQ(YmdToYyyyMmDd(c.ymd), c.yyyy_mm_dd) << c.ymd;
    EXPECT_EQ(YmdToDdMmYyyyCompact(c.ymd), c.compact) << c.ymd;
  }
  // There is no separator here: the first two characters are the month and the last four the year,
  // so 03 and 2006 swap places.
  EXPECT_EQ(MmYyyyToYyyyMm("032006"), "200603");
}

// A fiscal year turns over between 79 and 80: 79 gives 2079 and 80 gives 1980. The year 26 in a
// date text, by contrast, already falls in the last century.
TEST_F(DatesAmounts, FiscalYears) {
  const std::pair<const char*, const char*> cases[] = {
      {"06", "2006"}, {"00", "2000"}, {"19", "2019"}, {"20", "2020"},
      {"25", "2025"}, {"79", "2079"}, {"80", "1980"}, {"99", "1999"}};
  for (auto [yy, full] : cases) {
    EXPECT_EQ(FullYear(yy), full);
    // CurrentFullYear takes no argument and reads the suffix from Data, so it has to be set before
    // the call. The same table then proves that both functions agree.
    Data.YearSuffix = yy;
    EXPECT_EQ(CurrentFullYear(), full);
  }
}

TEST_F(DatesAmounts, NextDay) {
  // Input may use dashes or dots, but the result has dots. The year stays two digits and wraps, so
  // 99-12-31 goes to 00.01.01. A date that does not exist, such as 29 February 2007 or month 13,
  // gives an empty text, as does empty input, so callers must check for that.
  const std::pair<const char*, const char*> cases[] = {
      {"06-12-31", "07.01.01"}, {"06-04-30", "06.05.01"}, {"07-02-28", "07.03.01"},
      {"08-02-28", "08.02.29"}, {"08-02-29", "08.03.01"}, {"00-02-28", "00.02.29"},
      {"99-12-31", "00.01.01"}, {"49-12-31", "50.01.01"}, {"06.01.31", "06.02.01"},
      {"07-02-29", ""},         {"06-13-01", ""},         {"", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(NextDay(in), out) << in;
}

TEST_F(DatesAmounts, DayNumbers) {
  // Day 0 is 1 January 1900, so a day number counts the days passed since then. January and
  // February of 1900 have 31 + 28 = 59 days, which puts day 59 on 1 March.
  EXPECT_EQ(DayNumberToStr("dd.mm.yyyy", 0), "01.01.1900");
  EXPECT_EQ(DayNumberToStr("dd.mm.yyyy", 59), "01.03.1900");  // 1900 had no 29 February
  // From 1900 to the start of 2006 there are 106 years: 106 * 365 = 38690, plus 26 leap days from
  // 1904 to 2004, makes 38716.
  EXPECT_EQ(DayNumberToStr("dd.mm.yyyy", 38716), "01.01.2006");
  // Forty days after 1 January is 10 February: 31 days reach 1 February and 9 more the tenth. The
  // single-letter picture below drops the leading zero from the month.
  EXPECT_EQ(DayNumberToStr("yy-mm-dd", 38716 + 40), "06-02-10");
  EXPECT_EQ(DayNumberToStr("d.m.yyyy", 38716 + 40), "10.2.2006");
}

TEST_F(DatesAmounts, LeadingZeros) {
  // A text of nothing but zeros becomes empty rather than "0". Zeros after the first other digit
  // are kept, as in 0070, which gives 70.
  EXPECT_EQ(StripLeadingZeros("000"), "");
  EXPECT_EQ(StripLeadingZeros("0070"), "70");
  EXPECT_EQ(StripLeadingZeros("10"), "10");
  EXPECT_EQ(MonthWithoutZero("07"), "7");
  EXPECT_EQ(MonthWithoutZero("10"), "10");
  // A month that is already one character long passes through unchanged, so calling it on its own
  // result does no harm.
  EXPECT_EQ(MonthWithoutZero("7"), "7");
}

TEST_F(DatesAmounts, MonthNumbers) {
  // Minus one means the text is no number of at most two characters: empty, blank, mixed with
  // letters or three digits long. Zero is a different answer, given for "00", so a caller that
  // needs a real month must still check the range. A leading blank counts like a leading zero.
  const std::pair<const char*, int> cases[] = {{"03", 3}, {"3", 3}, {" 3", 3}, {"12", 12}, {"00", 0},
                                               {"", -1},  {"  ", -1}, {"1a", -1}, {"012", -1}};
  for (const auto& [text, month] : cases) EXPECT_EQ(MonthNumber(text), month) << "[" << text << "]";
}

// With mode true a half goes away from zero in both directions, so -12.345 gives -12.35. With mode
// false the results fit adding a half and cutting toward zero: -1234.5 steps become -1234, which
// is -12.34, and -0.7 becomes -0.2 and then 0.
TEST_F(DatesAmounts, RoundToStep) {
  struct Case {
    bool mode;
    double value, step, result;
  };
  // A value slightly below a half already counts as one: 0.4999995 goes up and 0.4999985 does not.
  // That margin lets 1.005, stored a little under its decimal value, still reach 1.01. A step of 0
  // means no rounding, and the value comes back as it was.
  const Case cases[] = {
      {true, 12.345, 0.01, 12.35},
      {true, -12.345, 0.01, -12.35},
      {false, 12.345, 0.01, 12.35},
      {false, -12.345, 0.01, -12.34},
      // The thresholds around one half.
      {false, 0.4999995, 1, 1},
      {true, 0.4999985, 1, 0},
      {true, 0.4999995, 1, 1},
      {true, -0.4999995, 1, -1},
      {true, -0.4999985, 1, 0},
      {true, 0.5, 1, 1},
      {true, -0.5, 1, -1},
      {false, 0.5, 1, 1},
      {false, -0.5, 1, 0},
      {false, -0.7, 1, 0},
      {true, 123.49, 1, 123},
      {true, 123.5, 1, 124},
      // Halves that binary cannot hold exactly.
      {true, 2.675, 0.01, 2.68},
      {true, 1.005, 0.01, 1.01},
      {true, 0.285, 0.01, 0.29},
      {false, 2.675, 0.01, 2.68},
      {true, -1.005, 0.01, -1.01},
      {true, 1234567.895, 0.01, 1234567.9},
      {true, 0.0004, 0.001, 0},
      {true, 0.0095, 0.001, 0.01},
      {false, 0.0094, 0.001, 0.009},
      {true, 7.5, 0, 7.5},
  };
  for (const Case& c : cases) {
    // Step and result are 6-byte reals: exact to about 12 significant digits.
    EXPECT_NEAR(RoundToStep(c.mode, c.value, c.step), c.result, 1e-9 + std::fabs(c.result) * 1e-11)
        << c.mode << " " << c.value << " " << c.step;
  }
}

TEST_F(DatesAmounts, FormatAmountPictures) {
  struct Case {
    const char* picture;
    double value;
    const char* text;
  };
  // A lone comma, as in "###,###", groups thousands and leaves no decimals. An "@" pads with zeros
  // and drops the sign, so -7 prints as 07, and a leading "*" pads with asterisks, which are not
  // an overflow there. A value that rounds to zero loses its minus.
  const Case cases[] = {
      {"###.###,##", 1234.567, "  1.234,57"},
      {"###.###,##", 12.5, "     12,50"},
      {"###.###,##", 0, "      0,00"},
      {"###.###,##", 0.125, "      0,13"},
      {"###.###,##", -12.5, "    -12,50"},
      {"###.###,##", -1234.5, " -1.234,50"},
      {"###.###,##", -0.004, "      0,00"},
      {"###.###,##", 999999.994, "999.999,99"},
      {"###.###,##", 999999.996, "**********"},
      {"###.###,##", -123456.78, "**********"},
      {"###,###.##", 1234.5, "  1,234.50"},
      {"#.###.###,##", 1234567.891, "1.234.567,89"},
      {"##.###.###,##", 12.3, "        12,30"},
      {"###,###", 1234.5, "  1,235"},
      {"###,###", -1234.4, " -1,234"},
      {"###", 0, "  0"},
      {"###", 7.49, "  7"},
      {"###", 1000, "***"},
      {"@#", 7, "07"},
      {"@#", 6.5, "07"},
      {"@#", -7, "07"},
      {"@#", 100, "**"},
      {"@#######", 123456, "00123456"},
      {"@#######", -123456, "00123456"},
      {"@#######", 99999999.4, "99999999"},
      {"@#######", 100000000, "********"},
      {"@######", 12345.6, "0012346"},
      {"*###", 12, "**12"},
      {"-###", -12, "- 12"},
      {"-###", 12, "  12"},
      {"+###", 12, "+ 12"},
      {"+###", -12, "- 12"},
      {"###-", -12, " 12-"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatAmount(c.picture, c.value), c.text) << c.picture << " " << c.value;

  // A template's picture may ask for more places than any number has.
  const std::string places(100, '#');
  // The result has 100 + 1 + 100 = 201 characters with the point at index 100. The digits 1234
  // stand at 96 to 99 and the minus at 95, so the seven characters from 94 begin with a blank.
  const std::string wide = FormatAmount(places + "." + places, -1234.5);
  EXPECT_EQ(wide.size(), 201u);
  EXPECT_EQ(wide.substr(94, 7), " -1234.");
  // Beyond some number of decimals even zero is refused, and the asterisks still match the
  // picture's length: 1 + 1 + 5000 = 5002.
  EXPECT_EQ(FormatAmount("#." + std::string(5000, '#'), 0), std::string(5002, '*'));
  // A number of 301 digits cannot fit 100 places, yet a total prints its digits. Just the first
  // three characters are compared, because the far digits of a double this large are not round
  // zeros.
  EXPECT_EQ(FormatTotal(places + "." + places, -1e300).substr(0, 3), "-10");
}

// Printed forms read amounts the Polish way whatever order their picture
// was written in; a picture already in that order prints as FormatAmount.
TEST_F(DatesAmounts, FormatPolishAmount) {
  struct Case {
    const char* picture;
    double value;
    // Grouped is the default and puts a blank at the thousands. Plain, asked for with false,
    // leaves that blank out and moves the digits right, so both texts keep the same width.
    const char* grouped;
    const char* plain;
  };
  // Converting the order gives no extra room, so a million still overflows "###,###.##". A
  // thousands place with no digit before it takes the padding character, hence the unbroken zeros
  // of 49.5 and asterisks of 12.5. A picture with point groups and a decimal comma ignores the
  // grouping flag.
  const Case cases[] = {
      {"###,###.##", 49017.96, " 49 017,96", "  49017,96"},
      {"###,###.##", 999999.99, "999 999,99", " 999999,99"},
      {"###,###.##", 12.5, "     12,50", "     12,50"},
      {"###,###.##", -1234.5, " -1 234,50", "  -1234,50"},
      {"###,###.##", 0, "      0,00", "      0,00"},
      {"###,###.##", 1000000, "**********", "**********"},
      {"##,###.##", 1234.5, " 1 234,50", "  1234,50"},
      {"##,###,###.##", 1234567.8, " 1 234 567,80", "   1234567,80"},
      {"###,###", 1234, "  1 234", "   1234"},
      {"###,###", 12, "     12", "     12"},
      {"####.##", 1234.5, "1234,50", "1234,50"},
      {"@@@,@@@.@@", 1234.5, "001 234,50", " 001234,50"},
      {"@@@,@@@.@@", 49.5, "0000049,50", "0000049,50"},
      {"*##,###.##", 12.5, "*****12,50", "*****12,50"},
      {"###.###,##", 49017.96, " 49.017,96", " 49.017,96"},
      {"#.###.###,##", 1234567.891, "1.234.567,89", "1.234.567,89"},
      {"###", 12, " 12", " 12"},
      {"@#", 7, "07", "07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPolishAmount(c.picture, c.value), c.grouped) << c.picture << " " << c.value;
    EXPECT_EQ(FormatPolishAmount(c.picture, c.value, false), c.plain) << c.picture << " " << c.value;
  }
}

TEST_F(DatesAmounts, FormatAmountOrBlank) {
  EXPECT_EQ(FormatAmountOrBlank("###.###,##", 0.004), "          ");
  EXPECT_EQ(FormatAmountOrBlank("###.###,##", -0.004), "          ");
  EXPECT_EQ(FormatAmountOrBlank("###.###,##", 0), "          ");
  // The limit lies between 0.009 and 0.0096, not at half a grosz, so an amount that would round to
  // 0,01 can still be left blank. The blank text keeps the picture's width, and columns stay
  // aligned.
  EXPECT_EQ(FormatAmountOrBlank("###.###,##", 0.009), "          ");
  EXPECT_EQ(FormatAmountOrBlank("###.###,##", 0.0096), "      0,01");
  EXPECT_EQ(FormatAmountOrBlank("###.###,##", 0.01), "      0,01");
  EXPECT_EQ(FormatAmountOrBlank("###.###,##", -0.01), "     -0,01");
  EXPECT_EQ(FormatAmountOrBlank("#.###.###,##", 1234.5), "    1.234,50");
}

// Totals never print as asterisks: first the separators give their places
// to digits, then the amount takes the room it needs.
TEST_F(DatesAmounts, FormatTotalNeverOverflows) {
  struct Case {
    const char* picture;
    double value;
    const char* text;
  };
  // In ten places 1.234.567,89 needs twelve, but without separators it is exactly ten. 12345678,90
  // needs eleven even so, and the result grows past the picture. Callers must therefore not count
  // on a fixed length from FormatTotal.
  const Case cases[] = {
      {"###.###,##", 999999.99, "999.999,99"},
      {"###.###,##", 1234567.891, "1234567,89"},
      {"###.###,##", -123456.78, "-123456,78"},
      {"###.###,##", 12345678.9, "12345678,90"},
      {"###.###,##", -12345678.9, "-12345678,90"},
      {"#.###.###,##", 98765432.1, " 98765432,10"},
      {"#.###.###,##", 1234567890.12, "1234567890,12"},
      {"###,###.##", 1234567.5, "1234567.50"},
      {"###,###", 12345678, "12345678"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTotal(c.picture, c.value), c.text) << c.picture << " " << c.value;
  EXPECT_EQ(FormatTotalOrBlank("###.###,##", 0.004), "          ");
  EXPECT_EQ(FormatTotalOrBlank("###.###,##", 12.5), "     12,50");
  EXPECT_EQ(FormatTotalOrBlank("###.###,##", 1234567.891), "1234567,89");
}

// A printout's columns stay at their places while the amounts leave room,
// never run into each other, and never print as asterisks.
TEST_F(DatesAmounts, ReportLineKeepsEveryColumnApart) {
  const std::string& max = testing::kLargestAmountText;
  struct Case {
    const char* name;
    // The calls are chained on the one line they receive, so their order is the order of the
    // columns.
    std::function<void(ReportLine&)> build;
    std::string text;
  };
  // A column's place is the sum of the widths before it, whatever was pushed. In the row that
  // starts with 1234567,89, ten characters fill an eight-wide column, and the next, ten wide,
  // still ends at 8 + 10 = 18. In the row of texts, the last one belongs at 3 + 6 + 11 = 20 and
  // lands there, because the trailing blanks before it absorb the two pushes.
  const Case cases[] = {
      {"an amount that fits keeps its picture",
       [](ReportLine& l) { l.Text("ab").Amount("###.###,##", 1234.5); }, "ab  1.234,50"},
      {"one that would touch the text before it drops its separators in place",
       [](ReportLine& l) { l.Text("Nowak").Amount("###.###,##", 107044.22); }, "Nowak 107044,22"},
      {"and so does one that would touch the amount before it",
       [](ReportLine& l) { l.Amount("##.###,##", 12345.67).Amount("##.###,##", 12345.67); },
       "12.345,67 12345,67"},
      {"a negative amount is a value too",
       [](ReportLine& l) { l.Amount("#.###,##", 1).Amount("#.###,##", -1234.5); }, "    1,00 -1234,50"},
      {"one too wide pushes the line, and the next columns go back to their places",
       [](ReportLine& l) { l.Amount("#.###,##", 1234567.89).Amount("###.###,##", 5).Amount("#.###,##", 1); },
       "1234567,89    5,00    1,00"},
      {"a text that would touch the column before it is pushed, its trailing blanks give the room back",
       [](ReportLine& l) { l.Amount("###", 1).Text("000001").Text("Kowalski   ").Text("3 "); },
       "  1 000001 Kowalski 3 "},
      {"leading blanks of a text keep their place",
       [](ReportLine& l) { l.Text("  Razem ").Amount("#.###,##", 1); }, "  Razem     1,00"},
      {"bars keep columns apart",
       [](ReportLine& l) { l.Amount("#.###,##", 1234.5).Text("|").Amount("#.###,##", 5678.9); },
       "1.234,50|5.678,90"},
      {"a mark stands by its amount", [](ReportLine& l) { l.Amount("#.###,##", 1.5).Text("*"); }, "    1,50*"},
      {"blank below a grosz, the columns after it in place",
       [](ReportLine& l) { l.AmountOrBlank("#.###,##", 0.004).AmountOrBlank("#.###,##", 0.01).Blanks(2); },
       "            0,01  "},
      {"the largest amounts the files hold, whole",
       [](ReportLine& l) { l.Text("x").Amount("###.###,##", Real48Max).Amount("#.###,##", -Real48Max); },
       "x " + max + " -" + max},
  };
  for (const Case& c : cases) {
    // A line remembers what has been written to it, so each case needs a new one.
    ReportLine line;
    c.build(line);
    EXPECT_EQ(line.Str(), c.text) << c.name;
  }
}

TEST_F(DatesAmounts, AmountInWords) {
  struct Case {
    double value;
    const char* words;  // UTF-8 here, Mazovia in the result
  };
  // Rounding to the grosz comes before the words are chosen, so 1.996 reads as two and -0.004 has
  // no minus. Zero and one have a blank in front and a shorter gap behind. The thousands' ending
  // looks at the last two digits: 22000 takes "tysiące", but 12000 and 112000 take "tysięcy". From
  // a thousand million on, in either direction, the result is empty.
  const Case cases[] = {
      {0, " zero   00/100"},
      {0.57, " zero   57/100"},
      {-0.004, " zero   00/100"},
      {1, " jeden   00/100"},
      {1.5, " jeden   50/100"},
      {0.999, " jeden   00/100"},
      {1.996, "dwa    00/100"},
      {2, "dwa    00/100"},
      {12, "dwanaście    00/100"},
      {19, "dziewiętnaście    00/100"},
      {20, "dwadzieścia    00/100"},
      {45.1, "czterdzieścipięć    10/100"},
      {100, "sto    00/100"},
      {115, "stopiętnaście    00/100"},
      {999, "dziewięćsetdziewięćdziesiątdziewięć    00/100"},
      {1000, "jedentysiąc    00/100"},
      {1001, "jedentysiącjeden    00/100"},
      {1234.57, "jedentysiącdwieścietrzydzieścicztery    57/100"},
      {2000, "dwatysiące    00/100"},
      {5000, "pięćtysięcy    00/100"},
      {12000, "dwanaścietysięcy    00/100"},
      {21000, "dwadzieściajedentysięcy    00/100"},
      {22000, "dwadzieściadwatysiące    00/100"},
      {112000, "stodwanaścietysięcy    00/100"},
      {1000000, "jedenmilion    00/100"},
      {1000001, "jedenmilionjeden    00/100"},
      {3000000, "trzymiliony    00/100"},
      {5000000, "pięćmilionów    00/100"},
      {2021001, "dwamilionydwadzieściajedentysięcyjeden    00/100"},
      {14014014, "czternaściemilionówczternaścietysięcyczternaście    00/100"},
      {999999999.99,
       "dziewięćsetdziewięćdziesiątdziewięćmilionówdziewięćsetdziewięćdziesiątdziewięćtysięcy"
       "dziewięćsetdziewięćdziesiątdziewięć    99/100"},
      {-1, "minus jeden   00/100"},
      {-1234.57, "minus jedentysiącdwieścietrzydzieścicztery    57/100"},
      {1e9, ""},
      {-1e9, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MazoviaToUtf8(AmountInWords(c.value)), c.words) << c.value;
}

TEST_F(DatesAmounts, AmountInWordsWithACurrencyWord) {
  // The word is stored in Mazovia because it is copied into a Mazovia result. It stands inside the
  // gap before the fraction: with no word, its surrounding blanks remain and make up the three or
  // four seen above.
  Data.CurrencyWord = Utf8ToMazovia("zł");
  EXPECT_EQ(MazoviaToUtf8(AmountInWords(1234.57)), "jedentysiącdwieścietrzydzieścicztery  zł  57/100");
  EXPECT_EQ(MazoviaToUtf8(AmountInWords(0)), " zero zł  00/100");
  Data.CurrencyWord = "PLNX";  // only three characters are written
  EXPECT_EQ(AmountInWords(1), " jeden PLN  00/100");
  EXPECT_EQ(AmountInWords(7), "siedem  PLN  00/100");
}

// Upper-casing works on the Mazovia bytes that AmountInWords returns, so it comes before the
// conversion to Windows-1250. Both samples hold accented letters, which a plain ASCII upper-casing
// would leave small.
TEST_F(DatesAmounts, AmountInWordsUpperCasesWholly) {
  // The contract editor upper-cases the words and shows them in Windows-1250.
  EXPECT_EQ(Win1250ToUtf8(MazoviaToWin1250(UpperPl(AmountInWords(21000)))),
            "DWADZIEŚCIAJEDENTYSIĘCY    00/100");
  EXPECT_EQ(Win1250ToUtf8(MazoviaToWin1250(UpperPl(AmountInWords(5000000)))),
            "PIĘĆMILIONÓW    00/100");
}

}  // namespace
}  // namespace didur
