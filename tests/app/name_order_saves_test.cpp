// Saving from a browser that shows its records by name: two persons share
// a surname, the clerk opens the second and saves, and that record alone
// changes, byte for byte, whatever shares its name key; the grid stays on
// it in the order it showed.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/zus/zus_fixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_module.h"
#include "data/layouts.h"
#include "data/record_merge.h"
#include "data/text_utils.h"
#include "personnel/employee_store.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/dane_osobowe.h"
#include "platform/codepages.h"
#include "platform/grid_contract.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/ui/brow_kart_pod.h"
#include "tax/ui/dane_kart_pod.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/record_station.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/ui/dane_zusosob.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// The person's three records as stored, by set.
constexpr FileSet kSets[] = {FileSet::BazaOsob, FileSet::ZusOsob, FileSet::KartPod};

std::vector<Record> StoredOf(const std::string& index) {
  std::vector<Record> records;
  for (FileSet set : kSets) {
    records.emplace_back(*FileSetOf(set).layout);
    FileblockHandle h;
    AttachFileblock(h, DataFileName(set), false, false, false, true);
    std::int32_t recno = 0;
    FindExactKey(h, 1, recno, PersonKey(index));
    EXPECT_TRUE(Engine.EngineOk) << FileSetOf(set).set_name << " " << index;
    if (Engine.EngineOk) ReadDataRecord(h, recno, records.back().Span(), true);
    DetachFileblock(h);
  }
  return records;
}

int Logical(DataGrid* grid, const char* field) { return grid->horizontalHeader()->logicalIndex(grid->ColumnOf(field)); }

// Every row of the grid as shown: (index as stored, surname as shown).
std::vector<std::pair<std::string, QString>> Rows(DataGrid* grid) {
  QAbstractItemModel* m = grid->model();
  while (m->canFetchMore({})) m->fetchMore({});
  std::vector<std::pair<std::string, QString>> rows;
  for (int r = 0; r < m->rowCount(); ++r)
    rows.emplace_back(Utf8ToMazovia(m->index(r, Logical(grid, "IndeksOsob")).data().toString().toStdString()),
                      m->index(r, Logical(grid, "NazwaOsob")).data().toString());
  return rows;
}

// The first two rows in a row whose surnames share the name key (its
// first ten letters): their row numbers.
std::pair<int, int> SameNameKey(const std::vector<std::pair<std::string, QString>>& rows) {
  for (std::size_t r = 1; r < rows.size(); ++r)
    if (rows[r].second.left(10).toUpper() == rows[r - 1].second.left(10).toUpper())
      return {static_cast<int>(r - 1), static_cast<int>(r)};
  return {-1, -1};
}

std::string CurrentIndexOf(DataGrid* grid) {
  const int row = grid->CurrentRow();
  if (row < 0) return {};
  return Utf8ToMazovia(grid->model()->index(row, Logical(grid, "IndeksOsob")).data().toString().toStdString());
}

void ClickTitle(DataGrid* grid, const char* field) {
  QHeaderView* header = grid->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(Logical(grid, field)) + 4, header->height() / 2));
}

class NameOrderSaves : public ZusWindowsTest {
 protected:
  void TearDown() override {
    for (QWidget* w : {static_cast<QWidget*>(Windows().Get<TBrowKartPod>("BrowKartPod")),
                       static_cast<QWidget*>(BrowKartOsob())})
      if (w) w->hide();
    ZusWindowsTest::TearDown();
  }
};

struct BrowserCase {
  const char* name;
  // Shows the browser in name order; returns its card grid.
  std::function<DataGrid*()> show;
  // Opens the editor of the grid's current row; while it is open,
  // `meanwhile` runs (another station's work), then the text is typed into
  // the editor's field and "Zapisz" clicked.
  std::function<void(const QString& typed, const std::function<void()>& meanwhile)> edit;
  // Where the change lands, as typed twice: a text or an amount.
  FileSet set;
  const char* field;
  bool amount;
  const char* typed[2];
  std::function<std::string(const std::string& index)> question;
  FieldCaption caption;
};

void Activate(QWidget* w) {
  w->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// A card browser shown and put into name order by F5.
template <class Browser>
DataGrid* ShowByName(const char* window, TBtTable& cards) {
  auto* b = Windows().Get<Browser>(window);
  b->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(b));
  Activate(b);
  if (cards.CurIndex() != 2) QTest::keyClick(b->XDBGrid1, Qt::Key_F5);
  EXPECT_EQ(cards.CurIndex(), 2);
  return b->XDBGrid1;
}

template <class Editor>
std::function<void(const QString&, const std::function<void()>&)> SaveThrough(const char* editor_field,
                                                                               std::function<void()> open) {
  return [editor_field, open](const QString& typed, const std::function<void()>& meanwhile) {
    OnNextModal<Editor>([&](Editor& e) {
      meanwhile();
      Type(e.template findChild<PictureField*>(editor_field), typed);
      QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
    });
    open();
  };
}

std::string EmployeeQuestion(const std::string& index) {
  const Record osoba = StoredOf(index)[0];
  return "Czy zmienić dane pracownika  " + MazoviaToUtf8(index + "   " + osoba.Str("Imie1") + osoba.Str("NazwaOsob"));
}

