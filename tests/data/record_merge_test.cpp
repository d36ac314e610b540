/*
 * Tests of a three-way merge that saves a clerk's edits without losing what another station stored
 * since the record was read. Each merge is built from a layout, the bytes as read and the bytes as
 * edited, and is then applied to the bytes stored now. The first tests run it on buffers in
 * memory. The fixtures further down create real files, write the other station's change straight
 * through the engine, and then save through a dataset or by record number. There the time of the
 * foreign write matters: before the save, during the clerk's question, or between placing the
 * cursor and posting.
 */
#include "data/record_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "isam/os_env.h"
#include "tests/support/reset_layers.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

namespace L = layouts;
using testing::ScriptedPrompts;

// The fixed start of the conflict question; the tests append the field captions and the closing
// words to it.
const std::string kQuestion = "Inne stanowisko zmieniło w międzyczasie: ";

// A ZUS card with a few fields set, as a station reads it.
Record Card() {
  // Every call builds the same bytes anew, so Card().Buffer() can stand for the card as first read
  // while a second copy is edited.
  Record r(L::KarZus);
  r.SetStr("Indeksosob", "000007");
  r.SetStr("Nazwaosob", "Kowalski");
  r.SetStr("AKNrLok", "12");
  r.SetStr("AKTelefon", "221234567");
  r.SetReal("SumaSkEmerytOs", 100.0);
  return r;
}

// The merge must compare decoded values, not raw bytes. Otherwise leftover bytes in a field would
// count as the clerk's change and be written over another station's data.
TEST(RecordMerge, FieldsCompareByValue) {
  struct Case {
    const char* what;
    std::function<void(Record&)> change;
    bool changed;
  };
  // In the second case the text is "12", two characters long, so byte 5 of the field lies outside
  // it and changing it must not count. In the third, 100.0 against 100.01 shows that a difference
  // of one hundredth does count.
  const Case cases[] = {
      {"another text", [](Record& r) { r.SetStr("AKNrLok", "99"); }, true},
      {"bytes beyond a text's length",
       [](Record& r) { r.Bytes(r.Layout().Field("AKNrLok"))[5] = 'x'; }, false},
      {"an amount of another value", [](Record& r) { r.SetReal("SumaSkEmerytOs", 100.01); }, true},
  };
  for (const Case& c : cases) {
    Record edited = Card();
    c.change(edited);
    const RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
    EXPECT_EQ(merge.AnyChange(), c.changed) << c.what;
  }
  // Zero with other mantissa bytes is zero.
  Record zero_a = Card(), zero_b = Card();
  zero_a.SetReal("SumaSkEmerytOs", 0.0);
  zero_b.SetReal("SumaSkEmerytOs", 0.0);
  // This touches a mantissa byte and leaves the exponent alone, so the two buffers differ while
  // both still read as 0.0.
  zero_b.Bytes(zero_b.Layout().Field("SumaSkEmerytOs"))[2] = 9;
  EXPECT_FALSE(RecordMerge(L::KarZus, zero_a.Buffer(), zero_b.Buffer()).AnyChange());
}

TEST(RecordMerge, PutsOnlyTheClerksChangesOntoWhatIsStoredNow) {
  Record edited = Card();
  edited.SetStr("AKTelefon", "601000000");
  const RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());

  // Stored differs from the card as read in three places, none of them a value the clerk changed,
  // so the merge has to go through without a conflict.
  Record stored = Card();
  stored.SetStr("AKNrLok", "99");      // another station's edit of another field
  stored.SetReal("SumaSkEmerytOs", 5190.0);   // a transfer's sum
  // The phone read is nine characters long, so byte 12 is past its end. The phone's value is still
  // the one the clerk started from, and this is no conflict.
  stored.Bytes(stored.Layout().Field("AKTelefon"))[12] = 'z';  // a byte no window shows
  const std::vector<std::uint8_t> before = stored.Buffer();
  ASSERT_TRUE(merge.MergeInto(stored.Span()).empty());
  EXPECT_EQ(stored.Str("AKTelefon"), "601000000");
  EXPECT_EQ(stored.Str("AKNrLok"), "99");
  EXPECT_EQ(stored.Real("SumaSkEmerytOs"), 5190.0);
  const FieldRef phone = stored.Layout().Field("AKTelefon");
  // The merge may write just the half-open range from phone.offset to phone.offset + phone.bytes.
  // Every byte outside it, padding included, must stay as the other station left it.
  for (std::size_t i = 0; i < before.size(); ++i)
    if (i < phone.offset || i >= phone.offset + phone.bytes) {
      ASSERT_EQ(stored.Buffer()[i], before[i]) << i;
    }
}

