// The PIT-11 windows over the builder's data set with persons and monthly
// entries of their own: the period from hire and dismissal, the cost code,
// the re-summing on a changed period, the refusals; and both versions'
// pages printed to PDF and read back.
#include "tests/tax/tax_fixture.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <regex>

#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/window_registry.h"
#include "shell/main_menu.h"
#include "tax/tax_globals.h"
#include "tax/ui/brow_kart_pod.h"
#include "tax/ui/e_dane_pit11.h"
#include "tax/ui/parametry_pit11.h"
#include "tax/ui/qr_pit11.h"
#include "tests/platform/run_modal.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/pdf_text.h"

namespace didur::testing {
namespace {

struct Person {
  const char* index;
  const char* hired;      // "yy-mm-dd"
  const char* dismissed;
  const char* office;     // tax-office code
  const char* nip;
  const char* pesel;
  const char* born;
};

class Pit11Windows : public TaxTest {
 protected:
  void SetUp() override {
    TaxTest::SetUp();
    CreateWindows();
    for (bool ok : {OpenSkladKartPod(), OpenDaneCfg(), OpenBazaOsob(), OpenUrzadSkarb()}) ASSERT_TRUE(ok);
    params = ParametryPIT11();
    data = EDanePit11();
    ASSERT_TRUE(params && data);
    const std::vector<Record> offices = All(FileSet::UrzadSkarb, layouts::UrzadSka);
    ASSERT_GE(offices.size(), 2u);
    office1 = offices[0];
    office2 = offices[1];
  }

  // A person with a personnel record and a monthly entry for every month:
  // employment income 100 x month, advance 10 x month.
  void AddPerson(const Person& p, double big_income = 0) {
    Record o(layouts::Osoby);
    o.SetStr("Indeksosob", p.index);
    o.SetStr("Nazwaosob", Utf8ToMazovia("Żółkiewska-Łęcka"));
    o.SetStr("Imie1", Utf8ToMazovia("Gabriela"));
    o.SetStr("ZatrDataPrzyj", p.hired);
    o.SetStr("ZatrDataZwoln", p.dismissed);
    o.SetStr("UrzadSkarb", p.office);
    o.SetStr("DokNIP", p.nip);
    o.SetStr("DokPesel", p.pesel);
    o.SetStr("Dataur", p.born);
    o.SetStr("MstaleWoj", Utf8ToMazovia("małopolskie"));
    o.SetStr("MstaleMiasto", Utf8ToMazovia("Kraków"));
    o.SetStr("MstaleUlica", Utf8ToMazovia("Świętokrzyska"));
    o.SetStr("MstalePoczta", Utf8ToMazovia("Kraków"));
    o.SetStr("MstaleKod", "30-001");
    o.SetStr("MstaleNrDom", "12");
    Put(FileSet::BazaOsob, o);
    for (int m = 1; m <= 12; ++m) {
      Record e(layouts::SkKaPo);
      e.SetStr("Indeksosob", p.index);
      e.SetStr("Miesiac", std::to_string(m));
      e.SetReal("StosPracyB", 100.0 * m + (m == 12 ? big_income : 0));
      e.SetReal("StosPracyZ", 10.0 * m);
      e.SetReal("PracSumaZusOs", 1.0 * m);
      e.SetReal("SkZdrowOdl", 0.5 * m);
      e.SetReal("InneB", 2.0 * m);
      Put(FileSet::SkladKartPod, e);
    }
  }

  static double Months(int from, int to, double each) {
    double s = 0;
    for (int m = from; m <= to; ++m) s += each * m;
    return s;
  }

  void SetCard(const char* index, const char* cost = "1") {
    Tax.CurKartPod.Clear();
    Tax.CurKartPod.SetStr("Indeksosob", index);
    Tax.CurKartPod.SetStr("OdliczKosztWl", cost);
  }

  // Shows the parameter window; setup sets its controls, then "Twórz"; the
  // data window, when it opens, is driven by in_data.
  void Make(const std::function<void()>& setup, const std::function<void(TEDanePit11&)>& in_data = {}) {
    data_shown = false;
    RunModal(*params, [&] {
      setup();
      if (params->EditFirst())
        OnNextModal<TEDanePit11>([&](TEDanePit11& w) {
          data_shown = true;
          if (in_data) in_data(w);
          if (w.isVisible()) w.reject();
        });
      QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
    });
  }

