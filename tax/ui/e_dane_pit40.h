#pragma once
// The PIT-40 data windows: TEDanePit40 ("Edycja danych do PIT40", version
// 15, never stored) and its twin TEDanePit40w16 ("Edycja danych do PIT40
// wersja 16(za2008)"), which keeps the declaration per person. Both show
// the record, sum the tax card again on request, compute the tax and print.
#include <functional>
#include <map>
#include <string>

#include "platform/widgets/modal_form.h"
#include "tax/pit40.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace didur {

class PictureField;

class TEDanePit40Form : public ModalForm {
  Q_OBJECT

 public:
  TEDanePit40Form(const QString& name, bool version15, QWidget* parent = nullptr);

  // Sets the window up for the person of Tax.CurKartPod from rec and shows
  // it, or stores it without showing; false when the person has no
  // personnel record and the tax card was to be summed, or on Cancel.
  bool GatherPit40(const Pit40Rec& rec);
  void ShowPit40Record(const Pit40Rec& rec);
  void StorePit40Form();
  // The full recomputation ("Przelicz", a change in section F): the figures
  // the clerk typed are computed over too.
  void RecalcPit40();

  bool Version15() const { return version15_; }
  PictureField* Amount(const std::string& control) const;
  int CostItem() const;

  PictureField* EIndeksosob = nullptr;
  PictureField* Enazwisko = nullptr;
  PictureField* EImie = nullptr;
  PictureField* EDataRok = nullptr;
  PictureField* EDatazatr = nullptr;
  PictureField* EDataZwoln = nullptr;
  QGroupBox* Ekoszty = nullptr;
  QLineEdit* EG_RodzInneOdlOdDoch = nullptr;
  QLineEdit* EH2_RodzInneOdlOdP = nullptr;
  QPushButton* BitPrzelicz = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  void BitBtn1Click();
  // Asks and stores the declaration; false when the medium refused it.
  bool SavePit40();
  void FieldsFrom(const Pit40Rec& rec);
  void FieldsInto(Pit40Rec& rec) const;
  void SetCostItem(int item);
  // Runs steps of the computation on the window's amounts, around the
  // figures they keep, and shows what they changed.
  using Pit40Steps = std::function<void(Pit40Rec&, const Pit40Kept&)>;
  void Compute(const Pit40Steps& steps);
  // The full recomputation around the figures the clerk typed since the
  // last one (and a stored declaration's own), as "Twórz" runs it.
  void RecalcKeepingTyped();
  // The field events: which handler runs on leaving, entering or clicking
  // which field, and the changes that recompute in full.
  void BindFieldEvents();
  void E1_2AfterExit();
  void E2_1AfterExit();
  void E3_1AfterExit();
  void E4_1AfterExit();
  void E5_2AfterExit();
  void E6_2AfterExit();
  void E7_2AfterExit();
  void ERazem_1Enter();
  void EG_SSpolEnter();
  void EH1_PodstPodEnter();
  void EH1_ObliczonyPodEnter();
  void EH1_PodatekEnter();
  void EH2_SZdrowEnter();
  void EH2_SZdrowOdlEnter();
  void EH3_PodNaleznyEnter();
  void EH3_DoZaplatyEnter();
  void EH3_NadplataEnter();

  bool version15_;
  // Control name and record field of every amount the window shows.
  std::map<std::string, std::string> fields_;
  std::map<std::string, PictureField*> amounts_;
  // Record fields whose control holds a figure the clerk typed (or a
  // stored declaration's own figure) that no computation has set since.
  Pit40Kept typed_;
  // The field whose click runs an event, which sets its own figure again.
  std::string clicked_field_;
  // The tax card was summed for this declaration, not a stored one shown.
  bool summed_ = false;
  QButtonGroup* costs_ = nullptr;
  Pit40Scale scale_;
  double relief_ = 0;
};

class TEDanePit40 : public TEDanePit40Form {
  Q_OBJECT

 public:
  explicit TEDanePit40(QWidget* parent = nullptr);
};

class TEDanePit40w16 : public TEDanePit40Form {
  Q_OBJECT

 public:
  explicit TEDanePit40w16(QWidget* parent = nullptr);
};

TEDanePit40* EDanePit40();
TEDanePit40w16* EDanePit40w16();

}  // namespace didur
