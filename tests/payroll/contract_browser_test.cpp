// The browsers of contracts of mandate and for specific work on the data
// set: add, change and delete through the editor and the questions, always
// on the chosen row and only in the browser's own file; the documents; the
// list report; and the keys that do nothing.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/payroll/contract_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/layouts.h"
#include "data/text_utils.h"
#include "isam/dataset/bt_table.h"
#include "payroll/ui/brow_udzielo.h"
#include "payroll/ui/brow_zlecenia.h"
#include "payroll/ui/dane_udzielo.h"
#include "payroll/ui/dane_zlecenie.h"
#include "payroll/ui/dok_udzielo.h"
#include "payroll/ui/dok_zlecenia.h"
#include "platform/codepages.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/header_bar.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/list_report.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/print/rep_designer.h"
#include "platform/widgets/window_registry.h"
#include "tests/isam/format_checker.h"
#include "tests/personnel/dictionary_fixture.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/field_widths.h"
#include "tests/support/fiscal_year.h"
#include "tests/support/pdf_text.h"
#include "tests/support/record_station.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Record fields hold Mazovia text while the literals here are UTF-8, so a value with Polish
// letters passes through here before it is stored or compared with a table field.
std::string M(const char* utf8) { return Utf8ToMazovia(utf8); }

// What differs between the two kinds, so that one test body can run over both. The name in date
// serves both as the record's field and as the editor's control; other is the file that work on
// this kind must leave untouched.
struct Kind {
  ContractKind kind;
  FileSet set;
  FileSet other;
  const char* date;
  const char* change_question;
  const char* delete_question;
};

// The two constants mirror each other: the set of one is the other of the second.
constexpr Kind kMandate{ContractKind::Mandate, FileSet::Zlecenia, FileSet::UDzielo, "DataZlecenia",
                        "Czy zmienić dane zlecenie u pracownika  ", "Czy usunąć zlecenie dla "};
constexpr Kind kWork{ContractKind::SpecificWork, FileSet::UDzielo, FileSet::Zlecenia, "DataUDzielo",
                     "Czy zmienić dane UDzielo u pracownika  ", "Czy usunąć UDzielo dla "};

class ContractBrowsers : public ContractTest {
 protected:
  // The names matter: Browser() and the field width test fetch the windows by these strings.
  void RegisterWindows() override {
    Windows().Register<TBrowZlecenia>("BrowZlecenia");
    Windows().Register<TDaneZlecenie>("DaneZlecenie");
    Windows().Register<TDokZlecenia>("DokZlecenia");
    Windows().Register<TRepDesigner1>("RepDesigner1");
    Windows().Register<TBrowUdzielo>("BrowUdzielo");
    Windows().Register<TDaneUDzielo>("DaneUDzielo");
    Windows().Register<TDokUdzielo>("DokUdzielo");
  }

  // The cast gives null when the object under the name is of another class; WithBrowser stops on
  // that.
  ContractBrowser* Browser(const Kind& k) {
    return qobject_cast<ContractBrowser*>(
        Windows().Object(k.kind == ContractKind::Mandate ? "BrowZlecenia" : "BrowUdzielo"));
  }

  // Shows the kind's browser and drives it; the browser is closed after.
  void WithBrowser(const Kind& k, const std::function<void(ContractBrowser&)>& drive) {
    // The driver is set before ShowModal, which returns only once the window is closed. An ASSERT
    // that fails inside drive leaves drive alone, so reject() still runs and the test does not
    // hang in the modal window. For the same reason a failed ASSERT in this helper does not end
    // the calling test.
    ContractBrowser* browser = Browser(k);
    ASSERT_NE(browser, nullptr);
    OnNextModal<ContractBrowser>([&](ContractBrowser& w) {
      drive(w);
      w.reject();
    });
    browser->ShowModal();
  }

