// The person picker: typing narrows the list of persons by their index,
// a pick hands the index into the caller's record, and the persons' table
// is left on its whole range, unfiltered.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <cstdio>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "personnel/person_search.h"
#include "personnel/ui/frm_dane_osob1.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/window_registry.h"
#include "tests/personnel/dictionary_fixture.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/reset_layers.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// The windows go first, the data module registered among them, while the layers they work on still
// stand.
void ResetAll() {
  Windows().reset();
  ResetLayers();
}

// Persons whose indexes begin alike, in any letter case, with Polish letters
// and with two words.
constexpr const char* kIndexes[] = {"AB01", "ab02", "AB CD1", "AB XY1", "ŁAB1", "CD01", "cd02", "XCD03", "Ż1"};

// Fixture with nine persons in a real personnel file, the data module and the picker, all made
// anew for each test. The tests queue what the clerk does and then call Wybierzosobe, which runs
// it in the modal window.
class PersonPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    ASSERT_GT(InitEngine(2, 30), 0);
    ASSERT_TRUE(WriteMissingSchemaFiles());
    ASSERT_TRUE(CreateBazaOsob());
    ASSERT_TRUE(CreateZusOsob());
    ASSERT_TRUE(OpenBazaOsob());
    for (const char* index : kIndexes) {
      Record r(L::Osoby);
      r.SetStr("IndeksOsob", Utf8ToMazovia(index));
      r.SetStr("NazwaOsob", Utf8ToMazovia(std::string("Nazwisko ") + index));
      std::int32_t recno = 0;
      // The record and its two keys are added under one lock, so no other station could see a
      // person who is not yet in both indexes.
      LockWholeFileblock(Files.BazaOsobHandle);
      AddDataRecord(Files.BazaOsobHandle, recno, r.Span());
      for (int k = 1; k <= 2; ++k) {
        std::string key;
        BazaOsobKey(r.Data(), k, key);
        InsertKey(Files.BazaOsobHandle, k, recno, key);
      }
      UnlockWholeFileblock(Files.BazaOsobHandle);
      ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
    }
    // The factory opens the start-up tables as it makes the module, so CreateAll also opens the
    // persons' table that the picker lists. The persons are stored by then.
    Windows().Register<TDMDidur1>("DMDidur1", [] {
      auto module = std::make_unique<TDMDidur1>();
      module->OpenStartupTables();
      return module;
    });
    Windows().Register<TFrmDaneosob1>("FrmDaneosob1");
    Windows().CreateAll();
    form = Windows().Get<TFrmDaneosob1>("FrmDaneosob1");
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override { ResetAll(); }

  // The indexes the grid lists, in Windows-1250 turned to Unicode.
  static QStringList Listed(TFrmDaneosob1& w) {
    QAbstractItemModel* model = w.XDBGrid1->model();
    while (model->canFetchMore({})) model->fetchMore({});
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, 0).data().toString();
    return out;
  }

  static void TypeKeys(TFrmDaneosob1& w, const QString& text) {
    for (QChar c : text) {
      // Only the text of the event tells the letter, the key code being unknown. In this way
      // letters such as "ł" can be typed without depending on a keyboard layout.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w.XDBGrid1, &press);
    }
  }

  ScriptedPrompts prompts;
  TFrmDaneosob1* form = nullptr;
};

// Without the persons' file, declined once more when the picker opens, the
// picker is not shown and hands nothing back.
TEST_F(PersonPicker, WithoutThePersonsFileItIsNotShown) {
  // Both holders of the file, the module's table and the global handle, must let go before it is
  // deleted, as Windows refuses to remove an open file.
  DMDidur1->KoOsoba.Close();
  DetachFileblock(Files.BazaOsobHandle);
  for (const char* file : {"OSOBY.DAT", "OSOBY.IX"}) ASSERT_EQ(std::remove(file), 0);
  // A script of this test's own, hiding the fixture's member of the same name; the one question
  // expected is verified on it.
  ScriptedPrompts prompts;
  prompts.ExpectNo(CreateQuestion(FileSet::BazaOsob));
  Record rec(L::Osoby);
  rec.SetStr("IndeksOsob", "X");
  EXPECT_FALSE(ShownBy(*form, [&] { EXPECT_FALSE(form->Wybierzosobe(rec)); }));
  prompts.Verify();
  EXPECT_EQ(rec.Str("IndeksOsob"), "X");
}

