// The employee editor's window, its edit operation and the tabs "Didur I"
// and "Didur II": what is shown, what is read back, the pickers and date
// buttons, the checks of "Zapisz" and the keyboard.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "data/data_module.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "personnel/employee_record.h"
#include "personnel/personnel_globals.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/dane_osobowe.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kod_niezdoln.h"
#include "personnel/ui/frm_kody_zus.h"
#include "personnel/ui/frm_kody.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "platform/codepages.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/field_widths.h"

namespace didur::testing {
namespace {

namespace L = layouts;


// Runs one editor window over a folder with a few codes, a tax office and one employee. A test
// queues a driver, then calls EditEmployee, which blocks while the driver works in the window and
// returns true after "Zapisz" and false after a cancel. The record copies passed in take the
// changes on a save alone. The same window serves repeated calls within a test, so what one
// employee left in it could show for the next.
class EmployeeEditor : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    ASSERT_TRUE(CreateBazaOsob());
    // A code's three letters name its list and the digits are what a personnel record stores:
    // RZU-0001 here is "0001" in ZatrRodzUm. The same digits occur in several lists, so a
    // description looked up in the wrong one would show.
    PutCode("RZU-0001", "Umowa na czas nieokreślony");
    PutCode("FOZ-0001", "Pełny etat");
    PutCode("STA-0012", "Kierownik działu");
    PutCode("KOO-0003", "Księgowość");
    PutCode("GRP-0001", "Umysłowi");
    PutCode("ROP-0002", "Praca biurowa");
    PutCode("SPZ-0001", "Porozumienie stron");
    PutCode("POW-0005", "Wyższe");
    PutCode("RZU-0002", "Umowa na okres próbny");
    PutOffice("1061", "Urząd Skarbowy Łódź-Bałuty", "Łódź");
    // This employee is here for the check of duplicates: typing "kow01" for a new one must be
    // refused although the letters differ in case.
    Record stored(L::Osoby);
    stored.SetStr("IndeksOsob", "KOW01");
    Put(FileSet::BazaOsob, stored);
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TDaneOsobowe>("DaneOsobowe");
    CreateWindows();
    form = Windows().Get<TDaneOsobowe>("DaneOsobowe");
    ASSERT_NE(form, nullptr);
    // The controls are built at once because some checks reach them through Field without the
    // editor having been opened, such as the one of the field widths.
    form->EnsureBuilt();
  }

  // An employee with Polish letters in every converted field.
  static Record Employee() {
    Record r(L::Osoby);
    // Text with Polish letters is converted to Mazovia, the encoding of stored records. The fields
    // set directly hold digits, dates or plain letters, whose bytes are the same either way.
    auto m = [&](const char* field, const char* utf8) { r.SetStr(field, Utf8ToMazovia(utf8)); };
    m("IndeksOsob", "ŻÓŁ01");
    m("NazwaOsob", "Żółkiewska");
    m("Imie1", "Łucja");
    m("Imie2", "Zofia Ścibor");
    m("NazwaPan", "Źdźbło");
    r.SetStr("Plec", "K");
    m("IOjca", "Mikołaj");
    m("IMatki", "Jadwiga Ćma");
    m("NazwaPanMatki", "Wąsowicz");
    r.SetStr("DataUr", "81-04-17");
    m("MiejscUr", "Łódź Bałuty");
    m("MStaleWoj", "łódzkie");
    m("MStaleKod", "90-004");
    m("MStaleMiasto", "Łódź");
    m("MStaleUlica", "Piotrkowska");
    m("MStaleNrDom", "104ą");
    m("MStaleNrLok", "5ę");
    m("MStalePoczta", "Łódź-Śródmieś");
    m("MStalePocztaP", "Łódź 1");
    m("MStalePowiat", "łódzki");
    m("MStaleTelefon", "6312345");
    // The second field is the first 8 characters of this one: ĄBC123456789 gives ĄBC12345. The
    // editor derives it on saving, so the two must agree here or the byte-for-byte comparison
    // after an unchanged save would fail. The passport pair follows the same rule.
    m("DokDNr", "ĄBC123456789");
    m("DokDNr1", "ĄBC12345");
    r.SetStr("DokDDataWyd", "05-06-07");
    m("DokDWydany", "Prezydent Łodzi");
    m("DokPNr", "ŹŹ9876543");
    m("DokPNr1", "ŹŹ987654");
    // Weighted by the PESEL rule the first ten digits sum to 109, which calls for a last digit of
    // 1, not 5. The unchanged save of this employee is still expected to succeed, so a stored
    // number the clerk did not touch must not be refused.
    r.SetStr("DokPesel", "81041712345");
    r.SetStr("DokNIP", "725-10-11-022");
    r.SetStr("UrzadSkarb", "1061");
    r.SetStr("ZatrDataPrzyj", "05-01-03");
    m("ZatrRodzUm", "0001");
    m("ZatrForma", "0001");
    m("ZatrStanowisko", "0012");
    m("ZatrKomOrg", "0003");
    m("ZatrGrPrac", "0001");
    m("ZatrRodzPracy", "0002");
    m("ZatrNrUmowy", "12/ś05");
    m("ZatrSposZwol", "");
    r.SetStr("WykPoz", "0005");
    r.SetStr("WykStaz", "2");
    m("WykSzkola", "Politechnika Łódzka");
    r.SetStr("WykRokUkon", "2004");
    // The two leave figures are added for display: 26 and 3 must appear as 29 in RazemUrlop.
    r.SetInt("ZatrUrlopRokB", 26);
    r.SetInt("ZatrUrlopPop", 3);
    r.SetBool("ZatrOdpowMat", true);
    r.SetStr("KontoOsoby", "12 3456 7890");
    m("MCzasMiasto", "Zgierz");  // not shown: passes through
    r.SetReal("PlacStZasadn", 3456.78);
    return r;
  }

  // These three find a control of the editor by its object name and type. findChild returns null
  // when no child has both, so a renamed control makes the test that uses it dereference null.
  PictureField* Field(const char* name) { return form->findChild<PictureField*>(name); }
  QLabel* Label(const char* name) { return form->findChild<QLabel*>(name); }
  QPushButton* Button(const char* name) { return form->findChild<QPushButton*>(name); }

  TDaneOsobowe* form = nullptr;
};

