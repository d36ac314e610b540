#pragma once
// TFrmKody ("FKody"): the general code dictionary KODY, picker and
// maintenance screen of one category. Its table opens when the window is
// created at start-up, the first table of the program, starting the engine.
#include <cstdint>
#include <string>
#include <string_view>

#include "personnel/ui/code_dictionary_form.h"

namespace didur {

class TEditKody;

class TFrmKody : public CodeDictionaryForm {
  Q_OBJECT

 public:
  explicit TFrmKody(QWidget* parent = nullptr);

  // The description (Windows-1250) of the code of a category; empty when
  // the code is empty or not in the file. Works on the program's FrmKody.
  static void LookupKod(std::uint8_t category, std::string_view code, std::string& opis);
  // True when the category has that code (stored bytes, any letter case).
  static bool KodExists(std::uint8_t category, std::string_view code);

  bool RebuildKody();

  TBtTable KoKody;

 protected:
  // A new code of the current category (Data.KodyKategoria) through the
  // code dialog; the list then starts again at the category's first code.
  void DodajClick() override;
  // The current code corrected through the dialog; once it is stored the
  // window ends with OK, picking it.
  void PoprawClick() override;

 private:
  TEditKody* Dialog();
};

// The program's instance, or nullptr.
TFrmKody* FrmKody();

}  // namespace didur
