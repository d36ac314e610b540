#pragma once
// TBrowKartPod ("Składniki Kartoteki Podatkowej"): the tax cards of the
// fiscal year above, the monthly entries of the card under the cursor below.
// Adds, edits and deletes cards, shows an entry, switches the order, and
// opens the PIT, statement and transfer windows with the current card in
// Tax.CurKartPod; rows marked in the grid are what "- zaznaczonych" of the
// PIT-11 makes. Opening the window opens the tax side's data files.
#include <memory>
#include <vector>

#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QMenu;
class QAction;

namespace didur {

class DataGrid;
class DataSetGridModel;
class HeaderBar;
class RecordView;
class TBtTable;

class TBrowKartPod : public ModalForm {
  Q_OBJECT

 public:
  explicit TBrowKartPod(QWidget* parent = nullptr);
  ~TBrowKartPod() override;

  void AddKartPod();
  void EditCurrentKartPod();
  void DeleteKartPod();
  void ToggleKartPodOrder();
  void ApplyKartPodOrder();
  void ShowStatementParams();
  void TransferCards();
  void ViewCurrentSkladKartPod();
  void PIT111Click();
  void PIT4pop1Click();
  void PIT41Click();
  void PIT401Click();
  // A click on the title of the grid's column (its field).
  void TitleClick(const QString& field);

  // The current card's listed fields into rec (cleared first by the caller)
  // and back; StoreKartPodRow leaves the index to the caller.
  static void LoadKartPodRow(TBtTable& table, const RecordView& rec);
  static void StoreKartPodRow(TBtTable& table, const RecordView& rec);
  static void LoadSkladKartPodRow(TBtTable& table, const RecordView& rec);

  int KartPodOrder() const { return kart_pod_order_; }
  // The cards of the rows marked in the grid, in the grid's order, each as
  // LoadKartPodRow loads the current card; the cursor stays where it was.
  std::vector<Record> MarkedCards();

  DataGrid* XDBGrid1 = nullptr;
  DataGrid* XDBGridSkKaPod = nullptr;
  HeaderBar* OvcButtonHeader1 = nullptr;
  QMenu* PopupMenuPIT = nullptr;
  QAction* PIT41 = nullptr;
  QAction* PIT111 = nullptr;
  QAction* PIT401 = nullptr;
  QAction* PIT4pop1 = nullptr;

 protected:
  void BuildForm() override;
  bool FormCanShow() override;
  void FormShow() override;

 private:
  void OpenData();
  void PopUpPitMenu();
  // Clears Tax.CurKartPod, loads the current card and shows the window.
  void ShowWithCurrentCard(const char* object_name);
  // Moves to the card of the person by key 1 whatever the order; false when
  // another station removed it (LocateCard then says so).
  bool FindCard(const std::string& index);
  bool LocateCard(const std::string& index);

  int kart_pod_order_ = 1;
  std::unique_ptr<DataSetGridModel> cards_model_;
  std::unique_ptr<DataSetGridModel> entries_model_;
};

}  // namespace didur
