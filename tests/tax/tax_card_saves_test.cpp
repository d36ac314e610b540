// Saving a tax card while another copy of the program works on the same
// folder: the editor writes back only what the clerk changed; every card
// saved unchanged keeps its bytes; the monthly view changes nothing.
#include "tests/tax/tax_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/ui/brow_kart_pod.h"
#include "tax/ui/dane_kart_pod.h"
#include "tax/ui/dane_sklad_kart_pod.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/field_widths.h"
#include "tests/support/fiscal_year.h"
#include "tests/support/record_station.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Asked on each save of an existing card, even when nothing was changed. The two spaces at its end
// belong to the text.
const std::string kChange = "Czy zmienić dane w kartotece podatkowej pracownika  ";

// Lookups by index go through this rather than passing the bare index, so that what is searched
// for has the form of key 1.
std::string Key(const std::string& index) { return FitStr(UpperPl(index), 14); }

class TaxCardSaves : public TaxTest {
 protected:
  // The windows must exist before they can be fetched. The record number is looked up once,
  // because the other station addresses the card by number and not by key.
  void SetUp() override {
    TaxTest::SetUp();
    CreateWindows();
    browser = Windows().Get<TBrowKartPod>("BrowKartPod");
    editor = Windows().Get<TDaneKartPod>("DaneKartPod");
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(editor, nullptr);
    browser->EnsureBuilt();
    recno = RecordStation::RecnoOf(FileSet::KartPod, Key(index));
  }

  // A failed ASSERT leaves only this helper, not the test that called it, so the steps after the
  // call still run.
  void GoTo(const std::string& person) {
    ASSERT_TRUE(DMDidur1->KoKartPod.LocateByKey(1, Key(person)));
  }

  // Opens the card's editor as the clerk does; while it is open, `meanwhile`
  // runs (the other station's work), then `drive` types and "Zapisz".
  void EditWhile(const std::function<void()>& meanwhile, const std::function<void(TDaneKartPod&)>& drive) {
    // The handler is set before the call that opens the editor, since that call returns only once
    // the editor is closed. `meanwhile` therefore runs when the editor already holds its copy of
    // the card. Prompts that the save brings up must be expected before EditWhile is called.
    RunModal(*browser, [&] {
      GoTo(index);
      OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
        meanwhile();
        drive(e);
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      });
      browser->EditCurrentKartPod();
    });
  }
  // Reads the card from the file by key, not from the browser. If it is missing, the failure is
  // noted and a blank record is returned, so the caller goes on comparing.
  static Record Stored(const std::string& person) {
    Record card(L::KarPod);
    EXPECT_TRUE(Find(FileSet::KartPod, Key(person), card)) << person;
    return card;
  }

  RecordStation other;
  TBrowKartPod* browser = nullptr;
  TDaneKartPod* editor = nullptr;
  const std::string index = "000003";
  std::int32_t recno = 0;
};

TEST_F(TaxCardSaves, AnotherStationsFieldAndATransfersEntriesSurvive) {
  prompts->ExpectYes(kChange);
  EditWhile(
      [&] {
        // Neither change is the clerk's: writing back the whole card as it was opened would lose
        // the 5000 in UlgaMieszC.
        other.Set(FileSet::KartPod, recno, "UlgaMieszC", 5000.0);
        other.TaxTransfer("2006", "03");
      },
      [&](TDaneKartPod& e) { e.EKosztZlec->setCurrentIndex(2); });
  prompts->Verify();
  const Record card = Stored(index);
  EXPECT_EQ(card.Str("KosztZlec"), "2");
  EXPECT_DOUBLE_EQ(card.Real("UlgaMieszC"), 5000.0);
  // Only the index and the month are filled in, which is all this test gives the key builder. The
  // transfer was told "03", while the entry is looked up under "3".
  Record entry(L::SkKaPo);
  entry.SetStr("IndeksOsob", index);
  entry.SetStr("Miesiac", "3");
  std::string key;
  FileSetOf(FileSet::SkladKartPod).key_builder(entry.Data(), 1, key);
  ASSERT_TRUE(Find(FileSet::SkladKartPod, key, entry));
  EXPECT_GT(entry.Real("StosPracyB") + entry.Real("UmZlecB"), 0.0);
}