  static void Type(PictureField* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  void Period(const char* from, const char* to) {
    params->EPrzychodOd->SetText(QString::fromLatin1(from));
    params->EprzychodDo->SetText(QString::fromLatin1(to));
  }

  TParametryPIT11* params = nullptr;
  TEDanePit11* data = nullptr;
  Record office1{layouts::UrzadSka};
  Record office2{layouts::UrzadSka};
  bool data_shown = false;
};

// The period runs from the hire date within the year and, for a person
// dismissed within it, to the period end's month; the printed period ends on
// the dismissal date when the period is the whole year.
TEST_F(Pit11Windows, PeriodFromHireAndDismissal) {
  struct Case {
    Person person;
    const char* period_to;
    int month_from, month_to;
    const char* shown_from;
    const char* okres_od;
    const char* okres_do;
  };
  const Case cases[] = {
      {{"HIRED", "06-03-15", "", "", "", "", ""}, "2006-12-31", 3, 12, "2006-03-15", "15-03", "31-12"},
      {{"LEFT1", "99-01-04", "06-08-20", "", "", "", ""}, "2006-12-31", 1, 12, "2006-01-01", "01-01", "20-08"},
      {{"LEFT2", "99-01-04", "06-05-20", "", "", "", ""}, "2006-06-30", 1, 6, "2006-01-01", "01-01", "30-06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person.index);
    AddPerson(c.person);
    SetCard(c.person.index);
    Make(
        [&] {
          Period("2006-01-01", c.period_to);
          params->Edrukstron->SetValue(0);
        },
        [&](TEDanePit11& w) {
          EXPECT_EQ(w.EDataod->Text().toStdString(), c.shown_from);
          EXPECT_EQ(w.EIndeksosob->Text().toStdString(), c.person.index);
          EXPECT_EQ(w.Enazwisko->Text(), QStringLiteral("Żółkiewska-Łęcka"));
          EXPECT_DOUBLE_EQ(w.Amount("E1_36")->Value(),
                           Months(c.month_from, c.month_to, 100) + Months(c.month_from, c.month_to, 1));
          EXPECT_DOUBLE_EQ(w.Amount("E1_39")->Value(), Months(c.month_from, c.month_to, 10));
          EXPECT_DOUBLE_EQ(w.Amount("E1_81")->Value(), Months(c.month_from, c.month_to, 1));
          EXPECT_DOUBLE_EQ(w.Amount("E1_82")->Value(), Months(c.month_from, c.month_to, 0.5));
          EXPECT_DOUBLE_EQ(w.Amount("E1_78")->Value(), Months(c.month_from, c.month_to, 2));
          QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
          EXPECT_FALSE(w.isVisible());
        });
    EXPECT_TRUE(data_shown);
    EXPECT_EQ(Tax.Pit11.Str("OkresOd"), c.okres_od);
    EXPECT_EQ(Tax.Pit11.Str("OkresDo"), c.okres_do);
    EXPECT_EQ(Tax.Pit11.Str("Rok"), "2006");
    EXPECT_DOUBLE_EQ(Tax.Pit11.Real("E39"), Months(c.month_from, c.month_to, 10));
    // Made without the data window, as for several cards, it is the same.
    Pit11Made made;
    ASSERT_TRUE(MakePit11(Tax.CurKartPod, Tax.Pit11Params, made));
    for (const char* f : {"IndeksOsob", "OkresOd", "OkresDo", "Rok", "Koszty"})
      EXPECT_EQ(made.pit.Str(f), Tax.Pit11.Str(f)) << f;
    for (int n = 36; n <= 84; ++n) EXPECT_DOUBLE_EQ(made.pit.Box(n), Tax.Pit11.Box(n)) << n;
  }
}

// The card's cost code gives the form's code and the choice; another choice
// of the clerk is what the form gets.
TEST_F(Pit11Windows, CostCodes) {
  AddPerson({"COSTS", "99-01-04", "", "", "", "", ""});
  struct Case {
    const char* card;
    int item;
    const char* code;
  };
  const Case cases[] = {{"1", 0, "1"}, {"2", 1, "3"}, {"3", 2, "2"}, {"4", 3, "4"}, {"0", -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    SetCard("COSTS", c.card);
    Make([&] { params->Edrukstron->SetValue(0); },
         [&](TEDanePit11& w) {
           EXPECT_EQ(w.CostItem(), c.item);
           QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
         });
    EXPECT_EQ(Tax.Pit11.Str("Koszty"), c.code);
  }
  // The clerk's choice: item 2 is the form's code 2.
  SetCard("COSTS", "1");
  Make([&] { params->Edrukstron->SetValue(0); },
       [&](TEDanePit11& w) {
         w.findChild<QRadioButton*>(QStringLiteral("Ekoszty2"))->setChecked(true);
         QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
       });
  EXPECT_EQ(Tax.Pit11.Str("Koszty"), "2");
}

// A changed period sums rows 1, 6 and 12 again; what was typed into the
// other rows stays; a half-typed date sums nothing.
TEST_F(Pit11Windows, ChangedPeriodSumsAgain) {
  AddPerson({"RESUM", "99-01-04", "", "", "", "", ""});
  SetCard("RESUM");
  Make([&] { params->Edrukstron->SetValue(0); },
       [&](TEDanePit11& w) {
         Type(w.Amount("E1_42"), "123");
         Type(w.Amount("E2_N1"), "7");
         Type(w.Amount("E1_58"), "456");
         Type(w.Amount("E1_59"), "56");
         Type(w.Amount("E1_36"), "999");
         w.EDataDo->setFocus();
         EXPECT_DOUBLE_EQ(w.Amount("E1_43")->Value(), 123);   // income after leaving it
         EXPECT_DOUBLE_EQ(w.Amount("E1_60")->Value(), 400);   // after the costs
         EXPECT_DOUBLE_EQ(w.Amount("E1_81")->Value(), Months(1, 12, 1) + 7);
         w.EDataod->SetText(QStringLiteral("2006-06-3 "));
         EXPECT_DOUBLE_EQ(w.Amount("E1_36")->Value(), 999);  // not yet a date
         w.EDataod->SetText(QStringLiteral("2006-06-30"));
         EXPECT_DOUBLE_EQ(w.Amount("E1_36")->Value(), Months(6, 12, 101));
         EXPECT_DOUBLE_EQ(w.Amount("E1_78")->Value(), Months(6, 12, 2));
         EXPECT_DOUBLE_EQ(w.Amount("E1_42")->Value(), 123);
         EXPECT_DOUBLE_EQ(w.Amount("E1_58")->Value(), 456);
         EXPECT_DOUBLE_EQ(w.Amount("E2_N1")->Value(), 7);
         EXPECT_DOUBLE_EQ(w.Amount("E1_81")->Value(), Months(6, 12, 1) + 7);
         QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
       });
  EXPECT_EQ(Tax.Pit11.Str("OkresOd"), "30-06");
  EXPECT_DOUBLE_EQ(Tax.Pit11.Real("E42"), 123);
  EXPECT_DOUBLE_EQ(Tax.Pit11.Real("E81"), Months(6, 12, 1) + 7);
}

// Periods that are no dates of the fiscal year are refused and the window
// stays; a person without a personnel record gets an error and no window.
TEST_F(Pit11Windows, Refusals) {
  AddPerson({"OK1", "99-01-04", "", "", "", "", ""});
  SetCard("OK1");
  const std::pair<const char*, const char*> bad[] = {
      {"2005-01-01", "2006-12-31"}, {"2006-13-01", "2006-12-31"}, {"2006-07-01", "2006-06-30"},
      {"2006-01-01", "2007-01-31"}, {"    -  -  ", "2006-12-31"}};
  for (const auto& [from, to] : bad) {
    SCOPED_TRACE(from + std::string(" ") + to);
    prompts->Expect("Niepoprawny okres przychodów");
    RunModal(*params, [&] {
      Period(from, to);
      QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(params->isVisible());
    });
    prompts->Verify();
  }
  SetCard("NIKT");
  prompts->Expect("Brak danych osobowych pracownika");
  // Closes the data window should it open.
  bool opened = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (data->isVisible()) {
      opened = true;
      data->reject();
    }
  });
  guard.start(20);
  RunModal(*params, [&] { QTest::mouseClick(params->BitBtn1, Qt::LeftButton); });
  prompts->Verify();
  EXPECT_FALSE(opened);
  EXPECT_FALSE(params->isVisible());
}

// The data window's "Twórz" refuses a period that is no month range, as
// the parameter window does, and prints once it is one.
TEST_F(Pit11Windows, DataWindowRefusesAHalfTypedPeriod) {
  AddPerson({"HALF", "99-01-04", "", "", "1234563218", "85071512345", "85-07-15"});
  SetCard("HALF");
  PdfDialogs dialogs("half.pdf");
  Make([&] { params->EEditDanePit11->setChecked(true); },
       [&](TEDanePit11& w) {
         for (const char* from : {"2006-05-  ", "2006-13-01", "2007-01-01"}) {
           SCOPED_TRACE(from);
           w.EDataod->SetText(QString::fromLatin1(from));
           prompts->Expect("Niepoprawny okres przychodów");
           QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
           prompts->Verify();
           EXPECT_TRUE(w.isVisible());
           EXPECT_EQ(dialogs.printer_asks, 0);
         }
         w.EDataod->SetText(QStringLiteral("2006-05-01"));
         QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
         EXPECT_FALSE(w.isVisible());
       });
  EXPECT_EQ(dialogs.printer_asks, 1);
  EXPECT_EQ(Tax.Pit11.Str("OkresOd"), "01-05");
  EXPECT_DOUBLE_EQ(Tax.Pit11.Real("E39"), Months(5, 12, 10));
}

// A count of 0: the version-15 preview from the data window shows once;
// every other PIT-11 preview and print does nothing.
TEST_F(Pit11Windows, CountOfZero) {
  AddPerson({"ZERO", "99-01-04", "", "", "1234563218", "85071512345", "85-07-15"});
  struct Case {
    bool version15, data_window, preview;
    int shown;
  };
  const Case cases[] = {{true, true, true, 1},   {false, true, true, 0}, {true, false, true, 0},
                        {false, false, true, 0}, {true, true, false, 0}, {true, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.version15 << c.data_window << c.preview);
    SetCard("ZERO");
    PdfDialogs dialogs("zero.pdf");
    // Closes and counts the previews that open.
    int previews = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto* preview = qobject_cast<PreviewForm*>(QApplication::activeModalWidget())) {
        ++previews;
        EXPECT_EQ(preview->PageCount(), 2);
        preview->reject();
      }
    });
    watch.start(10);
    Make(
        [&] {
          params->EEditDanePit11->setChecked(c.data_window);
          params->Ewersja15->setChecked(c.version15);
          params->Ewersja16->setChecked(!c.version15);
          params->EpodgladPit->setChecked(c.preview);
          params->EWydrukPit->setChecked(!c.preview);
          params->Edrukstron->SetValue(0);
        },
        [&](TEDanePit11& w) { QTest::mouseClick(w.BitBtn1, Qt::LeftButton); });
    EXPECT_EQ(previews, c.shown);
    EXPECT_EQ(dialogs.printer_asks, 0);
  }
}

