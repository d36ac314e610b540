#pragma once
// TFRMUrzedySk: the tax offices (URZADSKA), picker and maintenance screen.
// Its table opens when the window is created at start-up.
#include <memory>
#include <string>
#include <string_view>

#include "isam/dataset/bt_table.h"
#include "platform/widgets/modal_form.h"

class QPushButton;

namespace didur {

class DataGrid;
class DataSetGridModel;
class TUrzadSkarb;

class TFRMUrzedySk : public ModalForm {
  Q_OBJECT

 public:
  explicit TFRMUrzedySk(QWidget* parent = nullptr);
  ~TFRMUrzedySk() override;

  // Shows the offices where the table stands; on OK hands out the office's
  // code (at most 10 characters, as stored) and town (Windows-1250). An
  // office whose code is longer than 10 characters is not picked. Cancel,
  // or OK on an empty list, changes nothing; true when an office was picked.
  // A table left closed at the start is opened again first; when it stays
  // closed the window is not shown.
  bool WybierzUrzadSk(std::string& indeks, std::string& miasto);

  // The town (Windows-1250) of the office with that code, any letter case;
  // empty when there is none. Works on the program's FRMUrzedySk.
  static void LookupUrzadSk(std::string_view code, std::string& miasto);
  // Whether the offices' file holds the code now, any letter case (an
  // office another station deleted meanwhile is gone); false while the
  // table is closed.
  static bool UrzadExists(std::string_view code);

  bool RebuildUrzadSka();

  TBtTable KoIzbaSkarb;

  DataGrid* XDBGrid1 = nullptr;
  QPushButton* BtnDodaj = nullptr;
  QPushButton* BtnPopraw = nullptr;
  QPushButton* BtnUsun = nullptr;
  QPushButton* BtnOdtwarzanie = nullptr;
  QPushButton* BtnAnuluj = nullptr;

 protected:
  void BuildForm() override;

 private:
  void Edit(bool correcting);
  void UsunClick();
  // Ends the window with OK on the current office, unless its code does not
  // fit the pickers' 10 characters.
  void PickCurrent();
  bool HasCurrent();

  std::unique_ptr<DataSetGridModel> model_;
};

TFRMUrzedySk* FRMUrzedySk();

}  // namespace didur
