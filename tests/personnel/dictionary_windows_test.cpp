// The dictionaries of codes, payroll components, tax offices and health
// funds: picking, labelling, adding and correcting through the dialogs,
// deleting and rebuilding.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "data/globals.h"
#include "data/open_files.h"
#include "data/rebuild_progress.h"
#include "data/text_utils.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/edit_kody.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kody.h"
#include "personnel/ui/frm_kodysklad.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "personnel/ui/urzad_skarb.h"
#include "platform/codepages.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tests/isam/format_checker.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/field_widths.h"
#include "tests/support/record_station.h"
#include "tests/support/refusing_medium.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Runs drive inside the next modal window of that kind.
template <class Window>
void Next(std::function<void(Window&)> drive) {
  // The handler has to be armed before the click or call that opens the window, because a modal
  // window keeps control until it closes. That is why the tests below nest one Next inside
  // another, just ahead of the button that opens the inner dialog.
  OnNextModal<Window>(std::move(drive));
}

// The row of the grid whose first column shows text; -1 when none.
int RowOf(DataGrid* grid, const QString& text) {
  // The model may load its rows in portions, and rowCount() covers just the loaded ones, so the
  // rest is fetched before the search.
  QAbstractItemModel* model = grid->model();
  while (model->canFetchMore({})) model->fetchMore({});
  // The comparison is exact, letter case and prefix included, and the first match wins.
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->index(r, 0).data().toString() == text) return r;
  return -1;
}

// Gives the column's texts from top to bottom, so comparing the result with a list checks the
// sorting as well as the contents.
QStringList Column(DataGrid* grid, int column = 0) {
  QAbstractItemModel* model = grid->model();
  while (model->canFetchMore({})) model->fetchMore({});
  QStringList out;
  for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, column).data().toString();
  return out;
}