// A window that edits a converted copy (names in the clerk's letters) says
// what changed by its own two copies: a name converted back differently from
// how it is stored is no change, a field the clerk typed over is one.
TEST(RecordMerge, AConvertedCopyTellsTheChangesByItsOwnTwoCopies) {
  // Four images take part: the stored card, the converted copy as shown, that copy as the clerk
  // left it, and the result converted back. The last pair of steps changes the name in ways the
  // clerk did not.
  Record shown = Card();
  shown.SetStr("Nazwaosob", "Kowalski-shown");
  Record left = shown;
  left.SetStr("AKTelefon", "601000000");
  Record edited = left;
  edited.SetStr("Nazwaosob", "Kowalski-converted");
  RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
  // From here shown against left decides what changed, while the values to write still come from
  // edited. Without this call the name would count as changed, since "Kowalski" and
  // "Kowalski-converted" differ.
  merge.SetChangedBetween(shown.Buffer(), left.Buffer());
  EXPECT_FALSE(merge.Changed("Nazwaosob"));
  EXPECT_TRUE(merge.Changed("AKTelefon"));
  Record stored = Card();
  ASSERT_TRUE(merge.MergeInto(stored.Span()).empty());
  EXPECT_EQ(stored.Str("Nazwaosob"), "Kowalski");
  EXPECT_EQ(stored.Str("AKTelefon"), "601000000");
}

TEST(RecordMerge, ASameFieldChangedThereIsAConflictUntilAnswered) {
  Record edited = Card();
  edited.SetStr("AKNrLok", "5");
  edited.SetStr("AKTelefon", "601000000");
  RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());

  Record stored = Card();
  stored.SetStr("AKNrLok", "99");
  const std::vector<std::uint8_t> before = stored.Buffer();
  const auto conflicts = merge.MergeInto(stored.Span());
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].name, "AKNrLok");
  // The merge is all or nothing: the phone change conflicts with nothing, yet it is held back too
  // until the lokal number is answered.
  EXPECT_EQ(stored.Buffer(), before) << "nothing merged while a conflict is open";

  struct Case {
    bool keep_mine;
    const char* flat;
  };
  for (const Case c : {Case{true, "5"}, Case{false, "99"}}) {
    // Each answer is given to a copy, so the second round does not start with the first round's
    // decision.
    RecordMerge answered = merge;
    // The answer is tied to the stored bytes it was given for. Here it settles "5" against "99"
    // and no other pair.
    answered.Decide(stored.Buffer(), conflicts, c.keep_mine);
    Record again(L::KarZus);
    again.Assign(before);
    ASSERT_TRUE(answered.MergeInto(again.Span()).empty());
    EXPECT_EQ(again.Str("AKNrLok"), c.flat);
    EXPECT_EQ(again.Str("AKTelefon"), "601000000");
    // Changed once more after the answer: asked again.
    again.Assign(before);
    // The answer was about "99". Now "100" is stored, so neither answer applies and the field
    // comes back as a conflict.
    again.SetStr("AKNrLok", "100");
    EXPECT_EQ(answered.MergeInto(again.Span()).size(), 1u);
  }

  // The same change made there too is no conflict.
  Record same = Card();
  // Read "12", edited to "5", stored "5": both sides agree, so there is nothing to ask and the
  // phone is still merged.
  same.SetStr("AKNrLok", "5");
  EXPECT_TRUE(merge.MergeInto(same.Span()).empty());
  EXPECT_EQ(same.Str("AKTelefon"), "601000000");
}

TEST(RecordMerge, TheQuestionNamesTheFieldsByTheirCaptions) {
  const std::vector<FieldRef> fields = {L::KarZus.Field("AKNrLok"), L::KarZus.Field("AKTelefon")};
  EXPECT_EQ(ConflictQuestion(fields, [](std::string_view f) { return f == "AKNrLok" ? "Nr lokalu" : "Telefon"; }),
            kQuestion + "Nr lokalu, Telefon. Zapisać Twoje zmiany?");
  // With no caption function the question falls back to the layout's field names.
  EXPECT_EQ(ConflictQuestion(fields, nullptr), kQuestion + "AKNrLok, AKTelefon. Zapisać Twoje zmiany?");
}

