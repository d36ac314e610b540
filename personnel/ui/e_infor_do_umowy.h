#pragma once
// "Informacja do umowy o pracę": the clerk types the information on further
// terms of employment and prints it on its A4 form, or previews it. Nothing
// is stored: the window starts from the working record it is handed.
#include <map>

#include <QString>

#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;
class Printout;

class TEInforDoUmowy : public ModalForm {
  Q_OBJECT

 public:
  explicit TEInforDoUmowy(QWidget* parent = nullptr);

  // What the printout's value places get: the fields as typed, the
  // employment kind chosen, town and date, and the employer's record
  // (Records.FirmaRec) unless the form goes on the firm's own paper.
  std::map<QString, QString> PrintValues() const;
  // "Podgląd " and "Wydruk"; a date that is not one refuses first.
  void BitBtnPodgladClick();
  void BTNDrukClick();

  PictureField* EDataU = nullptr;
  QPushButton* BtnDataU = nullptr;
  PictureField* EMiejscowosc = nullptr;
  PictureField* EImieNazwisko = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RBOkresProbny = nullptr;
  QRadioButton* RBCzasOkreslony = nullptr;
  QRadioButton* RBCzasNieokreslony = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QCheckBox* CBDrukNaPapierze = nullptr;
  QPushButton* BitBtnPodglad = nullptr;
  QPushButton* BTNDruk = nullptr;
  QPushButton* BitBtnZapisz = nullptr;
  QPushButton* BitBtnAnuluj = nullptr;

  // The field of the working record's field name ("NormaGodzin").
  PictureField* FieldOf(const char* record_field) const;

 protected:
  void BuildForm() override;

 private:
  // False, with the message, when "Data :" holds no date and is not empty.
  bool DateAccepted();
  void Fill(Printout& out) const;
};

// Puts the working record's fields into the window unconverted, empties the
// employee's name, shows the window; true when it ended with OK.
bool EditInfo(TEInforDoUmowy& dialog, const Record& rec);

// The employee browser's "Informacja o dodatkowych warunkach  zatrudnienia":
// the employer's record into Records.FirmaRec, then EditInfo with a working
// record of zeros.
void InforDoUmowyPracyClick();

TEInforDoUmowy* EInforDoUmowy();

}  // namespace didur
