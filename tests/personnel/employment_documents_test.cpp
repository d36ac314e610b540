// Before any Qt header, whose "slots" keyword the engine's tables use as a name.
#include "tests/data/record_fixture.h"

#include "personnel/ui/e_swiad_pracy.h"
#include "personnel/ui/e_umowy_pracy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "data/amounts.h"
#include "data/layouts.h"
#include "data/text_utils.h"
#include "personnel/employment_documents.h"
#include "platform/codepages.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/print/rep_designer.h"
#include "platform/widgets/qt_prompts.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/fixtures/data_set_builder.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/pdf_text.h"
#include "tests/support/print_fit.h"
#include "tests/support/record_station.h"
#include "tests/support/refusing_medium.h"
#include "tests/support/screen_fit.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

using testing::OnNextModal;
using testing::PdfText;
using testing::ScriptedPrompts;

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Simple(const std::string& s) { return QString::fromStdString(s).simplified().toStdString(); }

void Type(PictureField* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  // Key by key; QTest's own typing knows no Polish letters.
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

std::string Shown(const PictureField* field) { return field->Text().trimmed().toStdString(); }

// The builder's data set; person "000001" is an employee with a post, a kind
// of contract, a unit and a working time from the codes' dictionary.
class EmploymentDocumentsTest : public testing::RecordFilesTest {
 protected:
  int NetMode() const override { return 2; }

  void SetUp() override {
    fixtures::DataSetSummary summary;
    ASSERT_TRUE(fixtures::BuildDataSet({}, &summary)) << summary.error;
    RecordFilesTest::SetUp();
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TEUmowyPracy>("EUmowyPracy");
    Windows().Register<TESwiadPracy>("ESwiadPracy");
    Windows().Register<TRepDesigner1>("RepDesigner1");
    Windows().CreateAll();
    ScriptedPrompts none;
    ASSERT_TRUE(OpenFileSet(FileSet::BazaOsob));
    ASSERT_TRUE(ReadBazaOsob("000001", row));
  }
  void TearDown() override {
    Windows().reset();
    RecordFilesTest::TearDown();
  }

  static int StoredCount(FileSet set) {
    EXPECT_TRUE(OpenFileSet(set));
    return RecordsInUse(HandleOf(set));
  }
  static Record StoredContract() {
    Record rec(layouts::UmowyP);
    std::int32_t recno = 0;
    EXPECT_TRUE(ReadBazaUmowy("000001", rec, recno));
    return rec;
  }
  static Record StoredCertificate() {
    Record rec(layouts::SwPrac03);
    std::int32_t recno = 0;
    EXPECT_TRUE(ReadBazaSwiadPracy("000001", rec, recno));
    return rec;
  }
  // Stores the person's contract or certificate in place of the one stored.
  static bool Store(bool contract, Record& rec) {
    if (!OpenFileSet(contract ? FileSet::BazaUmowy : FileSet::BazaSwiadPracy)) return false;
    Record old(rec.Layout());
    std::int32_t recno = 0;
    if (contract) return ReadBazaUmowy("000001", old, recno) ? UpdateBazaUmowy(rec, recno) : AddBazaUmowy(rec);
    return ReadBazaSwiadPracy("000001", old, recno) ? UpdateBazaSwiadPracy(rec, recno) : AddBazaSwiadPracy(rec);
  }
  // The number of records of a scratch table as the last print left it.
  static int ScratchRecords(const RecordLayout& layout) {
    TBtTable table;
    SetUpDocumentScratch(table, layout);
    table.Open();
    const int n = table.RecordCount();
    table.Close();
    return n;
  }

  // Opens the contract's or the certificate's window as the documents menu
  // does and drives it.
  void OpenDocument(bool contract, const std::function<void(EmploymentDocumentForm&)>& drive) {
    if (contract) {
      OnNextModal<TEUmowyPracy>(drive);
      Umowaoprac1Click(row);
    } else {
      OnNextModal<TESwiadPracy>(drive);
      Swiadectwopracy1Click(row);
    }
  }

  Record row{layouts::Osoby};
};

const char kPost[] = "Główny księgowy ŻÓŁĆ";

// A new contract: the row's defaults with the codes' descriptions; saved with
// Polish letters and shown so again; an unchanged save asks nothing and
// writes nothing; No writes nothing; a second save in the same window
// rewrites the one record.
TEST_F(EmploymentDocumentsTest, NewContractSavedReopenedAndUpdated) {
  ScriptedPrompts prompts;
  const std::string name = MazoviaToUtf8(row.Str("Imie1") + " " + row.Str("Nazwaosob"));
  const std::string kind = MazoviaToUtf8(CodeDescription(6, row.Str("ZatrRodzUm")));
  ASSERT_NE(kind, row.Str("ZatrRodzUm")) << "the data set names the kind of contract";
  OnNextModal<TEUmowyPracy>([&](TEUmowyPracy& w) {
    EXPECT_TRUE(w.IsNew());
    EXPECT_EQ(w.windowTitle().toStdString(), "Dane Umowy o pracę ");
    EXPECT_EQ(Shown(w.Field("EImieNazwisko")), name);
    EXPECT_EQ(Shown(w.Field("EWarunkiZ")), kind);
    EXPECT_EQ(Shown(w.Field("EObowiazki")), MazoviaToUtf8(CodeDescription(8, row.Str("ZatrStanowisko"))));
    EXPECT_EQ(Shown(w.Field("ERodzajZ")), MazoviaToUtf8(CodeDescription(9, row.Str("ZatrKomOrg"))));
    EXPECT_EQ(Shown(w.Field("EWymiarZ")), MazoviaToUtf8(CodeDescription(10, row.Str("PlacWymPracy"))));
    const std::string pay = FormatAmount("########@.@@", row.Real("PlacStZasadn"));
    EXPECT_EQ(Shown(w.Field("EWynagrodz1")), pay.substr(pay.find_first_not_of(' ')));
    EXPECT_EQ(Shown(w.Field("EDataU")), row.Str("ZatrDataPrzyj"));
    EXPECT_TRUE(w.Field("EData1")->IsEmpty());
    Type(w.Field("EObowiazki"), QString::fromUtf8(kPost));
    Type(w.Field("EData1"), "071129");
    prompts.ExpectYes("czy zapisać umowę ?");
    QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  });
  Umowaoprac1Click(row);
  prompts.Verify();
  ASSERT_EQ(StoredCount(FileSet::BazaUmowy), 1);
  EXPECT_EQ(MazoviaToUtf8(StoredContract().Str("Obowiazki")), kPost);
  EXPECT_EQ(FileBytes("UMOWYP.DAT").find("07-11-29"), std::string::npos) << "\"Data :\" is never stored";

  // Reopened: the stored contract, Polish letters intact, "Data :" empty.
  const std::string stored = FileBytes("UMOWYP.DAT");
  OnNextModal<TEUmowyPracy>([&](TEUmowyPracy& w) {
    EXPECT_FALSE(w.IsNew());
    EXPECT_EQ(Shown(w.Field("EObowiazki")), kPost);
    EXPECT_TRUE(w.Field("EData1")->IsEmpty());
    QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);  // unchanged: no question
  });
  Umowaoprac1Click(row);
  prompts.Verify();
  EXPECT_EQ(FileBytes("UMOWYP.DAT"), stored);

  OnNextModal<TEUmowyPracy>([&](TEUmowyPracy& w) {
    Type(w.Field("EWymiarZ"), QStringLiteral("pół etatu"));
    prompts.ExpectNo("czy zmienić umowę ?");
    QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
  });
  Umowaoprac1Click(row);
  prompts.Verify();
  EXPECT_EQ(FileBytes("UMOWYP.DAT"), stored);
}