const BrowserCase kBrowsers[] = {
    {"ZUS cards", [] { return ShowByName<TBrowZusOsob>("BrowZusOsob", DMDidur1->KoZusOsob); },
     SaveThrough<TDaneZusosob>("EAKtelefon", [] { Windows().Get<TBrowZusOsob>("BrowZusOsob")->EditZusOsob(); }),
     FileSet::ZusOsob, "AKTelefon", false, {"313131313", "414141414"},
     [](const std::string&) { return std::string("Czy zmienić dane w kartotece zus pracownika  "); },
     TDaneZusosob::FieldCaption},
    {"tax cards", [] { return ShowByName<TBrowKartPod>("BrowKartPod", DMDidur1->KoKartPod); },
     SaveThrough<TDaneKartPod>("EUlgaMieszZ", [] { Windows().Get<TBrowKartPod>("BrowKartPod")->EditCurrentKartPod(); }),
     FileSet::KartPod, "UlgaMieszZ", true, {"101", "202"},
     [](const std::string&) { return std::string("Czy zmienić dane w kartotece podatkowej pracownika  "); },
     TDaneKartPod::FieldCaption},
    {"employees",
     [] {
       TBrowKartOsob* b = BrowKartOsob();
       b->show();
       EXPECT_TRUE(QTest::qWaitForWindowExposed(b));
       Activate(b);
       if (b->QuOsoba.SQL.back() != "Order by Nazwaosob") ClickTitle(b->DBGrid1, "NazwaOsob");
       EXPECT_EQ(b->QuOsoba.SQL.back(), "Order by Nazwaosob");
       return b->DBGrid1;
     },
     SaveThrough<TDaneOsobowe>("EMStaleTelefon", [] { BrowKartOsob()->DBGrid1DblClick(); }), FileSet::BazaOsob,
     "MStaleTelefon", false, {"31313131", "41414141"}, EmployeeQuestion,
     [](std::string_view field) { return Windows().Get<TDaneOsobowe>("DaneOsobowe")->FieldCaption(field); }},
};

// The first pass saves with nothing else going on; in the second another
// station changes the same field of the opened record while the editor is
// open: the clerk is asked about it, and "Tak" writes his value on that
// record. Either way the namesake keeps every byte, and the opened record
// changes in the field typed alone.
TEST_F(NameOrderSaves, TheSecondOfOneSurnameIsTheOneSavedAndStaysCurrent) {
  ShowBrowser();
  RecordStation other;
  QWidget* window = nullptr;
  for (const BrowserCase& c : kBrowsers) {
    for (const bool elsewhere : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (elsewhere ? ", changed elsewhere meanwhile" : ""));
      DataGrid* grid = c.show();
      const auto rows = Rows(grid);
      const auto [first_row, second_row] = SameNameKey(rows);
      ASSERT_GE(first_row, 0) << "no two surnames share a name key";
      const std::string first = rows[static_cast<std::size_t>(first_row)].first;
      const std::string second = rows[static_cast<std::size_t>(second_row)].first;
      const std::vector<Record> first_before = StoredOf(first), second_before = StoredOf(second);
      grid->SetCurrentRow(second_row);
      ASSERT_EQ(CurrentIndexOf(grid), second);

      const std::string typed = c.typed[elsewhere ? 1 : 0];
      prompts->ExpectYes(c.question(second));
      const auto meanwhile = [&] {
        if (!elsewhere) return;
        other.Set(c.set, RecordStation::RecnoOf(c.set, PersonKey(second)), c.field, "7");
      };
      if (elsewhere)
        prompts->ExpectYes(ConflictQuestion({FileSetOf(c.set).layout->Field(c.field)}, c.caption));
      c.edit(QString::fromLatin1(typed.c_str()), meanwhile);
      prompts->Verify();

      const std::vector<Record> first_after = StoredOf(first), second_after = StoredOf(second);
      for (std::size_t s = 0; s < std::size(kSets); ++s) {
        SCOPED_TRACE(FileSetOf(kSets[s]).set_name);
        EXPECT_TRUE(first_after[s].Buffer() == first_before[s].Buffer())
            << first << ", who shares the name key, changed";
        if (kSets[s] != c.set) {
          EXPECT_TRUE(second_after[s].Buffer() == second_before[s].Buffer()) << second << " changed";
          continue;
        }
        if (c.amount)
          EXPECT_EQ(second_after[s].Real(c.field), std::stod(typed)) << second;
        else
          EXPECT_EQ(second_after[s].Str(c.field), typed) << second;
        // Nothing but the field typed: its bytes put back, the records agree.
        Record restored = second_after[s];
        const FieldRef f = restored.Layout().Field(c.field);
        std::copy_n(second_before[s].Data() + f.offset, f.bytes, restored.Data() + f.offset);
        EXPECT_TRUE(restored.Buffer() == second_before[s].Buffer()) << second << " changed beyond " << c.field;
      }
      EXPECT_EQ(CurrentIndexOf(grid), second) << "the grid stays on the saved record";
      window = grid->window();
    }
    window->hide();
  }
}

}  // namespace
}  // namespace didur::testing