// Every word of the pages with its place.
std::vector<PdfWord> WordsOf(const QString& pdf, int page) {
  std::vector<PdfWord> out;
  for (const PdfWord& w : PdfWords(pdf.toStdString()))
    if (w.page == page) out.push_back(w);
  return out;
}

// The single characters in the cells under the first caption word
// (a box number, "24."), left to right, at most count of them.
std::string CellsBelow(const std::vector<PdfWord>& words, const std::string& caption, int count) {
  const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == caption; });
  if (at == words.end()) return "(no " + caption + ")";
  std::vector<PdfWord> row;
  for (const PdfWord& w : words)
    if (w.y_mid() > at->y_max && w.y_mid() < at->y_max + 7 && w.x_min >= at->x_min - 1 && w.text.size() == 1)
      row.push_back(w);
  std::sort(row.begin(), row.end(), [](const PdfWord& a, const PdfWord& b) { return a.x_min < b.x_min; });
  std::string s;
  for (std::size_t i = 0; i < row.size() && static_cast<int>(i) < count; ++i) s += row[i].text;
  return s;
}

// Both versions straight to PDF: the payer and the taxpayer in their boxes,
// one character per cell, the amounts (one above 100 000), the checked
// boxes, Polish letters; and two copies with the warnings once per copy.
TEST_F(Pit11Windows, PagesToPdf) {
  const std::string office_code = office1.Str("IndeksUrzad");
  AddPerson({"FULL", "99-01-04", "", office_code.c_str(), "1234563218", "85071512345", "85-07-15"}, 120000);
  for (bool v15 : {true, false}) {
    SCOPED_TRACE(v15);
    const QString pdf = v15 ? "pit11_v15.pdf" : "pit11_v16.pdf";
    PdfDialogs dialogs(pdf);
    SetCard("FULL", "3");
    Make([&] {
      params->EEditDanePit11->setChecked(false);
      params->Ewersja15->setChecked(v15);
      params->Ewersja16->setChecked(!v15);
      params->CelKorekta->setChecked(true);
      params->ImiePlatnika->setText(QStringLiteral("Józef"));
      params->NazwiskoPlatnika->setText(QStringLiteral("Ślęzak"));
    });
    ASSERT_EQ(dialogs.printer_asks, 1);
    ASSERT_EQ(PdfPageCount(pdf.toStdString()), 2);
    QFile::remove(QStringLiteral(DIDUR_SCREENSHOT_DIR "/") + pdf);
    QFile::copy(pdf, QStringLiteral(DIDUR_SCREENSHOT_DIR "/") + pdf);
    const std::string p1 = PdfText(pdf.toStdString(), 1), p2 = PdfText(pdf.toStdString(), 2);
    EXPECT_NE(p1.find(v15 ? "PIT-11(15)" : "PIT-11(16)"), std::string::npos);
    for (const char* t : {"Żółkiewska-Łęcka", "Gabriela", "Świętokrzyska", "małopolskie", "POLSKA", "30-001"})
      EXPECT_NE(p1.find(t), std::string::npos) << t;
    const std::string office = MazoviaToUtf8(office1.Str("MiastUrzad"));
    EXPECT_NE(p1.find(office + " ul."), std::string::npos) << office;
    const RecordView firm = Records.FirmaRec.As(layouts::DaneCfgPla);
    EXPECT_NE(p1.find(MazoviaToUtf8(firm.Str("PayerName1"))), std::string::npos);
    // 120 000 zł and more in December: 78 x 101 + 120 000 = 127 878 of
    // income, 78 x 10 = 780 of advances, as the window shows them; no
    // amount with a decimal point.
    EXPECT_NE(p2.find("127 878,00"), std::string::npos) << p2;
    EXPECT_NE(p2.find("780,00"), std::string::npos);
    EXPECT_FALSE(std::regex_search(p2, std::regex(R"(\d\.\d)"))) << p2;
    EXPECT_NE(p2.find("Józef"), std::string::npos);
    EXPECT_NE(p2.find("Ślęzak"), std::string::npos);
    EXPECT_EQ(p2.find("***"), std::string::npos);

    // Cells, one character each.
    const std::vector<PdfWord> words = WordsOf(pdf, 1);
    std::string nip_chars;
    for (char ch : firm.Str("PayerNIP"))
      if (ch != ' ') nip_chars += ch;
    EXPECT_EQ(CellsBelow(words, "1.", 13), nip_chars.substr(0, 13));
    EXPECT_EQ(CellsBelow(words, "4.", 8), "01012006");
    EXPECT_EQ(CellsBelow(words, "20.", 13), "1234563218");
    EXPECT_EQ(CellsBelow(words, "23.", 8), "15071985");
    EXPECT_EQ(CellsBelow(words, "24.", 11), "85071512345");
    // Checked: correction, payer kind, cost code 2.
    int crosses = 0;
    for (const PdfWord& w : words) crosses += w.text == "X";
    EXPECT_EQ(crosses, 3);
  }
}