// A contract added and then saved again in the same window is rewritten,
// one record; "Anuluj" after a print keeps what the print's save stored.
TEST_F(EmploymentDocumentsTest, SecondSaveOfANewContractUpdatesIt) {
  ScriptedPrompts prompts;
  testing::PdfDialogs dialogs("umowa.pdf");
  OnNextModal<TEUmowyPracy>([&](TEUmowyPracy& w) {
    Type(w.Field("EZnakU"), QStringLiteral("KD/1/07"));
    prompts.ExpectYes("czy zapisać umowę ?");
    QTest::mouseClick(w.BTNDruk, Qt::LeftButton);
    EXPECT_FALSE(w.IsNew());
    Type(w.Field("EZnakU"), QStringLiteral("KD/2/07"));
    prompts.ExpectYes("czy zmienić umowę ?");
    QTest::mouseClick(w.BTNDruk, Qt::LeftButton);
    QTest::mouseClick(w.BitBtnAnuluj, Qt::LeftButton);
  });
  Umowaoprac1Click(row);
  prompts.Verify();
  EXPECT_EQ(dialogs.printer_asks, 2);
  ASSERT_EQ(StoredCount(FileSet::BazaUmowy), 1);
  EXPECT_EQ(StoredContract().Str("ZnakU"), "KD/2/07");
  EXPECT_EQ(ScratchRecords(layouts::XUmowa), 1);
}

// A stored document saved without a change asks nothing and writes nothing,
// whatever the window makes of its stored bytes.
TEST_F(EmploymentDocumentsTest, AStoredDocumentSavedUnchangedAsksNothing) {
  struct Case {
    const char* what;
    bool contract;
    std::function<void(Record&)> store;
  };
  // Bytes an older program left after a text's end.
  auto leftovers = [](Record& r, const char* field) {
    const FieldRef f = r.Layout().Field(field);
    std::fill_n(r.Data() + f.offset + 1 + r.Str(field).size(), 3, std::uint8_t{'X'});
  };
  const Case cases[] = {
      {"bytes after a text", true, [&](Record& r) { r.SetStr("ZnakU", "KD/1"); leftovers(r, "ZnakU"); }},
      {"empty dates", true, [](Record& r) { r.SetStr("DataU", ""); r.SetStr("DataZglDoPracy", ""); }},
      {"a town longer than the window's field", false,
       [](Record& r) { r.SetStr("Miejscowosc", Utf8ToMazovia("Kędzierzyn-Koźle Kłodnica 7")); }},
      {"a DOS frame byte the window shows as a letter", false,
       [](Record& r) { r.SetStr("OznaczKom1", "brak \xB9"); }},
      {"an empty date and bytes after a text", false,
       [&](Record& r) { r.SetStr("DataS", ""); r.SetStr("ZnakS", "S/1"); leftovers(r, "ZnakS"); }},
  };
  row.SetStr("ZatrDataZwoln", "07-06-30");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record stored = c.contract ? NewContractFrom(row) : NewCertificateFrom(row);
    c.store(stored);
    ASSERT_TRUE(Store(c.contract, stored));
    const std::string file = c.contract ? "UMOWYP.DAT" : "SWPRAC03.DAT";
    const std::string before = FileBytes(file);
    ScriptedPrompts prompts;
    OpenDocument(c.contract, [](EmploymentDocumentForm& w) {
      EXPECT_FALSE(w.IsNew());
      QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
      EXPECT_FALSE(w.isVisible());
    });
    prompts.Verify();
    EXPECT_TRUE(prompts.transcript().empty());
    EXPECT_EQ(FileBytes(file), before);
  }
}

