// The editor's tab "Didur IV": the employee's photo, copied into the folder
// "picture" when it is a 130 × 170 bitmap of 256 colours, and his notes,
// one record of the notes file, both stored at once by their buttons.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <iterator>
#include <optional>

#include "data/layouts.h"
#include "data/text_utils.h"
#include "personnel/employee_notes.h"
#include "personnel/employee_photo.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/dane_osobowe.h"
#include "platform/codepages.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/record_station.h"
#include "tests/support/refusing_medium.h"
#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

namespace L = layouts;

class PhotoAndNotes : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TDaneOsobowe>("DaneOsobowe");
    CreateWindows();
    form = Windows().Get<TDaneOsobowe>("DaneOsobowe");
    ASSERT_NE(form, nullptr);
    notes = std::make_unique<TBtTable>();
    SetUpNotesTable(*notes);
    prompts->ExpectYes(kNotesCreateQuestion);
    ASSERT_TRUE(OpenNotesTable(*notes));
    form->KoOsobExt = notes.get();
    form->OpenPictureDialog1 = [this] { return chosen; };
  }
  void TearDown() override {
    notes.reset();
    DictionaryTest::TearDown();
  }

  // Opens the editor of the employee (index in the clerk's letters) on
  // "Didur IV" and runs drive there.
  void Edit(const char* index, std::function<void(TDaneOsobowe&)> drive, EmployeeFlow flow = EmployeeFlow::Edit) {
    Record osoba(L::Osoby), zus(L::ZusOsobEdit), tax(L::KarPod);
    osoba.SetStr("IndeksOsob", Utf8ToMazovia(index));
    OnNextModal<TDaneOsobowe>([drive](TDaneOsobowe& w) {
      w.DaneOdsobowe->setCurrentIndex(3);
      drive(w);
    });
    form->EditEmployee(osoba, zus, tax, flow);
  }

  // The notes record of the index: LenOpis and the bytes in use.
  std::pair<int, std::string> StoredNotes(const char* index) {
    const std::string key = UpperPl(FitStr(Utf8ToMazovia(index), 14));
    if (!notes->KeyExists(key) || !notes->Locate({}, key, {})) return {-1, {}};
    const int length = notes->FieldByName("LenOpis").AsInteger();
    std::string opis(848, '\0');
    notes->GetFieldBytes(notes->FieldByName("Opis"), opis.data());
    return {length, opis.substr(0, static_cast<std::size_t>(length))};
  }

  // The clerk's pasting over the memo's text (Enter only moves on).
  static void Paste(QPlainTextEdit* memo, const QString& text) {
    memo->selectAll();
    memo->insertPlainText(text);
  }

  static QString Bitmap(const QString& name, int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    if (format == QImage::Format_Indexed8) {
      QList<QRgb> colours;
      for (int i = 0; i < 256; ++i) colours << qRgb(i, 255 - i, i / 2);
      image.setColorTable(colours);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, static_cast<uint>((x + y) % 256));
    } else {
      image.fill(Qt::darkCyan);
    }
    EXPECT_TRUE(image.save(name, "BMP"));
    return name;
  }
  static QByteArray FileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  TDaneOsobowe* form = nullptr;
  std::unique_ptr<TBtTable> notes;
  QString chosen;
};

TEST_F(PhotoAndNotes, NotesAreStoredLineByLineAndReadBack) {
  QString shown;
  Edit("NOW01", [&](TDaneOsobowe& w) {
    Paste(w.MemoOsob2, QStringLiteral("a\nbc\n"));
    w.BTnZapiszOpisClick();
  });
  const auto [length, bytes] = StoredNotes("NOW01");
  EXPECT_EQ(length, 10);
  EXPECT_EQ(bytes, std::string("a\r\nbc\r\n\r\n\x1a"));
  EXPECT_EQ(ReadNotes(*notes, "NOW01"), (std::vector<std::string>{"a", "bc", ""}));
  bool moved_on = false;
  Edit("NOW01", [&](TDaneOsobowe& w) {
    // Enter in the notes moves on instead of starting a line.
    w.MemoOsob2->setFocus();
    QTest::keyClick(w.MemoOsob2, Qt::Key_Return);
    moved_on = !w.MemoOsob2->hasFocus();
    shown = w.MemoOsob2->toPlainText();
  });
  EXPECT_TRUE(moved_on);
  EXPECT_EQ(shown, QStringLiteral("a\nbc\n"));
}

