// The employee browser over a folder of its own: the panel, photo and notes
// of the current row, the order from the titles, and adding, changing,
// searching and deleting employees through the editor, with the files
// checked after.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "personnel/employee_notes.h"
#include "personnel/employee_store.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/dane_osobowe.h"
#include "platform/grid_model.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/query_builder_dialog.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/isam/format_checker.h"
#include "tests/personnel/personnel_files.h"
#include "tests/shell/modal_driver.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Records hold their text in Mazovia while the literals here are UTF-8, so a literal with Polish
// letters passes through this before it is stored, built into a key or compared with Str. Plain
// ASCII has the same bytes in both, so "Nowak" can be compared as it stands.
std::string M(const char* utf8) { return Utf8ToMazovia(utf8); }

// Builds a small personnel folder, runs the browser's modal loop over it and then reads the files
// back. Fifty persons are stored with a personnel record, a ZUS card and a tax card; the first has
// notes, a photo and a child as well. A driver is queued before the call that opens its window,
// because that call returns only after the window closes.
class EmployeeBrowser : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // The files must exist before CreateWindows below, because the data module's factory opens its
    // startup tables while making the module. A failed creation ends the set-up with the engine's
    // message.
    for (FileSet set : {FileSet::BazaOsob, FileSet::ZusOsob, FileSet::KartPod, FileSet::DaneCfg, FileSet::BazaUmowy,
                        FileSet::BazaSwiadPracy, FileSet::SkladKartPod, FileSet::SkladZusOsob, FileSet::PlacOsob})
      ASSERT_TRUE(CreateFileSet(set)) << Engine.EngineError;
    IsamIndDescr iid{};
    // The key is 23 bytes: the index in 14, the kind of entry in 1 and the date in 8. Duplicates
    // are allowed, so two entries with the same index, kind and date can both be stored.
    iid.keys[0] = {23, true};
    NewFileblock("DaneDod", L::Dzieci.RecordLength(), 1, iid);
    ASSERT_TRUE(Engine.EngineOk);
    persons = PolishPersons(50);
    for (const Person& p : persons) {
      Put(FileSet::BazaOsob, PersonRecord(p));
      PutCards(p.index, p.name);
    }
    Windows().Register<TBrowKartOsob>("BrowKartOsob");
    Windows().Register<TDaneOsobowe>("DaneOsobowe");
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TDMDidur1>("DMDidur1", [] {
      auto module = std::make_unique<TDMDidur1>();
      module->OpenStartupTables();
      return module;
    });
    CreateWindows();
    browser = BrowKartOsob();
    ASSERT_NE(browser, nullptr);
    // The first person has notes, a photo, a child.
    browser->KoOsobExt.CreateDataFiles();
    // The bytes are A, CR LF, Bc, CR LF, CR LF: nine characters, so LenOpis becomes 10 with the
    // closing byte. The memo is later expected to show "A\nBc\n", that is, line ends turned into
    // single newlines and the last one dropped.
    PutNotes(persons[0].index, "A\r\nBc\r\n\r\n");
    QDir().mkpath("picture");
    QImage photo(130, 170, QImage::Format_Indexed8);
    // An indexed image takes its colours from the palette, so filling with 90 gives the grey (90,
    // 90, 90). The folder is made beforehand because save does not create it, and the file name is
    // the person's index.
    photo.setColorCount(256);
    for (int i = 0; i < 256; ++i) photo.setColor(i, qRgb(i, i, i));
    photo.fill(90);
    ASSERT_TRUE(photo.save(QString::fromStdString("picture/" + persons[0].index + ".bmp"), "BMP"));
    Record child(L::Dzieci);
    child.SetStr("IndeksOsob", M(persons[0].index.c_str()));
    child.SetInt("TypDanej", 1);
    PutWith("DaneDod", child);
  }

  // Adds a record and its key under one lock on the whole file. The data record goes first because
  // InsertKey needs the record number that AddDataRecord puts into recno. The key is built by the
  // DaneDod rule whatever name is passed, so this suits that file alone.
  static void PutWith(const std::string& name, const Record& rec) {
    FileblockHandle h;
    AttachFileblock(h, name, false, false, false, true);
    Record copy = rec;
    std::int32_t recno = 0;
    LockWholeFileblock(h);
    AddDataRecord(h, recno, copy.Span());
    std::string key;
    BuildKey(FileSet::DaneDod, rec.Data(), 1, key);
    InsertKey(h, 1, recno, key);
    UnlockWholeFileblock(h);
    DetachFileblock(h);
    ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  }

  // Gives a person both cards of the year. It does not look for a personnel record, so a test can
  // also use it to leave cards behind under an index nobody has.
  static void PutCards(const std::string& index, const std::string& name) {
    Record zus(L::KarZus);
    zus.SetStr("Indeksosob", M(index.c_str()));
    zus.SetStr("NazwaOsob", M(name.c_str()));
    Put(FileSet::ZusOsob, zus);
    Record tax(L::KarPod);
    tax.SetStr("Indeksosob", M(index.c_str()));
    tax.SetStr("NazwaOsob", M(name.c_str()));
    Put(FileSet::KartPod, tax);
  }

  // Writes one notes record through the browser's own table and leaves the table closed. LenOpis
  // counts the text and its closing 0x1A byte. SetFieldBytes receives a bare pointer, so the
  // buffer is filled out with zeros to 848 bytes; text and closing byte together must fit in that,
  // as resize would cut a longer text while LenOpis kept the full count.
  void PutNotes(const std::string& index, const std::string& text) {
    TBtTable& notes = browser->KoOsobExt;
    if (!notes.Active()) notes.Open();
    notes.Insert();
    notes.FieldByName("IndeksOsob").SetAsString(M(index.c_str()));
    std::string bytes = text + "\x1a";
    bytes.resize(848, '\0');
    notes.FieldByName("LenOpis").SetAsInteger(static_cast<int>(text.size() + 1));
    notes.SetFieldBytes(notes.FieldByName("Opis"), bytes.data());
    notes.Post();
    notes.Close();
  }

  // Looks a record up by its key and reads it into rec. The index comes in UTF-8 and is turned
  // into Mazovia before the key is built; without that an index such as ŁÓDŹ1 would not match its
  // stored key.
  static bool Stored(FileSet set, const std::string& index_utf8, Record& rec) {
    return Find(set, PersonKey(M(index_utf8.c_str())), rec);
  }

  static PictureField* Field(TDaneOsobowe& w, const char* name) { return w.findChild<PictureField*>(name); }

  // The next editor: the index and the name typed, then "Zapisz".
  static void NextEditorSaves(const char* index, const char* name) {
    // The typing runs later, inside the editor's modal loop, so the two pointers are captured by
    // value and must still be valid then; string literals are. A null pointer leaves that field as
    // the editor shows it.
    OnNextModal<TDaneOsobowe>([index, name](TDaneOsobowe& w) {
      if (index != nullptr) Type(Field(w, "EIndeks"), QString::fromUtf8(index));
      if (name != nullptr) Type(Field(w, "ENazwaOsob"), QString::fromUtf8(name));
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
  }

  // Runs fn inside the browser's modal loop.
  void InBrowser(std::function<void(TBrowKartOsob&)> fn) {
    OnNextModal<TBrowKartOsob>(std::move(fn));
    browser->ShowModal();
  }

  std::string CurrentIndex() { return MazoviaToUtf8(browser->QuOsoba.FieldByName("IndeksOsob").AsString()); }

  void ExpectSoundFiles() {
    for (const std::string& name : {FileNameOf(FileSet::BazaOsob), FileNameOf(FileSet::ZusOsob),
                                    FileNameOf(FileSet::KartPod), std::string("OpisOsob"), std::string("DaneDod")}) {
      const FormatCheck check = CheckFileblockFiles(name);
      // The message is evaluated even when the check passes far enough to choose its text, so
      // faults.front() is reached only for a failed check: front() of an empty vector is
      // undefined.
      EXPECT_TRUE(check.ok()) << name << ": " << (check.ok() ? "" : check.faults.front());
    }
  }

  std::vector<Person> persons;
  TBrowKartOsob* browser = nullptr;
};

TEST_F(EmployeeBrowser, PanelPhotoAndNotesFollowTheRow) {
  InBrowser([&](TBrowKartOsob& w) {
    EXPECT_EQ(w.windowTitle(), "Kartoteki Osob");
    EXPECT_EQ(w.LPIndeksOsob->text().toStdString(), persons[0].index);
    EXPECT_EQ(w.LPNazwisko->text().toStdString(), persons[0].name);
    EXPECT_EQ(w.MemoOsob->toPlainText(), "A\nBc\n");
    EXPECT_TRUE(w.Image1->isVisible());
    EXPECT_EQ(w.DBGrid1->TitleOf(0), "Indeks");
    EXPECT_EQ(w.DBGrid1->TitleOf(2), "Imię ");
    const QString dir = QStringLiteral(DIDUR_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().toImage().save(dir + "/employee_browser.png"));
    // The second person has neither notes nor a photo, so this move shows that the panel clears
    // what the first row left there. The move back shows that the notes are loaded again for the
    // row and not just once at opening.
    w.DBGrid1->SetCurrentRow(1);
    EXPECT_EQ(w.LPIndeksOsob->text().toStdString(), persons[1].index);
    EXPECT_EQ(w.MemoOsob->toPlainText(), "");
    EXPECT_FALSE(w.Image1->isVisible());
    w.DBGrid1->SetCurrentRow(0);
    EXPECT_EQ(w.MemoOsob->toPlainText(), "A\nBc\n");
  });
}

TEST_F(EmployeeBrowser, TwoTitleClicksGiveOneOrderLineOfBothFields) {
  InBrowser([&](TBrowKartOsob& w) {
    QHeaderView* header = w.DBGrid1->horizontalHeader();
    for (const char* field : {"Nazwaosob", "Imie1"}) {
      const int column = w.DBGrid1->ColumnOf(field);
      ASSERT_GE(column, 0) << field;
      // The click goes to the viewport, which is the part of a header that receives the mouse.
      // ColumnOf gives a position on screen, so logicalIndex turns it into the section number that
      // sectionViewportPosition expects; the point lies 4 pixels inside the section at half its
      // height.
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(header->logicalIndex(column)) + 4, header->height() / 2));
    }
    EXPECT_EQ(w.QuOsoba.SQL, (std::vector<std::string>{"Select * From BOsoba", "Order by Nazwaosob, Imie1"}));
    auto click = [&](const char* field) {
      const int column = w.DBGrid1->ColumnOf(field);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(header->logicalIndex(column)) + 4, header->height() / 2));
    };
    // Ascending, descending, none: with no order field left, no order line.
    click("Imie1");
    EXPECT_EQ(w.QuOsoba.SQL, (std::vector<std::string>{"Select * From BOsoba", "Order by Nazwaosob, Imie1 DESC"}));
    // From "Nazwaosob, Imie1 DESC" this third click on Imie1 removes it and leaves Nazwaosob
    // ascending. The next click makes Nazwaosob descending and the last removes it too, so the
    // whole order line goes and not merely its fields.
    click("Imie1");
    click("Nazwaosob");
    click("Nazwaosob");
    EXPECT_EQ(w.QuOsoba.SQL, (std::vector<std::string>{"Select * From BOsoba"}));
    EXPECT_TRUE(w.QuOsoba.Active());
    click("Nazwaosob");
    // A cancelled query builder leaves the query as it was.
    OnNextModal<TQueryBuilderDialog>([](TQueryBuilderDialog& b) { QTest::mouseClick(b.BAnuluj, Qt::LeftButton); });
    w.Button8Click();
    EXPECT_TRUE(w.QuOsoba.Active());
    EXPECT_EQ(w.QuOsoba.SQL, (std::vector<std::string>{"Select * From BOsoba", "Order by Nazwaosob"}));
    // The rows follow the order.
    std::string previous;
    for (w.QuOsoba.First(); !w.QuOsoba.Eof(); w.QuOsoba.Next()) {
      const std::string name = MazoviaToUtf8(w.QuOsoba.FieldByName("NazwaOsob").AsString());
      // Names are compared by the Polish alphabet because byte order would put a name beginning
      // with Ł after those beginning with Z. Equal neighbours are accepted, as surnames may
      // repeat.
      EXPECT_LE(ComparePolish(previous, name), 0) << previous << " " << name;
      previous = name;
    }
  });
}

