// The ZUS-card editor and the monthly view: what they show and store, the
// pickers and calendars, the refusals of "Zapisz", the rate-set codes
// shared with the tax card, and the files they leave.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/zus/zus_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kod_niezdoln.h"
#include "personnel/ui/frm_kody_zus.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/isam/format_checker.h"
#include "tests/shell/modal_driver.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/ui/dane_sklad_zusosob.h"
#include "zus/ui/dane_zusosob.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Control names, not card fields: dropping the leading "E" gives the field of the KarZus layout,
// so "EOkresNiezdolP" stores into "OkresNiezdolP". The F1 test relies on this when it reads the
// record back.
constexpr const char* kDateFields[] = {"EOkresNiepSprawP", "EOkresNiepSprawK",   "EDataZawUmKasy",
                                       "EDataObowUbezpS",  "EDataObowUbezpZ",    "EOkresNiezdolP",
                                       "EOkresNiezdolK",   "EDataPoczNPlacFPracy", "EDataKoncNPlacFPracy"};

class ZusCardEditor : public ZusWindowsTest {
 protected:
  // The editor is built here, not at its first opening, because tests look up its controls through
  // Field.
  void SetUp() override {
    ZusWindowsTest::SetUp();
    ShowBrowser();
    editor->EnsureBuilt();
  }

  // Gives null when no PictureField has that object name, and callers use the result unchecked, so
  // a misspelt name crashes the test instead of failing an expectation.
  PictureField* Field(const char* name) { return editor->findChild<PictureField*>(name); }

