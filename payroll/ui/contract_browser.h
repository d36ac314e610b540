#pragma once
// The browser of the contracts of one kind, shared by the contracts of
// mandate ("Zlecenia") and for specific work ("Umowy o dzieło"): the only
// place where contracts are added, changed and deleted, their documents
// printed and their list report made. Each browser keeps its own contract
// and employer records and works on its own table of the data module.
#include <memory>

#include "data/config_records.h"
#include "data/file_set.h"
#include "data/record_layout.h"
#include "payroll/contract_calculation.h"
#include "platform/widgets/modal_form.h"

class QPushButton;

namespace didur {

class ContractDocuments;
class ContractEditor;
class DataGrid;
class DataSetGridModel;
class HeaderBar;
class TBtTable;
struct ListReport;

class ContractBrowser : public ModalForm {
  Q_OBJECT

 public:
  ContractBrowser(ContractKind kind, const QString& objectName, QWidget* parent = nullptr);
  ~ContractBrowser() override;

  // F2, "- Dodaj": a new contract, its principal from the employer record.
  void AddContract();
  // Enter, a double click: the chosen row in the editor, written back on Yes.
  void EditCurrentContract();
  // F3, "- Kasuj": the chosen row deleted on Yes.
  void DeleteContract();
  // "Wydruki dokumentów" (and F8 for specific work): the documents window.
  void PrintContractDocuments();
  // "Qreport": the list report of the table in its order.
  ListReport MakeListReport();
  void ShowListReport();

  TBtTable& Table() const;

  DataGrid* XDBGrid1 = nullptr;
  HeaderBar* OvcButtonHeader1 = nullptr;
  QPushButton* Qreport = nullptr;

 protected:
  void BuildForm() override;
  bool FormCanShow() override;
  void FormShow() override;

 private:
  ContractEditor* Editor() const;
  ContractDocuments* Documents() const;
  const char* DateField() const;
  // The contracts' file of the browser's kind.
  FileSet File() const;
  void ReadEmployer();
  void FollowTable();

  const ContractKind kind_;
  Record contract_;
  DaneCfgRec employer_;
  std::unique_ptr<DataSetGridModel> model_;
};

}  // namespace didur