// Acts through the mouse as a clerk would: the first click makes the row current, the double click
// picks it. A row of -1 from RowOf fails here, but the ASSERT leaves just this helper, and the
// calling test runs on.
void DoubleClickRow(DataGrid* grid, int row) {
  ASSERT_GE(row, 0);
  // The click goes to the viewport's own coordinates and nothing is scrolled, so the row has to
  // lie in the visible part of the grid.
  const QRect rect = grid->visualRect(grid->model()->index(row, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

// Makes the row current without picking it; the "Popraw" and "Usun" buttons then act on that row.
// The same precondition on the row holds as for a double click.
void SelectRow(DataGrid* grid, int row) {
  ASSERT_GE(row, 0);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
}


// Five codes in three categories, three of them under "STA-". The counts in the tests below (5
// unchanged, 6 after an addition) rest on this set, so a code added here changes them too.
class Codes : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    PutCode("POW-0001", "wyższe");
    PutCode("STA-0001", "Księgowa");
    PutCode("STA-0012", "Kierownik działu");
    // The letters in this code serve the tests of letter case ("00ab" must meet "00AB") and of the
    // order of the list, where digits come before letters.
    PutCode("STA-00AB", "Spawacz");
    PutCode("STW-0001", "stawka");
    CreateWindows();
    form = FrmKody();
    // A fatal failure in SetUp makes the test body be skipped, so the tests may use form without
    // checking it.
    ASSERT_NE(form, nullptr);
  }
  TFrmKody* form = nullptr;
};

// The prefix passed in chooses the category and is taken off the result: "STA-0012" comes back as
// "0012". Both buffers start with old values so that a pick that fills just one of them is
// noticed.
TEST_F(Codes, APickListsOneCategoryAndHandsBackTheCodeWithoutItsPrefix) {
  Personnel.SelKod = "old";
  Personnel.SelOpis = "old text";
  Next<TFrmKody>([&](TFrmKody& w) {
    EXPECT_EQ(Column(w.XDBGrid1), (QStringList{"STA-0001", "STA-0012", "STA-00AB"}));
    // The grid shows Unicode text while the buffers receive Windows-1250, hence the two forms of
    // the same expected description.
    EXPECT_EQ(Column(w.XDBGrid1, 1).value(1), QString::fromUtf8("Kierownik działu"));
    DoubleClickRow(w.XDBGrid1, RowOf(w.XDBGrid1, "STA-0012"));
  });
  EXPECT_TRUE(form->WybierzKody("STA-", Personnel.SelKod, Personnel.SelOpis));
  EXPECT_EQ(Personnel.SelKod, "0012");
  EXPECT_EQ(Personnel.SelOpis, Utf8ToWin1250("Kierownik działu"));

  // Closing the window without a pick has to return false and leave both buffers with the result
  // of the previous pick.
  Next<TFrmKody>([](TFrmKody& w) { w.reject(); });
  EXPECT_FALSE(form->WybierzKody("POW-", Personnel.SelKod, Personnel.SelOpis));
  EXPECT_EQ(Personnel.SelKod, "0012");
  EXPECT_EQ(Personnel.SelOpis, Utf8ToWin1250("Kierownik działu"));

  // A category without codes: nothing to pick, the buffers stay.
  Next<TFrmKody>([](TFrmKody& w) { w.SetModalResult(ModalResult::Ok); });
  // Even an Ok answer counts as no pick here, so a true result can be taken to mean that the
  // buffers were filled.
  EXPECT_FALSE(form->WybierzKody("GRP-", Personnel.SelKod, Personnel.SelOpis));
  EXPECT_EQ(Personnel.SelKod, "0012");
}

// The lookup takes a category number in place of the prefix; number 8 reaches the "STA-" codes.
TEST_F(Codes, ALookupFindsTheCodeOfItsCategoryInAnyLetterCase) {
  struct Case {
    std::uint8_t category;
    const char* code;
    const char* description;
  };
  // "00ab" meets "STA-00AB" in spite of its case, and "00121" finds "0012", its first four
  // characters. An unknown code, a code under another category and an empty code must each give an
  // empty description.
  for (const Case& c : {Case{8, "0012", "Kierownik działu"}, Case{8, "00ab", "Spawacz"},
                        Case{8, "00121", "Kierownik działu"}, Case{8, "0099", ""}, Case{3, "0012", ""},
                        Case{8, "", ""}}) {
    SCOPED_TRACE(c.code);
    std::string opis = "previous";
    // A lookup that succeeds comes first, so opis holds "Księgowa" when the case runs. A miss that
    // left the argument alone would then show the wrong person's post instead of an empty text.
    TFrmKody::LookupKod(8, "0001", opis);
    ASSERT_EQ(opis, Utf8ToWin1250("Księgowa"));
    TFrmKody::LookupKod(c.category, c.code, opis);
    EXPECT_EQ(opis, Utf8ToWin1250(c.description));
  }
}

TEST_F(Codes, AnAddedCodeIsStoredUnderItsCategoryWithItsDescriptionInMazovia) {
  // WybierzKody is handed just the prefix, so the matching category number is set beside it. The
  // dialog's title "Stanowisko" below confirms which category it took.
  Data.KodyKategoria = 8;
  Next<TFrmKody>([&](TFrmKody& w) {
    Next<TEditKody>([](TEditKody& d) {
      EXPECT_EQ(d.LKody->title(), "Stanowisko");
      Type(d.EIndeks, "0099");
      Type(d.EOpispola, QString::fromUtf8("Spawacz ślusarz"));
      // Return in the last field confirms the dialog, so this path is covered without the Ok
      // button, which the other tests click.
      QTest::keyClick(d.EOpispola, Qt::Key_Return);
    });
    QTest::mouseClick(w.BtnDodaj, Qt::LeftButton);
    // An addition leaves the list open, unlike a correction, which picks the code and closes the
    // window.
    EXPECT_TRUE(w.isVisible());
    // The new code appears at its place in key order at once: "0099" precedes "00AB" because the
    // digit 9 sorts before the letter A.
    EXPECT_EQ(Column(w.XDBGrid1), (QStringList{"STA-0001", "STA-0012", "STA-0099", "STA-00AB"}));
    w.reject();
  });
  form->WybierzKody("STA-", Personnel.SelKod, Personnel.SelOpis);
  Record rec(L::Kody);
  // The dialog was given "0099" alone; the record must carry the key with the category's prefix in
  // front.
  ASSERT_TRUE(Find(FileSet::BazaKody, "STA-0099", rec));
  EXPECT_EQ(rec.Str("IndeksKodu"), "STA-0099");
  // The files keep text in Mazovia, whereas the pick buffers use Windows-1250, so a check against
  // the wrong code page would fail on the Polish letters.
  EXPECT_EQ(rec.Str("OpisKodu"), Utf8ToMazovia("Spawacz ślusarz"));
  EXPECT_EQ(Count(FileSet::BazaKody), 6);
}

TEST_F(Codes, ADialogRefusesWhatCannotBeStoredAndWritesNothing) {
  struct Case {
    const char* code;
    const char* description;
    const char* message;
  };
  Data.KodyKategoria = 8;
  // The first three cases break a rule of a field, the last two meet an existing key. "00ab"
  // counts as a duplicate of "STA-00AB", since the keys are compared without regard to letter
  // case.
  for (const Case& c : {Case{"", "opis", "Pole nie może być puste: Indeks"},
                        Case{"0 1", "opis", "Kod nie może zawierać spacji: Indeks"},
                        Case{"0099", "", "Pole nie może być puste: Opis pola"},
                        Case{"0012", "opis", "Taki kod już istnieje"},
                        Case{"00ab", "opis", "Taki kod już istnieje"}}) {
    SCOPED_TRACE(c.message);
    prompts->Expect(c.message);
    bool still_open = false;
    Next<TFrmKody>([&](TFrmKody& w) {
      Next<TEditKody>([&](TEditKody& d) {
        Type(d.EIndeks, QString::fromUtf8(c.code));
        Type(d.EOpispola, QString::fromUtf8(c.description));
        QTest::mouseClick(d.BtnOk, Qt::LeftButton);
        // Read while the dialog is still up, since the reject() on the next line would hide the
        // answer. A refusal must leave the dialog open with the clerk's entries.
        still_open = d.isVisible();
        d.reject();
      });
      QTest::mouseClick(w.BtnDodaj, Qt::LeftButton);
      // Both modal windows have to be closed from inside their handlers, or WybierzKody would not
      // return to the test.
      w.reject();
    });
    form->WybierzKody("STA-", Personnel.SelKod, Personnel.SelOpis);
    prompts->Verify();
    EXPECT_TRUE(still_open);
    // The count is taken after each case, so a refused record that was written anyway shows up
    // under the case that caused it.
    EXPECT_EQ(Count(FileSet::BazaKody), 5);
  }
}

// The key changes from "STA-0012" to "STA-0013", so the old key must vanish and the new one lead
// to the same record. The handler does not close the list: a saved correction does so itself and
// counts as a pick.
TEST_F(Codes, ACorrectionRewritesTheRecordUnderItsNewKeyAndPicksIt) {
  Data.KodyKategoria = 8;
  Next<TFrmKody>([&](TFrmKody& w) {
    SelectRow(w.XDBGrid1, RowOf(w.XDBGrid1, "STA-0012"));
    Next<TEditKody>([](TEditKody& d) {
      // The dialog shows the code without its category prefix, and the prefix goes back on when
      // the record is stored.
      EXPECT_EQ(d.EIndeks->Text(), "0012");
      EXPECT_EQ(d.EOpispola->Text(), QString::fromUtf8("Kierownik działu"));
      Type(d.EIndeks, "0013");
      Type(d.EOpispola, QString::fromUtf8("Kierownik wydziału"));
      QTest::mouseClick(d.BtnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w.BtnPopraw, Qt::LeftButton);
  });
  EXPECT_TRUE(form->WybierzKody("STA-", Personnel.SelKod, Personnel.SelOpis));
  EXPECT_EQ(Personnel.SelKod, "0013");
  EXPECT_EQ(Personnel.SelOpis, Utf8ToWin1250("Kierownik wydziału"));
  Record rec(L::Kody);
  EXPECT_FALSE(Find(FileSet::BazaKody, "STA-0012", rec));
  ASSERT_TRUE(Find(FileSet::BazaKody, "STA-0013", rec));
  EXPECT_EQ(rec.Str("OpisKodu"), Utf8ToMazovia("Kierownik wydziału"));
  // The dialog has no entry for this field. Its survival shows that the correction changes the
  // existing record and does not build a new one from the dialog's fields.
  EXPECT_EQ(rec.Str("Exten"), "spare");
  // Still five: a correction must not leave the old record beside the new one.
  EXPECT_EQ(Count(FileSet::BazaKody), 5);
}

// Another copy of the program changes the description while the clerk
// corrects the code: both stay.
TEST_F(Codes, ACorrectionKeepsWhatAnotherStationChangedMeanwhile) {
  RecordStation other;
  // The number is taken while the old key still exists. The other station addresses the record by
  // it, so its change reaches the same record whatever becomes of the key.
  const std::int32_t recno = RecordStation::RecnoOf(FileSet::BazaKody, "STA-0012");
  Data.KodyKategoria = 8;
  Next<TFrmKody>([&](TFrmKody& w) {
    SelectRow(w.XDBGrid1, RowOf(w.XDBGrid1, "STA-0012"));
    Next<TEditKody>([&](TEditKody& d) {
      // The change falls between the loading of the dialog and its saving. The description field
      // still shows "Kierownik działu", and since the clerk types just the code, saving must not
      // put that older text back.
      other.Set(FileSet::BazaKody, recno, "OpisKodu", "Kierownik wydziału");
      Type(d.EIndeks, "0013");
      QTest::mouseClick(d.BtnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w.BtnPopraw, Qt::LeftButton);
  });
  EXPECT_TRUE(form->WybierzKody("STA-", Personnel.SelKod, Personnel.SelOpis));
  EXPECT_EQ(Personnel.SelKod, "0013");
  Record rec(L::Kody);
  ASSERT_TRUE(Find(FileSet::BazaKody, "STA-0013", rec));
  EXPECT_EQ(rec.Str("OpisKodu"), Utf8ToMazovia("Kierownik wydziału"));
  EXPECT_EQ(rec.Str("Exten"), "spare");
  EXPECT_FALSE(Find(FileSet::BazaKody, "STA-0012", rec));
}

// Compares the entry fields with the record layouts, so that a field neither cuts what the record
// could hold nor accepts more than fits.
TEST_F(Codes, TheDialogsFieldsTakeWhatTheRecordsStore) {
  auto* codes = Windows().Get<TEditKody>("EditKody");
  auto* offices = Windows().Get<TUrzadSkarb>("UrzadSkarb");
  // The windows are not shown in this test, so their controls have to be created explicitly before
  // they can be measured.
  codes->EnsureBuilt();
  offices->EnsureBuilt();
  // The code's field holds the code after its four-character category prefix.
  ExpectFieldsTakeTheirLayoutWidths(*codes, [](const QString& control) -> std::optional<FieldRef> {
    if (control == "EOpispola") return L::Kody["OpisKodu"];
    // An empty optional marks a control that has no field of the layout behind it.
    if (control != "EIndeks") return std::nullopt;
    FieldRef code = L::Kody["IndeksKodu"];
    // The stored index is eight characters, as in "STA-0012"; four of them are the prefix, which
    // leaves four for the entry. The size is changed on a local FieldRef.
    code.size = 4;
    return code;
  });
  // The office dialog's controls are matched to fields by name, as ENazwaUrzad to NazwaUrzad.
  // EKodUrzad breaks that pattern and is therefore mapped by hand to KodPUrzad.
  ExpectFieldsTakeTheirLayoutWidths(*offices, NamedAfterFields(L::UrzadSka, {{"EKodUrzad", "KodPUrzad"}}));
}

TEST_F(Codes, ACancelledCorrectionKeepsTheWindowOpenAndTheBuffers) {
  Personnel.SelKod = "0001";
  Personnel.SelOpis = "x";
  bool open_after = false;
  Next<TFrmKody>([&](TFrmKody& w) {
    Next<TEditKody>([](TEditKody& d) {
      Type(d.EIndeks, "0077");
      QTest::mouseClick(d.BtnAnuluj, Qt::LeftButton);
    });
    // No row is clicked first, so the correction takes the row that is current when the window
    // opens. The checks at the end expect that to be "STA-0001", the first of the category.
    QTest::mouseClick(w.BtnPopraw, Qt::LeftButton);
    open_after = w.isVisible();
    w.reject();
  });
  EXPECT_FALSE(form->WybierzKody("STA-", Personnel.SelKod, Personnel.SelOpis));
  EXPECT_TRUE(open_after);
  EXPECT_EQ(Personnel.SelKod, "0001");
  EXPECT_EQ(Personnel.SelOpis, "x");
  Record rec(L::Kody);
  EXPECT_TRUE(Find(FileSet::BazaKody, "STA-0001", rec));
  EXPECT_FALSE(Find(FileSet::BazaKody, "STA-0077", rec));
}

// The index "STA-0012" has eight characters, so the question shows it whole.
TEST_F(Codes, DeleteAsksWithTheFirstTenCharactersOfTheIndex) {
  // The No pass has to come first, because the Yes pass removes the record that both passes ask
  // about.
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    prompts->Expect("Czy usunąć pozycję STA-0012", yes ? PromptAnswer::Yes : PromptAnswer::No);
    Next<TFrmKody>([&](TFrmKody& w) {
      SelectRow(w.XDBGrid1, RowOf(w.XDBGrid1, "STA-0012"));
      QTest::mouseClick(w.BtnUsun, Qt::LeftButton);
      w.reject();
    });
    form->WybierzKody("STA-", Personnel.SelKod, Personnel.SelOpis);
    prompts->Verify();
    Record rec(L::Kody);
    EXPECT_EQ(Find(FileSet::BazaKody, "STA-0012", rec), !yes);
  }
}

// Records the progress lines and presses "Anuluj" once the given record
// count has been read.
class RecordingProgress : public RebuildProgressView {
 public:
  // An abort_at of 0 records the lines without ever stopping the rebuild. Another value has to be
  // a count that the rebuild reports, that is a multiple of fifty, since the stop is tied to the
  // text of a progress line.
  explicit RecordingProgress(int abort_at, int abort_in_key = 0) : abort_at_(abort_at), abort_key_(abort_in_key) {}
  // Clears the earlier stop, so that a second rebuild shown through the same object is not ended
  // at its first question.
  void Show() override { aborted_ = false; }
  void Close() override {}
  void ProcessEvents() override {}
  bool AbortRequested() const override { return aborted_; }
  void SetLines(const std::string& l1, const std::string& l2, const std::string& l3) override {
    lines.push_back(l1 + "|" + l2 + "|" + l3);
    // The stop is recognised by exact text, so a change in the wording of the progress lines would
    // silently keep it from happening.
    if (abort_at_ > 0 && l1 == "Key number: " + std::to_string(abort_key_) &&
        l2 == "Records read: " + std::to_string(abort_at_)) {
      aborted_ = true;
      // Disarms the stop after one use. With (50, 1) the first rebuild stops at 50 records in key
      // 1, and the repeat passes the same line and runs to its end.
      abort_at_ = 0;
    }
  }
  std::vector<std::string> lines;

 private:
  int abort_at_;
  int abort_key_;
  bool aborted_ = false;
};

// The 120 records give two full fifties and a rest of twenty, enough to see progress lines twice
// per pass and to stop a pass half way.
class CodesRebuild : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    for (int i = 1; i <= 120; ++i) {
      // Eight characters such as "STA-0120" and the terminating zero fill the array exactly.
      char index[9];
      std::snprintf(index, sizeof index, "STA-%04d", i);
      PutCode(index, "kod " + std::to_string(i));
    }
    CreateWindows();
  }
  void TearDown() override {
    // The progress view is a local variable of the test body and no longer exists at this point,
    // so the registered pointer is withdrawn before the base class tidies up.
    SetStatForm(nullptr);
    DictionaryTest::TearDown();
  }
};

TEST_F(CodesRebuild, TheProgressLinesChangeEveryFiftyRecordsRead) {
  RecordingProgress progress(0);
  SetStatForm(&progress);
  ASSERT_TRUE(FrmKody()->RebuildKody());
  // The copy (key number 0) and the index (key 1), each of 120 records.
  EXPECT_EQ(progress.lines, (std::vector<std::string>{"Key number: 0|Records read: 50|Records written: 50",
                                                      "Key number: 0|Records read: 100|Records written: 100",
                                                      "Key number: 1|Records read: 50|Records written: 50",
                                                      "Key number: 1|Records read: 100|Records written: 100"}));
  std::string opis;
  // The lookup goes through the rebuilt index, so a right answer shows that its keys lead to the
  // right records.
  TFrmKody::LookupKod(8, "0077", opis);
  EXPECT_EQ(opis, "kod 77");
  EXPECT_TRUE(FrmKody()->KoKody.Active());
}

// Another station with the codes open keeps "Odtw." from running: the clerk
// is told why, and the list stays open as it was.
TEST_F(CodesRebuild, AnotherStationWithTheFileOpenIsToldAndTheListStays) {
  FileblockHandle other;
  // Holding the file attached through a second handle is enough to play the other station; nothing
  // is read or written through it.
  AttachFileblock(other, "KODY", false, false, false, true);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  prompts->Expect("Zbiór BazaKody jest otwarty na innym stanowisku; odtworzenie będzie możliwe, gdy zostanie "
                  "zamknięty.");
  EXPECT_FALSE(FrmKody()->RebuildKody());
  prompts->Verify();
  // The refusal must not leave the table closed, as the clerk goes on working with the list.
  ASSERT_TRUE(FrmKody()->KoKody.Active());
  std::string opis;
  TFrmKody::LookupKod(8, "0077", opis);
  EXPECT_EQ(opis, "kod 77");
  // Detached just now, so the lookup above also ran while the other station still had the file.
  DetachFileblock(other);
}

TEST_F(CodesRebuild, ARebuildStoppedHalfWayLeavesASoundFileOpenAgain) {
  struct Case {
    int stop_in_key;
    const char* question;  // what the reopening offers
    bool completed;        // by the clerk's consent to the question
  };
  // A stopped copy puts the old file back; a stopped index is short of keys.
  for (const Case& c :
       {Case{0, nullptr, false}, Case{1, "Bledny zbior Indeksowy Kody. Czy go odtworzyc", true}}) {
    SCOPED_TRACE(c.stop_in_key);
    // Stops once 50 of the 120 records are read, in the copy for the first case and in the index
    // for the second.
    RecordingProgress progress(50, c.stop_in_key);
    SetStatForm(&progress);
    // After a stopped index the reopening finds the fault and offers a rebuild. The Yes starts a
    // second one, which the already disarmed progress view lets finish, so RebuildKody returns
    // true. A stopped copy asks nothing and returns false.
    if (c.question) prompts->ExpectYes(c.question);
    EXPECT_EQ(FrmKody()->RebuildKody(), c.completed);
    prompts->Verify();
    ASSERT_TRUE(FrmKody()->KoKody.Active());
    std::string opis;
    // The last of the 120 codes lies beyond the fifty records read before the stop, so finding it
    // shows that the file was not left cut short.
    TFrmKody::LookupKod(8, "0120", opis);
    EXPECT_EQ(opis, "kod 120");
    // The table is closed and the handle detached first, so that the checker reads the files as
    // they stand on disk.
    FrmKody()->KoKody.Close();
    DetachFileblock(Files.BazaKodyHandle);
    const FormatCheck check = CheckFileblockFiles("KODY");
    EXPECT_TRUE(check.ok()) << (check.faults.empty() ? "" : check.faults.front());
    EXPECT_EQ(check.records_in_use, 120);
    // The next case starts another rebuild and needs the codes open again, as the program would
    // have them.
    ASSERT_TRUE(OpenBazaKody());
    FrmKody()->KoKody.Open();
  }
}

// A disk that fills during the rebuild, in its copy or in its index: told
// once, not offered again while the disk stays full; once there is room the
// rebuild gives the whole dictionary.
TEST_F(CodesRebuild, ARebuildOnAFullDiskIsToldOnceAndRunsWholeOnceThereIsRoom) {
  // Measured before any rebuild, as it sets how much room the second case gets.
  const std::int64_t data_bytes = static_cast<std::int64_t>(ReadFileBytes("KODY.DAT").size());
  struct Case {
    const char* name;
    std::int64_t room;
  };
  // With no room at all the copy fails at once. With the data file's size and 512 bytes more, the
  // copy fits and the space runs out while the index is written.
  for (const Case& c : {Case{"in the copy", 0}, Case{"in the index", data_bytes + 512}}) {
    SCOPED_TRACE(c.name);
    SetStatForm(nullptr);
    {
      // The medium refuses writes just within this block; once it goes out of scope the disk has
      // room again, and the same rebuild is repeated below.
      RefusingMedium medium;
      medium.fault = RefusingMedium::Fault::Full;
      medium.room = c.room;
      prompts->Expect("Brak miejsca na dysku: zbioru BazaKody nie można zapisać.");
      EXPECT_FALSE(FrmKody()->RebuildKody());
      prompts->Verify();
      // Makes sure that the fault really occurred, so the failed rebuild cannot be put down to
      // some other cause.
      EXPECT_GT(medium.refused, 0) << "the medium never refused";
    }
    // The failed attempt must leave enough behind for a full rebuild: all 120 records are expected
    // in the check below.
    ASSERT_TRUE(FrmKody()->RebuildKody());
    prompts->Verify();
    ASSERT_TRUE(FrmKody()->KoKody.Active());
    FrmKody()->KoKody.Close();
    DetachFileblock(Files.BazaKodyHandle);
    const FormatCheck check = CheckFileblockFiles("KODY");
    EXPECT_TRUE(check.ok()) << (check.faults.empty() ? "" : check.faults.front());
    EXPECT_EQ(check.records_in_use, 120);
    ASSERT_TRUE(OpenBazaKody());
    FrmKody()->KoKody.Open();
  }
}

// Two components under "RSK-" and one under "RSP-", so a pick has something to leave out in either
// category.
class Components : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    for (const auto& [index, description] : {std::pair{"RSK-0001", "Płaca zasadnicza"}, {"RSK-0002", "Premia"},
                                             {"RSP-0001", "Potrącenie"}}) {
      Record component(L::KodSklad);
      component.SetStr("IndeksKodu", index);
      // Written in Mazovia, as the data files keep it; the pick is later expected in Windows-1250.
      component.SetStr("OpisKodu", Utf8ToMazovia(description));
      Put(FileSet::BazaKodysklad, component);
    }
    CreateWindows();
    form = FrmKodysklad();
    ASSERT_NE(form, nullptr);
  }
  TFrmKodysklad* form = nullptr;
};