// Empty dates are stored as the window shows them, the picture's blanks: a
// new certificate's date never filled in, and a contract's date cleared.
TEST_F(EmploymentDocumentsTest, EmptyDatesAreStoredAsTyped) {
  ScriptedPrompts prompts;
  row.SetStr("ZatrDataZwoln", "07-06-30");
  OpenDocument(false, [&](EmploymentDocumentForm& w) {
    EXPECT_TRUE(w.Field("EDataS")->IsEmpty());
    prompts.ExpectYes("czy zapisać świadectwo ?");
    QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
  });
  EXPECT_EQ(StoredCertificate().Str("DataS"), "  -  -  ");
  EXPECT_EQ(StoredCertificate().Str("ZatrudDo"), "07-06-30");

  Record contract = NewContractFrom(row);
  contract.SetStr("DataZglDoPracy", "07-01-02");
  ASSERT_TRUE(Store(true, contract));
  OpenDocument(true, [&](EmploymentDocumentForm& w) {
    QLineEdit* date = w.Field("EDataZglDoPracy");
    date->setFocus();
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_TRUE(w.Field("EDataZglDoPracy")->IsEmpty());
    prompts.ExpectYes("czy zmienić umowę ?");
    QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
  });
  prompts.Verify();
  EXPECT_EQ(StoredContract().Str("DataZglDoPracy"), "  -  -  ");
  EXPECT_EQ(StoredContract().Str("DataU"), row.Str("ZatrDataPrzyj"));
}

// Dates must be dates or empty: otherwise named, and nothing saved or printed.
TEST_F(EmploymentDocumentsTest, BadDatesRefusedByName) {
  struct Case {
    bool contract;
    const char* control;
    const char* message;
  };
  const Case cases[] = {
      {true, "EData1", "Niepoprawna data: Data :"},
      {true, "EDataU", "Niepoprawna data: Data zawarcia umowy :"},
      {true, "EDataZglDoPracy", "Niepoprawna data: Termin rozpoczęcia pracy :"},
      {false, "EData1", "Niepoprawna data: Data :"},
      {false, "EDataS", "Niepoprawna data: Data świadectwa :"},
      {false, "EzatrudOd", "Niepoprawna data: Zatrudniony(a) od :"},
      {false, "EzatrudDo", "Niepoprawna data: do :"},
  };
  testing::PdfDialogs dialogs("bad.pdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedPrompts prompts;
    prompts.Expect(c.message).Expect(c.message).Expect(c.message);
    auto drive = [&](EmploymentDocumentForm& w) {
      w.Field("EData1")->SetText(QString());  // the certificate keeps it from the case before
      Type(w.Field(c.control), "071345");
      QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
      EXPECT_TRUE(w.isVisible());
      QTest::mouseClick(w.BTNDruk, Qt::LeftButton);
      QTest::mouseClick(w.BitBtnPodglad, Qt::LeftButton);
      EXPECT_EQ(QApplication::focusWidget(), w.Field(c.control));
    };
    OpenDocument(c.contract, drive);
    prompts.Verify();
  }
  EXPECT_EQ(dialogs.printer_asks, 0);
  EXPECT_EQ(StoredCount(FileSet::BazaUmowy), 0);
  EXPECT_EQ(StoredCount(FileSet::BazaSwiadPracy), 0);
}

struct Address {
  const char* kod;
  const char* miasto;
  const char* ulica;
  const char* nr_dom;
  const char* nr_lok;
};

void SetAddress(Record& person, const Address& a) {
  person.SetStr("MstaleKod", Utf8ToMazovia(a.kod));
  person.SetStr("MstaleMiasto", Utf8ToMazovia(a.miasto));
  person.SetStr("MstaleUlica", Utf8ToMazovia(a.ulica));
  person.SetStr("MstaleNrDom", Utf8ToMazovia(a.nr_dom));
  person.SetStr("MstaleNrLok", Utf8ToMazovia(a.nr_lok));
}

