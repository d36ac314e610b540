// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/payroll/contract_fixture.h"

#include "data/config_records.h"
#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "payroll/payroll_globals.h"
#include "personnel/personnel_globals.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_dane_osob1.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/support/reset_layers.h"

namespace didur::testing {

namespace {

// Windows go before the globals of their layers, so none is left standing on state that has
// already been reset. Both SetUp and TearDown come through here.
void ResetAll() {
  Windows().reset();
  ResetLayers(Personnel, Payroll);
}

}  // namespace

void ContractTest::SetUp() {
  // The copy comes first because the start-up tables, DANECFG and KARPOD are opened after it.
  fixtures::CopySharedDataSet();
  // The builder leaves its single-station engine running.
  ResetAll();
  prompts = std::make_unique<ScriptedPrompts>();
  // The data module needs a factory of its own: its start-up tables must be open before the
  // registry receives it, while the other windows are only constructed.
  Windows().Register<TDMDidur1>("DMDidur1", [] {
    auto module = std::make_unique<TDMDidur1>();
    module->OpenStartupTables();
    return module;
  });
  Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
  Windows().Register<TFrmDaneCfg>("FrmDaneCfg");
  Windows().Register<TFrmDaneosob1>("FrmDaneosob1");
  RegisterWindows();
  Windows().CreateAll();
  // Both steps wait for CreateAll, since FrmDaneCfg() has to exist before its table can be lent.
  ASSERT_TRUE(AttachDaneCfgTable(FrmDaneCfg()->KoDaneCfg));
  ASSERT_TRUE(OpenKartPod());
}

void ContractTest::TearDown() {
  prompts.reset();
  ResetAll();
}

// The index is stored as given, so it must already be Mazovia, while the surname is converted
// here. The shared OSOBY handle must be open.
void ContractTest::AddPerson(const std::string& index_mazovia, const std::string& surname_utf8) {
  Record r(layouts::Osoby);
  r.SetStr("IndeksOsob", index_mazovia);
  r.SetStr("NazwaOsob", Utf8ToMazovia(surname_utf8));
  std::int32_t recno = 0;
  // One lock spans the record and its keys, so another station cannot meet the record half
  // indexed.
  LockWholeFileblock(Files.BazaOsobHandle);
  AddDataRecord(Files.BazaOsobHandle, recno, r.Span());
  for (int k = 1; k <= FileSetOf(FileSet::BazaOsob).num_keys; ++k) {
    std::string key;
    BazaOsobKey(r.Data(), k, key);
    InsertKey(Files.BazaOsobHandle, k, recno, key);
  }
  UnlockWholeFileblock(Files.BazaOsobHandle);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
}

void ContractTest::Put(FileSet set, const Record& rec) {
  const FileSetInfo& info = FileSetOf(set);
  FileblockHandle h;
  AttachFileblock(h, FileNameOf(set), false, false, false, true);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  // rec is const, so the engine gets the span of a copy; the keys are still built from rec.
  Record copy = rec;
  std::int32_t recno = 0;
  LockWholeFileblock(h);
  AddDataRecord(h, recno, copy.Span());
  for (int k = 1; k <= info.num_keys; ++k) {
    std::string key;
    info.key_builder(rec.Data(), k, key);
    InsertKey(h, k, recno, key);
  }
  UnlockWholeFileblock(h);
  DetachFileblock(h);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
}

void ContractTest::RemoveFirst(FileSet set, const std::string& key1) {
  const FileSetInfo& info = FileSetOf(set);
  FileblockHandle h;
  AttachFileblock(h, FileNameOf(set), false, false, false, true);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  std::int32_t recno = 0;
  FindExactKey(h, 1, recno, key1);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  Record rec(*info.layout);
  LockWholeFileblock(h);
  // The record is read back because its keys are rebuilt from its stored contents. It is freed
  // last, when no key points at it any more.
  ReadDataRecord(h, recno, rec.Span(), true);
  for (int k = 1; k <= info.num_keys; ++k) {
    std::string key;
    info.key_builder(rec.Data(), k, key);
    RemoveKey(h, k, recno, key);
  }
  FreeDataRecord(h, recno);
  UnlockWholeFileblock(h);
  DetachFileblock(h);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
}

// The lookup fills rec with the stored rate set, so writing it back changes the one field and
// keeps the other rates. No key is rewritten, so field must not be one that a key is built from.
void ContractTest::ChangeRate(const char* code, const char* field, double value) {
  DaneCfgRec rec;
  rec.SetX(layouts::kDaneCfgZusRates);
  rec.SetIndeks(FitStr(code, 14));
  rec.SetRok("2006");
  std::int32_t recno = 0;
  ASSERT_TRUE(FindDaneCfg(rec, recno));
  rec.As(layouts::DaneCfgZus).SetReal(field, value);
  LockWholeFileblock(Files.DaneCfgHandle);
  WriteDataRecord(Files.DaneCfgHandle, recno, rec.Span(), true);
  UnlockWholeFileblock(Files.DaneCfgHandle);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
}

}  // namespace didur::testing