// The payroll components' window picks: a category's codes listed, "Dodaj"
// doing nothing, "Popraw" and a double click picking the current code.
TEST_F(Components, APickListsOneCategoryAddsNothingAndPoprawPicks) {
  std::string code = "old", opis = "old text";
  bool open_after_add = false;
  Next<TFrmKodysklad>([&](TFrmKodysklad& w) {
    EXPECT_EQ(Column(w.XDBGrid1), (QStringList{"RSK-0001", "RSK-0002"}));
    QTest::mouseClick(w.BtnDodaj, Qt::LeftButton);
    // Besides being visible, the window must itself be the active modal one, which rules out an
    // add dialog opened on top of it.
    open_after_add = w.isVisible() && QApplication::activeModalWidget() == &w;
    SelectRow(w.XDBGrid1, RowOf(w.XDBGrid1, "RSK-0002"));
    // In this window the button picks the current row and closes the window, so the handler needs
    // no reject() afterwards.
    QTest::mouseClick(w.BtnPopraw, Qt::LeftButton);
  });
  EXPECT_TRUE(form->WybierzKody("RSK-", code, opis));
  EXPECT_TRUE(open_after_add);
  EXPECT_EQ(code, "0002");
  EXPECT_EQ(opis, "Premia");
  // Three as in SetUp: the click on "Dodaj" has written nothing.
  EXPECT_EQ(Count(FileSet::BazaKodysklad), 3);

  Next<TFrmKodysklad>([](TFrmKodysklad& w) { DoubleClickRow(w.XDBGrid1, RowOf(w.XDBGrid1, "RSP-0001")); });
  EXPECT_TRUE(form->WybierzKody("RSP-", code, opis));
  EXPECT_EQ(code, "0001");
  EXPECT_EQ(opis, Utf8ToWin1250("Potrącenie"));

  // After a cancel the result is false and code keeps "0001" from the pick before.
  Next<TFrmKodysklad>([](TFrmKodysklad& w) { QTest::mouseClick(w.BtnAnuluj, Qt::LeftButton); });
  EXPECT_FALSE(form->WybierzKody("RSK-", code, opis));
  EXPECT_EQ(code, "0001");
}