// The certificate's address line: postal code, " ", town, " ul. ", street,
// " ", house, " ", flat, the text cut after each step to 7, 22, 27, 42, 43,
// 49, 50 and 56 characters. The expected lines were put together by hand
// from those steps. With the personnel record's widths (code 6, town 15,
// street 15, house 6, flat 6) every cut falls exactly where a full field
// ends: a full address is 7 + 15 + 5 + 15 + 1 + 6 + 1 + 6 = 56 characters
// and no step shortens it; shorter fields leave their separators in place.
TEST(CertificateAddress, BuiltAndCutAsTheLineAlwaysWas) {
  struct Case {
    Address address;
    const char* expected;
  };
  const Case cases[] = {
      {{"00-950", "Łódź", "Piotrkowska", "12", ""}, "00-950 Łódź ul. Piotrkowska 12 "},
      {{"05-800", "Grodzisk Mazow.", "Świętokrzyska 1", "123/45", "m. 678"},
       "05-800 Grodzisk Mazow. ul. Świętokrzyska 1 123/45 m. 678"},
      {{"", "Gdańsk", "Długa", "7", "3"}, " Gdańsk ul. Długa 7 3"},
      {{"80-001", "Żółkiewka Źdź.", "", "", ""}, "80-001 Żółkiewka Źdź. ul.   "},
      {{"", "", "", "", ""}, "  ul.   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Record person(layouts::Osoby);
    SetAddress(person, c.address);
    EXPECT_EQ(Win1250ToUtf8(CertificateAddress(person)), c.expected);
  }
}

// A new certificate: name and address built from the person, the stored
// name the one the browser set; saved, reopened, updated; "Data :" kept
// from the last use but never stored.
TEST_F(EmploymentDocumentsTest, NewCertificateSavedAndReopened) {
  ScriptedPrompts prompts;
  row.SetStr("ZatrDataZwoln", "07-06-30");
  // A full address, 56 characters, of which the window's field shows 50.
  SetAddress(row, {"05-800", "Grodzisk Mazow.", "Świętokrzyska 1", "123/45", "m. 678"});
  const std::string browser_name = MazoviaToUtf8(row.Str("Imie1") + " " + row.Str("Nazwaosob"));
  OnNextModal<TESwiadPracy>([&](TESwiadPracy& w) {
    EXPECT_TRUE(w.IsNew());
    EXPECT_EQ(w.windowTitle().toStdString(), "Dane swiadectwo Pracy");
    EXPECT_EQ(Shown(w.Field("EImieNazwisko")), browser_name);
    EXPECT_EQ(Shown(w.Field("EPracadres")), "05-800 Grodzisk Mazow. ul. Świętokrzyska 1 123/45");
    EXPECT_EQ(Shown(w.Field("EzatrudDo")), "07-06-30");
    EXPECT_EQ(Shown(w.Field("EStanowiska1")), MazoviaToUtf8(CodeDescription(8, row.Str("ZatrStanowisko"))));
    Type(w.Field("EImieNazwisko"), QStringLiteral("Inna Osoba"));
    Type(w.Field("EStanowiska2"), QStringLiteral("kierownik działu źródeł"));
    Type(w.Field("EDataS"), "070630");
    Type(w.Field("EData1"), "070702");
    prompts.ExpectYes("czy zapisać świadectwo ?");
    QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
  });
  Swiadectwopracy1Click(row);
  prompts.Verify();
  ASSERT_EQ(StoredCount(FileSet::BazaSwiadPracy), 1);
  const Record stored = StoredCertificate();
  EXPECT_EQ(MazoviaToUtf8(stored.Str("ImieNazwisko")), browser_name);
  EXPECT_EQ(MazoviaToUtf8(stored.Str("Stanowiska2")), "kierownik działu źródeł");
  EXPECT_EQ(stored.Str("DataS"), "07-06-30");
  EXPECT_EQ(FileBytes("SWPRAC03.DAT").find("07-07-02"), std::string::npos);

  OnNextModal<TESwiadPracy>([&](TESwiadPracy& w) {
    EXPECT_FALSE(w.IsNew());
    EXPECT_EQ(Shown(w.Field("EStanowiska2")), "kierownik działu źródeł");
    EXPECT_EQ(Shown(w.Field("EDataS")), "07-06-30");
    EXPECT_EQ(Shown(w.Field("EData1")), "07-07-02");
    EXPECT_EQ(Shown(w.Field("EImieNazwisko")), browser_name);
    Type(w.Field("EDniUWypocz"), QStringLiteral("13 dni"));
    prompts.ExpectYes("czy zmienić Swiadectwo ?");
    QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
  });
  Swiadectwopracy1Click(row);
  prompts.Verify();
  EXPECT_EQ(StoredCount(FileSet::BazaSwiadPracy), 1);
  EXPECT_EQ(MazoviaToUtf8(StoredCertificate().Str("DniUWypocz")), "13 dni");
  EXPECT_EQ(MazoviaToUtf8(StoredCertificate().Str("ImieNazwisko")), browser_name);
}

// What the clerk types or pastes into the certificate reads back as typed
// where the data files keep the sign, in its plain form where it has one,
// and is refused by name otherwise: no sign comes back as another letter.
TEST_F(EmploymentDocumentsTest, TypedSignsReadBackAsTypedInTheirPlainFormOrAreRefused) {
  struct Case {
    const char* typed;
    const char* read_back;  // nullptr: refused
    const char* sign;       // the sign refused
  };
  const Case cases[] = {
      {"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", nullptr},
      {"O’Brien ‘A’ ‚B’", "O'Brien 'A' 'B'", nullptr},
      {"za\u00A0porozumieniem", "za porozumieniem", nullptr},
      {"art. 30–31 — kodeks", "art. 30-31 - kodeks", nullptr},
      {"„tak” “nie”", "\"tak\" \"nie\"", nullptr},
      {"art. 30 § 1 pkt 1", nullptr, "„§”"},
      {"• punkt", nullptr, "„•”"},
      {"Dvořák", "Dvořák", nullptr},  // Windows-1250 holds ř
      {"Žižka", nullptr, "„ž”"},
      {"a → b", nullptr, "„→”"},
      {"a\u2003b", nullptr, "U+2003"},  // a sign without a mark is named by its number
  };
  ScriptedPrompts prompts;
  row.SetStr("ZatrDataZwoln", "07-06-30");
  bool stored = false;
  std::string last;
  for (const bool pasted : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pasted ? "pasted " : "typed ") + c.typed);
      bool open = false, focused = false;
      OpenDocument(false, [&](EmploymentDocumentForm& w) {
        PictureField* field = w.Field("ETrybRozwUmA1");
        if (pasted) {
          field->setFocus();
          field->selectAll();
          QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
          QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
          Type(field, QString::fromUtf8(c.typed));
        }
        if (!c.read_back)
          prompts.Expect("Znaku " + std::string(c.sign) + " nie można zapisać w zbiorach danych: Tryb rozwizania umowy");
        else
          prompts.ExpectYes(stored ? "czy zmienić Swiadectwo ?" : "czy zapisać świadectwo ?");
        QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
        open = w.isVisible();
        focused = QApplication::focusWidget() == field;
      });
      prompts.Verify();
      EXPECT_EQ(open, !c.read_back);
      EXPECT_EQ(focused, !c.read_back);
      if (c.read_back) {
        stored = true;
        last = c.read_back;
      }
      if (!stored) continue;
      EXPECT_EQ(MazoviaToUtf8(StoredCertificate().Str("TrybRozwUmA1")), last);
      std::string shown;
      OpenDocument(false, [&](EmploymentDocumentForm& w) { shown = Shown(w.Field("ETrybRozwUmA1")); });
      EXPECT_EQ(shown, last);
    }
  }
}

