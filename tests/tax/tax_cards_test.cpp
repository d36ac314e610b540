// The tax-card browser, its editor and the monthly-entry view over the
// builder's data set: reached from the main menu, adding, editing and
// deleting cards, the order, what the tax windows are handed, the codes
// shown and stored, the rate-set picks.
#include "tests/tax/tax_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "isam/engine.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/main_menu.h"
#include "tax/tax_globals.h"
#include "tax/ui/brow_kart_pod.h"
#include "tax/ui/dane_kart_pod.h"
#include "tax/ui/dane_sklad_kart_pod.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Gives the index the form of key 1, for finding a card in the file and for moving the browser's
// cursor alike.
std::string Key(const std::string& index) { return FitStr(UpperPl(index), 14); }

// A window standing in for a tax window of a later step: it keeps what it
// was handed in Tax.CurKartPod.
class HandedCard : public ModalForm {
 public:
  explicit HandedCard(const QString& name) : ModalForm(name) {}
  // Window names with the card each one found, in the order of showing. Static, because the
  // windows are created by the registry and the tests have no other hold on them; SetUp empties
  // it.
  static inline std::vector<std::pair<std::string, Record>> seen;
  // What the stood-in window writes while it is shown.
  static inline std::function<void()> writes;

 protected:
  // The card is copied first, then the stood-in work is done. Closing is put off to the event loop
  // by a zero timer, so that the window is rejected only after its showing has finished and the
  // caller gets control back without a click.
  void FormShow() override {
    seen.emplace_back(objectName().toStdString(), Tax.CurKartPod);
    if (writes) writes();
    QTimer::singleShot(0, this, [this] { reject(); });
  }
};

class TaxCards : public TaxTest {
 protected:
  void SetUp() override {
    TaxTest::SetUp();
    // Stand-ins for the windows of the later steps.
    HandedCard::seen.clear();
    // Static, so it would outlive a test. The function a test puts here holds references to that
    // test's locals and must not be run by the next one.
    HandedCard::writes = nullptr;
    CreateWindows([] {
      for (const char* name : {"ParametryPIT11", "ParametryPIT4", "ParametryPIT4R", "ParametryPIT40", "ParametryF6",
                               "ParametryF8"}) {
        // The factory takes its own copy of the name, since it may be called after the loop has
        // moved on.
        const std::string n = name;
        Windows().Register<HandedCard>(n, [n] { return std::make_unique<HandedCard>(QString::fromStdString(n)); });
      }
    });
    browser = Windows().Get<TBrowKartPod>("BrowKartPod");
    editor = Windows().Get<TDaneKartPod>("DaneKartPod");
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(editor, nullptr);
    browser->EnsureBuilt();
    editor->EnsureBuilt();
    // The baseline for the tests that check how many cards were added or removed; taken before any
    // of them writes.
    cards_at_start = All(FileSet::KartPod, L::KarPod).size();
  }

  // Runs drive with the browser shown (its files opened).
  void Browse(const std::function<void()>& drive) { RunModal(*browser, drive); }

  // Reads the card under the cursor of the table itself, so it tells where the browser stands and
  // not what the grid paints.
  std::string CurrentIndex() { return DMDidur1->KoKartPod.FieldByName("IndeksOsob").AsString(); }
  // Moves the browser's cursor to the card of the index.
  void GoTo(const std::string& index) {
    // Searches by key 1 whatever order the browser is in; a test in name order relies on the order
    // staying as it was. A failure here ends only this helper.
    ASSERT_TRUE(DMDidur1->KoKartPod.LocateByKey(1, Key(index)));
  }

  // Reads what is stored in the file, independent of the browser's cursor. A missing card is
  // reported and comes back blank.
  static Record Card(const std::string& index) {
    Record r(L::KarPod);
    EXPECT_TRUE(Find(FileSet::KartPod, Key(index), r)) << index;
    return r;
  }
  // The year is fixed at 2006 and the month is stored as given, so callers choose between "3" and
  // "03". StosPracyZ is a tenth of the gross: 3000 gives 300.
  static Record Entry(const std::string& index, const char* month, double gross) {
    Record e(L::SkKaPo);
    e.SetStr("Indeksosob", index);
    e.SetStr("Miesiac", month);
    e.SetStr("Rok", "2006");
    e.SetReal("StosPracyB", gross);
    e.SetReal("StosPracyZ", gross / 10);
    return e;
  }