// The data module's ZUS-card table over KARZUS; the other station's changes
// are written through the engine straight into the file, as another copy of
// the program writes them.
class MergedSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetLayers();
    ASSERT_GT(InitEngine(0, 30), 0);
    ASSERT_TRUE(WriteMissingSchemaFiles());
    dm = std::make_unique<TDMDidur1>();
    ASSERT_TRUE(CreateFileSet(FileSet::ZusOsob)) << Engine.EngineError;
    ASSERT_TRUE(OpenFileSet(FileSet::ZusOsob)) << Engine.EngineError;
    recno = Put(Card());
    TBtTable& t = Table();
    // The table is closed before it is pointed at the handle opened above, then opened again so
    // that it works on that file.
    t.Close();
    t.WithBrowser = true;
    t.Fileblock = HandleOf(FileSet::ZusOsob);
    t.Open();
  }
  void TearDown() override {
    SetOsEnv(nullptr);
    // The module goes before the layers are reset, because its table still holds the file set's
    // handle.
    dm.reset();
    testing::ResetLayers();
  }

  TBtTable& Table() { return dm->KoZusOsob; }

  static std::int32_t Put(const Record& rec) {
    const FileblockHandle h = HandleOf(FileSet::ZusOsob);
    Record copy = rec;
    std::int32_t at = 0;
    // One lock spans the record and its keys. AddDataRecord has to come first, since it yields the
    // record number that each InsertKey stores.
    LockWholeFileblock(h);
    AddDataRecord(h, at, copy.Span());
    for (int k = 1; k <= FileSetOf(FileSet::ZusOsob).num_keys; ++k) {
      std::string key;
      ZusOsobKey(rec.Data(), k, key);
      InsertKey(h, k, at, key);
    }
    UnlockWholeFileblock(h);
    EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
    return at;
  }
  // Another station's rewrite of the card (its keys unchanged).
  void Rewrite(const std::function<void(Record&)>& change) {
    Record r = Stored();
    change(r);
    const FileblockHandle h = HandleOf(FileSet::ZusOsob);
    LockWholeFileblock(h);
    // Only the data record is written and no key is touched, so a change passed in must leave the
    // key values as they were.
    WriteDataRecord(h, recno, r.Span(), true);
    UnlockWholeFileblock(h);
    ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  }
  Record Stored() {
    Record r(L::KarZus);
    // Read by record number through the engine, past the table, so the tests see what is in the
    // file and not a row the dataset holds.
    ReadDataRecord(HandleOf(FileSet::ZusOsob), recno, r.Span(), true);
    EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
    return r;
  }
  // Finds the card by its index, padded to the key's 14 characters. The result tells the save
  // whether a row was found, and a false one makes the save fail.
  bool Place() { return Table().Locate({}, FitStr("000007", 14), {}); }

  std::unique_ptr<TDMDidur1> dm;
  std::int32_t recno = 0;
};

TEST_F(MergedSaves, AnotherStationsFieldAndATransfersSumsSurvive) {
  Record edited = Card();
  edited.SetStr("AKTelefon", "601000000");
  RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
  // Written after the merge was built from the old card, as if the other station saved while the
  // clerk's window was open.
  Rewrite([](Record& r) {
    r.SetStr("AKNrLok", "99");
    r.SetReal("SumaSkEmerytOs", 5190.0);
  });
  ScriptedPrompts prompts;
  ASSERT_TRUE(SaveMergedRow(Table(), merge, [&] { return Place(); }, nullptr));
  const Record now = Stored();
  EXPECT_EQ(now.Str("AKTelefon"), "601000000");
  EXPECT_EQ(now.Str("AKNrLok"), "99");
  EXPECT_EQ(now.Real("SumaSkEmerytOs"), 5190.0);
}