TEST_F(EmployeeEditor, SavingWithoutAChangeKeepsTheCopiesByteForByte) {
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored employee" : "new employee");
    Record original = stored ? Employee() : Record(L::Osoby);
    Record osoba = original;
    Record zus(L::ZusOsobEdit);
    zus.SetStr("KodTUbezp", "011000");
    const Record zus_before = zus;
    Record kartpod(L::KarPod);
    kartpod.SetStr("NaliczPodatek", "1");
    Record kartpod_expected = kartpod;
    // A new employee takes his index, and no cost choice stores "0".
    if (!stored) {
      // The expected records are adjusted, not the ones passed in: the editor itself has to put
      // the index and the zeros there.
      original.SetStr("IndeksOsob", "NOWY1");
      kartpod_expected.SetStr("OdliczKosztWl", "0");
      kartpod_expected.SetStr("KosztZlec", "0");
    }
    OnNextModal<TDaneOsobowe>([stored](TDaneOsobowe& w) {
      if (!stored) Type(w.findChild<PictureField*>("EIndeks"), "NOWY1");
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(form->EditEmployee(osoba, zus, kartpod, stored ? EmployeeFlow::Edit : EmployeeFlow::Add));
    // A save leaves the personnel copy in Windows-1250, while the original is in Mazovia.
    // StoreEditedOsoba turns it back into stored form, so it has to run before the buffers can be
    // compared.
    StoreEditedOsoba(osoba);
    EXPECT_EQ(osoba.Buffer(), original.Buffer());
    EXPECT_EQ(zus.Buffer(), zus_before.Buffer());
    EXPECT_EQ(kartpod.Buffer(), kartpod_expected.Buffer());
  }
}

TEST_F(EmployeeEditor, TheFieldsShowTheStoredRecordAndItsDescriptions) {
  Record osoba = Employee();
  Record zus(L::ZusOsobEdit), kartpod(L::KarPod);
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
    EXPECT_EQ(w.DaneOdsobowe->currentIndex(), 0);
    EXPECT_EQ(w.DaneOdsobowe->tabText(4), QString::fromUtf8("Dane płacowe"));
    EXPECT_EQ(Field("ENazwaOsob")->Text(), QString::fromUtf8("Żółkiewska"));
    EXPECT_EQ(Field("EDokDNr")->Text(), QString::fromUtf8("ĄBC123456789"));
    EXPECT_EQ(w.findChild<QComboBox*>("EPlec")->currentText(), "Kobieta");
    EXPECT_EQ(w.findChild<QComboBox*>("EMStaleWoj")->currentText(), QString::fromUtf8("łódzkie"));
    EXPECT_EQ(Label("LStanowisko")->text(), QString::fromUtf8("Kierownik działu"));
    // The tax office is described by its town and not by its name, unlike the codes, which show
    // their description.
    EXPECT_EQ(Label("LUrzadSkarb")->text(), QString::fromUtf8("Łódź"));
    EXPECT_EQ(Label("LSposZwoln")->text(), "");
    EXPECT_EQ(Field("RazemUrlop")->Text().trimmed(), "29");
    EXPECT_TRUE(w.findChild<QCheckBox*>("EZatrOdpwMat")->isChecked());
    EXPECT_TRUE(Field("EIndeks")->isReadOnly());
    w.reject();
  });
  EXPECT_FALSE(form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Edit));
  // After a cancel the copy must equal a freshly made employee to the byte. The edited index, on
  // the other hand, is set even then, and in Mazovia.
  EXPECT_EQ(osoba.Buffer(), Employee().Buffer());
  EXPECT_EQ(Personnel.EditedIndeksOsob, Utf8ToMazovia("ŻÓŁ01"));
}

TEST_F(EmployeeEditor, TypedTextGoesIntoTheCopyInTheClerksLettersCutToItsField) {
  struct Case {
    const char* control;
    const char* typed;
    const char* field;
    const char* expected;  // UTF-8 of the Windows-1250 bytes kept
  };
  // The name typed has 21 characters and its field 20, so the last letter is lost; the phone
  // number is cut from 10 to 8. The school keeps 25, the last of them a space, which shows that a
  // cut text is not trimmed. Six digits typed into a date get their separators from the field.
  const Case cases[] = {
      {"ENazwaOsob", "Żółć-Gęślą Jaźń Długa", "NazwaOsob", "Żółć-Gęślą Jaźń Dług"},
      {"EMStaleTelefon", "0426312345", "MStaleTelefon", "04263123"},
      {"EDokDWydany", "Wójt Gminy Łęki", "DokDWydany", "Wójt Gminy Łęki"},
      {"EDokPesel", "81041712341", "DokPesel", "81041712341"},
      {"EDataUr", "490101", "DataUr", "49-01-01"},
      {"EZatrDataObj", "070315", "ZatrDataObj", "07-03-15"},
      {"EWykSzkola", "Szkoła Główna Handlowa w W", "WykSzkola", "Szkoła Główna Handlowa w "},
      // Typographic signs in their plain forms.
      {"ENazwaPan", "O’Brien–Kühn", "NazwaPan", "O'Brien-Kühn"},
      {"EMstaleUlica", "Nowy\u00A0Świat", "MStaleUlica", "Nowy Świat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
      // A new employee needs an index before "Zapisz" will save, so one is typed in each pass
      // along with the text under test.
      Type(Field("EIndeks"), "NOWY1");
      Type(Field(c.control), QString::fromUtf8(c.typed));
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Add));
    // Compared in Windows-1250, since the copy is read here straight after the editor, without
    // StoreEditedOsoba.
    EXPECT_EQ(osoba.Str(c.field), Utf8ToWin1250(c.expected));
  }
  // The identity card number: whole, and its first 8 characters.
  Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
  // A lower-case letter must be recognised as well: the box shows the man's entry, and the save
  // writes the capital M.
  osoba.SetStr("Plec", "m");
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
    EXPECT_EQ(w.findChild<QComboBox*>("EPlec")->currentText(), QString::fromUtf8("Mężczyzna"));
    Type(Field("EIndeks"), "NOWY1");
    Type(Field("EDokDNr"), "ABC1234567");
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Add));
  EXPECT_EQ(osoba.Str("DokDNr"), "ABC1234567");
  EXPECT_EQ(osoba.Str("DokDNr1"), "ABC12345");
  EXPECT_EQ(osoba.Str("Plec"), "M");
  // Two-digit years of the dates count from 1950.
  Field("EDataUr")->SetText("49-01-01");
  EXPECT_EQ(Field("EDataUr")->DateValue(), QDate(2049, 1, 1));
  Field("EDataUr")->SetText("50-01-01");
  EXPECT_EQ(Field("EDataUr")->DateValue(), QDate(1950, 1, 1));
}

TEST_F(EmployeeEditor, EveryDateButtonPutsTodayIntoAnEmptyFieldAndTakesTheCalendarsDay) {
  const std::pair<const char*, const char*> buttons[] = {
      {"ABtn", "EDataUr"},           {"ABtn2", "EDokDDataWyd"},        {"ABtn3", "EDokPDataWazn"},
      {"ABtn4", "EZatrDataPrzyj"},   {"ABtn5", "EZatrDoDaty"},         {"ABTNDataObj", "EZatrDataObj"},
      {"ABtnDataZwoln", "EZatrDataZwoln"}, {"ABtnDataBad", "EZatrDataBad"}, {"ABTNDataBadNast", "EZatrDataBadNast"},
      {"ABtnDataBadP", "EZatrDataBadP"},
  };
  for (const auto& [button, control] : buttons) {
    SCOPED_TRACE(button);
    Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
    QDate after_cancel, after_ok;
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
      // The page of the tab widget is taken to be two levels above the field. A field moved into
      // another container would break this step, and with it the click on its button.
      w.DaneOdsobowe->setCurrentWidget(Field(control)->parentWidget()->parentWidget());
      // Cancelled, the calendar changes nothing, so what is in the field afterwards is the day the
      // button itself put there. The second click starts from that day and must replace it by the
      // one chosen.
      OnNextModal<TfrmCalendarPopup>([](TfrmCalendarPopup& c) { c.reject(); });
      QTest::mouseClick(Button(button), Qt::LeftButton);
      // A field without a date gives an invalid QDate, so a button that did nothing shows up as a
      // failed comparison instead of an exception.
      after_cancel = Field(control)->DateValue().value_or(QDate());
      OnNextModal<TfrmCalendarPopup>([](TfrmCalendarPopup& c) {
        c.SetDate(QDate(2007, 3, 15));
        QTest::mouseClick(c.BitBtn1, Qt::LeftButton);
      });
      QTest::mouseClick(Button(button), Qt::LeftButton);
      after_ok = Field(control)->DateValue().value_or(QDate());
      w.reject();
    });
    form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Add);
    EXPECT_EQ(after_cancel, QDate::currentDate());
    EXPECT_EQ(after_ok, QDate(2007, 3, 15));
  }
}

