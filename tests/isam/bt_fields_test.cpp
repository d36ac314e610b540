/*
 * Checks how typed fields are laid out in a record, turned into stored bytes and read back, with a
 * table that keeps its single record in memory. Opening the table declares the layout through a
 * handler and fetches the stored bytes into a buffer; field writes change that buffer, and Post
 * copies its data part back. The buffer holds a four-byte header, the fields, a four-byte bookmark
 * with its flag byte, and then the calculated fields. The layout is also tested alone for offsets
 * and refusals, and the engine's error class for its texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "isam/dataset/bt_error.h"
#include "isam/dataset/bt_fields.h"
#include "platform/dataset.h"

namespace didur {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A dataset of one stored record whose layout comes from a handler, reading
// and writing its fields through the layout as the fileblock table does.
class OneRecordTable : public TDataSet {
 public:
  explicit OneRecordTable(std::function<void(TBtLayout&)> schema) : schema_(std::move(schema)) {}
  // Closing must happen here: once the base destructor runs, virtual calls no longer reach this
  // class's InternalClose.
  ~OneRecordTable() override { Close(); }

  TBtLayout& Layout() { return layout_; }
  // It includes the four header bytes. A test may fill it before Open and look at it after Post.
  Bytes stored;  // the record as the file would hold it

  bool GetFieldData(const TField& field, void* buffer) override {
    // A null buffer is answered with true before any record is looked at.
    if (buffer == nullptr) return true;
    const std::uint8_t* rec = nullptr;
    // While calculated fields are being worked out, the record in question is in CalcBuffer and
    // need not be the active one. A state without a record leaves rec null, which reads as no
    // value.
    switch (State()) {
      case DataSetState::Browse: rec = IsEmpty() ? nullptr : ActiveBuffer(); break;
      case DataSetState::Edit:
      case DataSetState::Insert: rec = ActiveBuffer(); break;
      case DataSetState::CalcFields: rec = CalcBuffer(); break;
      default: break;
    }
    return rec != nullptr && layout_.ReadField(field, rec, buffer);
  }
  void SetFieldData(TField& field, const void* buffer) override {
    // The write goes to the buffer alone; stored keeps the old bytes until Post. The change is
    // announced afterwards, so that a listener reads the new value.
    layout_.WriteField(field, State() == DataSetState::CalcFields ? CalcBuffer() : ActiveBuffer(), buffer);
    DataEvent(DataEventKind::FieldChange, &field);
  }

 protected:
  int GetRecordSize() const override { return layout_.RecordSize(CalcFieldsSize()); }
  // on_ tells whether the cursor stands on the record or before it. The first Next steps onto it,
  // a second gives Eof, Prior gives Bof, and Current succeeds only when on it.
  GetResult GetRecord(std::uint8_t* buffer, GetMode mode, bool) override {
    if (mode == GetMode::Next && !on_) on_ = true;
    else if (mode != GetMode::Current || !on_) return mode == GetMode::Prior ? GetResult::Bof : GetResult::Eof;
    std::memcpy(buffer, stored.data(), stored.size());
    layout_.SetBookmark(buffer, 1);
    layout_.SetBookmarkFlagByte(buffer, static_cast<std::uint8_t>(BookmarkFlag::Current));
    // This comes last because the calculation reads fields from the bytes just copied into the
    // buffer.
    GetCalcFields(buffer);
    return GetResult::Ok;
  }
  void InternalOpen() override {
    InitFieldsForOpen();
    SetBookmarkSize(4);
    // The layout must be declared by now, as its length decides. Bytes of the right length are
    // kept, which lets a test preset them or reopen the table; any other length is replaced by a
    // zeroed record.
    if (stored.size() != layout_.DataLength()) stored.assign(layout_.DataLength(), 0);
    open_ = true;
    on_ = false;
  }
  void InternalClose() override { open_ = false; }
  bool IsCursorOpen() const override { return open_; }
  void InternalInitFieldDefs() override {
    // Without the reset, a second open would add the same fields again behind the first ones.
    layout_.Reset();
    schema_(layout_);
  }
  void InternalFirst() override { on_ = false; }
  void InternalLast() override {}
  // With room for one record, an insert overwrites it just as a post does.
  void InternalAddRecord(std::uint8_t* buffer, bool) override { InternalPostBuffer(buffer); }
  void InternalDelete() override {}
  void InternalPost() override { InternalPostBuffer(ActiveBuffer()); }
  void InternalSetToRecord(std::uint8_t*) override { on_ = true; }
  void InternalGotoBookmark(const TBookmark&) override { on_ = true; }
  void GetBookmarkData(const std::uint8_t* buffer, TBookmark& data) const override {
    const std::int32_t n = layout_.Bookmark(buffer);
    data.assign(4, 0);
    std::memcpy(data.data(), &n, 4);
  }
  void SetBookmarkData(std::uint8_t* buffer, const TBookmark& data) override {
    std::int32_t n = 0;
    // A bookmark shorter than four bytes is not read past its end; the missing bytes stay zero.
    std::memcpy(&n, data.data(), std::min<std::size_t>(4, data.size()));
    layout_.SetBookmark(buffer, n);
  }
  BookmarkFlag GetBookmarkFlag(const std::uint8_t* buffer) const override {
    return static_cast<BookmarkFlag>(layout_.BookmarkFlagByte(buffer));
  }
  void SetBookmarkFlag(std::uint8_t* buffer, BookmarkFlag flag) override {
    layout_.SetBookmarkFlagByte(buffer, static_cast<std::uint8_t>(flag));
  }
  void ClearCalcFields(std::uint8_t* buffer) override { layout_.ClearCalcFields(buffer, CalcFieldsSize()); }

 private:
  void InternalPostBuffer(const std::uint8_t* buffer) {
    // Copying stops at the data length, so the bookmark, its flag and the calculated values never
    // reach stored.
    stored.assign(buffer, buffer + layout_.DataLength());
    on_ = true;
  }

  std::function<void(TBtLayout&)> schema_;
  // The definitions belong to the base class, which is built before this member, so the pointer is
  // valid here.
  TBtLayout layout_{&FieldDefs()};
  bool open_ = false;
  bool on_ = false;
};

// One field of a given type after the engine header.
OneRecordTable OneField(std::uint8_t code, std::uint16_t size) {
  // The handler runs at Open, after this function has returned, so it captures by value. The table
  // is built straight in the caller's variable; a real copy would have a layout still pointing at
  // the first table's definitions.
  return OneRecordTable([code, size](TBtLayout& l) { l.AddField("F", code, size); });
}

// Skips the header, so expected bytes list the field alone. The table must have been opened once,
// or stored may be empty.
Bytes Field(const OneRecordTable& t) { return Bytes(t.stored.begin() + 4, t.stored.end()); }

// Returning a text in both cases makes a missing exception show up as an ordinary mismatch.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(BtLayout, MixedLayoutOffsetsAndDataLength) {
  TFieldDefs defs;
  TBtLayout l(&defs);
  l.Reset();
  l.AddField("IndeksOsob", 1, 6);
  l.AddField("Kwota", 6, 0);
  l.AddField("Flaga", 10, 0);
  l.AddField("Nieznane", 99, 0);  // unknown: a definition, no bytes
  l.AddField("Data", 15, 0);
  l.AddField("Blob", 14, 5);
  // A string of 6 takes 7 bytes with its length byte, so 4 + 7 = 11. Code 6 adds 6, code 10 adds
  // 1, the unknown type nothing, code 15 adds 8, and the blob its 5 without a length byte: 31 in
  // all.
  const int offsets[] = {4, 11, 17, 18, 18, 26};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(l.Fields()[i].Offset, offsets[i]) << i;
  EXPECT_EQ(l.DataLength(), 31);
  EXPECT_EQ(defs[3].DataType, FieldType::Unknown);
  EXPECT_EQ(defs[3].FieldNo, 4);
  // The 5 is the bookmark's four bytes and the flag byte; the 7 is the calculated area passed in.
  EXPECT_EQ(l.RecordSize(7), 31 + 5 + 7);
  EXPECT_EQ(l.CalcFieldsStart(), 36);

  l.Reset();  // every open declares the layout anew
  EXPECT_EQ(l.Fields().Count(), 0);
  EXPECT_EQ(defs.Count(), 0);
  l.AddField("IndeksOsob", 1, 6);
  l.AddField("Kwota", 6, 0);
  EXPECT_EQ(l.DataLength(), 17);
  EXPECT_EQ(l.Fields()[1].Offset, 11);
}

TEST(BtLayout, AddFieldRefusals) {
  struct Case {
    std::uint8_t code;
    std::uint16_t size;
    const char* message;
  };
  // Codes 1 and 14 need a length, while types of fixed size and unknown ones must be given 0. A
  // string stops at 255, the most its length byte can say.
  const Case cases[] = {
      {1, 0, "Field length must not be zero"},  {14, 0, "Field length must not be zero"},
      {6, 4, "Field length must be zero"},      {99, 2, "Field length must be zero"},
      {1, 256, "Field length must not exceed 255"},
  };
  for (const auto& c : cases) {
    TFieldDefs defs;
    TBtLayout l(&defs);
    l.Reset();
    EXPECT_EQ(Message([&] { l.AddField("F", c.code, c.size); }), c.message) << int(c.code);
  }
  TFieldDefs defs;
  TBtLayout l(&defs);
  l.Reset();
  l.AddField("A", 14, 65531);  // 4 + 65531 = 65535: the longest record
  EXPECT_EQ(Message([&] { l.AddField("B", 9, 0); }), "Record length must not exceed 65535 bytes");
  // The refused field would have made 65536; the length is unchanged, so the layout still
  // describes its earlier fields.
  EXPECT_EQ(l.DataLength(), 65535);
}

TEST(BtLayout, BookmarkFlagAndCalculatedAreaOfTheBuffer) {
  TFieldDefs defs;
  TBtLayout l(&defs);
  l.Reset();
  l.AddField("A", 3, 0);
  // The data takes 4 + 2 = 6 bytes, followed by 5 for bookmark and flag and 4 calculated, 15
  // together. The filler shows which bytes the calls touch.
  Bytes buf(static_cast<std::size_t>(l.RecordSize(4)), 0xEE);
  l.SetBookmark(buf.data(), 0x01020304);
  l.SetBookmarkFlagByte(buf.data(), 2);
  l.ClearCalcFields(buf.data(), 4);
  EXPECT_EQ(Bytes(buf.begin() + 6, buf.end()), (Bytes{4, 3, 2, 1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(l.Bookmark(buf.data()), 0x01020304);
  EXPECT_EQ(buf[5], 0xEE);  // the record itself is left alone
}

TEST(BtFields, EveryTypeWrittenAndReadBack) {
  struct Case {
    std::uint8_t code;
    std::uint16_t size;
    std::function<void(TField&)> write;
    Bytes stored;
    std::function<void(TField&)> check;
  };
  // Numbers are stored low byte first: 86399 is 1517F hex, hence 7F 51 01 00. In code 6 the first
  // byte is the exponent and the last holds the sign and top fraction bits: 10 is 1.25 * 2^3, so
  // 81 + 3 = 84, and A0 is the sign 80 with 20 for the quarter. Code 15 counts days from
  // 1899-12-30, so 2.5 is noon on 1 January 1900. Code 16 keeps the leading 1 of the fraction as a
  // bit of its own, which is why 1.0 has 80 there.
  const Case cases[] = {
      {1, 5, [](TField& f) { f.SetAsString("abc"); }, {3, 'a', 'b', 'c', 0, 0},
       [](TField& f) { EXPECT_EQ(f.AsString(), "abc"); }},
      // A text longer than the field keeps the declared length.
      {1, 5, [](TField& f) { f.SetAsString("abcdefgh"); }, {5, 'a', 'b', 'c', 'd', 'e'},
       [](TField& f) { EXPECT_EQ(f.AsString(), "abcde"); }},
      {2, 0, [](TField& f) { f.SetAsInteger(200); }, {200}, [](TField& f) { EXPECT_EQ(f.AsInteger(), 200); }},
      {2, 0, [](TField& f) { f.SetAsInteger(-1); }, {0xFF}, [](TField& f) { EXPECT_EQ(f.AsInteger(), 255); }},
      {3, 0, [](TField& f) { f.SetAsInteger(-2); }, {0xFE, 0xFF}, [](TField& f) { EXPECT_EQ(f.AsInteger(), -2); }},
      {4, 0, [](TField& f) { f.SetAsInteger(100000); }, {0xA0, 0x86, 0x01, 0x00},
       [](TField& f) { EXPECT_EQ(f.AsInteger(), 100000); }},
      {5, 0, [](TField& f) { f.SetAsInteger(65535); }, {0xFF, 0xFF}, [](TField& f) { EXPECT_EQ(f.AsInteger(), 65535); }},
      {6, 0, [](TField& f) { f.SetAsFloat(-10.0); }, {0x84, 0, 0, 0, 0, 0xA0},
       [](TField& f) { EXPECT_EQ(f.AsFloat(), -10.0); }},
      {6, 0, [](TField& f) { f.SetAsFloat(1e-40); }, {0, 0, 0, 0, 0, 0},  // too small: 0
       [](TField& f) { EXPECT_EQ(f.AsFloat(), 0.0); }},
      {7, 0, [](TField& f) { f.SetAsFloat(1.5); }, {0, 0, 0xC0, 0x3F}, [](TField& f) { EXPECT_EQ(f.AsFloat(), 1.5); }},
      {8, 0, [](TField& f) { f.SetAsFloat(1.5); }, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
       [](TField& f) { EXPECT_EQ(f.AsFloat(), 1.5); }},
      {9, 0, [](TField& f) { f.SetAsString("xyz"); }, {'x'}, [](TField& f) { EXPECT_EQ(f.AsString(), "x"); }},
      {10, 0, [](TField& f) { f.SetAsBoolean(true); }, {1}, [](TField& f) { EXPECT_TRUE(f.AsBoolean()); }},
      {11, 0, [](TField& f) { f.SetAsInteger(40000); }, {0x40, 0x9C}, [](TField& f) { EXPECT_EQ(f.AsInteger(), 40000); }},
      {12, 0, [](TField& f) { f.SetAsInteger(-5); }, {0xFB, 0xFF, 0xFF, 0xFF},
       [](TField& f) { EXPECT_EQ(f.AsInteger(), -5); }},
      {13, 0, [](TField& f) { f.SetAsInteger(86399); }, {0x7F, 0x51, 0x01, 0x00},
       [](TField& f) { EXPECT_EQ(f.AsInteger(), 86399); }},
      {15, 0, [](TField& f) { f.SetAsDateTime(2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0x40},
       [](TField& f) { EXPECT_EQ(f.AsString(), "1900-01-01 12:00:00"); }},
      {16, 0, [](TField& f) { f.SetAsFloat(1.0); }, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F},
       [](TField& f) { EXPECT_EQ(f.AsFloat(), 1.0); }},
      {16, 0, [](TField& f) { f.SetAsFloat(-2.5); }, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0},
       [](TField& f) { EXPECT_EQ(f.AsFloat(), -2.5); }},
      {17, 0, [](TField& f) { f.SetAsFloat(2.0); }, {0, 0, 0, 0, 0, 0, 0, 0x40},
       [](TField& f) { EXPECT_EQ(f.AsFloat(), 2.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type code " + std::to_string(c.code));
    OneRecordTable t = OneField(c.code, c.size);
    t.Open();
    t.Edit();
    c.write(t.FieldByName("F"));
    t.Post();
    // The bytes are compared before the value is read back, since a writer and a reader wrong in
    // the same way would still agree with each other.
    EXPECT_EQ(Field(t), c.stored);
    t.Close();
    t.Open();  // read back from the stored bytes
    c.check(t.FieldByName("F"));
  }
}

TEST(BtFields, StoredBytesAsRead) {
  struct Case {
    std::uint8_t code;
    std::uint16_t size;
    Bytes stored;
    bool has_value;
    std::string text;
  };
  const Case cases[] = {
      {1, 5, {0, 'a', 'b', 0, 0, 0}, false, ""},          // length 0: no value
      {1, 5, {200, 'a', 'b', 'c', 'd', 'e'}, true, "abcde"},  // length trusted up to 5
      {9, 0, {0}, true, ""},                              // a zero CHAR is a value
      {10, 0, {2}, true, "True"},
      {10, 0, {0}, true, "False"},
      {2, 0, {0xFF}, true, "255"},
  };
  for (const auto& c : cases) {
    OneRecordTable t = OneField(c.code, c.size);
    t.stored = Bytes{0, 0, 0, 0};
    // Header and field together must match the layout's length exactly, or Open would put zeros in
    // their place.
    t.stored.insert(t.stored.end(), c.stored.begin(), c.stored.end());
    t.Open();
    TField& f = t.FieldByName("F");
    std::vector<std::uint8_t> data(static_cast<std::size_t>(f.DataSize()) + 1);
    // An empty string and a zero CHAR both read as an empty text; GetData is what tells no value
    // from a value.
    EXPECT_EQ(f.GetData(data.data()), c.has_value) << int(c.code);
    EXPECT_EQ(f.AsString(), c.text) << int(c.code);
  }
}

TEST(BtFields, RealRoundingAndOverflow) {
  OneRecordTable t = OneField(6, 0);
  t.Open();
  t.Edit();
  TField& f = t.FieldByName("F");
  f.SetAsFloat(0.005);
  // Rounding to 39 bits is off by at most 2^-40 of the value, about 9e-13, well within the 1e-11
  // allowed.
  EXPECT_NEAR(f.AsFloat(), 0.005, 0.005 * 1e-11);
  EXPECT_NE(f.AsFloat(), 0.005);  // 39 bits of fraction, not 52
  // The 40th bit rounds away from zero: 1 + 2^-40 becomes 1 + 2^-39.
  f.SetAsFloat(1.0 + std::ldexp(1.0, -40));
  // The value lies exactly halfway between 1 and the next number the field can hold, so this pins
  // down how ties are rounded.
  EXPECT_EQ(f.AsFloat(), 1.0 + std::ldexp(1.0, -39));
  f.SetAsFloat(-(1.0 + std::ldexp(1.0, -40)));
  EXPECT_EQ(f.AsFloat(), -(1.0 + std::ldexp(1.0, -39)));
  // The type ends near 1.7e38. A value too large is refused, whereas one too small is stored as 0.
  EXPECT_EQ(Message([&] { f.SetAsFloat(1e40); }), "Floating point overflow");
  EXPECT_EQ(f.AsFloat(), -(1.0 + std::ldexp(1.0, -39)));  // the refused value wrote nothing

  OneRecordTable s = OneField(7, 0);
  s.Open();
  s.Edit();
  EXPECT_EQ(Message([&] { s.FieldByName("F").SetAsFloat(1e39); }), "Floating point overflow");
}

TEST(BtFields, BlobBytesAndClearingStoredFields) {
  OneRecordTable t([](TBtLayout& l) {
    l.AddField("B", 14, 3);
    l.AddField("S", 1, 4);
    l.AddField("R", 6, 0);
  });
  t.Open();
  t.Edit();
  const std::uint8_t raw[3] = {0, 0xFF, 7};
  t.FieldByName("B").SetData(raw);
  t.FieldByName("S").SetAsString("abcd");
  t.FieldByName("R").SetAsFloat(1);
  t.Post();
  // The blob has no length byte, so its zero and FF are plain content; 3 + 5 + 6 bytes make 14.
  EXPECT_EQ(Field(t), (Bytes{0, 0xFF, 7, 4, 'a', 'b', 'c', 'd', 0x81, 0, 0, 0, 0, 0}));
  t.Edit();
  t.FieldByName("S").Clear();
  t.FieldByName("R").Clear();
  t.Post();
  // Clearing zeroes the old characters as well as the length byte, and leaves the neighbouring
  // blob alone.
  EXPECT_EQ(Field(t), (Bytes{0, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(t.FieldByName("S").AsString(), "");
}

TEST(BtFields, CalculatedFieldsLiveAfterTheBookmark) {
  OneRecordTable t([](TBtLayout& l) { l.AddField("Kwota", 6, 0); });
  t.AddPersistentField(FieldType::Float, "Kwota");
  TField& twice = t.AddPersistentField(FieldType::Float, "Twice", 0, FieldKind::Calculated);
  TField& note = t.AddPersistentField(FieldType::String, "Note", 3, FieldKind::Calculated);
  t.OnCalcFields = [&](TDataSet& ds) {
    const double k = ds.FieldByName("Kwota").AsFloat();
    twice.SetAsFloat(2 * k);
    // Note is set only above 10, so the stored 10 leaves it without a value and the later 12 fills
    // it.
    if (k > 10) note.SetAsString("big");
  };
  t.stored = {0, 0, 0, 0, 0x84, 0, 0, 0, 0, 0x20};  // 10
  t.Open();
  // Offsets of calculated fields count from the start of the calculated area, not of the record.
  EXPECT_EQ(twice.Offset(), 0);
  EXPECT_EQ(note.Offset(), 9);  // after Twice's flag byte and 8 bytes
  EXPECT_EQ(twice.AsFloat(), 20.0);
  std::vector<std::uint8_t> data(5);
  EXPECT_FALSE(note.GetData(data.data()));  // not set: no value
  t.Edit();
  t.FieldByName("Kwota").SetAsFloat(12);
  // The new value shows before Post, so the calculation has run again on the change of Kwota.
  EXPECT_EQ(twice.AsFloat(), 24.0);
  EXPECT_EQ(note.AsString(), "big");
  t.Post();
  // The header's 4 bytes and Kwota's 6 are all that is kept.
  EXPECT_EQ(t.stored.size(), 10u);  // calculated values are never stored
}

TEST(BTreeError, CarriesTheFileAndTheEngineText) {
  const EBTreeError e("KarZus08.dat", 10230);
  EXPECT_EQ(e.FileName(), "KarZus08.dat");
  EXPECT_EQ(e.ErrorCode(), 10230);
  // The text is looked up from the code; the file name is carried separately and is not part of
  // it.
  EXPECT_STREQ(e.what(), "Cannot add duplicate key");
  EXPECT_STREQ(EBTreeError("x", 1).what(), "");  // a code without a text
  // Built from a text alone, the error has code 0 and no file name.
  const EBTreeError own("No records");
  EXPECT_EQ(own.ErrorCode(), 0);
  EXPECT_EQ(own.FileName(), "");
}

}  // namespace
}  // namespace didur