// One employee is carried through the steps, which therefore depend on their order. The personnel
// count goes from 50 to 51 with the addition, stays at 51 when the duplicate is refused, and
// returns to 50 when the first person is deleted.
TEST_F(EmployeeBrowser, AddEditSearchAndDelete) {
  // Add an index of Polish letters; its cards carry the name in Mazovia.
  InBrowser([&](TBrowKartOsob& w) {
    NextEditorSaves("ŁÓDŹ1", "Żak");
    w.TBAddOsobClick();
    EXPECT_EQ(CurrentIndex(), "ŁÓDŹ1");
  });
  Record rec(L::Osoby);
  ASSERT_TRUE(Stored(FileSet::BazaOsob, "ŁÓDŹ1", rec));
  EXPECT_EQ(rec.Str("NazwaOsob"), M("Żak"));
  Record zus(L::KarZus);
  ASSERT_TRUE(Stored(FileSet::ZusOsob, "ŁÓDŹ1", zus));
  EXPECT_EQ(zus.Str("NazwaOsob"), M("Żak"));
  EXPECT_EQ(zus.Str("Indeksosob"), M("ŁÓDŹ1"));
  Record tax(L::KarPod);
  ASSERT_TRUE(Stored(FileSet::KartPod, "ŁÓDŹ1", tax));
  EXPECT_EQ(tax.Str("NazwaOsob"), M("Żak"));

  // Its lower-case duplicate is refused; nothing is written.
  prompts->Expect("Taki indeks już istnieje");
  InBrowser([&](TBrowKartOsob& w) {
    NextEditorSaves("łódź1", "Inny");
    w.TBAddOsobClick();
  });
  prompts->Verify();
  EXPECT_EQ(Count(FileSet::BazaOsob), 51);

  // Edit: the name changes in the record and the cards; the rest stays.
  const std::vector<std::uint8_t> before = rec.Buffer();
  // The question puts three spaces between the index and the name. No first name was typed for
  // this employee, so the surname follows them directly.
  prompts->ExpectYes("Czy zmienić dane pracownika  ŁÓDŹ1   Żak");
  InBrowser([&](TBrowKartOsob& w) {
    ASSERT_TRUE(w.QuOsoba.Locate("Indeksosob", M("ŁÓDŹ1"), {}));
    NextEditorSaves(nullptr, "Nowak");
    w.DBGrid1DblClick();
    EXPECT_EQ(CurrentIndex(), "ŁÓDŹ1");
  });
  prompts->Verify();
  ASSERT_TRUE(Stored(FileSet::BazaOsob, "ŁÓDŹ1", rec));
  EXPECT_EQ(rec.Str("NazwaOsob"), "Nowak");
  const FieldRef name = L::Osoby.Field("NazwaOsob");
  for (std::size_t i = 0; i < before.size(); ++i)
    if (i < name.offset || i >= name.offset + name.bytes) {
      ASSERT_EQ(rec.Buffer()[i], before[i]) << "byte " << i;
    }
  ASSERT_TRUE(Stored(FileSet::ZusOsob, "ŁÓDŹ1", zus));
  EXPECT_EQ(zus.Str("NazwaOsob"), "Nowak");

  // The fields the editor edits beyond the personnel record's usual ones
  // come from the row and are stored.
  prompts->ExpectYes("Czy zmienić dane pracownika  ŁÓDŹ1   Nowak");
  InBrowser([&](TBrowKartOsob& w) {
    ASSERT_TRUE(w.QuOsoba.Locate("Indeksosob", M("ŁÓDŹ1"), {}));
    // The editor is opened twice but one question is queued, because the second opening is
    // cancelled. That opening reads the account back through the browser's row; the check after
    // the loop reads it from the file.
    OnNextModal<TDaneOsobowe>([](TDaneOsobowe& e) {
      Type(Field(e, "EKontoOsoby"), "12345");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    w.DBGrid1DblClick();
    ASSERT_TRUE(w.QuOsoba.Locate("Indeksosob", M("ŁÓDŹ1"), {}));
    OnNextModal<TDaneOsobowe>([](TDaneOsobowe& e) {
      EXPECT_EQ(Field(e, "EKontoOsoby")->Text().trimmed(), "12345");
      QTest::mouseClick(e.BitBtn2, Qt::LeftButton);
    });
    w.DBGrid1DblClick();
  });
  prompts->Verify();
  ASSERT_TRUE(Stored(FileSet::BazaOsob, "ŁÓDŹ1", rec));
  EXPECT_EQ(rec.Str("KontoOsoby"), "12345");

  // Search: an unknown index, then a known one changed as in Edit.
  prompts->Expect("Brak pracownika o indeksie ZZZ");
  prompts->ExpectYes("Czy zmienić dane pracownika  " + persons[4].index + "   " + persons[4].first + persons[4].name);
  InBrowser([&](TBrowKartOsob& w) {
    // Null is passed for the name because a search lets the clerk type the index alone; the name
    // field is read-only in that mode.
    NextEditorSaves("ZZZ", nullptr);
    w.TBszukajOsobClick();
    // One click on search opens the editor twice: first to take the index, then on the employee
    // found. The driver for the second window is therefore queued inside the first, and a single
    // call of TBszukajOsobClick runs both.
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& e) {
      Type(Field(e, "EIndeks"), QString::fromStdString(persons[4].index));
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      OnNextModal<TDaneOsobowe>([](TDaneOsobowe& e2) {
        Type(Field(e2, "ENazwaOsob"), "Szukany");
        QTest::mouseClick(e2.BitBtn1, Qt::LeftButton);
      });
    });
    w.TBszukajOsobClick();
    EXPECT_EQ(CurrentIndex(), persons[4].index);
  });
  prompts->Verify();
  ASSERT_TRUE(Stored(FileSet::BazaOsob, persons[4].index, rec));
  EXPECT_EQ(rec.Str("NazwaOsob"), "Szukany");

  // Delete the first person: his cards, notes, photo and child go; the
  // others' records stay.
  const std::string first = persons[0].index;
  prompts->ExpectYes("Czy usunąc dane pracownika " + first + "   " + persons[0].first + persons[0].name +
                     "\nUsunięte zostaną też: kartoteka podatkowa i kartoteka ZUS za rok 2006, dzieci, poprzednie "
                     "zatrudnienie, notatki i zdjęcie.");
  InBrowser([&](TBrowKartOsob& w) {
    w.QuOsoba.First();
    w.TBDelOsobClick();
    EXPECT_NE(CurrentIndex(), first);
  });
  prompts->Verify();
  EXPECT_FALSE(Stored(FileSet::BazaOsob, first, rec));
  EXPECT_FALSE(Stored(FileSet::ZusOsob, first, zus));
  EXPECT_FALSE(Stored(FileSet::KartPod, first, tax));
  EXPECT_EQ(Count(FileSet::BazaOsob), 50);
  EXPECT_EQ(Count(FileSet::ZusOsob), 50);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString("picture/" + first + ".bmp")));
  browser->KoOsobExt.Open();
  EXPECT_FALSE(browser->KoOsobExt.KeyExists(PersonKey(first)));
  ExpectSoundFiles();
}

