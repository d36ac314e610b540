#pragma once
// Documents printed from templates over a one-record scratch table: the
// employment contract, the work certificate and the contract documents. A
// document window names its table, the record length its layout sets, the
// template file with the default the program ships, and the step that fills
// the record; "Wydruk", "Podgląd " and "Projektuj" are one call each:
//
//   DocumentRequest r{&KoUmowaTemp, 988, {"UmowaX.QR2", ":/personnel/UmowaX.QR2"},
//                     [&](TBtTable& t) { t.FieldByName("ImieNazwisko").SetAsString(...); },
//                     {{"DrukNaPapierzeFirmowym", paper->isChecked() ? "T" : "N"}},
//                     "Umowa o pracę"};
//   PrintDocument(r, DocumentAction::Print, this);
//   DesignDocument(r, this);
//
// A template missing from the working folder is first written there from
// its default. A template the program cannot use (another format, a syntax
// error, a field the table lacks) is told with its file and line, and the
// clerk may print with the default instead; the file stays as it is.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "platform/widgets/print/doc_template.h"

class QWidget;

namespace didur {

class TDataSet;
class TBtTable;

// The values a document prints: the fields of the table's current record
// found by name in any letter case (text as Windows-1250, numbers written
// with a placeholder's picture the Polish way by FormatPolishAmount, by
// "###.###.###,##" without one), and values the caller adds. A table
// without a record gives every field empty.
class RecordValues : public TemplateValues {
 public:
  RecordValues() = default;
  explicit RecordValues(TDataSet& table);

  // Adds or replaces a text value.
  void Set(const QString& name, const QString& text);

  bool Has(const QString& field) const override;
  QString Text(const QString& field, const QString& picture) const override;
  QStringList Fields() const override;

 private:
  struct Value {
    QString name;
    QString text;
    std::optional<double> number;
  };
  const Value* Find(const QString& field) const;
  std::vector<Value> values_;
};

struct DocumentTemplate {
  QString file_name;         // in the working folder: "UmowaX.QR2"
  QString default_resource;  // the shipped default: ":/personnel/UmowaX.QR2"
};

// The template file's name on disk (any letter case), after writing it from
// its default when it is missing. Throws std::runtime_error when it cannot
// be written.
QString EnsureTemplateFile(const DocumentTemplate& t);

// The template to print: the file's, or on the clerk's Yes the default when
// the file cannot be used; nullopt when nothing is to be printed.
std::optional<DocTemplate> LoadDocumentTemplate(const DocumentTemplate& t, const TemplateValues& values);

struct DocumentRequest {
  TBtTable* scratch = nullptr;
  std::uint16_t record_length = 0;
  DocumentTemplate document;
  std::function<void(TBtTable&)> fill;  // sets the one record's fields
  std::vector<std::pair<QString, QString>> extra_values;
  QString title;  // the print job's and the preview's name
};

enum class DocumentAction { Print, Preview };

// "Wydruk" (the print dialog, then the printer) or "Podgląd ". The scratch
// table is made anew with the one record, which is read back before the
// station lets the table go; false when nothing was printed or shown.
bool PrintDocument(const DocumentRequest& request, DocumentAction action, QWidget* parent = nullptr);

// "Projektuj": the designer on the template file, saving back to it, over
// the scratch table made anew and empty, or over the table as the last print
// left it (made empty only when no print made it yet).
enum class DesignTable { Empty, AsLeft };
void DesignDocument(const DocumentRequest& request, QWidget* parent = nullptr, DesignTable table = DesignTable::Empty);

// The values of the scratch table as the last print left it (made anew and
// empty when its files are missing): for the designer shown with the table.
std::optional<RecordValues> ScratchValuesAsLeft(const DocumentRequest& request);

}  // namespace didur