  TBrowKartPod* browser = nullptr;
  TDaneKartPod* editor = nullptr;
  std::size_t cards_at_start = 0;
};

// Answers the rate-set picker each time it is shown, in turn.
class PickerScript {
 public:
  // The picker runs its own modal loop inside the call under test, so the test cannot step in
  // between; a timer looks for it every 5 ms instead. Each showing uses up one step: with a pick
  // and a cancel, the first showing gets the pick and the second the cancel.
  explicit PickerScript(std::vector<std::function<void(TFrmDaneCfg&)>> steps) : steps_(std::move(steps)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* f = qobject_cast<TFrmDaneCfg*>(QApplication::activeModalWidget());
      // Further ticks during the same showing are ignored, or one showing would use up several
      // steps.
      if (!f || !f->IsShowingModal() || f == last_) return;
      last_ = f;
      // The counter moves on before the step runs. Once the steps are used up, a further showing
      // is cancelled, so that an unexpected one ends instead of blocking the test.
      if (next_ < steps_.size()) steps_[next_++](*f);
      else f->SetModalResult(ModalResult::Cancel);
      // Shown again later: a new showing.
      QTimer::singleShot(1, &timer_, [this] { last_ = nullptr; });
    });
    timer_.start();
  }
  // Counts the steps run, not the showings: those cancelled for want of a step are not included.
  std::size_t used() const { return next_; }

 private:
  std::vector<std::function<void(TFrmDaneCfg&)>> steps_;
  std::size_t next_ = 0;
  // Only compared with the active window, never followed, so it does no harm if that window is
  // gone.
  TFrmDaneCfg* last_ = nullptr;
  // Declared last and so destroyed first: no tick can reach the steps after they are gone. It is
  // also the context of the delayed reset, which is dropped with it.
  QTimer timer_;
};

TEST_F(TaxCards, TheMainMenuOpensTheBrowserOverTheYearsCards) {
  auto* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->EnsureBuilt();
  // Set before the menu item is triggered, as the browser opens inside trigger() and the checks
  // have to run while it is shown.
  OnNextModal<TBrowKartPod>([&](TBrowKartPod& b) {
    EXPECT_EQ(b.windowTitle(), "Składniki Kartoteki Podatkowej");
    // The table's count is held against a separate read of the file; the check for more than 40
    // keeps two empty results from agreeing.
    EXPECT_EQ(DMDidur1->KoKartPod.RecordCount(), static_cast<int>(All(FileSet::KartPod, L::KarPod).size()));
    EXPECT_GT(DMDidur1->KoKartPod.RecordCount(), 40);
    EXPECT_EQ(b.XDBGrid1->TitleOf(0), "Indeks");
    EXPECT_EQ(b.XDBGrid1->TitleOf(3), "Nalicz\nPodatek");
    EXPECT_EQ(b.XDBGridSkKaPod->TitleOf(2), "Praca brutto");
    // Fatal, because the lines below take sections by number and would go on with one that is not
    // there.
    ASSERT_EQ(b.OvcButtonHeader1->SectionCount(), 9);
    EXPECT_EQ(b.OvcButtonHeader1->Section(0)->text(), "- Wystaw pity");
    EXPECT_EQ(b.OvcButtonHeader1->Section(6)->text(), "- Przeniesienie kartotek");
    QStringList items;
    for (QAction* a : b.PopupMenuPIT->actions()) items << a->text();
    // The order matters too: the test of the handed-over card triggers these items in turn and
    // expects the windows in the same order.
    EXPECT_EQ(items, QStringList({"PIT 4R", "PIT 11", "PIT 40", "PIT 4(pop)"}));
    Screenshot(&b, "tax_card_browser");
  });
  menu->findChild<QAction*>("Podatki1")->trigger();
}

