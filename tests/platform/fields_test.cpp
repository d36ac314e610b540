/*
 * Stores values in record fields of one type and reads them back as another, checking the
 * conversions, the null rules, the error texts and the display text. The fixture opens an
 * in-memory table and inserts a record before a test touches a field, so values can be set at
 * once. Failing calls run through Message, which turns the exception into a string to compare.
 * FormatFloat is tested directly, without a table.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fields.h"
#include "tests/platform/mem_table.h"

namespace didur::testing {
namespace {

class Fields : public ::testing::Test {
 protected:
  Fields() {
    t.Open();
    t.Insert();
  }
  TField& F(const char* name) { return t.FieldByName(name); }

  MemTable t{{{"S", FieldType::String, 5},
              {"Small", FieldType::Smallint},
              {"Int", FieldType::Integer},
              {"W", FieldType::Word},
              {"B", FieldType::Boolean},
              {"F", FieldType::Float},
              {"D", FieldType::DateTime},
              {"Blob", FieldType::Blob, 3}}};
};

// A call that returns normally gives "no error", so a missing exception shows up as a mismatch.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(Fields, ValuesPassBetweenTypes) {
  F("S").SetAsString("abcdefgh");  // cut to the field's size
  EXPECT_EQ(F("S").AsString(), "abcde");
  F("S").SetAsString("12,5");
  EXPECT_DOUBLE_EQ(F("S").AsFloat(), 12.5);
  F("S").SetAsInteger(-42);
  EXPECT_EQ(F("S").AsInteger(), -42);
  F("S").SetAsBoolean(true);
  EXPECT_EQ(F("S").AsString(), "T");
  EXPECT_TRUE(F("S").AsBoolean());

  F("Small").SetAsString(" 123 ");
  EXPECT_EQ(F("Small").AsInteger(), 123);
  EXPECT_EQ(F("Small").AsString(), "123");
  F("W").SetAsFloat(65535);
  EXPECT_EQ(F("W").AsInteger(), 65535);
  F("Int").SetAsInteger(-2000000000);
  EXPECT_DOUBLE_EQ(F("Int").AsFloat(), -2000000000.0);

  F("F").SetAsString("1234.5");
  EXPECT_EQ(F("F").AsString(), "1234,5");
  EXPECT_EQ(F("F").AsInteger(), 1234);  // halves go to the even neighbour
  F("F").SetAsFloat(1e40);
  EXPECT_EQ(F("F").AsString(), "1E40");

  F("B").SetAsString("t");
  EXPECT_TRUE(F("B").AsBoolean());
  EXPECT_EQ(F("B").AsString(), "True");
  F("B").SetAsString("FALSE");
  EXPECT_FALSE(F("B").AsBoolean());

  // The whole part counts days and the fraction is the time of day: 0.75 of 24 hours is 18:00. A
  // value with no fraction, such as 2.0 below, prints the date alone.
  F("D").SetAsDateTime(39448.75);  // 2008-01-01 18:00
  EXPECT_EQ(F("D").AsString(), "2008-01-01 18:00:00");
  EXPECT_DOUBLE_EQ(F("D").AsDateTime(), 39448.75);
  F("D").SetAsDateTime(2.0);
  EXPECT_EQ(F("D").AsString(), "1900-01-01");

  const unsigned char raw[3] = {0, 0xFF, 7};
  F("Blob").SetData(raw);
  unsigned char back[3] = {};
  EXPECT_TRUE(F("Blob").GetData(back));
  // The length is given because the first byte is zero: as C strings both sides would be empty and
  // equal.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 3), std::string(reinterpret_cast<const char*>(raw), 3));
}

TEST_F(Fields, ClearedFieldsHaveNoValue) {
  EXPECT_TRUE(F("F").IsNull());  // a new record is empty
  EXPECT_EQ(F("F").AsString(), "");
  EXPECT_DOUBLE_EQ(F("F").AsFloat(), 0);
  F("Small").SetAsInteger(5);
  // An empty text clears a numeric field instead of failing to convert, and the earlier 5 must not
  // show through.
  F("Small").SetAsString("");
  EXPECT_TRUE(F("Small").IsNull());
  EXPECT_EQ(F("Small").AsInteger(), 0);
}

TEST_F(Fields, ConversionErrors) {
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // The string field accepts the text and fails only when read as a number, while number fields
  // already fail on being set. The "Cannot access" errors depend on the two types, not on a value.
  const Case cases[] = {
      {[&] { F("S").SetAsString("abc"); (void)F("S").AsInteger(); }, "'abc' is not a valid integer value"},
      {[&] { F("S").SetAsString("1,2,3"); (void)F("S").AsFloat(); }, "'1,2,3' is not a valid floating point value"},
      {[&] { F("F").SetAsString("12x"); }, "'12x' is not a valid floating point value"},
      {[&] { F("Small").SetAsInteger(40000); },
       "40000 is not a valid value for field 'Small'. The allowed range is -32768 to 32767"},
      {[&] { F("W").SetAsInteger(-1); }, "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535"},
      {[&] { F("B").SetAsString("maybe"); }, "'maybe' is not a valid boolean value for field 'B'"},
      {[&] { (void)F("F").AsBoolean(); }, "Cannot access field 'F' as type Boolean"},
      {[&] { (void)F("B").AsFloat(); }, "Cannot access field 'B' as type Float"},
      {[&] { (void)F("Blob").AsString(); }, "Cannot access field 'Blob' as type String"},
      {[&] { (void)F("Int").AsDateTime(); }, "Cannot access field 'Int' as type DateTime"},
  };
  for (const auto& c : cases) EXPECT_EQ(Message(c.call), c.message);
}

TEST_F(Fields, DisplayTextUsesTheFormatOrTheHandler) {
  F("F").SetAsFloat(1234567.891);
  EXPECT_EQ(F("F").DisplayText(), "1234567,891");
  F("F").DisplayFormat = "###,##0.00";
  // The literal is split because the hex escape would otherwise take in the digits after it.
  EXPECT_EQ(F("F").DisplayText(), "1\xA0" "234\xA0" "567,89");
  EXPECT_EQ(F("F").Text(), "1234567,891");  // the editing text ignores the format
  F("F").Clear();
  EXPECT_EQ(F("F").DisplayText(), "");

  F("S").SetAsString("abc");
  // The text arrives empty, so the handler has to supply it all; leaving it empty for editing
  // makes Text() return nothing although the field holds abc.
  F("S").OnGetText = [](TField& f, std::string& text, bool display) {
    EXPECT_TRUE(text.empty());
    if (display) text = "<" + f.AsString() + ">";
  };
  EXPECT_EQ(F("S").DisplayText(), "<abc>");
  EXPECT_EQ(F("S").Text(), "");
}

TEST(FormatFloat, Pictures) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // Rounding decides grouping and sign: 999.999 becomes 1000,00 and gains a group, and -0.001
  // becomes zero and loses its minus. A # drops a zero that a 0 keeps, so 0.5 prints as ,5 under
  // #.## here.
  const Case cases[] = {
      {"###,##0.00", 0, "0,00"},
      {"###,##0.00", 0.5, "0,50"},
      {"###,##0.00", 999.999, "1\xA0" "000,00"},
      {"###,##0.00", -1234.5, "-1\xA0" "234,50"},
      {"###,##0.00", -0.001, "0,00"},
      {"#.##", 0.5, ",5"},
      {"0.0#", 2, "2,0"},
      {"000", 7, "007"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format << " " << c.value;
}

}  // namespace
}  // namespace didur::testing
