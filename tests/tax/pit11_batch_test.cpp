// The PIT-11 of every card or of the marked cards over the builder's data
// set with the payroll of 2006 carried into the tax cards: one document of
// every person's two pages in the browser's order, the missing data of all
// persons asked about once, the progress window's "Anuluj".
#include "tests/tax/tax_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <map>

#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "data/ui/stat_form.h"
#include "isam/engine.h"
#include "platform/grid_contract.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/transfer.h"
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

// The pages of a PDF as pdftotext lays them out.
std::vector<std::string> Pages(const QString& pdf) {
  std::vector<std::string> pages;
  const std::string text = PdfText(pdf.toStdString());
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\f', from)) != std::string::npos; from = at + 1)
    pages.push_back(text.substr(from, at - from));
  return pages;
}

class Pit11ForCards : public TaxTest {
 protected:
  void SetUp() override {
    TaxTest::SetUp();
    CreateWindows();
    browser = Windows().Get<TBrowKartPod>("BrowKartPod");
    params = ParametryPIT11();
    ASSERT_TRUE(browser && params);
    for (const Record& p : All(FileSet::BazaOsob, layouts::Osoby)) persons.emplace(p.Str("Indeksosob"), p);
  }

  // The tax cards get their monthly entries as the clerk gives them: the
  // payroll of every month of 2006 carried into them.
  void CarryPayrollIntoTaxCards() {
    OpenTransferFiles();
    for (int m = 1; m <= 12; ++m) {
      Tax.TransferParams = {"2006", (m < 10 ? "0" : "") + std::to_string(m)};
      ASSERT_FALSE(TransferToKartPod().empty()) << m;
    }
    entries = All(FileSet::SkladKartPod, layouts::SkKaPo);
    ASSERT_GT(entries.size(), 400u);
  }

  // Rewrites the person's personnel record in place (keys unchanged).
  void ChangePerson(const std::string& index, const std::function<void(Record&)>& change) {
    FileblockHandle h;
    AttachFileblock(h, FileNameOf(FileSet::BazaOsob), false, false, false, true);
    std::int32_t recno = 0;
    FindExactKey(h, 1, recno, FitStr(UpperPl(index), 14));
    ASSERT_TRUE(Engine.EngineOk) << index;
    Record& r = persons.at(index);
    change(r);
    LockWholeFileblock(h);
    WriteDataRecord(h, recno, r.Span(), true);
    UnlockWholeFileblock(h);
    DetachFileblock(h);
  }

  // The person indexes of the grid's rows, as the clerk sees them.
  std::vector<std::string> GridIndexes() {
    QAbstractItemModel* m = browser->XDBGrid1->SourceModel();
    while (m->canFetchMore({})) m->fetchMore({});
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal, kFieldNameRole).toString().compare("IndeksOsob", Qt::CaseInsensitive) == 0)
        column = c;
    std::vector<std::string> out;
    for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->index(r, column).data().toString().toStdString());
    return out;
  }

  // A person's figures as the form prints them: employment income and the
  // advance from the month of hiring within 2006 to December.
  struct Figures {
    std::string income, advance;
  };
  Figures FiguresOf(const std::string& index) {
    const std::string hired = persons.at(index).Str("ZatrDataPrzyj");
    const int from = hired.substr(0, 2) == "06" ? std::stoi(hired.substr(3, 2)) : 1;
    double income = 0, advance = 0;
    for (const Record& e : entries) {
      if (e.Str("Indeksosob") != index || std::stoi(e.Str("Miesiac")) < from) continue;
      income += e.Real("StosPracyB") + e.Real("PracSumaZusOs");
      advance += e.Real("StosPracyZ");
    }
    return {FormAmountText(income), FormAmountText(advance)};
  }

  std::string NameLine(const std::string& index) {
    const Record& p = persons.at(index);
    return index + " " + MazoviaToUtf8(p.Str("Nazwaosob")) + " " + MazoviaToUtf8(p.Str("Imie1"));
  }

  // Each person's page 1 names them, page 2 holds their figures, in order.
  void ExpectPersonsInOrder(const std::vector<std::string>& pages, const std::vector<std::string>& order) {
    ASSERT_EQ(pages.size(), 2 * order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      SCOPED_TRACE(order[k]);
      const Record& p = persons.at(order[k]);
      EXPECT_NE(pages[2 * k].find(MazoviaToUtf8(p.Str("Nazwaosob"))), std::string::npos);
      EXPECT_NE(pages[2 * k].find(MazoviaToUtf8(p.Str("Imie1"))), std::string::npos);
      const Figures f = FiguresOf(order[k]);
      EXPECT_NE(pages[2 * k + 1].find(f.income), std::string::npos) << f.income;
      EXPECT_NE(pages[2 * k + 1].find(f.advance), std::string::npos) << f.advance;
    }
  }

  // In the browser, drive runs; "PIT 11" then opens the parameter window,
  // which setup sets before "Twórz".
  void MakeFromBrowser(const std::function<void()>& drive, const std::function<void()>& setup) {
    RunModal(*browser, [&] {
      if (drive) drive();
      OnNextModal<TParametryPIT11>([&](TParametryPIT11&) {
        setup();
        QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
      });
      browser->PIT111->trigger();
    });
  }

  void CtrlClickRow(int row, Qt::KeyboardModifier mod = Qt::ControlModifier) {
    DataGrid* grid = browser->XDBGrid1;
    // The rows come as the grid lays itself out.
    QApplication::processEvents();
    grid->scrollTo(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mod, grid->visualRect(grid->model()->index(row, 1)).center());
  }

  // Takes the person's personnel record out of the file.
  void RemovePerson(const std::string& index) {
    const FileSetInfo& info = FileSetOf(FileSet::BazaOsob);
    FileblockHandle h;
    AttachFileblock(h, FileNameOf(FileSet::BazaOsob), false, false, false, true);
    std::int32_t recno = 0;
    FindExactKey(h, 1, recno, FitStr(UpperPl(index), 14));
    ASSERT_TRUE(Engine.EngineOk) << index;
    LockWholeFileblock(h);
    for (int k = 1; k <= info.num_keys; ++k) {
      std::string key;
      info.key_builder(persons.at(index).Data(), k, key);
      RemoveKey(h, k, recno, key);
    }
    FreeDataRecord(h, recno);
    UnlockWholeFileblock(h);
    DetachFileblock(h);
    ASSERT_TRUE(Engine.EngineOk);
  }

  // Runs drive in the next preview that opens, then closes it.
  void WhenPreview(std::function<void(PreviewForm&)> drive) {
    watch = std::make_unique<QTimer>();
    QObject::connect(watch.get(), &QTimer::timeout, [this, drive = std::move(drive)] {
      auto* preview = qobject_cast<PreviewForm*>(QApplication::activeModalWidget());
      if (!preview) return;
      watch->stop();
      drive(*preview);
      if (preview->isVisible()) preview->reject();
    });
    watch->start(10);
  }

  TBrowKartPod* browser = nullptr;
  TParametryPIT11* params = nullptr;
  std::unique_ptr<QTimer> watch;
  std::map<std::string, Record> persons;
  std::vector<Record> entries;
};

