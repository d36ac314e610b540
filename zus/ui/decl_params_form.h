#pragma once
// The parameter window of a monthly declaration (RCA, RZA, RSA): the date,
// the index range with the person picker, the number, month and year, and
// for RCA and RZA the zero-declaration switch. "Twórz" checks the values,
// fills Zus.ZusDeclParams, runs the declaration's export and shows the
// file; a refusal keeps the window open with its field focused.
#include <functional>
#include <string>

#include "data/record_layout.h"
#include "data/layouts.h"
#include "platform/widgets/modal_form.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QPushButton;

namespace didur {

class PictureField;

// What the declaration windows share: the person picker of an index field
// (the field gets the person picked; Cancel leaves it), and the index range's
// two rows from the grid's row on, each field with that picker on its
// button and F1.
void PickDeclPerson(Record& picked, PictureField* field);
void AddDeclRange(ModalForm& form, QGridLayout* grid, int& row, Record& picked, PictureField*& from,
                  PictureField*& to, const char* from_caption, const char* to_caption);
// Zus.ZusDeclParams cleared, with the window's date and index range.
void GatherDeclRange(const PictureField* date, const PictureField* from, const PictureField* to);
// Whether the range's last index comes before its first, as keys.
bool DeclRangeReversed(const PictureField* from, const PictureField* to);
// A refusal of "Twórz": the message shown, the field focused; the message.
std::string RefuseDecl(const std::string& message, QWidget* field);
// "Twórz": a refusal of check keeps the window open; otherwise gather
// fills the parameters and the declaration's file is written and shown.
void RunDeclaration(ModalForm& form, const std::function<std::string()>& check, const std::function<void()>& gather,
                    const std::function<std::string()>& export_file);

class TDeclParamsForm : public ModalForm {
  Q_OBJECT

 public:
  // kind: "RCA", "RZA" or "RSA"; export_file writes the file and gives its
  // name (empty when it stopped).
  TDeclParamsForm(const QString& object_name, const char* kind, bool zero_switch,
                  std::function<std::string()> export_file, QWidget* parent = nullptr);
  ~TDeclParamsForm() override;

  // The first refusal of "Twórz" (its field focused), empty when the
  // values can be exported.
  std::string CheckParams();
  // Reads the window into Zus.ZusDeclParams.
  void GatherParams();

  QGroupBox* GroupBox1 = nullptr;
  PictureField* EDataZest = nullptr;
  PictureField* EIndeksPocz = nullptr;
  PictureField* EIndeksEnd = nullptr;
  PictureField* ENumerZest = nullptr;
  PictureField* EZaMies = nullptr;
  PictureField* EZaRok = nullptr;
  QCheckBox* EZestZer = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  void Tworz();

  const char* kind_;
  bool zero_switch_;
  std::function<std::string()> export_file_;
  // The person last picked in this window.
  Record picked_person_{layouts::Osoby};
};

}  // namespace didur