// The gate on the dismissal year: before 2003 refused with the message;
// an employee never dismissed gets the window.
TEST_F(EmploymentDocumentsTest, CertificateGateOnTheDismissalYear) {
  const std::pair<const char*, bool> cases[] = {
      {"02-12-31", false}, {"03-01-01", true}, {"  -  -  ", true},
      {"", true},          {"99-05-31", false}, {"85-01-01", false},
  };
  for (const auto& [date, opens] : cases) {
    SCOPED_TRACE(std::string("\"") + date + "\"");
    row.SetStr("ZatrDataZwoln", date);
    ScriptedPrompts prompts;
    bool opened = false;
    if (opens) {
      OnNextModal<TESwiadPracy>([&](TESwiadPracy& w) {
        opened = true;
        QTest::mouseClick(w.BitBtnAnuluj, Qt::LeftButton);
      });
    } else {
      prompts.Expect(" Swiadectwo pracy sprzed 2003 roku brak edycji w programie Winows");
    }
    Swiadectwopracy1Click(row);
    if (!opens) QTest::qWait(20);  // a stray window would have been driven by now
    EXPECT_EQ(opened, opens);
    prompts.Verify();
    if (!opens) {
      ASSERT_EQ(prompts.transcript().size(), 1u);
      EXPECT_EQ(prompts.transcript()[0].kind, PromptKind::Information);
    }
  }
}

// Both documents printed to PDF from their default templates: the employee,
// the employer, Polish letters and the date of "Data :"; on the firm's own
// paper the employer's heading is left out.
TEST_F(EmploymentDocumentsTest, BothPrintedFromTheirDefaultTemplates) {
  ScriptedPrompts prompts;
  const std::string employee = MazoviaToUtf8(row.Str("Nazwaosob"));
  std::string employer;
  for (bool contract : {true, false}) {
    for (bool firm_paper : {false, true}) {
      SCOPED_TRACE(std::string(contract ? "contract" : "certificate") + (firm_paper ? " on firm paper" : ""));
      const QString pdf = QString::fromLatin1(contract ? "umowa" : "swiadectwo") + (firm_paper ? "F.pdf" : ".pdf");
      testing::PdfDialogs dialogs(pdf);
      auto drive = [&](EmploymentDocumentForm& w) {
        Type(w.Field("EData1"), "071129");
        Type(w.Field("EMiejscowosc"), QStringLiteral("Łódź"));
        w.CBDrukNaPapierze->setChecked(firm_paper);
        // The second print changes nothing stored: no question then.
        if (w.IsNew()) prompts.ExpectYes(contract ? "czy zapisać umowę ?" : "czy zapisać świadectwo ?");
        QTest::mouseClick(w.BTNDruk, Qt::LeftButton);
        employer = MazoviaToUtf8(Records.FirmaRec.As(layouts::DaneCfgPlk).Str("KNazwa1"));
      };
      OpenDocument(contract, drive);
      prompts.Verify();
      ASSERT_TRUE(QFile::exists(pdf));
      const std::string text = Simple(PdfText(pdf.toStdString()));
      EXPECT_NE(text.find(contract ? "UMOWA O PRACĘ" : "ŚWIADECTWO PRACY"), std::string::npos);
      EXPECT_NE(text.find(employee), std::string::npos) << text;
      EXPECT_NE(text.find("Łódź, dnia 07-11-29"), std::string::npos) << text;
      EXPECT_NE(text.find(employer), std::string::npos);
      const bool heading = text.find("REGON") != std::string::npos;
      EXPECT_EQ(heading, !firm_paper);
    }
  }
  EXPECT_EQ(FileBytes("UMOWYP.DAT").find("07-11-29"), std::string::npos);
  EXPECT_EQ(FileBytes("SWPRAC03.DAT").find("07-11-29"), std::string::npos);
  EXPECT_EQ(ScratchRecords(layouts::XUmowa), 1);
  EXPECT_EQ(ScratchRecords(layouts::XSwiadPracy), 1);
}

