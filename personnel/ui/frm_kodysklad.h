#pragma once
// TFrmKodysklad ("FKodysklad"): the dictionary of payroll components
// (KODSKLAD), whose descriptions label the employee's pay rates. Its table
// opens when the window is created at start-up.
#include <cstdint>
#include <string>
#include <string_view>

#include "personnel/ui/code_dictionary_form.h"

namespace didur {

class TFrmKodysklad : public CodeDictionaryForm {
  Q_OBJECT

 public:
  explicit TFrmKodysklad(QWidget* parent = nullptr);

  // The description (Windows-1250) of a component code of a category;
  // empty when not in the file. Works on the program's FrmKodysklad.
  static void LookupKodSklad(std::uint8_t category, std::string_view code, std::string& opis);

  bool RebuildKodSklad();

  TBtTable KoKodySklad;

 protected:
  // "Popraw" picks the current component.
  void PoprawClick() override { SetModalResult(ModalResult::Ok); }
};

TFrmKodysklad* FrmKodysklad();

}  // namespace didur