class TaxOffices : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    PutOffice("1061", "Urząd Skarbowy Łódź-Bałuty", "Łódź");
    PutOffice("1434", "Urząd Skarbowy Warszawa", "Warszawa");
    // Eleven characters, one more than a pick may hand back.
    PutOffice("12345678901", "Urząd z długim kodem", "Kraków");
    PutFund("16", "Łódzka Kasa Chorych");
    // Stored with a small letter, so that looking up "07R" tests the comparison without regard to
    // case.
    PutFund("07r", "Mazowiecka");
    PutCode("STA-0001", "Księgowa");
    PutCode("STA-0012", "Kierownik działu");
    Record component(L::KodSklad);
    component.SetStr("IndeksKodu", "RSK-0001");
    component.SetStr("OpisKodu", Utf8ToMazovia("Płaca zasadnicza"));
    Put(FileSet::BazaKodysklad, component);
    CreateWindows();
    form = FRMUrzedySk();
    ASSERT_NE(form, nullptr);
  }
  TFRMUrzedySk* form = nullptr;
};

// One window takes both attempts: the refused code must leave it open, and the double click on
// "1061" then ends it with a pick.
TEST_F(TaxOffices, APickHandsBackCodeAndTownAndRefusesACodeLongerThanTen) {
  prompts->Expect("Kod urzędu ma więcej niż 10 znaków");
  bool open_after_refusal = false;
  Next<TFRMUrzedySk>([&](TFRMUrzedySk& w) {
    DoubleClickRow(w.XDBGrid1, RowOf(w.XDBGrid1, "12345678901"));
    open_after_refusal = w.isVisible();
    DoubleClickRow(w.XDBGrid1, RowOf(w.XDBGrid1, "1061"));
  });
  EXPECT_TRUE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis));
  EXPECT_TRUE(open_after_refusal);
  EXPECT_EQ(Personnel.SelKodUrzad, "1061");
  // The description handed back for an office is its town, not its name.
  EXPECT_EQ(Personnel.SelOpis, Utf8ToWin1250("Łódź"));

  Next<TFRMUrzedySk>([](TFRMUrzedySk& w) { QTest::mouseClick(w.BtnAnuluj, Qt::LeftButton); });
  EXPECT_FALSE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis));
  EXPECT_EQ(Personnel.SelKodUrzad, "1061");
}