TEST_F(PhotoAndNotes, NotesFillAtMostTheRecordAndUnchangedNotesAreNotWritten) {
  // Two lines, of 837 characters and empty: 837 + 2 + 2 line-end bytes +
  // the closing byte are 842; a character more is refused.
  const QString fits = QString(837, QLatin1Char('x')) + QStringLiteral("\n");
  Edit("NOW01", [&](TDaneOsobowe& w) {
    Paste(w.MemoOsob2, fits);
    w.BTnZapiszOpisClick();
    prompts->Expect(kNotesTooLong);
    Paste(w.MemoOsob2, fits + QStringLiteral("y"));
    w.BTnZapiszOpisClick();
    prompts->Expect("Znaku „☃” nie można zapisać w zbiorach danych: Notes");
    Paste(w.MemoOsob2, QStringLiteral("€ ok, ☃ not"));
    w.BTnZapiszOpisClick();
  });
  prompts->Verify();
  EXPECT_EQ(StoredNotes("NOW01").first, 842);
  // The limit as the message tells it: one line of 839 characters and its
  // end are 841; a character more is refused.
  Edit("NOW02", [&](TDaneOsobowe& w) {
    Paste(w.MemoOsob2, QString(839, QLatin1Char('x')));
    w.BTnZapiszOpisClick();
    prompts->Expect("Notatki są za długie (najwyżej 841 znaków, koniec każdego wiersza liczy się za 2 znaki).");
    Paste(w.MemoOsob2, QString(840, QLatin1Char('x')));
    w.BTnZapiszOpisClick();
  });
  prompts->Verify();
  EXPECT_EQ(StoredNotes("NOW02").first, 842);

  // Saved without a change, the record stays as it was even when another
  // station rewrote it meanwhile.
  ASSERT_EQ(WriteNotes(*notes, "NOW01", {"other"}), "");
  Edit("NOW01", [&](TDaneOsobowe& w) {
    ASSERT_TRUE(WriteNotes(*notes, "NOW01", {"third"}).empty());
    w.BTnZapiszOpisClick();
  });
  EXPECT_EQ(ReadNotes(*notes, "NOW01"), std::vector<std::string>{"third"});
}

// Another copy of the program saves the same person's notes while the clerk
// has them open: changed there and here, the clerk is asked by the notes'
// caption and his answer decides (the memo then shows what is stored);
// the same notes stored there, or nothing changed there, ask nothing;
// deleted there with the person, they are told gone and not written.
TEST_F(PhotoAndNotes, NotesSavedByAnotherStationMeanwhileAreAskedAbout) {
  struct Case {
    const char* name;
    const char* theirs;  // saved there meanwhile; nullptr: nothing; "": deleted
    std::optional<bool> keep_mine;  // the answer, when asked
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"nothing there", nullptr, std::nullopt, {"mine"}},
      {"changed there, mine kept", "theirs", true, {"mine"}},
      {"changed there, theirs kept", "theirs", false, {"theirs"}},
      {"the same there", "mine", std::nullopt, {"mine"}},
      {"deleted there", "", std::nullopt, {}},
  };
  RecordStation other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(WriteNotes(*notes, "NOW01", {"first"}), "");
    QString shown;
    bool modified = true;
    Edit("NOW01", [&](TDaneOsobowe& w) {
      ASSERT_EQ(w.MemoOsob2->toPlainText(), QStringLiteral("first"));
      if (c.theirs && *c.theirs) other.Notes("NOW01", c.theirs);
      if (c.theirs && !*c.theirs) other.DeleteNotes("NOW01");
      Paste(w.MemoOsob2, QStringLiteral("mine"));
      if (c.keep_mine)
        prompts->Expect("Inne stanowisko zmieniło w międzyczasie: Notes. Zapisać Twoje zmiany?",
                        *c.keep_mine ? PromptAnswer::Yes : PromptAnswer::No);
      if (c.theirs && !*c.theirs) prompts->Expect("Nie znaleziono danych pracownika NOW01. Zmian nie zapisano.");
      w.BTnZapiszOpisClick();
      shown = w.MemoOsob2->toPlainText();
      modified = w.MemoOsob2->document()->isModified();
    });
    prompts->Verify();
    EXPECT_EQ(ReadNotes(*notes, "NOW01"), c.stored);
    // The memo keeps the clerk's lines unless he kept the stored ones.
    EXPECT_EQ(shown, c.keep_mine == false ? QStringLiteral("theirs") : QStringLiteral("mine"));
    EXPECT_EQ(modified, c.theirs && !*c.theirs);
  }
}