// Missing payer NIP, taxpayer NIP, PESEL and birth date: each warned, once
// per copy, their cells empty; a person without an office never gets the
// office of the PIT-11 before.
TEST_F(Pit11Windows, MissingDataWarnedAndEmpty) {
  const std::string office_code = office1.Str("IndeksUrzad");
  AddPerson({"WITH", "99-01-04", "", office_code.c_str(), "1234563218", "85071512345", "85-07-15"});
  AddPerson({"BARE", "99-01-04", "", "", "", "", ""});
  {
    PdfDialogs dialogs("with.pdf");
    SetCard("WITH");
    Make([&] { params->EEditDanePit11->setChecked(false); });
  }
  PdfDialogs dialogs("bare.pdf");
  SetCard("BARE");
  for (int copy = 0; copy < 2; ++copy)
    for (const char* w : {"Brak NIP-u firmy ", "Brak NIP-u pracownika ", "Brak daty urodzenia pracownika ",
                          "Brak Pesel pracownika "})
      prompts->Expect(w);
  Make([&] {
         params->EEditDanePit11->setChecked(true);
         params->Edrukstron->SetValue(2);
       },
       [&](TEDanePit11& w) {
         // The payer has been read; it is found without a NIP.
         Records.FirmaRec.As(layouts::DaneCfgPla).SetStr("PayerNIP", "");
         QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
       });
  prompts->Verify();
  ASSERT_EQ(PdfPageCount("bare.pdf"), 4);
  const std::string text = PdfText("bare.pdf", 1);
  EXPECT_EQ(text.find(MazoviaToUtf8(office1.Str("MiastUrzad"))), std::string::npos);
  const std::vector<PdfWord> words = WordsOf("bare.pdf", 1);
  for (const char* box : {"1.", "20.", "23.", "24."}) EXPECT_EQ(CellsBelow(words, box, 13), "") << box;
}

