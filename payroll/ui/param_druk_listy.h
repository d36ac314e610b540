#pragma once
// "Parametry wydruku listy": the month, year and symbol of the payroll list
// to print. "Twórz" fills the printout's parameters, prints the list and
// shows it in the text viewer. The fields keep what was typed from one
// showing to the next; the year starts each showing at the fiscal year.
#include <string>

#include "platform/widgets/modal_form.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace didur {

class PictureField;

class TParamDrukListy : public ModalForm {
  Q_OBJECT

 public:
  explicit TParamDrukListy(QWidget* parent = nullptr);

  // "Twórz": refuses a month not 1 to 12, a year other than the fiscal year
  // and an empty symbol with a message, keeping the window open; otherwise
  // fills Payroll.ListPrint and prints.
  void BitBtn1Click();
  void GatherListPrintParams();

  QGroupBox* GroupBox1 = nullptr;
  PictureField* Emiesiac = nullptr;
  PictureField* EZaRok = nullptr;
  PictureField* ESymbolListy = nullptr;
  QPushButton* OvcAttachedButton1 = nullptr;
  QPushButton* AbtnSymbolListy = nullptr;
  QLabel* LNazwalisty = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  // Tells the clerk what the field lacks and keeps the window open there.
  void Refuse(PictureField* field, const std::string& message);
};

// Prints the payroll list of Payroll.ListPrint and shows it in the viewer.
void PrintPayrollList();

}  // namespace didur