TEST_F(TaxCards, AddStoresDefaultsAndPolishNamesAndRefusesAnEmptyOrTakenIndex) {
  Browse([&] {
    // An empty index keeps the editor open; then a new card with the presets.
    OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
      EXPECT_TRUE(e.ENaliczPodatek->isChecked());
      EXPECT_TRUE(e.EStosujUlge1->isChecked());
      EXPECT_TRUE(e.EPracownikWlasny->isChecked());
      // No rate button is checked on a new card, yet the code stored for it below is "0".
      EXPECT_FALSE(e.EStosujNizszaStope->isChecked() || e.EStosujWyzszaStope->isChecked() ||
                   e.EStosujPodPodstawowy->isChecked());
      EXPECT_EQ(e.ENaliczZus->Text(), "1");
      EXPECT_EQ(e.EOdliczKosztWl->currentIndex(), 1);
      // Expected before the click, because the message comes up while the click is being handled.
      prompts->Expect("Indeks nie może być pusty");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(e.isVisible());
      // Eight characters are given and the field keeps six, so the card is later looked up as
      // "900001".
      e.EIndeksOsob->SetText("90000123");
      EXPECT_EQ(e.EIndeksOsob->Text(), "900001");
      e.ENazwaosob->SetText("Żółkiewska-Ćwik");
      e.EImie->SetText("Łucja");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    browser->AddKartPod();
    const Record r = Card("900001");
    // The file holds Mazovia codes, so the expected names are converted before comparing; the grid
    // further down is compared in Unicode.
    EXPECT_EQ(r.Str("Nazwaosob"), Utf8ToMazovia("Żółkiewska-Ćwik"));
    EXPECT_EQ(r.Str("Imie"), Utf8ToMazovia("Łucja"));
    for (const auto& [field, code] : {std::pair{"NaliczPodatek", "1"}, {"StosujUlge", "1"}, {"OdliczKosztWl", "1"},
                                      {"StosNizszaStope", "0"}, {"NaliczacZus", "1"}, {"PracownikWlasny", "1"}})
      EXPECT_EQ(r.Str(field), code) << field;
    // The grid shows the names in Unicode.
    const int row = browser->XDBGrid1->CurrentRow();
    EXPECT_EQ(browser->XDBGrid1->model()->index(row, 1).data().toString(), "Żółkiewska-Ćwik");

    // In name order a taken index is refused all the same.
    browser->ToggleKartPodOrder();
    OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
      e.EIndeksOsob->SetText("000002");
      e.ENazwaosob->SetText("Inny");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    prompts->Expect("Taki indeks w kartPod już istnieje");
    // Comparing the whole file shows that the refusal wrote nothing, not merely that no card was
    // added.
    const std::string before = FileBytes(FileSet::KartPod);
    browser->AddKartPod();
    EXPECT_EQ(FileBytes(FileSet::KartPod), before);
  });
  prompts->Verify();
  // One more, although the editor was opened twice: the card with the taken index does not count.
  EXPECT_EQ(All(FileSet::KartPod, L::KarPod).size(), cards_at_start + 1);
}

TEST_F(TaxCards, AnEditInNameOrderStoresIntoThatCardAndKeepsTheCursorOnIt) {
  Browse([&] {
    // Key 2 is now the current order, while the card is found by key 1. A save that mixed up the
    // two could hit another card or move the cursor.
    browser->ToggleKartPodOrder();
    GoTo("000007");
    const Record before = Card("000007");
    OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
      // The index is the key the card is stored under, so an edit must not change it. The same
      // editor window also serves adding, which is why the field has to be enabled again after
      // closing, as checked below.
      EXPECT_FALSE(e.EIndeksOsob->isEnabled());
      e.EImie->SetText("Świętosław");
      e.EUlgaMieszC->SetValue(1234.5);
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    prompts->ExpectYes("Czy zmienić dane w kartotece podatkowej pracownika  ");
    browser->EditCurrentKartPod();
    EXPECT_TRUE(editor->EIndeksOsob->isEnabled());
    EXPECT_EQ(CurrentIndex(), "000007");
    EXPECT_EQ(DMDidur1->KoKartPod.CurIndex(), 2);
    const Record after = Card("000007");
    EXPECT_EQ(after.Str("Imie"), Utf8ToMazovia("Świętosław"));
    // A field nobody touched must come through the save; the unchanged number of cards shows that
    // the edit did not store a second copy.
    EXPECT_EQ(after.Str("Nazwaosob"), before.Str("Nazwaosob"));
    EXPECT_DOUBLE_EQ(after.Real("UlgaMieszC"), 1234.5);
    EXPECT_EQ(All(FileSet::KartPod, L::KarPod).size(), cards_at_start);

    // No stores nothing.
    OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
      e.EImie->SetText("Inny");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    prompts->ExpectNo("Czy zmienić dane w kartotece podatkowej pracownika  ");
    // Taken after the first save, so it includes that change and only the refused edit is
    // measured.
    const std::string unchanged = FileBytes(FileSet::KartPod);
    browser->EditCurrentKartPod();
    EXPECT_EQ(FileBytes(FileSet::KartPod), unchanged);
  });
  prompts->Verify();
}

