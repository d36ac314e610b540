#pragma once
// What the PIT parameter and data windows share: their radio buttons, the
// purpose and responsible-person groups, and the payer's tax office.
#include <functional>
#include <string>

#include <QString>

#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace didur {

class PictureField;
class TBtTable;

QRadioButton* PitRadio(const char* name, const QString& caption, QWidget* parent);

// " Cel złożenia deklaracji ": filing (checked) or correction.
QGroupBox* AddPurposeGroup(QBoxLayout* layout, QWidget* owner, QRadioButton*& submit, QRadioButton*& correct);
// " Wykonaj PIT11 dla: ": every card, the marked cards or the current one
// (checked). The PIT-40 window shows it as the clerk knows it and makes its
// form for the current card only.
QGroupBox* AddWhoGroup(QBoxLayout* layout, QWidget* owner, const char* name);
// " Osoba odpowiedzialna za obliczenie i pobranie podatku ", 30 characters
// per name unless the window keeps fewer.
QGroupBox* AddResponsibleGroup(QBoxLayout* layout, QWidget* owner, QLineEdit*& first, QLineEdit*& last,
                               int first_length = 30, int last_length = 30);

// The moments a PIT data window's field acts on besides its leaving
// (PictureField::SetOnExit): entering it, clicking it, and a change the
// clerk makes to its text (never one the program makes). Handlers run
// guarded.
void OnFieldEnter(QWidget* field, std::function<void()> handler);
void OnFieldClick(QWidget* field, std::function<void()> handler);
void OnFieldChange(QLineEdit* field, std::function<void()> handler);

// The row choosing print or preview of the form ("Drukuj pit 11" checked,
// "Pokaż Pit 11") and the number of copies ("Ilość do wydruku").
void AddPrintRow(QBoxLayout* layout, QWidget* owner, const QString& form, QRadioButton*& print,
                 QRadioButton*& preview, PictureField*& copies);

// The closing row of a PIT window: "Przelicz" on the left where the window
// recalculates, the create button ("Twórz" unless the window words it its
// own way) and "Anuluj" on the right.
struct PitButtons {
  QPushButton* recalc = nullptr;
  QPushButton* create = nullptr;
  QPushButton* cancel = nullptr;
};
PitButtons AddPitButtons(QBoxLayout* layout, QWidget* owner, const char* cancel_name, bool with_recalc,
                         const QString& create_caption = QStringLiteral("Twórz"), const char* create_name = "BitBtn1");

// What every PIT parameter window holds for its form's pages: the purpose
// and the person responsible.
class TPitParamsForm : public ModalForm {
  Q_OBJECT

 public:
  using ModalForm::ModalForm;

  bool Correction() const;
  QString PayerFirstName() const;
  QString PayerLastName() const;

  QRadioButton* CelZlozenie = nullptr;
  QRadioButton* CelKorekta = nullptr;
  QLineEdit* ImiePlatnika = nullptr;
  QLineEdit* NazwiskoPlatnika = nullptr;
};

// A PIT parameter window that also chooses print or preview and the number
// of copies (AddPrintRow).
class TPitPrintParamsForm : public TPitParamsForm {
  Q_OBJECT

 public:
  using TPitParamsForm::TPitParamsForm;

  bool Preview() const;
  int Count() const;

  QRadioButton* EWydrukPit = nullptr;
  QRadioButton* EpodgladPit = nullptr;
  PictureField* Edrukstron = nullptr;
};

// The office of the payer's own code, else the one the clerk picks; empty
// when there is neither.
void ReadPayerTaxOffice();

// Saves a stored declaration, which is one calculation, under its key (the
// text of key_field): added through write_row when the table has none;
// otherwise, once the clerk agrees to `replace_question`, the window's
// declaration replaces the stored one whole. When another station stored
// another since the window read `as_read`, the clerk is asked
// `changed_question` first, with no lock held; nothing is mixed. A window
// whose key was typed over read none of that key: the one stored now is
// what the clerk agreed to replace. False when a full disk or read-only
// medium refused the write (told once): the window stays open with its
// values for a save once the medium is back.
bool SaveDeclaration(TBtTable& table, const char* key_field, const std::string& key, const Record& as_read,
                     const Record& work, const std::function<void()>& write_row, const std::string& replace_question,
                     const std::string& changed_question);

}  // namespace didur