TEST_F(EmployeeEditor, CodeButtonsSetFieldAndLabelOnOkAndKeepBothOnCancel) {
  struct Case {
    const char* button;
    const char* control;
    const char* label;  // nullptr: none
    const char* row;    // the code picked
    const char* code;
    const char* description;
  };
  // The picker lists whole codes and the button keeps the part after the hyphen: picking RZU-0002
  // writes "0002". That row is the second of its list, so a button that took the first row
  // regardless would fail.
  const Case cases[] = {
      {"ATBnRodzZatr", "EZatrRodzUm", "LRodzUmowy", "RZU-0002", "0002", "Umowa na okres próbny"},
      {"ABtnFormaZatrud", "EZatrForma", "LForma", "FOZ-0001", "0001", "Pełny etat"},
      {"ABTnStanowisko", "EZatrStanowisko", "LStanowisko", "STA-0012", "0012", "Kierownik działu"},
      {"ABTnKomOrg", "EZatrKomOrg", "LKomOrg", "KOO-0003", "0003", "Księgowość"},
      {"ABTnGrPrac", "EZatrGRPrac", "LGrPrac", "GRP-0001", "0001", "Umysłowi"},
      {"ABTnRodzPracy", "EZatrRodzPracy", "LRodzPracy", "ROP-0002", "0002", "Praca biurowa"},
      {"OvcAttachedButton1", "EZatrSposZwoln", "LSposZwoln", "SPZ-0001", "0001", "Porozumienie stron"},
      {"OvcAttachedButton10", "EWykPoz", nullptr, "POW-0005", "0005", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
    QString after_ok, label_ok, after_cancel, label_cancel;
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
      w.DaneOdsobowe->setCurrentIndex(1);
      OnNextModal<TFrmKody>([&](TFrmKody& k) {
        const QAbstractItemModel* m = k.XDBGrid1->model();
        // The row is searched by the text of the first column and starts at -1, so a picker opened
        // on the wrong list is reported and not taken for its first row.
        int row = -1;
        for (int r = 0; r < m->rowCount(); ++r)
          if (m->index(r, 0).data().toString() == c.row) row = r;
        ASSERT_GE(row, 0);
        k.XDBGrid1->SetCurrentRow(row);
        k.SetModalResult(ModalResult::Ok);
      });
      QTest::mouseClick(Button(c.button), Qt::LeftButton);
      after_ok = Field(c.control)->Text();
      // Education has no label. Both label texts then stay empty and match the empty description
      // of its case.
      if (c.label) label_ok = Label(c.label)->text();
      OnNextModal<TFrmKody>([](TFrmKody& k) { k.reject(); });
      QTest::mouseClick(Button(c.button), Qt::LeftButton);
      after_cancel = Field(c.control)->Text();
      if (c.label) label_cancel = Label(c.label)->text();
      w.reject();
    });
    form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Add);
    EXPECT_EQ(after_ok, c.code);
    EXPECT_EQ(label_ok, QString::fromUtf8(c.description));
    EXPECT_EQ(after_cancel, c.code);
    EXPECT_EQ(label_cancel, QString::fromUtf8(c.description));
  }
}

TEST_F(EmployeeEditor, TheTaxOfficeButtonSetsCodeAndTown) {
  Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
    // There is one tax office in the file, so accepting the window without choosing a row takes
    // that one.
    OnNextModal<TFRMUrzedySk>([](TFRMUrzedySk& u) { u.SetModalResult(ModalResult::Ok); });
    QTest::mouseClick(Button("ABtnUrzadSkarb"), Qt::LeftButton);
    EXPECT_EQ(Field("EUrzadSkarb")->Text(), "1061");
    EXPECT_EQ(Label("LUrzadSkarb")->text(), QString::fromUtf8("Łódź"));
    OnNextModal<TFRMUrzedySk>([](TFRMUrzedySk& u) { u.reject(); });
    QTest::mouseClick(Button("ABtnUrzadSkarb"), Qt::LeftButton);
    EXPECT_EQ(Field("EUrzadSkarb")->Text(), "1061");
    EXPECT_EQ(Label("LUrzadSkarb")->text(), QString::fromUtf8("Łódź"));
    Type(Field("EIndeks"), "NOWY1");
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Add));
  EXPECT_EQ(osoba.Str("UrzadSkarb"), "1061");
}

TEST_F(EmployeeEditor, ZapiszRefusesWhatTheClerkGotWrongAndKeepsTheWindowOpen) {
  struct Case {
    const char* control;
    const char* typed;
    const char* message;
    int tab;
  };
  // The cases are near misses: month 13, 30 February, a PESEL with last digit 6 where 1 is right,
  // one with ten digits, and a NIP ending in 1 where the weighted sum, 112, leaves 2 on division
  // by 11. An index may not begin with a space, contain a slash or be two dots; it also serves as
  // the photo's file name.
  const Case cases[] = {
      {"EDataUr", "811345", "Niepoprawna data: Data Urodzenia", 0},
      {"EZatrDataBad", "070230", "Niepoprawna data: Aktualne badanie", 1},
      {"EDokPesel", "81041712346", "Niepoprawny PESEL: Pesel", 0},
      {"EDokPesel", "8104171234", "Niepoprawny PESEL: Pesel", 0},
      {"EDokNIP", "725-10-11-021", "Niepoprawny NIP: NIP", 0},
      {"EZatrStanowisko", "0099", "Nie ma takiego kodu: Stanowisko", 1},
      {"EZatrRodzUm", "0012", "Nie ma takiego kodu: Rodzaj umowy", 1},
      {"EUrzadSkarb", "8888", "Nie ma takiego kodu: Urząd skarbowy", 0},
      {"EWykSzkola", "Liceum § 5", "Znaku „§” nie można zapisać w zbiorach danych: Nazwa szkoły", 1},
      {"EWykRokUkon", "1899", "Niepoprawny rok: Rok ukończenia", 1},
      {"EZatrUrlopRokB", "300", "Niepoprawna liczba dni: Roczny wymiar urlopu", 1},
      {"EIndeks", " AB", "Niepoprawny indeks: Indeks", 0},
      {"EIndeks", "A/B", "Niepoprawny indeks: Indeks", 0},
      {"EIndeks", "..", "Niepoprawny indeks: Indeks", 0},
      {"EIndeks", "kow01", "Taki indeks już istnieje", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompts->Expect(c.message);
    Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
    bool open = false, focused = false;
    int tab = -1;
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
      // The control is compared by its text, as two char pointers would be compared by address.
      // Cases about other fields get a valid index first, so that the index is not what gets
      // refused.
      if (std::string_view(c.control) != "EIndeks") Type(Field("EIndeks"), "NEW1");
      Type(Field(c.control), QString::fromUtf8(c.typed));
      // The third page is shown before "Zapisz" and no case expects to end there, so arriving on
      // the right page proves that the editor switched to it.
      w.DaneOdsobowe->setCurrentIndex(2);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
      open = w.isVisible();
      tab = w.DaneOdsobowe->currentIndex();
      focused = QApplication::focusWidget() == Field(c.control);
      w.reject();
    });
    EXPECT_FALSE(form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Add));
    prompts->Verify();
    EXPECT_TRUE(open);
    EXPECT_EQ(tab, c.tab);
    EXPECT_TRUE(focused);
    // A refused save must leave the caller's copy untouched, even though the window held a typed
    // value.
    EXPECT_EQ(osoba.Buffer(), Record(L::Osoby).Buffer());
  }
}