TEST_F(TaxCards, ACardRemovedByAnotherStationIsNeitherStoredNorDeleted) {
  Browse([&] {
    GoTo("000004");
    OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
      // Meanwhile another station removes the card.
      FileblockHandle other;
      // A separate handle on the same file plays the other station, so the browser's own handle is
      // not told of the removal.
      AttachFileblock(other, FileNameOf(FileSet::KartPod), false, false, false, true);
      std::int32_t recno = 0;
      FindExactKey(other, 1, recno, Key("000004"));
      ASSERT_TRUE(Engine.EngineOk);
      Record r(L::KarPod);
      // The record is read before anything is removed, since its keys are built from its contents.
      ReadDataRecord(other, recno, r.Span(), true);
      LockWholeFileblock(other);
      // The card has to leave every key, not just the one it was found by; a key left behind would
      // still lead to the freed record. The lock covers the whole removal, so nobody sees it half
      // done.
      for (int k = 1; k <= FileSetOf(FileSet::KartPod).num_keys; ++k) {
        std::string key;
        FileSetOf(FileSet::KartPod).key_builder(r.Data(), k, key);
        RemoveKey(other, k, recno, key);
      }
      FreeDataRecord(other, recno);
      UnlockWholeFileblock(other);
      DetachFileblock(other);
      e.EImie->SetText("Nowe");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    prompts->ExpectYes("Czy zmienić dane w kartotece podatkowej pracownika  ");
    prompts->Expect("Nie znaleziono kartoteki podatkowej pracownika");
    browser->EditCurrentKartPod();
  });
  prompts->Verify();
  const auto cards = All(FileSet::KartPod, L::KarPod);
  EXPECT_EQ(cards.size(), cards_at_start - 1);
  // Looks through all the cards, so a save that landed in some other card would be noticed as
  // well.
  for (const Record& c : cards) EXPECT_NE(c.Str("Imie"), "Nowe");
}

TEST_F(TaxCards, DeleteAsksAndKeepsTheMonthlyEntries) {
  // Two entries of the card, so there is something a deletion could wrongly take along.
  Put(FileSet::SkladKartPod, Entry("000005", "1", 3000));
  Put(FileSet::SkladKartPod, Entry("000005", "2", 3100));
  Browse([&] {
    GoTo("000005");
    const Record card = Card("000005");
    // The names are stored in Mazovia codes, but the question is shown in Unicode.
    const std::string question = "Czy usunąć kartotekę podatkową pracownika 000005   " +
                                 MazoviaToUtf8(card.Str("Imie")) + MazoviaToUtf8(card.Str("Nazwaosob"));
    // Both files are kept as they were before any answer. After "No" neither may differ; after
    // "Yes" the entries must still match this same copy.
    const std::string cards = FileBytes(FileSet::KartPod), entries = FileBytes(FileSet::SkladKartPod);
    prompts->ExpectNo(question);
    browser->DeleteKartPod();
    EXPECT_EQ(FileBytes(FileSet::KartPod), cards);
    EXPECT_EQ(FileBytes(FileSet::SkladKartPod), entries);

    prompts->ExpectYes(question);
    browser->DeleteKartPod();
    Record gone(L::KarPod);
    EXPECT_FALSE(Find(FileSet::KartPod, Key("000005"), gone));
    EXPECT_EQ(FileBytes(FileSet::SkladKartPod), entries);

    // Added again, the card shows its entries again.
    OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
      e.EIndeksOsob->SetText("000005");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    browser->AddKartPod();
    GoTo("000005");
    // The entries belong to a card through its index alone, so a new card with the old index finds
    // both again.
    EXPECT_EQ(DMDidur1->KoSkladKartPod.RecordCount(), 2);
  });
  prompts->Verify();
}

