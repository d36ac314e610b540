// The editor's tab "Didur III": children and previous employment of the
// employee, added, changed and deleted through their dialogs and stored in
// DaneDod at once.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <map>

#include "data/data_module.h"
#include "data/text_utils.h"
#include "personnel/family_entries.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/dane_osobowe.h"
#include "personnel/ui/edit_dzieci1.h"
#include "personnel/ui/edit_pop_praca1.h"
#include "personnel/ui/frm_kody.h"
#include "platform/codepages.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/record_station.h"

namespace didur::testing {
namespace {

namespace L = layouts;

using Fields = std::vector<std::pair<const char*, const char*>>;

class FamilyTabs : public DictionaryTest {
 protected:
  // The forms are registered before CreateWindows so that Get can return the editor afterwards. Of
  // the codes put here, 0001 belongs to STP and 0002 to SPZ, which lets a test type a number that
  // exists only in the other category and expect a refusal.
  void SetUp() override {
    DictionaryTest::SetUp();
    PutCode("STP-0001", "Syn");
    PutCode("SPZ-0002", "Wypowiedzenie");
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TDaneOsobowe>("DaneOsobowe");
    Windows().Register<TEditDzieci1>("EditDzieci1");
    Windows().Register<TEditPopPraca1>("EditPopPraca1");
    CreateWindows();
    form = Windows().Get<TDaneOsobowe>("DaneOsobowe");
    ASSERT_NE(form, nullptr);
    module = std::make_unique<TDMDidur1>();
  }
  // Runs in the reverse order of SetUp: the module was made last, so it goes before the base class
  // tears down what was set up ahead of it.
  void TearDown() override {
    module.reset();
    DictionaryTest::TearDown();
  }

  static void CreateDaneDod() {
    // Children and jobs share this file and its single index, so one record length has to serve
    // both layouts. It must be the 87 bytes that Stored reads.
    NewFileblock("DaneDod", L::Dzieci.RecordLength(), 1, IndexDescriptorOf(FileSet::DaneDod));
    ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  }

  // Opens the editor of the employee (index in the clerk's letters) on
  // "Didur III" and runs drive there.
  void Edit(const char* index, std::function<void(TDaneOsobowe&)> drive, EmployeeFlow flow = EmployeeFlow::Edit) {
    // Only the index is filled in, converted to Mazovia as the files hold it; the other two
    // records go in blank.
    Record osoba(L::Osoby), zus(L::ZusOsobEdit), tax(L::KarPod);
    osoba.SetStr("IndeksOsob", Utf8ToMazovia(index));
    // The driver is queued first because EditEmployee opens the editor modally: drive runs inside
    // that call, and what it leaves in the caller's variables can be checked once Edit has
    // returned.
    OnNextModal<TDaneOsobowe>([drive](TDaneOsobowe& w) {
      w.DaneOdsobowe->setCurrentIndex(2);
      drive(w);
    });
    form->EditEmployee(osoba, zus, tax, flow);
  }

  // Fills the next dialog and presses OK; a refusal expected keeps it open,
  // and it is then cancelled.
  template <class Dialog>
  static void Confirm(const Fields& fields, const std::string& refusal = {}) {
    // The fields and the refusal are captured by copy, since the driver runs only when the dialog
    // opens, after Confirm has returned and its arguments may be gone.
    OnNextModal<Dialog>([fields, refusal](Dialog& d) {
      for (const auto& [control, text] : fields) d.Field(control)->SetText(QString::fromUtf8(text));
      QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
      // The refusal serves only as a flag here: empty means that OK must close the dialog,
      // anything else that it must stay open. The wording shown to the clerk is checked by the
      // prompts the test expects.
      EXPECT_EQ(d.isVisible(), !refusal.empty());
    });
  }

  // The rows a grid shows, all read (the view reads them as it paints).
  static int Rows(DataGrid* grid) {
    QAbstractItemModel* model = grid->model();
    while (model->canFetchMore({})) model->fetchMore({});
    return model->rowCount();
  }
  static void Select(DataGrid* grid, int row) {
    // Called for its effect, not its count: the wanted row must have been fetched into the model
    // before it can be made current.
    Rows(grid);
    grid->SetCurrentRow(row);
  }

