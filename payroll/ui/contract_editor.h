#pragma once
// The editor of one civil contract, shared by the editors of contracts of
// mandate and for specific work: the contract's fields on two sheets, the
// contractor's data read when the index is left, the calculation run when
// an amount is left and the checks of "Zapisz". Each editor keeps its own
// records (tax card, person, rate set, year parameters, calculation), so
// what one reads is never seen by the other. The window writes no file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "data/config_records.h"
#include "data/record_layout.h"
#include "payroll/contract_calculation.h"
#include "platform/widgets/modal_form.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace didur {

class PictureField;
struct ContractFieldSpec;

class ContractEditor : public ModalForm {
  Q_OBJECT

 public:
  ContractEditor(ContractKind kind, const QString& objectName, const QString& caption, QWidget* parent = nullptr);
  ~ContractEditor() override;

  // Shows rec (text in the clerk's letters, the personal data in Mazovia)
  // and, on "Zapisz" once its checks pass, copies the fields back and runs
  // save with them, the window still open; then rec holds them: true. A full
  // disk or read-only medium refusing a write of the save is told and keeps
  // the window open with the clerk's values. Cancel leaves rec as it was.
  using SaveContract = std::function<void(const RecordView& contract)>;
  bool EditContract(RecordView& rec, bool is_new, const SaveContract& save = {});

  // The rate sets' picker: it only shows them (the card's set is the one
  // the calculation uses).
  void PickZusRate();

  // The control showing the record field (by the field's name).
  PictureField* Control(std::string_view field) const;

  // How the window names a field of the contract (a conflict of saves names
  // it so); the field's own name where the window shows none.
  static std::string FieldCaption(std::string_view field);

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QLabel* LOpisStZuszlec = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  struct Bound {
    const ContractFieldSpec* spec;
    PictureField* field;
    QWidget* sheet;
  };

  QWidget* BuildSheet(int sheet);
  std::string FieldName(const ContractFieldSpec& spec) const;
  void PickPerson();
  void IndexLeft();
  // The year parameters, tax card, person and rate set of the index, each
  // record cleared first; what is missing is named in one message.
  void ReadCalculationRecords(const std::string& index);
  void ShowRate();
  void FullCalculation(bool from_gross);
  void TotalsFromShownAmounts();
  void ShowCalculation();
  // Shows the field's value of `from` as a calculation's result.
  void SetComputed(std::string_view field, const RecordView& from);
  void ZapiszClick();
  bool Refuse(const std::string& message, PictureField* field);
  void ShowRecord(const RecordView& rec);
  // The fields into rec: on a stored contract only those the clerk typed
  // over or a calculation filled, so that the others keep their stored
  // values (amounts beyond the grosz the picture shows included).
  void ReadBack(RecordView& rec, bool is_new);

  const ContractKind kind_;
  std::vector<Bound> bound_;
  PictureField* index_ = nullptr;
  PictureField* rate_ = nullptr;

  // State of the showing.
  std::string year_;
  QString shown_index_;
  bool read_person_ = false;  // the index was read in this showing
  bool calculated_ = false;   // a calculation ran in this showing
  bool have_params_ = false;
  bool have_rates_ = false;
  std::vector<QString> shown_texts_;  // of bound_, as ShowRecord left them
  std::vector<bool> computed_;        // of bound_, filled by a calculation

  // The window's own records.
  Record kartpod_;
  Record osoba_;
  DaneCfgRec rates_;
  YearParams params_;
  Record person_buffer_;
  Record calc_;
};

}  // namespace didur