TEST_F(PersonPicker, TypingNarrowsTheList) {
  struct Case {
    const char* typed;
    QStringList listed;
  };
  // A trailing space changes nothing in the list, while a second word must begin the index's
  // second word. "*CD" finds CD01 and cd02 but neither XCD03 nor "AB CD1": with nothing before the
  // star, the text after it must still stand at the very start.
  const Case cases[] = {
      {"AB", {"AB CD1", "AB XY1", "AB01", "ab02"}},
      {"ab", {"AB CD1", "AB XY1", "AB01", "ab02"}},
      {"ł", {"ŁAB1"}},
      {"AB ", {"AB CD1", "AB XY1", "AB01", "ab02"}},
      {"*CD", {"CD01", "cd02"}},
      {"AB CD", {"AB CD1"}},
      {"Q", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Record rec(L::Osoby);
    OnNextModal<TFrmDaneosob1>([&](TFrmDaneosob1& w) {
      // All nine are listed at each opening, so the text typed in the previous case has not been
      // kept.
      EXPECT_EQ(Listed(w).size(), 9);
      TypeKeys(w, QString::fromUtf8(c.typed));
      // The label shows the text in upper case but otherwise as typed, including the space at the
      // end of "AB ".
      EXPECT_EQ(w.LFiltr->text(), QString::fromUtf8(c.typed).toUpper());
      EXPECT_EQ(Listed(w), c.listed);
      w.reject();
    });
    form->Wybierzosobe(rec);
  }
}

TEST_F(PersonPicker, BackspaceWidensTheListAgainAndTheTextIsCutAtSixty) {
  Record rec(L::Osoby);
  OnNextModal<TFrmDaneosob1>([&](TFrmDaneosob1& w) {
    TypeKeys(w, "AB");
    QTest::keyClick(w.XDBGrid1, Qt::Key_Backspace);
    // The text is now "A", which begins AB01, ab02, "AB CD1" and "AB XY1". ŁAB1 is not among them,
    // as Ł is a letter of its own.
    EXPECT_EQ(Listed(w).size(), 4);
    QTest::keyClick(w.XDBGrid1, Qt::Key_Backspace);
    // One backspace more than there are letters: on an empty text it must do no harm.
    QTest::keyClick(w.XDBGrid1, Qt::Key_Backspace);
    EXPECT_EQ(w.LFiltr->text(), "");
    EXPECT_EQ(Listed(w).size(), 9);
    TypeKeys(w, QString(61, 'x'));
    EXPECT_EQ(w.LFiltr->text(), QString(60, 'X'));
    w.reject();
  });
  form->Wybierzosobe(rec);
}

TEST_F(PersonPicker, APickWritesOnlyTheIndexAndTheTableIsLeftWhole) {
  Record rec(L::Osoby);
  rec.SetStr("IndeksOsob", "OLD");
  rec.SetStr("NazwaOsob", "caller's");
  OnNextModal<TFrmDaneosob1>([&](TFrmDaneosob1& w) {
    TypeKeys(w, "*CD");
    // The list holds CD01 and cd02 with the first one current, so one step down makes cd02 the
    // pick.
    QTest::keyClick(w.XDBGrid1, Qt::Key_Down);
    QTest::keyClick(w.XDBGrid1, Qt::Key_Return);
  });
  EXPECT_TRUE(form->Wybierzosobe(rec));
  EXPECT_EQ(rec.Str("IndeksOsob"), "cd02");
  EXPECT_EQ(rec.Str("NazwaOsob"), "caller's");
  // The picker narrows this shared table of the module, so it has to give it back on index 1 with
  // no range and no filter. Otherwise its next user would see only part of the persons.
  TBtTable& osoby = DMDidur1->KoOsoba;
  EXPECT_EQ(osoby.CurIndex(), 1);
  EXPECT_EQ(osoby.LowKey(), "");
  EXPECT_FALSE(osoby.Filtered());
  EXPECT_EQ(osoby.RecordCount(), 9);

  // The next call starts anew; Cancel and OK on an empty list keep the index.
  OnNextModal<TFrmDaneosob1>([&](TFrmDaneosob1& w) {
    EXPECT_EQ(w.LFiltr->text(), "");
    EXPECT_EQ(Listed(w).size(), 9);
    TypeKeys(w, "AB");
    QTest::keyClick(w.XDBGrid1, Qt::Key_Escape);
  });
  EXPECT_FALSE(form->Wybierzosobe(rec));
  EXPECT_EQ(rec.Str("IndeksOsob"), "cd02");
  EXPECT_EQ(osoby.LowKey(), "");
  OnNextModal<TFrmDaneosob1>([&](TFrmDaneosob1& w) {
    // No index begins with QQ, so Return finds no row to pick and the call must report false.
    TypeKeys(w, "QQ");
    QTest::keyClick(w.XDBGrid1, Qt::Key_Return);
  });
  EXPECT_FALSE(form->Wybierzosobe(rec));
  EXPECT_EQ(rec.Str("IndeksOsob"), "cd02");
}

TEST(PersonSearchText, TheTypedTextSplitsIntoKeyPrefixTailAndSecondWord) {
  struct Case {
    const char* typed;
    const char* prefix;
    const char* tail;
    const char* second;
  };
  // Spaces at the ends are dropped. A star parts prefix and tail and takes precedence over a
  // space, so "*CD EF" keeps "CD EF" whole as the tail. Without a star the first space parts them,
  // and all that follows it is the second word.
  for (const Case& c : {Case{"AB", "AB", "", ""}, Case{" AB ", "AB", "", ""}, Case{"AB*CD", "AB", "CD", ""},
                        Case{"*CD EF", "", "CD EF", ""}, Case{"AB CD EF", "AB", "", "CD EF"}}) {
    SCOPED_TRACE(c.typed);
    PersonSearch s;
    s.SetTyped(c.typed);
    EXPECT_EQ(s.KeyPrefix(), c.prefix);
    EXPECT_EQ(s.TailPattern(), c.tail);
    EXPECT_EQ(s.SecondWord(), c.second);
  }
}

}  // namespace
}  // namespace didur::testing