TEST_F(PhotoAndNotes, APolishIndexInLowerCaseFindsItsNotes) {
  ASSERT_EQ(WriteNotes(*notes, Utf8ToMazovia("ŻÓŁ01"), {FromQString(QString::fromUtf8("zażółć"))}), "");
  QString shown;
  Edit("żół01", [&](TDaneOsobowe& w) { shown = w.MemoOsob2->toPlainText(); });
  EXPECT_EQ(shown, QString::fromUtf8("zażółć"));
}

TEST_F(PhotoAndNotes, ANotesFileLeftInTheMiddleOfAChangeIsRebuiltWithTheClerksConsent) {
  ASSERT_EQ(WriteNotes(*notes, "NOW01", {"kept"}), "");
  notes->Close();
  // A station killed while saving notes leaves the update flag set.
  {
    std::fstream dat("OpisOsob.DAT", std::ios::in | std::ios::out | std::ios::binary);
    dat.seekp(20);
    dat.put(1);
  }
  prompts->ExpectNo(kNotesIndexQuestion);
  EXPECT_FALSE(OpenNotesTable(*notes));
  EXPECT_FALSE(notes->Active());
  prompts->ExpectYes(kNotesIndexQuestion);
  ASSERT_TRUE(OpenNotesTable(*notes));
  prompts->Verify();
  EXPECT_EQ(ReadNotes(*notes, "NOW01"), std::vector<std::string>{"kept"});
}

// Another station with the notes open keeps their rebuild from running:
// "Tak" is told why, naming the file as the question did, and the notes stay
// closed; once the station has let go the next opening rebuilds them.
TEST_F(PhotoAndNotes, ARebuildAnotherStationKeepsFromRunningIsToldAndOfferedAgainLater) {
  ASSERT_EQ(WriteNotes(*notes, "NOW01", {"kept"}), "");
  notes->Close();
  FileblockHandle other;
  AttachFileblock(other, "OpisOsob", false, false, false, true);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  {
    std::fstream dat("OpisOsob.DAT", std::ios::in | std::ios::out | std::ios::binary);
    dat.seekp(20);
    dat.put(1);
  }
  prompts->ExpectYes(kNotesIndexQuestion);
  prompts->Expect("Zbiór OpisOsob jest otwarty na innym stanowisku; odtworzenie będzie możliwe, gdy zostanie "
                  "zamknięty.");
  EXPECT_FALSE(OpenNotesTable(*notes));
  prompts->Verify();
  EXPECT_FALSE(notes->Active());
  DetachFileblock(other);
  prompts->ExpectYes(kNotesIndexQuestion);
  ASSERT_TRUE(OpenNotesTable(*notes));
  prompts->Verify();
  EXPECT_EQ(ReadNotes(*notes, "NOW01"), std::vector<std::string>{"kept"});
}

// Makes the person's chain of sections come back on itself: his first
// continuation section links to itself. The table must be closed.
void LoopNotesChain(const std::string& index) {
  constexpr std::size_t kSection = 128;
  std::fstream dat("OpisOsob.DAT", std::ios::in | std::ios::out | std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(dat)), std::istreambuf_iterator<char>());
  for (std::size_t at = kSection; at + kSection <= bytes.size(); at += kSection) {
    // A first section in use, IndeksOsob (a short string) at offset 4.
    if (bytes.compare(at, 4, std::string(4, '\0')) != 0 || bytes.compare(at + 5, index.size(), index) != 0) continue;
    const std::string link = bytes.substr(at + kSection - 4, 4);
    std::uint32_t next = 0;
    for (int i = 3; i >= 0; --i) next = next << 8 | static_cast<std::uint8_t>(link[static_cast<std::size_t>(i)]);
    ASSERT_GT(next, 0u) << "notes of one section";
    dat.clear();
    dat.seekp(static_cast<std::streamoff>(static_cast<std::size_t>(next) * kSection + kSection - 4));
    dat.write(link.data(), 4);
    return;
  }
  FAIL() << "no notes of " << index;
}