  // DaneDod's records by key.
  static std::map<std::string, std::vector<std::uint8_t>> Stored() {
    // Keyed by the index key, so the size is the number of different keys found, and a test can
    // look up an entry by employee, kind and date.
    std::map<std::string, std::vector<std::uint8_t>> records;
    FileblockHandle h;
    // Attaches a handle of its own, so the result is what lies in the file and not what the form's
    // tables hold. Tests also call this while the editor is open.
    AttachFileblock(h, "DaneDod", false, false, false, true);
    EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
    ResetKeyPosition(h, 1);
    std::int32_t recno = 0;
    IsamKeyStr key;
    for (;;) {
      StepToNextKey(h, 1, recno, key);
      // Stepping past the last key clears EngineOk, and that ends the loop. On an empty file the
      // first step already does so and the map comes back empty.
      if (!Engine.EngineOk) break;
      // Both layouts end at this size: the last piece checked in a child is 55 + 32 = 87, in a job
      // 81 + 6 = 87.
      std::vector<std::uint8_t> rec(87);
      ReadDataRecord(h, recno, rec, true);
      records[key] = rec;
    }
    DetachFileblock(h);
    return records;
  }

  // Takes raw bytes instead of a field by name, so that the tests fix the layout itself. The
  // caller keeps offset + size within the record.
  static std::string Bytes(const std::vector<std::uint8_t>& rec, int offset, int size) {
    return std::string(reinterpret_cast<const char*>(rec.data()) + offset, static_cast<std::size_t>(size));
  }
  // A string field of the record: length byte, text, zeros to its size.
  static std::string Str(const char* text, int size) {
    // For example, Str("Ola", 14) gives the byte 3, the three letters and ten zeros. The converted
    // text may take at most size - 1 bytes; the eleven digits of a PESEL exactly fill their field
    // of 12.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::string typed = FromQString(QString::fromUtf8(text));
    bytes[0] = static_cast<char>(typed.size());
    std::memcpy(bytes.data() + 1, typed.data(), typed.size());
    return bytes;
  }