TEST_F(TaxOffices, LookupsFindCodesInAnyLetterCaseAndForgetThePreviousResult) {
  std::string town = "x";
  TFRMUrzedySk::LookupUrzadSk("1434", town);
  EXPECT_EQ(town, "Warszawa");
  // The previous result is still in town at this point; a code that is not found has to replace it
  // with an empty text.
  TFRMUrzedySk::LookupUrzadSk("9999", town);
  EXPECT_EQ(town, "");

  std::string picked_code, picked_name, looked_up;
  Next<TFrmKasaChor>([](TFrmKasaChor& w) { DoubleClickRow(w.XDBGrid1, RowOf(w.XDBGrid1, "16")); });
  EXPECT_TRUE(FrmKasaChor()->WybierzKase(picked_code, picked_name));
  // The code just picked is looked up again, so the pick and the lookup are held to the same name
  // in the same code page.
  TFrmKasaChor::LookupKasa(picked_code, looked_up);
  EXPECT_EQ(picked_code, "16");
  EXPECT_EQ(picked_name, Utf8ToWin1250("Łódzka Kasa Chorych"));
  EXPECT_EQ(looked_up, picked_name);
  TFrmKasaChor::LookupKasa("07R", looked_up);
  EXPECT_EQ(looked_up, "Mazowiecka");
  TFrmKasaChor::LookupKasa("99", looked_up);
  EXPECT_EQ(looked_up, "");
}