// A chain that comes back on itself, met at the opening, at a read or at a
// write: the rebuild is offered, keeps every other person's notes and tells
// how many it left out. Declined, the file stays marked, and the next
// opening offers the rebuild again.
TEST_F(PhotoAndNotes, ALoopingNotesChainIsRebuiltKeepingTheOtherPersonsNotes) {
  enum class Met { AtOpen, AtRead, AtWrite, DeclinedAtRead };
  const std::vector<std::string> persons = {"AAA01", "NOW02", "ZZZ03"};
  for (Met met : {Met::AtOpen, Met::AtRead, Met::AtWrite, Met::DeclinedAtRead}) {
    SCOPED_TRACE(static_cast<int>(met));
    for (const std::string& index : persons) ASSERT_EQ(WriteNotes(*notes, index, {"notes of " + index}), "");
    notes->Close();
    // The first in key order is read by the opening itself.
    const std::string broken = met == Met::AtOpen ? "AAA01" : "NOW02";
    LoopNotesChain(broken);
    if (met != Met::AtOpen) {
      ASSERT_TRUE(OpenNotesTable(*notes));
    }
    switch (met) {
      case Met::AtOpen:
        prompts->ExpectYes(kNotesIndexQuestion).Expect(NotesDroppedMessage(1));
        ASSERT_TRUE(OpenNotesTable(*notes));
        break;
      case Met::AtRead:
        prompts->ExpectYes(kNotesIndexQuestion).Expect(NotesDroppedMessage(1));
        EXPECT_TRUE(ReadNotes(*notes, broken).empty());
        break;
      case Met::AtWrite:
        prompts->ExpectYes(kNotesIndexQuestion).Expect(NotesDroppedMessage(1));
        EXPECT_EQ(WriteNotes(*notes, broken, {"replaced"}), "");
        break;
      case Met::DeclinedAtRead:
        prompts->ExpectNo(kNotesIndexQuestion);
        EXPECT_TRUE(ReadNotes(*notes, broken).empty());
        notes->Close();
        prompts->ExpectYes(kNotesIndexQuestion).Expect(NotesDroppedMessage(1));
        ASSERT_TRUE(OpenNotesTable(*notes));
        break;
    }
    prompts->Verify();
    for (const std::string& index : persons) {
      const std::vector<std::string> expected =
          index != broken ? std::vector<std::string>{"notes of " + index}
          : met == Met::AtWrite ? std::vector<std::string>{"replaced"}
                                : std::vector<std::string>{};
      EXPECT_EQ(ReadNotes(*notes, index), expected) << index;
    }
  }
}