  // Borrowed from the window registry, so the fixture does not delete it.
  TDaneOsobowe* form = nullptr;
  std::unique_ptr<TDMDidur1> module;
};

TEST_F(FamilyTabs, EntriesAreStoredAtTheirOffsetsUnderTheEditedIndex) {
  CreateDaneDod();
  // No grid can have -1 rows, so the checks after Edit also fail when the driver never ran.
  int children_shown = -1;
  int jobs_shown = -1;
  Edit("kow01", [&](TDaneOsobowe& w) {
    // The PESEL names another day than EData: its 05-23-12 is 12 March 2005, as months of the
    // 2000s are raised by 20. The entry is stored all the same, so the two are not compared.
    Confirm<TEditDzieci1>({{"EImie", "Jaś"}, {"EData", "05-12-23"}, {"EInne", "05231201237"}, {"EStopPokr", "0001"}});
    w.BTnDodajDzieciClick();
    Confirm<TEditPopPraca1>(
        {{"ENazwazak", "Zakłady Łódzkie"}, {"EData", "99-02-01"}, {"EDataZwoln", "04-12-31"}, {"ESposZwoln", "0002"}});
    w.AbtnDodajPracClick();
    children_shown = Rows(w.XDBGrid1);
    jobs_shown = Rows(w.XDBGrid2);
  });
  EXPECT_EQ(children_shown, 1);
  EXPECT_EQ(jobs_shown, 1);

  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // The key is the index in upper case, padded with spaces to 14 characters, then 1 for a child or
  // 2 for a job, then the date. The employee was opened as "kow01", and the record itself keeps
  // that lower case.
  const std::string child_key = "KOW01         105-12-23";
  const std::string job_key = "KOW01         299-02-01";
  ASSERT_EQ(stored.count(child_key), 1u);
  ASSERT_EQ(stored.count(job_key), 1u);
  const auto& child = stored.at(child_key);
  // The pieces checked from here on leave no gap: they begin at 0, 4, 11, 20, 32, 34, 48, 50 and
  // 55, and the last runs to 87. A field that moved or grew would break at least one of them.
  EXPECT_EQ(Bytes(child, 0, 4), std::string(4, '\0'));
  EXPECT_EQ(Bytes(child, 4, 7), Str("kow01", 7));
  EXPECT_EQ(Bytes(child, 11, 9), Str("05-12-23", 9));
  EXPECT_EQ(Bytes(child, 20, 12), Str("05231201237", 12));
  // The kind is a two-byte integer with the low byte first, and repeats the digit that the key
  // carries.
  EXPECT_EQ(Bytes(child, 32, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(Bytes(child, 34, 14), Str("Jaś", 14));
  EXPECT_EQ(Bytes(child, 48, 2), std::string(2, '\0'));
  EXPECT_EQ(Bytes(child, 50, 5), Str("0001", 5));
  EXPECT_EQ(Bytes(child, 55, 32), std::string(32, '\0'));
  // A job shares the first 34 bytes' division with a child, then differs: its name takes 21 bytes
  // from 34, where a child has a 14-byte name, two zero bytes and the degree code. The PESEL's
  // place at 20 stays zero.
  const auto& job = stored.at(job_key);
  EXPECT_EQ(Bytes(job, 4, 7), Str("kow01", 7));
  EXPECT_EQ(Bytes(job, 11, 9), Str("99-02-01", 9));
  EXPECT_EQ(Bytes(job, 20, 12), std::string(12, '\0'));
  EXPECT_EQ(Bytes(job, 32, 2), std::string("\x02\x00", 2));
  EXPECT_EQ(Bytes(job, 34, 21), Str("Zakłady Łódzkie", 21));
  EXPECT_EQ(Bytes(job, 55, 21), Str("04-12-31", 21));
  EXPECT_EQ(Bytes(job, 76, 5), Str("0002", 5));
  EXPECT_EQ(Bytes(job, 81, 6), std::string(6, '\0'));
}

// What makes an entry unique is its key of employee, kind and date. The name takes no part, which
// is why a rename passes and a move to a taken date does not.
TEST_F(FamilyTabs, AnEntryOnAnotherEntrysDateIsRefusedAndTheDialogStaysOpen) {
  CreateDaneDod();
  Edit("NOW01", [&](TDaneOsobowe& w) {
    Confirm<TEditDzieci1>({{"EImie", "Adam"}, {"EData", "01-05-05"}});
    w.BTnDodajDzieciClick();
    // Expected before the dialog is opened, because the message appears inside the call below,
    // when the driver presses OK.
    prompts->Expect("Taka pozycja już istnieje (ta sama data)");
    Confirm<TEditDzieci1>({{"EImie", "Ewa"}, {"EData", "01-05-05"}}, "refused");
    w.BTnDodajDzieciClick();
    // A new name on the same date is the same child.
    Select(w.XDBGrid1, 0);
    // Confirm touches only the fields it is given, so the date stays as the dialog loaded it and
    // the entry keeps its key.
    Confirm<TEditDzieci1>({{"EImie", "Adaś"}});
    w.XDBGrid1DblClick();
    Confirm<TEditDzieci1>({{"EImie", "Ola"}, {"EData", "03-07-07"}});
    w.BTnDodajDzieciClick();
    // Moving the second child onto the first one's birthday.
    Select(w.XDBGrid1, 1);
    prompts->Expect("Taka pozycja już istnieje (ta sama data)");
    Confirm<TEditDzieci1>({{"EData", "01-05-05"}}, "refused");
    w.XDBGrid1DblClick();
  });
  const auto stored = Stored();
  // Two records mean that neither refusal left anything behind: Ewa was never added, and Ola is
  // still under her own date.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(Bytes(stored.at("NOW01         101-05-05"), 34, 14), Str("Adaś", 14));
  EXPECT_EQ(Bytes(stored.at("NOW01         103-07-07"), 34, 14), Str("Ola", 14));
}

// Another copy of the program changes the child's entry while the clerk
// has it open: what the clerk changed goes onto the entry as stored then,
// another field changed there stays, the same field changed there is asked
// about by its caption, and an entry deleted there is told and not written.
TEST_F(FamilyTabs, AChangedEntryKeepsWhatAnotherStationChangedMeanwhile) {
  CreateDaneDod();
  const std::string key = "NOW01         101-05-05";
  struct Case {
    const char* name;
    const char* field;   // changed there; nullptr: the entry is deleted there
    const char* value;
    const char* typed_name;
    bool asked;       // about the same field
    // Also read when nothing is asked: it is true for "another field" because the name typed here
    // is still the one expected in the file.
    bool keep_mine;   // the answer
  };
  const Case cases[] = {
      {"another field", "Inne", "01250512343", "Adaś", false, true},
      {"the same field, mine kept", "Imie", "Adrian", "Adaś", true, true},
      {"the same field, theirs kept", "Imie", "Adrian", "Adaś", true, false},
      {"deleted", nullptr, nullptr, "Adaś", false, false},
  };
  RecordStation other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit("NOW01", [&](TDaneOsobowe& w) {
      // True in the first case only, as the end of each round restores the child instead of
      // removing it. A case placed after the deleted one would add the child again here.
      if (Stored().empty()) {
        Confirm<TEditDzieci1>({{"EImie", "Adam"}, {"EData", "01-05-05"}, {"EInne", "01250500003"}});
        w.BTnDodajDzieciClick();
      }
      const std::int32_t recno = RecordStation::RecnoOf(FileSet::DaneDod, key);
      Select(w.XDBGrid1, 0);
      // The other station acts while the dialog is already open on the entry and before OK is
      // pressed. Done earlier, the dialog would simply load the new values and there would be no
      // conflict to settle.
      OnNextModal<TEditDzieci1>([&](TEditDzieci1& d) {
        if (c.field) other.Set(FileSet::DaneDod, recno, c.field, c.value, &L::Dzieci);
        else other.Delete(FileSet::DaneDod, recno);
        d.Field("EImie")->SetText(QString::fromUtf8(c.typed_name));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
      });
      if (c.asked)
        prompts->Expect("Inne stanowisko zmieniło w międzyczasie: Imię. Zapisać Twoje zmiany?",
                        c.keep_mine ? PromptAnswer::Yes : PromptAnswer::No);
      if (!c.field) prompts->Expect("Nie znaleziono pozycji - zmian nie zapisano.");
      w.XDBGrid1DblClick();
    });
    // Verified in each round, so that a question never asked is reported under the case it belongs
    // to.
    prompts->Verify();
    const auto stored = Stored();
    if (!c.field) {
      EXPECT_TRUE(stored.empty());
      continue;
    }
    ASSERT_EQ(stored.count(key), 1u);
    const auto& child = stored.at(key);
    // With "Adaś" typed here and "Adrian" stored there, Yes must leave "Adaś" and No "Adrian".
    EXPECT_EQ(Bytes(child, 34, 14), Str(c.keep_mine ? c.typed_name : c.value, 14));
    // The comparison goes through string_view because == on two char pointers would compare
    // addresses. Only the first case changes this field elsewhere; in the others the number typed
    // at the start must survive.
    EXPECT_EQ(Bytes(child, 20, 12), Str(std::string_view(c.field) == "Inne" ? c.value : "01250500003", 12));
    // Each case starts from the child as first stored.
    Edit("NOW01", [&](TDaneOsobowe& w) {
      Select(w.XDBGrid1, 0);
      Confirm<TEditDzieci1>({{"EImie", "Adam"}, {"EInne", "01250500003"}});
      w.XDBGrid1DblClick();
    });
  }
}

TEST_F(FamilyTabs, DeleteAsksWithTheNameAndRemovesOnlyOnYes) {
  CreateDaneDod();
  Edit("NOW01", [&](TDaneOsobowe& w) {
    Confirm<TEditDzieci1>({{"EImie", "Bartłomiejek"}, {"EData", "01-05-05"}});
    w.BTnDodajDzieciClick();
    // This name has 20 letters, all that the 21-byte field can hold beside its length byte, so the
    // question must show it uncut.
    Confirm<TEditPopPraca1>({{"ENazwazak", "Przedsiębiorstwo XYZ"}, {"EData", "90-01-01"}});
    w.AbtnDodajPracClick();
    // No comes first, since it has to leave both entries in place for the Yes round to remove: 2
    // records after the first round, 0 after the second.
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
      prompts->Expect("Czy usunąć pozycję Bartłomiejek", answer);
      w.BTNKasujDClick();
      prompts->Expect("Czy usunąć pozycję Przedsiębiorstwo XYZ", answer);
      w.AbtnKasujPracClick();
      EXPECT_EQ(Stored().size(), answer == PromptAnswer::No ? 2u : 0u);
    }
    // An empty list asks nothing.
    w.BTNKasujDClick();
  });
  prompts->Verify();
}

TEST_F(FamilyTabs, TheDialogsRefuseWhatCannotBeStored) {
  CreateDaneDod();
  struct Case {
    bool child;
    Fields fields;
    const char* message;
  };
  // Each case has a single flaw, so the message must name that field. For the PESEL, the weights
  // 1, 3, 7, 9 repeated over the first ten digits of 05231201238 sum to 83, which calls for the
  // check digit 7, not 8. Code 0001 exists, but under STP, so it is no way of dismissal.
  const Case cases[] = {
      {true, {{"EImie", "Jan"}, {"EData", "05-02-30"}}, "Niepoprawna data: Data urodzenia"},
      {true, {{"EImie", "Jan"}}, "Niepoprawna data: Data urodzenia"},
      {true, {{"EImie", " "}, {"EData", "05-02-03"}}, "Pole nie może być puste: Imię"},
      {true, {{"EImie", "Jan"}, {"EData", "05-02-03"}, {"EInne", "05231201238"}}, "Niepoprawny PESEL: Pesel"},
      {true, {{"EImie", "Jan"}, {"EData", "05-02-03"}, {"EStopPokr", "0009"}},
       "Nie ma takiego kodu: Stopień pokrewieństwa"},
      {false, {{"EData", "99-02-01"}}, "Pole nie może być puste: Nazwa zakładu"},
      {false, {{"ENazwazak", "Firma"}, {"EData", "99-02-01"}, {"EDataZwoln", "99-13-01"}},
       "Niepoprawna data: Data zwolnienia"},
      {false, {{"ENazwazak", "Firma"}, {"EData", "99-02-01"}, {"ESposZwoln", "0001"}},
       "Nie ma takiego kodu: Sposób zwolnienia"},
  };
  Edit("NOW01", [&](TDaneOsobowe& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message);
      prompts->Expect(c.message);
      if (c.child) {
        Confirm<TEditDzieci1>(c.fields, "refused");
        w.BTnDodajDzieciClick();
      } else {
        Confirm<TEditPopPraca1>(c.fields, "refused");
        w.AbtnDodajPracClick();
      }
    }
  });
  prompts->Verify();
  EXPECT_TRUE(Stored().empty());
}

