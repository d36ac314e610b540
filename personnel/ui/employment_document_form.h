#pragma once
// What the contract and the certificate windows share: a stored document of
// one person (UMOWYP or SWPRAC03) edited in labelled fields, saved after a
// question, and printed, previewed or designed from its template over a
// one-record scratch table. Each window lists its fields and texts.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "data/file_set.h"
#include "data/record_layout.h"
#include "isam/dataset/bt_table.h"
#include "platform/widgets/modal_form.h"
#include "platform/widgets/print/doc_template.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace didur {

class PictureField;
struct DocumentRequest;

struct DocumentField {
  const char* label;         // nullptr: in the row of the field before
  const char* control;
  const char* record_field;  // nullptr: shown and printed, never stored
  const char* scratch_field;
  int length;                // 0: a date "yy-mm-dd" with its "D" button
  bool mazovia;              // stored in Mazovia, shown in Windows-1250
  // How a question names the field when its label does not say it alone
  // (a second line, "do :"); else the label.
  const char* caption = nullptr;
};

struct DocumentKind {
  const char* object_name;
  const char* caption;
  FileSet file;
  const RecordLayout* record;
  const RecordLayout* scratch;
  const char* change_question;  // a stored document changed
  const char* add_question;     // a new one
  const char* gone_message;     // a stored one another station deleted
  const char* template_file;
  const char* template_resource;
  const char* paper_caption;    // the check box of the group "Ustawienia"
  std::span<const DocumentField> fields;
  // A new document's defaults, and the personnel fields it prints, from
  // the browser's row.
  Record (*new_from)(const RecordView& row);
  Record (*person_of)(const RecordView& row);
};

class EmploymentDocumentForm : public ModalForm {
  Q_OBJECT

 public:
  EmploymentDocumentForm(const DocumentKind& kind, QWidget* parent = nullptr);
  ~EmploymentDocumentForm() override;

  // Shows doc (stored with number recno, or new) of person; true on
  // "Zapisz dane ". The working record and the opening copy are doc.
  bool Edit(const Record& doc, const Record& person, bool is_new, std::int32_t recno);
  // The documents menu's item for the row (OSOBY layout): the person's
  // stored document, or a new one from the row, with the employer's record
  // read, shown by Edit.
  void EditFor(const RecordView& row);

  // "Zapisz dane " and the first step of "Wydruk" and "Podgląd ": the dates
  // checked, the window's fields into the working record (as typed, an
  // empty date as its picture's blanks; of a stored document only those the
  // clerk changed), and a stored document whose fields all hold their
  // values left alone; otherwise the question, then the add, or the fields
  // the clerk changed put onto the document as stored now (another
  // station's change of the same field asked about; a document deleted
  // meanwhile told, nothing written). A document saved is a stored one from
  // then on, shown and kept as stored. False when a date refused; a No, a
  // deleted document or a failed write goes on, save for one a full disk
  // or read-only medium refused: run through RunSave, that keeps the window
  // open with the clerk's values.
  bool SaveDocument();
  // The field of the record as the conflict question names it (UTF-8).
  std::string FieldCaption(std::string_view record_field) const;
  void PodgladClick();
  void DrukClick();
  // "Projektuj": the designer over the scratch table as the last print left it.
  void ProjektujClick();

  PictureField* Field(const char* control) const;
  const Record& Working() const { return working_; }
  bool IsNew() const { return is_new_; }
  std::int32_t RecNo() const { return recno_; }

  TBtTable Scratch;
  QGroupBox* GroupBoxUstawienia = nullptr;
  QCheckBox* CBDrukNaPapierze = nullptr;
  QPushButton* BitBtnPodglad = nullptr;
  QPushButton* BTNDruk = nullptr;
  QPushButton* BitBtnProjektuj = nullptr;
  QPushButton* BitBtnZapisz = nullptr;
  QPushButton* BitBtnAnuluj = nullptr;

 protected:
  void BuildForm() override;
  // The fields shown but not stored, set as each window sets them.
  virtual void ShowUnstored(const Record& person) = 0;

 private:
  void RecordToWindow();
  // The opening copy with every field of a new document, or the fields of
  // a stored one whose text the clerk changed.
  void WindowToRecord();
  // What each field of kind_.fields shows now.
  std::vector<QString> ShownTexts() const;
  // The document as stored now becomes the opening copy, shown in the
  // window; false when it is not there.
  bool Reread();
  bool DatesAccepted();
  DocumentRequest Request();

  const DocumentKind& kind_;
  Record working_;
  Record opening_;
  Record person_;
  std::vector<QString> shown_;  // each field's text as the opening copy showed
  bool is_new_ = true;
  std::int32_t recno_ = 0;
};

}  // namespace didur
