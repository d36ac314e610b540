// Saving a ZUS card while another copy of the program works on the same
// folder: the editor writes back only what the clerk changed.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/zus/zus_fixture.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

#include "data/data_module.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "platform/widgets/picture_field.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/field_widths.h"
#include "tests/support/record_station.h"
#include "tests/support/refusing_medium.h"
#include "tests/zus/other_station.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/ui/dane_zusosob.h"
#include "zus/zus_cards.h"

namespace didur::testing {
namespace {

namespace L = layouts;

const std::string kChange = "Czy zmienić dane w kartotece zus pracownika  ";

class ZusCardSaves : public ZusWindowsTest {
 protected:
  void SetUp() override {
    ZusWindowsTest::SetUp();
    ShowBrowser();
    Cards().First();
    index = CurrentIndex();
    recno = RecordStation::RecnoOf(FileSet::ZusOsob, ZusCardKey(index));
  }

  // Opens the card's editor as the clerk does; while it is open, `meanwhile`
  // runs (the other station's work), then `drive` types and "Zapisz".
  void EditWhile(const std::function<void()>& meanwhile, const std::function<void(TDaneZusosob&)>& drive) {
    Activate();
    ASSERT_TRUE(Locate(index));
    OnNextModal<TDaneZusosob>([&](TDaneZusosob& e) {
      meanwhile();
      drive(e);
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    browser->EditZusOsob();
  }
  PictureField* Field(const char* name) { return editor->findChild<PictureField*>(name); }
  Record Stored() {
    Record card(L::KarZus);
    EXPECT_TRUE(StoredCard(index, card));
    return card;
  }

  RecordStation other;
  std::string index;
  std::int32_t recno = 0;
};

TEST_F(ZusCardSaves, AnotherStationsFieldAndATransfersSumsSurvive) {
  // The card before the month's transfer: no sums yet.
  for (const char* sum : {"SumaSkEmerytOs", "SumaSkRentOs", "SumaSkChorOs"}) other.Set(FileSet::ZusOsob, recno, sum, 0.0);
  std::string transferred;
  prompts->ExpectYes(kChange);
  EditWhile(
      [&] {
        other.Set(FileSet::ZusOsob, recno, "AKNrLok", "99");
        other.ZusTransfer("2006", "03");
        transferred = other.Get(FileSet::ZusOsob, recno, "SumaSkEmerytOs");
      },
      [&](TDaneZusosob&) { Type(Field("EAKtelefon"), "601234567"); });
  ASSERT_NE(std::stod(transferred), 0.0);
  const Record card = Stored();
  EXPECT_EQ(card.Str("AKTelefon"), "601234567");
  EXPECT_EQ(card.Str("AKNrLok"), "99");
  EXPECT_NEAR(card.Real("SumaSkEmerytOs"), std::stod(transferred), 0.005);
}

TEST_F(ZusCardSaves, TheSameFieldChangedElsewhereIsAskedAndBothAnswersDoWhatTheySay) {
  for (const bool yes : {true, false}) {
    other.Set(FileSet::ZusOsob, recno, "AKNrLok", "1");
    prompts->ExpectYes(kChange);
    prompts->Expect("Inne stanowisko zmieniło w międzyczasie: nr lok. Zapisać Twoje zmiany?",
                    yes ? PromptAnswer::Yes : PromptAnswer::No);
    EditWhile([&] { other.Set(FileSet::ZusOsob, recno, "AKNrLok", "99"); },
              [&](TDaneZusosob&) {
                Type(Field("EAKNrlok"), "5");
                Type(Field("EAKtelefon"), yes ? "601" : "602");
              });
    prompts->Verify();
    const Record card = Stored();
    EXPECT_EQ(card.Str("AKNrLok"), yes ? "5" : "99");
    EXPECT_EQ(card.Str("AKTelefon"), yes ? "601" : "602") << "the rest is written either way";
  }
}

TEST_F(ZusCardSaves, ACardDeletedMeanwhileIsToldAndNotWritten) {
  prompts->ExpectYes(kChange);
  prompts->Expect("Nie znaleziono kartoteki zus pracownika " + MazoviaToUtf8(index));
  EditWhile([&] { other.Delete(FileSet::ZusOsob, recno); },
            [&](TDaneZusosob&) { Type(Field("EAKtelefon"), "601"); });
  Record card(L::KarZus);
  EXPECT_FALSE(StoredCard(index, card));
}

// The rate-set code the editor puts onto the person's tax card goes onto
// the card as stored when it is written: another station that saves the
// tax card just before (when this one reaches for its lock) keeps its
// field.
TEST_F(ZusCardSaves, ARateCodeGoesOntoTheTaxCardAsStoredThen) {
  const std::int32_t tax_recno = RecordStation::RecnoOf(FileSet::KartPod, ZusCardKey(index));
  Record tax(L::KarPod);
  ASSERT_TRUE(StoredTaxCard(index, tax));
  const std::string code = tax.Str("NaliczacZus") == "2" ? "1" : "2";
  OtherStation lock_watch(FileSet::KartPod);
  bool saved = false;
  lock_watch.on_reach = [&](const std::string& file, Reach reach) {
    if (saved || file != DiaName(FileSet::KartPod) || reach != Reach::Write) return;
    saved = true;
    other.Set(FileSet::KartPod, tax_recno, "UlgaMieszC", 1234.5);
  };
  prompts->ExpectYes("Czy zmienić st.zus w kartotece podatkowej pracownika  ");
  prompts->ExpectNo(kChange);
  EditWhile([] {}, [&](TDaneZusosob&) { Type(Field("ENaliczZus"), QString::fromStdString(code)); });
  prompts->Verify();
  ASSERT_TRUE(saved);
  ASSERT_TRUE(StoredTaxCard(index, tax));
  EXPECT_EQ(tax.Str("NaliczacZus"), code);
  EXPECT_NEAR(tax.Real("UlgaMieszC"), 1234.5, 1e-9);
}

// The medium turns read-only while the card is edited: "Zapisz" tells it in
// the data layer's words once, and the editor stays open with what the
// clerk typed; once the medium takes writes again, "Zapisz" stores it.
TEST_F(ZusCardSaves, AReadOnlyMediumKeepsTheEditorOpenWithTheClerksValues) {
  RefusingMedium medium;
  prompts->ExpectYes(kChange);
  prompts->Expect("Zbiór ZusOsob jest tylko do odczytu (brak prawa zapisu w folderze danych).");
  prompts->ExpectYes(kChange);
  EditWhile([] {},
            [&](TDaneZusosob& e) {
              Type(Field("EAKtelefon"), "601234567");
              medium.fault = RefusingMedium::Fault::ReadOnly;
              QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
              EXPECT_TRUE(e.isVisible());
              EXPECT_EQ(Field("EAKtelefon")->Text().trimmed(), QStringLiteral("601234567"));
              EXPECT_GT(medium.refused, 0);
              medium.fault = RefusingMedium::Fault::None;
            });
  prompts->Verify();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Stored().Str("AKTelefon"), "601234567");
}

// Every card of the data set, opened and saved with nothing changed, keeps
// every stored byte.
TEST_F(ZusCardSaves, EveryCardSavedUnchangedKeepsEveryByte) {
  int cards = 0;
  for (Cards().First(); !Cards().Eof(); Cards().Next()) {
    const std::string person = CurrentIndex();
    Record before(L::KarZus);
    ASSERT_TRUE(StoredCard(person, before));
    prompts->ExpectYes(kChange);
    OnNextModal<TDaneZusosob>([](TDaneZusosob& e) { QTest::mouseClick(e.BitBtn1, Qt::LeftButton); });
    browser->EditZusOsob();
    prompts->Verify();
    Record after(L::KarZus);
    ASSERT_TRUE(StoredCard(person, after));
    EXPECT_EQ(after.Buffer(), before.Buffer()) << MazoviaToUtf8(person);
    ASSERT_TRUE(Locate(person));
    ++cards;
  }
  EXPECT_GE(cards, 40);
}

// A text field takes as many characters as the card stores.
TEST_F(ZusCardSaves, TextFieldsTakeWhatTheCardStores) {
  editor->EnsureBuilt();
  ExpectFieldsTakeTheirLayoutWidths(*editor, [](const QString& control) -> std::optional<FieldRef> {
    // The person index keeps the six characters persons are known by.
    if (control == QLatin1String("EIndeksOsob") || !control.startsWith('E')) return std::nullopt;
    const std::string name = control.mid(1).toStdString();
    for (int i = 0; i < L::KarZus.FieldCount(); ++i)
      if (SameFieldName(L::KarZus.At(i).name, name)) return L::KarZus.At(i);
    return std::nullopt;
  });
}

}  // namespace
}  // namespace didur::testing
