// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "data/globals.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/schema_files.h"
#include "data/text_utils.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/edit_kody.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kody.h"
#include "personnel/ui/frm_kodysklad.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "personnel/ui/urzad_skarb.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tests/support/reset_layers.h"

namespace didur::testing {

namespace {

// Windows go before the layers they work on. SetUp runs this as well as TearDown, so a test does
// not depend on what the one before it left behind.
void ResetAll() {
  Windows().reset();
  ResetLayers(Personnel);
}

// Adds the record first, because each key is stored with the record number that AddDataRecord
// hands back in recno. A failed ASSERT here returns from this function only; the calling test runs
// on with the failure recorded.
void PutWith(const std::string& name, int num_keys, SetKeyBuilder keys, const Record& rec) {
  FileblockHandle h;
  AttachFileblock(h, name, false, false, false, true);
  ASSERT_TRUE(Engine.EngineOk) << name << " " << Engine.EngineError;
  // The engine gets a writable copy, so the keys below are built from the caller's own unchanged
  // bytes.
  Record copy = rec;
  std::int32_t recno = 0;
  LockWholeFileblock(h);
  AddDataRecord(h, recno, copy.Span());
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  // Engine keys are numbered from 1: a file with one key runs the loop once, with k = 1.
  for (int k = 1; k <= num_keys; ++k) {
    std::string key;
    keys(rec.Data(), k, key);
    InsertKey(h, k, recno, key);
    ASSERT_TRUE(Engine.EngineOk) << name << " key " << k << ": " << Engine.EngineError;
  }
  UnlockWholeFileblock(h);
  DetachFileblock(h);
}

}  // namespace

void Type(PictureField* field, const QString& text) {
  field->setFocus();
  // Emptying the field first makes the typed text replace the old content instead of adding to it.
  field->SetText(QString());
  for (QChar c : text) {
    // keyClicks can only play characters it can turn into key codes. So "a" (97) is clicked, while
    // "ł" (322) goes out below as a key press carrying its own text.
    if (c.unicode() < 128) {
      QTest::keyClicks(field, QString(c));
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
  }
}

void DictionaryTest::SetUp() {
  ResetAll();
  // A failed ASSERT in SetUp makes the framework skip the test body, but TearDown still runs.
  ASSERT_GT(InitEngine(2, 30), 0);
  ASSERT_TRUE(WriteMissingSchemaFiles());
  for (FileSet set : {FileSet::BazaKody, FileSet::BazaKodysklad, FileSet::UrzadSkarb})
    ASSERT_TRUE(CreateFileSet(set)) << Engine.EngineError;
  // The fund file is built by hand with a single key of length 14. PutFund relies on this when it
  // stores exactly one key, so the two must change together.
  IsamIndDescr iid{};
  iid.keys[0].length = 14;
  NewFileblock("kasaChor", layouts::KasaChor.RecordLength(), 1, iid);
  ASSERT_TRUE(Engine.EngineOk) << Engine.EngineError;
  prompts = std::make_unique<ScriptedPrompts>();
}

void DictionaryTest::TearDown() {
  // The prompter was installed last in SetUp and goes first here.
  prompts.reset();
  ResetAll();
}

void DictionaryTest::Put(FileSet set, const Record& rec) {
  const FileSetInfo& info = FileSetOf(set);
  PutWith(FileNameOf(set), info.num_keys, info.key_builder, rec);
}

// The description is converted to the Mazovia code page the files hold, while the index is stored
// as passed and should be plain ASCII.
void DictionaryTest::PutCode(std::string_view index, std::string_view description_utf8) {
  Record r(layouts::Kody);
  r.SetStr("IndeksKodu", index);
  r.SetStr("OpisKodu", Utf8ToMazovia(description_utf8));
  r.SetStr("Exten", "spare");
  Put(FileSet::BazaKody, r);
}

// Postcode and account are the same for every office, so only code, name and town can tell two
// offices apart.
void DictionaryTest::PutOffice(std::string_view code, std::string_view name_utf8, std::string_view town_utf8) {
  Record r(layouts::UrzadSka);
  r.SetStr("IndeksUrzad", code);
  r.SetStr("NazwaUrzad", Utf8ToMazovia(name_utf8));
  r.SetStr("KodPUrzad", "90-001");
  r.SetStr("MiastUrzad", Utf8ToMazovia(town_utf8));
  r.SetStr("KontoUrzad", "1234567890123456");
  r.SetStr("ExStr", "ext");
  Put(FileSet::UrzadSkarb, r);
}

void DictionaryTest::PutFund(std::string_view code, std::string_view name_utf8) {
  Record r(layouts::KasaChor);
  r.SetStr("IndeksKasy", code);
  r.SetStr("NazwaKasy", Utf8ToMazovia(name_utf8));
  PutWith(DataFileName(FileSet::KasaChor), 1, KasaChorKey, r);
}

bool DictionaryTest::Find(FileSet set, const std::string& key, Record& rec, int key_nr) {
  FileblockHandle h;
  AttachFileblock(h, FileNameOf(set), true, false, false, true);
  EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
  std::int32_t recno = 0;
  FindExactKey(h, key_nr, recno, key);
  // The outcome is kept before any further engine call can set the flag anew. When the key is
  // absent, rec stays as the caller passed it.
  const bool found = Engine.EngineOk;
  if (found) ReadDataRecord(h, recno, rec.Span(), true);
  DetachFileblock(h);
  return found;
}

int DictionaryTest::Count(FileSet set) {
  FileblockHandle h;
  AttachFileblock(h, FileNameOf(set), true, false, false, true);
  const int n = RecordsInUse(h);
  DetachFileblock(h);
  return n;
}

// CreateAll comes after the registrations. A derived fixture that needs another window registers
// it before calling this, and the data files must already exist.
void DictionaryTest::CreateWindows() {
  Windows().Register<TFrmKody>("FrmKody");
  Windows().Register<TFRMUrzedySk>("FRMUrzedySk");
  Windows().Register<TEditKody>("EditKody");
  Windows().Register<TUrzadSkarb>("UrzadSkarb");
  Windows().Register<TFrmKasaChor>("FrmKasaChor");
  Windows().Register<TFrmKodysklad>("FrmKodysklad");
  Windows().CreateAll();
}

QString DictionaryTest::Screenshot(QWidget* widget, const QString& name) {
  const QString dir = QStringLiteral(DIDUR_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  const QString path = dir + "/" + name + ".png";
  // A picture saved earlier under the same name is overwritten.
  widget->grab().toImage().save(path);
  return path;
}

}  // namespace didur::testing