  // A contract of the person on the date, as stored (Mazovia text).
  static Record Stored(const Kind& k, const char* index, const char* date, const char* number) {
    // The two layouts share the field names used here except the date's, which comes from the
    // kind. The number goes into both NumerUmowy and RachNr, so one number with Polish letters
    // tries both fields. The amounts are plain values, not results of the contract calculation.
    Record r(k.kind == ContractKind::Mandate ? L::Zlecenia : L::UDzielo);
    r.SetStr("IndeksOsob", index);
    r.SetStr(k.date, date);
    r.SetStr("NumerUmowy", M(number));
    r.SetStr("RachNr", M(number));
    r.SetStr("Zleceniobiorca1", M("Żółkiewska"));
    r.SetStr("Miejsce", M("Łódź"));
    r.SetReal("Wynagrodz", 1000);
    r.SetReal("PrzychBrutto", 1000);
    r.SetReal("DoWyplaty", 800);
    r.SetStr("IloscDni", "31");
    r.SetStr("StrExt", "K");
    return r;
  }

  // The whole significant content of both contract files.
  static std::string Files() {
    // Both files are compared as one string, so a write that lands in the wrong kind's file shows
    // as well as one in the right file.
    return SignificantContent(FileNameOf(FileSet::Zlecenia)) + "|" + SignificantContent(FileNameOf(FileSet::UDzielo));
  }

  static void ExpectSound() {
    // Called after the browser has closed. A fault in the first file does not keep the second from
    // being checked; only the first fault of each is printed.
    for (FileSet set : {FileSet::Zlecenia, FileSet::UDzielo}) {
      const FormatCheck check = CheckFileblockFiles(FileNameOf(set));
      EXPECT_TRUE(check.ok()) << FileNameOf(set) << ": " << (check.faults.empty() ? "" : check.faults[0]);
    }
  }

  // Puts the table on the row whose contract number is number (stored).
  static void GoTo(TBtTable& table, const std::string& number) {
    // A scan from the first row, not a key search: twins share key 1, and only the number tells
    // them apart. When nothing matches, the ASSERT ends this helper only and the table is left at
    // its end.
    table.First();
    while (!table.Eof() && table.FieldByName("NumerUmowy").AsString() != number) table.Next();
    ASSERT_FALSE(table.Eof()) << number;
  }

  // Two contracts of one person on one date, "A1" and "A2": one key 1 for
  // both.
  static void PutTwins(const Kind& k) {
    // The tests work on "A2" and then look at "A1": code that found the row again by key 1 alone
    // could hit the wrong twin, and the unchanged "A1" shows that it did not.
    Put(k.set, Stored(k, kMandatePerson, "06-02-01", "A1"));
    Put(k.set, Stored(k, kMandatePerson, "06-02-01", "A2"));
  }

  static std::vector<std::string> Numbers(TBtTable& table) {
    std::vector<std::string> out;
    // Leaves the table at its end, so checks of the current row have to come before this call.
    for (table.First(); !table.Eof(); table.Next()) out.push_back(table.FieldByName("NumerUmowy").AsString());
    return out;
  }
};

// Both ways of adding are tried: F2 with the editor cancelled, then header section 0 with the
// contract saved.
TEST_F(ContractBrowsers, AddingWithOkStoresInTheOwnFileAndCancelWritesNothing) {
  for (const Kind& k : {kMandate, kWork}) {
    SCOPED_TRACE(k.date);
    WithBrowser(k, [&](ContractBrowser& w) {
      TBtTable& table = w.Table();
      // The data set may already hold contracts, so the counts are compared with this one and not
      // with fixed numbers.
      const int count = table.RecordCount();
      const std::string other = SignificantContent(FileNameOf(k.other));
      const std::string before = Files();
      // The driver is set before the key, since the key click returns only after the modal editor
      // has closed.
      OnNextModal<ContractEditor>([](ContractEditor& e) { e.reject(); });
      QTest::keyClick(w.XDBGrid1, Qt::Key_F2);
      EXPECT_EQ(Files(), before);

      OnNextModal<ContractEditor>([&](ContractEditor& e) {
        // A new contract comes with this field already filled, before the clerk types anything.
        EXPECT_EQ(e.Control("Zleceniodawca")->Text().isEmpty(), false);
        Type(e.Control("IndeksOsob"), kMandatePerson);
        QTest::keyClick(e.Control("IndeksOsob"), Qt::Key_Return);
        // The editor takes Unicode text; the check below expects the same number in Mazovia, so
        // the save has to convert it.
        e.Control("NumerUmowy")->SetText(QString::fromUtf8("Ż9"));
        e.Control(k.date)->SetText("06-07-01");
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      });
      w.OvcButtonHeader1->Trigger(0);
      EXPECT_EQ(table.RecordCount(), count + 1);
      EXPECT_EQ(table.FieldByName("NumerUmowy").AsString(), M("Ż9"));  // the grid stands on it
      EXPECT_EQ(table.FieldByName("IndeksOsob").AsString(), kMandatePerson);
      EXPECT_EQ(SignificantContent(FileNameOf(k.other)), other);
    });
    ExpectSound();
  }
}

