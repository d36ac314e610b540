#pragma once
// The query-builder dialog: conditions on the query's fields (field,
// operator, value, "i"/"lub"), the order (fields, ascending or descending)
// and the SQL built, shown as it grows. Execute returns the SQL on OK and
// nothing on "Anuluj". The owner creates it on first use and keeps it, so
// the next run starts from what was built before.
#include <optional>
#include <string>
#include <vector>

#include "platform/query_builder.h"
#include "platform/widgets/modal_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace didur {

class TDataSet;

class TQueryBuilderDialog : public ModalForm {
  Q_OBJECT

 public:
  // The fields offered are the dataset's; the SQL reads the table alias.
  TQueryBuilderDialog(const TDataSet& dataset, std::string alias, QWidget* parent = nullptr);

  std::optional<std::vector<std::string>> Execute();
  // The SQL as built so far.
  std::vector<std::string> Sql() const { return BuildQuerySql(alias_, conditions_, order_); }

  QComboBox* CBPole = nullptr;
  QComboBox* CBWarunek = nullptr;
  QLineEdit* EWartosc = nullptr;
  QComboBox* CBLacznik = nullptr;
  QPushButton* BDodajWarunek = nullptr;
  QPushButton* BUsunWarunek = nullptr;
  QListWidget* LBWarunki = nullptr;
  QComboBox* CBPoleSort = nullptr;
  QCheckBox* CBMalejaco = nullptr;
  QPushButton* BDodajSort = nullptr;
  QPushButton* BUsunSort = nullptr;
  QListWidget* LBSort = nullptr;
  QPlainTextEdit* MemoSQL = nullptr;
  QPushButton* BOK = nullptr;
  QPushButton* BAnuluj = nullptr;

 protected:
  void BuildForm() override;

 private:
  struct Offered {
    std::string name;
    FieldType type;
  };
  void AddCondition();
  void RemoveCondition();
  void AddOrder();
  void RemoveOrder();
  void ShowSql();

  std::vector<Offered> fields_;
  std::string alias_;
  std::vector<QueryCondition> conditions_;
  std::vector<QueryOrder> order_;
};

}  // namespace didur