TEST_F(TaxCards, OrderKeyAndTitleClicksSetCaptionIndexAndIndicators) {
  Browse([&] {
    DataGrid* grid = browser->XDBGrid1;
    // The order is visible in three places that must agree: the caption, the table's current key
    // and the arrow in the grid. Order 1 marks column 0 and order 2 marks column 1, never both.
    auto check = [&](int order, const char* caption) {
      EXPECT_EQ(browser->windowTitle(), caption);
      EXPECT_EQ(DMDidur1->KoKartPod.CurIndex(), order);
      EXPECT_EQ(grid->SortIndicatorOf(0), order == 1 ? SortIndicator::Ascending : SortIndicator::None);
      EXPECT_EQ(grid->SortIndicatorOf(1), order == 2 ? SortIndicator::Ascending : SortIndicator::None);
    };
    // F5 switches between the two orders. The browser starts by index, so the first press gives 2
    // and the second gives 1 again.
    QTest::keyClick(grid, Qt::Key_F5);
    check(2, "Kartoteki podatkowe wg. nazwy");
    QTest::keyClick(grid, Qt::Key_F5);
    check(1, "Kartoteki podatkowe wg. indeksu");
    GoTo("000009");
    // Titles are named by field, and a title picks its order rather than toggling it. Changing the
    // order must leave the cursor on the same card.
    browser->TitleClick("NazwaOsob");
    check(2, "Kartoteki podatkowe wg. nazwy");
    EXPECT_EQ(CurrentIndex(), "000009");
    browser->TitleClick("Dochod");  // another column keeps the order
    check(2, "Kartoteki podatkowe wg. nazwy");
    browser->TitleClick("IndeksOsob");
    check(1, "Kartoteki podatkowe wg. indeksu");
    EXPECT_EQ(CurrentIndex(), "000009");
  });
}

TEST_F(TaxCards, EveryActionHandsOverOnlyTheListedFieldsOfTheCard) {
  Record full(L::KarPod);
  full.SetStr("Indeksosob", "777777");
  // Each field gets a value of its own kind and position, so that one handed over by mistake
  // shows: a real at position 4 holds 4.25, a text at position 1 is filled with "B". Text at
  // position 0 is passed over, which keeps the index set above.
  for (int i = 0; i < full.Layout().FieldCount(); ++i) {
    const FieldRef f = full.Layout().At(i);
    if (f.type == SchemaType::Real) full.SetReal(f, i + 0.25);
    else if (i > 0) full.SetStr(f, std::string(f.size, 'A' + static_cast<char>(i % 26)));
  }
  Put(FileSet::KartPod, full);
  // Starts blank and takes only the listed fields. As whole buffers are compared, both a missing
  // field and one too many make the test fail.
  Record expected(L::KarPod);
  for (const char* f : {"IndeksOsob", "NazwaOsob", "Imie", "NaliczPodatek", "StosujUlge", "OdliczKosztWl",
                        "StosNizszaStope", "NaliczacZus", "PracownikWlasny", "ZusZlec", "KosztZlec"})
    expected.SetStr(f, full.Str(f));
  for (const char* f : {"PotrDNaMarzec", "ZPotrDNaMarzec", "PotrDNaKwiecien", "ZPotrDNaKwiecien", "NadplataNaMarzec",
                        "ZNadplataNaMarzec", "UlgaMieszZ", "UlgaMieszC"})
    expected.SetReal(f, full.Real(f));

  Browse([&] {
    GoTo("777777");
    for (QAction* a : browser->PopupMenuPIT->actions()) a->trigger();
    for (Qt::Key key : {Qt::Key_F6, Qt::Key_F8}) {
      browser->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
      QTest::keyClick(browser->XDBGrid1, key);
    }
  });
  std::vector<std::string> names;
  for (const auto& [name, card] : HandedCard::seen) {
    names.push_back(name);
    EXPECT_EQ(card.Buffer(), expected.Buffer()) << name;
  }
  // Checks the number and order of the windows as well: four menu items, then F6 and F8. Without
  // it, actions that opened nothing would pass the loop above.
  EXPECT_EQ(names, (std::vector<std::string>{"ParametryPIT4R", "ParametryPIT11", "ParametryPIT40", "ParametryPIT4",
                                             "ParametryF6", "ParametryF8"}));
  EXPECT_EQ(Tax.TransferMode, "01");
}