// "Zapisz" of a new contract checks its key, the index and the date of
// conclusion, whether the clerk touched them or not: nothing is stored.
TEST_F(ContractBrowsers, ANewContractWithoutItsKeyIsNotStored) {
  struct Case {
    const char* index;  // typed; nullptr: the field untouched
    const char* message;
  };
  for (const Kind& k : {kMandate, kWork}) {
    // In the first case the date is missing too, yet only the index is complained of: the index is
    // checked first. The second case gives the index, so the check gets as far as the date.
    for (const Case& c : {Case{nullptr, "Pole indeks nie może być puste"},
                          Case{kMandatePerson, "Niepoprawna data: Data zawarcia"}}) {
      SCOPED_TRACE(std::string(k.date) + " " + c.message);
      const std::string before = Files();
      prompts->Expect(c.message);
      WithBrowser(k, [&](ContractBrowser& w) {
        OnNextModal<ContractEditor>([&](ContractEditor& e) {
          if (c.index) {
            Type(e.Control("IndeksOsob"), c.index);
            QTest::keyClick(e.Control("IndeksOsob"), Qt::Key_Return);
          }
          QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
          // A refused save leaves the editor open with what was typed. It has to be closed by hand
          // here, or the key click that opened it would not return.
          EXPECT_TRUE(e.isVisible());
          e.reject();
        });
        QTest::keyClick(w.XDBGrid1, Qt::Key_F2);
      });
      prompts->Verify();
      EXPECT_EQ(Files(), before);
    }
  }
}

TEST_F(ContractBrowsers, ChangingTheChosenRowOnYesOnlyAndItsKeysRebuilt) {
  for (const Kind& k : {kMandate, kWork}) {
    SCOPED_TRACE(k.date);
    PutTwins(k);
    WithBrowser(k, [&](ContractBrowser& w) {
      TBtTable& table = w.Table();
      const std::string before = Files();
      // First pass, answered No. The place is really changed in the editor, so equal files prove
      // that the answer held the write back, not that there was nothing to write.
      GoTo(table, "A2");
      prompts->ExpectNo(k.change_question);
      OnNextModal<ContractEditor>([](ContractEditor& e) {
        e.Control("Miejsce")->SetText("Gdzie indziej");
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      });
      QTest::keyClick(w.XDBGrid1, Qt::Key_Return);
      prompts->Verify();
      EXPECT_EQ(Files(), before);

      // The row is chosen anew, so the second pass does not depend on where the first left the
      // grid.
      GoTo(table, "A2");
      prompts->ExpectYes(k.change_question);
      OnNextModal<ContractEditor>([&](ContractEditor& e) {
        // The twins have the same index and date, so the number is what shows that the chosen one
        // was opened.
        EXPECT_EQ(e.Control("NumerUmowy")->Text(), "A2");
        e.Control("Miejsce")->SetText("Gdzie indziej");
        // The date is part of key 1, so this change forces the key to be rebuilt and not only the
        // record to be rewritten.
        e.Control(k.date)->SetText("06-09-09");
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      });
      QTest::keyClick(w.XDBGrid1, Qt::Key_Return);
      prompts->Verify();
      // The grid stays on the changed contract.
      EXPECT_EQ(table.FieldByName("NumerUmowy").AsString(), "A2");
      EXPECT_EQ(table.FieldByName(k.date).AsString(), "06-09-09");
      // The twin keeps its place, date and days: the save went to the chosen record and to no
      // other with the same key.
      GoTo(table, "A1");
      EXPECT_EQ(table.FieldByName("Miejsce").AsString(), M("Łódź"));
      EXPECT_EQ(table.FieldByName(k.date).AsString(), "06-02-01");
      EXPECT_EQ(table.FieldByName("IloscDni").AsString(), "31");
      // Key 1 of the changed contract follows its new date.
      EXPECT_TRUE(table.KeyExists(FitStr(kMandatePerson, 6) + "06-09-09"));
      // Key 1 is the index padded to 6 characters followed by the 8 of the date. The old key must
      // still be found, because "A1" keeps that date: rebuilding the key of "A2" may take away its
      // own entry only.
      EXPECT_TRUE(table.KeyExists(FitStr(kMandatePerson, 6) + "06-02-01"));
    });
    ExpectSound();
  }
}