TEST_F(EmployeeEditor, EnterWalksTheFieldsInOrderAndEscCancels) {
  Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
  QStringList visited;
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
    Field("EIndeks")->setFocus();
    for (int i = 0; i < 5; ++i) {
      // The name is noted before Enter is pressed, so five passes record the five fields starting
      // with the index. Esc then goes to the sixth, wherever Enter has led, and must close the
      // window from there.
      visited << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_FALSE(form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Add));
  EXPECT_EQ(visited, (QStringList{"EIndeks", "ENazwaOsob", "EImie1", "EImie2", "ENazwaPan"}));
}

TEST_F(EmployeeEditor, ASearchTakesOnlyTheIndex) {
  Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
    EXPECT_FALSE(Field("EIndeks")->isReadOnly());
    EXPECT_TRUE(Field("ENazwaOsob")->isReadOnly());
    EXPECT_FALSE(Button("ABtn")->isEnabled());
    // Nobody in the file has the index "kow", yet the editor accepts it: in a search it hands back
    // what was typed, in the same letters, and leaves the looking up to its caller.
    Type(Field("EIndeks"), "kow");
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Search));
  EXPECT_EQ(osoba.Str("IndeksOsob"), "kow");
}

TEST_F(EmployeeEditor, EveryFieldTakesWhatItsRecordStores) {
  // The widths are taken from the record layout through BoundField, which links a control to its
  // field. A field that let in fewer characters than the record stores would shorten the text on
  // the next save.
  ExpectFieldsTakeTheirLayoutWidths(*form, TDaneOsobowe::BoundField);
  // The account whole: a save of the 25 characters stored keeps them.
  Record osoba = Employee(), zus(L::ZusOsobEdit), kartpod(L::KarPod);
  osoba.SetStr("KontoOsoby", "1234567890123456789012345");
  OnNextModal<TDaneOsobowe>([](TDaneOsobowe& w) { QTest::mouseClick(w.BitBtn1, Qt::LeftButton); });
  ASSERT_TRUE(form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Edit));
  EXPECT_EQ(osoba.Str("KontoOsoby"), "1234567890123456789012345");
}

}  // namespace
}  // namespace didur::testing

namespace didur::testing {
namespace {

// The editor over the ZUS pickers, rate sets of the fiscal year, health
// funds and payroll components as well.
class EmployeeCards : public EmployeeEditor {
 protected:
  // The base set-up has already made its windows, so they are dropped, registered again together
  // with the pickers and made anew. The pointer to the form is fetched a second time at the end,
  // because the first one belonged to the windows dropped.
  void SetUp() override {
    EmployeeEditor::SetUp();
    Windows().reset();
    ASSERT_TRUE(CreateDaneCfg());
    PutSet("1", "Pracownik");
    PutSet("2", "Zleceniobiorca");
    // This two-letter set and the fund 1234 below are longer than the cards can store, which is 1
    // and 3 characters. The pickers list them, and the editor has to refuse them when they are
    // picked.
    PutSet("AB", "Dwuznakowa");
    PutFund("16", "Łódzka Kasa Chorych");
    PutFund("1234", "Kasa z długim kodem");
    PutCode("WCP-0001", "Pełny wymiar");
    PutCode("SCP-0002", "Równoważny");
    // Three of the pay components get names: the first is the base pay, then i = 2 and i = 3 give
    // "Akord 1" and "Akord 2". The rates after them have none, so their labels are empty and a
    // message must name them by their place.
    for (int i = 1; i <= 3; ++i) {
      Record k(L::KodSklad);
      k.SetStr("IndeksKodu", "RSK-000" + std::to_string(i));
      k.SetStr("OpisKodu", Utf8ToMazovia(i == 1 ? "Płaca zasadnicza" : "Akord " + std::to_string(i - 1)));
      Put(FileSet::BazaKodysklad, k);
    }
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TDaneOsobowe>("DaneOsobowe");
    Windows().Register<TFRMKodyZus>("FRMKodyZus");
    Windows().Register<TFrmDaneCfg>("FrmDaneCfg");
    Windows().Register<TFrmKodNiezdoln>("FrmKodNiezdoln");
    CreateWindows();
    // Done after CreateWindows because the table belongs to the rate-set window, which has to
    // exist first.
    ASSERT_TRUE(AttachDaneCfgTable(FrmDaneCfg()->KoDaneCfg));
    form = Windows().Get<TDaneOsobowe>("DaneOsobowe");
    form->EnsureBuilt();
  }

  static void PutSet(const char* code, const char* name) {
    Record z(L::DaneCfgZus);
    z.SetStr("Indeks", code);
    // A rate set belongs to a year, so it is stored under the current one for the editor and its
    // picker to find.
    z.SetStr("Rok", CurrentFullYear());
    z.SetInt("X", 35);
    z.SetStr("ZusNazwaSt", Utf8ToMazovia(name));
    Put(FileSet::DaneCfg, z);
  }

  // A ZUS card and a tax card with every field the editor shows set.
  static Record Zus() {
    Record z(L::ZusOsobEdit);
    z.SetStr("KodTUbezp", "011000");
    // The ZUS card writes dates as day, month and four-digit year, where the personnel record has
    // a two-digit year first.
    z.SetStr("OkresNiepSprawP", "01-02-2006");
    z.SetStr("OkresNiepSprawK", "31-12-2006");
    z.SetStr("DataObowUbezpS", "02-01-2006");
    // The flags are set in three ways on purpose, "X", "1" and "x". All must show as checked, and
    // a save that leaves them alone must keep the character found and not make them uniform.
    z.SetStr("UbezpEmeryt", "X");
    z.SetStr("UbezpRent", "1");
    z.SetStr("UbezpChor", "x");
    z.SetStr("UbezpWypad", "X");
    z.SetStr("UbezpZdrow", "X");
    z.SetStr("DataObowUbezpZ", "03-01-2006");
    z.SetStr("StPokrew", "01");
    z.SetStr("WspolGosp", "X");
    z.SetStr("KodNiezdDoPrac", "15");
    z.SetStr("OkresNiezdolP", "01-03-2006");
    z.SetStr("OkresNiezdolK", "30-06-2006");
    z.SetStr("Kodzawodu", "2411");
    z.SetStr("KodTUbezpZlec", "041100");
    z.SetStr("KodKasyChor", "16");
    z.SetStr("DataZawUmKasy", "01-01-1999");
    return z;
  }