// Every card of 2006 in the name order the browser shows, in one preview
// and the PDF saved from it; the missing data of three persons in one
// question before the preview.
TEST_F(Pit11ForCards, EveryCardInOnePreviewAndOnePdf) {
  CarryPayrollIntoTaxCards();
  const std::vector<Record> cards = All(FileSet::KartPod, layouts::KarPod);
  ASSERT_EQ(cards.size(), 48u);
  const std::string no_nip = cards[3].Str("Indeksosob");
  const std::string no_pesel = cards[20].Str("Indeksosob");
  ChangePerson(no_nip, [](Record& r) { r.SetStr("DokNIP", ""); });
  ChangePerson(no_pesel, [](Record& r) {
    r.SetStr("DokPesel", "");
    r.SetStr("Dataur", "");
  });

  std::vector<std::string> order;
  std::vector<std::string> pages;
  int previews = 0;
  MakeFromBrowser(
      [&] {
        browser->ToggleKartPodOrder();
        order = GridIndexes();
        // The warnings come in the browser's order too.
        std::vector<std::string> lines;
        for (const std::string& index : order) {
          if (index == no_nip) lines.push_back(NameLine(index) + ": Brak NIP-u pracownika");
          if (index == no_pesel)
            lines.push_back(NameLine(index) + ": Brak daty urodzenia pracownika, Brak Pesel pracownika");
        }
        ASSERT_EQ(lines.size(), 2u);
        prompts->ExpectYes("Braki w danych do PIT-11:\n" + lines[0] + "\n" + lines[1] + "\n\nCzy kontynuować?");
      },
      [&] {
        params->WykonajWszystkich->setChecked(true);
        params->EpodgladPit->setChecked(true);
        params->Edrukstron->SetValue(2);
        // The summing handles events on its way: the preview is awaited.
        WhenPreview([&](PreviewForm& preview) {
          ++previews;
          EXPECT_EQ(preview.PageCount(), 96);
          preview.resize(900, 1200);
          preview.SetZoom(0.9);
          preview.ShowPage(95);
          Screenshot(&preview, QStringLiteral("pit11_all_last_page"));
          SaveAndClosePreview(preview, QStringLiteral("pit11_all.pdf"));
        });
      });
  prompts->Verify();
  EXPECT_EQ(previews, 1);
  ASSERT_EQ(order.size(), 48u);
  std::vector<std::string> key_order;
  for (const Record& c : cards) key_order.push_back(c.Str("Indeksosob"));
  EXPECT_NE(order, key_order);
  ExpectPersonsInOrder(Pages(QStringLiteral("pit11_all.pdf")), order);
}