TEST_F(ContractBrowsers, DeletingTheChosenRowOnYesOnly) {
  for (const Kind& k : {kMandate, kWork}) {
    SCOPED_TRACE(k.date);
    PutTwins(k);
    WithBrowser(k, [&](ContractBrowser& w) {
      TBtTable& table = w.Table();
      const int count = table.RecordCount();
      const std::string before = Files();
      GoTo(table, "A2");
      // The question names the person and the date, which are the same for both twins; the number
      // does not appear in it.
      prompts->ExpectNo(std::string(k.delete_question) + kMandatePerson + " z datą  06-02-01");
      QTest::keyClick(w.XDBGrid1, Qt::Key_F3);
      prompts->Verify();
      EXPECT_EQ(Files(), before);

      // The second pass goes through header section 1 instead of F3, so both ways of deleting are
      // covered.
      GoTo(table, "A2");
      prompts->ExpectYes(std::string(k.delete_question) + kMandatePerson + " z datą  06-02-01");
      w.OvcButtonHeader1->Trigger(1);
      prompts->Verify();
      EXPECT_EQ(table.RecordCount(), count - 1);
      // The count alone could not tell which twin went, so the numbers are looked up: "A1" has to
      // remain and "A2" has to be gone.
      const std::vector<std::string> numbers = Numbers(table);
      EXPECT_NE(std::find(numbers.begin(), numbers.end(), "A1"), numbers.end());
      EXPECT_EQ(std::find(numbers.begin(), numbers.end(), "A2"), numbers.end());
    });
    ExpectSound();
  }
}

// Ctrl+Delete in the grid: the grid's own question, no question of the
// browser; only OK deletes, and only the chosen row.
TEST_F(ContractBrowsers, CtrlDeleteInTheGridAfterItsOwnQuestion) {
  PutTwins(kWork);
  WithBrowser(kWork, [&](ContractBrowser& w) {
    TBtTable& table = w.Table();
    const int count = table.RecordCount();
    // Cancel comes first. Had it deleted the row, GoTo would not find "A2" in the second round,
    // and the count after both rounds would not be just one less.
    for (PromptAnswer answer : {PromptAnswer::Cancel, PromptAnswer::Ok}) {
      GoTo(table, "A2");
      prompts->Expect("Delete record?", answer);
      w.XDBGrid1->setFocus();
      QTest::keyClick(w.XDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
      prompts->Verify();
    }
    EXPECT_EQ(table.RecordCount(), count - 1);
    const std::vector<std::string> numbers = Numbers(table);
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "A1"), numbers.end());
    EXPECT_EQ(std::find(numbers.begin(), numbers.end(), "A2"), numbers.end());
  });
  ExpectSound();
}

