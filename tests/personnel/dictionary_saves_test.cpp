// The dictionaries' corrections over the demo data set: every code, tax
// office and rate-set value of the set, corrected with nothing changed,
// keeps every stored byte.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QPushButton>
#include <QTest>

#include <vector>

#include "data/globals.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "personnel/personnel_globals.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/edit_kody.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_kody.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "personnel/ui/urzad_skarb.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/window_registry.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/shell/modal_driver.h"
#include "tests/support/reset_layers.h"

namespace didur::testing {
namespace {

namespace L = layouts;

// Every record in use of the set's file, in the order of key 1.
std::vector<Record> All(FileSet set, const RecordLayout& layout) {
  FileblockHandle h;
  AttachFileblock(h, FileNameOf(set), false, false, false, true);
  EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
  std::vector<Record> out;
  // Puts the position ahead of the first key, so the first step below lands on the first record.
  // An empty file gives an empty vector.
  ResetKeyPosition(h, 1);
  std::int32_t recno = 0;
  IsamKeyStr key;
  for (;;) {
    StepToNextKey(h, 1, recno, key);
    // Running out of keys also shows as EngineOk being false, which is the normal way out of the
    // loop.
    if (!Engine.EngineOk) break;
    Record rec(layout);
    ReadDataRecord(h, recno, rec.Span(), true);
    out.push_back(rec);
  }
  // Clears the state left by the step past the last key, so that later checks of EngineOk do not
  // take it for a failure.
  Engine.reset();
  DetachFileblock(h);
  return out;
}

// The sizes are asserted first because the loop indexes both vectors by the same i. Whole buffers
// are compared, so a change outside the named fields shows up too.
void ExpectSameRecords(const std::vector<Record>& after, const std::vector<Record>& before) {
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].Buffer(), before[i].Buffer()) << i;
}

// Replaces the base SetUp without calling it: the files come from the shared data set instead of
// being created empty. TearDown is inherited.
class DemoDictionaries : public DictionaryTest {
 protected:
  void SetUp() override {
    Windows().reset();
    ResetLayers(Personnel);
    fixtures::CopySharedDataSet();
    // Reset again after the copy, so the windows start from fresh layer state with the data files
    // in place.
    ResetLayers(Personnel);
    prompts = std::make_unique<ScriptedPrompts>();
    // Has to precede CreateWindows, which ends by creating everything registered so far.
    Windows().Register<TFrmDaneCfg>("FrmDaneCfg");
    CreateWindows();
  }
};

TEST_F(DemoDictionaries, EveryCodeCorrectedUnchangedKeepsEveryByte) {
  const std::vector<Record> before = All(FileSet::BazaKody, L::Kody);
  // Guards against a missing or nearly empty data set, with which the loop would pass without
  // proving anything.
  ASSERT_GE(before.size(), 20u);
  TFrmKody* form = FrmKody();
  for (const Record& code : before) {
    const std::string index = code.Str("IndeksKodu");
    std::string picked, opis;
    // The handler is set before WybierzKody is called, since that call does not return until the
    // window closes. The same holds inside it: the editor's handler is set before the click that
    // opens the editor.
    OnNextModal<TFrmKody>([&](TFrmKody& w) {
      // The search value is upper-cased and fitted to 8 characters, the form Locate is given for
      // this key.
      ASSERT_TRUE(w.KoKody.Locate({}, FitStr(UpperPl(index), 8), {})) << index;
      OnNextModal<TEditKody>([](TEditKody& d) { QTest::mouseClick(d.BtnOk, Qt::LeftButton); });
      QTest::mouseClick(w.BtnPopraw, Qt::LeftButton);
    });
    // The list is opened with the first four characters of the code, so "ABCD12" is looked up
    // under "ABCD". A shorter code is passed whole.
    EXPECT_TRUE(form->WybierzKody(index.substr(0, 4), picked, opis)) << index;
  }
  ExpectSameRecords(All(FileSet::BazaKody, L::Kody), before);
}

TEST_F(DemoDictionaries, EveryTaxOfficeCorrectedUnchangedKeepsEveryByte) {
  const std::vector<Record> before = All(FileSet::UrzadSkarb, L::UrzadSka);
  ASSERT_GE(before.size(), 5u);
  TFRMUrzedySk* form = FRMUrzedySk();
  for (const Record& office : before) {
    const std::string code = office.Str("IndeksUrzad");
    OnNextModal<TFRMUrzedySk>([&](TFRMUrzedySk& w) {
      // Same steps as for the codes, but the office key is fitted to 14 characters and the list is
      // opened without a prefix.
      ASSERT_TRUE(w.KoIzbaSkarb.Locate({}, FitStr(UpperPl(code), 14), {})) << code;
      OnNextModal<TUrzadSkarb>([](TUrzadSkarb& d) { QTest::mouseClick(d.BtnZapisz, Qt::LeftButton); });
      QTest::mouseClick(w.BtnPopraw, Qt::LeftButton);
    });
    EXPECT_TRUE(form->WybierzUrzadSk(Personnel.SelKodUrzad, Personnel.SelOpis)) << code;
  }
  ExpectSameRecords(All(FileSet::UrzadSkarb, L::UrzadSka), before);
}

// Each value of each rate set stored again as the grid's editor shows it.
TEST_F(DemoDictionaries, EveryRateSetValueStoredAsShownKeepsEveryByte) {
  const std::vector<Record> before = All(FileSet::DaneCfg, L::DaneCfg);
  TFrmDaneCfg* form = FrmDaneCfg();
  ASSERT_TRUE(AttachDaneCfgTable(form->KoDaneCfg));
  int values = 0;
  OnNextModal<TFrmDaneCfg>([&](TFrmDaneCfg& w) {
    QAbstractItemModel* model = w.XDBGrid1->model();
    while (model->canFetchMore({})) model->fetchMore({});
    // Counted after the loop above has fetched all rows, since the model loads them in portions.
    ASSERT_GE(model->rowCount(), 6);
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < model->columnCount(); ++column) {
        // Hidden columns are neither written back nor counted in values.
        if (w.XDBGrid1->isColumnHidden(column)) continue;
        const QModelIndex cell = model->index(row, column);
        // Reads the text the editor would show and stores it back, so a display format that drops
        // digits would alter the record and fail the final comparison.
        EXPECT_TRUE(model->setData(cell, model->data(cell, Qt::EditRole), Qt::EditRole)) << row << "," << column;
        ++values;
      }
    }
    // Closes the window without a choice, so the result of WybierzDaneCfg below is not checked.
    w.reject();
  });
  std::string code, year, name;
  form->WybierzDaneCfg(DaneCfgPrefix[35], code, year, name);
  // At least 90 cells must have been stored, as with six rows of fifteen visible columns; fewer
  // means the loop skipped values.
  EXPECT_GE(values, 6 * 15);
  ExpectSameRecords(All(FileSet::DaneCfg, L::DaneCfg), before);
}

}  // namespace
}  // namespace didur::testing