// Rows marked with Ctrl+click and Shift+click, printed straight away in two
// copies: the marked persons' pages in the grid's order, each copy whole; a
// person without a personnel record is named in the question and gets no
// pages; answering No prints nothing.
TEST_F(Pit11ForCards, MarkedCardsPrintedInTwoCopies) {
  CarryPayrollIntoTaxCards();
  const std::vector<Record> cards = All(FileSet::KartPod, layouts::KarPod);
  ASSERT_EQ(cards.size(), 48u);
  std::vector<std::string> order;
  for (int row : {1, 5, 7, 8}) order.push_back(cards[static_cast<std::size_t>(row)].Str("Indeksosob"));
  const Record& gone = cards[7];
  RemovePerson(gone.Str("Indeksosob"));
  const std::string question = "Braki w danych do PIT-11:\n" + gone.Str("Indeksosob") + " " +
                               MazoviaToUtf8(gone.Str("NazwaOsob")) + " " + MazoviaToUtf8(gone.Str("Imie")) +
                               ": Brak danych osobowych pracownika\n\nCzy kontynuować?";
  auto mark = [&] {
    CtrlClickRow(1);
    CtrlClickRow(5);
    CtrlClickRow(8, Qt::ShiftModifier);  // 5 to 8
    CtrlClickRow(6);                     // unmarked again
    EXPECT_EQ(browser->XDBGrid1->MarkedRows(), (std::vector<int>{1, 5, 7, 8}));
    Screenshot(browser, QStringLiteral("brow_kart_pod_marked"));
  };
  auto setup = [&] {
    params->WykonajZaznaczonych->setChecked(true);
    params->EWydrukPit->setChecked(true);
    params->Edrukstron->SetValue(2);
  };
  {
    PdfDialogs dialogs(QStringLiteral("pit11_no.pdf"));
    prompts->ExpectNo(question);
    MakeFromBrowser(mark, setup);
    prompts->Verify();
    EXPECT_EQ(dialogs.printer_asks, 0);
  }
  PdfDialogs dialogs(QStringLiteral("pit11_marked.pdf"));
  prompts->ExpectYes(question);
  MakeFromBrowser(mark, setup);
  prompts->Verify();
  ASSERT_EQ(dialogs.printer_asks, 1);
  order.erase(order.begin() + 2);
  std::vector<std::string> pages = Pages(QStringLiteral("pit11_marked.pdf"));
  ASSERT_EQ(pages.size(), 12u);
  const std::vector<std::string> second(pages.begin() + 6, pages.end());
  pages.resize(6);
  ExpectPersonsInOrder(pages, order);
  ExpectPersonsInOrder(second, order);
  // The cursor stays on the card it stood on.
  EXPECT_EQ(browser->XDBGrid1->CurrentRow(), 6);
}

// "- zaznaczonych" with no row marked says so and the window stays; one
// marked card is made as the current one, through its data window.
TEST_F(Pit11ForCards, NoneOrOneMarked) {
  prompts->Expect("Nie zaznaczono żadnej kartoteki podatkowej");
  RunModal(*browser, [&] {
    OnNextModal<TParametryPIT11>([&](TParametryPIT11&) {
      params->WykonajZaznaczonych->setChecked(true);
      QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
      EXPECT_TRUE(params->isVisible());
    });
    browser->PIT111->trigger();
  });
  prompts->Verify();

  const std::string third = All(FileSet::KartPod, layouts::KarPod)[2].Str("Indeksosob");
  std::string shown;
  MakeFromBrowser(
      [&] {
        CtrlClickRow(2);
        CtrlClickRow(0, Qt::NoModifier);
      },
      [&] {
        params->WykonajZaznaczonych->setChecked(true);
        params->EEditDanePit11->setChecked(true);
        OnNextModal<TEDanePit11>([&](TEDanePit11& w) { shown = w.EIndeksosob->Text().toStdString(); });
      });
  EXPECT_EQ(shown, third);
}

// "Anuluj" of the progress window, which shows the summing under its own
// caption, stops it: nothing is asked or printed, and the window is the
// rebuilds' again afterwards.
TEST_F(Pit11ForCards, AnulujStopsTheSumming) {
  auto* progress = Windows().Get<TStatForm>("StatForm");
  ASSERT_NE(progress, nullptr);
  PdfDialogs dialogs(QStringLiteral("pit11_cancelled.pdf"));
  const std::size_t asked = prompts->texts().size();
  QString caption;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!progress->isVisible() || !caption.isEmpty()) return;
    caption = progress->windowTitle();
    EXPECT_EQ(QApplication::activeModalWidget(), progress);
    Screenshot(progress, QStringLiteral("pit11_progress"));
    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
  });
  MakeFromBrowser({}, [&] {
    params->WykonajWszystkich->setChecked(true);
    watch.start(0);
  });
  EXPECT_EQ(caption, QStringLiteral("Tworzenie PIT-11"));
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(progress->windowTitle(), QString::fromUtf8("Postęp reindeksacji "));
  EXPECT_EQ(dialogs.printer_asks, 0);
  EXPECT_EQ(prompts->texts().size(), asked);
}

}  // namespace
}  // namespace didur::testing