TEST_F(MergedSaves, AnUnchangedSaveKeepsEveryByte) {
  // "Kowalski" takes far fewer than 20 bytes, so this alters neither the name nor its key. A save
  // that rewrote the name field from the clerk's copy would lose the byte.
  Rewrite([](Record& r) { r.Bytes(r.Layout().Field("Nazwaosob"))[20] = 0x5a; });
  const std::vector<std::uint8_t> before = Stored().Buffer();
  Record as_read = Card();
  RecordMerge merge(L::KarZus, as_read.Buffer(), as_read.Buffer());
  ASSERT_TRUE(SaveMergedRow(Table(), merge, [&] { return Place(); }, nullptr));
  EXPECT_EQ(Stored().Buffer(), before);
}

TEST_F(MergedSaves, AConflictIsAskedWithNoLockHeldAndBothAnswersDoWhatTheySay) {
  for (const bool yes : {true, false}) {
    // Puts the card back as first read, because the round before left its own merged values in the
    // file.
    Rewrite([](Record& r) { r.Assign(Card().Buffer()); });
    Record edited = Card();
    edited.SetStr("AKNrLok", "5");
    edited.SetStr("AKTelefon", yes ? "601" : "602");
    RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
    Rewrite([](Record& r) { r.SetStr("AKNrLok", "99"); });

    // While the clerk is asked, the file is free: another station's write
    // goes through (in single-station mode a held lock would refuse it).
    struct Asking : testing::InstalledPrompts {
      std::function<void()> meanwhile;
      bool answer = true;
      std::vector<std::string> asked;
      PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons) override {
        asked.push_back(text);
        // The foreign write runs inside the question, before the answer is returned, which is the
        // moment when no lock may be held.
        if (meanwhile) meanwhile();
        return answer ? PromptAnswer::Yes : PromptAnswer::No;
      }
    } prompts;
    prompts.answer = yes;
    // The clerk did not edit this sum, so it raises no second question. Finding 7.0 afterwards
    // proves that the row is read afresh after the answer and not written from the copy taken
    // before it.
    prompts.meanwhile = [&] { Rewrite([](Record& r) { r.SetReal("SumaSkRentOs", 7.0); }); };
    ASSERT_TRUE(SaveMergedRow(Table(), merge, [&] { return Place(); },
                              [](std::string_view) { return std::string("Nr lokalu"); }));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0], kQuestion + "Nr lokalu. Zapisać Twoje zmiany?");
    const Record now = Stored();
    EXPECT_EQ(now.Str("AKNrLok"), yes ? "5" : "99");
    // The answer covers just the field in conflict: the phone is saved after No as well as after
    // Yes.
    EXPECT_EQ(now.Str("AKTelefon"), yes ? "601" : "602");
    EXPECT_EQ(now.Real("SumaSkRentOs"), 7.0);
  }
}

TEST_F(MergedSaves, AFieldChangedOnceMoreWhileAskedIsAskedAgain) {
  Record edited = Card();
  edited.SetStr("AKNrLok", "5");
  RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
  Rewrite([](Record& r) { r.SetStr("AKNrLok", "99"); });
  struct Asking : testing::InstalledPrompts {
    int asked = 0;
    std::function<void()> first;
    PromptAnswer Ask(PromptKind, const std::string&, const std::string&, PromptButtons) override {
      // The card was read with "12" and "99" is found, so the first question is asked. Meanwhile
      // "100" is stored, which that answer did not cover, so a second question follows and its No
      // keeps "100".
      if (++asked == 1) first();
      return PromptAnswer::No;
    }
  } prompts;
  prompts.first = [&] { Rewrite([](Record& r) { r.SetStr("AKNrLok", "100"); }); };
  ASSERT_TRUE(SaveMergedRow(Table(), merge, [&] { return Place(); }, nullptr));
  EXPECT_EQ(prompts.asked, 2);
  EXPECT_EQ(Stored().Str("AKNrLok"), "100");
}