// Another station removed the row while the editor was open: nothing is
// written, the clerk is told.
TEST_F(ContractBrowsers, ARowRemovedByAnotherStationIsNotWritten) {
  Put(FileSet::Zlecenia, Stored(kMandate, kMandatePerson, "06-02-01", "A1"));
  WithBrowser(kMandate, [&](ContractBrowser& w) {
    TBtTable& table = w.Table();
    const int count = table.RecordCount();
    GoTo(table, "A1");
    // Two prompts in this order: the usual question about the change, then the notice that the
    // contract is gone.
    prompts->ExpectYes(kMandate.change_question);
    prompts->Expect("Umowa została usunięta na innym stanowisku.");
    OnNextModal<ContractEditor>([&](ContractEditor& e) {
      // Removed while the editor is open, so the editor has already read a contract that no longer
      // exists when "Zapisz" is pressed.
      RemoveFirst(FileSet::Zlecenia, FitStr(kMandatePerson, 6) + "06-02-01");
      e.Control("Miejsce")->SetText("Nowe");
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    w.EditCurrentContract();
    prompts->Verify();
    // Opened anew so that the count comes from the file as it is now. One less also shows that the
    // save did not put the removed contract back.
    table.Close();
    table.Open();
    EXPECT_EQ(table.RecordCount(), count - 1);
  });
  ExpectSound();
}

// A contract number and a bill number with Polish letters come back as
// they were stored, save after save.
TEST_F(ContractBrowsers, PolishLettersInTheNumbersSurviveTwoSaves) {
  Put(FileSet::Zlecenia, Stored(kMandate, kMandatePerson, "06-02-01", "Ą1"));
  WithBrowser(kMandate, [&](ContractBrowser& w) {
    TBtTable& table = w.Table();
    GoTo(table, M("Ą1"));
    const std::string before = Files();
    // The second round reads what the first one wrote, so a letter converted twice or lost on the
    // way shows in the editor's text or in the final comparison of the files.
    for (int save = 0; save < 2; ++save) {
      prompts->ExpectYes(kMandate.change_question);
      OnNextModal<ContractEditor>([](ContractEditor& e) {
        EXPECT_EQ(e.Control("NumerUmowy")->Text(), QString::fromUtf8("Ą1"));
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      });
      w.EditCurrentContract();
      prompts->Verify();
    }
    EXPECT_EQ(Files(), before);
  });
}

TEST_F(ContractBrowsers, IdleKeysAndSectionsChangeNothing) {
  for (const Kind& k : {kMandate, kWork}) {
    WithBrowser(k, [&](ContractBrowser& w) {
      const std::string before = Files();
      const int row = w.XDBGrid1->CurrentRow();
      QTest::keyClick(w.XDBGrid1, Qt::Key_F5);
      // Sections 0, 1 and 5 are left out because they add, delete and open the documents.
      for (int section : {2, 3, 4, 6, 7}) w.OvcButtonHeader1->Trigger(section);
      // F8 is idle for mandates only; for specific work it opens the documents window.
      if (k.kind == ContractKind::Mandate) QTest::keyClick(w.XDBGrid1, Qt::Key_F8);
      QTest::keyClick(w.XDBGrid1, Qt::Key_Escape);
      EXPECT_TRUE(w.isVisible());  // Esc does not close a browser
      EXPECT_EQ(w.XDBGrid1->CurrentRow(), row);
      EXPECT_EQ(Files(), before);
      // None of the keys may switch the order of the rows: the browser stays on index 1.
      EXPECT_EQ(w.Table().CurIndex(), 1);
    });
  }
}

TEST_F(ContractBrowsers, TheDocumentsWindowGetsTheRowsContract) {
  struct Way {
    const Kind* kind;
    bool f8;
  };
  // Section 5 opens the documents for both kinds, F8 for specific work only, hence three ways and
  // not four.
  for (const Way& way : {Way{&kMandate, false}, Way{&kWork, false}, Way{&kWork, true}}) {
    const Kind& k = *way.kind;
    Put(k.set, Stored(k, "ŻZ01", "06-02-01", "B1"));
    WithBrowser(k, [&](ContractBrowser& w) {
      GoTo(w.Table(), "B1");
      // The checks sit inside the driver, so a window that never opened would pass unnoticed
      // without this flag.
      bool shown = false;
      OnNextModal<ContractDocuments>([&](ContractDocuments& d) {
        shown = true;
        EXPECT_EQ(d.ENumerUmowy->Text(), "B1");
        EXPECT_EQ(d.EZleceniobiorca1->Text(), QString::fromUtf8("Żółkiewska"));
        EXPECT_EQ(d.EData->Text(), "06-02-01");
      });
      if (way.f8)
        QTest::keyClick(w.XDBGrid1, Qt::Key_F8);
      else
        w.OvcButtonHeader1->Trigger(5);
      EXPECT_TRUE(shown);
    });
  }
}

TEST_F(ContractBrowsers, TheListReportsOfBothKinds) {
  ASSERT_TRUE(CreateFileSet(FileSet::Zlecenia));  // empty, then 60 contracts
  ASSERT_TRUE(CreateFileSet(FileSet::UDzielo));
  WithBrowser(kMandate, [&](ContractBrowser& w) {
    // The report can be made without its preview. With no contracts it still has one page, and the
    // totals printed below are 0,00 and Razem(0).
    const ListReport report = w.MakeListReport();
    ASSERT_EQ(report.pages.size(), 1u);
    EXPECT_EQ(report.rows, 0);
    // In place before the preview opens, so that the save started there goes to the file read back
    // by PdfText.
    PdfDialogs dialogs("empty.pdf");
    OnNextModal<PreviewForm>([](PreviewForm& p) {
      QTest::mouseClick(p.findChild<QPushButton*>("BtnSavePdf"), Qt::LeftButton);
    });
    QTest::mouseClick(w.Qreport, Qt::LeftButton);
    const std::string text = PdfText("empty.pdf");
    for (const char* expected : {"Zestawienie zleceń", "Lp.", "Indeks", "imię i nazwisko", "Data umowy",
                                 "Wartość zlecenia", "Razem kwota zleceń", "0,00", "Razem(0)", "Strona 1 z 1"})
      EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  });
  // Stored through the browsers' own tables.
  auto add = [](TBtTable& table, const Kind& k, const std::string& index, double amount) {
    // Fields are set between Insert and Post, and Post stores the row.
    table.Insert();
    table.FieldByName("IndeksOsob").SetAsString(index);
    table.FieldByName(k.date).SetAsString("06-03-01");
    table.FieldByName("Zleceniobiorca1").SetAsString(M("Żółkiewska"));
    table.FieldByName("Wynagrodz").SetAsFloat(amount);
    table.Post();
  };
  WithBrowser(kMandate, [&](ContractBrowser& w) {
    for (int i = 1; i <= 60; ++i) {
      // "P001" to "P060" take four characters and the closing zero, well within the buffer.
      char index[8];
      std::snprintf(index, sizeof index, "P%03d", i);
      // The sum: 60 times 1000 is 60 000, and 1 + 2 + ... + 60 is 1 830.
      add(w.Table(), kMandate, index, 1000 + i);  // 61 830,00 in all
    }
  });
  // One contract of the other kind, with an index of its own, shows whether a report mixes the two
  // files.
  WithBrowser(kWork, [&](ContractBrowser& w) { add(w.Table(), kWork, "DZ1", 500); });
  WithBrowser(kMandate, [&](ContractBrowser& w) {
    PdfDialogs dialogs("report.pdf");
    OnNextModal<PreviewForm>([](PreviewForm& p) {
      EXPECT_EQ(p.PageCount(), 2);
      QTest::mouseClick(p.findChild<QPushButton*>("BtnSavePdf"), Qt::LeftButton);
    });
    QTest::mouseClick(w.Qreport, Qt::LeftButton);
    const std::string text = PdfText("report.pdf");
    for (const std::string& expected : {std::string("Strona 1 z 2"), std::string("Strona 2 z 2"),
                                        std::string("Razem(60)"), std::string("61 830,00"), std::string("P060")})
      EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("DZ1"), std::string::npos);
  });
  WithBrowser(kWork, [&](ContractBrowser& w) {
    const ListReport report = w.MakeListReport();
    EXPECT_EQ(report.rows, 1);
    EXPECT_EQ(report.spec.title, QString::fromUtf8("Zestawienie umów o dzieło"));
    EXPECT_EQ(report.spec.sum_caption, QString::fromUtf8("Razem kwota umów"));
    EXPECT_EQ(report.spec.columns.back().heading, QString::fromUtf8("Wartość umowy"));
  });
}

// Saving a contract while another copy of the program works on the same
// folder: only what the clerk changed is written onto the contract as
// stored now.
class ContractSaves : public ContractBrowsers {
 protected:
  // The contract "A1" of the person on a date of its own, and where it is.
  std::int32_t PutOne(const Kind& k) {
    // The last day of the year sets this contract apart, as the record number is then looked up by
    // person and date.
    Put(k.set, Stored(k, kMandatePerson, "06-12-31", "A1"));
    const std::int32_t recno = RecordStation::RecnoOf(k.set, FitStr(kMandatePerson, 6) + "06-12-31");
    // Guards the lookup: were another contract found under the same key, the tests would go on to
    // change the wrong record.
    EXPECT_EQ(other.Get(k.set, recno, "NumerUmowy"), "A1");
    return recno;
  }
  // Opens the contract "A1" in the editor as the clerk does; while it is
  // open, `meanwhile` runs (the other station's work), then `drive` types
  // and "Zapisz".
  void EditWhile(const Kind& k, const std::function<void()>& meanwhile,
                 const std::function<void(ContractEditor&)>& drive) {
    WithBrowser(k, [&](ContractBrowser& w) {
      GoTo(w.Table(), "A1");
      // The order is the point: the editor has read the contract, then the other station writes,
      // then the clerk types and saves. Prompts have to be expected before this helper is called,
      // since they come up inside it.
      OnNextModal<ContractEditor>([&](ContractEditor& e) {
        meanwhile();
        drive(e);
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
      });
      w.EditCurrentContract();
    });
  }

  // The second station. Its text goes in and comes back as UTF-8, so its values are compared with
  // plain literals, unlike those of the table fields.
  RecordStation other;
};

TEST_F(ContractSaves, AnotherStationsFieldSurvives) {
  for (const Kind& k : {kMandate, kWork}) {
    SCOPED_TRACE(k.date);
    const std::int32_t recno = PutOne(k);
    prompts->ExpectYes(k.change_question);
    // The station and the clerk change different fields, so no question about a conflict is
    // expected. A save that wrote the whole record as first read would wipe out InnePost.
    EditWhile(k, [&] { other.Set(k.set, recno, "InnePost", "Uzgodnione na piśmie"); },
              [](ContractEditor& e) { e.Control("PracaZlec2")->SetText(QString::fromUtf8("Naprawa dźwigu")); });
    prompts->Verify();
    EXPECT_EQ(other.Get(k.set, recno, "InnePost"), "Uzgodnione na piśmie");
    EXPECT_EQ(other.Get(k.set, recno, "PracaZlec2"), "Naprawa dźwigu");
    EXPECT_EQ(other.Get(k.set, recno, "Miejsce"), "Łódź");
  }
  ExpectSound();
}

TEST_F(ContractSaves, TheSameFieldChangedElsewhereIsAskedAndBothAnswersDoWhatTheySay) {
  const std::int32_t recno = PutOne(kMandate);
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    // Each round starts from the same place, since the first one leaves "Gniezno" in the record.
    other.Set(FileSet::Zlecenia, recno, "Miejsce", "Łódź");
    prompts->ExpectYes(kMandate.change_question);
    // Only the field changed on both sides is named; PracaZlec1, changed by the clerk alone, is
    // not.
    prompts->Expect("Inne stanowisko zmieniło w międzyczasie: Miejsce. Zapisać Twoje zmiany?",
                    yes ? PromptAnswer::Yes : PromptAnswer::No);
    EditWhile(kMandate, [&] { other.Set(FileSet::Zlecenia, recno, "Miejsce", "Kraków"); },
              [&](ContractEditor& e) {
                e.Control("Miejsce")->SetText("Gniezno");
                // A different text in each round, so the second cannot pass on what the first one
                // stored.
                e.Control("PracaZlec1")->SetText(yes ? "Tak" : "Nie");
              });
    prompts->Verify();
    // The editor opened on "Łódź", the station wrote "Kraków" and the clerk typed "Gniezno": Yes
    // keeps the clerk's place, No the station's.
    EXPECT_EQ(other.Get(FileSet::Zlecenia, recno, "Miejsce"), yes ? "Gniezno" : "Kraków");
    EXPECT_EQ(other.Get(FileSet::Zlecenia, recno, "PracaZlec1"), yes ? "Tak" : "Nie")
        << "the rest is written either way";
  }
  ExpectSound();
}

