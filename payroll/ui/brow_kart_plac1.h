#pragma once
// "Kartoteka Płacowa": the payroll cards of the year (PLACPR) in four orders,
// with the current person's components (SKPLAC) below. A card is viewed,
// deleted (with its components when the clerk says so), and payroll lists
// are printed from here. Showing the window opens the files the payroll list
// and the contract windows read.
#include <memory>

#include "platform/widgets/modal_form.h"

namespace didur {

class DataGrid;
class DataSetGridModel;
class HeaderBar;

class TBrowKartPlac1 : public ModalForm {
  Q_OBJECT

 public:
  explicit TBrowKartPlac1(QWidget* parent = nullptr);
  ~TBrowKartPlac1() override;

  int Order() const { return order_; }

  // F3: deletes the current card after the question; when the card has
  // components, a second question decides whether they go too.
  void DeletePlacOsob();
  // F5: the next of the four orders.
  void NextOrder();
  // F8: the payroll-list parameter window.
  void ShowListPrintParams();
  // Enter or a double click in either grid: the viewer on the upper row.
  void ShowCurrentPlacOsob();

  DataGrid* XDBGrid1 = nullptr;
  DataGrid* XDBGrid2 = nullptr;
  HeaderBar* OvcButtonHeader1 = nullptr;

 protected:
  void BuildForm() override;
  bool FormCanShow() override;
  void FormShow() override;

 private:
  // Sets the caption and sort arrow of the order in force; order 1 as the
  // window opens has the window's own caption and no arrow.
  void ShowOrder(bool opening);
  void FollowTables();

  int order_ = 1;
  std::unique_ptr<DataSetGridModel> cards_;
  std::unique_ptr<DataSetGridModel> components_;
};

TBrowKartPlac1* BrowKartPlac1();

}  // namespace didur