  static Record Tax() {
    Record t(L::KarPod);
    t.SetStr("IndeksOsob", "KOW01");
    t.SetStr("NaliczPodatek", "1");
    t.SetStr("StosujUlge", "2");
    t.SetStr("StosNizszaStope", "0");
    t.SetStr("OdliczKosztWl", "3");
    t.SetStr("KosztZlec", "1");
    t.SetStr("PracownikWlasny", "1");
    t.SetStr("NaliczacZus", "1");
    t.SetStr("ZusZlec", "2");
    // The amounts reach from one grosz to six digits before the point. A save that read them back
    // from rounded or shortened text would change their bytes.
    t.SetReal("UlgaMieszC", 1234.56);
    t.SetReal("UlgaMieszZ", 0.01);
    t.SetReal("PotrDNaMarzec", 100);
    t.SetReal("ZPotrDNaMarzec", 99.99);
    t.SetReal("PotrDNaKwiecien", 200.5);
    t.SetReal("ZPotrDNaKwiecien", 1);
    t.SetReal("NadplataNaMarzec", 12.34);
    t.SetReal("ZNadplataNaMarzec", 123456.78);
    return t;
  }

  // Opens the editor on the copies, runs drive and saves.
  bool Edit(Record& osoba, Record& zus, Record& tax, const std::function<void(TDaneOsobowe&)>& drive) {
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
      drive(w);
      // Saving is left to this helper, so most drivers make their changes and return. A driver
      // that has closed the window itself is not followed by a click on a hidden button.
      if (w.isVisible()) QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    return form->EditEmployee(osoba, zus, tax, EmployeeFlow::Edit);
  }

  QCheckBox* Check(const char* name) { return form->findChild<QCheckBox*>(name); }
};

// Bytes outside the field are the same.
void ExpectOnlyFieldChanged(const Record& before, const Record& after, const char* field) {
  // The field covers the bytes from its offset up to, but not including, offset plus length. Both
  // records must have the same layout, as the position and the size are taken from the first.
  const FieldRef f = before.Layout().Field(field);
  for (std::size_t i = 0; i < before.Size(); ++i) {
    if (i < f.offset || i >= static_cast<std::size_t>(f.offset + f.bytes)) {
      EXPECT_EQ(before.Buffer()[i], after.Buffer()[i]) << "byte " << i << " outside " << field;
    }
  }
}

TEST_F(EmployeeCards, CardsSavedUnchangedKeepEveryByteAndEachFieldChangesAlone) {
  {
    Record osoba = Employee(), zus = Zus(), tax = Tax();
    ASSERT_TRUE(Edit(osoba, zus, tax, [](TDaneOsobowe&) {}));
    EXPECT_EQ(zus.Buffer(), Zus().Buffer());
    EXPECT_EQ(tax.Buffer(), Tax().Buffer());
  }
  struct Case {
    const char* control;
    const char* typed;
    bool zus;  // else the tax card or the personnel record's pay
    const char* field;
    const char* text;  // expected text, or nullptr for an amount
    double amount;
  };
  // Amounts are typed with a comma, whatever the stored form. Two of them equal what the card
  // holds already, 1234,56 and 0,01, so typing the same amount again must give the same bytes.
  const Case cases[] = {
      {"EKodTUbezp", "011010", true, "KodTUbezp", "011010", 0},
      {"EOkresNiepSprawK", "30112006", true, "OkresNiepSprawK", "30-11-2006", 0},
      {"EKodNiezdDoPrac", "33", true, "KodNiezdDoPrac", "33", 0},
      {"EKodzawodu", "1234", true, "Kodzawodu", "1234", 0},
      {"EDataObowUbezpZ", "04012006", true, "DataObowUbezpZ", "04-01-2006", 0},
      {"ENaliczZus", "2", false, "NaliczacZus", "2", 0},
      {"EUlgaMieszC", "1234,56", false, "UlgaMieszC", nullptr, 1234.56},
      {"EUlgaMieszZ", "0,01", false, "UlgaMieszZ", nullptr, 0.01},
      {"EZNadplataNaMarzec", "7", false, "ZNadplataNaMarzec", nullptr, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Record osoba = Employee(), zus = Zus(), tax = Tax();
    ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe&) { Type(Field(c.control), QString::fromUtf8(c.typed)); }));
    const Record& after = c.zus ? zus : tax;
    // A fresh card stands for the state before the edit, since the one passed in has been changed
    // by the save.
    const Record before = c.zus ? Zus() : Tax();
    if (c.text) {
      EXPECT_EQ(after.Str(c.field), c.text);
    } else {
      // The amount is put into a copy by SetReal and the buffers are compared, so the test asks
      // for the bytes the record itself would store and not for a nearly equal number.
      Record expected = before;
      expected.SetReal(c.field, c.amount);
      EXPECT_EQ(after.Buffer(), expected.Buffer());
    }
    ExpectOnlyFieldChanged(before, after, c.field);
  }
  Record osoba = Employee(), zus = Zus(), tax = Tax();
  ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe&) { Type(Field("EPLacStZasadn"), "4321,09"); }));
  Record expected = Employee();
  // The expected pay passes through the same storage as the edited one. Both then carry the same
  // rounding, and an exact comparison is possible.
  expected.SetReal("PlacStZasadn", 4321.09);
  EXPECT_EQ(osoba.Real("PlacStZasadn"), expected.Real("PlacStZasadn"));
}

TEST_F(EmployeeCards, FlagsShowXOrOneAndAreStoredInTheirCardsOwnWay) {
  Record osoba = Employee(), zus = Zus(), tax = Tax();
  ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe&) {
    for (const char* name : {"EUbezpEmeryt", "EUbezpRent", "EUbezpChor", "EUbezpZdrow", "EWspolneGosp",
                             "ENaliczPodatek", "EPracownikWlasny"})
      EXPECT_TRUE(Check(name)->isChecked()) << name;
    Check("EUbezpWypad")->setChecked(false);
    // Unchecked and checked again, the flag is back where it was shown, so the card's "1" must
    // survive. A flag that ends up unchecked is stored as empty text.
    Check("EUbezpRent")->setChecked(false);
    Check("EUbezpRent")->setChecked(true);
    Check("ENaliczPodatek")->setChecked(false);
  }));
  EXPECT_EQ(zus.Str("UbezpWypad"), "");
  EXPECT_EQ(zus.Str("UbezpRent"), "1");  // left as it was shown
  EXPECT_EQ(zus.Str("UbezpChor"), "x");
  EXPECT_EQ(tax.Str("NaliczPodatek"), "");
  // The second edit starts from the cards just saved, where these two flags are empty. With no
  // earlier character to keep, each card uses its own: "X" for ZUS and "1" for tax.
  ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe&) {
    Check("EUbezpWypad")->setChecked(true);
    Check("ENaliczPodatek")->setChecked(true);
  }));
  EXPECT_EQ(zus.Str("UbezpWypad"), "X");
  EXPECT_EQ(tax.Str("NaliczPodatek"), "1");
}

