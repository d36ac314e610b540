#pragma once
// TUrzadSkarb ("UrzadSkarb"): the dialog of one tax office. Enter moves to
// the next field, Esc cancels.
#include <functional>
#include <string>
#include <string_view>

#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QGroupBox;
class QPushButton;

namespace didur {

class PictureField;

class TUrzadSkarb : public ModalForm {
  Q_OBJECT

 public:
  // Given the typed record (URZADSKA layout, texts in Windows-1250) of a
  // confirmed dialog: true when it is taken (stored), false to keep the
  // dialog open (so does a write a full disk or read-only medium refused).
  using Accept = std::function<bool(const RecordView& typed)>;

  explicit TUrzadSkarb(QWidget* parent = nullptr);

  // rec in the URZADSKA layout, texts as stored (Mazovia). Shows the
  // dialog; on OK, once the fields pass their checks and accept took them,
  // writes the code, name, postal code, town, street, house number and bank
  // back into rec (Mazovia; the account and the spare field untouched) and
  // gives true. On Cancel rec is unchanged.
  bool EditUrzadExecute(RecordView& rec, const Accept& accept = {});

  // How the dialog names a field of the office (a conflict of saves names
  // it so); the field's own name where the dialog shows none.
  static std::string FieldCaption(std::string_view field);

  QGroupBox* GroupBox1 = nullptr;
  PictureField* EIndeksUrzad = nullptr;
  PictureField* ENazwaUrzad = nullptr;
  PictureField* EKodUrzad = nullptr;
  PictureField* EMiastUrzad = nullptr;
  PictureField* EUlicUrzad = nullptr;
  PictureField* ENrDomUrzad = nullptr;
  PictureField* EBankUrzad = nullptr;
  QPushButton* BtnZapisz = nullptr;
  QPushButton* BtnAnuluj = nullptr;

 protected:
  void BuildForm() override;

 private:
  void ZapiszClick();
  // The fields as a record of their own (Windows-1250).
  void ReadFields(RecordView& typed) const;

  Accept accept_;
};

}  // namespace didur