// The dialogs are run directly on a blank entry, with neither the editor nor DaneDod, as only the
// code lists are of interest.
TEST_F(FamilyTabs, TheDialogsCodeButtonsPickFromTheirCategory) {
  struct Case {
    bool child;
    const char* button;
    const char* control;
    const char* row;
    const char* code;
  };
  const Case cases[] = {
      {true, "OvcAttachedButton2", "EStopPokr", "STP-0001", "0001"},
      {false, "OvcAttachedButton3", "ESposZwoln", "SPZ-0002", "0002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QString after_ok, after_cancel;
    // Takes the dialogs' common base, so one driver serves both the child's and the job's dialog.
    auto drive = [&](FamilyEntryDialog& d) {
      // A modal within a modal: the list's driver must be waiting before the click, which returns
      // only when the list has closed.
      OnNextModal<TFrmKody>([&](TFrmKody& k) {
        const QAbstractItemModel* m = k.XDBGrid1->model();
        // Stays -1 when no row carries the code, and the check after the loop then reports it.
        int row = -1;
        for (int r = 0; r < Rows(k.XDBGrid1); ++r)
          if (m->index(r, 0).data().toString() == c.row) row = r;
        ASSERT_GE(row, 0);
        k.XDBGrid1->SetCurrentRow(row);
        k.SetModalResult(ModalResult::Ok);
      });
      QTest::mouseClick(d.findChild<QPushButton*>(c.button), Qt::LeftButton);
      after_ok = d.Field(c.control)->Text();
      // The list is opened again with the code already in the field; cancelling it must leave that
      // code alone.
      OnNextModal<TFrmKody>([](TFrmKody& k) { k.reject(); });
      QTest::mouseClick(d.findChild<QPushButton*>(c.button), Qt::LeftButton);
      after_cancel = d.Field(c.control)->Text();
      // Ends the dialog as cancelled, which is why Execute is expected to return false below even
      // though a code was picked.
      d.reject();
    };
    if (c.child) {
      Record entry(L::Dzieci);
      OnNextModal<TEditDzieci1>(drive);
      EXPECT_FALSE(EditDzieci1()->EditDzieckoExecute(entry));
    } else {
      Record entry(L::PopPraca);
      OnNextModal<TEditPopPraca1>(drive);
      EXPECT_FALSE(EditPopPraca1()->EditPopPracaExecute(entry));
    }
    // The list shows the category with the code, as in "STP-0001", while the field receives only
    // "0001".
    EXPECT_EQ(after_ok, c.code);
    EXPECT_EQ(after_cancel, c.code);
  }
}

TEST_F(FamilyTabs, EscClosesOnlyTheDialog) {
  CreateDaneDod();
  bool editor_open = false;
  Edit("NOW01", [&](TDaneOsobowe& w) {
    OnNextModal<TEditDzieci1>([](TEditDzieci1& d) {
      d.Field("EImie")->SetText(QStringLiteral("Jan"));
      // The key goes to the edit field, not to the dialog, so it has to travel up from there and
      // stop at the dialog without reaching the editor.
      QTest::keyClick(d.Field("EImie"), Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible());
    });
    w.BTnDodajDzieciClick();
    // Read while the driver still runs, because the editor is no longer open once Edit returns.
    editor_open = w.isVisible();
  });
  EXPECT_TRUE(editor_open);
  EXPECT_TRUE(Stored().empty());
}

TEST_F(FamilyTabs, ANewEmployeesEditorKeepsTheTabsForLater) {
  CreateDaneDod();
  // Both flags start at the opposite of what is expected, so a driver that never ran fails the
  // test.
  bool enabled = true;
  bool told = false;
  Edit(
      "NOW01",
      [&](TDaneOsobowe& w) {
        enabled = w.XDBGrid1->isEnabled() || w.BTnDodajDzieci->isEnabled() || w.XDBGrid1->isVisible();
        for (QLabel* label : w.findChildren<QLabel*>())
          told = told || (label->isVisible() && label->text() == QString::fromUtf8("Dostępne po zapisaniu pracownika"));
        // Calling the slot directly gets past the disabled button; it must still open no dialog
        // and store nothing.
        w.BTnDodajDzieciClick();
      },
      EmployeeFlow::Add);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(told);
  EXPECT_TRUE(Stored().empty());
}

TEST_F(FamilyTabs, AMissingFileIsOfferedForCreation) {
  // No comes first because it leaves the file missing, so the second round has to ask again.
  for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    prompts->Expect("Zbior danych DaneDod nie istnieje. Czy utworzyc nowy", answer);
    // Declined, the tab's buttons say why they do nothing.
    Edit("NOW01", [&](TDaneOsobowe& w) {
      if (answer == PromptAnswer::Yes) return;
      // The question about creating the file must already have been asked by the time the tab is
      // shown.
      prompts->Verify();
      for (QPushButton* button : {w.BTnDodajDzieci, w.AbtnDodajPrac}) {
        prompts->Expect("Zbiór DaneDod nie jest otwarty; tej czynności nie można wykonać.");
        // A real mouse click, which a disabled button would ignore: the buttons must stay enabled
        // here to be able to give their reason.
        QTest::mouseClick(button, Qt::LeftButton);
        prompts->Verify();
      }
    });
    // Both tables lie over the one DaneDod file, so they open together or stay closed together.
    EXPECT_EQ(module->KoDzieci.Active(), answer == PromptAnswer::Yes);
    EXPECT_EQ(module->KopopPraca.Active(), answer == PromptAnswer::Yes);
  }
  prompts->Verify();
  EXPECT_TRUE(FileNameExists("Dzieci.sch"));
  EXPECT_TRUE(Stored().empty());
}