// Fills the dialog but leaves the account number out. The tests build on that: an added office has
// an empty account, and a corrected one must keep the account it had.
void FillOffice(TUrzadSkarb& d, const char* code, const char* name, const char* post, const char* town) {
  Type(d.EIndeksUrzad, QString::fromUtf8(code));
  Type(d.ENazwaUrzad, QString::fromUtf8(name));
  // Set directly and not typed, so the other tests do not depend on where the caret stands in the
  // picture field. Typing into it has a test of its own below.
  d.EKodUrzad->SetText(QString::fromUtf8(post));
  Type(d.EMiastUrzad, QString::fromUtf8(town));
  Type(d.EUlicUrzad, QString::fromUtf8("Żeromskiego"));
  Type(d.ENrDomUrzad, "12a");
  Type(d.EBankUrzad, QString::fromUtf8("NBP Łódź"));
}

TEST_F(TaxOffices, AnAddedOfficeIsStoredWithBothKeysAndPicked) {
  Next<TFRMUrzedySk>([](TFRMUrzedySk& w) {
    Next<TUrzadSkarb>([](TUrzadSkarb& d) {
      FillOffice(d, "1062", "US Łódź-Widzew", "90-032", "Łódź Widzew-Wschód");
      QTest::mouseClick(d.BtnZapisz, Qt::LeftButton);
    });
    QTest::mouseClick(w.BtnDodaj, Qt::LeftButton);
  });
  // Saving a new office picks it and closes the window as well, unlike an added code, after which
  // the list stays open.
  EXPECT_TRUE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis));
  EXPECT_EQ(Personnel.SelKodUrzad, "1062");
  EXPECT_EQ(Personnel.SelOpis, Utf8ToWin1250("Łódź Widzew-Wschód"));
  Record rec(L::UrzadSka);
  // The first key is the office's code brought to a fixed width of fourteen, so a bare "1062"
  // would not be the stored key.
  ASSERT_TRUE(Find(FileSet::UrzadSkarb, FitStr("1062", 14), rec));
  EXPECT_EQ(rec.Str("NazwaUrzad"), Utf8ToMazovia("US Łódź-Widzew"));
  EXPECT_EQ(rec.Str("KodPUrzad"), "90-032");
  EXPECT_EQ(rec.Str("MiastUrzad"), Utf8ToMazovia("Łódź Widzew-Wschód"));
  EXPECT_EQ(rec.Str("UlicUrzad"), Utf8ToMazovia("Żeromskiego"));
  EXPECT_EQ(rec.Str("NrDomUrzad"), "12a");
  EXPECT_EQ(rec.Str("BankUrzad"), Utf8ToMazovia("NBP Łódź"));
  EXPECT_EQ(rec.Str("KontoUrzad"), "");
  // The second key is the town's first ten characters in capitals: "Łódź Widzew-Wschód" gives
  // "ŁÓDŹ WIDZE". The capitals are made after the change to Mazovia, in the code page of the file.
  EXPECT_TRUE(Find(FileSet::UrzadSkarb, UpperPl(Utf8ToMazovia("Łódź Widze")), rec, 2));
}