// The ZUS tab asks as the ZUS-card editor does about an insured card
// without its title code: "Nie" leaves the editor open at the empty code
// with what the clerk typed, "Tak" saves; a card that insures nothing, or
// holds no contract insurance, is not asked about.
TEST_F(EmployeeCards, AnInsuredCardWithoutItsTitleCodeIsSavedOnlyWhenTheClerkSaysSo) {
  const std::string question = "Brak kodu tytułu ubezpieczenia. Zapisać mimo to?";
  struct Case {
    const char* name;
    const char* cleared;      // the code field cleared
    bool insured;             // the card's branches stay checked
    const char* rate_set;     // typed into "Stawka Zus dla zleceń :"
    const char* asked_at;     // nullptr: not asked
  };
  const Case cases[] = {
      {"no title, insured", "EKodTUbezp", true, "2", "EKodTUbezp"},
      {"no title, no branch", "EKodTUbezp", false, "", nullptr},
      {"no contracts' code, a contracts' rate set", "EKodTUbezpZlec", true, "2", "EKodTUbezpZlec"},
      {"no contracts' code, no contracts' rate set", "EKodTUbezpZlec", true, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record osoba = Employee(), zus = Zus(), tax = Tax();
    if (c.asked_at) {
      // The button is pressed twice in these cases. The first click, made in the driver, is
      // answered with "Nie" and must keep the window open; the second comes from Edit and is
      // answered with "Tak", which saves.
      prompts->ExpectNo(question);
      prompts->ExpectYes(question);
    }
    ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe& w) {
      Field(c.cleared)->SetText(QString());
      Field("EZusZlec")->SetText(QString::fromLatin1(c.rate_set));
      Type(Field("EMStaleTelefon"), "601");
      if (!c.insured)
        for (const char* box : {"EUbezpEmeryt", "EUbezpRent", "EUbezpChor", "EUbezpWypad", "EUbezpZdrow"})
          Check(box)->setChecked(false);
      if (!c.asked_at) return;
      // The first page is shown before the click, so the focus can reach the empty code only if
      // the editor turns to its page by itself.
      w.DaneOdsobowe->setCurrentIndex(0);
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
      ASSERT_TRUE(w.isVisible());
      EXPECT_TRUE(Field(c.asked_at)->hasFocus());
      EXPECT_EQ(Field("EMStaleTelefon")->Text().trimmed(), "601");
    }));
    prompts->Verify();
    // The control is named like its field with an E in front, so stepping one character on gives
    // the field: EKodTUbezp becomes KodTUbezp.
    EXPECT_EQ(zus.Str(c.cleared + 1), "");
    EXPECT_EQ(osoba.Str("MStaleTelefon"), "601");
  }
}

TEST_F(EmployeeCards, CostChoicesMapItemsToTheirCodes) {
  Record osoba = Employee(), zus = Zus(), tax = Tax();
  ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe& w) {
    auto* costs = w.findChild<QComboBox*>("EOdliczKosztWl");
    EXPECT_EQ(costs->currentText(), QString::fromUtf8("koszty zwiększone - jeden zakład "));
    // The items do not stand in the order of their codes: the card's "3" shows the increased costs
    // of one workplace, while the item at position 3 is stored as "2". A change of the list has to
    // keep text and code together.
    costs->setCurrentIndex(3);
    EXPECT_EQ(w.findChild<QComboBox*>("EKosztZlec")->currentText(), "podstawowe");
    w.findChild<QComboBox*>("EKosztZlec")->setCurrentIndex(2);
  }));
  EXPECT_EQ(tax.Str("OdliczKosztWl"), "2");
  EXPECT_EQ(tax.Str("KosztZlec"), "2");
  // Codes that no item stands for. Nothing is selected for them, and a save writes "0", so an
  // unknown code is not preserved even when the clerk leaves the box alone.
  tax.SetStr("OdliczKosztWl", "7");
  tax.SetStr("KosztZlec", "9");
  ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe& w) {
    EXPECT_EQ(w.findChild<QComboBox*>("EOdliczKosztWl")->currentIndex(), -1);
  }));
  EXPECT_EQ(tax.Str("OdliczKosztWl"), "0");
  EXPECT_EQ(tax.Str("KosztZlec"), "0");
}

TEST_F(EmployeeCards, ANewEmployeeGetsNoRadioButtonOfThePreviousOne) {
  Record osoba = Employee(), zus = Zus(), tax = Tax();
  ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe& w) {
    // The buttons follow the tax card, "2" for the relief and "0" for the lower rate. One of them
    // is then changed, so the window is left with a choice made by hand before the new employee
    // opens it.
    EXPECT_TRUE(w.findChild<QRadioButton*>("EStosujUlge2")->isChecked());
    EXPECT_TRUE(w.findChild<QRadioButton*>("EStosujPodPodstawowy")->isChecked());
    w.findChild<QRadioButton*>("EStosujUlge1")->setChecked(true);
  }));
  EXPECT_EQ(tax.Str("StosujUlge"), "1");
  // Empty cards in the same window. Qt keeps one button of an exclusive group checked once one has
  // been chosen, so the editor has to clear the groups deliberately; otherwise the previous
  // employee's relief would be stored for this one.
  Record fresh(L::Osoby), fresh_zus(L::ZusOsobEdit), fresh_tax(L::KarPod);
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
    for (const char* name : {"EStosujUlge1", "EStosujUlge2", "EStosujUlge0", "EStosujNizszaStope",
                             "EStosujWyzszaStope", "EStosujPodPodstawowy"})
      EXPECT_FALSE(w.findChild<QRadioButton*>(name)->isChecked()) << name;
    Type(Field("EIndeks"), "NOWY1");
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(form->EditEmployee(fresh, fresh_zus, fresh_tax, EmployeeFlow::Add));
  EXPECT_EQ(fresh_tax.Str("StosujUlge"), "");
  EXPECT_EQ(fresh_tax.Str("StosNizszaStope"), "");
  // No cost choice selected stores "0".
  EXPECT_EQ(fresh_tax.Str("OdliczKosztWl"), "0");
  EXPECT_EQ(fresh_tax.Str("KosztZlec"), "0");
}

