#pragma once
// TFRMKodyZus ("Kody tytułu ubezpieczenia"): composes a six-character ZUS
// insurance code from a title chosen in the tree, a pension-right digit and
// a disability digit.
#include <string>
#include <string_view>

#include "platform/widgets/modal_form.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace didur {

class TFRMKodyZus : public ModalForm {
  Q_OBJECT

 public:
  explicit TFRMKodyZus(QWidget* parent = nullptr);

  // Opens on code (the field's), its title, pension right and disability
  // chosen as far as it gives them, with the focus in the title tree. On
  // OK hands out the composed code (title, pension right, disability);
  // Cancel leaves code untouched. The second argument of the callers of
  // the tax and ZUS side is not used.
  bool WybierzKodZus(std::string& code, const void* unused = nullptr);

  QTreeWidget* TVKodyZus1 = nullptr;
  QListWidget* LVEmRent = nullptr;
  QListWidget* LVStNiepSpraw = nullptr;
  QLabel* LSelKod = nullptr;
  QLabel* LSelKodOpis1 = nullptr;
  QLabel* LSelKodOpis2 = nullptr;
  QLabel* LSelKodOpis3 = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BTnAnuluj = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  void TreeClick(QTreeWidgetItem* item);
  void PensionClick(QListWidgetItem* item);
  void DisabilityClick(QListWidgetItem* item);
  void OkClick();
  // After Enter chose a row: picks the code when it is complete, otherwise
  // goes on to the choice still missing.
  void AfterEnter();
  void ShowDescription(const QString& text);
  QTreeWidgetItem* SelectedTitle() const;
  // Nothing chosen, then the choices code gives.
  void OpenOn(std::string_view code);

  bool pension_chosen_ = false;
  bool disability_chosen_ = false;
  std::string opened_on_;
};

}  // namespace didur
