/*
 * Prints, previews and lets the clerk redesign documents made by merging a template file with the
 * values of a one-record scratch table. The record is written and read back under the station's
 * claim on the table, and the copied values alone feed the template check and the merge. The
 * template comes from the clerk's file, which is created from the built-in default when absent.
 * Printing and designing share the value snapshot and the template file, so the designer works
 * with the fields that printing will look up.
 */
#include "data/ui/document_print.h"

#include <stdexcept>

#include <QFile>
#include <QSaveFile>

#include "data/amounts.h"
#include "data/scratch_table.h"
#include "isam/dataset/bt_table.h"
#include "isam/file_layer.h"
#include "platform/codepages.h"
#include "platform/dataset.h"
#include "platform/fields.h"
#include "platform/prompts.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/print/printout.h"
#include "platform/widgets/print/rep_designer.h"
#include "platform/widgets/window_registry.h"

namespace didur {
namespace {

// Used for numbers whose template field gives no picture.
constexpr char kNumberPicture[] = "###.###.###,##";

// A file that cannot be opened gives empty bytes, which the caller parses like any other template.
QByteArray ReadAll(const QString& file_name) {
  QFile f(file_name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QByteArray DefaultBytes(const DocumentTemplate& t) {
  QFile f(t.default_resource);
  if (!f.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("The default template " + t.default_resource.toStdString() + " is missing");
  }
  return f.readAll();
}

// The first problem of a template for the clerk: its line and what is wrong.
std::optional<TemplateError> FirstProblem(const TemplateParse& parse, const TemplateValues& values) {
  // Field names are checked only once the template parses, so a syntax error is reported first.
  if (!parse.ok()) return parse.errors.front();
  std::vector<TemplateError> unknown = CheckTemplateFields(parse.doc, values);
  if (!unknown.empty()) return unknown.front();
  return std::nullopt;
}

// Prefers the designer window already registered. Otherwise it makes one owned by the caller's
// spare, which must outlive the returned reference.
TRepDesigner1& Designer(std::unique_ptr<TRepDesigner1>& spare) {
  if (auto* d = Windows().Get<TRepDesigner1>("RepDesigner1")) return *d;
  spare = std::make_unique<TRepDesigner1>();
  return *spare;
}

// The table's values read back before the station lets it go.
RecordValues Snapshot(ScratchSession& session, const DocumentRequest& r) {
  session.table().First();
  RecordValues values(session.table());
  // Set after the table's own values, so an extra value replaces a field of the same name.
  for (const auto& [name, text] : r.extra_values) values.Set(name, text);
  return values;
}

// The values of the scratch table made anew and empty, or as left.
std::optional<RecordValues> ScratchValues(const DocumentRequest& r, bool anew) {
  std::unique_ptr<ScratchSession> session = anew ? ScratchSession::Begin(*r.scratch, r.record_length)
                                                 : ScratchSession::BeginAsLeft(*r.scratch, r.record_length);
  if (!session) return std::nullopt;
  // The values are copied before the session ends on return, which closes the table and releases
  // the claim.
  return Snapshot(*session, r);
}

}  // namespace

RecordValues::RecordValues(TDataSet& table) {
  // Without a record the fields are still listed, with empty text, so that templates can be
  // checked against their names.
  const bool has_record = table.Active() && !table.IsEmpty();
  for (int i = 0; i < table.FieldCount(); ++i) {
    const TField& f = table.Fields(i);
    Value v{QString::fromStdString(f.FieldName()), {}, std::nullopt};
    if (has_record && IsNumberType(f.DataType())) {
      // Numbers stay unformatted because the picture is known only when the template asks for the
      // text.
      v.number = f.AsFloat();
    } else if (has_record) {
      v.text = ToQString(f.AsString());
      while (v.text.endsWith(' ')) v.text.chop(1);
    }
    values_.push_back(std::move(v));
  }
}

void RecordValues::Set(const QString& name, const QString& text) {
  for (Value& v : values_) {
    if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
      // The replacement drops any number, so pictures no longer affect this field.
      v = Value{name, text, std::nullopt};
      return;
    }
  }
  values_.push_back(Value{name, text, std::nullopt});
}

// The pointer leads into values_ and may dangle once Set adds a value.
const RecordValues::Value* RecordValues::Find(const QString& field) const {
  for (const Value& v : values_) {
    if (v.name.compare(field, Qt::CaseInsensitive) == 0) return &v;
  }
  return nullptr;
}

bool RecordValues::Has(const QString& field) const { return Find(field) != nullptr; }

// An unknown field gives empty text, and a picture has no effect on a text field. Numbers lose the
// padding of their picture, leaving alignment to the template.
QString RecordValues::Text(const QString& field, const QString& picture) const {
  const Value* v = Find(field);
  if (!v) return {};
  if (!v->number) return v->text;
  const std::string formatted =
      FormatPolishAmount(picture.isEmpty() ? std::string(kNumberPicture) : FromQString(picture), *v->number);
  return ToQString(formatted).trimmed();
}

QStringList RecordValues::Fields() const {
  QStringList names;
  for (const Value& v : values_) names << v.name;
  return names;
}

QString EnsureTemplateFile(const DocumentTemplate& t) {
  const std::string existing = FindExistingFile(t.file_name.toStdString());
  if (!existing.empty()) return QString::fromStdString(existing);
  QSaveFile file(t.file_name);
  // QSaveFile puts the file in place only at commit, so a failed write leaves no half-written
  // template to be found next time.
  if (!file.open(QIODevice::WriteOnly) || file.write(DefaultBytes(t)) < 0 || !file.commit()) {
    throw std::runtime_error("Nie można zapisać wzoru " + t.file_name.toStdString());
  }
  return t.file_name;
}

// Returns nothing when the clerk declines the default template. It throws when the default has a
// problem too, since there is nothing further to fall back on.
std::optional<DocTemplate> LoadDocumentTemplate(const DocumentTemplate& t, const TemplateValues& values) {
  const QString file = EnsureTemplateFile(t);
  TemplateParse parse = ParseTemplate(ReadAll(file));
  const std::optional<TemplateError> problem = FirstProblem(parse, values);
  if (!problem) return std::move(parse.doc);
  Prompts& prompts = CurrentPrompts();
  prompts.Error(("Nie można użyć wzoru " + t.file_name + ": " + problem->Text()).toStdString());
  if (!prompts.YesNo("Czy drukować według wzoru domyślnego?")) return std::nullopt;
  TemplateParse fallback = ParseTemplate(DefaultBytes(t));
  if (FirstProblem(fallback, values)) {
    throw std::runtime_error("The default template " + t.default_resource.toStdString() + " does not fit its table");
  }
  return std::move(fallback.doc);
}

bool PrintDocument(const DocumentRequest& r, DocumentAction action, QWidget* parent) {
  std::optional<RecordValues> values;
  {
    std::unique_ptr<ScratchSession> session = ScratchSession::Begin(*r.scratch, r.record_length);
    if (!session) return false;
    session->AddRecord(r.fill);
    // The block ends the session here, before any question or preview, so other stations need not
    // wait for this clerk. From here on only the copied values are used.
    values = Snapshot(*session, r);
  }
  const std::optional<DocTemplate> doc = LoadDocumentTemplate(r.document, *values);
  if (!doc) return false;
  Printout printout(r.title);
  for (PrintPage& page : MergeTemplate(*doc, *values)) printout.Own(std::move(page));
  if (action == DocumentAction::Preview) {
    // A preview counts as success whether or not the clerk prints from it.
    ShowPreview(printout, 1, parent);
    return true;
  }
  return PrintWithDialog(printout, 1, parent);
}

void DesignDocument(const DocumentRequest& r, QWidget*, DesignTable table) {
  const std::optional<RecordValues> values = ScratchValues(r, table == DesignTable::Empty);
  if (!values) return;
  // Declared before the call so that a designer made for this occasion lives until EditFile
  // returns.
  std::unique_ptr<TRepDesigner1> spare;
  Designer(spare).EditFile(EnsureTemplateFile(r.document), *values);
}

std::optional<RecordValues> ScratchValuesAsLeft(const DocumentRequest& r) { return ScratchValues(r, false); }

}  // namespace didur