TEST_F(TaxCardSaves, TheSameFieldChangedElsewhereIsAskedAndBothAnswersDoWhatTheySay) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    // Puts the field back to "1" for each pass, as the first pass leaves "3" behind. The opened,
    // foreign and typed values are then "1", "2" and "3", so the stored one shows whose change
    // won.
    other.Set(FileSet::KartPod, recno, "KosztZlec", "1");
    prompts->ExpectYes(kChange);
    prompts->Expect("Inne stanowisko zmieniło w międzyczasie: Koszty zleceń. Zapisać Twoje zmiany?",
                    yes ? PromptAnswer::Yes : PromptAnswer::No);
    EditWhile([&] { other.Set(FileSet::KartPod, recno, "KosztZlec", "2"); },
              [&](TDaneKartPod& e) {
                e.EKosztZlec->setCurrentIndex(3);
                // The amount differs between the passes, so that 101 left over from the first
                // cannot satisfy the second. Only the clerk changes this field, which is why the
                // question names just the other one.
                Type(e.EUlgaMieszZ, yes ? 101.0 : 202.0);
              });
    prompts->Verify();
    const Record card = Stored(index);
    EXPECT_EQ(card.Str("KosztZlec"), yes ? "3" : "2");
    EXPECT_DOUBLE_EQ(card.Real("UlgaMieszZ"), yes ? 101.0 : 202.0) << "the rest is written either way";
  }
}

TEST_F(TaxCardSaves, ACardDeletedMeanwhileIsToldAndNotWritten) {
  prompts->ExpectYes(kChange);
  prompts->Expect("Nie znaleziono kartoteki podatkowej pracownika");
  // Counted before the deletion: one card fewer at the end shows that the save did not add the
  // card again, under this key or another.
  const std::size_t cards = All(FileSet::KartPod, L::KarPod).size();
  EditWhile([&] { other.Delete(FileSet::KartPod, recno); },
            [&](TDaneKartPod& e) { e.EKosztZlec->setCurrentIndex(2); });
  prompts->Verify();
  Record card(L::KarPod);
  EXPECT_FALSE(Find(FileSet::KartPod, Key(index), card));
  EXPECT_EQ(All(FileSet::KartPod, L::KarPod).size(), cards - 1);
}

// Every card of every year of the data set, opened and saved with nothing
// changed, keeps every stored byte, the codes the window cannot show
// included.
TEST_F(TaxCardSaves, EveryCardSavedUnchangedKeepsEveryByte) {
  for (const char* year : {"06", "07", "08"}) {
    SCOPED_TRACE(year);
    UseFiscalYear(year, {&DMDidur1->KoKartPod, &DMDidur1->KoSkladKartPod, &DMDidur1->KoPlacOsob,
                         &DMDidur1->KoSkladPlacOsob, &DMDidur1->KoPit40});
    const std::vector<Record> before = All(FileSet::KartPod, L::KarPod);
    // Without a lower limit an empty file would pass, as the loop below would have nothing to
    // check.
    ASSERT_GE(before.size(), 40u);
    RunModal(*browser, [&] {
      // The browser stands on the year's file, opened anew.
      ASSERT_EQ(DMDidur1->KoKartPod.Fileblock, Files.KartPodHandle);
      for (const Record& card : before) {
        const std::string person = card.Str("IndeksOsob");
        GoTo(person);
        prompts->ExpectYes(kChange);
        OnNextModal<TDaneKartPod>([](TDaneKartPod& e) { QTest::mouseClick(e.BitBtn1, Qt::LeftButton); });
        browser->EditCurrentKartPod();
        prompts->Verify();
        // Compares the whole record buffer, not field by field. The index stays in its stored
        // encoding for the lookup and is converted only for the failure message.
        EXPECT_EQ(Stored(person).Buffer(), card.Buffer()) << MazoviaToUtf8(person);
      }
    });
  }
}

TEST_F(TaxCardSaves, TextFieldsTakeWhatTheCardStores) {
  editor->EnsureBuilt();
  // ENaliczZus is paired by hand because its field is called NaliczacZus, so the names do not
  // match.
  ExpectFieldsTakeTheirLayoutWidths(*editor, NamedAfterFields(L::KarPod, {{"ENaliczZus", "NaliczacZus"}}));
}

TEST_F(TaxCardSaves, TheMonthlyViewIsReadOnlyAndZapiszClosesIt) {
  auto* view = Windows().Get<TDaneSkladKartPod>("DaneSkladKartPod");
  ASSERT_NE(view, nullptr);
  Record entry(L::SkKaPo);
  entry.SetStr("IndeksOsob", index);
  entry.SetStr("Miesiac", "3");
  entry.SetReal("StosPracyB", 3000);
  Data.NewRecordMode = false;
  OnNextModal<TDaneSkladKartPod>([&](TDaneSkladKartPod& v) {
    for (PictureField* field : v.findChildren<PictureField*>()) EXPECT_TRUE(field->isReadOnly()) << field->objectName().toStdString();
    auto* gross = v.findChild<PictureField*>("EStosPracyB");
    const QString shown = gross->Text();
    gross->setFocus();
    // The key is sent to the focused field, so an unchanged text shows that the read-only state
    // really stops typing.
    QTest::keyClicks(gross, "9");
    EXPECT_EQ(gross->Text(), shown);
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(v.isVisible());
  });
  EXPECT_TRUE(view->ViewSkladKartPod(entry));
}

}  // namespace
}  // namespace didur::testing
