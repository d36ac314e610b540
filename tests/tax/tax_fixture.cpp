// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/tax/tax_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "app/program_start.h"
#include "data/config_records.h"
#include "data/data_module.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "data/schema_files.h"
#include "isam/file_names.h"
#include "personnel/personnel_globals.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tests/fixtures/shared_data_set.h"
#include "tests/support/pdf_dialogs.h"
#include "tests/support/reset_layers.h"

namespace didur::testing {

namespace {

// Prepares the data files and program state the tax tests run on, and lets them read and write
// records without the code under test. SetUp clears the global state, copies the data set and
// restarts the engine before the prompts go in; TearDown undoes this from the prompts back. Put,
// Find and All attach a handle for one call, while the Open helpers leave the program's own
// handles open. The engine reports through the global Engine.EngineOk, so it is read right after
// the call it concerns.
void ResetAll() {
  Windows().reset();
  ResetLayers(Personnel, Tax);
}

// The file's name: the PIT tables are named by the data module.
std::string NameOf(FileSet set) { return InFileSet(set) ? FileNameOf(set) : DataFileName(set); }

// A handle of the test's own on the set's file.
struct OwnHandle {
  explicit OwnHandle(FileSet set) {
    AttachFileblock(h, NameOf(set), false, false, false, true);
    // ASSERT cannot be used in a constructor, so a failed attach is recorded and the caller still
    // runs on.
    EXPECT_TRUE(Engine.EngineOk) << NameOf(set) << " " << Engine.EngineError;
  }
  // Detaching at scope end also covers Find's early return.
  ~OwnHandle() { DetachFileblock(h); }
  FileblockHandle h;
};

}  // namespace

QString TaxTest::Screenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(DIDUR_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  const QString path = folder + "/" + name + ".png";
  // Rows arrive as the view asks for them.
  QCoreApplication::processEvents();
  widget->grab().save(path);
  return path;
}

void TaxTest::SetUp() {
  ResetAll();
  fixtures::CopySharedDataSet();
  // The first copy builds the set with an engine of one station.
  if (EngineInitialized()) ExitEngine();
  // Both globals still describe the engine just ended; InitEngine starts from cleared ones.
  Isam.reset();
  Engine.reset();
  ASSERT_GT(InitEngine(2, 30), 0);
  ASSERT_TRUE(WriteMissingSchemaFiles());
  // The month entries start as an empty file, so a test can count what a transfer added.
  ASSERT_TRUE(CreateFileSet(FileSet::SkladKartPod)) << Engine.EngineError;
  // A failed ASSERT above leaves this null, which TearDown's reset accepts.
  prompts = std::make_unique<ScriptedPrompts>();
}

void TaxTest::TearDown() {
  prompts.reset();
  ResetAll();
}

void TaxTest::CreateWindows(const std::function<void()>& stand_ins) {
  RegisterSystemWindows(Windows());
  if (stand_ins) stand_ins();
  Windows().CreateAll();
  // The set has its PIT tables: nothing asks.
  ASSERT_TRUE(DMDidur1->OpenPit4RTable());
  ASSERT_TRUE(DMDidur1->OpenPit40Table());
  // Fails if opening the tables used up or left over any scripted question.
  prompts->Verify();
}

std::int32_t TaxTest::Put(FileSet set, const Record& rec) {
  const FileSetInfo& info = FileSetOf(set);
  OwnHandle own(set);
  // rec is const and the engine wants a writable span; the keys below are still built from rec.
  Record copy = rec;
  std::int32_t recno = 0;
  // One lock spans the record and its keys, so no other station meets a record that is only partly
  // indexed.
  LockWholeFileblock(own.h);
  AddDataRecord(own.h, recno, copy.Span());
  EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
  // Keys are numbered from 1, and the loop includes num_keys itself.
  for (int k = 1; k <= info.num_keys; ++k) {
    std::string key;
    info.key_builder(rec.Data(), k, key);
    InsertKey(own.h, k, recno, key);
    EXPECT_TRUE(Engine.EngineOk) << info.set_name << " key " << k << ": " << Engine.EngineError;
  }
  UnlockWholeFileblock(own.h);
  return recno;
}

bool TaxTest::Find(FileSet set, const std::string& key, Record& rec, int key_nr) {
  OwnHandle own(set);
  std::int32_t recno = 0;
  // The key must be padded as stored: person 000001 in March is the index filled to 14 characters,
  // then "3 ".
  FindExactKey(own.h, key_nr, recno, key);
  if (!Engine.EngineOk) return false;
  ReadDataRecord(own.h, recno, rec.Span(), true);
  // The result is taken before own detaches, so the detach cannot change it.
  return Engine.EngineOk;
}

std::vector<Record> TaxTest::All(FileSet set, const RecordLayout& layout) {
  OwnHandle own(set);
  std::vector<Record> out;
  ResetKeyPosition(own.h, 1);
  for (;;) {
    std::int32_t recno = 0;
    IsamKeyStr key;
    StepToNextKey(own.h, 1, recno, key);
    // The walk ends at the first step that gives no key, which on an empty file is the first one.
    if (!Engine.EngineOk) break;
    Record rec(layout);
    ReadDataRecord(own.h, recno, rec.Span(), true);
    out.push_back(rec);
  }
  return out;
}

std::vector<std::string> TaxTest::ReportLines(const std::string& name) {
  const std::string text = ReadFileBytes(name);
  std::vector<std::string> out;
  std::size_t from = 0;
  // Text after the last CR LF is left out, and two in a row give an empty line: "a\r\n\r\nb"
  // yields "a" and "".
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    out.push_back(text.substr(from, at - from));
  return out;
}

void TaxTest::OpenTransferFiles() {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  for (FileSet set : {FileSet::KartPod, FileSet::SkladKartPod, FileSet::PlacOsob, FileSet::SkladPlacOsob,
                      FileSet::DefSkl, FileSet::DaneCfg})
    ASSERT_TRUE(OpenFileSet(set)) << FileNameOf(set);
  Tax.TransferParams = {"2006", "03"};
}

void TaxTest::StoreCardEntries(const std::vector<CardEntry>& entries) {
  for (const CardEntry& in : entries) {
    Record e(layouts::SkKaPo);
    e.SetStr("Indeksosob", in.index);
    e.SetStr("Miesiac", in.month);
    const std::pair<const char*, double> values[] = {
        {"StosPracyB", in.stos_b}, {"StosPracyK", in.stos_k},   {"StosPracyZ", in.stos_z},
        {"PracSumaZusOs", in.zus}, {"SkZdrowOdl", in.zdrow},    {"UmZlecB", in.zlec_b},
        {"UmZlecK", in.zlec_k},    {"UmZlecZ", in.zlec_z},      {"PracSumaZusOsZ", in.zlec_zus},
        {"SkZdrowOdlZ", in.zlec_zdrow}, {"InneB", in.inne_b},   {"InneZ", in.inne_z},
        {"InneSk", in.inne_sk},    {"InneZdrow", in.inne_zdrow}};
    for (const auto& [f, v] : values) e.SetReal(f, v);
    Put(FileSet::SkladKartPod, e);
  }
  // Opened only after the entries are stored through Put's own handles.
  ASSERT_TRUE(OpenSkladKartPod());
  ASSERT_TRUE(OpenDaneCfg());
}

void TaxTest::SetMonthlyTaxRelief(const std::string& year, double monthly) {
  ASSERT_TRUE(OpenDaneCfg());
  DaneCfgRec rec;
  rec.SetRok(year);
  rec.SetX(layouts::kDaneCfgYearParams);
  std::int32_t recno = 0;
  ASSERT_TRUE(FindDaneCfg(rec, recno)) << year;
  // As views the same bytes through another layout, so the change lands in rec and its other
  // fields are written back as read.
  rec.As(layouts::DaneCfgPro).SetReal("MonthlyTaxRelief", monthly);
  OwnHandle own(FileSet::DaneCfg);
  LockWholeFileblock(own.h);
  // Rewritten in place: year and kind stay the same, so no key has to change.
  WriteDataRecord(own.h, recno, rec.Span(), true);
  EXPECT_TRUE(Engine.EngineOk) << Engine.EngineError;
  UnlockWholeFileblock(own.h);
}

void TaxTest::Type(PictureField* field, double value) {
  field->setFocus();
  field->SetValue(value);
  // Tab moves the focus away, which sets off the field's checks on leaving.
  QTest::keyClick(field, Qt::Key_Tab);
}

void TaxTest::SaveAndClosePreview(PreviewForm& preview, const QString& pdf) {
  if (!pdf.isEmpty()) {
    // Must exist before the click, because the click runs the whole save before it returns.
    PdfDialogs dialogs(pdf);
    QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("BtnSavePdf")), Qt::LeftButton);
  }
  preview.reject();
}

std::string TaxTest::FileBytes(FileSet set) {
  std::string bytes;
  for (const char* ext : {".DAT", ".IX"}) {
    QDir dir(QStringLiteral("."));
    for (const QString& entry : dir.entryList(QDir::Files)) {
      // Letter case is ignored, since the name on disk may differ in it from the set's.
      if (entry.compare(QString::fromStdString(NameOf(set)) + ext, Qt::CaseInsensitive) != 0) continue;
      QFile f(entry);
      if (f.open(QIODevice::ReadOnly)) bytes += f.readAll().toStdString();
    }
    // Marks where each file ends; with neither file present the result is "||".
    bytes += '|';
  }
  return bytes;
}

}  // namespace didur::testing