  // Runs the editor on rec: drive fills it, then "Zapisz" unless drive
  // closed it; the editor's result.
  bool Edit(RecordView& rec, const std::function<void(TDaneZusosob&)>& drive) {
    // Registered before EditZusOsob, because that call returns only once the dialog has closed.
    // The handler keeps its own copy of drive.
    OnNextModal<TDaneZusosob>([drive](TDaneZusosob& e) {
      drive(e);
      // A drive that has closed the editor, with Esc for example, must not be followed by a click
      // on a hidden window. The visibility test lets such a test get the result of the cancelled
      // edit.
      if (e.isVisible()) QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    return editor->EditZusOsob(rec);
  }

  // A card with Polish letters in its text fields, stored in the Mazovia code page as the files
  // hold them. The codes and dates are plain ASCII and need no conversion.
  static Record PolishCard() {
    Record r(L::KarZus);
    auto m = [&](const char* field, const char* utf8) { r.SetStr(field, Utf8ToMazovia(utf8)); };
    m("Indeksosob", "ŻÓŁ01");
    m("Nazwaosob", "Żółkiewska");
    m("Imie1", "Łucja");
    m("NazwaKasyChor", "Łódzki OW NFZ");
    m("AKMiasto", "Łódź");
    m("AKUlica", "Świętokrzyska");
    m("AKNrDom", "12");
    m("AKNrLok", "3");
    m("NazwaGminy", "Łódź-Śródmieście");
    m("KodKasyChor", "05R");
    r.SetStr("KodTUbezp", "011000");
    // Two different marks on purpose: both "1" and "X" stand for a ticked branch, and an untouched
    // save must not turn one into the other.
    r.SetStr("UbezpEmeryt", "1");
    r.SetStr("UbezpRent", "X");
    r.SetStr("OkresNiezdolP", "01-02-2006");
    r.SetStr("OkresNiezdolK", "28-02-2006");
    r.SetStr("PrzekroczPodstR", "3");
    r.SetReal("SumaSkEmerytOs", 1234.56);
    return r;
  }

  // Picks the rate set of that code and year in the picker, or cancels;
  // then runs before the pick is confirmed (for a picker that follows).
  static void OnRateSetPicker(const char* code, const char* year, std::function<void()> then = {}) {
    // A null code cancels the picker. If no row matches, the current row stays as it was and is
    // confirmed, so a test must name a set that exists. The two pointers are captured as they are
    // and must outlive the call, as string literals do.
    OnNextModal<TFrmDaneCfg>([code, year, then](TFrmDaneCfg& d) {
      if (!code) return d.reject();
      // The model may hand out its rows in portions, and rowCount counts just those fetched so
      // far. Without this loop a set further down would not be found. The const_cast is needed
      // because fetchMore is not a const method.
      const QAbstractItemModel* m = d.XDBGrid1->model();
      while (m->canFetchMore({})) const_cast<QAbstractItemModel*>(m)->fetchMore({});
      for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString().trimmed() == code && m->index(r, 1).data().toString() == year)
          d.XDBGrid1->SetCurrentRow(r);
      // Confirming may bring up the next dialog at once, so its handler has to be registered
      // before the result is set.
      if (then) then();
      d.SetModalResult(ModalResult::Ok);
    });
  }
};

TEST_F(ZusCardEditor, PolishLettersShowConvertedAndComeBackAsTheyWereStored) {
  Record rec = PolishCard();
  // The whole buffer is compared later, which also catches changes in fields that no expectation
  // below names.
  const Record stored = rec;
  ASSERT_TRUE(Edit(rec, [](TDaneZusosob& e) {
    EXPECT_EQ(e.findChild<PictureField*>("ENazwaosob")->Text(), "Żółkiewska");
    EXPECT_EQ(e.findChild<PictureField*>("EImie1")->Text(), "Łucja");
    EXPECT_EQ(e.ENazwakasyChor->text(), "Łódzki OW NFZ");
    EXPECT_EQ(e.findChild<PictureField*>("EAKUlica")->Text(), "Świętokrzyska");
    EXPECT_EQ(e.findChild<PictureField*>("EAKNrDom")->Text(), "12");
    EXPECT_EQ(e.findChild<PictureField*>("EAKNrlok")->Text(), "3");
    EXPECT_TRUE(e.findChild<QCheckBox*>("EUbezpEmeryt")->isChecked());
    // The stored digit is the list's index: "3" selects entry 3. Entry 0 goes back as an empty
    // field, as the second edit shows.
    EXPECT_EQ(e.EPrzekroczPodstR->currentIndex(), 3);
    for (int page = 0; page < 4; ++page) {
      e.PageControl1->setCurrentIndex(page);
      Screenshot(&e, QStringLiteral("zus_card_editor_page%1").arg(page + 1));
    }
  }));
  // Unchanged, the personnel side's "1" included: an untouched save keeps
  // every byte.
  EXPECT_EQ(rec.Buffer(), stored.Buffer());

  ASSERT_TRUE(Edit(rec, [](TDaneZusosob& e) {
    Type(e.findChild<PictureField*>("ENazwaosob"), "Ćwik-Źrebiec");
    // 26 characters, which take 26 bytes in Mazovia but 37 in UTF-8, since eleven of the letters
    // need two bytes there. A width counted in UTF-8 bytes could cut the town short.
    Type(e.findChild<PictureField*>("EAKMiasto"), "Łęczyca Ślęża Żółte Źródła");
    e.findChild<QCheckBox*>("EUbezpRent")->setChecked(false);
    e.EPrzekroczPodstR->setCurrentIndex(0);
  }));
  EXPECT_EQ(rec.Str("Nazwaosob"), Utf8ToMazovia("Ćwik-Źrebiec"));
  EXPECT_EQ(rec.Str("AKMiasto"), Utf8ToMazovia("Łęczyca Ślęża Żółte Źródła"));
  // An unticked branch is stored as an empty field, not as "0".
  EXPECT_EQ(rec.Str("UbezpRent"), "");
  EXPECT_EQ(rec.Str("PrzekroczPodstR"), "");
}

TEST_F(ZusCardEditor, F1InADateFieldFillsThatFieldOnly) {
  for (const char* name : kDateFields) {
    SCOPED_TRACE(name);
    // Each field gets a fresh record; dates left by an earlier round would hide a pick that went
    // to the wrong place.
    Record rec(L::KarZus);
    rec.SetStr("Indeksosob", "D1");
    ASSERT_TRUE(Edit(rec, [name, this](TDaneZusosob&) {
      PictureField* field = Field(name);
      field->setFocus();
      // The popup is modal and opens inside the F1 key click, so its handler must be waiting
      // beforehand. The date is handed over as a QDate and has to come back in the card's
      // day-month-year form, 17-05-2006.
      OnNextModal<TfrmCalendarPopup>([](TfrmCalendarPopup& c) {
        c.SetDate(QDate(2006, 5, 17));
        QTest::mouseClick(c.BitBtn1, Qt::LeftButton);
      });
      QTest::keyClick(field, Qt::Key_F1);
      EXPECT_EQ(field->Text(), "17-05-2006");
    }));
    // Checks the saved record, not the screen: of the nine date fields the one under test holds
    // the date and the other eight are still empty. Over the outer loop that makes 81 comparisons.
    for (const char* other : kDateFields) {
      const std::string field = std::string(other).substr(1);
      const FieldRef f = L::KarZus.Field(field == "DataPoczDUbezZ" ? "DataPoczDUbezpZ" : field);
      EXPECT_EQ(rec.Str(f), std::string(other) == name ? "17-05-2006" : "") << other;
    }
  }
}

TEST_F(ZusCardEditor, CodeFieldsTakeTypingAndOpenTheirPickersOnF1WhoseCancelChangesNothing) {
  Record rec(L::KarZus);
  rec.SetStr("Indeksosob", "K1");
  rec.SetStr("KodKasyChor", "07R");
  rec.SetStr("NazwaKasyChor", "Mazowiecki OW NFZ");
  ASSERT_TRUE(Edit(rec, [this](TDaneZusosob& e) {
    // Typed first, so that two of the pickers below have a text of this session to leave alone,
    // and so that the save at the end shows typing alone is enough to set a code.
    Type(Field("EKodTUbezp"), "011000");
    Type(Field("EKodNiezdDoPrac"), "02");
    // Without this flag the test would pass even if F1 did nothing, because an unopened picker
    // leaves the text unchanged too.
    bool opened = false;
    auto cancel = [&opened](QDialog& d) {
      opened = true;
      d.reject();
    };
    struct PickerCase {
      const char* field;
      std::function<void()> expect;
    };
    // Each case registers a handler for its own dialog class, so F1 in a field has to open the
    // picker that belongs to it. The shared cancel takes any QDialog.
    const PickerCase cases[] = {
        {"EKodTUbezp", [&] { OnNextModal<TFRMKodyZus>([&](TFRMKodyZus& d) { cancel(d); }); }},
        {"EKodTUbezpZlec", [&] { OnNextModal<TFRMKodyZus>([&](TFRMKodyZus& d) { cancel(d); }); }},
        {"EKodNiezdDoPrac", [&] { OnNextModal<TFrmKodNiezdoln>([&](TFrmKodNiezdoln& d) { cancel(d); }); }},
        {"EKodKasyChor", [&] { OnNextModal<TFrmKasaChor>([&](TFrmKasaChor& d) { cancel(d); }); }},
    };
    for (const PickerCase& c : cases) {
      SCOPED_TRACE(c.field);
      opened = false;
      const QString before = Field(c.field)->Text();
      Field(c.field)->setFocus();
      // Has to run before the key click, which does not return until the picker has closed.
      c.expect();
      QTest::keyClick(Field(c.field), Qt::Key_F1);
      EXPECT_TRUE(opened);
      EXPECT_EQ(Field(c.field)->Text(), before);
    }
    EXPECT_EQ(e.ENazwakasyChor->text(), "Mazowiecki OW NFZ");
    // The rate-set pickers, by their buttons.
    for (const char* button : {"OvcAttachedButton11", "OvcAttachedButton3"}) {
      OnRateSetPicker(nullptr, nullptr);
      QTest::mouseClick(e.findChild<QPushButton*>(button), Qt::LeftButton);
    }
  }));
  EXPECT_EQ(rec.Str("KodTUbezp"), "011000");
  EXPECT_EQ(rec.Str("KodNiezdDoPrac"), "02");
  EXPECT_EQ(rec.Str("KodKasyChor"), "07R");
  EXPECT_EQ(rec.Str("NazwaKasyChor"), "Mazowiecki OW NFZ");
}

TEST_F(ZusCardEditor, PickedCodesTooLongForTheCardAndRateSetsOfAnotherYearAreRefused) {
  PutFund("1234", "Kasa o długim kodzie");
  // A set whose year is right but whose code has two characters, so that the length check is what
  // refuses it.
  Record set(L::DaneCfgZus);
  set.SetStr("Indeks", "12");
  set.SetStr("Rok", "2006");
  set.SetInt("X", 35);
  set.SetStr("ZusNazwaSt", "Dwa znaki");
  Put(FileSet::DaneCfg, set);
  Record rec(L::KarZus);
  rec.SetStr("Indeksosob", "K1");
  // The contracts' code is filled in beforehand because the test ends with a contracts' rate set
  // picked. With the code empty, "Zapisz" would ask about the missing title code.
  rec.SetStr("KodTUbezpZlec", "041100");
  ASSERT_TRUE(Edit(rec, [this](TDaneZusosob& e) {
    prompts->Expect("Kod kasy chorych ma więcej niż 3 znaki");
    OnNextModal<TFrmKasaChor>([](TFrmKasaChor& d) {
      DataGrid* grid = d.findChild<DataGrid*>();
      const QAbstractItemModel* m = grid->model();
      while (m->canFetchMore({})) const_cast<QAbstractItemModel*>(m)->fetchMore({});
      for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString().trimmed() == "1234") grid->SetCurrentRow(r);
      d.SetModalResult(ModalResult::Ok);
    });
    QTest::mouseClick(e.findChild<QPushButton*>("OvcAttachedButton2"), Qt::LeftButton);
    // A refused pick must leave both halves alone: the code "1234" is not cut to three characters,
    // and the fund's name does not appear without its code.
    EXPECT_EQ(Field("EKodKasyChor")->Text().trimmed(), "");
    EXPECT_EQ(e.ENazwakasyChor->text(), "");

    // Another year's set is refused and the picker opens again, where
    // Cancel leaves the field.
    prompts->Expect("Rok wyboru nie jest rokiem aktualnym zmien wybór");
    // The inner call runs while the first picker is still open and registers the cancel for the
    // second one, which opens during the confirmation. Registered any later, the second picker
    // would find no handler.
    OnRateSetPicker("2", "2007", [] { OnRateSetPicker(nullptr, nullptr); });
    QTest::mouseClick(e.findChild<QPushButton*>("OvcAttachedButton11"), Qt::LeftButton);
    EXPECT_EQ(Field("ENaliczZus")->Text().trimmed(), "");

    prompts->Expect("Kod stawki ZUS ma więcej niż 1 znak");
    OnRateSetPicker("12", "2006");
    QTest::mouseClick(e.findChild<QPushButton*>("OvcAttachedButton3"), Qt::LeftButton);
    EXPECT_EQ(Field("EZusZlec")->Text().trimmed(), "");
    EXPECT_EQ(e.LOpisStZusZlec->text(), "");

    // The same code "2" that was refused for 2007 is accepted for 2006, so the year alone decided.
    // The description is made of the set's name and its year.
    OnRateSetPicker("2", "2006");
    QTest::mouseClick(e.findChild<QPushButton*>("OvcAttachedButton3"), Qt::LeftButton);
    EXPECT_EQ(Field("EZusZlec")->Text(), "2");
    EXPECT_EQ(e.LOpisStZusZlec->text(), "Umowa zlecenia-2006");
    // Verified while the editor is still open, so the three refusals are known to come from the
    // picks and not from "Zapisz".
    prompts->Verify();
  }));
}

