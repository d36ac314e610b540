#pragma once
// The body shared by the two dialogs of an employee's children and previous
// employment: a group of fields with their date and code buttons, "OK" and
// "Anuluj". Text is shown and taken as the clerk typed it (Windows-1250).
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QGroupBox;
class QPushButton;

namespace didur {

class PictureField;

class FamilyEntryDialog : public ModalForm {
  Q_OBJECT

 public:
  enum class Check { None, Required, Date, DateOrEmpty, Pesel, Code };
  struct Row {
    const char* caption;
    const char* control;
    const char* picture;  // nullptr: free text of width characters
    const char* field;
    int width;
    const char* button;   // nullptr: none
    int category;         // of a code button; 0: a date button
    Check check;
  };

  // Given the edited entry: the refusal that keeps the dialog open (a key
  // another entry has), or empty when the entry is taken. A write a full
  // disk or read-only medium refused keeps it open too, told once.
  using Accept = std::function<std::string(const RecordView& entry)>;

  FamilyEntryDialog(const QString& objectName, const QString& caption, const QString& group,
                    std::span<const Row> rows, QWidget* parent = nullptr);

  // Shows the entry's fields; on OK, once what was typed passes its checks
  // and accept took it, copies the fields back cut to their widths: true.
  // Cancel or Esc: false, the entry unchanged.
  bool Execute(RecordView& entry, const Accept& accept = {});

  PictureField* Field(const char* control) const;
  // How the dialog names a field of the entry (a conflict of saves names
  // it so); the field's own name where it shows none.
  std::string FieldCaption(std::string_view field) const;

  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;

 private:
  void OkClick();
  void PickCode(std::size_t row);
  std::string Typed(std::size_t row) const;

  QString group_;
  std::span<const Row> rows_;
  std::vector<PictureField*> fields_;
  const RecordLayout* layout_ = nullptr;
  Accept accept_;
};

}  // namespace didur