TEST_F(EmployeeCards, DescriptionsOfTheCardsAndThePayRates) {
  Record osoba = Employee(), zus = Zus(), tax = Tax();
  // The working time is added here because Employee() does not set it. The other labels follow
  // from the cards: fund 16, rate set 1 for the base and set 2 for contracts.
  osoba.SetStr("PlacWymPracy", "0001");
  ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe&) {
    EXPECT_EQ(Label("LKasaChor")->text(), QString::fromUtf8("Łódzka Kasa Chorych"));
    EXPECT_EQ(Label("LOpisStZusPodstawy")->text(), "Pracownik");
    EXPECT_EQ(Label("LOpisStZusZlec")->text(), "Zleceniobiorca");
    EXPECT_EQ(Label("LWymPracy")->text(), QString::fromUtf8("Pełny wymiar"));
    EXPECT_EQ(Label("PI1")->text(), QString::fromUtf8("Płaca zasadnicza"));
    EXPECT_EQ(Label("PI3")->text(), "Akord 2");
    EXPECT_EQ(Label("PI4")->text(), "");
  }));
}

TEST_F(EmployeeCards, PickerButtonsSetFieldAndLabelAndRefuseCodesTooLongForTheCard) {
  Record osoba = Employee(), zus = Zus(), tax = Tax();
  // Fund and base rate are emptied first, so that what stands in the fields afterwards can only
  // have come from the pickers.
  zus.SetStr("KodKasyChor", "");
  tax.SetStr("NaliczacZus", "");
  ASSERT_TRUE(Edit(osoba, zus, tax, [&](TDaneOsobowe&) {
    // Health fund: OK, Cancel, and a code longer than the card's 3.
    auto pick_fund = [&](const char* code) {
      OnNextModal<TFrmKasaChor>([code](TFrmKasaChor& k) {
        if (!code) return k.reject();
        const QAbstractItemModel* m = k.XDBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
          if (m->index(r, 0).data().toString() == code) k.XDBGrid1->SetCurrentRow(r);
        k.SetModalResult(ModalResult::Ok);
      });
      QTest::mouseClick(Button("OvcAttachedButton2"), Qt::LeftButton);
    };
    pick_fund("16");
    EXPECT_EQ(Field("EKodKasyChor")->Text(), "16");
    EXPECT_EQ(Label("LKasaChor")->text(), QString::fromUtf8("Łódzka Kasa Chorych"));
    pick_fund(nullptr);
    EXPECT_EQ(Field("EKodKasyChor")->Text(), "16");
    prompts->Expect("Kod kasy chorych ma więcej niż 3 znaki");
    pick_fund("1234");
    EXPECT_EQ(Field("EKodKasyChor")->Text(), "16");
    EXPECT_EQ(Label("LKasaChor")->text(), QString::fromUtf8("Łódzka Kasa Chorych"));

    // Rate sets through either button of the base rate, and the contracts'.
    auto pick_set = [&](const char* button, const char* code) {
      OnNextModal<TFrmDaneCfg>([code](TFrmDaneCfg& d) {
        if (!code) return d.reject();
        // The grid's model hands out its rows in portions, so the rest is fetched before the
        // search; a set beyond the first portion would not be found otherwise. The cast is needed
        // because model() is held as const and fetchMore changes it.
        const QAbstractItemModel* m = d.XDBGrid1->model();
        while (m->canFetchMore({})) const_cast<QAbstractItemModel*>(m)->fetchMore({});
        for (int r = 0; r < m->rowCount(); ++r)
          if (m->index(r, 0).data().toString() == code) d.XDBGrid1->SetCurrentRow(r);
        d.SetModalResult(ModalResult::Ok);
      });
      QTest::mouseClick(Button(button), Qt::LeftButton);
    };
    pick_set("ABTNNaliczzus", "2");
    EXPECT_EQ(Field("ENaliczZus")->Text(), "2");
    EXPECT_EQ(Label("LOpisStZusPodstawy")->text(), "Zleceniobiorca");
    // A second button for the same field. It must set the same control and label as the first, so
    // it is tried with another set.
    pick_set("OvcAttachedButton11", "1");
    EXPECT_EQ(Field("ENaliczZus")->Text(), "1");
    pick_set("OvcAttachedButton11", nullptr);
    EXPECT_EQ(Field("ENaliczZus")->Text(), "1");
    EXPECT_EQ(Label("LOpisStZusPodstawy")->text(), "Pracownik");
    prompts->Expect("Kod stawki ZUS ma więcej niż 1 znak");
    pick_set("OvcAttachedButton3", "AB");
    EXPECT_EQ(Field("EZusZlec")->Text(), "2");
    EXPECT_EQ(Label("LOpisStZusZlec")->text(), "Zleceniobiorca");

    // Incapacity and insurance titles.
    OnNextModal<TFrmKodNiezdoln>([](TFrmKodNiezdoln& n) {
      // Rows count from zero, so this is the tenth entry, whose code is 32. It is made current and
      // then clicked in the middle of its rectangle, as a clerk would choose it.
      n.LVKodyNiezdol->setCurrentRow(9);
      QTest::mouseClick(n.LVKodyNiezdol->viewport(), Qt::LeftButton, {},
                        n.LVKodyNiezdol->visualItemRect(n.LVKodyNiezdol->item(9)).center());
      QTest::mouseClick(n.BtnOk, Qt::LeftButton);
    });
    QTest::mouseClick(Button("OvcAttachedButton8"), Qt::LeftButton);
    EXPECT_EQ(Field("EKodNiezdDoPrac")->Text(), "32");
    OnNextModal<TFrmKodNiezdoln>([](TFrmKodNiezdoln& n) { QTest::mouseClick(n.BtnAnuluj, Qt::LeftButton); });
    QTest::mouseClick(Button("OvcAttachedButton8"), Qt::LeftButton);
    EXPECT_EQ(Field("EKodNiezdDoPrac")->Text(), "32");
    for (const char* button : {"BTNKodUbezpiecz", "AbtnKodTUbezpZ"}) {
      const char* control = std::string_view(button) == "BTNKodUbezpiecz" ? "EKodTUbezp" : "EKodTUbezpZlec";
      // The two buttons start from different codes, 011000 and 041100. After a cancel the field
      // must equal what it had before, not a fixed value.
      const QString before = Field(control)->Text();
      OnNextModal<TFRMKodyZus>([](TFRMKodyZus& t) { t.reject(); });
      QTest::mouseClick(Button(button), Qt::LeftButton);
      EXPECT_EQ(Field(control)->Text(), before);
      OnNextModal<TFRMKodyZus>([](TFRMKodyZus& t) {
        QTreeWidgetItem* group = t.TVKodyZus1->topLevelItem(3);
        t.TVKodyZus1->expandItem(group);
        t.TVKodyZus1->setCurrentItem(group->child(1));
        // Making an item current in code does not emit itemClicked, so the signal is sent by hand
        // for the window to take the choice. The tree gives the first four digits, 0412, and the
        // two lists add 2 and 1, which makes 041221.
        emit t.TVKodyZus1->itemClicked(group->child(1), 0);
        t.LVEmRent->setCurrentRow(2);
        emit t.LVEmRent->itemClicked(t.LVEmRent->item(2));
        t.LVStNiepSpraw->setCurrentRow(1);
        emit t.LVStNiepSpraw->itemClicked(t.LVStNiepSpraw->item(1));
        QTest::mouseClick(t.BtnOk, Qt::LeftButton);
      });
      QTest::mouseClick(Button(button), Qt::LeftButton);
      EXPECT_EQ(Field(control)->Text(), "041221");
    }
  }));
  prompts->Verify();
  EXPECT_EQ(zus.Str("KodKasyChor"), "16");
  EXPECT_EQ(zus.Str("KodNiezdDoPrac"), "32");
  EXPECT_EQ(zus.Str("KodTUbezpZlec"), "041221");
  EXPECT_EQ(tax.Str("NaliczacZus"), "1");
  EXPECT_EQ(tax.Str("ZusZlec"), "2");
}