// The transfer writes entries through its own handles: back in the browser,
// the clerk sees the card's new month without moving the cursor.
TEST_F(TaxCards, EntriesWrittenByTheTransferShowAtOnce) {
  // A new card with only its index, so the first pass starts with no entries at all.
  Record card(L::KarPod);
  card.SetStr("Indeksosob", "777777");
  Put(FileSet::KartPod, card);
  Browse([&] {
    GoTo("777777");
    // The value is the number of entries before the pass: at 0 month "03" is added and one row is
    // shown, at 1 month "04" is added and two are shown. The second pass covers a list that
    // already has rows.
    for (int entries : {0, 1}) {
      SCOPED_TRACE(entries);
      ASSERT_EQ(browser->XDBGridSkKaPod->model()->rowCount(), entries);
      const char* month = entries == 0 ? "03" : "04";
      HandedCard::writes = [&] { Put(FileSet::SkladKartPod, Entry("777777", month, 1000)); };
      browser->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
      QTest::keyClick(browser->XDBGrid1, Qt::Key_F8);
      // Counts the rows of the grid's model, as the point is what the clerk sees, not what the
      // file holds.
      EXPECT_EQ(browser->XDBGridSkKaPod->model()->rowCount(), entries + 1);
      EXPECT_EQ(CurrentIndex(), "777777");
    }
  });
  // The function refers to locals of the loop that no longer exist.
  HandedCard::writes = nullptr;
}

// Stored codes through the editor and back: known codes kept, unknown
// relief and rate codes left unchecked and kept; cost codes out of range
// kept while their lists are left alone, "0" once the clerk picks.
TEST_F(TaxCards, EditorShowsAndStoresTheCodes) {
  // The stored codes come first, then the buttons and list items they must show, then the cost
  // codes expected after picking. In the row "7", "x", "9", "5" no button is checked, the own
  // costs show item 0 and the contract costs show none; once picked, both costs become "0".
  struct Case {
    const char* relief;
    const char* rate;
    const char* own_costs;
    const char* contract_costs;
    int relief_button;  // -1: none checked
    int rate_button;
    int own_item;
    int contract_item;
    const char* stored_own;
    const char* stored_contract;
  } cases[] = {
      {"1", "0", "1", "1", 1, 0, 1, 1, "1", "1"},
      {"2", "1", "4", "3", 2, 1, 4, 3, "4", "3"},
      {"0", "2", "0", "0", 0, 2, 0, 0, "0", "0"},
      {"7", "x", "9", "5", -1, -1, 0, -1, "0", "0"},
      {"", "", "", "", -1, -1, 0, -1, "0", "0"},
  };
  // Set by hand because the form is filled directly here, without the browser action that opens
  // the editor.
  Data.NewRecordMode = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relief) + "/" + c.rate + "/" + c.own_costs + "/" + c.contract_costs);
    Record rec(L::KarPod);
    rec.SetStr("Indeksosob", "000001");
    rec.SetStr("StosujUlge", c.relief);
    rec.SetStr("StosNizszaStope", c.rate);
    rec.SetStr("OdliczKosztWl", c.own_costs);
    rec.SetStr("KosztZlec", c.contract_costs);
    editor->ShowKartPodForm(rec);
    // In both arrays the position equals the stored code, so the expected button number can be
    // compared with the loop counter.
    QRadioButton* reliefs[] = {editor->EStosujUlge0, editor->EStosujUlge1, editor->EStosujUlge2};
    QRadioButton* rates[] = {editor->EStosujPodPodstawowy, editor->EStosujNizszaStope, editor->EStosujWyzszaStope};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(reliefs[i]->isChecked(), i == c.relief_button) << i;
      EXPECT_EQ(rates[i]->isChecked(), i == c.rate_button) << i;
    }
    EXPECT_EQ(editor->EOdliczKosztWl->currentIndex(), c.own_item);
    EXPECT_EQ(editor->EKosztZlec->currentIndex(), c.contract_item);
    // A copy of the stored record is read back into, so a code the form does not touch keeps its
    // old value instead of turning blank.
    Record back = rec;
    editor->ReadKartPodForm(back);
    // Left as shown, every code stays as stored.
    EXPECT_EQ(back.Buffer(), rec.Buffer());
    // Picked from the lists, the items shown give their codes.
    for (QComboBox* list : {editor->EOdliczKosztWl, editor->EKosztZlec}) {
      // A list showing nothing stands at -1 and is moved to item 0, as if the clerk had picked the
      // first one.
      list->setCurrentIndex(std::max(list->currentIndex(), 0));
      // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
      // pick has to be signalled by hand.
      Q_EMIT list->activated(list->currentIndex());
    }
    editor->ReadKartPodForm(back);
    // Picking costs must not disturb the buttons: relief "7" and rate "x" are still stored
    // although no button shows them.
    EXPECT_EQ(back.Str("StosujUlge"), c.relief);
    EXPECT_EQ(back.Str("StosNizszaStope"), c.rate);
    EXPECT_EQ(back.Str("OdliczKosztWl"), c.stored_own);
    EXPECT_EQ(back.Str("KosztZlec"), c.stored_contract);
  }
}

