// The ZUS-card browser: what showing it opens, adding, editing and
// deleting cards, the orders, and the keys and menu items that open the
// other windows.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/zus/zus_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/main_menu.h"
#include "tax/tax_globals.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/refusing_medium.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/ui/dane_zusosob.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Drives the browser and its editor with key presses and mouse clicks and then compares what is
// stored in the files. The helpers queue the handling of a modal window before the action that
// opens it, because that action does not return until the window is closed.
class ZusBrowser : public ZusWindowsTest {
 protected:
  // Opens the editor with F2 or a double click, lets drive fill it and
  // press "Zapisz" (drive may leave it open for a refusal).
  void ThroughEditor(const std::function<void()>& open, const std::function<void(TDaneZusosob&)>& drive) {
    Activate();
    OnNextModal<TDaneZusosob>([drive](TDaneZusosob& e) {
      drive(e);
      // A drive that ended with reject() has closed the editor, so there is nothing left to save.
      if (e.isVisible()) QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    open();
  }
  // Function keys act in the active window only.
  void PressKey(Qt::Key key) {
    if (!browser->isActiveWindow()) Activate();
    QTest::keyClick(browser->XDBGrid1, key);
  }
  void PressF2() { PressKey(Qt::Key_F2); }
  // Calls the browser's edit method directly, so neither the active window nor a key plays a part
  // in opening the editor.
  void Edit() { browser->EditZusOsob(); }

  // Counts the whole file, including cards put there by others, so the tests compare it with a
  // count taken beforehand.
  static int CardCount() { return Count(FileSet::ZusOsob); }

  // A card with something in every field the editor handles.
  static Record FullCard(const std::string& index) {
    // Fills the card in two passes: a filler for the whole layout first, then proper values for
    // fields with a fixed form, such as dates, flags and codes. The order matters, as the second
    // pass overwrites the first.
    Record r(L::KarZus);
    for (int i = 0; i < L::KarZus.FieldCount(); ++i) {
      // Strings are filled to their full width, so a cut would show. Numbers differ by field, the
      // one at position 4 being 1004.25, so swapped fields would show too; a quarter is exact in
      // binary and survives comparison.
      const FieldRef f = L::KarZus.At(i);
      if (f.type == SchemaType::String) r.SetStr(f, std::string(f.size, '7'));
      else r.SetReal(f, 1000.0 + i + 0.25);
    }
    r.SetStr("Indeksosob", index);
    // Card text is kept in Mazovia, so Polish letters must be converted before they are stored or
    // compared.
    r.SetStr("Nazwaosob", Utf8ToMazovia("Żółkiewska"));
    r.SetStr("Imie1", Utf8ToMazovia("Łucja"));
    for (const char* date : {"OkresNiepSprawP", "OkresNiepSprawK", "DataObowUbezpS", "DataObowUbezpZ", "DataObjDUbezE",
                             "DataObjDUbezR", "DataObjDUbezCh", "DataPoczDUbezpZ", "OkresNiezdolP", "OkresNiezdolK",
                             "DataZawUmKasy", "DataPoczNPlacFPracy", "DataKoncNPlacFPracy"})
      r.SetStr(date, "15-03-2006");
    for (const char* flag : {"UbezpEmeryt", "UbezpRent", "UbezpChor", "UbezpWypad", "UbezpZdrow", "DUbezpEmeryt",
                             "DUbezpRent", "DUbezpChor", "DUbezpZdrow", "WspolGosp"})
      r.SetStr(flag, "X");
    r.SetStr("NiepSpraw", "1");
    r.SetStr("KodTUbezp", "011000");
    r.SetStr("KodTUbezpZlec", "041100");
    r.SetStr("KodNiezdDoPrac", "02");
    r.SetStr("KodKasyChor", "07R");
    r.SetStr("AKKodPoczt", "90-004");
    r.SetStr("AKTelefon", "426301234");
    r.SetStr("NrGminyNFZ", "1061011");
    r.SetStr("PrzekroczPodstR", "2");
    r.SetStr("AKNrDom", "12");
    r.SetStr("AKNrLok", "3");
    return r;
  }
};

TEST_F(ZusBrowser, TheMenuOpensItAndItAttachesWhatTheTransferAndTheEditorRead) {
  // Makes sure the table is closed beforehand; otherwise finding it active later would not show
  // that the browser opened it.
  EXPECT_FALSE(DMDidur1->KoKartPod.Active());
  TFMenu* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->EnsureBuilt();
  // The checks sit in the handler and would be skipped silently if the window did not open; this
  // flag turns that into a failure.
  bool shown = false;
  OnNextModal<TBrowZusOsob>([&](TBrowZusOsob& b) {
    shown = true;
    EXPECT_TRUE(DMDidur1->KoKartPod.Active());
    EXPECT_TRUE(DMDidur1->KoKartPod.WithBrowser);
    EXPECT_EQ(DMDidur1->KoKartPod.Fileblock, Files.KartPodHandle);
    EXPECT_TRUE(DMDidur1->KoZusOsob.WithBrowser);
    EXPECT_EQ(DMDidur1->KoZusOsob.Fileblock, Files.ZusOsobHandle);
    // Order 1 is by index and order 2 by name, as the tests below rely on.
    EXPECT_EQ(DMDidur1->KoZusOsob.CurIndex(), 1);
    EXPECT_TRUE(DMDidur1->KoSkladZusOsob.Active());
    EXPECT_TRUE(FrmDaneCfg()->KoDaneCfg.Active());
    for (FileSet set : {FileSet::DefSkl, FileSet::PlacOsob, FileSet::SkladPlacOsob, FileSet::ZmianZusOsob,
                        FileSet::BazaKodysklad, FileSet::UrzadSkarb})
      EXPECT_TRUE(FileblockIsOpen(HandleOf(set))) << FileNameOf(set);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&b));
    // Lets pending events run after the window is exposed, so that the grid is filled before its
    // rows are counted and the picture taken.
    QTest::qWait(20);
    EXPECT_GT(b.XDBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(b.XDBGrid1->TitleOf(1), "Nazwa Osob");
    Screenshot(&b, "zus_card_browser");
  });
  menu->findChild<QAction*>("Zus1")->trigger();
  EXPECT_TRUE(shown);
}

// Goes through the editor three times: a new index is stored, a taken one is refused with a
// message, and an empty one is refused while the editor stays open. The count rises by one in
// total.
TEST_F(ZusBrowser, AddingStoresTheCardWithAllFiveBranchesUnlessTheIndexIsTakenOrEmpty) {
  Put(FileSet::ZusOsob, FullCard("KOW01"));
  ShowBrowser();
  const int before = CardCount();
  ThroughEditor([&] { PressF2(); }, [](TDaneZusosob& e) {
    // A new card starts with these five boxes ticked. The test leaves them alone and later expects
    // an "X" for each in the stored card.
    for (const char* box : {"EUbezpEmeryt", "EUbezpRent", "EUbezpChor", "EUbezpWypad", "EUbezpZdrow"})
      EXPECT_TRUE(e.findChild<QCheckBox*>(box)->isChecked()) << box;
    EXPECT_TRUE(e.EIndeksOsob->hasFocus());
    Type(e.EIndeksOsob, "NOWY1");
    Type(e.findChild<PictureField*>("ENazwaosob"), "Nowak");
    Type(e.findChild<PictureField*>("EKodTUbezp"), "011000");
  });
  EXPECT_EQ(CardCount(), before + 1);
  Record card(L::KarZus);
  ASSERT_TRUE(StoredCard("NOWY1", card));
  for (const char* flag : {"UbezpEmeryt", "UbezpRent", "UbezpChor", "UbezpWypad", "UbezpZdrow"})
    EXPECT_EQ(card.Str(flag), "X") << flag;
  EXPECT_EQ(card.Str("Nazwaosob"), "Nowak");

  // An index that is there, typed in lower case while the grid is in name
  // order, and an empty one.
  browser->NextOrder();
  // A prompt has to be announced before the action that raises it, since it is answered while the
  // editor is still running.
  prompts->Expect("Taki indeks w ZusOsob już istnieje");
  ThroughEditor([&] { PressF2(); }, [&](TDaneZusosob& e) {
    Type(e.EIndeksOsob, "kow01");
    Type(e.findChild<PictureField*>("EKodTUbezp"), "011000");
  });
  prompts->Expect("Indeks nie może być pusty");
  ThroughEditor([&] { PressF2(); }, [](TDaneZusosob& e) {
    e.EIndeksOsob->SetText(QString());
    // Presses the save button here, not through the helper, to look at the editor right after the
    // refusal. The reject() that follows closes it, so the helper does not press again.
    QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(e.EIndeksOsob->hasFocus());
    e.reject();
  });
  prompts->Verify();
  EXPECT_EQ(CardCount(), before + 1);
  // The two refused attempts must also leave the grid in the name order chosen above.
  EXPECT_EQ(browser->SortOrder(), 2);
}

TEST_F(ZusBrowser, EditingStoresOnlyOnYesAndAnUnchangedSaveKeepsEveryByte) {
  Put(FileSet::ZusOsob, FullCard("PEL01"));
  ShowBrowser();
  ASSERT_TRUE(Locate("PEL01"));
  // Kept as the reference for the byte comparison after three passes through the editor.
  Record before(L::KarZus);
  ASSERT_TRUE(StoredCard("PEL01", before));

  // Cancel asks nothing; No stores nothing.
  ThroughEditor([&] { Edit(); }, [](TDaneZusosob& e) {
    EXPECT_FALSE(e.EIndeksOsob->isEnabled());
    Type(e.findChild<PictureField*>("ENazwaosob"), "Inna");
    e.reject();
  });
  // The changed name is typed and then declined, so it must not reach the file.
  prompts->ExpectNo("Czy zmienić dane w kartotece zus pracownika  ");
  ThroughEditor([&] { Edit(); }, [](TDaneZusosob& e) { Type(e.findChild<PictureField*>("ENazwaosob"), "Inna"); });
  prompts->ExpectYes("Czy zmienić dane w kartotece zus pracownika  ");
  // Saves without touching a field. Since the whole buffer is compared afterwards, a name left
  // over from the cancelled or declined pass would show here as well as a field the editor failed
  // to carry over unchanged.
  ThroughEditor([&] { Edit(); }, [](TDaneZusosob&) {});
  prompts->Verify();
  Record after(L::KarZus);
  ASSERT_TRUE(StoredCard("PEL01", after));
  EXPECT_EQ(after.Buffer(), before.Buffer());
  EXPECT_EQ(after.Str("OkresNiezdolP"), "15-03-2006");
  // The index field was locked while editing; it must be open again for the next card to be added.
  EXPECT_TRUE(editor->EIndeksOsob->isEnabled());

  // In name order the edited card stays under the cursor.
  browser->NextOrder();
  ASSERT_TRUE(Locate("PEL01"));
  prompts->ExpectYes("Czy zmienić dane w kartotece zus pracownika  ");
  // The new name changes the card's key in the current order, so the cursor has to follow the card
  // to its new place.
  ThroughEditor([&] { Edit(); }, [](TDaneZusosob& e) { Type(e.findChild<PictureField*>("ENazwaosob"), "Ąbacka"); });
  prompts->Verify();
  EXPECT_EQ(CurrentIndex(), "PEL01");
  EXPECT_EQ(Cards().CurIndex(), 2);
  ASSERT_TRUE(StoredCard("PEL01", after));
  EXPECT_EQ(after.Str("Nazwaosob"), Utf8ToMazovia("Ąbacka"));
}

TEST_F(ZusBrowser, ACardRemovedByAnotherStationWhileEditedIsNotWritten) {
  ShowBrowser();
  // Works on whichever card the browser opens with, so nothing here depends on a particular index.
  const std::string index = CurrentIndex();
  const int before = CardCount();
  prompts->ExpectYes("Czy zmienić dane w kartotece zus pracownika  ");
  prompts->Expect("Nie znaleziono kartoteki zus pracownika " + MazoviaToUtf8(index));
  ThroughEditor([&] { Edit(); }, [&](TDaneZusosob& e) {
    Type(e.findChild<PictureField*>("ENazwaosob"), "Inna");
    // Runs after the editor has loaded the card and before the save button is pressed. The
    // question is therefore still asked, and the missing card is noticed after the Yes.
    RemoveCardElsewhere(index);
  });
  prompts->Verify();
  // The one card less is the removal by the other station; a save that added the card again would
  // bring the count back.
  EXPECT_EQ(CardCount(), before - 1);
  Record card(L::KarZus);
  EXPECT_FALSE(StoredCard(index, card));
}

TEST_F(ZusBrowser, DeletingTakesTheCardOnYesAndLeavesItsMonthlyEntries) {
  Put(FileSet::ZusOsob, FullCard("DEL01"));
  // A monthly entry belongs to a card through its index alone, which is why it can outlive the
  // card and turn up again under a new one.
  Record entry(L::SkKZus);
  entry.SetStr("Indeksosob", "DEL01");
  entry.SetStr("Miesiac", "3");
  entry.SetReal("SkEmerytOs", 97.6);
  Put(FileSet::SkladZusOsob, entry);
  ShowBrowser();
  const std::string question = "Czy usunąć kartotekę zus racownika DEL01   ŁucjaŻółkiewska";
  ASSERT_TRUE(Locate("DEL01"));
  prompts->ExpectNo(question);
  // Nothing is checked right after the No; finding the card again in the next step shows that it
  // was kept.
  PressKey(Qt::Key_F3);
  // Refused by a medium turned read-only: told in words once, the card kept.
  {
    // The medium refuses writes while this object lives. The closing brace ends that, so the
    // deletion further down can succeed.
    RefusingMedium medium;
    medium.fault = RefusingMedium::Fault::ReadOnly;
    ASSERT_TRUE(Locate("DEL01"));
    prompts->ExpectYes(question);
    prompts->Expect("Zbiór ZusOsob jest tylko do odczytu (brak prawa zapisu w folderze danych).");
    PressKey(Qt::Key_F3);
    prompts->Verify();
  }
  Record still(L::KarZus);
  EXPECT_TRUE(StoredCard("DEL01", still));
  ASSERT_TRUE(Locate("DEL01"));
  prompts->ExpectYes(question);
  PressKey(Qt::Key_F3);
  prompts->Verify();
  Record card(L::KarZus);
  EXPECT_FALSE(StoredCard("DEL01", card));
  Record kept(L::SkKZus);
  // The key is the card's key followed by the month in two characters, so month 3 is written as
  // "3" and a blank.
  EXPECT_TRUE(Find(FileSet::SkladZusOsob, ZusCardKey("DEL01") + "3 ", kept));

  // A card added again with that index shows the entry below it.
  ThroughEditor([&] { PressF2(); }, [](TDaneZusosob& e) {
    Type(e.EIndeksOsob, "DEL01");
    Type(e.findChild<PictureField*>("EKodTUbezp"), "011000");
  });
  ASSERT_TRUE(Locate("DEL01"));
  // The new card was saved without entering any month, so the one record counted is the entry left
  // by the deleted card.
  EXPECT_EQ(DMDidur1->KoSkladZusOsob.RecordCount(), 1);
}

TEST_F(ZusBrowser, OrderFollowsF5AndTheTitlesWithItsIndicator) {
  ShowBrowser();
  DataGrid* grid = browser->XDBGrid1;
  const int index_column = grid->ColumnOf("IndeksOsob");
  const int name_column = grid->ColumnOf("NazwaOsob");
  // An action on the grid and the order that must be in force after it.
  struct Step {
    std::function<void()> act;
    int order;
  };
  // The steps build on one another from order 1: F5 switches to 2 and back to 1, the name title
  // gives 2, the title of a column without an order leaves 2, and the index title gives 1.
  const Step steps[] = {
      {[&] { PressKey(Qt::Key_F5); }, 2},
      {[&] { PressKey(Qt::Key_F5); }, 1},
      {[&] { emit grid->titleClicked(name_column, "NazwaOsob"); }, 2},
      {[&] { emit grid->titleClicked(grid->ColumnOf("KodTUbezp"), "KodTUbezp"); }, 2},
      {[&] { emit grid->titleClicked(index_column, "IndeksOsob"); }, 1},
  };
  for (const Step& s : steps) {
    // Taken anew before each step, because a change of order must keep the same card under the
    // cursor.
    const std::string current = CurrentIndex();
    s.act();
    EXPECT_EQ(browser->SortOrder(), s.order);
    EXPECT_EQ(Cards().CurIndex(), s.order);
    EXPECT_EQ(CurrentIndex(), current);
    // The two expectations together allow one indicator at a time, on the column of the current
    // order.
    EXPECT_EQ(grid->SortIndicatorOf(index_column), s.order == 1 ? SortIndicator::Ascending : SortIndicator::None);
    EXPECT_EQ(grid->SortIndicatorOf(name_column), s.order == 2 ? SortIndicator::Ascending : SortIndicator::None);
  }
}

TEST_F(ZusBrowser, TheTransferAndStatementWindowsTakeTheCurrentCard) {
  ShowBrowser();
  const std::string current = CurrentIndex();
  // The transfer window exists (the tax side's); it is closed unused.
  OnNextModal<ModalForm>([](ModalForm& form) { EXPECT_EQ(form.objectName(), "ParametryF8"); });
  PressKey(Qt::Key_F8);
  EXPECT_EQ(Zus.CurZusOsob.Str("Indeksosob"), current);
  EXPECT_EQ(Tax.TransferMode, "02");
  // Emptied so that the check after F6 cannot pass on the card that F8 left here.
  Zus.CurZusOsob.Clear();
  Activate();
  OnNextModal<ModalForm>([](ModalForm& form) { EXPECT_EQ(form.objectName(), "ParametryF6Zus"); });
  PressKey(Qt::Key_F6);
  EXPECT_EQ(Zus.CurZusOsob.Str("Indeksosob"), current);
  EXPECT_EQ(browser->PopupMenuPIT->actions().size(), 6);
  for (QAction* item : browser->PopupMenuPIT->actions()) {
    // Adds the item's name to a failure message, which would otherwise not tell which pass of the
    // loop failed.
    SCOPED_TRACE(item->objectName().toStdString());
    EXPECT_EQ(item->isEnabled(), item->objectName() != "PIT111");
    // The declaration windows are tried in tests/zus/zus_decl_windows_test.cpp.
  }
  EXPECT_EQ(browser->OvcButtonHeader1->SectionCount(), 9);
  for (int section : {3, 7, 8}) EXPECT_FALSE(browser->OvcButtonHeader1->Section(section)->isEnabled());
  prompts->Verify();
  // Opening and closing both windows must not have shown the user a message.
  EXPECT_TRUE(prompts->transcript().empty());
}

}  // namespace
}  // namespace didur::testing