// "Projektuj" opens the designer on the template over the scratch table as
// the last print left it: made and empty before any print, the printed
// record after one.
TEST_F(EmploymentDocumentsTest, DesignShowsTheTableAsTheLastPrintLeftIt) {
  ScriptedPrompts prompts;
  testing::PdfDialogs dialogs("doc.pdf");
  row.SetStr("ZatrDataZwoln", "07-06-30");
  for (bool contract : {true, false}) {
    SCOPED_TRACE(contract ? "contract" : "certificate");
    const RecordLayout& scratch = contract ? layouts::XUmowa : layouts::XSwiadPracy;
    const char* title = contract ? "UMOWA O PRACĘ" : "ŚWIADECTWO PRACY";
    ASSERT_FALSE(QFile::exists(QString::fromLatin1(scratch.Name().data(), scratch.Name().size()) + ".DAT"));
    // What the designer's preview prints, one text of the page a line.
    auto design = [&](EmploymentDocumentForm& w) {
      QStringList texts;
      OnNextModal<TRepDesigner1>([&](TRepDesigner1& designer) {
        EXPECT_TRUE(designer.FileName().endsWith(contract ? "UmowaX.QR2" : "SwiadPracyX.QR2", Qt::CaseInsensitive));
        EXPECT_TRUE(designer.TemplateText().contains(QString::fromUtf8(title)));
        EXPECT_TRUE(designer.Errors().empty());
        designer.ShowPreviewSheet();
        for (const PrintPage& page : designer.findChild<PagesPanel*>("PreviewPages")->Pages())
          for (const PageElement& e : page.elements())
            if (const auto* t = std::get_if<TextElement>(&e)) texts << t->text;
      });
      QTest::mouseClick(w.BitBtnProjektuj, Qt::LeftButton);
      return texts.join('\n');
    };
    OpenDocument(contract, [&](EmploymentDocumentForm& w) {
      EXPECT_FALSE(design(w).contains("KD/7/07"));
      EXPECT_EQ(ScratchRecords(scratch), 0);
      Type(w.Field(contract ? "EZnakU" : "EZnakS"), QStringLiteral("KD/7/07"));
      prompts.ExpectYes(contract ? "czy zapisać umowę ?" : "czy zapisać świadectwo ?");
      QTest::mouseClick(w.BTNDruk, Qt::LeftButton);
      EXPECT_TRUE(design(w).contains("KD/7/07"));
    });
    prompts.Verify();
    EXPECT_EQ(ScratchRecords(scratch), 1);
  }
}

// Both windows fit the small screen: their fields scroll, the closing row
// stays in view, and a field that takes the focus is scrolled into it.
TEST_F(EmploymentDocumentsTest, BothWindowsFitTheSmallScreen) {
  row.SetStr("ZatrDataZwoln", "07-06-30");
  for (bool contract : {true, false}) {
    SCOPED_TRACE(contract ? "contract" : "certificate");
    OpenDocument(contract, [&](EmploymentDocumentForm& w) {
      EXPECT_TRUE(testing::FitsSmallScreen(&w)) << w.width() << "x" << w.height();
      for (QPushButton* b : {w.BitBtnPodglad, w.BTNDruk, w.BitBtnProjektuj, w.BitBtnZapisz, w.BitBtnAnuluj})
        EXPECT_TRUE(testing::InView(b)) << b->objectName().toStdString();
      for (PictureField* field : w.findChildren<PictureField*>()) {
        field->setFocus();
        EXPECT_TRUE(testing::InView(field)) << field->objectName().toStdString();
      }
    });
  }
}