TEST_F(ContractSaves, AContractDeletedMeanwhileIsToldAndNotWritten) {
  const std::int32_t recno = PutOne(kWork);
  int count = 0;
  // Counted after PutOne, so the contract about to be deleted is included.
  WithBrowser(kWork, [&](ContractBrowser& w) { count = w.Table().RecordCount(); });
  prompts->ExpectYes(kWork.change_question);
  prompts->Expect("Umowa została usunięta na innym stanowisku.");
  EditWhile(kWork, [&] { other.Delete(FileSet::UDzielo, recno); },
            [](ContractEditor& e) { e.Control("Miejsce")->SetText("Nowe"); });
  prompts->Verify();
  WithBrowser(kWork, [&](ContractBrowser& w) {
    EXPECT_EQ(w.Table().RecordCount(), count - 1);
    // The count would catch a contract added again; this loop catches the clerk's text written
    // over some other contract.
    for (w.Table().First(); !w.Table().Eof(); w.Table().Next())
      EXPECT_NE(w.Table().FieldByName("Miejsce").AsString(), "Nowe");
  });
  ExpectSound();
}

// Every contract of every year of the data set, opened and saved with
// nothing changed, keeps every stored byte (amounts beyond the grosz the
// fields show too).
TEST_F(ContractSaves, EveryContractSavedUnchangedKeepsEveryByte) {
  for (const char* year : {"06", "07", "08"}) {
    // Comes before the files are read: their names follow the year now open.
    UseFiscalYear(year, {&DMDidur1->KoZlecenia, &DMDidur1->KoUDzielo});
    const std::string before = Files();
    for (const Kind& k : {kMandate, kWork}) {
      SCOPED_TRACE(std::string(year) + " " + k.date);
      WithBrowser(k, [&](ContractBrowser& w) {
        TBtTable& table = w.Table();
        // The browser stands on the year's file, opened anew.
        ASSERT_EQ(table.Fileblock, HandleOf(k.set));
        int saved = 0;
        // Relies on the save leaving the table on the same row; otherwise Next would skip
        // contracts or repeat them.
        for (table.First(); !table.Eof(); table.Next()) {
          prompts->ExpectYes(k.change_question);
          OnNextModal<ContractEditor>([](ContractEditor& e) { QTest::mouseClick(e.BitBtn1, Qt::LeftButton); });
          w.EditCurrentContract();
          prompts->Verify();
          ++saved;
        }
        // Keeps the test from passing on an empty or nearly empty file, where the comparison would
        // prove nothing.
        EXPECT_GE(saved, 5);
      });
    }
    // Compared once after both kinds, so the saves of one kind are also checked against the file
    // of the other.
    EXPECT_EQ(Files(), before) << year;
  }
}

TEST_F(ContractBrowsers, TextFieldsTakeWhatTheContractStores) {
  for (const char* name : {"DaneZlecenie", "DaneUDzielo"}) {
    auto* editor = qobject_cast<ContractEditor*>(Windows().Object(name));
    ASSERT_NE(editor, nullptr);
    // The editor is not shown in this test, so its controls have to be built before their widths
    // can be checked.
    editor->EnsureBuilt();
    // Each editor is measured against the layout of its own kind.
    const RecordLayout& layout = SameFieldName(name, "DaneZlecenie") ? L::Zlecenia : L::UDzielo;
    SCOPED_TRACE(name);
    ExpectFieldsTakeTheirLayoutWidths(*editor, NamedAfterFields(layout));
  }
}

}  // namespace
}  // namespace didur::testing