TEST_F(MergedSaves, ARecordDeletedMeanwhileIsNotWritten) {
  Record edited = Card();
  edited.SetStr("AKTelefon", "601000000");
  RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
  // Deleted after the window placed its cursor: the post finds it gone.
  const auto place_then_delete = [&] {
    if (!Place()) return false;
    const FileblockHandle h = HandleOf(FileSet::ZusOsob);
    LockWholeFileblock(h);
    // The keys go before the record and under the same lock, so that no key is left pointing at a
    // freed record. They are computed from Card(), whose values are the ones SetUp stored.
    for (int k = 1; k <= FileSetOf(FileSet::ZusOsob).num_keys; ++k) {
      std::string key;
      ZusOsobKey(Card().Data(), k, key);
      RemoveKey(h, k, recno, key);
    }
    FreeDataRecord(h, recno);
    UnlockWholeFileblock(h);
    // True here means the cursor was placed and the delete worked, so the save goes on and meets
    // the missing record later.
    return Engine.EngineOk;
  };
  ScriptedPrompts prompts;
  EXPECT_FALSE(SaveMergedRow(Table(), merge, place_then_delete, nullptr));
  // Now the key is gone too, so the placing itself fails. Both ways must end in false, with the
  // table out of edit mode.
  EXPECT_FALSE(SaveMergedRow(Table(), merge, [&] { return Place(); }, nullptr));
  EXPECT_EQ(Table().State(), DataSetState::Browse);
}

// A place that left the cursor on another record, one that shares the
// card's name: the clerk's changes go nowhere, and nothing is asked about
// the other card's differing fields.
TEST_F(MergedSaves, ACursorOnAnotherRecordWritesNothingThereAndAsksNothing) {
  Record namesake = Card();
  namesake.SetStr("Indeksosob", "000008");
  namesake.SetStr("AKTelefon", "222000000");
  const std::int32_t namesake_recno = Put(namesake);
  Record edited = Card();
  edited.SetStr("AKTelefon", "601000000");
  RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
  auto bytes = [](std::int32_t at) {
    Record r(L::KarZus);
    ReadDataRecord(HandleOf(FileSet::ZusOsob), at, r.Span(), true);
    return r.Buffer();
  };
  const auto card_before = bytes(recno), namesake_before = bytes(namesake_recno);
  ScriptedPrompts prompts;
  // The place function reports success although it stands on 000008, so the save has to notice the
  // wrong record itself. The namesake's phone matches neither the one read nor the one typed, and
  // a plain merge would have raised a conflict about it.
  EXPECT_FALSE(SaveMergedRow(Table(), merge, [&] { return Table().Locate({}, FitStr("000008", 14), {}); }, nullptr));
  EXPECT_EQ(bytes(namesake_recno), namesake_before);
  EXPECT_EQ(bytes(recno), card_before);
  EXPECT_EQ(Table().State(), DataSetState::Browse);
}

// Only the dataset's own signal of a record gone counts as a deletion: any
// other failure of the post, one without an engine code included, is told
// as itself and not taken for another station's delete.
TEST_F(MergedSaves, OnlyARecordGoneIsTakenForADeletion) {
  Record edited = Card();
  edited.SetStr("AKTelefon", "601000000");
  RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
  // The error is thrown from the hook before the post, with a text but no engine code, while the
  // record is still in the file.
  Table().BeforePost = [](TDataSet&) { throw EBTreeError("Dataset is not in edit mode"); };
  ScriptedPrompts prompts;
  try {
    SaveMergedRow(Table(), merge, [&] { return Place(); }, nullptr);
    ADD_FAILURE() << "the failure was taken for a deletion";
  } catch (const EBTreeError& e) {
    EXPECT_EQ(std::string(e.what()), "Dataset is not in edit mode");
    // A handler for the base type also catches types derived from it, so the cast checks that this
    // was not the signal for a record gone.
    EXPECT_EQ(dynamic_cast<const ERecordGone*>(&e), nullptr);
  }
  EXPECT_EQ(Table().State(), DataSetState::Browse);
  // The hook has to go, or it would throw in the direct Post below before the missing record could
  // be noticed.
  Table().BeforePost = nullptr;

  // The dataset's signal keeps its code and text under its own type.
  ASSERT_TRUE(Place());
  // Edit comes before the record is freed, so it is Post that finds the record missing.
  Table().Edit();
  const FileblockHandle h = HandleOf(FileSet::ZusOsob);
  LockWholeFileblock(h);
  FreeDataRecord(h, recno);
  UnlockWholeFileblock(h);
  try {
    Table().Post();
    ADD_FAILURE() << "posted over a record freed meanwhile";
  } catch (const ERecordGone& e) {
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_EQ(std::string(e.what()),
              "The record of " + Table().FileName + " has been deleted or changed by another user");
  }
  // After a direct Post fails, the test ends the edit itself; SaveMergedRow did that on its own
  // above.
  Table().Cancel();
}