TEST_F(EmployeeCards, ZapiszRefusesWrongCardValues) {
  struct Case {
    const char* control;
    const char* typed;
    const char* message;
  };
  // 011030 differs from the accepted 011010 in its fifth digit alone, so the code is checked
  // beyond its first four digits. The second piece rate is named by its component, "Akord 2"; the
  // seventh rate has no name stored, and the message gives its number.
  const Case cases[] = {
      {"EOkresNiepSprawP", "31022006", "Niepoprawna data: Okres niepełnosprawności  od"},
      {"EKodTUbezp", "019900", "Nie ma takiego kodu: Kod tytułu ubezpieczenia"},
      {"EKodTUbezp", "011030", "Nie ma takiego kodu: Kod tytułu ubezpieczenia"},
      {"EKodNiezdDoPrac", "99", "Nie ma takiego kodu: Kod niezdolności"},
      {"EKodKasyChor", "77", "Nie ma takiego kodu: Kod kasy Chorych"},
      {"ENaliczZus", "Z", "Nie ma takiego kodu: Podstawowa stawka naliczania Zus"},
      {"EUlgaMieszC", "-5", "Kwota nie może być ujemna: Ulga mieszkaniowa całkowita"},
      {"EPLacStZasadn", "-1", "Kwota nie może być ujemna: Płaca zasadnicza"},
      {"EPLacStAkord2", "-1", "Kwota nie może być ujemna: Akord 2"},
      // A rate whose payroll component has no name: by its place.
      {"EPlacR1", "-1", "Kwota nie może być ujemna: Stawka płacowa nr 7"},
      {"EPlacwymPracy", "0009", "Nie ma takiego kodu: Wymiar czasu pracy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompts->Expect(c.message);
    Record osoba = Employee(), zus = Zus(), tax = Tax();
    bool focused = false;
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
      Type(Field(c.control), QString::fromUtf8(c.typed));
      QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
      focused = w.isVisible() && QApplication::focusWidget() == Field(c.control);
      w.reject();
    });
    EXPECT_FALSE(form->EditEmployee(osoba, zus, tax, EmployeeFlow::Edit));
    prompts->Verify();
    EXPECT_TRUE(focused);
    // A refused save must not have written half of the values: both cards still equal fresh ones,
    // whichever field was at fault.
    EXPECT_EQ(zus.Buffer(), Zus().Buffer());
    EXPECT_EQ(tax.Buffer(), Tax().Buffer());
  }
}

// "Dane Pracownika" picks with its buttons only: F1 in a code, tax-office,
// health-fund, title, rate-set or date field opens nothing and changes
// nothing, so an Esc meant for a picker is not pressed on a window taken
// for one.
TEST_F(EmployeeCards, TheF1KeyOpensNoPickerAndNoCalendar) {
  const char* const fields[] = {"EZatrStanowisko", "EUrzadSkarb",   "EKodKasyChor", "EKodTUbezp",
                                "EKodNiezdDoPrac", "ENaliczZus",    "EDataUr",      "EOkresNiezdolP"};
  Record osoba = Employee(), zus = Zus(), tax = Tax();
  QStringList opened;
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
    for (const char* name : fields) {
      SCOPED_TRACE(name);
      PictureField* field = Field(name);
      // The page holding the field is shown first, because a widget on a hidden page does not get
      // the focus and the key would go elsewhere.
      for (int i = 0; i < w.DaneOdsobowe->count(); ++i)
        if (w.DaneOdsobowe->widget(i)->isAncestorOf(field)) w.DaneOdsobowe->setCurrentIndex(i);
      field->setFocus();
      const QString before = field->Text();
      // A window F1 opened is named and closed, so the test goes on.
      QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &w) return;
        opened << modal->objectName();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      });
      QTest::keyClick(field, Qt::Key_F1);
      // When nothing has opened, this is where the timer gets to run. It thus looks at the state
      // after this key and is not left over for the next field.
      QApplication::processEvents();
      EXPECT_EQ(field->Text(), before);
      EXPECT_EQ(QApplication::focusWidget(), field);
    }
    EXPECT_TRUE(w.isVisible());
    w.reject();
  });
  EXPECT_FALSE(form->EditEmployee(osoba, zus, tax, EmployeeFlow::Edit));
  EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
}

TEST_F(EmployeeCards, AnIndexInLowerCaseLimitsTheChildrenToHisOwn) {
  IsamIndDescr iid{};
  // The same 23 bytes as the key put together below: 14 for the index, 1 for the kind and 8 for
  // the date.
  iid.keys[0].length = 23;
  iid.keys[0].allow_duplicates = true;
  NewFileblock("DaneDod", L::Dzieci.RecordLength(), 1, iid);
  ASSERT_TRUE(Engine.EngineOk);
  auto put_child = [&](const char* index, int kind, const char* date) {
    Record r(L::Dzieci);
    r.SetStr("IndeksOsob", index);
    r.SetInt("TypDanej", kind);
    r.SetStr("Data", date);
    FileblockHandle h;
    AttachFileblock(h, "DaneDod", false, false, false, true);
    std::int32_t recno = 0;
    LockWholeFileblock(h);
    AddDataRecord(h, recno, r.Span());
    // The key has the index in capitals and padded to 14 characters, while the record keeps it as
    // typed. The padding separates KOW01 from KOW012, which begins with the same five letters.
    InsertKey(h, 1, recno, FitStr(UpperPl(index), 14) + std::to_string(kind) + FitStr(date, 8));
    UnlockWholeFileblock(h);
    DetachFileblock(h);
  };
  // One of these four may be counted: his own entry of kind 1. The second is his but of another
  // kind, the third belongs to a longer index that starts like his, and the fourth to someone
  // else.
  put_child("kow01", 1, "01-02-03");
  put_child("kow01", 2, "01-02-04");
  put_child("KOW012", 1, "01-02-05");
  put_child("abc", 1, "01-02-06");
  TDMDidur1 module;
  module.KoDzieci.Open();
  Record osoba(L::Osoby), zus(L::ZusOsobEdit), tax(L::KarPod);
  osoba.SetStr("IndeksOsob", "kow01");
  // Starts at -1, so a driver that did not run is not mistaken for an employee without children.
  int children = -1;
  OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
    children = 0;
    // The rows are counted while the editor is open, because it is the editor that limits the data
    // module's table to the employee it shows. His index is given in lower case, so the limit has
    // to be built in capitals to meet the keys.
    for (module.KoDzieci.First(); !module.KoDzieci.Eof(); module.KoDzieci.Next()) ++children;
    w.reject();
  });
  form->EditEmployee(osoba, zus, tax, EmployeeFlow::Edit);
  EXPECT_EQ(children, 1);
}

}  // namespace
}  // namespace didur::testing