TEST_F(TaxCards, EditorCancelAndEscLeaveTheRecord) {
  Browse([&] {
    Data.NewRecordMode = false;
    Record rec = Card("000001");
    const Record before = rec;
    OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
      // Both ways out are tried with a changed name, since leaving an untouched form would prove
      // nothing.
      e.EImie->SetText("Zmienione");
      QTest::mouseClick(e.BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(editor->EditKartPod(rec));
    OnNextModal<TDaneKartPod>([&](TDaneKartPod& e) {
      e.EImie->setFocus();
      e.EImie->SetText("Zmienione");
      QTest::keyClick(e.EImie, Qt::Key_Return);
      // Return moves on to the next field instead of saving. Esc then goes to whichever field has
      // the focus, so it must close the window from there too.
      EXPECT_EQ(QApplication::focusWidget()->objectName(), "ENaliczPodatek");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      EXPECT_FALSE(e.isVisible());
    });
    EXPECT_FALSE(editor->EditKartPod(rec));
    // One comparison after both attempts: neither may have written into the record it was given.
    EXPECT_EQ(rec.Buffer(), before.Buffer());
  });
}

TEST_F(TaxCards, RateSetsAreDescribedAndPickedOnlyForTheFiscalYear) {
  // A set whose code the card cannot keep.
  Record wide(L::DaneCfgZus);
  wide.SetInt("X", 35);
  wide.SetStr("Indeks", "12");
  wide.SetStr("Rok", "2006");
  wide.SetStr("ZusNazwaSt", "Szeroki");
  Put(FileSet::DaneCfg, wide);
  Browse([&] {
    Data.NewRecordMode = false;
    Record rec(L::KarPod);
    rec.SetStr("NaliczacZus", "1");
    // No set has the code "9", so its description stays empty, while code "1" is described with
    // its year.
    rec.SetStr("ZusZlec", "9");
    editor->ShowKartPodForm(rec);
    EXPECT_EQ(editor->LOpisStZusPodstawy->text(), "Pracownik-2006");
    EXPECT_EQ(editor->LOpisStZusZlec->text(), "");

    // Makes a step for PickerScript: moves the picker to the set of that code and year and accepts
    // it. The year is part of the key, so the same code can be picked for another year.
    auto pick = [](const char* code, const char* year) {
      return [code, year](TFrmDaneCfg& f) {
        EXPECT_TRUE(f.KoDaneCfg.Locate({}, RateSetKey("ZUS-", code, year), {}));
        f.SetModalResult(ModalResult::Ok);
      };
    };
    auto cancel = [](TFrmDaneCfg& f) { f.SetModalResult(ModalResult::Cancel); };

    {
      // Another year is refused and the picker shown again; Cancel ends it.
      PickerScript script({pick("2", "2007"), cancel});
      // One click shows the picker twice, which the two used steps confirm. The refused pick must
      // not leave its code or its description behind.
      prompts->Expect("Rok wyboru nie jest rokiem aktualnym zmien wybór");
      editor->OvcAttachedButton2Click();
      EXPECT_EQ(script.used(), 2u);
      EXPECT_EQ(editor->EZusZlec->Text(), "9");
      EXPECT_EQ(editor->LOpisStZusZlec->text(), "");
    }
    {
      // "12" is of the right year but too long for the one-character field, so "9" stays. Each
      // script lives in its own block, so that its timer has stopped before the next one starts
      // answering.
      PickerScript script({pick("12", "2006")});
      prompts->Expect("Kod stawki ZUS ma więcej niż 1 znak");
      editor->OvcAttachedButton2Click();
      EXPECT_EQ(editor->EZusZlec->Text(), "9");
    }
    {
      PickerScript script({pick("2", "2006")});
      // The one pick that fits both rules: the code and its description change together.
      editor->OvcAttachedButton2Click();
      EXPECT_EQ(editor->EZusZlec->Text(), "2");
      EXPECT_EQ(editor->LOpisStZusZlec->text(), "Umowa zlecenia-2006");
    }
    Screenshot(editor, "tax_card_editor");
  });
  prompts->Verify();
}

TEST_F(TaxCards, TheViewShowsEveryAmountOfTheEntry) {
  // The third decimal is there to be rounded: 1234567.891 must show as 1 234 567,89, grouped by
  // no-break spaces.
  Record e = Entry("000003", "3", 1234567.891);
  const char* fields[] = {"StosPracyK", "SkZdrowPob", "SkZdrowOdl", "PracSumaZusOs", "UmZlecB", "UmZlecK",
                          "UmZlecZ", "SkZdrowPobZ", "SkZdrowOdlZ", "PracSumaZusOsZ", "InneB", "InneZ",
                          "InneZdrow", "InneSk", "NadplataNaMarzec", "PotrDNaMarzec", "PotrDNaKwiecien"};
  double v = 1.5;
  // The value grows before each use, so no two fields are alike: 1001.75, then 2002.00, up to
  // 17005.75 in the last. A box tied to the wrong field would show a different amount.
  for (const char* f : fields) e.SetReal(f, v += 1000.25);
  Put(FileSet::SkladKartPod, e);
  Browse([&] {
    GoTo("000003");
    OnNextModal<TDaneSkladKartPod>([&](TDaneSkladKartPod& view) {
      EXPECT_FALSE(view.EIndeksOsob->isEnabled());
      EXPECT_EQ(view.EIndeksOsob->Text(), "000003");
      // The month is stored as text and shown as a number.
      EXPECT_EQ(view.EMiesiac->Value(), 3);
      EXPECT_EQ(view.findChild<PictureField*>("EStosPracyB")->Text(), "1\u00A0234\u00A0567,89");
      EXPECT_EQ(view.findChild<PictureField*>("EPotrDNaKwiecien")->Value(), e.Real("PotrDNaKwiecien"));
      // The box and its field have different names here: EPracSumaZusZ shows PracSumaZusOsZ, the
      // tenth in the list, 10004.00.
      EXPECT_EQ(view.findChild<PictureField*>("EPracSumaZusZ")->Value(), e.Real("PracSumaZusOsZ"));
      Screenshot(&view, "tax_entry_view");
    });
    browser->ViewCurrentSkladKartPod();
    auto* view = Windows().Get<TDaneSkladKartPod>("DaneSkladKartPod");
    // The index is locked only while the view is open; the window is kept for later use, so it
    // must be unlocked on closing.
    EXPECT_TRUE(view->EIndeksOsob->isEnabled());
  });
}

}  // namespace
}  // namespace didur::testing