TEST_F(MergedSaves, AComputedWholeIsReplacedWholeOnlyWhenTheClerkSaysSo) {
  struct Case {
    bool changed_there;
    PromptAnswer answer;
    WholeSave outcome;
    const char* nr_lokalu;
  };
  // With no foreign change the row is saved without a question, so the first answer is not used.
  // With one, Yes puts the clerk's "5" over "99", and No leaves the whole stored row and reports
  // Kept.
  const Case cases[] = {
      {false, PromptAnswer::Ok, WholeSave::Saved, "5"},
      {true, PromptAnswer::Yes, WholeSave::Saved, "5"},
      {true, PromptAnswer::No, WholeSave::Kept, "99"},
  };
  for (const Case& c : cases) {
    Rewrite([](Record& r) { r.Assign(Card().Buffer()); });
    Record edited = Card();
    edited.SetStr("AKNrLok", "5");
    RecordMerge merge(L::KarZus, Card().Buffer(), edited.Buffer());
    if (c.changed_there) Rewrite([](Record& r) { r.SetStr("AKNrLok", "99"); });
    ScriptedPrompts prompts;
    if (c.changed_there) prompts.Expect("Zastąpić?", c.answer);
    EXPECT_EQ(SaveWholeRow(Table(), merge, [&] { return Place(); }, "Zastąpić?"), c.outcome);
    EXPECT_EQ(Stored().Str("AKNrLok"), c.nr_lokalu);
  }
}

// The record routines' files: an employment contract's record.
class MergedRewrites : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetLayers();
    ASSERT_GT(InitEngine(0, 30), 0);
    ASSERT_TRUE(CreateFileSet(FileSet::BazaUmowy)) << Engine.EngineError;
    ASSERT_TRUE(OpenFileSet(FileSet::BazaUmowy)) << Engine.EngineError;
    Record r = Contract();
    ASSERT_TRUE(AddBazaUmowy(r));
    std::int32_t at = 0;
    Record read(L::UmowyP);
    // AddBazaUmowy gives back just success or failure, so the record number is fetched by reading
    // the contract again.
    ASSERT_TRUE(ReadBazaUmowy("000007", read, at));
    recno = at;
  }
  void TearDown() override {
    SetOsEnv(nullptr);
    testing::ResetLayers();
  }
  static Record Contract() {
    Record r(L::UmowyP);
    r.SetStr(L::UmowyP.At(0).name, "000007");
    return r;
  }
  Record Stored() {
    Record r(L::UmowyP);
    ReadDataRecord(HandleOf(FileSet::BazaUmowy), recno, r.Span(), true);
    return r;
  }
  std::int32_t recno = 0;
};

TEST_F(MergedRewrites, OnlyTheClerksFieldsAreWrittenAndAGoneRecordIsTold) {
  const FieldRef a = L::UmowyP.At(1), b = L::UmowyP.At(2);
  // The fields are picked by position, so their type is checked before text is written to them.
  ASSERT_EQ(a.type, SchemaType::String);
  ASSERT_EQ(b.type, SchemaType::String);
  Record edited = Contract();
  edited.SetStr(a, "mine");
  RecordMerge merge(L::UmowyP, Contract().Buffer(), edited.Buffer());
  Record other = Stored();
  other.SetStr(b, "theirs");
  const FileblockHandle h = HandleOf(FileSet::BazaUmowy);
  LockWholeFileblock(h);
  WriteDataRecord(h, recno, other.Span(), true);
  UnlockWholeFileblock(h);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  ScriptedPrompts prompts;
  // This path takes a record number instead of a dataset and a place function. The two sides
  // changed different fields, so both values must be in the record afterwards.
  EXPECT_EQ(RewriteMerged(FileSet::BazaUmowy, recno, merge, nullptr), MergedRewrite::Written);
  EXPECT_EQ(Stored().Str(a), "mine");
  EXPECT_EQ(Stored().Str(b), "theirs");

  // The record freed and another person's in its place.
  LockWholeFileblock(h);
  // The contract's key stays in the index; freeing the data record is enough for the rewrite to
  // answer Gone.
  FreeDataRecord(h, recno);
  UnlockWholeFileblock(h);
  EXPECT_EQ(RewriteMerged(FileSet::BazaUmowy, recno, merge, nullptr), MergedRewrite::Gone);
}

}  // namespace
}  // namespace didur