// Both default templates with every field of their scratch tables at its
// widest, in words and unbroken: each text stays inside its box, each box on the sheet, and no two
// texts run into each other.
TEST(DocumentTemplatesFit, EveryFieldAtItsWidestStaysInItsBox) {
  struct Case {
    const char* resource;
    const RecordLayout& layout;
    std::initializer_list<testing::DigitField> digits;
  };
  // Dates as the windows take them, "yy-mm-dd"; the birth date as stored.
  const Case cases[] = {
      {":/personnel/UmowaX.QR2", layouts::XUmowa,
       {{"DataUr", 10}, {"DokPesel"}, {"DokNIP"}, {"DataU", 8}, {"dataZglDoPracy", 8}, {"EData1", 8}, {"KRegon"},
        {"KNIP"}}},
      {":/personnel/SwiadPracyX.QR2", layouts::XSwiadPracy,
       {{"DataUr", 10}, {"DokPesel"}, {"DokNIP"}, {"ZatrudOd", 8}, {"ZatrudDo", 8}, {"DataS", 8}, {"EData1", 8},
        {"KRegon"}, {"KNIP"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    QFile file(QString::fromLatin1(c.resource));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TemplateParse parse = ParseTemplate(file.readAll());
    ASSERT_TRUE(parse.ok());
    for (const testing::WideKind kind : testing::kWideKinds) {
      SCOPED_TRACE(testing::WideKindName(kind));
      const std::vector<PrintPage> pages =
          MergeTemplate(parse.doc, testing::WidestValues(c.layout, c.digits, kind));
      for (const std::string& misfit : testing::PrintMisfits(pages)) ADD_FAILURE() << misfit;
      QDir().mkpath(DIDUR_SCREENSHOT_DIR);
      testing::WritePdf(pages, DIDUR_SCREENSHOT_DIR "/widest_" + QFileInfo(file).baseName() + "_" +
                                   QString::number(static_cast<int>(kind)) + ".pdf");
    }
  }
}

// Saving a stored document while another copy of the program works on the
// same folder: only what the clerk changed goes onto the document as stored
// now.
class DocumentSaves : public EmploymentDocumentsTest {
 protected:
  struct Kind {
    bool contract;
    FileSet set;
    const char* change_question;
    const char* mine;    // a field the clerk changes, its control and caption
    const char* mine_control;
    const char* mine_caption;
    const char* theirs;  // a field the other station changes
  };
  static constexpr Kind kContract{true, FileSet::BazaUmowy, "czy zmienić umowę ?",
                                  "Obowiazki", "EObowiazki", "1) Rodzaj umówionej pracy (stanowisko)",
                                  "WarunkiZatr1"};
  static constexpr Kind kCertificate{false, FileSet::BazaSwiadPracy, "czy zmienić Swiadectwo ?",
                                     "OkresNiesklad2", "EOkresNiesklad2", "Okresy nieskładkowe, wiersz 2",
                                     "InfUzup1"};

  void SetUp() override {
    EmploymentDocumentsTest::SetUp();
    row.SetStr("ZatrDataZwoln", "07-06-30");
  }
  // The person's document stored from the row, and where it is.
  std::int32_t PutOne(const Kind& k) {
    Record doc = k.contract ? NewContractFrom(row) : NewCertificateFrom(row);
    EXPECT_TRUE(Store(k.contract, doc));
    return RecordStation::RecnoOf(k.set, FitStr("000001", 14));
  }
  // Opens the document as the clerk does; while it is open, `meanwhile`
  // runs (the other station's work), then `drive` types and "Zapisz dane ".
  void EditWhile(const Kind& k, const std::function<void()>& meanwhile,
                 const std::function<void(EmploymentDocumentForm&)>& drive) {
    OpenDocument(k.contract, [&](EmploymentDocumentForm& w) {
      meanwhile();
      drive(w);
      QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
    });
  }

  using RecordStation = testing::RecordStation;
  RecordStation other;
};

TEST_F(DocumentSaves, AnotherStationsFieldSurvives) {
  for (const Kind& k : {kContract, kCertificate}) {
    SCOPED_TRACE(k.change_question);
    const std::int32_t recno = PutOne(k);
    ScriptedPrompts prompts;
    prompts.ExpectYes(k.change_question);
    EditWhile(k, [&] { other.Set(k.set, recno, k.theirs, "Uzgodnione na piśmie"); },
              [&](EmploymentDocumentForm& w) { Type(w.Field(k.mine_control), QStringLiteral("Spawacz źródeł")); });
    prompts.Verify();
    EXPECT_EQ(other.Get(k.set, recno, k.theirs), "Uzgodnione na piśmie");
    EXPECT_EQ(other.Get(k.set, recno, k.mine), "Spawacz źródeł");
  }
}

// The same field changed meanwhile is asked about by its caption: "Tak"
// writes the clerk's value, "Nie" keeps the other station's, which the
// window shows from then on; the clerk's other change is written either way.
TEST_F(DocumentSaves, TheSameFieldChangedElsewhereIsAskedAndBothAnswersDoWhatTheySay) {
  for (const Kind& k : {kContract, kCertificate}) {
    const std::int32_t recno = PutOne(k);
    for (const bool yes : {true, false}) {
      SCOPED_TRACE(std::string(k.change_question) + (yes ? " Tak" : " Nie"));
      other.Set(k.set, recno, k.mine, "Tokarz");
      ScriptedPrompts prompts;
      prompts.ExpectYes(k.change_question);
      prompts.Expect(std::string("Inne stanowisko zmieniło w międzyczasie: ") + k.mine_caption +
                         ". Zapisać Twoje zmiany?",
                     yes ? PromptAnswer::Yes : PromptAnswer::No);
      OpenDocument(k.contract, [&](EmploymentDocumentForm& w) {
        other.Set(k.set, recno, k.mine, "Frezer");
        Type(w.Field(k.mine_control), QStringLiteral("Ślusarz"));
        Type(w.Field(k.contract ? "EZnakU" : "EZnakS"), yes ? QStringLiteral("T/1") : QStringLiteral("N/1"));
        EXPECT_TRUE(w.SaveDocument());
        EXPECT_EQ(Shown(w.Field(k.mine_control)), yes ? "Ślusarz" : "Frezer");
        QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);  // nothing left to write: no question
      });
      prompts.Verify();
      EXPECT_EQ(other.Get(k.set, recno, k.mine), yes ? "Ślusarz" : "Frezer");
      EXPECT_EQ(other.Get(k.set, recno, k.contract ? "ZnakU" : "ZnakS"), yes ? "T/1" : "N/1")
          << "the rest is written either way";
    }
  }
}

TEST_F(DocumentSaves, ADocumentDeletedMeanwhileIsToldAndNotWritten) {
  for (const Kind& k : {kContract, kCertificate}) {
    SCOPED_TRACE(k.change_question);
    const std::int32_t recno = PutOne(k);
    ScriptedPrompts prompts;
    prompts.ExpectYes(k.change_question);
    prompts.Expect(k.contract ? "Umowa została usunięta na innym stanowisku."
                              : "Świadectwo zostało usunięte na innym stanowisku.");
    EditWhile(k, [&] { other.Delete(k.set, recno); },
              [&](EmploymentDocumentForm& w) { Type(w.Field(k.mine_control), QStringLiteral("Nowe")); });
    prompts.Verify();
    EXPECT_EQ(StoredCount(k.set), 0);
    EXPECT_EQ(FileBytes(k.contract ? "UMOWYP.DAT" : "SWPRAC03.DAT").find("Nowe"), std::string::npos);
  }
}

// The medium turns read-only while the document is open: "Zapisz dane"
// tells it once in words and the window stays with what the clerk typed;
// once the medium takes writes again, "Zapisz dane" stores it. A new
// document as much as a stored one.
TEST_F(DocumentSaves, AReadOnlyMediumKeepsTheWindowOpenWithTheClerksValues) {
  struct Case {
    const char* question;
    const char* typed;
  };
  for (const Case& c : {Case{"czy zapisać umowę ?", "Spawacz źródeł"}, Case{"czy zmienić umowę ?", "Tokarz"}}) {
    SCOPED_TRACE(c.question);
    testing::RefusingMedium medium;
    ScriptedPrompts prompts;
    prompts.ExpectYes(c.question);
    prompts.Expect("Zbiór BazaUmowy jest tylko do odczytu (brak prawa zapisu w folderze danych).");
    prompts.ExpectYes(c.question);
    OpenDocument(true, [&](EmploymentDocumentForm& w) {
      Type(w.Field("EObowiazki"), QString::fromUtf8(c.typed));
      medium.fault = testing::RefusingMedium::Fault::ReadOnly;
      QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(Shown(w.Field("EObowiazki")), c.typed);
      EXPECT_GT(medium.refused, 0);
      medium.fault = testing::RefusingMedium::Fault::None;
      QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
      EXPECT_FALSE(w.isVisible());
    });
    prompts.Verify();
    ASSERT_EQ(StoredCount(FileSet::BazaUmowy), 1);
    EXPECT_EQ(MazoviaToUtf8(StoredContract().Str("Obowiazki")), c.typed);
  }
}

// Every employee's contract and certificate as the documents menu makes
// them, stored, opened and saved with nothing changed: no question, and
// every stored byte kept.
TEST_F(DocumentSaves, EveryStoredDocumentSavedUnchangedKeepsEveryByte) {
  ASSERT_TRUE(OpenFileSet(FileSet::BazaOsob));
  const std::int32_t persons = RecordsInUse(HandleOf(FileSet::BazaOsob));
  ASSERT_GE(persons, 50);
  std::vector<Record> rows;
  for (std::int32_t recno = 1; recno <= persons; ++recno) {
    Record person(layouts::Osoby);
    ReadDataRecord(HandleOf(FileSet::BazaOsob), recno, person.Span(), true);
    ASSERT_TRUE(Engine.EngineOk) << recno;
    // Every certificate may be edited whatever the dismissal date.
    person.SetStr("ZatrDataZwoln", "07-06-30");
    Record contract = NewContractFrom(person);
    Record certificate = NewCertificateFrom(person);
    ASSERT_TRUE(OpenFileSet(FileSet::BazaUmowy) && AddBazaUmowy(contract));
    ASSERT_TRUE(OpenFileSet(FileSet::BazaSwiadPracy) && AddBazaSwiadPracy(certificate));
    rows.push_back(person);
  }
  const std::string contracts = FileBytes("UMOWYP.DAT");
  const std::string certificates = FileBytes("SWPRAC03.DAT");
  ScriptedPrompts prompts;
  for (const Record& person : rows) {
    SCOPED_TRACE(person.Str("IndeksOsob"));
    row = person;
    for (bool contract : {true, false})
      OpenDocument(contract, [](EmploymentDocumentForm& w) {
        EXPECT_FALSE(w.IsNew());
        QTest::mouseClick(w.BitBtnZapisz, Qt::LeftButton);
      });
  }
  prompts.Verify();
  EXPECT_TRUE(prompts.transcript().empty());
  EXPECT_EQ(FileBytes("UMOWYP.DAT"), contracts);
  EXPECT_EQ(FileBytes("SWPRAC03.DAT"), certificates);
}

// The two windows and the previews of both default documents, for a look.
TEST_F(EmploymentDocumentsTest, Screenshots) {
  InstallPolishTranslations();
  QDir().mkpath(DIDUR_SCREENSHOT_DIR);
  ScriptedPrompts prompts;
  prompts.ExpectYes("czy zapisać umowę ?").ExpectYes("czy zapisać świadectwo ?");
  row.SetStr("ZatrDataZwoln", "07-06-30");
  for (bool contract : {true, false}) {
    const QString name = contract ? "e_umowy_pracy" : "e_swiad_pracy";
    bool previewed = false;
    auto drive = [&](EmploymentDocumentForm& w) {
      Type(w.Field("EData1"), "071129");
      Type(w.Field("EMiejscowosc"), QStringLiteral("Łódź"));
      QTest::qWait(20);
      EXPECT_TRUE(w.grab().save(DIDUR_SCREENSHOT_DIR "/" + name + ".png"));
      OnNextModal<PreviewForm>([&](PreviewForm& preview) {
        previewed = true;
        preview.resize(900, 1250);
        QTest::qWait(50);
        EXPECT_TRUE(preview.grab().save(DIDUR_SCREENSHOT_DIR "/" + name + "_preview.png"));
      });
      QTest::mouseClick(w.BitBtnPodglad, Qt::LeftButton);
    };
    OpenDocument(contract, drive);
    EXPECT_TRUE(previewed);
  }
  prompts.Verify();
}

}  // namespace
}  // namespace didur
