#pragma once
// The documents window of one civil contract, shared by the contracts of
// mandate and for specific work: the contract shown, four documents to
// choose, printed, previewed or redesigned from templates over the one-row
// scratch table (payroll/contract_documents.h). Each window keeps its own
// copies of the contract and the employer record.
#include "data/config_records.h"
#include "data/record_layout.h"
#include "data/ui/document_print.h"
#include "isam/dataset/bt_table.h"
#include "payroll/contract_calculation.h"
#include "platform/widgets/modal_form.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;

class ContractDocuments : public ModalForm {
  Q_OBJECT

 public:
  ContractDocuments(ContractKind kind, const QString& objectName, QWidget* parent = nullptr);
  ~ContractDocuments() override;

  // Shows the contract (memory form) and keeps both records for the
  // window's actions; true when it closed with "Zapisz dane ".
  bool ShowDocuments(const RecordView& contract, const RecordView& employer);

  // The request of the chosen document: its template and the row to fill.
  DocumentRequest Request();

  TBtTable Scratch;

  QGroupBox* GroupBox1 = nullptr;  // the contract's fields
  PictureField* EIndeksOsob = nullptr;
  PictureField* ENumerUmowy = nullptr;
  PictureField* EZleceniobiorca1 = nullptr;
  PictureField* EZleceniobiorca2 = nullptr;
  PictureField* EData = nullptr;
  PictureField* EPracaZlec1 = nullptr;
  PictureField* EPracaZlec2 = nullptr;
  PictureField* EWynagrodz = nullptr;
  QButtonGroup* RadioGroup1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* BtnPodglad = nullptr;
  QPushButton* BtnWydruk = nullptr;
  QPushButton* BtnAnuluj = nullptr;
  QPushButton* BtnZapisz = nullptr;
  QPushButton* BtnProjektuj = nullptr;
  QPushButton* Button1 = nullptr;  // contracts of mandate only

 protected:
  void BuildForm() override;

 private:
  void ShowDesigner();

  const ContractKind kind_;
  Record contract_;
  Record employer_;
};

}  // namespace didur