TEST_F(ZusCardEditor, SaveRefusesWhatTheCardCannotHoldWithTheFieldFocused) {
  struct Case {
    const char* field;
    const char* typed;
    const char* message;
    int page;
  };
  // The dates fail in different ways: a day February lacks, a blank in place of a digit, and day
  // 00 with month 13. The codes are too short or hold a letter; compare "011000" and "02", which
  // other tests save. The last column is the page the editor must turn to.
  const Case cases[] = {
      {"EIndeksOsob", "", "Indeks nie może być pusty", 0},
      {"EOkresNiezdolP", "31-02-2006", "Niepoprawna data: Okres niezdolności od", 0},
      {"EDataObowUbezpS", "1 -01-2006", "Niepoprawna data: Data powstania obowiązku ubezpieczeń społecznych", 0},
      {"EDataObjDUbezR", "00-13-2006", "Niepoprawna data: Data objęcia ubezpieczeniem", 1},
      {"EKodTUbezp", "0110", "Niepoprawny kod: Kod tytułu ubezpieczenia (pracownik)", 0},
      {"EKodTUbezpZlec", "04110A", "Niepoprawny kod: Kod ubezp. przy zleceniach", 0},
      {"EKodNiezdDoPrac", "2", "Niepoprawny kod: Kod niezdolności", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Record rec(L::KarZus);
    rec.SetStr("Indeksosob", "R1");
    const Record before = rec;
    prompts->Expect(c.message);
    EXPECT_FALSE(Edit(rec, [&](TDaneZusosob& e) {
      Field(c.field)->SetText(QString::fromUtf8(c.typed));
      // Clicked here and not left to Edit, because the refusal has to be looked at while the
      // editor is still open.
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(e.isVisible());
      EXPECT_EQ(e.PageControl1->currentIndex(), c.page);
      EXPECT_TRUE(Field(c.field)->hasFocus());
      // The refused editor is closed with Esc, so Edit finds it hidden, skips its own click and
      // returns false.
      QTest::keyClick(Field(c.field), Qt::Key_Escape);
      EXPECT_FALSE(e.isVisible());
    }));
    prompts->Verify();
    EXPECT_EQ(rec.Buffer(), before.Buffer());
  }
}

// A card insured in a branch under an empty title code, or with a rate set
// for contracts under an empty contracts' code, is saved only on "Tak";
// "Nie" leaves the editor open at the empty code with what the clerk typed.
TEST_F(ZusCardEditor, AnInsuredCardWithoutItsTitleCodeIsSavedOnlyWhenTheClerkSaysSo) {
  const std::string question = "Brak kodu tytułu ubezpieczenia. Zapisać mimo to?";
  struct Case {
    const char* name;
    const char* branch;    // the one branch the card insures; nullptr: none
    const char* title;     // typed into the title code
    const char* contract;  // typed into the contracts' rate set
    const char* asked_at;  // the empty code the clerk is sent back to; nullptr: not asked
  };
  // The last two rows differ in the contracts' rate set alone: "2" there calls for a contracts'
  // code, an empty one does not. The third row shows that an empty title by itself is no reason to
  // ask.
  const Case cases[] = {
      {"pension, no title", "UbezpEmeryt", "", "", "EKodTUbezp"},
      {"health alone, no title", "UbezpZdrow", "", "", "EKodTUbezp"},
      {"no branch, no title", nullptr, "", "", nullptr},
      {"contracts' rate set, no contracts' code", "UbezpEmeryt", "011000", "2", "EKodTUbezpZlec"},
      {"titled, no contracts' rate set", "UbezpEmeryt", "011000", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record rec(L::KarZus);
    rec.SetStr("Indeksosob", "T1");
    // The stored card starts with a title code, so the question must depend on what is typed:
    // clearing the field has to raise it although the record still holds "011000".
    rec.SetStr("KodTUbezp", "011000");
    if (c.branch) rec.SetStr(c.branch, "X");
    auto type = [&] {
      Field("EKodTUbezp")->SetText(QString::fromLatin1(c.title));
      Field("EZusZlec")->SetText(QString::fromLatin1(c.contract));
      Field("EAKtelefon")->SetText(QStringLiteral("601"));
    };
    if (c.asked_at) {
      // The order matters: No answers the click inside the drive, Yes answers the click Edit makes
      // afterwards, which then saves the card.
      prompts->ExpectNo(question);
      prompts->ExpectYes(question);
    }
    EXPECT_TRUE(Edit(rec, [&](TDaneZusosob& e) {
      type();
      if (!c.asked_at) return;
      // Leaves the page with the codes, so that finding page 0 afterwards proves the editor turned
      // back by itself.
      e.PageControl1->setCurrentIndex(3);
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      ASSERT_TRUE(e.isVisible());
      EXPECT_EQ(e.PageControl1->currentIndex(), 0);
      EXPECT_TRUE(Field(c.asked_at)->hasFocus());
      EXPECT_EQ(Field("EKodTUbezp")->Text().trimmed(), c.title);
      EXPECT_EQ(Field("EAKtelefon")->Text(), "601");
    }));
    prompts->Verify();
    // After Yes the empty title is really stored and replaces "011000"; the phone number typed
    // before the question is saved with it.
    EXPECT_EQ(rec.Str("KodTUbezp"), c.title);
    EXPECT_EQ(rec.Str("AKTelefon"), "601");
  }
}

TEST_F(ZusCardEditor, RateCodesComeFromTheTaxCardAndGoBackOnlyWhenChangedAndConfirmed) {
  Cards().First();
  const std::string index = CurrentIndex();
  Record tax(L::KarPod);
  ASSERT_TRUE(StoredTaxCard(index, tax));
  // The steps below depend on this starting value: "3" must count as a change, and the description
  // shown must be that of set 1.
  ASSERT_EQ(tax.Str("NaliczacZus"), "1");
  const Record tax_before = tax;
  // Holds nothing but the person's index, so any rate code the editor shows must have been looked
  // up on the tax card.
  auto card = [&] {
    Record rec(L::KarZus);
    rec.SetStr("Indeksosob", index);
    return rec;
  };

  // Shown with their descriptions; saved untouched, nothing is asked.
  Record rec = card();
  ASSERT_TRUE(Edit(rec, [this](TDaneZusosob& e) {
    EXPECT_EQ(Field("ENaliczZus")->Text(), "1");
    EXPECT_EQ(e.LOpisStZusPodstawy->text(), "Pracownik-2006");
    EXPECT_EQ(Field("EZusZlec")->Text().trimmed(), "");
  }));
  prompts->Verify();
  ASSERT_TRUE(StoredTaxCard(index, tax));
  EXPECT_EQ(tax.Buffer(), tax_before.Buffer());

  // No keeps the tax card; Yes writes it though the card itself is then
  // not stored (the browser's question answered No).
  prompts->ExpectNo("Czy zmienić st.zus w kartotece podatkowej pracownika  ");
  rec = card();
  ASSERT_TRUE(Edit(rec, [this](TDaneZusosob&) { Type(Field("ENaliczZus"), "3"); }));
  ASSERT_TRUE(StoredTaxCard(index, tax));
  EXPECT_EQ(tax.Str("NaliczacZus"), "1");

  // Two questions in this order: the editor asks about the tax card first, then the browser asks
  // about the ZUS card.
  prompts->ExpectYes("Czy zmienić st.zus w kartotece podatkowej pracownika  ");
  prompts->ExpectNo("Czy zmienić dane w kartotece zus pracownika  ");
  Activate();
  OnNextModal<TDaneZusosob>([this](TDaneZusosob& e) {
    Type(Field("ENaliczZus"), "3");
    QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(Locate(index));
  // Goes through the browser, unlike the calls to Edit, because the question about the ZUS card
  // belongs to the browser.
  browser->EditZusOsob();
  ASSERT_TRUE(StoredTaxCard(index, tax));
  EXPECT_EQ(tax.Str("NaliczacZus"), "3");

  // The contract code alone asks too, and Yes writes both.
  prompts->ExpectYes("Czy zmienić st.zus w kartotece podatkowej pracownika  ");
  rec = card();
  // Keeps the question about a missing contracts' code out of the way; only the tax card's
  // question is expected here.
  rec.SetStr("KodTUbezpZlec", "041100");
  ASSERT_TRUE(Edit(rec, [this](TDaneZusosob&) { Type(Field("EZusZlec"), "2"); }));
  prompts->Verify();
  ASSERT_TRUE(StoredTaxCard(index, tax));
  // Still the "3" written in the step before: changing the contracts' code must not disturb the
  // main one.
  EXPECT_EQ(tax.Str("NaliczacZus"), "3");
  EXPECT_EQ(tax.Str("ZusZlec"), "2");
}

TEST_F(ZusCardEditor, EscAndAnulujLeaveTheRecord) {
  for (bool esc : {true, false}) {
    Record rec = PolishCard();
    const Record before = rec;
    // Both ways out close the editor within the drive, so Edit does not press "Zapisz" and the
    // typed name must be dropped.
    EXPECT_FALSE(Edit(rec, [&](TDaneZusosob& e) {
      Type(Field("ENazwaosob"), "Inna");
      if (esc) QTest::keyClick(Field("ENazwaosob"), Qt::Key_Escape);
      else QTest::mouseClick(e.BitBtn2, Qt::LeftButton);
    }));
    EXPECT_EQ(rec.Buffer(), before.Buffer());
  }
}

TEST_F(ZusCardEditor, TheMonthlyViewShowsAMaternityEntryAndTakesNoTyping) {
  Cards().First();
  const std::string index = CurrentIndex();
  Record entry(L::SkKZus);
  entry.SetStr("Indeksosob", index);
  entry.SetStr("Miesiac", "4");
  entry.SetStr("MacierzKod", "124000");
  entry.SetReal("KwotaMacierz", 2345.67);
  entry.SetReal("MacierzSkEmeryt", 228.94);
  entry.SetReal("MacierzSkRent", 35.19);
  entry.SetStr("MacierzDataP", "01-04-2006");
  entry.SetStr("MacierzDataK", "30-04-2006");
  entry.SetStr("MacierzDniStr", "30");
  entry.SetStr("MacierzMiesWyp", "04");
  entry.SetReal("SkEmerytOsZ", 10);
  entry.SetReal("SkRentOsZ", 1.5);
  entry.SetReal("SkChorOsZ", 2.45);
  entry.SetReal("SkEmerytZZ", 10);
  entry.SetReal("SkRentZZ", 6.5);
  entry.SetReal("SkWypadZZ", 1.67);
  entry.SetReal("SkZdrowOsZ", 8.99);
  entry.SetInt("LOsobRodz", 2);
  Put(FileSet::SkladZusOsob, entry);
  // The entry was put straight into the file. Reopening the tables lets the browser see it, and
  // the person has to be located again afterwards.
  Cards().Close();
  Cards().Open();
  ASSERT_TRUE(Locate(index));
  ASSERT_EQ(DMDidur1->KoSkladZusOsob.RecordCount(), 1);
  Activate();
  // The expectations sit inside the handler and would be skipped silently if the view never
  // opened; this flag catches that.
  bool shown = false;
  OnNextModal<TDaneSkladZusosob>([&](TDaneSkladZusosob& v) {
    shown = true;
    auto text = [&](const char* name) { return v.findChild<PictureField*>(name)->Text().trimmed(); };
    EXPECT_FALSE(v.EIndeksOsob->isEnabled());
    EXPECT_EQ(text("EMacierzKod"), "124000");
    EXPECT_EQ(text("EMacierzSkEmeryt"), QString::fromUtf8("228,94"));
    EXPECT_EQ(text("EMacierzSkRent"), QString::fromUtf8("35,19"));
    EXPECT_EQ(text("EMacierzdataP"), "01-04-2006");
    EXPECT_EQ(text("ELOsobrodz"), "2");
    // The insured person's part is 10 + 1.5 + 2.45 = 13.95. The full total adds the payer's 10 +
    // 6.5 + 1.67 = 18.17 and the health contribution of 8.99, which gives 41.11.
    EXPECT_EQ(text("ERazemSkladOsZ"), QString::fromUtf8("13,95"));
    EXPECT_EQ(text("ERazemSkladZ"), QString::fromUtf8("41,11"));
    PictureField* amount = v.findChild<PictureField*>("EKwotaMacierz");
    amount->setFocus();
    QTest::keyClicks(amount, "999");
    // Unchanged by the typed digits. The thousands separator is a no-break space, so an ordinary
    // space in the expected text would not match.
    EXPECT_EQ(amount->Text().trimmed(), QString::fromUtf8("2\u00a0345,67"));
    Screenshot(&v, "zus_monthly_view");
    QTest::mouseClick(v.BitBtn1, Qt::LeftButton);
  });
  browser->ShowMonth();
  EXPECT_TRUE(shown);
  // The view locks its index field; the editor's own field must stay usable afterwards.
  EXPECT_TRUE(editor->EIndeksOsob->isEnabled());
  Record stored(L::SkKZus);
  // The month is padded to two characters in the key, hence the space after the "4".
  ASSERT_TRUE(Find(FileSet::SkladZusOsob, ZusCardKey(index) + "4 ", stored));
  EXPECT_EQ(stored.Buffer(), entry.Buffer());
}

TEST_F(ZusCardEditor, AfterOnlyThisBrowserATransferFindsTheRatesAndLeavesSoundFiles) {
  Cards().First();
  const std::string index = CurrentIndex();
  EXPECT_EQ(TransferToZusOsob("2006", "03"), "x1.txt");
  // Kept beside the screenshots, to be read.
  QFile::remove(QStringLiteral(DIDUR_SCREENSHOT_DIR "/zus_transfer_x1.txt"));
  QFile::copy(QStringLiteral("x1.txt"), QStringLiteral(DIDUR_SCREENSHOT_DIR "/zus_transfer_x1.txt"));
  Record entry(L::SkKZus);
  // The transfer is asked for month "03", but the entry's key holds "3" and a space.
  ASSERT_TRUE(Find(FileSet::SkladZusOsob, ZusCardKey(index) + "3 ", entry));
  // The accident contribution needs the person's rate set through the tax card.
  EXPECT_GT(entry.Real("SkWypadZ"), 0);
  EXPECT_GT(entry.Real("PodstSkChWyp"), 0);
  Record card(L::KarZus);
  ASSERT_TRUE(StoredCard(index, card));
  EXPECT_NEAR(card.Real("SumaSkWypadZ"), entry.Real("SkWypadZ"), 1e-9);
  // The windows go first because they work on these tables; then the files are detached, so that
  // the checker reads them with the engine no longer holding them.
  Windows().reset();
  for (FileSet set : {FileSet::ZusOsob, FileSet::SkladZusOsob}) DetachFileblock(HandleOf(set));
  for (const char* name : {"KARZUS06", "SKKZUS06"}) {
    const FormatCheck check = CheckFileblockFiles(name);
    // The list of faults is empty when the check passes, and front() on an empty vector is
    // undefined, hence the condition.
    EXPECT_TRUE(check.ok()) << name << ": " << (check.faults.empty() ? "" : check.faults.front());
  }
}

TEST_F(ZusCardEditor, TheCardFilesStaySoundAfterEdits) {
  Cards().First();
  const std::string index = CurrentIndex();
  // Answering Yes to both questions makes one save write two files, the tax card's and the ZUS
  // card's, so both are checked below.
  prompts->ExpectYes("Czy zmienić st.zus w kartotece podatkowej pracownika  ");
  prompts->ExpectYes("Czy zmienić dane w kartotece zus pracownika  ");
  Activate();
  OnNextModal<TDaneZusosob>([this](TDaneZusosob& e) {
    Type(Field("ENazwaosob"), "Zmieniona");
    Type(Field("ENaliczZus"), "3");
    QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
  });
  browser->EditZusOsob();
  prompts->Verify();
  Windows().reset();
  for (FileSet set : {FileSet::ZusOsob, FileSet::KartPod}) DetachFileblock(HandleOf(set));
  for (const char* name : {"KARZUS06", "KARPOD06"}) {
    const FormatCheck check = CheckFileblockFiles(name);
    EXPECT_TRUE(check.ok()) << name << ": " << (check.faults.empty() ? "" : check.faults.front());
  }
}

}  // namespace
}  // namespace didur::testing