// The checks cover only one row in each grid; the looks themselves are left to the pictures taken.
TEST_F(FamilyTabs, TheTabAndItsDialogsLookRight) {
  CreateDaneDod();
  Edit("NOW01", [&](TDaneOsobowe& w) {
    Confirm<TEditDzieci1>({{"EImie", "Jaś"}, {"EData", "05-12-23"}, {"EInne", "05231201237"}, {"EStopPokr", "0001"}});
    w.BTnDodajDzieciClick();
    Confirm<TEditPopPraca1>({{"ENazwazak", "Zakłady Łódzkie"}, {"EData", "99-02-01"}, {"EDataZwoln", "04-12-31"}});
    w.AbtnDodajPracClick();
    EXPECT_EQ(Rows(w.XDBGrid1), 1);
    EXPECT_EQ(Rows(w.XDBGrid2), 1);
    Screenshot(&w, "employee_didur3");
    OnNextModal<TEditDzieci1>([](TEditDzieci1& d) { Screenshot(&d, "dialog_dziecko"); });
    w.XDBGrid1DblClick();
    OnNextModal<TEditPopPraca1>([](TEditPopPraca1& d) { Screenshot(&d, "dialog_poprzednia_praca"); });
    w.XDBGrid2DblClick();
  });
}

}  // namespace
}  // namespace didur::testing