// The notes file's rebuild, offered at the opening or at a read that meets a
// broken chain, refused by a disk that fills in its copy or in its re-index,
// or an opening on a read-only medium: told once, in words, the table left
// closed; once the medium takes writes the next opening offers the rebuild
// again, which gives every person's notes back.
TEST_F(PhotoAndNotes, ANotesRebuildTheMediumRefusesIsToldOnceAndWholeAtTheNextOpening) {
  using Fault = RefusingMedium::Fault;
  constexpr int kPersons = 300;
  auto person = [](int i) { return "P" + std::to_string(1000 + i); };
  for (int i = 0; i < kPersons; ++i) ASSERT_EQ(WriteNotes(*notes, person(i), {"notes of " + person(i)}), "");
  notes->Close();
  const std::string data = ReadFileBytes("OpisOsob.DAT");
  const std::string index = ReadFileBytes("OpisOsob.IX");
  const std::int64_t copy_and_half_the_index =
      static_cast<std::int64_t>(data.size()) + static_cast<std::int64_t>(index.size()) / 2;
  const std::string broken = person(150);
  const std::string full = "Brak miejsca na dysku: zbioru OpisOsob nie można otworzyć.";
  struct Case {
    const char* name;
    Fault fault;
    std::int64_t room;
    bool at_a_read;  // else at the opening
    std::string told;
  };
  for (const Case& c : {Case{"opening, in the copy", Fault::Full, 0, false, full},
                        Case{"opening, in the index", Fault::Full, copy_and_half_the_index, false, full},
                        Case{"opening, read-only", Fault::ReadOnly, 0, false,
                             "Zbiór OpisOsob jest tylko do odczytu (brak prawa zapisu w folderze danych)."},
                        // The chain left out is logged first, and the log is refused.
                        Case{"a read, in the copy", Fault::Full, 0, true, full}}) {
    SCOPED_TRACE(c.name);
    WriteFileBytes("OpisOsob.DAT", data);
    WriteFileBytes("OpisOsob.IX", index);
    if (c.at_a_read) {
      LoopNotesChain(broken);
      ASSERT_TRUE(OpenNotesTable(*notes));
    } else {
      // Left in the middle of a change.
      std::string marked = data;
      marked[20] = 1;
      WriteFileBytes("OpisOsob.DAT", marked);
    }
    {
      RefusingMedium medium;
      medium.fault = c.fault;
      medium.room = c.room;
      if (c.fault == Fault::Full) prompts->ExpectYes(kNotesIndexQuestion);
      prompts->Expect(c.told);
      if (c.at_a_read) {
        EXPECT_TRUE(ReadNotes(*notes, broken).empty());
      } else {
        EXPECT_FALSE(OpenNotesTable(*notes));
      }
      prompts->Verify();
      EXPECT_GT(medium.refused, 0) << "the medium never refused";
    }
    EXPECT_FALSE(notes->Active());
    prompts->ExpectYes(kNotesIndexQuestion);
    if (c.at_a_read) prompts->Expect(NotesDroppedMessage(1));
    ASSERT_TRUE(OpenNotesTable(*notes));
    prompts->Verify();
    for (int i = 0; i < kPersons; ++i) {
      const std::vector<std::string> expected =
          c.at_a_read && person(i) == broken ? std::vector<std::string>{}
                                             : std::vector<std::string>{"notes of " + person(i)};
      EXPECT_EQ(ReadNotes(*notes, person(i)), expected) << person(i);
    }
    notes->Close();
  }
}

TEST_F(PhotoAndNotes, APhotoIsCopiedOnlyWhenItIsAnEightBitBitmapOfTheRightSize) {
  const QString good = Bitmap(QStringLiteral("good.bmp"), 130, 170, QImage::Format_Indexed8);
  const QString deep = Bitmap(QStringLiteral("deep.bmp"), 130, 170, QImage::Format_RGB888);
  const QString small = Bitmap(QStringLiteral("small.bmp"), 100, 170, QImage::Format_Indexed8);
  const QByteArray good_bytes = FileBytes(good);
  ASSERT_TRUE(IsPhotoBitmap(std::span<const char>(good_bytes.constData(), good_bytes.size())));
  ASSERT_FALSE(QDir(QStringLiteral("picture")).exists());
  const QString photo = QDir::currentPath() + QString::fromUtf8("/picture/Łoś1.bmp");

  QString caption_before;
  QString caption_after;
  bool shown = false;
  Edit("Łoś1", [&](TDaneOsobowe& w) {
    caption_before = w.BTnCzytaj->text();
    // Saving before a picture was loaded writes nothing.
    w.BTnZapiszClick();
    chosen = good;
    w.BTnCzytajClick();
    shown = w.Image1->isVisible();
    w.BTnZapiszClick();
  });
  EXPECT_EQ(caption_before, QString::fromUtf8("Wczytaj zdjęcie "));
  EXPECT_TRUE(shown);
  EXPECT_EQ(FileBytes(photo), good_bytes);

  for (const QString& refused : {deep, small}) {
    SCOPED_TRACE(refused.toStdString());
    Edit("Łoś1", [&](TDaneOsobowe& w) {
      caption_after = w.BTnCzytaj->text();
      chosen = refused;
      w.BTnCzytajClick();
      prompts->Expect(kPhotoRefused);
      w.BTnZapiszClick();
    });
    prompts->Verify();
    EXPECT_EQ(caption_after, QString::fromUtf8("Zmień zdjęcie"));
    EXPECT_EQ(FileBytes(photo), good_bytes);
  }
}