// An office's name holding a sign its file cannot keep is refused by name
// and the dialog stays open; typographic quotes take their plain form.
TEST_F(TaxOffices, AnOfficesNameIsStoredAsTypedOrRefused) {
  prompts->Expect("Znaku „§” nie można zapisać w zbiorach danych: Nazwa");
  Next<TFRMUrzedySk>([&](TFRMUrzedySk& w) {
    Next<TUrzadSkarb>([&](TUrzadSkarb& d) {
      FillOffice(d, "1062", "US Łódź § 2", "90-032", "Łódź");
      QTest::mouseClick(d.BtnZapisz, Qt::LeftButton);
      EXPECT_TRUE(d.isVisible());
      // The focus returns to the refused field, so the clerk can correct it at once.
      EXPECT_EQ(QApplication::focusWidget(), d.ENazwaUrzad);
      // Just the name is typed again; the second save relies on the other entries having survived
      // the refusal.
      Type(d.ENazwaUrzad, QString::fromUtf8("US „Łódź” 2"));
      QTest::mouseClick(d.BtnZapisz, Qt::LeftButton);
    });
    QTest::mouseClick(w.BtnDodaj, Qt::LeftButton);
  });
  EXPECT_TRUE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis));
  prompts->Verify();
  Record rec(L::UrzadSka);
  ASSERT_TRUE(Find(FileSet::UrzadSkarb, FitStr("1062", 14), rec));
  EXPECT_EQ(rec.Str("NazwaUrzad"), Utf8ToMazovia("US \"Łódź\" 2"));
}

// The postal code puts its caret at the end, and still takes what is typed
// after Tab from the name or a click anywhere in it.
TEST_F(TaxOffices, ThePostalCodeIsTypedAfterTabAndAfterAClick) {
  struct Case {
    const char* how;
    const char* code;
    const char* keys;
    bool click;
  };
  // The dash may be typed or left out: "90-032" and "90032" must both be stored as "90-032".
  for (const Case& c : {Case{"Tab", "1062", "90-032", false}, Case{"click", "1063", "90032", true}}) {
    SCOPED_TRACE(c.how);
    Next<TFRMUrzedySk>([&](TFRMUrzedySk& w) {
      Next<TUrzadSkarb>([&](TUrzadSkarb& d) {
        // The postal code starts empty, so what ends up in the record comes from the keys sent
        // below.
        FillOffice(d, c.code, "US Łódź-Widzew", "", "Łódź");
        d.ENazwaUrzad->setFocus();
        // The click lands four pixels from the right edge, far from where the first digit belongs;
        // the typed digits must still fill the code from its start.
        if (c.click)
          QTest::mouseClick(d.EKodUrzad, Qt::LeftButton, {}, QPoint(d.EKodUrzad->width() - 4, d.EKodUrzad->height() / 2));
        else
          QTest::keyClick(d.ENazwaUrzad, Qt::Key_Tab);
        // Checked before typing, since keyClicks sends its keys straight to the given widget and
        // would not reveal a focus that went elsewhere.
        EXPECT_EQ(QApplication::focusWidget(), d.EKodUrzad);
        QTest::keyClicks(d.EKodUrzad, c.keys);
        QTest::mouseClick(d.BtnZapisz, Qt::LeftButton);
      });
      QTest::mouseClick(w.BtnDodaj, Qt::LeftButton);
    });
    EXPECT_TRUE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis));
    Record rec(L::UrzadSka);
    ASSERT_TRUE(Find(FileSet::UrzadSkarb, FitStr(c.code, 14), rec));
    EXPECT_EQ(rec.Str("KodPUrzad"), "90-032");
  }
}

TEST_F(TaxOffices, ACorrectionMovesBothKeysAndKeepsTheAccount) {
  Next<TFRMUrzedySk>([](TFRMUrzedySk& w) {
    SelectRow(w.XDBGrid1, RowOf(w.XDBGrid1, "1434"));
    Next<TUrzadSkarb>([](TUrzadSkarb& d) {
      EXPECT_EQ(d.ENazwaUrzad->Text(), "Urząd Skarbowy Warszawa");
      // Changes the code and the town together, so both keys of the record have to be replaced in
      // one correction.
      FillOffice(d, "1435", "US Warszawa-Mokotów", "02-512", "Warszawa Mokotów");
      QTest::mouseClick(d.BtnZapisz, Qt::LeftButton);
    });
    QTest::mouseClick(w.BtnPopraw, Qt::LeftButton);
  });
  EXPECT_TRUE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis));
  EXPECT_EQ(Personnel.SelKodUrzad, "1435");
  Record rec(L::UrzadSka);
  EXPECT_FALSE(Find(FileSet::UrzadSkarb, FitStr("1434", 14), rec));
  ASSERT_TRUE(Find(FileSet::UrzadSkarb, FitStr("1435", 14), rec));
  // Neither the account nor ExStr is filled in by the test, so their old contents show that the
  // existing record was updated.
  EXPECT_EQ(rec.Str("KontoUrzad"), "1234567890123456");
  EXPECT_EQ(rec.Str("ExStr"), "ext");
  // The key of ten characters was "WARSZAWA" with two spaces and becomes "WARSZAWA M". An old key
  // left behind would still lead to this office under its former town.
  EXPECT_FALSE(Find(FileSet::UrzadSkarb, "WARSZAWA  ", rec, 2));
  EXPECT_TRUE(Find(FileSet::UrzadSkarb, "WARSZAWA M", rec, 2));
  EXPECT_EQ(Count(FileSet::UrzadSkarb), 3);
}

// Another copy of the program changes the bank while the clerk corrects
// the name: both stay.
TEST_F(TaxOffices, ACorrectionKeepsWhatAnotherStationChangedMeanwhile) {
  RecordStation other;
  // Taken before the window opens, so the other station can reach the record by number while the
  // dialog is up.
  const std::int32_t recno = RecordStation::RecnoOf(FileSet::UrzadSkarb, FitStr("1434", 14));
  Next<TFRMUrzedySk>([&](TFRMUrzedySk& w) {
    SelectRow(w.XDBGrid1, RowOf(w.XDBGrid1, "1434"));
    Next<TUrzadSkarb>([&](TUrzadSkarb& d) {
      // The dialog has already loaded the old bank. The clerk changes just the name, so saving
      // must write that and leave the newer bank in place.
      other.Set(FileSet::UrzadSkarb, recno, "BankUrzad", "NBP Oddział Okręgowy");
      Type(d.ENazwaUrzad, QString::fromUtf8("US Warszawa-Śródmieście"));
      QTest::mouseClick(d.BtnZapisz, Qt::LeftButton);
    });
    QTest::mouseClick(w.BtnPopraw, Qt::LeftButton);
  });
  EXPECT_TRUE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis));
  Record rec(L::UrzadSka);
  ASSERT_TRUE(Find(FileSet::UrzadSkarb, FitStr("1434", 14), rec));
  EXPECT_EQ(rec.Str("NazwaUrzad"), Utf8ToMazovia("US Warszawa-Śródmieście"));
  EXPECT_EQ(rec.Str("BankUrzad"), Utf8ToMazovia("NBP Oddział Okręgowy"));
  EXPECT_EQ(rec.Str("KontoUrzad"), "1234567890123456");
}