// The clerk's way: main menu, tax cards, "PIT 11" on the first card, the
// parameter window, the data window of that card's person.
TEST_F(Pit11Windows, ReachedFromTheMainMenu) {
  auto* menu = Windows().Get<TFMenu>("FMenu");
  ASSERT_NE(menu, nullptr);
  menu->EnsureBuilt();
  std::string shown_index;
  OnNextModal<TBrowKartPod>([&](TBrowKartPod& b) {
    OnNextModal<TParametryPIT11>([&](TParametryPIT11& p) {
      OnNextModal<TEDanePit11>([&](TEDanePit11& w) {
        shown_index = w.EIndeksosob->Text().toStdString();
        Screenshot(&w, QStringLiteral("e_dane_pit11_from_menu"));
      });
      QTest::mouseClick(p.BitBtn1, Qt::LeftButton);
    });
    b.PIT111->trigger();
  });
  menu->findChild<QAction*>("Podatki1")->trigger();
  EXPECT_FALSE(shown_index.empty());
  EXPECT_EQ(shown_index, Tax.CurKartPod.Str("Indeksosob"));
}

// The two windows and the four pages in the preview, grabbed for a look.
TEST_F(Pit11Windows, Screenshots) {
  AddPerson({"SHOT", "06-03-15", "", office1.Str("IndeksUrzad").c_str(), "1234563218", "85071512345", "85-07-15"},
            120000);
  for (bool v15 : {true, false}) {
    SetCard("SHOT", "1");
    int previews = 0;
    Make(
        [&] {
          params->EpodgladPit->setChecked(true);
          params->Ewersja15->setChecked(v15);
          params->Ewersja16->setChecked(!v15);
          params->Edrukstron->SetValue(3);
          if (v15) Screenshot(params, QStringLiteral("parametry_pit11"));
        },
        [&](TEDanePit11& w) {
          if (v15) Screenshot(&w, QStringLiteral("e_dane_pit11"));
          OnNextModal<PreviewForm>([&](PreviewForm& preview) {
            ++previews;
            EXPECT_EQ(preview.PageCount(), 2);
            preview.resize(900, 1200);
            preview.SetZoom(0.9);
            const QString v = v15 ? QStringLiteral("15") : QStringLiteral("16");
            Screenshot(&preview, QStringLiteral("pit11_v%1_page1").arg(v));
            preview.ShowPage(1);
            Screenshot(&preview, QStringLiteral("pit11_v%1_page2").arg(v));
            preview.reject();
          });
          QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        });
    // Shown once whatever the count.
    EXPECT_EQ(previews, 1);
  }
}

}  // namespace
}  // namespace didur::testing
