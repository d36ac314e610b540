#pragma once
// TFrmDaneCfg ("Stawki ZUS"): the ZUS rate sets of DANECFG, picked and edited
// in place. The window opens nothing itself: the browsers lend it DANECFG
// (AttachDaneCfgTable) before a rate set is picked or looked up.
#include <memory>
#include <string>
#include <string_view>

#include "isam/dataset/bt_table.h"
#include "platform/widgets/modal_form.h"

namespace didur {

class DataGrid;
class RateSetGridModel;

class TFrmDaneCfg : public ModalForm {
  Q_OBJECT

 public:
  explicit TFrmDaneCfg(QWidget* parent = nullptr);
  ~TFrmDaneCfg() override;

  // Limits the list to the keys that begin with the first 4 characters of
  // prefix (the range stays), stands on the set of that code and year (the
  // next one when there is none), shows the window and, on OK, hands out
  // the set's code, year and name (Windows-1250). Cancel, or OK on an empty
  // list, changes nothing; true when a set was picked.
  bool WybierzDaneCfg(std::string_view prefix, std::string& indeks, std::string& rok, std::string& nazwa);

  // The name (Windows-1250) of the set of that code and year; false, with
  // name unchanged, when there is none. Works on the program's FrmDaneCfg.
  static bool LookupDaneCfg(std::string_view code, std::string_view year, std::string& name);

  TBtTable KoDaneCfg;

  DataGrid* XDBGrid1 = nullptr;

 protected:
  void BuildForm() override;

 private:
  std::unique_ptr<RateSetGridModel> model_;
};

TFrmDaneCfg* FrmDaneCfg();

}  // namespace didur