// The delete question names what goes with the employee and what stays:
// the monthly entries of his cards with their number, his payroll cards of
// the year, his contract and his certificate, each only where he has it.
// "Nie" deletes nothing.
TEST_F(EmployeeBrowser, TheDeleteQuestionSaysWhatGoesAndWhatStays) {
  // The fifty-first person of the same list gets a personnel record and no cards. His question
  // must therefore leave out both cards and have no line about what stays.
  const Person without = PolishPersons(51).back();
  Put(FileSet::BazaOsob, PersonRecord(without));
  auto entries = [](FileSet set, const RecordLayout& layout, const Person& p, int months) {
    for (int m = 1; m <= months; ++m) {
      Record e(layout);
      e.SetStr("Indeksosob", M(p.index.c_str()));
      e.SetStr("Miesiac", std::to_string(m));
      Put(set, e);
    }
  };
  // The counts differ from file to file, so a question that took the number of one card for the
  // other would not match: 1 and 2 for the first of these persons, 5 and none for the second, none
  // and 12 for the third.
  entries(FileSet::SkladKartPod, L::SkKaPo, persons[1], 1);
  entries(FileSet::SkladZusOsob, L::SkKZus, persons[1], 2);
  entries(FileSet::SkladKartPod, L::SkKaPo, persons[2], 5);
  entries(FileSet::SkladZusOsob, L::SkKZus, persons[3], 12);
  Record pay(L::PlacOsob);
  pay.SetStr("Indeksosob", M(persons[1].index.c_str()));
  pay.SetStr("DataWyplaty", "06-03-10");
  Put(FileSet::PlacOsob, pay);
  auto document = [](FileSet set, const RecordLayout& layout, const Person& p) {
    Record doc(layout);
    doc.SetStr("IndeksOsob", M(p.index.c_str()));
    Put(set, doc);
  };
  document(FileSet::BazaUmowy, L::UmowyP, persons[2]);
  document(FileSet::BazaSwiadPracy, L::SwPrac03, persons[2]);
  document(FileSet::BazaUmowy, L::UmowyP, persons[3]);

  const std::string cards = "kartoteka podatkowa i kartoteka ZUS za rok 2006, ";
  const std::string family = "dzieci, poprzednie zatrudnienie, notatki i zdjęcie.";
  // This piece follows the number inside the opened bracket: "(1" and this text give one bracket
  // holding the count and the note on the tax forms. The ZUS entries have the bare number.
  const std::string tax_entries = "; liczą się w PIT-4, PIT-4R i w sumach zestawienia)";
  struct Case {
    const Person* person;
    std::string goes;
    std::string stays;  // empty: the question has no such line
  };
  // What stays is listed with commas and "oraz" before the last item. Where both cards have
  // entries, they form one item joined by "i", so the first person's payroll cards come after
  // "oraz" without a comma.
  const Case cases[] = {
      {&persons[1], cards + family,
       "wpisy miesięczne kartoteki podatkowej (1" + tax_entries + " i kartoteki ZUS (2) oraz karty płacowe za rok 2006."},
      {&persons[2], cards + family,
       "wpisy miesięczne kartoteki podatkowej (5" + tax_entries + ", umowa o pracę oraz świadectwo pracy."},
      {&persons[3], cards + family, "wpisy miesięczne kartoteki ZUS (12) oraz umowa o pracę."},
      {&without, family, ""},
  };
  const int people = Count(FileSet::BazaOsob);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person->index);
    const std::string question = "Czy usunąc dane pracownika " + c.person->index + "   " + c.person->first +
                                 c.person->name + "\nUsunięte zostaną też: " + c.goes +
                                 (c.stays.empty() ? "" : "\nPozostają: " + c.stays);
    prompts->ExpectNo(question);
    InBrowser([&](TBrowKartOsob& w) {
      ASSERT_TRUE(w.QuOsoba.Locate("IndeksOsob", M(c.person->index.c_str()), {}));
      w.TBDelOsobClick();
    });
    prompts->Verify();
  }
  // People are compared with the count taken before the questions, which includes the person
  // without cards: 51. The cards stay at 50 because he never had one.
  EXPECT_EQ(Count(FileSet::BazaOsob), people);
  EXPECT_EQ(Count(FileSet::ZusOsob), 50);
  EXPECT_EQ(Count(FileSet::KartPod), 50);
}

