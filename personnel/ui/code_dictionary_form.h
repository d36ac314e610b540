#pragma once
// The window shared by the two code dictionaries (KODY and KODSKLAD): at
// once the picker and the maintenance screen of one category's codes. A
// grid of the codes and their descriptions over the dictionary's table,
// buttons "Dodaj", "Popraw", "Usuń", "Odtw." and "Anuluj"; a double click
// picks the current code.
#include <memory>
#include <string>
#include <string_view>

#include "data/file_set.h"
#include "isam/dataset/bt_table.h"
#include "platform/widgets/modal_form.h"

class QPushButton;

namespace didur {

class DataGrid;
class DataSetGridModel;

class CodeDictionaryForm : public ModalForm {
  Q_OBJECT

 public:
  ~CodeDictionaryForm() override;

  // Limits the list to the codes that begin with the first 4 characters of
  // prefix (the range stays after the call), shows the window and, on OK,
  // hands out the current code without its prefix and its description in
  // Windows-1250. Cancel, or OK on an empty list, changes nothing; true
  // when a code was picked. A table left closed at the start is opened
  // again first; when it stays closed the window is not shown.
  bool WybierzKody(std::string_view prefix, std::string& code, std::string& opis);

  // The table (KoKody or KoKodySklad).
  TBtTable& Table() { return table_; }

  DataGrid* XDBGrid1 = nullptr;
  QPushButton* BtnDodaj = nullptr;
  QPushButton* BtnPopraw = nullptr;
  QPushButton* BtnUsun = nullptr;
  QPushButton* BtnOdtw = nullptr;
  QPushButton* BtnAnuluj = nullptr;

 protected:
  // The table is set up and opened here, as the window is created.
  CodeDictionaryForm(const QString& objectName, const QString& caption, FileSet set, TBtTable& table,
                     QWidget* parent);

  void BuildForm() override;
  // "Dodaj" and "Popraw"; the defaults do nothing.
  virtual void DodajClick() {}
  virtual void PoprawClick() {}
  void UsunClick();
  void OdtwClick();

  // The code without its prefix and the description of the current row.
  bool HasCurrent();

 private:
  FileSet set_;
  TBtTable& table_;
  std::unique_ptr<DataSetGridModel> model_;
};

}  // namespace didur