// "Odtwarzanie" builds the index anew: a key lost from it is found again,
// and the window lists the offices afterwards.
TEST_F(TaxOffices, OdtwarzanieBuildsTheIndexAnew) {
  {
    // A separate handle is used to damage the index and is detached before the window works on the
    // file.
    FileblockHandle own;
    AttachFileblock(own, FileNameOf(FileSet::UrzadSkarb), false, false, false, true);
    ASSERT_TRUE(Engine.EngineOk);
    std::int32_t recno = 0;
    // Supplies the record number, which RemoveKey needs together with the key's text.
    FindExactKey(own, 2, recno, "WARSZAWA  ");
    ASSERT_TRUE(Engine.EngineOk);
    LockWholeFileblock(own);
    // Takes out the town key alone; the record and its code key stay, so the rebuild can derive
    // the missing key from the data.
    RemoveKey(own, 2, recno, "WARSZAWA  ");
    UnlockWholeFileblock(own);
    DetachFileblock(own);
  }
  Record rec(L::UrzadSka);
  // Confirms that the key is really gone; otherwise the search at the end would succeed without a
  // rebuild.
  ASSERT_FALSE(Find(FileSet::UrzadSkarb, "WARSZAWA  ", rec, 2));
  RecordingProgress progress(0);
  SetStatForm(&progress);
  int rows_after = 0;
  Next<TFRMUrzedySk>([&](TFRMUrzedySk& w) {
    QTest::mouseClick(w.BtnOdtwarzanie, Qt::LeftButton);
    rows_after = static_cast<int>(Column(w.XDBGrid1).size());
    w.reject();
  });
  form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis);
  // The progress view is local to this test and the fixture does not withdraw it, so it is done
  // here before the variable goes away.
  SetStatForm(nullptr);
  EXPECT_EQ(rows_after, 3);
  EXPECT_TRUE(form->KoIzbaSkarb.Active());
  EXPECT_TRUE(Find(FileSet::UrzadSkarb, "WARSZAWA  ", rec, 2));
  // Finding the town key is not enough: it has to lead to the office it was taken from.
  EXPECT_EQ(rec.Str("IndeksUrzad"), "1434");
  EXPECT_EQ(Count(FileSet::UrzadSkarb), 3);
}

TEST_F(TaxOffices, TheDialogRefusesBadFieldsAndACancelledAddKeepsTheWindowOpen) {
  struct Case {
    const char* code;
    const char* name;
    const char* post;
    const char* message;
  };
  // The cases cover an empty code, a space in the code, an empty name, a postal code cut short and
  // a code already taken. Those about the name and the postal code use the free code "1070", so
  // that no earlier rule stops them.
  for (const Case& c : {Case{"", "US", "90-001", "Pole nie może być puste: Indeks urzędu"},
                        Case{"1 2", "US", "90-001", "Kod nie może zawierać spacji: Indeks urzędu"},
                        Case{"1070", "", "90-001", "Pole nie może być puste: Nazwa"},
                        Case{"1070", "US", "90-0", "Niepełny kod pocztowy: Kod pocztowy"},
                        Case{"1061", "US", "90-001", "Taki kod już istnieje"}}) {
    SCOPED_TRACE(c.message);
    prompts->Expect(c.message);
    bool dialog_open = false;
    bool window_open = false;
    Next<TFRMUrzedySk>([&](TFRMUrzedySk& w) {
      Next<TUrzadSkarb>([&](TUrzadSkarb& d) {
        FillOffice(d, c.code, c.name, c.post, "Miasto");
        QTest::mouseClick(d.BtnZapisz, Qt::LeftButton);
        dialog_open = d.isVisible();
        // The entries are dropped after the refusal, which must close the dialog and leave the
        // list behind it open.
        QTest::mouseClick(d.BtnAnuluj, Qt::LeftButton);
      });
      QTest::mouseClick(w.BtnDodaj, Qt::LeftButton);
      window_open = w.isVisible();
      w.reject();
    });
    // The window was left without a pick, so the result is false for each case.
    EXPECT_FALSE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis));
    prompts->Verify();
    EXPECT_TRUE(dialog_open);
    EXPECT_TRUE(window_open);
    EXPECT_EQ(Count(FileSet::UrzadSkarb), 3);
  }
}

TEST_F(TaxOffices, DeleteRemovesTheOfficeWithItsKeysOnlyOnYes) {
  // Refusal first, as the office is gone after the Yes.
  for (bool yes : {false, true}) {
    prompts->Expect("Czy usunąć pozycję 1061", yes ? PromptAnswer::Yes : PromptAnswer::No);
    Next<TFRMUrzedySk>([](TFRMUrzedySk& w) {
      SelectRow(w.XDBGrid1, RowOf(w.XDBGrid1, "1061"));
      QTest::mouseClick(w.BtnUsun, Qt::LeftButton);
      w.reject();
    });
    form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis);
    prompts->Verify();
    Record rec(L::UrzadSka);
    EXPECT_EQ(Find(FileSet::UrzadSkarb, FitStr("1061", 14), rec), !yes);
    // The town key of the same office is "ŁÓDŹ" padded with six spaces to ten characters. It must
    // go together with the record, or a search by town would lead to a deleted one.
    EXPECT_EQ(Find(FileSet::UrzadSkarb, UpperPl(Utf8ToMazovia("Łódź")) + "      ", rec, 2), !yes);
  }
}

}  // namespace
}  // namespace didur::testing