// A full disk or a read-only medium refuses the photo: told once, in the
// words of the program's files, the old photo kept and the clerk's picture
// still shown; "Zapisz zmiany" once the medium takes writes stores it.
TEST_F(PhotoAndNotes, APhotoTheMediumRefusesIsToldOnceAndStoredOnceItTakesWrites) {
  using Fault = RefusingMedium::Fault;
  const QString old_photo = Bitmap(QStringLiteral("old.bmp"), 130, 170, QImage::Format_Indexed8);
  // Another picture: the last point of the old one in another colour.
  std::string new_photo = ReadFileBytes("old.bmp");
  new_photo.back() = static_cast<char>(new_photo.back() + 1);
  WriteFileBytes("new.bmp", new_photo);
  const std::string photo = QDir::currentPath().toStdString() + "/picture/NOW01.bmp";
  struct Case {
    Fault fault;
    std::string told;
  };
  for (const Case& c : {Case{Fault::Full, "Nie można zapisać pliku \"" + photo + "\": brak miejsca na dysku."},
                        Case{Fault::ReadOnly, "Nie można utworzyć pliku \"" + photo +
                                                  "\": brak prawa zapisu w folderze danych."}}) {
    SCOPED_TRACE(c.told);
    ASSERT_EQ(SavePhoto("NOW01", old_photo), "");
    bool shown = false;
    bool changed = false;
    QByteArray refused_left;
    Edit("NOW01", [&](TDaneOsobowe& w) {
      chosen = QStringLiteral("new.bmp");
      w.BTnCzytajClick();
      {
        RefusingMedium medium;
        medium.fault = c.fault;
        prompts->Expect(c.told);
        w.BTnZapiszClick();
        prompts->Verify();
        EXPECT_GT(medium.refused, 0) << "the medium never refused";
      }
      shown = w.Image1->isVisible() && !w.Image1->pixmap().isNull();
      changed = w.PhotoChanged;
      refused_left = FileBytes(QString::fromStdString(photo));
      w.BTnZapiszClick();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(changed);
    EXPECT_EQ(refused_left, FileBytes(old_photo));
    EXPECT_EQ(FileBytes(QString::fromStdString(photo)), FileBytes(QStringLiteral("new.bmp")));
    EXPECT_EQ(QDir(QStringLiteral("picture")).entryList(QDir::Files), QStringList{QStringLiteral("NOW01.bmp")});
  }
}

TEST_F(PhotoAndNotes, AnIndexThatCannotNameAFileHasNoPhoto) {
  for (const char* index : {"", ".", "..", "a/b", "a\\b"}) EXPECT_FALSE(PhotoPath(index)) << index;
  EXPECT_TRUE(PhotoPath("AB.1"));
}

TEST_F(PhotoAndNotes, ANewEmployeesEditorStoresNoPhotoOrNotes) {
  ASSERT_EQ(WriteNotes(*notes, "KOW01", {"notes of another employee"}), "");
  Edit("KOW01", [&](TDaneOsobowe& w) {
    chosen = Bitmap(QStringLiteral("other.bmp"), 130, 170, QImage::Format_Indexed8);
    w.BTnCzytajClick();
  });
  bool enabled = true;
  bool others_shown = true;
  Edit(
      "NOW01",
      [&](TDaneOsobowe& w) {
        enabled = w.MemoOsob2->isEnabled() || w.BTnCzytaj->isEnabled();
        others_shown = !w.MemoOsob2->toPlainText().isEmpty() || w.Image1->isVisible();
        Paste(w.MemoOsob2, QStringLiteral("x"));
        w.BTnZapiszOpisClick();
        chosen = Bitmap(QStringLiteral("good.bmp"), 130, 170, QImage::Format_Indexed8);
        w.BTnCzytajClick();
        w.BTnZapiszClick();
      },
      EmployeeFlow::Add);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(others_shown);
  EXPECT_EQ(StoredNotes("NOW01").first, -1);
  EXPECT_FALSE(QDir(QStringLiteral("picture")).exists());
}

}  // namespace
}  // namespace didur::testing