TEST_F(EmployeeBrowser, ANewEmployeeWithNothingTypedIsRefusedAndNothingStored) {
  prompts->Expect("Niepoprawny indeks: Indeks");
  bool open = false;
  InBrowser([&](TBrowKartOsob& w) {
    // The refused editor stays open, so the driver has to close it itself. Whether it was visible,
    // with the focus in the index, is read before reject, since afterwards the answer would be no
    // in either case.
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& e) {
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      open = e.isVisible() && Field(e, "EIndeks")->hasFocus();
      e.reject();
    });
    w.TBAddOsobClick();
  });
  prompts->Verify();
  EXPECT_TRUE(open);
  for (FileSet set : {FileSet::BazaOsob, FileSet::ZusOsob, FileSet::KartPod}) EXPECT_EQ(Count(set), 50);
}

TEST_F(EmployeeBrowser, AfterZapiszThePanelShowsWhatWasSavedAndTheRowIsInView) {
  // The first person's notes and photo replaced in his editor.
  QImage red(130, 170, QImage::Format_Indexed8);
  red.setColorCount(256);
  for (int i = 0; i < 256; ++i) red.setColor(i, qRgb(i, 0, 0));
  // Palette entry 200 is (200, 0, 0), and the whole image is filled with it. One pixel of the
  // browser's photo is then enough to tell it from the grey one stored by the set-up.
  red.fill(200);
  ASSERT_TRUE(red.save("red.bmp", "BMP"));
  // The editor asks this function for the picture's file name, so replacing it keeps a real file
  // dialog from opening and stopping the test.
  Windows().Get<TDaneOsobowe>("DaneOsobowe")->OpenPictureDialog1 = [] { return QStringLiteral("red.bmp"); };
  prompts->ExpectYes("Czy zmienić dane pracownika  " + persons[0].index + "   " + persons[0].first + persons[0].name);
  QString notes, cancelled_notes;
  QRgb photo = 0;
  bool added_in_view = false;
  QString added_panel;
  InBrowser([&](TBrowKartOsob& w) {
    w.QuOsoba.First();
    OnNextModal<TDaneOsobowe>([](TDaneOsobowe& e) {
      // The page with the notes and the photo is brought to the front so that its buttons can be
      // clicked. Notes and photo have save buttons of their own, pressed here before the editor's
      // "Zapisz".
      e.DaneOdsobowe->setCurrentWidget(e.findChild<QWidget*>("TDDodatkowe"));
      e.MemoOsob2->selectAll();
      e.MemoOsob2->insertPlainText("Nowe");
      QTest::mouseClick(e.BTnZapiszOpis, Qt::LeftButton);
      QTest::mouseClick(e.BTnCzytaj, Qt::LeftButton);
      QTest::mouseClick(e.BTnZapisz, Qt::LeftButton);
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    w.DBGrid1DblClick();
    notes = w.MemoOsob->toPlainText();
    photo = w.Image1->pixmap().toImage().pixel(10, 10);
    // Saved by its button, the notes show also when the editor is cancelled.
    OnNextModal<TDaneOsobowe>([](TDaneOsobowe& e) {
      e.DaneOdsobowe->setCurrentWidget(e.findChild<QWidget*>("TDDodatkowe"));
      e.MemoOsob2->selectAll();
      e.MemoOsob2->insertPlainText("Jeszcze nowsze");
      QTest::mouseClick(e.BTnZapiszOpis, Qt::LeftButton);
      QTest::mouseClick(e.BitBtn2, Qt::LeftButton);
    });
    w.DBGrid1DblClick();
    cancelled_notes = w.MemoOsob->toPlainText();
    // A new employee, last of the fifty-one: his row current and in view.
    NextEditorSaves("ZZZ9", "Żurek");
    w.TBAddOsobClick();
    // Position and panel are read while the browser is still shown. The current cell's rectangle
    // must lie wholly within the viewport, so a row that is current but scrolled out of sight, or
    // half cut off, fails.
    const QModelIndex current = w.DBGrid1->currentIndex();
    added_in_view = current.isValid() && w.DBGrid1->viewport()->rect().contains(w.DBGrid1->visualRect(current));
    added_panel = w.LPIndeksOsob->text();
  });
  prompts->Verify();
  EXPECT_EQ(notes, "Nowe");
  EXPECT_EQ(cancelled_notes, "Jeszcze nowsze");
  EXPECT_EQ(photo, qRgb(200, 0, 0));
  EXPECT_TRUE(added_in_view);
  EXPECT_EQ(added_panel, "ZZZ9");
}

TEST_F(EmployeeBrowser, WyjscieClosesTheBrowser) {
  bool closed = false;
  InBrowser([&](TBrowKartOsob& w) {
    // Visibility is read straight after the click, inside the driver. Once ShowModal has returned
    // the window is gone however it was closed, and the check would prove nothing about the
    // button.
    QTest::mouseClick(w.findChild<QToolButton*>("ToolButton8"), Qt::LeftButton);
    closed = !w.isVisible();
  });
  EXPECT_TRUE(closed);
}

TEST_F(EmployeeBrowser, AfterNoToTheNotesQuestionTheBrowserWorksWithoutNotesWhileShown) {
  // The set-up has created the notes file, so its data and its index are both removed before the
  // browser is shown; this is what makes it ask whether to create them.
  for (const char* ext : {"DAT", "IX"})
    ASSERT_TRUE(QFile::remove(QString::fromStdString(NameWithExtension("OpisOsob", ext))));
  prompts->ExpectNo(kNotesCreateQuestion);
  bool edited = false;
  InBrowser([&](TBrowKartOsob& w) {
    // Activated again after the editor: not asked again, and the editor opens.
    for (int i = 0; i < 2; ++i) {
      OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& e) {
        edited = true;
        e.reject();
      });
      w.DBGrid1DblClick();
      w.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    EXPECT_EQ(w.MemoOsob->toPlainText(), "");
  });
  prompts->Verify();
  EXPECT_TRUE(edited);
  // Shown again, the browser asks again.
  prompts->ExpectNo(kNotesCreateQuestion);
  InBrowser([](TBrowKartOsob&) {});
  prompts->Verify();
}

TEST_F(EmployeeBrowser, AnEmployeeDeletedMeanwhileIsNotWritten) {
  const std::string index = persons[2].index;
  prompts->ExpectYes("Czy zmienić dane pracownika  " + index + "   " + persons[2].first + persons[2].name);
  prompts->Expect("Nie znaleziono danych pracownika " + index + ". Zmian nie zapisano.");
  InBrowser([&](TBrowKartOsob& w) {
    ASSERT_TRUE(w.QuOsoba.Locate("Indeksosob", index, {}));
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& e) {
      // Another station deletes him while the editor is open.
      TBtTable& osoby = DMDidur1->KoOsoba;
      // The record is deleted through the data module's table and not through the browser, so the
      // cards remain. After "Zapisz" the ZUS card must still have the old name, which shows that
      // the save stopped before the cards too.
      ASSERT_TRUE(osoby.Locate("", PersonKey(index), {}));
      osoby.Delete();
      Type(Field(e, "ENazwaOsob"), "Zmiana");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    w.DBGrid1DblClick();
  });
  prompts->Verify();
  EXPECT_EQ(Count(FileSet::BazaOsob), 49);
  Record zus(L::KarZus);
  ASSERT_TRUE(Stored(FileSet::ZusOsob, index, zus));
  EXPECT_EQ(zus.Str("NazwaOsob"), M(persons[2].name.c_str()));
}

TEST_F(EmployeeBrowser, LeftoversUnderANewIndex) {
  // Two kinds of leftovers: X1 has cards of the year and no person, Y1 has one monthly tax entry
  // alone. The first is refused outright; the second is put to the clerk, who says no and then
  // yes.
  PutCards("X1", "Dawny");
  Record month(L::SkKaPo);
  month.SetStr("Indeksosob", "Y1");
  month.SetStr("Miesiac", "01");
  Put(FileSet::SkladKartPod, month);

  prompts->Expect("Pod indeksem X1 jest już karta ZUS lub podatkowa roku. Nic nie zapisano.");
  prompts->ExpectNo(
      "Pod tym indeksem są dane usuniętego pracownika (wpisy miesięczne, karty płacowe lub dokumenty). Czy mimo to "
      "dodać?");
  prompts->ExpectYes(
      "Pod tym indeksem są dane usuniętego pracownika (wpisy miesięczne, karty płacowe lub dokumenty). Czy mimo to "
      "dodać?");
  InBrowser([&](TBrowKartOsob& w) {
    NextEditorSaves("X1", "Nowy");
    w.TBAddOsobClick();
    NextEditorSaves("Y1", "Nowy");
    w.TBAddOsobClick();
    // Counted before the third attempt: neither the refusal for X1 nor the "Nie" for Y1 may have
    // stored a person.
    EXPECT_EQ(Count(FileSet::BazaOsob), 50);
    NextEditorSaves("Y1", "Nowy");
    w.TBAddOsobClick();
    EXPECT_EQ(CurrentIndex(), "Y1");
  });
  prompts->Verify();
  EXPECT_EQ(Count(FileSet::BazaOsob), 51);
  // Fifty cards from the set-up, one left over under X1 and one made for Y1 give 52, while the
  // persons are 51.
  EXPECT_EQ(Count(FileSet::ZusOsob), 52);
  ExpectSoundFiles();
}

TEST_F(EmployeeBrowser, OpeningOverManyEmployeesReadsTwoGridWindowsAtMost) {
  std::vector<Person> many = PolishPersons(5000);
  // Starts at 50 because the set-up has stored the first fifty already.
  for (std::size_t i = 50; i < many.size(); ++i) Put(FileSet::BazaOsob, PersonRecord(many[i]));
  InBrowser([&](TBrowKartOsob& w) {
    // The limit is two windows of the grid whatever the size of the file, so an opening that
    // walked through all 5000 rows would fail here.
    EXPECT_LE(w.QuOsoba.Table("BOsoba")->RowsRead(), 2 * DataSetGridModel::kWindowRows);
    EXPECT_EQ(CurrentIndex(), persons[0].index);
  });
}

}  // namespace
}  // namespace didur::testing
