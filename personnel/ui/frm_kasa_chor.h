#pragma once
// TFrmKasaChor ("Kasy Chorych"): the health funds (kasaChor), a read-only
// picker. Its table opens when the window is created at start-up.
#include <memory>
#include <string>
#include <string_view>

#include "isam/dataset/bt_table.h"
#include "platform/widgets/modal_form.h"

namespace didur {

class DataGrid;
class DataSetGridModel;

class TFrmKasaChor : public ModalForm {
  Q_OBJECT

 public:
  explicit TFrmKasaChor(QWidget* parent = nullptr);
  ~TFrmKasaChor() override;

  // On OK hands out the fund's code (at most 14 characters, as stored) and
  // name (Windows-1250, as LookupKasa gives it). Cancel, or OK on an empty
  // list, changes nothing; true when a fund was picked. A table left closed
  // at the start is opened again first; when it stays closed the window is
  // not shown.
  bool WybierzKase(std::string& indeks, std::string& nazwa);

  // The name (Windows-1250) of the fund with that code, any letter case;
  // empty when there is none. Works on the program's FrmKasaChor.
  static void LookupKasa(std::string_view code, std::string& nazwa);

  TBtTable KoKasaChor;

  DataGrid* XDBGrid1 = nullptr;

 protected:
  void BuildForm() override;

 private:
  std::unique_ptr<DataSetGridModel> model_;
};

TFrmKasaChor* FrmKasaChor();

}  // namespace didur
