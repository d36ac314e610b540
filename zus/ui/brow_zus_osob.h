#pragma once
// TBrowZusOsob ("Składniki Kartoteki ZUS"): the yearly ZUS cards with the
// monthly entries of the card under the cursor. From here the clerk adds,
// edits and deletes cards, views a monthly entry, switches the order, and
// starts the transfer of payroll, the statement and the declarations.
// Showing it opens the files that the transfer and the declarations read.
#include <memory>
#include <string>

#include "platform/widgets/modal_form.h"

class QMenu;
class QPushButton;

namespace didur {

class DataGrid;
class DataSetGridModel;
class HeaderBar;
class TBtTable;

class TBrowZusOsob : public ModalForm {
  Q_OBJECT

 public:
  explicit TBrowZusOsob(QWidget* parent = nullptr);
  ~TBrowZusOsob() override;

  void AddZusOsob();
  void EditZusOsob();
  void DeleteZusOsob();
  void NextOrder();
  void ApplyOrder();
  void ShowStatementParams();
  void TransferCards();
  void ShowMonth();

  int SortOrder() const { return sort_order_; }

  DataGrid* XDBGrid1 = nullptr;
  DataGrid* XDBGridSkZusOsob = nullptr;
  HeaderBar* OvcButtonHeader1 = nullptr;
  QMenu* PopupMenuPIT = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  void BuildForm() override;
  bool FormCanShow() override;
  void FormShow() override;

 private:
  TBtTable& Cards() const;
  // Puts the cursor on the card of that key 1 whatever the order; false
  // when no such card is stored. The table is back in its order after.
  bool LocateCard(const std::string& index);
  bool CardKeyExists(const std::string& index);
  void TitleClick(int column);
  void ShowPopupUnderSection();
  void CopyCurrentCard();

  std::unique_ptr<DataSetGridModel> cards_model_;
  std::unique_ptr<DataSetGridModel> months_model_;
  int sort_order_ = 1;
};

}  // namespace didur
