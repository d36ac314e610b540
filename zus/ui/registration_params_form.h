#pragma once
// The parameter window of a registration (ZUA) or deregistration (ZWUA):
// its date, the index range, the kind of contract, for ZWUA the
// deregistration code from its list, and the first hire or dismissal date
// and code-change date to declare. "Twórz" checks them, fills
// Zus.ZusDeclParams, writes the file and shows it; a refusal keeps the
// window open with its field focused.
#include <functional>
#include <string>

#include "data/layouts.h"
#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace didur {

class PictureField;

// The texts of one of the two windows.
struct RegistrationTexts {
  const char* caption;
  const char* group;
  const char* date_label;
  const char* employment;
  const char* contract;
  const char* change_label;
  const char* first_date_label;
};

class TRegistrationParamsForm : public ModalForm {
  Q_OBJECT

 public:
  // With a code list for the deregistration; export_file writes the file
  // and gives its name (empty when it stopped).
  TRegistrationParamsForm(const QString& object_name, const RegistrationTexts& texts, bool code_list,
                          std::function<std::string()> export_file, QWidget* parent = nullptr);
  ~TRegistrationParamsForm() override;

  std::string CheckParams();
  void GatherParams();

  QGroupBox* GroupBox1 = nullptr;
  PictureField* EDataZest = nullptr;
  PictureField* EIndeksPocz = nullptr;
  PictureField* EIndeksEnd = nullptr;
  QRadioButton* EUmowaP = nullptr;
  QRadioButton* EUmowaZ = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QTreeWidget* EKodWyrej = nullptr;
  QLabel* LKodwyrej = nullptr;
  PictureField* EDataZmianyKodu = nullptr;
  PictureField* EDataZwoln = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  void BuildCodeList(QGridLayout* grid, int& row);
  std::string SelectedCode() const;
  void Tworz();

  const RegistrationTexts& texts_;
  bool code_list_;
  std::function<std::string()> export_file_;
  Record picked_person_{layouts::Osoby};
};

}  // namespace didur
